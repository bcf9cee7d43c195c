// The monument window's colour pair (slot buttons, swatch panels, swap), the picker's answer, and
// the detail marks with which the map's detail tool finds, prices and targets a part's slots.
#include <algorithm>

#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "defs/a_goods_all.h"
#include "defs/a_mn.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_group.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "monuments/mn_popup.h"
#include "monuments/monument.h"

using namespace popup_parts;

namespace {
using Image = int32_t A_Ui_Texture::*;

// The palette entry's swatch: white tinted with the colour, or the empty swatch for a clear entry.
std::unique_ptr<Z_Ui_Item> swatch(Z_Point at, const A_Mn* atom, int32_t index) {
  // The conditional yields a temporary copy of the palette, kept alive by the reference until the
  // function returns. Without an atom the palette is empty, so every index ends at the empty
  // swatch.
  const auto& palette = atom ? atom->colors_real_ : std::vector<ALLEGRO_COLOR>{};
  const bool valid = index >= 0 && static_cast<size_t>(index) < palette.size();
  // A negative index, one past the end and an entry with alpha exactly 0 all give the same empty
  // picture.
  if (!valid || palette[static_cast<size_t>(index)].a == 0.0f) return picture(at, image(&A_Ui_Texture::mn_color_empty));
  auto item = std::make_unique<Z_Ui_Tinted_Item>(at);
  item->tint_ = palette[static_cast<size_t>(index)];
  if (const Z_Flat_Texture* white = image(&A_Ui_Texture::mn_color_white)) item->add_texture_ref(white, {0, 0});
  return item;
}

// A state picture: the frame with the swatch laid on it.
std::unique_ptr<Z_Ui_Item> framed(Image frame, Z_Point swatch_at, const A_Mn* atom, int32_t index, Image over) {
  auto item = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  if (const Z_Flat_Texture* f = image(frame)) item->add_texture_ref(f, {0, 0});
  item->add_child(swatch(swatch_at, atom, index));
  if (over) item->add_child(picture(swatch_at, image(over)));
  return item;
}

// Drops the hover look and shows the current state's picture afresh. The callers use it just
// before the button's panel is hidden, so that it does not come back highlighted.
void show_normal(Z_Button& button) {
  button.flags_ &= ~Z_Button::flag_hovered;
  button.hide_state_items();
  button.show_state_item();
}
}  // namespace

bool Monument_Color_Button::mouse_up(Z_Mouse_Record& rec) {
  if (rec.third == popup_parts::right_button_code) {
    show_normal(*this);
    if (owner_) owner_->close_color_panels();
    return true;
  }
  // The code one below the right button's takes the normal click path. Any other button is refused
  // with false.
  if (rec.third == popup_parts::right_button_code - 1) return Z_Button::mouse_up(rec);
  return false;
}

// ---- Slots and panels ----

void Monument_Popup::build_color_button(int32_t slot) {
  Z_Ui_Item* body = section_bodies_[1];
  Z_ASSERT_AS(slot >= 0 && slot < 2, "color_idx < color_buttons_.size()");
  // The swatch pictures are fixed when a button is built, so a colour change replaces the whole
  // button. Pointers to the old one must not be kept across this call.
  if (color_buttons_[slot]) {
    body->show_child(color_buttons_[slot], true);
    body->remove_child(color_buttons_[slot]);
    color_buttons_[slot] = nullptr;
  }
  Z_ASSERT_AS(!color_buttons_[slot], "! color_buttons_[color_idx]");
  // Before scaling, slot 0 stands at y 57 and slot 1 at y 57 + 51 = 108.
  auto made = std::make_unique<Monument_Color_Button>(scaled(182.0f, 57.0f + 51.0f * static_cast<float>(slot)), this);
  const int32_t c = colors_[slot];
  const Z_Point at = scaled(4, 4), pressed_at = scaled(5, 5);
  // State 1 is a slot with its panel closed, state 0 one with its panel open. The pressed picture
  // moves the swatch by one unit each way.
  made->add_state_full(1, framed(&A_Ui_Texture::mn_frame_tr_i, at, mn_atom_, c, nullptr),
                       framed(&A_Ui_Texture::mn_frame_tr_h, at, mn_atom_, c, nullptr),
                       framed(&A_Ui_Texture::mn_frame_tr_p, pressed_at, mn_atom_, c, nullptr));
  made->add_state_full(0, framed(&A_Ui_Texture::mn_frame_tr_a, at, mn_atom_, c, nullptr),
                       framed(&A_Ui_Texture::mn_frame_tr_h, at, mn_atom_, c, nullptr),
                       framed(&A_Ui_Texture::mn_frame_tr_p, pressed_at, mn_atom_, c, nullptr));
  // A new button always starts closed; a caller that rebuilds a slot with an open panel has to set
  // its state back, as swap_colors does.
  made->set_state(1);
  made->action_.value = slot;
  made->click_listener_ = this;
  made->click_handler_ = action_handler<Monument_Popup, &Monument_Popup::on_color_button>();
  color_buttons_[slot] = body->add_child_as(std::move(made));
}

void Monument_Popup::build_color_panel(int32_t slot) {
  Z_ASSERT_AS(!color_picker_[slot], "! color_picker_[color_idx]");
  auto panel = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  panel->layer_ = 5;
  // The panel is a child of the window, not of the section body, so on_color_button has to work
  // out its place relative to the window.
  Z_Ui_Item& p = *add_child(std::move(panel));
  const size_t n = mn_atom_ ? mn_atom_->colors_real_.size() : 0;
  for (size_t k = 0; k < n; ++k) {
    const int32_t index = static_cast<int32_t>(k);
    // Swatches fill rows of four: index 5 is column 1, row 1, at (43, 43) before scaling.
    auto swatch_button = std::make_unique<Monument_Color_Button>(
        scaled(43.0f * static_cast<float>(k % 4), 43.0f * static_cast<float>(k / 4)), this);
    const Z_Point at = scaled(1, 1);
    swatch_button->add_state_full(
        2, framed(&A_Ui_Texture::mn_color_frame, at, mn_atom_, index, &A_Ui_Texture::mn_color_shadow),
        framed(&A_Ui_Texture::mn_color_frame_h, at, mn_atom_, index, &A_Ui_Texture::mn_color_shadow),
        framed(&A_Ui_Texture::mn_color_frame_p, at, mn_atom_, index, &A_Ui_Texture::mn_color_shadow));
    // The value carries the slot and the id the palette index; pick_color reads both back.
    swatch_button->action_.value = slot;
    swatch_button->action_.id = index;
    swatch_button->click_listener_ = this;
    swatch_button->click_handler_ = action_handler<Monument_Popup, &Monument_Popup::pick_color>();
    p.add_child(std::move(swatch_button));
  }
  hide_child(&p, true);
  color_picker_[slot] = &p;
}

// Returns the section to its plain view and may be called with no panel open. Without a section
// body only the slot buttons and panels are reset.
void Monument_Popup::close_color_panels() {
  Z_Ui_Item* body = section_bodies_[1];
  for (Monument_Color_Button* b : color_buttons_)
    if (b && b->current_key() != 1) b->set_state(1);
  for (Z_Ui_Item* panel : color_picker_)
    if (panel) hide_child(panel, true);
  if (!body) return;
  // The marks stand in for the size, variant and tool buttons while a panel is open, so one set is
  // shown exactly when the other is hidden.
  auto swap_view = [body](const std::vector<Z_Button*>& buttons, const std::vector<Z_Ui_Item*>& marks, bool panel) {
    for (Z_Button* b : buttons) panel ? body->hide_child(b, true) : body->show_child(b, true);
    for (Z_Ui_Item* m : marks) panel ? body->show_child(m, true) : body->hide_child(m, true);
  };
  swap_view(size_buttons_, size_marks_, false);
  swap_view(variant_buttons_, variant_marks_, false);
  swap_view(tool_buttons_, tool_marks_, false);
}

void Monument_Popup::on_color_button(Z_Button_Action& action) {
  // Slot and key are read before the panels close, because closing puts the slot buttons back to
  // state 1.
  const int32_t slot = action.value;
  const int key = action.key;
  close_color_panels();
  // Only key 0 opens a panel; any other key leaves everything closed, so a second click on an open
  // slot just shuts it.
  if (key != 0 || slot < 0 || slot > 1 || !color_buttons_[slot]) return;
  // The close above has reset this button too, so its open state is set again here.
  color_buttons_[slot]->set_state(0);
  Z_Ui_Item* body = section_bodies_[1];
  Z_Ui_Item* panel = color_picker_[slot];
  show_child(panel, true);
  set_child_position(panel, body->position_ - position_ + scaled(6, 29));
  for (Z_Button* b : size_buttons_) body->hide_child(b, true);
  for (Z_Button* b : variant_buttons_) body->hide_child(b, true);
  for (Z_Button* b : tool_buttons_) body->hide_child(b, true);
  for (Z_Ui_Item* m : size_marks_) body->show_child(m, true);
  for (Z_Ui_Item* m : variant_marks_) body->show_child(m, true);
  for (Z_Ui_Item* m : tool_marks_) body->show_child(m, true);
}

void Monument_Popup::pick_color(Z_Button_Action& action) {
  // Done first, while the swatch's panel is still showing.
  if (action.button) show_normal(*action.button);
  const int32_t slot = action.value;
  Z_ASSERT_AS(slot >= 0 && slot < 2, "color_idx < static_cast<int>(colors_.size())");
  colors_[slot] = action.id;
  monument_->set_color(slot, action.id);
  close_color_panels();
  // Rebuilt last, from the colour stored above; the new button starts in state 1, which matches
  // the closed panel.
  build_color_button(slot);
}

void Monument_Popup::swap_colors(Z_Button_Action&) {
  // Rebuilding resets both buttons to state 1, so their states are saved here and restored by
  // slot. The colours change places but an open panel stays with its slot.
  const int keys[2] = {color_buttons_[0] ? color_buttons_[0]->current_key() : 1,
                       color_buttons_[1] ? color_buttons_[1]->current_key() : 1};
  std::swap(colors_[0], colors_[1]);
  monument_->colors_[0] = colors_[0];
  monument_->colors_[1] = colors_[1];
  for (int32_t slot = 0; slot < 2; ++slot) {
    build_color_button(slot);
    color_buttons_[slot]->set_state(keys[slot]);
  }
}

std::pair<int32_t, int32_t> Monument_Popup::chosen_colours() {
  const Tile_Scene* map = tscene();
  // The cast gives null both for no popup and for a popup of another kind, so either case ends in
  // the default pair.
  const auto* window = map ? dynamic_cast<const Monument_Popup*>(map->popup()) : nullptr;
  if (!window) return {0, 0};
  return {window->colors_[0], window->colors_[1]};
}

// ---- Picker ----

void Monument_Popup::pick_piece(A_Mn_Piece*, Z_Point tile) {
  // The piece itself is not used: the tile and the shown level are enough to find the floor and
  // its colours.
  A_Mn_Floor* floor = nullptr;
  int32_t colours[2] = {0, 0};
  // A special piece belongs to no floor: the pick leaves the choice as it was.
  if (!monument_->floor_at(&floor, colours, tile, level_) || !floor) return;
  apply_pick(floor, {colours[0], colours[1]});
}

void Monument_Popup::apply_pick(const A_Mn_Floor* floor, std::pair<int32_t, int32_t> colours) {
  // Closing first also brings back the size and variant buttons that an open panel hides.
  close_color_panels();
  // If no button offers the floor's size, all of them end in state 1 and chosen() returns null for
  // that column.
  for (Z_Button* b : size_buttons_) b->set_state(b->action_.data == floor->group_size_ ? 0 : 1);
  for (Z_Button* b : variant_buttons_) b->set_state(b->action_.data == floor->group_variant_ ? 0 : 1);
  colors_[0] = colours.first;
  colors_[1] = colours.second;
  // The picked pair is what the next parts are painted with.
  monument_->set_color(0, colours.first);
  monument_->set_color(1, colours.second);
  // The slots are rebuilt only after colors_ is set, since their swatches are drawn from it.
  build_color_button(0);
  build_color_button(1);
}

// ---- Detail marks ----

bool Monument_Popup::is_marked(const void* part, int32_t slot) const {
  // Parts are matched by address and each has at most one entry, so the first match decides the
  // answer.
  for (const auto& [marked, marks] : part_marks_)
    if (marked == part)
      return std::any_of(marks.begin(), marks.end(), [slot](const Part_Mark& m) { return m.slot == slot; });
  return false;
}

// The hovered slot and the monument's step cost are dropped together; hover_detail starts here
// before it prices a new slot.
void Monument_Popup::clear_hover() {
  hover_part_ = nullptr;
  hover_slot_ = -1;
  monument_->clear_step_cost();
  monument_->mark_range_tiles();
}

void Monument_Popup::refresh_part_marks() {
  // The list is rebuilt from nothing and holds the addresses of parts inside the monument's
  // stacks, so it has to be refreshed after parts are removed or moved in storage. With any tool
  // type but 10 it stays empty.
  part_marks_.clear();
  const Tile_Scene* map = tscene();
  if (map && map->tool_.type_ == 10) {
    const Z_Atom* tool_atom = map->tool_.atom_;
    // A null group means removal: occupied slots are then marked instead of the slots that accept
    // the group.
    const A_Mn_Group* group =
        tool_atom && tool_atom->atom_inherits(AT_mn_group) ? static_cast<const A_Mn_Group*>(tool_atom) : nullptr;
    for (Monument::Part_Stack& stack : monument_->parts_)
      for (Monument::Part_Entry& entry : stack) {
        Mn_Piece& part = entry.first;
        const A_Mn_Piece_Part* atom = part.get_atom();
        const int32_t top = entry.second;
        const int32_t bottom = Monument::part_bottom(entry);
        if (!atom || (top != level_ && bottom != level_)) continue;
        std::vector<Part_Mark> marks;
        for (size_t k = 0; k < atom->detail_atoms_.size(); ++k) {
          const bool up = k < atom->detail_uppers_.size() && atom->detail_uppers_[k];
          // Upper slots belong to the part's top level, the others to its bottom. A part from
          // level 2 to 3 offers only its upper slots at level 3 and only the rest at level 2.
          if (!((up && top == level_) || (!up && bottom == level_))) continue;
          const int32_t slot = static_cast<int32_t>(k);
          bool marked = false;
          if (group) {
            // A slot qualifies when one of its possible details is of the group, whether or not it
            // already holds a detail.
            for (const A_Mn_Detail* d : atom->detail_atoms_[k]) marked = marked || (d && d->group_detail_ == group);
          } else {
            marked = std::any_of(part.details_.begin(), part.details_.end(),
                                 [slot](const Mn_Piece_Detail& d) { return d.slot == slot; });
          }
          if (marked) marks.push_back({slot, part.slot_point(slot)});
        }
        if (!marks.empty()) part_marks_.emplace_back(&part, std::move(marks));
      }
  }
  // A hover whose slot is still marked keeps its price. The check compares addresses only and does
  // not read the hovered part.
  if (hover_part_ && !is_marked(hover_part_, hover_slot_)) clear_hover();
}

void Monument_Popup::add_price(const A_Mn_Group* group, int32_t sign) {
  if (!group) return;
  // Stops at the shorter of the two lists and skips null goods. An amount of 5 with sign -1 is
  // offered as -5, a refund.
  for (size_t i = 0; i < group->part_price_goods_.size() && i < group->part_price_amount_.size(); ++i)
    if (const A_Goods_All* goods = group->part_price_goods_[i])
      monument_->add_tool_price(goods->id(), sign * group->part_price_amount_[i]);
}

void Monument_Popup::hover_detail(Z_Point point, A_Mn_Group* group) {
  clear_hover();
  for (const auto& [part, marks] : part_marks_)
    for (const Part_Mark& mark : marks) {
      const int64_t dx = mark.point.x - point.x;
      const int64_t dy = mark.point.y - point.y;
      // 256 is 16 squared: an offset of (10, 12) gives 244 and is in reach, (12, 12) gives 288 and
      // is not. The first mark in reach wins, not the nearest.
      if (dx * dx + dy * dy > 256) continue;
      hover_part_ = part;
      hover_slot_ = mark.slot;
      if (group) {
        add_price(group, 1);
      } else {
        const auto& details = part->details_;
        const auto it =
            std::find_if(details.begin(), details.end(), [&](const Mn_Piece_Detail& d) { return d.slot == mark.slot; });
        // Without a group the marks must come from a refresh that also had none, as only then does
        // each marked slot hold a detail.
        Z_ASSERT_AS(it != details.end() && it->detail, "detail");
        add_price(it->detail->group_detail_, -1);
      }
      return;
    }
}
