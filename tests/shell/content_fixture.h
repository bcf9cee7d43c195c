// An application object with a window (no display), the content singleton holding a small set of
// hand-made records, the local files device in a fresh HOME, and a map double in place of the real
// map, so that scene requests, saves and the saved-map checks run without a screen.
#pragma once

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "data/z_stream.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_goods_all.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_resident.h"
#include "defs/a_surface.h"
#include "game/hand_made_records.h"
#include "game/tile_scene.h"
#include "shell/z_window.h"
#include "support/test_home.h"
#include "support/test_whale.h"
#include "whale_fixture.h"

// The map double: records what the application asks of it; its record after the checked
// sections is one marker int, which load insists on.
class Fake_Tile_Scene : public Tile_Scene {
 public:
  static constexpr int marker = 0x5a5a;

  Fake_Tile_Scene(Z_Point size, A_Mission* mission, bool editor, float difficulty, std::vector<std::string>* calls)
      : Tile_Scene(size, mission, editor, difficulty), calls_(calls) {
    calls_->push_back("made " + std::string(mission ? mission->name() : "-") + (editor ? " editor" : "") + " " +
                      std::to_string(difficulty));
  }
  void init_empty(Z_Point size, const Resize_Grids& g, const Resize_Builds& b, const Resize_Parents& p) override {
    calls_->push_back("init_empty " + std::to_string(size.x) + "x" + std::to_string(size.y));
    Tile_Scene::init_empty(size, g, b, p);
  }
  void start_common() override {
    calls_->push_back("start_common");
    Tile_Scene::start_common();
  }
  bool load(Z_Stream& stream) override {
    const int got = stream.read_int();
    calls_->push_back("load " + std::to_string(got));
    return !stream.failed() && got == marker;
  }
  void begin_play(bool loaded) override { calls_->push_back(std::string("begin_play ") + (loaded ? "1" : "0")); }
  void save(Z_Stream& stream) override {
    save_content_sections(stream);
    stream.write_int(marker);
  }
  void show_message(const std::string& text) override { calls_->push_back("message " + text); }
  // Every record counts as used, so that the application's checks see every fingerprint.
  bool uses_atom(const Z_Atom*) const override { return true; }
  void reset() override {
    calls_->push_back("reset");
    Tile_Scene::reset();
  }

 private:
  std::vector<std::string>* calls_;
};

// Little-endian bytes as the streams write them.
inline std::string le_int(int32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return out;
}
inline std::string le_string(const std::string& s) { return le_int(static_cast<int32_t>(s.size())) + s; }
inline std::string le_bool(bool b) { return std::string(1, b ? '\1' : '\0'); }

class Content_Test : public Whale_Test, public Hand_Made_Records {
 protected:
  void SetUp() override {
    Whale_Test::SetUp();
    al_init();
    whale_->local_device_ = std::make_unique<Z_File_Device_Local>();
    ASSERT_TRUE(whale_->local_device_->init());
    whale_->window_ = std::make_unique<Z_Window>();
    // The map's interface items tell the window's scenes when they die, display or not.
    set_ui_window(whale_->window_.get());
    whale_->mod_manager_ = std::make_unique<Mod_Manager>();
    whale_->game_data_ = std::make_unique<Game_Data>();
    whale_->game_data_->mod_manager_ = whale_->mod_manager_.get();
    whale_->set_service_hooks();
    Tile_Scene::factory_ = [this](Z_Point size, A_Mission* mission, bool editor, float difficulty) {
      return std::make_unique<Fake_Tile_Scene>(size, mission, editor, difficulty, &map_calls_);
    };

    add_hand_made_records();
    lines();
  }

  void TearDown() override {
    Z_Window& window = *whale_->window_;
    if (window.get_scene()) window.destroy_scene();
    if (window.get_bottom_scene()) window.destroy_bottom_scene();
    set_ui_window(nullptr);
    Tile_Scene::factory_ = nullptr;
    whale_->clear_service_hooks();
    whale_->scene_stream_.reset();
    whale_->game_data_->clear();
    whale_->game_data_.reset();
    whale_->mod_manager_.reset();
    Whale_Test::TearDown();
  }

  Game_Data& records_data() override { return *whale_->game_data_; }
  // A 20 x 20 editor map of m1, made by the real scene (no factory installed).
  Tile_Scene& editor_map() {
    run({"new_map base::m1 20 20 -f"});
    whale_->switch_scene();
    Tile_Scene* map = tscene();
    EXPECT_NE(map, nullptr);
    return *map;
  }

  Z_Window& window() { return *whale_->window_; }
  std::string saves() { return home_.config() + "save/"; }

  // The records a map of m1 needs, in load order.
  std::vector<Z_Atom*> m1_atoms() {
    std::vector<Z_Atom*> out;
    whale_->collect_mission_atoms(out, mission_);
    return out;
  }

  // A save of m1 as the map would write it: header, mission, the records with their fingerprints
  // (every one used), the content sets, the goods and residents, then the double's marker.
  struct Saved {
    std::vector<std::pair<std::string, uint32_t>> atoms;
    std::vector<bool> used;
    std::vector<std::string> sets{"base"};
    int goods_only = 1;
    std::vector<std::string> goods{"base::wheat"};
    int residents = 1;
    int marker = Fake_Tile_Scene::marker;
  };
  Saved m1_save() {
    Saved s;
    for (Z_Atom* a : m1_atoms()) {
      s.atoms.push_back({a->name(), a->atom_hash()});
      s.used.push_back(true);
    }
    return s;
  }
  static std::string bytes_of(const Saved& s, int version = 50, const std::string& mission = "base::m1") {
    std::string out = le_int(version) + le_string("1.0.9g") + le_int(1000) + le_string(mission);
    out += le_int(static_cast<int32_t>(s.atoms.size()));
    for (size_t i = 0; i < s.atoms.size(); ++i)
      out += le_string(s.atoms[i].first) + le_int(static_cast<int32_t>(s.atoms[i].second)) + le_bool(s.used[i]);
    out += le_int(static_cast<int32_t>(s.sets.size()));
    for (const auto& set : s.sets) out += le_string(set);
    out += le_int(s.goods_only) + le_int(static_cast<int32_t>(s.goods.size()));
    for (const auto& g : s.goods) out += le_string(g);
    out += le_int(s.residents) + le_int(s.marker);
    return out;
  }
  // The last occurrence of a text replaced by one of the same length: a record, not the table of
  // definitions at the file's start.
  static std::string replace_last(std::string bytes, const std::string& from, const std::string& to) {
    const size_t at = bytes.rfind(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
  }
  void put_save(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(saves());
    vm_test::write_file(saves() + name + ".zsf", bytes);
  }
  // Saves the running map as a player would and returns the file's bytes.
  std::string save(const std::string& name) {
    EXPECT_TRUE(whale_->save_game(name, device_local));
    return vm_test::read_file(saves() + name + ".zsf");
  }
  // Opens the save as a player would; the map it made, or null.
  Tile_Scene* open_save(const std::string& name) {
    lines();
    EXPECT_TRUE(whale_->open_save_file(name, device_local));
    whale_->switch_scene();
    return tscene();
  }
  // Opens the save and returns the lines from the one naming the refusal on (all of them when no
  // line is that one).
  Lines open_refused(const std::string& name, const std::string& first) {
    open_save(name);
    const Lines logged = lines();
    const auto from = std::find(logged.begin(), logged.end(), first);
    if (from == logged.end()) return logged;
    return Lines(from, logged.end());
  }
  // Opens the save, which is refused for the record the line names (see expect_refused) and left
  // as `bytes`, then closes the menu for the next case.
  void expect_open_refused(const std::string& name, const std::string& line, const std::string& bytes) {
    expect_refused(open_refused(name, line), line, saves() + name + ".zsf", bytes);
    window().destroy_scene();
    window().destroy_bottom_scene();
  }

  vm_test::Fresh_Home home_;
  std::vector<std::string> map_calls_;
};
