// The console commands that act on a running map, run by the application as the console does: the
// warehouses' fill and emptying, the editor's workforce setting, the camera and the map's check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/shrine_fixture.h"
#include "buildings/warehouse_fixture.h"
#include "game/map_input_fixture.h"
#include "game/z_randomizer.h"
#include "map_whale_fixture.h"

namespace {
using Warehouse_Commands = With_Whale<Warehouses>;
using Shrine_Commands = With_Whale<Shrine_Test>;
using Map_Commands_Plain = With_Whale<Map_Test>;
using Map_Check_Commands = With_Whale<Map_Input_Test>;
}  // namespace

TEST_F(Warehouse_Commands, a_fill_ends_full_with_the_named_goods_and_draws_the_same_way_each_time) {
  // The limits differ by goods (8 for wood), so a full warehouse cannot be told from one fixed
  // unit count. The check below asks for room left instead.
  store_->capacity_by_goods_ = {8, 1, 2};
  cloth_->storage_textures_ = {wood_->storage_textures_[0], wood_->storage_textures_[1]};
  Warehouse& a = *new_store({5, 10});
  Warehouse& b = *new_store({10, 10});
  put(a, wood, 0, 3);

  // A fill that succeeds logs nothing beyond the echoed command.
  EXPECT_EQ(run({"c_fill_warhouses"}), (Lines{"> c_fill_warhouses"}));
  for (Warehouse* store : {&a, &b})
    for (int32_t g : {wood, stone, cloth}) EXPECT_FALSE(store->available_storage_store(g)) << g;
  EXPECT_EQ(warehouse_record_fault(map_->game_), "");

  // Two names, no more kinds: only those two.
  run({"c_fill_warhouses 0 base::stone base::cloth"});
  // The wood from before must be gone, so a fill replaces the old stock and does not top it up.
  // Stone and cloth are summed because the draw may leave one of the two out of a warehouse.
  for (Warehouse* store : {&a, &b}) {
    EXPECT_EQ(store->goods_count_[wood], 0);
    EXPECT_GT(store->goods_count_[stone] + store->goods_count_[cloth], 0);
    for (int32_t g : {stone, cloth}) EXPECT_FALSE(store->available_storage_store(g)) << g;
  }
  // One kind without a name: exactly one goods.
  run({"c_fill_warhouses 1"});
  for (Warehouse* store : {&a, &b}) {
    int kinds = 0;
    for (int32_t g : {wood, stone, cloth}) kinds += store->goods_count_[g] > 0 ? 1 : 0;
    EXPECT_EQ(kinds, 1);
  }

  // The same state and generator give the same warehouses.
  const Z_Randomizer before = map_->game_.randomizer_;
  // Only the generator is put back, not the warehouses: the second fill starts from what the first
  // one left. Equal storage therefore also shows that the old contents do not sway the draw.
  run({"c_fill_warhouses 2"});
  const Places first_a = a.storage_, first_b = b.storage_;
  map_->game_.randomizer_ = before;
  run({"c_fill_warhouses 2"});
  EXPECT_EQ(a.storage_, first_a);
  EXPECT_EQ(b.storage_, first_b);
}

TEST_F(Warehouse_Commands, a_fill_with_a_bad_name_changes_no_warehouse) {
  Warehouse& store = *new_store();
  put(store, wood, 1, 3);
  const std::string before = save_map();
  // The first command has a good name before the bad one, so every name must be resolved before
  // any warehouse is touched. The last lacks the "base::" prefix, which is not filled in.
  for (const char* command :
       {"c_fill_warhouses 2 base::stone base::nothing", "c_fill_warhouses 0 base::water", "c_fill_warhouses 0 stone"})
    EXPECT_EQ(run({command}), (Lines{std::string("> ") + command, "Cannot find active goods atom with provided name."}))
        << command;
  EXPECT_EQ(save_map(), before);
}

TEST_F(Warehouse_Commands, clearing_the_storage_keeps_only_units_promised_to_walkers) {
  Warehouse& a = *new_store({5, 10});
  Warehouse& b = *new_store({10, 10});
  put(a, wood, 0, 5);
  put(b, stone, 1, 1);
  put(b, wood, 2, 2);
  // One promise holds back one unit: of all the goods put into both warehouses, a single wood in b
  // outlives the clearing, and the map's total must drop to that same 1.
  b.alloc_reserve_out(wood);
  EXPECT_EQ(run({"c_clear_storage"}), (Lines{"> c_clear_storage"}));
  EXPECT_EQ(a.goods_count_, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(b.goods_count_, (std::vector<int32_t>{1, 0, 0}));
  EXPECT_EQ(map_->game_.warehouses_goods_, (std::vector<int32_t>{1, 0, 0}));
  // The walker on its way still gets its unit.
  b.take(wood, b.free_reserve_out(wood));
  // The inner call runs first: it gives up the reservation, and its result tells take what to
  // remove.
  EXPECT_EQ(map_->game_.warehouses_goods_, (std::vector<int32_t>{0, 0, 0}));
}

// Setting 0 lifts the need for workers and 1 brings it back. Each change shows on the heroes only
// after a tick, and the employee count stays at 0 while they work without staff.
TEST_F(Shrine_Commands, the_editor_may_run_every_job_without_workers) {
  people(0);
  Shrine* s = shrine(at(1, 1));
  Hero* a = install(s, 0, digger_);
  Hero* b = install(s, 1, priest_);
  ASSERT_FALSE(a->working_);
  run({"v_editor_employees 0"});
  tick();
  EXPECT_TRUE(a->working_);
  EXPECT_TRUE(b->working_);
  EXPECT_EQ(game().employees_[0], 0);
  run({"v_editor_employees 1"});
  tick();
  EXPECT_FALSE(a->working_);
  EXPECT_FALSE(b->working_);
  people(8);
  // The recount is requested by hand here, since no command runs after the population changes. The
  // next tick then hands out the 8 workers.
  game().employees_pending_ = true;
  tick();
  EXPECT_TRUE(a->working_);
  EXPECT_TRUE(b->working_);
  EXPECT_EQ(game().employees_[0], 8);
}

TEST_F(Map_Commands_Plain, the_camera_commands_set_a_clamped_offset_and_print_it) {
  Tile_Scene& map = new_map({100, 100});
  run({"c_set_scene_offset 999999 999999"});
  const Z_Bounds frame = map.map_frame(true);
  // The offset is the view's top left corner, so its limit is the frame's far edge less the 1920
  // by 1080 screen: a right edge at 5000 would give 3080. The map's own offset and the global one
  // must agree.
  const Z_Point clamped{frame.right - 1920, frame.bottom - 1080};
  EXPECT_EQ(map.offset_, clamped);
  EXPECT_EQ(scene_offset, clamped);
  EXPECT_EQ(run({"c_get_scene_offset"}),
            (Lines{"> c_get_scene_offset", std::to_string(clamped.x) + " " + std::to_string(clamped.y)}));
}

TEST_F(Map_Commands_Plain, the_editor_workforce_setting_asks_the_map_for_a_recount) {
  Tile_Scene& map = new_map({10, 10});
  // Cleared first, so that a true value afterwards can only come from the command.
  map.game_.employees_pending_ = false;
  run({"v_editor_employees 0"});
  EXPECT_TRUE(map.game_.employees_pending_);
}

TEST_F(Map_Check_Commands, the_map_check_reports_a_map_with_every_end_set) {
  // Land and water ends share the same four tiles, (0, 5) to (3, 5), and the check accepts that.
  for (int i = 0; i < 4; ++i) map_->ground_ends_[i] = map_->navy_ends_[i] = {i, 5};
  EXPECT_EQ(run({"c_map_validation"}), (Lines{"> c_map_validation", "Validation successful. No problems found."}));
}
