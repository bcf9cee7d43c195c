// Saved maps whose tiles carry water, pollution, amenity or pollution block no spread can give:
// each is refused with one line naming the tiles, the main menu shows, the file stays as it was,
// and the good save still loads with its values.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "content_fixture.h"
#include "game/tile.h"
#include "menus/menu_main_scene.h"
#include "support/test_home.h"

namespace {
class Water_Records : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    Tile_Scene::factory_ = nullptr;
  }
  Tile& tile() { return *tscene()->tile_at({6, 8}); }
};
}  // namespace

TEST_F(Water_Records, tiles_with_values_no_spread_gives_are_refused_and_the_good_save_still_loads) {
  editor_map();
  tile().pollution_ = 2.5f;
  tile().amenity_ = 1.25f;
  tile().pollution_block_ = 0.5f;
  const std::string good = save("good");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::function<void(Tile&)> change;
  };
  const Case cases[] = {
      {"water below 0", [](Tile& t) { t.water_ = -1; }},
      {"pollution below 0", [](Tile& t) { t.pollution_ = -0.5f; }},
      {"pollution not a number", [&](Tile& t) { t.pollution_ = nan; }},
      {"endless amenity", [&](Tile& t) { t.amenity_ = inf; }},
      {"block not a number", [&](Tile& t) { t.pollution_block_ = nan; }},
  };
  const std::string line = "[Tile_Scene::load] Bad record field: tiles.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor_map();
    c.change(tile());
    const std::string bytes = save("bad");
    expect_open_refused("bad", line, bytes);
  }
  ASSERT_NE(open_save("good"), nullptr);
  EXPECT_EQ(tile().pollution_, 2.5f);
  EXPECT_EQ(tile().amenity_, 1.25f);
  EXPECT_EQ(tile().pollution_block_, 0.5f);
  EXPECT_EQ(vm_test::read_file(saves() + "good.zsf"), good);
}
