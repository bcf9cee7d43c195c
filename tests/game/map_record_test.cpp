// The map record: a saved map reads back into the same map and saves to the same bytes; a damaged
// record is refused with a line naming the problem, and the half-read scene still resets cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "buildings/port.h"
#include "buildings/shrine.h"
#include "buildings/walker.h"
#include "data/z_stream_memory.h"
#include "defs/a_build_all.h"
#include "defs/a_walker.h"
#include "game/path_cache.h"
#include "map_record_fixture.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_scene.h"

TEST_F(Map_Record, a_saved_map_reads_back_and_saves_to_the_same_bytes) {
  const std::string first = small_map();
  const size_t buildings = map_->game_.buildings_.size();
  const int32_t random_after_save = static_cast<int32_t>(map_->game_.randomizer_());
  ASSERT_TRUE(read_map(first)) << ::testing::PrintToString(lines());
  EXPECT_EQ(map_->game_.buildings_.size(), buildings);
  EXPECT_EQ(tile({3, 7}).building_->atom_, hall_);
  EXPECT_EQ(map_->game_.money_, 5000);
  EXPECT_EQ(map_->ground_ends_[0], Z_Point(1, 5));
  // Play goes on with the generator where the saved game stood, whatever reading drew.
  EXPECT_EQ(static_cast<int32_t>(map_->game_.randomizer_()), random_after_save);
  // A save in play, read back in play and saved again.
  ASSERT_TRUE(read_map(first));
  const std::string in_play = save_map();
  ASSERT_TRUE(read_map(in_play));
  const std::string again = save_map();
  ASSERT_EQ(again.size(), in_play.size());
  EXPECT_EQ(std::mismatch(in_play.begin(), in_play.end(), again.begin()).first - in_play.begin(),
            static_cast<std::ptrdiff_t>(in_play.size()));
  EXPECT_FALSE(any_line_has(lines(), "Bad record"));
}

TEST_F(Map_Record, a_mission_map_reads_into_the_editor_the_same_way) {
  const std::string first = small_map(true);
  ASSERT_TRUE(read_map(first, true));
  EXPECT_TRUE(map_->is_editor());
  EXPECT_TRUE(save_map() == first);
}

TEST_F(Map_Record, an_empty_map_writes_zero_ships_buildings_walkers_and_monuments) {
  new_play_map({10, 10});
  const std::string bytes = save_map();
  // After the four counts: the camera (12 bytes) and the empty guide record (21 bytes).
  const size_t counts = bytes.size() - 33 - 16;
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(Z_Stream::decode_int(&bytes[counts + 4 * k]), 0) << k;
}

TEST_F(Map_Record, used_flags_follow_what_stands_on_the_map) {
  small_map();
  EXPECT_TRUE(map_->uses_atom(hall_));
  EXPECT_TRUE(map_->uses_atom(grid_));
  EXPECT_TRUE(map_->uses_atom(wheat_));
  EXPECT_FALSE(map_->uses_atom(spare_));
  EXPECT_FALSE(map_->uses_atom(mission_));
}

TEST_F(Map_Record, every_truncation_is_refused_with_a_reason) {
  const std::string bytes = small_map();
  const size_t start = map_part_offset(bytes);
  lines();
  for (size_t cut = start; cut < bytes.size(); ++cut) {
    ASSERT_FALSE(read_map(bytes.substr(0, cut))) << cut;
    const Lines logged = lines();
    ASSERT_TRUE(any_line_has(logged, "::load] ")) << cut;
  }
}

TEST_F(Map_Record, flipped_bytes_never_crash_or_trip_a_check) {
  const std::string bytes = small_map();
  const size_t start = map_part_offset(bytes);
  for (size_t at = start; at < bytes.size(); at += 3) {
    std::string bad = bytes;
    bad[at] = static_cast<char>(bad[at] ^ 0x5a);
    read_map(bad);
    lines();
  }
}

TEST_F(Map_Record, huge_and_negative_counts_are_refused) {
  const std::string bytes = small_map();
  const size_t start = map_part_offset(bytes);
  auto le = [](int32_t v) {
    char raw[4];
    Z_Stream::encode_int(v, raw);
    return std::string(raw, 4);
  };
  // The counts of the map part, found as the hand-made corruptions find their fields.
  const std::string grass = "_red_grid";
  const size_t grid_at = bytes.find(le(11) + le(14) + le(static_cast<int32_t>(grass.size())) + grass);
  ASSERT_NE(grid_at, std::string::npos);
  const size_t tiles_at = bytes.find(le(10) + le(12), grid_at + 8);
  ASSERT_NE(tiles_at, std::string::npos);
  const std::string road = "base::road";
  const size_t first_name = bytes.find(le(static_cast<int32_t>(road.size())) + road, tiles_at);
  ASSERT_NE(first_name, std::string::npos);
  const size_t building_at = first_name - 12;
  // After the walker and monument counts: the camera (12 bytes) and the guide (21 bytes).
  const size_t walkers_at = bytes.size() - 33 - 8;
  ASSERT_EQ(Z_Stream::decode_int(&bytes[building_at - 4]), static_cast<int32_t>(map_->game_.buildings_.size()));
  struct Row {
    const char* line;
    size_t at;
  };
  const Row counts[] = {
      {"header goods", start + 84},
      // The game's record: goods of the warehouses, the read and the active tutorial pages, and,
      // just before the map's grid, the cities, the house records and the demands.
      {"warehouses_goods_", start + 176},
      {"read_tutorials_", start + 180},
      {"active_tutorials_", start + 184},
      {"cities_", grid_at - 108},
      {"house_records_", grid_at - 104},
      {"demands_", grid_at - 88},
      {"grid size", grid_at},
      {"grid size", grid_at + 4},
      {"tile size", tiles_at},
      {"tile size", tiles_at + 4},
      {"ship count", building_at - 8},
      {"building count", building_at - 4},
      {"walker count", walkers_at},
      {"monument count", walkers_at + 4},
  };
  lines();
  for (const Row& row : counts) {
    for (int32_t value : {0x7fffffff, -1}) {
      SCOPED_TRACE(std::string(row.line) + " " + std::to_string(value));
      std::string bad = bytes;
      put_int(bad, row.at, value);
      EXPECT_FALSE(read_map(bad));
      const Lines logged = lines();
      EXPECT_TRUE(any_line_has(logged, std::string("Bad record field: ") + row.line + "."))
          << ::testing::PrintToString(logged);
    }
  }
  // Every aligned int of the map part, in turn, is set to each hostile value: the map is refused
  // with the line of its reader, or it reads without a line.
  Row_Failures failures("hostile ints");
  for (size_t at = start; at + 4 <= bytes.size(); at += 4) {
    for (int32_t value : {0x7fffffff, -1}) {
      std::string bad = bytes;
      put_int(bad, at, value);
      const bool read = read_map(bad);
      const Lines logged = lines();
      if (read ? !logged.empty() : !any_line_has(logged, "::load] "))
        failures.add(at - start, std::to_string(value) + (read ? " read with " : " refused with ") +
                                     ::testing::PrintToString(logged));
    }
  }
}

TEST_F(Map_Record, hand_made_corruptions_are_refused_with_their_field) {
  const std::string good = small_map();
  const size_t start = map_part_offset(good);
  ASSERT_TRUE(read_map(good));
  const Tile_Scene& map = *map_;
  // Map ends (64 bytes) and the window position (8) come first.
  const size_t rotation_at = start + 72;
  const size_t columns_at = start + 76;
  const size_t minimap_at = start + 80;
  const size_t goods_at = start + 84;
  auto le = [](int32_t v) {
    char raw[4];
    Z_Stream::encode_int(v, raw);
    return std::string(raw, 4);
  };
  // The top row of corners is the blocked ground.
  const std::string grass = "_red_grid";
  const size_t grid_at = good.find(le(11) + le(14) + le(static_cast<int32_t>(grass.size())) + grass);
  ASSERT_NE(grid_at, std::string::npos);
  const size_t tiles_at = good.find(le(10) + le(12), grid_at + 8);
  ASSERT_NE(tiles_at, std::string::npos);
  // The first building record: the roads come first by type id.
  const std::string road = "base::road";
  const size_t first_name = good.find(le(static_cast<int32_t>(road.size())) + road, tiles_at);
  ASSERT_NE(first_name, std::string::npos);
  const size_t building_at = first_name - 12;
  const size_t second_building = first_name + 4 + road.size() + 4;
  (void)map;
  struct Row {
    const char* name;
    std::function<void(std::string&)> spoil;
    const char* line;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto put_float = [](std::string& bytes, size_t at, float value) {
    char raw[4];
    Z_Stream::encode_float(value, raw);
    std::memcpy(&bytes[at], raw, 4);
  };
  const Row rows[] = {
      {"rotation outside 0-3", [&](std::string& b) { put_int(b, rotation_at, 4); }, "rotation_"},
      {"warehouse columns below 1", [&](std::string& b) { put_int(b, columns_at, 0); }, "warehouse_columns_"},
      {"minimap zoom not finite", [&](std::string& b) { put_float(b, minimap_at, nan); }, "minimap zoom"},
      {"warehouse columns past a hundred", [&](std::string& b) { put_int(b, columns_at, 101); },
       "warehouse_columns_"},
      {"warehouse columns at the int limit",
       [&](std::string& b) { put_int(b, columns_at, std::numeric_limits<int32_t>::max()); }, "warehouse_columns_"},
      {"minimap zoom past its range", [&](std::string& b) { put_float(b, minimap_at, 1e30f); }, "minimap zoom"},
      {"negative header goods",
       [&](std::string& b) {
         // The new header holds one negative goods id, replacing the empty list.
         b.insert(goods_at + 4, std::string(4, '\0'));
         put_int(b, goods_at, 1);
         put_int(b, goods_at + 4, -1);
       },
       "header goods"},
      {"map end outside the map", [&](std::string& b) { put_int(b, start, 40); }, "map ends"},
      {"zoom outside the camera limits", [&](std::string& b) { put_float(b, b.size() - 21 - 4, 3.0f); }, "zoom_"},
      {"tile columns not the grid's less one", [&](std::string& b) { put_int(b, tiles_at, 9); }, "tile size"},
      {"grid larger than any map", [&](std::string& b) { put_int(b, grid_at, 5000); }, "grid size"},
      {"negative grid water", [&](std::string& b) { put_int(b, grid_at + 8 + 4 + grass.size(), -2); },
       "current_water_"},
      {"unknown grid kind", [&](std::string& b) { b[grid_at + 12] = 'X'; }, "atom_"},
      {"odd tile rows", [&](std::string& b) { put_int(b, tiles_at + 4, 11); }, "tile size"},
      {"duplicate building id",
       [&](std::string& b) { put_int(b, second_building, Z_Stream::decode_int(&b[building_at])); }, "building id"},
      {"building id past the game's next id", [&](std::string& b) { put_int(b, building_at, 900); }, "building id"},
      {"unknown building", [&](std::string& b) { b[first_name + 4] = 'X'; }, "Unknown building: "},
      {"building outside the map", [&](std::string& b) { put_int(b, building_at + 4, 10); }, "building position"},
      {"building rotation outside 0-3", [&](std::string& b) { put_int(b, first_name + 4 + road.size(), 5); },
       "building position"},
      {"zoom not finite", [&](std::string& b) { put_float(b, b.size() - 21 - 4, nan); }, "zoom_"},
  };
  for (const Row& row : rows) {
    std::string bad = good;
    row.spoil(bad);
    lines();
    EXPECT_FALSE(read_map(bad)) << row.name;
    EXPECT_TRUE(any_line_has(lines(), row.line)) << row.name;
  }
  // A header goods id past the table is left to the top bar to drop: the map loads.
  std::string past = good;
  past.insert(goods_at + 4, std::string(4, '\0'));
  put_int(past, goods_at, 1);
  put_int(past, goods_at + 4, 7);
  EXPECT_TRUE(read_map(past));
  // A hundred columns is still a sound record, however wide its window; a map stepped wider saves
  // the widest count it reads back.
  std::string widest = good;
  put_int(widest, columns_at, 100);
  EXPECT_TRUE(read_map(widest));
  EXPECT_EQ(map_->warehouse_columns_, 100);
  map_->warehouse_columns_ = 150;
  EXPECT_TRUE(read_map(save_map()));
  EXPECT_EQ(map_->warehouse_columns_, 100);
}

TEST_F(Map_Record, a_clone_of_a_loaded_map_ticks_in_lockstep_without_differences) {
  ASSERT_TRUE(read_map(small_map()));
  lines();
  map_->clone();
  Lines logged = lines();
  EXPECT_TRUE(any_line_has(logged, "Cloning successful."));
  EXPECT_FALSE(any_line_has(logged, "TE:"));
  map_->game_.paused_ = true;
  for (int i = 0; i < 3600; ++i) {
    if (i == 1800) map_->game_.paused_ = false;
    map_->tick();
  }
  EXPECT_EQ(map_->clone_frames_, 3600);
  EXPECT_TRUE(map_->clone_->game_.paused_ == map_->game_.paused_);
  EXPECT_FALSE(any_line_has(lines(), "TE:"));

  map_->clone();
  logged = lines();
  ASSERT_GE(logged.size(), 2u);
  EXPECT_TRUE(any_line_has(logged, "Clone destroyed."));
  map_->unclone();
  map_->unclone();
  EXPECT_TRUE(any_line_has(lines(), "No clone to destroy."));
}

TEST_F(Map_Record, a_tile_changed_in_the_clone_shows_as_a_difference) {
  ASSERT_TRUE(read_map(small_map()));
  map_->clone();
  lines();
  map_->clone_->tiles_[5]->water_ = 3;
  std::string failed;
  try {
    map_->tick();
  } catch (const std::exception& e) {
    failed = e.what();
  }
  EXPECT_NE(failed.find("Clone scene is not equal."), std::string::npos) << failed;
  const Lines logged = lines();
  EXPECT_TRUE(any_line_has(logged, "TE: Tile::water_"));
  EXPECT_TRUE(any_line_has(logged, "Clone frames: 1"));
}

namespace {
// A walker kind of the tests' own, read back through the maker it registers: it walks to the end
// of its way and back again for as long as the map runs.
class Pacer : public Walker {
 public:
  Pacer(int32_t id, A_Walker* atom) : Walker(id, atom, WC_service_man) {}
  static Walker* make(int32_t id, A_Walker* atom) { return new Pacer(id, atom); }
  bool can_be_freed() const override { return true; }
  bool arrive() override {
    std::swap(start_, end_);
    std::swap(path_user_a_, path_user_b_);
    tscene()->path_cache_.find_path(start_, end_, path_user_a_, path_user_b_, &path_, nullptr, 0);
    start_path();
    return true;
  }
};

// A play map with a leader and two followers, one walking and one still waiting, under way on a
// bent road, and a lone walker coming the other way.
class Map_Walkers : public Map_Record {
 protected:
  void SetUp() override {
    Map_Record::SetUp();
    set_walker_maker(WC_service_man, &Pacer::make);
    man_ = walker_kind("base::man", 0.4f);
    lone_ = walker_kind("base::lone", 0.4f);
    leader_ = walker_kind("base::leader", 0.3f);
    leader_->slave_walkers_ = {man_, man_};
    leader_->slave_offsets_ = {0, 9};
    activate({grid_, surface_, wheat_, people_, road_, hall_, bench_, spare_, man_, lone_, leader_});
  }
  void TearDown() override {
    if (map_)
      for (auto& [id, w] : map_->game_.walkers_) w->clear_current_tiles();
    Map_Record::TearDown();
    set_walker_maker(WC_service_man, nullptr);
  }
  A_Walker* walker_kind(const std::string& name, float speed) {
    A_Walker* w = add<A_Walker>(name);
    w->masque_ = surface_->masque_;
    w->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
    w->speed_ = speed;
    w->speed_tolerance_ = 0.3f;
    return w;
  }
  static Z_Point cell(int32_t i, int32_t j) {
    return from_manhattan_pos(to_manhattan_pos(Z_Point{6, 4}) + Z_Point{i, j});
  }
  Pacer* launch(A_Walker* atom, Z_Point from, Z_Point to) {
    Game& game = map_->game_;
    auto* w = new Pacer(game.max_walker_id_, atom);
    w->start_ = from;
    w->end_ = to;
    map_->path_cache_.find_path(from, to, -1, -1, &w->path_, nullptr, 0);
    EXPECT_FALSE(w->path_.empty());
    game.walkers_[w->id_] = w;
    w->start_path();
    return w;
  }
  std::string walker_map() {
    Tile_Scene& map = new_play_map({16, 24});
    for (int32_t k = 0; k < 6; ++k) map.build(road_, tile_walk(cell(0, 0), 2, k), 0, -1);
    for (int32_t k = 0; k < 4; ++k) map.build(road_, tile_walk(cell(5, 1), 4, k), 0, -1);
    map.visible_ = {0, 0, map.tile_x_ - 1, map.tile_y_ - 1, map.tile_y_ - 1};
    Pacer* leader = launch(leader_, cell(0, 0), cell(5, 4));
    launch(lone_, cell(5, 4), cell(0, 0));
    for (int32_t t = 0; t < 7; ++t) map.game_.update_walkers();
    EXPECT_LE(leader->slaves_[0]->delay_, 0);
    EXPECT_GT(leader->slaves_[1]->delay_, 0);
    return save_map();
  }
  // Where the walker rows begin: the first walker's id, class code and name.
  size_t walkers_at(const std::string& bytes) {
    const std::string name = "base::leader";
    char raw[4];
    Z_Stream::encode_int(static_cast<int32_t>(name.size()), raw);
    const size_t found = bytes.find(std::string(raw, 4) + name, map_part_offset(bytes) + 200);
    EXPECT_NE(found, std::string::npos);
    return found - 8;
  }

  A_Walker* man_ = nullptr;
  A_Walker* lone_ = nullptr;
  A_Walker* leader_ = nullptr;
};
}  // namespace

TEST_F(Map_Walkers, walkers_with_followers_read_back_and_save_to_the_same_bytes) {
  const std::string first = walker_map();
  ASSERT_TRUE(read_map(first)) << ::testing::PrintToString(lines());
  ASSERT_EQ(map_->game_.walkers_.size(), 2u);
  const Walker& leader = *map_->game_.walkers_.begin()->second;
  EXPECT_EQ(leader.walker_class(), WC_service_man);
  EXPECT_EQ(leader.atom_, leader_);
  ASSERT_EQ(leader.slaves_.size(), 2u);
  EXPECT_EQ(leader.slaves_[1]->atom_, man_);
  EXPECT_EQ(map_->path_cache_.rotation(), map_->rotation_);
  // The walker rows come back byte for byte; the whole map does from the second save on.
  const std::string in_play = save_map();
  EXPECT_EQ(in_play.substr(walkers_at(in_play)), first.substr(walkers_at(first)));
  ASSERT_TRUE(read_map(in_play));
  const std::string again = save_map();
  ASSERT_EQ(again.size(), in_play.size());
  EXPECT_EQ(std::mismatch(in_play.begin(), in_play.end(), again.begin()).first - in_play.begin(),
            static_cast<std::ptrdiff_t>(in_play.size()));
  // The followers' kind is needed by the file although no walker of the registry has it.
  EXPECT_TRUE(map_->uses_atom(man_));
}

// Two leaders pace the bent road from either end and turn back at its dead ends; the follower in
// step and the one nine ticks behind must walk back over the tiles they came by.
TEST_F(Map_Walkers, followers_of_leaders_turning_back_at_dead_ends_walk_the_leaders_tiles_in_order) {
  Tile_Scene& map = new_play_map({16, 24});
  for (int32_t k = 0; k < 6; ++k) map.build(road_, tile_walk(cell(0, 0), 2, k), 0, -1);
  for (int32_t k = 0; k < 4; ++k) map.build(road_, tile_walk(cell(5, 1), 4, k), 0, -1);
  map.visible_ = {0, 0, map.tile_x_ - 1, map.tile_y_ - 1, map.tile_y_ - 1};
  const std::vector<Pacer*> leaders{launch(leader_, cell(0, 0), cell(5, 4)), launch(leader_, cell(5, 4), cell(0, 0))};
  auto neighbours = [](Z_Point a, Z_Point b) {
    for (int32_t d = 0; d < 8; d += 2)
      if (tile_step(a, d) == b) return true;
    return false;
  };
  auto note = [](std::vector<Z_Point>& walked, Z_Point p) {
    if (walked.empty() || !(walked.back() == p)) walked.push_back(p);
  };
  std::vector<std::vector<Z_Point>> masters(2), followers(4);
  for (size_t m = 0; m < 2; ++m) note(masters[m], leaders[m]->pos_);
  for (int32_t t = 0; t < 400; ++t) {
    ASSERT_NO_THROW(map.game_.update_walkers()) << "tick " << t;
    for (size_t m = 0; m < 2; ++m) {
      note(masters[m], leaders[m]->pos_);
      for (size_t i = 0; i < 2; ++i) {
        const Walker_Slave* follower = leaders[m]->slaves_[i];
        if (follower->delay_ > 0) continue;
        note(followers[2 * m + i], follower->pos_);
        ASSERT_TRUE(neighbours(follower->pos_, follower->next_)) << "tick " << t;
        Z_Point last = follower->next_;
        for (const Z_Point p : follower->deque_) {
          ASSERT_TRUE(neighbours(last, p)) << "tick " << t;
          last = p;
        }
      }
    }
  }
  for (size_t f = 0; f < 4; ++f) {
    const std::vector<Z_Point>& master = masters[f / 2];
    const std::vector<Z_Point>& walked = followers[f];
    // Both turned back at least twice by now.
    ASSERT_GT(walked.size(), 20u) << f;
    ASSERT_LE(walked.size(), master.size()) << f;
    EXPECT_TRUE(std::equal(walked.begin(), walked.end(), master.begin())) << f;
  }
}

TEST_F(Map_Walkers, a_class_code_nobody_made_refuses_the_map) {
  std::string bytes = walker_map();
  const size_t at = walkers_at(bytes);
  for (const int32_t code : {int32_t{WC_slave}, 99, -1}) {
    std::string bad = bytes;
    put_int(bad, at + 4, code);
    lines();
    EXPECT_FALSE(read_map(bad)) << code;
    EXPECT_TRUE(any_line_has(lines(), "Unknown walker class")) << code;
  }
  set_walker_maker(WC_service_man, nullptr);
  lines();
  EXPECT_FALSE(read_map(bytes));
  EXPECT_TRUE(any_line_has(lines(), "Unknown walker class"));
}

TEST_F(Map_Walkers, a_bad_walker_row_refuses_the_map_with_its_line) {
  const std::string bytes = walker_map();
  const size_t at = walkers_at(bytes);
  // The leader's record: delete flag, wait flag, start, end, the two building ids, then pos_.
  const size_t record = at + 12 + 12;
  struct Row {
    const char* name;
    size_t offset;
    int32_t value;
    const char* line;
  };
  const Row rows[] = {
      {"id taken twice", 0, 2, "walker id"},
      {"id past the counter", 0, 1000000, "walker id"},
      {"start off the map", 2, 500, "start_"},
      {"pos_ off the map", 2 + 24, -7, "pos_"},
      {"direction_ out of range", 2 + 40, 4, "direction_"},
  };
  for (const Row& row : rows) {
    std::string bad = bytes;
    put_int(bad, row.offset == 0 ? at : record + row.offset, row.value);
    lines();
    EXPECT_FALSE(read_map(bad)) << row.name;
    EXPECT_TRUE(any_line_has(lines(), row.line)) << row.name;
  }
}

TEST_F(Map_Walkers, followers_the_walkers_kind_does_not_have_refuse_the_map) {
  const std::string bytes = walker_map();
  struct Row {
    const char* name;
    std::vector<A_Walker*> kinds;
    std::vector<int32_t> offsets;
  };
  const Row rows[] = {
      {"fewer followers in the kind", {man_}, {0}},
      {"no followers in the kind", {}, {}},
      {"followers of another kind", {lone_, man_}, {0, 9}},
  };
  for (const Row& row : rows) {
    leader_->slave_walkers_ = row.kinds;
    leader_->slave_offsets_ = row.offsets;
    lines();
    EXPECT_FALSE(read_map(bytes)) << row.name;
    EXPECT_TRUE(any_line_has(lines(), "[Walker::load] Bad record field: slaves_.")) << row.name;
  }
  leader_->slave_walkers_ = {man_, man_};
  leader_->slave_offsets_ = {0, 9};
  EXPECT_TRUE(read_map(bytes));
}

TEST_F(Map_Walkers, a_walker_row_cut_or_flipped_is_refused_never_a_failed_check) {
  const std::string bytes = walker_map();
  const size_t at = walkers_at(bytes);
  // The monuments' count follows the last walker: the camera, guide and count are 4 + 12 + 21.
  const size_t end = bytes.size() - 37;
  lines();
  for (size_t cut = at; cut < end; ++cut) {
    ASSERT_FALSE(read_map(bytes.substr(0, cut))) << cut;
    ASSERT_TRUE(any_line_has(lines(), "::load] ")) << cut;
  }
  for (size_t pos = at; pos < end; ++pos) {
    std::string bad = bytes;
    bad[pos] = static_cast<char>(bad[pos] ^ 0x5a);
    read_map(bad);
    lines();
  }
}

TEST_F(Map_Walkers, a_clone_of_a_map_with_walkers_under_way_keeps_in_step_for_an_hour) {
  ASSERT_TRUE(read_map(walker_map()));
  map_->visible_ = {0, 0, map_->tile_x_ - 1, map_->tile_y_ - 1, map_->tile_y_ - 1};
  // Play has drawn numbers since the walkers were made: the clone's walkers draw other speeds.
  for (int i = 0; i < 5; ++i) map_->game_.randomizer_();
  lines();
  map_->clone();
  EXPECT_TRUE(any_line_has(lines(), "Cloning successful."));
  map_->game_.paused_ = false;
  std::vector<Z_Point> seen;
  for (int i = 0; i < 3600; ++i) {
    map_->tick();
    if (i % 100 == 0) seen.push_back(map_->game_.walkers_.begin()->second->pos_);
  }
  EXPECT_EQ(map_->clone_frames_, 3600);
  EXPECT_FALSE(any_line_has(lines(), "TE:"));
  // The walkers really went somewhere meanwhile.
  std::sort(seen.begin(), seen.end(), [](Z_Point a, Z_Point b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 3);
  ASSERT_TRUE(map_->game_.walkers_.size() == map_->clone_->game_.walkers_.size());
  const Walker& mine = *map_->game_.walkers_.begin()->second;
  const Walker& theirs = *map_->clone_->game_.walkers_.begin()->second;
  EXPECT_EQ(mine.speed_, theirs.speed_);
  EXPECT_EQ(mine.slaves_[1]->speed_, theirs.slaves_[1]->speed_);
  map_->unclone();
}

TEST_F(Map_Record, ports_and_fishing_shrines_keep_their_berths_and_trade_bits) {
  A_Build_Port* harbour = kind<A_Build_Port>("base::harbour");
  harbour->anchor_sets_[0].anchor_tiles_ = {{1, 0}, {2, 0}};
  A_Build_Shrine_Anchorage* jetty = kind<A_Build_Shrine_Anchorage>("base::jetty");
  for (Anchor_Set& set : jetty->anchor_sets_) set.anchor_tiles_ = {{1, 1}};
  activate({grid_, surface_, wheat_, people_, road_, hall_, bench_, spare_, harbour, jetty});
  new_play_map({10, 10});
  auto* port = static_cast<Port*>(map_->build(harbour, {2, 2}, 0, -1));
  ASSERT_NE(port, nullptr);
  ASSERT_NE(map_->build(jetty, {6, 6}, 0, -1), nullptr);
  port->anchorage_.slots_ = {0, 7};
  // The fixture's goods table may be empty; a cleared bit is kept when there is one.
  if (!port->trade_goods_.empty()) port->trade_goods_[0] = false;
  const std::vector<bool> port_bits = port->trade_goods_;
  const std::string first = save_map();
  ASSERT_TRUE(read_map(first)) << ::testing::PrintToString(lines());
  const auto* read = dynamic_cast<Port*>(tile({2, 2}).building_);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->anchorage_.slots_, (std::vector<int32_t>{0, 7}));
  EXPECT_EQ(read->trade_goods_, port_bits);
  const auto* shrine = dynamic_cast<Shrine_Anchorage*>(tile({6, 6}).building_);
  ASSERT_NE(shrine, nullptr);
  EXPECT_EQ(shrine->ship_id_, -1);
  // Saved in play, read back and saved again: the same bytes.
  const std::string in_play = save_map();
  ASSERT_TRUE(read_map(in_play));
  EXPECT_EQ(save_map(), in_play);
  EXPECT_FALSE(any_line_has(lines(), "Bad record"));
}
