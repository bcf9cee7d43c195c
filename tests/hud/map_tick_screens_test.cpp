// The map's tick as the screens follow it: the top bar after the game, the adviser's shown page, and
// the mission's opening notice at the first tick.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "advisers/adviser.h"
#include "defs/a_event.h"
#include "defs/a_mission.h"
#include "core/geometry_test_util.h"
#include "hud/hud_top.h"
#include "hud/z_item_event.h"
#include "game/map_fixture.h"
#include "game/map_tick_fixture.h"

namespace {
// A top bar that notes the game's day at each of its updates.
class Recording_Top : public HUD_Top {
 public:
  using HUD_Top::HUD_Top;
  // The base update is not called: the bar just stores the day as it stands when the tick reaches
  // it, which exposes the order inside the tick.
  void update() override { days_.push_back(tscene()->game_.day_); }
  std::vector<int32_t> days_;
};

class Counting_Page : public Adviser_Page {
 public:
  Counting_Page() : Adviser_Page({0, 0}) {}
  void update() override { ++updates_; }
  int updates_ = 0;
};
}  // namespace

TEST_F(Map_Tick, the_game_moves_before_the_top_bar_follows) {
  Tile_Scene& map = new_map({10, 10});
  auto top = std::make_unique<Recording_Top>(Z_Point{1920, 1080});
  // The plain pointer is taken before the move below hands the bar to the map.
  Recording_Top* recording = top.get();
  map.hud_top_ = map.add_ui_item_as(std::move(top));
  map.tick();
  map.tick();
  // Each tick moves the game by one day before the bar is updated. In the opposite order the bar
  // would lag a day behind and note 0 and 1.
  EXPECT_EQ(recording->days_, (std::vector<int32_t>{1, 2}));
}

TEST_F(Map_Tick, the_first_tick_of_a_mission_applies_its_start) {
  struct Row {
    const char* name;
    float difficulty;
    bool pending;
  };
  // A difficulty of 0 leaves no employees pending after the start, while 0.2 does.
  const Row rows[] = {{"normal", 0.0f, false}, {"harder", 0.2f, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Tile_Scene& map = mission_map(row.difficulty);
    // The year is changed after the map is made, so a start year of 7 shows that it is taken at
    // the first tick and not at creation.
    map.game_.year_ = 7;
    map.tick();
    EXPECT_FALSE(map.game_.start_pending_);
    EXPECT_EQ(map.game_.start_year_, 7);
    EXPECT_EQ(map.game_.difficulty_, row.difficulty);
    EXPECT_EQ(map.game_.employees_pending_, row.pending);
    EXPECT_TRUE(map.floating_items_.empty());
    end_map();
  }
}

TEST_F(Map_Tick, a_mission_opens_with_its_intro_notice_but_the_editor_does_not) {
  A_Event* intro = add<A_Event>("base::intro");
  mission_->intro_event_ = intro;
  Tile_Scene& editor = new_map({10, 10});
  editor.tick();
  // A tick in the editor leaves the start pending, and the intro notice does not appear there.
  EXPECT_TRUE(editor.game_.start_pending_);
  EXPECT_TRUE(editor.floating_items_.empty());
  end_map();

  Tile_Scene& map = mission_map(0.0f);
  map.tick();
  ASSERT_EQ(map.floating_items_.size(), 1u);
  EXPECT_EQ(as_event(map.floating_items_[0])->event_, intro);
  EXPECT_EQ(as_event(map.floating_items_[0])->type_, 4);
  map.tick();
  // The first tick used up the pending start, so a second one adds no further notice.
  EXPECT_EQ(map.floating_items_.size(), 1u);
  mission_->intro_event_ = nullptr;
}

TEST_F(Map_Tick, only_the_adviser_on_screen_updates_its_page) {
  Tile_Scene& map = new_map({10, 10});
  Adviser& adviser = *map.adviser_;
  // The tabs get their slots here, and slot 2 alone is filled, so a page is there to count its
  // updates while slot 3 stays empty.
  adviser.tabs_.resize(Adviser::tab_count);
  auto page = std::make_unique<Counting_Page>();
  Counting_Page* shown = page.get();
  adviser.tabs_[2] = std::move(page);
  adviser.active_tab_ = 2;
  map.tick();
  // The active page exists, but the adviser is still parked off screen, so the tick passes it by.
  EXPECT_EQ(shown->updates_, 0);

  adviser.move({0, 1000000});
  map.tick();
  EXPECT_EQ(shown->updates_, 1);
  // With the adviser in view, the tick needs a page in the active slot; the empty slot 3 ends in a
  // failed check.
  adviser.active_tab_ = 3;
  EXPECT_EQ(failed_check_code([&] { map.tick(); }), "tabs_[active_tab_]");
}
