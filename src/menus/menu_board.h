// The board the campaign and mission lists and the briefing stand on: the full-screen background,
// the board picture with its close button and title, and the framed picture area on its right.
#pragma once

#include <memory>
#include <string>

#include "media/z_item_advanced.h"
#include "media/z_item_button.h"

class Z_Flat_Texture;
class Z_Scene;
class Z_Ui_Item;
class Z_Ui_Scroll_Item;
class Z_Ui_Scrollbar_Item;

// Adds the full-screen background picture `mbo_bg` as the scene's next item, filling the
// display's height; nothing when the content lacks it.
void add_menu_background(Z_Scene& scene);

// How much of its height the board gives up on a display too low for the whole board (780 at the
// interface scale, which is never below 1): the board is that much shorter, its lists and its
// picture frame lose as much of their height, and what stands below them moves up by as much.
// 0 where the display holds the whole board.
int board_lift(Z_Point display);

// Adds the background and the board to the scene, the close button (calling `on_back` of the
// listener) and the title to the board, and returns the board, the parent of everything else.
// The board stands in the middle of the display, shortened by board_lift. A picture the content
// lacks or cannot load leaves its item empty.
Z_Ui_Item* build_menu_board(Z_Scene& scene, const std::string& title, Z_Action_Listener* listener,
                            Z_Action_Handler on_back);

// The picture in the board's frame: drawn at its own size where the frame holds it, otherwise
// reduced to the frame's inner height and centred across the frame.
class Menu_Framed_Picture : public Z_Ui_Scaled_Item {
 public:
  Menu_Framed_Picture(Z_Point at, Z_Point inner);
  // Shows the picture in place of the one shown; null shows none.
  void show(std::unique_ptr<Z_Flat_Texture> picture);

  Z_Point inner_;
};

// The picture item at (561, 176) with the picture (if any), and the frame drawn over it around
// (556, 171)-(1205, 646), its bottom raised by the board's lift. Returns the picture item.
Menu_Framed_Picture* add_framed_picture(Z_Ui_Item* board, int lift, std::unique_ptr<Z_Flat_Texture> picture);

// A state of three shared images (normal, hover, pressed); an image the content lacks leaves its
// look empty.
void add_image_state(Z_Button& button, int key, int32_t image, int32_t image_h, int32_t image_p);

// Sets the bar up for the list when the toolkit has every scroll-bar picture (a content without
// them keeps an empty bar rather than failing the toolkit's checks).
void setup_scrollbar(Z_Ui_Scrollbar_Item& bar, int length, Z_Ui_Scroll_Item* list);

// A one-state button of three shared images, its label centred and nudged while pressed.
std::unique_ptr<Z_Button> make_board_button(Z_Point at, int32_t image, int32_t image_h, int32_t image_p,
                                            const std::string& label);
