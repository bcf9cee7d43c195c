// Ship skins and ship kinds, pasture animals and herds, and field workers: their keys, their
// refusals with the exact lines, and the fingerprint that none of their keys changes.
#include <gtest/gtest.h>

#include "defs/a_field_man.h"
#include "defs/a_pasture_herd.h"
#include "defs/a_ship_all.h"
#include "record_fixture.h"

using namespace defs_test;

namespace {

// This order decides the picture widths in SetUp: N is made first and gets 40, NW last and gets
// 47. It is not the order of a skin's own indices, which run from NE at 0 to N at 7, so a test
// must not use a position in this array as an index into a skin.
const char* directions[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// A skin with one picture per direction ("ship_N.png" ...) and the offsets given.
std::string skin_text(const std::string& name, const std::string& offsets) {
  std::string text = "atom '" + name + "' { ";
  // Each pass adds one key with its trailing comma, such as "masque_N = { { 'ship_N.png' } }, ",
  // so the offsets key can follow directly after the loop.
  for (const char* d : directions) text += std::string("masque_") + d + " = { { 'ship_" + d + ".png' } }, ";
  return text + "offsets = " + offsets + " }\n";
}

// Builds a list of count pairs (i, -i): offsets(2) gives "{ { 0, 0 }, { 1, -1 }, }", and Lua
// accepts the last comma. No two pairs are alike, so a test can tell which one was read, and the
// count is free so that lists of 7 and 9 can be refused.
std::string offsets(int count) {
  std::string out = "{";
  for (int i = 0; i < count; ++i) out += " { " + std::to_string(i) + ", " + std::to_string(-i) + " },";
  return out + " }";
}

// Fixture for the tests below. It makes the pictures that the record texts name, so a sprite key
// in a text fails for the reason under test and not for want of a picture.
class Ships_Herds : public Record_Files {
 protected:
  // The base setup comes first; the pictures are then added to what it has prepared.
  void SetUp() override {
    Record_Files::SetUp();
    int w = 40;
    // The width grows by one per direction, from 40 for N and 41 for NE up to 47 for NW, while the
    // height stays 30. A mixed-up direction therefore shows as a wrong width.
    for (const char* d : directions) picture(std::string("ship_") + d + ".png", w++, 30);
    // The numbers 1 to 8 cover the frame ranges that the texts ask for with 'cow_#.png', the
    // longest being 1 to 8.
    for (int f = 1; f <= 8; ++f) picture("cow_" + std::to_string(f) + ".png", 20, 16);
    // The width of 10 is what the field man test expects back from masque_width.
    picture("man.png", 10, 20);
  }
  bool load_skins(const std::string& text) { return load(AT_ship_skin, "ship_skin.lua", text); }
};

}  // namespace

TEST_F(Ships_Herds, a_skin_maps_directions_to_its_sprites_and_offsets) {
  ASSERT_TRUE(load_skins(skin_text("skin.a", offsets(8))));
  // Loading and linking are separate steps: load reads the text, link resolves names and runs the
  // checks that follow. The errors are printed here because a bare false would not tell which
  // record was refused.
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  A_Ship_Skin* skin = atom<A_Ship_Skin>("skin.a");
  ASSERT_NE(skin, nullptr);
  // The skin's indices start at NE with 0 and end at N with 7, so the two ends of the range are
  // checked by name first.
  EXPECT_EQ(skin->masque(7), skin->masque_north_);
  EXPECT_EQ(skin->masque(0), skin->masque_north_east_);
  EXPECT_NE(skin->masque(7), skin->masque(0));
  // The sprite of each direction is the picture of that direction (their widths differ).
  const int widths[] = {41, 42, 43, 44, 45, 46, 47, 40};  // NE, E, SE, S, SW, W, NW, N
  // The expected widths follow from SetUp: index 0 is NE, the second picture made, hence 41; index
  // 7 is N, the first one made, hence 40.
  for (int d = 0; d < 8; ++d) EXPECT_EQ(masque_width(skin->masque(d)), widths[d]) << d;
  // offsets(8) writes the pair (i, -i) at place i, so index 3 must give (3, -3).
  EXPECT_EQ(skin->offset(3), (Z_Point{3, -3}));
  // Valid directions are 0 to 7. An index just outside at either end throws and does not wrap
  // round to a neighbouring direction.
  EXPECT_THROW(skin->masque(8), std::runtime_error);
  EXPECT_THROW(skin->masque(-1), std::runtime_error);
  EXPECT_THROW(skin->offset(8), std::runtime_error);
  // bare_hash is given just the full name and the type, so an equal value shows that neither the
  // sprites nor the offsets enter the hash. The text says 'skin.a', while the loaded record is
  // known as base::skin.a.
  EXPECT_EQ(skin->atom_hash(), bare_hash("base::skin.a", AT_ship_skin));
  EXPECT_FALSE(skin->mode_zoom_ranges_.empty());
}

TEST_F(Ships_Herds, ship_kinds_link_their_skins_and_take_the_default_pace) {
  // Two skins are loaded so that a link to the wrong one is noticed; with a single skin, swapped
  // keys would pass.
  ASSERT_TRUE(load_skins(skin_text("skin.a", offsets(8)) + skin_text("skin.b", offsets(8))));
  // speed and speed_tolerance are left out on purpose, so the values checked below, 0.1 and 0.05,
  // are the defaults.
  ASSERT_TRUE(load(AT_ship_trade, "ship_trade.lua",
                   "atom 'ship.trade' { skin_sea = 'skin.a', skin_anchorage = 'skin.b', anchorage_time = 300 }\n"));
  // Here the pace is given. A speed_tolerance of 0 is the lowest value that links; the refusal
  // table below has -0.01 and 1 as values that do not.
  ASSERT_TRUE(load(AT_ship_fishing, "ship_fishing.lua",
                   "atom 'ship.fish' { skin_sea = 'skin.a', skin_anchorage = 'skin.a', skin_fishing = 'skin.b',"
                   "  speed = 0.25, speed_tolerance = 0, sea_time = 100, anchorage_time = 50, fishing_range = 7 }\n"));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  A_Ship_Trade* trade = atom<A_Ship_Trade>("ship.trade");
  A_Ship_Fishing* fish = atom<A_Ship_Fishing>("ship.fish");
  // The skins are compared as pointers: a linked ship refers to the loaded skin record itself.
  EXPECT_EQ(trade->skin_sea_, atom<A_Ship_Skin>("skin.a"));
  EXPECT_EQ(trade->skin_anchorage_, atom<A_Ship_Skin>("skin.b"));
  EXPECT_FLOAT_EQ(trade->speed_, 0.1f);
  EXPECT_FLOAT_EQ(trade->speed_tolerance_, 0.05f);
  EXPECT_EQ(trade->anchorage_time_, 300);
  EXPECT_EQ(fish->skin_fishing_, atom<A_Ship_Skin>("skin.b"));
  EXPECT_FLOAT_EQ(fish->speed_, 0.25f);
  EXPECT_EQ(fish->sea_time_, 100);
  EXPECT_EQ(fish->anchorage_time_, 50);
  EXPECT_EQ(fish->fishing_range_, 7);
  // Once linked, the name read from the file is gone and the pointer is what remains, so code
  // running after link must use skin_fishing_.
  EXPECT_TRUE(fish->skin_fishing_name_.empty());
  // The two ships differ in pace, times and skins, yet both hashes equal the bare one for their
  // name and type.
  EXPECT_EQ(trade->atom_hash(), bare_hash("base::ship.trade", AT_ship_trade));
  EXPECT_EQ(fish->atom_hash(), bare_hash("base::ship.fish", AT_ship_fishing));
  EXPECT_TRUE(errors().empty());
}

TEST_F(Ships_Herds, ship_refusals_name_the_key_and_the_record) {
  using Row = Refusal;
  // This prefix and the next leave the brace open and end with a comma; a row adds its own keys
  // and the closing brace. All skin keys are valid here, so the added keys are the sole cause of a
  // refusal.
  const std::string fish = "atom 'ship.f' { skin_sea = 'skin.a', skin_anchorage = 'skin.a', skin_fishing = 'skin.a', ";
  const std::string trade = "atom 'ship.t' { skin_sea = 'skin.a', skin_anchorage = 'skin.a', ";
  // The bool tells whether load itself succeeds. With false the record is refused while it is read
  // and the last line says "Cannot load atom"; with true it is refused at link, with "Cannot link
  // atom" for a bad reference or "Cannot post link atom" for a failed later check. So speed = 0
  // passes load and fails afterwards, while anchorage_time = 0 fails at once. The offsets rows sit
  // on both sides of the required count of 8.
  const std::vector<Row> rows = {
      {"seven offsets",
       AT_ship_skin,
       "ship_skin.lua",
       skin_text("skin.x", offsets(7)),
       true,
       {"Wrong format of property [offsets] in the atom [base::skin.x].", "Cannot post link atom [base::skin.x]."}},
      {"nine offsets",
       AT_ship_skin,
       "ship_skin.lua",
       skin_text("skin.x", offsets(9)),
       true,
       {"Wrong format of property [offsets] in the atom [base::skin.x].", "Cannot post link atom [base::skin.x]."}},
      {"no west sprite",
       AT_ship_skin,
       "ship_skin.lua",
       "atom 'skin.x' { masque_N = { { 'ship_N.png' } }, masque_NE = { { 'ship_N.png' } },"
       " masque_E = { { 'ship_N.png' } }, masque_SE = { { 'ship_N.png' } }, masque_S = { { 'ship_N.png' } },"
       " masque_SW = { { 'ship_N.png' } }, offsets = {} }",
       false,
       {"Missing compulsory property [masque_W] in the atom [base::skin.x].", "Cannot load atom [base::skin.x]."}},
      {"speed 0",
       AT_ship_trade,
       "ship_trade.lua",
       trade + "speed = 0, anchorage_time = 1 }",
       true,
       {"Wrong range of property [speed] in the atom [base::ship.t].", "Cannot post link atom [base::ship.t]."}},
      {"negative speed",
       AT_ship_fishing,
       "ship_fishing.lua",
       fish + "speed = -0.1, sea_time = 1, anchorage_time = 1, fishing_range = 1 }",
       true,
       {"Wrong range of property [speed] in the atom [base::ship.f].", "Cannot post link atom [base::ship.f]."}},
      {"tolerance 1",
       AT_ship_trade,
       "ship_trade.lua",
       trade + "speed_tolerance = 1, anchorage_time = 1 }",
       true,
       {"Wrong range of property [speed_tolerance] in the atom [base::ship.t].",
        "Cannot post link atom [base::ship.t]."}},
      {"negative tolerance",
       AT_ship_fishing,
       "ship_fishing.lua",
       fish + "speed_tolerance = -0.01, sea_time = 1, anchorage_time = 1, fishing_range = 1 }",
       true,
       {"Wrong range of property [speed_tolerance] in the atom [base::ship.f].",
        "Cannot post link atom [base::ship.f]."}},
      {"anchorage time 0",
       AT_ship_trade,
       "ship_trade.lua",
       trade + "anchorage_time = 0 }",
       false,
       {"Wrong range of property [anchorage_time] in the atom [base::ship.t].", "Cannot load atom [base::ship.t]."}},
      {"no fishing range",
       AT_ship_fishing,
       "ship_fishing.lua",
       fish + "sea_time = 1, anchorage_time = 1 }",
       false,
       {"Missing compulsory property [fishing_range] in the atom [base::ship.f].", "Cannot load atom [base::ship.f]."}},
      {"a fishing walk longer than any map is wide",
       AT_ship_fishing,
       "ship_fishing.lua",
       fish + "sea_time = 1, anchorage_time = 1, fishing_range = 1001 }",
       false,
       {"Wrong range of property [fishing_range] in the atom [base::ship.f].", "Cannot load atom [base::ship.f]."}},
      {"a fishing walk of 2^31 - 1 steps",
       AT_ship_fishing,
       "ship_fishing.lua",
       fish + "sea_time = 1, anchorage_time = 1, fishing_range = 2147483647 }",
       false,
       {"Wrong range of property [fishing_range] in the atom [base::ship.f].", "Cannot load atom [base::ship.f]."}},
      {"sea skin that is a ship",
       AT_ship_trade,
       "ship_trade.lua",
       "atom 'ship.t' { skin_sea = 'ship.t', skin_anchorage = 'skin.a', anchorage_time = 1 }",
       true,
       {"Cannot link wrong type atom [skin_sea -> base::ship.t] in the atom [base::ship.t].",
        "Cannot link atom [base::ship.t]."}},
      {"empty anchorage skin",
       AT_ship_trade,
       "ship_trade.lua",
       "atom 'ship.t' { skin_sea = 'skin.a', skin_anchorage = '', anchorage_time = 1 }",
       true,
       {"Cannot link empty named atom [skin_anchorage] in the atom [base::ship.t].",
        "Cannot link atom [base::ship.t]."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Without a reset, records and errors of the previous row would carry over, and many rows use
    // the same record name.
    reset();
    // The reset also dropped the skin that the ship rows refer to, so it is loaded again for each
    // row.
    ASSERT_TRUE(load_skins(skin_text("skin.a", offsets(8))));
    expect_refused(row);
    // The records read before stay.
    EXPECT_NE(atom<A_Ship_Skin>("skin.a"), nullptr);
  }
}

// The accepted side of the limit: 1000 links here, while 1001 is refused in the table above.
TEST_F(Ships_Herds, a_fishing_walk_may_cross_the_widest_map) {
  ASSERT_TRUE(load_skins(skin_text("skin.a", offsets(8))));
  ASSERT_TRUE(load(AT_ship_fishing, "ship_fishing.lua",
                   "atom 'ship.f' { skin_sea = 'skin.a', skin_anchorage = 'skin.a', skin_fishing = 'skin.a',"
                   " sea_time = 1, anchorage_time = 1, fishing_range = 1000 }\n"));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  // Ties the number in the text to the constant, so a change of max_fishing_range must be followed
  // here and in the 1001 row.
  EXPECT_EQ(atom<A_Ship_Fishing>("ship.f")->fishing_range_, A_Ship_Fishing::max_fishing_range);
}

TEST_F(Ships_Herds, animals_and_herds_keep_their_keys) {
  // The calf gives just the idle-up sprite and an offset, which shows that the other sprites are
  // optional.
  ASSERT_TRUE(load(AT_pasture_animal, "pasture_animal.lua",
                   "atom 'animal.cow' { masque_idle_up = { { 'cow_#.png', 1, 4 } },"
                   "  masque_walk = { { 'cow_#.png', 1, 8 } }, offset = { 10, 12 } }\n"
                   "atom 'animal.calf' { masque_idle_up = { { 'cow_#.png', 1, 4 } }, offset = { 1, 1 } }\n"));
  // The first herd names the cow twice and has three animals for three places. The second has two
  // empty lists, whose sizes agree at 0. Both periods may be 0, and animal_count may be a
  // fraction, even below 1.
  ASSERT_TRUE(load(AT_pasture_herd, "pasture_herd.lua",
                   "atom 'herd.cows' { animals = { 'animal.cow', 'animal.calf', 'animal.cow' },"
                   "  animal_offsets = { { 0, 0 }, { -5, 3 }, { 7, -2 } }, animal_count = 1.5,"
                   "  movement_speed = 0.02, movement_period = 0, idle_period = 0 }\n"
                   "atom 'herd.none' { animals = {}, animal_offsets = {}, animal_count = 0.25,"
                   "  movement_speed = 1, movement_period = 100, idle_period = 40 }\n"));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  A_Pasture_Animal* cow = atom<A_Pasture_Animal>("animal.cow");
  A_Pasture_Animal* calf = atom<A_Pasture_Animal>("animal.calf");
  EXPECT_EQ(cow->offset_, (Z_Point{10, 12}));
  // An index of -1 stands for a sprite that was not given; test for it before using the index on
  // the masque table.
  EXPECT_NE(cow->masque_walk_, -1);
  EXPECT_EQ(cow->masque_down_, -1);
  EXPECT_EQ(calf->masque_walk_, -1);
  EXPECT_EQ(calf->masque_idle_down_, -1);
  EXPECT_EQ(calf->masque_up_, -1);
  // Four facings: a walk of eight frames gives two frames per facing.
  const Mode_Masque& walk = data().masques_[static_cast<size_t>(cow->masque_walk_)];
  // The eight frames are split among four variants, 8 / 4 = 2 each. The count must divide evenly:
  // a list of six is refused in the next test.
  EXPECT_EQ(walk.variant_count, 4);
  // A masque holds indices into masque_vars_, not the variants themselves, hence the second
  // lookup.
  EXPECT_EQ(data().masque_vars_[static_cast<size_t>(walk.vars.front())].frame_count, 2);
  A_Pasture_Herd* herd = atom<A_Pasture_Herd>("herd.cows");
  // The order of the list and its repeated cow are kept, because the animal at place i belongs to
  // the offset at place i.
  EXPECT_EQ(herd->animals_, (std::vector<A_Pasture_Animal*>{cow, calf, cow}));
  EXPECT_EQ(herd->animal_offsets_[1], (Z_Point{-5, 3}));
  EXPECT_FLOAT_EQ(herd->animal_count_, 1.5f);
  EXPECT_FLOAT_EQ(herd->movement_speed_, 0.02f);
  EXPECT_EQ(herd->movement_period_, 0);
  EXPECT_TRUE(atom<A_Pasture_Herd>("herd.none")->animals_.empty());
  // Neither the animals nor the movement keys of the herd enter its hash.
  EXPECT_EQ(herd->atom_hash(), bare_hash("base::herd.cows", AT_pasture_herd));
  EXPECT_EQ(cow->atom_hash(), bare_hash("base::animal.cow", AT_pasture_animal));
  EXPECT_TRUE(errors().empty());
}

TEST_F(Ships_Herds, herd_refusals_name_the_key_and_the_record) {
  using Row = Refusal;
  // Three animals and an open brace. A row that gives animal_offsets = {} therefore breaks the
  // size rule as well as the rule it is named for.
  const std::string herd = "atom 'herd.h' { animals = { 'animal.a', 'animal.a', 'animal.a' }, ";
  // The expected lines also fix the order of the herd checks. With animal_count = 0,
  // movement_speed = 0 and no places, just animal_count is reported; with a count of 1 and speed
  // 0, just movement_speed. So count comes before speed, speed before the list sizes, and the
  // first failure ends the checks. The six-frame row logs three lines, because 6 does not divide
  // by 4 and the failed masque adds a line of its own.
  const std::vector<Row> rows = {
      {"offset with a zero",
       AT_pasture_animal,
       "pasture_animal.lua",
       "atom 'animal.x' { masque_idle_up = { { 'cow_#.png', 1, 4 } }, offset = { 0, 5 } }",
       false,
       {"Wrong format of property [offset] in the atom [base::animal.x].", "Cannot load atom [base::animal.x]."}},
      {"negative offset",
       AT_pasture_animal,
       "pasture_animal.lua",
       "atom 'animal.x' { masque_idle_up = { { 'cow_#.png', 1, 4 } }, offset = { -3, 4 } }",
       false,
       {"Wrong format of property [offset] in the atom [base::animal.x].", "Cannot load atom [base::animal.x]."}},
      {"six frames for four facings",
       AT_pasture_animal,
       "pasture_animal.lua",
       "atom 'animal.x' { masque_idle_up = { { 'cow_#.png', 1, 4 } }, masque_down = { { 'cow_#.png', 1, 6 } },"
       " offset = { 1, 1 } }",
       false,
       {"Wrong format of property [masque_down] in the atom [base::animal.x].",
        "Cannot create masque [masque_down] in the atom [base::animal.x].", "Cannot load atom [base::animal.x]."}},
      {"three animals, two places",
       AT_pasture_herd,
       "pasture_herd.lua",
       herd + "animal_offsets = { { 0, 0 }, { 1, 1 } }, animal_count = 1, movement_speed = 1,"
              " movement_period = 1, idle_period = 1 }",
       true,
       {"Arrays [animals] and [animal_offsets] must have the same size int the atom [base::herd.h].",
        "Cannot post link atom [base::herd.h]."}},
      {"no animals counted",
       AT_pasture_herd,
       "pasture_herd.lua",
       herd + "animal_offsets = {}, animal_count = 0, movement_speed = 0, movement_period = 1, idle_period = 1 }",
       true,
       {"Wrong range of property [animal_count] in the atom [base::herd.h].", "Cannot post link atom [base::herd.h]."}},
      {"standing still",
       AT_pasture_herd,
       "pasture_herd.lua",
       herd + "animal_offsets = {}, animal_count = 1, movement_speed = 0, movement_period = 1, idle_period = 1 }",
       true,
       {"Wrong range of property [movement_speed] in the atom [base::herd.h].",
        "Cannot post link atom [base::herd.h]."}},
      {"animal that is a herd",
       AT_pasture_herd,
       "pasture_herd.lua",
       "atom 'herd.h' { animals = { 'herd.h' }, animal_offsets = { { 0, 0 } }, animal_count = 1,"
       " movement_speed = 1, movement_period = 1, idle_period = 1 }",
       true,
       {"Cannot link wrong type atom [animals -> base::herd.h] in the atom [base::herd.h].",
        "Cannot link atom [base::herd.h]."}},
      {"field man without sprite",
       AT_field_man,
       "field_man.lua",
       "atom 'man.x' { offset = { 1, 2 } }",
       false,
       {"Missing compulsory property [masque] in the atom [base::man.x].", "Cannot load atom [base::man.x]."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reset();
    // The herd rows refer to animal.a, so it must be loaded again after each reset. Its own name
    // keeps it apart from animal.x, which the animal rows load.
    ASSERT_TRUE(load(AT_pasture_animal, "pasture_animal.lua",
                     "atom 'animal.a' { masque_idle_up = { { 'cow_#.png', 1, 4 } }, offset = { 1, 1 } }\n"));
    expect_refused(row);
  }
}

// A field man's offset may be negative, unlike an animal's, where { -3, 4 } and { 0, 5 } are
// refused at load.
TEST_F(Ships_Herds, a_field_man_keeps_its_sprite_and_any_offset) {
  ASSERT_TRUE(load(AT_field_man, "field_man.lua", "atom 'man.a' { masque = { { 'man.png' } }, offset = { -4, 9 } }\n"));
  ASSERT_TRUE(link());
  A_Field_Man* man = atom<A_Field_Man>("man.a");
  EXPECT_EQ(man->offset_, (Z_Point{-4, 9}));
  // 10 is the width given to man.png in SetUp.
  EXPECT_EQ(masque_width(man->masque_), 10);
  EXPECT_EQ(man->atom_hash(), bare_hash("base::man.a", AT_field_man));
}
