// Works the shrine's fields: sows them in the sowing months, harvests them in the harvest months
// and stores one unit of crop in the shrine for every two fields harvested. It walks no walker; it
// takes the first field of its shrine that needs work, and sleeps when none does until the month
// changes or the shrine gains a field or pasture.
#pragma once

#include "buildings/hero.h"

class Field;

class Hero_Farmer : public Hero {
 public:
  using Hero::Hero;

  void save(Z_Stream& stream) const override;
  bool load(Z_Stream& stream, std::vector<Load_Ref>& refs, int32_t slot) override;
  bool link(const Load_Ref& ref) override;
  bool test_equal(const Hero& other) const override;
  void release() override;
  // True while the shrine has any field.
  bool update() override;
  catalogue::Locale_Text status_key() const override;
  void request_refresh() override;
  // How far the field in work is sown or harvested, 0-1; only for a farmer with a field.
  float field_progress() const;

  Field* field_ = nullptr;
  // Looks for work on its next tick.
  bool active_ = true;
  // Harvests since the last stored unit: 0 or 1 between ticks.
  int32_t harvest_count_ = 0;
};
