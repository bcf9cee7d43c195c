// The monument windows' stand-ins.
#include "monuments/mn_popup.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include "defs/a_mn.h"
#include "defs/a_mn_floor.h"
#include "game/tile_scene.h"
#include "monuments/monument.h"
#include "core/z_check.h"

namespace {
constexpr Z_Point window_size{420, 300};
constexpr int window_layer = 104;

void set_up(Z_Ui_Item& item, Z_Point position) {
  item.layer_ = window_layer;
  item.bounds_ = {position.x, position.y, position.x + window_size.x, position.y + window_size.y};
}

void draw_panel(const Z_Bounds& bounds, ALLEGRO_COLOR colour) {
  if (!al_get_current_display() || bounds.empty()) return;
  const float l = static_cast<float>(bounds.left), t = static_cast<float>(bounds.top);
  const float r = static_cast<float>(bounds.right), b = static_cast<float>(bounds.bottom);
  al_draw_filled_rectangle(l, t, r, b, colour);
  al_draw_rectangle(l + 1, t + 1, r - 1, b - 1, al_map_rgb(220, 200, 120), 2.0f);
}
}  // namespace

Monument_Popup::Monument_Popup(Monument* monument, Z_Point position) : Popup(window_size), monument_(monument) {
  position_ = position;
  set_up(*this, position);
}

void Monument_Popup::draw() { draw_panel(bounds_, al_map_rgb(90, 80, 120)); }

void Monument_Popup::push_history(bool force) {
  if (!monument_) return;
  if (monument_->changed_ || force) ++history_;
  monument_->changed_ = false;
}

Monument* Monument_Popup::monument_checked() {
  Z_ASSERT_AS(monument_, "monument_");
  monument_->changed_ = false;
  return monument_;
}

void Monument_Popup::clear_history() { history_ = 0; }

void Monument_Popup::refresh_part_marks() { ++part_mark_refreshes_; }

void Monument_Popup::remove_detail_rows(Z_Point, A_Mn_Group*) {
  selected_slot_ = -1;
  if (!monument_) return;
  monument_->clear_step_cost();
  monument_->mark_range_tiles();
}

void Monument_Popup::press_first_tab() {
  Tile_Scene* map = tscene();
  if (!map) return;
  // The build tab's first tool: the kind's first floor, or the piece tool when it has none.
  A_Mn_Floor* floor = nullptr;
  if (monument_ && monument_->atom_ && !monument_->atom_->floors_.empty()) floor = monument_->atom_->floors_[0];
  if (floor)
    map->set_tool(7, floor);
  else
    map->set_tool(8, nullptr);
}

Mn_Tmpl_Popup::Mn_Tmpl_Popup(Monument* monument, Z_Point position) : Popup(window_size), monument_(monument) {
  position_ = position;
  set_up(*this, position);
}

void Mn_Tmpl_Popup::draw() { draw_panel(bounds_, al_map_rgb(80, 110, 120)); }

Mn_Finished_Popup::Mn_Finished_Popup(Monument* monument, Z_Point position) : Popup(window_size), monument_(monument) {
  position_ = position;
  set_up(*this, position);
}

void Mn_Finished_Popup::draw() { draw_panel(bounds_, al_map_rgb(130, 110, 60)); }
