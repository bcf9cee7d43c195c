// A play map whose test buildings offer a window that counts what the map asks of it, for the tests
// of the building window and of what else the map shows over itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "buildings/building.h"
#include "core/z_signals.h"
#include "defs/a_build_all.h"
#include "game/map_fixture.h"
#include "game/popup.h"

// A window that shows one building and counts what the map asks of it.
class Test_Window : public Popup {
 public:
  Test_Window(Z_Point at, Building* shown) : Popup({200, 100}), shown_(shown) {
    position_ = at;
    bounds_ = {at.x, at.y, at.x + 200, at.y + 100};
    ++made_;
  }
  static inline int made_ = 0;
  Building* source() const override { return shown_; }
  void update() override { ++updates_; }
  void clear_highlight() override { ++cleared_; }
  Building* shown_;
  int updates_ = 0;
  int cleared_ = 0;
};

// A building that offers a window at the map's remembered place, or none.
class Window_Building : public Building {
 public:
  Window_Building(int32_t id, A_Build_All* atom, bool offers) : Building(id, atom, {2, 4}, 0), offers_(offers) {}
  Popup* create_popup() override { return offers_ ? new Test_Window(tscene()->popup_pos_, this) : nullptr; }
  bool offers_;
};

class Map_Windows : public Map_Test {
 protected:
  void SetUp() override {
    Map_Test::SetUp();
    kind_ = building_kind<A_Build_Passive>("base::hall");
    field_kind_ = building_kind<A_Build_Field>("base::field");
    activate({grid_, surface_, kind_, field_kind_});
    play_map();
  }
  void TearDown() override {
    if (map_) end_map();
    buildings_.clear();
    Map_Test::TearDown();
  }
  Tile_Scene& play_map() {
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, false, 0.0f);
    map_->init_empty({10, 10}, {}, {}, {});
    map_->game_.employees_pending_ = false;
    return *map_;
  }
  Window_Building* building(bool offers = true) {
    buildings_.push_back(
        std::make_unique<Window_Building>(900 + static_cast<int32_t>(buildings_.size()), kind_, offers));
    return buildings_.back().get();
  }
  Test_Window* window() const { return static_cast<Test_Window*>(map_->popup_); }
  void signal_up(Signal s) {
    int id = static_cast<int>(s);
    map_->on_signal_up(id);
  }
  // What the application's window asks before it confines the pointer to the display.
  bool confines_mouse() { return tscene() && !tscene()->escape_menu_open(); }

  A_Build_Passive* kind_ = nullptr;
  A_Build_Field* field_kind_ = nullptr;
  // Destroyed before the map ends.
  std::vector<std::unique_ptr<Window_Building>> buildings_;
};
