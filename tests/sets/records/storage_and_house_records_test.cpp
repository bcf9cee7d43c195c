// Warehouses, monument site stores, houses and house levels: their keys and checks with the exact
// lines, the capacity tables by goods id, the information markers of houses, and the building and
// level pictures the atlas fill draws from their sprites.
#include <gtest/gtest.h>

#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_house_level.h"
#include "defs/a_resident.h"
#include "media/z_texture.h"
#include "record_set.h"

using namespace defs_test;

namespace {
// Gives the keys of a building record without the atom around them. The picture name follows from
// the size: 1 x 1 gives (1 + 1) * 52 = 104 and so 'b104.png', 2 x 2 gives 'b208.png'. SetUp writes
// these pictures for w + h of 2, 3 and 4 only. The text of extra goes straight behind the masque,
// so it has to start with a comma.
std::string building(int w, int h, const std::string& extra = "") {
  return "name = '@x', size = { " + std::to_string(w) + ", " + std::to_string(h) + " }, masque = { { 'b" +
         std::to_string((w + h) * 52) + ".png' } }" + extra;
}
// The argument is pasted between the braces of storage_textures, so it takes quoted names with
// commas. The number of names matters: it is the highest capacity a warehouse may give at the
// first listing of the goods. Only icon_shadow uses 'is.png', which lets the atlas test tell it
// from the other icons.
std::string goods(const std::string& pictures) {
  return "name = '@g', icon = 'i.png', icon_shadow = 'is.png', icon_shadow_40 = 'i.png', full_transport_walker = "
         "'walker.a', empty_transport_walker = 'walker.a', storage_textures = { " +
         pictures + " }";
}
const char* const service_body = "name = '@s', icon = 'i.png', icon_shadow = 'i.png', icon_shadow_40 = 'i.png'";
// The stock is empty because a house refuses a first level that needs any, and this text often
// serves as level.1.
const char* const level_body =
    "name = '@hovel', residents = 4, stock = {}, masque = { { 'h1.png' } }, shield = 'i.png'";
// Names level.1 and level.2, so a test that uses this text has to define both levels.
const std::string house_body = building(2, 2,
                                        ", resident = 'people', consumption = 2, capacity = 1.5, "
                                        "incoming_mult = 3, levels = { 'level.1', 'level.2' }");
}  // namespace

class Storage_And_House_Records : public Record_Set {
 protected:
  // Google Test runs this before each test, and tests that load more than one set call it again
  // after reset(), so each step here must bear being repeated.
  void SetUp() override {
    Record_Set::SetUp();
    for (int w : {104, 156, 208})
      picture("b" + std::to_string(w) + ".png", w, 40, [](int x, int y) {
        // Red holds the column and green the row, so a picture drawn with a shift shows in a
        // single pixel: (17, 9) is {17, 9, 77, 255}.
        return data_test::Rgba{x % 256, y, 77, 255};
      });
    // Here red holds the row and green the column, and blue is 33 instead of 77, so a level
    // picture cannot pass for a building picture: (17, 9) is {9, 17, 33, 255}.
    picture("h1.png", 208, 50, [](int x, int y) { return data_test::Rgba{y, x % 256, 33, 255}; });
    picture("h2.png", 208, 60, {10, 200, 10, 255});
    picture("h3.png", 208, 60, {10, 10, 200, 255});
    for (const char* name : {"i.png", "s.png"}) picture(name, 16, 16);
    picture("is.png", 16, 16, {250, 10, 10, 255});
    // One file for each frame: 'w_#.png' with the count 4 in the walker below stands for w_1.png
    // to w_4.png.
    for (int f = 1; f <= 4; ++f) picture("w_" + std::to_string(f) + ".png", 12, 20);
    def("walker.lua", atom("walker.a", "masque = { { 'w_#.png', 4 } }"));
    def("resident.lua", atom("people", "name = '@p', icon = 'i.png', incoming = 'walker.a', leaving = 'walker.a'"));
  }
};

TEST_F(Storage_And_House_Records, warehouses) {
  // The picture counts differ on purpose of the checks below: grain has three, clay one and wood
  // two.
  def("goods_goods.lua", atom("grain", goods("'s.png', 's.png', 's.png'")) + atom("clay", goods("'s.png'")) +
                             atom("wood", goods("'s.png', 's.png'")));
  def("goods_service.lua", atom("water", service_body));
  // Wood is listed twice, with 2 and then 5. The 2 just fits its two pictures; the 5 would not,
  // yet the set loads because a repeated listing is not measured against them.
  def("build_warehouse.lua",
      atom("store", building(1, 1,
                             ", positions = { {1, 2}, {3, 4} }, positions_SE = { {5, 6}, {7, 8} }, "
                             "storage_goods = { 'wood', 'grain', 'wood' }, storage_capacity = { 2, 3, 5 }")) +
          atom("empty", building(1, 1, ", positions = { {0, 0} }")));
  // Capacities of 40 and 60 load here although clay has one picture and wood two: the picture
  // limit of the ordinary warehouse does not hold for a site store.
  def("build_mn_warehouse.lua", atom("site", building(1, 1,
                                                      ", storage_goods = { 'clay', 'wood' }, "
                                                      "storage_capacity = { 40, 60 }")));
  ASSERT_TRUE(load()) << error_list();
  auto* store = find<A_Build_Warehouse>("store");
  ASSERT_NE(store, nullptr);
  // The store gives places for rotation 0 and for SE, which is rotation 1. Rotation 2 falls back
  // to the plain list and rotation 3 to the SE list; 4 is no rotation and throws.
  EXPECT_EQ(store->positions(2), store->positions_);
  EXPECT_EQ(store->positions(3), (std::vector<Z_Point>{{5, 6}, {7, 8}}));
  EXPECT_THROW(store->positions(4), std::runtime_error);
  // Leaving out both the goods and the capacities is accepted; giving only the goods is refused,
  // as warehouse_reports shows.
  EXPECT_TRUE(find<A_Build_Warehouse>("empty")->storage_goods_.empty());
  EXPECT_EQ(find<A_Build_Warehouse>("empty")->positions(1).size(), 1u);

  auto* grain = find<A_Goods>("grain");
  auto* clay = find<A_Goods>("clay");
  auto* wood = find<A_Goods>("wood");
  auto* water = find<A_Service>("water");
  auto* site = find<A_Build_Mn_Warehouse>("site");
  // Goods ids exist only for an activated set, so the capacity tables can be read only after this.
  // Here grain gets 0, clay 1 and wood 2.
  ASSERT_TRUE(activate({grain, clay, wood, water, store, site})) << error_list();
  // Per goods id; the last listing of a goods wins, though only the first was checked against the
  // two storage pictures of the wood.
  EXPECT_EQ(store->capacity_by_goods_, (std::vector<int32_t>{3, 0, 5}));
  // The site does not store grain, so slot 0 holds 0 instead of being left out: a table has one
  // entry for each active goods.
  EXPECT_EQ(site->capacity_by_goods_, (std::vector<int32_t>{0, 40, 60}));
  // Without the clay the ids move, and the tables with them.
  ASSERT_TRUE(activate({grain, wood, store})) << error_list();
  // Wood has moved from id 2 to id 1 and its 5 went along. A table kept from the earlier
  // activation would still have three entries.
  EXPECT_EQ(store->capacity_by_goods_, (std::vector<int32_t>{3, 5}));
  data().unload_mode();

  // Changing the places leaves the fingerprint.
  const uint32_t before = store->atom_hash();
  // The fingerprint was copied out as a plain number, and the store is looked up again after the
  // reload rather than reached through the old pointer.
  reset();
  SetUp();
  def("goods_goods.lua", atom("grain", goods("'s.png', 's.png', 's.png'")) + atom("wood", goods("'s.png', 's.png'")));
  // The first place differs and the SE places are gone, while the goods and capacities are the
  // same as before. An equal hash therefore shows that neither list of places enters it.
  def("build_warehouse.lua",
      atom("store", building(1, 1,
                             ", positions = { {9, 9}, {3, 4} }, storage_goods = { 'wood', 'grain', 'wood' }, "
                             "storage_capacity = { 2, 3, 5 }")));
  ASSERT_TRUE(load()) << error_list();
  EXPECT_EQ(find<A_Build_Warehouse>("store")->atom_hash(), before);
}

TEST_F(Storage_And_House_Records, warehouse_reports) {
  // Each row gives a title, the file, the body of the record x and the line expected in the log.
  // Grain has three pictures, so the capacity 4 is one too many; in { 4, 2 } the later 2 does not
  // save the record, since the first listing is the one measured.
  const std::vector<Refused_Record> cases = {
      {"capacity beyond the pictures", "build_warehouse.lua",
       building(1, 1, ", positions = { {0, 0} }, storage_goods = { 'grain' }, storage_capacity = { 4 }"),
       "Missing goods storage texture for such capacity in the atom [base::x]."},
      {"the first listing is checked", "build_warehouse.lua",
       building(1, 1, ", positions = { {0, 0} }, storage_goods = { 'grain', 'grain' }, storage_capacity = { 4, 2 }"),
       "Missing goods storage texture for such capacity in the atom [base::x]."},
      {"goods without capacity", "build_warehouse.lua",
       building(1, 1, ", positions = { {0, 0} }, storage_goods = { 'grain' }"),
       "Arrays [storage_goods] and [storage_capacity] must have the same size int the atom [base::x]."},
      {"turned places missing one", "build_warehouse.lua",
       building(1, 1, ", positions = { {0, 0}, {1, 1}, {2, 2}, {3, 3} }, positions_SE = { {0, 0}, {1, 1}, {2, 2} }"),
       "Arrays [positions] and [positions_SE] must have the same size int the atom [base::x]."},
      {"north-west from the short SE", "build_warehouse.lua",
       building(1, 1, ", positions = { {0, 0}, {1, 1} }, positions_SE = { {0, 0}, {1, 1} }, positions_SW = { {0, 0} }"),
       "Arrays [positions] and [positions_SW] must have the same size int the atom [base::x]."},
      {"no places", "build_warehouse.lua", building(1, 1),
       "Missing compulsory property [positions] in the atom [base::x]."},
      {"a service stored", "build_warehouse.lua",
       building(1, 1, ", positions = { {0, 0} }, storage_goods = { 'water' }, storage_capacity = { 1 }"),
       "Cannot link wrong type atom [storage_goods -> base::water] in the atom [base::x]."},
      {"zero capacity", "build_warehouse.lua",
       building(1, 1, ", positions = { {0, 0} }, storage_goods = { 'grain' }, storage_capacity = { 0 }"),
       "Wrong range of property [storage_capacity] in the atom [base::x]."},
      {"site store in a menu", "build_mn_warehouse.lua",
       building(1, 1, ", menu_parent = 'menu.m', storage_goods = { 'grain' }, storage_capacity = { 1 }"),
       "This type of building is not menu-buildable [base::x]."},
      {"site store without capacities", "build_mn_warehouse.lua", building(1, 1, ", storage_goods = { 'grain' }"),
       "Missing compulsory property [storage_capacity] in the atom [base::x]."},
  };
  // Sets up the records that the cases name. The menu and the water have to exist, or those two
  // cases could fail for a missing record instead of the reason under test.
  expect_refused(cases, [&] {
    SetUp();
    def("menu.lua", atom("menu.m", "name = '@m', icon_default = 'i.png', icon_hover = 'i.png', icon_active = 'i.png'"));
    def("goods_goods.lua", atom("grain", goods("'s.png', 's.png', 's.png'")));
    def("goods_service.lua", atom("water", service_body));
  });
  // Exactly as many pictures as the capacity is enough.
  reset();
  SetUp();
  def("goods_goods.lua", atom("grain", goods("'s.png', 's.png', 's.png'")));
  // The 3 matches the three pictures exactly and passes; the 9 belongs to a repeated listing and
  // is not measured.
  def("build_warehouse.lua", atom("x", building(1, 1,
                                                ", positions = { {0, 0} }, storage_goods = { 'grain', 'grain' }, "
                                                "storage_capacity = { 3, 9 }")));
  EXPECT_TRUE(load()) << error_list();
}

TEST_F(Storage_And_House_Records, houses_and_levels) {
  def("goods_goods.lua", atom("grain", goods("'s.png'")));
  def("goods_service.lua", atom("water", service_body));
  // The three levels cover the ways of giving sprites: only NE, NE with SE, and NE with NW. The
  // second also mixes a goods and a service in its stock, which is allowed for a level that is not
  // the first of its house.
  def("house_level.lua",
      atom("level.1", level_body) +
          atom("level.2",
               "name = '@hut', residents = 6, stock = { 'grain', 'water' }, max_pollution = 0, "
               "min_amenity = 2.5, masque = { { 'h1.png' } }, masque_SE = { { 'h2.png' } }, shield = 'i.png'") +
          atom("level.3",
               "name = '@villa', residents = 6, stock = {}, masque = { { 'h1.png' } }, "
               "masque_NW = { { 'h3.png' } }, shield = 'i.png'"));
  // Both houses start with level.1, which the check for a shared picture needs. The capacity 0 of
  // house.b is accepted, whereas 0 for consumption or incoming_mult is refused in house_reports.
  def("build_house.lua",
      atom("house.a", house_body) + atom("house.b", building(2, 2,
                                                             ", resident = 'people', consumption = 1, capacity = 0, "
                                                             "incoming_mult = 1, levels = { 'level.1', 'level.3' }")));
  ASSERT_TRUE(load()) << error_list();
  auto* a = find<A_Build_House>("house.a");
  auto* b = find<A_Build_House>("house.b");
  auto* l1 = find<A_House_Level>("level.1");
  auto* l2 = find<A_House_Level>("level.2");
  auto* l3 = find<A_House_Level>("level.3");
  ASSERT_TRUE(a && b && l1 && l2 && l3);
  EXPECT_EQ(a->resident_, find<A_Resident>("people"));
  EXPECT_EQ(a->levels_, (std::vector<A_House_Level*>{l1, l2}));
  EXPECT_FLOAT_EQ(a->capacity_, 1.5f);
  EXPECT_FLOAT_EQ(b->capacity_, 0.0f);
  EXPECT_EQ(a->incoming_mult_, 3);
  EXPECT_EQ(l1->display_name(), "hovel");
  // A level without the key reads -1, which keeps it apart from the limit 0 that level.2 sets.
  EXPECT_FLOAT_EQ(l1->max_pollution_, -1.0f);
  EXPECT_FLOAT_EQ(l2->min_amenity_, 2.5f);
  EXPECT_EQ(l2->stock_.size(), 2u);
  // Sprite fallbacks: SE and SW from NE, NW from SE.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(l1->masque(r), l1->masque(0));
  // The level has its own SE sprite, so rotation 1 differs from 0 and rotation 3 follows 1, while
  // rotation 2 stays with NE.
  EXPECT_NE(l2->masque(1), l2->masque(0));
  EXPECT_EQ(l2->masque(2), l2->masque(0));
  EXPECT_EQ(l2->masque(3), l2->masque(1));
  EXPECT_EQ(l3->masque(1), l3->masque(0));
  EXPECT_EQ(l3->masque(2), l3->masque(0));
  // Only NW was given: it is used for rotation 3 alone and does not reach back to SE or SW.
  EXPECT_NE(l3->masque(3), l3->masque(0));
  EXPECT_THROW(l1->masque(-1), std::runtime_error);

  // A level shared by two kinds has one picture.
  int level_pictures = 0;
  // Adds 1 for each entry with this name. Both houses list level.1, so a picture made per house
  // would give 2.
  for (const Texture_Meta& meta : data().mode_flat_meta_) level_pictures += meta.name == "_Z_LUI,base::level.1";
  EXPECT_EQ(level_pictures, 1);
  EXPECT_EQ(data().mode_flat_meta_[static_cast<size_t>(l1->level_icon_)].size, Z_Point(208, 50));

  // A 2 x 2 house has one run of 12 markers for all four rotations, made once for both kinds.
  const int32_t first = a->info_texture(0);
  // The run is used as an index below, so the test stops here if no marker was made.
  ASSERT_NE(first, -1);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(a->info_texture(r), first);
  EXPECT_EQ(b->info_texture(2), first);
  for (int32_t id = first; id < first + 12; ++id) EXPECT_EQ(data().mode_zoom_meta(id), Z_Point(208, 185));
  EXPECT_EQ(data().mode_zoom_meta_[static_cast<size_t>(first + 11)].name, "_Z_INFO,gray,2,2,0");
  // The twelfth marker is the last entry of the list, so house.b, which has the same size, added
  // none of its own.
  EXPECT_EQ(data().mode_zoom_meta_.size(), static_cast<size_t>(first + 12));

  // The level list and the resident count; the supply figures and a level's stock do not.
  const std::string bytes = std::string("base::house.a") + std::string("\x11\0\0\0\x02\0\0\0\x02\0\0\0", 12) +
                            "base::peoplebase::level.1base::level.2";
  // After the name come twelve bytes, three little-endian numbers: the type id 0x11 and the sides
  // 2 and 2. The length 12 must be given because the text contains zero bytes. The names of the
  // resident and the levels follow in list order with nothing between them.
  EXPECT_EQ(a->atom_hash(), crc32_of(bytes.data(), bytes.size()));
  // 21 bytes: 13 for the name, four for the type id 0x24 and four for the 6 residents.
  EXPECT_EQ(l2->atom_hash(), crc32_of("base::level.2\x24\0\0\0\x06\0\0\0", 21));
}

TEST_F(Storage_And_House_Records, house_reports) {
  struct Case {
    const char* name;
    std::string house;
    std::string level;
    std::string line;
  };
  // Each row spoils either the house or level.1 and keeps the other valid, so the expected line
  // can come only from the spoilt record.
  const Case cases[] = {
      {"no levels",
       building(2, 2, ", resident = 'people', consumption = 1, capacity = 1, incoming_mult = 1, levels = {}"),
       level_body, "House atom [base::house.x] with no levels."},
      {"first level needing stock", house_body,
       "name = '@hovel', residents = 4, stock = { 'water' }, masque = { { 'h1.png' } }, shield = 'i.png'",
       "House atom [base::house.x] with non-empty first level stock."},
      {"no consumption",
       building(2, 2,
                ", resident = 'people', consumption = 0, capacity = 1, incoming_mult = 1, "
                "levels = { 'level.1' }"),
       level_body, "Wrong range of property [consumption] in the atom [base::house.x]."},
      {"no immigrants",
       building(2, 2,
                ", resident = 'people', consumption = 1, capacity = 1, incoming_mult = 0, "
                "levels = { 'level.1' }"),
       level_body, "Wrong range of property [incoming_mult] in the atom [base::house.x]."},
      {"resident that is a walker",
       building(2, 2,
                ", resident = 'walker.a', consumption = 1, capacity = 1, "
                "incoming_mult = 1, levels = { 'level.1' }"),
       level_body, "Cannot link wrong type atom [resident -> base::walker.a] in the atom [base::house.x]."},
      {"stock of a walker", house_body,
       "name = '@hovel', residents = 4, stock = { 'walker.a' }, masque = { { 'h1.png' } }, shield = 'i.png'",
       "Cannot link wrong type atom [stock -> base::walker.a] in the atom [base::level.1]."},
      {"level without a shield", house_body, "name = '@hovel', residents = 4, stock = {}, masque = { { 'h1.png' } }",
       "Missing compulsory property [shield] in the atom [base::level.1]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    SetUp();
    def("goods_service.lua", atom("water", service_body));
    // The second level stays valid in each case, because house_body links to it even when only the
    // first is under test.
    def("house_level.lua", atom("level.1", c.level) + atom("level.2", level_body));
    def("build_house.lua", atom("house.x", c.house));
    EXPECT_FALSE(load());
    // Looks for this one line among the errors; further lines that follow from the refusal are
    // allowed.
    EXPECT_TRUE(logged(c.line)) << error_list();
  }
}

TEST_F(Storage_And_House_Records, atlas_fill_draws_building_and_level_pictures) {
  def("goods_goods.lua", atom("grain", goods("'s.png'")));
  def("house_level.lua", atom("level.1", level_body) + atom("level.2", level_body));
  def("build_house.lua", atom("house.a", house_body));
  def("build_passive.lua", atom("hut", building(1, 1)));
  ASSERT_TRUE(load()) << error_list();
  auto* house = find<A_Build_House>("house.a");
  auto* hut = find<A_Build_Passive>("hut");
  auto* level = find<A_House_Level>("level.1");
  auto* grain = find<A_Goods>("grain");
  std::vector<Z_Atom*> all;
  // The registry keeps ownership; the list only borrows the pointers for the activation.
  for (const auto& a : reg().atoms_) all.push_back(a.get());
  ASSERT_TRUE(activate(all)) << error_list();
  // A picture without a sprite is looked for in the log as well as in the result of activate. With
  // the position 0, rfind matches only at the start of a line, whatever record name follows the
  // bracket.
  EXPECT_FALSE(std::any_of(errors().begin(), errors().end(), [](const std::string& line) {
    return line.rfind("[Game_Data::generate_ui_texture] No sprite to draw [", 0) == 0;
  })) << error_list();

  // Each picture is the first image of the NE sprite, pixel for pixel.
  auto same_as_file = [&](int32_t id, const std::string& file) {
    // An ASSERT inside this lambda leaves the lambda only, so a failure for one picture does not
    // keep the calls after it from running.
    Z_Flat_Texture* built = data().mode_flat_textures_[static_cast<size_t>(id)].get();
    ASSERT_NE(built, nullptr) << file;
    Z_Flat_Texture source;
    ASSERT_TRUE(source.load(folder_ + file));
    // The points lie inside the smallest pictures compared: column 100 fits the width 104 of
    // b104.png, and row 39 is the last of the 40 rows in the building pictures.
    for (const Z_Point p : {Z_Point(0, 0), Z_Point(17, 9), Z_Point(100, 39)})
      EXPECT_EQ(data_test::pixel(built->bitmap_, p.x, p.y), data_test::pixel(source.bitmap_, p.x, p.y)) << file;
  };
  same_as_file(house->icon_texture_, "b208.png");
  same_as_file(level->level_icon_, "h1.png");
  same_as_file(hut->icon_texture_, "b104.png");
  Z_Flat_Texture* shown = data().goods_texture(grain->id());
  ASSERT_NE(shown, nullptr);
  // This red is the colour of 'is.png', so the picture shown for a goods comes from icon_shadow
  // and not from icon.
  EXPECT_EQ(data_test::pixel(shown->bitmap_, 5, 5), (data_test::Rgba{250, 10, 10, 255}));
  data().unload_mode();
}
