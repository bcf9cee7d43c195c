// Factories of the common UI items: text labels, pictures, filled rectangles and one-state
// buttons, made the same way everywhere. Each returns the new object for the caller to add.
#pragma once

#include <allegro5/allegro.h>

#include <memory>
#include <string>

#include "media/z_item.h"

class Z_Button;

std::unique_ptr<Z_Ui_Item> make_text_item(Z_Point position, const std::string& text, const Z_Font_Style& style);
std::unique_ptr<Z_Ui_Item> make_text_item_at(Z_Point position, const std::string& text, const Z_Font_Style& style,
                                             int colour);
// The text centred vertically in a bitmap of the height.
std::unique_ptr<Z_Ui_Item> make_text_item_sized(Z_Point position, const std::string& text, const Z_Font_Style& style,
                                                int height);
// The text wrapped to the width, "^" toggling the colour.
std::unique_ptr<Z_Ui_Item> make_wrapped_text_item(Z_Point position, const std::string& text, const Z_Font_Style& style,
                                                  int width);
// Shows a texture owned elsewhere.
std::unique_ptr<Z_Ui_Item> make_texture_item(Z_Point position, const Z_Flat_Texture* texture);
std::unique_ptr<Z_Ui_Item> make_owning_texture_item(Z_Point position, std::unique_ptr<Z_Flat_Texture> texture);

// A texture of the size filled with the colour; null (logged) when it cannot be made.
std::unique_ptr<Z_Flat_Texture> make_filled_texture(Z_Point size, ALLEGRO_COLOR colour);
// One state, key 2, from three borrowed textures.
std::unique_ptr<Z_Button> make_button(Z_Point position, const Z_Flat_Texture* normal, const Z_Flat_Texture* hover,
                                      const Z_Flat_Texture* pressed);
// One state, key 2, from the text in three styles; the pressed label sits one pixel lower right.
std::unique_ptr<Z_Button> make_text_button(Z_Point position, const std::string& text, const Z_Font_Style& normal,
                                           const Z_Font_Style& hover, const Z_Font_Style& pressed);
// A picture loaded and scaled to the interface scale; null (logged) on failure.
std::unique_ptr<Z_Flat_Texture> create_string_ui_tex(const std::string& path);
