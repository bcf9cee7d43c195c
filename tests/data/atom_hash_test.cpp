// The fingerprint: standard CRC-32 values, the bytes each feeding operation contributes, and the
// start value every record gets from its name and type id.
#include <gtest/gtest.h>

#include <cstring>

#include "data/z_atom_hash.h"
#include "data_test_support.h"

using namespace data_test;

namespace {
// Checks that a fingerprint is the CRC-32 of the raw bytes fed so far, in order, with no lengths
// or separators between values. crc32_of is first held against known results and a bitwise
// version, and then serves as the measure for Z_Atom_Hash, whose feeding calls are compared with
// byte lists written by hand. The last test applies this to records, whose fingerprint starts with
// the name followed by the type id.
uint32_t of_bytes(std::initializer_list<uint8_t> bytes) {
  std::vector<uint8_t> v(bytes);
  return crc32_of(v.data(), v.size());
}

// The textbook one-byte-at-a-time CRC-32, to check the eight-byte path against.
uint32_t slow_crc(const std::vector<uint8_t>& data) {
  // Starting from all ones and inverting at the end makes the result for no bytes 0, the same as
  // crc32_of gives.
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : data) {
    c ^= b;
    for (int i = 0; i < 8; ++i) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return ~c;
}
}  // namespace

TEST(Atom_Hash, standard_values) {
  EXPECT_EQ(crc32_of("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(crc32_of("", 0), 0u);
  EXPECT_EQ(crc32_of("a", 1), 0xE8B7BE43u);
  const char* fox = "The quick brown fox jumps over the lazy dog";
  EXPECT_EQ(crc32_of(fox, std::strlen(fox)), 0x414FA339u);

  // Every length and alignment across the eight-byte steps matches the bitwise form.
  std::vector<uint8_t> data(300);
  // A fixed seed gives the same bytes in every run, so a failure can be repeated; the unsigned
  // product wraps by definition.
  uint32_t x = 12345;
  for (auto& b : data) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  for (size_t start = 0; start < 9; ++start)
    for (size_t len = 0; len + start <= data.size(); len += 7) {
      // Lengths grow by 7, which still reaches every remainder of a division by 8: 0, 7, 14 and 21
      // leave 0, 7, 6 and 5.
      std::vector<uint8_t> part(data.begin() + start, data.begin() + start + len);
      ASSERT_EQ(crc32_of(part.data(), part.size()), slow_crc(part)) << start << " " << len;
    }
}

TEST(Atom_Hash, feeding_is_one_running_sequence) {
  Z_Atom_Hash h;
  EXPECT_EQ(h.value(), 0u);
  h.add_string("");
  h.add_strings({});
  h.add_bytes("x", 0);
  EXPECT_EQ(h.value(), 0u);

  Z_Atom_Hash pieces, whole;
  pieces.add_bytes("ab", 2);
  pieces.add_bytes("c", 1);
  whole.add_bytes("abc", 3);
  EXPECT_EQ(pieces.value(), whole.value());
  EXPECT_EQ(whole.value(), crc32_of("abc", 3));

  Z_Atom_Hash s1, s2;
  s1.add_strings({"ab", "c"});
  s2.add_strings({"a", "bc"});
  // Both sides feed the bytes "abc". Equal values are the rule here: adding a separator or a
  // length would change existing fingerprints.
  EXPECT_EQ(s1.value(), s2.value());

  Z_Atom_Hash l1, l2;
  l1.add_int_pair_lists({{{1, 2}, {3, 4}}, {{5, 6}}});
  l2.add_int_pair_lists({{{1, 2}}, {{3, 4}, {5, 6}}});
  EXPECT_EQ(l1.value(), l2.value());

  Z_Atom_Hash g1, g2;
  // The rows are flattened too, so both grids feed "123".
  g1.add_string_grid({{"1", "2"}, {"3"}});
  g2.add_string_grid({{"1"}, {"2", "3"}});
  EXPECT_EQ(g1.value(), g2.value());
}

TEST(Atom_Hash, bytes_of_each_value) {
  struct Case {
    const char* what;
    void (*feed)(Z_Atom_Hash&);
    // Integers and floats go in as four bytes, lowest first: 256 is 0, 1, 0, 0, and 1.0f, with the
    // bits 0x3F800000, is 0, 0, 0x80, 0x3F. A bool takes one byte.
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"int 1", [](Z_Atom_Hash& h) { h.add_int(1); }, {1, 0, 0, 0}},
      {"int -2", [](Z_Atom_Hash& h) { h.add_int(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"float 1.0", [](Z_Atom_Hash& h) { h.add_float(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
      {"bool list",
       [](Z_Atom_Hash& h) {
         h.add_bools({true, false, true});
       },
       {1, 0, 1}},
      {"byte", [](Z_Atom_Hash& h) { h.add_byte(0x7F); }, {0x7F}},
      {"int pair",
       [](Z_Atom_Hash& h) {
         h.add_int_pair({2, 3});
       },
       {2, 0, 0, 0, 3, 0, 0, 0}},
      {"ints",
       [](Z_Atom_Hash& h) {
         h.add_ints({1, 256});
       },
       {1, 0, 0, 0, 0, 1, 0, 0}},
      {"floats", [](Z_Atom_Hash& h) { h.add_floats({1.0f}); }, {0, 0, 0x80, 0x3F}},
      {"string pairs",
       [](Z_Atom_Hash& h) {
         // The empty string adds no byte, so two pairs leave just a, b and c.
         h.add_string_pairs({{"a", "b"}, {"", "c"}});
       },
       {'a', 'b', 'c'}},
      {"colour",
       [](Z_Atom_Hash& h) {
         h.add_colour(ALLEGRO_COLOR{1.0f, 0.0f, 1.0f, 0.0f});
       },
       {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0}},
      {"bool lists",
       [](Z_Atom_Hash& h) {
         h.add_bool_lists({{true}, {false, true}});
       },
       {1, 0, 1}},
  };
  for (const auto& c : cases) {
    Z_Atom_Hash h;
    c.feed(h);
    EXPECT_EQ(h.value(), crc32_of(c.bytes.data(), c.bytes.size())) << c.what;
  }
}

TEST(Atom_Hash, set_value_forgets_what_came_between) {
  Z_Atom_Hash kept, skipped;
  kept.add_string("name");
  kept.add_int(7);
  skipped.add_string("name");
  uint32_t noted = skipped.value();
  skipped.add_string("display name");
  skipped.add_string("menu parent");
  // The value is the whole running state, so putting it back continues as if the two strings had
  // never been fed.
  skipped.set_value(noted);
  skipped.add_int(7);
  EXPECT_EQ(kept.value(), skipped.value());
}

TEST(Atom_Hash, record_fingerprint_starts_from_name_and_type) {
  Registry reg;
  T_Thing a(&reg, "base::x", 1);
  // Seven bytes of "base::x", then type id 1 as a four-byte integer.
  EXPECT_EQ(a.atom_hash(), of_bytes({0x62, 0x61, 0x73, 0x65, 0x3a, 0x3a, 0x78, 0x01, 0x00, 0x00, 0x00}));
  T_Thing same(&reg, "base::x", 1);
  T_Thing other_type(&reg, "base::x", 2);
  EXPECT_EQ(a.atom_hash(), same.atom_hash());
  EXPECT_NE(a.atom_hash(), other_type.atom_hash());

  // A record registered without a file keeps the fingerprint of its name and type alone.
  reg.add_atom<T_Build_All>("_red_grid");
  uint32_t expected = crc32_of("_red_grid", 9);
  Z_Atom_Hash h;
  h.add_string("_red_grid");
  h.add_int(AT_build_all);
  EXPECT_EQ(reg.find_atom("_red_grid")->atom_hash(), h.value());
  // The name alone must give another value, which proves that the type id takes part.
  EXPECT_NE(expected, h.value());
}
