// Residents on foot between a ground end of the map and a house: immigrants walking in, who move in
// when they reach their house, and residents leaving, who vanish at the map's edge.
#pragma once

#include <cstdint>

#include "buildings/walker.h"

class House;

class Nomad : public Walker {
 public:
  static constexpr int32_t STAGE_IN = 0;
  static constexpr int32_t STAGE_OUT = 1;

  Nomad(int32_t id, A_Walker* atom);
  ~Nomad() override;

  void save(Z_Stream& stream) const override;
  bool load(Z_Stream& stream) override;
  bool test_equal(const Walker& other) const override;
  bool can_be_freed() const override { return delete_flag_ || stage_ == STAGE_OUT; }
  bool arrive() override;
  void path_lost() override;

  // How the map reader makes one.
  static Walker* make(int32_t id, A_Walker* atom);

  int32_t house_id_ = 0;
  int32_t stage_ = STAGE_IN;

 private:
  // The house this immigrant walks to; a missing one is a failed check.
  House* own_house() const;
  // Turns back towards the first ground end, or is gone when there is no way.
  void turn_back();
  // Off the map: an immigrant is taken off its house's list first, so that nothing keeps it.
  void vanish();
};

// The first ground end of the running map that is set; (-1, -1) when none is.
Z_Point first_ground_end();
