// The guide's pages that count what the map shows: the bar's presses, the opening notice and the
// adviser's pages.
#include <gtest/gtest.h>

#include <set>

#include "advisers/adviser.h"
#include "data/z_stream_memory.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_guide.h"
#include "defs/a_mission.h"
#include "game/guide_manager.h"
#include "game/map_input_fixture.h"
#include "hud/hud_top.h"
#include "hud/z_item_event.h"
#include "platform/platform_manager.h"
#include "core/z_var.h"

namespace {

// The platform's achievements, kept in memory.
class Memory_Platform : public Platform_Manager {
 public:
  bool storage_supported() override { return false; }
  bool workshop_supported() override { return false; }
  void set_stat(const std::string&, int) override {}
  int get_stat(const std::string&) override { return 0; }
  void unlock_achievement(const std::string& key, int) override { unlocked_.insert(key); }
  bool is_achievement_unlocked(const std::string& key) override { return unlocked_.count(key) != 0; }
  std::set<std::string> unlocked_;
};

Guide_Facts test_facts;
Guide_Facts read_test_facts() { return test_facts; }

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
  // Goods of these names in the goods table, restored afterwards by the fixture's content reset.
  void goods(const std::vector<std::string>& names) {
    auto& table = game_data_->all_goods_;
    table.clear();
    for (const std::string& n : names) table.push_back(add<A_Goods>(n));
    game_data_->goods_only_count_ = static_cast<int32_t>(names.size());
  }
  int guides_ = 0;
};
}  // namespace

TEST_F(Guide_Map, counting_triggers_advance_at_their_threshold) {
  struct Row {
    const char* trigger;
    std::function<void(Tile_Scene&)> act;
    int acts_before;
  };
  const Row rows[] = {
      {"speed_keys",
       [](Tile_Scene& s) {
         int id = static_cast<int>(Signal::speed_up);
         s.on_signal_up(id);
       },
       1},
      {"pause", [](Tile_Scene& s) { s.game_.set_paused(!s.game_.paused_); }, 1},
      {"zoom_mouse",
       [](Tile_Scene& s) {
         const float step = static_cast<float>(v_zoom_speed.float_value());
         s.zoom_at_mouse(s.zoom_ > 1.0f ? -step : step, 0);
       },
       11},
      {"info_layer", [](Tile_Scene& s) { s.set_info_layer(0); }, 0},
      {"speed_buttons", [](Tile_Scene& s) { s.hud_top_->press_speed_button(1); }, 1},
      {"speed_e",
       [](Tile_Scene& s) {
         int id = static_cast<int>(Signal::speed_up_hold);
         s.on_signal_held(id);
       },
       59},
  };
  for (const Row& row : rows) {
    Guide_Manager& m = follow(guide({row.trigger, "continue"}));
    for (int i = 0; i < row.acts_before; ++i) row.act(*map_);
    EXPECT_EQ(m.step_, 0) << row.trigger;
    row.act(*map_);
    EXPECT_EQ(m.step_, 1) << row.trigger;
    map_->set_info_layer(-1);
  }
}

TEST_F(Guide_Map, the_opening_notice_and_the_adviser_pages_advance_their_pages) {
  // Closing the mission's opening notice shows the guide's window and moves past its page quietly.
  Guide_Manager& m = follow(guide({"intro_event", "open_map", "open_tutorial", "continue"}));
  ASSERT_EQ(map_->guide_item_, nullptr);
  Z_Item_Event* notice = map_->add_floating_item(add<A_Event>("base::intro"), 4, nullptr);
  const int sounds = sounds_;
  notice->on_button(0);
  EXPECT_EQ(m.step_, 1);
  EXPECT_NE(map_->guide_item_, nullptr);
  EXPECT_EQ(sounds_, sounds) << "no guide sound for the notice's page";
  // An adviser page of another kind does not count; the page's own does.
  map_->adviser_->show_tab(Adviser::tab_stats);
  EXPECT_EQ(m.step_, 1);
  map_->adviser_->show_tab(Adviser::tab_trade);
  EXPECT_EQ(m.step_, 2);
  map_->adviser_->open_tab(Adviser::tab_tutorial, nullptr);
  EXPECT_EQ(m.step_, 3);
}
