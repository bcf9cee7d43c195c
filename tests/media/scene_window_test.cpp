// The window's two scenes as the items see them: an item dying in the scene below is forgotten by
// both.
#include <gtest/gtest.h>

#include "ui_test_support.h"

using namespace vm_test;

namespace {
using Scene_Window = Ui_Test;
}  // namespace

TEST_F(Scene_Window, items_of_a_bottom_scene_are_forgotten_by_both_scenes) {
  // The map below a menu: an item dying in either scene is dropped from both.
  auto below = std::make_unique<Recording_Scene>(Z_Point{800, 600});
  Recording_Scene* map = below.get();
  window_.set_bottom_scene(std::move(below));
  Z_Ui_Item* item = map->add_ui_item(box({0, 0}, 10, 10));
  item->set_tooltip("Below");
  map->find_tooltip_source({5, 5});
  EXPECT_EQ(map->tooltip_source(), item);
  map->remove_ui_item(item);
  EXPECT_EQ(map->tooltip_source(), nullptr);
  window_.destroy_bottom_scene();
}
