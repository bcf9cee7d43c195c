// Buttons: one or more states keyed by int, each shown by a normal, an optional hover and an
// optional pressed item. A button switches between them as the pointer enters, presses and
// leaves, plays the interface sounds, and reports clicks, hovering, leaving and double clicks to a
// listener. A click advances it to its next state, which makes check boxes and cycling toggles.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/z_item.h"

// The program-wide listener of interface actions. Windows, panels and menu scenes derive from it
// and give their buttons handlers that call their own operations.
class Z_Action_Listener {
 public:
  virtual ~Z_Action_Listener() = default;
};

class Z_Button;

// Handed to every handler. The owner sets id, value and data to tell its buttons apart; key is
// the current state's key, set just before each call.
struct Z_Button_Action {
  int id = -1;
  int value = -1;
  void* data = nullptr;
  int key = 2;
  Z_Button* button = nullptr;
};

// One chosen handler of a listener.
using Z_Action_Handler = std::function<void(Z_Action_Listener& listener, Z_Button_Action& action)>;

// The handler that calls the member operation of the listener's own class.
template <class T, void (T::*Method)(Z_Button_Action&)>
Z_Action_Handler action_handler() {
  return [](Z_Action_Listener& listener, Z_Button_Action& action) {
    T* target = dynamic_cast<T*>(&listener);
    if (target) (target->*Method)(action);
  };
}

struct Z_Button_State {
  int key = 0;
  Z_Ui_Item* pressed = nullptr;
  Z_Ui_Item* hover = nullptr;
  Z_Ui_Item* normal = nullptr;
};

class Z_Button : public Z_Ui_Item {
 public:
  static constexpr int flag_hovered = 1;
  static constexpr int flag_pressed = 2;
  static constexpr int flag_keep_state = 4;  // a click does not advance the state
  static constexpr int flag_no_hover = 8;    // entering does nothing
  static constexpr int flag_relayout = 16;   // hiding and showing state items recompute the bounds

  explicit Z_Button(Z_Point position);

  bool mouse_leave(Z_Hover_Record& rec) override;
  bool mouse_enter(Z_Hover_Record& rec) override;
  bool mouse_double_click(Z_Mouse_Record& rec) override;
  bool mouse_held(Z_Mouse_Record&) override { return true; }
  bool mouse_up(Z_Mouse_Record& rec) override;
  bool mouse_down(Z_Mouse_Record& rec) override;
  bool blocks_drag_at(Z_Point) override { return true; }

  void add_state(int key, std::unique_ptr<Z_Ui_Item> item);
  void add_state_hover(int key, std::unique_ptr<Z_Ui_Item> normal, std::unique_ptr<Z_Ui_Item> hover);
  void add_state_full(int key, std::unique_ptr<Z_Ui_Item> normal, std::unique_ptr<Z_Ui_Item> hover,
                      std::unique_ptr<Z_Ui_Item> pressed);
  void add_state_texture(int key, const Z_Flat_Texture* tex);
  void add_state_textures(int key, const Z_Flat_Texture* tex, const Z_Flat_Texture* tex_h, const Z_Flat_Texture* tex_p);

  // Decorations of every state item (the pressed item takes the pressed offset).
  void add_texture_all(const Z_Flat_Texture* texture, Z_Point offset, Z_Point pressed_offset);
  void add_label(const std::string& text, const Z_Font_Style& style, Z_Point offset, Z_Point pressed_offset);
  void add_label_styled(const std::string& text, const Z_Font_Style& style, int width, Z_Point offset,
                        Z_Point pressed_offset);
  // alignment 1 puts the label's end at the item's end, 4 centres it; not centred vertically.
  void add_label_offset(const std::string& text, const Z_Font_Style& style, Z_Point offset, int alignment);
  void add_texture_key4(const Z_Flat_Texture* texture, Z_Point offset, Z_Point pressed_offset);

  void set_state(int key);
  void set_flag(int bits, bool on);
  void hide_state_items();
  void show_state_item();
  // Back to the look without the pointer over it, for a button whose click opens something over
  // it: the pointer leaves while that has the input, so no leaving reaches the button.
  void drop_hover();
  int current_key() const;
  // The item the display rule shows now.
  Z_Ui_Item* shown_item() const;

  std::vector<Z_Button_State> states_;
  int state_ = 0;
  Z_Action_Handler click_handler_;
  Z_Action_Handler hover_handler_;
  Z_Action_Handler leave_handler_;
  Z_Action_Handler double_click_handler_;
  Z_Action_Listener* click_listener_ = nullptr;
  Z_Action_Listener* hover_listener_ = nullptr;
  Z_Action_Listener* leave_listener_ = nullptr;
  Z_Action_Listener* double_click_listener_ = nullptr;
  Z_Button_Action action_;
  int flags_ = 0;

 private:
  void add_state_items(int key, std::unique_ptr<Z_Ui_Item> normal, std::unique_ptr<Z_Ui_Item> hover,
                       std::unique_ptr<Z_Ui_Item> pressed, bool choose_shown);
  void report(Z_Action_Listener* listener, const Z_Action_Handler& handler);
  bool keep_bounds() const { return (flags_ & flag_relayout) == 0; }
};
