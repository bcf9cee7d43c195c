// The UI item tree: bounds, alignment, hiding and showing children, layer order, drawing, the
// drag and tooltip searches and misuse checks.
#include <gtest/gtest.h>

#include "media/z_item_button.h"
#include "ui_test_support.h"

using namespace vm_test;

namespace {
using Ui_Item = Ui_Test;
constexpr Rgba red{255, 0, 0, 255};
constexpr Rgba clear{0, 0, 0, 0};
}  // namespace

// The item stands at x = 100 and its picture is 40 wide. Left alignment spans 100 to 140, centre
// shifts by half the width to 80 to 120, and right ends at 100. The unknown value 7 behaves like
// left.
TEST_F(Ui_Item, bounds_and_alignment_of_one_texture) {
  struct Case {
    int h_align;
    Z_Bounds bounds;
  };
  const Case cases[] = {{align_left, {100, 50, 140, 70}},
                        {align_centre, {80, 50, 120, 70}},
                        {align_right, {60, 50, 100, 70}},
                        {7, {100, 50, 140, 70}}};
  for (const Case& c : cases) {
    Z_Ui_Item item({100, 50});
    item.h_align_ = c.h_align;
    item.add_texture_ref(colour_texture(40, 20, red), {0, 0});
    EXPECT_EQ(item.bounds_, c.bounds) << c.h_align;
    // Recomputing keeps the item where it is.
    item.update_bounds();
    item.apply_alignment();
    EXPECT_EQ(item.bounds_, c.bounds) << c.h_align;
    Canvas canvas(200, 100);
    item.draw();
    EXPECT_EQ(canvas.at(c.bounds.left, 50), red) << c.h_align;
    // The column just left of the bounds must stay untouched, which pins the drawn edge to the
    // computed one.
    EXPECT_EQ(canvas.at(c.bounds.left - 1, 50), clear) << c.h_align;
  }

  Z_Ui_Item odd({0, 0});
  odd.h_align_ = align_centre;
  odd.v_align_ = align_centre;
  odd.add_texture_ref(colour_texture(41, 21, red), {0, 0});
  // Halves are cut to whole pixels: 41 / 2 = 20 and 21 / 2 = 10.
  EXPECT_EQ(odd.align_offset_, (Z_Point{-20, -10}));

  Z_Ui_Item bottom({10, 100});
  bottom.v_align_ = align_bottom;
  bottom.add_texture_ref(colour_texture(5, 30, red), {0, 0});
  EXPECT_EQ(bottom.bounds_, (Z_Bounds{10, 70, 15, 100}));
}

// Without a texture there is no area, so a hit fails even at the item's own position and alignment
// has nothing to shift by. An empty child adds no area either.
TEST_F(Ui_Item, an_empty_item_is_never_hit_and_keeps_its_offset) {
  Z_Ui_Item item({10, 10});
  item.h_align_ = align_centre;
  item.apply_alignment();
  EXPECT_TRUE(item.bounds_.empty());
  EXPECT_FALSE(item.contains(10, 10));
  EXPECT_EQ(item.align_offset_, (Z_Point{0, 0}));
  item.add_child(std::make_unique<Z_Ui_Item>(Z_Point{0, 0}));
  EXPECT_TRUE(item.bounds_.empty());

  // Edges count: 100 wide answers for 101 columns.
  Z_Ui_Item wide({0, 0});
  wide.add_texture_ref(colour_texture(100, 10, red), {0, 0});
  // The right and bottom edges are inclusive in contains, although the picture's own pixels end at
  // column 99 and row 9.
  EXPECT_TRUE(wide.contains(100, 10));
  EXPECT_FALSE(wide.contains(101, 10));
}

// The parent at x = 200 is 60 wide and centred, so its origin is 170. Child offsets count from
// there: {10, 5} lands on {180, 105}.
TEST_F(Ui_Item, children_are_placed_relative_to_the_aligned_origin) {
  Z_Ui_Item parent({200, 100});
  parent.h_align_ = align_centre;
  parent.add_texture_ref(colour_texture(60, 20, red), {0, 0});
  EXPECT_EQ(parent.align_offset_, (Z_Point{-30, 0}));
  const Z_Bounds before = parent.bounds_;
  Z_Ui_Item* child = parent.add_child(box({10, 5}, 20, 10));
  EXPECT_EQ(child->position_, (Z_Point{180, 105}));
  // The child spans 180 to 200 by 105 to 115, inside the parent's picture, so the bounds do not
  // grow.
  EXPECT_EQ(parent.bounds_, before);

  // set_child_position replaces the offset from the aligned origin, while move_child adds to the
  // current position: {170, 100} becomes {175, 105}.
  parent.set_child_position(child, {0, 0});
  EXPECT_EQ(child->position_, (Z_Point{170, 100}));
  parent.move_child(child, {5, 5});
  EXPECT_EQ(child->bounds_, (Z_Bounds{175, 105, 195, 115}));
  parent.move({10, 0});
  EXPECT_EQ(child->position_, (Z_Point{185, 105}));
  EXPECT_EQ(parent.bounds_.left, 180);

  Z_Ui_Item stranger({0, 0});
  // The child calls look the pointer up among the parent's own children and throw when it is not
  // there, so a wrong pointer is not silently ignored.
  EXPECT_THROW(parent.set_child_position(&stranger, {0, 0}), std::runtime_error);
  EXPECT_THROW(parent.move_child(&stranger, {0, 0}), std::runtime_error);
  EXPECT_THROW(parent.remove_child(&stranger), std::runtime_error);
}

TEST_F(Ui_Item, hidden_children_keep_or_give_up_their_area) {
  Z_Ui_Item parent({0, 0});
  Z_Ui_Item* a = parent.add_child(box({0, 0}, 10, 10));
  Z_Ui_Item* b = parent.add_child(box({50, 0}, 10, 10));
  EXPECT_EQ(parent.bounds_.right, 60);
  // With true the parent keeps its old extent of 60 for now. The next update_bounds counts visible
  // children only and shrinks it to 10.
  parent.hide_child(b, true);
  EXPECT_EQ(parent.bounds_.right, 60);
  EXPECT_TRUE(parent.has_hidden_child(b));
  parent.update_bounds();
  EXPECT_EQ(parent.bounds_.right, 10);
  parent.hide_child(b, false);  // not visible: ignored
  parent.show_child(b, false);
  EXPECT_EQ(parent.bounds_.right, 60);
  parent.show_child(b, false);  // not hidden: ignored
  EXPECT_EQ(parent.children_.size(), 2u);
  // A hidden child moves with the parent but is never drawn.
  parent.hide_child(a, false);
  parent.move_children({0, 20});
  EXPECT_EQ(a->position_, (Z_Point{0, 20}));
  Canvas canvas(100, 100);
  parent.draw();
  EXPECT_EQ(canvas.at(5, 25)[3], 0);
  EXPECT_EQ(canvas.at(55, 25)[3], 255);
}

// The point {15, 15} lies inside all three probes. Children are kept in rising layer order, and in
// order of adding within a layer, giving low, a, b. Drawing runs forwards and input backwards, so
// b answers first and its consuming stops the search.
TEST_F(Ui_Item, the_later_child_of_a_layer_is_drawn_on_top_and_asked_first) {
  Z_Ui_Item parent({0, 0});
  auto a = probe({0, 0}, 20, 20, "a");
  auto b = probe({10, 10}, 20, 20, "b");
  auto low = probe({5, 5}, 20, 20, "low", -1);
  a->consume_ = true;
  b->consume_ = true;
  low->consume_ = true;
  parent.add_child(std::move(a));
  parent.add_child(std::move(b));
  parent.add_child(std::move(low));
  ASSERT_EQ(parent.children_.size(), 3u);
  EXPECT_EQ(parent.children_[0]->layer_, -1);
  Z_Mouse_Record rec{15, 15, left_button_code, 0};
  EXPECT_TRUE(parent.mouse_down(rec));
  EXPECT_EQ(events_, (std::vector<std::string>{"b down"}));
  EXPECT_TRUE(compare_layer(parent.children_[0].get(), parent.children_[1].get()));
  // Equal layers compare false both ways, the strict ordering that sorting needs.
  EXPECT_FALSE(compare_layer(parent.children_[1].get(), parent.children_[2].get()));
}

// The button covers 30 to 50 in both directions, inside the panel at 20 to 120, inside the window
// at 0 to 200. Each search point is chosen to hit a known depth of this nest.
TEST_F(Ui_Item, drag_and_tooltip_searches_find_the_deepest_answer) {
  Z_Ui_Item win({0, 0});
  win.draggable_ = true;
  win.add_texture_ref(colour_texture(200, 200, red), {0, 0});
  Z_Ui_Item* panel = win.add_child(box({20, 20}, 100, 100));
  panel->draggable_ = true;
  auto b = std::make_unique<Z_Button>(Z_Point{10, 10});
  b->add_state_texture(2, colour_texture(20, 20, red));
  Z_Ui_Item* btn = panel->add_child(std::move(b));

  EXPECT_EQ(Z_Ui_Item::find_draggable_at(&win, {150, 150}), &win);
  EXPECT_EQ(Z_Ui_Item::find_draggable_at(&win, {25, 25}), panel);
  EXPECT_EQ(Z_Ui_Item::find_draggable_at(&win, {35, 35}), nullptr);  // the button blocks
  EXPECT_EQ(Z_Ui_Item::find_draggable_at(&win, {300, 300}), nullptr);

  EXPECT_EQ(Z_Ui_Item::find_tooltip_item_at(&win, {35, 35}), nullptr);
  win.set_tooltip("Window");
  btn->set_tooltip("Button");
  EXPECT_EQ(Z_Ui_Item::find_tooltip_item_at(&win, {35, 35}), btn);
  // The panel has no tooltip of its own, so the search falls back to the window that holds it.
  EXPECT_EQ(Z_Ui_Item::find_tooltip_item_at(&win, {25, 25}), &win);
}

TEST_F(Ui_Item, textures_owned_and_borrowed_share_one_draw_list) {
  Z_Ui_Item item({0, 0});
  auto owned = std::make_unique<Z_Flat_Texture>();
  ASSERT_TRUE(owned->set_bitmap(make_bitmap(10, 10, [](int, int) { return Rgba{0, 255, 0, 255}; })));
  item.add_texture_ref(colour_texture(10, 10, red), {0, 0});
  item.add_texture(std::move(owned), {20, 0});
  ASSERT_EQ(item.draw_list_.size(), 2u);
  // Borrowed textures are numbered from 10000 and owned ones from 0. The index tells texture_of
  // which store to use, while the list itself keeps the order of adding.
  EXPECT_EQ(item.draw_list_[0].index, 10000);
  EXPECT_EQ(item.draw_list_[1].index, 0);
  EXPECT_EQ(item.bounds_, (Z_Bounds{0, 0, 30, 10}));
  Canvas canvas(40, 20);
  // Limits drawing to the rows above 5: row 4 of the owned picture appears and row 6 does not,
  // though the picture is 10 high.
  item.draw_clipped(0, 5);
  EXPECT_EQ(canvas.at(25, 4), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(canvas.at(25, 6)[3], 0);
}
