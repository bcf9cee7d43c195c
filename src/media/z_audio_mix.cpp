// The audio player's decisions: music modes and the cross-fade, the ambient survey and mix, stream
// ends, and the effect pool with its repeat guard. Only Audio_Device touches sound.
#include "media/z_audio_mix.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_var.h"

// A switch that is off gives gain 0 whatever its volume says. Master and sounds divide their
// setting by 100, music and ambient by 50, so a music setting of 25 gives 0.5 and one of 50
// already gives 1.
Mixer_Gains volume_gains() {
  Mixer_Gains g;
  g.master = v_audio_master.int_value_ ? static_cast<float>(v_audio_master_volume.int_value_) / 100.0f : 0.0f;
  g.music = v_audio_music.int_value_ ? static_cast<float>(v_audio_music_volume.int_value_) / 50.0f : 0.0f;
  g.sounds = v_audio_sounds.int_value_ ? static_cast<float>(v_audio_sounds_volume.int_value_) / 100.0f : 0.0f;
  g.ambient = v_audio_ambient.int_value_ ? static_cast<float>(v_audio_ambient_volume.int_value_) / 50.0f : 0.0f;
  return g;
}

// The missing blue range decides first; has_agros is looked at only when that flag is false.
Ambient_Building ambient_shrine_kind(bool no_blue_range, bool has_agros) {
  if (no_blue_range) return Ambient_Building::city_and_agro;
  return has_agros ? Ambient_Building::agro : Ambient_Building::city;
}

// Each visible tile votes for the loops its ground and building belong to. Tiles near the centre
// of the screen weigh more, following half a cosine wave from distance_weight at the centre down
// to 1 at the edge; the horizontal distance counts four times the vertical one, since the view is
// much wider than high in tiles.
void survey_terrain(const Ambient_Terrain& terrain, float distance_weight, Ambient_Shares& shares) {
  // Cleared before the early return, so an empty view forgets the port while the four shares keep
  // their last values.
  shares.port_detected = false;
  const Visible_Tiles r = terrain.visible_tiles();
  // A single column is refused but a single row is not: two columns already give half_w = 1, so
  // the division by half_w below needs no guard, while half_h can be 0.
  if (r.x0 >= r.x1 || r.y0 > r.y1) return;
  const int half_w = (r.x1 - r.x0 + 1) / 2;
  const int half_h = (r.y1 - r.y0 + 1) / 2;
  const int cy = r.y0 + half_h;
  double total = 0.0;
  double city = 0.0;
  double agro = 0.0;
  double nature = 0.0;
  double desert = 0.0;
  for (int y = r.y0; y <= r.y1; ++y) {
    for (int x = r.x0; x <= r.x1; ++x) {
      const int dx = half_w - (x - r.x0);
      const int dy = cy - y;
      // A single visible row has no vertical distance to speak of.
      const double d_y = half_h > 0 ? 0.2 * std::abs(dy) / half_h : 0.0;
      // Columns 0 to 9 give half_w = 5, so dx runs from 5 to -4. A tile at the left edge on the
      // middle row gets d = 0.8; only a corner reaches 1.
      const double d = std::clamp(d_y + 0.8 * std::abs(dx) / half_w, 0.0, 1.0);
      // With distance_weight 3, d = 0 gives about 3, d = 0.5 about 2 and d = 1 exactly 1.
      const double w = (1.0 - std::cos((1.0 - d) * 3.1415)) * 0.5 * (distance_weight - 1.0) + 1.0;
      total += w;
      const Ambient_Building b = terrain.building(x, y);
      // Water votes for nature even under a building, and the switch below may then add the same
      // tile to city or agro, so the shares can sum to more than 1. Desert needs dry ground with
      // no building.
      if (terrain.watered(x, y)) {
        nature += w;
      } else if (b == Ambient_Building::none && terrain.land_corner(x, y)) {
        desert += w;
      }
      switch (b) {
        case Ambient_Building::city_and_agro:
          city += w;
          agro += w;
          break;
        case Ambient_Building::city:
          city += w;
          break;
        case Ambient_Building::agro:
          agro += w;
          break;
        // One port tile anywhere in view sets the flag. Like a quiet building it adds no weight of
        // its own, yet it still counts in total and so lowers the other shares.
        case Ambient_Building::port:
          shares.port_detected = true;
          break;
        case Ambient_Building::none:
        case Ambient_Building::quiet:
          break;
      }
    }
  }
  if (!(total > 0.0)) return;
  shares.city = static_cast<float>(city / total);
  shares.agro = static_cast<float>(agro / total);
  shares.nature = static_cast<float>(nature / total);
  shares.desert = static_cast<float>(desert / total);
}

// The bounds are tested in the order city, agro, nature, and the first one reached plays alone at
// full gain. Desert has no bound and is heard only in the proportional mix.
std::array<float, ambient_slot_count> ambient_target_gains(const Ambient_Shares& shares,
                                                           const Audio_Mix_Params& params) {
  std::array<float, ambient_slot_count> t{};
  if (shares.city >= params.city_bound) {
    // The port loop only ever replaces a dominant city loop; in the proportional mix its target
    // stays 0.
    t[shares.port_detected ? ambient_port : ambient_city] = 1.0f;
  } else if (shares.agro >= params.agro_bound) {
    t[ambient_agro] = 1.0f;
  } else if (shares.nature >= params.nature_bound) {
    t[ambient_nature] = 1.0f;
  } else {
    // No kind dominates: each loop plays in proportion, unless the view is nearly empty of sound.
    const float s = shares.city + shares.agro + shares.nature + shares.desert;
    // Shares of 0.2 city, 0.1 agro and 0.1 nature sum to 0.4 and give gains 0.5, 0.25 and 0.25. At
    // a sum of 0.1 or less every target stays 0.
    if (s > 0.1f) {
      t[ambient_city] = shares.city / s;
      t[ambient_agro] = shares.agro / s;
      t[ambient_nature] = shares.nature / s;
      t[ambient_desert] = shares.desert / s;
    }
  }
  return t;
}

// Moves by at most step and never passes the target: from 0.2 toward 1 with step 0.5 it gives 0.7,
// then 1. An infinite step lands exactly on the target. The step must not be negative.
float stepped_gain(float gain, float target, float step) {
  if (gain > target) return gain - std::min(gain - target, step);
  return gain + std::min(target - gain, step);
}

void Z_Audio_Mix::activate() {
  // A device without instances leaves this list empty, which makes play_sample return at once.
  played_.assign(static_cast<size_t>(std::clamp(device_.pool_size(), 0, audio_pool_size)), Played_Sample{});
  next_instance_ = 0;
  // Must be set before apply_volumes, which does nothing while the player is inactive.
  active_ = true;
  apply_volumes();
}

void Z_Audio_Mix::apply_volumes() {
  if (!active_) return;
  device_.set_mixer_gains(volume_gains());
}

// Mode 0 is the menu, 1 the game. This only records the switch and starts the fade clock; the next
// update_music opens the streams that are lacking.
void Z_Audio_Mix::set_mode(int mode) {
  if (!active_ || mode == -1 || mode == mode_) return;
  if (mode != 0 && mode != 1) return;
  const double now = device_.now();
  mode_ = mode;
  fade_start_ = now;
  if (mode == 1) {
    // The loops rise from silence toward what the map shows, and the first track starts at once.
    for (int k = 0; k < ambient_slot_count; ++k) device_.set_stream_gain(ambient_stream(k), 0.0f);
    targets_.fill(0.0f);
    // Restarting the mix clock keeps time spent before the switch out of the first gain step,
    // which could otherwise jump.
    last_mix_time_ = now;
    next_game_time_ = now;
  }
}

// Music goes first, so that update_ambient already sees the loops opened and the shares surveyed
// in the same call.
void Z_Audio_Mix::update(const Ambient_Terrain* terrain) {
  update_music(terrain);
  update_ambient();
}

void Z_Audio_Mix::update_music(const Ambient_Terrain* terrain) {
  if (!active_ || mode_ == -1) return;
  const double now = device_.now();
  if (mode_ == 1) {
    // A stream that could not be opened is tried again on every update; report_open keeps that
    // from flooding the log.
    if (!device_.has_stream(stream_game) && now >= next_game_time_) load_game_stream();
    for (int k = 0; k < ambient_slot_count; ++k) {
      if (!device_.has_stream(ambient_stream(k))) load_ambient_stream(k, 0.0f);
    }
  } else if (!device_.has_stream(stream_menu)) {
    load_menu_stream();
  }

  // The clock may read 0 when a fade starts; -1 is the only "no fade" value.
  if (fade_start_ >= 0.0) {
    // The two gains always sum to 1: halfway through the fade both are 0.5.
    const float g = static_cast<float>(std::min((now - fade_start_) / music_fade_seconds, 1.0));
    const int current = mode_ == 1 ? stream_game : stream_menu;
    const int other = mode_ == 1 ? stream_menu : stream_game;
    device_.set_stream_gain(current, g);
    device_.set_stream_gain(other, 1.0f - g);
    if (now - fade_start_ > music_fade_seconds) {
      fade_start_ = -1.0;
      if (device_.has_stream(other)) device_.destroy_stream(other);
    }
  }

  // The survey walks every visible tile, so it runs only at intervals; between surveys
  // update_ambient keeps easing toward the last shares.
  if (terrain && now - last_ambient_time_ > terrain_survey_seconds) {
    last_ambient_time_ = now;
    ambient_targets(terrain);
  }
}

// Outside game mode the targets are 0, so the loops sink to silence but stay open. The step is
// elapsed time over ambient_mix_speed: 0.1 s at a speed of 2 moves a gain by at most 0.05.
void Z_Audio_Mix::update_ambient() {
  if (!active_ || mode_ == -1) return;
  const double now = device_.now();
  targets_.fill(0.0f);
  if (mode_ == 1) targets_ = ambient_target_gains(shares_, params_);
  // While a game track exists, the loops are scaled down beneath it: a setting of 100 halves them,
  // and with the switch off they fall silent until the track ends.
  if (device_.has_stream(stream_game) && v_audio_music.int_value_) {
    const float under_music =
        v_audio_awm.int_value_ ? static_cast<float>(v_audio_awm_volume.int_value_) / 200.0f : 0.0f;
    for (float& t : targets_) t *= under_music;
  }
  // A mix speed of 0 would divide by zero; it means the gains jump to their targets.
  const float step = params_.ambient_mix_speed > 0.0f
                         ? static_cast<float>((now - last_mix_time_) / params_.ambient_mix_speed)
                         : std::numeric_limits<float>::infinity();
  last_mix_time_ = now;
  for (int k = 0; k < ambient_slot_count; ++k) step_gain(ambient_stream(k), targets_[k], step);
}

void Z_Audio_Mix::stream_finished(int slot) {
  if (!active_) return;
  const double now = device_.now();
  if (slot == stream_game) {
    device_.destroy_stream(stream_game);
    // The pause between tracks is kept only when ambient sound can fill it; otherwise the next
    // update in game mode may start a new track.
    next_game_time_ = v_audio_ambient.int_value_ ? now + params_.music_pause : now;
  } else if (slot == stream_menu) {
    device_.destroy_stream(stream_menu);
    if (mode_ == 0) load_menu_stream();
  } else if (slot >= stream_ambient_first && slot < stream_slot_count) {
    // Read before the stream is destroyed, so that the replacement loop carries on at the same
    // loudness.
    const float gain = device_.stream_gain(slot);
    device_.destroy_stream(slot);
    if (mode_ == 1) load_ambient_stream(slot - stream_ambient_first, gain);
  }
}

void Z_Audio_Mix::play_sample(Audio_Sample_Ref sample, int id) {
  if (!active_ || !sample.holder || played_.empty()) return;
  const int size = static_cast<int>(played_.size());
  if (id != -1) {
    // Only the effect played just before is compared, with wrap-around: at next_instance_ 0 in a
    // pool of 8 that is entry 7. An id of -1 skips the guard.
    const Played_Sample& last = played_[static_cast<size_t>((next_instance_ - 1 + size) % size)];
    if (last.id == id && last.holder == sample.holder) return;
  }
  if (sample.data) {
    device_.play_instance(next_instance_, sample.data);
  } else {
    // A sample without data still takes its turn: it silences the instance and is recorded below,
    // so the repeat guard applies to it too.
    device_.silence_instance(next_instance_);
  }
  played_[static_cast<size_t>(next_instance_)] = Played_Sample{id, sample.holder};
  // Instances are used in rotation, so a full pool gives up its oldest effect first.
  next_instance_ = (next_instance_ + 1) % size;
}

// The play records stay, so the repeat guard still holds against the last effect.
void Z_Audio_Mix::stop_samples() {
  if (!active_) return;
  device_.stop_instances();
}

// The pointer leads into the list itself and is valid only while that list is unchanged.
const std::string* Z_Audio_Mix::pick(const std::vector<std::string>& list) {
  if (list.empty()) return nullptr;
  return &list[device_.random_value() % list.size()];
}

void Z_Audio_Mix::report_open(int slot, Stream_Open result, const std::string& path, const char* origin) {
  std::string& failed = failed_path_[static_cast<size_t>(slot)];
  switch (result) {
    case Stream_Open::opened:
      failed.clear();
      return;
    case Stream_Open::cannot_load:
      // Each slot remembers the last path that failed to load, so retries of the same file log
      // once. Any other outcome clears it, and a later failure is logged again.
      if (failed == path) return;
      failed = path;
      z_error() << "[Z_Audio_Player::" << origin << "] Cannot load stream, [" << path << "]";
      return;
    case Stream_Open::cannot_attach:
      failed.clear();
      z_error() << "[Z_Audio_Player::" << origin << "] Cannot attach stream to mixer, [" << path << "]";
      return;
    case Stream_Open::cannot_set_gain:
      failed.clear();
      z_error() << "[Z_Audio_Player::" << origin << "] Cannot set stream gain, [" << path << "]";
      return;
  }
}

void Z_Audio_Mix::load_menu_stream() {
  if (!active_) return;
  Z_ASSERT(!device_.has_stream(stream_menu));
  // No menu track is like an empty track list: nothing to open.
  if (tracks_.menu_track.empty()) return;
  report_open(stream_menu, device_.open_stream(stream_menu, tracks_.menu_track, std::nullopt), tracks_.menu_track,
              "load_menu_stream");
}

void Z_Audio_Mix::load_game_stream() {
  if (!active_) return;
  Z_ASSERT(!device_.has_stream(stream_game));
  const std::string* path = pick(tracks_.music_tracks);
  if (!path) return;
  report_open(stream_game, device_.open_stream(stream_game, *path, std::nullopt), *path, "load_game_stream");
}

void Z_Audio_Mix::load_ambient_stream(int kind, float gain) {
  if (!active_) return;
  Z_ASSERT(kind >= 0 && kind < ambient_slot_count);
  const int slot = ambient_stream(kind);
  Z_ASSERT(!device_.has_stream(slot));
  const std::string* path = pick(tracks_.ambient_tracks[static_cast<size_t>(kind)]);
  if (!path) return;
  report_open(slot, device_.open_stream(slot, *path, gain), *path, "load_ambient_stream");
}

void Z_Audio_Mix::step_gain(int slot, float target, float step) {
  if (!active_ || !device_.has_stream(slot)) return;
  device_.set_stream_gain(slot, stepped_gain(device_.stream_gain(slot), target, step));
}

// Refreshes shares_, not targets_; update_ambient derives the targets from them.
void Z_Audio_Mix::ambient_targets(const Ambient_Terrain* terrain) {
  if (!active_) return;
  Z_ASSERT(terrain);
  survey_terrain(*terrain, params_.distance_weight, shares_);
}

void Z_Audio_Mix::record_history() {
  for (int k = 0; k < ambient_slot_count; ++k) {
    target_history_.push_back(targets_[static_cast<size_t>(k)]);
    // A missing loop is recorded as 0, so that every frame adds exactly one value per loop and the
    // interleaved order holds.
    gain_history_.push_back(device_.has_stream(ambient_stream(k)) ? device_.stream_gain(ambient_stream(k)) : 0.0f);
  }
  // One frame in, one frame out: the plots show the last 300 frames.
  for (auto* history : {&target_history_, &gain_history_}) {
    if (history->size() > tuning_history_values)
      history->erase(history->begin(), history->begin() + ambient_slot_count);
  }
}
