// The shrine's window (also a market's and a fishery's): one page per job slot, where the player
// hires a job of an allowed kind, picks its goods and fires it; the storage row of stock and
// capacity; the shield that stops and restarts the shrine; the routes and work areas it shows on
// the map, and the route editing of service and caravan jobs.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "buildings/hero.h"
#include "buildings/shrine.h"
#include "core/z_point.h"
#include "game/popup.h"

class A_Hero_All;
class Shrine_Popup;
class Z_Scene_Item;
class Z_Ui_Scaled_Item;
class Z_Ui_Text_Item;

// One job slot of the window: the job's card, an empty card with its hire button, or one of the
// two pickers of a hire (the kind, then the goods). Rebuilt only when what it shows changes.
class Shrine_Popup_Slot : public Z_Ui_Item, public Z_Action_Listener {
 public:
  Shrine_Popup_Slot(Z_Point position, Shrine_Popup* popup, Shrine* shrine, int32_t index);
  ~Shrine_Popup_Slot() override = default;

  // Builds the card of the slot's job, or the empty card.
  void refill();
  void fill_hero();
  void fill_empty();
  void build_kind_picker();
  // The goods picker of a production, service or caravan kind; a single choice hires at once.
  void build_goods_picker(int32_t kind);
  // Puts a new job of the kind into the empty slot (a caravan with its goods, else goods -1); the
  // caller rebuilds the page.
  void hire_hero(A_Hero_All* kind, int32_t goods);
  // Fires the slot's job; the caller rebuilds the page.
  void remove_hero();
  void add_flag_button(Z_Point at);
  void add_plus_button(Z_Point at);
  void add_minus_button(Z_Point at);
  // The flag becomes the copy mark when this page's job is of the other job's kind.
  void add_copy_mark(const Hero* other);
  // The flag, plus and minus buttons back at rest.
  void reset_flag_button();
  // A caravan whose warehouse checkpoint does not trade the caravan's goods.
  bool caravan_status() const;
  // Every window update: the hatch while the shrine is stopped.
  void refresh_values();
  // The card's status line: stopped, short of workers, or the job's own.
  catalogue::Locale_Text status_key() const;
  // A job short of workers names the residents it lacks and the houses they live in.
  catalogue::Status_Label status_line() const;
  // Shows the status whole on one line or two of the card's width, centred on the status row;
  // what two lines cannot hold is cut, and both lines then carry the whole text as their tooltip.
  void show_status(const std::string& status);

  void on_hire_button(Z_Button_Action& action);
  // Fire on a card, cancel in a picker.
  void on_fire_button(Z_Button_Action& action);
  void on_add_hero(Z_Button_Action& action);
  void on_goods_chosen(Z_Button_Action& action);

  Shrine_Popup* popup_ = nullptr;
  Shrine* shrine_ = nullptr;
  Hero* hero_ = nullptr;
  int32_t index_ = -1;
  // Items of the page, all owned by it; none where the page has no such item.
  Z_Ui_Text_Item* employees_text_ = nullptr;
  // The status's first line, and its second when it takes two.
  Z_Ui_Text_Item* status_text_ = nullptr;
  Z_Ui_Text_Item* status_text_2_ = nullptr;
  // Whether the first line stands raised for a second one.
  bool status_raised_ = false;
  Z_Ui_Scaled_Item* progress_bar_ = nullptr;
  Z_Ui_Scaled_Item* progress_bar_2_ = nullptr;
  Z_Ui_Item* progress_back_2_ = nullptr;
  Z_Ui_Item* goods_icon_ = nullptr;
  Z_Ui_Item* goods_icon_2_ = nullptr;
  Z_Ui_Item* clock_icon_ = nullptr;
  Z_Ui_Text_Item* count_text_ = nullptr;
  Z_Ui_Text_Item* count_max_text_ = nullptr;
  Z_Button* flag_button_ = nullptr;
  Z_Button* plus_button_ = nullptr;
  Z_Button* minus_button_ = nullptr;
  Z_Ui_Item* missing_mark_ = nullptr;
  Z_Ui_Item* changed_mark_ = nullptr;
  Z_Ui_Item* action_overlay_ = nullptr;
  Z_Ui_Item* hatch_overlay_ = nullptr;
  Z_Ui_Item* background_ = nullptr;
  bool route_outdated_ = false;

 private:
  // Takes every picture and child off the page.
  void clear();
  // The cancel (or fire) button at the card's top right.
  void add_fire_button();
  Z_Ui_Item* add_hatch_overlay(Z_Ui_Item& parent);
};

// The line of a job kind short of workers: the residents it needs and the houses they live in;
// empty when the content names no house for them.
std::string missing_residents_text(const A_Hero_All& kind);

// Every tile of a road path given by its turning points: the straight runs between them, the
// last point included.
std::vector<Z_Point> expand_path(const std::vector<Z_Point>& path);
// The frame of the service range's outline for a tile whose side neighbours in the band are the
// bits 1, 2, 4, 8 (directions 0, 2, 4, 6); -1 where the tile gets no outline piece (inside the
// band, a lone tile, or a strip running straight through).
int32_t route_outline_frame(int32_t bits);

class Shrine_Popup : public Popup {
 public:
  explicit Shrine_Popup(Shrine* shrine);
  ~Shrine_Popup() override;

  Building* source() const override { return shrine_; }
  // The pulse, a storage row asked for, the stock numbers, the pages and the hatches.
  void update() override;
  // A tile picked with checkpoint tool 4 or 5: the next checkpoint of the slot in edit mode.
  void refresh_route_highlight(Z_Point pos) override;
  void on_tool_changed(int32_t old_tool, int32_t new_tool) override;
  void on_building_changed(A_Build_All* atom) override;
  void on_map_rotated(const std::vector<Z_Point>& remap, int32_t old_width) override;
  // The job of the slot in edit mode (its plus button pressed), whose route the tool 4 preview
  // extends; none outside an edit.
  Hero* edited_job() const override;

  // Builds the storage row anew: consumed goods from the left, produced ones from the right.
  void fill_storage();
  void release_range_buttons();
  // Takes the shown highlight off the map and gives the tinted buildings their colour back.
  void clear_highlights();
  // Draws again what is shown, after the map changed under it.
  void update_highlights();
  // A transport job's range and the buildings it serves, or a farmer's or shepherd's band.
  void show_work_area(Hero* hero);
  // The route of a service or caravan job, its checkpoints numbered; the job's stored route is
  // recomputed on the way.
  void highlight_route(Hero* hero);
  // The picker of the shrine kind's fields and pastures, in columns of four growing upwards from
  // the bottom bar; a second call takes it away.
  void build_agro_picker();
  // The band around the shrine, marking the tiles whose field or pasture of this shrine yields
  // the goods.
  void show_agro_ranges(int32_t goods);
  // The slot whose plus button is pressed, or none.
  Shrine_Popup_Slot* edited_slot() const;
  // A page showing the goods picker, which reaches over its neighbours, stands above the other
  // pages until it shows something else.
  void raise_slot(Shrine_Popup_Slot* slot, bool raised);

  // The window's buttons; the pages' flag, plus and minus buttons come here with the slot index.
  void on_area_flag(Z_Button_Action& action);
  void on_route_flag(Z_Button_Action& action);
  void on_plus_button(Z_Button_Action& action);
  void on_minus_button(Z_Button_Action& action);
  // Opens the picker of the field and pasture kinds, or closes it.
  void on_agro_picker(Z_Button_Action& action);
  // A picker entry: the map's build tool takes the kind, and the picker closes.
  void on_agro_pick(Z_Button_Action& action);
  // A range toggle, event values {goods, toggle}.
  void on_range_button(Z_Button_Action& action);
  void on_stop_button(Z_Button_Action& action);

  Shrine* shrine_ = nullptr;
  std::vector<Shrine_Popup_Slot*> slots_;
  std::vector<Z_Ui_Text_Item*> stock_labels_;
  std::vector<int32_t> stock_goods_;
  std::vector<Z_Button*> range_buttons_;
  int32_t highlight_slot_ = -1;
  int32_t highlight_goods_ = -1;
  std::vector<Z_Scene_Item*> highlight_items_;
  // Tile indexes of the anchors of the buildings this window tinted.
  std::set<int32_t> tinted_buildings_;
  Z_Ui_Item* agro_picker_ = nullptr;
  Z_Ui_Item* storage_panel_ = nullptr;
  bool refill_needed_ = false;
  Z_Ui_Item* hatch_left_ = nullptr;
  Z_Ui_Item* hatch_right_ = nullptr;
  // The bottom bar and its shield, kept for the tests and the screen drivers.
  Z_Ui_Item* bottom_bar_ = nullptr;
  Z_Button* stop_button_ = nullptr;
  Z_Button* agro_button_ = nullptr;
};
