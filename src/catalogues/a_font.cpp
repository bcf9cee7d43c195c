// Loading the text styles: each style's value is read, its font opened at the scaled pixel size
// through the font cache, and its colours taken in the order the file lists them.
#include "catalogues/a_font.h"

#include "catalogues/catalogue_host.h"
#include "data/z_atom_system.h"
#include "core/z_check.h"
#include "core/z_var.h"

const std::array<Z_Font_Style A_Font::*, catalogue::font_style_count> A_Font::style_members = {
#define VM_FONT_STYLE(key, scaled) &A_Font::key,
#include "catalogues/font_styles.def"
#undef VM_FONT_STYLE
};

A_Font::A_Font(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}

A_Font::~A_Font() = default;

int32_t A_Font::pixel_size(int32_t size, bool scaled, float ui_scale) {
  if (!scaled) return size;
  // Computed in single precision and truncated, as every scaled interface size is; a product
  // outside the int range (or NaN) is answered with a size the caller refuses.
  const float product = static_cast<float>(size) * ui_scale;
  if (!(product < static_cast<float>(max_pixel_size + 1))) return max_pixel_size + 1;
  if (!(product >= 0.0f)) return 0;
  return static_cast<int32_t>(product);
}

bool A_Font::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  Catalogue_Host* host = catalogue_host();
  Z_ASSERT(host);
  for (int i = 0; i < catalogue::font_style_count; ++i) {
    const catalogue::Font_Style_Row& row = catalogue::font_style_rows[i];
    const std::string key = row.key;
    mark_read(key);
    Lua_Font_Record record;
    Prop_Status status = lua.get_font_record(name_, key, record);
    if (status != PS_ok) return check_status(status, key, true);

    const int32_t pixels = pixel_size(record.size, row.scaled, v_ui_scale.float_value());
    if (pixels < 1 || pixels > max_pixel_size) {
      system_->error_wrong_range(name_, key);
      return false;
    }
    const std::string path = std::string(font_folder) + record.file;
    Z_Font_Style& target = this->*style_members[i];
    target.font_ = Z_Font::load(host->font_cache(), path, pixels);
    if (!target.font_) {
      system_->error_load_font(name_, path);
      return false;
    }
    // The reader fills its slots backwards (the first listed colour lands in slot 2 and every
    // slot below it), so colour i of the style is slot 2 - i.
    for (int c = 0; c < 3; ++c) target.colors_[c] = record.colours[2 - c];
  }
  return true;
}
