// The board the campaign and mission lists and the briefing stand on: the full-screen background,
// the board picture with its close button and title, and the framed picture area on its right.
#pragma once

#include <memory>
#include <string>

#include "media/z_item_button.h"

class Z_Flat_Texture;
class Z_Scene;
class Z_Ui_Item;

// Adds the background and the board to the scene, the close button (calling `on_back` of the
// listener) and the title to the board, and returns the board, the parent of everything else.
// A picture the content lacks or cannot load leaves its item empty.
Z_Ui_Item* build_menu_board(Z_Scene& scene, const std::string& title, Z_Action_Listener* listener,
                            Z_Action_Handler on_back);

// The picture item at (561, 176) with the picture (if any), and the frame drawn over it around
// (556, 171)-(1205, 646). Returns the picture item.
Z_Ui_Item* add_framed_picture(Z_Ui_Item* board, std::unique_ptr<Z_Flat_Texture> picture);

// A one-state button of three shared images, its label centred and nudged while pressed.
std::unique_ptr<Z_Button> make_board_button(Z_Point at, int32_t image, int32_t image_h, int32_t image_p,
                                            const std::string& label);
