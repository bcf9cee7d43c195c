// The intro's fade, its sound at the default volumes and its end.
#include "menus/menu_intro.h"

#include <allegro5/allegro.h>

#include <cmath>
#include <string>

#include "catalogues/a_audio.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_console.h"
#include "sets/game_data.h"
#include "media/z_audio_player.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_texture.h"
#include "menus/menu_content.h"
#include "shell/menu_hooks.h"
#include "core/z_var.h"

// Plays the intro from construction to hand-over. The constructor builds the logo and a black
// overlay, then saves the player's audio settings and sets the defaults; the first update starts
// the clock and the sound. Each draw lays the overlay over the logo at the strength fade gives for
// the elapsed time. Running out of time, a key and a mouse button all lead to finish, which acts
// once: it stops the sound, restores the settings and calls the application last. The destructor
// restores them too if finish never ran.
Menu_Intro::Menu_Intro(Z_Point size) : Z_Scene(size) {
  if (const A_Ui_Texture* images = menu_images()) {
    if (auto logo = load_plain_picture(images->intro_logo)) {
      // The logo's width follows the display's height, so it looks the same on wide screens.
      const float scale = 0.4f * static_cast<float>(size.y) / static_cast<float>(logo->size().x);
      // On a display 1080 high a logo 800 wide gets scale 0.54 and is drawn 432 wide.
      add_ui_item(make_centred_picture({size.x / 2, size.y / 2}, std::move(logo), scale));
    }
  }
  auto overlay = std::make_unique<Z_Flat_Texture>();
  // Eight by eight is enough for one flat colour that draw stretches over the display.
  if (overlay->create({8, 8})) {
    overlay->set_as_target();
    al_clear_to_color(al_map_rgba(0, 0, 0, 255));
    reset_target_to_backbuffer();
    overlay_ = std::move(overlay);
  }
  hide_cursor();

  // The intro is heard at the default volumes whatever the player chose; finish puts the
  // player's values back.
  saved_master_volume_ = v_audio_master_volume.int_value_;
  saved_sounds_volume_ = v_audio_sounds_volume.int_value_;
  saved_master_on_ = v_audio_master.int_value_ != 0;
  saved_sounds_on_ = v_audio_sounds.int_value_ != 0;
  for (Z_Var* var : {&v_audio_master_volume, &v_audio_sounds_volume, &v_audio_master, &v_audio_sounds})
    var->set(var->default_value_);
}

Menu_Intro::~Menu_Intro() { restore_audio_settings(); }

float Menu_Intro::fade(double elapsed) {
  // t runs from -0.2 to 1.2, and the bell curve peaks at t 0.5, which is 3 seconds. At 0 seconds d
  // is -0.7 and the result about 0.99; at 1.5 seconds d is -0.35 and it is about 0.71.
  const float t = static_cast<float>(elapsed / duration * 1.4 - 0.2);
  const float d = t - 0.5f;
  const float g = std::exp(-d * d / (2.0f * 0.05f));
  return 1.0f - g;
}

void Menu_Intro::update() {
  Z_Scene::update();
  // A negative start marks that no frame has run; the six seconds count from the first update, not
  // from construction.
  if (start_time_ < 0.0) {
    start_time_ = ui_now();
    if (const A_Audio* sounds = menu_sounds()) {
      const Z_Sample* sample = Game_Data::instance_->audio_sample(sounds->intro_);
      // Id -1: the intro sound is never taken for a repeat of another.
      if (ui_services.play_sample)
        ui_services.play_sample(sample, -1);
      else if (ui_services.audio_player)
        ui_services.audio_player->play_sample(sample, -1);
    }
  }
  // Kept as the last statement, since finish may destroy the scene.
  if (ui_now() - start_time_ > duration) finish();
}

void Menu_Intro::draw() {
  Z_Scene::draw();
  if (!overlay_ || !overlay_->bitmap_) return;
  const double elapsed = start_time_ < 0.0 ? 0.0 : ui_now() - start_time_;
  const float f = fade(elapsed);
  al_draw_tinted_scaled_bitmap(overlay_->bitmap_, al_map_rgba_f(f, f, f, f), 0.0f, 0.0f, 8.0f, 8.0f, 0.0f, 0.0f,
                               static_cast<float>(size_.x), static_cast<float>(size_.y), 0);
}

bool Menu_Intro::on_mouse_up(Z_Mouse_Record&) {
  finish_by_player();
  return true;
}

bool Menu_Intro::on_key_up(Z_Key_Record&) {
  finish_by_player();
  return true;
}

void Menu_Intro::finish_by_player() {
  if (!finished_) z_message() << "Intro ended by the player.";
  finish();
}

void Menu_Intro::restore_audio_settings() {
  if (restored_) return;
  // Once restored, the later destructor call must not overwrite settings the player changed after
  // the intro.
  restored_ = true;
  v_audio_master_volume.set(std::to_string(saved_master_volume_));
  v_audio_sounds_volume.set(std::to_string(saved_sounds_volume_));
  v_audio_master.set(saved_master_on_ ? "1" : "0");
  v_audio_sounds.set(saved_sounds_on_ ? "1" : "0");
}

void Menu_Intro::finish() {
  if (finished_) return;
  // Set before the hook runs, so a call that comes back in here returns at once.
  finished_ = true;
  if (ui_services.audio_player) ui_services.audio_player->stop_samples();
  restore_audio_settings();
  // Last: the application's switch may destroy this scene inside the call.
  if (menu_hooks.intro_finished) menu_hooks.intro_finished();
}
