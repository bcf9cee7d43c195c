// Real baked maps and saves of played cities, damaged on purpose: bits flipped, files cut short,
// counts and ids set to 0, -1 and the int limits. Every reader of the file either refuses it with
// a line or reads a map that then plays, turns and saves; none crashes, fails a check or runs on.
#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base_set_fixture.h"
#include "data/z_stream_memory.h"
#include "defs/a_mission.h"
#include "defs/z_map_paths.h"
#include "game/map_start.h"

namespace {
// The seed is fixed: a case that fails fails on every run, and its number names it.
constexpr uint32_t fuzz_seed = 46046;
// The values a damaged count or id most often takes.
constexpr int32_t hostile_ints[] = {0, -1, 1, std::numeric_limits<int32_t>::max(),
                                    std::numeric_limits<int32_t>::min(), 1 << 30, 65536};

struct Source {
  std::string name;
  std::string bytes;
  size_t map_at = 0;  // where the map record begins
  A_Mission* mission = nullptr;
};

// One damage done to a source: what was done, where, and with which value.
struct Damage {
  enum Kind { flip, cut, put, copy } kind = flip;
  size_t at = 0;
  int32_t value = 0;
  size_t from = 0;

  std::string text() const {
    static const char* const names[] = {"flip", "cut", "put", "copy"};
    return std::string(names[kind]) + " at " + std::to_string(at) + " value " + std::to_string(value) + " from " +
           std::to_string(from);
  }
  std::string apply(const std::string& bytes) const {
    std::string out = bytes;
    switch (kind) {
      case flip:
        out[at] = static_cast<char>(out[at] ^ static_cast<char>(1 << (value & 7)));
        break;
      case cut:
        out.resize(at);
        break;
      case put: {
        char raw[4];
        Z_Stream::encode_int(value, raw);
        for (size_t k = 0; k < 4 && at + k < out.size(); ++k) out[at + k] = raw[k];
        break;
      }
      case copy:
        for (size_t k = 0; k < 4 && at + k < out.size() && from + k < out.size(); ++k) out[at + k] = bytes[from + k];
        break;
    }
    return out;
  }
};

// Damages drawn from the generator within [first, size): raw draws only, so every standard
// library gives the same cases.
std::vector<Damage> draw_damages(std::mt19937& random, size_t first, size_t size, size_t count) {
  std::vector<Damage> out;
  const size_t span = size - first;
  for (size_t i = 0; i < count; ++i) {
    Damage d;
    d.kind = static_cast<Damage::Kind>(random() % 4);
    d.at = first + random() % span;
    d.value = d.kind == Damage::put ? hostile_ints[random() % std::size(hostile_ints)] : static_cast<int32_t>(random() % 8);
    d.from = first + random() % span;
    out.push_back(d);
  }
  return out;
}

class Hostile_Maps : public Base_Set_Test {
 protected:
  // The baked city of the mission, as the game reads it from the installation.
  Source baked(const std::string& mission) {
    Source s;
    s.name = mission + " baked";
    // Previewed once, so that the records the map needs are the active ones.
    step({"preview_map " + mission + " city"});
    if (!tscene()) return s;
    s.mission = tscene()->mission_;
    drop_map();
    s.bytes = vm_test::read_file(mission_file_name(*s.mission, true));
    s.map_at = map_record_offset(s.bytes);
    return s;
  }
  // A save of the mission's city after `ticks` of play, walkers and carriers under way.
  Source played(const std::string& mission, int32_t ticks) {
    Source s;
    s.name = mission + " played";
    Tile_Scene* map = populated(mission);
    if (!map) return s;
    play(*map, ticks);
    s.mission = map->mission_;
    s.bytes = saved("fuzz_source");
    s.map_at = map_record_offset(s.bytes);
    drop_map();
    return s;
  }
  static size_t map_record_offset(const std::string& bytes) {
    Z_Stream_Memory in;
    in.open_write();
    in.bytes() = bytes;
    in.close();
    in.open_read();
    skip_header(in);
    EXPECT_TRUE(Tile_Scene::skip_content_sections(in));
    return in.read_position();
  }
  // Version, game version and save time; the content sections begin with the mission's name.
  static void skip_header(Z_Stream& in) {
    in.read_int();
    in.read_string();
    in.read_int();
  }
  void drop_map() {
    Z_Window& window = *whale_->window_;
    if (window.get_bottom_scene()) window.destroy_bottom_scene();
    if (tscene() && window.get_scene() == tscene()) {
      window.destroy_scene();
      window.set_scene(std::make_unique<Z_Scene>(Z_Point{1920, 1080}));
    }
  }
  // A map that was read plays a few ticks, turns, and saves, as a player would go on with it.
  static void play_on(Tile_Scene& map) {
    map.game_.set_paused(false);
    for (int32_t i = 0; i < 4; ++i) map.tick();
    map.rotate_map(1);
    map.tick();
    Z_Stream_Memory out;
    out.open_write();
    map.save(out);
    out.close();
  }
  // Reads the map record of the bytes as the application does once the content checks passed.
  bool read_map_record(const std::string& bytes, A_Mission* mission) {
    Z_Stream_Memory in;
    in.open_write();
    in.bytes() = bytes;
    in.close();
    in.open_read();
    skip_header(in);
    if (!Tile_Scene::skip_content_sections(in)) return false;
    std::unique_ptr<Tile_Scene> made = Tile_Scene::make({1920, 1080}, mission, false, normal_difficulty);
    Tile_Scene* map = made.get();
    whale_->window_->set_bottom_scene(std::move(made));
    map->start_common();
    const bool read = map->load(in) && !in.failed();
    if (read) {
      map->begin_play(true);
      play_on(*map);
    }
    whale_->window_->destroy_bottom_scene();
    return read;
  }
  // Opens the whole file as a saved game: header, mission, content checks and the map record.
  bool open_file(const std::string& bytes) {
    const std::string path = whale_->local_device_->save_directory_path() + "fuzz.zsf";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    if (!whale_->open_save_file("fuzz", device_local)) return false;
    auto* mission = dynamic_cast<A_Mission*>(whale_->request_atom_);
    if (!mission) return false;
    const bool read = whale_->load_scene(std::move(whale_->scene_stream_), mission, false, normal_difficulty);
    if (read && tscene()) play_on(*tscene());
    // A map read, or the menu a refusal opens, leaves the next case a free place.
    if (whale_->window_->get_bottom_scene()) whale_->window_->destroy_bottom_scene();
    return read;
  }
  // Runs one case; false (with the failure added) when it threw, which leaves the scenes as they
  // stood and ends the run.
  bool run_case(const std::string& label, const std::string& bytes, const Source& source, bool whole_file) {
    lines();
    try {
      const bool read = whole_file ? open_file(bytes) : read_map_record(bytes, source.mission);
      const Lines logged = lines();
      if (!read) EXPECT_FALSE(logged.empty()) << label << ": refused without a line";
      return true;
    } catch (const std::exception& e) {
      ADD_FAILURE() << label << ": " << e.what();
      return false;
    }
  }
  void fuzz(const Source& source, std::mt19937& random, size_t record_cases, size_t file_cases) {
    ASSERT_NE(source.mission, nullptr) << source.name;
    ASSERT_GT(source.bytes.size(), source.map_at) << source.name;
    // The untouched source reads: the cases differ from it by their damage alone.
    ASSERT_TRUE(read_map_record(source.bytes, source.mission)) << source.name << ::testing::PrintToString(lines());
    size_t n = 0;
    for (const Damage& d : draw_damages(random, source.map_at, source.bytes.size(), record_cases))
      if (!run_case(source.name + " record case " + std::to_string(n++) + ": " + d.text(), d.apply(source.bytes),
                    source, false))
        return;
    n = 0;
    for (const Damage& d : draw_damages(random, 0, source.bytes.size(), file_cases))
      if (!run_case(source.name + " file case " + std::to_string(n++) + ": " + d.text(), d.apply(source.bytes), source,
                    true))
        return;
  }
};
}  // namespace

TEST_F(Hostile_Maps, damaged_baked_maps_are_refused_with_a_line_or_read_and_played) {
  std::mt19937 random(fuzz_seed);
  for (const char* mission : {"base::mission.vl.1", "base::mission.vl.2", "base::mission.vl.3", "base::mission.vl.6",
                              "base::mission.scenario.caravan", "base::mission.scenario.depot",
                              "base::mission.scenario.harbour", "base::mission.scenario.irrigation"}) {
    SCOPED_TRACE(mission);
    fuzz(baked(mission), random, 300, 30);
    if (HasFailure()) return;
  }
}

TEST_F(Hostile_Maps, damaged_saves_of_played_cities_are_refused_with_a_line_or_read_and_played) {
  std::mt19937 random(fuzz_seed + 1);
  for (const char* mission : {"base::mission.vl.3", "base::mission.scenario.caravan", "base::mission.scenario.harbour"}) {
    SCOPED_TRACE(mission);
    fuzz(played(mission, 600), random, 500, 50);
    if (HasFailure()) return;
  }
}
