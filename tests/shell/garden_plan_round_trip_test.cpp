// The base set's garden plan, built from each of its four files somewhere else on the walled
// garden's map: the monument that comes out holds the floor and part stacks of the file it was
// built from (piece ids and positions aside), whatever the turn the build order follows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base_set_fixture.h"
#include "core/z_var.h"
#include "data/z_file_device_local.h"
#include "data/z_stream_file.h"
#include "data/z_stream_memory.h"
#include "defs/a_mn.h"
#include "defs/a_mn_template.h"
#include "monuments/mn_template.h"
#include "monuments/monument.h"

namespace {
// The plan's steps are paid from a site store, which these maps do not give the garden: they are
// built as in the editor with free monuments, so the steps follow one another as the files say.
class Garden_Plan_Round_Trip : public Base_Set_Test {
 protected:
  void SetUp() override {
    Base_Set_Test::SetUp();
    free_before_ = v_editor_mn_free.value_;
    v_editor_mn_free.set("1");
  }
  void TearDown() override {
    v_editor_mn_free.set(free_before_);
    Base_Set_Test::TearDown();
  }
  Tile_Scene* free_building(const std::string& mission) {
    Tile_Scene* map = populated(mission);
    if (map) map->editor_ = true;
    return map;
  }
  std::string free_before_;
};

// A monument record's stacks in text, one line per corner and per tile, without the pieces'
// ids and positions: floors (name, top), parts (name, top, colours, details).
std::string stacks(Z_Stream& s, Z_Point size) {
  std::ostringstream out;
  for (int32_t n = 0; n < (size.x + 1) * (size.y + 1) && !s.failed(); ++n) {
    const int count = s.read_int();
    out << "corner " << n << ":";
    for (int e = 0; e < count && !s.failed(); ++e) {
      const std::string name = s.read_string();
      out << " " << name << "@" << s.read_int();
    }
    out << "\n";
  }
  const int pieces = s.read_int();
  for (int e = 0; e < pieces && !s.failed(); ++e) {
    s.read_int();
    s.read_string();
    s.read_int();
    s.read_int();
    s.read_int();
  }
  for (int32_t k = 0; k < size.x * size.y && !s.failed(); ++k) {
    const int count = s.read_int();
    out << "tile " << k << ":";
    for (int e = 0; e < count && !s.failed(); ++e) {
      const std::string name = s.read_string();
      s.read_int();
      const int32_t top = s.read_int();
      const int32_t a = s.read_int();
      const int32_t b = s.read_int();
      out << " " << name << "@" << top << " " << a << "/" << b;
      const int d = s.read_int();
      for (int j = 0; j < d && !s.failed(); ++j) {
        const int32_t slot = s.read_int();
        const std::string detail = s.read_string();
        out << " [" << slot << " " << detail << " " << s.read_int() << "]";
      }
    }
    out << "\n";
  }
  if (s.failed()) out << "cut short\n";
  return out.str();
}
}  // namespace

TEST_F(Garden_Plan_Round_Trip, each_file_builds_elsewhere_into_the_stacks_it_holds) {
  Tile_Scene* map = free_building("base::mission.scenario.garden");
  ASSERT_NE(map, nullptr);
  A_Mn_Template* plan = atom<A_Mn_Template>("base::mnt.garden");
  ASSERT_NE(plan, nullptr);
  Z_File_Device_Local device;
  for (int32_t r = 0; r < 4; ++r) {
    std::unique_ptr<Mn_Template> tool = make_mn_template();
    ASSERT_TRUE(tool->init(plan, r)) << r;
    EXPECT_GT(tool->total_, 10) << "a real design";
    // The first place, row by row, where the template tool would take it.
    Z_Point anchor{-1, -1};
    map->tool_.tmpl_ = std::move(tool);
    for (int32_t y = 0; y < map->tile_y_ && anchor.x < 0; ++y)
      for (int32_t x = 0; x < map->tile_x_ && anchor.x < 0; ++x) {
        map->tool_.tmpl_->set_position({x, y});
        if (map->check_template()) anchor = {x, y};
      }
    ASSERT_NE(anchor.x, -1) << r;
    map->tool_.tmpl_->set_position(anchor);
    Monument* m = map->create_monument(plan->monument_, anchor, map->tool_.tmpl_->file_rotation_, -1);
    m->tmpl_ = std::move(map->tool_.tmpl_);
    m->update_range_tiles();
    int ticks = 0;
    while (m->tmpl_->update(m) && ticks < 100000) ++ticks;
    EXPECT_LT(ticks, 100000) << r;
    EXPECT_TRUE(m->tmpl_->floors_.empty() && m->tmpl_->pieces_.empty() && m->tmpl_->parts_.empty()) << r;
    m->drop_template();

    Z_Stream_Memory built;
    built.open_write();
    m->save(built);
    built.close();
    built.open_read();
    auto file = device.template_data_path(*plan, r);
    ASSERT_NE(file, nullptr);
    Monument::Plan_Header header;
    ASSERT_TRUE(Monument::read_plan_header(*file, header));
    EXPECT_EQ(header.rotation, m->rotation_);
    EXPECT_EQ(stacks(built, m->size_), stacks(*file, m->size_)) << "rotation " << r;
    file->close();
    map->remove_monument(m, false);
  }
}

TEST_F(Garden_Plan_Round_Trip, a_clone_made_during_a_detail_step_runs_on_like_its_source) {
  Tile_Scene* map = free_building("base::mission.scenario.garden_plan");
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->game_.monuments_.size(), 1u);
  Monument* m = map->game_.monuments_.begin()->second;
  ASSERT_NE(m->tmpl_, nullptr);
  // On to the ground banner's short step, a few ticks in.
  for (int ticks = 0; ticks < 20000 && m->tmpl_ && !(m->tmpl_->period_ == 15 && m->tmpl_->timer_ > 2); ++ticks)
    play(*map, 1);
  ASSERT_NE(m->tmpl_, nullptr);
  ASSERT_EQ(m->tmpl_->period_, 15);
  lines();
  make_clone(*map);
  // The clone's plan takes the short step up again: both begin the terrace's floors together.
  expect_clone_in_step(*map, 400);
}

// The editor's map file saved at many points of the build (during floor and detail steps, between
// levels), reopened and saved again gives the same bytes, and each reopened map builds on until
// the plan finishes the garden.
TEST_F(Garden_Plan_Round_Trip, the_map_saved_during_the_build_reopens_to_the_same_bytes_and_builds_on) {
  const std::string open = "edit_map base::mission.scenario.garden_plan city";
  const std::string file = copy_ + "maps/_scenarios/mission.scenario.garden_plan.city.zsf";
  Lines logged = step({open});
  EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
  int rounds = 0;
  bool finished = false;
  for (; rounds < 200 && !finished; ++rounds) {
    Tile_Scene* map = this->map();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->game_.monuments_.size(), 1u);
    const Monument* m = map->game_.monuments_.begin()->second;
    ASSERT_NE(m->tmpl_, nullptr) << "round " << rounds;
    const Mn_Template plan = *m->tmpl_;
    const int32_t parts = m->parts_count_;
    step({"save_map city"});
    const std::string first = vm_test::read_file(file);
    ASSERT_GT(vm_test::save_header_size(first), 0u);

    logged = step({open});
    EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
    map = this->map();
    ASSERT_NE(map, nullptr);
    m = map->game_.monuments_.begin()->second;
    ASSERT_NE(m->tmpl_, nullptr) << "round " << rounds << ::testing::PrintToString(logged);
    EXPECT_EQ(m->parts_count_, parts);
    EXPECT_EQ(m->tmpl_->timer_, plan.timer_) << "round " << rounds;
    EXPECT_EQ(m->tmpl_->period_, plan.period_) << "round " << rounds;
    EXPECT_EQ(m->tmpl_->current_height_, plan.current_height_) << "round " << rounds;
    step({"save_map city"});
    const std::string second = vm_test::read_file(file);
    ASSERT_EQ(first.size(), second.size()) << "round " << rounds;
    ASSERT_EQ(vm_test::save_difference(first, second), first.size()) << "round " << rounds;

    // On by a varying stretch, so that the saves fall on every kind of moment.
    map->game_.set_paused(false);
    play(*map, 31 + 17 * (rounds % 5));
    finished = m->finished_;
  }
  EXPECT_TRUE(finished) << rounds << " rounds";
  EXPECT_GT(rounds, 20);
}
