// The main menu's items, its buttons and links, and its notices.
#include "menus/menu_main_scene.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_png.h"
#include "media/z_texture.h"
#include "menus/menu_content.h"
#include "shell/menu_hooks.h"
#include "platform/link_opener.h"
#include "core/build_constants.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "data/z_file_device_local.h"
#include "shell/z_whale.h"

namespace {
// The name is joined on with no separator between, so the configuration path has to end in one
// already. An empty path is passed on empty; joining it would give a relative place such as
// "save/".
std::string folder_in_config(const char* name) {
  const std::string config = Z_File_Device_Local::config_directory_path();
  return config.empty() ? config : config + name;
}

// The installation's read-me beside its data, two folders above the working folder.
std::string readme_place() {
  // The path is resolved against the working folder at the moment of the call, and the file need
  // not exist. The error-code overload turns a failure into an empty string instead of an
  // exception. Normalising folds the two steps up: from /game/bin/x the result is /game/README.md.
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute("../../README.md", error);
  return error ? std::string() : path.lexically_normal().string();
}
}  // namespace

// Places on the player's machine that exist once the game has started: the user folders are made
// at start-up, the log is written from the first line on.
const Menu_Main_Scene::Link Menu_Main_Scene::links[link_count] = {
    {[] { return Z_File_Device_Local::screen_directory_path(); }, "Pictures"},
    {[] { return folder_in_config("save/"); }, "Saves"},
    {[] { return folder_in_config("vm_log.log"); }, "Log"},
    {[] { return Z_File_Device_Local::config_directory_path(); }, "Folder"},
    {readme_place, "Read me"},
    {[] { return Z_File_Device_Local::user_mods_directory_path(); }, "Modding"},
};

namespace {
// Both popup ids continue after the menu rows' ids 0 to 5, because rows and popup buttons share
// the switch in on_button. A value inside that range would trigger a menu row.
constexpr int button_popup_ok = 6;
constexpr int button_popup_second = 7;

// A one-state button of the label in the style's second colour, the third under the pointer and,
// pressed, the third moved right and down by the scale.
std::unique_ptr<Z_Button> popup_button(Z_Point centre, const std::string& label, const Z_Font_Style& style, int nudge) {
  // Centred on both axes, so the given point is the middle of the label whatever its length.
  auto button = std::make_unique<Z_Button>(centre);
  button->h_align_ = align_centre;
  button->v_align_ = align_centre;
  button->add_state_full(2, make_text_item_at({0, 0}, label, style, 1), make_text_item_at({0, 0}, label, style, 2),
                         make_text_item_at({nudge, nudge}, label, style, 2));
  return button;
}
}  // namespace

// Each part is built only when the catalogues it needs are there: pictures first, then rows and
// version lines, then the links, which need all three. Pictures with a readable header are only
// placed here; draw() loads their pixels.
Menu_Main_Scene::Menu_Main_Scene(Z_Point size) : Z_Scene(size) {
  const A_Ui_Texture* images = menu_images();
  const A_Font* styles = menu_styles();
  const A_Locale* texts = menu_texts();
  const float s = v_ui_scale.float_value();

  if (images) {
    // The picture fills the display's height and keeps its aspect. A file whose header cannot be
    // read is loaded at once, which reports it; so is the logo.
    const std::string& path = images->main_background;
    // The header alone gives the height needed for the scale, so the costly decoding can wait for
    // draw().
    const std::optional<Z_Point> header = path.empty() ? std::nullopt : png_header_size(path);
    // A height of zero would make the division below meaningless.
    if (header && header->y > 0) {
      // On a display 1080 high, a picture 2160 high gets 0.5 on both axes. The width follows from
      // the aspect and may be wider or narrower than the display.
      const float scale = static_cast<float>(size.y) / static_cast<float>(header->y);
      auto item = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{size.x / 2, size.y / 2});
      item->h_align_ = align_centre;
      item->v_align_ = align_centre;
      item->scale_x_ = item->scale_y_ = scale;
      // A plain pointer kept for draw(), taken before ownership moves to the scene. The path
      // stored with it marks the picture as still to be loaded.
      background_ = item.get();
      background_path_ = path;
      add_ui_item(std::move(item));
    } else if (auto background = load_plain_picture(path)) {
      const float scale = static_cast<float>(size.y) / static_cast<float>(background->size().y);
      add_ui_item(make_centred_picture({size.x / 2, size.y / 2}, std::move(background), scale));
    }
    const std::string& logo = images->main_logo;
    // The logo is not scaled, so only the fact that its header can be read matters here, not the
    // size.
    const bool logo_later = !logo.empty() && png_header_size(logo).has_value();
    std::unique_ptr<Z_Flat_Texture> logo_now = logo_later ? nullptr : load_plain_picture(logo);
    if (logo_later || logo_now) {
      // Centred across only; the 80 pixels from the top do not follow the interface scale.
      auto item = std::make_unique<Z_Ui_Item>(Z_Point{size.x / 2, 80});
      item->h_align_ = align_centre;
      if (logo_now) item->add_texture(std::move(logo_now), {0, 0});
      if (logo_later) {
        logo_ = item.get();
        logo_path_ = logo;
      }
      add_ui_item(std::move(item));
    }
  }
  // Without fonts or texts the scene keeps just its pictures: no rows, version lines or links.
  if (!styles || !texts) return;

  // The menu rows keep their pixel pitch and height at every interface scale.
  const std::string labels[] = {texts->menu_main_campaign,    texts->menu_main_scenarios, texts->menu_main_load_game,
                                texts->menu_main_mod_manager, texts->menu_main_settings,  texts->menu_main_exit};
  // The index becomes the action id, so the order of the labels must match the cases in on_button.
  // The rows sit at heights 300 to 500.
  for (int i = 0; i < 6; ++i) {
    auto button = std::make_unique<Z_Button>(Z_Point{size.x / 2, 300 + 40 * i});
    button->h_align_ = align_centre;
    button->v_align_ = align_centre;
    button->add_state_hover(2, make_text_item_sized({0, 0}, labels[i], styles->menu_main, 38),
                            make_text_item_sized({0, 0}, labels[i], styles->menu_main_hover, 38));
    button->action_.id = i;
    button->click_listener_ = this;
    button->click_handler_ = action_handler<Menu_Main_Scene, &Menu_Main_Scene::on_button>();
    add_ui_item(std::move(button));
  }

  const std::string versions[] = {std::string("Version: ") + build::game_version,
                                  std::string("Git: ") + build::git_revision,
                                  std::string("SVN: ") + build::build_number};
  for (int k = 0; k < 3; ++k) {
    // At scale 1 on a display 1080 high the lines start at 1010, 1030 and 1050; at scale 2 at 940,
    // 980 and 1020.
    const int y = static_cast<int>(static_cast<float>(size.y) - 70.0f * s + static_cast<float>(k) * 20.0f * s);
    add_ui_item(make_text_item({scaled_length(20.0f, s), y}, versions[k], styles->menu_main_version));
  }

  if (!images) return;
  // Right to left, with the image keys of the interface-image record.
  const int32_t link_images[link_count][3] = {
      {images->main_instagram, images->main_instagram_h, images->main_instagram_p},
      {images->main_reddit, images->main_reddit_h, images->main_reddit_p},
      {images->main_facebook, images->main_facebook_h, images->main_facebook_p},
      {images->main_twitter, images->main_twitter_h, images->main_twitter_p},
      {images->main_discord, images->main_discord_h, images->main_discord_p},
      {images->main_modding, images->main_modding_h, images->main_modding_p},
  };
  for (int k = 0; k < link_count; ++k) {
    // Index 0 is the rightmost. At width 1920 and scale 1 the buttons stand at 1850, 1780 and so
    // on down to 1500.
    const Z_Point at{size.x - scaled_length(70.0f * static_cast<float>(k + 1), s), size.y - scaled_length(100.0f, s)};
    auto button = std::make_unique<Z_Button>(at);
    button->h_align_ = align_centre;
    button->add_state_textures(2, menu_flat_image(link_images[k][0]), menu_flat_image(link_images[k][1]),
                               menu_flat_image(link_images[k][2]));
    button->add_label(links[k].caption, styles->menu_main_social, {0, scaled_length(40.0f, s)},
                      {1, scaled_length(41.0f, s)});
    // These ids index the links table and go to open_link, so they may overlap the row ids that
    // on_button receives.
    button->action_.id = k;
    button->click_listener_ = this;
    button->click_handler_ = action_handler<Menu_Main_Scene, &Menu_Main_Scene::open_link>();
    add_ui_item(std::move(button));
  }
}

// The first call fills in the pictures the constructor put off. Each path is cleared after one
// attempt, successful or not, so a file that fails to load is not read again on every frame.
void Menu_Main_Scene::draw() {
  if (background_ && !background_path_.empty()) {
    Screen_Picture picture = load_screen_picture(background_path_, size());
    if (picture.texture) {
      // A reduced picture already has its display size, so the constructor's scale would shrink it
      // a second time. Otherwise that scale stays in force.
      if (picture.reduced) background_->scale_x_ = background_->scale_y_ = 1.0f;
      background_->add_texture(std::move(picture.texture), {0, 0});
    }
    background_path_.clear();
  }
  if (logo_ && !logo_path_.empty()) {
    if (auto picture = load_plain_picture(logo_path_)) logo_->add_texture(std::move(picture), {0, 0});
    logo_path_.clear();
  }
  Z_Scene::draw();
}

// Serves the menu rows and both popup buttons. Without an application instance the scene requests
// do nothing, while closing the popup still works.
void Menu_Main_Scene::on_button(Z_Button_Action& action) {
  Z_Whale* whale = whale_instance;
  switch (action.id) {
    case 0:
      if (whale) whale->request_campaigns(0);
      break;
    case 1:
      if (whale) whale->request_missions(nullptr, 0);
      break;
    case 2:
      if (whale) whale->request_scene(code_load_screen);
      break;
    case 3:
    case button_popup_second:
      // The popup stays: the switch at the next event destroys the whole scene.
      if (whale) whale->request_scene(code_mod_manager);
      break;
    case 4:
      if (whale) whale->request_scene(code_settings);
      break;
    case 5:
      // The hook may be unset, in which case the row has no effect.
      if (menu_hooks.queue_command) menu_hooks.queue_command("exit");
      break;
    case button_popup_ok:
      close_popup();
      break;
    default:
      break;
  }
}

void Menu_Main_Scene::open_link(Z_Button_Action& action) {
  // The id is used directly as an array index, so anything outside the table is dropped first. The
  // place itself is worked out on each click, not when the menu is built.
  if (action.id < 0 || action.id >= link_count) return;
  open_local_place(links[action.id].place());
}

void Menu_Main_Scene::close_popup() {
  Z_ASSERT_AS(popup_, "popup_");
  // Removing the root takes the dimming layer and the panel with it. The pointer must be cleared
  // afterwards, since open_popup insists that no popup is open.
  remove_ui_item(popup_);
  popup_ = nullptr;
}

// Returns the second button without an action, which the caller must attach, or null when the
// second label is empty or fonts or texts are missing. The OK button is wired here. One popup may
// be open at a time.
Z_Button* Menu_Main_Scene::open_popup(const std::string& title, const std::string& text,
                                      const std::string& second_label) {
  Z_ASSERT_AS(!popup_, "! popup_");
  const A_Ui_Texture* images = menu_images();
  const A_Font* styles = menu_styles();
  const A_Locale* texts = menu_texts();
  const float s = v_ui_scale.float_value();

  // One parent for the blocker and the panel, so that close_popup can remove both through a single
  // pointer.
  auto root = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  const Z_Flat_Texture* dim = images ? menu_flat_image(images->popup_background_e) : nullptr;
  if (dim)
    root->add_child(std::make_unique<Z_Ui_Blocker_Item>(Z_Point{0, 0}, size_, dim));
  else
    root->add_child(std::make_unique<Z_Ui_Blocker_Item>(Z_Point{0, 0}, size_));

  std::unique_ptr<Z_Flat_Texture> panel_picture = images ? load_scaled_picture(images->merr_background) : nullptr;
  // Measured before the picture is moved into the panel, as the pointer is empty after that. A
  // panel of 500 by 300 on a scene of 1920 by 1080 lands at 710, 390.
  const Z_Point panel_size = texture_size(panel_picture.get());
  auto panel =
      make_owning_texture_item({(size_.x - panel_size.x) / 2, (size_.y - panel_size.y) / 2}, std::move(panel_picture));
  if (images)
    panel->add_child(
        make_texture_item({scaled_length(460.0f, s), scaled_length(24.0f, s)}, menu_flat_image(images->merr_mark)));
  Z_Button* second = nullptr;
  if (styles && texts) {
    const Z_Font_Style& style = styles->menu_main_modi;
    panel->add_child(centre_item(make_text_item({scaled_length(245.0f, s), scaled_length(36.0f, s)}, title, style)));
    panel->add_child(make_wrapped_text_item({scaled_length(30.0f, s), scaled_length(70.0f, s)}, text, style,
                                            scaled_length(430.0f, s)));
    // Truncated to whole pixels: a scale of 1.5 moves the pressed label by 1, and a scale below 1
    // does not move it.
    const int nudge = static_cast<int>(s);
    // A lone OK button stands at 250; with a second button at 330 it shifts left to 120.
    const int ok_x = second_label.empty() ? 250 : 120;
    auto ok = popup_button({scaled_length(static_cast<float>(ok_x), s), scaled_length(266.0f, s)}, texts->mmpo_ok,
                           style, nudge);
    ok->action_.id = button_popup_ok;
    ok->click_listener_ = this;
    ok->click_handler_ = action_handler<Menu_Main_Scene, &Menu_Main_Scene::on_button>();
    panel->add_child(std::move(ok));
    if (!second_label.empty())
      second = panel->add_child_as(
          popup_button({scaled_length(330.0f, s), scaled_length(266.0f, s)}, second_label, style, nudge));
  }
  root->add_child(std::move(panel));
  popup_ = add_ui_item(std::move(root));
  return second;
}

// Wraps each name in carets and ends with a full stop: the sets a and b give "^a^, ^b^.". The list
// must not be empty.
std::string Menu_Main_Scene::missing_sets_text(const std::vector<std::string>& sets) {
  Z_ASSERT_AS(!sets.empty(), "! mods.empty()");
  std::string out;
  for (size_t i = 0; i < sets.size(); ++i) out += (i ? "^, ^" : "^") + sets[i];
  return out + "^.";
}

void Menu_Main_Scene::update() {
  Z_Scene::update();
  // Taken at most once per update, so at most one popup opens in a call. An unset hook counts as
  // no notice.
  const int notice = menu_hooks.take_menu_notice ? menu_hooks.take_menu_notice() : notice_none;
  const A_Locale* texts = menu_texts();
  if (!texts) return;
  switch (notice) {
    case notice_mods_skipped: {
      Z_Button* button = open_popup(texts->mmpo_ignore_title, texts->mmpo_ignore_text, texts->mmpo_ignore_button);
      Z_ASSERT_AS(button, "button");
      // This id leads on_button to the mod manager, the same target as the fourth menu row.
      button->action_.id = button_popup_second;
      button->click_listener_ = this;
      button->click_handler_ = action_handler<Menu_Main_Scene, &Menu_Main_Scene::on_button>();
      break;
    }
    case notice_missing_sets:
      open_popup(texts->mmpo_missing_title,
                 texts->mmpo_missing_text +
                     missing_sets_text(whale_instance ? whale_instance->missing_sets_ : std::vector<std::string>{}),
                 "");
      break;
    case notice_incompatible:
      open_popup(texts->mmpo_invalid_title, texts->mmpo_invalid_text, "");
      break;
    default:
      break;
  }
}
