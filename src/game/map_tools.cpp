// The map's current tool: choosing, turning and leaving it, and what the left button does with it
// while held and when released.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "buildings/building.h"
#include "catalogues/a_audio.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "defs/a_grid_nature.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "game/popup.h"
#include "media/z_item_scene.h"
#include "media/z_scene.h"
#include "monuments/mn_popup.h"
#include "monuments/monument.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
// Placed one after another along a dragged line or rectangle instead of one at a time.
bool is_drag_kind(const A_Build_All* atom) {
  // These kinds are gathered in planned_ by tool_held and built by tool_released; other kinds are
  // built by tool_held at once.
  switch (atom->atom_type()) {
    case AT_build_path:
    case AT_build_irrig:
    case AT_build_irrig_bridge:
    case AT_build_house:
    case AT_build_field:
    case AT_build_pasture:
    case AT_build_decor:
    case AT_build_bridge:
      return true;
    default:
      return false;
  }
}

// Whether the tile lies within the footprint widened by k tiles on every side (diagonal
// coordinates: the footprint reaches from its anchor toward smaller i and j).
bool within_grown_footprint(const Building& building, Z_Point tile, int32_t k) {
  // With the anchor at (10, 10), a size of 2 by 2 and k = 22, both coordinates may run from 10 - 2
  // + 1 - 22 = -13 to 10 + 22 = 32.
  const Z_Point a = to_manhattan_pos(building.pos_);
  const Z_Point t = to_manhattan_pos(tile);
  return t.x <= a.x + k && t.x >= a.x - building.size_.x + 1 - k && t.y <= a.y + k &&
         t.y >= a.y - building.size_.y + 1 - k;
}

// What the player's build tool placed, one line a building, so that a game can be followed from
// its log.
void log_built(const A_Build_All* atom, Z_Point pos) {
  z_message() << ("Built " + atom->name() + " at " + std::to_string(pos.x) + " " + std::to_string(pos.y));
}
}  // namespace

void Tile_Scene::play_release_sound() {
  Game_Data* data = Game_Data::instance_;
  if (!data || !data->audio_atom_) return;
  play_ui_sample(data->audio_sample(data->audio_atom_->release_generic_));
}

// Null when the tool has no atom or one that is not a building, such as a grid kind, so callers
// can use it to ask whether the tool builds.
A_Build_All* Tile_Scene::tool_build_atom() const {
  if (!tool_.atom_ || !tool_.atom_->atom_inherits(AT_build_all)) return nullptr;
  return static_cast<A_Build_All*>(tool_.atom_);
}

// Handles the resting mouse as if it had just moved, so that a changed tool or plan shows without
// waiting for a real movement.
bool Tile_Scene::replay_mouse_move() {
  const Z_Point mouse = ui_mouse_position();
  Z_Mouse_Record rec{mouse.x, mouse.y, 0, 0};
  return on_mouse_move(rec);
}

// Every change of tool goes through here, leaving a tool included (type 0, no atom). The order
// matters: the old tool's items, tints and plan are cleared before the new previews are made, and
// the window hears of the change once the new tool stands.
bool Tile_Scene::set_tool(int32_t type, Z_Atom* atom) {
  const int32_t old_type = tool_.type_;
  // Read before tool_.atom_ is replaced, because tool_build_atom looks at the current atom.
  A_Build_All* old_atom = tool_build_atom();
  tool_.type_ = type;
  tool_.atom_ = atom;
  tool_.rotation_ = 0;
  tool_.preview_size_ = {-1, -1};
  tool_.hover_ = {-1, -1};
  close_context_menu();

  // The context menu offers the last building left that has no entry of its own there.
  if (old_type == 1 && old_atom && old_atom != last_build_atom_) {
    const auto& own = game_.context_buildings_;
    if (std::find(own.begin(), own.end(), old_atom) == own.end()) last_build_atom_ = old_atom;
  }

  remove_count_label();
  remove_placing_hint();
  // Nothing may still show the old images when they go.
  if (tool_.overlay_) tool_.overlay_->clear_textures();
  for (Z_Scene_Item* item : tool_.items_) delete_scene_item(item);
  tool_.items_.clear();
  reset_tints();
  // A drag that was not released yet is dropped with its tool, so the new tool cannot build or
  // remove the old positions.
  planned_.clear();
  clear_monument_tool();

  // A template that cannot be made for the rotation drops the tool.
  if (is_monument_tool(type) && !choose_monument_tool()) return set_tool(0, nullptr);
  make_tool_previews();

  if (popup_) popup_->on_tool_changed(old_type, type);
  // The removal cursor falls back to the ordinary one when its image is missing.
  cursor_ = type == 2 && ui_assets.cursor_remove ? ui_assets.cursor_remove : ui_assets.cursor_base;
  // Leaving the monument tools ends the window's undo history.
  if (!(type >= 7 && type <= 11) && popup_ && popup_->monument())
    if (auto* window = dynamic_cast<Monument_Popup*>(popup_)) window->clear_history();
  return replay_mouse_move();
}

// Turns the tool by a quarter, from 3 back to 0. Tools not listed in the switch keep their
// rotation and merely get their hover state renewed.
bool Tile_Scene::rotate_tool() {
  tool_.preview_size_ = {-1, -1};
  switch (tool_.type_) {
    case 1:
    case 12:
    case 6:
    case 8:
    case 10:
      tool_.rotation_ = (tool_.rotation_ + 1) % 4;
      // The building's picture is made again for the new rotation.
      if ((tool_.type_ == 1 || tool_.type_ == 12) && tool_build_atom()) {
        // The overlay lets go of its textures first, because assigning owned_previews_[0] below
        // destroys the old picture. previews_[0] is then pointed at the new one, or it would keep
        // the address of the destroyed picture.
        if (tool_.overlay_) tool_.overlay_->clear_textures();
        for (Z_Scene_Item* item : tool_.items_) delete_scene_item(item);
        tool_.items_.clear();
        tool_.owned_previews_[0] = make_building_preview(tool_build_atom(), tool_.rotation_);
        tool_.previews_[0] = tool_.owned_previews_[0].get();
        make_range_items();
      }
      break;
    case 13:
      tool_.rotation_ = (tool_.rotation_ + 1) % 4;
      if (!rotate_template_tool()) return set_tool(0, nullptr);
      break;
    default:
      break;
  }
  tool_.hover_ = {-1, -1};
  return replay_mouse_move();
}

// Undoes one thing a call, the first that applies: context menu, adviser, tool, goods layer,
// ground overlay, build menu. Returns false when there was nothing left to close.
bool Tile_Scene::cancel_tool() {
  if (screens_->context_menu_open()) {
    close_context_menu();
    return true;
  }
  if (screens_->adviser_open()) {
    close_adviser();
    return true;
  }
  if (tool_.type_ >= 7 && tool_.type_ <= 11) {
    // The monument window takes its tools with it.
    if (popup_)
      close_popup();
    else
      set_tool(0, nullptr);
    return true;
  }
  if (tool_.type_ != 0) {
    set_tool(0, nullptr);
    return true;
  }
  if (info_layer_ != -1) {
    screens_->layers_reset();
    info_layer_ = -1;
    return true;
  }
  // Unlike leaving a goods layer, leaving a ground overlay also invalidates the ground.
  if (map_layer_ != Info_Layer::none) {
    screens_->overlays_reset();
    map_layer_ = Info_Layer::none;
    invalidate_ground();
    return true;
  }
  return screens_->close_build_menus();
}

// Acts while the button is down. Single buildings and painting take effect here; drags and
// removals just start a plan in planned_ that tool_released carries out. Returns false solely for
// a build tool off the map.
bool Tile_Scene::tool_held(Tile* tile, Z_Point pos) {
  switch (tool_.type_) {
    case 1:
    case 12: {
      if (!tile) return false;
      Z_ASSERT_AS(tool_.atom_ && tool_.atom_->atom_inherits(AT_build_all), "tool_.atom_->atom_inherits(AT_build_all)");
      A_Build_All* atom = tool_build_atom();
      if (is_drag_kind(atom)) {
        // Enters the start of the drag, and a second position once the mouse has left the start
        // tile. With two or more positions in the plan nothing is added here.
        if (planned_.empty() || (planned_.size() == 1 && !(planned_[0].pos == pos))) {
          planned_.push_back({pos, tool_.rotation_, atom});
          tool_.hover_ = {-1, -1};
          replay_mouse_move();
        }
        return true;
      }
      // A result of 0 means the building cannot stand here; the press is then ignored without a
      // message.
      if (free2build(atom, pos, tool_.rotation_) != 0) {
        Building* building = build(atom, pos, tool_.rotation_, -1);
        log_built(atom, pos);
        if (tool_.type_ == 12) {
          // The site store joins the monument whose window chose the tool; the window is rebuilt
          // between ticks to show it.
          Z_ASSERT_AS(building->get_atom()->atom_inherits(AT_build_mn_warehouse),
                      "building->get_atom()->atom_inherits(AT_build_mn_warehouse)");
          Z_ASSERT_AS(popup_, "popup_");
          Monument* monument = popup_->monument() ? popup_->monument() : popup_->monument_tmpl();
          Z_ASSERT_AS(monument, "popup_->monument() || popup_->monument_tmpl()");
          monument->set_warehouse(building);
          reopen_popup_requested_ = true;
        }
      }
      return true;
    }
    case 2:
      // Rotation -1 and a null atom mark a position to be cleared rather than built on.
      if (planned_.empty()) planned_.push_back({pos, -1, nullptr});
      return true;
    case 3: {
      const Z_Point mouse = ui_mouse_position();
      const Z_Point corner = screen_to_grid(screen_to_scene(mouse));
      if (corner.x >= grid_x_ || corner.y >= grid_y_) return true;
      if (tool_.atom_ && tool_.atom_->atom_inherits(AT_grid)) {
        set_grid(corner, static_cast<A_Grid*>(tool_.atom_));
      } else {
        // No atom at all is valid here: paint_grid then clears the corner's nature.
        Z_ASSERT_AS(!tool_.atom_ || tool_.atom_->atom_inherits(AT_grid_nature), "tool_.atom_");
        paint_grid(corner, static_cast<A_Grid_Nature*>(tool_.atom_));
      }
      return true;
    }
    default:
      return true;
  }
}

bool Tile_Scene::tool_released(Tile* tile, Z_Point pos) {
  switch (tool_.type_) {
    case 0:
      if (tile->building_)
        open_building_popup(tile->building_);
      else if (tile->monument_)
        open_monument_popup(tile->monument_);
      return true;
    case 1:
    case 12: {
      A_Build_All* atom = tool_build_atom();
      // A bridge is built whole or not at all: it needs at least two positions, and each must have
      // an atom and be free before the first piece is placed. Other dragged kinds fill whatever
      // positions are free.
      const bool whole_bridge = atom && atom->atom_type() == AT_build_bridge;
      bool allowed = true;
      if (whole_bridge) {
        allowed = planned_.size() >= 2;
        for (const Placement& p : planned_)
          if (!p.atom || free2build(p.atom, p.pos, p.rotation) == 0) allowed = false;
      }
      // Each position is tested again right before it is built, since pieces placed earlier in
      // this loop may have taken its ground.
      if (allowed)
        for (const Placement& p : planned_)
          if (p.atom && free2build(p.atom, p.pos, p.rotation) != 0) {
            build(p.atom, p.pos, p.rotation, -1);
            log_built(p.atom, p.pos);
          }
      planned_.clear();
      return true;
    }
    case 2: {
      tool_.hover_ = {-1, -1};
      // A plan of one tile on a bridge piece grows to the bridge's tiles, so one click removes the
      // whole bridge. A longer plan is taken as it is.
      if (planned_.size() == 1) {
        const Tile* first = tile_at(planned_[0].pos);
        if (first && is_bridge_piece(first->building_))
          for (Z_Point p : bridge_tiles(planned_[0].pos)) planned_.push_back({p, -1, nullptr});
      }
      // The plan is moved out and planned_ emptied first, so the removals and the mouse replay
      // below no longer see it.
      const std::vector<Placement> plan = std::move(planned_);
      planned_.clear();
      for (const Placement& p : plan) {
        Tile* at = tile_at(p.pos);
        if (!at) continue;
        if (at->building_ && can_remove(at->building_)) {
          remove_building(at->building_, true);
        } else if (at->monument_) {
          // A monument is not removed here; the screens put the question to the player.
          screens_->ask_monument_removal(at->monument_->id_);
        }
      }
      replay_mouse_move();
      return true;
    }
    case 4: {
      Z_ASSERT_AS(popup_, "popup_");
      Building* source = popup_->source();
      Z_ASSERT_AS(source && source->get_atom()->atom_inherits(AT_build_shrine),
                  "popup_->source()->get_atom()->atom_inherits(AT_build_shrine)");
      // The checkpoint must be a road within 22 tiles of the shrine's footprint: a 2 by 2 shrine
      // reaches over 22 + 2 + 22 = 46 tiles each way. Other clicks do nothing.
      if (tile && within_grown_footprint(*source, pos, 22) && is_road_building(tile->building_)) {
        popup_->refresh_route_highlight(tile->pos_);
        play_release_sound();
        tool_.hover_ = {-1, -1};
        replay_mouse_move();
      }
      return true;
    }
    case 5:
      // Caravan checkpoints must be warehouses, a monument's site store included, and have no
      // range limit here.
      if (popup_ && tile && tile->building_) {
        const int32_t type = tile->building_->get_atom()->atom_type();
        if (type == AT_build_warehouse || type == AT_build_mn_warehouse) {
          popup_->refresh_route_highlight(tile->pos_);
          play_release_sound();
        }
      }
      return true;
    case 14: {
      // Slots 0-3 index the ground ends directly and 4-7 the navy ends less 4, so map_end_ 5 sets
      // navy_ends_[1]. These are the ends validate_map looks for.
      const int32_t slot = std::clamp(tool_.map_end_, 0, 7);
      if (slot < 4) {
        ground_ends_[slot] = pos;
        z_warning() << "Ground map end set for direction [" << slot << "] at " << pos;
      } else {
        navy_ends_[slot - 4] = pos;
        z_warning() << "Navy map end set for direction [" << slot - 4 << "] at " << pos;
      }
      return true;
    }
    default:
      return true;
  }
}
