// The escape menu: its panel, the looks of its active and inactive buttons, and their actions.
#include "hud/hud_esc.h"

#include <memory>
#include <string>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "defs/a_mission.h"
#include "game/tile_scene.h"
#include "hud/hud_dialog.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "sets/game_data.h"
#include "shell/z_whale.h"

namespace {
// Builds the escape menu as a column of buttons on a centred panel and carries out their actions.
// A button's number ties the parts together: it picks the text, decides through active() whether
// the button works, gives its row, and comes back as the action value that the handler switches
// on. What is active is settled once, when the menu is built. Pressing a button by number replays
// a mouse release on it, so both ways end in the same handler, which mostly passes requests on to
// the shell.
float ui_scale() { return v_ui_scale.float_value(); }
int scaled(float n) { return static_cast<int>(n * ui_scale()); }

const A_Ui_Texture* images() { return Game_Data::instance_ ? Game_Data::instance_->ui_texture_atom_ : nullptr; }
const A_Font* styles() { return Game_Data::instance_ ? Game_Data::instance_->font_atom_ : nullptr; }
const A_Locale* texts() { return Game_Data::instance_ ? Game_Data::instance_->current_locale() : nullptr; }

using Text = std::string A_Locale::*;
// Indexed by button number, so the order must match the numbers that active() and the handler use;
// swapping two entries would put the wrong words on working buttons.
const Text button_texts[HUD_Esc::button_count] = {
    &A_Locale::menu_esc_restart,  &A_Locale::menu_esc_next, &A_Locale::menu_esc_save, &A_Locale::menu_esc_load,
    &A_Locale::menu_esc_settings, &A_Locale::menu_esc_main, &A_Locale::menu_esc_exit, &A_Locale::menu_esc_return};

// The label of a button in one style, its text centred in a band 28 high; an empty item without
// the interface records.
std::unique_ptr<Z_Ui_Item> label(const std::string& text, Z_Font_Style A_Font::*style) {
  const A_Font* fonts = styles();
  // The record can be there while this style has no font, so both are tested.
  if (!fonts || !(fonts->*style).font_) return std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  return make_text_item_sized({0, 0}, text, fonts->*style, scaled(28.0f));
}

// An ornament named by path; none when the record names none or the picture cannot be read (the
// loader logs that), and the rest of the panel is laid out as usual.
std::unique_ptr<Z_Flat_Texture> ornament(std::string A_Ui_Texture::*path) {
  const A_Ui_Texture* record = images();
  // Unlike the images looked up by id, the picture made here belongs to the caller, who moves it
  // into an item.
  if (!record || (record->*path).empty()) return nullptr;
  return create_string_ui_tex(record->*path);
}
}  // namespace

HUD_Esc::HUD_Esc(Z_Point screen_size) : Z_Ui_Item({0, 0}) {
  const float s = ui_scale();
  // Added ahead of the panel and as large as the screen, so that clicks beside the panel stop
  // here.
  blocker_ = add_child(std::make_unique<Z_Ui_Blocker_Item>(Z_Point{0, 0}, screen_size));

  auto panel = std::make_unique<Z_Ui_Item>(Z_Point{screen_size.x / 2, screen_size.y / 2});
  const A_Ui_Texture* record = images();
  if (const Z_Flat_Texture* background = record ? lookup_flat_texture(record->popup_background_e) : nullptr) {
    const float side = static_cast<float>(scaled(8.0f));
    auto stretched = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, 0});
    // The background is a tile with a side of 8, stretched to 300 by 500: at scale 1 the factors
    // are 37.5 and 62.5.
    stretched->scale_x_ = 300.0f * s / side;
    stretched->scale_y_ = 500.0f * s / side;
    stretched->add_texture_ref(background, {0, 0});
    panel->add_child(std::move(stretched));
  }
  panel->add_separator_alt(scaled(-4.0f), scaled(-8.0f), scaled(308.0f));
  panel->add_separator_alt(scaled(496.0f), scaled(-8.0f), scaled(308.0f));
  if (std::unique_ptr<Z_Flat_Texture> top = ornament(&A_Ui_Texture::hude_top))
    panel->add_child(make_owning_texture_item({scaled(11.0f), scaled(20.0f)}, std::move(top)));
  if (std::unique_ptr<Z_Flat_Texture> bottom = ornament(&A_Ui_Texture::hude_bottom)) {
    // Placed by its lower edge, 20 above the panel's bottom: at scale 1 a picture 60 high starts
    // at 500 - 20 - 60 = 420.
    const int y = static_cast<int>(500.0f * s - 20.0f * s) - texture_size(bottom.get()).y;
    panel->add_child(make_owning_texture_item({scaled(11.0f), y}, std::move(bottom)));
  }

  const A_Locale* locale = texts();
  for (int i = 0; i < button_count; ++i) {
    const std::string text = locale ? locale->*button_texts[i] : std::string();
    // Rows are 48 apart and start at 80, so at scale 1 button 3 is centred on 224. The sum is
    // truncated once, at the end, so rounding does not add up from row to row.
    const Z_Point centre{scaled(150.0f), static_cast<int>(48.0f * s * static_cast<float>(i) + 80.0f * s)};
    auto button = std::make_unique<Z_Button>(centre);
    button->h_align_ = align_centre;
    button->v_align_ = align_centre;
    // An inactive button gets a single look and neither listener nor handler, so a click on it
    // starts no action.
    if (active(i)) {
      button->add_state_full(2, label(text, &A_Font::menu_esc_active), label(text, &A_Font::menu_esc_hover),
                             label(text, &A_Font::menu_esc_press));
      button->click_listener_ = this;
      button->click_handler_ = action_handler<HUD_Esc, &HUD_Esc::on_button>();
    } else {
      button->add_state_full(2, label(text, &A_Font::menu_esc_inactive), nullptr, nullptr);
    }
    button->action_.value = i;
    button->update_bounds();
    // Added in the order of their numbers, so that on_button can use the number as index. The
    // panel owns the buttons; these pointers are borrowed.
    buttons_.push_back(panel->add_child_as(std::move(button)));
  }

  // The whole panel, ribbons and ornaments included, is centred on the screen's middle.
  centre_bounds_on(*panel, {screen_size.x / 2, screen_size.y / 2});
  panel_ = add_child(std::move(panel));
}

// Restart needs a mission on a map outside the editor; next needs a noted victory and a mission
// that has a successor. Any other number within range is active, even without a map.
bool HUD_Esc::active(int value) const {
  const Tile_Scene* map = tscene();
  if (value == restart) return map && !map->is_editor() && map->mission_;
  if (value == next) return map && map->game_.victory_noted_ && map->mission_ && map->mission_->next_mission();
  return value >= 0 && value < button_count;
}

void HUD_Esc::on_button(int value) {
  if (value < 0 || value >= static_cast<int>(buttons_.size())) return;
  // A made-up release of the left button sends the press through the button itself, so an inactive
  // one, having no handler, does nothing here either.
  Z_Mouse_Record release{-1, -1, left_button_code, 0};
  buttons_[static_cast<size_t>(value)]->mouse_up(release);
}

void HUD_Esc::on_button(Z_Button_Action& action) {
  Tile_Scene* map = tscene();
  if (!map) return;
  Z_Whale* whale = whale_instance;
  switch (action.value) {
    case restart:
      if (whale) whale->request_mission(map->mission_);
      break;
    case next: {
      // The button has a handler only if active() found a following mission when the menu was
      // built, and the assertion relies on that.
      A_Mission* following = map->mission_ ? map->mission_->next_mission() : nullptr;
      Z_ASSERT_AS(following, "next");
      if (whale) whale->request_mission(following);
      break;
    }
    case save:
    case load:
    case settings:
      // These screens open over the map, which keeps its content: nothing is to be activated.
      // The menu stays below them, so the button lets its hover look go now.
      if (action.button) action.button->drop_hover();
      if (whale) {
        whale->requested_atoms_.clear();
        // The case labels let only three values in, so the last branch means settings.
        whale->request_scene(action.value == save   ? code_save_screen
                             : action.value == load ? code_load_screen
                                                    : code_settings);
      }
      break;
    case main_menu:
      if (whale) whale->request_scene(code_main_menu);
      break;
    case exit:
      if (whale) whale->queue_command("exit");
      break;
    case back:
      // The menu is open while its button is pressed, so toggling closes it. No member is used
      // after this call, as the menu may be gone.
      map->toggle_esc_menu();
      break;
    default:
      break;
  }
}
