// UI items beyond the plain one: the live text label, pictures drawn scaled, tinted or rotated,
// animated interface images, the mouse blocker behind dialogs, the scrolling content area with its
// scroll bar, and the horizontal slider.
#pragma once

#include <allegro5/allegro.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "media/z_item.h"
#include "media/z_texture.h"

class Z_Action_Listener;
struct Ui_Masque;

// A label whose text changes while its screen is open. It keeps one bitmap, reused while it is
// large enough, and redraws only when what it shows has changed.
class Z_Ui_Text_Item : public Z_Ui_Item {
 public:
  Z_Ui_Text_Item(Z_Point position, const Z_Font_Style* style);

  void set_text(const std::string& text);
  // As set_text; when it redraws, the full text becomes the tooltip if it differs from the text.
  void set_text_compare(const std::string& text, const std::string& full_text);
  // The number in the language's format (thousands separators); redrawn only when the number,
  // its kind or the colour changed.
  void set_int(int n);
  // The same for a decimal number with the language's decimal separator.
  void set_decimal(float x);
  void set_signed(int n);          // +5, +0, -5
  void set_signed_percent(int n);  // +5%, -3%
  void set_slash_number(int n);    // /40
  void set_percent(int n);         // 5%
  void set_multiplier(int n);      // 3x
  // a/b; only a decides whether it redraws.
  void set_ratio(int a, int b);
  // Colour 0, 1 or 2 of the style for the next rendering.
  void set_colour(int index);
  // The number as the text (a formatted count); redrawn only when the number or colour changed.
  void set_number(int n, const std::string& text);

  void bounds_changed() override;

  // Renderings so far (a setter that gets the value already shown does not render).
  int renders() const { return renders_; }

  const Z_Font_Style* style_;
  Z_Flat_Texture texture_;
  Z_Point text_size_{-1, -1};
  int number_ = 0;
  float decimal_ = 0.0f;
  std::string text_;
  // -1 nothing valid, 0 a number, 1 a decimal, 2 a text.
  int shown_ = -1;
  int colour_ = 0;

 private:
  void render_text(const std::string& text);

  int renders_ = 0;
};

std::unique_ptr<Z_Ui_Text_Item> make_ui_text_item(Z_Point position, const Z_Font_Style& style);
// An empty picture, without a bitmap, for a caller to draw into.
std::unique_ptr<Z_Flat_Texture> make_flat_texture();

// An item the scene that owns it asks once per tick to follow the game: floating panels over the
// map (event panels, questions) share this base so one list can tick them all.
class Z_Ui_Item_With_Update : public Z_Ui_Item {
 public:
  using Z_Ui_Item::Z_Ui_Item;
  virtual void update() {}
};

class Z_Ui_Icon_Item : public Z_Ui_Item {
 public:
  using Z_Ui_Item::Z_Ui_Item;
};

// Draws its pictures scaled; its children are not drawn.
class Z_Ui_Scaled_Item : public Z_Ui_Item {
 public:
  using Z_Ui_Item::Z_Ui_Item;
  void draw() override;
  void draw_clipped(int top, int bottom) override;
  void bounds_changed() override;

  float scale_x_ = 1.0f;
  float scale_y_ = 1.0f;
};

// Draws its pictures multiplied by a colour; its children are not drawn.
class Z_Ui_Tinted_Item : public Z_Ui_Item {
 public:
  using Z_Ui_Item::Z_Ui_Item;
  void draw() override;

  ALLEGRO_COLOR tint_{1.0f, 1.0f, 1.0f, 1.0f};
};

// One picture rotated about a pivot inside it, which lands on the item's origin. It is drawn from
// a copy of its own that the display samples pixel by pixel: filtered, every turn would blend the
// picture's edges with what lies under it into colours of neither.
class Z_Ui_Rotated_Item : public Z_Ui_Item {
 public:
  using Z_Ui_Item::Z_Ui_Item;
  ~Z_Ui_Rotated_Item() override;
  void draw() override;
  void bounds_changed() override;

  float angle_ = 0.0f;
  ALLEGRO_COLOR tint_{1.0f, 1.0f, 1.0f, 1.0f};
  const Z_Flat_Texture* picture_ = nullptr;
  Z_Point pivot_;

 private:
  // The unfiltered copy and the picture it was made from.
  ALLEGRO_BITMAP* sharp_ = nullptr;
  const Z_Flat_Texture* sharp_of_ = nullptr;
};

// An animated interface image; the running game advances its frame.
class Z_Ui_Masque_Item : public Z_Ui_Item {
 public:
  using Z_Ui_Item::Z_Ui_Item;
  void set_masque(const Ui_Masque* masque);
  void draw() override;
  void bounds_changed() override;

  const Ui_Masque* masque_ = nullptr;
};

// Swallows every mouse event over its area (behind a dialog); keys pass.
class Z_Ui_Blocker_Item : public Z_Ui_Item {
 public:
  // Shows the invisible background image scaled to the size.
  Z_Ui_Blocker_Item(Z_Point position, Z_Point size);
  // Shows the given picture scaled to the size.
  Z_Ui_Blocker_Item(Z_Point position, Z_Point size, const Z_Flat_Texture* texture);

  bool mouse_leave(Z_Hover_Record&) override { return true; }
  bool mouse_enter(Z_Hover_Record&) override { return true; }
  bool mouse_move(Z_Mouse_Record&) override { return true; }
  bool mouse_wheel(Z_Mouse_Record&) override { return true; }
  bool mouse_double_click(Z_Mouse_Record&) override { return true; }
  bool mouse_held(Z_Mouse_Record&) override { return true; }
  bool mouse_up(Z_Mouse_Record&) override { return true; }
  bool mouse_down(Z_Mouse_Record&) override { return true; }
};

class Z_Ui_Scrollbar_Item;

// Content taller than its visible band, scrolled by the wheel or an attached scroll bar. The item
// answers the mouse only inside its band and draws its content clipped to it.
class Z_Ui_Scroll_Item : public Z_Ui_Item {
 public:
  Z_Ui_Scroll_Item(Z_Point position, int view_height, int wheel_step);

  void draw() override;
  bool mouse_wheel(Z_Mouse_Record& rec) override;
  void bounds_changed() override;
  void aligned() override { update_extent(); }
  void moved() override { update_extent(); }

  // a > 0 moves the content down (back toward its start), a < 0 up.
  void scroll_by(int amount);
  // 0 puts the content at its start, 1 at its end.
  void set_scroll(float fraction);
  void scroll_to_item(Z_Ui_Item* child, int margin);
  void update_extent();
  // The content reaches below the band at its start.
  bool can_scroll() const { return !bounds_.empty() && max_bottom_ > bounds_.bottom; }

  int view_height_;
  int content_bottom_ = 0;
  int max_bottom_ = 0;
  int scroll_offset_ = 0;
  int bottom_margin_ = 0;
  Z_Ui_Scrollbar_Item* scrollbar_item_ = nullptr;
  int wheel_step_;

 private:
  void shift_by(int dy);
};

// The scroll bar of a scroll item: track, two arrows and a thumb, all centred on its origin line.
// It is draggable but never moves: dragging it moves the content.
class Z_Ui_Scrollbar_Item : public Z_Ui_Item {
 public:
  explicit Z_Ui_Scrollbar_Item(Z_Point position);

  void drag(Z_Mouse_Record& rec) override;
  bool mouse_wheel(Z_Mouse_Record& rec) override;
  bool mouse_held(Z_Mouse_Record& rec) override;

  // Builds the parts for a bar of the length and links it with the scroll item.
  void setup(int length, Z_Ui_Scroll_Item* scroll_item);
  void set_position(float fraction);

  float position_fraction_ = 0.0f;
  Z_Ui_Item* thumb_ = nullptr;
  int up_height_ = 0;
  int down_height_ = 0;
  Z_Ui_Scroll_Item* scroll_item_ = nullptr;

 private:
  int thumb_height() const;
  int span() const;
};

// A horizontal slider; it follows the pointer through held events only.
class Z_Ui_Slider_Item : public Z_Ui_Item {
 public:
  using Change_Handler = std::function<void(Z_Action_Listener& listener, int& action_value)>;

  Z_Ui_Slider_Item(Z_Point position, std::pair<int, int> range);

  bool mouse_held(Z_Mouse_Record& rec) override;
  void set_value(int value);

  int min_;
  int max_;
  Z_Ui_Item* track_ = nullptr;
  Z_Ui_Item* thumb_ = nullptr;
  Z_Ui_Item* track_disabled_ = nullptr;
  Z_Ui_Item* thumb_disabled_ = nullptr;
  Z_Point thumb_size_;
  int left_inset_ = 0;
  int right_inset_ = 0;
  int thumb_y_ = 0;
  bool enabled_ = true;
  int value_ = -1;
  Z_Action_Listener* change_listener_ = nullptr;
  Change_Handler change_handler_;
  int action_value_ = 0;
};

// A scroll bar at the position, bound later by setup.
std::unique_ptr<Z_Ui_Scrollbar_Item> make_scrollbar_item(Z_Point position);
