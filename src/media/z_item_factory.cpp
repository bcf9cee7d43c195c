// The factories of labels, pictures, filled rectangles and one-state buttons, the separators and
// the text added to an existing item.
#include "media/z_item_factory.h"

#include <allegro5/allegro_primitives.h>

#include "media/z_font.h"
#include "media/z_item_advanced.h"
#include "media/z_item_button.h"
#include "media/z_texture.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_var.h"

namespace {
// An item owning the texture when it was rendered; a failed rendering (already logged) leaves
// the item without an image.
std::unique_ptr<Z_Ui_Item> item_with(Z_Point position, std::unique_ptr<Z_Flat_Texture> texture, bool made) {
  auto item = std::make_unique<Z_Ui_Item>(position);
  // The texture object exists even when its rendering failed, so the flag decides and not the
  // pointer. A failed texture is freed when this function returns.
  if (made) item->add_texture(std::move(texture), {0, 0});
  return item;
}
}  // namespace

// Uses the style's first colour; make_text_item_at lets the caller pick another.
std::unique_ptr<Z_Ui_Item> make_text_item(Z_Point position, const std::string& text, const Z_Font_Style& style) {
  return make_text_item_at(position, text, style, 0);
}

std::unique_ptr<Z_Ui_Item> make_text_item_at(Z_Point position, const std::string& text, const Z_Font_Style& style,
                                             int colour) {
  // Tested before the cast to size_t, which would turn -1 into a huge index.
  Z_ASSERT(colour >= 0 && colour < 3);
  auto texture = std::make_unique<Z_Flat_Texture>();
  const bool made = texture->create_text(text, style.font_, style.colors_[static_cast<size_t>(colour)]);
  return item_with(position, std::move(texture), made);
}

std::unique_ptr<Z_Ui_Item> make_text_item_sized(Z_Point position, const std::string& text, const Z_Font_Style& style,
                                                int height) {
  auto texture = std::make_unique<Z_Flat_Texture>();
  const bool made = texture->create_text_height(text, style.font_, style.colors_[0], height);
  return item_with(position, std::move(texture), made);
}

std::unique_ptr<Z_Ui_Item> make_wrapped_text_item(Z_Point position, const std::string& text, const Z_Font_Style& style,
                                                  int width) {
  auto texture = std::make_unique<Z_Flat_Texture>();
  // The whole style is handed over instead of one colour, because wrapped text can switch colours
  // within the text.
  const bool made = texture->create_multiline_text(text, style, width);
  return item_with(position, std::move(texture), made);
}

// The item only refers to the texture, so the texture's owner must keep it alive as long as the
// item shows it.
std::unique_ptr<Z_Ui_Item> make_texture_item(Z_Point position, const Z_Flat_Texture* texture) {
  auto item = std::make_unique<Z_Ui_Item>(position);
  item->add_texture_ref(texture, {0, 0});
  return item;
}

// Accepts null and then gives an item without a picture, so the result of make_filled_texture or
// create_string_ui_tex can be passed on without a check.
std::unique_ptr<Z_Ui_Item> make_owning_texture_item(Z_Point position, std::unique_ptr<Z_Flat_Texture> texture) {
  auto item = std::make_unique<Z_Ui_Item>(position);
  if (texture) item->add_texture(std::move(texture), {0, 0});
  return item;
}

std::unique_ptr<Z_Flat_Texture> make_filled_texture(Z_Point size, ALLEGRO_COLOR colour) {
  auto texture = std::make_unique<Z_Flat_Texture>();
  if (!texture->create(size)) return nullptr;
  // Drawing goes to the current target, so the new texture is made the target for the fill and the
  // back buffer is restored after it; otherwise later drawing would land in this texture. The
  // failure return above comes before the switch and has nothing to restore.
  texture->set_as_target();
  al_draw_filled_rectangle(0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y), colour);
  reset_target_to_backbuffer();
  return texture;
}

std::unique_ptr<Z_Button> make_button(Z_Point position, const Z_Flat_Texture* normal, const Z_Flat_Texture* hover,
                                      const Z_Flat_Texture* pressed) {
  auto button = std::make_unique<Z_Button>(position);
  // Key 2 is also the default key of Z_Button_Action. With a single state a click leads back to
  // the same state, so handlers keep receiving 2.
  button->add_state_textures(2, normal, hover, pressed);
  return button;
}

std::unique_ptr<Z_Button> make_text_button(Z_Point position, const std::string& text, const Z_Font_Style& normal,
                                           const Z_Font_Style& hover, const Z_Font_Style& pressed) {
  auto button = std::make_unique<Z_Button>(position);
  // The label is rendered three times, once per style, and each item owns its own. Their sizes may
  // differ when the styles use different fonts.
  button->add_state_full(2, make_text_item({0, 0}, text, normal), make_text_item({0, 0}, text, hover),
                         make_text_item({1, 1}, text, pressed));
  return button;
}

std::unique_ptr<Z_Flat_Texture> create_string_ui_tex(const std::string& path) {
  auto loaded = std::make_unique<Z_Flat_Texture>();
  if (!loaded->load(path)) {
    z_error() << "[create_string_ui_tex] Cannot load string ui texture '" << path << "'.";
    return nullptr;
  }
  const float scale = v_ui_scale.float_value();
  // At scale 1 the loaded picture is returned as it is, which saves a second bitmap and a
  // resampling pass.
  if (scale == 1.0f) return loaded;
  const Z_Point size = loaded->size();
  auto scaled = std::make_unique<Z_Flat_Texture>();
  // The scaled size is cut to whole pixels: a picture of 33 by 10 at scale 1.5 becomes 49 by 15.
  if (!scaled->create({static_cast<int>(static_cast<float>(size.x) * scale),
                       static_cast<int>(static_cast<float>(size.y) * scale)})) {
    z_error() << "[create_string_ui_tex] Cannot load scaled string ui texture '" << path << "'.";
    return nullptr;
  }
  // The size is read back from the new texture, so the picture is stretched over exactly the
  // pixels that exist, including the rounding. The loaded original is released on return, as the
  // scaled copy has its own pixels.
  const Z_Point target = scaled->size();
  scaled->set_as_target();
  al_draw_scaled_bitmap(loaded->bitmap_, 0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y), 0.0f, 0.0f,
                        static_cast<float>(target.x), static_cast<float>(target.y), 0);
  reset_target_to_backbuffer();
  return scaled;
}

// ---- operations on an existing item ----

namespace {
// Builds a horizontal band from left to right out of two end pieces at their own size and a middle
// piece stretched between them. The pieces become children of the item, and their textures stay
// borrowed. The span must be at least as wide as both ends together, or the middle's scale turns
// negative.
void add_ribbon(Z_Ui_Item& item, int y, int left, int right, const Z_Flat_Texture* left_image,
                const Z_Flat_Texture* right_image, const Z_Flat_Texture* middle_image) {
  const int lw = texture_size(left_image).x;
  const int rw = texture_size(right_image).x;
  const int mw = texture_size(middle_image).x;
  item.add_child(make_texture_item({left, y}, left_image));
  // Right is the outer edge of the band, so the end piece starts its own width before it.
  item.add_child(make_texture_item({right - rw, y}, right_image));
  auto middle = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{left + lw, y});
  // With left 10, right 210, ends 8 wide and a middle image 4 wide, the gap is 210 - 8 - 8 - 10 =
  // 184 and the scale 46. A middle image without width keeps scale 1, which avoids a division by
  // zero.
  middle->scale_x_ = mw > 0 ? static_cast<float>(right - rw - lw - left) / static_cast<float>(mw) : 1.0f;
  middle->scale_y_ = 1.0f;
  middle->add_texture_ref(middle_image, {0, 0});
  item.add_child(std::move(middle));
}
}  // namespace

// Both separators use the same layout and differ only in the ribbon images; y, left and right are
// positions inside this item.
void Z_Ui_Item::add_separator(int y, int left, int right) {
  add_ribbon(*this, y, left, right, ui_assets.popup_ribbon_top_left, ui_assets.popup_ribbon_top_right,
             ui_assets.popup_ribbon_top);
}

void Z_Ui_Item::add_separator_alt(int y, int left, int right) {
  add_ribbon(*this, y, left, right, ui_assets.popup_ribbon_bottom_left, ui_assets.popup_ribbon_bottom_right,
             ui_assets.popup_ribbon_bottom);
}

void Z_Ui_Item::add_text(Z_Point offset, const std::string& text, const Z_Font_Style& style) {
  auto texture = std::make_unique<Z_Flat_Texture>();
  // When the text cannot be rendered the item stays exactly as it was, and the caller is not told.
  if (!texture->create_text(text, style.font_, style.colors_[0])) return;
  add_texture(std::move(texture), offset);
}
