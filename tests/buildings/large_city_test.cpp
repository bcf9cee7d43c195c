// The proportional city of the large-city benchmark on a 400 x 400 map: four blocks of the 200 x 200
// house city, laid through the map's build path, played a while, saved under the read ceiling,
// read back to the same bytes, and played on in step with its clone. The benchmark runs the same
// checks on the 1000 x 1000 city, too long for this build.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../bench/house_city_layout.h"
#include "buildings/shrine_fixture.h"
#include "data/z_stream_file.h"

namespace {
class Large_City : public Shrine_Test {
 protected:
  void SetUp() override {
    Shrine_Test::SetUp();
    // The benchmark city's kinds: huts of two levels, the upper one asking for wheat and faith, and
    // a temple whose gleaner makes wheat, whose carrier hands it out and whose priest hands out
    // faith, none of them needing workers.
    people_->incoming_ = walker_;
    people_->leaving_ = walker_;
    low_ = add<A_House_Level>("base::cottage.low");
    low_->residents_ = 6;
    high_ = add<A_House_Level>("base::cottage.high");
    high_->residents_ = 4;
    high_->stock_ = {wheat_, faith_};
    for (A_House_Level* level : {low_, high_})
      level->masque_ = level->masque_SE_ = level->masque_SW_ = level->masque_NW_ = surface_->masque_;
    cottage_ = kind<A_Build_House>("base::cottage");
    cottage_->resident_ = people_;
    cottage_->consumption_ = 1;
    cottage_->capacity_ = 2.0f;
    cottage_->incoming_mult_ = 2;
    cottage_->levels_ = {low_, high_};
    gleaner_ = job<A_Hero_Production>("base::gleaner", 0);
    gleaner_->product_ = wheat_;
    chaplain_ = job<A_Hero_Service>("base::chaplain", 0);
    chaplain_->provide_ = faith_;
    chaplain_->walker_ = walker_;
    carrier_ = job<A_Hero_Service>("base::grain_carrier", 0);
    carrier_->provide_ = wheat_;
    carrier_->consumption_ = wheat_;
    carrier_->walker_ = walker_;
    sanctuary_ = shrine_kind("base::sanctuary");
    sanctuary_->max_heroes_ = 3;
    sanctuary_->initial_heroes_ = {gleaner_, chaplain_, carrier_};
    sanctuary_->storage_goods_ = {wheat_};
    sanctuary_->storage_capacity_ = {20};
    sanctuary_->storage_goods_ids_ = {0};
    sanctuary_->capacity_by_goods_ = {20};
    activate({grid_,   surface_, wheat_,  flour_,   bread_,    faith_,    people_,  walker_,   digger_,
              miller_, baker_,   priest_, seller_,  preacher_, road_,     plain_,   hut_,      villa_,
              temple_, low_,     high_,   cottage_, gleaner_,  chaplain_, carrier_, sanctuary_});
    end_map();
  }

  A_House_Level* low_ = nullptr;
  A_House_Level* high_ = nullptr;
  A_Build_House* cottage_ = nullptr;
  A_Hero_Production* gleaner_ = nullptr;
  A_Hero_Service* chaplain_ = nullptr;
  A_Hero_Service* carrier_ = nullptr;
  A_Build_Shrine* sanctuary_ = nullptr;
};

// The counts without the zero levels past the last house, which a whole count does not make.
std::vector<int32_t> trimmed(std::vector<int32_t> counts) {
  while (!counts.empty() && counts.back() == 0) counts.pop_back();
  return counts;
}
}  // namespace

TEST_F(Large_City, four_blocks_save_under_the_ceiling_read_back_the_same_and_play_on_in_step_with_a_clone) {
  map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, false, 0.0f);
  bench::lay_block_city(*map_, 400, road_, cottage_, sanctuary_);
  Game& g = game();
  // Four times the 200 x 200 city.
  EXPECT_EQ(g.houses_.size(), 4u * 2024u);
  EXPECT_EQ(g.shrines_.size(), 4u * 276u);
  for (int32_t t = 0; t < 900; ++t) g.update();
  ASSERT_GT(g.walkers_.size(), 1000u) << "the blocks are joined to the map's end";
  ASSERT_GT(g.total_population_, 0);

  // The index kept house by house counts what a whole count does, to the bit of each average.
  const auto by_level = g.houses_by_level_;
  const auto averages = g.level_averages_;
  g.index_houses();
  const Game& counted = g;
  ASSERT_EQ(by_level.size(), counted.houses_by_level_.size());
  for (auto a = by_level.begin(), b = counted.houses_by_level_.begin(); a != by_level.end(); ++a, ++b) {
    EXPECT_EQ(a->first, b->first);
    EXPECT_EQ(trimmed(a->second), trimmed(b->second)) << a->first->name();
  }
  ASSERT_EQ(averages.size(), counted.level_averages_.size());
  for (auto a = averages.begin(), b = counted.level_averages_.begin(); a != averages.end(); ++a, ++b) {
    EXPECT_EQ(a->second.count_, b->second.count_) << a->first->name();
    EXPECT_EQ(std::memcmp(&a->second.average_, &b->second.average_, sizeof(float)), 0) << a->first->name();
  }

  // The shrines' partner tables hold the partners within reach, not every storage building of the
  // map: the record stays a few bytes a tile and building, far under the read ceiling.
  const std::string bytes = save_map();
  EXPECT_LT(bytes.size(), size_t{400} * 400 * 64);
  EXPECT_LE(bytes.size(), max_stream_file_bytes);
  lines();
  ASSERT_TRUE(read_map(bytes)) << ::testing::PrintToString(lines());
  EXPECT_EQ(save_map(), bytes);

  map_->clone();
  EXPECT_TRUE(any_line_has(lines(), "Cloning successful."));
  for (int32_t t = 0; t < 60; ++t) map_->tick();
  EXPECT_EQ(map_->clone_frames_, 60);
  EXPECT_FALSE(any_line_has(lines(), "TE:"));
  map_->unclone();
}
