// A play map with houses of one kind on a road from a ground end: three levels that need wheat,
// then bread, then a service, residents that come and go on foot, and the mission's notices.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building_fixture.h"
#include "buildings/house.h"
#include "buildings/nomad.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_house_level.h"
#include "defs/a_mission.h"
#include "defs/a_resident.h"
#include "defs/a_walker.h"
#include "game/game.h"
#include "game/map_hooks.h"
#include "core/tiles_geometry_impl.h"
#include "game/map_screens.h"

// The screens of these maps only note the kinds of the notices the map opens, and the tile a
// house's notice (kinds 1 and 3) carries; the map pauses for each as it does with the real ones.
class Noted_Notices : public Map_Screens {
 public:
  Noted_Notices(Tile_Scene& map, std::vector<int32_t>& open, std::map<int32_t, std::vector<Z_Point>>& tiles)
      : Map_Screens(map), open_(open), tiles_(tiles) {}
  Z_Item_Event* add_notice(A_Event*, int type, const void* data) override {
    open_.push_back(type);
    if ((type == 1 || type == 3) && data) tiles_[type].push_back(*static_cast<const Z_Point*>(data));
    return nullptr;
  }

 private:
  std::vector<int32_t>& open_;
  std::map<int32_t, std::vector<Z_Point>>& tiles_;
};

class House_Test : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    kept_maker_ = Map_Screens::maker_;
    Map_Screens::maker_ = [this](Tile_Scene& map) {
      return std::make_unique<Noted_Notices>(map, open_, notice_tiles_);
    };
    road_ = kind<A_Build_Path>("base::road");
    bread_ = add<A_Goods>("base::bread");
    music_ = add<A_Service>("base::music");
    for (int i = 0; i < 3; ++i) levels_.push_back(add<A_House_Level>("base::hut.level" + std::to_string(i)));
    levels_[0]->residents_ = 12;
    levels_[0]->stock_ = {wheat_};
    levels_[1]->residents_ = 3;
    levels_[1]->stock_ = {wheat_, bread_};
    levels_[2]->residents_ = 5;
    levels_[2]->stock_ = {wheat_, bread_, music_};
    hut_ = kind<A_Build_House>("base::hut");
    hut_->resident_ = people_;
    hut_->consumption_ = 6;
    hut_->capacity_ = 4.0f;
    hut_->incoming_mult_ = 3;
    hut_->levels_ = levels_;
    incoming_ = walker_kind("base::newcomer");
    leaving_ = walker_kind("base::leaver");
    people_->incoming_ = incoming_;
    people_->leaving_ = leaving_;
    for (const char* name : {"base::ev.first", "base::ev.leaving", "base::ev.returning", "base::ev.no_path"})
      events_.push_back(add<A_Event>(name));
    mission_->first_residents_event_ = events_[0];
    mission_->leaving_residents_event_ = events_[1];
    mission_->returning_residents_event_ = events_[2];
    mission_->no_path_residents_event_ = events_[3];
    std::vector<Z_Atom*> active{grid_, surface_, wheat_, bread_, music_, people_, road_, incoming_, leaving_};
    for (A_House_Level* level : levels_) active.push_back(level);
    active.push_back(hut_);
    activate(active);
    // The goods and resident tables are filled as a mission start fills them.
    for (Z_Atom* a : std::initializer_list<Z_Atom*>{wheat_, bread_, music_, people_}) EXPECT_TRUE(a->activate());
    map_hooks.autosave = [] {};
  }
  void TearDown() override {
    if (map_)
      for (auto& [id, w] : map_->game_.walkers_) w->clear_current_tiles();
    map_hooks.autosave = nullptr;
    Building_Test::TearDown();
    Map_Screens::maker_ = kept_maker_;
  }

  A_Walker* walker_kind(const std::string& name) {
    A_Walker* w = add<A_Walker>(name);
    w->masque_ = surface_->masque_;
    w->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
    w->speed_ = 1.0f;
    return w;
  }

  // A play map (or an editor map) with the game running.
  Tile_Scene& city(bool editor = false, Z_Point size = {24, 40}) {
    Tile_Scene& map = editor ? new_map(size) : new_play_map(size);
    map.game_.paused_ = false;
    return map;
  }
  static Z_Point at(int32_t i, int32_t j) { return from_manhattan_pos(to_manhattan_pos(origin) + Z_Point{i, j}); }
  // A road of n tiles from at(0, 0) along i, with ground end 0 at its start.
  void road(int32_t n) {
    for (int32_t i = 0; i < n; ++i) EXPECT_NE(map_->build(road_, at(i, 0), 0, -1), nullptr);
    map_->ground_ends_[0] = at(0, 0);
  }
  House* house(Z_Point p) {
    Building* b = map_->build(hut_, p, 0, -1);
    EXPECT_NE(b, nullptr);
    return static_cast<House*>(b);
  }
  float& stock(House* h, const A_Goods_All* goods) { return h->storage_[static_cast<size_t>(goods->id())]; }
  // Raises the house to the level with its stock filled.
  void raise(House* h, int32_t level) {
    for (const A_Goods_All* g :
         {static_cast<A_Goods_All*>(wheat_), static_cast<A_Goods_All*>(bread_), static_cast<A_Goods_All*>(music_)})
      stock(h, g) = 400.0f;
    while (h->current_level_id_ < level) h->level_up();
  }
  // A notice pauses the game: the player reads it and closes it before play goes on. The notices
  // of these maps do nothing more when closed.
  void close_notices() {
    const std::vector<int32_t> open = open_;
    open_.clear();
    for (const int32_t kind : open) {
      ++closed_[kind];
      map_->game_.set_paused(false);
      map_->update_pause_overlay();
    }
  }
  void tick(int32_t n = 1) {
    for (int32_t i = 0; i < n; ++i) {
      close_notices();
      map_->game_.update();
    }
  }
  // The notices of the kind shown so far, closed or still open.
  int32_t notices(int32_t kind) const {
    int32_t n = closed_.count(kind) ? closed_.at(kind) : 0;
    for (const int32_t open : open_)
      if (open == kind) ++n;
    return n;
  }
  std::vector<Nomad*> nomads() {
    std::vector<Nomad*> out;
    for (auto& [id, w] : map_->game_.walkers_)
      if (w->walker_class() == WC_nomad) out.push_back(static_cast<Nomad*>(w));
    return out;
  }
  // Ticks until no immigrant is under way, at most n times.
  void settle(int32_t n = 400) {
    for (int32_t i = 0; i < n; ++i) {
      bool moving = false;
      for (Nomad* w : nomads()) moving = moving || !w->delete_flag_;
      if (!moving) return;
      tick();
    }
  }

  static constexpr Z_Point origin{4, 10};
  A_Build_Path* road_ = nullptr;
  A_Goods* bread_ = nullptr;
  A_Service* music_ = nullptr;
  std::vector<A_House_Level*> levels_;
  A_Build_House* hut_ = nullptr;
  A_Walker* incoming_ = nullptr;
  A_Walker* leaving_ = nullptr;
  std::vector<A_Event*> events_;
  // The kinds of the notices open now, and how many of each kind were closed.
  std::vector<int32_t> open_;
  std::map<int32_t, int32_t> closed_;
  // The tiles the notices of each kind carried, in the order they were shown.
  std::map<int32_t, std::vector<Z_Point>> notice_tiles_;
  // The screens' maker installed before, given back at the end.
  Map_Screens::Maker kept_maker_;
};
