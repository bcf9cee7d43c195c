// The installation's own content with the application's collection of a mission's records: every
// mission's records, collected as a new map collects them, fill the atlases and activate. Needs an
// X display (the test script runs under Xvfb) and the generated data folder.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

}  // namespace
