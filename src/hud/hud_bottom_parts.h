// What the bottom bar's two files share: the interface scale, the records it reads (each null in a
// map made without the interface records, which then builds no picture or text) and the items its
// pictures stand in.
#pragma once

#include <cstdint>
#include <memory>

#include "core/z_point.h"

class A_Font;
class A_Locale;
class A_Ui_Texture;
class Z_Flat_Texture;
class Z_Ui_Item;

namespace hud_bottom {
float scale();
// A length at the interface scale, truncated toward zero.
int scaled(float length);
const A_Ui_Texture* images();
const A_Font* styles();
const A_Locale* texts();
// An interface image of the record, or null.
const Z_Flat_Texture* image(int32_t A_Ui_Texture::*member);
// A picture of the active content by its id, or null.
const Z_Flat_Texture* content_image(int32_t id);
// A plain item showing the borrowed picture at its origin (nothing for none).
std::unique_ptr<Z_Ui_Item> picture_item(Z_Point position, const Z_Flat_Texture* picture);
std::unique_ptr<Z_Ui_Item> state_item(const Z_Flat_Texture* picture);
}  // namespace hud_bottom
