// The stage of the menu tests: an application object with a console and a content singleton
// holding hand-made language, text-style and interface-image records (pictures of flat colours
// written to the temporary home), a fake clock, the menu hooks recorded, no display: bitmaps
// live in memory and scenes draw into a 1920 x 1080 target.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "media/z_item.h"
#include "media/z_scene.h"
#include "shell/z_window.h"
#include "support/test_whale.h"

namespace menu_test {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);
Rgb pixel(ALLEGRO_BITMAP* bmp, int x, int y);

// The fill colour of each fixture picture, by its image key.
Rgb fixture_colour(const std::string& key);

class Menu_Test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Game_Data& data() { return *whale().game_data_; }
  Z_Whale& whale() { return whale_.whale(); }
  A_Locale& texts() { return *data().locale_; }
  A_Font& styles() { return *data().font_atom_; }
  A_Ui_Texture& images() { return *data().ui_texture_atom_; }
  // A fixture picture of the size in the fixture colour of the key (written once per program).
  std::string picture(const std::string& key, int width, int height);
  // The drawing target: a cleared memory bitmap of the display size.
  ALLEGRO_BITMAP* target();
  std::vector<std::string> lines() const { return whale_.lines(); }
  // A new scene on top of the window (items must live in a shown scene); the one there before
  // is destroyed.
  template <class T, class... Args>
  T& show(Args&&... args) {
    destroy_scene();
    auto scene = std::make_unique<T>(std::forward<Args>(args)...);
    T& raw = *scene;
    window_->set_scene(std::move(scene));
    return raw;
  }
  void destroy_scene();
  // Presses and releases the left button at the point.
  void click(Z_Scene& scene, Z_Point p);

  vm_test::Test_Whale whale_;
  Z_Window* window_ = nullptr;
  double now_ = 1000.0;
  std::vector<std::string> commands_;
  int returns_ = 0;
  int intro_ends_ = 0;
  int notice_ = 0;

 private:
  int32_t add_flat(const std::string& key, Z_Point size);
  std::vector<ALLEGRO_FONT*> fonts_;
  ALLEGRO_BITMAP* target_ = nullptr;
};

// Every top-level and nested item of a scene that is of type T, in tree order.
template <class T>
std::vector<T*> items_of(const std::vector<std::unique_ptr<Z_Ui_Item>>& list) {
  std::vector<T*> out;
  for (const auto& item : list) {
    if (auto* t = dynamic_cast<T*>(item.get())) out.push_back(t);
    for (T* nested : items_of<T>(item->children_)) out.push_back(nested);
  }
  return out;
}

inline Z_Point centre(const Z_Bounds& b) { return {(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

}  // namespace menu_test
