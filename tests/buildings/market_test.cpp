// The market's stalls follow the jobs in its slots, and its figures are a fresh draw from the
// game's generator at every refresh; in every other way it is a shrine.
#include "buildings/market.h"

#include <gtest/gtest.h>

#include <set>

#include "buildings/shrine_fixture.h"
#include "sets/game_data.h"
#include "defs/a_hero_all.h"

namespace {
// Sets up one market kind with known stalls and figures, then checks what a placed market shows
// and how it handles workers, goods and roads. Each stall and figure picture is made under its own
// name, so an expected picture can be given by its position in the kind's lists and compared by
// pointer. Jobs enter through install or set_hero, the market lays out combs_ and chars_ from
// them, and the tests read these two lists back. The later tests use the market through its shrine
// side: hiring, storage and transport.
class Markets : public Shrine_Test {
 protected:
  void SetUp() override {
    Shrine_Test::SetUp();
    market_ = kind<A_Build_Market>("base::market", {2, 2});
    market_->max_heroes_ = 4;
    market_->storage_goods_ = {wheat_, flour_, bread_};
    market_->storage_capacity_ = {10, 10, 10};
    market_->storage_goods_ids_ = {0, 1, 2};
    market_->capacity_by_goods_ = {10, 10, 10};
    market_->comb_size_ = 3;
    // Stall kind 1 is the seller's, 2 the priest's; the digger has no stall.
    market_->comb_heroes_ = {seller_, priest_};
    // The stall kind doubles as a block number: kind k uses masques 3k to 3k + 2, and block 0
    // serves stalls that no job fills.
    market_->comb_hero_index_ = {{seller_, 1}, {priest_, 2}};
    // Three blocks of three stalls: empty, seller, priest.
    for (int i = 0; i < 9; ++i) market_->comb_masques_.push_back(masque("stall" + std::to_string(i)));
    for (int i = 0; i < 3; ++i) {
      market_->char_masques_.push_back(masque("figure" + std::to_string(i)));
      market_->char_offsets_.push_back({10 * i, 5 * i});
    }
    // The other three views share the same lists, so the expected pictures and offsets do not
    // depend on which way the map is turned.
    for (auto* list : {&market_->comb_masques_SE_, &market_->comb_masques_SW_, &market_->comb_masques_NW_})
      *list = market_->comb_masques_;
    for (auto* list : {&market_->char_masques_SE_, &market_->char_masques_SW_, &market_->char_masques_NW_})
      *list = market_->char_masques_;
    for (auto* list : {&market_->char_offsets_SE_, &market_->char_offsets_SW_, &market_->char_offsets_NW_})
      *list = market_->char_offsets_;
    // More figures are asked for than the three that exist; the refresh test relies on this to see
    // that none is shown twice.
    market_->char_count_ = 5;
    activate({market_});
  }
  int32_t masque(const std::string& name) {
    return game_data_->make_built_in_surface_masque("market/" + name).masque;
  }
  // Resolves a masque id the way a form does, so the result can be compared by pointer with the
  // masque_ of a stall or figure.
  const Mode_Masque* shown(int32_t masque_id) {
    Z_Masque_Form form;
    form.set_masque(masque_id, true);
    return form.masque_;
  }
  Market* market(Z_Point p = origin) { return static_cast<Market*>(put(market_, p)); }
  // The stall masques the market shows, as positions in the comb masque list.
  std::vector<const Mode_Masque*> stall_pictures(const std::vector<int32_t>& kinds) {
    // Stall i keeps its place within a block and its kind picks the block. For {2, 1, 0} the
    // positions are 0 + 6 = 6, 1 + 3 = 4 and 2 + 0 = 2.
    std::vector<const Mode_Masque*> out;
    for (size_t i = 0; i < kinds.size(); ++i)
      out.push_back(shown(market_->comb_masques_[i + static_cast<size_t>(kinds[i]) * 3]));
    return out;
  }
  static std::vector<const Mode_Masque*> pictures(const Market& m) {
    std::vector<const Mode_Masque*> out;
    for (const Z_Masque_Form& stall : m.combs_) out.push_back(stall.masque_);
    return out;
  }

  A_Build_Market* market_ = nullptr;
};
}  // namespace

// Stalls fill from the left without gaps: an empty slot or a job without a stall takes no place,
// the rest stay kind 0, and a fourth job finds no stall left.
TEST_F(Markets, the_stalls_show_the_jobs_in_slot_order) {
  struct Row {
    const char* name;
    std::vector<A_Hero_All*> slots;
    std::vector<int32_t> stalls;
  };
  const Row rows[] = {
      {"slots 0 and 2", {priest_, nullptr, seller_}, {2, 1, 0}},
      {"a kind without a stall", {digger_, seller_, nullptr, priest_}, {1, 2, 0}},
      {"more jobs than stalls", {seller_, priest_, priest_, seller_}, {1, 2, 2}},
      {"no jobs", {}, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    Market* m = market();
    for (size_t i = 0; i < row.slots.size(); ++i)
      if (row.slots[i]) install(m, static_cast<int32_t>(i), row.slots[i]);
    EXPECT_EQ(market_stall_kinds(*market_, m->heroes_), row.stalls) << row.name;
    EXPECT_EQ(pictures(*m), stall_pictures(row.stalls)) << row.name;
    // Frees the tile, since the next row places its market at the same origin.
    unbuild(origin);
  }
}

TEST_F(Markets, a_refresh_shows_every_figure_once_at_its_offset) {
  Market* m = market();
  install(m, 0, priest_);
  ASSERT_EQ(m->chars_.size(), 3u);
  std::set<const Mode_Masque*> figures;
  for (const Z_Masque_Form& figure : m->chars_) {
    figures.insert(figure.masque_);
    // Figure positions are absolute, so the market's own position is taken off before comparing
    // with the kind's offsets. Picture and offset must match at the same index: figure 1 belongs
    // at {10, 5}.
    const Z_Point offset = figure.position_ - m->form_.position_;
    bool known = false;
    for (size_t i = 0; i < market_->char_masques_.size(); ++i)
      known |= figure.masque_ == shown(market_->char_masques_[i]) && offset == market_->char_offsets_[i];
    EXPECT_TRUE(known);
  }
  EXPECT_EQ(figures.size(), 3u);
}

TEST_F(Markets, removing_a_job_lays_the_stalls_again_and_draws_the_figures_from_the_generator_of_looks) {
  Market* m = market();
  install(m, 0, seller_);
  install(m, 1, priest_);
  EXPECT_EQ(pictures(*m), stall_pictures({1, 2, 0}));
  // Both generators are copied by value, so the later comparisons and the rewind work on the state
  // before the job is removed.
  const Z_Randomizer game_before = game().randomizer_;
  const Z_Randomizer before = map_->look_randomizer_;
  m->set_hero(0, nullptr);
  // What is only seen never moves the game's numbers.
  EXPECT_TRUE(game().randomizer_ == game_before);
  EXPECT_FALSE(map_->look_randomizer_ == before);
  EXPECT_EQ(pictures(*m), stall_pictures({2, 0, 0}));
  // The same draws give the same arrangement.
  const std::vector<Z_Masque_Form> first = m->chars_;
  // Rewinding the generator of looks makes the refresh repeat the draws of the removal, which must
  // give the same figures in the same order.
  map_->look_randomizer_ = before;
  m->refresh_graphics();
  ASSERT_EQ(first.size(), m->chars_.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].position_, m->chars_[i].position_);
    EXPECT_EQ(first[i].masque_, m->chars_[i].masque_);
  }
}

TEST_F(Markets, a_market_hires_and_stores_as_a_shrine) {
  people(10);
  Market* m = market();
  // A market is entered in two registers under one id, so code that walks the shrines meets it as
  // well.
  EXPECT_EQ(game().markets_.at(m->id_), m);
  EXPECT_EQ(game().shrines_.at(m->id_), m);
  EXPECT_GE(m->transport_id(), 0);
  EXPECT_FALSE(m->has_info_layer(static_cast<int32_t>(Info_Layer::amenity)));
  Hero* seller = install(m, 0, seller_);
  EXPECT_TRUE(seller->working_);
  EXPECT_EQ(game().employees_[0], 2);
  // The seller consumes bread, so the market takes it in.
  EXPECT_TRUE(m->consumption_goods_[2]);
  EXPECT_TRUE(m->can_store(2));
  m->store(2, -1);
  EXPECT_EQ(m->storage_[2], 1);
}

TEST_F(Markets, a_market_and_a_shrine_on_one_road_become_transport_partners) {
  Shrine* temple = shrine(at(0, 0));
  roads(at(-1, 1), 2, 11);
  Market* m = market(at(5, 0));
  // Asks for the way in each direction separately, as each building keeps its own distances; a
  // result below MAX_LEN means that a way was found.
  const auto way = [](const Shrine& from, Building& to) { return from.way_to(to.transport_id()); };
  EXPECT_LT(way(*m, *temple), MAX_LEN);
  EXPECT_LT(way(*temple, *m), MAX_LEN);
}
