// Placing and removing as the screens show it: the money notices in play, and the minimap that a
// map being read leaves alone.
#include <gtest/gtest.h>

#include "buildings/building_fixture.h"
#include "buildings/building_kinds.h"
#include "defs/a_event.h"
#include "defs/a_mission.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "core/tiles_geometry_impl.h"
#include "hud/minimap.h"
#include "game/popup.h"
#include "monuments/monument.h"
#include "game/placing_fixture.h"

// Checks what a purchase or removal does to money, floating notices and the minimap, depending on
// whether the map is in play, in the editor or being read. A Loading object switches its map to
// reading for as long as it lives, so its scope decides which checks fall under it. Zero still
// allows building, while -1 refuses even a road.
TEST_F(Placing, money_below_zero_refuses_in_play_and_is_not_looked_at_while_loading) {
  Tile_Scene& map = new_play_map({12, 20});
  map.game_.money_ = 0;
  EXPECT_EQ(map.free2build(hall_, {5, 8}, 0), 1);
  map.game_.money_ = -1;
  EXPECT_EQ(map.free2build(hall_, {5, 8}, 0), 0);
  EXPECT_EQ(map.free2build(road_, {5, 8}, 0), 0);
  Loading loading(map);
  EXPECT_EQ(map.free2build(hall_, {5, 8}, 0), 1);
}

TEST_F(Placing, money_events_show_in_play_once_each_and_never_in_the_editor) {
  mission_->money_events_ = {add<A_Event>("base::broke"), add<A_Event>("base::broker")};
  hall_->price_ = 25;
  new_play_map({12, 20});
  Game& game = map_->game_;
  game.money_ = 5;
  put(hall_, {5, 8});
  EXPECT_EQ(game.money_, -20);
  EXPECT_EQ(game.money_event_index_, 1);
  EXPECT_EQ(map_->floating_items_.size(), 1u);
  // Back to 0, so the next hall crosses below zero again (0 - 25 = -25) and brings the second
  // event.
  game.money_ = 0;
  put(hall_, {5, 12});
  EXPECT_EQ(game.money_event_index_, 2);
  // Both events are used up, so a third crossing leaves the index at 2.
  game.money_ = 0;
  put(hall_, {5, 16});
  EXPECT_EQ(game.money_event_index_, 2);
  EXPECT_EQ(map_->floating_items_.size(), 2u);
  end_map();

  new_map({12, 20});
  map_->game_.money_ = 5;
  put(hall_, {5, 8});
  EXPECT_EQ(map_->game_.money_, -20);
  EXPECT_EQ(map_->game_.money_event_index_, 0);
  EXPECT_TRUE(map_->floating_items_.empty());
}

TEST_F(Placing, a_map_being_read_pays_nothing_and_leaves_the_minimap_alone) {
  new_play_map({12, 20});
  map_->game_.money_ = 50;
  Minimap* minimap = map_->minimap_;
  minimap->refresh_countdown_ = -1;
  {
    // The inner block ends the reading before the road is placed below.
    Loading loading(*map_);
    Building* hall = put(hall_, {5, 8});
    map_->remove_building(hall, true);
  }
  EXPECT_EQ(map_->game_.money_, 50);
  EXPECT_TRUE(minimap->dirty_tiles_.empty());
  EXPECT_EQ(minimap->refresh_countdown_, -1);
  // Outside the block, one road tile marks one dirty tile and moves the countdown from idle -1 to
  // 1.
  put(road_, {2, 4});
  EXPECT_EQ(minimap->dirty_tiles_.size(), 1u);
  EXPECT_EQ(minimap->refresh_countdown_, 1);
}
