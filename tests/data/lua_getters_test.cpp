// The typed getters against one record holding every value shape (fixtures/plain/getters.lua).
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include "data_test_support.h"

using namespace data_test;

namespace {
// A file loaded straight through load_file belongs to no content set, so its record is named with
// nothing before the "::". The same record read through load_atoms for a set called "set" would be
// "set::g".
const std::string G = "::g";

// Each test gets its own Lua state with the fixture file loaded, so a getter call in one test
// cannot affect another. The tests only read the record.
class Getters : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no getter runs against a record that
  // did not load.
  void SetUp() override { ASSERT_TRUE(lua_.load_file(fixture_file("plain/getters.lua"), reg_)); }
  // Getters work through the Lua stack and must leave it as they found it on success and on
  // failure alike. One value left behind by a call in the test body shows up here as a depth other
  // than 0.
  void TearDown() override { EXPECT_EQ(lua_gettop(lua_.state()), 0); }
  // Declared before lua_, so it is built first and destroyed last, and outlives the Lua state
  // whose load it served.
  Registry reg_;
  Z_Lua lua_;
};

// The comparison is exact, with no tolerance, so a getter must round just as this does: divide by
// 255 in double, then narrow to float. Dividing in float could differ in the last bit.
// Getter_Colours checks the same formula against Allegro.
bool same_colour(const ALLEGRO_COLOR& a, int r, int g, int b, int al) {
  auto f = [](int v) { return static_cast<float>(v / 255.0); };
  return a.r == f(r) && a.g == f(g) && a.b == f(b) && a.a == f(al);
}
}  // namespace

// Covers both what each getter converts and what it leaves in the output when it refuses. Callers
// can preset a default, since a missing or wrongly formed value does not overwrite it.
TEST_F(Getters, scalars) {
  struct Int_Case {
    const char* path;
    Prop_Status status;
    int32_t value;  // the output after the call, starting from 99
  } int_cases[] = {
      {"i_five", PS_ok, 5},
      {"i_text", PS_ok, 12},
      {"i_frac", PS_ok, 0},
      {"i_big", PS_ok, 1},
      {"i_neg", PS_ok, -3},
      {"i_word", PS_wrong_format, 99},
      {"none", PS_missing, 99},
      {"nested.inner.value", PS_ok, 7},
      {"nested.gone.value", PS_missing, 99},
      {"s_table", PS_wrong_format, 99},
  };
  // Starting from 99 tells an untouched output from one set to 0: i_frac ends at 0 because it was
  // read and cut, i_word stays 99 because nothing was stored.
  for (const auto& c : int_cases) {
    int32_t v = 99;
    EXPECT_EQ(lua_.get_int(G, c.path, v), c.status) << c.path;
    EXPECT_EQ(v, c.value) << c.path;
  }
  struct Positive_Case {
    const char* path;
    Prop_Status status;
    int32_t value;
  } positive_cases[] = {
      {"i_five", PS_ok, 5},          {"i_frac", PS_wrong_range, 0},   {"i_neg", PS_wrong_range, -3},
      {"i_zero", PS_wrong_range, 0}, {"i_word", PS_wrong_format, 99}, {"none", PS_missing, 99},
  };
  // The value is stored before its range is judged, so PS_wrong_range still changes the output:
  // i_neg leaves -3 there, and i_frac is cut to 0 first and then refused. Only the format and
  // missing cases keep 99.
  for (const auto& c : positive_cases) {
    int32_t v = 99;
    EXPECT_EQ(lua_.get_positive_int(G, c.path, v), c.status) << c.path;
    EXPECT_EQ(v, c.value) << c.path;
  }

  bool b = false;
  EXPECT_EQ(lua_.get_bool(G, "b_true", b), PS_ok);
  EXPECT_TRUE(b);
  // Reset to false so that the check after the two refused reads would notice either of them
  // writing true.
  b = false;
  EXPECT_EQ(lua_.get_bool(G, "b_one", b), PS_wrong_format);
  EXPECT_EQ(lua_.get_bool(G, "b_text", b), PS_wrong_format);
  EXPECT_FALSE(b);

  // 0.5 and 1.25 are exact in binary, so plain equality is enough. The refused f_word must leave
  // the 1.25 of the read before it.
  float f = 9.0f;
  EXPECT_EQ(lua_.get_float(G, "f_half", f), PS_ok);
  EXPECT_EQ(f, 0.5f);
  EXPECT_EQ(lua_.get_float(G, "f_text", f), PS_ok);
  EXPECT_EQ(f, 1.25f);
  EXPECT_EQ(lua_.get_float(G, "f_word", f), PS_wrong_format);
  EXPECT_EQ(f, 1.25f);

  struct Text_Case {
    const char* path;
    Prop_Status status;
    const char* value;
  } text_cases[] = {
      {"s_text", PS_ok, "hello"},           {"s_num", PS_ok, "42"},       {"s_float", PS_ok, "1.5"},
      {"s_table", PS_wrong_format, "keep"}, {"none", PS_missing, "keep"}, {"s_nul", PS_ok, "ab"},
  };
  // The string is compared over its whole length, so s_nul must come back as exactly two
  // characters; a zero byte kept inside or after them would fail.
  for (const auto& c : text_cases) {
    std::string s = "keep";
    EXPECT_EQ(lua_.get_string(G, c.path, s), c.status) << c.path;
    EXPECT_EQ(s, c.value) << c.path;
  }

  // A path that breaks off midway and a record that does not exist both answer false, with no
  // error raised; TearDown confirms that they leave nothing on the stack.
  EXPECT_TRUE(lua_.exists(G, "i_five"));
  EXPECT_TRUE(lua_.exists(G, "b_true"));
  EXPECT_FALSE(lua_.exists(G, "none"));
  EXPECT_FALSE(lua_.exists(G, "nested.gone.value"));
  EXPECT_FALSE(lua_.exists("::nobody", "i_five"));
  EXPECT_FALSE(lua_.exists(G, "i_five +"));  // does not compile: missing, not an error
}

TEST_F(Getters, pairs) {
  struct Case {
    const char* path;
    bool positive;
    Prop_Status status;
    Z_Point value;
  } cases[] = {
      {"pair", false, PS_ok, {3, 4}},
      {"pair3", false, PS_wrong_format, {-1, -1}},
      {"pair_key", false, PS_wrong_format, {-1, -1}},
      {"pair_one", false, PS_wrong_format, {-1, -1}},
      {"pair_zero", false, PS_ok, {5, 0}},
      {"pair_zero", true, PS_wrong_format, {-1, -1}},
      {"pair", true, PS_ok, {3, 4}},
      {"i_five", false, PS_wrong_format, {-1, -1}},
  };
  // A pair is stored whole or not at all, so a refused one leaves (-1, -1). Unlike
  // get_positive_int, the positive variant reports a zero as PS_wrong_format and does not store
  // it: pair_zero gives (5, 0) when read plainly and stays (-1, -1) here.
  for (const auto& c : cases) {
    Z_Point p(-1, -1);
    Prop_Status s = c.positive ? lua_.get_positive_int_pair(G, c.path, p) : lua_.get_int_pair(G, c.path, p);
    EXPECT_EQ(s, c.status) << c.path;
    EXPECT_EQ(p, c.value) << c.path;
  }
}

TEST_F(Getters, flat_lists) {
  // The old 42 must vanish: list getters empty the output before filling it.
  std::vector<int32_t> ints{42};
  EXPECT_EQ(lua_.get_int_list(G, "ilist", ints), PS_ok);
  EXPECT_EQ(ints, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(lua_.get_int_list(G, "ilist_empty", ints), PS_ok);
  EXPECT_TRUE(ints.empty());
  // Reading stops at the first bad element and keeps those before it, so a failed list may be
  // partly filled and the status has to be checked.
  EXPECT_EQ(lua_.get_int_list(G, "ilist_mixed", ints), PS_wrong_format);
  EXPECT_EQ(ints, std::vector<int32_t>{1});
  EXPECT_EQ(lua_.get_int_list(G, "ilist_key", ints), PS_wrong_format);
  // Refilled so that the next check proves a missing list also empties the output, unlike a
  // missing scalar, which leaves it alone.
  ints = {42};
  EXPECT_EQ(lua_.get_int_list(G, "none", ints), PS_missing);
  EXPECT_TRUE(ints.empty());
  // The element that is out of range is not added, so only the 5 before it remains; the single
  // getter does store such a value.
  EXPECT_EQ(lua_.get_positive_int_list(G, "ilist_pos0", ints), PS_wrong_range);
  EXPECT_EQ(ints, std::vector<int32_t>{5});
  EXPECT_EQ(lua_.get_positive_int_list(G, "ilist", ints), PS_ok);

  std::vector<float> floats;
  EXPECT_EQ(lua_.get_float_list(G, "flist", floats), PS_ok);
  EXPECT_EQ(floats, (std::vector<float>{0.5f, 2.0f}));

  std::vector<bool> bools;
  EXPECT_EQ(lua_.get_bool_list(G, "blist", bools), PS_ok);
  EXPECT_EQ(bools, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(lua_.get_bool_list(G, "blist_bad", bools), PS_wrong_format);
  EXPECT_EQ(bools, std::vector<bool>{true});

  std::vector<std::vector<bool>> bool_lists;
  EXPECT_EQ(lua_.get_bool_lists(G, "blists", bool_lists), PS_ok);
  EXPECT_EQ(bool_lists, (std::vector<std::vector<bool>>{{true}, {false, true}}));
  EXPECT_EQ(lua_.get_bool_lists(G, "blists_bad", bool_lists), PS_wrong_format);

  std::vector<std::string> texts;
  EXPECT_EQ(lua_.get_string_list(G, "slist", texts), PS_ok);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "2"}));
  EXPECT_EQ(lua_.get_string_list(G, "slist_key", texts), PS_wrong_format);
  EXPECT_EQ(lua_.get_string_list(G, "slist_bad", texts), PS_wrong_format);
  EXPECT_EQ(texts, std::vector<std::string>{"a"});
  EXPECT_EQ(lua_.get_string_list(G, "s_text", texts), PS_wrong_format);

  std::vector<std::vector<std::string>> text_lists;
  EXPECT_EQ(lua_.get_string_lists(G, "slists", text_lists), PS_ok);  // inner keys are not examined
  EXPECT_EQ(text_lists, (std::vector<std::vector<std::string>>{{"a"}, {"c"}}));
}

TEST_F(Getters, pair_lists) {
  std::vector<Z_Point> pairs;
  EXPECT_EQ(lua_.get_int_pair_list(G, "plist", pairs), PS_ok);
  EXPECT_EQ(pairs, (std::vector<Z_Point>{{1, 2}, {2, -3}}));  // truncation toward zero
  EXPECT_EQ(lua_.get_int_pair_list(G, "plist_keys", pairs), PS_ok);
  EXPECT_EQ(pairs, (std::vector<Z_Point>{{1, 2}}));
  EXPECT_EQ(lua_.get_int_pair_list(G, "plist_three", pairs), PS_wrong_format);
  EXPECT_EQ(lua_.get_int_pair_list(G, "plist_huge", pairs), PS_wrong_format);
  EXPECT_EQ(lua_.get_int_pair_list(G, "plist_word", pairs), PS_wrong_format);
  // The {1, 2} from plist_keys is gone, and none of the refused lists left a pair of its own.
  EXPECT_TRUE(pairs.empty());

  std::vector<std::vector<Z_Point>> pair_lists;
  EXPECT_EQ(lua_.get_int_pair_lists(G, "plists", pair_lists), PS_ok);
  // An empty inner list is valid here and keeps its place as an empty entry.
  EXPECT_EQ(pair_lists, (std::vector<std::vector<Z_Point>>{{{1, 2}}, {}}));
  EXPECT_EQ(lua_.get_int_pair_lists(G, "plists_bad", pair_lists), PS_wrong_format);
  EXPECT_EQ(pair_lists.size(), 1u);  // the inner list was added before its values were read

  std::vector<std::pair<std::string, std::string>> text_pairs;
  EXPECT_EQ(lua_.get_string_pair_list(G, "sp", text_pairs), PS_ok);
  EXPECT_EQ(text_pairs, (std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"c", "1"}}));
  EXPECT_EQ(lua_.get_string_pair_list(G, "sp_bad", text_pairs), PS_wrong_format);
  std::vector<std::vector<std::pair<std::string, std::string>>> text_pair_lists;
  EXPECT_EQ(lua_.get_string_pair_lists(G, "sps", text_pair_lists), PS_ok);
  ASSERT_EQ(text_pair_lists.size(), 2u);
  EXPECT_EQ(text_pair_lists[0].size(), 1u);
  EXPECT_TRUE(text_pair_lists[1].empty());
}

TEST_F(Getters, masque_layers) {
  std::vector<Lua_Masque_Layer> layers;
  ASSERT_EQ(lua_.get_record_list(G, "layers", layers), PS_ok);
  ASSERT_EQ(layers.size(), 4u);
  // A layer without a range of its own comes out as frames 1 to 1, and start and end are both
  // inclusive frame numbers as the record gives them.
  struct Expect {
    const char* file;
    int32_t start, end;
    size_t rects;
  } expected[] = {{"img#", 1, 1, 0}, {"walk#", 1, 4, 0}, {"run#", 2, 4, 0}, {"cut#", 1, 3, 1}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(layers[i].filename, expected[i].file);
    EXPECT_EQ(layers[i].start, expected[i].start) << i;
    EXPECT_EQ(layers[i].end, expected[i].end) << i;
    EXPECT_EQ(layers[i].rects.size(), expected[i].rects) << i;
  }
  EXPECT_EQ(layers[3].rects[0], (std::vector<int32_t>{0, 0, 10, 20}));

  for (const char* bad : {"layers_empty", "layer_zero", "layer_back", "layer_neg", "layer_three", "layer_rect3",
                          "layer_nofile", "layer_empty", "layer_bool", "i_five"})
    EXPECT_EQ(lua_.get_record_list(G, bad, layers), PS_wrong_format) << bad;
  // Zero is accepted when start and end are both 0.
  ASSERT_EQ(lua_.get_record_list(G, "layer_zero_two", layers), PS_ok);
  EXPECT_EQ(layers[0].start, 0);
  EXPECT_EQ(layers[0].end, 0);

  std::vector<std::vector<Lua_Masque_Layer>> lists;
  ASSERT_EQ(lua_.get_record_lists(G, "layer_lists", lists), PS_ok);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[1][0].end, 2);
  // Sprite lists are stricter than the pair lists: an inner list without layers is refused, as an
  // empty layer list is by itself.
  EXPECT_EQ(lua_.get_record_lists(G, "layer_lists_empty_inner", lists), PS_wrong_format);
  EXPECT_EQ(lua_.get_record_lists(G, "layers_empty", lists), PS_wrong_format);
}

TEST_F(Getters, frame_ranges) {
  struct Case {
    const char* path;
    Prop_Status status;
    int32_t start, end;
  } cases[] = {
      {"range1", PS_ok, 1, 1},
      {"range2", PS_ok, 1, 4},
      {"range3", PS_ok, 2, 5},
      {"range_zero_zero", PS_ok, 0, 0},
      {"range_zero", PS_wrong_format, -7, -7},
      {"range_back", PS_wrong_format, -7, -7},
      {"range4", PS_wrong_format, -7, -7},
      {"range_none", PS_wrong_format, -7, -7},
      {"range_empty_name", PS_wrong_format, -7, -7},
      {"none", PS_missing, -7, -7},
  };
  for (const auto& c : cases) {
    Lua_Frame_Range r;
    // No successful case yields -7, so finding it afterwards proves that a refused or missing
    // range wrote neither bound.
    r.start = r.end = -7;
    EXPECT_EQ(lua_.get_pattern_range(G, c.path, r), c.status) << c.path;
    EXPECT_EQ(r.start, c.start) << c.path;
    EXPECT_EQ(r.end, c.end) << c.path;
    // The name is checked only after success; on failure the test promises nothing about it.
    if (c.status == PS_ok) {
      EXPECT_EQ(r.filename, "p#");
    }
  }
}

TEST_F(Getters, colours_and_fonts) {
  ALLEGRO_COLOR c{};
  ASSERT_EQ(lua_.get_colour(G, "c7", c), PS_ok);
  EXPECT_TRUE(same_colour(c, 255, 128, 0, 255));
  // For example, a green of 128 under this alpha becomes 128 * 128 / 255 = 64.25, stored as 64.
  ASSERT_EQ(lua_.get_colour(G, "c9", c), PS_ok);
  // Alpha 0x80: red, green and blue scaled by 128/255 and truncated.
  EXPECT_TRUE(same_colour(c, 128, 64, 0, 128));
  ASSERT_EQ(lua_.get_colour(G, "chalf", c), PS_ok);  // a group stops at its first non-digit
  EXPECT_TRUE(same_colour(c, 1, 0, 0, 255));
  ASSERT_EQ(lua_.get_colour(G, "cnum", c), PS_ok);  // a number is read as its text
  EXPECT_TRUE(same_colour(c, 0x23, 0x45, 0x67, 255));
  for (const char* bad : {"c8", "cbad", "s_table"}) EXPECT_EQ(lua_.get_colour(G, bad, c), PS_wrong_format) << bad;

  std::vector<ALLEGRO_COLOR> colours;
  ASSERT_EQ(lua_.get_colour_list(G, "clist", colours), PS_ok);
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_TRUE(same_colour(colours[1], 128, 128, 128, 128));
  EXPECT_EQ(lua_.get_colour_list(G, "clist_bad", colours), PS_wrong_format);
  // The two colours of the earlier read were cleared, and the one before the bad entry was kept.
  EXPECT_EQ(colours.size(), 1u);

  Lua_Font_Record font;
  ASSERT_EQ(lua_.get_font_record(G, "font1", font), PS_ok);
  EXPECT_EQ(font.file, "f.ttf");
  EXPECT_EQ(font.size, 12);
  // Slots fill from index 2 down to 0, and the last colour given fills the slots left over. One
  // colour lands in all three; with two, slot 2 takes the first and slots 1 and 0 share the
  // second; with three, slot 0 has its own.
  for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(same_colour(font.colours[slot], 0x10, 0x20, 0x30, 255)) << slot;
  ASSERT_EQ(lua_.get_font_record(G, "font2", font), PS_ok);
  EXPECT_TRUE(same_colour(font.colours[2], 0x10, 0x20, 0x30, 255));
  EXPECT_TRUE(same_colour(font.colours[1], 0x40, 0x50, 0x60, 255));
  EXPECT_TRUE(same_colour(font.colours[0], 0x40, 0x50, 0x60, 255));
  ASSERT_EQ(lua_.get_font_record(G, "font3", font), PS_ok);
  EXPECT_TRUE(same_colour(font.colours[0], 0x70, 0x80, 0x90, 255));
  EXPECT_TRUE(same_colour(font.colours[1], 0x40, 0x50, 0x60, 255));
  // get_colour would turn the same red at alpha 128 into (128, 0, 0, 128).
  ASSERT_EQ(lua_.get_font_record(G, "font_alpha", font), PS_ok);  // not premultiplied
  EXPECT_TRUE(same_colour(font.colours[0], 255, 0, 0, 128));
  for (const char* bad : {"font_size0", "font_short", "font_six", "font_key"})
    EXPECT_EQ(lua_.get_font_record(G, bad, font), PS_wrong_format) << bad;
}

// Ties the helper to the library: for all 256 channel values, al_map_rgba must give bit for bit
// the float that same_colour computes. If this fails, the other colour checks measure against the
// wrong numbers.
TEST(Getter_Colours, same_values_as_the_library) {
  ASSERT_TRUE(al_init());
  for (int v = 0; v < 256; ++v) {
    ALLEGRO_COLOR lib = al_map_rgba(v, v, v, v);
    EXPECT_TRUE(same_colour(lib, v, v, v, v)) << v;
  }
}

// A reader built on a null state must stay usable: reads answer PS_missing and leave the output
// alone, and a load fails with one logged line instead of a crash.
TEST(Getter_State, no_state_reads_as_missing) {
  Z_Lua lua(nullptr);
  int32_t v = 3;
  EXPECT_EQ(lua.get_int("x", "y", v), PS_missing);
  EXPECT_EQ(v, 3);
  // Without a state the table reads as one empty string, not as an empty vector, which is what the
  // same call returns once the copy ceiling is passed.
  EXPECT_EQ(lua.get_string_table("atom_names"), std::vector<std::string>{""});
  Log_Capture log;
  Registry reg;
  EXPECT_FALSE(lua.load_file("x.lua", reg));
  EXPECT_EQ(log.errors().size(), 1u);
}
