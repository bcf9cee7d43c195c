// The shrine's window (also a market's and a fishery's): one page per job slot, where the player
// hires a job of an allowed kind, picks its goods and fires it; the storage row of stock and
// capacity; the shield that stops and restarts the shrine; and, while the map tools still edit a
// job's checkpoints tile by tile, the job whose route is being edited.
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
  const catalogue::Status_Label& status_line() const;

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
  Z_Ui_Text_Item* status_text_ = nullptr;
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

// The tiles a highlight tints, in row order.
struct Shrine_Tile_Order {
  bool operator()(Z_Point a, Z_Point b) const { return a.y != b.y ? a.y < b.y : a.x < b.x; }
};

class Shrine_Popup : public Popup {
 public:
  explicit Shrine_Popup(Shrine* shrine);
  ~Shrine_Popup() override;

  Building* source() const override { return shrine_; }
  // The pulse, a storage row asked for, the stock numbers, the pages and the hatches.
  void update() override;
  void on_building_changed(A_Build_All* atom) override;

  // Builds the storage row anew: consumed goods from the left, produced ones from the right.
  void fill_storage();
  void release_range_buttons();
  // Takes the shown highlight off the map and gives the tinted buildings their colour back.
  void clear_highlights();

  // The window's buttons. The flag, plus and minus buttons of the pages and the agro picker do
  // nothing yet.
  void on_area_flag(Z_Button_Action& action);
  void on_route_flag(Z_Button_Action& action);
  void on_plus_button(Z_Button_Action& action);
  void on_minus_button(Z_Button_Action& action);
  void on_agro_picker(Z_Button_Action& action);
  // A range toggle, event values {goods, toggle}.
  void on_range_button(Z_Button_Action& action);
  void on_stop_button(Z_Button_Action& action);

  // The route editor: the map's checkpoint tool hands the picked tiles to the edited job.
  bool marks_visible() const override { return edited_ != nullptr; }
  Hero* edited_job() const override { return edited_; }
  // A picked tile becomes the edited job's next checkpoint unless it is the last one already.
  void refresh_route_highlight(Z_Point pos) override;
  // The job whose route is edited (none to close the editor).
  void edit(Hero* job) { edited_ = job; }
  void pop_checkpoint();

  Shrine* shrine_ = nullptr;
  std::vector<Shrine_Popup_Slot*> slots_;
  std::vector<Z_Ui_Text_Item*> stock_labels_;
  std::vector<int32_t> stock_goods_;
  std::vector<Z_Button*> range_buttons_;
  int32_t selected_slot_ = -1;
  int32_t selected_range_goods_ = -1;
  std::vector<Z_Scene_Item*> highlight_items_;
  std::set<Z_Point, Shrine_Tile_Order> highlight_tiles_;
  Z_Ui_Item* agro_picker_ = nullptr;
  Z_Ui_Item* storage_panel_ = nullptr;
  bool refresh_storage_ = false;
  Z_Ui_Item* hatch_left_ = nullptr;
  Z_Ui_Item* hatch_right_ = nullptr;
  // The bottom bar and its shield, kept for the tests and the screen drivers.
  Z_Ui_Item* bottom_bar_ = nullptr;
  Z_Button* stop_button_ = nullptr;
  Z_Button* agro_button_ = nullptr;
  Hero* edited_ = nullptr;
};
