// An editor map with a few building kinds of every drag family, a pointer the test moves, counted
// interface sounds and no pointer warps, for driving the map's tools and input without a display.
#pragma once

#include <functional>
#include <vector>

#include "buildings/building_fixture.h"
#include "buildings/building_kinds.h"
#include "defs/a_build_all.h"
#include "defs/a_house_level.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_scene.h"
#include "core/z_signals.h"

class Map_Input_Test : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    road_ = kind<A_Build_Path>("base::road", {1, 1}, 10);
    house_ = kind<A_Build_House>("base::hut", {2, 2}, 10);
    // A house needs a level to stand in play.
    house_level_ = add<A_House_Level>("base::hut.level");
    house_->levels_ = {house_level_};
    hall_ = kind<A_Build_Passive>("base::hall", {3, 3}, 10);
    altar_ = kind<A_Build_Passive>("base::altar", {2, 2}, 10);
    rock_ = kind<A_Build_Nature>("base::rock");
    edge_ = kind<A_Build_Bridge_Edge>("base::bridge_edge", {1, 1}, 5);
    fill_ = kind<A_Build_Bridge_Fill>("base::bridge_fill", {1, 1}, 5);
    center_ = kind<A_Build_Bridge_Center>("base::bridge_center", {1, 3}, 5);
    bridge_ = kind<A_Build_Bridge>("base::bridge", {1, 1}, 0);
    bridge_->edge_ = edge_;
    bridge_->fill_ = fill_;
    bridge_->center_ = center_;
    activate({grid_, other_grid_, surface_, road_, house_level_, house_, hall_, altar_, rock_, edge_, fill_, center_, bridge_});
    ui_services.mouse_position = [this] { return mouse_; };
    ui_services.play_sample = [this](const Z_Sample*, int) { ++sounds_; };
    ui_services.warp_mouse = [this](Z_Point p) { warps_.push_back(p); };
    new_map({20, 40});
    map_->game_.money_ = 1000000;
  }
  void TearDown() override {
    ui_services.mouse_position = nullptr;
    ui_services.play_sample = nullptr;
    ui_services.warp_mouse = nullptr;
    Building_Test::TearDown();
  }

  Building* put(A_Build_All* atom, Z_Point pos, int32_t rotation = 0) {
    EXPECT_NE(map_->free2build(atom, pos, rotation), 0) << atom->name();
    return map_->build(atom, pos, rotation, -1);
  }
  // Tile positions from diagonal coordinates, relative to a tile well inside the map.
  Z_Point origin() const { return {8, 20}; }
  Z_Point at_ij(int32_t di, int32_t dj) const {
    const Z_Point o = to_manhattan_pos(origin());
    return from_manhattan_pos({o.x + di, o.y + dj});
  }
  // The screen point at the middle of the tile.
  Z_Point screen_of(Z_Point tile) const { return map_->scene_to_screen(grid_to_scene(tile) + Z_Point{52, 26}); }

  Z_Mouse_Record record(Z_Point screen, int third, int fourth = 0) { return {screen.x, screen.y, third, fourth}; }
  void move_to(Z_Point tile) {
    // Keep the tile away from the bars at the screen's edges.
    Z_Point s = screen_of(tile);
    if (s.x < 300 || s.y < 200 || s.x > 1600 || s.y > 800) {
      map_->center_on(grid_to_scene(tile) + Z_Point{52, 26});
      s = screen_of(tile);
    }
    Z_Mouse_Record rec = record(s, s.x - mouse_.x, s.y - mouse_.y);
    mouse_ = s;
    map_->on_mouse_move(rec);
  }
  void hold_left(Z_Point tile) {
    move_to(tile);
    Z_Mouse_Record rec = record(mouse_, 228);
    map_->on_mouse_held(rec);
  }
  void release(int code) {
    Z_Mouse_Record rec = record(mouse_, code);
    map_->on_mouse_up(rec);
  }
  void press(int code) {
    Z_Mouse_Record rec = record(mouse_, code);
    map_->on_mouse_down(rec);
  }
  void signal_up(Signal s) {
    int id = static_cast<int>(s);
    map_->on_signal_up(id);
  }
  void signal_down(Signal s) {
    int id = static_cast<int>(s);
    map_->on_signal_down(id);
  }
  // Planned positions in diagonal coordinates relative to the origin.
  std::vector<Z_Point> planned_ij() const {
    const Z_Point o = to_manhattan_pos(origin());
    std::vector<Z_Point> out;
    for (const Placement& p : map_->planned_) out.push_back(to_manhattan_pos(p.pos) - o);
    return out;
  }

  A_Build_Path* road_ = nullptr;
  A_House_Level* house_level_ = nullptr;
  A_Build_House* house_ = nullptr;
  A_Build_Passive* hall_ = nullptr;
  A_Build_Passive* altar_ = nullptr;
  A_Build_Nature* rock_ = nullptr;
  A_Build_Bridge_Edge* edge_ = nullptr;
  A_Build_Bridge_Fill* fill_ = nullptr;
  A_Build_Bridge_Center* center_ = nullptr;
  A_Build_Bridge* bridge_ = nullptr;
  Z_Point mouse_{0, 0};
  int sounds_ = 0;
  std::vector<Z_Point> warps_;
};
