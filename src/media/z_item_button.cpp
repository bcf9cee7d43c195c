// Buttons: states and their decorations, the display rule, and the pointer and click handling
// with the interface sounds.
#include "media/z_item_button.h"

#include <allegro5/allegro_font.h>

#include "media/z_font.h"
#include "media/z_item_factory.h"
#include "media/z_scene.h"
#include "media/z_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"

namespace {
// An item with empty bounds counts as zero by zero, so its width and height are read only when
// there is a real rectangle.
Z_Point item_size(const Z_Ui_Item* item) {
  if (item->bounds_.empty()) return {0, 0};
  return {item->bounds_.width(), item->bounds_.height()};
}

// Gives back null when the style has no font or the rendering fails; add_centred and
// add_label_offset skip a null label, so a failed label leaves the button usable, just without its
// text.
std::unique_ptr<Z_Flat_Texture> text_texture(const std::string& text, const Z_Font_Style& style) {
  auto texture = std::make_unique<Z_Flat_Texture>();
  if (!style.font_ || !texture->create_text(text, style.font_, style.colors_[0])) return nullptr;
  return texture;
}

std::unique_ptr<Z_Flat_Texture> styled_texture(const std::string& text, const Z_Font_Style& style, int width) {
  auto texture = std::make_unique<Z_Flat_Texture>();
  if (!style.font_ || !texture->create_styled_text(text, style, width)) return nullptr;
  return texture;
}

// The label centred in the item, plus the offset.
void add_centred(Z_Ui_Item* item, std::unique_ptr<Z_Flat_Texture> label, Z_Point offset) {
  if (!item || !label) return;
  // The label is measured before it is moved into the item, because the pointer is empty
  // afterwards. For an item 100 wide and a label 41 wide, x is 59 / 2 = 29. A label wider than the
  // item gets a negative x and sticks out on both sides.
  const Z_Point in = item_size(item);
  const Z_Point size = texture_size(label.get());
  item->add_texture(std::move(label), Z_Point{(in.x - size.x) / 2, (in.y - size.y) / 2} + offset);
}
}  // namespace

// The action carries a pointer back to its button, so a handler shared by several buttons can
// reach the one that was used.
Z_Button::Z_Button(Z_Point position) : Z_Ui_Item(position) { action_.button = this; }

// ---- states ----

void Z_Button::add_state_items(int key, std::unique_ptr<Z_Ui_Item> normal, std::unique_ptr<Z_Ui_Item> hover,
                               std::unique_ptr<Z_Ui_Item> pressed, bool choose_shown) {
  Z_ASSERT(normal);
  // Taken before the push, since the first state is the one state_ = 0 already selects. Later
  // states are never current when added, so their items are hidden at once.
  const bool first = states_.empty();
  Z_Button_State state;
  state.key = key;
  // The button's child list takes the ownership; the state keeps plain pointers for switching
  // between the items.
  state.normal = add_child(std::move(normal));
  if (hover) state.hover = add_child(std::move(hover));
  if (pressed) state.pressed = add_child(std::move(pressed));
  states_.push_back(state);
  if (!first) {
    for (Z_Ui_Item* item : {state.normal, state.hover, state.pressed})
      if (item) hide_child(item, keep_bounds());
  } else if (choose_shown) {
    // The items just added would otherwise show together. Hiding all of them and then asking the
    // display rule leaves just the one that fits the current flags. A state with only a normal
    // item has nothing to choose and skips this.
    hide_state_items();
    show_state_item();
  }
}

void Z_Button::add_state(int key, std::unique_ptr<Z_Ui_Item> item) {
  add_state_items(key, std::move(item), nullptr, nullptr, false);
}

void Z_Button::add_state_hover(int key, std::unique_ptr<Z_Ui_Item> normal, std::unique_ptr<Z_Ui_Item> hover) {
  add_state_items(key, std::move(normal), std::move(hover), nullptr, true);
}

void Z_Button::add_state_full(int key, std::unique_ptr<Z_Ui_Item> normal, std::unique_ptr<Z_Ui_Item> hover,
                              std::unique_ptr<Z_Ui_Item> pressed) {
  add_state_items(key, std::move(normal), std::move(hover), std::move(pressed), true);
}

void Z_Button::add_state_texture(int key, const Z_Flat_Texture* tex) {
  Z_ASSERT(tex);
  add_state(key, make_texture_item({0, 0}, tex));
}

void Z_Button::add_state_textures(int key, const Z_Flat_Texture* tex, const Z_Flat_Texture* tex_h,
                                  const Z_Flat_Texture* tex_p) {
  Z_ASSERT(tex);
  Z_ASSERT(tex_h);
  Z_ASSERT(tex_p);
  add_state_full(key, make_texture_item({0, 0}, tex), make_texture_item({0, 0}, tex_h),
                 make_texture_item({0, 0}, tex_p));
}

// ---- decorations ----

void Z_Button::add_texture_all(const Z_Flat_Texture* texture, Z_Point offset, Z_Point pressed_offset) {
  // Covers only the states present now, so states must be added before their decorations. All the
  // items share the one texture, which stays the caller's.
  for (const Z_Button_State& s : states_) {
    s.normal->add_texture_ref(texture, offset);
    if (s.hover) s.hover->add_texture_ref(texture, offset);
    if (s.pressed) s.pressed->add_texture_ref(texture, pressed_offset);
  }
}

void Z_Button::add_label(const std::string& text, const Z_Font_Style& style, Z_Point offset, Z_Point pressed_offset) {
  // Each item receives its own rendered copy, since an item owns the label moved into it. The
  // checks on hover and pressed avoid rendering a label for an item the state does not have.
  for (const Z_Button_State& s : states_) {
    add_centred(s.normal, text_texture(text, style), offset);
    add_centred(s.hover, s.hover ? text_texture(text, style) : nullptr, offset);
    add_centred(s.pressed, s.pressed ? text_texture(text, style) : nullptr, pressed_offset);
  }
}

void Z_Button::add_label_styled(const std::string& text, const Z_Font_Style& style, int width, Z_Point offset,
                                Z_Point pressed_offset) {
  for (const Z_Button_State& s : states_) {
    add_centred(s.normal, styled_texture(text, style, width), offset);
    add_centred(s.hover, s.hover ? styled_texture(text, style, width) : nullptr, offset);
    add_centred(s.pressed, s.pressed ? styled_texture(text, style, width) : nullptr, pressed_offset);
  }
}

void Z_Button::add_label_offset(const std::string& text, const Z_Font_Style& style, Z_Point offset, int alignment) {
  // The pressed label moves down and right by the interface scale cut to a whole number: a scale
  // of 1.5 moves it 1 pixel, a scale of 2 moves it 2.
  const int nudge = static_cast<int>(v_ui_scale.float_value());
  auto place = [&](Z_Ui_Item* item, Z_Point extra) {
    if (!item) return;
    auto label = text_texture(text, style);
    if (!label) return;
    // Free is the width left beside the label. With an item 100 wide and a label 40 wide it is 60,
    // so right alignment shifts by 60, centring by 30 and other values by 0; the offset is then
    // added on top.
    const int free = item_size(item).x - texture_size(label.get()).x;
    const int dx = alignment == align_right ? free : alignment == align_centre ? free / 2 : 0;
    item->add_texture(std::move(label), offset + Z_Point{dx, 0} + extra);
  };
  for (const Z_Button_State& s : states_) {
    place(s.normal, {0, 0});
    place(s.hover, {0, 0});
    place(s.pressed, {nudge, nudge});
  }
}

void Z_Button::add_texture_key4(const Z_Flat_Texture* texture, Z_Point offset, Z_Point pressed_offset) {
  for (const Z_Button_State& s : states_) {
    if (s.key != 4) continue;
    s.normal->add_texture_ref(texture, offset);
    if (s.hover) s.hover->add_texture_ref(texture, offset);
    if (s.pressed) s.pressed->add_texture_ref(texture, pressed_offset);
  }
}

// ---- display ----

int Z_Button::current_key() const {
  // state_ is an index into states_, not a key, so at least one state must exist before the key is
  // asked for.
  Z_ASSERT(!states_.empty());
  return states_[static_cast<size_t>(state_)].key;
}

Z_Ui_Item* Z_Button::shown_item() const {
  Z_ASSERT(!states_.empty());
  const Z_Button_State& s = states_[static_cast<size_t>(state_)];
  // Pressed wins over hovered, and a missing item falls through to the next choice. With both
  // flags set and no pressed item the hover item shows; without that one too, the normal item
  // does.
  if ((flags_ & flag_pressed) && s.pressed) return s.pressed;
  if ((flags_ & flag_hovered) && s.hover) return s.hover;
  return s.normal;
}

void Z_Button::hide_state_items() {
  Z_ASSERT(!states_.empty());
  // Hides all three items of the current state instead of only the shown one, so the result does
  // not depend on the flags. It does depend on state_, so call it before state_ changes, or the
  // old state's item stays visible.
  const Z_Button_State& s = states_[static_cast<size_t>(state_)];
  for (Z_Ui_Item* item : {s.normal, s.hover, s.pressed})
    if (item) hide_child(item, keep_bounds());
}

void Z_Button::show_state_item() { show_child(shown_item(), keep_bounds()); }

void Z_Button::drop_hover() {
  hide_state_items();
  // Only the hover flag goes. Called from a click handler this ends on the normal item, because
  // mouse_up has cleared the pressed flag by then.
  set_flag(flag_hovered, false);
  show_state_item();
}

void Z_Button::set_state(int key) {
  if (current_key() == key) return;
  hide_state_items();
  // The first state with the key wins. A key that no state has leaves state_ as it was, and the
  // same item is shown again.
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].key == key) {
      state_ = static_cast<int>(i);
      break;
    }
  }
  show_state_item();
}

// Changes the bits alone and leaves the display as it is; drop_hover shows the hide, change, show
// sequence needed when the look depends on them.
void Z_Button::set_flag(int bits, bool on) {
  if (on) {
    flags_ |= bits;
  } else {
    flags_ &= ~bits;
  }
}

// ---- input ----

void Z_Button::report(Z_Action_Listener* listener, const Z_Action_Handler& handler) {
  // Both parts are needed: a handler takes its listener by reference, and calling an empty
  // std::function throws.
  if (!listener || !handler) return;
  action_.key = current_key();
  // The handler may remove this button's window; nothing of the button is touched afterwards.
  handler(*listener, action_);
}

bool Z_Button::mouse_enter(Z_Hover_Record&) {
  if (flags_ & flag_no_hover) return true;
  play_ui_sample(ui_assets.hover_generic);
  hide_state_items();
  flags_ |= flag_hovered;
  show_state_item();
  report(hover_listener_, hover_handler_);
  return false;
}

bool Z_Button::mouse_leave(Z_Hover_Record&) {
  hide_state_items();
  // Leaving also ends the press, so a button held down while the pointer moves off returns to its
  // normal item.
  flags_ &= ~(flag_hovered | flag_pressed);
  show_state_item();
  report(leave_listener_, leave_handler_);
  return false;
}

bool Z_Button::mouse_down(Z_Mouse_Record& rec) {
  if (rec.third == left_button_code) {
    hide_state_items();
    flags_ |= flag_pressed;
    show_state_item();
  }
  return true;
}

bool Z_Button::mouse_up(Z_Mouse_Record& rec) {
  if (rec.third != left_button_code) return false;
  play_ui_sample(ui_assets.release_generic);
  hide_state_items();
  flags_ &= ~flag_pressed;
  // The modulo wraps from the last state to the first: with two states the index goes 0, 1, 0, and
  // with one it stays 0. This happens before the report, so the click handler receives the key of
  // the new state, not of the one clicked.
  if (!(flags_ & flag_keep_state)) state_ = (state_ + 1) % static_cast<int>(states_.size());
  show_state_item();
  report(click_listener_, click_handler_);
  return true;
}

bool Z_Button::mouse_double_click(Z_Mouse_Record& rec) {
  // A double click changes neither state nor look; it is only passed on, with the current key.
  if (rec.third == left_button_code) report(double_click_listener_, double_click_handler_);
  return true;
}
