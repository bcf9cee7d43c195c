// The adviser window: its layout on screens of every size, which page of which tab is built,
// shown, refreshed and told of the game's changes, the page header, the list pages, the objectives
// page and the tutorial page with the map screen's tutorial rows.
#include "advisers/adviser.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "advisers/adviser_map.h"
#include "advisers/adviser_mission.h"
#include "advisers/adviser_tab.h"
#include "advisers/adviser_tutorial.h"
#include "catalogues/a_font.h"
#include "core/geometry_test_util.h"
#include "core/z_var.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "game/mission_play_fixture.h"
#include "media/z_item_advanced.h"

namespace {
// A page that counts what the window asks of it.
class Counting_Page : public Adviser_Tab {
 public:
  explicit Counting_Page(int tab) : Adviser_Tab(tab) {}
  void refresh() override { ++refreshes_; }
  void on_open() override { ++opens_; }
  void on_requests_changed() override { ++notices_; }
  void on_prestige_changed() override { ++notices_; }
  void on_demands_changed() override { ++notices_; }
  int refreshes_ = 0;
  int opens_ = 0;
  int notices_ = 0;
};

class Scale {
 public:
  explicit Scale(const std::string& s) : old_(v_ui_scale.value_) { v_ui_scale.set(s); }
  ~Scale() { v_ui_scale.set(old_); }

 private:
  std::string old_;
};

constexpr const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Every text style in one free font, each with three colours of its own, so the pages render
// their texts as in the game.
class Advisers : public Tutorials_Fixture {
 protected:
  void SetUp() override {
    Tutorials_Fixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    font_ = al_load_font(dejavu, 14, 0);
    ASSERT_NE(font_, nullptr);
    styles_ = add<A_Font>("base::fonts");
    for (Z_Font_Style A_Font::*member : A_Font::style_members) {
      (styles_->*member).font_ = font_;
      (styles_->*member).colors_ = {al_map_rgb(250, 250, 250), al_map_rgb(250, 40, 40), al_map_rgb(40, 250, 40)};
    }
    game_data_->font_atom_ = styles_;
  }
  void TearDown() override {
    if (map_) end_map();
    game_data_->font_atom_ = nullptr;
    Tutorials_Fixture::TearDown();
    if (font_) al_destroy_font(font_);
  }
  Tile_Scene& play_on(Z_Point screen) {
    map_ = std::make_unique<Tile_Scene>(screen, mission_, false, 0.0f);
    map_->init_empty({10, 10}, {}, {}, {});
    map_->game_.employees_pending_ = false;
    return *map_;
  }
  Adviser& adviser() { return *map_->adviser_; }
  // The game's tutorial lists as a test wants them, whatever the mission sorted at its start.
  void lists(const List& unread, const List& read, const List& waiting) {
    map_->game_.shown_tutorials_ = unread;
    map_->game_.read_tutorials_ = read;
    map_->game_.waiting_tutorials_ = waiting;
  }
  Counting_Page* counting(int tab) {
    Counting_Page* page = adviser().add_child_as(std::make_unique<Counting_Page>(tab));
    adviser().hide_child(page, true);
    adviser().tabs_[static_cast<size_t>(tab)] = page;
    return page;
  }
  Adviser_Tutorial* tutorial_page() { return static_cast<Adviser_Tutorial*>(adviser().tabs_[Adviser::tab_tutorial]); }
  Tutorial* row(size_t i) { return static_cast<Tutorial*>(map_->tutorial_rows_[i]); }
  void click_row(size_t i) {
    Z_Mouse_Record up{1, row(i)->position_.y + 2, left_button_code, 0};
    row(i)->mouse_up(up);
  }
  // The style of the title an entry button shows now.
  static const Z_Font_Style* shown_style(const Z_Button* button) {
    const Z_Ui_Item* look = button->shown_item();
    if (!look || look->children_.empty()) return nullptr;
    return static_cast<const Z_Ui_Text_Item*>(look->children_[0].get())->style_;
  }
  static std::string shown_title(const Z_Button* button) {
    const Z_Ui_Item* look = button->shown_item();
    if (!look || look->children_.empty()) return {};
    return static_cast<const Z_Ui_Text_Item*>(look->children_[0].get())->text_;
  }

  ALLEGRO_FONT* font_ = nullptr;
  A_Font* styles_ = nullptr;
};
}  // namespace

// ---- The window ----

TEST_F(Advisers, the_window_is_laid_out_for_the_screen) {
  struct Case {
    const char* name;
    Z_Point screen;
    const char* scale;
    Z_Point at;
    int panel;
  };
  const Case cases[] = {
      {"full hd", {1920, 1080}, "1", {485, 172}, 685},
      {"laptop", {1366, 768}, "1", {208, 140}, 562 - 125},
      {"4k at scale 2", {3840, 2160}, "2", {970, 344}, 685},
      // Taller than (810 + 206): the body keeps 810 and is centred between 130 and H - 56.
      {"tall", {1920, 1400}, "1", {485, static_cast<int>((1400 - 130 - 56 - 810) / 2 + 130)}, 685},
      {"narrow", {800, 1080}, "1", {-75, 172}, 685},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scale scale(c.scale);
    play_on(c.screen);
    const Z_Point parked = adviser().position_;
    EXPECT_EQ(parked.x, c.at.x);
    EXPECT_EQ(parked.y - hud_parking_offset.y, c.at.y);
    EXPECT_EQ(Adviser::panel_height(c.screen), c.panel);
    EXPECT_EQ(Adviser_Map::panel_height(c.screen), c.panel - 1);
    const float s = v_ui_scale.float_value();
    for (int i = 0; i < Adviser::tab_count; ++i) {
      const Z_Point button = adviser().tab_buttons_[static_cast<size_t>(i)]->position_ - parked;
      EXPECT_EQ(button,
                (Z_Point{static_cast<int>(74.0f * s * static_cast<float>(i) + 30.0f * s), static_cast<int>(60.0f * s)}))
          << i;
    }
    end_map();
  }
}

TEST_F(Advisers, a_low_screen_at_scale_2_keeps_every_list_height_positive) {
  Scale scale("2");
  EXPECT_EQ(adviser_body_height(768), 400);
  EXPECT_GT(adviser_body_height(768) - 211, 0);
  EXPECT_GT(Adviser::panel_height({1366, 768}), 0);
  EXPECT_EQ(adviser_body_height(1080), 400) << "540 - 206 = 334 is bounded too";
  Scale one("1");
  EXPECT_EQ(adviser_body_height(1080), 810);
}

// ---- Tabs ----

TEST_F(Advisers, showing_a_kept_page_opens_and_refreshes_it_once) {
  play();
  Counting_Page* page = counting(Adviser::tab_stats);
  adviser().show_tab(Adviser::tab_stats);
  EXPECT_EQ(page->opens_, 1);
  EXPECT_EQ(page->refreshes_, 1);
  EXPECT_TRUE(adviser().has_child(page));
  EXPECT_FALSE(adviser().has_child(adviser().tabs_[Adviser::tab_city])) << "one page shows at a time";
  EXPECT_EQ(adviser().active_tab_, Adviser::tab_stats);

  // The tick refreshes only while the window stands on screen; notices reach it parked too.
  map_->tick();
  EXPECT_EQ(page->refreshes_, 1);
  adviser().notify_requests_changed();
  adviser().notify_prestige_changed();
  adviser().notify_demands_changed();
  EXPECT_EQ(page->notices_, 3);
  map_->open_adviser();
  map_->tick();
  EXPECT_EQ(page->refreshes_, 2);
}

TEST_F(Advisers, a_selection_always_rebuilds_the_page) {
  A_Tutorial* a = page("base::t.a", 1, "none");
  A_Tutorial* b = page("base::t.b", 1, "none");
  play();
  lists({a, b}, {}, {});
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  Z_Button_Action second{-1, 1};
  tutorial_page()->on_entry_button(second);
  ASSERT_EQ(tutorial_page()->shown_, b);
  adviser().show_tab(Adviser::tab_city);
  adviser().show_tab(Adviser::tab_tutorial);
  EXPECT_EQ(tutorial_page()->shown_, b) << "the tab's button returns to the page as it was";
  adviser().select_tab(Adviser::tab_tutorial, {});
  EXPECT_EQ(tutorial_page()->shown_, a) << "a selection starts the page anew";
  // A row clicked while the tutorial page shows makes a new page at its tutorial.
  map_->add_tutorial(b);
  click_row(map_->tutorial_rows_.size() - 1);
  EXPECT_EQ(tutorial_page()->shown_, b);
  EXPECT_TRUE(adviser().has_child(tutorial_page()));
}

TEST_F(Advisers, a_right_release_anywhere_over_the_window_closes_it) {
  play();
  for (const bool on_close_button : {false, true}) {
    map_->open_adviser();
    ASSERT_FALSE(Tile_Scene::parked(&adviser()));
    Z_Button* under = on_close_button ? adviser().close_button_ : adviser().tab_buttons_[3];
    Z_Mouse_Record up{under->position_.x, under->position_.y, 229, 0};
    EXPECT_TRUE(adviser().mouse_up(up));
    EXPECT_TRUE(Tile_Scene::parked(&adviser())) << on_close_button;
  }
}

TEST_F(Advisers, an_unbound_tab_shows_its_title_alone_and_a_missing_page_fails) {
  play();
  for (Z_Button* button : adviser().tab_buttons_)
    EXPECT_EQ(button->tooltip_text_.find(" ["), std::string::npos) << "no bindings in this program";
  map_->open_adviser();
  adviser().active_tab_ = Adviser::tab_tree;
  EXPECT_EQ(failed_check_code([&] { adviser().update(); }), "tabs_[active_tab_]");
  adviser().active_tab_ = Adviser::tab_city;
}

// ---- The page header ----

TEST_F(Advisers, the_page_header_stands_over_its_own_tab) {
  struct Case {
    int tab;
    const char* scale;
    Z_Point selected;
    int stripe_end;
    int right;
    int title;
  };
  const Case cases[] = {
      {0, "1", {-19, -70}, 11, 86, 48},
      {5, "1", {351, -70}, 381, 456, 418},
      {1, "1.5", {82, -105}, static_cast<int>(85 * 1.5f), static_cast<int>(160 * 1.5f), static_cast<int>(122 * 1.5f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    Scale scale(c.scale);
    Adviser_Tab page(c.tab);
    ASSERT_EQ(page.children_.size(), 4u);
    const Z_Point origin = page.position_;
    const float s = v_ui_scale.float_value();
    EXPECT_EQ(origin, (Z_Point{static_cast<int>(16 * s), static_cast<int>(96 * s)}));
    EXPECT_EQ(page.children_[0]->position_ - origin, c.selected);
    EXPECT_EQ(page.children_[1]->position_ - origin, (Z_Point{static_cast<int>(s), static_cast<int>(s)}));
    EXPECT_EQ(page.children_[2]->position_.x - origin.x, c.right);
    EXPECT_EQ(page.children_[3]->position_.x - origin.x, c.title);
    EXPECT_EQ(page.children_[3]->position_.y - origin.y, static_cast<int>(-52 * s));
  }
  EXPECT_EQ(failed_check_code([] { Adviser_Tab page(6); }), "title");
}

// ---- Objectives ----

TEST_F(Advisers, the_objectives_list_the_running_mission_and_the_campaign_before_it) {
  auto* campaign = add<A_Campaign>("base::c");
  A_Mission* first = mission("base::m.1");
  A_Mission* second = mission("base::m.2");
  A_Mission* third = mission("base::m.3");
  campaign->missions_ = {first, second, third};

  struct Case {
    const char* name;
    A_Mission* running;
    std::vector<const A_Mission*> listed;
  };
  const Case cases[] = {{"the first mission", first, {first}},
                        {"the third", third, {third, second, first}},
                        {"a scenario", mission_, {mission_}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    play(c.running);
    adviser().select_tab(Adviser::tab_objectives, {second, Adviser::view_none});
    auto* page = static_cast<Adviser_Mission*>(adviser().tabs_[Adviser::tab_objectives]);
    EXPECT_EQ(page->missions_, c.listed);
    EXPECT_EQ(page->shown_index_, 0) << "the selection's atom is ignored";
    ASSERT_EQ(page->menu_buttons_.size(), c.listed.size());
    EXPECT_EQ(page->menu_buttons_[0]->current_key(), 0);
    // Stepping past either end changes nothing.
    Z_Button_Action up{-1, -1};
    page->on_step_button(up);
    EXPECT_EQ(page->shown_index_, 0);
    if (c.listed.size() > 1) {
      Z_Button_Action down{-1, 1};
      page->on_step_button(down);
      page->on_step_button(down);
      page->on_step_button(down);
      EXPECT_EQ(page->shown_index_, static_cast<int>(c.listed.size()) - 1);
      EXPECT_EQ(page->money_value_, nullptr) << "an earlier mission shows no current values";
    }
    end_map();
  }
}

TEST_F(Advisers, the_running_missions_values_take_their_colour_from_the_target) {
  mission_->target_money_ = 5000;
  play();
  map_->open_adviser();
  adviser().show_tab(Adviser::tab_objectives);
  auto* page = static_cast<Adviser_Mission*>(adviser().tabs_[Adviser::tab_objectives]);
  ASSERT_NE(page->money_value_, nullptr);
  EXPECT_EQ(page->population_value_, nullptr) << "no population target, no value";
  struct Step {
    int32_t money;
    int colour;
  };
  for (const Step& step : {Step{4999, 1}, Step{5000, 2}, Step{7000, 2}, Step{100, 1}}) {
    map_->game_.money_ = step.money;
    adviser().update();
    EXPECT_EQ(page->money_value_->colour_, step.colour) << step.money;
    EXPECT_EQ(page->money_value_->number_, step.money);
  }
  mission_->target_money_ = -1;
}

TEST_F(Advisers, a_mission_without_targets_shows_only_the_heading) {
  play();
  map_->open_adviser();
  adviser().show_tab(Adviser::tab_objectives);
  auto* page = static_cast<Adviser_Mission*>(adviser().tabs_[Adviser::tab_objectives]);
  EXPECT_EQ(page->money_value_, nullptr);
  EXPECT_TRUE(page->goods_values_.empty());
  adviser().update();
  EXPECT_EQ(page->entry_style(0, 0), &styles_->tut_menu_unread) << "the running mission stands apart";
  EXPECT_EQ(page->entry_style(0, 2), &styles_->tut_menu_unread);
  EXPECT_EQ(page->entry_style(0, 1), &styles_->tut_menu_hover);
  EXPECT_EQ(shown_style(page->menu_buttons_[0]), &styles_->tut_menu_unread);
}

// ---- Tutorials ----

TEST_F(Advisers, two_rows_stack_and_the_read_one_goes_when_the_window_closes) {
  A_Tutorial* a = page("base::t.a", 1, "shrine");
  A_Tutorial* b = page("base::t.b", 1, "warehouse");
  play();
  lists({}, {}, {a, b});
  map_->game_.activate_tutorial("shrine");
  map_->game_.activate_tutorial("warehouse");
  EXPECT_EQ(adviser().active_tab_, Adviser::tab_city) << "an activation leaves the shown tab";
  ASSERT_EQ(map_->tutorial_rows_.size(), 2u);
  EXPECT_EQ(row(0)->position_.y, 380);
  EXPECT_EQ(row(1)->position_.y, 432);
  EXPECT_NE(row(0)->alert_, nullptr) << "parked: still unread";
  ASSERT_EQ(tutorial_page()->menu_buttons_.size(), 2u);
  EXPECT_EQ(shown_style(tutorial_page()->menu_buttons_[0]), &styles_->tut_menu_unread);
  EXPECT_EQ(map_->game_.shown_tutorials_, (List{a, b}));
  EXPECT_FALSE(adviser().has_child(tutorial_page())) << "built hidden behind the shown tab";

  click_row(0);
  EXPECT_FALSE(Tile_Scene::parked(&adviser()));
  EXPECT_EQ(adviser().active_tab_, Adviser::tab_tutorial);
  EXPECT_EQ(tutorial_page()->shown_, a);
  EXPECT_EQ(row(0)->alert_, nullptr);
  EXPECT_TRUE(row(0)->selected_);
  EXPECT_EQ(static_cast<const Z_Ui_Text_Item*>(row(0)->button_->shown_item())->style_, &styles_->tut_alert_selected);
  EXPECT_NE(row(1)->alert_, nullptr);
  EXPECT_FALSE(row(1)->selected_);
  EXPECT_EQ(map_->game_.read_tutorials_, (List{a}));

  map_->close_adviser();
  ASSERT_EQ(map_->tutorial_rows_.size(), 1u);
  EXPECT_EQ(row(0)->atom_, b);
  EXPECT_EQ(row(0)->position_.y, 380);
}

TEST_F(Advisers, a_page_built_while_parked_is_shown_unchanged_by_the_tab_button) {
  A_Tutorial* a = page("base::t.a", 1, "shrine");
  play();
  lists({}, {}, {a});
  map_->game_.activate_tutorial("shrine");
  Adviser_Tutorial* built = tutorial_page();
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  EXPECT_EQ(tutorial_page(), built);
  EXPECT_EQ(map_->game_.shown_tutorials_, (List{a})) << "nothing read";
}

TEST_F(Advisers, the_tab_button_selects_the_first_tutorial_and_reads_it) {
  A_Tutorial* a = page("base::t.a", 1, "none");
  A_Tutorial* b = page("base::t.b", 1, "none");
  play();
  lists({b, a}, {}, {});
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  EXPECT_EQ(tutorial_page()->entries_, (List{a, b})) << "in the definitions' order";
  EXPECT_EQ(tutorial_page()->shown_, a);
  EXPECT_EQ(map_->game_.read_tutorials_, (List{a}));
}

TEST_F(Advisers, an_empty_tutorial_list_builds_no_page_and_no_buttons) {
  play();
  lists({}, {}, {});
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  Adviser_Tutorial* built = tutorial_page();
  ASSERT_NE(built, nullptr);
  EXPECT_TRUE(built->menu_buttons_.empty());
  EXPECT_EQ(built->page_, nullptr);
  Z_Button_Action down{-1, 1};
  built->on_step_button(down);
  built->show_entry(0);
  EXPECT_EQ(built->page_, nullptr);
}

TEST_F(Advisers, the_editor_lists_tutorials_but_builds_no_page) {
  A_Tutorial* a = page("base::t.a", 1, "none");
  new_map({10, 10});
  lists({a}, {}, {});
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  EXPECT_EQ(tutorial_page()->entries_.size(), 1u);
  EXPECT_EQ(tutorial_page()->page_, nullptr);
  EXPECT_EQ(map_->game_.shown_tutorials_, (List{a}));
}

TEST_F(Advisers, odd_tags_and_missing_pictures_take_no_room) {
  A_Tutorial* a = page("base::t.a", 1, "none");
  a->elements_ = {{"h", "short"}, {"im", "../../data/general/resources/tutorial/missing.png"}, {"h1x", "long"}};
  play();
  lists({a}, {}, {});
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  ASSERT_NE(tutorial_page()->page_, nullptr);
  EXPECT_EQ(tutorial_page()->shown_, a);
}

TEST_F(Advisers, long_titles_end_in_dots_in_every_look_and_one_character_never_does) {
  A_Tutorial* longer = page("base::t.a", 1, "none");
  longer->title_ = std::string(80, 'W');
  A_Tutorial* one = page("base::t.b", 1, "none");
  one->title_ = "W";
  play();
  lists({longer, one}, {}, {});
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  Adviser_Tutorial* built = tutorial_page();
  ASSERT_EQ(built->menu_buttons_.size(), 2u);
  Z_Button* button = built->menu_buttons_[0];
  for (const Z_Button_State& state : button->states_)
    for (const Z_Ui_Item* look : {state.normal, state.hover}) {
      ASSERT_NE(look, nullptr);
      const std::string& shown = static_cast<const Z_Ui_Text_Item*>(look->children_[0].get())->text_;
      EXPECT_EQ(shown.substr(shown.size() - 3), "...");
      EXPECT_LE(al_get_text_width(font_, shown.c_str()), 250 + al_get_text_width(font_, "..."));
    }
  EXPECT_EQ(shown_title(built->menu_buttons_[1]), "W");
}

TEST_F(Advisers, a_rebuilt_button_of_a_scrolled_list_comes_into_view) {
  std::vector<A_Tutorial*> pages;
  for (int i = 0; i < 30; ++i) pages.push_back(page("base::t." + std::to_string(100 + i), 1, "none"));
  play();
  lists(pages, {}, {});
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  Adviser_Tutorial* built = tutorial_page();
  Z_Ui_Scroll_Item* list = built->menu_scroll_;
  for (const int target : {29, 3}) {
    SCOPED_TRACE(target);
    Z_Button_Action click{-1, target};
    built->on_entry_button(click);
    const Z_Button* fresh = built->menu_buttons_[static_cast<size_t>(target)];
    EXPECT_EQ(fresh->current_key(), 0);
    EXPECT_GE(fresh->bounds_.top, list->bounds_.top);
    EXPECT_LE(fresh->bounds_.bottom, list->bounds_.bottom);
    // It stands among its neighbours, 44 apart.
    const Z_Button* before = built->menu_buttons_[static_cast<size_t>(target - 1)];
    EXPECT_EQ(fresh->position_.y - before->position_.y, 44);
  }
  EXPECT_LT(list->scroll_offset_, 0) << "still scrolled";
}

TEST_F(Advisers, a_bullet_paragraph_draws_its_bullet_in_the_second_colour) {
  A_Tutorial* a = page("base::t.a", 1, "none");
  a->elements_ = {{"h2", "Houses grow"}};
  play();
  lists({a}, {}, {});
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  const Z_Ui_Item* container = tutorial_page()->page_;
  ASSERT_NE(container, nullptr);
  const auto* scroll = static_cast<const Z_Ui_Scroll_Item*>(container->children_[0].get());
  ASSERT_EQ(scroll->draw_list_.size(), 1u);
  const Z_Flat_Texture* text = scroll->texture_of(scroll->draw_list_[0]);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(scroll->draw_list_[0].offset.x, 40);
  EXPECT_LE(text->size().x, 516);
  // The bullet's pixels are in the second colour, the text's in the first.
  bool bullet = false, words = false;
  al_lock_bitmap(text->bitmap_, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
  for (int y = 0; y < text->size().y; ++y)
    for (int x = 0; x < text->size().x; ++x) {
      unsigned char r, g, b, alpha;
      al_unmap_rgba(al_get_pixel(text->bitmap_, x, y), &r, &g, &b, &alpha);
      if (alpha < 250) continue;
      if (r == 250 && g == 40) bullet = bullet || x < 10;
      if (r == 250 && g == 250) words = true;
    }
  al_unlock_bitmap(text->bitmap_);
  EXPECT_TRUE(bullet);
  EXPECT_TRUE(words);
}
