// The game's one source of randomness: a 32-bit Mersenne Twister (MT19937) of our own, so that a
// saved game, its reload and its clone draw exactly the same numbers on every standard library.
// Its state is kept as the last 624 words of the recurrence, oldest first, which is also the order
// of its text form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Z_Randomizer {
 public:
  static constexpr size_t state_size = 624;
  static constexpr uint32_t default_seed = 5489u;

  Z_Randomizer() { seed(default_seed); }
  explicit Z_Randomizer(uint32_t value) { seed(value); }

  void seed(uint32_t value);
  // The next output.
  uint32_t operator()();

  // "51264" directly followed by the 624 state words, oldest first, each followed by one blank.
  std::string text() const;
  // Takes the state from a text written by text(); false (and no change) when the text is not one.
  bool read_text(const std::string& text);

  // The state words, oldest first.
  std::vector<uint32_t> state_words() const;

  bool operator==(const Z_Randomizer& other) const { return state_words() == other.state_words(); }

 private:
  std::array<uint32_t, state_size> words_{};
  // Where the oldest word lies in words_.
  size_t oldest_ = 0;
};

// A draw taken modulo n as an unsigned remainder, handed out as an int so that callers who subtract
// from it ("(r mod 200) - 100") compute in signed arithmetic. n must be above 0.
int32_t random_mod(Z_Randomizer& random, uint32_t n);

// A speed spread by up to the tolerance in steps of one hundredth, from one draw: speed + speed x
// tolerance x ((r mod 200) - 100) / 100 in float. Walkers and ships draw their speeds through it.
float draw_speed(Z_Randomizer& random, float speed, float tolerance);

// A draw uniform over 0 .. bound - 1 without the bias of a plain remainder: outputs from the
// incomplete last block are drawn again.
uint32_t random_below(Z_Randomizer& random, uint32_t bound);

// Fisher-Yates over the generator: for i = 1 .. n - 1, j is drawn from 0 .. i and the two entries are
// swapped when they differ. The one shuffle of the game.
template <class T>
void random_shuffle(std::vector<T>& items, Z_Randomizer& random) {
  for (size_t i = 1; i < items.size(); ++i) {
    const size_t j = random_below(random, static_cast<uint32_t>(i + 1));
    if (j != i) std::swap(items[i], items[j]);
  }
}
