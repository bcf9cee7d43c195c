// The monument window's live side: the per-tick cost and objective rows, the stepping between the
// monument's levels with the section rebuilds, and the undo history of whole monument records.
#include <cstdlib>
#include <string>

#include "buildings/mn_warehouse.h"
#include "catalogues/a_locale.h"
#include "core/z_check.h"
#include "data/z_stream_memory.h"
#include "defs/a_goods_all.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "monuments/mn_popup.h"
#include "monuments/monument.h"

using namespace popup_parts;

namespace {
int32_t stock_of(Mn_Warehouse* store, const A_Goods_All* goods) {
  if (!store || !goods) return 0;
  const int32_t g = goods->id();
  return g >= 0 && static_cast<size_t>(g) < store->storage_.size() ? store->storage_[static_cast<size_t>(g)] : 0;
}

void show_icon(Z_Ui_Item& icon, const Z_Flat_Texture* picture) {
  icon.clear_textures();
  if (!picture) return;
  const Z_Point size = size_of(picture);
  icon.add_texture_ref(picture, {-size.x / 2, -size.y / 2});
}
}  // namespace

// ---- Per tick ----

void Monument_Popup::update() {
  Monument& m = *monument_;
  Mn_Warehouse* store = m.warehouse();
  for (int r = 0; r < 2 && goods_icons_[r]; ++r) {
    Z_Ui_Text_Item& price = *price_texts_[r];
    Z_Ui_Text_Item& stock_text = *stock_texts_[r];
    if (m.tool_price_.size() > static_cast<size_t>(r)) {
      const auto& [goods, amount] = m.tool_price_[static_cast<size_t>(r)];
      show_icon(*goods_icons_[r], goods ? content_image(goods->icon_shadow_) : nullptr);
      const int32_t stock = stock_of(store, goods);
      show_number(stock_text, stock, "/" + std::to_string(stock));
      show_colour(price, amount < 0 ? 2 : (amount > stock ? 1 : 0));
      show_number(price, std::abs(amount), std::to_string(std::abs(amount)));
    } else {
      show_icon(*goods_icons_[r], nullptr);
      show_colour(price, 0);
      show_text(price, r == 0 ? text(&A_Locale::mn_price) : std::string());
      show_text(stock_text, std::string());
    }
  }
  // The rows follow the category's piece groups, the monument's count its required amounts.
  const size_t objectives = objective_values_.empty() ? 0 : static_cast<size_t>(m.objective_count());
  for (size_t j = 0; j < objective_values_.size() && j < objectives; ++j) {
    const int32_t value = m.objective_value(static_cast<int32_t>(j), false);
    show_colour(*objective_values_[j], value < m.objective_value(static_cast<int32_t>(j), true) ? 0 : 1);
    show_number(*objective_values_[j], value, std::to_string(value));
  }
  // A kind without a category has no objectives to hold it back.
  const int key = objectives == 0 || m.objectives_fulfilled() ? 3 : 4;
  if (finish_button_ && finish_button_->current_key() != key) finish_button_->set_state(key);
}

// ---- Levels ----

void Monument_Popup::level_up(Z_Button_Action&) {
  level_ = monument_->next_height(level_);
  after_level_change();
}

void Monument_Popup::level_down(Z_Button_Action&) {
  const auto& heights = monument_->heights_;
  const auto it = heights.find(level_);
  if (level_ == 0 || it == heights.end())
    level_ = 0;
  else
    level_ = it == heights.begin() ? 0 : *std::prev(it);
  after_level_change();
}

void Monument_Popup::after_level_change() {
  close_color_panels();
  rebuild_floors();
  rebuild_pieces();
  monument_->refresh_floor_marks();
  refresh_part_marks();
}

void Monument_Popup::rebuild_floors() {
  A_Mn_Group* size = chosen(size_buttons_);
  A_Mn_Group* variant = chosen(variant_buttons_);
  int tool = -1;
  for (size_t k = 0; k < tool_buttons_.size(); ++k)
    if (tool_buttons_[k]->current_key() == 0) tool = static_cast<int>(k);
  rebuild_section(1);
  auto reselect = [](const std::vector<Z_Button*>& buttons, A_Mn_Group* group) {
    bool found = false;
    for (Z_Button* b : buttons) {
      const bool match = group && b->action_.data == group;
      b->set_state(match ? 0 : 1);
      found = found || match;
    }
    if (!found && !buttons.empty()) buttons.front()->set_state(0);
  };
  reselect(size_buttons_, size);
  reselect(variant_buttons_, variant);
  if (tool >= 0 && static_cast<size_t>(tool) < tool_buttons_.size())
    tool_buttons_[static_cast<size_t>(tool)]->set_state(0);
  Tile_Scene* map = tscene();
  if (map && map->popup() == this && (map->tool_.type_ == 7 || (map->tool_.type_ == 8 && !map->tool_.atom_))) {
    Z_Button_Action action;
    on_build_tool(action);
  }
}

void Monument_Popup::rebuild_pieces() {
  A_Mn_Group* group = chosen(piece_buttons_);
  rebuild_section(2);
  bool offered = false;
  for (Z_Button* b : piece_buttons_)
    if (group && b->action_.data == group) {
      b->set_state(0);
      offered = true;
    }
  if (group && !offered) {
    Z_Button_Action action;
    on_build_tool(action);
  }
}

// ---- History ----

void Monument_Popup::push_history(bool force) {
  Z_ASSERT_AS(monument_, "monument_");
  const bool changed = monument_->changed_;
  monument_->changed_ = false;
  if (!changed && !force) return;
  auto entry = std::make_unique<Z_Stream_Memory>();
  entry->open_write();
  monument_->save(*entry);
  entry->write_int(level_);
  entry->close();
  if (history_.empty()) {
    history_.push_back(std::move(entry));
    history_pos_ = 0;
    return;
  }
  while (static_cast<int32_t>(history_.size()) > history_pos_ + 1) history_.pop_back();
  if (history_.size() >= history_limit) {
    history_.erase(history_.begin());
    history_.push_back(std::move(entry));
  } else {
    history_.push_back(std::move(entry));
    ++history_pos_;
  }
}

void Monument_Popup::clear_history() {
  history_.clear();
  history_pos_ = -1;
}

void Monument_Popup::undo() {
  Z_ASSERT_AS(monument_, "monument_");
  if (history_.empty() || history_pos_ < 1) return;
  --history_pos_;
  restore();
}

void Monument_Popup::redo() {
  Z_ASSERT_AS(monument_, "monument_");
  if (history_.empty() || history_pos_ >= static_cast<int32_t>(history_.size()) - 1) return;
  ++history_pos_;
  restore();
}

void Monument_Popup::on_undo_button(Z_Button_Action&) { undo(); }

void Monument_Popup::on_redo_button(Z_Button_Action&) { redo(); }

void Monument_Popup::restore() {
  Tile_Scene* map = tscene();
  Z_ASSERT_AS(map, "tscene()");
  const int32_t id = monument_->id_;
  A_Mn* atom = monument_->atom_;
  const Z_Point pos = monument_->pos_;
  const int32_t rotation = monument_->rotation_;
  const std::vector<int32_t> old_goods = monument_->used_goods_;
  Mn_Warehouse* store = monument_->warehouse();
  // The site store outlives the monument object it serves: the old one must not take it down.
  monument_->warehouse_id_ = -1;
  hover_part_ = nullptr;
  hover_slot_ = -1;
  part_marks_.clear();
  map->remove_monument(monument_, false);
  monument_ = map->create_monument(atom, pos, rotation, id);
  Z_ASSERT_AS(monument_, "monument_");

  Z_Stream_Memory& entry = *history_[static_cast<size_t>(history_pos_)];
  entry.open_read();
  monument_->load(entry);
  // The record names the store already; a record without it gets the kept one linked again.
  if (store && !monument_->warehouse()) monument_->set_warehouse(store);
  // The record holds no colours: the new monument keeps the window's pair, as the old one did.
  monument_->set_color(0, colors_[0]);
  monument_->set_color(1, colors_[1]);
  const std::vector<int32_t>& new_goods = monument_->used_goods_;
  Z_ASSERT_AS(old_goods.size() == new_goods.size(), "old_goods.size() == new_goods.size()");
  if (store)
    for (size_t g = 0; g < new_goods.size(); ++g) {
      const int32_t goods = static_cast<int32_t>(g);
      int32_t d = new_goods[g] - old_goods[g];
      // Goods given back go into the store while it has room; goods used again come out of it
      // while it holds them, through the store's own taking, so that a store that was full
      // tells the carriers it has room again. What does not fit stays with the monument's count.
      for (; d < 0 && store->can_store(goods); ++d) store->store(goods, 0);
      for (; d > 0 && store->available_storage_take(goods); --d) store->take(goods, 0);
    }
  level_ = entry.read_int();
  entry.close();

  monument_->refresh_floor_marks();
  map->tool_.hover_ = {-1, -1};
  map->replay_mouse_move();
  refresh_part_marks();
}
