// The campaign walkthroughs: each mission of the base set played as a player would, the player's
// actions as data, one row each, and the fixture that replays them headless through the checks and
// the placing and removing the build tool uses. The walkthrough tests and the save lockstep share them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base_set_fixture.h"
#include "buildings/building.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "defs/a_build_all.h"
#include "defs/a_hero_all.h"
#include "game/tile.h"
#include "game/transport_event.h"
#include "hud/shrine_popup.h"

inline constexpr int32_t ticks_per_year = 3600;

enum class Act { build, remove, quota, leave_guide, hire, route };

// One thing the player does at a tick: builds a kind at a tile with a rotation, removes what stands
// at a tile, sets a warehouse's quota of a goods (the kind names the goods, `rotation` the units),
// leaves the tutorial guide with its exit button, installs a job of a kind in a shrine's slot (the
// slot in `rotation`), or adds the tile `to` to the route of the job in that slot.
struct Action {
  int32_t tick;
  Act act;
  const char* kind;
  int32_t x;
  int32_t y;
  int32_t rotation;
  Z_Point to{0, 0};
};

inline Action build(int32_t tick, const char* kind, int32_t x, int32_t y, int32_t rotation = 0) {
  return {tick, Act::build, kind, x, y, rotation};
}

inline Action hire(int32_t tick, const char* job, int32_t x, int32_t y, int32_t slot) {
  return {tick, Act::hire, job, x, y, slot};
}

inline Action route(int32_t tick, int32_t x, int32_t y, int32_t slot, Z_Point to) {
  return {tick, Act::route, "", x, y, slot, to};
}

// A row of the same kind every `step` tiles along a map row, from x0 to x1 included.
inline void build_row(std::vector<Action>& plan, int32_t tick, const char* kind, int32_t x0, int32_t x1, int32_t step,
                      int32_t y) {
  for (int32_t x = x0; x <= x1; x += step) plan.push_back(build(tick, kind, x, y));
}

struct Walkthrough {
  const char* mission;
  int32_t years;
  std::vector<Action> plan;
};

// The first mission: the southern hamlet joined to the road from the west, and huts on both sides
// of that road.
inline Walkthrough valley_1() {
  Walkthrough w{"base::mission.vl.1", 2, {}};
  w.plan.push_back({0, Act::leave_guide, "", 0, 0, 0});
  for (const int32_t y : {22, 23}) w.plan.push_back(build(0, "base::path.road", 12, y));
  build_row(w.plan, 0, "base::house.peasant", 0, 18, 2, 19);
  build_row(w.plan, 0, "base::house.peasant", 1, 11, 2, 24);
  build_row(w.plan, 0, "base::house.peasant", 15, 19, 2, 24);
  return w;
}

// The hamlet on the northern road: a hut on every free plot down both sides of the road.
inline Walkthrough valley_6() {
  Walkthrough w{"base::mission.vl.6", 2, {}};
  for (const auto& [x, y] :
       std::vector<std::pair<int32_t, int32_t>>{{15, 19}, {14, 22}, {17, 23}, {16, 26}, {19, 27}, {18, 30}, {21, 31}})
    w.plan.push_back(build(0, "base::house.peasant", x, y));
  return w;
}

// The third mission: a street of huts on each side of the western road.
inline Walkthrough valley_3() {
  Walkthrough w{"base::mission.vl.3", 2, {}};
  w.plan.push_back({0, Act::leave_guide, "", 0, 0, 0});
  build_row(w.plan, 0, "base::house.peasant", 1, 27, 2, 18);
  build_row(w.plan, 0, "base::house.peasant", 1, 27, 2, 23);
  return w;
}

// The two storage scenarios, the garden and the trade post share their road from the west: it is carried on east,
// with huts along both sides.
inline Walkthrough storage_street(const char* mission) {
  Walkthrough w{mission, 2, {}};
  for (int32_t x = 13; x <= 24; ++x) {
    w.plan.push_back(build(0, "base::path.road", x, 20));
    w.plan.push_back(build(0, "base::path.road", x, 19));
  }
  build_row(w.plan, 0, "base::house.peasant", 1, 23, 2, 18);
  build_row(w.plan, 0, "base::house.peasant", 1, 9, 2, 23);
  build_row(w.plan, 0, "base::house.peasant", 15, 23, 2, 23);
  return w;
}

// The water meadow: a street of huts east from the foot of the road by the quarry.
inline Walkthrough water_meadow() {
  Walkthrough w{"base::mission.scenario.irrigation", 2, {}};
  for (int32_t x = 13; x <= 30; ++x) {
    w.plan.push_back(build(0, "base::path.road", x, 24));
    w.plan.push_back(build(0, "base::path.road", x, 23));
  }
  build_row(w.plan, 0, "base::house.peasant", 15, 29, 2, 22);
  build_row(w.plan, 0, "base::house.peasant", 13, 29, 2, 27);
  return w;
}

// The harbour: a road from the western edge, with huts along both sides.
inline Walkthrough harbour() {
  Walkthrough w{"base::mission.scenario.harbour", 2, {}};
  for (int32_t x = 0; x <= 20; ++x) {
    w.plan.push_back(build(0, "base::path.road", x, 20));
    w.plan.push_back(build(0, "base::path.road", x, 19));
  }
  build_row(w.plan, 0, "base::house.peasant", 1, 19, 2, 18);
  build_row(w.plan, 0, "base::house.peasant", 1, 19, 2, 23);
  return w;
}

// The second mission: the farm's carrier takes its wheat to granaries by the bakeries, four bakers
// turn it into bread that their carriers bring back, and the mill's carrier keeps the cottages in
// grain; a temple staffed from a few townhouses sends its priest past the cottages by the mill, and
// a market's seller follows him with bread.
inline Walkthrough valley_2() {
  Walkthrough w{"base::mission.vl.2", 5, {}};
  w.plan.push_back({0, Act::leave_guide, "", 0, 0, 0});
  w.plan.push_back(hire(0, "base::hero.farmer", 17, 18, 1));
  w.plan.push_back(hire(0, "base::hero.transport.carrier", 17, 18, 2));
  w.plan.push_back(hire(0, "base::hero.transport.carrier", 23, 23, 1));
  w.plan.push_back(hire(0, "base::hero.transport.carrier", 21, 11, 1));
  build_row(w.plan, 0, "base::warehouse.granary", 19, 21, 2, 18);
  w.plan.push_back(build(0, "base::shrine.bakery", 15, 18));
  w.plan.push_back(hire(0, "base::hero.transport.carrier", 15, 18, 1));
  w.plan.push_back(build(0, "base::shrine.bakery", 24, 16));
  w.plan.push_back(hire(0, "base::hero.transport.carrier", 24, 16, 1));
  w.plan.push_back(build(0, "base::warehouse.granary", 23, 14));
  build_row(w.plan, 0, "base::house.peasant", 1, 13, 2, 18);
  build_row(w.plan, 0, "base::house.peasant", 1, 7, 2, 23);
  build_row(w.plan, 0, "base::house.citizen", 9, 13, 2, 23);
  w.plan.push_back(build(0, "base::shrine.bakery", 15, 23));
  w.plan.push_back(hire(0, "base::hero.transport.carrier", 15, 23, 1));
  w.plan.push_back(build(0, "base::shrine.temple", 19, 23));
  w.plan.push_back(build(0, "base::market.bazaar", 17, 23));
  w.plan.push_back(hire(0, "base::hero.service.priest", 19, 23, 0));
  w.plan.push_back(route(0, 19, 23, 0, {28, 35}));
  w.plan.push_back(hire(0, "base::hero.service.bread", 17, 23, 0));
  w.plan.push_back(hire(0, "base::hero.transport.carrier", 17, 23, 1));
  w.plan.push_back(route(0, 17, 23, 0, {28, 35}));
  return w;
}

inline std::vector<Walkthrough> walkthroughs() {
  return {valley_1(),
          valley_2(),
          valley_3(),
          valley_6(),
          storage_street("base::mission.scenario.depot"),
          storage_street("base::mission.scenario.caravan"),
          water_meadow(),
          harbour(),
          storage_street("base::mission.scenario.garden"),
          storage_street("base::mission.scenario.trade")};
}

// Every mission with goals, and the years the table below plays it without an action.
struct Waiting {
  const char* mission;
  int32_t years;
};
inline const Waiting every_mission[] = {
    {"base::mission.vl.1", 2},
    {"base::mission.vl.2", 5},
    {"base::mission.vl.3", 2},
    {"base::mission.vl.6", 2},
    {"base::mission.scenario.depot", 2},
    {"base::mission.scenario.caravan", 2},
    {"base::mission.scenario.irrigation", 2},
    {"base::mission.scenario.harbour", 2},
    {"base::mission.scenario.garden", 2},
    {"base::mission.scenario.trade", 2},
};

// The walkthrough of the mission, or an empty plan for a map without one.
inline Walkthrough walkthrough_of(const std::string& mission) {
  for (Walkthrough& w : walkthroughs())
    if (mission == w.mission) return w;
  return {"", 0, {}};
}

class Walkthrough_Player : public Base_Set_Test {
 protected:
  // The mission's city as the player gets it, running; null when no map opened.
  Tile_Scene* start(const std::string& mission) {
    const Lines logged = step({"preview_map " + mission + " city"});
    EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
    Tile_Scene* scene = map();
    EXPECT_NE(scene, nullptr) << mission;
    if (scene) scene->game_.set_paused(false);
    return scene;
  }
  // Does what the row says as the build tool and the warehouse window would; a refusal fails.
  void apply(Tile_Scene& scene, const Action& a) {
    const Z_Point pos{a.x, a.y};
    const std::string where = std::string(a.kind) + " at " + std::to_string(a.x) + " " + std::to_string(a.y);
    switch (a.act) {
      case Act::build: {
        auto* kind = atom(a.kind);
        if (!kind) return;
        if (scene.free2build(kind, pos, a.rotation) == 0) {
          ADD_FAILURE() << "refused: " << where;
          return;
        }
        scene.build(kind, pos, a.rotation, -1);
        return;
      }
      case Act::remove: {
        Tile* tile = scene.tile_at(pos);
        Building* building = tile ? tile->building_ : nullptr;
        if (!building || !scene.can_remove(building)) {
          ADD_FAILURE() << "nothing to remove: " << where;
          return;
        }
        scene.remove_building(building, false);
        return;
      }
      case Act::quota: {
        Tile* tile = scene.tile_at(pos);
        auto* store = tile ? dynamic_cast<Warehouse*>(tile->building_) : nullptr;
        const int32_t goods = goods_id(a.kind);
        if (!store || goods < 0) {
          ADD_FAILURE() << "no warehouse or goods: " << where;
          return;
        }
        store->quota_.at(static_cast<size_t>(goods)) = a.rotation;
        scene.game_.notify_transport(TET_goods_consumed, store->transport_id(), nullptr);
        return;
      }
      case Act::leave_guide:
        scene.guide_manager_.exit();
        return;
      case Act::hire:
      case Act::route: {
        Tile* tile = scene.tile_at(pos);
        auto* shrine = tile ? dynamic_cast<Shrine*>(tile->building_) : nullptr;
        if (!shrine || a.rotation < 0 || static_cast<size_t>(a.rotation) >= shrine->heroes_.size()) {
          ADD_FAILURE() << "no shrine or slot: " << where;
          return;
        }
        Shrine_Popup window(shrine);
        if (a.act == Act::hire) {
          auto* job = atom<A_Hero_All>(a.kind);
          const std::vector<A_Hero_All*>& allowed = shrine->shrine_atom()->allowed_heroes_;
          if (!job || shrine->hero(a.rotation) || std::find(allowed.begin(), allowed.end(), job) == allowed.end()) {
            ADD_FAILURE() << "job not allowed or slot taken: " << where;
            return;
          }
          window.slots_[static_cast<size_t>(a.rotation)]->hire_hero(job, -1);
          return;
        }
        Hero* job = shrine->hero(a.rotation);
        if (!job) {
          ADD_FAILURE() << "no job to route: " << where;
          return;
        }
        // The player's way: the slot's plus button, then the pick.
        Z_Button* plus = window.slots_[static_cast<size_t>(a.rotation)]->plus_button_;
        if (!plus) {
          ADD_FAILURE() << "no route to edit: " << where;
          return;
        }
        {
          Z_Dispatch_Scope scope;
          Z_Mouse_Record rec{0, 0, left_button_code, 0};
          plus->mouse_up(rec);
        }
        window.refresh_route_highlight(a.to);
        scene.set_tool(0, nullptr);
        return;
      }
    }
  }
  // Plays the plan with the notices left open, as a player who plays on with them would, until the
  // mission is won or the years run out; the ticks played, or -1 when it was not won.
  int32_t play(Tile_Scene& scene, const std::vector<Action>& plan, int32_t years) {
    size_t next = 0;
    for (int32_t t = 0; t < years * ticks_per_year; ++t) {
      while (next < plan.size() && plan[next].tick <= t) apply(scene, plan[next++]);
      if (scene.game_.victory_reached()) return t;
      scene.tick();
      if (scene.game_.paused_) scene.game_.set_paused(false);
    }
    return -1;
  }
  std::string state(const Tile_Scene& scene) const {
    return "population " + std::to_string(scene.game_.total_population_) + ", money " +
           std::to_string(scene.game_.money_);
  }
};
