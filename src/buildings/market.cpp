/*
 * Puts a market's picture together and draws it. On a refresh the jobs in the hero slots become a
 * list of stall kinds, which picks one sprite per stall, and a shuffle picks the figures among
 * them, both from the lists for the current rotation. The results stay in combs_ and chars_, and
 * drawing only reads these two, so a change of jobs or rotation shows after the next refresh.
 */
#include "buildings/market.h"

#include <algorithm>
#include <numeric>

#include "defs/a_build_all.h"
#include "buildings/hero.h"
#include "defs/a_hero_all.h"
#include "game/tile_scene.h"
#include "game/z_randomizer.h"
#include "core/z_check.h"

namespace {
// Rotations 0 to 3 choose NE, SE, SW and NW in that order. The result refers to the caller's list,
// which must outlive its use.
template <class T>
const std::vector<T>& by_rotation(int32_t rotation, const std::vector<T>& ne, const std::vector<T>& se,
                                  const std::vector<T>& sw, const std::vector<T>& nw) {
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "(rotation >= 0) && (rotation <= 3)");
  const std::vector<T>* lists[4] = {&ne, &se, &sw, &nw};
  return *lists[rotation];
}
}  // namespace

std::vector<int32_t> market_stall_kinds(const A_Build_Market& kind, const std::vector<Hero*>& slots) {
  std::vector<int32_t> stalls;
  for (const Hero* job : slots) {
    if (!job) continue;
    const auto it = kind.comb_hero_index_.find(job->get_atom());
    if (it != kind.comb_hero_index_.end()) stalls.push_back(it->second);
  }
  // With comb_size_ 4 the found kinds 2, 1 become 2, 1, 0, 0; with comb_size_ 1 only the 2 stays.
  // A negative size counts as 0, as the cast would turn it into a huge one.
  stalls.resize(static_cast<size_t>(std::max(0, kind.comb_size_)), 0);
  return stalls;
}

Market::~Market() = default;

A_Build_Market* Market::market_atom() const { return atom_cast<A_Build_Market>(atom_); }

void Market::refresh_graphics() {
  const A_Build_Market& kind = *market_atom();
  const int32_t r = rotation_;
  chars_.clear();

  const std::vector<int32_t>& stall_masques =
      by_rotation(r, kind.comb_masques_, kind.comb_masques_SE_, kind.comb_masques_SW_, kind.comb_masques_NW_);
  const std::vector<int32_t> stalls = market_stall_kinds(kind, heroes_);
  const int32_t parity = pos_.y % 2 != 0 ? 1 : 0;
  // Odd rows lie 52 to the right: at position (3, 5) with width 2 the corner is (6 + 1 - 2 + 1) *
  // 52 = 312 across and 7 * 26 = 182 plus y_offset_ down.
  const Z_Point bottom_left{(2 * pos_.x + parity - size_.x + 1) * 52, (pos_.y + 2) * 26 + kind.y_offset_};
  combs_.assign(stalls.size(), Z_Masque_Form{});
  for (size_t i = 0; i < stalls.size(); ++i) {
    // The sprites lie in blocks of comb_size_, one block per stall kind: with 4 stalls, stall 1 of
    // kind 2 is entry 1 + 2 * 4 = 9. An entry past the list leaves the stall without a sprite.
    const size_t at = i + static_cast<size_t>(stalls[i]) * static_cast<size_t>(kind.comb_size_);
    if (at < stall_masques.size()) combs_[i].set_masque(stall_masques[at], false);
    combs_[i].set_position_bottom_left(bottom_left);
  }

  const std::vector<int32_t>& figures =
      by_rotation(r, kind.char_masques_, kind.char_masques_SE_, kind.char_masques_SW_, kind.char_masques_NW_);
  const std::vector<Z_Point>& offsets =
      by_rotation(r, kind.char_offsets_, kind.char_offsets_SE_, kind.char_offsets_SW_, kind.char_offsets_NW_);
  const int32_t m = kind.char_masque_count(r);
  const int32_t n = std::min(m, kind.char_count_);
  chars_.assign(static_cast<size_t>(std::max(0, n)), Z_Masque_Form{});
  std::vector<int32_t> perm(static_cast<size_t>(m));
  std::iota(perm.begin(), perm.end(), 0);
  // Shuffling all m indices and using the first n gives n different figures, never one twice. Each
  // refresh moves look_randomizer_ on.
  random_shuffle(perm, tscene()->look_randomizer_);
  for (size_t i = 0; i < chars_.size(); ++i) {
    const size_t pick = static_cast<size_t>(perm[i]);
    chars_[i].set_masque(figures[pick], false);
    // Offsets count from the market's own position, so form_ must be placed before a refresh.
    chars_[i].position_ = form_.position_ + (pick < offsets.size() ? offsets[pick] : Z_Point{0, 0});
  }
}

void Market::draw(Span span) {
  if (span.first >= span.second) return;
  // The draw call stands left of the || below, so each stall is drawn even after an earlier one
  // has set the flag.
  bool drawn = false;
  // The stalls carry the market's marks; the people at them keep their own colours.
  for (const Z_Masque_Form& stall : combs_) drawn = draw_form_span_tinted(stall, 0, span, tint_) || drawn;
  if (!drawn) draw_building_placeholder(*this, span);
  for (const Z_Masque_Form& figure : chars_) draw_form_columns(figure, span);
}
