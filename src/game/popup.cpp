// The window base: its frame, the pulse, the mouse rules and the lock, and the content readers
// the windows share.
#include "game/popup.h"

#include <allegro5/allegro.h>

#include <cmath>
#include <cstdlib>

#include "buildings/building.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

namespace {
// The phase of the pulse counts in ticks the game ran, so a paused game holds the mark still.
int32_t running_tick() { return tscene() ? tscene()->game_.running_frame_counter_ : 0; }

// Without a map scene the window opens at (150, 150), so it can be built and laid out before there
// is a map to remember a place.
Z_Point opening_place() { return tscene() ? tscene()->popup_pos_ : Z_Point{150, 150}; }

// The button's states are the pictures it was given; a missing picture leaves a bare state.
void add_state(Z_Button& button, int key, const Z_Flat_Texture* n, const Z_Flat_Texture* h, const Z_Flat_Texture* p) {
  // The order is normal, hover, pressed, the same order in which button() and add_states() pass
  // their pictures.
  button.add_state_full(key, popup_parts::picture({0, 0}, n), popup_parts::picture({0, 0}, h),
                        popup_parts::picture({0, 0}, p));
}
}  // namespace

// The place and the tick are copied once, here. Because open_tick_ equals the running tick at this
// moment, the first pulse starts from phase 0, its brightest point.
Popup::Popup(Z_Point size) : Z_Ui_Item(opening_place()), size_(size), open_tick_(running_tick()) {
  draggable_ = true;
  layer_ = 101;
}

// ---- Mouse ----

void Popup::drag(Z_Mouse_Record& rec) {
  move({rec.third, rec.fourth});
  // position_ is read after the move, so the remembered place is where this drag step ended.
  // Unlocked windows move without touching the map's record.
  if (Tile_Scene* map = tscene(); map && map->popup_locked_) map->popup_pos_ = position_;
}

bool Popup::mouse_wheel(Z_Mouse_Record& rec) {
  // Children come first so that whatever lies under the pointer can use the wheel. Their answer is
  // dropped because the window reports the event as taken either way.
  offer_to_children(&Z_Ui_Item::mouse_wheel, rec);
  return true;
}

bool Popup::mouse_held(Z_Mouse_Record& rec) {
  offer_to_children(&Z_Ui_Item::mouse_held, rec);
  return true;
}

bool Popup::mouse_up(Z_Mouse_Record& rec) {
  // Unlike the other mouse handlers, this one keeps the children's answer: a right release that a
  // child used must not close the window as well.
  const bool taken = offer_to_children(&Z_Ui_Item::mouse_up, rec);
  if (!taken && rec.third == popup_parts::right_button_code) {
    // Only a request is raised. The window is still inside its own handler here, so it must not be
    // destroyed at this point.
    if (Tile_Scene* map = tscene()) map->close_popup_requested_ = true;
  }
  return true;
}

bool Popup::mouse_down(Z_Mouse_Record& rec) {
  offer_to_children(&Z_Ui_Item::mouse_down, rec);
  return true;
}

// ---- Lock and close ----

void Popup::on_lock_button(Z_Button_Action& action) {
  Tile_Scene* map = tscene();
  if (!map) return;
  if (action.key == 0) {
    map->popup_locked_ = true;
    // The place is stored as soon as the lock goes on, so the next window opens here even if this
    // one is never dragged.
    map->popup_pos_ = position_ + align_offset_;
  } else {
    // popup_pos_ is left as it is. From now on drag() moves the window without updating it.
    map->popup_locked_ = false;
  }
}

void Popup::on_close_button(Z_Button_Action&) {
  if (Tile_Scene* map = tscene()) map->close_popup_requested_ = true;
}

// ---- Notifications only the monument editing window answers ----

int32_t Popup::shown_level() const {
  Z_ASSERT_MSG("Not implemented.");
  return 0;
}

bool Popup::marks_visible() const {
  Z_ASSERT_MSG("Not implemented.");
  return false;
}

void Popup::pick_piece(A_Mn_Piece* piece, Z_Point tile) {
  (void)piece;
  (void)tile;
  Z_ASSERT_MSG("Not implemented.");
}

// ---- Pulse ----

void Popup::update() {
  // The base source() answers null, so a window that does not override it has no pulse.
  Building* shown = source();
  if (!shown) return;
  // The remainder keeps the sign of the difference in C++, so a counter 10 ticks below the opening
  // tick gives -10, which the next step turns into 50.
  int32_t a = (running_tick() - open_tick_) % 60;
  // A counter below the opening tick (a game loaded under the window) keeps the pulse in range.
  if (a < 0) a += 60;
  // 0 half way through the period, 0.5 at its ends.
  const float x = static_cast<float>(std::abs(a - 30)) / 60.0f;
  // Both values blend from a low end at x = 0 towards 1. Tick 0 has x = 0.5, so grey 0.85 and
  // alpha 0.725; tick 15 has x = 0.25, so 0.775 and 0.5875; tick 30 has x = 0, so 0.7 and 0.45.
  const float c = 0.7f * (1.0f - x) + x;
  const float alpha = 0.45f * (1.0f - x) + x;
  // The tint belongs to the building and outlasts the window, whose destructor does not reset it.
  // clear_highlight() has to run while source() still names this building.
  shown->set_tint(al_map_rgba_f(c, c, c, alpha));
}

void Popup::clear_highlight() {
  // source() is asked again instead of remembering the tinted building. A window that switches to
  // another building must therefore clear the old one before the switch.
  if (Building* shown = source()) shown->set_tint(Building::untinted);
}

// ---- Frame ----

void Popup::add_background(int top_offset, int bottom_offset) {
  // The comparison is strict, because offsets that add up to the full height would leave a body of
  // height 0.
  Z_ASSERT_AS((top_offset + bottom_offset) < size_.y, "(top_offset + bottom_offset) < size_.y");
  // The picture is 8 pixels square at scale 1, so the factors make it cover the body exactly.
  const float unit = static_cast<float>(popup_parts::scaled(8.0f));
  auto body = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, top_offset});
  // At interface scale 2 the unit is 16, so a window 400 wide stretches the picture 25 times.
  body->scale_x_ = static_cast<float>(size_.x) / unit;
  body->scale_y_ = static_cast<float>(size_.y - top_offset - bottom_offset) / unit;
  body->add_texture_ref(popup_parts::image(&A_Ui_Texture::popup_background_a), {0, 0});
  add_child(std::move(body));
}

void Popup::add_title(const std::string& text) {
  using popup_parts::scaled;
  const float s = popup_parts::scale();
  // The ribbon starts one scaled pixel left of the window and is two longer than its width, so it
  // sticks out equally on both sides. At scale 2 and width 400 it starts at -2 and is 404 long.
  add_separator(scaled(-1.0f), scaled(-2.0f), static_cast<int>(static_cast<float>(size_.x) + 2.0f * s));

  // Centred on the width of what the window holds so far, ribbon included.
  const int width = bounds_.empty() ? size_.x : bounds_.width();
  auto title = popup_parts::label({width / 2, scaled(16.0f)}, &A_Font::popup_title, align_centre);
  // The window's children own the label; title_ only borrows it, as lock_button_ and close_button_
  // do with theirs. None of the three may be deleted through these pointers.
  title_ = add_child_as(std::move(title));
  popup_parts::show_text(*title_, text);

  auto lock = std::make_unique<Z_Button>(Z_Point{scaled(-3.0f), scaled(-3.0f)});
  add_state(*lock, 1, popup_parts::image(&A_Ui_Texture::popup_lock_inactive),
            popup_parts::image(&A_Ui_Texture::popup_lock_inactive_h),
            popup_parts::image(&A_Ui_Texture::popup_lock_inactive_p));
  add_state(*lock, 0, popup_parts::image(&A_Ui_Texture::popup_lock_active),
            popup_parts::image(&A_Ui_Texture::popup_lock_active_h),
            popup_parts::image(&A_Ui_Texture::popup_lock_active_p));
  // The window listens to its own child, so the button does not outlive its listener.
  lock->click_listener_ = this;
  lock->click_handler_ = action_handler<Popup, &Popup::on_lock_button>();
  // The lock is kept in the map, not in the window. A window opened while it is on must therefore
  // start with its button already in the locked state.
  if (tscene() && tscene()->popup_locked_) lock->set_state(0);
  lock_button_ = add_child_as(std::move(lock));

  // The offset counts back from the right edge and grows with the scale: at width 400 and scale 2
  // the button starts at x = 346.
  close_button_ = add_child_as(
      popup_parts::button({static_cast<int>(static_cast<float>(size_.x) - 27.0f * s), scaled(-3.0f)},
                          &A_Ui_Texture::popup_close, &A_Ui_Texture::popup_close_h, &A_Ui_Texture::popup_close_p, this,
                          action_handler<Popup, &Popup::on_close_button>()));
}

// ---- Content readers ----

namespace popup_parts {

// The scale is read afresh on each call, so sizes and positions computed earlier do not follow a
// later change of it.
float scale() { return v_ui_scale.float_value(); }

int scaled(float length) { return static_cast<int>(length * scale()); }

Z_Point scaled(float x, float y) { return {scaled(x), scaled(y)}; }

// Truncating the sum is not the same as adding a truncated offset. With a = 10, b = -3 and scale
// 1.5 the sum is 5.5 and gives 5, while 10 + scaled(-3) gives 6.
int at(int a, float b) { return static_cast<int>(static_cast<float>(a) + b * scale()); }

int32_t rows_for(size_t goods, int32_t columns) {
  // The division is done in floats so that a partly filled row still counts: 7 goods in 3 columns
  // need 3 rows, and 0 goods need none. The column count must be positive.
  return static_cast<int32_t>(std::ceil(static_cast<float>(goods) / static_cast<float>(columns)));
}

void add_goods_table_header(Z_Ui_Item& item, int x0, int32_t A_Ui_Texture::*header, int32_t A_Ui_Texture::*icon_a) {
  // Only x depends on the column's start. The height counts from the window's top, so tables
  // placed side by side keep their headings level.
  const auto place = [&](float a, float b) { return Z_Point{at(x0, a), at(0, b)}; };
  item.add_child(picture(place(7.0f, 33.0f), image(header)));
  // The stock heading ends at 113 and the maximum heading starts at 120, so the gap between them
  // stays the same however long the words are in the current language.
  auto stock_head = label(place(113.0f, 46.0f), &A_Font::wapo_header, align_right);
  auto quota_head = label(place(120.0f, 46.0f), &A_Font::wapo_header, align_left);
  show_text(*stock_head, text(&A_Locale::wapo_header_stock));
  show_text(*quota_head, text(&A_Locale::wapo_header_max));
  stock_head->set_tooltip(text(&A_Locale::wapo_tooltip_stock_max));
  quota_head->set_tooltip(text(&A_Locale::wapo_tooltip_stock_max));
  item.add_child(std::move(stock_head));
  item.add_child(std::move(quota_head));
  auto icon = picture(place(20.0f, 38.0f), image(icon_a));
  icon->set_tooltip(text(&A_Locale::wapo_tooltip_icon_a));
  item.add_child(std::move(icon));
}

void add_goods_column_head(Z_Ui_Item& item, int x0, float button_x, float divider_x, int32_t column,
                           int32_t columns, int window_height, Z_Action_Listener* listener, Z_Action_Handler handler) {
  const Z_Point column_at{at(x0, button_x), at(0, 36.0f)};
  std::unique_ptr<Z_Button> column_button;
  // With 4 columns, column 3 gets the plus, column 2 the minus, and columns 0 and 1 the ornament.
  // With a single column only the plus appears, so there is no button to remove the last one.
  if (column == columns - 1 || column == columns - 2) {
    const bool plus = column == columns - 1;
    // The handler is moved in both branches, but only the chosen branch is evaluated, so it is
    // moved once.
    column_button = plus ? button(column_at, &A_Ui_Texture::wapo_column_plus, &A_Ui_Texture::wapo_column_plus_hover,
                                  &A_Ui_Texture::wapo_column_plus_press, listener, std::move(handler))
                         : button(column_at, &A_Ui_Texture::wapo_column_minus, &A_Ui_Texture::wapo_column_minus_hover,
                                  &A_Ui_Texture::wapo_column_minus_press, listener, std::move(handler));
    // Both buttons may be given the same handler, which can then tell them apart by this id.
    column_button->action_.id = plus ? 0 : 1;
    column_button->set_tooltip(text(plus ? &A_Locale::wapo_tooltip_plus_column : &A_Locale::wapo_tooltip_minus_column));
  } else {
    // One picture serves all three states and there is no listener, so the ornament looks the same
    // under the pointer and a click calls nothing.
    column_button = button(column_at, &A_Ui_Texture::wapo_column_decor, &A_Ui_Texture::wapo_column_decor,
                           &A_Ui_Texture::wapo_column_decor, nullptr, nullptr);
  }
  item.add_child(std::move(column_button));

  const Z_Flat_Texture* divider = image(&A_Ui_Texture::wapo_line_vertical);
  auto line = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{at(x0, divider_x), at(0, 56.0f)});
  const int divider_h = size_of(divider).y;
  // A missing picture has height 0, so the test prevents a division by zero. At scale 1, a window
  // 530 high and a divider 8 high give a factor of 50: the line runs from 56 to 456 and stops 74
  // above the bottom.
  line->scale_y_ = divider_h > 0
                       ? (static_cast<float>(window_height) - 130.0f * scale()) / static_cast<float>(divider_h)
                       : 1.0f;
  if (divider) line->add_texture_ref(divider, {0, 0});
  item.add_child(std::move(line));
}

const Z_Flat_Texture* image(int32_t A_Ui_Texture::*member) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || !data->ui_texture_atom_) return nullptr;
  // The member does not hold a picture but an index into flat_textures_, which is why it is
  // checked against the table's range before use. The table keeps ownership of the picture
  // returned.
  const int32_t id = data->ui_texture_atom_->*member;
  if (id < 0 || static_cast<size_t>(id) >= data->flat_textures_.size()) return nullptr;
  return data->flat_textures_[static_cast<size_t>(id)].get();
}

const Ui_Masque* masque(int32_t A_Ui_Texture::*member) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || !data->ui_texture_atom_) return nullptr;
  const int32_t id = data->ui_texture_atom_->*member;
  if (id < 0 || static_cast<size_t>(id) >= data->ui_masques_.size()) return nullptr;
  // This is the address of an entry inside the table, so it must not be kept beyond a reload of
  // that table.
  return &data->ui_masques_[static_cast<size_t>(id)];
}

const Z_Flat_Texture* content_image(int32_t id) {
  const Game_Data* data = Game_Data::instance_;
  // The id is used directly as an index into mode_flat_textures_, a different table from the one
  // image() reads. Ids of the two are not interchangeable.
  if (!data || id < 0 || static_cast<size_t>(id) >= data->mode_flat_textures_.size()) return nullptr;
  return data->mode_flat_textures_[static_cast<size_t>(id)].get();
}

const Z_Font_Style* style(Z_Font_Style A_Font::*member) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || !data->font_atom_) return nullptr;
  return &(data->font_atom_->*member);
}

const A_Locale* texts() { return Game_Data::instance_ ? Game_Data::instance_->locale_ : nullptr; }

std::string text(std::string A_Locale::*member) {
  const A_Locale* locale = texts();
  // The text is returned as a copy, so a label filled with it does not follow a later change of
  // language.
  return locale ? locale->*member : std::string();
}

std::string decimal(float value) {
  const A_Locale* locale = texts();
  // std::to_string writes six decimals, so without a locale 2.5 becomes "2.500000".
  return locale ? locale->format_decimal(value) : std::to_string(value);
}

Z_Point size_of(const Z_Flat_Texture* texture) {
  // A texture record can exist without a bitmap, and Allegro must not be asked for the size of a
  // null one. Callers that divide by the result have to allow for 0.
  if (!texture || !texture->bitmap_) return {0, 0};
  return {al_get_bitmap_width(texture->bitmap_), al_get_bitmap_height(texture->bitmap_)};
}

std::unique_ptr<Z_Ui_Item> picture(Z_Point at, const Z_Flat_Texture* texture) {
  auto item = std::make_unique<Z_Ui_Item>(at);
  // The item is returned even without a picture, so callers can set a tooltip or add it as a child
  // without testing for null.
  if (texture) item->add_texture_ref(texture, {0, 0});
  return item;
}

std::unique_ptr<Z_Button> button(Z_Point at, int32_t A_Ui_Texture::*normal, int32_t A_Ui_Texture::*hover,
                                 int32_t A_Ui_Texture::*pressed, Z_Action_Listener* listener,
                                 Z_Action_Handler handler) {
  auto made = std::make_unique<Z_Button>(at);
  add_state(*made, 2, image(normal), image(hover), image(pressed));
  made->click_listener_ = listener;
  made->click_handler_ = std::move(handler);
  return made;
}

void add_states(Z_Button& button, int key, int32_t A_Ui_Texture::*normal, int32_t A_Ui_Texture::*hover,
                int32_t A_Ui_Texture::*pressed) {
  add_state(button, key, image(normal), image(hover), image(pressed));
}

std::unique_ptr<Z_Ui_Text_Item> label(Z_Point at, Z_Font_Style A_Font::*member, int h_align) {
  // The style may be null here. show_text() checks for that through can_render() before it asks
  // for any rendering.
  auto made = std::make_unique<Z_Ui_Text_Item>(at, style(member));
  made->h_align_ = h_align;
  made->v_align_ = align_centre;
  return made;
}

bool can_render(const Z_Ui_Text_Item& label) { return label.style_ && label.style_->font_; }

void show_text(Z_Ui_Text_Item& label, const std::string& text) {
  if (can_render(label)) {
    label.set_text(text);
    return;
  }
  // Without a font the label keeps what it would show, for a map that has no display.
  label.text_ = text;
  label.shown_ = 2;
}

void show_number(Z_Ui_Text_Item& label, int number, const std::string& text) { label.set_number(number, text); }

void show_colour(Z_Ui_Text_Item& label, int colour) {
  if (label.colour_ == colour) return;
  label.set_colour(colour);
}

}  // namespace popup_parts
