// The audio player's decisions, kept apart from the sound device: which music plays, how the
// cross-fade and the ambient gains move, what a finished stream leads to, and which pool instance
// a sound effect takes. The device behind Audio_Device is Allegro in the game and a fake in tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ALLEGRO_SAMPLE;

// The player's streams: the menu track, the current game track and the five ambient loops.
enum Audio_Stream_Slot : int {
  stream_menu = 0,
  stream_game = 1,
  stream_ambient_first = 2,
};
inline constexpr int ambient_slot_count = 5;
inline constexpr int stream_slot_count = stream_ambient_first + ambient_slot_count;

// The ambient loops, in slot order.
enum Ambient_Kind : int { ambient_city = 0, ambient_port, ambient_agro, ambient_nature, ambient_desert };

inline constexpr int ambient_stream(int kind) { return stream_ambient_first + kind; }

// Effects go through a round-robin pool of this many sample instances.
inline constexpr int audio_pool_size = 16;
// Menu and game music cross-fade over this many seconds.
inline constexpr double music_fade_seconds = 1.5;
// The visible map is surveyed at most this often.
inline constexpr double terrain_survey_seconds = 0.25;
// The tuning window's plots keep this many values: 300 frames of five curves.
inline constexpr size_t tuning_history_values = 1500;

// The six mixing parameters of the sound record. They start zeroed, as the player does before the
// content is loaded.
struct Audio_Mix_Params {
  float city_bound = 0.0f;
  float agro_bound = 0.0f;
  float nature_bound = 0.0f;
  float distance_weight = 0.0f;
  float ambient_mix_speed = 0.0f;  // seconds for a full swing of an ambient gain from 0 to 1
  float music_pause = 0.0f;        // seconds of silence between game tracks while ambient sound is on
};

// Track paths of the sound record; any list may be empty.
struct Audio_Tracks {
  std::string menu_track;
  std::vector<std::string> music_tracks;
  std::array<std::vector<std::string>, ambient_slot_count> ambient_tracks;  // Ambient_Kind order
};

// Gains of the four mixers.
struct Mixer_Gains {
  float master = 0.0f;
  float music = 0.0f;
  float sounds = 0.0f;
  float ambient = 0.0f;
};

// The mixer gains the audio variables ask for. Music and ambient reach gain 2 at volume 100.
Mixer_Gains volume_gains();

// A sound effect as the player sees it: the holder's address, which the repeat guard compares, and
// the decoded data, null when the file could not be loaded (it then plays nothing).
struct Audio_Sample_Ref {
  const void* holder = nullptr;
  ALLEGRO_SAMPLE* data = nullptr;
};

// How opening a stream went. A stream that could not be loaded leaves its slot empty; one that
// could not be attached or given its gain stays in its slot.
enum class Stream_Open { opened, cannot_load, cannot_attach, cannot_set_gain };

// The sound device under the player. Gains of empty slots read 0 and setting them does nothing.
class Audio_Device {
 public:
  virtual ~Audio_Device() = default;
  // Seconds on a steady clock.
  virtual double now() = 0;
  // The next value of the runtime's pseudo-random generator; tracks are chosen with it.
  virtual uint32_t random_value() = 0;
  // Opens the file into an empty slot, registers its end event and attaches it (music mixer for
  // the menu and game slots, ambient mixer for the others); a gain, when given, is set last.
  virtual Stream_Open open_stream(int slot, const std::string& path, std::optional<float> gain) = 0;
  virtual bool has_stream(int slot) const = 0;
  virtual void destroy_stream(int slot) = 0;
  virtual float stream_gain(int slot) const = 0;
  virtual void set_stream_gain(int slot, float gain) = 0;
  virtual void set_mixer_gains(const Mixer_Gains& gains) = 0;
  // Instances in the effect pool (0 to audio_pool_size).
  virtual int pool_size() const = 0;
  // Gives the instance new data and plays it from the sounds mixer.
  virtual void play_instance(int index, ALLEGRO_SAMPLE* data) = 0;
  // Takes the instance's data away, so whatever it played stops.
  virtual void silence_instance(int index) = 0;
  virtual void stop_instances() = 0;
};

// What a building means to the ambient mix. The map maps its buildings' record type ids:
// path -> city_and_agro; house, market, warehouse, shrine anchorage -> city; irrigation, irrigation
// pump, field, pasture -> agro; shrine -> ambient_shrine_kind; port -> port; every other building
// (irrigation bridge, agro, decor, ...) -> quiet.
enum class Ambient_Building { none, city_and_agro, city, agro, port, quiet };

// A shrine sounds like city and fields together when it sets no_blue_range, like fields when it
// owns agro buildings, and like the city otherwise.
Ambient_Building ambient_shrine_kind(bool no_blue_range, bool has_agros);

// The tiles on screen, inclusive, in tile grid coordinates.
struct Visible_Tiles {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
};

// What the terrain survey reads of the running map.
class Ambient_Terrain {
 public:
  virtual ~Ambient_Terrain() = default;
  virtual Visible_Tiles visible_tiles() const = 0;
  // The tile receives water (its water value is above 0).
  virtual bool watered(int x, int y) const = 0;
  // At least one of the tile's four grid corners is not water.
  virtual bool land_corner(int x, int y) const = 0;
  virtual Ambient_Building building(int x, int y) const = 0;
};

// Weighted shares of the visible map, 0 to 1.
struct Ambient_Shares {
  float city = 0.0f;
  float agro = 0.0f;
  float nature = 0.0f;
  float desert = 0.0f;
  bool port_detected = false;
};

// Surveys the visible tiles, weighting the centre distance_weight times the edge. An empty
// rectangle clears the port flag and keeps the shares.
void survey_terrain(const Ambient_Terrain& terrain, float distance_weight, Ambient_Shares& shares);

// The ambient targets of game mode before the music is taken into account, in slot order.
std::array<float, ambient_slot_count> ambient_target_gains(const Ambient_Shares& shares,
                                                           const Audio_Mix_Params& params);

// Moves a gain toward the target by at most the step.
float stepped_gain(float gain, float target, float step);

// What a pool instance played last.
struct Played_Sample {
  int id = -1;
  const void* holder = nullptr;
};

// Everything the player decides. Every operation does nothing until activate() (the player calls
// it once the device is ready), so a player without sound stays silent.
class Z_Audio_Mix {
 public:
  explicit Z_Audio_Mix(Audio_Device& device) : device_(device) {}

  // Makes the pool records and applies the volumes.
  void activate();
  bool active() const { return active_; }

  void apply_volumes();
  // -1 keeps the current music, 0 menu music, 1 game music.
  void set_mode(int mode);
  // One frame: update_music, then update_ambient. The player draws the tuning window between them.
  void update(const Ambient_Terrain* terrain);
  // Tracks, the cross-fade and, while a map runs (terrain set), the terrain survey.
  void update_music(const Ambient_Terrain* terrain);
  // Ambient targets and one gain step toward them.
  void update_ambient();
  // The stream in the slot has played to its end.
  void stream_finished(int slot);
  // An id of -1 always plays; any other id does not replay the holder that the last instance
  // played with the same id.
  void play_sample(Audio_Sample_Ref sample, int id);
  void stop_samples();

  void load_menu_stream();
  void load_game_stream();
  void load_ambient_stream(int kind, float gain);
  void step_gain(int slot, float target, float step);
  // The terrain survey; the map must exist.
  void ambient_targets(const Ambient_Terrain* terrain);
  // Appends this frame's targets and gains to the tuning window's plot data.
  void record_history();

  int mode() const { return mode_; }
  double fade_start() const { return fade_start_; }
  double next_game_time() const { return next_game_time_; }
  int next_instance() const { return next_instance_; }
  const std::vector<Played_Sample>& played() const { return played_; }
  const std::array<float, ambient_slot_count>& targets() const { return targets_; }
  const std::vector<float>& target_history() const { return target_history_; }
  const std::vector<float>& gain_history() const { return gain_history_; }

  // Copied from the sound record when the content is loaded; the tuning window edits the params.
  Audio_Mix_Params params_;
  Audio_Tracks tracks_;
  Ambient_Shares shares_;

 private:
  // A random entry of the list, or null for an empty list.
  const std::string* pick(const std::vector<std::string>& list);
  // Logs a failed open, once per slot and path until that slot opens a stream again: a missing
  // file is tried every frame and would otherwise fill the log.
  void report_open(int slot, Stream_Open result, const std::string& path, const char* origin);

  Audio_Device& device_;
  bool active_ = false;
  int mode_ = -1;
  double fade_start_ = -1.0;
  double last_ambient_time_ = -1.0;
  double next_game_time_ = 0.0;
  double last_mix_time_ = -1.0;
  std::array<float, ambient_slot_count> targets_{};
  std::vector<Played_Sample> played_;
  int next_instance_ = 0;
  std::vector<float> target_history_;
  std::vector<float> gain_history_;
  std::array<std::string, stream_slot_count> failed_path_;
};
