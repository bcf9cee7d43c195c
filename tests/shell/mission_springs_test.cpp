// The springs of the mission maps: each one described lies on its map and is baked into both
// starts, a player sees it by its ground, and where a guide sends the player to a spring the empty
// land has one that waters free land by a road.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "campaign_walkthroughs.h"
#include "core/tiles_geometry_impl.h"
#include "defs/a_grid.h"
#include "defs/a_surface.h"
#include "defs/z_map_paths.h"

namespace {

constexpr const char* spring_name = "base::grid.spring";

// A map description's size and its spring corners, as the map baker reads its statements.
struct Described_Springs {
  std::string mission;
  Z_Point size{0, 0};
  std::vector<Z_Point> corners;
};

Described_Springs read_springs(const std::filesystem::path& file) {
  Described_Springs out;
  std::ifstream in(file);
  EXPECT_TRUE(in.good()) << file;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string what, name;
    words >> what;
    if (what == "mission") {
      words >> out.mission;
    } else if (what == "size") {
      words >> out.size.x >> out.size.y;
    } else if (what == "area" && words >> name && name == spring_name) {
      Z_Point from, to;
      EXPECT_TRUE(words >> from.x >> from.y >> to.x >> to.y) << line;
      for (int32_t y = from.y; y <= to.y; ++y)
        for (int32_t x = from.x; x <= to.x; ++x) out.corners.push_back({x, y});
    }
  }
  // In the order the baked map's grid is read: by row, then by column.
  std::sort(out.corners.begin(), out.corners.end(),
            [](Z_Point a, Z_Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return out;
}

std::vector<std::filesystem::path> map_descriptions() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VM_SOURCE_DIR) + "/content/maps"))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<Z_Point> springs_of(const Tile_Scene& scene) {
  std::vector<Z_Point> corners;
  for (int32_t y = 0; y < scene.grid_y_; ++y)
    for (int32_t x = 0; x < scene.grid_x_; ++x) {
      const A_Grid* kind = scene.grid_at({x, y}).atom_;
      if (kind && kind->name() == spring_name) corners.push_back({x, y});
    }
  return corners;
}

bool is_road(const Tile* tile) {
  return tile && tile->building_ && tile->building_->atom_ && tile->building_->atom_->name() == "base::path.road";
}

class Mission_Springs : public Walkthrough_Player {};

// Every spring a map description names rises at a grid corner with a map tile on each of its four
// sides, and the baked city and empty land hold exactly the springs described.
TEST_F(Mission_Springs, every_spring_of_every_mission_map_lies_on_its_map_in_both_starts) {
  int32_t springs = 0;
  for (const auto& file : map_descriptions()) {
    SCOPED_TRACE(file.filename().string());
    const Described_Springs described = read_springs(file);
    if (described.corners.empty()) continue;
    for (const Z_Point corner : described.corners) {
      ++springs;
      for (int32_t k = 0; k < 4; ++k) {
        const Z_Point tile = grid_corner_tile(corner, k);
        EXPECT_TRUE(tile.x >= 0 && tile.y >= 0 && tile.x < described.size.x && tile.y < described.size.y)
            << "the spring at " << corner.x << " " << corner.y << " has no tile on its side " << k;
      }
    }
    auto* mission = dynamic_cast<A_Mission*>(whale_->game_data_->atom_system_.find_atom(described.mission));
    ASSERT_NE(mission, nullptr) << described.mission;
    for (const bool city : {true, false}) {
      SCOPED_TRACE(city ? "city" : "empty land");
      if (!whale_->local_device_->file_exists(mission_file_name(*mission, city))) continue;
      Tile_Scene* scene = start(described.mission, city);
      if (!scene) continue;
      EXPECT_EQ(springs_of(*scene), described.corners);
    }
  }
  EXPECT_GE(springs, 9) << "the second mission's seven springs and the third's two";
}

// A spring has a ground of its own: every tile it touches shows the spring's ground in its corner,
// not plain land.
TEST_F(Mission_Springs, every_tile_by_a_spring_shows_the_springs_ground) {
  for (const Waiting& w : missions_with_goals(whale_->game_data_->atom_system_)) {
    SCOPED_TRACE(w.mission);
    Tile_Scene* scene = start(w.mission);
    if (!scene) continue;
    for (const Z_Point corner : springs_of(*scene))
      for (int32_t k = 0; k < 4; ++k) {
        const Tile* tile = scene->tile_at(grid_corner_tile(corner, k));
        ASSERT_NE(tile, nullptr);
        ASSERT_NE(tile->atom_, nullptr);
        const A_Grid* grid = tile->atom_->grid_;
        const A_Grid* other = tile->atom_->transition_grid_;
        EXPECT_TRUE((grid && grid->name() == spring_name) || (other && other->name() == spring_name))
            << "the tile " << tile->pos_.x << " " << tile->pos_.y << " by the spring at " << corner.x << " " << corner.y
            << " shows " << tile->atom_->name();
      }
  }
}

// The missions whose guides send the player to build a farm by a road near a spring: on the empty
// land a spring waters free land where a farm standing by the road can lay its fields, as near the
// road as the city's own farm has them: three tiles of the farm's depth, then the fields beyond it.
TEST_F(Mission_Springs, where_the_guide_names_a_spring_the_empty_land_has_one_watering_land_by_a_road) {
  constexpr int32_t steps_to_road = 6;
  constexpr int32_t spring_reach = 3;
  for (const char* mission : {"base::mission.vl.2"}) {
    SCOPED_TRACE(mission);
    Tile_Scene* scene = start(mission, false);
    ASSERT_NE(scene, nullptr);
    const std::vector<Z_Point> springs = springs_of(*scene);
    ASSERT_FALSE(springs.empty());
    std::vector<Z_Point> roads, by_springs;
    for (int32_t y = 0; y < scene->tile_y_; ++y)
      for (int32_t x = 0; x < scene->tile_x_; ++x) {
        const Tile* tile = scene->tile_at({x, y});
        if (is_road(tile)) roads.push_back({x, y});
        if (!tile || tile->building_ || tile->water_ <= 0) continue;
        for (const Z_Point corner : springs)
          if (tile_distance(grid_corner_tile(corner, 0), tile->pos_) <= spring_reach) {
            by_springs.push_back(tile->pos_);
            break;
          }
      }
    int32_t nearest = INT32_MAX;
    for (const Z_Point wet : by_springs)
      for (const Z_Point road : roads) nearest = std::min(nearest, tile_distance(road, wet));
    EXPECT_GT(by_springs.size(), 0u) << "no spring waters free land";
    EXPECT_LE(nearest, steps_to_road) << "the watered land nearest a road";
  }
}

// A player lays fields only from their farm's window, within three tiles of the farm: every field
// that a mission's city holds lies there, as the walkthrough from the empty land lays them, and has
// water, a spring's or a channel's.
TEST_F(Mission_Springs, every_field_of_a_mission_city_lies_within_its_farms_window_and_has_water) {
  constexpr int32_t window_reach = 3;
  int32_t fields = 0;
  for (const Waiting& w : missions_with_goals(whale_->game_data_->atom_system_)) {
    SCOPED_TRACE(w.mission);
    Tile_Scene* scene = start(w.mission);
    if (!scene) continue;
    for (const auto& [id, shrine] : scene->game_.shrines()) {
      if (!shrine) continue;
      for (const Agro_Entry& entry : shrine->fields_) {
        const Building* field = entry.agro_;
        ASSERT_NE(field, nullptr);
        ++fields;
        EXPECT_TRUE(footprints_within_reach(shrine->pos_, shrine->size_, window_reach, field->pos_, field->size_))
            << "the field at " << field->pos_.x << " " << field->pos_.y << " lies beyond the window of "
            << shrine->get_atom()->name() << " at " << shrine->pos_.x << " " << shrine->pos_.y;
        const Tile* tile = scene->tile_at(field->pos_);
        ASSERT_NE(tile, nullptr);
        EXPECT_GT(tile->water_, 0) << "a dry field at " << field->pos_.x << " " << field->pos_.y;
      }
    }
  }
  EXPECT_GE(fields, 37) << "the second mission's farm alone has 37";
}

}  // namespace
