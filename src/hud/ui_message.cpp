// Timed message lines and notes: a text rendered once on a background stretched to fit it.
#include "hud/ui_message.h"

#include "catalogues/a_font.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_var.h"
#include "media/z_item_advanced.h"
#include "media/z_masque_var.h"
#include "media/z_scene.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

// Builds a message once, as a small tree of items, and stamps it with the time it should go. Both
// constructors set expire_time_ from ui_now() and then call build(), which adds a background plate
// and the words as children. The centred line uses the large style at full height, the note the
// small style on a plate of half height with its words 4 pixels higher. Nothing here removes a
// message: its owner has to compare expire_time_ with the same clock.
Ui_Message::Ui_Message(Z_Point screen, const std::string& text)
    : Z_Ui_Item({screen.x / 2, static_cast<int>(150.0f * v_ui_scale.float_value())}), text_(text) {
  v_align_ = align_centre;
  layer_ = line_layer;
  expire_time_ = ui_now() + line_lifetime;
  build(text, false, 0, 1.0f, 0);
}

Ui_Message::Ui_Message(Note, Z_Point position, const std::string& text, int colour)
    : Z_Ui_Item(position), text_(text), colour_(colour) {
  expire_time_ = ui_now() + note_lifetime;
  build(text, true, colour, 0.5f, -4);
}

std::unique_ptr<Ui_Message> Ui_Message::Ui_Message_at(Z_Point position, const std::string& text, int colour) {
  return std::unique_ptr<Ui_Message>(new Ui_Message(Note{}, position, text, colour));
}

Ui_Message::~Ui_Message() = default;

void Ui_Message::build(const std::string& text, bool small, int colour, float height_scale, int text_y) {
  const Game_Data* data = Game_Data::instance_;
  const A_Font* styles = data ? data->font_atom_ : nullptr;
  const A_Ui_Texture* images = data ? data->ui_texture_atom_ : nullptr;
  // Without the font catalogue the item stays empty, yet it still expires on time.
  if (!styles) return;
  const Z_Font_Style& style = small ? styles->hud_message_small : styles->hud_message;
  auto label = std::make_unique<Z_Flat_Texture>();
  if (!style.font_ || text.empty() ||
      !label->create_text(text, style.font_, style.colors_[static_cast<size_t>(colour)]))
    label.reset();
  // A missing label counts as width 0, so the plate is still drawn, 70 scaled pixels wide.
  const int tw = label ? texture_size(label.get()).x : 0;
  const float s = v_ui_scale.float_value();
  if (const Z_Flat_Texture* background = images ? lookup_flat_texture(images->hudm_background) : nullptr) {
    const int bw = texture_size(background).x;
    auto plate =
        std::make_unique<Z_Ui_Scaled_Item>(Z_Point{static_cast<int>((static_cast<float>(-tw) - 70.0f * s) * 0.5f), 0});
    // At scale 1 a text 130 wide gives a plate of 200 starting at x = -100; a picture 50 wide is
    // then stretched by 4.
    plate->scale_x_ = bw > 0 ? (70.0f * s + static_cast<float>(tw)) / static_cast<float>(bw) : 1.0f;
    plate->scale_y_ = height_scale;
    plate->add_texture_ref(background, {0, 0});
    plate->update_bounds();
    add_child(std::move(plate));
  }
  // An item draws its own pictures before its children, so the words are a child of their own,
  // after the plate: drawn over it, not under.
  if (label) {
    auto words = std::make_unique<Z_Ui_Item>(Z_Point{-(tw / 2), text_y});
    words->add_texture(std::move(label), {0, 0});
    words->update_bounds();
    add_child(std::move(words));
  }
  update_bounds();
}
