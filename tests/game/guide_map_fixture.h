// A map the tutorial guide follows: pages made of triggers, guide buildings and their markers, and
// facts the test sets in place of the map's, for the guide's tests and those of the pages screens count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_guide.h"
#include "game/guide_manager.h"
#include "game/map_input_fixture.h"
#include "platform/platform_manager.h"

// The facts the guide reads in place of the map's, set by each test.
inline Guide_Facts test_facts;
inline void read_test_facts(Guide_Facts& facts) { facts = test_facts; }

class Guide_Map : public Map_Input_Test {
 protected:
  void SetUp() override {
    Map_Input_Test::SetUp();
    test_facts = {};
    Guide_Manager::facts_ = read_test_facts;
  }
  void TearDown() override {
    Guide_Manager::facts_ = Guide_Manager::map_facts;
    map_->guide_manager_.delete_markers();
    Map_Input_Test::TearDown();
  }
  // A guide of the pages, each page's last pair its trigger, with guide buildings of the kinds.
  A_Guide* guide(const std::vector<std::string>& triggers,
                 const std::vector<std::pair<A_Build_All*, std::vector<Z_Point>>>& buildings = {}) {
    A_Guide* g = add<A_Guide>("::guide.test." + std::to_string(++guides_));
    for (const std::string& t : triggers) g->steps_.push_back({{"tx", "page"}, {"co", t}});
    for (const auto& [kind, positions] : buildings) {
      auto* b = add<A_Guide_Building>("::guide.building." + std::to_string(++guides_));
      b->building_ = kind->name();
      b->positions_ = positions;
      g->guide_buildings_.push_back(b);
    }
    return g;
  }
  // Follows the guide on the map, as a mission start does.
  Guide_Manager& follow(A_Guide* g) {
    Guide_Manager& m = map_->guide_manager_;
    m.atom_ = g;
    m.step_ = 0;
    m.counter_ = 0;
    m.finished_ = false;
    m.positions_.clear();
    for (const A_Guide_Building* b : g->guide_buildings_) m.positions_.push_back(b->positions_);
    m.tiles_ = g->tiles_;
    m.refresh_markers();
    return m;
  }
  std::vector<int32_t> marker_frames() const {
    std::vector<int32_t> frames;
    for (Z_Scene_Item* item : map_->guide_manager_.markers_) frames.push_back(static_cast<Guide_Marker*>(item)->frame_);
    std::sort(frames.begin(), frames.end());
    return frames;
  }
  // Whether the guide's window lies over one of the page's marks on the screen.
  bool window_covers_a_mark() const {
    const Guide_Item& item = *map_->guide_item_;
    for (const Z_Scene_Item* marker : map_->guide_manager_.markers_)
      if (item.bounds_.contains(map_->scene_to_screen(marker->position_))) return true;
    return false;
  }
  // Goods of these names in the goods table, restored afterwards by the fixture's content reset.
  void goods(const std::vector<std::string>& names) {
    auto& table = game_data_->all_goods_;
    table.clear();
    for (const std::string& n : names) table.push_back(add<A_Goods>(n));
    game_data_->goods_only_count_ = static_cast<int32_t>(names.size());
  }
  int guides_ = 0;
  // The platform a test hands the map; it outlives the map, which the fixture ends.
  std::unique_ptr<Platform_Manager> platform_;
};
