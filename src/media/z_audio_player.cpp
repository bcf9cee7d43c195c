// The audio player's Allegro side: driver installation, the voice and mixer graph, streams with
// their end events, the effect pool and the tuning window. What to play is decided in Z_Audio_Mix.
#include "media/z_audio_player.h"

#include <imgui.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "media/z_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_var.h"

namespace {
constexpr unsigned audio_frequency = 44100;

// ---- Detaching a voice ----
//
// Allegro 5.2's OpenAL driver stops a voice that a mixer feeds by telling the voice's update thread
// to stop, then waiting on the voice's condition, under the voice's mutex, until the thread has set
// its stopped flag. The thread sets the flag and broadcasts without taking that mutex. When it does
// so between the stopper's last look at the flag and the stopper's wait, the one broadcast reaches
// nobody and the stopper waits for ever: al_detach_voice (from al_detach_mixer of the master mixer,
// or from al_destroy_voice) never returns, while the update thread is gone and OpenAL's own thread
// idles.
//
// While a voice is detached, a thread of ours broadcasts the same condition every few milliseconds,
// under the same mutex. A stopper that missed the driver's broadcast wakes, finds the flag set and
// goes on; one that did not miss it takes the extra wake-up for the spurious one its loop is ready
// for. The mutex and the condition are the library's private members: they are read from the head
// of its voice record as Allegro 5.2 lays it out, and only when that head agrees with what the
// public getters say of the voice; otherwise the voice is detached plainly.
struct Allegro_Voice_Head {
  ALLEGRO_AUDIO_DEPTH depth;
  ALLEGRO_CHANNEL_CONF chan_conf;
  unsigned int frequency;
  size_t buffer_size;
  size_t num_buffers;
  ALLEGRO_SAMPLE_INSTANCE* attached_stream;
  bool is_streaming;
  ALLEGRO_MUTEX* mutex;
  ALLEGRO_COND* cond;
};

const Allegro_Voice_Head* voice_head(ALLEGRO_VOICE* voice) {
#if ALLEGRO_VERSION == 5 && ALLEGRO_SUB_VERSION == 2
  if ((al_get_allegro_audio_version() >> 16) != 0x0502) return nullptr;
  const auto* head = reinterpret_cast<const Allegro_Voice_Head*>(voice);
  const bool agrees = head->frequency == al_get_voice_frequency(voice) && head->depth == al_get_voice_depth(voice) &&
                      head->chan_conf == al_get_voice_channels(voice) && head->attached_stream && head->mutex &&
                      head->cond;
  return agrees ? head : nullptr;
#else
  (void)voice;
  return nullptr;
#endif
}

void detach_voice(ALLEGRO_VOICE* voice) {
  if (!voice) return;
  const Allegro_Voice_Head* head = voice_head(voice);
  if (!head || !head->is_streaming) {
    al_detach_voice(voice);
    return;
  }
  ALLEGRO_MUTEX* mutex = head->mutex;
  ALLEGRO_COND* cond = head->cond;
  std::atomic<bool> detached{false};
  std::thread waker([&] {
    while (!detached.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      al_lock_mutex(mutex);
      al_broadcast_cond(cond);
      al_unlock_mutex(mutex);
    }
  });
  al_detach_voice(voice);
  detached.store(true);
  waker.join();
}

ALLEGRO_VOICE* create_voice() {
  return al_create_voice(audio_frequency, ALLEGRO_AUDIO_DEPTH_INT16, ALLEGRO_CHANNEL_CONF_2);
}

ALLEGRO_MIXER* create_mixer() {
  return al_create_mixer(audio_frequency, ALLEGRO_AUDIO_DEPTH_FLOAT32, ALLEGRO_CHANNEL_CONF_2);
}

// A driver can be installed yet unable to play (no device behind it); only a voice with a mixer
// attached proves it works.
bool try_driver(const std::string& shown) {
  if (!al_install_audio()) {
    z_message() << "Driver: '" << shown << "' failed to instal audio.";
    return false;
  }
  const char* failure = nullptr;
  ALLEGRO_VOICE* voice = create_voice();
  ALLEGRO_MIXER* mixer = nullptr;
  if (!voice) {
    failure = "' failed to create voice.";
  } else if (!(mixer = create_mixer())) {
    failure = "' failed to create mixer.";
  } else if (!al_attach_mixer_to_voice(mixer, voice)) {
    failure = "' failed to attach mixer.";
  }
  if (!failure) detach_voice(voice);
  if (mixer) al_destroy_mixer(mixer);
  if (voice) al_destroy_voice(voice);
  if (failure) {
    z_message() << "Driver: '" << shown << failure;
    al_uninstall_audio();
    return false;
  }
  z_message() << "Driver: '" << shown << "' installation successful.";
  return true;
}
}  // namespace

bool install_audio() {
  z_warning() << "Allegro audio instalation...";
  ALLEGRO_CONFIG* config = al_get_system_config();
  const char* configured = config ? al_get_config_value(config, "audio", "driver") : nullptr;
  const std::string kept = configured ? configured : "";
  z_message() << "Default driver value: " << (configured ? kept : std::string("__not_set__"));

  // The empty name lets Allegro choose.
  static const char* const drivers[] = {"", "ALSA", "OPENAL", "OPENSL", "OSS", "PULSEAUDIO", "DSOUND"};
  for (const char* name : drivers) {
    if (config) al_set_config_value(config, "audio", "driver", name);
    if (try_driver(*name ? name : "AUTO")) return true;
  }
  z_error() << "Advanced audio installation failed. Trying the basic instalation...";
  if (config) al_set_config_value(config, "audio", "driver", kept.c_str());
  return al_install_audio();
}

// Allegro's objects behind the player. Music streams feed the music mixer, ambient loops the
// ambient mixer, effects the sounds mixer; those three feed the master, the master the voice.
class Allegro_Audio_Device final : public Audio_Device {
 public:
  // The creation steps of the player's init, each failure with its line. What was made before a
  // failure stays; the audio system releases it when it is uninstalled.
  bool create(ALLEGRO_EVENT_QUEUE* events) {
    events_ = events;
    if (!al_is_audio_installed()) {
      z_error() << "[Z_Audio_Player::init] Audio not installed.";
      return false;
    }
    if (!(voice_ = create_voice())) return fail("[Z_Audio_Player::init] Cannot create voice.");
    if (!(mixer_master_ = create_mixer())) return fail("[Z_Audio_Player::init] Cannot create master mixer.");
    if (!(mixer_music_ = create_mixer())) return fail("[Z_Audio_Player::init] Cannot create music mixer.");
    if (!(mixer_sounds_ = create_mixer())) return fail("[Z_Audio_Player::init] Cannot create sounds mixer.");
    if (!(mixer_ambient_ = create_mixer())) return fail("[Z_Audio_Player::init] Cannot create ambient mixer.");
    if (!al_attach_mixer_to_voice(mixer_master_, voice_))
      return fail("[Z_Audio_Player::init] Cannot attach master mixer.");
    if (!al_attach_mixer_to_mixer(mixer_music_, mixer_master_))
      return fail("[Z_Audio_Player::init] Cannot attach music mixer.");
    if (!al_attach_mixer_to_mixer(mixer_sounds_, mixer_master_))
      return fail("[Z_Audio_Player::init] Cannot attach sounds mixer.");
    if (!al_attach_mixer_to_mixer(mixer_ambient_, mixer_master_))
      return fail("[Z_Audio_Player::init] Cannot attach ambient mixer.");
    while (instances_.size() < static_cast<size_t>(audio_pool_size)) {
      ALLEGRO_SAMPLE_INSTANCE* instance = al_create_sample_instance(nullptr);
      if (!instance) break;
      instances_.push_back(instance);
    }
    ready_ = true;
    return true;
  }

  void release() {
    for (int slot = 0; slot < stream_slot_count; ++slot) destroy_stream(slot);
    for (ALLEGRO_SAMPLE_INSTANCE* instance : instances_) al_detach_sample_instance(instance);
    for (ALLEGRO_SAMPLE_INSTANCE* instance : instances_) al_destroy_sample_instance(instance);
    instances_.clear();
    // The voice first, on its own: stopping its update thread is where the library can lose its
    // wake-up (see detach_voice).
    detach_voice(voice_);
    const std::array<ALLEGRO_MIXER**, 4> mixers = {&mixer_master_, &mixer_music_, &mixer_sounds_, &mixer_ambient_};
    for (ALLEGRO_MIXER** m : mixers) {
      if (*m) al_detach_mixer(*m);
    }
    for (ALLEGRO_MIXER** m : mixers) {
      if (*m) al_destroy_mixer(*m);
      *m = nullptr;
    }
    if (voice_) al_destroy_voice(voice_);
    voice_ = nullptr;
    ready_ = false;
  }

  // The slot whose stream sent an event, testing the game stream, the menu stream, then the
  // ambient loops; -1 for none.
  int slot_of(const ALLEGRO_EVENT_SOURCE* source) const {
    static constexpr std::array<int, stream_slot_count> order = {stream_game,
                                                                 stream_menu,
                                                                 stream_ambient_first,
                                                                 stream_ambient_first + 1,
                                                                 stream_ambient_first + 2,
                                                                 stream_ambient_first + 3,
                                                                 stream_ambient_first + 4};
    for (int slot : order) {
      ALLEGRO_AUDIO_STREAM* s = streams_[static_cast<size_t>(slot)];
      if (s && al_get_audio_stream_event_source(s) == source) return slot;
    }
    return -1;
  }

  double now() override { return al_get_time(); }
  uint32_t random_value() override { return static_cast<uint32_t>(std::rand()); }

  Stream_Open open_stream(int slot, const std::string& path, std::optional<float> gain) override {
    ALLEGRO_AUDIO_STREAM*& s = streams_.at(static_cast<size_t>(slot));
    Z_ASSERT(!s);
    s = al_load_audio_stream(path.c_str(), 4, 2048);
    if (!s) return Stream_Open::cannot_load;
    // Each track plays once; its end comes back as an event and the player decides what follows.
    al_set_audio_stream_playmode(s, ALLEGRO_PLAYMODE_ONCE);
    if (events_) al_register_event_source(events_, al_get_audio_stream_event_source(s));
    ALLEGRO_MIXER* mixer = slot < stream_ambient_first ? mixer_music_ : mixer_ambient_;
    if (!al_attach_audio_stream_to_mixer(s, mixer)) return Stream_Open::cannot_attach;
    if (gain && !al_set_audio_stream_gain(s, *gain)) return Stream_Open::cannot_set_gain;
    return Stream_Open::opened;
  }

  bool has_stream(int slot) const override { return streams_.at(static_cast<size_t>(slot)) != nullptr; }

  void destroy_stream(int slot) override {
    ALLEGRO_AUDIO_STREAM*& s = streams_.at(static_cast<size_t>(slot));
    if (!s) return;
    // Unregistering also drops any end event of this stream still waiting in the queue.
    if (events_) al_unregister_event_source(events_, al_get_audio_stream_event_source(s));
    al_detach_audio_stream(s);
    al_destroy_audio_stream(s);
    s = nullptr;
  }

  float stream_gain(int slot) const override {
    ALLEGRO_AUDIO_STREAM* s = streams_.at(static_cast<size_t>(slot));
    return s ? al_get_audio_stream_gain(s) : 0.0f;
  }

  void set_stream_gain(int slot, float gain) override {
    ALLEGRO_AUDIO_STREAM* s = streams_.at(static_cast<size_t>(slot));
    if (!ready_ || !s) return;
    if (!al_set_audio_stream_gain(s, gain)) z_error() << "[Z_Audio_Player::gain_stream] Cannot set stream gain.";
  }

  void set_mixer_gains(const Mixer_Gains& gains) override {
    gain_mixer(mixer_master_, gains.master);
    gain_mixer(mixer_music_, gains.music);
    gain_mixer(mixer_sounds_, gains.sounds);
    gain_mixer(mixer_ambient_, gains.ambient);
  }

  int pool_size() const override { return static_cast<int>(instances_.size()); }

  void play_instance(int index, ALLEGRO_SAMPLE* data) override {
    ALLEGRO_SAMPLE_INSTANCE* instance = instances_.at(static_cast<size_t>(index));
    al_detach_sample_instance(instance);
    al_set_sample(instance, data);
    al_attach_sample_instance_to_mixer(instance, mixer_sounds_);
    al_play_sample_instance(instance);
  }

  void silence_instance(int index) override {
    ALLEGRO_SAMPLE_INSTANCE* instance = instances_.at(static_cast<size_t>(index));
    al_detach_sample_instance(instance);
    al_set_sample(instance, nullptr);
  }

  void stop_instances() override {
    for (ALLEGRO_SAMPLE_INSTANCE* instance : instances_) al_stop_sample_instance(instance);
  }

  ALLEGRO_AUDIO_STREAM* stream(int slot) const { return streams_.at(static_cast<size_t>(slot)); }
  Mixer_Gains mixer_gains() const {
    auto gain = [](const ALLEGRO_MIXER* m) { return m ? al_get_mixer_gain(m) : 0.0f; };
    return Mixer_Gains{gain(mixer_master_), gain(mixer_music_), gain(mixer_sounds_), gain(mixer_ambient_)};
  }
  ALLEGRO_SAMPLE_INSTANCE* instance(int index) const {
    return index >= 0 && index < pool_size() ? instances_[static_cast<size_t>(index)] : nullptr;
  }

 private:
  static bool fail(const char* line) {
    z_error() << line;
    return false;
  }

  void gain_mixer(ALLEGRO_MIXER* mixer, float gain) {
    if (!ready_ || !mixer) return;
    if (!al_set_mixer_gain(mixer, gain)) z_error() << "[Z_Audio_Player::gain_mixer] Cannot set mixer gain.";
  }

  ALLEGRO_VOICE* voice_ = nullptr;
  ALLEGRO_MIXER* mixer_master_ = nullptr;
  ALLEGRO_MIXER* mixer_music_ = nullptr;
  ALLEGRO_MIXER* mixer_sounds_ = nullptr;
  ALLEGRO_MIXER* mixer_ambient_ = nullptr;
  std::array<ALLEGRO_AUDIO_STREAM*, stream_slot_count> streams_{};
  std::vector<ALLEGRO_SAMPLE_INSTANCE*> instances_;
  ALLEGRO_EVENT_QUEUE* events_ = nullptr;
  bool ready_ = false;
};

Z_Audio_Player::Z_Audio_Player() : device_(std::make_unique<Allegro_Audio_Device>()), mix_(*device_) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  var_hooks.apply_volumes = [this] { apply_volumes(); };
  // Buttons play their sounds through the one player.
  if (!ui_services.audio_player) ui_services.audio_player = this;
}

Z_Audio_Player::~Z_Audio_Player() {
  var_hooks.apply_volumes = nullptr;
  if (ui_services.audio_player == this) ui_services.audio_player = nullptr;
}

bool Z_Audio_Player::init(ALLEGRO_EVENT_QUEUE* events) {
  if (!device_->create(events)) return false;
  initialised_ = true;
  mix_.activate();
  return true;
}

void Z_Audio_Player::apply_volumes() {
  if (initialised_) mix_.apply_volumes();
}

void Z_Audio_Player::set_mode(int mode) {
  if (initialised_) mix_.set_mode(mode);
}

void Z_Audio_Player::update() {
  if (!initialised_) return;
  const Ambient_Terrain* terrain = terrain_source_ ? terrain_source_() : nullptr;
  mix_.update_music(terrain);
  if (v_show_audio_tuning.int_value_ && mix_.mode() != -1) draw_tuning_window();
  mix_.update_ambient();
}

void Z_Audio_Player::stream_finished(const ALLEGRO_EVENT* event) {
  if (!initialised_) return;
  Z_ASSERT(event && event->type == ALLEGRO_EVENT_AUDIO_STREAM_FINISHED);
  const int slot = device_->slot_of(event->any.source);
  if (slot >= 0) mix_.stream_finished(slot);
}

void Z_Audio_Player::play_sample(Audio_Sample_Ref sample, int id) {
  if (initialised_) mix_.play_sample(sample, id);
}

void Z_Audio_Player::stop_samples() {
  if (initialised_) mix_.stop_samples();
}

void Z_Audio_Player::shutdown() {
  if (!initialised_) return;
  device_->release();
  initialised_ = false;
}

ALLEGRO_AUDIO_STREAM* Z_Audio_Player::stream(int slot) const { return device_->stream(slot); }

ALLEGRO_SAMPLE_INSTANCE* Z_Audio_Player::instance(int index) const { return device_->instance(index); }

Mixer_Gains Z_Audio_Player::mixer_gains() const { return device_->mixer_gains(); }

namespace {
constexpr float tuning_label_width = 150.0f;
constexpr float tuning_plot_height = 100.0f;

void label(const char* text) {
  ImGui::TextUnformatted(text);
  ImGui::SameLine(tuning_label_width);
}

// A share as a coloured bar with, over it, the slider of the bound that the share is compared with.
void share_with_bound(const char* text, float share, const ImVec4& color, const char* slider, float* bound) {
  label(text);
  const ImVec2 at = ImGui::GetCursorPos();
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, color);
  ImGui::ProgressBar(share, ImVec2(-1.0f, 0.0f), "");
  ImGui::PopStyleColor();
  if (!bound) return;
  ImGui::SetCursorPos(at);
  const ImVec4 clear(0.0f, 0.0f, 0.0f, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, clear);
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, clear);
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, clear);
  ImGui::PushStyleColor(ImGuiCol_SliderGrab, ImVec4(0.0f, 0.0f, 0.0f, 0.6f));
  ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
  ImGui::SetNextItemWidth(-1.0f);
  ImGui::SliderFloat(slider, bound, 0.0f, 1.0f);
  ImGui::PopStyleColor(5);
}

// Five curves drawn over each other; curve k reads every fifth value from k on.
void plot_curves(const std::vector<float>& history, const std::array<const char*, ambient_slot_count>& labels) {
  static const std::array<ImVec4, ambient_slot_count> colors = {
      ImVec4(0.25f, 0.0f, 1.0f, 1.0f), ImVec4(0.0f, 1.0f, 1.0f, 1.0f), ImVec4(1.0f, 0.5f, 0.0f, 1.0f),
      ImVec4(0.0f, 1.0f, 0.0f, 1.0f), ImVec4(1.0f, 1.0f, 0.0f, 1.0f)};
  const int count = static_cast<int>(history.size() / ambient_slot_count);
  if (count == 0) return;
  const ImVec2 at = ImGui::GetCursorPos();
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
  for (int k = 0; k < ambient_slot_count; ++k) {
    ImGui::SetCursorPos(at);
    ImGui::PushStyleColor(ImGuiCol_PlotLines, colors[static_cast<size_t>(k)]);
    ImGui::PlotLines(labels[static_cast<size_t>(k)], history.data() + k, count, 0, nullptr, 0.0f, 1.0f,
                     ImVec2(-1.0f, tuning_plot_height), static_cast<int>(sizeof(float)) * ambient_slot_count);
    ImGui::PopStyleColor();
  }
  ImGui::PopStyleColor();
}
}  // namespace

void Z_Audio_Player::draw_tuning_window() {
  if (!ImGui::GetCurrentContext()) return;
  Audio_Mix_Params& p = mix_.params_;
  const Ambient_Shares& s = mix_.shares_;
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(400.0f, 700.0f), ImGuiCond_FirstUseEver);
  const bool open = ImGui::Begin("Audio tuning", nullptr, ImGuiWindowFlags_NoScrollbar);
  if (open) {
    share_with_bound("City:", s.city, ImVec4(0.0f, 0.5f, 1.0f, 1.0f), "##city_slider", &p.city_bound);
    share_with_bound("Agro:", s.agro, ImVec4(1.0f, 0.7f, 0.2f, 1.0f), "##agro_slider", &p.agro_bound);
    share_with_bound("Nature:", s.nature, ImVec4(0.5f, 1.0f, 0.5f, 1.0f), "##nature_slider", &p.nature_bound);
    share_with_bound("Desert:", s.desert, ImVec4(1.0f, 1.0f, 0.5f, 1.0f), nullptr, nullptr);
    label("Port detected:");
    bool port = s.port_detected;  // a copy: the survey decides, not the click
    ImGui::Checkbox("##port_check", &port);
    label("Linear weight:");
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::SliderFloat("##distance_weight", &p.distance_weight, 1.0f, 10.0f);
    label("Mix speed:");
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::SliderFloat("##mix_speed", &p.ambient_mix_speed, 0.5f, 10.0f);
    label("Ambient with music:");
    float with_music = static_cast<float>(v_audio_awm_volume.int_value_) / 100.0f;
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::SliderFloat("##ambient_music", &with_music, 0.0f, 1.0f);
    // The variable reads the leading integer of the text; rounding first keeps 0.53 * 100 =
    // 52.999996 from lowering the volume by one every frame.
    char text[32];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(std::lround(with_music * 100.0f)));
    v_audio_awm_volume.set(text);
  }
  mix_.record_history();
  if (open) {
    ImGui::TextUnformatted("Target gains:");
    plot_curves(mix_.target_history(), {"##plot_targets_city", "##plot_targets_port", "##plot_targets_agro",
                                        "##plot_targets_nature", "##plot_targets_desert"});
    ImGui::TextUnformatted("Current gains:");
    plot_curves(mix_.gain_history(), {"##plot_gain_city", "##plot_gain_port", "##plot_gain_agro", "##plot_gain_nature",
                                      "##plot_gain_desert"});
  }
  ImGui::End();
}
