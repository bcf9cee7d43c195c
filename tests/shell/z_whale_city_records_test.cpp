// Saved games whose foreign cities or income cannot be right, read by the application with the
// real map scene: each is refused with the line that names it, the main menu shows, and the file
// stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "defs/a_city.h"
#include "defs/a_map.h"
#include "menus/menu_loading_scene.h"
#include "menus/menu_main_scene.h"

namespace {
// Gives the mission a trade map with one foreign city that exports wheat, then spoils one field of
// a running game per row and expects the load to refuse the save. The definitions must be linked
// before new_map runs, because the game's city list is made from them. Every row starts a new map,
// so a field spoiled in one row cannot cause the refusal in the next.
class City_Records : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    Tile_Scene::factory_ = nullptr;
    harbour_ = add<A_City>("base::harbour");
    harbour_->export_goods_ = {wheat_};
    // The ceiling for the saved limit: the row that stores 11 is one past it.
    harbour_->export_limits_ = {10};
    harbour_->export_prices_ = {5};
    trade_ = add<A_Map>("base::trade");
    trade_->cities_ = {harbour_};
    trade_->links_.insert(harbour_);
    harbour_->links_.insert(wheat_);
    mission_->map_ = trade_;
    mission_->links_.insert(trade_);
  }
  A_City* harbour_ = nullptr;
  A_Map* trade_ = nullptr;
};
}  // namespace

TEST_F(City_Records, a_save_whose_city_or_income_cannot_be_right_is_refused_and_left_on_disk) {
  struct Row {
    const char* name;
    std::function<void(Game&)> spoil;
    const char* line;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Row> rows = {
      {"trade mood not finite", [nan](Game& g) { g.cities_[0].trade_mood_ = nan; },
       "[City::load] Bad record field: trade_mood_."},
      {"export limit past the city's", [](Game& g) { g.cities_[0].export_limits_ = {11}; },
       "[City::load] Bad record field: export_limits_."},
      {"ship visit past the year", [](Game& g) { g.cities_[0].ship_ticks_ = {4000}; },
       "[City::load] Bad record field: ship_ticks_."},
      {"capacity without its limit", [](Game& g) { g.stats_max_export_[0] = 3; },
       "[Game::load] Bad record field: stats_max_export_."},
      {"no income year", [](Game& g) { g.revenue_.clear(); }, "[Game::load] Bad record field: revenue_."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    run({"new_map base::m1 12 12 -f"});
    whale_->switch_scene();
    ASSERT_NE(tscene(), nullptr);
    // The rows index cities_[0] without a check of their own, so the city must be there before one
    // is spoiled.
    ASSERT_EQ(tscene()->game_.cities_.size(), 1u);
    row.spoil(tscene()->game_);
    // Every row writes the same name, so if this save failed, the file of the row before would be
    // read in its place.
    ASSERT_TRUE(whale_->save_game("bad", device_local));
    const std::string bytes = vm_test::read_file(saves() + "bad.zsf");

    expect_open_refused("bad", row.line, bytes);
  }
}
