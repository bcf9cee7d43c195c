// The house window over a play map: its size and goods columns by the house kind, the numbers and
// colours of its rows, the limits and stripes, the downgrade bar, and how it follows a level change.
#include "hud/house_popup.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "buildings/house_fixture.h"
#include "core/geometry_test_util.h"
#include "hud/hud_screens.h"
#include "hud/window_content_fixture.h"
#include "media/z_item_advanced.h"

namespace {
// The houses' fixture notes notices with screens of its own; this map shows the real ones, and the
// windows read a small content with fonts and the bar's pictures.
class Houses : public House_Test {
 protected:
  void SetUp() override {
    House_Test::SetUp();
    HUD_Screens::install();
    content_.install(*game_data_, game_data_->atom_system_,
                     {{&A_Ui_Texture::house_progress_fg, {43, 10}},
                      {&A_Ui_Texture::house_progress_bg, {92, 16}},
                      {&A_Ui_Texture::popup_background_a, {8, 8}},
                      {&A_Ui_Texture::popup_close, {28, 28}},
                      {&A_Ui_Texture::popup_close_h, {28, 28}},
                      {&A_Ui_Texture::popup_close_p, {28, 28}},
                      {&A_Ui_Texture::popup_lock_active, {28, 28}},
                      {&A_Ui_Texture::popup_lock_active_h, {28, 28}},
                      {&A_Ui_Texture::popup_lock_active_p, {28, 28}},
                      {&A_Ui_Texture::popup_lock_inactive, {28, 28}},
                      {&A_Ui_Texture::popup_lock_inactive_h, {28, 28}},
                      {&A_Ui_Texture::popup_lock_inactive_p, {28, 28}}});
  }
  void TearDown() override {
    if (map_) map_->close_popup();
    content_.uninstall();
    House_Test::TearDown();
  }
  House_Popup* open(House* h) {
    map_->open_building_popup(h);
    return dynamic_cast<House_Popup*>(map_->popup_);
  }
  static int renders(const House_Popup& w) {
    int n = w.occupants_text_->renders() + w.capacity_text_->renders() + w.next_capacity_text_->renders() +
            w.pollution_text_->renders() + w.amenity_text_->renders();
    for (const auto& row : w.stock_texts_)
      for (const Z_Ui_Text_Item* t : row) n += t->renders();
    for (const auto& [p, a] : w.limit_texts_) n += p->renders() + a->renders();
    return n;
  }
  Window_Content content_;
};
}  // namespace

TEST_F(Houses, the_window_size_and_goods_columns_follow_the_house_kind) {
  city();
  struct Row {
    const char* name;
    std::vector<std::vector<A_Goods_All*>> stocks;  // per level
    Z_Point size;
    int32_t x0, step;
    size_t headers;
  };
  A_Goods_All* wheat = wheat_;
  A_Goods_All* bread = bread_;
  const Row rows[] = {
      {"three levels up to three goods", {{wheat}, {wheat, bread}, {wheat, bread, music_}}, {630, 368}, 0, 85, 3},
      {"seven levels of one goods", {{wheat}, {}, {wheat}, {}, {}, {}, {wheat}}, {630, 446}, 75, 0, 1},
      {"three levels stocking nothing", {{}, {}, {}}, {630, 368}, 25, 105, 2},
  };
  const std::vector<A_House_Level*> kept = hut_->levels_;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    hut_->levels_.clear();
    for (size_t i = 0; i < row.stocks.size(); ++i) {
      A_House_Level* level = kept[i % kept.size()];
      hut_->levels_.push_back(level);
    }
    for (size_t i = 0; i < row.stocks.size() && i < kept.size(); ++i) kept[i]->stock_ = row.stocks[i];
    House* h = house(at(2 + 3 * static_cast<int32_t>(&row - rows), 2));
    House_Popup window(h);
    EXPECT_EQ(window.size_, row.size);
    EXPECT_EQ(window.goods_x0_, row.x0);
    EXPECT_EQ(window.goods_step_, row.step);
    EXPECT_EQ(window.rows_.size(), row.stocks.size());
    EXPECT_EQ(window.goods_icons_.size(), row.stocks.size());
    EXPECT_EQ(window.stripes_.size(), row.stocks.size());
    EXPECT_EQ(window.title_->text_, h->current_level_->display_name());
  }
  hut_->levels_ = kept;
}

TEST_F(Houses, the_rows_show_stock_limits_and_the_top_level) {
  city();
  House* h = house(at(0, -1));
  levels_[0]->max_pollution_ = 2.0f;
  levels_[0]->min_amenity_ = -1.0f;
  levels_[1]->max_pollution_ = -1.0f;
  levels_[1]->min_amenity_ = 3.0f;
  House_Popup* window = open(h);
  ASSERT_NE(window, nullptr);
  stock(h, wheat_) = 250.0f;
  stock(h, bread_) = 0.0f;
  // Values equal to their limits do not fail.
  h->pollution_ = 2.0f;
  h->amenity_ = 3.0f;
  window->update();
  EXPECT_EQ(window->stock_texts_[0][0]->text_, "2,50");
  EXPECT_EQ(window->stock_texts_[0][0]->colour_, 0);
  EXPECT_EQ(window->stock_texts_[1][1]->text_, "0,0");
  EXPECT_EQ(window->stock_texts_[1][1]->colour_, 1) << "an empty stock of the next row";
  EXPECT_EQ(window->stock_texts_[2][2]->colour_, 2) << "rows beyond";
  EXPECT_EQ(window->limit_texts_[0].first->text_, "2,00");
  EXPECT_EQ(window->limit_texts_[0].second->text_, "-  ");
  EXPECT_EQ(window->limit_texts_[1].first->text_, "-  ");
  EXPECT_EQ(window->limit_texts_[1].second->colour_, 0);
  EXPECT_EQ(window->stripes_[0].first, nullptr);
  EXPECT_EQ(window->capacity_text_->text_, "/ " + std::to_string(h->capacity_));

  // Past the limits: the reached row is striped, the next row's text turns to its second colour.
  h->pollution_ = 2.5f;
  h->amenity_ = 2.0f;
  window->update();
  EXPECT_NE(window->stripes_[0].first, nullptr);
  EXPECT_EQ(window->stripes_[0].second, nullptr) << "no amenity limit on the first level";
  EXPECT_EQ(window->limit_texts_[1].second->colour_, 1);
  h->pollution_ = 0.0f;
  window->update();
  EXPECT_EQ(window->stripes_[0].first, nullptr);

  raise(h, 2);
  window->update();
  EXPECT_EQ(window->next_capacity_text_->text_, "Top level");
}

// The line at the window's foot says why the house holds no more people: the room it has left,
// what its next level still waits for, that it is about to rise, or that it stands at the top.
TEST_F(Houses, the_status_line_says_why_the_house_holds_no_more_people) {
  city();
  A_Locale& t = *content_.texts_;
  t.house_status_room = "Room for $COUNT$";
  t.house_status_needs = "Needs: $NEEDS$";
  t.house_status_rising = "Rising";
  t.house_status_top = "Top";
  t.house_need_amenity = "amenity";
  t.house_need_less_pollution = "less pollution";
  bread_->name_key_ = "Bread";
  House* h = house(at(0, -1));
  levels_[1]->min_amenity_ = 3.0f;
  levels_[1]->max_pollution_ = 1.0f;
  House_Popup* window = open(h);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->status_text_, nullptr);
  ASSERT_GT(h->capacity_, 2);
  const std::string bread = bread_->display_name();
  struct Case {
    const char* name;
    int32_t empty_places;
    float bread, amenity, pollution;
    std::string status;
  };
  const Case cases[] = {
      {"room left", 2, 0.0f, 0.0f, 0.0f, "Room for 2"},
      {"full, the next level short of bread and amenity", 0, 0.0f, 1.0f, 0.0f, "Needs: " + bread + ", amenity"},
      {"full, too much pollution for the next level", 0, 100.0f, 3.0f, 2.0f, "Needs: less pollution"},
      {"full, with all the next level asks", 0, 100.0f, 3.0f, 1.0f, "Rising"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h->occupants_ = h->capacity_ - c.empty_places;
    stock(h, wheat_) = 100.0f;
    stock(h, bread_) = c.bread;
    h->amenity_ = c.amenity;
    h->pollution_ = c.pollution;
    window->update();
    EXPECT_EQ(window->status_text_->text_, c.status);
    EXPECT_EQ(house_status(*h), c.status);
  }
  h->pollution_ = 0.0f;
  raise(h, 2);
  h->occupants_ = h->capacity_;
  window->update();
  EXPECT_EQ(window->status_text_->text_, "Top");
}

TEST_F(Houses, an_update_with_unchanged_values_renders_no_text) {
  city();
  House_Popup* window = open(house(at(0, -1)));
  ASSERT_NE(window, nullptr);
  window->update();
  const int first = renders(*window);
  EXPECT_GT(first, 0);
  window->update();
  EXPECT_EQ(renders(*window), first);
}

TEST_F(Houses, the_downgrade_bar_is_86_pixels_long_at_full_progress) {
  city();
  House* h = house(at(0, -1));
  House_Popup* window = open(h);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->bar_, nullptr);
  h->downgrade_counter_ = -1;
  window->update();
  EXPECT_TRUE(window->bar_->texture_refs_.empty());
  EXPECT_TRUE(window->bar_frame_->texture_refs_.empty());
  // The counter's last digit is the step of the fall, the rest its start, which sets the phase:
  // p = 1 at the start of the last step, 6.5 / 7 half way through it.
  for (const float sevenths : {7.0f, 6.5f}) {
    SCOPED_TRACE(sevenths);
    bool seen = false;
    for (int32_t start = 0; start < 200 && !seen; ++start) {
      h->downgrade_counter_ = start * 10 + 7;
      const float p = h->downgrade_progress();
      if (std::abs(p * 7.0f - sevenths) > 1e-4f) continue;
      seen = true;
      window->update();
      ASSERT_EQ(window->bar_->texture_refs_.size(), 1u);
      EXPECT_EQ(window->bar_frame_->texture_refs_.size(), 1u);
      EXPECT_NEAR(window->bar_->scale_x_ * 43.0f, 86.0f * sevenths / 7.0f, 1e-3f);
    }
    EXPECT_TRUE(seen);
  }
}

TEST_F(Houses, the_window_follows_a_level_change_in_marks_rows_picture_and_title) {
  city();
  House* h = house(at(0, -1));
  House_Popup* window = open(h);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->source(), h);
  const size_t pieces = window->rows_[1]->children_.size();
  EXPECT_TRUE(window->rows_[0]->has_child(window->bar_));
  raise(h, 1);
  EXPECT_EQ(window->rows_[1]->children_.size(), pieces + 3) << "the current row gains its background and the bar";
  EXPECT_FALSE(window->rows_[0]->has_child(window->bar_));
  EXPECT_EQ(window->title_->text_, levels_[1]->display_name());
  ASSERT_EQ(window->rows_.size(), 3u);
  // The current row carries the bar's frame and the bar.
  EXPECT_TRUE(window->rows_[1]->has_child(window->bar_));
  // While open the house pulses; closed, it is white again.
  window->update();
  window->update();
  EXPECT_LT(h->tint_.b, 1.0f);
  map_->close_popup();
  EXPECT_EQ(h->tint_.b, 1.0f);
  EXPECT_EQ(map_->popup_, nullptr);
}

// A row's bare level number says nothing to a player: hovering it names the level, in every row,
// reached or not, and the pointer over the number finds that name.
TEST_F(Houses, each_level_number_names_its_level_on_hover) {
  city();
  const char* names[] = {"Hut", "Cottage", "Town house"};
  for (size_t i = 0; i < levels_.size(); ++i) levels_[i]->name_key_ = names[i % 3];
  House_Popup* window = open(house(at(0, -1)));
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->rows_.size(), levels_.size());
  for (size_t i = 0; i < window->rows_.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string name = levels_[i]->display_name();
    const Z_Ui_Item* number = nullptr;
    for (const auto& child : window->rows_[i]->children_)
      if (child->tooltip_text_ == name) number = child.get();
    ASSERT_NE(number, nullptr) << "a piece of the row carries the level's name";
    ASSERT_FALSE(number->bounds_.empty());
    const Z_Point middle{(number->bounds_.left + number->bounds_.right) / 2,
                         (number->bounds_.top + number->bounds_.bottom) / 2};
    const Z_Ui_Item* hovered = Z_Ui_Item::find_tooltip_item_at(window, middle);
    ASSERT_NE(hovered, nullptr);
    EXPECT_EQ(hovered->tooltip_text_, name);
  }
}

TEST_F(Houses, a_house_window_answers_no_monument_question) {
  city();
  House_Popup* window = open(house(at(0, -1)));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(failed_check_code([&] { (void)window->shown_level(); }), "Not implemented.");
  EXPECT_EQ(failed_check_code([&] { (void)window->marks_visible(); }), "Not implemented.");
  EXPECT_EQ(failed_check_code([&] { window->pick_piece(nullptr, {0, 0}); }), "Not implemented.");
  EXPECT_EQ(failed_check_code([&] { window->add_background(window->size_.y, 0); }),
            "(top_offset + bottom_offset) < size_.y");
}

// ---- The window base, on the house window ----

TEST_F(Houses, a_right_release_over_a_button_closes_a_left_release_on_the_body_does_nothing) {
  city();
  House_Popup* window = open(house(at(0, -1)));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->layer_, 101);
  EXPECT_TRUE(window->draggable_);
  const Z_Point body{window->position_.x + 300, window->position_.y + 200};
  ASSERT_TRUE(window->contains(body.x, body.y));
  Z_Mouse_Record left{body.x, body.y, left_button_code, 0};
  EXPECT_TRUE(window->mouse_down(left));
  EXPECT_TRUE(window->mouse_up(left));
  EXPECT_FALSE(map_->close_popup_requested_);
  for (Z_Button* button : {window->close_button_, window->lock_button_}) {
    map_->close_popup_requested_ = false;
    ASSERT_FALSE(button->bounds_.empty());
    Z_Mouse_Record right{button->bounds_.left + 5, button->bounds_.top + 5, 229, 0};
    const int key = button->current_key();
    EXPECT_TRUE(window->mouse_up(right));
    EXPECT_TRUE(map_->close_popup_requested_);
    EXPECT_EQ(button->current_key(), key) << "buttons take the left button only";
  }
  map_->tick();
  EXPECT_EQ(map_->popup_, nullptr);
}

TEST_F(Houses, the_lock_decides_where_the_next_window_opens) {
  city();
  House* h = house(at(0, -1));
  EXPECT_TRUE(map_->popup_locked_) << "a new map starts locked";
  House_Popup* window = open(h);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->position_, (Z_Point{150, 150}));
  EXPECT_EQ(window->lock_button_->current_key(), 0);
  Z_Mouse_Record moved{0, 0, 40, 30};
  window->drag(moved);
  EXPECT_EQ(window->position_, (Z_Point{190, 180}));
  EXPECT_EQ(map_->popup_pos_, (Z_Point{190, 180})) << "locked: the remembered place follows";

  // Unlocked, a drag leaves the remembered place.
  const Z_Point lock_at{window->lock_button_->bounds_.left + 5, window->lock_button_->bounds_.top + 5};
  Z_Mouse_Record click{lock_at.x, lock_at.y, left_button_code, 0};
  window->mouse_up(click);
  EXPECT_FALSE(map_->popup_locked_);
  window->drag(moved);
  EXPECT_EQ(map_->popup_pos_, (Z_Point{190, 180}));
  map_->close_popup();
  window = open(h);
  EXPECT_EQ(window->position_, (Z_Point{190, 180}));

  // Locking stores the place at once, without a drag.
  window->drag(moved);
  window->lock_button_->mouse_up(click);
  EXPECT_TRUE(map_->popup_locked_);
  EXPECT_EQ(map_->popup_pos_, (Z_Point{230, 210}));
  map_->close_popup();
  window = open(h);
  EXPECT_EQ(window->position_, (Z_Point{230, 210}));
}

TEST_F(Houses, a_click_on_the_window_does_not_reach_the_house_beneath) {
  city();
  House* shown = house(at(0, -1));
  House* beneath = house(at(4, -1));
  const Z_Point p = map_->scene_to_screen(grid_to_scene(beneath->pos_) + Z_Point{52, 26});
  const auto click = [&] {
    Z_Mouse_Record down{p.x, p.y, left_button_code, 0};
    Z_Mouse_Record up = down;
    map_->on_mouse_down(down);
    map_->on_mouse_up(up);
  };
  // Without a window over it, a click on the house opens its window.
  click();
  ASSERT_NE(map_->popup_, nullptr);
  ASSERT_EQ(map_->popup_->source(), beneath);
  map_->close_popup();

  // A window whose body covers the point takes the click.
  map_->popup_pos_ = {p.x - 300, p.y - 200};
  ASSERT_NE(open(shown), nullptr);
  ASSERT_TRUE(map_->popup_->contains(p.x, p.y));
  click();
  EXPECT_EQ(map_->popup_->source(), shown);
  EXPECT_FALSE(map_->close_popup_requested_);
}

// Every figure of the window and every head over a column says what it counts: the text items,
// the pictures that head the goods, pollution and amenity columns and the level's shield. The
// goods heads each name the goods of their own column, and the body is opaque up to the title.
TEST_F(Houses, every_figure_and_column_head_names_what_it_counts) {
  city();
  A_Locale& texts = *content_.texts_;
  const std::pair<std::string A_Locale::*, const char*> named[] = {
      {&A_Locale::house_tooltip_current_occupants, "Living here"},
      {&A_Locale::house_tooltip_next_occupants, "Next room"},
      {&A_Locale::house_tooltip_stock, "In store"},
      {&A_Locale::house_tooltip_level_shield, "Level"},
      {&A_Locale::house_tooltip_occupants_count, "Residents of room"},
      {&A_Locale::house_tooltip_next_count, "Room next"},
      {&A_Locale::house_tooltip_pollution_now, "Pollution now"},
      {&A_Locale::house_tooltip_amenity_now, "Amenity now"},
      {&A_Locale::house_tooltip_pollution_limit, "Most pollution"},
      {&A_Locale::house_tooltip_amenity_need, "Least amenity"},
      {&A_Locale::house_tooltip_goods_amount, "$GOODS$ kept"},
      {&A_Locale::house_tooltip_status, "Why no more"}};
  for (const auto& [member, words] : named) texts.*member = words;
  wheat_->name_key_ = "Wheat";
  bread_->name_key_ = "Bread";
  levels_[0]->stock_ = {wheat_};
  levels_[1]->stock_ = {wheat_, bread_};
  House_Popup* window = open(house(at(0, -1)));
  ASSERT_NE(window, nullptr);
  window->update();

  // Every text but the title, in the head and in each row.
  std::vector<const Z_Ui_Item*> figures;
  std::function<void(const Z_Ui_Item&)> walk = [&](const Z_Ui_Item& item) {
    for (const auto& child : item.children_) {
      if (dynamic_cast<const Z_Ui_Text_Item*>(child.get()) && child.get() != window->title_)
        figures.push_back(child.get());
      walk(*child);
    }
  };
  walk(*window);
  EXPECT_GE(figures.size(), 5u + 3u * 2u + 3u);
  for (const Z_Ui_Item* figure : figures) {
    EXPECT_NE(figure->tooltip_type_, 0) << "a figure without a tooltip at " << figure->position_.x << ","
                                        << figure->position_.y;
    EXPECT_FALSE(figure->tooltip_text_.empty());
  }
  EXPECT_EQ(window->stock_texts_[1][1]->tooltip_text_, "Bread kept");
  EXPECT_EQ(window->limit_texts_[0].first->tooltip_text_, "Most pollution");
  EXPECT_EQ(window->limit_texts_[0].second->tooltip_text_, "Least amenity");
  EXPECT_EQ(window->picture_->tooltip_text_, "Level");
  // The pointer over a figure of a row finds it.
  for (const Z_Ui_Item* figure : {static_cast<const Z_Ui_Item*>(window->limit_texts_[1].second),
                                  static_cast<const Z_Ui_Item*>(window->stock_texts_[1][1])}) {
    ASSERT_FALSE(figure->bounds_.empty());
    const Z_Point middle{(figure->bounds_.left + figure->bounds_.right) / 2,
                         (figure->bounds_.top + figure->bounds_.bottom) / 2};
    EXPECT_EQ(Z_Ui_Item::find_tooltip_item_at(window, middle), figure);
  }

  // The goods heads: one text each, naming the goods of their column.
  std::vector<std::string> heads;
  walk = [&](const Z_Ui_Item& item) {
    for (const auto& child : item.children_) {
      if (child->tooltip_text_.rfind("In store", 0) == 0) heads.push_back(child->tooltip_text_);
      walk(*child);
    }
  };
  walk(*window);
  ASSERT_GE(heads.size(), 2u);
  EXPECT_NE(heads[0], heads[1]);
  EXPECT_NE(heads[0].find("Wheat"), std::string::npos) << heads[0];
  EXPECT_NE(heads[1].find("Bread"), std::string::npos) << heads[1];

  // The body starts at the window's top and reaches its bottom.
  const Z_Ui_Scaled_Item* body = nullptr;
  for (const auto& child : window->children_)
    if (auto* scaled = dynamic_cast<const Z_Ui_Scaled_Item*>(child.get()); scaled && !body) body = scaled;
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->position_.y, window->position_.y + window->align_offset_.y);
  EXPECT_NEAR(body->scale_y_ * 8.0f, static_cast<float>(window->size_.y), 1.0f);
}
