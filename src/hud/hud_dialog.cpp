// The yes/no dialog's layout and its menu form over a full-screen backdrop.
#include "hud/hud_dialog.h"

#include <memory>
#include <utility>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_var.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

namespace {
// Lays out a yes/no question from the size of its wrapped text: the text fixes the dialog's size,
// and the background, buttons and separators are placed from that size. A blocker measured from
// the finished bounds goes in last, so anything new that widens the dialog belongs before it.
// HUD_Dialog_Ui reuses the same dialog, fixed in place, over a backdrop as large as the screen.
// Without the interface records the pictures and texts are left out, but both buttons are still
// made.
float ui_scale() { return v_ui_scale.float_value(); }
int scaled(float n) { return static_cast<int>(n * ui_scale()); }

const A_Ui_Texture* images() { return Game_Data::instance_ ? Game_Data::instance_->ui_texture_atom_ : nullptr; }
const A_Font* styles() { return Game_Data::instance_ ? Game_Data::instance_->font_atom_ : nullptr; }
const A_Locale* texts() { return Game_Data::instance_ ? Game_Data::instance_->locale_ : nullptr; }

const Z_Flat_Texture* image(int32_t A_Ui_Texture::*member) {
  const A_Ui_Texture* record = images();
  return record ? lookup_flat_texture(record->*member) : nullptr;
}

// Both answers are made here and differ in label, place, value and handler. The listener is only
// borrowed, while the handler is moved into the button.
std::unique_ptr<Z_Button> answer_button(Z_Point at, std::string A_Locale::*label, int value,
                                        Z_Action_Listener* listener, Z_Action_Handler handler) {
  auto button = std::make_unique<Z_Button>(at);
  const Z_Flat_Texture* normal = image(&A_Ui_Texture::diag_button);
  const Z_Flat_Texture* hover = image(&A_Ui_Texture::diag_button_h);
  const Z_Flat_Texture* pressed = image(&A_Ui_Texture::diag_button_p);
  // All three pictures or none: if one is missing, the button gets a single empty look, so that it
  // still has a state and can carry its label.
  if (normal && hover && pressed)
    button->add_state_textures(2, normal, hover, pressed);
  else
    button->add_state_full(2, std::make_unique<Z_Ui_Item>(Z_Point{0, 0}), nullptr, nullptr);
  if (styles() && texts()) button->add_label(texts()->*label, styles()->diag_button, {0, 0}, {1, 1});
  button->action_.value = value;
  button->click_listener_ = listener;
  button->click_handler_ = std::move(handler);
  return button;
}
}  // namespace

HUD_Dialog::HUD_Dialog(Z_Point position, const std::string& text, Z_Action_Listener* listener, Z_Action_Handler yes,
                       Z_Action_Handler no)
    : Z_Ui_Item_With_Update(position) {
  h_align_ = align_centre;
  v_align_ = align_centre;
  layer_ = layer;
  draggable_ = true;
  const float s = ui_scale();

  auto question = std::make_unique<Z_Flat_Texture>();
  // The style test comes first, so the record is not dereferenced when it is missing. If the text
  // cannot be made, question becomes null and the text item below is skipped.
  if (!styles() || !question->create_styled_text(text, styles()->diag_text, scaled(205.0f))) question.reset();
  const Z_Point text_size = texture_size(question.get());
  // The text has 20 on either side, 10 above and 56 below for the buttons. At scale 1 a text of
  // 200 by 40 gives 240 by 106; the buttons then start at 106 - 54 = 52, just under the text's end
  // at 50.
  size_ = {static_cast<int>(40.0f * s + static_cast<float>(text_size.x)),
           static_cast<int>(66.0f * s + static_cast<float>(text_size.y))};

  if (const Z_Flat_Texture* background = image(&A_Ui_Texture::popup_background_b)) {
    // The background picture is an 8-pixel tile at scale 1, stretched over the whole dialog.
    const float side = static_cast<float>(scaled(8.0f));
    auto stretched = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, 0});
    // At scale 1 a width of 240 gives 240 / 8 = 30. The interface scale is in both numbers and so
    // cancels out, apart from truncation.
    stretched->scale_x_ = static_cast<float>(size_.x) / side;
    stretched->scale_y_ = static_cast<float>(size_.y) / side;
    stretched->add_texture_ref(background, {0, 0});
    add_child(std::move(stretched));
  }
  if (question) {
    auto item = std::make_unique<Z_Ui_Item>(Z_Point{scaled(20.0f), scaled(10.0f)});
    item->add_texture(std::move(question), {0, 0});
    add_child(std::move(item));
  }
  const int buttons_y = size_.y - scaled(54.0f);
  yes_button_ =
      add_child_as(answer_button({scaled(38.0f), buttons_y}, &A_Locale::diag_yes, value_yes, listener, std::move(yes)));
  no_button_ =
      add_child_as(answer_button({scaled(133.0f), buttons_y}, &A_Locale::diag_no, value_no, listener, std::move(no)));

  // The top separator starts above the background's edge and so enlarges the bounds; both must be
  // in before the blocker is measured.
  add_separator_alt(scaled(-4.0f), scaled(-4.0f), size_.x + scaled(4.0f));
  add_separator_alt(size_.y - scaled(6.0f), scaled(-4.0f), size_.x + scaled(4.0f));

  // Behind everything else, so that a click on the dialog's empty parts reaches nothing under it.
  // It covers exactly the bounds so far, which keeps the dialog centred where it was.
  if (!bounds_.empty()) {
    // The bounds are in the parent's coordinates while a child is placed from the dialog's own
    // origin, hence the subtraction: an origin of 280 and a left bound of 276 put the blocker at
    // -4.
    const Z_Point origin = position_ + align_offset_;
    auto blocker = std::make_unique<Z_Ui_Blocker_Item>(Z_Point{bounds_.left - origin.x, bounds_.top - origin.y},
                                                       Z_Point{bounds_.width(), bounds_.height()});
    blocker->layer_ = -1;
    add_child(std::move(blocker));
  }
}

HUD_Dialog_Ui::HUD_Dialog_Ui(const std::string& text, Z_Action_Listener* listener, Z_Action_Handler yes,
                             Z_Action_Handler no, Z_Point screen_size)
    : Z_Ui_Item({0, 0}) {
  auto dialog = std::make_unique<HUD_Dialog>(Z_Point{screen_size.x / 2, screen_size.y / 2}, text, listener,
                                             std::move(yes), std::move(no));
  // The dialog's constructor turns dragging on, so this has to come after it.
  dialog->draggable_ = false;
  dialog_ = add_child_as(std::move(dialog));
  const A_Ui_Texture* record = images();
  const Z_Flat_Texture* shade = record ? lookup_flat_texture(record->popup_background_e) : nullptr;
  // A shade without a loaded bitmap counts as none. The backdrop is then made without a picture,
  // at the same size, and still keeps clicks from what lies below.
  std::unique_ptr<Z_Ui_Blocker_Item> backdrop =
      shade && shade->bitmap_ ? std::make_unique<Z_Ui_Blocker_Item>(Z_Point{0, 0}, screen_size, shade)
                              : std::make_unique<Z_Ui_Blocker_Item>(Z_Point{0, 0}, screen_size);
  backdrop->layer_ = -1;
  backdrop_ = add_child(std::move(backdrop));
}
