// Building pieces the monument windows share: stretched pictures and live texts.
#pragma once

#include <memory>
#include <string>

#include "game/popup.h"

namespace mn_popup_parts {
// A picture stretched over w × h (unscaled) pixels; an 8-pixel tile is stretched by whole tiles;
// a negative width keeps the picture's own.
std::unique_ptr<Z_Ui_Item> stretched(Z_Point at, int32_t A_Ui_Texture::*member, int32_t w, int32_t h, bool tile);
// A live label at (x, y) (unscaled) showing the text.
std::unique_ptr<Z_Ui_Text_Item> text_at(float x, float y, Z_Font_Style A_Font::*style_member, int align,
                                        const std::string& shown);
}  // namespace mn_popup_parts
