// A saved map with a monument and a guide: it reads back whole, and each bad monument or guide
// row put into it is refused with a line naming it, the damaged-file lines and the main menu,
// never a failed check, and the file on disk stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "content_fixture.h"
#include "core/tiles_geometry_impl.h"
#include "defs/a_guide.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "menus/menu_loading_scene.h"
#include "menus/menu_main_scene.h"
#include "monuments/monument.h"

namespace {
class Monument_Guide_Saves : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    Tile_Scene::factory_ = nullptr;
    grid_->supported_subsoils_ = "gG";
    category_ = add<A_Mn_Category>("base::mn.category.small");
    category_->max_size_ = {5, 4};
    category_->min_size_ = {3, 2};
    mn_ = add<A_Mn>("base::mn.obelisk");
    mn_->category_ = category_;
    mn_->links_.insert(category_);
    mission_->links_.insert(mn_);
    guide_ = add<A_Guide>("::guide.test");
    guide_->steps_ = {{{"co", "continue"}}, {{"co", "0"}}};
    auto* building = add<A_Guide_Building>("::guide.test.building");
    building->building_ = "base::road";
    building->positions_ = {{4, 6}};
    guide_->guide_buildings_ = {building};
  }

  // An editor map of m1 with one monument and a guide on its second page, saved as "made".
  std::string made() {
    run({"new_map base::m1 16 16 -f"});
    whale_->switch_scene();
    Tile_Scene* map = tscene();
    EXPECT_NE(map, nullptr);
    anchor_ = {8, 12};
    EXPECT_TRUE(map->can_place_template(anchor_, 0, mn_));
    map->create_monument(mn_, anchor_, 0, -1)->update_range_tiles();
    Guide_Manager& guide = map->guide_manager_;
    guide.atom_ = guide_;
    guide.step_ = 1;
    guide.positions_ = {{{4, 6}}};
    EXPECT_TRUE(whale_->save_game("made", device_local));
    return vm_test::read_file(saves() + "made.zsf");
  }
  // Opens the save; the lines logged, or empty when the scene loaded.
  Lines open(const std::string& name) {
    lines();
    EXPECT_TRUE(whale_->open_save_file(name, device_local));
    whale_->switch_scene();
    return lines();
  }

  A_Mn_Category* category_ = nullptr;
  A_Mn* mn_ = nullptr;
  A_Guide* guide_ = nullptr;
  Z_Point anchor_;
};

void put_int(std::string& bytes, size_t at, int32_t value) {
  const std::string raw = le_int(value);
  bytes.replace(at, 4, raw);
}
}  // namespace

TEST_F(Monument_Guide_Saves, the_monument_and_the_guide_read_back_and_save_the_same) {
  const std::string bytes = made();
  put_save("again", bytes);
  const Lines logged = open("again");
  Tile_Scene* map = tscene();
  EXPECT_EQ(std::find(logged.begin(), logged.end(), "Cannot load scene."), logged.end()) << ::testing::PrintToString(logged);
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->game_.monuments_.size(), 1u) << ::testing::PrintToString(logged);
  const Monument& monument = *map->game_.monuments_.begin()->second;
  EXPECT_EQ(monument.pos_, anchor_);
  EXPECT_EQ(monument.atom_, mn_);
  // The inner area is linked; the front tile is a bare border.
  for (Z_Point p : monument.area_)
    EXPECT_EQ(map->tile_at(p)->monument_, monument.in_inner_area(p) ? &monument : nullptr) << p.x << " " << p.y;
  EXPECT_NE(map->monument_rows_, Z_Point(-1, -1));
  EXPECT_EQ(map->guide_manager_.atom(), guide_);
  EXPECT_EQ(map->guide_manager_.step_, 1);
  ASSERT_TRUE(whale_->save_game("again2", device_local));
  // The monument's entry and the guide's record come out as they went in.
  const std::string again = vm_test::read_file(saves() + "again2.zsf");
  const std::string entry = le_string(mn_->name());
  const size_t mine = bytes.rfind(entry), theirs = again.rfind(entry);
  ASSERT_NE(theirs, std::string::npos);
  EXPECT_EQ(again.substr(theirs, entry.size() + 21), bytes.substr(mine, entry.size() + 21));
  const size_t guide = 4 + guide_->name().size() + 33;
  EXPECT_EQ(again.substr(again.size() - guide), bytes.substr(bytes.size() - guide));
}

TEST_F(Monument_Guide_Saves, each_bad_monument_or_guide_row_is_refused_and_the_file_kept) {
  const std::string good = made();
  const std::string name_field = le_string(mn_->name());
  const size_t name_at = good.rfind(name_field);
  ASSERT_NE(name_at, std::string::npos);
  // The monument's entry: id, name, x, y, rotation.
  const size_t x_at = name_at + name_field.size();
  // The guide's record closes the file: ..., step, counter, finished, lists, count, x, y, tiles.
  const size_t end = good.size();
  struct Case {
    const char* label;
    std::function<void(std::string&)> change;
    const char* line;
  };
  const Case cases[] = {
      {"anchor off the map", [&](std::string& b) { put_int(b, x_at, 500); }, "monument position"},
      {"far corner off the map", [&](std::string& b) { put_int(b, x_at + 4, 3); }, "monument position"},
      // The ends of an int: the footprint is walked from the anchor, so it is refused before a step.
      {"anchor x at the lowest int", [&](std::string& b) { put_int(b, x_at, INT32_MIN); }, "monument position"},
      {"anchor y at the lowest int", [&](std::string& b) { put_int(b, x_at + 4, INT32_MIN); }, "monument position"},
      {"anchor x at the highest int on an odd row",
       [&](std::string& b) {
         put_int(b, x_at, INT32_MAX);
         put_int(b, x_at + 4, 13);
       },
       "monument position"},
      {"anchor y at the highest int", [&](std::string& b) { put_int(b, x_at + 4, INT32_MAX); }, "monument position"},
      {"not a monument", [&](std::string& b) { b.replace(name_at, name_field.size(), le_string("base::grass")); },
       "Unknown monument: base::grass"},
      {"rotation 4", [&](std::string& b) { put_int(b, x_at + 8, 4); }, "monument rotation"},
      {"rotation -1", [&](std::string& b) { put_int(b, x_at + 8, -1); }, "monument rotation"},
      {"guide position off the map", [&](std::string& b) { put_int(b, end - 12, 99); }, "positions_"},
      {"negative step", [&](std::string& b) { put_int(b, end - 29, -1); }, "step_"},
      {"counter at the highest int", [&](std::string& b) { put_int(b, end - 25, INT32_MAX); }, "counter_"},
      {"negative counter", [&](std::string& b) { put_int(b, end - 25, -1); }, "counter_"},
      {"two position lists", [&](std::string& b) { put_int(b, end - 20, 2); }, "positions_"},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    c.change(bad);
    put_save("bad", bad);
    const Lines logged = open("bad");
    const auto cannot = std::find(logged.begin(), logged.end(), "Cannot load scene.");
    ASSERT_NE(cannot, logged.end()) << c.label << ::testing::PrintToString(logged);
    EXPECT_EQ(Lines(cannot, logged.end()),
              (Lines{"Cannot load scene.", "[Z_Whale::load_scene] The scene file is damaged."}))
        << c.label;
    ASSERT_NE(cannot, logged.begin()) << c.label;
    EXPECT_NE((cannot - 1)->find(c.line), std::string::npos) << c.label << ": " << *(cannot - 1);
    EXPECT_FALSE(std::any_of(logged.begin(), logged.end(),
                             [](const std::string& l) { return l.find("Assertion") != std::string::npos; }))
        << c.label;
    EXPECT_EQ(tscene(), nullptr) << c.label;
    EXPECT_TRUE(dynamic_cast<Menu_Main_Scene*>(window().get_bottom_scene())) << c.label;
    EXPECT_TRUE(vm_test::read_file(saves() + "bad.zsf") == bad) << c.label;
  }
}
