// The guide's page that waits for a house's window moves on when the window opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/hero.h"
#include "buildings/shrine_fixture.h"
#include "buildings/warehouse.h"
#include "defs/a_guide.h"
#include "game/guide_manager.h"
#include "buildings/guide_facts_fixture.h"

TEST_F(Guide_Facts_Map, a_houses_window_moves_on_the_page_that_waits_for_it) {
  House* h = house(at(4, 4));
  Guide_Manager& m = follow("open_house");
  map_->open_building_popup(h);
  ASSERT_NE(map_->popup_, nullptr);
  EXPECT_EQ(m.step_, 1);
  // The next page waits for its button, not for windows.
  map_->open_building_popup(h);
  EXPECT_EQ(m.step_, 1);
}
