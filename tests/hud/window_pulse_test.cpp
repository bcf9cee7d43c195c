// A building window pulses the tint of the building it shows, counted in ticks the game ran since
// the window opened, and gives the building its plain colour back when it closes.
#include <gtest/gtest.h>

#include "buildings/shrine_fixture.h"
#include "buildings/warehouse.h"
#include "game/popup.h"

namespace {
class Window_Pulse : public Shrine_Test {
 protected:
  void SetUp() override {
    Shrine_Test::SetUp();
    store_ = kind<A_Build_Warehouse>("base::store", {2, 2});
    store_->positions_ = {{60, 30}};
    store_->positions_SE_ = store_->positions_SW_ = store_->positions_NW_ = store_->positions_;
    activate({store_});
    store_->capacity_by_goods_ = {0, 0, 0};
  }
  A_Build_Warehouse* store_ = nullptr;
};
}  // namespace

TEST_F(Window_Pulse, the_shown_building_pulses_from_its_opening_tick_and_turns_white_on_closing) {
  struct Step {
    int32_t after;  // ticks since the window opened
    float grey;
    float alpha;
  };
  // Brightest when it opens, darkest half a period on; a counter read back below the opening tick
  // stays within the same range.
  const Step steps[] = {{0, 0.85f, 0.725f}, {1, 0.845f, 0.7158333f}, {30, 0.7f, 0.45f},
                        {60, 0.85f, 0.725f}, {-1, 0.845f, 0.7158333f}};
  const struct {
    const char* name;
    A_Build_All* kind;
  } rows[] = {{"house", hut_}, {"shrine", temple_}, {"warehouse", store_}};
  int32_t column = 2;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Building* building = put(row.kind, {column, 14});
    column += 4;
    ASSERT_NE(building, nullptr);
    const int32_t opened = 100;
    map_->game_.running_frame_counter_ = opened;
    map_->open_building_popup(building);
    ASSERT_NE(map_->popup_, nullptr);
    ASSERT_EQ(map_->popup_->source(), building);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.after);
      map_->game_.running_frame_counter_ = opened + step.after;
      map_->popup_->update();
      EXPECT_NEAR(building->tint_.r, step.grey, 1e-5f);
      EXPECT_NEAR(building->tint_.g, step.grey, 1e-5f);
      EXPECT_NEAR(building->tint_.b, step.grey, 1e-5f);
      EXPECT_NEAR(building->tint_.a, step.alpha, 1e-5f);
    }
    map_->close_popup();
    EXPECT_EQ(building->tint_.r, 1.0f);
    EXPECT_EQ(building->tint_.a, 1.0f);
  }
}
