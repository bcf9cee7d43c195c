// The baked garden scenario: the map baker built the garden with the monument tools' operations, so
// the city starts with a garden on two levels, its fountain on the lawn's edge, banners on both
// levels and both colours; it saves, reads back and saves the same bytes, and its clone keeps in
// step with it; turning the map round draws nothing from the game's generator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

#include "base_set_fixture.h"
#include "buildings/mn_warehouse.h"
#include "defs/a_goods_all.h"
#include "sets/game_data.h"
#include "defs/a_mn.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_piece.h"
#include "game/tile.h"
#include "monuments/monument.h"

namespace {
class Garden_Scenario : public Base_Set_Test {
 protected:
  Tile_Scene* open() {
    const Lines logged = step({"preview_map base::mission.scenario.garden city"});
    EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
    return map();
  }
  // The walled garden, the first of the two; the second is still empty.
  static const Monument* garden(const Tile_Scene& map) {
    return map.game_.monuments_.size() == 2 ? map.game_.monuments_.begin()->second : nullptr;
  }
  static const Monument* empty_garden(const Tile_Scene& map) {
    return map.game_.monuments_.size() == 2 ? std::next(map.game_.monuments_.begin())->second : nullptr;
  }
};
}  // namespace

TEST_F(Garden_Scenario, the_garden_stands_on_two_levels_with_its_fountain_banners_and_colours) {
  Tile_Scene* map = open();
  ASSERT_NE(map, nullptr);
  const Monument* m = garden(*map);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->atom_->name(), "base::mn.garden");
  EXPECT_EQ(m->heights_, (std::set<int32_t>{0, 18, 36}));
  EXPECT_EQ(m->group_counts_, std::vector<int32_t>{1}) << "the fountain";
  int32_t banners = 0, fountain_parts = 0, coloured = 0;
  std::set<int32_t> banner_levels;
  for (const auto& stack : m->parts_)
    for (const auto& [part, top] : stack) {
      fountain_parts += part.piece()->atom->name() == "base::mnp.fountain";
      coloured += part.color_a_ == 1 && part.color_b_ == 2;
      for (const Mn_Piece_Detail& d : part.details_) {
        ++banners;
        EXPECT_EQ(d.detail->name(), "base::mnd.banner");
        banner_levels.insert(Monument::part_bottom({part, top}));
      }
    }
  EXPECT_EQ(fountain_parts, 6);
  EXPECT_EQ(coloured, m->parts_count_) << "every part took the pair in force";
  EXPECT_EQ(banners, 2);
  EXPECT_EQ(banner_levels, (std::set<int32_t>{0, 18}));
  // Ground parts and the inner area are linked; the garden's bare front tile is not.
  for (size_t i = 0; i < m->area_.size(); ++i) {
    const bool held = m->part_above(static_cast<int32_t>(i), 0, m->parts_) || m->in_inner_area(m->area_[i]);
    EXPECT_EQ(map->tile_at(m->area_[i])->monument_, held ? m : nullptr) << i;
  }
}

TEST_F(Garden_Scenario, the_empty_garden_has_its_site_store_stocked_for_a_step_of_each_price) {
  Tile_Scene* map = open();
  ASSERT_NE(map, nullptr);
  const Monument* m = empty_garden(*map);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->parts_count_, 0);
  const Mn_Warehouse* store = m->warehouse();
  ASSERT_NE(store, nullptr);
  const auto& goods = Game_Data::instance_->atom_system_;
  auto id = [&](const char* name) { return static_cast<A_Goods*>(goods.find_atom(name))->id(); };
  EXPECT_EQ(store->stock(id("base::goods.stone")), 40);
  EXPECT_EQ(store->stock(id("base::goods.fish")), 30);
  EXPECT_EQ(store->maximum(id("base::goods.fish")), 30) << "the store takes fish, which the fountain costs";
}

TEST_F(Garden_Scenario, the_garden_saves_reads_back_the_same_and_its_clone_keeps_in_step) {
  Tile_Scene* map = open();
  ASSERT_NE(map, nullptr);
  map->game_.set_paused(false);
  for (int32_t i = 0; i < 3; ++i) map->tick();
  const std::string first = saved("one");
  lines();
  step({"load one"});
  ASSERT_NE(this->map(), nullptr);
  for (const auto& line : lines()) EXPECT_EQ(line.find("Cannot"), std::string::npos) << line;
  const std::string second = saved("two");
  expect_same_but_the_time(first, second);
  make_clone(*this->map());
  ASSERT_NE(this->map()->clone_, nullptr);
  expect_clone_in_step(*this->map(), 3600);
}

// The parts' pictures are chosen anew at every quarter turn; those are looks, drawn from the scene's
// own generator, so four turns leave the game's generator and the save as they were. The view is
// first centred on the garden's tile, as every turn leaves it, so that it comes back to the same
// offset.
TEST_F(Garden_Scenario, four_quarter_turns_leave_the_games_generator_and_the_save_as_they_were) {
  Tile_Scene* map = open();
  ASSERT_NE(map, nullptr);
  const Monument* m = garden(*map);
  ASSERT_NE(m, nullptr);
  const Z_Point p = m->pos_;
  map->center_on({(2 * p.x + std::abs(p.y % 2)) * 52 + 52, 26 * p.y + 26});
  const std::string unturned = saved("unturned");
  const Z_Randomizer before = map->game_.randomizer_;
  const Z_Randomizer looks_before = map->look_randomizer_;
  for (int32_t i = 0; i < 4; ++i) map->rotate_map(1);
  EXPECT_TRUE(map->game_.randomizer_ == before);
  EXPECT_FALSE(map->look_randomizer_ == looks_before) << "the parts drew their looks anew";
  expect_same_but_the_time(unturned, saved("turned"));
}
