// The audio player: Allegro's voice, mixers, music and ambient streams and the effect pool, run by
// the decisions of Z_Audio_Mix; the "Audio tuning" window; and the driver-by-driver installation
// of the audio system that the window performs at start-up.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

#include <functional>
#include <memory>

#include "media/z_audio_mix.h"

// Installs the audio system, trying each driver until one can open a voice with a mixer; the last
// resort is one plain installation with the driver the configuration named. False leaves the game
// silent.
bool install_audio();

class Allegro_Audio_Device;

class Z_Audio_Player {
 public:
  // Seeds the runtime's generator (track choices) and takes the volume hook of the variables.
  Z_Audio_Player();
  ~Z_Audio_Player();
  Z_Audio_Player(const Z_Audio_Player&) = delete;
  Z_Audio_Player& operator=(const Z_Audio_Player&) = delete;

  // Creates the voice, the mixers and the pool; streams register their end events with the queue
  // (none in tests). False, logged, leaves the player silent.
  bool init(ALLEGRO_EVENT_QUEUE* events = nullptr);
  bool initialised() const { return initialised_; }

  // Copies of the sound record's values, set when the content is loaded.
  void set_mix_params(const Audio_Mix_Params& params) { mix_.params_ = params; }
  void set_tracks(const Audio_Tracks& tracks) { mix_.tracks_ = tracks; }
  // The running map for the terrain survey, or null between maps. Set by whoever owns the map.
  std::function<const Ambient_Terrain*()> terrain_source_;

  // Sets the four mixer gains from the audio variables.
  void apply_volumes();
  // The music a scene put on top asks for: -1 keep, 0 menu, 1 game.
  void set_mode(int mode);
  int mode() const { return mix_.mode(); }
  // Once per frame, from the scene update.
  void update();
  // For every stream-finished event of the window's queue.
  void stream_finished(const ALLEGRO_EVENT* event);
  // Plays an effect; id is the top scene's tick count (-1 plays unconditionally).
  void play_sample(Audio_Sample_Ref sample, int id);
  // The same for a sample holder: its address and its sample_ member (null when it failed to load).
  template <class Sample>
  void play_sample(const Sample* sample, int id) {
    if (sample) play_sample(Audio_Sample_Ref{sample, sample->sample_}, id);
  }
  void stop_samples();
  // Releases streams, pool, mixers and voice; before the audio system is uninstalled.
  void shutdown();

  // Shown while v_show_audio_tuning is set; needs a Dear ImGui frame.
  void draw_tuning_window();

  Z_Audio_Mix& mix() { return mix_; }
  // The stream in a slot, or null (for tests and the window's own checks).
  ALLEGRO_AUDIO_STREAM* stream(int slot) const;
  // The effect pool's instance, or null.
  ALLEGRO_SAMPLE_INSTANCE* instance(int index) const;
  // The gains the four mixers have now (all 0 before init).
  Mixer_Gains mixer_gains() const;

 private:
  std::unique_ptr<Allegro_Audio_Device> device_;
  Z_Audio_Mix mix_;
  bool initialised_ = false;
};
