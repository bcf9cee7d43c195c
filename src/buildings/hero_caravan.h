// A caravan job: it carries one goods between warehouses and monument site stores along the
// player's checkpoints. The load belongs to the job and stays with it between trips; the job sends
// one caravan walker at a time and rests between trips.
#pragma once

#include "buildings/hero.h"

class A_Hero_Caravan;
class Caravan_Man;

// The most units a caravan carries.
inline constexpr int32_t CARAVAN_CAPACITY = 20;

class Hero_Caravan : public Hero {
 public:
  using Hero::Hero;
  // The walker must be given back first.
  ~Hero_Caravan() override;

  void save(Z_Stream& stream) const override;
  // Besides the job's own checks, the load must fit a caravan, the goods must be one the kind
  // carries, and (once the map is read) every checkpoint must be the anchor of a store.
  bool load(Z_Stream& stream, std::vector<Load_Ref>& refs, int32_t slot) override;
  bool link(const Load_Ref& ref) override;
  bool test_equal(const Hero& other) const override;
  void release() override;
  bool update() override;
  catalogue::Locale_Text status_key() const override;
  // The checkpoints changed: the walker out is recalled, its load kept.
  void notify_shrine(bool recompute_route) override;
  // Shrine to checkpoint 0, on from store to store, and back: the legs' corner points.
  std::vector<Z_Point> compute_route() const override;

  A_Hero_Caravan* caravan_atom() const;
  // Chooses the goods of a new job; the kind must carry it.
  void set_goods(int32_t goods);
  // The carried goods' id; the goods must be chosen.
  int32_t goods_atom() const;
  bool caravan_can_take() const { return goods_in_hand_ < CARAVAN_CAPACITY; }
  bool caravan_can_store() const { return goods_in_hand_ > 0; }
  // The walker is home, lost or recalled: it goes at the next tick.
  void walker_returned();
  // Whether the store at that checkpoint neither gives nor takes the job's goods by caravan.
  bool checkpoint_refuses(Z_Point checkpoint) const;

  // Position of the carried goods in the kind's list; -1 until chosen.
  int32_t goods_atom_ = -1;
  int32_t goods_in_hand_ = 0;
  int32_t rest_timer_ = 0;
  Caravan_Man* caravan_man_ = nullptr;
};

// The store standing on a tile whose building is exactly a warehouse or a monument site store and
// whose anchor is that tile; null otherwise.
class Building;
Building* caravan_store_at(Z_Point anchor);
