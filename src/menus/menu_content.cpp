// The menus' view of the content singleton.
#include "menus/menu_content.h"

#include "data/game_data.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"

const A_Locale* menu_texts() { return Game_Data::instance_ ? Game_Data::instance_->locale_ : nullptr; }

const A_Font* menu_styles() { return Game_Data::instance_ ? Game_Data::instance_->font_atom_ : nullptr; }

const A_Ui_Texture* menu_images() { return Game_Data::instance_ ? Game_Data::instance_->ui_texture_atom_ : nullptr; }

const A_Audio* menu_sounds() { return Game_Data::instance_ ? Game_Data::instance_->audio_atom_ : nullptr; }

const Z_Flat_Texture* menu_flat_image(int32_t id) { return lookup_flat_texture(id); }

std::unique_ptr<Z_Flat_Texture> load_plain_picture(const std::string& path) {
  if (path.empty()) return nullptr;
  auto texture = std::make_unique<Z_Flat_Texture>();
  if (!texture->load(path)) return nullptr;
  return texture;
}

std::unique_ptr<Z_Flat_Texture> load_scaled_picture(const std::string& path) {
  if (path.empty()) return nullptr;
  return create_string_ui_tex(path);
}
