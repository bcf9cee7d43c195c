// The game's Mersenne Twister, its text form and the draws built on it.
#include "game/z_randomizer.h"

#include <cerrno>
#include <cstdlib>

#include "core/z_check.h"

namespace {
constexpr size_t shift_size = 397;
constexpr uint32_t matrix = 0x9908b0dfu;
constexpr uint32_t upper_mask = 0x80000000u;
constexpr uint32_t lower_mask = 0x7fffffffu;
// The text form begins with the word size and the state size written with nothing between them.
constexpr const char* text_lead = "51264";
}  // namespace

void Z_Randomizer::seed(uint32_t value) {
  words_[0] = value;
  for (uint32_t i = 1; i < state_size; ++i) words_[i] = 1812433253u * (words_[i - 1] ^ (words_[i - 1] >> 30)) + i;
  oldest_ = 0;
}

uint32_t Z_Randomizer::operator()() {
  // One step of the recurrence: the oldest word is replaced by the newest.
  const size_t i = oldest_;
  const uint32_t y = (words_[i] & upper_mask) | (words_[(i + 1) % state_size] & lower_mask);
  const uint32_t next = words_[(i + shift_size) % state_size] ^ (y >> 1) ^ ((y & 1u) ? matrix : 0u);
  words_[i] = next;
  oldest_ = (i + 1) % state_size;

  uint32_t z = next;
  z ^= z >> 11;
  z ^= (z << 7) & 0x9d2c5680u;
  z ^= (z << 15) & 0xefc60000u;
  z ^= z >> 18;
  return z;
}

std::vector<uint32_t> Z_Randomizer::state_words() const {
  std::vector<uint32_t> out;
  out.reserve(state_size);
  for (size_t k = 0; k < state_size; ++k) out.push_back(words_[(oldest_ + k) % state_size]);
  return out;
}

std::string Z_Randomizer::text() const {
  std::string out = text_lead;
  for (uint32_t word : state_words()) {
    out += std::to_string(word);
    out += ' ';
  }
  return out;
}

bool Z_Randomizer::read_text(const std::string& text) {
  const std::string lead = text_lead;
  if (text.compare(0, lead.size(), lead) != 0) return false;
  std::array<uint32_t, state_size> read{};
  size_t at = lead.size();
  for (size_t k = 0; k < state_size; ++k) {
    // Words are plain unsigned decimals; the first follows the lead at once, the others a blank.
    if (k > 0) {
      if (at >= text.size() || text[at] != ' ') return false;
      ++at;
    }
    size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == at || end - at > 10) return false;
    const unsigned long long value = std::strtoull(text.substr(at, end - at).c_str(), nullptr, 10);
    if (value > 0xffffffffull) return false;
    read[k] = static_cast<uint32_t>(value);
    at = end;
  }
  // A trailing blank (as text() writes it) is all that may follow.
  if (at < text.size() && text[at] == ' ') ++at;
  if (at != text.size()) return false;
  words_ = read;
  oldest_ = 0;
  return true;
}

int32_t random_mod(Z_Randomizer& random, uint32_t n) {
  Z_ASSERT(n > 0);
  return static_cast<int32_t>(random() % n);
}

float draw_speed(Z_Randomizer& random, float speed, float tolerance) {
  // The remainder is an int before the subtraction, so that draws below 100 slow the speed down.
  const int32_t r = random_mod(random, 200);
  return speed + speed * tolerance * static_cast<float>(r - 100) / 100.0f;
}

uint32_t random_below(Z_Randomizer& random, uint32_t bound) {
  Z_ASSERT(bound > 0);
  constexpr uint32_t top = 0xffffffffu;
  for (;;) {
    const uint32_t v = random();
    if (v / bound < top / bound || top % bound == bound - 1) return v % bound;
  }
}
