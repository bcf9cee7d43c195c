// The menu tests' stage.
#include "menu_test_support.h"

#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>

#include <filesystem>

#include "media/z_texture.h"
#include "menus/menu_scenes.h"
#include "shell/menu_hooks.h"
#include "core/z_var.h"
#include "support/gl_driver.h"
#include "support/test_home.h"

namespace menu_test {

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb pixel(ALLEGRO_BITMAP* bmp, int x, int y) {
  unsigned char r, g, b;
  al_unmap_rgb(al_get_pixel(bmp, x, y), &r, &g, &b);
  return {r, g, b};
}

Rgb fixture_colour(const std::string& key) {
  // A colour from the name, each channel a multiple of 16, so that no two pictures of a test
  // share one by chance of a near neighbour.
  unsigned h = 2166136261u;
  // A hash over the bytes of the key; the unsigned multiplication wraps around, which is well
  // defined, so a key gives the same colour in each run.
  for (unsigned char c : key) h = (h ^ c) * 16777619u;
  // Each channel uses three bits of the hash, so it takes one of eight values from 32 to 228 in
  // steps of 28. Bits of 5, for example, give 32 + 5 * 28 = 172. No channel is ever 0, so a
  // picture stands apart from the black that target() clears to.
  return {static_cast<int>(32 + (h & 7) * 28), static_cast<int>(32 + ((h >> 3) & 7) * 28),
          static_cast<int>(32 + ((h >> 6) & 7) * 28)};
}

std::string Menu_Test::picture(const std::string& key, int width, int height) {
  // Static, so the paths outlive the fixture object and later tests in the same program reuse the
  // files instead of writing them again.
  static std::map<std::string, std::string> written;
  // The size is part of the id, because one key asked for in two sizes needs two files; ms_lions
  // becomes ms_lions_400x120.
  const std::string id = key + "_" + std::to_string(width) + "x" + std::to_string(height);
  if (auto it = written.find(id); it != written.end()) return it->second;
  static const std::string folder = vm_test::make_temp_dir("menu_pictures");
  const std::string path = folder + "/" + id + ".png";
  ALLEGRO_BITMAP* bmp = al_create_bitmap(width, height);
  // The current target is remembered and put back below, so a test can ask for a picture while it
  // is drawing without losing its target.
  ALLEGRO_BITMAP* old = al_get_target_bitmap();
  al_set_target_bitmap(bmp);
  const Rgb c = fixture_colour(key);
  al_clear_to_color(al_map_rgb(c.r, c.g, c.b));
  al_set_target_bitmap(old);
  EXPECT_TRUE(al_save_bitmap(path.c_str(), bmp)) << path;
  al_destroy_bitmap(bmp);
  written[id] = path;
  return path;
}

// Makes a texture filled with the key's colour and returns its index, which is what the int32_t
// image members store. The texture and its meta entry are appended together, so one index fits
// both lists; adding to one alone would shift the names and sizes against the pictures.
int32_t Menu_Test::add_flat(const std::string& key, Z_Point size) {
  auto texture = std::make_unique<Z_Flat_Texture>();
  EXPECT_TRUE(texture->create(size));
  texture->set_as_target();
  const Rgb c = fixture_colour(key);
  al_clear_to_color(al_map_rgb(c.r, c.g, c.b));
  // The new texture was the target for the fill; without this line later drawing would land in it.
  al_set_target_bitmap(target_);
  data().flat_textures_.push_back(std::move(texture));
  data().flat_meta_.push_back({key, size});
  return static_cast<int32_t>(data().flat_textures_.size()) - 1;
}

// Each call wipes the bitmap to black, so call it before drawing and keep the pointer for reading
// pixels; a second call would erase the result.
ALLEGRO_BITMAP* Menu_Test::target() {
  al_set_target_bitmap(target_);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  return target_;
}

// The move goes first, as with a real mouse, so that any hover state can settle on the point
// before the press arrives. It carries button code 0, while press and release carry the left
// button at the same point.
void Menu_Test::click(Z_Scene& scene, Z_Point p) {
  Z_Mouse_Record move{p.x, p.y, 0, 0};
  scene.on_mouse_move(move);
  Z_Mouse_Record press{p.x, p.y, left_button_code, 0};
  scene.on_mouse_down(press);
  Z_Mouse_Record release{p.x, p.y, left_button_code, 0};
  scene.on_mouse_up(release);
}

// Builds the stage from the bottom up: Allegro and the target, then the clock and hooks, then
// window and content, and last the texts, styles and pictures that the records point to. A failed
// ASSERT leaves at once, so the steps after it have not run.
void Menu_Test::SetUp() {
  ASSERT_TRUE(al_init());
  ASSERT_TRUE(al_init_image_addon());
  // The TTF addon builds on the font addon, so this comes first, and both must be up before the
  // font is loaded further down.
  ASSERT_TRUE(al_init_font_addon());
  ASSERT_TRUE(al_init_ttf_addon());
  // Must stand before the first bitmap is created, as the flag applies only to bitmaps made
  // afterwards. Memory bitmaps need no display.
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  target_ = al_create_bitmap(1920, 1080);
  al_set_target_bitmap(target_);
  v_ui_scale.set("1.0");
  v_loading_wait.set("1");

  // Reads now_ on each call, so a test moves time forward by changing the member; nothing depends
  // on the real clock.
  ui_services.clock = [this] { return now_; };
  ui_services.mouse_position = [] { return Z_Point{0, 0}; };
  ui_services.play_sample = [](const Z_Sample*, int) {};
  menu_hooks = {};
  menu_hooks.return_to_bottom = [this] { ++returns_; };
  // Looks at the setting when called, not now, so a test may change v_loading_wait after SetUp and
  // the scene sees the new value.
  menu_hooks.loading_wait = [] { return v_loading_wait.int_value_ != 0; };
  // Hands the notice out and leaves 0 behind, so a second call gets 0 unless the test sets a new
  // one.
  menu_hooks.take_menu_notice = [this] { return std::exchange(notice_, 0); };
  menu_hooks.intro_finished = [this] { ++intro_ends_; };
  menu_hooks.queue_command = [this](const std::string& c) { commands_.push_back(c); };

  install_menu_builder(whale());
  whale().window_ = std::make_unique<Z_Window>();
  // A borrowed pointer: the application object owns the window, and TearDown resets it there.
  window_ = whale().window_.get();
  set_ui_window(window_);
  // data() dereferences this pointer, so the content object must exist before the next line and
  // before any add_flat.
  whale().game_data_ = std::make_unique<Game_Data>();
  Z_Atom_System& system = data().atom_system_;
  ASSERT_TRUE(system.add_atom<A_Locale>("english"));
  ASSERT_TRUE(system.add_atom<A_Font>("fonts"));
  ASSERT_TRUE(system.add_atom<A_Ui_Texture>("textures"));
  // The casts are unchecked, so each name must be the one its type was added under above. texts(),
  // styles() and images() dereference these three pointers and work only from here on.
  data().locale_ = static_cast<A_Locale*>(system.find_atom("english"));
  data().font_atom_ = static_cast<A_Font*>(system.find_atom("fonts"));
  data().ui_texture_atom_ = static_cast<A_Ui_Texture*>(system.find_atom("textures"));

  A_Locale& t = texts();
  t.menu_main_campaign = "Campaign";
  t.menu_main_scenarios = "Scenarios";
  t.menu_main_load_game = "Load game";
  t.menu_main_mod_manager = "Mods";
  t.menu_main_settings = "Settings";
  t.menu_main_exit = "Exit";
  t.mmpo_ok = "OK";
  t.mmpo_ignore_title = "Mods skipped";
  t.mmpo_ignore_text = "The active mods have errors.";
  t.mmpo_ignore_button = "Mod manager";
  t.mmpo_missing_title = "Missing sets";
  t.mmpo_missing_text = "The save needs: ";
  t.mmpo_invalid_title = "Cannot load";
  t.mmpo_invalid_text = "The save does not match.";
  t.menu_auth_title = "Credits";
  t.menu_auth_by = "Made by the team";
  t.menu_auth_programming = "Programming";
  t.menu_auth_graphics = "Graphics";
  t.menu_auth_gamedesign = "Design";
  t.menu_auth_audio = "Audio";
  t.menu_loading_loading = "Loading";
  t.menu_loading_press_any_key = "Press any key";

  ALLEGRO_FONT* font = al_load_font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18, 0);
  ASSERT_NE(font, nullptr);
  // Kept here for TearDown to destroy. The styles below share this one font and do not own it.
  fonts_.push_back(font);
  A_Font& f = styles();
  int n = 0;
  // n numbers the styles in list order and goes into their red channel, so a drawn text colour
  // tells which style was used.
  for (Z_Font_Style* style : {&f.menu_main, &f.menu_main_hover, &f.menu_main_version, &f.menu_main_social,
                              &f.menu_main_modi, &f.menu_loading, &f.menu_authors, &f.menu_mbo_title,
                              &f.menu_cmm_button, &f.menu_cms_subtitle, &f.menu_cms_textt, &f.menu_cms_textt_hover,
                              &f.menu_cms_textt_selected, &f.menu_cms_text, &f.menu_cms_text_hover,
                              &f.menu_cms_text_selected, &f.menu_ms_objectives, &f.menu_ms_text,
                              &f.menu_ms_subtitle, &f.menu_ms_choice}) {
    style->font_ = font;
    // Red names the style and green the colour slot: the fourth style, menu_main_social, has n = 3
    // and gets (203, 180, 50) in slot 2. With 20 styles red ends at 219; a channel holds at most
    // 255, so the scheme has room for 56.
    for (int c = 0; c < 3; ++c) style->colors_[static_cast<size_t>(c)] = al_map_rgb(200 + n, 100 + 40 * c, 50);
    ++n;
  }

  A_Ui_Texture& i = images();
  // These members hold file paths, which picture() returns; the ones set through add_flat hold
  // indexes into the flat textures. The two kinds are not interchangeable.
  i.intro_logo = picture("intro_logo", 640, 320);
  i.main_background = picture("main_background", 1920, 1080);
  i.main_logo = picture("main_logo", 560, 200);
  i.merr_background = picture("merr_background", 500, 300);
  i.loading_background = picture("loading_background", 1920, 1080);
  i.loading_bar = picture("loading_bar", 640, 68);
  i.loading_progress = picture("loading_progress", 530, 20);
  i.loading_left = picture("loading_left", 28, 20);
  i.loading_right = picture("loading_right", 28, 20);
  i.mbo_bg = picture("mbo_bg", 1920, 1080);
  i.auth_board = picture("auth_board", 1260, 780);
  i.cursor_base = add_flat("cursor_base", {32, 32});
  i.popup_background_e = add_flat("popup_background_e", {8, 8});
  i.merr_mark = add_flat("merr_mark", {24, 24});
  i.popup_close = add_flat("popup_close", {28, 28});
  i.popup_close_h = add_flat("popup_close_h", {28, 28});
  i.popup_close_p = add_flat("popup_close_p", {28, 28});
  // The lists and the briefing: boards and buttons loaded by path, frame and lines shared.
  i.mbo_board = picture("mbo_board", 1260, 780);
  i.ms_lions = picture("ms_lions", 400, 120);
  i.ms_black_back = picture("ms_black_back", 900, 600);
  // Pairs of a pointer to member and its key let one loop fill the path members that share the
  // size 200 x 150. The key sets the colour a test compares with, so it has to match the member's
  // name.
  for (auto [member, key] : std::initializer_list<std::pair<std::string A_Ui_Texture::*, const char*>>{
           {&A_Ui_Texture::ms_difficulty, "ms_difficulty"},
           {&A_Ui_Texture::ms_difficulty_h, "ms_difficulty_h"},
           {&A_Ui_Texture::ms_difficulty_p, "ms_difficulty_p"},
           {&A_Ui_Texture::ms_map_empty, "ms_map_empty"},
           {&A_Ui_Texture::ms_map_empty_h, "ms_map_empty_h"},
           {&A_Ui_Texture::ms_map_empty_p, "ms_map_empty_p"},
           {&A_Ui_Texture::ms_map_city, "ms_map_city"},
           {&A_Ui_Texture::ms_map_city_h, "ms_map_city_h"},
           {&A_Ui_Texture::ms_map_city_p, "ms_map_city_p"}})
    i.*member = picture(key, 200, 150);
  // Carries a size of its own for each entry, as borders, lines and buttons differ; the groups
  // with one common size use plain pairs.
  struct Flat {
    int32_t A_Ui_Texture::*member;
    const char* key;
    Z_Point size;
  };
  // Position in this list affects only the index a picture gets; tests should go through the
  // member and not rely on the number.
  for (const Flat& flat :
       std::initializer_list<Flat>{{&A_Ui_Texture::popup_background_b, "popup_background_b", {8, 8}},
                                   {&A_Ui_Texture::cmm_map_border_tl, "cmm_map_border_tl", {32, 32}},
                                   {&A_Ui_Texture::cmm_map_border_tr, "cmm_map_border_tr", {32, 32}},
                                   {&A_Ui_Texture::cmm_map_border_bl, "cmm_map_border_bl", {32, 32}},
                                   {&A_Ui_Texture::cmm_map_border_br, "cmm_map_border_br", {32, 32}},
                                   {&A_Ui_Texture::cmm_map_border_t, "cmm_map_border_t", {512, 16}},
                                   {&A_Ui_Texture::cmm_map_border_b, "cmm_map_border_b", {512, 16}},
                                   {&A_Ui_Texture::cmm_map_border_l, "cmm_map_border_l", {16, 512}},
                                   {&A_Ui_Texture::cmm_map_border_r, "cmm_map_border_r", {16, 512}},
                                   {&A_Ui_Texture::cmm_gradient_up, "cmm_gradient_up", {600, 8}},
                                   {&A_Ui_Texture::cmm_gradient_bottom, "cmm_gradient_bottom", {600, 8}},
                                   {&A_Ui_Texture::cms_subtitle, "cms_subtitle", {306, 32}},
                                   {&A_Ui_Texture::cms_line_title_top, "cms_line_title_top", {410, 4}},
                                   {&A_Ui_Texture::cms_line_title_bottom, "cms_line_title_bottom", {410, 4}},
                                   {&A_Ui_Texture::cms_line_bottom, "cms_line_bottom", {460, 4}},
                                   {&A_Ui_Texture::cms_button, "cms_button", {220, 48}},
                                   {&A_Ui_Texture::cms_button_h, "cms_button_h", {220, 48}},
                                   {&A_Ui_Texture::cms_button_p, "cms_button_p", {220, 48}},
                                   {&A_Ui_Texture::ms_button, "ms_button", {220, 48}},
                                   {&A_Ui_Texture::ms_button_h, "ms_button_h", {220, 48}},
                                   {&A_Ui_Texture::ms_button_p, "ms_button_p", {220, 48}},
                                   {&A_Ui_Texture::ms_line_center, "ms_line_center", {400, 4}},
                                   {&A_Ui_Texture::ms_intro_top, "ms_intro_top", {600, 60}}})
    i.*flat.member = add_flat(flat.key, flat.size);
  // The scroll bars of the lists take their pictures from the toolkit's own set.
  auto flat = [this](const char* key, Z_Point size) {
    // Turns the index into a plain pointer, since ui_assets stores pointers and not indexes. It
    // points at the texture itself and not at the list slot, so it stays good while the list
    // grows, until the content is cleared in TearDown.
    return data().flat_textures_[static_cast<size_t>(add_flat(key, size))].get();
  };
  ui_assets.popup_scroll_bar = flat("popup_scroll_bar", {12, 32});
  ui_assets.popup_scroll_thumb = flat("popup_scroll_thumb", {12, 24});
  ui_assets.popup_scroll_thumb_i = flat("popup_scroll_thumb_i", {12, 24});
  for (auto [member, key] : std::initializer_list<std::pair<const Z_Flat_Texture* Z_Ui_Assets::*, const char*>>{
           {&Z_Ui_Assets::popup_scroll_up, "popup_scroll_up"},
           {&Z_Ui_Assets::popup_scroll_up_h, "popup_scroll_up_h"},
           {&Z_Ui_Assets::popup_scroll_up_p, "popup_scroll_up_p"},
           {&Z_Ui_Assets::popup_scroll_up_i, "popup_scroll_up_i"},
           {&Z_Ui_Assets::popup_scroll_down, "popup_scroll_down"},
           {&Z_Ui_Assets::popup_scroll_down_h, "popup_scroll_down_h"},
           {&Z_Ui_Assets::popup_scroll_down_p, "popup_scroll_down_p"},
           {&Z_Ui_Assets::popup_scroll_down_i, "popup_scroll_down_i"}})
    ui_assets.*member = flat(key, {12, 10});
  // The link buttons come in threes, plain, _h and _p. Each has its own key and so its own hash,
  // which lets a pixel show which of the three was drawn.
  for (auto [member, key] : std::initializer_list<std::pair<int32_t A_Ui_Texture::*, const char*>>{
           {&A_Ui_Texture::main_instagram, "main_instagram"},
           {&A_Ui_Texture::main_instagram_h, "main_instagram_h"},
           {&A_Ui_Texture::main_instagram_p, "main_instagram_p"},
           {&A_Ui_Texture::main_reddit, "main_reddit"},
           {&A_Ui_Texture::main_reddit_h, "main_reddit_h"},
           {&A_Ui_Texture::main_reddit_p, "main_reddit_p"},
           {&A_Ui_Texture::main_facebook, "main_facebook"},
           {&A_Ui_Texture::main_facebook_h, "main_facebook_h"},
           {&A_Ui_Texture::main_facebook_p, "main_facebook_p"},
           {&A_Ui_Texture::main_twitter, "main_twitter"},
           {&A_Ui_Texture::main_twitter_h, "main_twitter_h"},
           {&A_Ui_Texture::main_twitter_p, "main_twitter_p"},
           {&A_Ui_Texture::main_discord, "main_discord"},
           {&A_Ui_Texture::main_discord_h, "main_discord_h"},
           {&A_Ui_Texture::main_discord_p, "main_discord_p"},
           {&A_Ui_Texture::main_modding, "main_modding"},
           {&A_Ui_Texture::main_modding_h, "main_modding_h"},
           {&A_Ui_Texture::main_modding_p, "main_modding_p"}})
    i.*member = add_flat(key, {48, 48});
  // Comes last, so that lines() starts empty and holds only what the test itself causes, not
  // messages from the setup.
  whale_.clear();
}

// Does nothing without a scene, so show() can call it before the first scene and TearDown after a
// test that has already destroyed its own.
void Menu_Test::destroy_scene() {
  if (window_->get_scene()) window_->destroy_scene();
}

// Takes the stage down from the top: the scene goes while the window, fonts and textures it may
// use still exist, and each global pointer is cleared before the object it points to is freed.
void Menu_Test::TearDown() {
  destroy_scene();
  // These pointers lead into the flat textures, which data().clear() below drops.
  ui_assets = {};
  set_ui_window(nullptr);
  whale().window_.reset();
  // Needs the content object, so it must run before game_data_ is reset.
  data().clear();
  whale().game_data_.reset();
  // Only after the records are gone, because the styles in them still hold this font.
  for (ALLEGRO_FONT* font : fonts_) al_destroy_font(font);
  // Unset first, so that Allegro is not left drawing into a bitmap that is about to be destroyed.
  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(target_);
  // The hooks and the clock hold this of the fixture; left in place they would reach into a dead
  // object from the next test.
  menu_hooks = {};
  ui_services.clock = nullptr;
  ui_services.mouse_position = nullptr;
  ui_services.play_sample = nullptr;
  // Settings are global and outlive the fixture, so values changed by a test are put back here for
  // the next one.
  v_ui_scale.set("1.0");
  for (Z_Var* var : {&v_loading_wait, &v_audio_master, &v_audio_master_volume, &v_audio_sounds, &v_audio_sounds_volume})
    var->set(var->default_value_);
}

}  // namespace menu_test
