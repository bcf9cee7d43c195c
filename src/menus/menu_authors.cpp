// The credits' items and their way back.
#include "menus/menu_authors.h"

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_texture.h"
#include "menus/menu_content.h"
#include "core/z_signals.h"
#include "core/z_var.h"
#include "shell/z_whale.h"

// Shows the credits as a board of localized texts over a background and leads back to where they
// were opened from. init builds the items and hands them to the scene, keeping board_ as a plain
// pointer to the board. The close button's handler and the Escape signal both end in go_back,
// which asks the whale for the next scene instead of switching by itself. epilogue_ is a plain
// pointer too, and whether it is null decides between the epilogue and the settings.
Menu_Authors::Menu_Authors(Z_Point size, A_Description_Epilogue* epilogue) : Z_Scene(size), epilogue_(epilogue) {}

void Menu_Authors::init() {
  const A_Ui_Texture* images = menu_images();
  // Nothing is built without the image record and board_ stays null; Escape still leads back,
  // since it depends on no item.
  if (!images) return;
  const float s = v_ui_scale.float_value();

  if (auto background = load_scaled_picture(images->mbo_bg)) {
    // One factor serves both axes, so the picture keeps its proportions: 720 high on a 1080 high
    // display gives 1.5.
    const float scale = static_cast<float>(size_.y) / static_cast<float>(background->size().y);
    add_ui_item(make_centred_picture({size_.x / 2, size_.y / 2}, std::move(background), scale));
  }

  auto board =
      make_owning_texture_item({size_.x / 2 - scaled_length(630.0f, s), size_.y / 2 - scaled_length(390.0f, s)},
                               load_scaled_picture(images->auth_board));
  auto close = std::make_unique<Z_Button>(Z_Point{scaled_length(1198.0f, s), scaled_length(64.0f, s)});
  close->add_state_textures(2, menu_flat_image(images->popup_close), menu_flat_image(images->popup_close_h),
                            menu_flat_image(images->popup_close_p));
  close->click_listener_ = this;
  close->click_handler_ = action_handler<Menu_Authors, &Menu_Authors::on_back>();
  board->add_child(std::move(close));

  const A_Font* styles = menu_styles();
  const A_Locale* texts = menu_texts();
  if (styles && texts) {
    struct Line {
      const std::string& text;
      const Z_Font_Style& style;
      float x, y;
    };
    const Line lines[] = {
        {texts->menu_auth_title, styles->menu_mbo_title, 622, 83},
        {texts->menu_auth_by, styles->menu_authors, 632, 332},
        {texts->menu_auth_programming, styles->menu_authors, 335, 550},
        {texts->menu_auth_graphics, styles->menu_authors, 530, 550},
        {texts->menu_auth_gamedesign, styles->menu_authors, 715, 550},
        {texts->menu_auth_audio, styles->menu_authors, 930, 550},
    };
    for (const Line& line : lines) {
      board->add_child(
          centre_item(make_text_item({scaled_length(line.x, s), scaled_length(line.y, s)}, line.text, line.style)));
    }
  }
  // The move empties the local pointer, so the children are added before it and board_ comes from
  // the scene's return value.
  board_ = add_ui_item(std::move(board));
}

void Menu_Authors::go_back() {
  if (!whale_instance) return;
  if (epilogue_)
    whale_instance->request_epilogue(epilogue_);
  else
    whale_instance->request_scene(code_settings);
}

void Menu_Authors::on_back(Z_Button_Action&) { go_back(); }

bool Menu_Authors::on_signal_up(int& signal) {
  if (signal != static_cast<int>(Signal::esc)) return false;
  go_back();
  return true;
}
