// The monument windows. The editing window is the player's desk for a monument built by hand: its
// objectives, the level being edited, the price of the hovered edit against the site store, the
// floor, piece and detail tools it hands the map, the colour pair, and the undo history of whole
// monument records. The plan window follows a monument built from a construction plan, the
// finished window a finished monument.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/popup.h"

class A_Mn;
class A_Mn_Floor;
class A_Mn_Group;
class A_Mn_Piece;
class Z_Atom;
class Mn_Piece;
class Monument_Popup;
class Z_Stream_Memory;
class Z_Ui_Scaled_Item;
class Z_Ui_Text_Item;

// A colour slot or swatch: a right click closes the owning window's colour panels instead of the
// window.
class Monument_Color_Button : public Z_Button {
 public:
  Monument_Color_Button(Z_Point position, Monument_Popup* owner) : Z_Button(position), owner_(owner) {}
  bool mouse_up(Z_Mouse_Record& rec) override;

  Monument_Popup* owner_;
};

// The window of a monument being built by hand.
class Monument_Popup : public Popup {
 public:
  // One detail slot the detail tool can act on, where its pin stands on the map.
  struct Part_Mark {
    int32_t slot = 0;
    Z_Point point;
  };
  static constexpr int section_count = 4;
  static constexpr size_t history_limit = 16;

  Monument_Popup(Monument* monument, Z_Point position);
  ~Monument_Popup() override;

  // ---- What the map asks of the window ----
  // Folds the sections from the last one up, the first never, until the window is no taller
  // than the height (scaled pixels) or none is left to fold.
  void fold_to(int32_t height);
  void update() override;
  Monument* monument() const override { return monument_; }
  int32_t shown_level() const override { return level_; }
  bool marks_visible() const override;
  // A part picked on the map: its floor and colours become the window's choice; a part that
  // belongs to no floor (a special piece) changes nothing.
  void pick_piece(A_Mn_Piece* piece, Z_Point tile) override;
  bool is_marked(const void* part, int32_t slot) const override;
  void on_tool_changed(int32_t previous, int32_t type) override;
  void undo() override;
  void redo() override;

  // The colour pair new parts are painted with: the choice of the open monument window, kept
  // by the window across undo and redo; 0 and 0 while no such window is open.
  static std::pair<int32_t, int32_t> chosen_colours();
  // The picker's result: the floor's size and variant and the colour pair become the choice.
  void apply_pick(const A_Mn_Floor* floor, std::pair<int32_t, int32_t> colours);
  // Records the monument when its changed mark is set or force is true, and clears the mark.
  virtual void push_history(bool force);
  void clear_history();
  // The detail slots the detail tool can act on at the shown level, by facing.
  virtual void refresh_part_marks();
  // Hovers the first marked slot within 16 scene pixels of the point and prices setting the
  // group's detail there, or removing the slot's detail without a group.
  void hover_detail(Z_Point point, A_Mn_Group* group);

  // ---- Handlers ----
  void on_piece_button(Z_Button_Action& action);
  void on_detail_button(Z_Button_Action& action);
  void on_size_button(Z_Button_Action& action);
  void on_variant_button(Z_Button_Action& action);
  void on_color_button(Z_Button_Action& action);
  void level_up(Z_Button_Action& action);
  void level_down(Z_Button_Action& action);
  void on_undo_button(Z_Button_Action& action);
  void on_redo_button(Z_Button_Action& action);
  void on_build_tool(Z_Button_Action& action);
  void on_remove_tool(Z_Button_Action& action);
  void on_picker_tool(Z_Button_Action& action);
  void on_apply_button(Z_Button_Action& action);
  void on_section_toggle(Z_Button_Action& action);
  void pick_color(Z_Button_Action& action);
  void swap_colors(Z_Button_Action& action);
  void on_site_store_button(Z_Button_Action& action);
  void on_finish_button(Z_Button_Action& action);

  void close_color_panels();
  // The groups the build section offers at the shown level, in load order.
  std::vector<A_Mn_Group*> offered_sizes() const;
  std::vector<A_Mn_Group*> offered_variants() const;
  // The chosen group of a column of buttons: the one showing state 0, or null.
  static A_Mn_Group* chosen(const std::vector<Z_Button*>& buttons);
  // The height (unscaled) of a section's body.
  int32_t body_height(int section) const { return body_heights_[section]; }

  A_Mn* mn_atom_ = nullptr;
  Monument* monument_ = nullptr;
  bool sections_open_[section_count] = {true, true, true, true};
  Z_Ui_Item* section_bodies_[section_count] = {};
  Z_Ui_Item* section_headers_[section_count] = {};
  Z_Ui_Item* top_panel_ = nullptr;
  Z_Ui_Item* bottom_line_ = nullptr;
  std::vector<Z_Ui_Text_Item*> objective_values_;
  Z_Ui_Item* goods_icons_[2] = {};
  Z_Ui_Text_Item* price_texts_[2] = {};
  Z_Ui_Text_Item* stock_texts_[2] = {};
  Z_Button* site_store_button_ = nullptr;
  std::vector<Z_Button*> size_buttons_;
  std::vector<Z_Button*> variant_buttons_;
  std::vector<Z_Button*> tool_buttons_;
  std::vector<Z_Button*> piece_buttons_;
  std::vector<Z_Button*> detail_buttons_;
  Monument_Color_Button* color_buttons_[2] = {};
  Z_Ui_Item* color_picker_[2] = {};
  int32_t colors_[2] = {0, 0};
  std::vector<Z_Ui_Item*> size_marks_;
  std::vector<Z_Ui_Item*> variant_marks_;
  std::vector<Z_Ui_Item*> tool_marks_;
  std::vector<Z_Button*> section_toggles_;
  // The build section's cover over a level that offers no floor.
  Z_Ui_Item* floor_cover_ = nullptr;
  int32_t level_ = 0;
  Z_Button* visibility_button_ = nullptr;
  Z_Button* finish_button_ = nullptr;
  // Ordered by the part's place in the monument (tile, then stack), the order of the refresh: the
  // hover takes the first mark in reach, so the walk must be the same in every run.
  std::vector<std::pair<Mn_Piece*, std::vector<Part_Mark>>> part_marks_;
  Mn_Piece* hover_part_ = nullptr;
  int32_t hover_slot_ = -1;
  std::vector<std::unique_ptr<Z_Stream_Memory>> history_;
  int32_t history_pos_ = -1;
  // Every special piece of the kind: its special group and its snap group (null for none).
  std::multimap<A_Mn_Group*, A_Mn_Group*> special_snap_groups_;
  int32_t body_heights_[section_count] = {};

 private:
  void build_top_panel();
  void build_section(int section);
  void build_info(Z_Ui_Item& body, int32_t height);
  void build_floors(Z_Ui_Item& body, int32_t height);
  void build_pieces(Z_Ui_Item& body);
  void build_details(Z_Ui_Item& body);
  // The frame of a header or a body, its title and its toggle.
  void add_frame(Z_Ui_Item& item, int section, int32_t w, int32_t h, bool collapsed);
  void activate_toggles();
  void layout();
  void build_color_button(int32_t slot);
  void build_color_panel(int32_t slot);
  // Builds a section anew at the shown level and lays the window out.
  void rebuild_section(int section);
  void rebuild_floors();
  void rebuild_pieces();
  void after_level_change();
  void deselect_tools();
  void select_tool(int32_t code, Z_Atom* atom);
  void restore();
  void clear_hover();
  // Offers the price of a detail group's part lists, or their refund.
  void add_price(const A_Mn_Group* group, int32_t sign);
};

// The window of a monument built from a construction plan: the progress of the next step and of
// the whole plan, what each still costs against the site store, and the switch to building by hand.
class Mn_Tmpl_Popup : public Popup {
 public:
  Mn_Tmpl_Popup(Monument* monument, Z_Point position);
  ~Mn_Tmpl_Popup() override;

  // The bars and price rows; a number renders again only when it or its colour changes.
  void update() override;
  Monument* monument_tmpl() const override { return monument_; }

  void on_build_warehouse_button(Z_Button_Action& action);
  // The section's index in the button's first value.
  void on_section_button(Z_Button_Action& action);
  void on_manual_button(Z_Button_Action& action);
  // First value 1 yes, 0 no.
  void on_manual_answer(Z_Button_Action& action);
  // Shows each section's body or its title bar under the one above, and the bottom line under both.
  void layout_sections();
  // The heights (scaled) of the total section's body for that many goods rows.
  static int32_t total_body_height(size_t goods);

  Monument* monument_ = nullptr;
  bool sections_open_[2] = {true, true};
  Z_Ui_Item* section_bodies_[2] = {};
  Z_Ui_Item* section_headers_[2] = {};
  Z_Ui_Item* header_ = nullptr;
  Z_Ui_Item* bottom_line_ = nullptr;
  Z_Ui_Item* manual_question_ = nullptr;
  Z_Ui_Item* goods_icons_[2] = {};
  Z_Ui_Text_Item* price_texts_[2] = {};
  Z_Ui_Text_Item* stock_texts_[2] = {};
  std::vector<int32_t> total_goods_;
  std::vector<Z_Ui_Text_Item*> total_price_texts_;
  std::vector<Z_Ui_Text_Item*> total_stock_texts_;
  Z_Ui_Scaled_Item* piece_bar_ = nullptr;
  Z_Ui_Scaled_Item* total_bar_ = nullptr;
  Z_Button* site_store_button_ = nullptr;
  Z_Button* manual_button_ = nullptr;
  Z_Button* yes_button_ = nullptr;
  Z_Button* no_button_ = nullptr;

 private:
  void build_header();
  void build_piece_section();
  void build_total_section();
  void build_manual_question();
  // The frame of a section's body or title bar, its title and its open/close button.
  void add_frame(Z_Ui_Item& item, int32_t w, int32_t h, int section, bool collapsed);
};

// The window of a finished monument: its picture, name and text, and the rebuild button.
class Mn_Finished_Popup : public Popup {
 public:
  Mn_Finished_Popup(Monument* monument, Z_Point position);
  Monument* monument_finished() const override { return monument_; }
  // Hands the monument back to the player; its editing window opens in this one's place.
  void on_rebuild_button(Z_Button_Action& action);

  Monument* monument_ = nullptr;
  // Kept for the tests' measurements; every item belongs to the window's tree.
  Z_Button* rebuild_button_ = nullptr;
  Z_Ui_Item* name_ = nullptr;
  Z_Ui_Item* text_ = nullptr;
  Z_Ui_Item* bottom_decor_ = nullptr;
  Z_Ui_Item* background_ = nullptr;
  int bottom_line_y_ = 0;
};
