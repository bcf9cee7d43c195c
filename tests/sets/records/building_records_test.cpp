// Building kinds: the keys every building reads, its sprite fallbacks and width checks, subsoil
// pattern, icon and information markers, the refusal of footprints larger than any map, and what
// nature objects, paths, channels, pumps, decorations, bridges, warehouses and houses add.
#include <gtest/gtest.h>

#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_house_level.h"
#include "defs/a_menu.h"
#include "defs/a_resident.h"
#include "defs/a_spread.h"
#include "record_set.h"

using namespace defs_test;

namespace {
// A building of the size with one NE sprite of the matching width ((width + height) x 52).
std::string building(int w, int h, const std::string& extra = "") {
  // A 2 x 3 building gets b260.png, since (2 + 3) x 52 = 260. The text has no closing comma, so
  // extra must start with one. An oblong building also needs masque_SE, which callers pass in
  // extra.
  return "name = '@hut', size = { " + std::to_string(w) + ", " + std::to_string(h) + " }, masque = { { 'b" +
         std::to_string((w + h) * 52) + ".png' } }" + extra;
}
const char* const menu_body = "name = '@roads', icon_default = 'i.png', icon_hover = 'i.png', icon_active = 'i.png'";
const char* const spread_body = "a = 2, b = 2, c = 4, ui_power = 1";
const char* const goods_body =
    "name = '@grain', icon = 'i.png', icon_shadow = 'i.png', icon_shadow_40 = 'i.png', full_transport_walker = "
    "'walker.a', empty_transport_walker = 'walker.a', storage_textures = { 's.png', 's.png', 's.png' }";
}  // namespace

class Building_Records : public Record_Set {
 protected:
  void SetUp() override {
    // The base class has to set up first, because the pictures are added to what it prepares.
    Record_Set::SetUp();
    // Each width gets its own colour, so a picture shows which sprite it came from.
    for (int w : {104, 156, 208, 260, 312})
      picture("b" + std::to_string(w) + ".png", w, 40, [w](int x, int y) {
        // The remainder keeps the width within a colour byte. The five widths give 104, 156, 208,
        // 4 and 56, so they stay distinct even though 260 and 312 do not fit.
        return data_test::Rgba{w % 256, x % 256, y, 255};
      });
    for (const char* name : {"i.png", "s.png"}) picture(name, 16, 16);
    for (int v = 0; v < 16; ++v) {
      // Writes the number as four binary digits, highest first, so 5 becomes "0101". These digits
      // take the place of the question mark in names such as road_?.png, and the channel pictures
      // add a water and a wet form to each.
      std::string bits;
      for (int b = 3; b >= 0; --b) bits += ((v >> b) & 1) ? '1' : '0';
      for (const char* form : {"", "_water", "_wet"}) picture("ch_" + bits + form + ".png", 104, 30);
      picture("road_" + bits + ".png", 104, 30);
    }
    // A crossing has two variants, 0 and 1, each with a dry and a water picture, which makes the
    // four counted in the bridge test.
    for (const char* v : {"0", "1", "0_water", "1_water"}) picture(std::string("ib_") + v + ".png", 104, 30);
    // The number sign in the walker's w_#.png stands for the frames 1 to 4, so the files are
    // numbered from 1.
    for (int f = 1; f <= 4; ++f) picture("w_" + std::to_string(f) + ".png", 12, 20);
  }
  // Records other buildings may name: a menu entry, a spread profile, a walker and a goods.
  void neighbours() {
    def("menu.lua", atom("menu.roads", menu_body));
    def("spread.lua", atom("spread.road", spread_body));
    def("walker.lua", atom("walker.a", "masque = { { 'w_#.png', 4 } }"));
    def("goods_goods.lua", atom("goods.grain", goods_body));
  }
  // The fingerprint of one record loaded alone into a fresh registry.
  uint32_t hash_of(const std::string& file, const std::string& text, const std::string& name) {
    // Starting from an empty registry lets the same record name be used again with another text.
    // The neighbours are defined first so that links to them can be resolved, and the value is 0
    // if the record is not found.
    reset();
    neighbours();
    def(file, text);
    EXPECT_TRUE(load()) << error_list();
    Z_Atom* a = reg().find_atom("base::" + name);
    return a ? a->atom_hash() : 0;
  }
};

TEST_F(Building_Records, base_keys_sprites_subsoil_and_icon) {
  neighbours();
  def("build_passive.lua",
      atom("square", building(2, 2,
                              ", menu_parent = 'menu.roads', menu_goods = 'goods.grain', price = 40, "
                              "y_offset = -3, hide_grass = true, minimap_color = '#FF000080', "
                              "context_menu_texture = 'i.png'")) +
          atom("turned", building(2, 2, ", masque_SE = { { 'b208.png', 1 }, { 'i.png' } }")) +
          atom("wide", building(2, 1, ", masque_SE = { { 'b156.png' } }")) +
          atom("patterned", building(2, 1, ", masque_SE = { { 'b156.png' } }, subsoil = { 'GWG', 'GGW' }")));
  ASSERT_TRUE(load()) << error_list();
  auto* square = find<A_Build_Passive>("square");
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->display_name(), "hut");
  // Links are compared as pointers: the record must hold the very object in the registry, not an
  // equal copy.
  EXPECT_EQ(square->menu_parent_, find<A_Menu>("menu.roads"));
  EXPECT_EQ(square->menu_goods_, find<A_Goods_All>("goods.grain"));
  EXPECT_EQ(square->price_, 40);
  EXPECT_EQ(square->y_offset_, -3);
  EXPECT_TRUE(square->hide_grass_);
  EXPECT_FALSE(square->no_blue_range_);
  // The last two digits of '#FF000080' are the alpha value, 0x80 or 128 out of 255.
  EXPECT_FLOAT_EQ(square->minimap_color_.a, 128.0f / 255.0f);
  EXPECT_NE(square->context_menu_texture_, -1);
  // A square building without further sprites shows the NE sprite in all four rotations.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(square->masque(r), square->masque(0));
  // Only shrines and houses have information markers.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(square->info_texture(r), -1);
  EXPECT_THROW(square->masque(4), std::runtime_error);
  EXPECT_THROW(square->info_texture(-1), std::runtime_error);
  // The pattern covers the corners of the tiles and not the tiles: a 2 x 2 building has 3 x 3 of
  // them, nine in all. Without the key they are all G.
  EXPECT_EQ(square->subsoil_, "GGGGGGGGG");

  auto* turned = find<A_Build_Passive>("turned");
  // With an SE sprite given, rotation 2 falls back to the one of rotation 0 and rotation 3 to the
  // one of rotation 1, so opposite views share a sprite.
  EXPECT_NE(turned->masque(1), turned->masque(0));
  EXPECT_EQ(turned->masque(2), turned->masque(0));
  EXPECT_EQ(turned->masque(3), turned->masque(1));

  EXPECT_EQ(find<A_Build_Passive>("wide")->subsoil_, "GGGGGG");
  // Rows are joined from first to last, 'GWG' + 'GGW'. A 2 x 1 building needs h + 1 = 2 rows of w
  // + 1 = 3 letters.
  EXPECT_EQ(find<A_Build_Passive>("patterned")->subsoil_, "GWGGGW");

  // The icon is a generated flat picture the size of the NE sprite.
  const int32_t icon = square->icon_texture_;
  ASSERT_NE(icon, -1);
  EXPECT_EQ(data().mode_flat_meta_[static_cast<size_t>(icon)].name, "_Z_BUI,base::square");
  // The size is that of b208.png, 208 x 40, which a 2 x 2 building uses as its NE sprite.
  EXPECT_EQ(data().mode_flat_meta_[static_cast<size_t>(icon)].size, Z_Point(208, 40));
  // The icon is the last flat picture noted in the record, after the context menu texture that was
  // read from a key.
  EXPECT_EQ(square->mode_flat_ids_.back(), icon);
}

TEST_F(Building_Records, base_reports) {
  // Each body is loaded as the atom x, and its message must name the property at fault. Sprite
  // widths follow the footprint: 2 x 3 needs 260, so b208.png is refused there, while b156.png is
  // refused as SE sprite of a 2 x 2 building, which needs 208. A turned footprint keeps the same
  // sum of sides, so both sprites must have the same width.
  const std::vector<Refused_Record> cases = {
      {"narrow sprite", "build_passive.lua",
       "name = '@x', size = { 2, 3 }, masque = { { 'b208.png' } }, masque_SE = { { 'b260.png' } }",
       "Wrong width of masque [masque] in the atom [base::x]."},
      {"narrow turned sprite", "build_passive.lua", building(2, 3, ", masque_SE = { { 'b208.png' } }"),
       "Wrong width of masque [masque_SE] in the atom [base::x]."},
      {"narrow fallback", "build_passive.lua", building(2, 2, ", masque_SE = { { 'b156.png' } }"),
       "Wrong width of masque [masque_SE] in the atom [base::x]."},
      {"oblong without its SE sprite", "build_passive.lua", building(3, 2),
       "Missing compulsory property [masque_SE] in the atom [base::x]."},
      {"too few subsoil rows", "build_passive.lua", building(2, 2, ", subsoil = { 'GGG', 'GGG' }"),
       "Wrong format of property [subsoil] in the atom [base::x]."},
      {"short subsoil row", "build_passive.lua", building(2, 2, ", subsoil = { 'GGG', 'GG', 'GGG' }"),
       "Wrong format of property [subsoil] in the atom [base::x]."},
      {"flat footprint", "build_passive.lua", "name = '@x', size = { 3, 0 }",
       "Wrong format of property [size] in the atom [base::x]."},
      {"no name marker", "build_passive.lua", "name = 'x'", "Wrong format of property [name] in the atom [base::x]."},
      {"menu entry that is a goods", "build_passive.lua", building(1, 1, ", menu_parent = 'goods.grain'"),
       "Cannot link wrong type atom [menu_parent -> base::goods.grain] in the atom [base::x]."},
      {"menu goods that is a menu", "build_passive.lua", building(1, 1, ", menu_goods = 'menu.roads'"),
       "Cannot link wrong type atom [menu_goods -> base::menu.roads] in the atom [base::x]."},
      {"grid piece in a menu", "build_nature_grid.lua", building(1, 1, ", menu_parent = 'menu.roads'"),
       "This type of building is not menu-buildable [base::x]."},
      {"large grid piece", "build_nature_grid.lua", building(2, 1, ", masque_SE = { { 'b156.png' } }"),
       "Size of the property [size] in the atom [base::x] must be {1, 1}."},
      {"nature without its flag", "build_nature.lua", building(1, 1, ", build_free = true"),
       "Missing compulsory property [removable] in the atom [base::x]."},
      {"channel without power", "build_irrig.lua",
       "name = '@x', size = { 1, 1 }, masque = { { 'ch_?.png' } }, water_consumption = 1, water_power = 0",
       "Wrong range of property [water_power] in the atom [base::x]."},
      {"large pump", "build_irrig_pump.lua", building(2, 2, ", water_production = 3"),
       "Size of the property [size] in the atom [base::x] must be {1, 1}."},
      {"path naming a goods as amenity", "build_path.lua",
       "name = '@x', size = { 1, 1 }, masque = { { 'road_?.png' } }, amenity = 'goods.grain'",
       "Cannot link wrong type atom [amenity -> base::goods.grain] in the atom [base::x]."},
      {"decoration blocking with a menu", "build_decor.lua", building(1, 1, ", pollution_block = 'menu.roads'"),
       "Cannot link wrong type atom [pollution_block -> base::menu.roads] in the atom [base::x]."},
  };
  // The neighbours are supplied for the cases through the callback, so a link such as goods.grain
  // finds a real record and fails on its type, not because it is missing.
  expect_refused(cases, [&] { neighbours(); });
}

TEST_F(Building_Records, footprints_larger_than_any_map_are_refused_at_load) {
  // One row exceeds the limit in x alone, one in y alone. The last uses the largest 32-bit value
  // in both, where a sum or product of the sides would overflow if it were computed before the
  // check.
  for (const char* size : {"{ 1001, 1 }", "{ 1, 1001 }", "{ 2147483647, 2147483647 }"}) {
    SCOPED_TRACE(size);
    reset();
    // The single subsoil row would not fit these sizes either, but the errors expected below
    // mention the size alone. The range is thus checked before the other keys are judged against
    // the footprint.
    def("build_passive.lua", atom("huge", std::string("name = '@x', size = ") + size + ", subsoil = { 'G' }"));
    // Another definition file still loads.
    def("build_decor.lua", atom("statue", building(1, 1)));
    // Counted before loading, so that the growth can be compared with the one sprite of the
    // statue. Nothing may be registered for the refused building.
    const size_t markers = data().mode_zoom_meta_.size();
    EXPECT_FALSE(load());
    EXPECT_EQ(errors(), (std::vector<std::string>{"Wrong range of property [size] in the atom [base::huge].",
                                                  "Cannot load atom [base::huge]."}));
    EXPECT_EQ(reg().find_atom("base::huge"), nullptr);
    ASSERT_NE(find<A_Build_Decor>("statue"), nullptr);
    // A refused record makes the load as a whole return false, but valid records are still linked
    // and usable.
    EXPECT_TRUE(find<A_Build_Decor>("statue")->linked_);
    // Only the statue's sprite was registered.
    EXPECT_LE(data().mode_zoom_meta_.size(), markers + 1);
  }
  // The largest map side itself is a footprint like any other.
  reset();
  def("build_passive.lua", atom("long",
                                "name = '@x', size = { 1000, 1 }, masque = { { 'b104.png' } }, "
                                "masque_SE = { { 'b104.png' } }"));
  // A side of 1000 passes the range check and the load fails later, on the sprite: (1000 + 1) x 52
  // = 52052 pixels would be needed and b104.png has 104. The message about the width proves that
  // the size was accepted.
  EXPECT_FALSE(load());
  EXPECT_TRUE(logged("Wrong width of masque [masque] in the atom [base::long]."));
}

TEST_F(Building_Records, simple_kinds) {
  neighbours();
  def("build_nature.lua", atom("tree", building(1, 1, ", removable = true, build_free = false")));
  def("build_nature_grid.lua", atom("reed", building(1, 1)));
  def("build_path.lua", atom("path.dirt", "name = '@x', size = { 1, 1 }, masque = { { 'road_?.png' } }") +
                            atom("path.paved",
                                 "name = '@x', size = { 1, 1 }, masque = { { 'road_?.png' } }, "
                                 "amenity = 'spread.road'"));
  def("build_irrig.lua", atom("channel",
                              "name = '@x', size = { 1, 1 }, masque = { { 'ch_?.png' } }, "
                              "water_consumption = 2, water_power = 5"));
  def("build_irrig_pump.lua", atom("pump", building(1, 1, ", water_production = 7")));
  def("build_decor.lua", atom("statue", building(1, 1, ", amenity = 'spread.road', pollution_block = 'spread.road'")));
  ASSERT_TRUE(load()) << error_list();
  auto* tree = find<A_Build_Nature>("tree");
  EXPECT_TRUE(tree->removable_);
  EXPECT_FALSE(tree->build_free_);
  // The amenity of a path may be left out, and the pointer is then null, so users must test it.
  EXPECT_EQ(find<A_Build_Path>("path.dirt")->amenity_, nullptr);
  EXPECT_EQ(find<A_Build_Path>("path.paved")->amenity_, find<A_Spread>("spread.road"));
  EXPECT_EQ(find<A_Build_Irrig>("channel")->water_power_, 5);
  EXPECT_EQ(find<A_Build_Irrig>("channel")->water_consumption_, 2);
  EXPECT_EQ(find<A_Build_Irrig_Pump>("pump")->water_production_, 7);
  EXPECT_EQ(find<A_Build_Decor>("statue")->pollution_block_, find<A_Spread>("spread.road"));
  // A path has sixteen neighbour variants per frame, a channel those with water and wet forms.
  EXPECT_EQ(data().masques_[static_cast<size_t>(find<A_Build_Path>("path.dirt")->masque(0))].variant_count, 16);
  // Sixteen neighbour patterns in three forms, plain, water and wet, make 48.
  EXPECT_EQ(data().masques_[static_cast<size_t>(find<A_Build_Irrig>("channel")->masque(0))].variant_count, 48);
  // These small values tell the kinds of variant apart and are not the number of pictures. That
  // number is variant_count in the masque, 16 for the path and 48 for the channel.
  EXPECT_EQ(find<A_Build_Path>("path.dirt")->masque_variants(), 1);
  EXPECT_EQ(find<A_Build_Irrig>("channel")->masque_variants(), 2);
}

TEST_F(Building_Records, bridges) {
  neighbours();
  def("build_path.lua", atom("path.dirt", "name = '@x', size = { 1, 1 }, masque = { { 'road_?.png' } }"));
  def("build_irrig.lua", atom("channel",
                              "name = '@x', size = { 1, 1 }, masque = { { 'ch_?.png' } }, "
                              "water_consumption = 2, water_power = 5"));
  def("build_irrig_bridge.lua", atom("crossing",
                                     "name = '@x', size = { 1, 1 }, masque = { { 'ib_?.png' } }, "
                                     "height = 4, path = 'path.dirt', irrig = 'channel'"));
  def("build_bridge_edge.lua", atom("edge", building(1, 1, ", height = 6")));
  def("build_bridge_fill.lua", atom("fill", building(1, 1)));
  // The centre is 1 x 4, so its sprites are (1 + 4) x 52 = 260 wide. The heights and sail flags
  // need four entries, one for each tile along its length.
  def("build_bridge_center.lua",
      atom("center", building(1, 4,
                              ", masque_SE = { { 'b260.png' } }, heights = { 1, 2, 3, 4 }, "
                              "sail_free_tiles = { false, true, true, false }, cover_offset = { 3, -4 }, "
                              "cover = 'i.png'")));
  def("build_bridge.lua", atom("bridge", building(1, 1,
                                                  ", menu_parent = 'menu.roads', edge = 'edge', fill = 'fill', "
                                                  "center = 'center'")) +
                              atom("low", building(1, 1, ", edge = 'edge', fill = 'fill'")));
  ASSERT_TRUE(load()) << error_list();
  auto* crossing = find<A_Build_Irrig_Bridge>("crossing");
  EXPECT_EQ(crossing->path_, find<A_Build_Path>("path.dirt"));
  EXPECT_EQ(crossing->irrig_, find<A_Build_Irrig>("channel"));
  EXPECT_EQ(crossing->height_, 4);
  // Two variants with a dry and a water form each.
  EXPECT_EQ(data().masques_[static_cast<size_t>(crossing->masque(0))].variant_count, 4);
  EXPECT_EQ(find<A_Build_Bridge_Edge>("edge")->height_, 6);
  // The height may be left out and is then 0, as the end piece in the refused cases below also
  // relies on.
  EXPECT_EQ(find<A_Build_Bridge_Fill>("fill")->height_, 0);
  auto* center = find<A_Build_Bridge_Center>("center");
  EXPECT_EQ(center->heights_, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(center->cover_offsets_[0], Z_Point(3, -4));
  // The keys without a suffix fill entry 0. Entry 1 has no cover, which shows as no_offset and as
  // texture -1, so a reader must test for these before using it.
  EXPECT_EQ(center->cover_offsets_[1], A_Build_Bridge_Center::no_offset);
  EXPECT_NE(center->covers_[0], -1);
  EXPECT_EQ(center->covers_[1], -1);
  auto* bridge = find<A_Build_Bridge>("bridge");
  EXPECT_EQ(bridge->center_, center);
  // A bridge may do without a centre piece, and the pointer is then null. The two other links are
  // given in both bridges.
  EXPECT_EQ(find<A_Build_Bridge>("low")->center_, nullptr);

  // The wide centre is refused for its size although its lists do not fit either, so the footprint
  // is judged first. The two cases after it have a valid footprint and one list that is too short:
  // three heights for a length of 4, then one sail flag for a length of 2.
  const std::vector<Refused_Record> cases = {
      {"wide centre", "build_bridge_center.lua",
       building(2, 4, ", masque_SE = { { 'b312.png' } }, heights = { 1 }, sail_free_tiles = {}"),
       "Size of the property [size] in the atom [base::x] must be {1, N}."},
      {"centre with too few heights", "build_bridge_center.lua",
       building(1, 4,
                ", masque_SE = { { 'b260.png' } }, heights = { 1, 2, 3 }, sail_free_tiles = { true, true, "
                "true, true }"),
       "Array [heights] in the atom [base::x] must have the same size as [size[1]]."},
      {"centre with too few sail flags", "build_bridge_center.lua",
       building(1, 2, ", masque_SE = { { 'b156.png' } }, heights = { 1, 2 }, sail_free_tiles = { true }"),
       "Array [sail_free_tiles] in the atom [base::x] must have the same size as [size[1]]."},
      {"end piece in a menu", "build_bridge_edge.lua", building(1, 1, ", menu_parent = 'menu.roads'"),
       "This type of building is not menu-buildable [base::x]."},
      {"bridge without an end", "build_bridge.lua", building(1, 1, ", edge = '', fill = 'fill'"),
       "Cannot link empty named atom [edge] in the atom [base::x]."},
      {"large bridge", "build_bridge.lua", building(2, 2, ", edge = 'edge', fill = 'fill'"),
       "Size of the property [size] in the atom [base::x] must be {1, 1}."},
      {"crossing of two paths", "build_irrig_bridge.lua",
       "name = '@x', size = { 1, 1 }, masque = { { 'ib_?.png' } }, height = 0, path = 'path.dirt', irrig = "
       "'path.dirt'",
       "Cannot link wrong type atom [irrig -> base::path.dirt] in the atom [base::x]."},
  };
  // The path, the end and the fill piece are defined along with the neighbours, so that a case
  // fails on the one link or size it is about and not on another record it names.
  expect_refused(cases, [&] {
    neighbours();
    def("build_path.lua", atom("path.dirt", "name = '@x', size = { 1, 1 }, masque = { { 'road_?.png' } }"));
    def("build_bridge_edge.lua", atom("edge", building(1, 1)));
    def("build_bridge_fill.lua", atom("fill", building(1, 1)));
  });
}

TEST_F(Building_Records, fingerprints) {
  const std::string path_name = "base::path.dirt";
  // The length 12 is given because the literal contains zero bytes, at the first of which a plain
  // C string would end. After the name come three 32-bit numbers, lowest byte first: 16, 1 and 1.
  std::string bytes = path_name + std::string("\x10\0\0\0\x01\0\0\0\x01\0\0\0", 12);
  const std::string dirt = "name = '@x', size = { 1, 1 }, masque = { { 'road_?.png' } }";
  EXPECT_EQ(hash_of("build_path.lua", atom("path.dirt", dirt), "path.dirt"), 0xC742B736u);
  // Two checks against one constant tie the fingerprint to exactly these bytes. A change in what
  // is covered, or in its order, breaks the line above, while this one keeps passing.
  EXPECT_EQ(crc32_of(bytes.data(), bytes.size()), 0xC742B736u);
  // For a path the amenity does count, in contrast to the decoration below.
  EXPECT_EQ(hash_of("build_path.lua", atom("path.dirt", dirt + ", amenity = 'spread.road'"), "path.dirt"), 0x8DDE6E7Eu);

  // A decoration's profiles do not count.
  const uint32_t plain = hash_of("build_decor.lua", atom("statue", building(1, 1)), "statue");
  // The link itself must resolve for the load to succeed, so an equal value means the amenity was
  // read and left out, not that it was missing.
  EXPECT_EQ(hash_of("build_decor.lua", atom("statue", building(1, 1, ", amenity = 'spread.road'")), "statue"), plain);

  // Neither do the price, the name, a sprite or the minimap colour; the footprint and subsoil do.
  const uint32_t hut = hash_of("build_passive.lua", atom("hut", building(1, 1)), "hut");
  // Each body differs from the plain hut in one point. The sprite row adds a second frame and
  // leaves the first one as it is, since that one must keep its width of 104.
  const std::pair<const char*, std::string> same[] = {
      {"price", building(1, 1, ", price = 12")},
      {"name", "name = '@other', size = { 1, 1 }, masque = { { 'b104.png' } }"},
      {"sprite", "name = '@hut', size = { 1, 1 }, masque = { { 'b104.png' }, { 'i.png' } }"},
      {"minimap colour", building(1, 1, ", minimap_color = '#102030'")},
  };
  for (const auto& [what, body] : same) EXPECT_EQ(hash_of("build_passive.lua", atom("hut", body), "hut"), hut) << what;
  // The larger footprint also brings a larger default subsoil, 3 x 3 letters in place of 2 x 2.
  // The next line changes the pattern alone, which shows that it counts by itself.
  EXPECT_NE(hash_of("build_passive.lua", atom("hut", building(2, 2)), "hut"), hut);
  EXPECT_NE(hash_of("build_passive.lua", atom("hut", building(1, 1, ", subsoil = { 'GG', 'GW' }")), "hut"), hut);
  // A bridge end's height counts, a crossing's does not.
  const uint32_t edge = hash_of("build_bridge_edge.lua", atom("edge", building(1, 1)), "edge");
  // The height changes from its default of 0 to 2, with the footprint and sprite unchanged.
  EXPECT_NE(hash_of("build_bridge_edge.lua", atom("edge", building(1, 1, ", height = 2")), "edge"), edge);
}

TEST_F(Building_Records, shrine_kinds_get_markers_for_each_turned_footprint) {
  // Both shrines have sides that add up to 5, so the same 260 wide sprites serve the 3 x 2 and the
  // 2 x 3 building.
  const std::string shrine_keys =
      ", masque_SE = { { 'b260.png' } }, max_heroes = 1, allowed_heroes = {}, initial_heroes = {},"
      " shield = 'i.png', employment_index = 1";
  def("build_shrine.lua", atom("stall", building(3, 2, shrine_keys)) + atom("temple", building(2, 3, shrine_keys)));
  ASSERT_TRUE(load()) << error_list();
  auto* temple = find<A_Build_Shrine>("temple");
  auto* stall = find<A_Build_Shrine>("stall");
  // Rotations 1 and 3 turn the footprint, so a 2 x 3 shrine has two runs of 34 markers, and a
  // 3 x 2 one shares them the other way round.
  const int32_t upright = temple->info_texture(0);
  // Turning the 2 x 3 temple gives 3 x 2, the footprint that the stall has unturned. Both shrines
  // therefore refer to the same run of markers and no second one is made.
  const int32_t turned = temple->info_texture(1);
  // The 3 x 2 shrine is loaded first, so its runs come first.
  EXPECT_EQ(upright - turned, 34);
  // A half turn leaves the footprint as it was, so opposite rotations share a run.
  EXPECT_EQ(temple->info_texture(2), upright);
  EXPECT_EQ(temple->info_texture(3), turned);
  EXPECT_EQ(stall->info_texture(0), turned);
  EXPECT_EQ(stall->info_texture(1), upright);
  // Marker names carry the colour and the footprint. A run is 34 entries long, so its last marker
  // lies at its first index plus 33, and the width of 260 is again (2 + 3) x 52.
  EXPECT_EQ(data().mode_zoom_meta_[static_cast<size_t>(upright)].name, "_Z_INFO,red,2,3,0");
  EXPECT_EQ(data().mode_zoom_meta_[static_cast<size_t>(turned + 33)].name, "_Z_INFO,gray,3,2,0");
  EXPECT_EQ(data().mode_zoom_meta(upright), Z_Point(260, 211));
  const auto& ranges = temple->mode_zoom_ranges_;
  // The pairs hold the first and the last index, both included. The temple must note the 3 x 2 run
  // as its own even though the stall, loaded before it, had it first. Without that entry the
  // ranges of the temple would not cover the markers it shows in rotations 1 and 3.
  EXPECT_NE(std::find(ranges.begin(), ranges.end(), std::make_pair(turned, turned + 33)), ranges.end());
}
