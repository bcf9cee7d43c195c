// The campaign walkthroughs: each mission of the base set played as a player would, the player's
// actions as data, one row each, and the fixture that replays them headless through the checks and
// the placing and removing the build tool uses. The walkthrough tests and the save lockstep share them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base_set_fixture.h"
#include "buildings/agro.h"
#include "buildings/building.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "core/z_signals.h"
#include "defs/a_build_all.h"
#include "defs/a_guide.h"
#include "defs/a_hero_all.h"
#include "defs/a_mission.h"
#include "game/guide_manager.h"
#include "game/tile.h"
#include "game/transport_event.h"
#include "hud/hud_top.h"
#include "hud/shrine_popup.h"

inline constexpr int32_t ticks_per_year = 3600;

enum class Act { build, remove, quota, leave_guide, hire, route, field };

// One thing the player does at a tick: builds a kind at a tile with a rotation, removes what stands
// at a tile, sets a warehouse's quota of a goods (the kind names the goods, `rotation` the units),
// leaves the tutorial guide with its exit button, installs a job of a kind in a shrine's slot (the
// slot in `rotation`), adds the tile `to` to the route of the job in that slot, or lays a field or
// pasture of the kind at the tile from the window of the shrine at `to`.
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

// Names given to actions read from a file live as long as the program.
inline const char* kept_name(const std::string& name) {
  static std::vector<std::unique_ptr<std::string>> names;
  for (const auto& kept : names)
    if (*kept == name) return kept->c_str();
  names.push_back(std::make_unique<std::string>(name));
  return names.back()->c_str();
}

// The player builds at tick 0 what the mission's city map holds beyond the land, as its
// description (content/maps) lists it: its buildings, then the fields and pastures from their
// shrines' windows, the jobs and their routes. What no player can do (stock, settings) is left out.
inline std::vector<Action> city_of_description(const std::string& file) {
  std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/maps/" + file);
  EXPECT_TRUE(in.good()) << file;
  std::vector<Action> buildings, fields, jobs, routes;
  std::vector<std::pair<Z_Point, Z_Point>> links;
  std::vector<std::pair<std::string, Z_Point>> agros;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string what, name;
    int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    words >> what;
    if (what == "building" && words >> name >> a >> b >> c) {
      if (name.find("::nature.") != std::string::npos) continue;
      if (name.find("::field.") != std::string::npos || name.find("::pasture.") != std::string::npos)
        agros.push_back({name, {a, b}});
      else
        buildings.push_back(build(0, kept_name(name), a, b, c));
    } else if (what == "link" && words >> a >> b >> c >> d) {
      links.push_back({{a, b}, {c, d}});
    } else if (what == "job" && words >> a >> b >> c >> name) {
      jobs.push_back(hire(0, kept_name(name), a, b, c));
    } else if (what == "route" && words >> a >> b >> c >> d >> e) {
      routes.push_back(route(0, a, b, c, {d, e}));
    }
  }
  for (const auto& [name, at] : agros)
    for (const auto& [field, shrine] : links)
      if (field == at) fields.push_back({0, Act::field, kept_name(name), at.x, at.y, 0, shrine});
  std::vector<Action> all = buildings;
  for (const auto* list : {&fields, &jobs, &routes}) all.insert(all.end(), list->begin(), list->end());
  return all;
}

// A row of the same kind every `step` tiles along a map row, from x0 to x1 included.
inline void build_row(std::vector<Action>& plan, int32_t tick, const char* kind, int32_t x0, int32_t x1, int32_t step,
                      int32_t y) {
  for (int32_t x = x0; x <= x1; x += step) plan.push_back(build(tick, kind, x, y));
}

// A mission played from one of its starts: the city map, or the empty land ("Empty land"). `years`
// is what the plan takes at most; the test holds it to the years the mission's description states.
struct Walkthrough {
  const char* mission;
  int32_t years;
  std::vector<Action> plan;
  bool city = true;
};

// The first mission: the southern hamlet joined to the road from the west, and huts on both sides
// of that road.
inline Walkthrough valley_1() {
  Walkthrough w{"base::mission.vl.1", 2, {}};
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
  w.plan.push_back(hire(0, "base::hero.farmer", 17, 18, 2));
  w.plan.push_back(build(0, "base::warehouse.granary", 21, 18));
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

// The same plan on the empty land: only the roads from the edges are there, and the plan's places
// are free there as well.
inline Walkthrough on_empty_land(Walkthrough w) {
  w.city = false;
  return w;
}

// The first mission on the empty land: after the guide's three huts, a street of huts on each side
// of the road from the west.
inline Walkthrough valley_1_empty() {
  Walkthrough w{"base::mission.vl.1", 3, {}, false};
  build_row(w.plan, 0, "base::house.peasant", 0, 18, 2, 19);
  build_row(w.plan, 0, "base::house.peasant", 1, 19, 2, 24);
  return w;
}

// The northern road's hamlet on the empty land: the plots of the map's eight huts, then the free ones.
inline Walkthrough valley_6_empty() {
  Walkthrough w = on_empty_land(valley_6());
  for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{
           {7, 3}, {6, 6}, {9, 7}, {8, 10}, {11, 11}, {10, 14}, {13, 15}, {12, 18}})
    w.plan.push_back(build(0, "base::house.peasant", x, y));
  return w;
}

// The mission on the empty land: its city built as its map shows it, then the city's plan.
inline Walkthrough rebuilt_on_empty_land(Walkthrough w, const std::string& file) {
  std::vector<Action> plan = city_of_description(file);
  plan.insert(plan.end(), w.plan.begin(), w.plan.end());
  w.plan = std::move(plan);
  w.city = false;
  return w;
}

inline std::vector<Walkthrough> walkthroughs() {
  return {valley_1(),
          valley_1_empty(),
          valley_2(),
          rebuilt_on_empty_land(valley_2(), "mission.vl.2.txt"),
          valley_3(),
          on_empty_land(valley_3()),
          valley_6(),
          valley_6_empty(),
          storage_street("base::mission.scenario.depot"),
          on_empty_land(storage_street("base::mission.scenario.depot")),
          storage_street("base::mission.scenario.caravan"),
          on_empty_land(storage_street("base::mission.scenario.caravan")),
          water_meadow(),
          on_empty_land(water_meadow()),
          harbour(),
          on_empty_land(harbour()),
          storage_street("base::mission.scenario.garden"),
          on_empty_land(storage_street("base::mission.scenario.garden")),
          storage_street("base::mission.scenario.garden_plan"),
          on_empty_land(storage_street("base::mission.scenario.garden_plan")),
          storage_street("base::mission.scenario.trade"),
          on_empty_land(storage_street("base::mission.scenario.trade"))};
}

// Every mission of the content with goals (the records the mission list and the campaign draw
// from), and the years its longest walkthrough takes: that long, waiting alone must win nothing.
struct Waiting {
  std::string mission;
  int32_t years;
};
inline bool has_goals(const A_Mission& m) {
  auto any = [](const std::vector<int32_t>& counts) {
    return std::any_of(counts.begin(), counts.end(), [](int32_t c) { return c > 0; });
  };
  return m.target_population_ > 0 || m.target_money_ > 0 || m.target_prestige_ > 0 || any(m.target_level_counts_) ||
         any(m.target_goods_counts_);
}
inline std::vector<Waiting> missions_with_goals(const Z_Atom_System& records) {
  std::vector<Waiting> out;
  const std::vector<Walkthrough> all = walkthroughs();
  for (const auto& record : records.atoms_) {
    if (!record->atom_inherits(AT_mission)) continue;
    const auto& mission = static_cast<const A_Mission&>(*record);
    if (!has_goals(mission)) continue;
    int32_t years = 0;
    for (const Walkthrough& w : all)
      if (record->name() == w.mission) years = std::max(years, w.years);
    out.push_back({record->name(), years});
  }
  return out;
}

// The walkthrough of the mission's city, the guide left at once, or an empty plan for a map
// without one: the save tests replay it without following the guide.
inline Walkthrough walkthrough_of(const std::string& mission) {
  for (Walkthrough& w : walkthroughs())
    if (mission == w.mission && w.city) {
      w.plan.insert(w.plan.begin(), {0, Act::leave_guide, "", 0, 0, 0});
      return w;
    }
  return {"", 0, {}};
}

class Walkthrough_Player : public Base_Set_Test {
 protected:
  // The mission's city, or its empty land, as the player gets it, running; null when no map opened.
  Tile_Scene* start(const std::string& mission, bool city = true) {
    const Lines logged = step({"preview_map " + mission + (city ? " city" : " empty")});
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
        // The guide's pages may have placed it already.
        if (const Tile* tile = scene.tile_at(pos);
            tile && tile->building_ && tile->building_->atom_ == kind && tile->building_->pos_ == pos)
          return;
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
      case Act::field: {
        Tile* tile = scene.tile_at(a.to);
        auto* shrine = tile ? dynamic_cast<Shrine*>(tile->building_) : nullptr;
        auto* kind = atom(a.kind);
        if (!shrine || !kind) {
          ADD_FAILURE() << "no shrine for " << where;
          return;
        }
        // The shrine's window lays its fields, as its field button does; without a display the map
        // has no window to open, and the field is handed to the shrine as the window would.
        scene.open_building_popup(shrine);
        if (scene.free2build(kind, pos, a.rotation) == 0) {
          ADD_FAILURE() << "refused: " << where;
        } else {
          Building* laid = scene.build(kind, pos, a.rotation, -1);
          if (laid && !scene.popup_) shrine->attach_agro(static_cast<Agro*>(laid));
        }
        scene.close_popup();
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
  // What a player does for the guide's current page, through the signals, the wheel, the clicks
  // and the placing the player's own keys and mouse send: it never presses the exit button. One
  // call a tick; a page that waits on the city (the objectives) asks for nothing.
  void follow_guide(Tile_Scene& scene) {
    Guide_Manager& guide = scene.guide_manager_;
    if (!guide.atom()) return;
    auto send_up = [&scene](Signal s) {
      int id = static_cast<int>(s);
      scene.on_signal_up(id);
    };
    if (guide.is_step("move_keys")) {
      int id = static_cast<int>(scroll_right_ ? Signal::move_right : Signal::move_left);
      const Z_Point before = scene.offset_;
      scene.on_signal_held(id);
      // At the map's edge the view goes back the other way.
      if (scene.offset_ == before) scroll_right_ = !scroll_right_;
    } else if (guide.is_step("zoom_mouse")) {
      Z_Mouse_Record wheel{960, 540, zoom_in_ ? 1 : -1, 0};
      const float before = scene.zoom_;
      scene.on_mouse_wheel(wheel);
      if (scene.zoom_ == before) zoom_in_ = !zoom_in_;
    } else if (guide.is_step("pause")) {
      send_up(Signal::pause);
    } else if (guide.is_step("speed_keys")) {
      send_up(speed_faster_ ? Signal::speed_up : Signal::speed_down);
      speed_faster_ = !speed_faster_;
    } else if (guide.is_step("open_objectives") || guide.is_step("open_map") || guide.is_step("open_city") ||
               guide.is_step("open_stats") || guide.is_step("info_layer")) {
      // The top bar's buttons: the adviser's tabs, and a goods of its header for the overlay.
      // Without a display the bar and the adviser are not built; the walkthrough then does what
      // their opening does, as the bar's own tests check it.
      if (guide.is_step("info_layer")) {
        if (scene.hud_top_)
          send_up(Signal::goods_1);
        else
          scene.set_info_layer(goods_id("base::goods.wheat"));
      } else if (scene.hud_top_) {
        send_up(guide.is_step("open_objectives") ? Signal::adv_objectives
                : guide.is_step("open_map")      ? Signal::adv_map
                : guide.is_step("open_city")     ? Signal::adv_city
                                                 : Signal::adv_stats);
      } else {
        guide.next_step(true);
      }
    } else if (guide.is_step("open_house")) {
      for (const auto& [id, building] : scene.game_.buildings_)
        if (building && building->get_atom()->atom_type() == AT_build_house) {
          scene.open_building_popup(building);
          scene.close_popup();
          break;
        }
    } else if (guide.is_step("farm_window") || guide.is_step("granary_window") || guide.is_step("bakery_window")) {
      // The player clicks the buildings one after another, opening and closing their windows,
      // until one of them is as the page asks.
      const int32_t page = guide.step_;
      std::vector<Building*> clicked;
      for (const auto& [id, shrine] : scene.game_.shrines())
        if (shrine) clicked.push_back(shrine);
      for (const auto& [id, store] : scene.game_.warehouses())
        if (store) clicked.push_back(store);
      for (Building* building : clicked) {
        if (guide.step_ != page || !guide.atom()) break;
        scene.open_building_popup(building);
        scene.close_popup();
      }
    } else if (const std::string placed = placing_page(guide); !placed.empty()) {
      // The page asks for a building of a kind: one on the first free place of the map's
      // north-east, away from the plan's streets.
      auto* kind = atom(placed);
      if (!kind) return;
      for (int32_t y = 2; y < scene.tile_y_ / 4; ++y)
        for (int32_t x = scene.tile_x_ - 3; x >= scene.tile_x_ / 2; --x)
          if (guide.atom() && placing_page(guide) == placed && scene.free2build(kind, {x, y}, 0) != 0) {
            scene.build(kind, {x, y}, 0, -1);
            return;
          }
    } else if (const int32_t k = guide.step_count(); k != -1) {
      const A_Guide_Building* wanted = guide.atom()->guide_buildings_[static_cast<size_t>(k)];
      const std::vector<Z_Point> places = guide.positions_[static_cast<size_t>(k)];
      for (Z_Point p : places) {
        auto* kind = atom(wanted->building_);
        if (!kind || scene.free2build(kind, p, 0) == 0) {
          ADD_FAILURE() << "the guide's place " << p.x << " " << p.y << " is refused";
          guide.exit();
          return;
        }
        scene.build(kind, p, 0, -1);
      }
    }
  }
  // The kind a "place <kind>" page asks for, "" on any other page.
  static std::string placing_page(const Guide_Manager& guide) {
    const A_Guide* g = guide.atom();
    if (!g || guide.step_ < 0 || static_cast<size_t>(guide.step_) >= g->steps_.size()) return "";
    const auto& page = g->steps_[static_cast<size_t>(guide.step_)];
    if (page.empty() || page.back().first != "co" || page.back().second.rfind("place ", 0) != 0) return "";
    return page.back().second.substr(6);
  }
  // Plays the plan with the notices left open, as a player who plays on with them would, until the
  // mission is won or the years run out; the ticks played, or -1 when it was not won. Following
  // the guide, the plan's rows wait while the guide allows nothing else to be built.
  int32_t play(Tile_Scene& scene, const std::vector<Action>& plan, int32_t years, bool guided = false) {
    size_t next = 0;
    int32_t shift = 0;
    for (int32_t t = 0; t < years * ticks_per_year; ++t) {
      if (guided) follow_guide(scene);
      if (guided && scene.guide_manager_.limits_placing())
        shift = t + 1;
      else
        while (next < plan.size() && plan[next].tick + shift <= t) apply(scene, plan[next++]);
      if (scene.game_.victory_reached()) return t;
      scene.tick();
      if (scene.game_.paused_) scene.game_.set_paused(false);
    }
    return -1;
  }
  bool scroll_right_ = true;
  bool zoom_in_ = true;
  bool speed_faster_ = true;
  std::string state(const Tile_Scene& scene) const {
    return "population " + std::to_string(scene.game_.total_population_) + ", money " +
           std::to_string(scene.game_.money_);
  }
};
