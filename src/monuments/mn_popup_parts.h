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
// A text wrapped to the width (unscaled), anchored on its point with the alignments; centred
// lines centre each line under the others, else they stay flush left. A missing style or an empty
// text leaves the place empty.
std::unique_ptr<Z_Ui_Item> wrapped(Z_Point at, const std::string& shown, Z_Font_Style A_Font::*member, int width,
                                   int h_align, int v_align, bool centred_lines);
// A section's title bar, standing at (-1, -10) over the section's top edge, and its title centred
// on the bar both ways: the title's middle is the bar picture's, whatever the picture's height.
// The centre's x is in screen pixels.
void add_section_bar(Z_Ui_Item& item, int centre_x, const std::string& title);
}  // namespace mn_popup_parts
