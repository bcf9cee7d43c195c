// The yearly goods statistics: capacity figures counted at twice the rate, the year's roll-over
// and the export income kept over the last years with its average; a read map's capacity figures
// against what its buildings hold.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "buildings/agro.h"
#include "buildings/shrine_fixture.h"
#include "defs/a_build_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_house_level.h"
#include "game/map_fixture.h"

namespace {
class Game_Stats : public Map_Test {
 protected:
  void SetUp() override {
    Map_Test::SetUp();
    activate({grid_, surface_, wheat_});
    EXPECT_TRUE(wheat_->activate());
    new_map({8, 8});
  }
  Game& game() { return map_->game_; }
};
}  // namespace

TEST_F(Game_Stats, capacity_figures_count_twice_the_rate_truncated) {
  const int32_t w = wheat_->id();
  struct Row {
    float x;
    int32_t added;
  };
  game().stats_max_production_[static_cast<size_t>(w)] = 10;
  for (const Row& row : {Row{4.5f, 9}, Row{0.5f, 1}, Row{-0.5f, -1}, Row{0.4f, 0}}) {
    const int32_t before = game().stats_max_production_[static_cast<size_t>(w)];
    game().add_stats_max_production(w, row.x);
    EXPECT_EQ(game().stats_max_production_[static_cast<size_t>(w)] - before, row.added) << row.x;
    const int32_t consumption = game().stats_max_consumption_[static_cast<size_t>(w)];
    game().add_stats_max_consumption(w, 4.5f);
    EXPECT_EQ(game().stats_max_consumption_[static_cast<size_t>(w)] - consumption, 9);
  }
}

TEST_F(Game_Stats, the_year_change_keeps_four_years_of_income_and_last_years_figures) {
  Game& g = game();
  g.revenue_ = {0, 0, 0, 30};
  g.stats_production_[0] = 5;
  g.stats_consumption_[0] = 6;
  g.stats_import_[0] = 7;
  g.stats_export_[0] = 8;
  g.stats_max_import_[0] = 9;
  g.stats_max_production_[0] = 10;
  g.new_year();
  EXPECT_EQ(g.revenue_, (std::vector<int32_t>{0, 0, 30, 0}));
  EXPECT_EQ(g.average_revenue(), 10);
  EXPECT_EQ(g.stats_last_production_[0], 5);
  EXPECT_EQ(g.stats_last_consumption_[0], 6);
  EXPECT_EQ(g.stats_last_import_[0], 7);
  EXPECT_EQ(g.stats_last_export_[0], 8);
  EXPECT_EQ(g.stats_last_max_import_[0], 9);
  EXPECT_EQ(g.stats_last_max_production_[0], 10);
  for (const std::vector<int32_t>* flow :
       {&g.stats_production_, &g.stats_consumption_, &g.stats_import_, &g.stats_export_})
    EXPECT_EQ((*flow)[0], 0);
  EXPECT_EQ(g.stats_max_import_[0], 9);
  EXPECT_EQ(g.stats_max_production_[0], 10);
  for (const int32_t income : {60, 90, 120}) {
    g.revenue_.back() = income;
    g.new_year();
  }
  EXPECT_EQ(g.revenue_, (std::vector<int32_t>{60, 90, 120, 0}));
  EXPECT_EQ(g.average_revenue(), 90);
  g.revenue_ = {70};
  EXPECT_EQ(g.average_revenue(), 0);
}

// ---- The capacity figures of a read map ----

namespace {
// A small city of hand-made records: houses whose levels ask for goods and a service (two levels
// list bread, one faith, whose preacher consumes bread), a workshop with a baker and a priest, a
// stopped one with a digger, and a farm with a farmer and three fields.
class Capacity_Record : public Shrine_Test {
 protected:
  void SetUp() override {
    Shrine_Test::SetUp();
    for (int i = 0; i < 3; ++i) {
      A_House_Level* level = add<A_House_Level>("base::home.level" + std::to_string(i));
      level->masque_ = level->masque_SE_ = level->masque_SW_ = level->masque_NW_ = surface_->masque_;
      level->residents_ = 4;
      levels_.push_back(level);
    }
    levels_[0]->stock_ = {wheat_};
    levels_[1]->stock_ = {flour_, bread_};
    levels_[2]->stock_ = {bread_, faith_};
    home_ = kind<A_Build_House>("base::home");
    home_->capacity_ = 2.0f;
    home_->consumption_ = 6;
    home_->levels_ = levels_;
    wheatfield_ = kind<A_Build_Field>("base::wheatfield");
    wheatfield_->crop_ = wheat_;
    for (auto& rotations : wheatfield_->state_masques_) rotations.fill(surface_->masque_);
    farmer_ = job<A_Hero_Farmer>("base::farmer", 2);
    farm_ = shrine_kind("base::farm");
    std::vector<Z_Atom*> active{grid_,   surface_, wheat_,  flour_, bread_,  faith_,  people_,
                                walker_, digger_,  miller_, baker_, priest_, seller_, preacher_,
                                road_,   plain_,   hut_,    villa_, temple_};
    for (A_House_Level* level : levels_) active.push_back(level);
    for (Z_Atom* a : std::initializer_list<Z_Atom*>{home_, wheatfield_, farmer_, farm_}) active.push_back(a);
    activate(active);
    // The service inputs follow the active jobs.
    end_map();
    new_map({20, 30});
    people(1000);
  }

  House* home(Z_Point p, int32_t level) {
    auto* h = static_cast<House*>(put(home_, p));
    while (h->current_level_id_ < level) h->level_up();
    return h;
  }
  // Houses on every level, two workshops (one stopped) and a farm with its fields.
  void build_city() {
    home(at(-3, 3), 0);
    home(at(-1, 3), 1);
    home(at(1, 3), 2);
    Shrine* workshop = shrine(at(-2, 0));
    install(workshop, 0, baker_);
    install(workshop, 1, priest_);
    install(workshop, 2, preacher_);
    Shrine* idle = shrine(at(5, 0));
    install(idle, 0, digger_);
    idle->set_stopped(true);
    Shrine* farm = shrine(origin, farm_);
    install(farm, 0, farmer_);
    for (int32_t k = 0; k < 3; ++k) farm->attach_agro(static_cast<Agro*>(put(wheatfield_, at(1, -2 + k))));
  }
  int32_t& production(const A_Goods_All* goods) {
    return game().stats_max_production_[static_cast<size_t>(goods->id())];
  }
  int32_t& consumption(const A_Goods_All* goods) {
    return game().stats_max_consumption_[static_cast<size_t>(goods->id())];
  }

  std::vector<A_House_Level*> levels_;
  A_Build_House* home_ = nullptr;
  A_Build_Field* wheatfield_ = nullptr;
  A_Hero_Farmer* farmer_ = nullptr;
  A_Build_Shrine* farm_ = nullptr;
};
}  // namespace

TEST_F(Capacity_Record, the_buildings_of_a_built_city_hold_its_figures_and_its_record_reads_back_alike) {
  build_city();
  // The baker makes bread of wheat and flour, the priest faith, the farmer's three fields wheat;
  // the stopped digger counts nothing.
  EXPECT_EQ(production(bread_), 9);
  EXPECT_EQ(production(faith_), 4);
  EXPECT_EQ(production(wheat_), 3);
  const Game::Capacity_Figures counted = game().capacity_from_buildings();
  EXPECT_EQ(counted.production, game().stats_max_production_);
  EXPECT_EQ(counted.consumption, game().stats_max_consumption_);
  const std::string first = save_map();
  ASSERT_TRUE(read_map(first, true)) << ::testing::PrintToString(lines());
  EXPECT_EQ(lines(), Lines{});
  EXPECT_EQ(save_map(), first);
  // Taking every building away brings every figure back to nothing.
  std::vector<Building*> all;
  for (const auto& [id, b] : game().buildings_)
    if (!b->get_atom()->atom_inherits(AT_build_field)) all.push_back(b);
  for (Building* b : all) map_->remove_building(b, false);
  for (const int32_t figure : game().stats_max_production_) EXPECT_EQ(figure, 0);
  EXPECT_EQ(consumption(wheat_), 0);
  EXPECT_EQ(consumption(flour_), 0);
}

// A house taken away after rising to where two of its levels list bread leaves its second count
// behind: the record holds more than the buildings, as play made it, and reads back.
TEST_F(Capacity_Record, consumption_left_by_a_house_taken_away_reads_back) {
  build_city();
  House* risen = home(at(3, 3), 1);
  map_->remove_building(risen, false);
  const Game::Capacity_Figures counted = game().capacity_from_buildings();
  EXPECT_GT(consumption(bread_), counted.consumption[static_cast<size_t>(bread_->id())]);
  const std::string first = save_map();
  ASSERT_TRUE(read_map(first, true)) << ::testing::PrintToString(lines());
  EXPECT_EQ(save_map(), first);
}

TEST_F(Capacity_Record, figures_the_buildings_do_not_hold_are_refused) {
  struct Row {
    const char* name;
    std::function<void()> spoil;
    const char* line;
  };
  const std::vector<Row> rows = {
      {"production short of the jobs", [this] { production(bread_) -= 9; },
       "[Game::load] Bad record field: stats_max_production_ (base::bread: 0 in the record, 9 from the buildings)."},
      {"production short of the fields", [this] { production(wheat_) = 2; },
       "[Game::load] Bad record field: stats_max_production_ (base::wheat: 2 in the record, 3 from the buildings)."},
      {"production beyond the jobs", [this] { production(faith_) += 1; },
       "[Game::load] Bad record field: stats_max_production_ (base::faith: 5 in the record, 4 from the buildings)."},
      {"production of a stopped shrine", [this] { production(wheat_) += 9; },
       "[Game::load] Bad record field: stats_max_production_ (base::wheat: 12 in the record, 3 from the buildings)."},
      {"consumption short of the houses", [this] { consumption(flour_) -= 1; },
       "[Game::load] Bad record field: stats_max_consumption_ (base::flour: 44 in the record, 45 from the "
       "buildings)."},
      {"no consumption at all", [this] { consumption(bread_) = 0; },
       "[Game::load] Bad record field: stats_max_consumption_ (base::bread: 0 in the record, 84 from the "
       "buildings)."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (map_) end_map();
    new_map({20, 30});
    build_city();
    row.spoil();
    const std::string bytes = save_map();
    lines();
    EXPECT_FALSE(read_map(bytes, true));
    EXPECT_EQ(lines(), Lines{row.line});
  }
}
