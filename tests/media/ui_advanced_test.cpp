// Advanced items: scaled drawing, the scroll area and its scroll bar, the slider, the blocker,
// animated and rotated pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "media/z_item_advanced.h"
#include "media/z_item_button.h"
#include "media/z_masque_var.h"
#include "ui_test_support.h"

using namespace vm_test;

namespace {
// Checks the advanced items through their public fields, mouse events and drawn pixels. Scroll
// tests send wheel events through the scene or call the area directly, and the area passes its
// place on to a linked scroll bar as a fraction from 0 to 1. Offsets grow negative as content
// moves up, and the content's bottom edge never rises above the band's. Drawing tests render into
// a small canvas and read single pixels back, so each point is chosen to tell a right result from
// a wrong one.
constexpr Rgba red{255, 0, 0, 255};

class Advanced : public Ui_Test {
 protected:
  // A scroll area at y 50 with a band of 100 and content 350 high (down to y 400).
  Z_Ui_Scroll_Item* scroll_area(int step = 10) {
    auto area = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{0, 50}, 100, step);
    area->add_child(box({0, 0}, 60, 350));
    return static_cast<Z_Ui_Scroll_Item*>(scene().add_ui_item(std::move(area)));
  }
  // Goes through the scene, so the item under the point gets the event. A negative dz moves the
  // content up.
  void wheel(int x, int y, int dz) {
    Z_Mouse_Record rec{x, y, dz, 0};
    scene().on_mouse_wheel(rec);
  }
  static const Z_Ui_Item* shown_of(const Z_Ui_Item* button) {
    return static_cast<const Z_Button*>(button)->shown_item();
  }
};

struct Value_Listener : Z_Action_Listener {
  std::vector<std::pair<int, int>> seen;
  Z_Ui_Slider_Item* slider = nullptr;
};
}  // namespace

TEST_F(Advanced, scaled_items_choose_their_draw_by_the_factors) {
  struct Case {
    float sx, sy;
    Z_Bounds bounds;
    Z_Point inside;   // drawn
    Z_Point outside;  // not drawn
  };
  // A 10 x 10 picture doubled in width covers 20 x 10. The point 18, 8 is coloured only if the
  // stretch took place, and 22, 5 lies just past it.
  const Case cases[] = {{2.0f, 1.0f, {0, 0, 20, 10}, {18, 8}, {22, 5}},
                        {1.0f, 1.0f, {0, 0, 10, 10}, {9, 9}, {11, 5}},
                        {2.0f, 3.0f, {0, 0, 20, 30}, {18, 27}, {5, 32}},
                        {1.0f, 3.0f, {0, 0, 10, 30}, {8, 27}, {12, 5}}};
  for (const Case& c : cases) {
    Z_Ui_Scaled_Item item({0, 0});
    item.scale_x_ = c.sx;
    item.scale_y_ = c.sy;
    item.add_texture_ref(colour_texture(10, 10, red), {0, 0});
    EXPECT_EQ(item.bounds_, c.bounds) << c.sx << "," << c.sy;
    Canvas canvas(40, 40);
    item.draw();
    EXPECT_EQ(canvas.at(c.inside.x, c.inside.y)[3], 255) << c.sx << "," << c.sy;
    EXPECT_EQ(canvas.at(c.outside.x, c.outside.y)[3], 0) << c.sx << "," << c.sy;
    // Clipped drawing is checked only for items with no vertical scaling.
    if (c.sy != 1.0f) continue;
    canvas.clear();
    // Only the rows from 0 to 5 may be drawn, so row 7 stays empty although the full drawing
    // reaches it.
    item.draw_clipped(0, 5);
    EXPECT_EQ(canvas.at(c.inside.x, 7)[3], 0) << c.sx << "," << c.sy;
    EXPECT_EQ(canvas.at(1, 2)[3], 255) << c.sx << "," << c.sy;
  }
}

TEST_F(Advanced, the_wheel_scrolls_content_down_to_its_end_and_back) {
  Z_Ui_Scroll_Item* area = scroll_area();
  // The area's bounds are the visible band, not the content, which reaches down to y 400.
  EXPECT_EQ(area->bounds_, (Z_Bounds{0, 50, 60, 150}));
  EXPECT_EQ(area->max_bottom_, 400);
  auto bar = std::make_unique<Z_Ui_Scrollbar_Item>(Z_Point{70, 50});
  Z_Ui_Scrollbar_Item* scrollbar = static_cast<Z_Ui_Scrollbar_Item*>(scene().add_ui_item(std::move(bar)));
  // Links both ways: the bar moves the area, and the area keeps the bar's fraction up to date.
  scrollbar->setup(100, area);
  EXPECT_EQ(area->scrollbar_item_, scrollbar);
  EXPECT_FLOAT_EQ(scrollbar->position_fraction_, 0.0f);

  wheel(10, 60, -1);
  EXPECT_EQ(area->scroll_offset_, -10);
  EXPECT_EQ(area->content_bottom_, 390);
  // Thirty more steps of 10 would reach -310, but the scroll stops when the content's bottom meets
  // the band's at 150, which is 250 up from 400.
  for (int i = 0; i < 30; ++i) wheel(10, 60, -1);
  EXPECT_EQ(area->content_bottom_, 150);
  EXPECT_EQ(area->scroll_offset_, -250);
  EXPECT_FLOAT_EQ(scrollbar->position_fraction_, 1.0f);
  // Outside the band the wheel reaches nothing.
  wheel(10, 200, 1);
  EXPECT_EQ(area->scroll_offset_, -250);

  area->set_scroll(0.0f);
  EXPECT_EQ(area->content_bottom_, 400);
  EXPECT_EQ(area->scroll_offset_, 0);
  area->set_scroll(1.0f);
  EXPECT_EQ(area->content_bottom_, 150);
  // Half of the 250 pixels of free way is 125, and 400 less 125 is 275.
  area->set_scroll(0.5f);
  EXPECT_EQ(area->content_bottom_, 275);
  // A fraction that is not a number ends at the far end, while one below 0 counts as 0.
  area->set_scroll(std::nanf(""));
  EXPECT_EQ(area->content_bottom_, 150);
  area->set_scroll(-3.0f);
  EXPECT_EQ(area->content_bottom_, 400);
  EXPECT_FLOAT_EQ(scrollbar->position_fraction_, 0.0f);
  // The thumb's place follows the fraction along the free span.
  const int span = scrollbar->bounds_.height() - 10 - 10 - 20;
  area->set_scroll(1.0f);
  EXPECT_EQ(scrollbar->thumb_->bounds_.bottom, scrollbar->position_.y + 10 + span + 20);
}

TEST_F(Advanced, content_that_fits_does_not_scroll) {
  auto area = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{0, 50}, 100, 10);
  // The content ends at y 130, above the band's bottom at 150, so there is nothing to scroll.
  area->add_child(box({0, 0}, 60, 80));
  Z_Ui_Scroll_Item* a = static_cast<Z_Ui_Scroll_Item*>(scene().add_ui_item(std::move(area)));
  EXPECT_FALSE(a->can_scroll());
  a->set_scroll(0.5f);
  a->set_scroll(1.0f);
  EXPECT_EQ(a->scroll_offset_, 0);
  EXPECT_EQ(a->content_bottom_, 130);
  Z_Mouse_Record rec{10, 60, -1, 0};
  // The area consumes the wheel even when nothing can move.
  EXPECT_TRUE(scene().on_mouse_wheel(rec));
  EXPECT_EQ(a->scroll_offset_, 0);

  Z_Ui_Scrollbar_Item bar({70, 50});
  bar.setup(100, a);
  // With no way to scroll, the fraction is fixed at the middle.
  EXPECT_FLOAT_EQ(bar.position_fraction_, 0.5f);
  ASSERT_EQ(bar.children_.size(), 4u);
  // Inactive arrows have one look only; the thumb is the inactive one.
  const Z_Button* up = static_cast<const Z_Button*>(bar.children_[1].get());
  EXPECT_EQ(up->states_.size(), 1u);
  EXPECT_EQ(up->states_[0].hover, nullptr);
  EXPECT_EQ(bar.thumb_->texture_of(bar.thumb_->draw_list_[0]), ui_assets.popup_scroll_thumb_i);
  // The point lies on the upper arrow. Holding it is consumed but moves nothing.
  Z_Mouse_Record held{70, 55, left_button_code, 0};
  EXPECT_TRUE(bar.mouse_held(held));
  EXPECT_EQ(a->scroll_offset_, 0);
  // A second scroll bar for the same area is a misuse.
  Z_Ui_Scrollbar_Item other({90, 50});
  EXPECT_THROW(other.setup(100, a), std::runtime_error);
  Z_Ui_Scroll_Item elsewhere({0, 0}, 10, 10);
  // The link is fixed from this side too: a bar that has its area refuses another.
  EXPECT_THROW(bar.setup(100, &elsewhere), std::runtime_error);
}

TEST_F(Advanced, scrolling_to_an_item_brings_it_inside_the_band) {
  auto area = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{0, 50}, 100, 10);
  Z_Ui_Item* first = area->add_child(box({0, 0}, 60, 20));
  Z_Ui_Item* far = area->add_child(box({0, 300}, 60, 20));
  // Ends the content at y 570, which leaves room to scroll the item above it to either edge of the
  // band.
  area->add_child(box({0, 500}, 60, 20));
  Z_Ui_Scroll_Item* a = static_cast<Z_Ui_Scroll_Item*>(scene().add_ui_item(std::move(area)));
  a->scroll_to_item(first, 5);
  EXPECT_EQ(a->scroll_offset_, 0);
  // Nearer the lower edge: its bottom and margin end at the band's bottom.
  a->scroll_to_item(far, 5);
  EXPECT_EQ(far->bounds_.bottom + 5, a->bounds_.bottom);
  // Moves the item to y 25 to 45, above the band, so that the upper edge is now the nearer one and
  // the item comes back down to 55.
  a->scroll_by(-100);
  a->scroll_to_item(far, 5);
  EXPECT_EQ(far->bounds_.top - 5, a->bounds_.top);
  // Back at the start the content goes no further, margin or not.
  a->scroll_to_item(first, 5);
  EXPECT_EQ(a->scroll_offset_, 0);
  EXPECT_THROW(a->scroll_to_item(first, -20), std::runtime_error);
}

TEST_F(Advanced, hover_follows_content_that_scrolls_under_the_pointer) {
  auto area = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{0, 50}, 100, 10);
  area->add_child(probe({0, 0}, 60, 20, "row0"));
  area->add_child(probe({0, 25}, 60, 20, "row1"));
  // Makes the content taller than the band; without it nothing would scroll.
  area->add_child(box({0, 200}, 60, 20));
  scene().add_ui_item(std::move(area));
  move_to(10, 60);
  // Drops the enter event of the move, so that only what the wheel causes is compared.
  events_.clear();
  wheel(10, 60, -2);  // up by 10: row0 is still under the pointer
  EXPECT_TRUE(events_.empty());
  wheel(10, 60, -2);
  // Each event moves one step of 10 whatever the size of dz. After 20 pixels row1 spans y 55 to 75
  // and holds the pointer at 60; after 30 it still does, so there is one enter and one leave.
  wheel(10, 60, -2);  // 30 up: row1 arrives under the pointer
  EXPECT_EQ(events_, (std::vector<std::string>{"row1 enter", "row0 leave"}));
}

TEST_F(Advanced, the_slider_follows_held_events_and_reports_every_one) {
  Value_Listener listener;
  auto slider = std::make_unique<Z_Ui_Slider_Item>(Z_Point{100, 300}, std::make_pair(0, 100));
  Z_Ui_Slider_Item* s = static_cast<Z_Ui_Slider_Item*>(scene().add_ui_item(std::move(slider)));
  EXPECT_EQ(s->left_inset_, 20);
  EXPECT_EQ(s->value_, 50);
  s->change_listener_ = &listener;
  s->action_value_ = 7;
  s->change_handler_ = [&listener](Z_Action_Listener&, int& which) { listener.seen.emplace_back(which, 0); };
  struct Case {
    int dx;
    int value;
  };
  // The track is 200 pixels long and starts 20 in from the left. A dx of 70 is 50 pixels along it,
  // a quarter of the way, which gives 25; points past either end give 0 or 100.
  for (const Case& c : {Case{120, 50}, Case{20, 0}, Case{-5, 0}, Case{220, 100}, Case{300, 100}, Case{70, 25}}) {
    Z_Mouse_Record rec{100 + c.dx, 305, left_button_code, 0};
    EXPECT_TRUE(s->mouse_held(rec));
    EXPECT_EQ(s->value_, c.value) << c.dx;
  }
  // Events that leave the value as it was, such as the second 0 and the second 100, are reported
  // too.
  EXPECT_EQ(listener.seen.size(), 6u);
  EXPECT_EQ(listener.seen[0].first, 7);
  // The thumb sits on the track at the value's place.
  EXPECT_EQ(s->thumb_->position_.x, 100 + 20 - 4 + 50);
  EXPECT_EQ(s->thumb_->position_.y, 303);

  s->enabled_ = false;
  Z_Mouse_Record rec{100 + 120, 305, left_button_code, 0};
  // A disabled slider still consumes the event but neither changes nor reports its value.
  EXPECT_TRUE(s->mouse_held(rec));
  EXPECT_EQ(s->value_, 25);
  EXPECT_EQ(listener.seen.size(), 6u);
  // Setting the value in code works on a disabled slider, and it is held to the range.
  s->set_value(1000);
  EXPECT_EQ(s->value_, 100);
}

TEST_F(Advanced, a_blocker_swallows_the_mouse_but_not_the_keys) {
  struct Field : Probe_Item {
    using Probe_Item::Probe_Item;
    bool mouse_up(Z_Mouse_Record&) override {
      // Taking the focus on release lets the click below give the field the keyboard before the
      // blocker comes.
      ui_top_scene()->request_focus(this);
      return true;
    }
  };
  auto field = std::make_unique<Field>(Z_Point{10, 10}, "field", &events_);
  field->add_texture_ref(colour_texture(50, 20, red), {0, 0});
  scene().add_ui_item(std::move(field));
  click(20, 20);
  ASSERT_NE(scene().focused_item(), nullptr);
  Z_Ui_Item* blocker = scene().add_ui_item(std::make_unique<Z_Ui_Blocker_Item>(Z_Point{0, 0}, Z_Point{800, 600}));
  EXPECT_EQ(blocker->bounds_, (Z_Bounds{0, 0, 800, 600}));
  events_.clear();
  move_to(30, 25);
  press(30, 25);
  Z_Mouse_Record wheel_rec{30, 25, 1, 0};
  EXPECT_TRUE(scene().on_mouse_wheel(wheel_rec));
  EXPECT_TRUE(events_.empty());
  Z_Key_Record key{ALLEGRO_KEY_1};
  // Keys go to the focused item, not to the one under the pointer, so the blocker does not stand
  // in their way.
  EXPECT_TRUE(scene().on_key_down(key));
  EXPECT_EQ(events_, (std::vector<std::string>{"field key " + std::to_string(ALLEGRO_KEY_1)}));

  Z_Ui_Blocker_Item pictured({0, 0}, {40, 30}, colour_texture(20, 10, red));
  // The size given counts, not the picture's 20 x 10.
  EXPECT_EQ(pictured.bounds_, (Z_Bounds{0, 0, 40, 30}));
}

TEST_F(Advanced, animated_and_rotated_pictures) {
  std::vector<const Z_Flat_Texture*> frames = {colour_texture(16, 8, red), colour_texture(16, 8, {0, 0, 255, 255})};
  // Serves the ids 5 and 6 from the local list, which it holds by reference. The hook is global,
  // so it has to be reset before the list goes out of scope.
  texture_lookup.flat = [&frames](int id) { return id >= 5 && id < 7 ? frames[static_cast<size_t>(id - 5)] : nullptr; };
  Ui_Masque masque;
  masque.first = 5;
  masque.count = 2;
  masque.size = {16, 8};
  Z_Ui_Masque_Item item({10, 10});
  item.set_masque(&masque);
  EXPECT_EQ(item.bounds_, (Z_Bounds{10, 10, 26, 18}));
  EXPECT_THROW(item.set_masque(&masque), std::runtime_error);
  {
    Canvas canvas(40, 40);
    item.draw();
    EXPECT_EQ(canvas.at(12, 12), red);
    // The item reads the current frame when it draws, so changing the shared picture is enough.
    masque.current_frame = 1;
    item.draw();
    EXPECT_EQ(canvas.at(12, 12), (Rgba{0, 0, 255, 255}));
  }
  texture_lookup = {};

  Z_Ui_Rotated_Item rotated({20, 20});
  rotated.picture_ = colour_texture(20, 4, red);
  rotated.pivot_ = {10, 2};
  // The picture and pivot were set as plain fields, so the bounds have to be worked out by hand.
  // The pivot 10, 2 lies on the position 20, 20, which puts the left edge at 10 and the top at 18.
  rotated.update_bounds();
  EXPECT_EQ(rotated.bounds_, (Z_Bounds{10, 18, 30, 22}));
  // A quarter turn stands the strip upright, about x 18 to 22 and y 10 to 30. The point 20, 12 is
  // now covered, and 12, 20, which the unturned strip covers, is not.
  rotated.angle_ = static_cast<float>(M_PI / 2);
  Canvas canvas(40, 40);
  rotated.draw();
  EXPECT_EQ(canvas.at(20, 12)[3], 255);
  EXPECT_EQ(canvas.at(12, 20)[3], 0);

  Z_Ui_Tinted_Item tinted({0, 0});
  tinted.tint_ = al_map_rgb(0, 255, 0);
  tinted.add_texture_ref(colour_texture(4, 4, {255, 255, 255, 255}), {0, 0});
  canvas.clear();
  tinted.draw();
  // The tint multiplies the picture's colours, so white becomes the tint itself.
  EXPECT_EQ(canvas.at(1, 1), (Rgba{0, 255, 0, 255}));
}
