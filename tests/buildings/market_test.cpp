// The market's stalls follow its jobs in slot order, and its figures are a fresh draw from the
// game's generator at every refresh.
#include "buildings/market.h"

#include <gtest/gtest.h>

#include <set>

#include "buildings/building_fixture.h"
#include "data/game_data.h"
#include "defs/a_hero_all.h"

namespace {
class Markets : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    bread_ = add<A_Hero_Service>("base::bread_seller");
    fish_ = add<A_Hero_Service>("base::fish_seller");
    porter_ = add<A_Hero_Transport>("base::porter");
    market_ = kind<A_Build_Market>("base::market", {2, 2});
    market_->comb_size_ = 3;
    market_->comb_heroes_ = {bread_, fish_};
    market_->comb_hero_index_ = {{bread_, 1}, {fish_, 2}};
    // Three blocks of three stalls: empty, bread, fish.
    for (int i = 0; i < 9; ++i) market_->comb_masques_.push_back(masque("stall" + std::to_string(i)));
    for (int i = 0; i < 3; ++i) {
      market_->char_masques_.push_back(masque("figure" + std::to_string(i)));
      market_->char_offsets_.push_back({10 * i, 5 * i});
    }
    for (auto* list : {&market_->comb_masques_SE_, &market_->comb_masques_SW_, &market_->comb_masques_NW_})
      *list = market_->comb_masques_;
    for (auto* list : {&market_->char_masques_SE_, &market_->char_masques_SW_, &market_->char_masques_NW_})
      *list = market_->char_masques_;
    for (auto* list : {&market_->char_offsets_SE_, &market_->char_offsets_SW_, &market_->char_offsets_NW_})
      *list = market_->char_offsets_;
    market_->char_count_ = 5;
    activate({grid_, surface_, bread_, fish_, porter_, market_});
    new_map({12, 20});
  }
  int32_t masque(const std::string& name) {
    return whale_->game_data_->make_built_in_surface_masque("market/" + name).masque;
  }
  const Mode_Masque* shown(int32_t masque_id) {
    Z_Masque_Form form;
    form.set_masque(masque_id, true);
    return form.masque_;
  }

  A_Hero_Service* bread_ = nullptr;
  A_Hero_Service* fish_ = nullptr;
  A_Hero_Transport* porter_ = nullptr;
  A_Build_Market* market_ = nullptr;
};
}  // namespace

TEST_F(Markets, stalls_show_the_listed_jobs_in_slot_order) {
  struct Row {
    const char* name;
    std::vector<A_Hero_All*> slots;
    std::vector<int32_t> stalls;
  };
  const Row rows[] = {
      {"slots 0 and 2", {fish_, nullptr, bread_}, {2, 1, 0}},
      {"a kind without a stall", {porter_, bread_, nullptr}, {1, 0, 0}},
      {"more jobs than stalls", {bread_, fish_, fish_, bread_}, {1, 2, 2}},
      {"no jobs", {}, {0, 0, 0}},
  };
  for (const Row& row : rows) EXPECT_EQ(market_stall_kinds(*market_, row.slots), row.stalls) << row.name;
}

TEST_F(Markets, a_refresh_lays_the_stalls_and_shows_every_figure_once) {
  auto* market = static_cast<Market*>(map_->build(market_, {5, 10}, 0, -1));
  market->slot_kinds_ = {fish_, nullptr, bread_};
  market->refresh_graphics();
  ASSERT_EQ(market->combs_.size(), 3u);
  EXPECT_EQ(market->combs_[0].masque_, shown(market_->comb_masques_[0 + 2 * 3]));
  EXPECT_EQ(market->combs_[1].masque_, shown(market_->comb_masques_[1 + 1 * 3]));
  EXPECT_EQ(market->combs_[2].masque_, shown(market_->comb_masques_[2]));
  // More figures allowed than there are: each is shown once, at its own offset.
  ASSERT_EQ(market->chars_.size(), 3u);
  std::set<const Mode_Masque*> figures;
  for (const Z_Masque_Form& figure : market->chars_) {
    figures.insert(figure.masque_);
    const Z_Point offset = figure.position_ - market->form_.position_;
    bool known = false;
    for (size_t i = 0; i < market_->char_masques_.size(); ++i)
      known |= figure.masque_ == shown(market_->char_masques_[i]) && offset == market_->char_offsets_[i];
    EXPECT_TRUE(known);
  }
  EXPECT_EQ(figures.size(), 3u);
}

TEST_F(Markets, removing_a_job_draws_the_figures_again_from_the_generator) {
  auto* market = static_cast<Market*>(map_->build(market_, {5, 10}, 0, -1));
  market->slot_kinds_ = {bread_, fish_};
  market->refresh_graphics();
  const Z_Randomizer before = map_->game_.randomizer_;
  market->slot_kinds_ = {bread_, nullptr};
  market->refresh_graphics();
  EXPECT_FALSE(map_->game_.randomizer_ == before);
  EXPECT_EQ(market_stall_kinds(*market_, market->slot_kinds_), (std::vector<int32_t>{1, 0, 0}));
  // The same draws give the same arrangement.
  Z_Randomizer replay = before;
  std::swap(replay, map_->game_.randomizer_);
  const std::vector<Z_Masque_Form> first = market->chars_;
  market->refresh_graphics();
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].position_, market->chars_[i].position_);
}

TEST_F(Markets, a_market_is_a_shrine_with_a_transport_id) {
  auto* market = static_cast<Market*>(map_->build(market_, {5, 10}, 0, -1));
  EXPECT_EQ(map_->game_.markets_.at(market->id_), market);
  EXPECT_EQ(map_->game_.shrines_.at(market->id_), market);
  EXPECT_GE(market->transport_id(), 0);
  EXPECT_FALSE(market->has_info_layer(static_cast<int32_t>(Info_Layer::amenity)));
}
