// The campaign walkthroughs: each mission of the base set played as a player would, the player's
// actions as data, one row each, and the fixture that plays them headless: by the player's hand
// (the pointer and the buttons through the application's window, the build bar, the building
// windows' buttons and the keys), or, for the save lockstep that repeats each row on a clone no
// hand reaches, through the checks and the placing the build tool uses. The walkthrough tests and
// the save lockstep share them.
#pragma once

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "base_set_fixture.h"
#include "buildings/agro.h"
#include "buildings/building.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_signals.h"
#include "defs/a_build_all.h"
#include "defs/a_guide.h"
#include "defs/a_hero_all.h"
#include "defs/a_house_level.h"
#include "defs/a_mission.h"
#include "game/guide_manager.h"
#include "game/tile.h"
#include "hud/hud_bottom.h"
#include "hud/hud_top.h"
#include "hud/shrine_popup.h"
#include "hud/warehouse_popup.h"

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

inline Action quota(int32_t tick, const char* goods, int32_t x, int32_t y, int32_t units) {
  return {tick, Act::quota, goods, x, y, units};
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

// The first mission: huts on both sides of the road from the west, by the southern hamlet.
inline Walkthrough valley_1() {
  Walkthrough w{"base::mission.vl.1", 2, {}};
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
// a market's seller follows him with bread. The granary beside the farm keeps its room for bread:
// its window's arrows take its wheat quota down to none, so that the farm's wheat goes on to the
// granaries by the bakeries, and the thirty loaves are stored sooner.
inline Walkthrough valley_2() {
  Walkthrough w{"base::mission.vl.2", 5, {}};
  w.plan.push_back(quota(0, "base::goods.wheat", 19, 18, 0));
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
    if (!scene) return nullptr;
    scene->game_.set_paused(false);
    // The map is made below the screen that was up while it loaded; as at the loading screen's
    // end, the window hands the map the pointer and the buttons.
    Z_Window& window = *whale_->window_;
    if (by_hand_ && window.get_scene() != scene && window.get_bottom_scene() == scene) {
      whale_->return_to_bottom_ = true;
      whale_->switch_scene();
      EXPECT_EQ(window.get_scene(), scene) << "the map does not come up in the window";
    }
    return scene;
  }
  // The guide's pages may have placed the row's building already.
  static bool already_placed(const Tile_Scene& scene, const Z_Atom* kind, Z_Point pos) {
    const Tile* tile = scene.tile_at(pos);
    return tile && tile->building_ && tile->building_->atom_ == kind && tile->building_->pos_ == pos;
  }
  // Does what the row says as the build tool and the warehouse window would; a refusal fails.
  void apply(Tile_Scene& scene, const Action& a) {
    const Z_Point pos{a.x, a.y};
    const std::string where = std::string(a.kind) + " at " + std::to_string(a.x) + " " + std::to_string(a.y);
    switch (a.act) {
      case Act::build: {
        auto* kind = atom(a.kind);
        if (!kind) return;
        if (already_placed(scene, kind, pos)) return;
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
        // The window's row arrows, released on as a click releases them.
        Warehouse_Popup window(store, 1);
        step_quota(*store, goods, a.rotation, [&](bool up) {
          Z_Button* arrow = quota_arrow(window, goods, up);
          if (!arrow) return;
          Z_Dispatch_Scope scope;
          Z_Mouse_Record rec{0, 0, left_button_code, 0};
          arrow->mouse_up(rec);
        });
        if (quota_of(*store, goods) != a.rotation) ADD_FAILURE() << "the quota is not " << a.rotation << ": " << where;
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
  // ---- The player's hand ----
  // What the player does for the row, by the hand: the build bar's card and clicks on the map for a
  // building, the bar's demolish icon for a removal, and the building's window opened by a click on
  // it for a field, a hire or a route. A step the hand cannot make fails.
  void act(Tile_Scene& scene, const Action& a) {
    const Z_Point pos{a.x, a.y};
    const std::string where = std::string(a.kind) + " at " + std::to_string(a.x) + " " + std::to_string(a.y);
    switch (a.act) {
      case Act::build: {
        auto* kind = atom(a.kind);
        if (!kind) return;
        if (already_placed(scene, kind, pos)) return;
        if (!build_by_hand(scene, kind, pos, a.rotation)) ADD_FAILURE() << "refused: " << where;
        return;
      }
      case Act::remove: {
        const Tile* tile = scene.tile_at(pos);
        if (!tile || !tile->building_) {
          ADD_FAILURE() << "nothing to remove: " << where;
          return;
        }
        close_everything(scene);
        press_signal(scene, Signal::menu_remove);
        if (scene.tool_.type_ != 2) {
          ADD_FAILURE() << "the remove key gives no demolish tool: " << where;
          return;
        }
        click_tile(scene, pos);
        drop_tool(scene);
        const Tile* after = scene.tile_at(pos);
        if (after && after->building_) ADD_FAILURE() << "not removed: " << where;
        return;
      }
      case Act::quota: {
        // The store's window opened by a click on it, then its row's arrows clicked, one place's
        // room a click, until the quota stands at the units.
        const int32_t goods = goods_id(a.kind);
        close_everything(scene);
        click_tile(scene, pos);
        auto* window = dynamic_cast<Warehouse_Popup*>(scene.popup_);
        if (!window || goods < 0) {
          ADD_FAILURE() << "no store window or goods: " << where;
          if (scene.popup_) scene.close_popup();
          return;
        }
        Warehouse& store = *window->warehouse_;
        step_quota(store, goods, a.rotation, [&](bool up) { press_button(scene, quota_arrow(*window, goods, up)); });
        if (quota_of(store, goods) != a.rotation) ADD_FAILURE() << "the quota is not " << a.rotation << ": " << where;
        ++quotas_by_hand_;
        scene.close_popup();
        return;
      }
      case Act::field: {
        auto* kind = atom(a.kind);
        Shrine_Popup* window = open_shrine_window(scene, a.to);
        if (!window || !kind) {
          ADD_FAILURE() << "no shrine window for " << where;
          return;
        }
        // The window's field button opens its picker; the picked kind becomes the map's tool.
        press_button(scene, window->agro_button_);
        Z_Button* pick = window->agro_picker_ ? button_for(*window->agro_picker_, kind) : nullptr;
        if (!pick) {
          ADD_FAILURE() << "the shrine's field picker offers no " << where;
          scene.close_popup();
          return;
        }
        press_button(scene, pick);
        if (scene.tool_.atom_ != kind) ADD_FAILURE() << "the picker did not give the tool: " << where;
        rotate_tool_to(scene, a.rotation);
        // The window lays fields only within three tiles of its shrine: a city map's field farther
        // away is one that no player can lay.
        if (scene.free2build(kind, pos, a.rotation) == 0) {
          ADD_FAILURE() << "the shrine's window does not lay " << where;
          drop_tool(scene);
          scene.close_popup();
          return;
        }
        const Z_Point at = pos;
        click_tile(scene, at);
        const Tile* tile = scene.tile_at(at);
        if (!tile || !tile->building_ || tile->building_->atom_ != kind) ADD_FAILURE() << "refused: " << where;
        drop_tool(scene);
        scene.close_popup();
        return;
      }
      case Act::leave_guide:
        // The walkthroughs played by the hand follow their guide to its end.
        ADD_FAILURE() << "the hand does not leave the guide";
        return;
      case Act::hire:
      case Act::route: {
        Shrine_Popup* window = open_shrine_window(scene, pos);
        const auto slot = static_cast<size_t>(a.rotation);
        if (!window || a.rotation < 0 || slot >= window->slots_.size()) {
          ADD_FAILURE() << "no shrine window or slot: " << where;
          if (window) scene.close_popup();
          return;
        }
        Shrine* shrine = window->shrine_;
        if (a.act == Act::hire) {
          auto* job = atom<A_Hero_All>(a.kind);
          if (!job || shrine->hero(a.rotation)) {
            ADD_FAILURE() << "slot taken: " << where;
            scene.close_popup();
            return;
          }
          // The empty card opens the kind picker, a kind its goods picker (one goods hires at once).
          press_button(scene, first_button(*window->slots_[slot]));
          press_button(scene, button_with_id(*window->slots_[slot], job->atom_type()));
          if (!shrine->hero(a.rotation)) press_button(scene, button_for(*window->slots_[slot], job));
          const Hero* hired = shrine->hero(a.rotation);
          if (!hired || hired->get_atom() != job) ADD_FAILURE() << "not hired: " << where;
          scene.close_popup();
          return;
        }
        if (!shrine->hero(a.rotation) || !window->slots_[slot]->plus_button_) {
          ADD_FAILURE() << "no route to edit: " << where;
          scene.close_popup();
          return;
        }
        // The slot's plus button, then the road tile on the map; a right click ends the edit.
        const size_t before = shrine->hero(a.rotation)->checkpoints_.size();
        press_button(scene, window->slots_[slot]->plus_button_);
        if (scene.tool_.type_ != 4) ADD_FAILURE() << "the plus button gives no route tool: " << where;
        click_tile(scene, a.to);
        if (shrine->hero(a.rotation)->checkpoints_.size() <= before) ADD_FAILURE() << "no checkpoint: " << where;
        drop_tool(scene);
        scene.close_popup();
        return;
      }
    }
  }

  // The store's quota of the goods; -1 for a goods it has no setting of.
  static int32_t quota_of(const Warehouse& store, int32_t goods) {
    return goods >= 0 && static_cast<size_t>(goods) < store.quota_.size() ? store.quota_[static_cast<size_t>(goods)]
                                                                          : -1;
  }
  // Presses an arrow (up while the quota is short of the units, down while above) until the quota
  // stands at the units or an arrow changes nothing.
  template <class Press>
  static void step_quota(const Warehouse& store, int32_t goods, int32_t units, Press press) {
    for (int k = 0; k < 64 && quota_of(store, goods) != units; ++k) {
      const int32_t before = quota_of(store, goods);
      press(before < units);
      if (quota_of(store, goods) == before) return;
    }
  }
  // The quota arrow of the goods' row in a store's window: its buttons carry the goods and, alone
  // among the row's buttons, a direction (1 up, 0 down).
  static Z_Button* quota_arrow(Warehouse_Popup& window, int32_t goods, bool up) {
    std::vector<Z_Button*> all;
    buttons_of(window, all);
    for (Z_Button* b : all)
      if (b->action_.id == goods && b->action_.value == (up ? 1 : 0)) return b;
    return nullptr;
  }
  // Picks the kind from the build bar as the player does, turns it to the rotation and clicks the
  // tile on the map; whether the building stands there afterwards.
  bool build_by_hand(Tile_Scene& scene, A_Build_All* kind, Z_Point pos, int32_t rotation) {
    if (scene.tool_.type_ != 1 || scene.tool_.atom_ != kind) {
      close_everything(scene);
      if (!choose_from_bar(scene, kind)) {
        ADD_FAILURE() << "the build bar offers no " << kind->name();
        return false;
      }
    }
    rotate_tool_to(scene, rotation);
    click_tile(scene, pos);
    const Tile* tile = scene.tile_at(pos);
    return tile && tile->building_ && tile->building_->pos_ == pos &&
           (tile->building_->atom_ == kind || is_variant_of(tile->building_->atom_, kind));
  }
  // A road laid over a channel becomes their crossing.
  static bool is_variant_of(const A_Build_All* built, const A_Build_All* kind) {
    return built && kind && type_of(built) == AT_build_irrig_bridge && type_of(kind) == AT_build_path;
  }
  static int32_t type_of(const A_Build_All* kind) { return kind->atom_type(); }
  // The bar's menu icons one after another until one's panel shows the kind's card, and the card.
  bool choose_from_bar(Tile_Scene& scene, A_Build_All* kind) {
    HUD_Bottom* bar = scene.hud_bottom_;
    if (!bar) return false;
    for (size_t i = 0; i < bar->icons_.size(); ++i) {
      if (bar->icons_[i]->kind_ != HUD_Bottom_Icon::kind_menu) continue;
      press_button(scene, bar->icons_[i]);
      for (size_t e = 1; e < bar->entries_.size(); e += 2) {
        auto* card = dynamic_cast<Z_Button*>(bar->entries_[e]);
        if (!card || card->action_.data != static_cast<Z_Atom*>(kind)) continue;
        // A card past the panel's edge comes into view by the panel's arrows.
        for (int k = 0; k < 64 && bar->right_arrow_ && !visible(scene, *card); ++k)
          press_button(scene, bar->right_arrow_);
        press_button(scene, card);
        bar->close_menus();
        return scene.tool_.type_ == 1 && scene.tool_.atom_ == kind;
      }
      bar->close_menus();
    }
    return false;
  }
  // Middle clicks on the map turn the tool until it stands at the rotation.
  void rotate_tool_to(Tile_Scene& scene, int32_t rotation) {
    for (int k = 0; k < 4 && scene.tool_.rotation_ != rotation; ++k) {
      const Z_Point at = open_map_point(scene);
      click(at, 3);
    }
    if (scene.tool_.rotation_ != rotation) ADD_FAILURE() << "the tool does not turn to " << rotation;
  }
  // The map's tool back to none with the escape key (which first closes a context menu or the adviser).
  void drop_tool(Tile_Scene& scene) {
    for (int k = 0; k < 4 && scene.tool_.type_ != 0; ++k) press_signal(scene, Signal::esc);
  }
  // What covers the map is put away: the adviser and a context menu by the escape key, an open
  // window by its close button, the tool of a former step.
  void close_everything(Tile_Scene& scene) {
    for (int k = 0; k < 4 && (scene.screens_->adviser_open() || scene.screens_->context_menu_open()); ++k)
      press_signal(scene, Signal::esc);
    if (scene.popup_) scene.close_popup();
    drop_tool(scene);
  }
  // Clicks the building at the tile with no tool; its window, when it is a shrine's.
  Shrine_Popup* open_shrine_window(Tile_Scene& scene, Z_Point pos) {
    close_everything(scene);
    click_tile(scene, pos);
    return dynamic_cast<Shrine_Popup*>(scene.popup_);
  }

  // A left click (a middle one with 3) in the middle of the tile, the view scrolled first so that
  // the tile shows where no interface item lies over it.
  void click_tile(Tile_Scene& scene, Z_Point tile, int button = 1) {
    const Z_Point at = in_view(scene, tile);
    if (at.x < 0) return;
    click(at, button);
  }
  // The screen point in the middle of the tile once the player has the tile in view on the open
  // map: where it stands, else with the view moved (as a click on the minimap moves it) to put the
  // tile at one of a few places of the screen in turn. {-1, -1} and a failure when none is open.
  Z_Point in_view(Tile_Scene& scene, Z_Point tile) {
    const Z_Point middle = grid_to_scene(tile) + Z_Point{52, 26};
    const Z_Point size = scene.size();
    // The middle of the tile, else a point of its diamond nearer another side (a tile at the map's
    // edge shows only its inner half).
    auto open_point = [&](Z_Point& s) {
      for (const Z_Point d : {Z_Point{0, 0}, Z_Point{26, 0}, Z_Point{-26, 0}, Z_Point{0, 13}, Z_Point{0, -13}}) {
        const Z_Point p = scene.scene_to_screen(middle + d);
        if (p.x >= 2 && p.y >= 2 && p.x < size.x - 2 && p.y < size.y - 2 && !covered(scene, p) &&
            pick_tile(scene.screen_to_scene(p)) == tile) {
          s = p;
          return true;
        }
      }
      s = scene.scene_to_screen(middle);
      return false;
    };
    Z_Point s;
    if (open_point(s)) return s;
    for (const Z_Point eighths :
         {Z_Point{2, 2}, Z_Point{6, 2}, Z_Point{2, 6}, Z_Point{6, 6}, Z_Point{4, 2}, Z_Point{4, 6}, Z_Point{1, 4},
          Z_Point{7, 4}, Z_Point{1, 1}, Z_Point{7, 7}, Z_Point{7, 1}, Z_Point{1, 7}}) {
      const Z_Point target{size.x * eighths.x / 8, size.y * eighths.y / 8};
      const Z_Point shift{static_cast<int32_t>(static_cast<float>(size.x / 2 - target.x) * scene.zoom_),
                          static_cast<int32_t>(static_cast<float>(size.y / 2 - target.y) * scene.zoom_)};
      scene.center_on(middle + shift);
      if (open_point(s)) return s;
    }
    std::string over;
    for (const auto& item : scene.ui_items())
      if (item->contains(s.x, s.y))
        over += std::string(" ") + typeid(*item).name() + " " + std::to_string(item->bounds_.left) + "," +
                std::to_string(item->bounds_.top) + "," + std::to_string(item->bounds_.right) + "," +
                std::to_string(item->bounds_.bottom);
    ADD_FAILURE() << "the tile " << tile.x << " " << tile.y << " shows nowhere on the open map; last at " << s.x << " "
                  << s.y << " under" << over;
    return {-1, -1};
  }
  // Whether an interface item of the map lies over the screen point and keeps a click there from
  // the map: the top bar where one of its pieces lies, any other item within its bounds.
  static bool covered(const Tile_Scene& scene, Z_Point p) {
    for (const auto& item : scene.ui_items()) {
      if (!item->contains(p.x, p.y)) continue;
      if (item.get() != scene.hud_top_) return true;
      if (scene.hud_top_->covers(p)) return true;
      std::vector<Z_Button*> all;
      buttons_of(*item, all);
      for (const Z_Button* b : all)
        if (b->contains(p.x, p.y)) return true;
    }
    return false;
  }
  // A screen point of the open map, for the middle clicks that turn the tool.
  Z_Point open_map_point(Tile_Scene& scene) {
    const Z_Point size = scene.size();
    for (int32_t y = 1; y < 8; ++y)
      for (int32_t x = 1; x < 8; ++x) {
        const Z_Point p{size.x * x / 8, size.y * y / 8};
        if (!covered(scene, p) && scene.tile_at(pick_tile(scene.screen_to_scene(p)))) return p;
      }
    ADD_FAILURE() << "no open map on the screen";
    return {size.x / 2, size.y / 2};
  }
  // Whether the item's middle lies on the screen.
  static bool visible(const Tile_Scene& scene, const Z_Ui_Item& item) {
    const Z_Point m{(item.bounds_.left + item.bounds_.right) / 2, (item.bounds_.top + item.bounds_.bottom) / 2};
    return !item.bounds_.empty() && m.x >= 0 && m.y >= 0 && m.x < scene.size().x && m.y < scene.size().y;
  }
  // A left click on the button's middle, through the window as the event loop hands it on; a
  // button that is not on the screen, or lies under another item, fails.
  void press_button(Tile_Scene& scene, Z_Button* button) {
    if (!button) {
      ADD_FAILURE() << "no such button";
      return;
    }
    const Z_Bounds& b = button->bounds_;
    const Z_Point m{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    if (!visible(scene, *button)) {
      ADD_FAILURE() << "the button is not on the screen";
      return;
    }
    click(m, 1);
  }
  // The buttons among an item's children, depth first in the order they were added.
  static void buttons_of(Z_Ui_Item& item, std::vector<Z_Button*>& out) {
    for (auto& child : item.children_) {
      if (auto* b = dynamic_cast<Z_Button*>(child.get())) out.push_back(b);
      buttons_of(*child, out);
    }
  }
  static Z_Button* first_button(Z_Ui_Item& item) {
    std::vector<Z_Button*> all;
    buttons_of(item, all);
    return all.empty() ? nullptr : all.front();
  }
  static Z_Button* button_with_id(Z_Ui_Item& item, int32_t id) {
    std::vector<Z_Button*> all;
    buttons_of(item, all);
    for (Z_Button* b : all)
      if (b->action_.id == id) return b;
    return nullptr;
  }
  static Z_Button* button_for(Z_Ui_Item& item, const Z_Atom* record) {
    std::vector<Z_Button*> all;
    buttons_of(item, all);
    for (Z_Button* b : all)
      if (b->action_.data == record) return b;
    return nullptr;
  }

  // The pointer moved to the point, a press, the window's held report and the release, all handed
  // to the application's window as its event loop hands them on (button 1 left, 2 right, 3 middle).
  void click(Z_Point at, int button) {
    move_pointer(at);
    mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, at, button);
    ALLEGRO_EVENT timer{};
    timer.type = ALLEGRO_EVENT_TIMER;
    whale_->window_->handle_event(timer);
    mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, at, button);
  }
  void move_pointer(Z_Point at) {
    if (at == pointer_) return;
    ALLEGRO_EVENT event{};
    event.type = ALLEGRO_EVENT_MOUSE_AXES;
    event.mouse.x = at.x;
    event.mouse.y = at.y;
    event.mouse.dx = at.x - pointer_.x;
    event.mouse.dy = at.y - pointer_.y;
    pointer_ = at;
    whale_->window_->handle_event(event);
  }
  void mouse_event(int type, Z_Point at, int button) {
    ALLEGRO_EVENT event{};
    event.type = static_cast<ALLEGRO_EVENT_TYPE>(type);
    event.mouse.x = at.x;
    event.mouse.y = at.y;
    event.mouse.button = static_cast<unsigned>(button);
    // Presses a second apart: two clicks on one point are never a double click.
    clock_ += 1.0;
    event.mouse.timestamp = clock_;
    whale_->window_->handle_event(event);
  }
  // The wheel turned by the notches with the pointer at the point.
  void turn_wheel(Z_Point at, int notches) {
    move_pointer(at);
    ALLEGRO_EVENT event{};
    event.type = ALLEGRO_EVENT_MOUSE_AXES;
    event.mouse.x = at.x;
    event.mouse.y = at.y;
    event.mouse.dz = notches;
    whale_->window_->handle_event(event);
  }
  // A bound key's signal as the map hears it when the key comes up.
  static void press_signal(Tile_Scene& scene, Signal s) {
    int id = static_cast<int>(s);
    scene.on_signal_up(id);
  }
  Z_Point pointer_{0, 0};
  double clock_ = 0.0;
  // The rows are played by the hand rather than through the build tool's checks.
  bool by_hand_ = false;
  // The quotas set by the hand through a store's window.
  int32_t quotas_by_hand_ = 0;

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
      const float before = scene.zoom_;
      turn_wheel(open_map_point(scene), zoom_in_ ? 1 : -1);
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
          open_window_by_hand(scene, building);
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
        open_window_by_hand(scene, building);
      }
    } else if (const std::string placed = placing_page(guide); !placed.empty()) {
      // The page asks for a building of a kind: one on the first free place of the map's
      // north-east, away from the plan's streets.
      auto* kind = atom(placed);
      if (!kind) return;
      for (int32_t y = 2; y < scene.tile_y_ / 4; ++y)
        for (int32_t x = scene.tile_x_ - 3; x >= scene.tile_x_ / 2; --x)
          if (guide.atom() && placing_page(guide) == placed && scene.free2build(kind, {x, y}, 0) != 0) {
            if (!build_by_hand(scene, kind, {x, y}, 0)) ADD_FAILURE() << "refused: " << placed;
            return;
          }
    } else if (const int32_t k = guide.step_count(); k != -1) {
      const A_Guide_Building* wanted = guide.atom()->guide_buildings_[static_cast<size_t>(k)];
      const std::vector<Z_Point> places = guide.positions_[static_cast<size_t>(k)];
      auto* kind = atom(wanted->building_);
      for (Z_Point p : places)
        if (!kind || !build_by_hand(scene, kind, p, 0)) {
          ADD_FAILURE() << "the guide's place " << p.x << " " << p.y << " is refused";
          guide.exit();
          return;
        }
    }
  }
  // Clicks the building with no tool, which opens its window, and closes the window again.
  void open_window_by_hand(Tile_Scene& scene, Building* building) {
    close_everything(scene);
    click_tile(scene, building->pos_);
    if (!scene.popup_) ADD_FAILURE() << "a click opens no window of " << building->get_atom()->name();
    scene.close_popup();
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
        while (next < plan.size() && plan[next].tick + shift <= t) {
          if (by_hand_)
            act(scene, plan[next++]);
          else
            apply(scene, plan[next++]);
        }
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
    std::string held;
    if (scene.mission_)
      for (const A_Goods* goods : scene.mission_->target_goods_atoms_)
        if (goods && static_cast<size_t>(goods->id()) < scene.game_.warehouses_goods_.size())
          held += ", " + goods->name() + " held " +
                  std::to_string(scene.game_.warehouses_goods_[static_cast<size_t>(goods->id())]);
    if (scene.mission_)
      for (const auto* level : scene.mission_->target_level_atoms_)
        if (level) held += ", houses at " + level->name() + " " + std::to_string(scene.game_.houses_at_level(level));
    return "population " + std::to_string(scene.game_.total_population_) + ", money " +
           std::to_string(scene.game_.money_) + held;
  }
};
