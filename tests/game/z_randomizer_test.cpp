// The game's generator: its outputs, its text form and reading it back, copies, the bounded draw and
// the shuffle. The expected numbers were computed with a separate reference implementation of the
// twister (regenerating the whole state block at once), not with this code.
#include "game/z_randomizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text.substr(5));
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}
}  // namespace

TEST(Randomizer, a_fresh_generator_starts_the_standard_sequence) {
  Z_Randomizer random;
  EXPECT_EQ(random(), 3499211612u);
  EXPECT_EQ(random(), 581869302u);
  EXPECT_EQ(random(), 3890346734u);
  Z_Randomizer later;
  for (int i = 0; i < 1000; ++i) later();
  EXPECT_EQ(later(), 2500741117u);
}

TEST(Randomizer, its_text_is_the_lead_then_624_words_each_followed_by_a_blank) {
  const std::string text = Z_Randomizer().text();
  EXPECT_EQ(text.rfind("512645489 1301868182 2938499221 ", 0), 0u) << text.substr(0, 40);
  EXPECT_EQ(words_of(text).size(), 624u);
  EXPECT_EQ(text.back(), ' ');
}

TEST(Randomizer, text_read_back_gives_the_same_text_and_the_same_draws_after_any_number_of_draws) {
  for (int draws : {0, 1, 396, 623, 624, 625, 1500}) {
    SCOPED_TRACE(draws);
    Z_Randomizer random;
    for (int i = 0; i < draws; ++i) random();
    Z_Randomizer read(12345u);
    ASSERT_TRUE(read.read_text(random.text()));
    EXPECT_EQ(read.text(), random.text());
    EXPECT_TRUE(read == random);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(read(), random()) << "draw " << i;
  }
}

TEST(Randomizer, a_copy_draws_the_same_sequence) {
  Z_Randomizer random;
  for (int i = 0; i < 77; ++i) random();
  Z_Randomizer copy = random;
  for (int i = 0; i < 1300; ++i) ASSERT_EQ(copy(), random());
}

TEST(Randomizer, texts_that_are_not_a_state_are_refused_and_change_nothing) {
  const std::string good = Z_Randomizer().text();
  struct Row {
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      {"empty", ""},
      {"no lead", good.substr(5)},
      {"one word short", good.substr(0, good.rfind(' ', good.size() - 2) + 1)},
      {"a word too many", good + "7 "},
      {"a letter", "51264x" + good.substr(5)},
      {"a word beyond 32 bits", "512644294967296 " + good.substr(good.find(' ') + 1)},
  };
  for (const Row& row : rows) {
    Z_Randomizer random(99u);
    const std::string before = random.text();
    EXPECT_FALSE(random.read_text(row.text)) << row.name;
    EXPECT_EQ(random.text(), before) << row.name;
  }
}

TEST(Randomizer, bounded_draws_and_the_shuffle_follow_the_reference) {
  Z_Randomizer random;
  const uint32_t bounds[] = {1, 2, 3, 7, 10, 1000, 0xC0000000u, 0xC0000000u, 0xC0000000u, 0xC0000000u};
  const uint32_t expected[] = {0, 0, 2, 1, 4, 391, 949333985u, 2715962298u, 1323567403u, 418932835u};
  for (size_t i = 0; i < std::size(bounds); ++i) EXPECT_EQ(random_below(random, bounds[i]), expected[i]) << i;

  // A bound just above three quarters of the range rejects about a quarter of the outputs: eight
  // draws take thirteen outputs here.
  Z_Randomizer counted;
  uint32_t last = 0;
  for (int i = 0; i < 8; ++i) last = random_below(counted, 0xC0000000u);
  EXPECT_EQ(last, 1196140740u);
  Z_Randomizer thirteen;
  for (int i = 0; i < 13; ++i) thirteen();
  EXPECT_TRUE(counted == thirteen);

  Z_Randomizer shuffled;
  std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  random_shuffle(order, shuffled);
  EXPECT_EQ(order, (std::vector<int>{4, 0, 3, 1, 5, 7, 6, 2, 9, 8}));
  EXPECT_EQ(shuffled(), 1323567403u);
}

TEST(Randomizer, a_draw_modulo_n_is_the_unsigned_remainder_as_an_int) {
  Z_Randomizer random;
  // 3499211612 mod 200 = 12, so "(r mod 200) - 100" is -88 and not a huge unsigned value.
  EXPECT_EQ(random_mod(random, 200) - 100, -88);
}
