// The intro: the logo fading in and out of black over six seconds while the intro sound plays at
// the default volumes. It ends after six seconds or at the first released key or mouse button,
// and then tells the application, which brings the main menu behind the loading screen and loads
// the rules content.
#pragma once

#include <memory>

#include "media/z_scene.h"

class Z_Flat_Texture;

class Menu_Intro : public Z_Scene {
 public:
  static constexpr double duration = 6.0;

  explicit Menu_Intro(Z_Point size);
  // Puts the player's audio settings back when the intro did not finish (the game was closed).
  ~Menu_Intro() override;

  void update() override;
  void draw() override;
  bool on_mouse_up(Z_Mouse_Record& rec) override;
  bool on_key_up(Z_Key_Record& rec) override;

  // Stops the sound, puts the player's audio settings back and tells the application, which
  // destroys the intro at once when it runs the scene switch; nothing of the scene may be touched
  // after it. Only the first call does anything, for an application that switches later.
  void finish();

  // How much of the picture the black overlay hides, e seconds after the first frame: almost all
  // at 0 and 6, nothing at 3.
  static float fade(double elapsed);

  bool finished() const { return finished_; }
  double start_time() const { return start_time_; }

 private:
  // A click or a key: the same end, with a line that tells it from the intro running out.
  void finish_by_player();
  void restore_audio_settings();

  double start_time_ = -1.0;
  std::unique_ptr<Z_Flat_Texture> overlay_;
  int saved_master_volume_ = 0;
  int saved_sounds_volume_ = 0;
  bool saved_master_on_ = false;
  bool saved_sounds_on_ = false;
  bool restored_ = false;
  bool finished_ = false;
};
