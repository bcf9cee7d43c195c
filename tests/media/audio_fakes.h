// A sound device and a map for the audio player's tests: the device keeps streams as plain
// records with a settable clock, the map is a small grid of tiles described by letters.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "media/z_audio_mix.h"

class Fake_Audio_Device : public Audio_Device {
 public:
  struct Stream {
    std::string path;
    float gain = 1.0f;
  };

  double now() override { return time_; }
  uint32_t random_value() override {
    if (randoms_.empty()) return 0;
    uint32_t v = randoms_[next_random_ % randoms_.size()];
    ++next_random_;
    return v;
  }

  Stream_Open open_stream(int slot, const std::string& path, std::optional<float> gain) override {
    opened_.push_back(path);
    auto it = results_.find(path);
    Stream_Open result = it == results_.end() ? Stream_Open::opened : it->second;
    if (result == Stream_Open::cannot_load) return result;
    streams_.at(static_cast<size_t>(slot)) = Stream{path, 1.0f};
    if (result == Stream_Open::opened && gain) streams_[static_cast<size_t>(slot)]->gain = *gain;
    return result;
  }
  bool has_stream(int slot) const override { return streams_.at(static_cast<size_t>(slot)).has_value(); }
  void destroy_stream(int slot) override { streams_.at(static_cast<size_t>(slot)).reset(); }
  float stream_gain(int slot) const override {
    const auto& s = streams_.at(static_cast<size_t>(slot));
    return s ? s->gain : 0.0f;
  }
  void set_stream_gain(int slot, float gain) override {
    auto& s = streams_.at(static_cast<size_t>(slot));
    if (s) s->gain = gain;
  }
  void set_mixer_gains(const Mixer_Gains& gains) override {
    mixers_ = gains;
    ++mixer_sets_;
  }
  int pool_size() const override { return pool_; }
  void play_instance(int index, ALLEGRO_SAMPLE* data) override { plays_.push_back({index, data}); }
  void silence_instance(int index) override { silenced_.push_back(index); }
  void stop_instances() override { ++stops_; }

  // The path playing in a slot, or "" when the slot is empty.
  std::string path(int slot) const {
    const auto& s = streams_.at(static_cast<size_t>(slot));
    return s ? s->path : std::string();
  }

  double time_ = 100.0;
  std::vector<uint32_t> randoms_;
  size_t next_random_ = 0;
  std::map<std::string, Stream_Open> results_;  // paths that do not open normally
  std::vector<std::string> opened_;             // every path asked for, in order
  std::array<std::optional<Stream>, stream_slot_count> streams_;
  Mixer_Gains mixers_;
  int mixer_sets_ = 0;
  int pool_ = audio_pool_size;
  struct Play {
    int index;
    ALLEGRO_SAMPLE* data;
  };
  std::vector<Play> plays_;
  std::vector<int> silenced_;
  int stops_ = 0;
};

// Tiles given as rows of letters: '.' dry land, 'w' watered, 'o' water all round (no land corner),
// 'h' house (city), 'p' path (city and agro), 'f' field (agro), 'P' port, 'b' bridge (quiet).
class Fake_Terrain : public Ambient_Terrain {
 public:
  explicit Fake_Terrain(std::vector<std::string> rows) : rows_(std::move(rows)) {
    visible_ = Visible_Tiles{0, 0, static_cast<int>(rows_[0].size()) - 1, static_cast<int>(rows_.size()) - 1};
  }
  Visible_Tiles visible_tiles() const override { return visible_; }
  bool watered(int x, int y) const override { return at(x, y) == 'w'; }
  bool land_corner(int x, int y) const override { return at(x, y) != 'o'; }
  Ambient_Building building(int x, int y) const override {
    switch (at(x, y)) {
      case 'h':
        return Ambient_Building::city;
      case 'p':
        return Ambient_Building::city_and_agro;
      case 'f':
        return Ambient_Building::agro;
      case 'P':
        return Ambient_Building::port;
      case 'b':
        return Ambient_Building::quiet;
      default:
        return Ambient_Building::none;
    }
  }
  char at(int x, int y) const { return rows_.at(static_cast<size_t>(y)).at(static_cast<size_t>(x)); }

  std::vector<std::string> rows_;
  Visible_Tiles visible_;
};
