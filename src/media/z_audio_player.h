// Audio start-up: installing the audio system driver by driver, and the audio player that the
// window and the scenes talk to. This player keeps the game silent; it only answers the calls.
#pragma once

union ALLEGRO_EVENT;

// Installs the audio system, trying each driver until one can open a voice with a mixer; the
// last resort is one plain installation with the configured driver.
bool install_audio();

class Z_Audio_Player {
 public:
  Z_Audio_Player() = default;
  virtual ~Z_Audio_Player() = default;

  // False, with its log line, when the audio system is not installed.
  bool init();
  // -1 keeps the current music, 0 menu music, 1 game music.
  void set_mode(int mode);
  void update() {}
  void stream_finished(ALLEGRO_EVENT* event);
  void shutdown();

  bool initialised() const { return initialised_; }
  int mode() const { return mode_; }

 private:
  bool initialised_ = false;
  int mode_ = -1;
};
