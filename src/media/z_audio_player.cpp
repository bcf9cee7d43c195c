// Audio system installation and the silent audio player.
#include "media/z_audio_player.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

#include <string>

#include "shell/z_console.h"

namespace {
// Installs with the current driver value and checks that the driver can really play: a voice, a
// mixer and the mixer attached to the voice.
bool try_driver(const std::string& shown) {
  if (!al_install_audio()) {
    z_message() << "Driver: '" << shown << "' failed to instal audio.";
    return false;
  }
  ALLEGRO_VOICE* voice = al_create_voice(44100, ALLEGRO_AUDIO_DEPTH_INT16, ALLEGRO_CHANNEL_CONF_2);
  if (!voice) {
    z_message() << "Driver: '" << shown << "' failed to create voice.";
    al_uninstall_audio();
    return false;
  }
  ALLEGRO_MIXER* mixer = al_create_mixer(44100, ALLEGRO_AUDIO_DEPTH_FLOAT32, ALLEGRO_CHANNEL_CONF_2);
  if (!mixer) {
    z_message() << "Driver: '" << shown << "' failed to create mixer.";
    al_destroy_voice(voice);
    al_uninstall_audio();
    return false;
  }
  if (!al_attach_mixer_to_voice(mixer, voice)) {
    z_message() << "Driver: '" << shown << "' failed to attach mixer.";
    al_destroy_mixer(mixer);
    al_destroy_voice(voice);
    al_uninstall_audio();
    return false;
  }
  al_detach_voice(voice);
  al_destroy_mixer(mixer);
  al_destroy_voice(voice);
  z_message() << "Driver: '" << shown << "' installation successful.";
  return true;
}
}  // namespace

bool install_audio() {
  z_warning() << "Allegro audio instalation...";
  ALLEGRO_CONFIG* config = al_get_system_config();
  const char* current = config ? al_get_config_value(config, "audio", "driver") : nullptr;
  const std::string kept = current ? current : "";
  z_message() << "Default driver value: " << (current ? kept : std::string("__not_set__"));

  static const char* const drivers[] = {"", "ALSA", "OPENAL", "OPENSL", "OSS", "PULSEAUDIO", "DSOUND"};
  for (const char* name : drivers) {
    if (config) al_set_config_value(config, "audio", "driver", name);
    if (try_driver(*name ? std::string(name) : std::string("AUTO"))) return true;
  }
  z_error() << "Advanced audio installation failed. Trying the basic instalation...";
  if (config) al_set_config_value(config, "audio", "driver", kept.c_str());
  return al_install_audio();
}

bool Z_Audio_Player::init() {
  if (!al_is_audio_installed()) {
    z_error() << "[Z_Audio_Player::init] Audio not installed.";
    return false;
  }
  initialised_ = true;
  return true;
}

void Z_Audio_Player::set_mode(int mode) {
  if (!initialised_ || mode == -1 || mode == mode_) return;
  mode_ = mode;
}

void Z_Audio_Player::stream_finished(ALLEGRO_EVENT*) {}

void Z_Audio_Player::shutdown() { initialised_ = false; }
