// The scene base: item lists and their removal rule, the fixed-step clock, the per-frame update,
// keys to signals, the mouse dispatch with focus, drag, enter and leave, and the hover tooltip.
#include "media/z_scene.h"

#include <allegro5/allegro.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "media/z_audio_player.h"
#include "media/z_item_scene.h"
#include "media/z_item_tooltip.h"
#include "media/z_sample.h"
#include "media/z_texture.h"
#include "media/z_ui_window.h"
#include "core/z_check.h"
#include "core/z_signals.h"
#include "core/z_var.h"

Z_Ui_Services ui_services;
std::function<void()> Z_Scene::frame_services_;

namespace {
// The tick count stays an int: far beyond this the origin moves forward and the count restarts,
// which only happens with an extreme warp after a long run.
constexpr int clock_count_limit = 1 << 30;

bool imgui_wants_mouse() { return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantCaptureMouse; }

// The pointers of a list, so that handlers may change the list while it is walked.
std::vector<Z_Ui_Item*> snapshot(const std::vector<std::unique_ptr<Z_Ui_Item>>& list) {
  std::vector<Z_Ui_Item*> out;
  out.reserve(list.size());
  for (const auto& item : list) out.push_back(item.get());
  return out;
}
}  // namespace

void set_ui_window(Z_Ui_Window* window) {
  ui_services.window = window;
  if (window) {
    var_hooks.reset_scene_clock = [] {
      if (Z_Scene* scene = ui_top_scene()) scene->tick_counter_ = -1;
    };
  } else {
    var_hooks.reset_scene_clock = nullptr;
  }
}

double ui_now() {
  if (ui_services.clock) return ui_services.clock();
  if (al_is_system_installed()) return al_get_time();
  // Before the windowing library starts (tools, some tests) a steady clock stands in.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Z_Point ui_mouse_position() {
  if (ui_services.mouse_position) return ui_services.mouse_position();
  if (ui_services.window) return ui_services.window->mouse_position();
  return {0, 0};
}

void ui_warp_mouse(Z_Point p) {
  if (ui_services.warp_mouse) {
    ui_services.warp_mouse(p);
    return;
  }
  if (!ui_services.window || !ui_services.window->display() || !al_is_mouse_installed()) return;
  al_set_mouse_xy(ui_services.window->display(), p.x, p.y);
}

Z_Scene* ui_top_scene() { return ui_services.window ? ui_services.window->get_scene() : nullptr; }

Z_Scene* ui_bottom_scene() { return ui_services.window ? ui_services.window->get_bottom_scene() : nullptr; }

void play_ui_sample(const Z_Sample* sample) {
  const Z_Scene* top = ui_top_scene();
  const int id = top ? top->tick_counter_ : -1;
  if (ui_services.play_sample) {
    ui_services.play_sample(sample, id);
  } else if (ui_services.audio_player) {
    ui_services.audio_player->play_sample(sample, id);
  }
}

Z_Scene::Z_Scene(Z_Point size) : size_(size), cursor_(ui_assets.cursor_base) {}

Z_Scene::~Z_Scene() {
  Z_ASSERT_AS(scene_items_.empty(), "scene_items_.empty()");
  Z_ASSERT_AS(ui_items_.empty(), "ui_items_.empty()");
}

void Z_Scene::reset() {
  // Set first, so that the dying items do not touch the references being torn down.
  closing_ = true;
  dragged_item_ = nullptr;
  focused_item_ = nullptr;
  focused_item_pending_ = nullptr;
  tooltip_source_ = nullptr;
  tooltip_item_ = nullptr;
  pending_removals_.clear();
  ui_items_.clear();
  scene_items_.clear();
}

// ---- lists ----

Z_Ui_Item* Z_Scene::add_ui_item(std::unique_ptr<Z_Ui_Item> item) {
  Z_ASSERT(item);
  return insert_by_layer(ui_items_, std::move(item));
}

Z_Scene_Item* Z_Scene::add_scene_item(std::unique_ptr<Z_Scene_Item> item) {
  Z_ASSERT(item);
  return insert_by_layer(scene_items_, std::move(item));
}

bool Z_Scene::has_ui_item(const Z_Ui_Item* item) const {
  return std::any_of(ui_items_.begin(), ui_items_.end(), [item](const auto& p) { return p.get() == item; });
}

std::unique_ptr<Z_Ui_Item> Z_Scene::detach_ui_item(Z_Ui_Item* item) {
  std::unique_ptr<Z_Ui_Item> owned = take_by_layer_rule(ui_items_, static_cast<const Z_Ui_Item*>(item));
  Z_ASSERT_AS(owned, "it != ui_items_.end()");
  forget_tree(item);
  return owned;
}

void Z_Scene::remove_ui_item(Z_Ui_Item* item) { Z_Dispatch_Scope::retire(detach_ui_item(item)); }

void Z_Scene::delete_scene_item(Z_Scene_Item* item) {
  std::unique_ptr<Z_Scene_Item> owned = take_by_layer_rule(scene_items_, static_cast<const Z_Scene_Item*>(item));
  Z_ASSERT_AS(owned, "it != scene_items_.end()");
  drop_refs(item);
  Z_Dispatch_Scope::retire(std::move(owned));
}

void Z_Scene::forget_tree(Z_Ui_Item* item) {
  if (closing_) return;
  drop_refs(item);
  for (const auto& child : item->children_) forget_tree(child.get());
  for (const auto& child : item->hidden_children_) forget_tree(child.get());
}

void Z_Scene::forget_item(Z_Item* item) {
  Z_ASSERT(item);
  if (closing_) return;
  drop_refs(item);
}

void Z_Scene::drop_refs(Z_Item* item) {
  if (dragged_item_ && static_cast<Z_Item*>(dragged_item_) == item) dragged_item_ = nullptr;
  if (focused_item_ && static_cast<Z_Item*>(focused_item_) == item) focused_item_ = nullptr;
  if (focused_item_pending_ && static_cast<Z_Item*>(focused_item_pending_) == item) focused_item_pending_ = nullptr;
  if (tooltip_item_)
    Z_ASSERT_AS(tooltip_source_ == tooltip_item_->source(), "tooltip_source_ == tooltip_item_->source()");
  if (item == tooltip_source_) {
    // The tooltip goes at the next update, not inside the dying item's destructor.
    if (tooltip_item_) pending_removals_.push_back(tooltip_item_);
    tooltip_item_ = nullptr;
    tooltip_source_ = nullptr;
  }
  if (tooltip_item_ && static_cast<Z_Item*>(tooltip_item_) == item) tooltip_item_ = nullptr;
  std::erase_if(pending_removals_, [item](Z_Ui_Item* p) { return static_cast<Z_Item*>(p) == item; });
}

void Z_Scene::request_focus(Z_Ui_Item* item) {
  Z_ASSERT(item);
  focused_item_pending_ = item;
}

// ---- clock and frame ----

void Z_Scene::run_clock() {
  // Double precision throughout: in single precision the target time of a count of some
  // millions of ticks (a few hours of play) is rounded by whole ticks, and the rate runs away
  // or stalls.
  const double rate = static_cast<double>(v_warp.float_value()) * 30.0 * static_cast<double>(speed_factor_) *
                      static_cast<double>(speed_level_);
  const double step = 1.0 / rate;
  if (!(step > 0.0) || !std::isfinite(step)) return;
  const double now = ui_now();
  if (tick_counter_ < 0) {
    const double count = std::floor(now / step);
    if (count < static_cast<double>(clock_count_limit)) {
      clock_origin_ = 0.0;
      tick_counter_ = static_cast<int>(count);
    } else {
      // Half a step back, so that the restart runs its one tick whatever the rounding.
      clock_origin_ = now - 0.5 * step;
      tick_counter_ = 0;
    }
  }
  for (int i = 0; i < max_ticks_per_frame; ++i) {
    if (!(now > clock_origin_ + static_cast<double>(tick_counter_) * step)) break;
    tick();
    // A tick that changed the speed asked for a new base; it is taken at the next update.
    if (tick_counter_ < 0) break;
    if (++tick_counter_ >= clock_count_limit) {
      clock_origin_ += static_cast<double>(tick_counter_) * step;
      tick_counter_ = 0;
    }
  }
}

void Z_Scene::update() {
  Z_Dispatch_Scope scope;
  run_clock();

  std::vector<Z_Ui_Item*> pending;
  pending.swap(pending_removals_);
  for (Z_Ui_Item* item : pending)
    if (has_ui_item(item)) Z_Dispatch_Scope::retire(detach_ui_item(item));

  update_tooltip();
  if (focused_item_) focused_item_->focus_tick();
  if (frame_services_) frame_services_();

  // The game draws its own cursor; the system one shows only over Dear ImGui's windows, and
  // stays while the scene has no cursor image of its own (the interface images are not loaded).
  if (ALLEGRO_DISPLAY* display = al_get_current_display()) {
    const bool no_own_cursor = !cursor_ || !cursor_->bitmap_;
    if (imgui_wants_mouse() || (no_own_cursor && !system_cursor_hidden_)) {
      al_show_mouse_cursor(display);
    } else {
      al_hide_mouse_cursor(display);
    }
  }
}

void Z_Scene::draw() {
  if (!ui_hidden_) {
    for (size_t i = 0; i < ui_items_.size(); ++i) ui_items_[i]->draw();
  }
  if (cursor_ && cursor_->bitmap_ && !imgui_wants_mouse()) {
    const Z_Point p = ui_mouse_position();
    al_draw_bitmap(cursor_->bitmap_, static_cast<float>(p.x), static_cast<float>(p.y), 0);
  }
}

// ---- tooltip ----

void Z_Scene::remove_tooltip_now() {
  Z_Tooltip_Item* tooltip = tooltip_item_;
  tooltip_item_ = nullptr;
  if (tooltip && has_ui_item(tooltip)) Z_Dispatch_Scope::retire(detach_ui_item(tooltip));
}

void Z_Scene::find_tooltip_source(Z_Point p) {
  const Z_Point world = screen_to_world(p);
  Z_Item* found = nullptr;
  for (auto it = ui_items_.rbegin(); it != ui_items_.rend() && !found; ++it) {
    Z_Ui_Item* item = it->get();
    if (!item->contains(p.x, p.y)) continue;
    for (auto c = item->children_.rbegin(); c != item->children_.rend() && !found; ++c) {
      if ((*c)->contains(p.x, p.y)) found = Z_Ui_Item::find_tooltip_item_at(c->get(), p);
    }
    if (!found && item->tooltip_type_ != 0) found = item;
  }
  if (!found) {
    for (auto it = scene_items_.rbegin(); it != scene_items_.rend(); ++it) {
      if ((*it)->has_tooltip() && (*it)->bounds().contains(world)) {
        found = it->get();
        break;
      }
    }
  }
  // Resting on the tooltip itself keeps it, unless the tooltip lies over another source: the
  // pointer is then on that source, and its own tooltip takes the place.
  if (!found && tooltip_item_ && tooltip_item_->contains(p.x, p.y)) found = tooltip_item_->source();

  if (found && found != tooltip_source_) {
    tooltip_time_ = ui_now();
    remove_tooltip_now();
  } else if (!found) {
    remove_tooltip_now();
  }
  tooltip_source_ = found;
}

void Z_Scene::update_tooltip() {
  if (!tooltip_source_ || tooltip_item_) return;
  if (ui_now() - tooltip_time_ < tooltip_delay) return;
  // A source may lose its tooltip while the pointer rests on it (its type set to 0, its text
  // emptied); it is forgotten until the pointer finds it again.
  std::unique_ptr<Z_Tooltip_Item> tooltip;
  if (tooltip_source_->has_tooltip()) tooltip = tooltip_source_->create_tooltip(ui_mouse_position());
  if (!tooltip) {
    tooltip_source_ = nullptr;
    return;
  }
  tooltip_item_ = tooltip.get();
  add_ui_item(std::move(tooltip));
}

// ---- input ----

bool Z_Scene::offer_to_items(bool (Z_Ui_Item::*op)(Z_Mouse_Record&), Z_Mouse_Record& rec) {
  const std::vector<Z_Ui_Item*> items = snapshot(ui_items_);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Z_Ui_Item* item = *it;
    if (!has_ui_item(item) || !item->contains(rec.x, rec.y)) continue;
    if ((item->*op)(rec)) return true;
  }
  return false;
}

bool Z_Scene::on_mouse_move(Z_Mouse_Record& rec) {
  Z_Dispatch_Scope scope;
  Z_Hover_Record hover{rec.x, rec.y, rec.x - rec.third, rec.y - rec.fourth};
  const std::vector<Z_Ui_Item*> items = snapshot(ui_items_);

  // Entering comes before leaving, so that moving from one button onto its neighbour enters the
  // new one before the old one is left.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Z_Ui_Item* item = *it;
    if (!has_ui_item(item) || !item->contains(hover.x, hover.y)) continue;
    const bool was_inside = item->contains(hover.prev_x, hover.prev_y);
    if (!was_inside && item->mouse_enter(hover)) continue;
    const std::vector<Z_Ui_Item*> children = snapshot(item->children_);
    for (auto c = children.rbegin(); c != children.rend(); ++c) {
      if (!item->has_child(*c)) continue;
      if (Z_Ui_Item::dispatch_mouse_enter(*c, hover, !was_inside)) break;
    }
  }
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Z_Ui_Item* item = *it;
    if (!has_ui_item(item)) continue;
    const bool inside = item->contains(hover.x, hover.y);
    if (!inside && item->contains(hover.prev_x, hover.prev_y) && item->mouse_leave(hover)) continue;
    const std::vector<Z_Ui_Item*> children = snapshot(item->children_);
    for (auto c = children.rbegin(); c != children.rend(); ++c) {
      if (!item->has_child(*c)) continue;
      if (Z_Ui_Item::dispatch_mouse_leave(*c, hover, !inside)) break;
    }
  }

  if (dragged_item_) {
    Z_Mouse_Record copy = rec;
    dragged_item_->drag(copy);
    return true;
  }
  find_tooltip_source({rec.x, rec.y});
  return offer_to_items(&Z_Ui_Item::mouse_move, rec);
}

bool Z_Scene::on_mouse_wheel(Z_Mouse_Record& rec) {
  Z_Dispatch_Scope scope;
  return offer_to_items(&Z_Ui_Item::mouse_wheel, rec);
}

bool Z_Scene::on_mouse_double_click(Z_Mouse_Record& rec) {
  Z_Dispatch_Scope scope;
  return offer_to_items(&Z_Ui_Item::mouse_double_click, rec);
}

bool Z_Scene::on_mouse_held(Z_Mouse_Record& rec) {
  Z_Dispatch_Scope scope;
  return offer_to_items(&Z_Ui_Item::mouse_held, rec);
}

bool Z_Scene::on_mouse_down(Z_Mouse_Record& rec) {
  Z_Dispatch_Scope scope;
  if (rec.third == left_button_code) {
    dragged_item_ = nullptr;
    for (auto it = ui_items_.rbegin(); it != ui_items_.rend(); ++it) {
      if (Z_Ui_Item* found = Z_Ui_Item::find_draggable_at(it->get(), {rec.x, rec.y})) {
        dragged_item_ = found;
        break;
      }
    }
  }
  return offer_to_items(&Z_Ui_Item::mouse_down, rec);
}

bool Z_Scene::on_mouse_up(Z_Mouse_Record& rec) {
  Z_Dispatch_Scope scope;
  if (rec.third == left_button_code) dragged_item_ = nullptr;
  Z_ASSERT_AS(!focused_item_pending_, "! focused_item_pending_");
  const bool consumed = offer_to_items(&Z_Ui_Item::mouse_up, rec);

  // Any mouse-up that does not land on an item asking for the focus takes the focus away. The
  // pending request is read again after focus_lost, which may have removed the item.
  if (focused_item_pending_) {
    if (focused_item_ != focused_item_pending_) {
      if (focused_item_) focused_item_->focus_lost();
      focused_item_ = focused_item_pending_;
      if (focused_item_) focused_item_->focus_gained();
    }
  } else if (focused_item_) {
    Z_Ui_Item* losing = focused_item_;
    losing->focus_lost();
    focused_item_ = nullptr;
  }
  focused_item_pending_ = nullptr;
  return consumed;
}

bool Z_Scene::on_signal_held(int&) { return false; }
bool Z_Scene::on_signal_up(int&) { return false; }
bool Z_Scene::on_signal_down(int&) { return false; }

std::pair<int, int> Z_Scene::key_signals(int key) {
  int modifier = -1;
  if (ui_services.window) {
    const auto& held = ui_services.window->held_codes();
    if (held.size() == 1 && !held.count(key)) {
      modifier = *held.begin();
    } else if (held.size() == 2 && held.count(key)) {
      for (int code : held)
        if (code != key) modifier = code;
    }
  }
  Z_ASSERT(key != modifier);
  const Z_Signals* signals = ui_services.signals;
  if (!signals) return {0, 0};
  const Signal fixed = signals->get_fixed(key, modifier);
  // A combination with a modifier (Ctrl+Z) is that combination alone: the bare key's own signal (Z,
  // the removal menu) would act on the map first and end the window's undo history.
  const Signal dynamic = modifier != -1 && fixed != Signal::none ? Signal::none : signals->get_dynamic(key);
  return {static_cast<int>(dynamic), static_cast<int>(fixed)};
}

std::pair<int, int> Z_Scene::pressed_key_signals(int key, bool released) {
  const auto found = pressed_keys_.find(key);
  // A key pressed before this scene came has only its state now.
  if (found == pressed_keys_.end()) return key_signals(key);
  const std::pair<int, int> signals = found->second;
  if (released) pressed_keys_.erase(found);
  return signals;
}

bool Z_Scene::on_key_held(Z_Key_Record& rec) {
  Z_Dispatch_Scope scope;
  auto [dynamic, fixed] = pressed_key_signals(rec.code, false);
  if (dynamic != 0) on_signal_held(dynamic);
  if (fixed != 0) on_signal_held(fixed);
  if (!focused_item_) return false;
  focused_item_->key_held(rec);
  return true;
}

bool Z_Scene::on_key_up(Z_Key_Record& rec) {
  Z_Dispatch_Scope scope;
  auto [dynamic, fixed] = pressed_key_signals(rec.code, true);
  if (dynamic != 0) on_signal_up(dynamic);
  if (fixed != 0) on_signal_up(fixed);
  if (!focused_item_) return false;
  focused_item_->key_up(rec);
  return true;
}

bool Z_Scene::on_key_down(Z_Key_Record& rec) {
  Z_Dispatch_Scope scope;
  auto [dynamic, fixed] = key_signals(rec.code);
  pressed_keys_[rec.code] = {dynamic, fixed};
  if (dynamic != 0) on_signal_down(dynamic);
  if (fixed != 0) on_signal_down(fixed);
  if (!focused_item_) return false;
  focused_item_->key_down(rec);
  return true;
}

bool Z_Scene::on_char(Z_Text_Record& rec) {
  Z_Dispatch_Scope scope;
  if (!focused_item_) return false;
  focused_item_->key_char(rec);
  return true;
}

void Z_Scene::refresh_hover(Z_Point delta) {
  const Z_Point p = ui_mouse_position();
  Z_Mouse_Record rec{p.x, p.y, delta.x, delta.y};
  on_mouse_move(rec);
}
