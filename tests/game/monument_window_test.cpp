// The monument editing window on the map: its sections and sizes, the floor, piece and detail
// tools it hands the map, the colour pair and the picker, the per-tick cost rows, the levels and
// the undo history.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "buildings/mn_warehouse.h"
#include "core/z_signals.h"
#include "core/z_var.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "game/monuments_map_fixture.h"
#include "game/transport_event.h"
#include "hud/window_content_fixture.h"
#include "media/z_item_advanced.h"

namespace {
class Monument_Window : public Monuments_Map {
 protected:
  void SetUp() override {
    Monuments_Map::SetUp();
    plain_ = add<A_Mn_Group>("base::mng.plain");
    fancy_ = add<A_Mn_Group>("base::mng.fancy");
    ornament_ = add<A_Mn_Group>("base::mng.ornament");
    store_ = kind<A_Build_Mn_Warehouse>("base::site.store", {1, 1});
    floor_->group_variant_ = plain_;
    floor2_->group_variant_ = plain_;
    floor3_ = add<A_Mn_Floor>("base::mn.floor.moss");
    floor3_->group_size_ = size1_;
    floor3_->group_variant_ = fancy_;
    floor3_->pieces_ = floor_pieces("moss", 18);
    flag_->group_detail_ = ornament_;
    mn_->floors_ = {floor_, floor2_, floor3_};
    mn_->details_ = {flag_};
    mn_->warehouse_ = store_;
    stone_ = add<A_Goods>("base::goods.stone");
    stone_->goods_id_ = 0;
    game_data_->all_goods_ = {stone_};

    std::vector<Z_Atom*> kit = active_kit();
    kit.insert(kit.end(), {plain_, fancy_, ornament_, store_, floor3_});
    for (A_Mn_Piece* p : floor3_->pieces_) kit.insert(kit.end(), {p, p->parts_[0][0]});
    activate(kit);
    store_->capacity_by_goods_ = {40};
    end_map();
    new_map({20, 40});
    map_->game_.money_ = 1000000;
  }
  void TearDown() override {
    game_data_->all_goods_.clear();
    v_ui_scale.set("1");
    Monuments_Map::TearDown();
  }

  // One goods kind: every floor part costs 2 stone, an ornament 1.
  void price_kit() {
    for (A_Mn_Group* g : {size1_, size2_, ornament_}) {
      g->part_price_goods_ = {stone_};
      g->part_price_amount_ = {g == ornament_ ? 1 : 2};
    }
    for (A_Mn_Floor* f : {floor_, floor2_, floor3_})
      for (A_Mn_Piece* p : f->pieces_)
        for (A_Mn_Piece_Part* part : p->parts_[0]) {
          part->price_goods_ = &f->group_size_->part_price_goods_;
          part->price_amounts_ = &f->group_size_->part_price_amount_;
        }
  }
  Monument_Popup* open(Monument* monument) {
    map_->open_monument_popup(monument);
    return dynamic_cast<Monument_Popup*>(map_->popup());
  }
  // The monument's window once a site store holding that stock of stone was placed with it (the
  // window reopens with its cost rows), every edit priced.
  Monument_Popup* open_with_store(Monument* monument, int32_t stock) {
    price_kit();
    map_->open_monument_popup(monument);
    map_->set_tool(12, store_);
    hold_left(at_ij(1, 1));
    EXPECT_NE(monument->warehouse(), nullptr);
    if (monument->warehouse()) monument->warehouse()->storage_ = {stock};
    map_->serve_popup_requests();
    return dynamic_cast<Monument_Popup*>(map_->popup());
  }
  // A left click as the toolkit gives it: the button's next state, then its handler.
  static void click(Z_Button* button, int code = 228) {
    Z_Mouse_Record rec{0, 0, code, 0};
    button->mouse_up(rec);
  }
  // One stroke of the current tool over a tile.
  void stroke(Z_Point tile) {
    move_to(tile);
    press(228);
    hold_left(tile);
    release(228);
  }
  Monument* with_floor() {
    Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
    EXPECT_TRUE(monument->place_floor_tool(floor_, inner_corner(monument), 0));
    return monument;
  }
  Z_Point inner_corner(const Monument* monument) const { return tile_grid_corner(monument->pos_, 0); }
  size_t floor_count(const Monument* monument) const {
    size_t n = 0;
    for (const auto& stack : monument->floors_) n += stack.size();
    return n;
  }
  static std::vector<int> keys(const std::vector<Z_Button*>& buttons) {
    std::vector<int> out;
    for (Z_Button* b : buttons) out.push_back(b->current_key());
    return out;
  }

  A_Mn_Group* plain_ = nullptr;
  A_Mn_Group* fancy_ = nullptr;
  A_Mn_Group* ornament_ = nullptr;
  A_Mn_Floor* floor3_ = nullptr;
  A_Build_Mn_Warehouse* store_ = nullptr;
  A_Goods* stone_ = nullptr;
};

TEST_F(Monument_Window, a_bare_monument_opens_collapsed_with_the_site_store_button_and_the_removal_tool) {
  Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  Monument_Popup* window = open(monument);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->sections_open_[0]);
  for (int s = 1; s < 4; ++s) EXPECT_FALSE(window->sections_open_[s]) << s;
  EXPECT_EQ(map_->tool_.type_, 9);
  ASSERT_NE(window->site_store_button_, nullptr);
  EXPECT_EQ(window->goods_icons_[0], nullptr);
  EXPECT_EQ(window->price_texts_[1], nullptr);
  // Every toggle stays inactive and does nothing.
  for (int s = 0; s < 4; ++s) {
    Z_Ui_Item* item = window->sections_open_[s] ? window->section_bodies_[s] : window->section_headers_[s];
    for (auto& child : item->children_)
      if (auto* toggle = dynamic_cast<Z_Button*>(child.get());
          toggle && toggle->action_.value == s && toggle->click_handler_ && toggle->states_.size() == 2)
        EXPECT_EQ(toggle->current_key(), 4);
    Z_Button_Action action;
    action.value = s;
    window->on_section_toggle(action);
  }
  EXPECT_TRUE(window->sections_open_[0]);
  EXPECT_FALSE(window->sections_open_[1]);
  // The site-store button hands the map the store tool; the placed store reopens the window with
  // its cost rows, every section open.
  click(window->site_store_button_);
  EXPECT_EQ(map_->tool_.type_, 12);
  hold_left(at_ij(1, 1));
  ASSERT_NE(monument->warehouse(), nullptr);
  ASSERT_TRUE(map_->reopen_popup_requested_);
  map_->serve_popup_requests();
  window = dynamic_cast<Monument_Popup*>(map_->popup());
  ASSERT_NE(window, nullptr);
  EXPECT_NE(window->goods_icons_[0], nullptr);
  EXPECT_EQ(window->site_store_button_, nullptr);
  for (int s = 0; s < 4; ++s) EXPECT_TRUE(window->sections_open_[s]) << s;
  EXPECT_EQ(map_->tool_.type_, 7);
  EXPECT_EQ(map_->tool_.atom_, floor_) << "the first size and variant groups";
}

TEST_F(Monument_Window, sections_take_their_sizes_and_stack_under_the_top_panel_at_any_scale) {
  struct Row {
    const char* scale;
    int32_t top, info, build, pieces;
  };
  // One objective group: info 188 + 22; two sizes, one variant: build 120 + 51 · 2; pieces 94.
  for (const Row& row : {Row{"1", 131, 210, 222, 94}, Row{"1.5", 196, 315, 333, 141}}) {
    SCOPED_TRACE(row.scale);
    v_ui_scale.set(row.scale);
    Monument* monument = with_floor();
    Monument_Popup* window = open(monument);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->body_height(0), 210);
    EXPECT_EQ(window->body_height(1), 222);
    EXPECT_EQ(window->body_height(2), 94);
    EXPECT_EQ(window->body_height(3), 94);
    const Z_Point origin = window->position_;
    EXPECT_EQ(window->section_bodies_[0]->position_.y - origin.y, row.top);
    EXPECT_EQ(window->section_bodies_[1]->position_.y - origin.y, row.top + row.info);
    EXPECT_EQ(window->section_bodies_[2]->position_.y - origin.y, row.top + row.info + row.build);
    EXPECT_EQ(window->section_bodies_[3]->position_.y - origin.y, row.top + row.info + row.build + row.pieces);
    // The second size button stands a row of 51 below the first.
    ASSERT_EQ(window->size_buttons_.size(), 2u);
    EXPECT_EQ(window->size_buttons_[1]->position_.y - window->size_buttons_[0]->position_.y,
              static_cast<int>(108.0f * v_ui_scale.float_value()) - static_cast<int>(57.0f * v_ui_scale.float_value()))
        << "each place truncated on its own";
    map_->close_popup();
    map_->remove_monument(monument, true);
  }
}

TEST_F(Monument_Window, the_build_section_offers_sizes_by_level_and_falls_back_to_the_piece_tool) {
  Monument* monument = with_floor();
  Monument_Popup* window = open(monument);
  ASSERT_NE(window, nullptr);
  // No table: every size on every level.
  EXPECT_EQ(window->offered_sizes(), (std::vector<A_Mn_Group*>{size1_, size2_}));
  EXPECT_EQ(window->offered_variants(), (std::vector<A_Mn_Group*>{plain_, fancy_}));
  EXPECT_EQ(keys(window->size_buttons_), (std::vector<int>{0, 1}));
  EXPECT_EQ(keys(window->tool_buttons_), (std::vector<int>{0, 1, 1, 1}));
  // The second size with the second variant names no floor: the piece tool without a piece.
  click(window->size_buttons_[1]);
  click(window->variant_buttons_[1]);
  EXPECT_EQ(map_->tool_.type_, 8);
  EXPECT_EQ(map_->tool_.atom_, nullptr);
  click(window->size_buttons_[0]);
  EXPECT_EQ(map_->tool_.type_, 7);
  EXPECT_EQ(map_->tool_.atom_, floor3_);

  // A table that lists the small size on the ground only: the next level offers nothing.
  mn_->allowed_size2height_atoms_ = {size1_};
  mn_->allowed_size2height_values_ = {0};
  Z_Button_Action action;
  window->level_up(action);
  EXPECT_EQ(window->level_, 18);
  EXPECT_TRUE(window->size_buttons_.empty());
  EXPECT_TRUE(window->section_bodies_[1]->has_child(window->floor_cover_)) << "the no-more-floors cover";
  window->level_down(action);
  EXPECT_EQ(window->offered_sizes(), std::vector<A_Mn_Group*>{size1_});
  EXPECT_FALSE(window->section_bodies_[1]->has_child(window->floor_cover_));
  mn_->allowed_size2height_atoms_.clear();
  mn_->allowed_size2height_values_.clear();
}

TEST_F(Monument_Window, apply_swaps_the_levels_variant_records_one_entry_and_never_stays_selected) {
  Monument* monument = with_floor();
  Monument_Popup* window = open(monument);
  ASSERT_NE(window, nullptr);
  const size_t entries = window->history_.size();
  click(window->variant_buttons_[1]);
  click(window->tool_buttons_[3]);
  EXPECT_EQ(window->tool_buttons_[3]->current_key(), 1);
  monument = window->monument();
  bool swapped = false;
  for (const auto& stack : monument->floors_)
    for (const auto& e : stack) swapped = swapped || e.first == floor3_;
  EXPECT_TRUE(swapped);
  EXPECT_EQ(window->history_.size(), entries + 1);
  EXPECT_EQ(map_->tool_.type_, 7) << "the tool it had";
}

TEST_F(Monument_Window, colour_slots_open_and_close_their_panels_and_the_pair_paints_new_parts) {
  Monument* monument = with_floor();
  Monument_Popup* window = open(monument);
  ASSERT_NE(window, nullptr);
  // Palette entry 0 is clear: its slot shows the empty swatch, not a tinted one.
  auto tinted = [](Z_Button* b) {
    for (auto& child : b->shown_item()->children_)
      if (dynamic_cast<Z_Ui_Tinted_Item*>(child.get())) return true;
    return false;
  };
  EXPECT_FALSE(tinted(window->color_buttons_[0]));
  click(window->color_buttons_[0]);
  EXPECT_TRUE(window->has_child(window->color_picker_[0]));
  EXPECT_EQ(window->color_buttons_[0]->current_key(), 0);
  EXPECT_TRUE(window->section_bodies_[1]->has_hidden_child(window->size_buttons_[0]));
  EXPECT_TRUE(window->section_bodies_[1]->has_child(window->size_marks_[0]));
  click(window->color_buttons_[0]);
  EXPECT_FALSE(window->has_child(window->color_picker_[0])) << "a second click closes it";
  EXPECT_TRUE(window->section_bodies_[1]->has_child(window->size_buttons_[0]));

  // A right click on a swatch closes the panels and keeps the window.
  click(window->color_buttons_[1]);
  auto* swatch = dynamic_cast<Z_Button*>(window->color_picker_[1]->children_[1].get());
  ASSERT_NE(swatch, nullptr);
  click(swatch, 229);
  EXPECT_FALSE(window->has_child(window->color_picker_[1]));
  EXPECT_FALSE(map_->close_popup_requested_);

  // Choosing: slot 1 takes palette entry 2, the monument the same.
  click(window->color_buttons_[1]);
  click(dynamic_cast<Z_Button*>(window->color_picker_[1]->children_[2].get()));
  EXPECT_EQ(window->colors_[1], 2);
  EXPECT_EQ(monument->colors_[1], 2);
  EXPECT_TRUE(tinted(window->color_buttons_[1]));
  // Swap keeps each slot's look (slot 0 open, slot 1 closed) and exchanges the pair.
  click(window->color_buttons_[0]);
  Z_Button_Action action;
  window->swap_colors(action);
  EXPECT_EQ(window->color_buttons_[0]->current_key(), 0);
  EXPECT_EQ(window->color_buttons_[1]->current_key(), 1);
  EXPECT_EQ(monument->colors_[0], 2);
  EXPECT_EQ(monument->colors_[1], 0);
  // A floor laid now takes the pair.
  window->close_color_panels();
  map_->set_tool(7, floor_);
  stroke(at_ij(-2, -1));
  monument = window->monument();
  bool painted = false;
  for (const auto& stack : monument->parts_)
    for (const auto& e : stack) painted = painted || e.first.color_a_ == 2;
  EXPECT_TRUE(painted);
}

TEST_F(Monument_Window, new_parts_and_apply_take_the_windows_colours_also_after_an_undo) {
  Monument* monument = with_floor();
  Monument_Popup* window = open(monument);
  ASSERT_NE(window, nullptr);
  click(window->color_buttons_[0]);
  click(dynamic_cast<Z_Button*>(window->color_picker_[0]->children_[2].get()));
  ASSERT_EQ(window->colors_[0], 2);
  auto coloured = [&](int32_t colour) {
    size_t n = 0;
    for (const auto& stack : window->monument()->parts_)
      for (const auto& e : stack) n += e.first.color_a_ == colour ? 1 : 0;
    return n;
  };
  map_->set_tool(7, floor_);
  stroke(at_ij(-2, -1));
  const size_t painted = coloured(2);
  ASSERT_GT(painted, 0u);
  // The undo reads the monument back from its record, which holds no colours: the painted parts
  // are gone. (The new monument may stand at the old one's address, so addresses tell nothing.)
  window->undo();
  ASSERT_NE(window->monument(), nullptr);
  EXPECT_EQ(coloured(2), 0u);
  EXPECT_EQ(window->monument()->colors_[0], 2) << "the new monument keeps the window's pair";
  stroke(at_ij(-2, -1));
  EXPECT_EQ(coloured(2), painted) << "the same floor laid again, in the chosen colour";
  // The parts follow the window's pair, whatever the monument holds.
  window->monument()->colors_[0] = 1;
  stroke(at_ij(-1, -3));
  EXPECT_EQ(coloured(1), 0u);
  EXPECT_GT(coloured(2), painted);

  // Apply after an undo repaints the level in the chosen colour, not in entry 0.
  window->undo();
  window->undo();
  ASSERT_EQ(window->history_pos_, 0);
  ASSERT_EQ(coloured(2), 0u);
  click(window->variant_buttons_[1]);
  click(window->tool_buttons_[3]);
  size_t level_parts = 0;
  for (const auto& stack : window->monument()->parts_)
    for (const auto& e : stack)
      if (e.second == 18) {
        ++level_parts;
        EXPECT_EQ(e.first.color_a_, 2);
      }
  EXPECT_GT(level_parts, 0u);
}

TEST_F(Monument_Window, the_title_row_has_a_lock_and_a_close_button_that_closes_the_window) {
  Monument_Popup* window = open(with_floor());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->lock_button_, nullptr);
  ASSERT_NE(window->close_button_, nullptr);
  EXPECT_TRUE(window->has_child(window->lock_button_));
  EXPECT_TRUE(window->has_child(window->close_button_));
  EXPECT_EQ(window->close_button_->position_ - window->position_, (Z_Point{278 - 27, -3}));
  EXPECT_EQ(window->lock_button_->position_ - window->position_, (Z_Point{-3, -3}));
  // The lock shows the map's lock and switches it.
  const bool locked = map_->popup_locked_;
  EXPECT_EQ(window->lock_button_->current_key(), locked ? 0 : 1);
  click(window->lock_button_);
  EXPECT_EQ(map_->popup_locked_, !locked);
  click(window->lock_button_);
  EXPECT_EQ(map_->popup_locked_, locked);
  click(window->close_button_);
  EXPECT_TRUE(map_->close_popup_requested_);
  map_->serve_popup_requests();
  EXPECT_EQ(map_->popup(), nullptr);
}

TEST_F(Monument_Window, the_picker_follows_a_floor_part_and_leaves_a_special_piece_alone) {
  Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  for (Z_Point c : {tile_grid_corner(at_ij(-1, -1), 0), tile_grid_corner(at_ij(-1, -1), 1),
                    tile_grid_corner(at_ij(-1, -1), 2), tile_grid_corner(at_ij(-1, -1), 3)})
    monument->place_floor_tool(floor2_, c, 0);
  monument->colors_[0] = 1;
  monument->colors_[1] = 2;
  Monument_Popup* window = open(monument);
  ASSERT_NE(window, nullptr);
  monument->colors_[0] = monument->colors_[1] = 0;
  window->colors_[0] = window->colors_[1] = 0;
  Mn_Piece* part = monument->part_above(at_ij(-1, -1), 0);
  ASSERT_NE(part, nullptr);
  part->color_a_ = 1;
  part->color_b_ = 2;
  window->pick_piece(part->piece()->atom, at_ij(-1, -1));
  EXPECT_EQ(keys(window->size_buttons_), (std::vector<int>{1, 0}));
  EXPECT_EQ(window->colors_[0], 1);
  EXPECT_EQ(window->colors_[1], 2);
  // A piece that belongs to no floor: nothing changes.
  window->pick_piece(big_, at_ij(-1, -1));
  EXPECT_EQ(keys(window->size_buttons_), (std::vector<int>{1, 0}));
  // The map's picker reaches the window on release.
  click(window->size_buttons_[0]);
  click(window->tool_buttons_[2]);
  EXPECT_EQ(map_->tool_.type_, 11);
  move_to(at_ij(-1, -1));
  press(228);
  release(228);
  EXPECT_EQ(keys(window->size_buttons_), (std::vector<int>{1, 0}));
  EXPECT_EQ(map_->tool_.type_, 11) << "the picker stays";
}

TEST_F(Monument_Window, the_detail_tool_marks_hovers_prices_and_sets_slots) {
  Monument* monument = with_floor();
  // The edits are paid from a store that holds enough.
  Monument_Popup* window = open_with_store(monument, 20);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->part_marks_.empty()) << "no marks but with the detail tool";
  click(window->detail_buttons_[1]);
  ASSERT_EQ(map_->tool_.type_, 10);
  EXPECT_EQ(map_->tool_.atom_, ornament_);
  // The floor's parts face up with their top at 18: nothing on the ground level.
  EXPECT_TRUE(window->part_marks_.empty());
  Z_Button_Action action;
  window->level_up(action);
  ASSERT_EQ(window->level_, 18);
  ASSERT_FALSE(window->part_marks_.empty());
  const auto& [part, marks] = window->part_marks_.front();
  ASSERT_EQ(marks.size(), 1u);
  const Z_Point pin = marks[0].point;
  EXPECT_TRUE(window->is_marked(part, 0));
  window->hover_detail(pin + Z_Point{16, 0}, ornament_);
  EXPECT_EQ(window->hover_part_, part);
  EXPECT_EQ(window->hover_slot_, 0);
  ASSERT_EQ(monument->tool_price_.size(), 1u);
  EXPECT_EQ(monument->tool_price_[0].second, 1) << "the group's price";
  window->hover_detail(pin + Z_Point{17, 0}, ornament_);
  EXPECT_EQ(window->hover_part_, nullptr);

  // Holding over the hovered slot sets the group's detail; the removal tool takes it off again.
  window->hover_detail(pin, ornament_);
  monument = window->monument();
  map_->monument_tool_held(map_->scene_to_screen(pin));
  ASSERT_EQ(part->details_.size(), 1u);
  EXPECT_EQ(part->details_[0].detail, flag_);
  EXPECT_TRUE(monument->changed_);
  click(window->detail_buttons_[0]);
  EXPECT_EQ(map_->tool_.type_, 10);
  EXPECT_EQ(map_->tool_.atom_, nullptr);
  ASSERT_EQ(window->part_marks_.size(), 1u) << "the slot holding a detail";
  window->hover_detail(pin, nullptr);
  ASSERT_EQ(window->hover_part_, part);
  ASSERT_EQ(monument->tool_price_.size(), 1u);
  EXPECT_EQ(monument->tool_price_[0].second, -1) << "the detail's group refunded";
  map_->monument_tool_held(map_->scene_to_screen(pin));
  EXPECT_TRUE(part->details_.empty());
  EXPECT_TRUE(window->part_marks_.empty());
  EXPECT_EQ(window->hover_part_, nullptr);
  // Any other tool leaves no marks.
  click(window->detail_buttons_[1]);
  EXPECT_FALSE(window->part_marks_.empty());
  click(window->tool_buttons_[1]);
  EXPECT_TRUE(window->part_marks_.empty());
}

TEST_F(Monument_Window, a_button_held_over_a_pin_sets_and_pays_its_detail_once) {
  Monument* monument = with_floor();
  Monument_Popup* window = open_with_store(monument, 20);
  ASSERT_NE(window, nullptr);
  Mn_Warehouse* store = monument->warehouse();
  click(window->detail_buttons_[1]);
  Z_Button_Action action;
  window->level_up(action);
  ASSERT_FALSE(window->part_marks_.empty());
  Mn_Piece* part = window->part_marks_.front().first;
  const Z_Point pin = window->part_marks_.front().second[0].point;
  const size_t entries = window->history_.size();
  // One stroke: the press, ten reports of the held button over the pin, the release.
  window->hover_detail(pin, ornament_);
  ASSERT_EQ(window->hover_part_, part);
  for (int i = 0; i < 10; ++i) map_->monument_tool_held(map_->scene_to_screen(pin));
  map_->monument_tool_released(map_->scene_to_screen(pin));
  ASSERT_EQ(part->details_.size(), 1u);
  EXPECT_EQ(store->storage_[0], 19) << "the ornament's one stone, once";
  EXPECT_EQ(window->monument()->used_goods_[0], 1);
  EXPECT_EQ(window->history_.size(), entries + 1);
  // Turned another way, the slot takes the detail again, and pays for it.
  map_->tool_.rotation_ = 1;
  map_->monument_tool_held(map_->scene_to_screen(pin));
  EXPECT_EQ(part->details_[0].rotation, 1);
  EXPECT_EQ(store->storage_[0], 18);
}

// A quick click of a monument tool, its press and release both handled before the window's next
// tick, does what a stroke does: the release acts once as the held button would have, and the
// stroke is one undo step. A press the window took is not the map's: its release over the map
// changes nothing and records nothing.
TEST_F(Monument_Window, a_quick_click_of_each_monument_tool_acts_once_unless_the_window_took_the_press) {
  Monument* monument = with_floor();
  Monument_Popup* window = open_with_store(monument, 40);
  ASSERT_NE(window, nullptr);
  // Without a display the window has no pictures to take its bounds from: its panel is given
  // 300 x 500 pixels from its place, a press there is the window's.
  const Z_Bounds panel{window->position_.x, window->position_.y, window->position_.x + 300, window->position_.y + 500};
  const Z_Point on_window{window->position_.x + 150, window->position_.y + 250};
  const auto floors = [&] { return static_cast<int>(floor_count(window->monument())); };
  const auto big_parts = [&] {
    int n = 0;
    for (const Monument::Part_Stack& stack : window->monument()->parts_)
      for (const Monument::Part_Entry& entry : stack)
        if (entry.first.piece() && entry.first.piece()->atom == big_) ++n;
    return n;
  };
  const auto details = [&] {
    int n = 0;
    for (Monument::Part_Stack& stack : window->monument()->parts_)
      for (Monument::Part_Entry& entry : stack) n += static_cast<int>(entry.first.details_.size());
    return n;
  };
  // The screen point of a free tile of the area where the big piece fits.
  const auto where_big_fits = [&] {
    for (Z_Point t : window->monument()->area_) {
      Z_Point pos = t;
      int32_t rotation = 0;
      if (window->monument()->can_place_piece(big_, pos, rotation, 0) && pos == t) return t;
    }
    return Z_Point{-1, -1};
  };
  // The screen point of the first pin the detail tool marks, hovered.
  const auto first_pin = [&] {
    Z_Button_Action action;
    if (window->level_ == 0) window->level_up(action);
    if (window->part_marks_.empty()) return Z_Point{-1, -1};
    const Z_Point pin = window->part_marks_.front().second[0].point;
    window->hover_detail(pin, ornament_);
    return map_->scene_to_screen(pin);
  };
  struct Case {
    const char* what;
    int32_t tool;
    Z_Atom* atom;
    bool press_on_window;
    std::function<int()> count;
    int change;
  };
  const Z_Point floor_tile = at_ij(-2, -1);
  const Case cases[] = {
      {"a floor, pressed on the window", 7, floor_, true, floors, 0},
      {"a floor", 7, floor_, false, floors, 1},
      {"a removal, pressed on the window", 9, nullptr, true, floors, 0},
      {"a removal", 9, nullptr, false, floors, -1},
      {"a piece, pressed on the window", 8, special_, true, big_parts, 0},
      {"a piece", 8, special_, false, big_parts, 6},
      {"a detail, pressed on the window", 10, ornament_, true, details, 0},
      {"a detail", 10, ornament_, false, details, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map_->set_tool(c.tool, c.atom);
    ASSERT_EQ(map_->tool_.type_, c.tool);
    Z_Point target;
    if (c.tool == 8) {
      const Z_Point t = where_big_fits();
      ASSERT_NE(t, Z_Point(-1, -1));
      move_to(t);
      target = mouse_;
    } else if (c.tool == 10) {
      target = first_pin();
      ASSERT_NE(target, Z_Point(-1, -1));
      ASSERT_NE(window->hover_part_, nullptr);
    } else {
      move_to(floor_tile);
      target = mouse_;
    }
    window->bounds_ = panel;
    ASSERT_FALSE(window->bounds_.contains(target)) << "the tool's point lies on the map";
    const int before = c.count();
    const size_t entries = window->history_.size();
    mouse_ = c.press_on_window ? on_window : target;
    press(228);
    mouse_ = target;
    release(228);
    EXPECT_EQ(c.count() - before, c.change);
    EXPECT_EQ(window->history_.size(), entries + (c.change != 0 ? 1u : 0u));
  }
}

TEST_F(Monument_Window, the_detail_preview_is_the_first_picture_of_the_first_variant_at_every_draw) {
  Monument* monument = with_floor();
  Monument_Popup* window = open(monument);
  ASSERT_NE(window, nullptr);
  click(window->detail_buttons_[1]);
  Z_Button_Action action;
  window->level_up(action);
  ASSERT_FALSE(window->part_marks_.empty());
  Mn_Piece* part = window->part_marks_.front().first;
  window->hover_detail(window->part_marks_.front().second[0].point, ornament_);
  ASSERT_EQ(window->hover_part_, part);
  // A flag of three variants: the preview never draws one.
  Mode_Masque& flag = game_data_->masques_[static_cast<size_t>(flag_->masque_)];
  const int first = game_data_->masque_vars_[static_cast<size_t>(flag.vars[0])].first;
  const std::vector<int> vars = flag.vars;
  for (int v = 0; v < 2; ++v) {
    Z_Masque_Var other;
    other.first = first + 100 + v;
    game_data_->masque_vars_.push_back(other);
    flag.vars.push_back(static_cast<int>(game_data_->masque_vars_.size()) - 1);
  }
  const auto random = Z_Masque_Form::random_;
  int draws = 0;
  Z_Masque_Form::random_ = [&] {
    ++draws;
    return random ? random() : 0u;
  };
  for (int i = 0; i < 5; ++i) part->apply_detail_tool();
  Z_Masque_Form::random_ = random;
  EXPECT_EQ(draws, 0);
  for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(Mn_Piece::detail_preview_texture(flag_, r), first) << r;
  EXPECT_EQ(Mn_Piece::detail_preview_texture(nullptr, 0), -1);
  flag.vars = vars;
  game_data_->masque_vars_.resize(game_data_->masque_vars_.size() - 2);
}

TEST_F(Monument_Window, the_map_draws_the_pins_of_a_floor_at_the_level_its_top_carries) {
  // The floor's parts stand from 0 to 18 with their slots on top: the level 18 shows their pins,
  // drawn among the parts up to that level; from the ground they are parts above the level.
  Monument* monument = with_floor();
  const Monument::Part_Entry* floor_part = nullptr;
  for (const auto& stack : monument->parts_)
    if (!stack.empty()) floor_part = &stack.front();
  ASSERT_NE(floor_part, nullptr);
  ASSERT_EQ(floor_part->second, 18);
  struct Case {
    const char* pass;
    bool upper_pass;
    int32_t level;
    bool shown;
  };
  const Case cases[] = {{"up to the level", false, 18, true},
                        {"above the ground", true, 0, true},
                        {"above level 18", true, 18, false},
                        {"up to level 36", false, 36, false}};
  for (const Case& c : cases)
    EXPECT_EQ(Monument::at_shown_level(*floor_part, c.upper_pass, c.level), c.shown) << c.pass;
}

TEST_F(Monument_Window, each_tick_shows_the_price_against_the_stock_and_the_objectives) {
  Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  map_->open_monument_popup(monument);
  map_->set_tool(12, store_);
  hold_left(at_ij(1, 1));
  map_->serve_popup_requests();
  auto* window = dynamic_cast<Monument_Popup*>(map_->popup());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->price_texts_[0], nullptr);
  Mn_Warehouse* store = monument->warehouse();
  ASSERT_NE(store, nullptr);
  // A price against the stock: colour 1 when the store lacks goods, 0 when it holds them, 2 for a
  // refund, which shows its size.
  struct Row {
    int32_t amount, stock, colour;
    const char* price;
  };
  for (const Row& row : {Row{3, 2, 1, "3"}, Row{3, 5, 0, "3"}, Row{-2, 0, 2, "2"}}) {
    store->storage_ = {row.stock};
    monument->tool_price_ = {{stone_, row.amount}};
    window->update();
    EXPECT_EQ(window->price_texts_[0]->colour_, row.colour) << row.amount << " " << row.stock;
    EXPECT_EQ(window->price_texts_[0]->text_, row.price);
    EXPECT_EQ(window->stock_texts_[0]->text_, "/" + std::to_string(row.stock));
    const int renders = window->price_texts_[0]->renders();
    window->update();
    EXPECT_EQ(window->price_texts_[0]->renders(), renders);
  }
  // No price: row 0 shows the price text in colour 0, the stock texts are empty.
  monument->tool_price_.clear();
  window->update();
  EXPECT_EQ(window->price_texts_[0]->colour_, 0);
  EXPECT_EQ(window->stock_texts_[0]->text_, "");
  EXPECT_EQ(window->stock_texts_[1]->text_, "");
  EXPECT_EQ(window->price_texts_[1]->text_, "");
  // Objectives: colour 0 below the requirement; the finish button stays off.
  ASSERT_FALSE(window->objective_values_.empty());
  EXPECT_EQ(window->objective_values_[0]->colour_, 0);
  EXPECT_EQ(window->finish_button_->current_key(), 4);
  const int renders = window->objective_values_[0]->renders();
  window->update();
  window->update();
  EXPECT_EQ(window->objective_values_[0]->renders(), renders) << "an unchanged number is not drawn again";
}

TEST_F(Monument_Window, finishing_a_fulfilled_monument_shows_the_finished_window_next_tick) {
  category_->min_size_ = {0, 0};
  category_->objective_piece_amount_ = {0};
  Monument* monument = with_floor();
  Monument_Popup* window = open(monument);
  ASSERT_NE(window, nullptr);
  window->update();
  ASSERT_EQ(window->finish_button_->current_key(), 3);
  EXPECT_EQ(window->objective_values_[0]->colour_, 1);
  click(window->finish_button_);
  EXPECT_TRUE(monument->finished_);
  map_->serve_popup_requests();
  ASSERT_NE(map_->popup(), nullptr);
  EXPECT_EQ(map_->popup()->monument_finished(), monument);
}

TEST_F(Monument_Window, levels_step_through_the_heights_and_stop_at_both_ends) {
  Monument* monument = with_floor();
  Monument_Popup* window = open(monument);
  ASSERT_NE(window, nullptr);
  Z_Button_Action action;
  window->level_down(action);
  EXPECT_EQ(window->level_, 0);
  window->level_up(action);
  EXPECT_EQ(window->level_, 18);
  window->level_up(action);
  EXPECT_EQ(window->level_, 18) << "the highest level stays";
  window->level_down(action);
  EXPECT_EQ(window->level_, 0);
  window->level_ = 7;
  window->level_up(action);
  EXPECT_EQ(window->level_, 0) << "a level that is no height goes to the ground";
  window->level_ = 7;
  window->level_down(action);
  EXPECT_EQ(window->level_, 0);
  // The chosen groups and tool survive the rebuild.
  click(window->variant_buttons_[1]);
  click(window->tool_buttons_[1]);
  window->level_up(action);
  EXPECT_EQ(keys(window->variant_buttons_), (std::vector<int>{1, 0}));
  EXPECT_EQ(keys(window->tool_buttons_), (std::vector<int>{1, 0, 1, 1}));
  EXPECT_EQ(map_->tool_.type_, 9);
}

TEST_F(Monument_Window, the_history_undoes_and_redoes_whole_strokes) {
  Monument* monument = with_floor();
  Monument_Popup* window = open(monument);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->history_.size(), 1u);
  window->undo();
  EXPECT_EQ(window->monument(), monument) << "nothing to undo right after opening";
  window->redo();
  EXPECT_EQ(window->monument(), monument);
  // A stroke that changes nothing records nothing.
  map_->set_tool(9, nullptr);
  stroke(at_ij(3, 3));
  EXPECT_EQ(window->history_.size(), 1u);
  map_->set_tool(7, floor_);
  stroke(at_ij(-2, -1));
  const size_t two = floor_count(window->monument());
  EXPECT_EQ(window->history_.size(), 2u);
  signal_up(Signal::undo);
  EXPECT_EQ(floor_count(window->monument()), 1u);
  signal_up(Signal::redo);
  EXPECT_EQ(floor_count(window->monument()), two);
  signal_up(Signal::undo);
  // Recording after an undo drops the redo tail.
  stroke(at_ij(-1, -3));
  EXPECT_EQ(window->history_.size(), 2u);
  EXPECT_EQ(window->history_pos_, 1);
  window->redo();
  EXPECT_EQ(window->history_pos_, 1);
  // A map turn leaves one entry; leaving the monument tools empties it.
  map_->rotate_map(1);
  EXPECT_EQ(window->history_.size(), 1u);
  map_->set_tool(0, nullptr);
  EXPECT_TRUE(window->history_.empty());
  EXPECT_EQ(window->history_pos_, -1);
}

TEST_F(Monument_Window, at_most_sixteen_entries_are_kept_so_twenty_edits_undo_fifteen_times) {
  Monument* monument = with_floor();
  Monument_Popup* window = open(monument);
  ASSERT_NE(window, nullptr);
  for (int i = 0; i < 20; ++i) {
    window->monument()->changed_ = true;
    window->push_history(false);
  }
  EXPECT_EQ(window->history_.size(), 16u);
  int undone = 0;
  for (int i = 0; i < 20; ++i) {
    const int32_t before = window->history_pos_;
    window->undo();
    if (window->history_pos_ != before) ++undone;
  }
  EXPECT_EQ(undone, 15);
}
}  // namespace

TEST_F(Monument_Window, undo_gives_the_goods_back_while_the_store_has_room_and_redo_takes_them_again) {
  Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  Monument_Popup* window = open_with_store(monument, 30);
  ASSERT_NE(window, nullptr);
  Mn_Warehouse* store = monument->warehouse();
  map_->set_tool(7, floor_);
  ASSERT_EQ(window->history_.size(), 1u) << "the reopened window's first entry";
  stroke(at_ij(-1, -1));
  const int32_t paid = 30 - store->storage_[0];
  ASSERT_GT(paid, 0);
  ASSERT_EQ(window->history_.size(), 2u);
  window->undo();
  EXPECT_EQ(store->storage_[0], 30);
  EXPECT_EQ(floor_count(window->monument()), 0u);
  // Redo takes them while the store holds them: one unit short leaves one unit with the count.
  store->storage_[0] = paid - 1;
  window->redo();
  EXPECT_EQ(store->storage_[0], 0);
  EXPECT_EQ(floor_count(window->monument()), 1u);
  // Undo with the store nearly full: only what fits goes back.
  store->storage_[0] = 40 - 1;
  window->undo();
  EXPECT_EQ(store->storage_[0], 40);
  // A redo from the full store takes through the store's own taking: the unit that opens room
  // tells the carriers once, the units after it do not.
  ASSERT_GT(paid, 1);
  std::vector<std::pair<int32_t, int32_t>> notices;
  map_->game_.transport_listener_ = [&](int32_t type, int32_t id, Building*) { notices.push_back({type, id}); };
  window->redo();
  map_->game_.transport_listener_ = nullptr;
  EXPECT_EQ(store->storage_[0], 40 - paid);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], (std::pair<int32_t, int32_t>{TET_goods_consumed, store->transport_id()}));
}

namespace {
// The window with a font for its texts, to measure what they cover.
class Monument_Window_Texts : public Monument_Window {
 protected:
  void SetUp() override {
    Monument_Window::SetUp();
    content_.install(*game_data_, game_data_->atom_system_, {});
    Z_Font_Style& s = content_.styles_->mn_text;
    s.font_ = content_.font_;
    s.colors_ = {al_map_rgb(10, 0, 0), al_map_rgb(20, 0, 0), al_map_rgb(30, 0, 0)};
  }
  void TearDown() override {
    content_.uninstall();
    Monument_Window::TearDown();
  }
  Window_Content content_;
};

TEST_F(Monument_Window_Texts, the_no_more_floors_text_wraps_inside_the_build_section_at_any_scale) {
  content_.texts_->mn_no_more_floors =
      "No floor can be laid at this height: go down a level or build the pieces that stand on the floors below.";
  // A table that offers no size on the ground.
  mn_->allowed_size2height_atoms_ = {size1_};
  mn_->allowed_size2height_values_ = {5};
  for (const char* scale : {"1", "2"}) {
    SCOPED_TRACE(scale);
    v_ui_scale.set(scale);
    const float s = v_ui_scale.float_value();
    Monument* monument = with_floor();
    Monument_Popup* window = open(monument);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->floor_cover_, nullptr);
    ASSERT_TRUE(window->section_bodies_[1]->has_child(window->floor_cover_));
    const Z_Ui_Item& words = *window->floor_cover_->children_.back();
    const Z_Point cover = window->floor_cover_->position_;
    EXPECT_EQ(words.bounds_.left, cover.x + static_cast<int>(25.0f * s));
    EXPECT_EQ(words.bounds_.top, cover.y + static_cast<int>(10.0f * s));
    EXPECT_LE(words.bounds_.width(), static_cast<int>(216.0f * s));
    EXPECT_GT(words.bounds_.height(), al_get_font_line_height(content_.font_)) << "more than one line";
    // Inside the section's frame: the right-hand line stands 10 from the body's edge.
    EXPECT_LE(words.bounds_.right, window->section_bodies_[1]->position_.x + static_cast<int>(268.0f * s));
    map_->close_popup();
    map_->remove_monument(monument, true);
  }
  mn_->allowed_size2height_atoms_.clear();
  mn_->allowed_size2height_values_.clear();
}
}  // namespace
