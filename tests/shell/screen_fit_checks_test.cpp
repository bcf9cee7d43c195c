// The screen checks themselves, on small trees of plain pictures and texts: what lies outside the
// screen, which texts count as cut and which tooltips carry them, and texts under a list's band.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/z_item_advanced.h"
#include "media/z_scene.h"
#include "media/z_texture.h"
#include "media/z_ui_window.h"
#include "media/ui_window_double.h"
#include "screen_fit_checks.h"

namespace {

// Runs the screen_fit checks on hand-built item trees in the scene of a window double, with a
// screen of 800 by 600. Each test fills a panel or a button, hands it to scene_ and compares the
// strings a check returns, one for each fault. Positions are relative to the parent item, so a
// child's place on the screen is the sum along its branch. The window owns the scene and scene_
// only borrows it, so both are renewed together through fresh_scene.
class Screen_Checks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    // Memory bitmaps need no display, so the pictures can be created on a machine without one.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    set_ui_window(&window_);
    fresh_scene();
  }
  void TearDown() override {
    // The scene goes while window_ is still registered. The registration is cleared after that, as
    // window_ dies with the fixture and the global pointer would dangle.
    drop_scene();
    set_ui_window(nullptr);
  }
  // A scene emptied as a window empties it before it goes.
  void drop_scene() {
    // There is no scene yet on the first call from SetUp, nor in TearDown when SetUp stopped
    // early, which gtest still runs.
    if (!scene_) return;
    window_.destroy_scene();
    scene_ = nullptr;
  }
  void fresh_scene() {
    drop_scene();
    window_.set_scene(std::make_unique<Z_Scene>(screen_));
    scene_ = window_.get_scene();
  }

  // A picture of the size, or a text as the text renderer leaves it: `shown` drawn `width` wide,
  // shortened from `whole` when that is given.
  static std::unique_ptr<Z_Flat_Texture> picture(Z_Point size) {
    auto texture = std::make_unique<Z_Flat_Texture>();
    // EXPECT and not ASSERT: a fatal assertion returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(texture->create(size));
    return texture;
  }
  static std::unique_ptr<Z_Flat_Texture> text(const std::string& shown, int width, const std::string& whole = "") {
    // The width is given and not measured, so the same words can stand for a text that fits and
    // for one that does not.
    auto texture = picture({width, 20});
    texture->text_ = shown;
    texture->text_width_ = width;
    texture->whole_text_ = whole;
    return texture;
  }

  Z_Point screen_{800, 600};
  vm_test::Test_Ui_Window window_;
  Z_Scene* scene_ = nullptr;  // the window's
};

TEST_F(Screen_Checks, items_outside_the_screen_are_named_by_their_place_in_the_tree) {
  auto panel = std::make_unique<Z_Ui_Item>(Z_Point{700, 100});
  panel->add_child(std::make_unique<Z_Ui_Item>(Z_Point{0, 0}))->add_texture(picture({50, 50}), {0, 0});
  // Starts at 700 + 60 = 760 and ends at 810, ten past the right edge of 800. Its sibling ends at
  // 750 and stays inside.
  panel->add_child(std::make_unique<Z_Ui_Item>(Z_Point{60, 0}))->add_texture(picture({50, 50}), {0, 0});
  panel->update_bounds();
  scene_->add_ui_item(std::move(panel));
  const std::vector<std::string> out = screen_fit::items_outside(*scene_, screen_);
  ASSERT_EQ(out.size(), 1u) << screen_fit::joined(out);
  // The path counts from zero: the scene's first item, then that item's second child.
  EXPECT_EQ(out[0], "0/1 (760, 100) - (810, 150)") << "the child that reaches out, not its parent";
}

TEST_F(Screen_Checks, a_text_is_cut_when_shortened_or_wider_than_its_backdrop_and_no_tooltip_carries_it) {
  struct Case {
    const char* name;
    int width;
    std::string whole;
    // The tooltip of the button the label stands on.
    std::string tooltip;
    bool cut;
  };
  // A text counts as cut when it is shortened or too wide, unless the tooltip holds the whole of
  // it. The last row shows that a line break in the tooltip matches a space in the text.
  const Case cases[] = {
      {"fits its face", 80, "", "", false},
      {"wider than its face", 140, "", "", true},
      {"wider, the tooltip carries it", 140, "", "A long name", false},
      {"wider, the tooltip says another thing", 140, "", "Opens the list", true},
      {"shortened", 80, "A long name of a save", "", true},
      {"shortened, the tooltip in lines", 80, "A long name of a save", "A long name\nof a save", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_scene();
    auto button = std::make_unique<Z_Ui_Item>(Z_Point{100, 100});
    Z_Ui_Item* face = button->add_child(std::make_unique<Z_Ui_Item>(Z_Point{0, 0}));
    face->add_texture(picture({100, 30}), {0, 0});
    // Centred on a face 100 wide: a width of 80 covers 10 to 90, while 140 starts at -20 and ends
    // at 120, over both edges.
    face->add_texture(text(c.whole.empty() ? "A long name" : "A long...", c.width, c.whole), {(100 - c.width) / 2, 5});
    if (!c.tooltip.empty()) {
      // The tooltip is set on the button while the text hangs on its child, so the check has to
      // look above the text's own item.
      button->tooltip_type_ = 3;
      button->tooltip_text_ = c.tooltip;
    }
    button->update_bounds();
    scene_->add_ui_item(std::move(button));
    EXPECT_EQ(screen_fit::cut_texts(*scene_, screen_).size(), c.cut ? 1u : 0u);
  }
}

TEST_F(Screen_Checks, a_heading_beside_a_decoration_stands_on_its_panel) {
  auto panel = std::make_unique<Z_Ui_Item>(Z_Point{100, 100});
  panel->add_texture(picture({400, 300}), {0, 0});
  // A gradient strip under the heading's left part is no place of it.
  panel->add_child(std::make_unique<Z_Ui_Item>(Z_Point{0, 0}))->add_texture(picture({100, 30}), {0, 0});
  // Covers 110 to 260 across. That is past the strip's end at 200 but within the panel's 100 to
  // 500, so measuring against the strip would report it wrongly.
  panel->add_child(std::make_unique<Z_Ui_Item>(Z_Point{10, 5}))->add_texture(text("Secondary", 150), {0, 0});
  // A stretched backdrop beside the text is its place.
  auto backdrop = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, 100});
  backdrop->add_texture(picture({8, 8}), {0, 0});
  // The 8 by 8 picture becomes 80 by 80, which puts the backdrop at 100 to 180 across and 200 to
  // 280 down.
  backdrop->scale_x_ = 10.0f;
  backdrop->scale_y_ = 10.0f;
  backdrop->update_bounds();
  panel->add_child(std::move(backdrop));
  // Runs from 110 to 230 and so passes the backdrop's edge at 180. The panel alone would have held
  // it, so a report proves that the backdrop was taken as its place.
  panel->add_child(std::make_unique<Z_Ui_Item>(Z_Point{10, 110}))->add_texture(text("Too wide", 120), {0, 0});
  panel->update_bounds();
  scene_->add_ui_item(std::move(panel));
  const std::vector<std::string> cut = screen_fit::cut_texts(*scene_, screen_);
  ASSERT_EQ(cut.size(), 1u) << screen_fit::joined(cut);
  EXPECT_NE(cut[0].find("\"Too wide\" wider than (110-230 on 100-180)"), std::string::npos) << cut[0];
}

TEST_F(Screen_Checks, a_text_outside_a_list_that_its_band_reaches_over_is_named) {
  auto panel = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  // Texts are 20 high, so this one covers 90 to 110 and meets the list, which begins at 100. The
  // title below covers 10 to 30 and stays clear.
  panel->add_child(std::make_unique<Z_Ui_Item>(Z_Point{20, 90}))->add_texture(text("Primary", 60), {0, 0});
  panel->add_child(std::make_unique<Z_Ui_Item>(Z_Point{20, 10}))->add_texture(text("Title", 60), {0, 0});
  auto list = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{0, 100}, 200, 10);
  // The rows are texts in the band too, but they belong to the list and must not be named.
  for (int row = 0; row < 20; ++row)
    list->add_child(std::make_unique<Z_Ui_Item>(Z_Point{10, 24 * row}))->add_texture(text("Row", 100), {0, 0});
  list->update_extent();
  panel->add_child(std::move(list));
  scene_->add_ui_item(std::move(panel));
  const std::vector<std::string> under = screen_fit::texts_under_bands(*scene_);
  ASSERT_EQ(under.size(), 1u) << screen_fit::joined(under);
  EXPECT_NE(under[0].find("\"Primary\""), std::string::npos) << under[0];
}

}  // namespace
