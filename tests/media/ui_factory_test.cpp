// The item factories: text labels, filled textures, one-state buttons, separators and pictures
// loaded at the interface scale.
#include <allegro5/allegro_font.h>
#include <gtest/gtest.h>

#include "../support/test_home.h"
#include "media/z_item_advanced.h"
#include "media/z_item_button.h"
#include "media/z_item_factory.h"
#include "core/z_var.h"
#include "ui_test_support.h"

using namespace vm_test;

namespace {
using Factories = Ui_Test;
}

// Each label's size comes from the font, except the fixed height of 40 and the wrap limit of 60.
// Nothing is drawn to a canvas here: the rendered bitmap is read straight from the item.
TEST_F(Factories, text_items_render_their_text_in_the_style) {
  const int line = al_get_font_line_height(style_.font_);
  auto plain = make_text_item({5, 5}, "Bread", style_);
  EXPECT_EQ(plain->bounds_, (Z_Bounds{5, 5, 5 + al_get_text_width(style_.font_, "Bread"), 5 + line}));
  auto sized = make_text_item_sized({0, 0}, "Bread", style_, 40);
  EXPECT_EQ(sized->bounds_.height(), 40);
  auto wrapped = make_wrapped_text_item({0, 0}, "one two three four five six seven eight", style_, 60);
  EXPECT_LE(wrapped->bounds_.width(), 60);
  EXPECT_GT(wrapped->bounds_.height(), 2 * line);
  // The last argument picks an entry of the style's colour list: 1 is the {250, 40, 40} set in the
  // fixture's SetUp.
  auto red = make_text_item_at({0, 0}, "Red", style_, 1);
  ALLEGRO_BITMAP* b = red->texture_of(red->draw_list_[0])->bitmap_;
  // One pixel of the exact colour is enough, since the smoothed edges of glyphs hold blended
  // values.
  bool found = false;
  for (int y = 0; y < al_get_bitmap_height(b) && !found; ++y)
    for (int x = 0; x < al_get_bitmap_width(b) && !found; ++x) found = pixel(b, x, y) == Rgba{250, 40, 40, 255};
  EXPECT_TRUE(found);

  Z_Ui_Item item({10, 10});
  item.add_texture_ref(colour_texture(100, 20, {1, 1, 1, 255}), {0, 0});
  item.add_text({4, 2}, "Note", style_);
  ASSERT_EQ(item.draw_list_.size(), 2u);
  // The rendered text is a texture the item owns, so it gets index 0 even though a borrowed
  // texture was added before it.
  EXPECT_EQ(item.draw_list_[1].index, 0);
  EXPECT_EQ(item.draw_list_[1].offset, (Z_Point{4, 2}));
}

TEST_F(Factories, textures_filled_borrowed_and_owned) {
  auto filled = make_filled_texture({6, 4}, al_map_rgb(10, 20, 30));
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(filled->size(), (Z_Point{6, 4}));
  EXPECT_EQ(pixel(filled->bitmap_, 5, 3), (Rgba{10, 20, 30, 255}));
  // Taken before the move, because the unique_ptr is empty afterwards. The owning item keeps the
  // texture alive, and being declared before the borrowing one it is destroyed after it.
  const Z_Flat_Texture* raw = filled.get();
  auto owning = make_owning_texture_item({0, 0}, std::move(filled));
  EXPECT_EQ(owning->texture_of(owning->draw_list_[0]), raw);
  auto borrowing = make_texture_item({0, 0}, raw);
  EXPECT_EQ(borrowing->draw_list_[0].index, 10000);
}

TEST_F(Factories, buttons_of_three_pictures_or_three_text_styles) {
  auto pictured =
      make_button({0, 0}, ui_assets.popup_scroll_up, ui_assets.popup_scroll_up_h, ui_assets.popup_scroll_up_p);
  ASSERT_EQ(pictured->states_.size(), 1u);
  EXPECT_EQ(pictured->states_[0].key, 2);
  EXPECT_NE(pictured->states_[0].pressed, nullptr);

  // Hover keeps the normal position, while the pressed text sits one pixel right and down.
  auto text = make_text_button({20, 30}, "Play", style_, style_alt_, style_);
  const Z_Button_State& s = text->states_[0];
  EXPECT_EQ(s.key, 2);
  EXPECT_EQ(s.hover->position_, s.normal->position_);
  EXPECT_EQ(s.pressed->position_, (s.normal->position_ + Z_Point{1, 1}));
}

// The arguments are y, left and right, relative to the panel at {100, 100}. The left end starts at
// 100 + 10 = 110. The right end is 8 wide and stops at 100 + 310 = 410, so it starts at 402.
TEST_F(Factories, a_separator_fills_the_gap_between_its_ends) {
  Z_Ui_Item panel({100, 100});
  panel.add_separator(40, 10, 310);
  ASSERT_EQ(panel.children_.size(), 3u);
  EXPECT_EQ(panel.children_[0]->position_, (Z_Point{110, 140}));
  EXPECT_EQ(panel.children_[1]->position_, (Z_Point{402, 140}));
  auto* middle = static_cast<Z_Ui_Scaled_Item*>(panel.children_[2].get());
  // The middle runs from 110 + 8 = 118 to 402, a gap of 284. The ribbon picture is 4 wide, so the
  // scale is 284 / 4 = 71. Changing the widths in fill_ui_assets changes these numbers.
  EXPECT_FLOAT_EQ(middle->scale_x_, 71.0f);
  EXPECT_EQ(middle->position_, (Z_Point{118, 140}));
  EXPECT_EQ(middle->bounds_.right, 402);
  EXPECT_EQ(middle->texture_of(middle->draw_list_[0]), ui_assets.popup_ribbon_top);

  Z_Ui_Item other({0, 0});
  other.add_separator_alt(0, 0, 100);
  EXPECT_EQ(other.children_[0]->texture_of(other.children_[0]->draw_list_[0]), ui_assets.popup_ribbon_bottom_left);
}

TEST_F(Factories, pictures_are_loaded_at_the_interface_scale) {
  const std::string path = make_temp_dir("ui_tex") + "/label.png";
  save_picture(path, 101, 20, coded);
  auto plain = create_string_ui_tex(path);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->size(), (Z_Point{101, 20}));
  // Applies to loads made from now on, and TearDown sets it back to 1.0. 101 * 1.5 = 151.5 is cut
  // to 151, and 20 * 1.5 gives 30.
  v_ui_scale.set("1.5");
  auto scaled = create_string_ui_tex(path);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->size(), (Z_Point{151, 30}));

  Log_Capture log;
  EXPECT_EQ(create_string_ui_tex(path + ".missing"), nullptr);
  const auto errors = log.errors();
  ASSERT_FALSE(errors.empty());
  // Only the last error is compared, so earlier messages from the loader do not matter.
  EXPECT_EQ(errors.back(), "[create_string_ui_tex] Cannot load string ui texture '" + path + ".missing'.");
}
