// The menus' view of the content singleton.
#include "menus/menu_content.h"

#include <algorithm>
#include <optional>

#include "catalogues/a_locale.h"
#include "sets/game_data.h"
#include "media/z_item_advanced.h"
#include "media/z_item_button.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_png.h"
#include "media/z_texture.h"

// Gives the menu scenes the records and pictures they build from. The record getters ask the
// Game_Data singleton at each call and give null while it does not exist, so a scene tests the
// result before reading it. The full-screen loader tries a reduced decode first and falls back to
// the plain loader, which turns an empty path or a refused load into null. The remaining helpers
// make centred items and button states out of what was loaded.
const A_Locale* menu_texts() { return Game_Data::instance_ ? Game_Data::instance_->locale_ : nullptr; }

const A_Font* menu_styles() { return Game_Data::instance_ ? Game_Data::instance_->font_atom_ : nullptr; }

const A_Ui_Texture* menu_images() { return Game_Data::instance_ ? Game_Data::instance_->ui_texture_atom_ : nullptr; }

std::vector<Z_Atom*> loaded_atoms_of(int32_t type) {
  std::vector<Z_Atom*> out;
  if (!Game_Data::instance_) return out;
  // The list borrows its pointers: the atom system keeps owning the records.
  for (const auto& atom : Game_Data::instance_->atom_system_.atoms_)
    if (atom->atom_inherits(type)) out.push_back(atom.get());
  return out;
}

const std::string& menu_text(std::string A_Locale::*member) {
  // A static empty string, because the function returns a reference that must outlive the call.
  static const std::string none;
  const A_Locale* texts = menu_texts();
  return texts ? texts->*member : none;
}

const A_Audio* menu_sounds() { return Game_Data::instance_ ? Game_Data::instance_->audio_atom_ : nullptr; }

const Z_Flat_Texture* menu_flat_image(int32_t id) { return lookup_flat_texture(id); }

std::unique_ptr<Z_Flat_Texture> load_plain_picture(const std::string& path) {
  if (path.empty()) return nullptr;
  auto texture = std::make_unique<Z_Flat_Texture>();
  if (!texture->load(path)) return nullptr;
  return texture;
}

Screen_Picture load_screen_picture(const std::string& path, Z_Point display) {
  Screen_Picture picture;
  if (path.empty()) return picture;
  // Only a picture taller than the display is reduced; an unreadable header or a display without
  // height goes to the plain load below.
  if (const std::optional<Z_Point> header = png_header_size(path); header && header->y > display.y && display.y > 0) {
    const float factor = static_cast<float>(display.y) / static_cast<float>(header->y);
    // Where the scaled draw of the whole picture would start, and the columns of it the display shows.
    const int left =
        static_cast<int>((static_cast<float>(display.x) - static_cast<float>(header->x) * factor) * 0.5f);
    // A 2000x1000 picture on a 600x500 display has factor 0.5 and left -200: the first 200 scaled
    // columns are skipped, 600 are decoded, and x becomes 0.
    const int first = std::max(0, -left);
    // A picture narrower than the display keeps all its columns: 1000x1000 on 800x500 scales to
    // 500 wide, left is 150, and 500 columns are drawn from x 150. At least one column is asked
    // for.
    const int shown = std::max(1, std::min(reduced_size(*header, factor).x - first, display.x - std::max(left, 0)));
    if (ALLEGRO_BITMAP* bitmap = load_picture_reduced(path, factor, first, shown)) {
      picture.texture = std::make_unique<Z_Flat_Texture>();
      picture.texture->set_bitmap(bitmap);
      picture.size = *header;
      picture.reduced = true;
      picture.x = left + first;
      return picture;
    }
  }
  picture.texture = load_plain_picture(path);
  if (picture.texture) picture.size = picture.texture->size();
  return picture;
}

std::unique_ptr<Z_Flat_Texture> load_scaled_picture(const std::string& path) {
  if (path.empty()) return nullptr;
  return create_string_ui_tex(path);
}

int scaled_length(float length, float scale) { return static_cast<int>(length * scale); }

std::unique_ptr<Z_Ui_Item> centre_item(std::unique_ptr<Z_Ui_Item> item) {
  item->h_align_ = align_centre;
  item->v_align_ = align_centre;
  item->update_bounds();
  return item;
}

std::unique_ptr<Z_Ui_Item> make_centred_picture(Z_Point centre, std::unique_ptr<Z_Flat_Texture> picture, float scale) {
  auto item = std::make_unique<Z_Ui_Scaled_Item>(centre);
  item->h_align_ = align_centre;
  item->v_align_ = align_centre;
  item->scale_x_ = scale;
  item->scale_y_ = scale;
  item->add_texture(std::move(picture), {0, 0});
  return item;
}

std::unique_ptr<Z_Flat_Texture> load_record_picture(const std::string& path) {
  return path.empty() ? nullptr : create_string_ui_tex(path);
}

void add_button_state(Z_Button& button, int key, const Z_Flat_Texture* normal, const Z_Flat_Texture* hover,
                      const Z_Flat_Texture* pressed) {
  button.add_state_full(key, make_texture_item({0, 0}, normal), make_texture_item({0, 0}, hover),
                        make_texture_item({0, 0}, pressed));
}

bool scrollbar_pictures() {
  const Z_Ui_Assets& a = ui_assets;
  // One missing picture is enough for a no.
  for (const Z_Flat_Texture* picture : {a.popup_scroll_up, a.popup_scroll_up_h, a.popup_scroll_up_p, a.popup_scroll_up_i,
                                        a.popup_scroll_down, a.popup_scroll_down_h, a.popup_scroll_down_p,
                                        a.popup_scroll_down_i, a.popup_scroll_thumb, a.popup_scroll_bar})
    if (!picture) return false;
  return true;
}
