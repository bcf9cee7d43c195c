// The two jobs that work at the shrine itself: production turns inputs from the shrine's store
// into one unit of its product; service sends a walker along the player's checkpoints to hand its
// goods or service to the houses it passes.
#pragma once

#include "buildings/hero.h"

class A_Hero_Production;
class A_Hero_Service;
class Service_Man;

// One unit takes 800 increments of this; the unit is stored on the tick after the last.
inline constexpr float PRODUCTION_STEP = 0.00125f;

class Hero_Production : public Hero {
 public:
  using Hero::Hero;
  void save(Z_Stream& stream) const override;
  bool load(Z_Stream& stream, std::vector<Load_Ref>& refs, int32_t slot) override;
  bool test_equal(const Hero& other) const override;
  bool update() override;
  catalogue::Locale_Text status_key() const override;
  A_Hero_Production* production_atom() const;
  // Whether every input has a unit in the shrine's store.
  bool inputs_available() const;

  // 0 while no unit is in work; 1 or more once the unit is done and waits for room.
  float progress_ = 0.0f;
};

class Hero_Service : public Hero {
 public:
  Hero_Service(A_Hero_All* atom, Shrine* shrine);
  // The walker must be given back first.
  ~Hero_Service() override;
  void save(Z_Stream& stream) const override;
  bool load(Z_Stream& stream, std::vector<Load_Ref>& refs, int32_t slot) override;
  bool link(const Load_Ref& ref) override;
  bool test_equal(const Hero& other) const override;
  void release() override;
  bool update() override;
  catalogue::Locale_Text status_key() const override;
  void notify_shrine(bool recompute_route) override;
  // Shrine to checkpoint 0, on through every checkpoint, and back: the legs' corner points.
  std::vector<Z_Point> compute_route() const override;
  A_Hero_Service* service_atom() const;
  // The walker is done (home, lost or recalled): it goes at the next tick.
  void release_walker();

  int32_t provide_ = -1;
  int32_t input_ = -1;
  int32_t rest_timer_ = 0;
  Service_Man* service_man_ = nullptr;
};
