// The map's interface screens: each notice of the map becomes the change of an item on its scene.
#include "hud/hud_screens.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <algorithm>

#include "advisers/adviser.h"
#include "advisers/adviser_tutorial.h"
#include "catalogues/a_audio.h"
#include "catalogues/a_font.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "defs/a_tutorial.h"
#include "game/tile_scene.h"
#include "hud/house_popup.h"
#include "hud/hud_bottom.h"
#include "hud/hud_context.h"
#include "hud/hud_dialog_mn_remove.h"
#include "hud/hud_esc.h"
#include "hud/hud_info.h"
#include "hud/hud_pause.h"
#include "hud/hud_top.h"
#include "hud/minimap.h"
#include "hud/port_popup.h"
#include "hud/shrine_popup.h"
#include "hud/ui_message.h"
#include "hud/victory.h"
#include "hud/warehouse_popup.h"
#include "hud/z_item_event.h"
#include "sets/game_data.h"

namespace {
// The item belongs to the scene from here on; the raw pointer is for the map's own field. Parking
// is a relative move, so the item stays alive off its place and is later shown by another move
// instead of being built again.
template <class T>
T* add_parked(Tile_Scene& scene, std::unique_ptr<T> item) {
  T* raw = scene.add_ui_item_as(std::move(item));
  raw->move(hud_parking_offset);
  return raw;
}

void play(int32_t A_Audio::*which) {
  Game_Data* data = Game_Data::instance_;
  if (!data || !data->audio_atom_) return;
  play_ui_sample(data->audio_sample(data->audio_atom_->*which));
}

// Gives 0 without a font or a tutorial, which leaves the maximum taken in add_tutorial unchanged.
int title_width(const A_Tutorial* tutorial) {
  const Game_Data* data = Game_Data::instance_;
  const ALLEGRO_FONT* font = data && data->font_atom_ ? data->font_atom_->tut_alert.font_ : nullptr;
  return font && tutorial ? al_get_text_width(font, tutorial->title_.c_str()) : 0;
}
}  // namespace

// The maker is static and outlives any one map: each call builds a new HUD_Screens bound to the
// map it is given, until uninstall clears it.
void HUD_Screens::install() {
  Map_Screens::maker_ = [](Tile_Scene& map) { return std::make_unique<HUD_Screens>(map); };
}

void HUD_Screens::uninstall() { Map_Screens::maker_ = nullptr; }

// ---- Made with the map ----

void HUD_Screens::start() {
  const Z_Point size = map_.size();
  // The adviser and the victory screen start parked, the two bars in place. The map's mission has
  // to be set before this, since the victory screen is handed it and the top bar's objectives
  // panel builds its rows from it.
  map_.adviser_ = add_parked(map_, std::make_unique<Adviser>(size));
  map_.hud_top_ = map_.add_ui_item_as(std::make_unique<HUD_Top>(size));
  map_.hud_bottom_ = map_.add_ui_item_as(std::make_unique<HUD_Bottom>(map_));
  map_.victory_ = add_parked(map_, std::make_unique<Victory>(size, map_.mission_));
}

// The minimap is made apart from start, so the other methods here have to allow for a null
// minimap_.
void HUD_Screens::make_minimap() { map_.minimap_ = map_.add_ui_item_as(std::make_unique<Minimap>(map_)); }

void HUD_Screens::minimap_ready(bool zoom_read) {
  Minimap* minimap = map_.minimap_;
  if (!minimap) return;
  // The zoom is handed over before either drawing call, so that the drawing finds the map's
  // current value.
  minimap->zoom_ = map_.minimap_zoom_;
  if (zoom_read)
    minimap->rebuild_texture();
  else
    minimap->draw_all_tiles();
}

void HUD_Screens::goods_header_changed() {
  if (map_.hud_top_) map_.hud_top_->build_goods_header(map_.header_goods_);
}

// ---- Tick and frame ----

void HUD_Screens::game_stepped() {
  if (map_.hud_top_) map_.hud_top_->update();
}

void HUD_Screens::tick() {
  if (map_.adviser_) map_.adviser_->update();
  // Copied first: an update may close its notice.
  const std::vector<Z_Ui_Item_With_Update*> notices = map_.floating_items_;
  for (Z_Ui_Item_With_Update* notice : notices) notice->update();
}

void HUD_Screens::frame() {
  Minimap* minimap = map_.minimap_;
  // A countdown of -1 means that no refresh is pending. A countdown of 1 drops to 0 and refreshes
  // within the same call, so a value of n refreshes on the nth frame.
  if (!minimap || minimap->refresh_countdown_ == -1) return;
  if (minimap->refresh_countdown_ > 0) --minimap->refresh_countdown_;
  if (minimap->refresh_countdown_ == 0) {
    minimap->refresh();
    minimap->refresh_countdown_ = -1;
  }
}

// ---- Notices ----

void HUD_Screens::speed_changed() {
  if (map_.hud_top_) map_.hud_top_->update_speed_label();
}

void HUD_Screens::layers_reset() {
  if (map_.hud_top_) map_.hud_top_->reset_layer_buttons();
}

void HUD_Screens::overlays_reset() {
  // Only the bar itself is checked; a top bar is expected to have both buttons.
  if (!map_.hud_top_) return;
  map_.hud_top_->pollution_button_->set_state(1);
  map_.hud_top_->amenity_button_->set_state(1);
}

void HUD_Screens::requests_changed() {
  if (map_.adviser_) map_.adviser_->notify_requests_changed();
}

void HUD_Screens::demands_changed() {
  if (map_.adviser_) map_.adviser_->notify_demands_changed();
}

void HUD_Screens::moods_changed() {
  if (map_.adviser_) map_.adviser_->notify_prestige_changed();
}

void HUD_Screens::tutorial_opened(A_Tutorial* tutorial) {
  if (map_.adviser_) map_.adviser_->open_tab(Adviser::tab_tutorial, {tutorial, Adviser::view_none});
}

void HUD_Screens::tiles_changed(const std::vector<Z_Point>& tiles, Redraw when) {
  Minimap* minimap = map_.minimap_;
  if (!minimap) return;
  // Positions outside the map are dropped here, so callers may pass a building's surroundings
  // without clipping them at the edge.
  for (Z_Point p : tiles)
    if (map_.tile_at(p)) minimap->dirty_tiles_.insert(p);
  switch (when) {
    case Redraw::next_frame:
      // Overwrites a longer batched countdown, so an urgent change also brings forward the tiles
      // already waiting.
      minimap->refresh_countdown_ = 1;
      break;
    case Redraw::batched:
      // A run of construction steps waits for the first one's countdown.
      if (minimap->refresh_countdown_ == -1) minimap->refresh_countdown_ = Minimap::batched_refresh_frames;
      break;
    case Redraw::now:
      // Draws at once and clears the countdown, otherwise a pending one would refresh a second
      // time.
      minimap->refresh();
      minimap->refresh_countdown_ = -1;
      break;
  }
}

void HUD_Screens::map_changed(bool reshaped) {
  Minimap* minimap = map_.minimap_;
  if (!minimap) return;
  if (reshaped)
    minimap->rebuild_texture();
  else
    minimap->draw_all_tiles();
}

void HUD_Screens::view_moved() {
  if (map_.minimap_) map_.minimap_->place_view_frame();
}

// ---- Overlays ----

void HUD_Screens::esc_menu(bool open) {
  // Opening an open menu or closing a closed one does nothing, so the pointer tells reliably
  // whether the menu exists.
  if (!open) {
    if (!map_.hud_esc_) return;
    map_.remove_ui_item(map_.hud_esc_);
    map_.hud_esc_ = nullptr;
    return;
  }
  if (map_.hud_esc_) return;
  map_.hud_esc_ = map_.add_ui_item_as(std::make_unique<HUD_Esc>(map_.size()));
  // Copied from the map, which has to record the pause state before it asks for the menu.
  map_.hud_esc_->was_paused_ = map_.esc_was_paused_;
  // Closing the menu does not bring the mark back; that is left to update_pause_overlay.
  hide_pause_mark();
}

void HUD_Screens::update_pause_overlay() {
  // Compares the mark with the game's state instead of toggling it, so repeated calls are harmless
  // and a call after hide_pause_mark restores the mark if the game is still paused.
  const bool paused = map_.game_.paused_;
  if (paused && !map_.hud_pause_) {
    map_.hud_pause_ = map_.add_ui_item_as(std::make_unique<HUD_Pause>(map_.size()));
  } else if (!paused && map_.hud_pause_) {
    map_.remove_ui_item(map_.hud_pause_);
    map_.hud_pause_ = nullptr;
  }
}

void HUD_Screens::hide_pause_mark() {
  if (!map_.hud_pause_) return;
  map_.remove_ui_item(map_.hud_pause_);
  map_.hud_pause_ = nullptr;
}

// Shifts by an offset and remembers nothing: the items come back only through a second call with
// the opposite offset and the same with_top_bar. Items that do not exist are skipped.
void HUD_Screens::slide(Z_Point offset, bool with_top_bar) {
  auto slide = [offset](Z_Ui_Item* item) {
    if (item) item->move(offset);
  };
  if (with_top_bar) slide(map_.hud_top_);
  slide(map_.minimap_);
  slide(map_.hud_bottom_);
  for (Z_Ui_Item* row : map_.tutorial_rows_) slide(row);
  slide(map_.adviser_);
  slide(map_.hud_info_);
  for (Z_Ui_Item_With_Update* notice : map_.floating_items_) slide(notice);
}

int HUD_Screens::top_bar_bottom() const {
  return map_.hud_top_ ? map_.hud_top_->bar_bottom(map_.size().y) : 0;
}

void HUD_Screens::victory(bool shown) {
  if (!map_.victory_) return;
  // The move is relative and nothing here checks where the screen stands, so calls have to
  // alternate between shown and hidden.
  map_.victory_->move(shown ? hud_slide_offset : Z_Point{0, -hud_slide_offset.y});
}

Z_Item_Event* HUD_Screens::add_notice(A_Event* event, int type, const void* data) {
  Z_Item_Event* notice = map_.add_ui_item_as(std::make_unique<Z_Item_Event>(map_.size(), event, type, data));
  // Being in this list is what gets the notice updated by tick and moved by slide; remove_notice
  // takes it out again.
  map_.floating_items_.push_back(notice);
  return notice;
}

void HUD_Screens::remove_notice(Z_Ui_Item* item) {
  auto& notices = map_.floating_items_;
  const auto it = std::find_if(notices.begin(), notices.end(),
                               [item](const Z_Ui_Item_With_Update* notice) { return notice == item; });
  // The item has to be in floating_items_, which also holds the monument removal dialog. It leaves
  // the list before the scene removes it, so the list keeps no pointer to a removed item.
  Z_ASSERT_AS(it != notices.end(), "it != floating_items_.end()");
  notices.erase(it);
  map_.remove_ui_item(item);
}

void HUD_Screens::add_tutorial(A_Tutorial* tutorial) {
  const Game& game = map_.game_;
  int width = 0;
  // The row is as wide as the widest title among the shown and waiting tutorials, 120 for titles
  // of 80, 120 and 100, so that rows made from the same lists match. Rows already standing are not
  // resized.
  for (const std::vector<A_Tutorial*>* list : {&game.shown_tutorials_, &game.waiting_tutorials_})
    for (const A_Tutorial* t : *list) width = std::max(width, title_width(t));
  // Taken before the row is added, so the first row has index 0.
  const int index = static_cast<int>(map_.tutorial_rows_.size());
  map_.tutorial_rows_.push_back(map_.add_ui_item_as(std::make_unique<Tutorial>(index, width, tutorial)));
}

void HUD_Screens::remove_tutorials() {
  const auto& read = map_.game_.read_tutorials_;
  auto& rows = map_.tutorial_rows_;
  const int gap = static_cast<int>(static_cast<float>(Tutorial::row_pitch) * v_ui_scale.float_value());
  // Runs backwards so that an erase shifts only rows already looked at. With rows A, B, C, D and B
  // and D read, D goes first and moves nothing, then B goes and C moves up one pitch.
  for (size_t i = rows.size(); i-- > 0;) {
    // The cast relies on tutorial_rows_ holding nothing but Tutorial items, as add_tutorial
    // ensures.
    auto* row = static_cast<Tutorial*>(rows[i]);
    if (std::find(read.begin(), read.end(), row->atom_) == read.end()) continue;
    map_.remove_ui_item(row);
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    for (size_t j = i; j < rows.size(); ++j) rows[j]->move({0, -gap});
  }
}

void HUD_Screens::open_adviser() {
  Adviser* adviser = map_.adviser_;
  // The parked check keeps the relative move from being applied twice, and the sound from playing
  // for an adviser that is already open.
  if (!adviser || !Tile_Scene::parked(adviser)) return;
  adviser->move(hud_slide_offset);
  if (map_.hud_top_) map_.hud_top_->update_adviser_buttons();
  play(&A_Audio::adviser_open_);
}

void HUD_Screens::close_adviser() {
  Adviser* adviser = map_.adviser_;
  if (!adviser || Tile_Scene::parked(adviser)) return;
  adviser->move({0, -hud_slide_offset.y});
  // Closing the adviser is when the rows of tutorials read in the meantime disappear; unread ones
  // stay.
  remove_tutorials();
  if (map_.hud_top_) map_.hud_top_->update_adviser_buttons();
}

void HUD_Screens::toggle_adviser_tab(int tab) {
  Adviser* adviser = map_.adviser_;
  if (!adviser) return;
  // A parked adviser opens on the tab, an open one showing that tab closes, and one showing
  // another tab switches to it. Asking for the same tab twice therefore opens and then closes it.
  if (Tile_Scene::parked(adviser)) {
    open_adviser();
    adviser->show_tab(tab);
  } else if (adviser->active_tab_ == tab) {
    close_adviser();
  } else {
    adviser->show_tab(tab);
  }
  // Needed even after open_adviser, which refreshes the buttons before show_tab has chosen the
  // tab.
  if (map_.hud_top_) map_.hud_top_->update_adviser_buttons();
}

bool HUD_Screens::adviser_open() const { return map_.adviser_ && !Tile_Scene::parked(map_.adviser_); }

// A parked adviser still has bounds of its own, so a default Z_Bounds is given instead while it is
// closed.
Z_Bounds HUD_Screens::adviser_bounds() const { return adviser_open() ? map_.adviser_->bounds_ : Z_Bounds{}; }

void HUD_Screens::show_message(const std::string& text) {
  Ui_Message* line = map_.add_ui_item_as(std::make_unique<Ui_Message>(map_.size(), text));
  map_.messages_.emplace_back(line, line->expire_time_);
}

void HUD_Screens::show_warning(const std::string& text) {
  Ui_Message* line = map_.add_ui_item_as(std::make_unique<Ui_Message>(map_.size(), text));
  // Swaps the ordinary lifetime for the longer or shorter one of a warning by adding the
  // difference. It has to come before the message is listed, because the list is given the expiry
  // time as it stands then.
  line->expire_time_ += Ui_Message::warning_lifetime - Ui_Message::line_lifetime;
  map_.messages_.emplace_back(line, line->expire_time_);
}

void HUD_Screens::show_note(Z_Point at, const std::string& text) {
  Ui_Message* note = map_.add_ui_item_as(Ui_Message::Ui_Message_at(at, text, 1));
  map_.messages_.emplace_back(note, note->expire_time_);
}

// Acts only on a change, so switching between layers keeps the same legend. Making it needs the
// top bar and its objectives panel, from which the legend takes its height on the screen.
void HUD_Screens::legend(bool shown) {
  if (!shown && map_.hud_info_) {
    map_.remove_ui_item(map_.hud_info_);
    map_.hud_info_ = nullptr;
  } else if (shown && !map_.hud_info_) {
    map_.hud_info_ = map_.add_ui_item_as(std::make_unique<HUD_Info>(map_.size()));
  }
}

void HUD_Screens::open_context_menu(Z_Point position) {
  // The previous menu has to be closed first, or its pointer would be overwritten and
  // close_context_menu could no longer remove it.
  Z_ASSERT_AS(!map_.hud_context_, "! hud_context_");
  map_.hud_context_ = map_.add_ui_item_as(std::make_unique<HUD_Context>(position));
}

void HUD_Screens::close_context_menu() {
  if (!map_.hud_context_) return;
  map_.remove_ui_item(map_.hud_context_);
  map_.hud_context_ = nullptr;
}

bool HUD_Screens::context_menu_open() const { return map_.hud_context_ != nullptr; }

void HUD_Screens::ask_monument_removal(int32_t monument_id) {
  // Listed with the notices, so the dialog is updated, slid and removed the same way as they are.
  map_.floating_items_.push_back(map_.add_ui_item_as(std::make_unique<HUD_Dialog_Mn_Remove>(map_.size(), monument_id)));
}

// ---- The bars' keys ----

void HUD_Screens::goods_picker_key() {
  if (map_.hud_top_) HUD_Top::release_on(map_.hud_top_->picker_button_);
}

void HUD_Screens::goods_key(int32_t index) {
  // A key past the goods the header holds finds no button.
  const HUD_Top* top = map_.hud_top_;
  if (!top || index < 0 || static_cast<size_t>(index) >= top->header_buttons_.size()) return;
  HUD_Top::release_on(top->header_buttons_[static_cast<size_t>(index)]);
}

void HUD_Screens::menu_key(int32_t index) {
  if (map_.hud_bottom_) map_.hud_bottom_->click_icon(index);
}

void HUD_Screens::adviser_key(int32_t index) {
  // The keys' order is not the tabs' order.
  constexpr int tabs[] = {Adviser::tab_objectives, Adviser::tab_tutorial, Adviser::tab_tree,
                          Adviser::tab_trade,      Adviser::tab_stats,    Adviser::tab_city};
  // Index 0 is the objectives, 2 the tree and 5 the city; 6 and above or a negative index is
  // ignored. The call goes through the map's toggle, so a key pressed again can close the adviser.
  if (index < 0 || index >= static_cast<int32_t>(std::size(tabs))) return;
  map_.toggle_adviser_tab(tabs[index]);
}

bool HUD_Screens::close_build_menus() { return map_.hud_bottom_ ? map_.hud_bottom_->close_menus() : false; }

bool HUD_Screens::bottom_bar_covers(int32_t x) const {
  const HUD_Bottom* bar = map_.hud_bottom_;
  // Tests the horizontal span only, both edges included; the caller has to judge the height
  // itself.
  return bar && x >= bar->bounds_.left && x <= bar->bounds_.right;
}

// ---- Building windows ----

std::unique_ptr<Popup> HUD_Screens::house_window(House* house) { return std::make_unique<House_Popup>(house); }

// The building windows are only made here, not added to the scene: the caller receives ownership
// and places them.
std::unique_ptr<Popup> HUD_Screens::port_window(Port* port, int32_t columns) {
  return std::make_unique<Port_Popup>(port, columns);
}

std::unique_ptr<Popup> HUD_Screens::warehouse_window(Warehouse* warehouse, int32_t columns) {
  return std::make_unique<Warehouse_Popup>(warehouse, columns);
}

std::unique_ptr<Popup> HUD_Screens::shrine_window(Shrine* shrine) { return std::make_unique<Shrine_Popup>(shrine); }
