// The house window over a play map: it shows its house and follows the house's level.
#include <gtest/gtest.h>

#include "buildings/house_fixture.h"
#include "hud/house_popup.h"
#include "hud/hud_screens.h"

namespace {
// The houses' fixture notes notices with screens of its own; this map shows the real ones.
class Houses : public House_Test {
 protected:
  void SetUp() override {
    House_Test::SetUp();
    HUD_Screens::install();
  }
};
}  // namespace

TEST_F(Houses, the_house_window_shows_its_house_and_redraws_its_picture_when_the_level_changes) {
  city();
  House* h = house(at(0, -1));
  map_->open_building_popup(h);
  auto* window = dynamic_cast<House_Popup*>(map_->popup_);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->source(), h);
  EXPECT_EQ(window->shown_level_, 0);
  raise(h, 1);
  EXPECT_EQ(window->shown_level_, 1);
  EXPECT_EQ(window->picture_refreshes_, 1);
  // While open the house pulses; closed, it is white again.
  window->update();
  window->update();
  EXPECT_LT(h->tint_.b, 1.0f);
  map_->close_popup();
  EXPECT_EQ(h->tint_.b, 1.0f);
  EXPECT_EQ(map_->popup_, nullptr);
}
