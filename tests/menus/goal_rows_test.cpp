// The objective rows: where labels, targets, value items and list rows stand, and the section
// titles of the briefing text with and without the intro and map block.
#include "hud/goal_rows.h"

#include <allegro5/allegro_font.h>

#include <stdexcept>

#include "core/z_var.h"
#include "defs/a_description.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_mission.h"
#include "media/z_item_advanced.h"
#include "menu_test_support.h"
#include "menus/menu_mission_scene.h"

using menu_test::Menu_Test;

namespace {

// Each test builds its rows under an empty parent item of the shown scene and then reads them back
// in two places: items added as children (children_) and texts the parent draws itself
// (draw_list_). The helpers create the missions and goods by name in the shared atom system, so
// names must differ within a test. Expected widths are measured with the styles' fonts instead of
// being written as numbers.
class Goal_Rows_Test : public Menu_Test {
 protected:
  void SetUp() override {
    Menu_Test::SetUp();
    // The expected strings, such as "25,000" and "/1,500", depend on this separator.
    texts().format_thousand_separator = ",";
    texts().menu_ms_objectives = "Objectives";
    texts().menu_ms_description = "Description";
    texts().menu_ms_map = "Map";
    texts().menu_ms_objectives_money = "Money";
    texts().menu_ms_objectives_goods = "Goods";
    scene_ = &show<Z_Scene>(Z_Point{1920, 1080});
    parent_ = new_parent();
  }
  void TearDown() override {
    v_ui_scale.set("1.0");
    Menu_Test::TearDown();
  }

  // add_atom only reports success, so the atom is looked up again by its name. The cast is
  // unchecked: the name must belong to an A_Mission.
  A_Mission* mission(const std::string& name) {
    EXPECT_TRUE(data().atom_system_.add_atom<A_Mission>(name));
    return static_cast<A_Mission*>(data().atom_system_.find_atom(name));
  }
  A_Goods* goods(const std::string& name, const std::string& shown) {
    EXPECT_TRUE(data().atom_system_.add_atom<A_Goods>(name));
    auto* g = static_cast<A_Goods*>(data().atom_system_.find_atom(name));
    // The row shows this name with a colon after it, so "Grain" is measured as "Grain:" below.
    g->name_key_ = shown;
    return g;
  }
  // This measures in the objectives font, which fits targets and counts. The names of goods are
  // drawn in menu_ms_text and have to be measured with that font.
  int text_width(const std::string& text) { return al_get_text_width(styles().menu_ms_objectives.font_, text.c_str()); }

  // An empty item at the origin; items live only in a shown scene.
  Z_Ui_Item* new_parent() { return scene_->add_ui_item(std::make_unique<Z_Ui_Item>(Z_Point{0, 0})); }

  Z_Scene* scene_ = nullptr;
  // The scene owns this item, since new_parent() hands it over as a unique_ptr. The fixture only
  // borrows the pointer.
  Z_Ui_Item* parent_ = nullptr;
};

// The row starts at 40 and the call returns 64, the top of the next row, so a row takes 24. The
// indent moves only the target column, 350 - 90 = 260, while the label stays at 30.
TEST_F(Goal_Rows_Test, a_single_target_puts_label_at_30_and_target_at_350) {
  struct Case {
    const char* name;
    bool with_value;
    int indent;
    std::string target_text;
    int column;
  };
  // With a value item the target gets a leading slash, so that value and target read together as
  // "1,200/25,000".
  const Case cases[] = {{"no value item", false, 0, "25,000", 350},
                        {"with a value item", true, 0, "/25,000", 350},
                        {"indented like the map screen's panel", true, 90, "/25,000", 260}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new parent for each case keeps the child count and the indexes below free of rows from the
    // case before.
    Z_Ui_Item& parent = *new_parent();
    Z_Ui_Text_Item* value = nullptr;
    const int next = add_goal_row(25000, c.with_value ? &value : nullptr, "Money", &parent, 40, c.indent);
    EXPECT_EQ(next, 64);
    // The label is the first child and the target the last, and a value item adds a third. This
    // must be an ASSERT, because the next lines index into the list.
    ASSERT_EQ(parent.children_.size(), c.with_value ? 3u : 2u);
    EXPECT_EQ(parent.children_[0]->bounds_.left, 30);
    EXPECT_EQ(parent.children_[0]->bounds_.top, 40);
    const Z_Ui_Item* target = parent.children_.back().get();
    EXPECT_EQ(target->bounds_.left, c.column);
    EXPECT_EQ(target->bounds_.top, 40);
    EXPECT_EQ(target->bounds_.width(), text_width(c.target_text));
    EXPECT_EQ(value != nullptr, c.with_value);
    if (value) {
      // The value ends where the target begins, so its right edge must stay at the column whatever
      // text is set. It is checked after set_text because the width comes from the text.
      value->set_text("1,200");
      EXPECT_EQ(value->bounds_.right, c.column);
      EXPECT_EQ(value->bounds_.top, 40);
    }
  }
}

// Zero is a real target and takes the usual 24, from 10 to 34. Minus one means there is no such
// goal: the height comes back unchanged, no child is added and the caller's value pointer stays
// null.
TEST_F(Goal_Rows_Test, a_target_of_zero_is_a_row_and_minus_one_is_none) {
  EXPECT_EQ(add_goal_row(0, nullptr, "Money", parent_, 10, 0), 34);
  EXPECT_EQ(parent_->children_.size(), 2u);
  // Without a value item the target has no slash, so the plain "0" is measured.
  EXPECT_EQ(parent_->children_.back()->bounds_.width(), text_width("0"));
  Z_Ui_Text_Item* value = nullptr;
  EXPECT_EQ(add_goal_row(-1, &value, "Money", parent_, 34, 0), 34);
  EXPECT_EQ(parent_->children_.size(), 2u);
  EXPECT_EQ(value, nullptr);
}

// The heading and two rows take three steps of 24, so 100 becomes 172. The rows stand 20 further
// right than the heading, at 50 instead of 30, with their counts at 350.
TEST_F(Goal_Rows_Test, two_goods_give_a_heading_and_two_rows_24_apart) {
  const std::vector<A_Goods*> atoms = {goods("base::goods.grain", "Grain"), goods("base::goods.fish", "Fish")};
  std::vector<Z_Ui_Text_Item*> values;
  const int next = Menu_Mission_Scene::goal_counter(atoms, {300, 1500}, &values, "Goods", parent_, 100, 0);
  EXPECT_EQ(next, 172);
  ASSERT_EQ(values.size(), 2u);
  // Heading, then name and count of each row, all drawn by the parent.
  const std::vector<Z_Point> offsets = {{30, 100}, {50, 124}, {350, 124}, {50, 148}, {350, 148}};
  ASSERT_EQ(parent_->draw_list_.size(), offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i) EXPECT_EQ(parent_->draw_list_[i].offset, offsets[i]) << i;
  const Z_Ui_Item::Draw_Entry& name = parent_->draw_list_[1];
  const ALLEGRO_FONT* font = styles().menu_ms_text.font_;
  // Entry 1 is the name of the first row and entry 4 the count of the second. They use different
  // fonts, hence the two ways of measuring.
  EXPECT_EQ(texture_size(parent_->texture_of(name)).x, al_get_text_width(font, "Grain:"));
  EXPECT_EQ(texture_size(parent_->texture_of(parent_->draw_list_[4])).x, text_width("/1,500"));
  values[1]->set_text("7");
  EXPECT_EQ(values[1]->bounds_.right, 350);
  EXPECT_EQ(values[1]->bounds_.top, 148);

  // An empty list gives no heading either, so the height stays 172. The two values from the call
  // above remain, which shows that the vector is not cleared.
  EXPECT_EQ(Menu_Mission_Scene::goal_counter(std::vector<A_Goods*>{}, {}, &values, "Goods", parent_, 172, 0), 172);
  EXPECT_EQ(values.size(), 2u);
}

// The exception is caught by hand so that its message can be examined. It must contain the text of
// the failed condition, so renaming atoms or count inside goal_counter breaks this test too.
TEST_F(Goal_Rows_Test, unequal_lists_fail_the_check) {
  const std::vector<A_Goods*> atoms = {goods("base::goods.grain", "Grain")};
  try {
    Menu_Mission_Scene::goal_counter(atoms, {1, 2}, nullptr, "Goods", parent_, 0, 0);
    FAIL() << "no check failed";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("atoms.size() == count.size()"), std::string::npos) << e.what();
  }
}

// The centre heights of the section titles (the centred text items among the parent's children).
std::vector<int> title_centres(const Z_Ui_Item& parent) {
  // The centres come in the order of the children, so an index stands for a section. Scaled items
  // such as the map are left out, as are items without a texture. The integer division drops half
  // a pixel, which is why the tests allow a difference of 1.
  std::vector<int> out;
  for (const auto& child : parent.children_)
    if (!dynamic_cast<const Z_Ui_Scaled_Item*>(child.get()) && !child->textures_.empty() &&
        child->h_align_ == align_centre)
      out.push_back((child->bounds_.top + child->bounds_.bottom) / 2);
  return out;
}

// Only the city is set, with no briefing text and no intro. The three titles then stand at about
// 30, 86 and 138, and the empty draw_list_ shows that no text body was drawn between them.
TEST_F(Goal_Rows_Test, without_texts_the_city_title_stands_52_below_the_description_title) {
  A_Mission* m = mission("base::mission.empty");
  ASSERT_TRUE(data().atom_system_.add_atom<A_Description_Mission>("base::mission.empty.description"));
  m->description_ =
      static_cast<A_Description_Mission*>(data().atom_system_.find_atom("base::mission.empty.description"));
  m->description_->city_ = "The city";
  Menu_Mission_Scene::build_goals(m, false, parent_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  const std::vector<int> centres = title_centres(*parent_);
  ASSERT_EQ(centres.size(), 3u);
  EXPECT_NEAR(centres[0], 30, 1);
  EXPECT_NEAR(centres[1], 30 + 24 + 32, 1);
  EXPECT_NEAR(centres[2] - centres[1], 52, 1);
  EXPECT_TRUE(parent_->draw_list_.empty());
}

// Two picture sizes show that the 380 is fixed and does not follow the map: the map is 219 high
// for the first picture and 343 for the second.
TEST_F(Goal_Rows_Test, with_the_intro_the_description_title_stands_380_below_the_map_top) {
  for (const Z_Point size : {Z_Point{400, 300}, Z_Point{644, 470}}) {
    SCOPED_TRACE(size.y);
    // Both passes share one atom system, so the height goes into the names to keep them apart.
    const std::string suffix = std::to_string(size.y);
    A_Mission* m = mission("base::mission.intro" + suffix);
    ASSERT_TRUE(data().atom_system_.add_atom<A_Description_Mission>("base::intro.description" + suffix));
    m->description_ =
        static_cast<A_Description_Mission*>(data().atom_system_.find_atom("base::intro.description" + suffix));
    m->description_->map_ = picture("mission_map", size.x, size.y);
    ASSERT_TRUE(data().atom_system_.add_atom<A_Event>("base::intro.event" + suffix));
    m->intro_event_ = static_cast<A_Event*>(data().atom_system_.find_atom("base::intro.event" + suffix));
    m->intro_event_->text_ = "The river has flooded the lower fields and the people wait for a plan.";
    // A money target gives the objectives a row, and build_goals must hand back its value item
    // through &money.
    m->target_money_ = 5000;

    Z_Ui_Item& parent = *new_parent();
    Z_Ui_Text_Item* money = nullptr;
    Menu_Mission_Scene::build_goals(m, true, &parent, nullptr, &money, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(money, nullptr);
    const Z_Ui_Item* map = nullptr;
    for (const auto& child : parent.children_)
      if (dynamic_cast<const Z_Ui_Scaled_Item*>(child.get()) && !child->textures_.empty()) map = child.get();
    ASSERT_NE(map, nullptr);
    // The height is cut to a whole number, not rounded: 470 * 0.73 is about 343.1 and gives 343.
    EXPECT_EQ(map->bounds_.height(), static_cast<int>(static_cast<float>(size.y) * 0.73f));
    // Objectives, map, description, city.
    const std::vector<int> centres = title_centres(parent);
    // The map block adds a fourth title, which moves the description title to index 2.
    ASSERT_EQ(centres.size(), 4u);
    EXPECT_NEAR(centres[2] - map->bounds_.top, 380, 1);
    // The intro picture and the intro text are drawn by the parent above the objectives.
    ASSERT_EQ(parent.draw_list_.size(), 2u);
    EXPECT_EQ(parent.draw_list_[0].offset, Z_Point(135, 20));
    EXPECT_EQ(parent.draw_list_[1].offset, Z_Point(30, 50));
  }
}

}  // namespace
