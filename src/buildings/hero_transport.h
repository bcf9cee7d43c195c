// A transport job: whenever it has no walker out and has rested, it asks its shrine for the most
// useful single-unit transport between the shrine and one of its partners and sends a walker to
// carry it. It never counts as busy for the shrine's sprite.
#pragma once

#include "buildings/hero.h"

class Transport_Man;

class Hero_Transport : public Hero {
 public:
  using Hero::Hero;
  // The walker must be given back first.
  ~Hero_Transport() override;
  void save(Z_Stream& stream) const override;
  bool load(Z_Stream& stream, std::vector<Load_Ref>& refs, int32_t slot) override;
  bool link(const Load_Ref& ref) override;
  bool test_equal(const Hero& other) const override;
  // Gives the walker's reservations back (unless the map is torn down) and lets it go.
  void release() override;
  bool update() override;
  catalogue::Locale_Text status_key() const override;
  // The walker's task ended: it goes at the next tick and the job rests before the next one.
  void release_walker();

  int32_t rest_timer_ = 0;
  Transport_Man* transport_man_ = nullptr;
};
