// Fields and pastures: the calendar of field work and its run lengths, the refused calendars, the
// state sprites and their fallbacks, the checks every agro kind shares, links and fingerprints.
#include <gtest/gtest.h>

#include "defs/a_build_all.h"
#include "defs/a_field_man.h"
#include "defs/a_goods_all.h"
#include "defs/a_pasture_herd.h"
#include "economy_fixture.h"

using namespace defs_test;

namespace {
using Months = std::array<int32_t, 12>;
}

// A run length is the number of neighbouring months with the same activity, counted round the
// year's end, and it stands at each month of its run. In the first row October to December joins
// January and February, so those five idle months hold 5, not 3 and 2. A calendar with one
// activity the whole year gives 12, as the count stops after one turn.
TEST_F(Economy, field_calendars_give_their_run_lengths) {
  struct Row {
    const char* name;
    // Months are written from 1 in the record, while the arrays below count from 0: sowning = { 3,
    // 4 } puts S at indexes 2 and 3.
    const char* months;
    Months activity;
    Months runs;
  };
  constexpr int32_t S = AM_sowning, G = AM_growing, H = AM_harvesting, I = AM_idle;
  const Row rows[] = {
      {"spring to autumn",
       "sowning = { 3, 4 }, growing = { 5, 6, 7 }, harvesting = { 8, 9 }",
       {I, I, S, S, G, G, G, H, H, I, I, I},
       {5, 5, 2, 2, 3, 3, 3, 2, 2, 5, 5, 5}},
      {"no field work",
       "sowning = {}, growing = {}, harvesting = {}",
       {I, I, I, I, I, I, I, I, I, I, I, I},
       {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}},
      {"sowing all year",
       "sowning = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, growing = {}, harvesting = {}",
       {S, S, S, S, S, S, S, S, S, S, S, S},
       {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}},
      {"one month each",
       "sowning = { 3 }, growing = { 4 }, harvesting = { 5 }",
       {I, I, S, G, H, I, I, I, I, I, I, I},
       {9, 9, 1, 1, 1, 9, 9, 9, 9, 9, 9, 9}},
      {"across the year's end",
       "sowning = { 12 }, growing = { 1 }, harvesting = { 2 }",
       {G, H, I, I, I, I, I, I, I, I, I, S},
       {1, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1}},
  };
  std::string text;
  // The row's index becomes part of the name, so the records do not clash in the one file and the
  // loop below can find each by its row.
  for (size_t i = 0; i < std::size(rows); ++i) text += field("field." + std::to_string(i), rows[i].months);
  ASSERT_TRUE(load(AT_build_field, "build_field.lua", text));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    const A_Build_Field* f = atom<A_Build_Field>("field." + std::to_string(i));
    // Ends the test when the record is absent, since the next lines read through the pointer.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->month_activity_, rows[i].activity);
    EXPECT_EQ(f->month_run_length_, rows[i].runs);
  }
  EXPECT_TRUE(errors().empty());
}

// The closing "Cannot ..." line of a row tells the stage of the refusal: load for a value out of
// range or a missing property, link for a reference to the wrong kind of record, post link for the
// calendar, the size, the sprite width and the context menu.
TEST_F(Economy, field_and_pasture_refusals_name_the_record) {
  using Row = Refusal;
  const std::string months_error = "Wrongly defined field months in the atom [base::f].";
  // A bad calendar is found only after linking, so these rows pass true: the record itself loads.
  // The rows with false are those that end in "Cannot load atom".
  auto bad_months = [&](const char* name, const char* months) {
    return Row{name,
               AT_build_field,
               "build_field.lua",
               field("f", months),
               true,
               {months_error, "Cannot post link atom [base::f]."}};
  };
  // Month 0 is refused by the range check at load, but month 13 passes it and is caught with the
  // calendar. Activities must follow the cycle sowing, growing, harvesting, idle: with sowning = {
  // 3 } and harvesting = { 4 }, April harvests what never grew and is refused. The row with both a
  // wide sprite and month 13 lists only the width, so sprites are checked before months and the
  // first failure ends the checks.
  const std::vector<Row> rows = {
      bad_months("month 13", "sowning = { 13 }, growing = {}, harvesting = {}"),
      bad_months("a month twice in one list", "sowning = { 3, 3 }, growing = { 4 }, harvesting = { 5 }"),
      bad_months("a month in two lists", "sowning = { 3 }, growing = { 4 }, harvesting = { 4 }"),
      bad_months("sowing then harvesting", "sowning = { 3 }, growing = {}, harvesting = { 4 }"),
      bad_months("sowing then nothing", "sowning = { 3 }, growing = {}, harvesting = {}"),
      bad_months("growing then nothing", "sowning = { 3 }, growing = { 4 }, harvesting = {}"),
      bad_months("harvesting then sowing", "sowning = { 5 }, growing = { 3 }, harvesting = { 4 }"),
      bad_months("nothing then growing", "sowning = {}, growing = { 4 }, harvesting = { 5 }"),
      {"month 0",
       AT_build_field,
       "build_field.lua",
       field("f", "sowning = { 0 }, growing = {}, harvesting = {}"),
       false,
       {"Wrong range of property [sowning] in the atom [base::f].", "Cannot load atom [base::f]."}},
      {"a ripe sprite too wide, months wrong too",
       AT_build_field,
       "build_field.lua",
       field("f", "sowning = { 13 }, growing = {}, harvesting = {}", "masque_ripe_SW = { { 'w156.png' } }"),
       true,
       {"Wrong width of masque [masque_ripe_SW_] in the atom [base::f].", "Cannot post link atom [base::f]."}},
      {"a field in a context menu",
       AT_build_field,
       "build_field.lua",
       field("f", "sowning = {}, growing = {}, harvesting = {}", "context_menu_texture = 'icon.png'"),
       true,
       {"This type of building cannot be in context menu [base::f].", "Cannot post link atom [base::f]."}},
      {"a field of 2 x 2",
       AT_build_field,
       "build_field.lua",
       field("f", "sowning = {}, growing = {}, harvesting = {}", "", "{ 2, 2 }", "w208.png"),
       true,
       {"Size of the property [size] in the atom [base::f] must be {1, 1}.", "Cannot post link atom [base::f]."}},
      {"a pasture of 2 x 2",
       AT_build_pasture,
       "build_pasture.lua",
       pasture("f", "", "{ 2, 2 }", "p208_?.png"),
       true,
       {"Size of the property [size] in the atom [base::f] must be {1, 1}.", "Cannot post link atom [base::f]."}},
      {"a pasture in a context menu",
       AT_build_pasture,
       "build_pasture.lua",
       pasture("f", "context_menu_texture = 'icon.png'"),
       true,
       {"This type of building cannot be in context menu [base::f].", "Cannot post link atom [base::f]."}},
      {"a crop that is a service",
       AT_build_field,
       "build_field.lua",
       field("f", "sowning = {}, growing = {}, harvesting = {}", "crop = 'service.s'"),
       true,
       {"Cannot link wrong type atom [crop -> base::service.s] in the atom [base::f].", "Cannot link atom [base::f]."}},
      {"a field man that is a field",
       AT_build_field,
       "build_field.lua",
       field("f", "sowning = {}, growing = {}, harvesting = {}", "harvesting_men = { 'f' }"),
       true,
       {"Cannot link wrong type atom [harvesting_men -> base::f] in the atom [base::f].",
        "Cannot link atom [base::f]."}},
      {"a herd that is an animal",
       AT_build_pasture,
       "build_pasture.lua",
       pasture("f", "herd = 'animal.a'"),
       true,
       {"Cannot link wrong type atom [herd -> base::animal.a] in the atom [base::f].", "Cannot link atom [base::f]."}},
      {"a field without its ripe sprite",
       AT_build_field,
       "build_field.lua",
       "atom 'f' { " + agro_keys() +
           "sowning = {}, growing = {}, harvesting = {}, crop = 'goods.a', sowing_men = {}, harvesting_men = {},"
           " masque_droughty = { { 'w104.png' } }, masque_watered = { { 'w104.png' } },"
           " masque_sown = { { 'w104.png' } }, masque_growing = { { 'w104.png' } } }",
       false,
       {"Missing compulsory property [masque_ripe] in the atom [base::f].", "Cannot load atom [base::f]."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows reuse the name f, so the previous record has to go and the shared economy records
    // have to be loaded again.
    reset();
    load_economy();
    expect_refused(row);
  }
}

TEST_F(Economy, field_sprites_fall_back_by_rotation_and_links_are_kept) {
  ASSERT_TRUE(load(AT_build_field, "build_field.lua",
                   field("f", "sowning = { 3 }, growing = { 4 }, harvesting = { 5 }",
                         "masque_sown_SE = { { 'other104.png' } }, masque_ripe_NW = { { 'other104.png' } }")));
  ASSERT_TRUE(load(AT_build_pasture, "build_pasture.lua", pasture("p")));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  const A_Build_Field* f = atom<A_Build_Field>("f");
  const int32_t plain = f->masque_droughty(0);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(f->masque_growing(r), f->masque_growing(0)) << r;
  // Rotation 1 is SE and 3 is NW. Without a sprite of its own, 3 takes that of 1 and 2 takes that
  // of 0, so the one SE picture appears at 1 and 3.
  const int32_t other = f->masque_sown(1);
  EXPECT_NE(other, f->masque_sown(0));
  EXPECT_EQ(f->masque_sown(2), f->masque_sown(0));
  EXPECT_EQ(f->masque_sown(3), other);
  // The fallback runs one way: a sprite given for NW alone shows at 3 and leaves 1 the same as 0.
  // It equals the sown one because both keys name the same file.
  EXPECT_EQ(f->masque_ripe(3), other);
  EXPECT_EQ(f->masque_ripe(1), f->masque_ripe(0));
  EXPECT_EQ(f->masque_harvested(2), plain);
  // Valid rotations are 0 to 3; the next number must throw.
  EXPECT_THROW(f->masque_ripe(4), std::runtime_error);
  // Pointers are compared, not names: the link must lead to the same object that a lookup by name
  // returns.
  EXPECT_EQ(f->crop_, atom<A_Goods>("goods.a"));
  EXPECT_EQ(f->sowing_men_, (std::vector<A_Field_Man*>{atom<A_Field_Man>("man.m")}));
  EXPECT_TRUE(f->harvesting_men_.empty());
  EXPECT_NE(f->build_icon_, f->build_icon_h_);
  EXPECT_EQ(f->masque_variants(), 0);

  const A_Build_Pasture* p = atom<A_Build_Pasture>("p");
  // The order counts in this comparison: goods.c has to stay ahead of goods.b.
  EXPECT_EQ(p->products_, (std::vector<A_Goods*>{atom<A_Goods>("goods.c"), atom<A_Goods>("goods.b")}));
  EXPECT_EQ(p->herd_, atom<A_Pasture_Herd>("herd.h"));
  EXPECT_EQ(p->masque_variants(), 1);
}

TEST_F(Economy, field_and_pasture_fingerprints_follow_calendar_crop_and_products_only) {
  // The fingerprint of a record "f" loaded alone from the text.
  auto hash_of = [&](int32_t type, const char* file, const std::string& text) -> uint32_t {
    // Two fingerprints may differ only through the text given, so nothing from an earlier call can
    // stay loaded.
    reset();
    load_economy();
    // EXPECT and not ASSERT, because a fatal check cannot stand in a lambda that returns a value.
    // The code goes on after a failure, so the lookup below may find nothing and the result is
    // then 0.
    EXPECT_TRUE(load(type, file, text));
    EXPECT_TRUE(link()) << ::testing::PrintToString(errors());
    const A_Build_All* f = atom<A_Build_All>("f");
    return f ? f->atom_hash() : 0;
  };
  const std::string months = "sowning = { 3 }, growing = { 4 }, harvesting = { 5 }";
  const uint32_t field_hash = hash_of(AT_build_field, "build_field.lua", field("f", months));
  // Men, sprite, icon and price change together and the value has to stay; a failure here does not
  // tell which of them got into the fingerprint.
  EXPECT_EQ(hash_of(AT_build_field, "build_field.lua",
                    field("f", months,
                          "sowing_men = {}, masque_ripe = { { 'other104.png' } }, build_icon_h = 'w104.png',"
                          " price = 7")),
            field_hash);
  EXPECT_NE(
      hash_of(AT_build_field, "build_field.lua", field("f", "sowning = { 2, 3 }, growing = { 4 }, harvesting = { 5 }")),
      field_hash);
  EXPECT_NE(hash_of(AT_build_field, "build_field.lua", field("f", months, "crop = 'goods.b'")), field_hash);

  const uint32_t pasture_hash = hash_of(AT_build_pasture, "build_pasture.lua", pasture("f"));
  EXPECT_EQ(hash_of(AT_build_pasture, "build_pasture.lua", pasture("f", "build_icon = 'w104.png'")), pasture_hash);
  // Dropping a product must change the value, while the icon in the line before must not.
  EXPECT_NE(hash_of(AT_build_pasture, "build_pasture.lua", pasture("f", "products = { 'goods.c' }")), pasture_hash);
}
