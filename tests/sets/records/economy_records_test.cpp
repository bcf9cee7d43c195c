// Goods, services, walker sprites, residents and worker kinds: their keys, links and checks with the
// exact report lines, their fingerprints, and the goods and resident ids the active content hands
// out.
#include <gtest/gtest.h>

#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_resident.h"
#include "defs/a_walker.h"
#include "record_set.h"

using namespace defs_test;

namespace {
// The count of 8 takes in w_1.png to w_8.png, which SetUp makes. It has to be a multiple of four,
// since the pictures are shared out among four directions: 8 gives two frames each, while the six
// of walker_reports are refused.
const char* const walker_body = "masque = { { 'w_#.png', 8 } }";

// The extra text goes straight after the last key, so it must bring its own leading comma. It may
// repeat a key from the body, and the tests count on the later one winning: with ",
// storage_textures = {}" the record ends up with no storage pictures, not three.
std::string goods_body(const std::string& extra = "") {
  return "name = '@grain', icon = 'i.png', icon_shadow = 'is.png', icon_shadow_40 = 'i40.png', "
         "full_transport_walker = 'walker.a', empty_transport_walker = 'walker.a', "
         "storage_textures = { 's1.png', 's2.png', 's3.png' }" +
         extra;
}
const char* const service_body = "name = '@water', icon = 'i.png', icon_shadow = 'is.png', icon_shadow_40 = 'i40.png'";
// Both walkers name walker.a, so a test using this body calls walker() first, or the links would
// have no atom to reach.
const char* const resident_body = "name = '@people', icon = 'i.png', incoming = 'walker.a', leaving = 'walker.a'";
}  // namespace

class Economy_Records : public Record_Set {
 protected:
  void SetUp() override {
    Record_Set::SetUp();
    // The numbers start at 1 and the count matches walker_body, so changing one means changing the
    // other.
    for (int f = 1; f <= 8; ++f) picture("w_" + std::to_string(f) + ".png", 12, 20);
    for (const char* name : {"i.png", "i40.png", "s1.png", "s2.png", "s3.png"}) picture(name, 16, 16);
    // The shadowed icon gets a colour of its own because the id test reads a pixel back to tell
    // which icon was built for a goods.
    picture("is.png", 16, 16, {250, 10, 10, 255});
  }
  // The walker every fixture record may name.
  void walker() { def("walker.lua", atom("walker.a", walker_body)); }
};

// Follows two goods and a service from text to linked records, without activating them. The checks
// cover the links by pointer, the picture tables by index and the fingerprint by a fixed value.
TEST_F(Economy_Records, goods_and_services_load_with_their_pictures) {
  walker();
  // Clay repeats storage_textures with an empty list, which shows that a goods may have no storage
  // pictures at all.
  def("goods_goods.lua", atom("goods.grain", goods_body()) + atom("goods.clay", goods_body(", storage_textures = {}")));
  def("goods_service.lua", atom("service.water", service_body));
  ASSERT_TRUE(load()) << error_list();
  auto* grain = find<A_Goods>("goods.grain");
  auto* clay = find<A_Goods>("goods.clay");
  auto* water = find<A_Service>("service.water");
  ASSERT_TRUE(grain && clay && water);
  // The leading @ marks the name as a text key and is not part of what is shown.
  EXPECT_EQ(grain->display_name(), "grain");
  EXPECT_EQ(grain->full_transport_walker_, find<A_Walker>("walker.a"));
  EXPECT_EQ(grain->empty_transport_walker_, grain->full_transport_walker_);
  // Linking turns the name into a pointer and leaves the name empty, so after a successful load
  // the pointer is what to use.
  EXPECT_TRUE(grain->full_transport_walker_name_.empty());
  EXPECT_EQ(grain->storage_textures_.size(), 3u);
  EXPECT_TRUE(clay->storage_textures_.empty());
  // The three icons are pictures of the mode flat table the atlas fill builds for the record.
  EXPECT_EQ(grain->mode_flat_ids_, (std::vector<int32_t>{grain->icon_, grain->icon_shadow_, grain->icon_shadow_40_}));
  // icon_shadow_ is an index into the flat table, and the entry there holds the picture's name
  // with its folder in front.
  EXPECT_EQ(data().mode_flat_meta_[static_cast<size_t>(grain->icon_shadow_)].name, folder_ + "is.png");
  // Loading gives no id. It stays -1 until activate hands ids out, as the last test shows.
  EXPECT_EQ(grain->id(), -1);
  // Whatever its keys, a goods' fingerprint is its name and type.
  EXPECT_EQ(grain->atom_hash(), 0x108E712Eu);
}

// Each case breaks one goods record and expects its exact lines in the log. The first four fail
// while keys are read or pictures made, the last two when names are linked to atoms.
TEST_F(Economy_Records, goods_reports) {
  struct Case {
    const char* name;
    std::string goods;
    std::vector<std::string> lines;
  };
  // In the walker case goods.b does exist, so the report is about a wrong type and not a missing
  // atom. An empty walker name has a report of its own. The lines show names without a prefix
  // resolved with base:: in front.
  const std::vector<Case> cases = {
      {"name without marker",
       atom("goods.a", "name = 'grain', icon = 'i.png', icon_shadow = 'is.png', icon_shadow_40 = 'i40.png'"),
       {"Wrong format of property [name] in the atom [base::goods.a].", "Cannot load atom [base::goods.a]."}},
      {"icon missing",
       atom("goods.a", "name = '@grain', icon_shadow = 'is.png'"),
       {"Missing compulsory property [icon] in the atom [base::goods.a]."}},
      {"icon that cannot be read",
       atom("goods.a", "name = '@grain', icon = 'none.png', icon_shadow = 'is.png'"),
       {"Cannot create mode flat texture [none.png] in the atom [base::goods.a]."}},
      {"storage picture that cannot be read",
       atom("goods.a", goods_body(", storage_textures = { 's1.png', 'x.png' }")),
       {"Cannot create mode zoom texture [x.png] in the atom [base::goods.a]."}},
      {"walker naming a goods",
       atom("goods.a", goods_body(", full_transport_walker = 'goods.b', empty_transport_walker = 'nobody'")) +
           atom("goods.b", goods_body()),
       {"Cannot link wrong type atom [full_transport_walker -> base::goods.b] in the atom [base::goods.a].",
        "Cannot link atom [base::goods.a]."}},
      {"empty walker name",
       atom("goods.a", goods_body(", full_transport_walker = ''")),
       {"Cannot link empty named atom [full_transport_walker] in the atom [base::goods.a]."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts from a clean state, so a line logged for an earlier case cannot satisfy a
    // later one.
    reset();
    walker();
    def("goods_goods.lua", c.goods);
    // This sound record sits beside the broken goods so the end of the round can show that it is
    // still found although load returned false.
    def("goods_service.lua", atom("service.water", service_body));
    EXPECT_FALSE(load());
    for (const std::string& line : c.lines) EXPECT_TRUE(logged(line)) << line << " in " << error_list();
    // The key after a failed one is never read, and the second walker is not linked.
    EXPECT_FALSE(
        logged("Cannot link non-existing atom [empty_transport_walker -> base::nobody] in the atom "
               "[base::goods.a]."));
    // A service has nothing to link.
    auto* water = find<A_Service>("service.water");
    // A failure here leaves the whole test, not just this round, because the next line
    // dereferences the pointer.
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->links_.empty());
  }
  // A name without its marker stops before any icon is registered.
  reset();
  // The count is taken after reset and before load, so entries that are there from the start do
  // not matter. The icon given is a readable picture, so an unchanged count means that reading
  // stopped at the name.
  const size_t icons = data().mode_flat_meta_.size();
  def("goods_goods.lua", atom("goods.a", "name = 'grain', icon = 'i.png'"));
  EXPECT_FALSE(load());
  EXPECT_EQ(data().mode_flat_meta_.size(), icons);
}

// Walker a names b as its follower although b is defined after it, so linking cannot depend on the
// order of the records. Keys that a leaves out show the defaults, and b sets the same keys to show
// that given values replace them.
TEST_F(Economy_Records, walkers) {
  def("walker.lua",
      atom("walker.a", std::string(walker_body) + ", slave_offsets = { 1 }, slave_walkers = { 'walker.b' }") +
          atom("walker.b", std::string(walker_body) + ", offsets = { {1, 2}, {3, 4}, {5, 6}, {7, 8} }, info_goods = "
                                                      "'service.water', speed = 0.25, speed_tolerance = 0"));
  def("goods_service.lua", atom("service.water", service_body));
  ASSERT_TRUE(load()) << error_list();
  auto* a = find<A_Walker>("walker.a");
  auto* b = find<A_Walker>("walker.b");
  ASSERT_TRUE(a && b);
  // Without the offsets key there are still four points, one for each direction, all default ones.
  EXPECT_EQ(a->offsets_, std::vector<Z_Point>(4));
  EXPECT_EQ(b->offsets_[3], Z_Point(7, 8));
  EXPECT_EQ(a->slave_walkers_, std::vector<A_Walker*>{b});
  EXPECT_EQ(a->info_goods_, nullptr);
  EXPECT_EQ(b->info_goods_, find<A_Service>("service.water"));
  EXPECT_FLOAT_EQ(a->speed_, 0.1f);
  EXPECT_FLOAT_EQ(a->speed_tolerance_, 0.05f);
  // The tolerance of 0 given to b is the accepted low end of its range, while 1 is refused in
  // walker_reports.
  EXPECT_FLOAT_EQ(b->speed_, 0.25f);
  // Eight pictures are two frames for each of the four directions.
  const Mode_Masque& sprite = data().masques_[static_cast<size_t>(a->masque_)];
  EXPECT_EQ(data().masque_vars_[static_cast<size_t>(sprite.vars.front())].frame_count, 2);
  // Two records with the same sprite description share one sprite entry instead of building it
  // twice.
  EXPECT_EQ(a->masque_, b->masque_);
  // Followers count in the fingerprint, the rest does not.
  EXPECT_EQ(a->atom_hash(), 0x1EBD91ABu);
  // With no followers the fingerprint covers the name and the type number as four bytes, low byte
  // first: 14 + 4 = 18. The length is passed because the zero bytes would end a plain C string
  // early. The offsets, speed and goods mark of b leave it unchanged.
  EXPECT_EQ(b->atom_hash(), crc32_of("base::walker.b\x02\0\0\0", 18));
}

// Each case adds one bad key to a walker that would otherwise load. The order matters at the end
// of the test, where the log of the last case is looked at again.
TEST_F(Economy_Records, walker_reports) {
  struct Case {
    const char* name;
    std::string extra;
    std::string line;
  };
  // The case with two followers and no distances compares sizes 2 and 0. In the goods mark case
  // walker.a must exist, or the report would be about a missing atom instead of a wrong type.
  const Case cases[] = {
      {"three offsets", ", offsets = { {0, 0}, {0, 0}, {0, 0} }",
       "Wrong format of property [offsets] in the atom [base::walker.x]."},
      {"followers without distances", ", slave_walkers = { 'walker.a', 'walker.a' }",
       "Arrays [slave_offsets] and [slave_walkers] must have the same size int the atom [base::walker.x]."},
      {"follower at no distance", ", slave_offsets = { 0 }",
       "Wrong range of property [slave_offsets] in the atom [base::walker.x]."},
      {"standing still", ", speed = 0", "Wrong range of property [speed] in the atom [base::walker.x]."},
      {"full tolerance", ", speed_tolerance = 1",
       "Wrong range of property [speed_tolerance] in the atom [base::walker.x]."},
      {"goods mark naming a walker", ", info_goods = 'walker.a'",
       "Cannot link wrong type atom [info_goods -> base::walker.a] in the atom [base::walker.x]."},
      {"six pictures", ", masque = { { 'w_#.png', 6 } }",
       "Wrong format of property [masque] in the atom [base::walker.x]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    walker();
    // walker() has already defined walker.a under this file name, and the goods mark case needs
    // both records present.
    def("walker.lua", atom("walker.x", walker_body + c.extra));
    EXPECT_FALSE(load());
    EXPECT_TRUE(logged(c.line)) << error_list();
  }
  // The sprite's own report comes first, then the record's.
  EXPECT_EQ(errors().at(1), "Cannot create masque [masque] in the atom [base::walker.x].");
}

// Covers the name key, the two walker links and the fingerprint, then a record whose first link is
// of the wrong type.
TEST_F(Economy_Records, residents) {
  walker();
  def("goods_goods.lua", atom("goods.grain", goods_body()));
  def("resident.lua",
      atom("people", resident_body) + atom("other",
                                           "name = '@@other@note', icon = 'i.png', incoming = 'walker.a', leaving = "
                                           "'base::walker.a'"));
  ASSERT_TRUE(load()) << error_list();
  auto* people = find<A_Resident>("people");
  ASSERT_NE(people, nullptr);
  EXPECT_EQ(people->name_key_, "people");
  // In '@@other@note' the first @ is the marker, the second belongs to the key, and the text from
  // the third on is left out, which gives "@other".
  EXPECT_EQ(find<A_Resident>("other")->name_key_, "@other");
  EXPECT_EQ(people->incoming_, find<A_Walker>("walker.a"));
  EXPECT_EQ(people->leaving_, people->incoming_);
  EXPECT_EQ(people->atom_hash(), crc32_of("base::people\x3d\0\0\0", 16));

  reset();
  walker();
  def("goods_goods.lua", atom("goods.grain", goods_body()));
  def("resident.lua", atom("people", "name = '@people', icon = 'i.png', incoming = 'goods.grain', leaving = 'nobody'"));
  EXPECT_FALSE(load());
  EXPECT_TRUE(logged("Cannot link wrong type atom [incoming -> base::goods.grain] in the atom [base::people]."));
  // The first failed link ends the linking of the record, so the missing atom named by leaving is
  // not reported.
  EXPECT_FALSE(logged("Cannot link non-existing atom [leaving -> base::nobody] in the atom [base::people]."));
}

// Loads one or two workers of each kind on the same three base keys and checks how the optional
// consumption behaves in its several forms.
TEST_F(Economy_Records, workers) {
  walker();
  def("goods_goods.lua", atom("goods.grain", goods_body()) + atom("goods.bread", goods_body()));
  def("goods_service.lua", atom("service.water", service_body));
  def("resident.lua", atom("people", resident_body));
  // This text opens the body, so it has no leading comma, and the keys added to it bring theirs.
  const std::string base = "employees = 3, resident = 'people', portrait = 'i.png'";
  def("hero_service.lua",
      atom("baker", base + ", walker = 'walker.a', provide = 'goods.bread', consumption = 'goods.bread'") +
          atom("well", base + ", walker = 'walker.a', provide = 'service.water', consumption = ''"));
  def("hero_production.lua", atom("mill", base + ", product = 'goods.bread', consumption = { 'goods.grain' }") +
                                 atom("farm", base + ", product = 'goods.grain'"));
  def("hero_transport.lua", atom("porter", base));
  def("hero_farmer.lua", atom("farmer", base));
  def("hero_caravan.lua", atom("caravan", base + ", goods = { 'goods.grain' }, walkers = { 'walker.a' }"));
  def("hero_shepherd.lua", atom("shepherd", base));
  ASSERT_TRUE(load()) << error_list();
  auto* baker = find<A_Hero_Service>("baker");
  auto* well = find<A_Hero_Service>("well");
  auto* mill = find<A_Hero_Production>("mill");
  ASSERT_TRUE(baker && well && mill);
  EXPECT_EQ(baker->resident_, find<A_Resident>("people"));
  EXPECT_EQ(baker->employees_, 3);
  EXPECT_EQ(baker->consumption_, find<A_Goods>("goods.bread"));
  EXPECT_EQ(well->consumption_, nullptr);
  EXPECT_EQ(mill->consumption_, std::vector<A_Goods*>{find<A_Goods>("goods.grain")});
  // Leaving the key out altogether gives an empty list, so a producer can work without any input.
  EXPECT_TRUE(find<A_Hero_Production>("farm")->consumption_.empty());
  EXPECT_EQ(find<A_Hero_Caravan>("caravan")->walkers_, std::vector<A_Walker*>{find<A_Walker>("walker.a")});
  // Employees and the resident count in the fingerprint; the portrait does not.
  const std::string bytes = std::string("base::porter") + std::string("\x07\0\0\0\x03\0\0\0", 8) + "base::people";
  EXPECT_EQ(find<A_Hero_Transport>("porter")->atom_hash(), crc32_of(bytes.data(), bytes.size()));
}

// First come faults in single keys, then the same wrong resident in every worker kind used here,
// so that a kind whose resident link goes unchecked would show up.
TEST_F(Economy_Records, worker_reports) {
  const std::string base = "employees = 3, resident = 'people', portrait = 'i.png'";
  // A caravan with two empty lists passes the equal size rule, 0 against 0, so it takes the format
  // rule on goods to refuse it. The service used as consumption exists, so its report is about the
  // type.
  const std::vector<Refused_Record> cases = {
      {"nobody employed", "hero_transport.lua", "employees = 0, resident = 'people', portrait = 'i.png'",
       "Wrong range of property [employees] in the atom [base::x]."},
      {"goods handed out from nowhere", "hero_service.lua", base + ", walker = 'walker.a', provide = 'goods.grain'",
       "Service hero [base::x] which provide goods, must also consume the same goods."},
      {"goods handed out from another goods", "hero_service.lua",
       base + ", walker = 'walker.a', provide = 'goods.grain', consumption = 'goods.bread'",
       "Service hero [base::x] which provide goods, must also consume the same goods."},
      {"service taken from the store", "hero_service.lua",
       base + ", walker = 'walker.a', provide = 'service.water', consumption = 'service.water'",
       "Cannot link wrong type atom [consumption -> base::service.water] in the atom [base::x]."},
      {"empty consumed name", "hero_production.lua", base + ", product = 'goods.bread', consumption = { '' }",
       "Cannot link empty named atom [consumption] in the atom [base::x]."},
      {"caravan without walkers for all", "hero_caravan.lua",
       base + ", goods = { 'goods.grain', 'goods.bread' }, walkers = { 'walker.a' }",
       "Arrays [goods] and [walkers] must have the same size int the atom [base::x]."},
      {"caravan carrying nothing", "hero_caravan.lua", base + ", goods = {}, walkers = {}",
       "Wrong format of property [goods] in the atom [base::x]."},
  };
  // The records the cases name are all defined here, so a refusal comes from the fault under test
  // and not from a missing atom.
  expect_refused(cases, [&] {
    walker();
    def("goods_goods.lua", atom("goods.grain", goods_body()) + atom("goods.bread", goods_body()));
    def("goods_service.lua", atom("service.water", service_body));
    def("resident.lua", atom("people", resident_body));
  });
  // A resident that is a walker fails every kind's link.
  const std::string wrong = "employees = 1, resident = 'walker.a', portrait = 'i.png'";
  // Each body gives the other keys of its kind correctly, which leaves the resident as the one
  // fault.
  const std::pair<const char*, std::string> kinds[] = {
      {"hero_service.lua", wrong + ", walker = 'walker.a', provide = 'service.water'"},
      {"hero_production.lua", wrong + ", product = 'goods.grain'"},
      {"hero_transport.lua", wrong},
      {"hero_farmer.lua", wrong},
      {"hero_caravan.lua", wrong + ", goods = { 'goods.grain' }, walkers = { 'walker.a' }"},
      {"hero_shepherd.lua", wrong},
  };
  for (const auto& [file, body] : kinds) {
    SCOPED_TRACE(file);
    reset();
    walker();
    def("goods_goods.lua", atom("goods.grain", goods_body()));
    def("goods_service.lua", atom("service.water", service_body));
    def(file, atom("x", body));
    EXPECT_FALSE(load());
    EXPECT_TRUE(logged("Cannot link wrong type atom [resident -> base::walker.a] in the atom [base::x]."))
        << error_list();
  }
}

// Activates two sets of the same loaded records. Ids are packed from 0 within the active set, so
// they are not lasting names for a record and must not be kept from one activation to the next.
TEST_F(Economy_Records, goods_and_resident_ids_follow_the_active_content) {
  walker();
  def("goods_goods.lua", atom("goods.a", goods_body()) + atom("goods.b", goods_body()));
  def("goods_service.lua", atom("service.c", service_body));
  def("resident.lua", atom("r1", resident_body) + atom("r2", resident_body) + atom("r3", resident_body));
  ASSERT_TRUE(load()) << error_list();
  auto* a = find<A_Goods>("goods.a");
  auto* b = find<A_Goods>("goods.b");
  auto* c = find<A_Service>("service.c");
  auto* r1 = find<A_Resident>("r1");
  auto* r2 = find<A_Resident>("r2");
  auto* r3 = find<A_Resident>("r3");
  ASSERT_TRUE(activate({a, b, c, r1, r2, r3})) << error_list();
  EXPECT_EQ(a->id(), 0);
  EXPECT_EQ(b->id(), 1);
  // Services continue the numbering after the goods, so the goods count of 2 is also the id of the
  // first service. Residents are numbered separately from 0.
  EXPECT_EQ(c->id(), 2);
  EXPECT_EQ(data().goods_only_count_, 2);
  EXPECT_EQ(data().goods(2), c);
  EXPECT_EQ(r1->id(), 0);
  EXPECT_EQ(r3->id(), 2);
  EXPECT_EQ(data().resident(1), r2);
  // The goods picture of an id is the built shadowed icon.
  Z_Flat_Texture* shown = data().goods_texture(a->id());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(data_test::pixel(shown->bitmap_, 3, 3), (data_test::Rgba{250, 10, 10, 255}));

  // Without b and r1 the gaps close: c moves from 2 to 1, r2 from 1 to 0 and r3 from 2 to 1. The
  // records left out go back to -1.
  ASSERT_TRUE(activate({a, c, r2, r3})) << error_list();
  EXPECT_EQ(a->id(), 0);
  EXPECT_EQ(b->id(), -1);
  EXPECT_EQ(c->id(), 1);
  EXPECT_EQ(data().goods_only_count_, 1);
  EXPECT_EQ(r1->id(), -1);
  EXPECT_EQ(r2->id(), 0);
  EXPECT_EQ(r3->id(), 1);
  data().unload_mode();
}
