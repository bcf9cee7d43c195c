// The root of everything a scene shows (UI items on the screen, scene items in the world) and the
// UI item tree: textures drawn at offsets, children kept sorted by layer, screen bounds, alignment,
// dragging, tooltips and the mouse dispatch down the tree. Also the input records the window fills
// and the interface images, styles, texts and sounds the toolkit itself uses.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/z_point.h"

class Z_Flat_Texture;
class Z_Texture;
class Z_Sample;
class Z_Tooltip_Item;
struct Z_Font_Style;

// A key press, release or repeat: the key code.
struct Z_Key_Record {
  int code = 0;
};

// Typed text: the UTF-8 text and its code point; backspace is the empty text with code 8.
struct Z_Text_Record {
  std::string text;
  int code_point = 0;
  // A printable character the window takes into no name: a text box refuses it and says why.
  bool refused = false;
};

// A move carries (x, y, dx, dy), a wheel (x, y, dz, dw), a button (x, y, code, 0) where the code
// is 227 + the button number (the left button is 228).
struct Z_Mouse_Record {
  int x = 0;
  int y = 0;
  int third = 0;
  int fourth = 0;
};

// The pointer's last and previous position, for entering and leaving items.
struct Z_Hover_Record {
  int x = 0;
  int y = 0;
  int prev_x = 0;
  int prev_y = 0;
};

inline constexpr int left_button_code = 228;

// A screen or world rectangle, inclusive on all four edges. The empty rectangle contains nothing
// and widens to whatever is added to it.
struct Z_Bounds {
  int left = INT_MAX;
  int top = INT_MAX;
  int right = INT_MIN;
  int bottom = INT_MIN;

  bool empty() const { return left > right || top > bottom; }
  bool contains(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
  bool contains(Z_Point p) const { return contains(p.x, p.y); }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const Z_Bounds&) const = default;
};

// Alignment codes of h_align_ and v_align_.
inline constexpr int align_left = 0;
inline constexpr int align_right = 1;
inline constexpr int align_top = 2;
inline constexpr int align_bottom = 3;
inline constexpr int align_centre = 4;

// The common root of UI items and scene items: what the scene needs to own them and to ask them
// for a tooltip.
class Z_Item {
 public:
  Z_Item() = default;
  virtual ~Z_Item() = default;
  Z_Item(const Z_Item&) = delete;
  Z_Item& operator=(const Z_Item&) = delete;

  // A new tooltip for the pointer at the screen point, or none.
  virtual std::unique_ptr<Z_Tooltip_Item> create_tooltip(Z_Point p) = 0;
  // Whether the item still has a tooltip to show; a source that lost it is forgotten.
  virtual bool has_tooltip() const = 0;
};

// While an input event or a frame update is being handled, an item taken out of its list may
// still have its own handler on the stack (a close button removing its window, a hover handler
// replacing its panel). Such items are parked here and destroyed when the outermost handling
// returns; outside any handling they are destroyed at once.
class Z_Dispatch_Scope {
 public:
  Z_Dispatch_Scope();
  ~Z_Dispatch_Scope();
  Z_Dispatch_Scope(const Z_Dispatch_Scope&) = delete;
  Z_Dispatch_Scope& operator=(const Z_Dispatch_Scope&) = delete;

  static void retire(std::unique_ptr<Z_Item> item);
  static bool active();
  // Items waiting for the handling to return (for tests).
  static size_t parked();
};

class Z_Ui_Item : public Z_Item {
 public:
  // An index below ref_index_base names an owned texture, ref_index_base + i the borrowed one i.
  static constexpr int ref_index_base = 10000;
  struct Draw_Entry {
    int index = 0;
    Z_Point offset;
  };

  explicit Z_Ui_Item(Z_Point position);
  ~Z_Ui_Item() override;

  std::unique_ptr<Z_Tooltip_Item> create_tooltip(Z_Point p) override;
  bool has_tooltip() const override;
  virtual void draw();
  virtual void draw_clipped(int top, int bottom);
  virtual void drag(Z_Mouse_Record& rec);
  virtual bool mouse_leave(Z_Hover_Record& rec);
  virtual bool mouse_enter(Z_Hover_Record& rec);
  virtual bool mouse_move(Z_Mouse_Record& rec);
  virtual bool mouse_wheel(Z_Mouse_Record& rec);
  virtual bool mouse_double_click(Z_Mouse_Record& rec);
  virtual bool mouse_held(Z_Mouse_Record& rec);
  virtual bool mouse_up(Z_Mouse_Record& rec);
  virtual bool mouse_down(Z_Mouse_Record& rec);
  virtual bool key_held(Z_Key_Record& rec);
  virtual bool key_up(Z_Key_Record& rec);
  virtual bool key_down(Z_Key_Record& rec);
  virtual bool key_char(Z_Text_Record& rec);
  virtual void bounds_changed() {}
  virtual void aligned() {}
  virtual void moved() {}
  virtual bool blocks_drag_at(Z_Point p);
  virtual void focus_gained() {}
  virtual void focus_lost() {}
  virtual void focus_tick() {}

  void add_texture(std::unique_ptr<Z_Flat_Texture> texture, Z_Point offset);
  void add_texture_ref(const Z_Flat_Texture* texture, Z_Point offset);
  // Empties the draw list and drops the owned and borrowed textures; the bounds are not recomputed.
  void clear_textures();

  // The child's position is relative to this item's origin (alignment included).
  Z_Ui_Item* add_child(std::unique_ptr<Z_Ui_Item> child);
  template <class T>
  T* add_child_as(std::unique_ptr<T> child) {
    T* raw = child.get();
    add_child(std::move(child));
    return raw;
  }
  // The same insertion without moving the child.
  Z_Ui_Item* insert_child_sorted(std::unique_ptr<Z_Ui_Item> child);
  void remove_child(Z_Ui_Item* child);
  // Removes every visible and hidden child (and nothing else).
  void remove_all_children();
  void hide_child(Z_Ui_Item* child, bool keep_bounds);
  void show_child(Z_Ui_Item* child, bool keep_bounds);
  void set_child_position(Z_Ui_Item* child, Z_Point relative);
  void move_child(Z_Ui_Item* child, Z_Point delta);
  void move_children(Z_Point delta);
  void move(Z_Point delta);
  void shift_content(Z_Point delta);
  void update_bounds();
  void apply_alignment();
  // Sets the alignment and applies it to what the item holds already: set on the members alone,
  // it waits until the item's bounds are taken again.
  void set_alignment(int h_align, int v_align);
  void set_tooltip(const std::string& text);

  bool contains(int x, int y) const { return bounds_.contains(x, y); }
  bool has_child(const Z_Ui_Item* child) const;
  bool has_hidden_child(const Z_Ui_Item* child) const;
  const Z_Flat_Texture* texture_of(const Draw_Entry& entry) const;

  static Z_Ui_Item* find_draggable_at(Z_Ui_Item* item, Z_Point p);
  static Z_Ui_Item* find_tooltip_item_at(Z_Ui_Item* item, Z_Point p);
  static bool dispatch_mouse_enter(Z_Ui_Item* item, Z_Hover_Record& rec, bool forced);
  static bool dispatch_mouse_leave(Z_Ui_Item* item, Z_Hover_Record& rec, bool forced);

  // Separators of three ribbon images on row y between two columns, relative to the origin.
  void add_separator(int y, int left, int right);
  void add_separator_alt(int y, int left, int right);
  // One line of text in colour 0 of the style, drawn by this item at the offset.
  void add_text(Z_Point offset, const std::string& text, const Z_Font_Style& style);

  Z_Point position_;
  std::vector<std::unique_ptr<Z_Flat_Texture>> textures_;
  std::vector<const Z_Flat_Texture*> texture_refs_;
  std::vector<Draw_Entry> draw_list_;
  std::vector<std::unique_ptr<Z_Ui_Item>> children_;
  std::vector<std::unique_ptr<Z_Ui_Item>> hidden_children_;
  Z_Bounds bounds_;
  Z_Point align_offset_;
  bool draggable_ = false;
  int layer_ = 0;
  int h_align_ = align_left;
  int v_align_ = align_top;
  int tooltip_type_ = 0;
  std::string tooltip_text_;

 protected:
  // Offers a mouse record to the children under the point, topmost first, until one takes it.
  // Children removed or added by a handler meanwhile are skipped.
  bool offer_to_children(bool (Z_Ui_Item::*op)(Z_Mouse_Record&), Z_Mouse_Record& rec);
  // The screen point of a draw-list entry.
  Z_Point entry_point(const Draw_Entry& entry) const;
};

// True when a's layer is lower than b's.
bool compare_layer(const Z_Ui_Item* a, const Z_Ui_Item* b);

// The width and height of a texture's bitmap; (0, 0) for none.
Z_Point texture_size(const Z_Flat_Texture* texture);

// Inserts an owned item after every item of a lower or equal layer: equal layers keep the order
// of insertion, the later one on top.
template <class T>
T* insert_by_layer(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item) {
  size_t lo = 0, hi = list.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (list[mid]->layer_ <= item->layer_) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  T* raw = item.get();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(lo), std::move(item));
  return raw;
}

// Takes an item out of a layer-sorted list: when it belongs to the last item's layer, the last
// item moves into its place (constant time inside the topmost layer); otherwise the items behind
// it close the gap in order. Null when the item is not in the list.
template <class T>
std::unique_ptr<T> take_by_layer_rule(std::vector<std::unique_ptr<T>>& list, const T* item) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() != item) continue;
    std::unique_ptr<T> out = std::move(list[i]);
    if (i + 1 == list.size() || out->layer_ == list.back()->layer_) {
      if (i + 1 != list.size()) list[i] = std::move(list.back());
      list.pop_back();
    } else {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
  }
  return nullptr;
}

// The interface images, text styles, texts and sounds that the toolkit draws and plays by itself.
// The content fills them from its catalogues at start-up; tests fill them with their own. An
// image left empty is not drawn.
struct Z_Ui_Assets {
  const Z_Flat_Texture* cursor_base = nullptr;
  // The map's cursor while the demolish tool is chosen.
  const Z_Flat_Texture* cursor_remove = nullptr;
  // The edges of the map frame, stretched along the edge they stand on.
  const Z_Flat_Texture* map_border_top = nullptr;
  const Z_Flat_Texture* map_border_bottom = nullptr;
  const Z_Flat_Texture* map_border_left = nullptr;
  const Z_Flat_Texture* map_border_right = nullptr;
  // A tile-sized map image tinted for the pollution and amenity layers.
  const Z_Texture* info_layer_base = nullptr;
  const Z_Flat_Texture* popup_background_tooltip = nullptr;
  const Z_Flat_Texture* popup_background_invisible = nullptr;
  const Z_Flat_Texture* popup_scroll_up = nullptr;
  const Z_Flat_Texture* popup_scroll_up_h = nullptr;
  const Z_Flat_Texture* popup_scroll_up_p = nullptr;
  const Z_Flat_Texture* popup_scroll_up_i = nullptr;
  const Z_Flat_Texture* popup_scroll_down = nullptr;
  const Z_Flat_Texture* popup_scroll_down_h = nullptr;
  const Z_Flat_Texture* popup_scroll_down_p = nullptr;
  const Z_Flat_Texture* popup_scroll_down_i = nullptr;
  const Z_Flat_Texture* popup_scroll_thumb = nullptr;
  const Z_Flat_Texture* popup_scroll_thumb_i = nullptr;
  const Z_Flat_Texture* popup_scroll_bar = nullptr;
  const Z_Flat_Texture* set_slider_bg = nullptr;
  const Z_Flat_Texture* set_slider_bg_d = nullptr;
  const Z_Flat_Texture* set_slider_thumb = nullptr;
  const Z_Flat_Texture* set_slider_thumb_d = nullptr;
  const Z_Flat_Texture* ware_local_active = nullptr;
  const Z_Flat_Texture* ware_local_inactive = nullptr;
  const Z_Flat_Texture* ware_caravan_export = nullptr;
  const Z_Flat_Texture* ware_caravan_import = nullptr;
  const Z_Flat_Texture* ware_caravan_none = nullptr;
  const Z_Flat_Texture* card_flag_show_tip = nullptr;
  const Z_Flat_Texture* card_flag_copy_tip = nullptr;
  const Z_Flat_Texture* card_overlay_action = nullptr;
  const Z_Flat_Texture* card_overlay_question = nullptr;
  const Z_Flat_Texture* hudb_tooltip_side_1 = nullptr;
  const Z_Flat_Texture* hudb_tooltip_side_2 = nullptr;
  const Z_Flat_Texture* hudb_tooltip_side_3 = nullptr;
  const Z_Flat_Texture* popup_ribbon_top = nullptr;
  const Z_Flat_Texture* popup_ribbon_top_left = nullptr;
  const Z_Flat_Texture* popup_ribbon_top_right = nullptr;
  const Z_Flat_Texture* popup_ribbon_bottom = nullptr;
  const Z_Flat_Texture* popup_ribbon_bottom_left = nullptr;
  const Z_Flat_Texture* popup_ribbon_bottom_right = nullptr;

  // Text styles of every tooltip line and of the trade-limit tooltip.
  const Z_Font_Style* tooltip = nullptr;
  const Z_Font_Style* tooltip_trade_limit = nullptr;

  // Interface texts of the current language read by the tooltip builders.
  std::string warehouse_tooltip_icon_b_1, warehouse_tooltip_icon_b_2, warehouse_tooltip_icon_b_3;
  std::string warehouse_tooltip_icon_c_1, warehouse_tooltip_icon_c_2, warehouse_tooltip_icon_c_3,
      warehouse_tooltip_icon_c_4;
  std::string tooltip_ls_incompatible_save_1, tooltip_ls_incompatible_save_2, tooltip_ls_incompatible_save_3;
  std::string tooltip_serv_route_flag_1, tooltip_serv_route_flag_2, tooltip_serv_route_flag_3,
      tooltip_serv_route_flag_4;
  std::string tooltip_carav_route_flag_1, tooltip_carav_route_flag_2, tooltip_carav_route_flag_3,
      tooltip_carav_route_flag_4, tooltip_carav_route_flag_5;
  std::string tooltip_adva_header_user_limit;
  std::string tooltip_hud_build_consumes, tooltip_hud_build_produces, tooltip_hud_build_supplies;

  // The current language's number formats (thousands and decimal separators); plain digits while
  // no language is handed over.
  std::function<std::string(int)> format_int;
  std::function<std::string(float)> format_decimal;

  // Played when the pointer enters a button and when a button is clicked.
  const Z_Sample* hover_generic = nullptr;
  const Z_Sample* release_generic = nullptr;
};
extern Z_Ui_Assets ui_assets;
