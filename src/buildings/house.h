// A house on the map: its level among its kind's levels, the residents living in it, the stock its
// levels ask for, the immigrants on their way to it, its two alerts and its information mark. The
// game visits every house about once in 30 ticks: the house consumes, rises or falls a level and
// may call one immigrant from the map's ground ends.
#pragma once

#include <cstdint>
#include <vector>

#include "buildings/building.h"

class A_Build_House;
class A_House_Level;
class Nomad;

class House : public Building {
 public:
  House(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);
  ~House() override;
  A_Build_House* house_atom() const;
  // Whether the current level's limits fail for the house's pollution and amenity; a negative
  // limit is no limit.
  bool pollamen_failed() const;
  // Bit 0 wants the road alert, bit 1 the pollution and amenity alert; the no-way alert follows
  // cut_off_ where the road alert is not wanted. With replace set each alert stays as shown and all
  // are laid out again. Nothing happens when the wishes match what is shown.
  void update_status_icons(int32_t bits, bool replace);
  // Whether newcomers found no way from the map's ground ends to the house, which has road
  // access: the no-way sign shows while they find none.
  void mark_cut_off(bool cut_off);

  void save(Z_Stream& stream) override;
  void load(Z_Stream& stream, std::vector<Load_Ref>& refs) override;
  bool test_equal(const Building& other) const override;
  void draw_info(Span span) override;
  void draw(Span span) override;
  void update_overlay_anchor() override;
  void rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) override;
  Popup* create_popup() override;
  // A new house takes the greatest pollution and the least amenity of its tiles, so that placing
  // one needs no recompute.
  void on_add() override;
  void on_remove() override;

  // The level from current_level_id_: form, accepted goods and capacities follow.
  void set_level();
  void recompute_accepted_goods();
  // Adds what the house holds in the consumption figures, as play counted it: the goods it took in
  // on its first level when it was placed, then the stock of each level that became the next one
  // as it rose. Taking the house away takes back only the goods it takes in now, once each.
  void add_consumption_share();
  // One visit of the house cycle: consumption, evolution, and perhaps an immigrant.
  void visit();
  // True when the level changed or a fall was attempted.
  bool evolve();
  void level_up();
  void level_down();
  // 0 the house is full, 1 no ground end has a way to it, 2 an immigrant was sent.
  int32_t send_nomads();
  void send_emigrant();
  void nomad_arrived(Nomad* nomad);
  // -1 while no grace countdown runs, else the share of the grace left.
  float downgrade_progress() const;
  // Resolves one queued nomad link of a read map; false when the link cannot be right.
  bool link_nomads(const Load_Ref& item);
  // The stock mark 0-11 for the goods information layer; 11 for goods the house does not take.
  int32_t info_mark(int32_t goods) const;
  // Whether the house's levels take the goods id in; false for ids out of range.
  bool accepts(int32_t goods) const {
    if (goods >= 0 && goods < 64) return (accepted_mask_ >> goods) & 1u;
    return goods >= 0 && static_cast<size_t>(goods) < accepted_goods_.size() &&
           accepted_goods_[static_cast<size_t>(goods)];
  }

  std::vector<Nomad*> nomads_;
  int32_t current_level_id_ = 0;
  // The level slot the game's house index counts this house under; -1 while it is not counted.
  int32_t indexed_level_ = -1;
  A_House_Level* current_level_ = nullptr;
  A_House_Level* next_level_ = nullptr;
  int32_t consumption_ = 0;
  int32_t occupants_ = 0;
  int32_t capacity_ = 0;
  int32_t next_capacity_ = 0;
  // The greatest pollution and the least amenity over the footprint's tiles, kept current by the
  // pollution recompute and the amenity spread.
  float pollution_ = 0.0f;
  float amenity_ = 0.0f;
  // -1 while no countdown runs; else F * 10 + k with F the frame counter (modulo downgrade_period)
  // when the countdown (re)started and k the failing visits still allowed.
  int32_t downgrade_counter_ = 0;
  // The accepted goods with ids below 64 as bits, beside the stock so that a service walker's
  // check of a house reads one cache line; accepted_goods_ holds them all.
  uint64_t accepted_mask_ = 0;
  // One entry per goods or service id: service walkers store services beyond the goods ids.
  std::vector<float> storage_;
  std::vector<uint8_t> accepted_goods_;
  std::vector<int32_t> accepted_goods_only_;
  Z_Point overlay_anchor_;
  // The alerts' scene items, owned by the map; null while hidden.
  Z_Scene_Item* path_alert_ = nullptr;
  Z_Scene_Item* pollamen_alert_ = nullptr;
  Z_Scene_Item* way_alert_ = nullptr;
  // The last call for newcomers found no way to the house though it has road access (its road is
  // not joined to the map's edge). Not saved: a read map asks again at the house's next call.
  bool cut_off_ = false;
  // The no-way notice has told the player of this house: it is not told again until newcomers
  // reach the house. Not saved: after a load a still lost house is told of once more.
  bool no_way_noticed_ = false;
};

// The frame counter as the downgrade counter stores it: a multiple of 30 keeps the grace bar's
// phase, and F * 10 + 9 stays within an int.
inline constexpr int32_t downgrade_period = 210000000;
