// The installation's own content with the application's collection of a mission's records: every
// mission's records, collected as a new map collects them, fill the atlases and activate. Needs an
// X display (the test script runs under Xvfb) and the generated data folder.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "defs/a_build_all.h"
#include "defs/a_campaign.h"
#include "defs/a_city.h"
#include "defs/a_demand.h"
#include "defs/a_description.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_mission.h"
#include "defs/a_surface.h"
#include "sets/game_data.h"
#include "sets/mod_test_support.h"
#include "shell/z_whale.h"

namespace {

class Base_Content_Missions : public mod_test::Content_On_Display {
 protected:
  // The application collects from the content it owns: it holds the content while a case runs.
  void SetUp() override {
    mod_test::Content_On_Display::SetUp();
    if (owner().game_data_) application_.game_data_ = std::move(owner().game_data_);
  }
  void TearDown() override {
    if (application_.game_data_) owner().game_data_ = std::move(application_.game_data_);
    mod_test::Content_On_Display::TearDown();
  }
  Game_Data& data() { return *application_.game_data_; }
  void settings_back() override {
    for (Z_Var* v : {&v_ui_scale, &v_walker_size, &v_no_grid, &v_no_carpet}) v->set(v->default_value_);
  }
  Z_Atom_System& reg() { return data().atom_system_; }
  // Start-up and the rules content load, both without an error line.
  void load() {
    ASSERT_TRUE(data().init()) << ::testing::PrintToString(errors());
    ASSERT_TRUE(data().load_mods()) << ::testing::PrintToString(errors());
    ASSERT_FALSE(data().mods_skipped_);
    EXPECT_EQ(errors(), std::vector<std::string>{});
  }
  template <class T>
  T* find(const std::string& name) {
    return atom_cast<T>(reg().find_atom(name));
  }
  // Only its collection of a mission's records is used; it is never started.
  Z_Whale& application() { return application_; }

 private:
  Z_Whale application_{0, nullptr};
};

// Each mission's records, collected as a new map collects them, fill the atlases and activate, at
// the normal interface scale and at the scale of a 4K screen.
TEST_F(Base_Content_Missions, every_mission_activates_its_records) {
  for (const char* scale : {"1.0", "2.0"}) {
    SCOPED_TRACE(scale);
    TearDown();
    SetUp();
    v_ui_scale.set(scale);
    load();
    for (const char* name : {"base::mission.vl.1", "base::mission.vl.2", "base::mission.vl.3", "base::mission.vl.6"}) {
      SCOPED_TRACE(name);
      auto* mission = find<A_Mission>(name);
      ASSERT_NE(mission, nullptr);
      std::vector<Z_Atom*> records;
      application().collect_mission_atoms(records, mission);
      data().unload_mode();
      reg().set_active_atoms(records);
      ASSERT_TRUE(data().fill_mode_atlases(reg().active_atoms_, false)) << ::testing::PrintToString(errors());
      for (Z_Atom* a : reg().active_atoms_) ASSERT_TRUE(a->activate()) << a->name();
      reg().index_active_atoms();
      EXPECT_EQ(errors(), std::vector<std::string>{});
      // Material goods first, then the services.
      ASSERT_GT(data().goods_only_count_, 0);
      for (size_t id = 0; id < data().all_goods_.size(); ++id)
        EXPECT_EQ(data().all_goods_[id]->atom_inherits(AT_goods), static_cast<int32_t>(id) < data().goods_only_count_);
      for (Z_Atom* a : reg().active_atoms_) {
        if (a->atom_type() != AT_surface || a == data().red_surface_) continue;
        unsigned char r, g, b, alpha;
        al_unmap_rgba(static_cast<A_Surface*>(a)->average_color_, &r, &g, &b, &alpha);
        EXPECT_GT(r + g + b, 0) << a->name();
      }
    }
    data().unload_mode();
  }
}

// The scenario list shows the scenarios in load order: that is the order of their years. Each
// mission opens with a notice of its own, none with another mission's.
TEST_F(Base_Content_Missions, the_scenarios_follow_their_years_and_each_campaign_mission_has_its_own_opening) {
  load();
  int32_t last_year = -1;
  std::vector<const A_Event*> openings;
  for (const auto& record : reg().atoms_) {
    if (!record->atom_inherits(AT_mission)) continue;
    auto* mission = static_cast<A_Mission*>(record.get());
    if (!mission->description_) continue;
    SCOPED_TRACE(mission->name());
    if (!mission->campaign()) {
      EXPECT_GE(mission->description_->period_.x, last_year);
      last_year = mission->description_->period_.x;
      continue;
    }
    ASSERT_NE(mission->intro_event_, nullptr);
    EXPECT_EQ(std::find(openings.begin(), openings.end(), mission->intro_event_), openings.end());
    openings.push_back(mission->intro_event_);
  }
  EXPECT_GT(last_year, 0);
  EXPECT_EQ(openings.size(), 4u);
}

// Every demand of a mission or scenario can be met from each of its starts (both allow the same
// buildings): its goods are made by a building the mission allows (a worker's product, a field's
// crop or a pasture's yield), or sold by a city whose trade needs no prestige, through a warehouse
// or harbour the mission allows. Its notice names the amount and the goods and says that failing
// loses the mission, which its own notice then tells.
TEST_F(Base_Content_Missions, every_demand_can_be_met_and_tells_what_it_asks) {
  load();
  std::vector<const A_City*> cities;
  for (const auto& record : reg().atoms_)
    if (record->atom_inherits(AT_city)) cities.push_back(static_cast<const A_City*>(record.get()));
  ASSERT_FALSE(cities.empty());
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  int demands = 0;
  for (const auto& record : reg().atoms_) {
    if (!record->atom_inherits(AT_mission)) continue;
    const auto* mission = static_cast<const A_Mission*>(record.get());
    std::set<std::string> allowed;
    for (const A_Build_All* b : mission->allowed_buildings_)
      if (b) allowed.insert(b->name());
    for (const A_Demand* demand : mission->demands_) {
      ASSERT_NE(demand, nullptr);
      SCOPED_TRACE(mission->name() + ": " + demand->name());
      ++demands;
      const A_Goods* goods = demand->demand_goods_;
      ASSERT_NE(goods, nullptr);
      std::vector<std::string> makers;
      for (const A_Build_All* b : mission->allowed_buildings_) {
        if (!b) continue;
        if (!b->atom_inherits(AT_build_shrine)) continue;
        std::vector<A_Goods*> made;
        static_cast<const A_Build_Shrine*>(b)->production_goods(made);
        if (std::find(made.begin(), made.end(), goods) != made.end()) makers.push_back(b->name());
      }
      const bool trades = allowed.count("base::warehouse.store") > 0 || allowed.count("base::port.harbour") > 0;
      std::vector<std::string> sellers;
      for (const A_City* city : cities)
        if (trades && city->min_prestige_ <= 0 &&
            std::find(city->export_goods_.begin(), city->export_goods_.end(), goods) != city->export_goods_.end())
          sellers.push_back(city->name());
      EXPECT_FALSE(makers.empty() && sellers.empty())
          << goods->name() << " is neither made by an allowed building nor sold by an open city";
      ASSERT_NE(demand->event_, nullptr);
      const std::string notice = lower(demand->event_->text_);
      EXPECT_NE(notice.find(std::to_string(demand->demand_amount_) + " " + lower(goods->display_name())),
                std::string::npos)
          << "the notice names the amount and the goods: " << demand->event_->text_;
      EXPECT_NE(notice.find("mission"), std::string::npos) << "the notice says what failing costs";
      EXPECT_NE(demand->event_failed_, nullptr);
    }
  }
  EXPECT_GT(demands, 0);
}

// The campaign climbs: each mission allows at least the buildings of the one before it, and the
// years of the missions follow their order in the list.
TEST_F(Base_Content_Missions, the_campaign_climbs_from_mission_to_mission) {
  load();
  auto* campaign = find<A_Campaign>("base::campaign.vl");
  ASSERT_NE(campaign, nullptr);
  ASSERT_EQ(campaign->missions_.size(), 4u);
  for (size_t i = 1; i < campaign->missions_.size(); ++i) {
    const A_Mission* before = campaign->missions_[i - 1];
    const A_Mission* mission = campaign->missions_[i];
    ASSERT_NE(before, nullptr);
    ASSERT_NE(mission, nullptr);
    SCOPED_TRACE(mission->name());
    for (const A_Build_All* b : before->allowed_buildings_)
      EXPECT_NE(std::find(mission->allowed_buildings_.begin(), mission->allowed_buildings_.end(), b),
                mission->allowed_buildings_.end())
          << (b ? b->name() : std::string("?")) << " allowed before it, not in it";
    ASSERT_NE(before->description_, nullptr);
    ASSERT_NE(mission->description_, nullptr);
    EXPECT_EQ(before->description_->period_.y, mission->description_->period_.x);
  }
}

}  // namespace
