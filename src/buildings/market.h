// A market: a shrine whose picture is put together from a row of stalls, one per position showing
// which kind of job works there, and a few figures placed at random among them.
#pragma once

#include <vector>

#include "buildings/shrine.h"
#include "media/z_masque_form.h"

class A_Build_Market;
class A_Hero_All;
class Hero;

class Market : public Shrine {
 public:
  using Shrine::Shrine;
  ~Market() override;
  A_Build_Market* market_atom() const;
  // Rebuilds the stalls from the jobs in slot order and draws a new choice and arrangement of
  // figures from the game's generator.
  void refresh_graphics() override;
  // The stalls, then the figures; the market's own sprite is not drawn.
  void draw(Span span) override;

  std::vector<Z_Masque_Form> combs_;
  std::vector<Z_Masque_Form> chars_;
};

// The stall kind of each of the market's stalls: the 1-based position in the kind's stall kinds of
// each slot's job, in slot order, skipping empty slots and kinds without a stall, cut or padded
// with 0 (an empty stall) to the number of stalls.
std::vector<int32_t> market_stall_kinds(const A_Build_Market& kind, const std::vector<Hero*>& slots);
