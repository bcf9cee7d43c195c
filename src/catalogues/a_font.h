// A_Font, the text-style record: one Z_Font_Style member per style of font_styles.def, each a
// cached font at the style's pixel size and three colours. The record borrows the fonts; the
// content's font cache owns them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "catalogues/catalogue_tables.h"
#include "data/z_atom.h"
#include "media/z_font.h"

class A_Font : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_font;
  // The folders of the style files and of the font files they name.
  static constexpr const char* def_folder = "../../data/ui/def/";
  static constexpr const char* default_file = "fonts.lua";
  static constexpr const char* font_folder = "../../data/ui/fonts/";
  // A style larger than this many pixels is refused: no interface text is that tall, and the
  // check keeps the scaled size inside the int range.
  static constexpr int32_t max_pixel_size = 2048;

  A_Font(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Font() override;

  // Reads every style in table order and opens its font through the host's font cache; false
  // after reporting the first style that is missing, malformed or whose font cannot be opened.
  bool load(Z_Lua& lua) override;

  Z_Font_Style& style(catalogue::Font_Style_Index index) { return this->*style_members[index]; }
  const Z_Font_Style& style(catalogue::Font_Style_Index index) const { return this->*style_members[index]; }

  // The pixel size of a style of `size` pixels at interface scale 1.
  static int32_t pixel_size(int32_t size, bool scaled, float ui_scale);

  // ---- Members ----
#define VM_FONT_STYLE(key, scaled) Z_Font_Style key;
#include "catalogues/font_styles.def"
#undef VM_FONT_STYLE

  static const std::array<Z_Font_Style A_Font::*, catalogue::font_style_count> style_members;
};
