// Sound samples. A sample that cannot be loaded stays in the content's sample table with no
// data, so a machine without working audio still loads every sound record.
#pragma once

#include <allegro5/allegro_audio.h>

#include <string>

class Z_Sample {
 public:
  Z_Sample() = default;
  ~Z_Sample();
  Z_Sample(const Z_Sample&) = delete;
  Z_Sample& operator=(const Z_Sample&) = delete;

  // Loads the file when audio is ready (the audio player initialised); otherwise loads nothing.
  // Either failure is logged; the answer is true in every case. The sample must be empty.
  bool load(const std::string& path, bool audio_ready);

  ALLEGRO_SAMPLE* sample_ = nullptr;
};

// Whether a music file opens as an audio stream. While audio is not ready nothing is opened and
// the answer is true, as for samples, so that the sound record does not fail on a silent machine.
bool audio_stream_exists(const std::string& path, bool audio_ready);
