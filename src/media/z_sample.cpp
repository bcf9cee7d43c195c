// Sample holders and the music file check.
#include "media/z_sample.h"

#include "core/z_check.h"
#include "core/z_console.h"

Z_Sample::~Z_Sample() {
  if (sample_) al_destroy_sample(sample_);
  sample_ = nullptr;
}

bool Z_Sample::load(const std::string& path, bool audio_ready) {
  // A second load over a held sample would lose the only pointer to it and leak it; after a
  // failure sample_ stays null, so loading may be tried again.
  Z_ASSERT(!sample_);
  if (!audio_ready) {
    z_error() << "[Z_Sample::load] Cannot load sample [" << path << "] because audio is not initialized.";
    return true;
  }
  sample_ = al_load_sample(path.c_str());
  if (!sample_) z_error() << "[Z_Sample::load] Cannot load sample [" << path << "].";
  return true;
}

bool audio_stream_exists(const std::string& path, bool audio_ready) {
  if (!audio_ready) return true;
  // Opening the stream, with 4 buffers of 2048 samples, is the whole test, so it must be destroyed
  // again on success.
  ALLEGRO_AUDIO_STREAM* stream = al_load_audio_stream(path.c_str(), 4, 2048);
  if (!stream) return false;
  al_destroy_audio_stream(stream);
  return true;
}
