// A demolish click on a monument asks first, and the answer yes removes it.
#include <gtest/gtest.h>

#include "data/z_stream_memory.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_template.h"
#include "game/map_input_fixture.h"
#include "hud/hud_dialog_mn_remove.h"
#include "monuments/mn_popup.h"
#include "monuments/mn_template.h"
#include "buildings/mn_warehouse.h"
#include "monuments/monument.h"
#include "game/monuments_map_fixture.h"

TEST_F(Monuments_Map, a_demolish_click_on_a_monument_asks_and_yes_removes_it) {
  Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  monument->update_range_tiles();
  // The window is opened first so that the removal has one to close; without it the null popup
  // checked at the end would prove nothing.
  map_->open_monument_popup(monument);
  map_->set_tool(2, nullptr);
  hold_left(at_ij(-1, -1));
  release(228);
  HUD_Dialog_Mn_Remove* dialog = nullptr;
  for (const auto& item : map_->ui_items())
    if (auto* d = dynamic_cast<HUD_Dialog_Mn_Remove*>(item.get())) dialog = d;
  // Stops the test here, since the lines below read through the pointer.
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->monument_id_, monument->id_);
  dialog->yes();
  EXPECT_TRUE(map_->game_.monuments_.empty());
  EXPECT_EQ(map_->popup(), nullptr) << "the window showing it closed first";
  // The monument was created at (0, 0) but also covers the clicked tile, whose pointer must be
  // cleared along with the list entry.
  EXPECT_EQ(tile(at_ij(-1, -1)).monument_, nullptr);
}
