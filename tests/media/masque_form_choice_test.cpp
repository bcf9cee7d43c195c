// Choosing a sprite for a masque form: which alternative it shows and how many numbers each change
// draws from the map's generator, counted through the form's hook.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "media/z_masque_form.h"
#include "media/z_masque_var.h"

namespace {
// Changes forms from sprite to sprite and checks the alternative shown, the frame chosen and the
// amount of random numbers used. The fixture serves a small table of sprites through the
// `texture_lookup` hooks and replaces the form's generator with a counted, repeating list. Each
// expected value is therefore a listed number modulo the count of alternatives or frames. Forms
// point into the fixture's vectors, so these must not grow once set-up is over.
class Masque_Choice : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sprites 0 and 1 have three alternatives, sprite 2 two, sprite 3 one with a chained part.
    auto var = [this](int layer, int frames) {
      Z_Masque_Var v;
      v.first = static_cast<int>(vars_.size()) * 100;
      v.layer = layer;
      v.frame_count = frames;
      vars_.push_back(v);
      return static_cast<int>(vars_.size()) - 1;
    };
    const int a0 = var(0, 4), a1 = var(1, 4), a2 = var(2, 4);
    const int b0 = var(0, 5), b1 = var(1, 5), b2 = var(2, 5);
    const int c0 = var(0, 6), c1 = var(1, 6);
    const int d0 = var(0, 1), d_part = var(0, 7);
    // The link is taken after the last push_back, since a growing vector would move its elements
    // and leave the pointer dangling.
    vars_[static_cast<size_t>(d0)].next_ = &vars_[static_cast<size_t>(d_part)];
    masques_ = {
        {0, {a0, a1, a2}, {}, 3, -1}, {1, {b0, b1, b2}, {}, 3, -1}, {2, {c0, c1}, {}, 2, -1}, {3, {d0}, {}, 1, -1}};
    texture_lookup.masque = [this](int i) -> const Mode_Masque* {
      return i >= 0 && i < static_cast<int>(masques_.size()) ? &masques_[static_cast<size_t>(i)] : nullptr;
    };
    texture_lookup.masque_var = [this](int i) -> Z_Masque_Var* {
      return i >= 0 && i < static_cast<int>(vars_.size()) ? &vars_[static_cast<size_t>(i)] : nullptr;
    };
    // The counter is also the position in the list: the first draw gives 7, the fifth 7 again.
    // Setting `draws_` to 0 therefore restarts the numbers as well as the count.
    Z_Masque_Form::random_ = [this] {
      ++draws_;
      return next_[static_cast<size_t>(draws_ - 1) % next_.size()];
    };
  }
  void TearDown() override {
    // Both hooks capture this fixture, so they are cleared before it is destroyed.
    texture_lookup = {};
    Z_Masque_Form::random_ = nullptr;
  }
  // The alternative a form shows: its position in the sprite's list.
  int alternative(const Z_Masque_Form& form) const {
    for (size_t i = 0; i < form.masque_->vars.size(); ++i)
      if (&vars_[static_cast<size_t>(form.masque_->vars[i])] == form.masque_var_) return static_cast<int>(i);
    return -1;
  }

  std::vector<Z_Masque_Var> vars_;
  std::vector<Mode_Masque> masques_;
  std::vector<uint32_t> next_{7, 11, 13, 17};
  int draws_ = 0;
};
}  // namespace

TEST_F(Masque_Choice, a_first_sprite_draws_its_alternative_and_its_frame) {
  Z_Masque_Form form;
  form.set_masque(0, false);
  EXPECT_EQ(draws_, 2);
  // The alternative is drawn before the frame: 7 % 3 = 1, then 11 % 4 = 3.
  EXPECT_EQ(alternative(form), 7 % 3);
  EXPECT_EQ(form.frame_, 11 % 4);
}

TEST_F(Masque_Choice, the_sprite_already_shown_draws_nothing) {
  Z_Masque_Form form;
  form.set_masque(0, false);
  const int before = draws_;
  form.set_masque(0, false);
  form.set_masque(0, true);
  EXPECT_EQ(draws_, before);
}

TEST_F(Masque_Choice, a_sprite_with_as_many_alternatives_keeps_the_alternative_and_draws_the_frame) {
  Z_Masque_Form form;
  form.set_masque(0, false);
  const int kept = alternative(form);
  draws_ = 0;
  form.set_masque(1, false);
  EXPECT_EQ(draws_, 1);
  EXPECT_EQ(alternative(form), kept);
  // The single draw goes to the frame, 7 % 5 = 2; the alternative stays 1 from the first sprite.
  EXPECT_EQ(form.frame_, 7 % 5);
}

TEST_F(Masque_Choice, a_sprite_with_another_count_draws_two_numbers) {
  Z_Masque_Form form;
  form.set_masque(0, false);
  draws_ = 0;
  form.set_masque(2, false);
  EXPECT_EQ(draws_, 2);
  EXPECT_EQ(alternative(form), 7 % 2);
  EXPECT_EQ(form.frame_, 11 % 6);
}

TEST_F(Masque_Choice, the_first_alternative_flag_draws_only_the_frame) {
  Z_Masque_Form form;
  // Sprite 2 shows alternative 7 % 2 = 1, so the 0 expected below comes from the flag and is not a
  // kept value.
  form.set_masque(2, false);
  draws_ = 0;
  form.set_masque(0, true);
  EXPECT_EQ(draws_, 1);
  EXPECT_EQ(alternative(form), 0);
}

TEST_F(Masque_Choice, a_chained_part_gives_the_frame_count) {
  Z_Masque_Form form;
  form.set_masque(3, true);
  EXPECT_EQ(form.frame_, 7 % 7);
  form.set_masque(0, false);
  Z_Masque_Form other;
  // The 7 above gives frame 0, which a count of one would give too. With 5 the result is 5, which
  // only the chained part's seven frames explain.
  next_ = {5, 12};
  draws_ = 0;
  other.set_masque(3, true);
  EXPECT_EQ(form.masque_->index, 0);
  EXPECT_EQ(other.frame_, 5 % 7);
}

TEST_F(Masque_Choice, without_a_generator_a_change_is_a_failed_check) {
  Z_Masque_Form::random_ = nullptr;
  Z_Masque_Form form;
  // Calling an empty std::function would throw bad_function_call, which is not a runtime_error, so
  // the form has to check the generator before using it.
  EXPECT_THROW(form.set_masque(0, false), std::runtime_error);
}
