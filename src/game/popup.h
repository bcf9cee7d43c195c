// The base of every building and monument window on the map: the frame pieces (body, ribbon,
// title, lock and close buttons), the pulse of the shown building, closing by right click, the
// lock that lets a drag move where the next window opens, and the notifications the map sends to
// whichever window is open. Also the few readers of the content that every window uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/z_point.h"
#include "media/z_item.h"
#include "media/z_item_button.h"

class A_Build_All;
class A_Font;
class A_Locale;
class A_Mn_Group;
class A_Mn_Piece;
class A_Ui_Texture;
class Building;
class Hero;
class Monument;
class Z_Button;
class Z_Flat_Texture;
class Z_Ui_Text_Item;
struct Ui_Masque;
struct Z_Font_Style;

class Popup : public Z_Ui_Item, public Z_Action_Listener {
 public:
  // A window of the size (already at the interface scale) at the map's remembered place; notes
  // the running game's tick, from which the shown building's pulse counts.
  explicit Popup(Z_Point size);
  ~Popup() override = default;

  // Moves the window and, while the lock is on, the place the next window opens at.
  void drag(Z_Mouse_Record& rec) override;
  // The window swallows every press, hold and wheel over it, so none reaches the map beneath.
  bool mouse_wheel(Z_Mouse_Record& rec) override;
  bool mouse_held(Z_Mouse_Record& rec) override;
  // A right release that no child took asks the map to close the window at the next tick.
  bool mouse_up(Z_Mouse_Record& rec) override;
  bool mouse_down(Z_Mouse_Record& rec) override;

  // Once per tick: pulses the shown building's tint, grey and half see-through, brightest when the
  // window opened and again every 60 ticks. Windows that show values refresh them as well.
  virtual void update();
  // Gives the shown building back its plain colour.
  virtual void clear_highlight();
  virtual Building* source() const { return nullptr; }
  virtual Monument* monument() const { return nullptr; }
  virtual Monument* monument_tmpl() const { return nullptr; }
  virtual Monument* monument_finished() const { return nullptr; }
  // Only the monument editing window answers these; callers ask monument() first, and any other
  // window fails its check when asked.
  // The height in scene pixels of the monument level the window shows.
  virtual int32_t shown_level() const;
  // Whether the window's level marks are switched on (the map then draws them on its tiles).
  virtual bool marks_visible() const;
  // Whether the window marks a detail slot of a monument part (its pin is then drawn).
  virtual bool is_marked(const void* part, int32_t slot) const {
    (void)part;
    (void)slot;
    return false;
  }
  // A monument part picked on the map with the picker: its piece and its tile.
  virtual void pick_piece(A_Mn_Piece* piece, Z_Point tile);
  // The grid position of a route checkpoint tile clicked with a checkpoint tool.
  virtual void refresh_route_highlight(Z_Point) {}
  virtual void on_tool_changed(int32_t, int32_t) {}
  // A building of this kind was placed or removed somewhere on the map.
  virtual void on_building_changed(A_Build_All*) {}
  virtual void on_map_rotated(const std::vector<Z_Point>&, int32_t) {}
  virtual void undo() {}
  virtual void redo() {}
  // The shown building changed its picture (a house rose or fell a level).
  virtual void refresh_picture() {}
  // The job whose route the window edits, picked tile by tile on the map; none by default.
  virtual Hero* edited_job() const { return nullptr; }

  // The body background between the two offsets from the top and the bottom.
  void add_background(int top_offset, int bottom_offset);
  // The top ribbon, the title, the lock button and the close button.
  void add_title(const std::string& text);

  // The lock (key 0 on, 1 off) and the close button.
  void on_lock_button(Z_Button_Action& action);
  void on_close_button(Z_Button_Action& action);

  Z_Button* close_button_ = nullptr;
  Z_Button* lock_button_ = nullptr;
  Z_Ui_Text_Item* title_ = nullptr;
  Z_Point size_;
  // The running game's tick when the window was made.
  int32_t open_tick_ = 0;
};

// What the windows read of the loaded content. Each answers null (or an empty text) while its
// record is missing, so a map without a display or catalogues still builds its windows, bare.
namespace popup_parts {
constexpr int right_button_code = 229;
float scale();
// int(length · s), the interface scale applied and truncated toward zero.
int scaled(float length);
Z_Point scaled(float x, float y);
const Z_Flat_Texture* image(int32_t A_Ui_Texture::*member);
const Ui_Masque* masque(int32_t A_Ui_Texture::*member);
// A picture of the definitions' own table (goods icons, shields, resident icons).
const Z_Flat_Texture* content_image(int32_t id);
const Z_Font_Style* style(Z_Font_Style A_Font::*member);
const A_Locale* texts();
std::string text(std::string A_Locale::*member);
// The width and height of a picture; (0, 0) for none.
Z_Point size_of(const Z_Flat_Texture* texture);
// A picture item at the point; a bare item when the picture is missing.
std::unique_ptr<Z_Ui_Item> picture(Z_Point at, const Z_Flat_Texture* texture);
// A one-state (key 2) button from three pictures, calling the handler of the listener.
std::unique_ptr<Z_Button> button(Z_Point at, int32_t A_Ui_Texture::*normal, int32_t A_Ui_Texture::*hover,
                                 int32_t A_Ui_Texture::*pressed, Z_Action_Listener* listener, Z_Action_Handler handler);
// Adds a state of three pictures to a button.
void add_states(Z_Button& button, int key, int32_t A_Ui_Texture::*normal, int32_t A_Ui_Texture::*hover,
                int32_t A_Ui_Texture::*pressed);
// A live label in the style, aligned as asked and centred vertically on its point.
std::unique_ptr<Z_Ui_Text_Item> label(Z_Point at, Z_Font_Style A_Font::*member, int h_align);
// The locale's decimal form of a value (plain digits without a locale).
std::string decimal(float value);
// a + b·s, truncated once.
int at(int a, float b);
// The rows a goods table of that many goods needs in that many columns.
int32_t rows_for(size_t goods, int32_t columns);
// The heading row of a goods table (the port's and the warehouse's) in the column starting at x0:
// the header picture, the stock and maximum headings with their tooltip, and the first icon.
// The head of a goods table's column at x0: the plus button over the last column, the minus
// button over the one before it (event ids 0 and 1), an ornament over the others; then the column's
// divider, stretched down to the window's height less its margins.
void add_goods_column_head(Z_Ui_Item& item, int x0, float button_x, float divider_x, int32_t column,
                           int32_t columns, int window_height, Z_Action_Listener* listener, Z_Action_Handler handler);
void add_goods_table_header(Z_Ui_Item& item, int x0, int32_t A_Ui_Texture::*header,
                            int32_t A_Ui_Texture::*icon_a);
// Shows the text; a label without a font (a map without catalogues) keeps it unrendered. Renders
// only when the text or the colour changed since the last rendering.
void show_text(Z_Ui_Text_Item& label, const std::string& text);
// Shows a count as the text; renders only when the number or the colour changed since the last
// rendering.
void show_number(Z_Ui_Text_Item& label, int number, const std::string& text);
// Colour 0, 1 or 2 of the label's style from the next rendering on; the same colour again is no
// change.
void show_colour(Z_Ui_Text_Item& label, int colour);
}  // namespace popup_parts
