// The window's scene slots as the items see them: a scene being deleted still fills its slot, so
// that items it owns outside its lists find it when they die.
#include <gtest/gtest.h>

#include "ui_test_support.h"

using namespace vm_test;

namespace {
using Scene_Window = Ui_Test;

// A scene that keeps one item of its own, outside the item lists (as the map keeps its windows).
class Owning_Scene : public Z_Scene {
 public:
  Owning_Scene(Z_Point size, Z_Window* window, const Z_Flat_Texture* texture) : Z_Scene(size), window_(window) {
    own_ = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
    own_->add_texture_ref(texture, {0, 0});
  }
  ~Owning_Scene() override {
    slot_filled_ = window_->get_scene() == this || window_->get_bottom_scene() == this;
    own_.reset();
  }
  static inline bool slot_filled_ = false;

 private:
  Z_Window* window_;
  std::unique_ptr<Z_Ui_Item> own_;
};
}  // namespace

TEST_F(Scene_Window, a_scene_keeps_its_slot_while_it_is_deleted) {
  window_.destroy_scene();
  const Z_Flat_Texture* texture = colour_texture(4, 4, {1, 1, 1, 255});
  window_.set_scene(std::make_unique<Owning_Scene>(Z_Point{800, 600}, &window_, texture));
  Owning_Scene::slot_filled_ = false;
  window_.destroy_scene();
  EXPECT_TRUE(Owning_Scene::slot_filled_);
  EXPECT_EQ(window_.get_scene(), nullptr);

  window_.set_bottom_scene(std::make_unique<Owning_Scene>(Z_Point{800, 600}, &window_, texture));
  Owning_Scene::slot_filled_ = false;
  window_.destroy_bottom_scene();
  EXPECT_TRUE(Owning_Scene::slot_filled_);
  EXPECT_EQ(window_.get_bottom_scene(), nullptr);

  // The fixture's tear-down expects a top scene.
  auto scene = std::make_unique<Recording_Scene>(Z_Point{800, 600});
  scene_ = scene.get();
  window_.set_scene(std::move(scene));
}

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
