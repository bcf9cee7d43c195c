// Tooltips: the delay, hiding and keeping, removal after the source dies, sources that lose their
// tooltip, placement by type, the line layout and the placeholder panels.
#include <allegro5/allegro_font.h>
#include <gtest/gtest.h>

#include "media/z_item_advanced.h"
#include "media/z_item_scene.h"
#include "media/z_item_tooltip.h"
#include "media/z_masque_var.h"
#include "ui_test_support.h"

using namespace vm_test;

namespace {
// Checks tooltips along two paths. In the first, a pointer move makes the scene choose a source,
// and enough frame time at rest makes it build a tooltip, which it keeps as the last of its own UI
// items until the pointer or the source gives it up. In the second, the tests call create_tooltip
// on an item directly, with no delay and no scene state, to measure placement, lines and panel
// contents. Those direct tooltips belong to the test, while items added to the scene belong to the
// scene and are held here as plain pointers.
class Tooltips : public Ui_Test {
 protected:
  // Writes the type and text fields directly, so a test can choose any type along with its text.
  // The scene owns the item; the returned pointer is only borrowed.
  Z_Ui_Item* tipped(Z_Point at, int w, int h, const std::string& text, int type = 1) {
    auto item = box(at, w, h);
    item->tooltip_type_ = type;
    item->tooltip_text_ = text;
    return scene().add_ui_item(std::move(item));
  }
  int text_width(const std::string& text) const { return al_get_text_width(style_.font_, text.c_str()); }
  int line_height() const { return al_get_font_line_height(style_.font_); }
  // The lines of a tooltip: its children that are not the background (layer -1).
  static std::vector<Z_Ui_Item*> lines(const Z_Tooltip_Item& t) {
    // The pointers are borrowed from the tooltip's children, so the tooltip must outlive the list.
    std::vector<Z_Ui_Item*> out;
    for (const auto& c : t.children_)
      if (c->layer_ != -1) out.push_back(c.get());
    return out;
  }
  static bool has_background(const Z_Tooltip_Item& t) {
    for (const auto& c : t.children_)
      if (c->layer_ == -1) return true;
    return false;
  }
};
}  // namespace

TEST_F(Tooltips, shows_after_half_a_second_of_rest_and_hides_when_the_pointer_moves_on) {
  Z_Ui_Item* first = tipped({100, 100}, 50, 20, "First");
  Z_Ui_Item* second = tipped({160, 100}, 50, 20, "Second");
  move_to(110, 110);
  EXPECT_EQ(scene().tooltip_source(), first);
  // 0.49 s is still too short; the next 0.01 s brings the rest to 0.5 s, and reaching the limit is
  // enough.
  frame(0.49);
  EXPECT_EQ(scene().tooltip_item(), nullptr);
  frame(0.01);
  ASSERT_NE(scene().tooltip_item(), nullptr);
  EXPECT_EQ(scene().tooltip_item()->source(), first);
  // The tooltip is an ordinary entry of the scene's UI items, so the count is three while it shows
  // and falls back to two when it goes.
  EXPECT_EQ(scene().ui_items().back().get(), scene().tooltip_item());
  EXPECT_EQ(scene().tooltip_item()->layer_, 1000);

  // Onto another source: hidden at once, the delay starts again.
  move_to(170, 110);
  EXPECT_EQ(scene().tooltip_item(), nullptr);
  EXPECT_EQ(scene().ui_items().size(), 2u);
  // 0.3 s alone stays under the half second, and 0.6 s in total passes it. If the time spent on
  // the first source still counted, the tooltip would already be here after the first step.
  frame(0.3);
  EXPECT_EQ(scene().tooltip_item(), nullptr);
  frame(0.3);
  ASSERT_NE(scene().tooltip_item(), nullptr);
  EXPECT_EQ(scene().tooltip_item()->source(), second);

  // Moving within the same source keeps it; moving off every source removes it.
  move_to(175, 112);
  EXPECT_NE(scene().tooltip_item(), nullptr);
  move_to(400, 400);
  EXPECT_EQ(scene().tooltip_item(), nullptr);
  EXPECT_EQ(scene().tooltip_source(), nullptr);
  EXPECT_EQ(scene().ui_items().size(), 2u);
}

TEST_F(Tooltips, resting_on_the_tooltip_itself_keeps_it) {
  tipped({100, 100}, 50, 20, "A tooltip text");
  // This point is 2 pixels inside the source's lower right corner at 150, 120. The tooltip starts
  // 10 pixels further on, at 158, 128, and so lies wholly outside its source.
  move_to(148, 118);
  frame(0.6);
  Z_Tooltip_Item* tip = scene().tooltip_item();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->bounds_.left, 158);
  EXPECT_EQ(tip->bounds_.top, 128);
  move_to(tip->bounds_.right - 2, tip->bounds_.bottom - 2);  // outside the source, inside the tooltip
  // Comparing pointers shows that the same tooltip stayed, not that an equal one was built again.
  EXPECT_EQ(scene().tooltip_item(), tip);
}

// A tooltip that lies over a neighbouring source keeps no hold on the pointer there: the
// neighbour's tooltip follows, as it would beside the panel.
TEST_F(Tooltips, a_source_under_the_tooltip_takes_its_place) {
  tipped({100, 100}, 50, 20, "A tooltip text");
  // Covers x 150 to 350 and y 120 to 180, so the pointer at 148, 118 touches only the first source
  // while the tooltip at 158, 128 lies over this one.
  Z_Ui_Item* below = tipped({150, 120}, 200, 60, "Below");
  move_to(148, 118);
  frame(0.6);
  Z_Tooltip_Item* tip = scene().tooltip_item();
  ASSERT_NE(tip, nullptr);
  const Z_Point inside{tip->bounds_.left + 4, tip->bounds_.top + 4};
  // Guards the setup: if the tooltip were placed elsewhere, the move below would not test an
  // overlap at all.
  ASSERT_TRUE(below->contains(inside.x, inside.y));
  move_to(inside.x, inside.y);
  // The move alone changes the source and drops the old tooltip; the new one has to wait out its
  // own delay.
  EXPECT_EQ(scene().tooltip_source(), below);
  EXPECT_EQ(scene().tooltip_item(), nullptr);
  frame(0.6);
  ASSERT_NE(scene().tooltip_item(), nullptr);
  EXPECT_EQ(scene().tooltip_item()->source(), below);
}

TEST_F(Tooltips, a_dying_source_queues_its_tooltip_for_the_next_update) {
  // The source is a child of a window, so its death reaches the scene through the parent and not
  // through the scene's own item list.
  Z_Ui_Item* win = scene().add_ui_item(box({0, 0}, 300, 300));
  auto field = box({10, 10}, 40, 20);
  field->set_tooltip("Field");
  Z_Ui_Item* f = win->add_child(std::move(field));
  move_to(20, 20);
  EXPECT_EQ(scene().tooltip_source(), f);
  frame(0.6);
  Z_Tooltip_Item* tip = scene().tooltip_item();
  ASSERT_NE(tip, nullptr);

  // The field dies here, so f must not be used afterwards. The tooltip object lives on until the
  // next frame, which is why tip can still be compared below.
  win->remove_child(f);
  EXPECT_EQ(scene().tooltip_source(), nullptr);
  EXPECT_EQ(scene().tooltip_item(), nullptr);
  ASSERT_EQ(scene().pending_removals().size(), 1u);
  EXPECT_EQ(scene().pending_removals()[0], tip);
  // The window and the queued tooltip are both still listed; the scene has let go of the tooltip
  // as its current one but has not yet taken it out.
  EXPECT_EQ(scene().ui_items().size(), 2u);
  frame();
  EXPECT_EQ(scene().ui_items().size(), 1u);
  EXPECT_TRUE(scene().pending_removals().empty());
}

TEST_F(Tooltips, a_source_that_lost_its_tooltip_before_the_delay_is_forgotten) {
  Z_Ui_Item* item = tipped({100, 100}, 50, 20, "Gone soon");
  move_to(110, 110);
  // The scene already holds this item as its source. Only when the delay runs out does it find
  // that there is nothing to build, and then it drops the source as well.
  item->tooltip_type_ = 0;
  frame(0.6);
  EXPECT_EQ(scene().tooltip_item(), nullptr);
  EXPECT_EQ(scene().tooltip_source(), nullptr);

  item->set_tooltip("Back");
  // The source was forgotten, so it takes a new pointer move to choose it again, even though the
  // pointer never left the item.
  move_to(112, 110);
  EXPECT_EQ(scene().tooltip_source(), item);
  // This time the type stays set and only the text is empty, which has to end the same way.
  item->tooltip_text_.clear();
  frame(0.6);
  EXPECT_EQ(scene().tooltip_item(), nullptr);
  EXPECT_EQ(scene().tooltip_source(), nullptr);

  // A scene item whose text was emptied: its tooltip would be none.
  Ui_Masque masque;
  // The picture's size gives the scene item its rectangle: from 300, 200 to 340, 240.
  masque.size = {40, 40};
  auto marker = std::make_unique<Z_Masque_Scene_Item>(Z_Point{300, 200});
  marker->masque_ = &masque;
  marker->tooltip_text_ = "Well";
  Z_Masque_Scene_Item* m = static_cast<Z_Masque_Scene_Item*>(scene().add_scene_item(std::move(marker)));
  move_to(310, 210);
  EXPECT_EQ(scene().tooltip_source(), m);
  m->tooltip_text_.clear();
  frame(0.6);
  EXPECT_EQ(scene().tooltip_source(), nullptr);
  EXPECT_EQ(scene().tooltip_item(), nullptr);
}

TEST_F(Tooltips, a_scene_item_with_a_text_is_a_source_in_its_world_rectangle) {
  Ui_Masque masque;
  masque.size = {40, 40};
  auto silent = std::make_unique<Z_Masque_Scene_Item>(Z_Point{300, 200});
  // The item has a rectangle under the pointer but no text, so it is no source.
  silent->masque_ = &masque;
  scene().add_scene_item(std::move(silent));
  move_to(310, 210);
  EXPECT_EQ(scene().tooltip_source(), nullptr);

  auto marker = std::make_unique<Z_Masque_Scene_Item>(Z_Point{300, 200});
  marker->masque_ = &masque;
  marker->tooltip_text_ = "Well";
  Z_Scene_Item* m = scene().add_scene_item(std::move(marker));
  move_to(340, 240);  // the far corner counts
  EXPECT_EQ(scene().tooltip_source(), m);
  frame(0.6);
  ASSERT_NE(scene().tooltip_item(), nullptr);
  // The pointer is at 340, 240 and the tooltip starts 10 pixels right of it and 10 below.
  EXPECT_EQ(scene().tooltip_item()->bounds_.left, 350);
  EXPECT_EQ(scene().tooltip_item()->bounds_.top, 250);
  // A UI item above wins over the world.
  Z_Ui_Item* over = tipped({330, 230}, 20, 20, "Over");
  move_to(341, 241);
  EXPECT_EQ(scene().tooltip_source(), over);
}

TEST_F(Tooltips, placement_follows_the_type) {
  Z_Ui_Item* item = tipped({100, 100}, 50, 20, "Placed");
  for (int type : {1, 2, 3, 17}) {
    item->tooltip_type_ = type;
    auto tip = item->create_tooltip({120, 110});
    // Type 17 gives a bare tooltip with no lines and no background. Its bounds stay empty, so only
    // its position, the pointer plus 10 each way, can be checked.
    if (type == 17) {
      EXPECT_TRUE(tip->children_.empty());
      EXPECT_TRUE(tip->bounds_.empty());
      EXPECT_EQ(tip->position_, (Z_Point{130, 120}));
      continue;
    }
    ASSERT_FALSE(tip->bounds_.empty()) << type;
    EXPECT_EQ(tip->bounds_.left, 130) << type;
    // Type 2 stands above the pointer, with its bottom edge at the pointer's y of 110. Its left
    // edge is still 10 to the right, as with the other types.
    if (type == 2) {
      EXPECT_EQ(tip->bounds_.bottom, 110);
    } else {
      EXPECT_EQ(tip->bounds_.top, 120) << type;
    }
  }

  // Type 7 stands at the item's left edge, its bottom 183 pixels above the screen's lower edge.
  game_tooltip_builder = [](Z_Tooltip_Item& t, Z_Ui_Item&) {
    t.append_text("Consumes");
    t.end_line();
    t.add_panel_background();
  };
  item->tooltip_type_ = 7;
  auto supply = item->create_tooltip({120, 110});
  // The hook is global, so it is cleared at once to keep it out of later tests.
  game_tooltip_builder = nullptr;
  // The 105 is the item's left edge of 100 plus 5; the pointer's x of 120 plays no part.
  EXPECT_EQ(supply->bounds_.left, 105);
  EXPECT_EQ(supply->bounds_.bottom, 600 - 183);

  // An item of type 0 has no tooltip, and asking it for one directly throws.
  item->tooltip_type_ = 0;
  EXPECT_THROW(item->create_tooltip({0, 0}), std::runtime_error);
}

// Near the screen's right or bottom edge a tooltip goes to the other side of the pointer, whole
// on the screen (the test scene is 800 x 600).
TEST_F(Tooltips, a_tooltip_by_the_screens_edge_turns_to_the_other_side_of_the_pointer) {
  struct Row {
    Z_Point pointer;
    bool flips_x, flips_y;
  } rows[] = {{{790, 300}, true, false}, {{400, 595}, false, true}, {{795, 598}, true, true}, {{100, 100}, false, false}};
  Z_Ui_Item* item = tipped({0, 0}, 800, 600, "A tooltip long enough to pass the edge");
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.pointer.x) + "," + ::testing::PrintToString(row.pointer.y));
    auto tip = item->create_tooltip(row.pointer);
    ASSERT_FALSE(tip->bounds_.empty());
    EXPECT_GE(tip->bounds_.left, 0);
    EXPECT_GE(tip->bounds_.top, 0);
    EXPECT_LE(tip->bounds_.right, 800);
    EXPECT_LE(tip->bounds_.bottom, 600);
    // Both sides are booleans, so a missing turn and a needless one both fail. For the pointer at
    // 790, 300 the right edge must be at most 790, while the bottom edge must lie below 300.
    EXPECT_EQ(tip->bounds_.right <= row.pointer.x, row.flips_x);
    EXPECT_EQ(tip->bounds_.bottom <= row.pointer.y, row.flips_y);
  }
}

TEST_F(Tooltips, plain_text_stays_on_one_line_below_the_panel_width) {
  Z_Ui_Item* item = tipped({0, 0}, 10, 10, "Short");
  auto short_tip = item->create_tooltip({0, 0});
  ASSERT_EQ(lines(*short_tip).size(), 1u);
  EXPECT_EQ(lines(*short_tip)[0]->bounds_.height(), line_height());
  // The panel adds 16 pixels to the text's width and 8 to the line's height.
  EXPECT_EQ(short_tip->bounds_.width(), text_width("Short") + 16);
  EXPECT_EQ(short_tip->bounds_.height(), line_height() + 8);

  std::string long_text;
  while (text_width(long_text) < 400) long_text += "word ";
  // The loop made the text at least 400 pixels wide, too wide for the panel.
  item->tooltip_text_ = long_text;
  auto long_tip = item->create_tooltip({0, 0});
  // Wrapped text remains a single child that grows taller; it is not split into several lines of
  // the tooltip.
  EXPECT_GT(lines(*long_tip)[0]->bounds_.height(), line_height());
  EXPECT_LE(lines(*long_tip)[0]->bounds_.width(), 234);
}

TEST_F(Tooltips, text_with_line_breaks_gives_one_line_per_piece) {
  Z_Ui_Item* item = tipped({0, 0}, 10, 10, "One\n\nThree", 3);
  auto tip = item->create_tooltip({0, 0});
  auto three = lines(*tip);
  // The empty piece between the two line breaks counts as a line of its own.
  ASSERT_EQ(three.size(), 3u);
  EXPECT_TRUE(has_background(*tip));
  // Lines are 4 pixels apart; the first starts 4 below the origin.
  EXPECT_EQ(three[0]->bounds_.top, 4 + 10);
  EXPECT_EQ(three[1]->bounds_.top, three[0]->bounds_.bottom + 4);
  EXPECT_EQ(three[2]->bounds_.top, three[1]->bounds_.bottom + 4);
  // The height runs from the tooltip's position, not from its first line, to 4 pixels below the
  // last line.
  EXPECT_EQ(tip->bounds_.height(), three[2]->bounds_.bottom + 4 - (tip->position_.y));

  // A break at the very end adds no empty line after it.
  item->tooltip_text_ = "One\n";
  EXPECT_EQ(lines(*item->create_tooltip({0, 0})).size(), 1u);
}

TEST_F(Tooltips, marked_text_puts_values_and_pictures_in_place_of_placeholders) {
  // The flag in each pair is true for a placeholder, whose text keeps both dollar signs.
  EXPECT_EQ(split_marked_text("Has $VALUE$ of $MAX$"),
            (std::vector<std::pair<bool, std::string>>{
                {false, "Has "}, {true, "$VALUE$"}, {false, " of "}, {true, "$MAX$"}}));
  EXPECT_TRUE(split_marked_text("$$").empty());
  // A dollar sign with no partner is dropped and the rest is plain text.
  EXPECT_EQ(split_marked_text("a$open"), (std::vector<std::pair<bool, std::string>>{{false, "a"}, {false, "open"}}));

  Z_Tooltip_Item tip({0, 0}, nullptr);
  const Z_Flat_Texture* picture = ui_assets.ware_local_active;
  tip.image_placeholders_["$ACC$"] = picture;
  tip.text_placeholders_["$V$"] = "5";
  // Splits into six pieces: "Has ", the picture, " and ", the value, " or " and the last
  // placeholder. The odd draw entries are therefore the placeholders.
  tip.append_marked_text("Has $ACC$ and $V$ or $NO$");
  ASSERT_NE(tip.line_, nullptr);
  const Z_Ui_Item& line = *tip.line_;
  ASSERT_EQ(line.draw_list_.size(), 6u);
  EXPECT_EQ(line.texture_of(line.draw_list_[1]), picture);
  // Text is drawn from textures of its own, so the pieces are told apart by their width.
  EXPECT_EQ(texture_size(line.texture_of(line.draw_list_[3])).x, text_width("5"));
  // A placeholder with no entry in either table is shown as its own name, dollar signs included.
  EXPECT_EQ(texture_size(line.texture_of(line.draw_list_[5])).x, text_width("$NO$"));
  // Pieces follow each other 2 pixels apart, centred on one row.
  const Z_Point second = line.draw_list_[1].offset;
  EXPECT_EQ(second.x, text_width("Has ") + 2);
  EXPECT_EQ(second.y, -6);
  tip.end_line();
  // The first call closed the line, and ending a line when none is open throws.
  EXPECT_THROW(tip.end_line(), std::runtime_error);
}

TEST_F(Tooltips, the_panels_with_pictures_and_language_texts) {
  ui_assets.warehouse_tooltip_icon_b_1 = "Accepted goods";
  ui_assets.warehouse_tooltip_icon_b_2 = "$ACCEPTS$ accepted";
  ui_assets.warehouse_tooltip_icon_b_3 = "$NOT_ACCEPTS$ refused";
  ui_assets.tooltip_ls_incompatible_save_1 = "Incompatible";
  ui_assets.tooltip_ls_incompatible_save_2 = "Made with $CREATED$";
  ui_assets.tooltip_ls_incompatible_save_3 = "Running $CURRENT$";
  // Four placeholders with a space between each pair make seven pieces, so the third placeholder
  // is draw entry 4.
  ui_assets.tooltip_serv_route_flag_1 = "$SHOW$ $CHANGED$ $MISSING$ $COPY$";
  for (auto* text : {&ui_assets.tooltip_serv_route_flag_2, &ui_assets.tooltip_serv_route_flag_3,
                     &ui_assets.tooltip_serv_route_flag_4})
    *text = "Route";

  // The item's own text is empty, yet type 4 gives a full panel, as its lines come from the
  // language texts set above.
  Z_Ui_Item* item = tipped({0, 0}, 10, 10, "", 4);
  auto warehouse = item->create_tooltip({0, 0});
  auto rows = lines(*warehouse);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(has_background(*warehouse));
  // The placeholder table serves only while the panel is built and is empty afterwards.
  EXPECT_TRUE(warehouse->image_placeholders_.empty());
  EXPECT_EQ(rows[1]->texture_of(rows[1]->draw_list_[0]), ui_assets.ware_local_active);
  EXPECT_EQ(rows[2]->texture_of(rows[2]->draw_list_[0]), ui_assets.ware_local_inactive);

  item->tooltip_type_ = 6;
  // For type 6 the item's text is the value put in for the first placeholder, here after "Made
  // with ".
  item->tooltip_text_ = "0.9";
  auto save = item->create_tooltip({0, 0});
  rows = lines(*save);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(texture_size(rows[1]->texture_of(rows[1]->draw_list_[1])).x, text_width("0.9"));
  EXPECT_EQ(texture_size(rows[2]->texture_of(rows[2]->draw_list_[1])).x, text_width("1.0.9g"));
  EXPECT_TRUE(save->text_placeholders_.empty());

  item->tooltip_type_ = 8;
  auto route = item->create_tooltip({0, 0});
  rows = lines(*route);
  ASSERT_EQ(rows.size(), 4u);
  ASSERT_EQ(rows[0]->draw_list_.size(), 7u);
  EXPECT_EQ(rows[0]->texture_of(rows[0]->draw_list_[4]), ui_assets.card_overlay_question);

  item->tooltip_type_ = 10;
  // Type 10 makes one line with a background from the header text and the item's own text.
  item->tooltip_text_ = "12";
  ui_assets.tooltip_adva_header_user_limit = "Limit";
  auto limit = item->create_tooltip({0, 0});
  EXPECT_EQ(lines(*limit).size(), 1u);
  EXPECT_TRUE(has_background(*limit));
}
