// Shrines and markets: the store checks across workers and fields, the idle sprites and their
// fallbacks, the per-goods tables built at activation, the information markers, and the market's
// stalls and figures with the refusals of each.
#include <gtest/gtest.h>

#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "economy_fixture.h"

using namespace defs_test;

namespace {
// Room for all four goods, with no brace and no comma at the end: whoever appends another key
// writes the comma first. Rows use it when the storage check must pass so that a later check can
// show.
const std::string store_abcd =
    "storage_goods = { 'goods.a', 'goods.b', 'goods.c', 'goods.d' }, storage_capacity = { 1, 2, 3, 4 }";
}

// Each row breaks one rule of a shrine, and the whole log is compared, so an additional or missing
// line fails the test too.
TEST_F(Economy, shrine_refusals_name_the_record) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  // Closes the lines of a row whose links were resolved but whose later checks failed. The last
  // two rows fail earlier, while linking, and end with another line.
  const std::string fail = "Cannot post link atom [base::s].";
  // The first two rows show what hero.ab does: without room for goods.a its input is missing,
  // without room for goods.b its product. Adding hero.ba makes goods.b both a product and an input
  // of the same shrine, which is the conflict reported. The farmer needs room for goods.a once the
  // shrine owns field f. In the slot row two initial entries stand against max_heroes = 1.
  const std::vector<Row> rows = {
      {"an input without room",
       shrine("s", "{ 'hero.ab' }", "storage_goods = { 'goods.b' }, storage_capacity = { 1 }"),
       {"Missing storage in the atom [base::s] for [base::goods.a].", fail}},
      {"a product without room",
       shrine("s", "{ 'hero.ab' }", "storage_goods = { 'goods.a' }, storage_capacity = { 1 }"),
       {"Missing storage in the atom [base::s] for [base::goods.b].", fail}},
      {"a crop without room",
       shrine("s", "{ 'hero.farmer' }", "agros = { 'f' }, storage_goods = { 'goods.b' }, storage_capacity = { 1 }"),
       {"Missing storage in the atom [base::s] for [base::goods.a].", fail}},
      {"one worker uses what another makes",
       shrine("s", "{ 'hero.ab', 'hero.ba' }", store_abcd),
       {"Production x Consumption conflict in the atom [base::s] for [base::goods.b].", fail}},
      {"a seller of what is made here",
       shrine("s", "{ 'hero.make_c', 'hero.seller' }", store_abcd),
       {"Production x Consumption conflict in the atom [base::s] for [base::goods.c].", fail}},
      {"more first workers than slots",
       shrine("s", "{ 'hero.ab' }", store_abcd + ", max_heroes = 1, initial_heroes = { '', '' }"),
       {"Number of initial heroes in the atom [base::s] exceeds max heroes count.", fail}},
      {"a first worker not allowed",
       shrine("s", "{ 'hero.ab' }", store_abcd + ", initial_heroes = { 'hero.cd' }"),
       {"Initial hero in the atom [base::s] is not allowed.", fail}},
      {"fields with a worker that uses goods",
       shrine("s", "{ 'hero.farmer', 'hero.cd' }", store_abcd + ", agros = { 'f' }"),
       {"Shrine with agros buildings cannot have any consumption goods in the atom [base::s]", fail}},
      {"a store list longer than its capacities",
       shrine("s", "{ 'hero.priest' }",
              "storage_goods = { 'goods.a', 'goods.b', 'goods.c' }, storage_capacity = { 1, 2 }"),
       {"Arrays [storage_goods] and [storage_capacity] must have the same size int the atom [base::s].", fail}},
      {"an idle sprite too narrow",
       shrine("s", "{ 'hero.priest' }", "no_work_masque_SW = { { 'w156.png' } }"),
       {"Wrong width of masque [no_work_masque_SW] in the atom [base::s].", fail}},
      {"an owned building that is not a field",
       shrine("s", "{ 'hero.priest' }", "agros = { 'hero.priest' }"),
       {"Cannot link wrong type atom [agros -> base::hero.priest] in the atom [base::s].",
        "Cannot link atom [base::s]."}},
      {"pollution that is a goods",
       shrine("s", "{ 'hero.priest' }", "pollution = 'goods.a'"),
       {"Cannot link wrong type atom [pollution -> base::goods.a] in the atom [base::s].",
        "Cannot link atom [base::s]."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reset();
    // The reset has removed the heroes and goods as well, and the rows refer to them by name.
    load_economy();
    // The rows with agros = { 'f' } need this field at link time; the other rows are not affected
    // by it.
    ASSERT_TRUE(load(AT_build_field, "build_field.lua", field("f", "sowning = {}, growing = {}, harvesting = {}")));
    // The capture starts after the setup loads, so what it holds comes from the shrine alone.
    Log_Capture log;
    // Loading succeeds in each row, even for references of the wrong type, since names are
    // resolved to records at link.
    EXPECT_TRUE(load(AT_build_shrine, "build_shrine.lua", row.text));
    EXPECT_FALSE(link());
    EXPECT_EQ(log.errors(), row.lines);
  }
}

// Every slot is made when the shrine is placed: a count far above any real shrine is refused at
// load, and the records read before stay.
TEST_F(Economy, shrine_slot_counts_are_bounded) {
  using Row = Refusal;
  // The same line is expected for shrines and for the market, as both take max_heroes under the
  // same limit.
  const std::string refused = "Wrong range of property [max_heroes] in the atom [base::s].";
  // All rows have false, meaning refused at load. 101 is the first count above the limit;
  // 2147483647 is the largest 32-bit int and would otherwise ask for that many slots.
  const std::vector<Row> rows = {
      {"one slot too many",
       AT_build_shrine,
       "build_shrine.lua",
       shrine("s", "{ 'hero.priest' }", "max_heroes = 101"),
       false,
       {refused, "Cannot load atom [base::s]."}},
      {"the largest int",
       AT_build_shrine,
       "build_shrine.lua",
       shrine("s", "{ 'hero.priest' }", "max_heroes = 2147483647"),
       false,
       {refused, "Cannot load atom [base::s]."}},
      {"a market of the largest int",
       AT_build_market,
       "build_market.lua",
       shrine("s", "{ 'hero.priest' }", "max_heroes = 2147483647"),
       false,
       {refused, "Cannot load atom [base::s]."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reset();
    load_economy();
    expect_refused(row);
    // The refused shrine must not stay behind half read: looking it up gives null, while the hero
    // loaded before it is still found.
    EXPECT_EQ(atom<A_Build_Shrine>("s"), nullptr);
    EXPECT_NE(atom<A_Hero_All>("hero.priest"), nullptr);
  }
  // The last row left its errors and records behind; clear them before the accepted case.
  reset();
  load_economy();
  // 100 is the largest count that loads, one below the first refused row.
  ASSERT_TRUE(load(AT_build_shrine, "build_shrine.lua", shrine("s", "{ 'hero.priest' }", "max_heroes = 100")));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  // Ties the 100 in the text to the constant; if max_hero_slots changes, the 101 row has to change
  // with it.
  EXPECT_EQ(atom<A_Build_Shrine>("s")->max_heroes_, A_Build_Shrine::max_hero_slots);
}

// The tests that do not call reset() use the economy records without loading them again;
// load_economy() is needed after a reset only.
TEST_F(Economy, shrines_that_pass_their_checks) {
  ASSERT_TRUE(load(AT_build_field, "build_field.lua", field("f", "sowning = {}, growing = {}, harvesting = {}")));
  ASSERT_TRUE(load(AT_build_pasture, "build_pasture.lua", pasture("p")));
  // The three shrines are the accepted counterparts of the refusals above. s.work has two workers
  // whose goods do not clash and the same first worker twice. s.farm owns a field and a pasture,
  // has workers that use no goods, and has room for what is made. s.empty has no workers at all.
  ASSERT_TRUE(load(AT_build_shrine, "build_shrine.lua",
                   shrine("s.work", "{ 'hero.ab', 'hero.cd' }",
                          store_abcd + ", initial_heroes = { '', 'hero.cd', 'hero.cd' }, pollution = ''") +
                       shrine("s.farm", "{ 'hero.farmer', 'hero.priest' }",
                              "agros = { 'f', 'p' }, storage_goods = { 'goods.a', 'goods.c', 'goods.b' },"
                              " storage_capacity = { 5, 6, 7 }") +
                       shrine("s.empty", "{}")));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  A_Build_Shrine* work = atom<A_Build_Shrine>("s.work");
  // An ASSERT, because the next lines index into the list.
  ASSERT_EQ(work->initial_heroes_.size(), 3u);
  // A slot without a first worker is kept as null and not skipped, so hero.cd stays at index 1.
  // Code that walks initial_heroes_ must expect null entries.
  EXPECT_EQ(work->initial_heroes_[0], nullptr);
  EXPECT_EQ(work->initial_heroes_[1], atom<A_Hero_All>("hero.cd"));
  // Pollution is optional: a shrine without it links, and the pointer is null.
  EXPECT_EQ(work->pollution_, nullptr);
  EXPECT_EQ(work->employment_index_, 5);
  std::vector<A_Goods*> made;
  atom<A_Build_Shrine>("s.farm")->production_goods(made);
  // The order is compared as well: goods a, c, b, as the store list of s.farm names them, not
  // sorted by name.
  EXPECT_EQ(made,
            (std::vector<A_Goods*>{atom<A_Goods>("goods.a"), atom<A_Goods>("goods.c"), atom<A_Goods>("goods.b")}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(Economy, idle_sprites_fall_back_to_the_building_sprites) {
  // Three cases: a 3 by 2 footprint with its own SE building sprite, a square one whose SE sprite
  // is the same picture as its first, and one that gives an idle sprite for SE alone. The picture
  // names fit the width rule (x + y) * 52, so 3 by 2 needs 260 and 2 by 2 needs 208.
  ASSERT_TRUE(load(AT_build_shrine, "build_shrine.lua",
                   shrine("s.wide", "{}", "masque_SE = { { 'w260b.png' } }", "{ 3, 2 }", "w260.png") +
                       shrine("s.square", "{}", "masque_SE = { { 'w208.png' } }", "{ 2, 2 }", "w208.png") +
                       shrine("s.own", "{}", "no_work_masque_SE = { { 'other104.png' } }")));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  const A_Build_Shrine* wide = atom<A_Build_Shrine>("s.wide");
  // Makes sure that the two building sprites differ; otherwise the comparisons below could not
  // tell which one was taken.
  EXPECT_NE(wide->masque(0), wide->masque(1));
  EXPECT_EQ(wide->no_work_masque(0), wide->masque(0));
  EXPECT_EQ(wide->no_work_masque(1), wide->masque(1));
  // Opposite rotations share a sprite: 2 takes that of 0, and 3 takes that of 1.
  EXPECT_EQ(wide->no_work_masque(2), wide->masque(0));
  EXPECT_EQ(wide->no_work_masque(3), wide->masque(1));
  const A_Build_Shrine* square = atom<A_Build_Shrine>("s.square");
  // With one picture for both directions, the idle sprite is the same for all four rotations.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(square->no_work_masque(r), square->masque(0)) << r;
  const A_Build_Shrine* own = atom<A_Build_Shrine>("s.own");
  // The idle sprite given for SE serves rotation 1 and, through it, rotation 3. Rotations 0 and 2
  // are not filled from it; rotation 2 is checked to use the building sprite.
  EXPECT_NE(own->no_work_masque(1), own->masque(0));
  EXPECT_EQ(own->no_work_masque(3), own->no_work_masque(1));
  EXPECT_EQ(own->no_work_masque(2), own->masque(0));
  // Rotations run from 0 to 3; the first value past the end throws.
  EXPECT_THROW(own->no_work_masque(4), std::runtime_error);
}

TEST_F(Economy, activation_builds_the_store_tables_by_goods_id) {
  // goods.c is listed twice, with capacities 2 and 9, to show which of the two counts.
  ASSERT_TRUE(load(AT_build_shrine, "build_shrine.lua",
                   shrine("s", "{ 'hero.priest' }",
                          "storage_goods = { 'goods.c', 'goods.a', 'goods.c' }, storage_capacity = { 2, 3, 9 }")));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  std::vector<Z_Atom*> set;
  // The order in this set gives the ids: a is 0, b is 1, c is 2 and d is 3.
  for (const char* g : {"goods.a", "goods.b", "goods.c", "goods.d"}) set.push_back(atom<Z_Atom>(g));
  // The service and the shrine are active too, but they must not be counted among the goods.
  set.push_back(atom<Z_Atom>("service.s"));
  A_Build_Shrine* s = atom<A_Build_Shrine>("s");
  set.push_back(s);
  ASSERT_TRUE(activate(set));
  EXPECT_EQ(data().goods_only_count_, 4);
  // Indexed by goods id, with 0 for goods that are not stored. a has 3, b has 0, c has 9 because
  // the later entry replaces the 2, and d has 0.
  EXPECT_EQ(s->capacity_by_goods_, (std::vector<int32_t>{3, 0, 9, 0}));
  // This list follows the store list instead, duplicates included: c, a, c becomes 2, 0, 2.
  EXPECT_EQ(s->storage_goods_ids_, (std::vector<int32_t>{2, 0, 2}));

  // Another active set without goods.b renumbers the goods; the tables follow.
  set.erase(set.begin() + 1);
  ASSERT_TRUE(activate(set));
  // Three goods are active now, so the table has three entries: a 3, c 9, d 0. It is built anew at
  // activation, and ids taken from an earlier activation must not be kept.
  EXPECT_EQ(s->capacity_by_goods_, (std::vector<int32_t>{3, 9, 0}));
  EXPECT_EQ(s->storage_goods_ids_, (std::vector<int32_t>{1, 0, 1}));
}

TEST_F(Economy, shrine_kinds_register_34_information_markers_per_footprint) {
  ASSERT_TRUE(load(AT_build_shrine, "build_shrine.lua",
                   shrine("s", "{}", "masque_SE = { { 'w260b.png' } }", "{ 3, 2 }", "w260.png")));
  // Two stalls are the right number for comb_size 1 with one comb worker: 1 * (1 + 1).
  std::string stalls = "{ { { 'w104.png' } }, { { 'w104.png' } } }";
  ASSERT_TRUE(load(AT_build_market, "build_market.lua",
                   "atom 'm' { " + shrine_keys("{ 'hero.priest' }", "") +
                       "comb_size = 1, comb_heroes = { 'hero.priest' },"
                       " comb_masques = " +
                       stalls + " }\n"));
  // The anchorage has a 2 by 1 footprint and gives the anchor keys for all four directions, so
  // that it links and its markers can be looked at.
  ASSERT_TRUE(
      load(AT_build_shrine_anchorage, "build_shrine_anchorage.lua",
           "atom 'a' { " + shrine_keys("{}", "", "{ 2, 1 }", "w156.png") +
               "ship = 'ship.fish', NE_anchor_tiles = { { 1, 0 } }, NE_anchor_tiles_offset = { { 0, 0 } },"
               " NE_anchor_rotations = { 2 }, NE_approach_rotations = { 2 }, SE_anchor_tiles = { { 1, 0 } },"
               " SE_anchor_tiles_offset = { { 0, 0 } }, SE_anchor_rotations = { 2 }, SE_approach_rotations = { 2 },"
               " SW_anchor_tiles = { { 1, 0 } }, SW_anchor_tiles_offset = { { 0, 0 } }, SW_anchor_rotations = { 2 },"
               " SW_approach_rotations = { 2 }, NW_anchor_tiles = { { 1, 0 } }, NW_anchor_tiles_offset = { { 0, 0 } },"
               " NW_anchor_rotations = { 2 }, NW_approach_rotations = { 2 } }\n"));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  struct Row {
    const char* name;
    Z_Point size;
  };
  // The footprints must agree with the texts above. The market passes no size, so its entry is the
  // 1 by 1 that shrine_keys uses by default.
  const Row rows[] = {{"s", {3, 2}}, {"m", {1, 1}}, {"a", {2, 1}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const A_Build_Shrine* b = atom<A_Build_Shrine>(row.name);
    for (int32_t r = 0; r < 4; ++r) {
      // The first of 34 consecutive texture ids for this rotation. It must not be negative, since
      // the loop below counts up from it.
      const int32_t first = b->info_texture(r);
      ASSERT_GE(first, 0);
      // Rotations 1 and 3 turn the footprint by a quarter.
      const Z_Point footprint = r % 2 == 0 ? row.size : Z_Point{row.size.y, row.size.x};
      // For the 3 by 2 shrine this gives (3 + 2) * 52 = 260 and (3 + 2) * 26 + 81 = 211; for the 1
      // by 1 market, 104 and 133. The sum does not change when the sides are swapped, so all
      // rotations of a building expect the same marker.
      const Z_Point marker{(footprint.x + footprint.y) * 52, (footprint.x + footprint.y) * 26 + 81};
      for (int32_t k = 0; k < 34; ++k) EXPECT_EQ(data().mode_zoom_meta(first + k), marker) << r << " " << k;
      // Both ends are included, so first to first + 33 makes 34 ids.
      const std::pair<int32_t, int32_t> range{first, first + 33};
      // The building must also record the range among its zoom ranges, not merely register the
      // textures.
      EXPECT_NE(std::find(b->mode_zoom_ranges_.begin(), b->mode_zoom_ranges_.end(), range), b->mode_zoom_ranges_.end());
    }
    // A half turn leaves the footprint unchanged, so rotations 0 and 2 share one block of markers,
    // and 1 and 3 share the other.
    EXPECT_EQ(b->info_texture(0), b->info_texture(2));
    EXPECT_EQ(b->info_texture(1), b->info_texture(3));
  }
}

TEST_F(Economy, market_stalls_and_figures) {
  const std::string w = "{ { 'w104.png' } }";
  // Repeats the same one-picture stall count times, so a row can vary the number of stalls without
  // touching their width.
  auto stall_list = [&](int count) {
    std::string out = "{";
    for (int i = 0; i < count; ++i) out += " " + w + ",";
    return out + " }";
  };
  // Ends with a comma, so a row can start straight away with its market keys.
  const std::string keys = shrine_keys("{ 'hero.priest', 'hero.ab' }", store_abcd + ", ");
  auto market = [&](const std::string& extra) { return "atom 'm' { " + keys + extra + " }\n"; };
  // The priest appears twice and still counts twice: these are three comb workers when the stalls
  // are counted.
  const std::string three = "comb_heroes = { 'hero.priest', 'hero.ab', 'hero.priest' }, ";
  struct Row {
    const char* name;
    std::string text;
    bool loads;
    std::vector<std::string> lines;
  };
  const std::string fail = "Cannot post link atom [base::m].";
  const std::string count_line =
      "Market building [base::m] has invalid masque [comb_masques_] count given the comb size and comb heroes count.";
  // The stall count must equal comb_size * (comb workers + 1), so two places and three workers
  // need 2 * 4 = 8, and both 6 and 10 are refused. A comb_size of 2147483647 times 4 does not fit
  // a 32-bit int, and the same count line is expected. The SW list is held to the rule separately
  // and named in its line. In the row with the wide stall the count is right and the bad stall is
  // second, so the width check has to go past the first.
  const std::vector<Row> rows = {
      {"two places, three comb workers, eight stalls",
       market("comb_size = 2, " + three + "comb_masques = " + stall_list(8)),
       true,
       {}},
      {"six stalls", market("comb_size = 2, " + three + "comb_masques = " + stall_list(6)), true, {count_line, fail}},
      {"ten stalls", market("comb_size = 2, " + three + "comb_masques = " + stall_list(10)), true, {count_line, fail}},
      {"ten stalls for SW only",
       market("comb_size = 2, " + three + "comb_masques = " + stall_list(8) + ", comb_masques_SW = " + stall_list(10)),
       true,
       {"Market building [base::m] has invalid masque [comb_masques_SW_] count given the comb size and comb heroes "
        "count.",
        fail}},
      {"a comb size past any count",
       market("comb_size = 2147483647, " + three + "comb_masques = " + stall_list(8)),
       true,
       {count_line, fail}},
      {"no comb workers",
       market("comb_size = 1, comb_heroes = {}, comb_masques = " + stall_list(1)),
       true,
       {"Array [comb_heroes] in the atom [base::m] cannot be empty.", fail}},
      {"a stall too wide",
       market("comb_size = 1, comb_heroes = { 'hero.ab' }, comb_masques = { " + w + ", { { 'w156.png' } } }"),
       true,
       {"Wrong width of masque [comb_masques_] in the atom [base::m].", fail}},
      {"three figures, two places",
       market("comb_size = 1, comb_heroes = { 'hero.ab' }, comb_masques = " + stall_list(2) +
              ", char_masques = { { { 'icon.png' } }, { { 'icon.png' } }, { { 'icon.png' } } },"
              " char_offsets = { { 1, 1 }, { 2, 2 } }"),
       true,
       {"Arrays [char_masques_] and [char_offsets_] must have the same size int the atom [base::m].", fail}},
      {"a comb worker that is a goods",
       market("comb_size = 1, comb_heroes = { 'goods.a' }, comb_masques = " + stall_list(2)),
       true,
       {"Cannot link wrong type atom [comb_heroes -> base::goods.a] in the atom [base::m].",
        "Cannot link atom [base::m]."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reset();
    load_economy();
    Log_Capture log;
    EXPECT_EQ(load(AT_build_market, "build_market.lua", row.text), row.loads);
    // A row with no expected lines must link; the others must not. Both this result and the log
    // are checked.
    EXPECT_EQ(link(), row.lines.empty());
    EXPECT_EQ(log.errors(), row.lines);
  }

  // A wide market needs its SE stalls.
  reset();
  load_economy();
  {
    // A block of its own gives this case a capture that starts empty.
    Log_Capture log;
    // With a 2 by 1 footprint the SE view differs from the first one, so comb_masques_SE becomes
    // compulsory, and its absence is refused at load. The 1 by 1 markets in the table leave it out
    // and load.
    EXPECT_FALSE(load(AT_build_market, "build_market.lua",
                      "atom 'm' { " + shrine_keys("{ 'hero.priest' }", "", "{ 2, 1 }", "w156.png") +
                          "comb_size = 1, comb_heroes = { 'hero.priest' }, comb_masques = { { { 'w156.png' } }, { { "
                          "'w156.png' } } } }\n"));
    EXPECT_EQ(log.errors(),
              (std::vector<std::string>{"Missing compulsory property [comb_masques_SE] in the atom [base::m].",
                                        "Cannot load atom [base::m]."}));
  }
}

TEST_F(Economy, market_rotations_fill_from_each_other) {
  // Two different pictures, both meant for the width of a 1 by 1 market, so that the test can tell
  // from which list a rotation was filled.
  const std::string w = "{ { 'w104.png' } }";
  const std::string o = "{ { 'other104.png' } }";
  // Two comb workers at comb_size 1 need 1 * (2 + 1) = 3 stalls, in the SE list as well. There is
  // one figure with one place, but two SE places with no SE figures.
  ASSERT_TRUE(load(AT_build_market, "build_market.lua",
                   "atom 'm' { " + shrine_keys("{ 'hero.priest' }", "") +
                       "comb_size = 1, comb_heroes = { 'hero.priest', 'hero.priest' },"
                       " comb_masques = { " +
                       w + ", " + w + ", " + w + " }, comb_masques_SE = { " + o + ", " + o + ", " + o +
                       " }, char_masques = { " + w +
                       " }, char_offsets = { { 4, 5 } }, char_offsets_SE = { { 9, 9 }, { 8, 8 } },"
                       " char_count = 3 }\n"));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  const A_Build_Market* m = atom<A_Build_Market>("m");
  // Missing rotations are filled from the opposite one: SW from the first list, NW from SE.
  EXPECT_EQ(m->comb_masques_SW_, m->comb_masques_);
  EXPECT_EQ(m->comb_masques_NW_, m->comb_masques_SE_);
  EXPECT_NE(m->comb_masques_SE_, m->comb_masques_);
  // Without SE figures the SE places given in the file are dropped for the NE ones.
  EXPECT_EQ(m->char_offsets_SE_, (std::vector<Z_Point>{{4, 5}}));
  // NW has neither figures nor places of its own and ends with the same single place, (4, 5).
  EXPECT_EQ(m->char_offsets_NW_, (std::vector<Z_Point>{{4, 5}}));
  // One figure in each rotation, matching the one place left; had the two SE places stayed, the
  // sizes would not agree.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(m->char_masque_count(r), 1) << r;
  EXPECT_THROW(m->char_masque_count(4), std::runtime_error);
  // char_count is a number of its own: 3 is accepted although the market has a single figure
  // sprite.
  EXPECT_EQ(m->char_count_, 3);
  // The same worker twice keeps its first place.
  ASSERT_EQ(m->comb_hero_index_.size(), 1u);
  EXPECT_EQ(m->comb_hero_index_.at(atom<A_Hero_All>("hero.priest")), 1);
}

TEST_F(Economy, shrine_fingerprints_follow_workers_store_and_fields_only) {
  // Starts from a fresh economy on each call, so two hashes differ through the shrine text alone.
  // It uses EXPECT because ASSERT returns without a value and cannot be used in a function that
  // returns one.
  auto hash_of = [&](const std::string& text) -> uint32_t {
    reset();
    load_economy();
    EXPECT_TRUE(load(AT_build_field, "build_field.lua", field("f", "sowning = {}, growing = {}, harvesting = {}")));
    EXPECT_TRUE(load(AT_build_shrine, "build_shrine.lua", text));
    EXPECT_TRUE(link()) << ::testing::PrintToString(errors());
    const A_Build_All* s = atom<A_Build_All>("s");
    // A shrine that failed to load gives 0 instead of a null access; the EXPECT lines above have
    // already reported the failure.
    return s ? s->atom_hash() : 0;
  };
  const std::string store = "storage_goods = { 'goods.a' }, storage_capacity = { 4 }";
  // The reference for the comparisons below: one farmer and room for 4 of goods.a.
  const uint32_t base = hash_of(shrine("s", "{ 'hero.farmer' }", store));
  // First workers, employment index, pollution, shield and idle sprite may change without changing
  // the fingerprint.
  EXPECT_EQ(hash_of(shrine("s", "{ 'hero.farmer' }",
                           store + ", initial_heroes = { 'hero.farmer' }, employment_index = 9, pollution = '',"
                                   " shield = 'w104.png', no_work_masque = { { 'other104.png' } }")),
            base);
  // One change at a time against the reference: another allowed worker, a capacity of 5 instead of
  // 4, an owned field, and last the slot count. max_heroes counts too, although the test name does
  // not mention it.
  EXPECT_NE(hash_of(shrine("s", "{ 'hero.farmer', 'hero.priest' }", store)), base);
  EXPECT_NE(hash_of(shrine("s", "{ 'hero.farmer' }", "storage_goods = { 'goods.a' }, storage_capacity = { 5 }")), base);
  EXPECT_NE(hash_of(shrine("s", "{ 'hero.farmer' }", store + ", agros = { 'f' }")), base);
  EXPECT_NE(hash_of(shrine("s", "{ 'hero.farmer' }", store + ", max_heroes = 4")), base);
}
