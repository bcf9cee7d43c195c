// The adviser window: its layout on screens of every size, which page of which tab is built,
// shown, refreshed and told of the game's changes, the page header, the list pages, the objectives
// page and the tutorial page with the map screen's tutorial rows.
#include "advisers/adviser.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "advisers/adviser_city.h"
#include "advisers/adviser_map.h"
#include "advisers/adviser_mission.h"
#include "advisers/adviser_stats.h"
#include "advisers/adviser_tab.h"
#include "advisers/adviser_tree.h"
#include "advisers/adviser_tutorial.h"
#include "catalogues/a_font.h"
#include "core/geometry_test_util.h"
#include "core/z_var.h"
#include "defs/a_build_all.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_house_level.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_prestige.h"
#include "defs/a_resident.h"
#include "game/mission_play_fixture.h"
#include "hud/window_content_fixture.h"
#include "media/z_item_advanced.h"
#include "monuments/monument.h"
#include "sets/game_data.h"
#include "support/log_capture.h"

namespace {
// A page that counts what the window asks of it.
class Counting_Page : public Adviser_Tab {
 public:
  // The base constructor builds the page header for this tab, so the page can stand in a real
  // window slot while the overrides below do nothing but count.
  explicit Counting_Page(int tab) : Adviser_Tab(tab) {}
  void refresh() override { ++refreshes_; }
  void on_open() override { ++opens_; }
  // The three kinds of notice share one counter, so a test that sends one of each expects 3 and
  // does not learn which of them arrived.
  void on_requests_changed() override { ++notices_; }
  void on_prestige_changed() override { ++notices_; }
  void on_demands_changed() override { ++notices_; }
  int refreshes_ = 0;
  int opens_ = 0;
  int notices_ = 0;
};

// Sets the interface scale for one scope and puts the old value back on leaving it. Declare it
// before the window or page is built, because the expected positions are computed from the scale
// in force at that moment. In a loop each pass gets its own object, so one case cannot leak its
// scale into the next.
class Scale {
 public:
  explicit Scale(const std::string& s) : old_(v_ui_scale.value_) { v_ui_scale.set(s); }
  ~Scale() { v_ui_scale.set(old_); }

 private:
  std::string old_;
};

// An absolute system path. Where this font is not installed al_load_font returns null, and SetUp
// stops every test of the fixtures derived from Advisers at the assertion on font_.
constexpr const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Every text style in one free font, each with three colours of its own, so the pages render
// their texts as in the game.
class Advisers : public Tutorials_Fixture {
 protected:
  // Prepares the font and styles before a map exists, so the pages built later find them. An
  // ASSERT in the base SetUp returns from that function alone, which is why HasFatalFailure is
  // asked before going on; the derived fixtures below repeat the same check.
  void SetUp() override {
    Tutorials_Fixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    font_ = al_load_font(dejavu, 14, 0);
    ASSERT_NE(font_, nullptr);
    styles_ = add<A_Font>("base::fonts");
    // Walks the style members through pointers to member, so a style added to style_members is
    // covered without a change here. The colours are told apart by index: 0 is near white, 1 red,
    // 2 green, and the colour numbers expected in the tests are these indices.
    for (Z_Font_Style A_Font::*member : A_Font::style_members) {
      (styles_->*member).font_ = font_;
      (styles_->*member).colors_ = {al_map_rgb(250, 250, 250), al_map_rgb(250, 40, 40), al_map_rgb(40, 250, 40)};
    }
    game_data_->font_atom_ = styles_;
  }
  // The order matters: the map goes first because its pages render with the styles, then the font
  // atom is unhooked from the game data, and the font is destroyed last, after the base has
  // finished. Both guards cover a SetUp that stopped early, before a map or a font existed.
  void TearDown() override {
    if (map_) end_map();
    game_data_->font_atom_ = nullptr;
    Tutorials_Fixture::TearDown();
    if (font_) al_destroy_font(font_);
  }
  // Does for a chosen screen size what play() does for the default one: it makes the scene for
  // mission_ and an empty 10 by 10 map. The window is laid out from the screen given here, so a
  // test of another size has to end the map and call this again.
  Tile_Scene& play_on(Z_Point screen) {
    map_ = std::make_unique<Tile_Scene>(screen, mission_, false, 0.0f);
    map_->init_empty({10, 10}, {}, {}, {});
    map_->game_.employees_pending_ = false;
    return *map_;
  }
  Adviser& adviser() { return *map_->adviser_; }
  // The game's tutorial lists as a test wants them, whatever the mission sorted at its start.
  void lists(const List& unread, const List& read, const List& waiting) {
    // All three lists are replaced together, so a tutorial left out of the arguments is in none of
    // them. Call this after the map is made, since the lists live in its game, and before the
    // tutorial page is built, since the page takes its entries from them.
    map_->game_.shown_tutorials_ = unread;
    map_->game_.read_tutorials_ = read;
    map_->game_.waiting_tutorials_ = waiting;
  }
  // Puts a counting page into the slot of a tab as if the window had built it earlier. It must be
  // a child of the window, hidden, and entered in tabs_: show_tab then finds a kept page and shows
  // that one instead of building its own. The window owns the page; the returned pointer is for
  // reading the counters.
  Counting_Page* counting(int tab) {
    Counting_Page* page = adviser().add_child_as(std::make_unique<Counting_Page>(tab));
    adviser().hide_child(page, true);
    adviser().tabs_[static_cast<size_t>(tab)] = page;
    return page;
  }
  // The cast is unchecked, so the slot must hold a page the window built itself. An empty slot
  // gives null. Ask again after a selection, because that replaces the page and an older pointer
  // is no longer the current one.
  Adviser_Tutorial* tutorial_page() { return static_cast<Adviser_Tutorial*>(adviser().tabs_[Adviser::tab_tutorial]); }
  Tutorial* row(size_t i) { return static_cast<Tutorial*>(map_->tutorial_rows_[i]); }
  // Sends a release without a press before it, at a point just inside the row's top edge. The
  // position is read at the moment of the click, since rows move up when one above them goes.
  void click_row(size_t i) {
    Z_Mouse_Record up{1, row(i)->position_.y + 2, left_button_code, 0};
    row(i)->mouse_up(up);
  }
  // The style of the title an entry button shows now.
  static const Z_Font_Style* shown_style(const Z_Button* button) {
    // A button without a look, or a look without children, yields null rather than a crash, so a
    // failed comparison names the problem. The first child of the look must be its text, because
    // the cast is not checked.
    const Z_Ui_Item* look = button->shown_item();
    if (!look || look->children_.empty()) return nullptr;
    return static_cast<const Z_Ui_Text_Item*>(look->children_[0].get())->style_;
  }
  static std::string shown_title(const Z_Button* button) {
    const Z_Ui_Item* look = button->shown_item();
    if (!look || look->children_.empty()) return {};
    return static_cast<const Z_Ui_Text_Item*>(look->children_[0].get())->text_;
  }

  // Owned by the fixture and shared by all styles. Tests also measure with it directly, so widths
  // they compute agree with those of the rendered texts.
  ALLEGRO_FONT* font_ = nullptr;
  A_Font* styles_ = nullptr;
};
}  // namespace

// ---- The window ----

TEST_F(Advisers, the_window_is_laid_out_for_the_screen) {
  // The field at is the window's place when open, and panel is the expected panel height before
  // scaling.
  struct Case {
    const char* name;
    Z_Point screen;
    const char* scale;
    Z_Point at;
    int panel;
  };
  // The numbers follow from a window 950 wide and a body of at most 810. For full hd x is (1920 -
  // 950) / 2 = 485, and y is (1080 - 130 - 56 - 810) / 2 + 130 = 172. The laptop leaves a body of
  // 768 - 206 = 562, hence y 140. The panel is the body less 125. On a screen narrower than the
  // window x goes negative: (800 - 950) / 2 = -75.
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
    // No one has opened the window yet, so it stands parked. Parking moves it by
    // hud_parking_offset, of which the vertical part is taken off below; x is expected to be the
    // same parked or open.
    const Z_Point parked = adviser().position_;
    EXPECT_EQ(parked.x, c.at.x);
    EXPECT_EQ(parked.y - hud_parking_offset.y, c.at.y);
    EXPECT_EQ(Adviser::panel_height(c.screen), c.panel);
    EXPECT_EQ(Adviser_Map::panel_height(c.screen), c.panel - 1);
    const float s = v_ui_scale.float_value();
    for (int i = 0; i < Adviser::tab_count; ++i) {
      // Buttons are compared relative to the window, so parking does not matter. They start 30
      // from its left edge and stand 74 apart: at scale 2 the button with index 2 is at 2 * 74 * 2
      // + 60 = 356, and 120 down.
      const Z_Point button = adviser().tab_buttons_[static_cast<size_t>(i)]->position_ - parked;
      EXPECT_EQ(button,
                (Z_Point{static_cast<int>(74.0f * s * static_cast<float>(i) + 30.0f * s), static_cast<int>(60.0f * s)}))
          << i;
    }
    end_map();
  }
}

// The body height is worked out in unscaled units and held between 400 and 810. At scale 2 a 768
// high screen counts as 384, and 384 - 206 = 178 is raised to 400. Without the lower bound the
// subtraction of 211 for a list would give a negative height.
TEST_F(Advisers, a_low_screen_at_scale_2_keeps_every_list_height_positive) {
  Scale scale("2");
  EXPECT_EQ(adviser_body_height(768), 400);
  EXPECT_GT(adviser_body_height(768) - 211, 0);
  EXPECT_GT(Adviser::panel_height({1366, 768}), 0);
  EXPECT_EQ(adviser_body_height(1080), 400) << "540 - 206 = 334 is bounded too";
  Scale one("1");
  // The upper bound at work: 1080 - 206 = 874 is cut to 810.
  EXPECT_EQ(adviser_body_height(1080), 810);
}

// ---- Tabs ----

TEST_F(Advisers, showing_a_kept_page_opens_and_refreshes_it_once) {
  // The window is still parked here, and show_tab opens and refreshes the page all the same. That
  // is the baseline of 1 from which the later counts are read.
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
  // Opening and the tick after it add one refresh between them, which takes the count from 1 to 2.
  map_->open_adviser();
  map_->tick();
  EXPECT_EQ(page->refreshes_, 2);
}

// Two ways lead to a page: show_tab returns to the kept one with its state, while select_tab makes
// a new one. The test moves the page off its first entry so that the two can be told apart.
TEST_F(Advisers, a_selection_always_rebuilds_the_page) {
  A_Tutorial* a = page("base::t.a", 1, "none");
  A_Tutorial* b = page("base::t.b", 1, "none");
  play();
  lists({a, b}, {}, {});
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  // The second field of the action is the entry's index, so 1 picks the tutorial b. In the step
  // handlers the same field is a direction, 1 for down and -1 for up.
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
  // The row just added is the last one, so it is found from the size, whatever rows were there
  // before.
  click_row(map_->tutorial_rows_.size() - 1);
  EXPECT_EQ(tutorial_page()->shown_, b);
  EXPECT_TRUE(adviser().has_child(tutorial_page()));
}

TEST_F(Advisers, a_right_release_anywhere_over_the_window_closes_it) {
  play();
  // The window has to be opened anew in each pass, because the release in the pass before has
  // parked it. The close button is tried as well as a tab button, to show that neither keeps the
  // release from closing the window.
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
  // Sets the active tab past show_tab, which would have built the page, so update meets an empty
  // slot. failed_check_code returns the text of the check that failed, and that text is compared
  // whole.
  adviser().active_tab_ = Adviser::tab_tree;
  EXPECT_EQ(failed_check_code([&] { adviser().update(); }), "tabs_[active_tab_]");
  // Puts back the tab that is active after a start, so that whatever runs on the window afterwards
  // meets a page that exists.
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
  // Every x moves by 74 for each tab. The selected mark starts at -19, so tab 5 has -19 + 5 * 74 =
  // 351. For tab 1 at scale 1.5 it is (-19 + 74) * 1.5 = 82.5, truncated to 82. The right end and
  // the title follow the same way from 86 and 48.
  const Case cases[] = {
      {0, "1", {-19, -70}, 11, 86, 48},
      {5, "1", {351, -70}, 381, 456, 418},
      {1, "1.5", {82, -105}, static_cast<int>(85 * 1.5f), static_cast<int>(160 * 1.5f), static_cast<int>(122 * 1.5f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    Scale scale(c.scale);
    // A bare page, made without a window or a map: the header depends on the tab number and the
    // scale alone. Its four children are checked by their order of addition, so adding a piece in
    // between shifts the indices below.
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
  // The tabs run from 0 to 5, so 6 is the first number without a title, and the constructor's
  // check must stop it.
  EXPECT_EQ(failed_check_code([] { Adviser_Tab page(6); }), "title");
}

// ---- Objectives ----

TEST_F(Advisers, the_objectives_list_the_running_mission_and_the_campaign_before_it) {
  auto* campaign = add<A_Campaign>("base::c");
  A_Mission* first = mission("base::m.1");
  A_Mission* second = mission("base::m.2");
  A_Mission* third = mission("base::m.3");
  // The order here is the order of play. The page lists the running mission first and walks back
  // from it, so the third mission gives third, second, first, and a mission still to come is left
  // out.
  campaign->missions_ = {first, second, third};

  struct Case {
    const char* name;
    A_Mission* running;
    std::vector<const A_Mission*> listed;
  };
  // The scenario case uses the fixture's own mission, which is in no campaign, so it is listed
  // alone.
  const Case cases[] = {{"the first mission", first, {first}},
                        {"the third", third, {third, second, first}},
                        {"a scenario", mission_, {mission_}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    play(c.running);
    // Passes an atom other than the running mission on purpose: the page must still start at index
    // 0.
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
    // With three missions the steps go 0, 1, 2 and then stay at 2. With a single one there is no
    // earlier mission to step to, so the block is skipped.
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
  // Set before the page is built, because the page creates a value text just for the targets the
  // mission has. Population keeps no target here, so its pointer stays null.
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
  // Colour 1 stands for short of the target and 2 for reached. 5000 checks that the target itself
  // counts as reached, and the final 100 that the colour falls back when the money is spent.
  for (const Step& step : {Step{4999, 1}, Step{5000, 2}, Step{7000, 2}, Step{100, 1}}) {
    map_->game_.money_ = step.money;
    adviser().update();
    EXPECT_EQ(page->money_value_->colour_, step.colour) << step.money;
    EXPECT_EQ(page->money_value_->number_, step.money);
  }
  // Gives the mission back without a money target, as -1 means none.
  mission_->target_money_ = -1;
}

TEST_F(Advisers, a_mission_without_targets_shows_only_the_heading) {
  play();
  map_->open_adviser();
  adviser().show_tab(Adviser::tab_objectives);
  auto* page = static_cast<Adviser_Mission*>(adviser().tabs_[Adviser::tab_objectives]);
  EXPECT_EQ(page->money_value_, nullptr);
  EXPECT_TRUE(page->goods_values_.empty());
  // The value pointers are null on this page, so update has to pass over them.
  adviser().update();
  // The second argument of entry_style picks the look: 1 is the hover look, while 0 and 2 share
  // one style for the running mission.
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
  // Both tutorials start in the waiting list. activate_tutorial looks them up by the name given as
  // the third argument of page(), moves them to the shown list and gives each a row on the map
  // screen.
  lists({}, {}, {a, b});
  map_->game_.activate_tutorial("shrine");
  map_->game_.activate_tutorial("warehouse");
  EXPECT_EQ(adviser().active_tab_, Adviser::tab_city) << "an activation leaves the shown tab";
  ASSERT_EQ(map_->tutorial_rows_.size(), 2u);
  // The first row stands at 380 and each further one 52 below, so the second is at 432.
  EXPECT_EQ(row(0)->position_.y, 380);
  EXPECT_EQ(row(1)->position_.y, 432);
  EXPECT_NE(row(0)->alert_, nullptr) << "parked: still unread";
  ASSERT_EQ(tutorial_page()->menu_buttons_.size(), 2u);
  EXPECT_EQ(shown_style(tutorial_page()->menu_buttons_[0]), &styles_->tut_menu_unread);
  EXPECT_EQ(map_->game_.shown_tutorials_, (List{a, b}));
  EXPECT_FALSE(adviser().has_child(tutorial_page())) << "built hidden behind the shown tab";

  // One click does four things that are checked in turn: it opens the window, switches to the
  // tutorial tab, shows the row's tutorial and marks it read. The other row must keep its alert
  // and stay unselected.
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

  // Closing is what removes read rows, not the reading itself. The row of b is still unread, so it
  // stays and moves up into the free place at 380.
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
  // The pointer is kept to prove identity: the tab button must show this very page. A rebuilt page
  // would select its first tutorial and read it, and the list below would then be empty.
  Adviser_Tutorial* built = tutorial_page();
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  EXPECT_EQ(tutorial_page(), built);
  EXPECT_EQ(map_->game_.shown_tutorials_, (List{a})) << "nothing read";
}

TEST_F(Advisers, the_tab_button_selects_the_first_tutorial_and_reads_it) {
  A_Tutorial* a = page("base::t.a", 1, "none");
  A_Tutorial* b = page("base::t.b", 1, "none");
  play();
  // The list is given in reverse, so the test fails if the page takes over the order of the game's
  // list. Unlike the test before, no page has been built yet, so the tab button builds one, and
  // that selects and reads the first entry.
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
  // Stepping and showing must both tolerate the empty list: index 0 is already out of range here,
  // and the page has to stay as it is.
  Z_Button_Action down{-1, 1};
  built->on_step_button(down);
  built->show_entry(0);
  EXPECT_EQ(built->page_, nullptr);
}

TEST_F(Advisers, the_editor_lists_tutorials_but_builds_no_page) {
  A_Tutorial* a = page("base::t.a", 1, "none");
  // Opens the map in the editor instead of playing a mission. The tutorial is listed there, but no
  // page is built, and so it is not marked read either.
  new_map({10, 10});
  lists({a}, {}, {});
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  EXPECT_EQ(tutorial_page()->entries_.size(), 1u);
  EXPECT_EQ(tutorial_page()->page_, nullptr);
  EXPECT_EQ(map_->game_.shown_tutorials_, (List{a}));
}

TEST_F(Advisers, odd_tags_and_missing_pictures_take_no_room) {
  A_Tutorial* a = page("base::t.a", 1, "none");
  // Each element pairs a tag with its content. One heading tag has no digit, another has a letter
  // after its digit, and the picture's path leads to no file. None of them may keep the page from
  // being built.
  a->elements_ = {{"h", "short"}, {"im", "../../data/general/resources/tutorial/missing.png"}, {"h1x", "long"}};
  play();
  lists({a}, {}, {});
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  ASSERT_NE(tutorial_page()->page_, nullptr);
  EXPECT_EQ(tutorial_page()->shown_, a);
}

TEST_F(Advisers, long_titles_end_in_dots_in_every_look_and_are_read_whole_in_the_tooltip) {
  A_Tutorial* longer = page("base::t.a", 1, "none");
  // Eighty of the widest letters are sure to exceed the width of an entry at this font size, while
  // the single letter of the second title surely fits.
  longer->title_ = std::string(80, 'W');
  A_Tutorial* one = page("base::t.b", 1, "none");
  one->title_ = "W";
  play();
  lists({longer, one}, {}, {});
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  Adviser_Tutorial* built = tutorial_page();
  ASSERT_EQ(built->menu_buttons_.size(), 2u);
  Z_Button* button = built->menu_buttons_[0];
  // Each state of the button has its own normal and hover look with its own text, so the cut has
  // to be made in all of them. A look missed here would show the long title once the pointer is
  // over it.
  for (const Z_Button_State& state : button->states_)
    for (const Z_Ui_Item* look : {state.normal, state.hover}) {
      ASSERT_NE(look, nullptr);
      const std::string& shown = static_cast<const Z_Ui_Text_Item*>(look->children_[0].get())->text_;
      EXPECT_EQ(shown.substr(shown.size() - 3), "...");
      // The title is cut to 250 and the dots are added after that, so the whole may exceed 250 by
      // the width of the dots.
      EXPECT_LE(al_get_text_width(font_, shown.c_str()), 250 + al_get_text_width(font_, "..."));
    }
  EXPECT_EQ(button->tooltip_type_, 1);
  EXPECT_EQ(button->tooltip_text_, longer->title_);
  // A title shown whole has no tooltip of its own.
  EXPECT_EQ(shown_title(built->menu_buttons_[1]), "W");
  EXPECT_EQ(built->menu_buttons_[1]->tooltip_type_, 0);
}

TEST_F(Advisers, a_rebuilt_button_of_a_scrolled_list_comes_into_view) {
  std::vector<A_Tutorial*> pages;
  // Counting from 100 keeps all ids the same length, so their order by name and their order of
  // creation agree, and the index of an entry equals its number here.
  for (int i = 0; i < 30; ++i) pages.push_back(page("base::t." + std::to_string(100 + i), 1, "none"));
  play();
  lists(pages, {}, {});
  map_->toggle_adviser_tab(Adviser::tab_tutorial);
  Adviser_Tutorial* built = tutorial_page();
  Z_Ui_Scroll_Item* list = built->menu_scroll_;
  // The last entry makes the list scroll down, the third index makes it scroll back up, so both
  // directions of coming into view are tried on one list.
  for (const int target : {29, 3}) {
    SCOPED_TRACE(target);
    Z_Button_Action click{-1, target};
    built->on_entry_button(click);
    // Fetched after the click, because the click rebuilds the button. A pointer taken before it
    // would refer to the old one.
    const Z_Button* fresh = built->menu_buttons_[static_cast<size_t>(target)];
    EXPECT_EQ(fresh->current_key(), 0);
    EXPECT_GE(fresh->bounds_.top, list->bounds_.top);
    EXPECT_LE(fresh->bounds_.bottom, list->bounds_.bottom);
    // It stands among its neighbours, 44 apart.
    const Z_Button* before = built->menu_buttons_[static_cast<size_t>(target - 1)];
    EXPECT_EQ(fresh->position_.y - before->position_.y, 44);
  }
  // The offset grows negative as the list scrolls down. It is still below 0 here, so the list
  // moved just as far as the entry needed and did not jump back to the top.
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
  // The page container's first child is the scroll area with the paragraphs. One element gives one
  // drawn texture, so bullet and words share a bitmap and have to be told apart by colour.
  const auto* scroll = static_cast<const Z_Ui_Scroll_Item*>(container->children_[0].get());
  ASSERT_EQ(scroll->draw_list_.size(), 1u);
  const Z_Flat_Texture* text = scroll->texture_of(scroll->draw_list_[0]);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(scroll->draw_list_[0].offset.x, 40);
  EXPECT_LE(text->size().x, 516);
  // The bullet's pixels are in the second colour, the text's in the first.
  bool bullet = false, words = false;
  // Locking once for reading spares al_get_pixel a lock for each pixel of the loop.
  al_lock_bitmap(text->bitmap_, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
  for (int y = 0; y < text->size().y; ++y)
    for (int x = 0; x < text->size().x; ++x) {
      unsigned char r, g, b, alpha;
      al_unmap_rgba(al_get_pixel(text->bitmap_, x, y), &r, &g, &b, &alpha);
      // Pixels at the edges of the letters are partly transparent and their colour is blended.
      // Skipping them leaves the pure style colours, which can be compared exactly.
      if (alpha < 250) continue;
      // A red pixel counts just in the first ten columns, where the bullet stands, so words drawn
      // in the wrong colour further right do not pass for it.
      if (r == 250 && g == 40) bullet = bullet || x < 10;
      if (r == 250 && g == 250) words = true;
    }
  al_unlock_bitmap(text->bitmap_);
  EXPECT_TRUE(bullet);
  EXPECT_TRUE(words);
}

// ---- The statistics page ----

namespace {
// Two goods and one service in the content's table, and the statistics page built over them.
class Stats_Page : public Advisers {
 protected:
  void SetUp() override {
    Advisers::SetUp();
    if (HasFatalFailure()) return;
    Game_Data& data = *game_data_;
    saved_goods_ = data.all_goods_;
    saved_count_ = data.goods_only_count_;
    // Goods come first and services after them, and goods_only_count_ is the index where the
    // services begin. The table must be replaced before play(), because the game's statistics
    // arrays and the page's rows take their size from it; the assertions below confirm three of
    // each.
    data.all_goods_ = {add<A_Goods>("base::wood"), add<A_Goods>("base::stone"), add<A_Service>("base::water")};
    data.goods_only_count_ = 2;
    play();
    map_->open_adviser();
    adviser().show_tab(Adviser::tab_stats);
    page_ = dynamic_cast<Adviser_Stats*>(adviser().tabs_[Adviser::tab_stats]);
    ASSERT_NE(page_, nullptr);
    ASSERT_EQ(page_->cells_.size(), 3u * Adviser_Stats::cells_per_row);
    ASSERT_EQ(map_->game_.stats_last_max_export_.size(), 3u);
  }
  // The map ends while the three test goods are still in place, since its statistics are sized for
  // them, and the real table returns afterwards. Advisers::TearDown then finds no map left to end.
  void TearDown() override {
    if (map_) end_map();
    game_data_->all_goods_ = saved_goods_;
    game_data_->goods_only_count_ = saved_count_;
    Advisers::TearDown();
  }
  // The cells lie in one flat list, row after row. Row 1, column 2 is at cells_per_row + 2. There
  // is no range check, so the row must be one of the three.
  Z_Ui_Text_Item& cell(int row, int c) const {
    return *page_->cells_[static_cast<size_t>(row * Adviser_Stats::cells_per_row + c)];
  }
  // What the cells from..to of the row show, as "text/colour" each.
  std::vector<std::string> shown(int row, int from, int to) const {
    // Both ends of the range are included. A text of a dash with two spaces in colour 2 becomes "-
    // /2", so the spaces are part of what is compared.
    std::vector<std::string> out;
    for (int c = from; c <= to; ++c) out.push_back(cell(row, c).text_ + "/" + std::to_string(cell(row, c).colour_));
    return out;
  }
  // Adds up how often each cell has rendered its text. Comparing two sums shows whether a refresh
  // did needless work, which the texts alone could not tell.
  int renders() const {
    int n = 0;
    for (const Z_Ui_Text_Item* c : page_->cells_) n += c->renders();
    return n;
  }

  Adviser_Stats* page_ = nullptr;
  std::vector<A_Goods_All*> saved_goods_;
  int32_t saved_count_ = 0;
};
using Cells = std::vector<std::string>;
}  // namespace

// The table ends with the window: its height comes from the window's body, which never drops below
// 400 (at scale 2 a 768 high screen would otherwise give a negative table).
TEST_F(Stats_Page, on_low_screens_at_scale_2_the_table_keeps_the_windows_body_height) {
  // SetUp has already made a map at the normal scale. It has to end before the scale changes, and
  // page_ goes with it, so the test looks up a page of its own for each screen.
  end_map();
  Scale scale("2");
  for (const Z_Point screen : {Z_Point{1366, 768}, Z_Point{1920, 1080}}) {
    SCOPED_TRACE(screen.y);
    play_on(screen);
    map_->open_adviser();
    adviser().show_tab(Adviser::tab_stats);
    auto* page = dynamic_cast<Adviser_Stats*>(adviser().tabs_[Adviser::tab_stats]);
    ASSERT_NE(page, nullptr);
    const Z_Ui_Scroll_Item* table = nullptr;
    for (const auto& child : page->children_)
      if (auto* scroll = dynamic_cast<const Z_Ui_Scroll_Item*>(child.get())) table = scroll;
    ASSERT_NE(table, nullptr);
    // The body is raised to 400 on both screens; the table takes what is left after 238, doubled
    // by the scale: 324.
    EXPECT_EQ(table->view_height_, (400 - 238) * 2);
    end_map();
  }
}

TEST_F(Stats_Page, utilisation_takes_its_colour_from_thresholds_and_caps_at_100) {
  // The field x is the part of the year that has passed. The utilisation is the amount against the
  // capacity times x, while the third cell shows the capacity of the whole year.
  struct Case {
    const char* name;
    float x;
    int amount, capacity;
    Cells production;
  };
  // From 90 the colour is 0, from 70 it is 1, below that 2. With a 3600th of the year and a
  // capacity of 3600 just 1 is due, so an amount of 1 is 100%. Without capacity all three cells
  // show dashes, even though 5 were made.
  const Case cases[] = {
      {"full use", 1.0f, 90, 100, {"90/0", "90%/0", "100/0"}},
      {"just under", 1.0f, 89, 100, {"89/0", "89%/1", "100/0"}},
      {"lowest middle", 1.0f, 70, 100, {"70/0", "70%/1", "100/0"}},
      {"little", 1.0f, 69, 100, {"69/0", "69%/2", "100/0"}},
      {"a 3600th of the year", 1.0f / 3600.0f, 1, 3600, {"1/0", "100%/0", "3600/0"}},
      {"no capacity", 1.0f, 5, 0, {"-/0", "-  /2", "-/0"}},
      {"negative amount", 1.0f, -5, 100, {"-5/0", "-5%/2", "100/0"}},
  };
  for (const Case& c : cases) {
    // After the row and the year fraction come the amounts of production and consumption, their
    // capacities, the amounts of import and export and their capacities. All but production are 0
    // here.
    page_->update_row(0, c.x, c.amount, 0, c.capacity, 0, 0, 0, 0, 0);
    EXPECT_EQ(shown(0, 0, 2), c.production) << c.name;
  }
}

TEST_F(Stats_Page, the_year_fraction_starts_at_a_3600th_and_a_stored_capacity_of_1_counts_as_0) {
  Game& game = map_->game_;
  // Day 0 would make the year fraction 0 and the utilisation a division by it, so the fraction
  // starts at 1/3600. Capacities are stored doubled: 2 * 3600 is shown as 3600, and 1 piece
  // against 3600 / 3600 gives 100%.
  game.day_ = 0;
  game.stats_production_[0] = 1;
  game.stats_max_production_[0] = 2 * 3600;
  game.stats_production_[1] = 7;
  game.stats_max_production_[1] = 1;
  page_->refresh();
  EXPECT_EQ(shown(0, 0, 2), (Cells{"1/0", "100%/0", "3600/0"}));
  EXPECT_EQ(shown(1, 0, 2), (Cells{"-/0", "-  /2", "-/0"})) << "1 halves to 0";
  // Last year's numbers when its button is chosen, over a whole year.
  game.stats_last_production_[0] = 1800;
  game.stats_last_max_production_[0] = 2 * 3600;
  // The index 0 chooses last year and 1 the current one. The day is still 0, so 50% for 1800 of
  // 3600 shows that last year is measured against a full year. A button's key of 0 marks it as the
  // chosen one.
  Z_Button_Action last{-1, 0};
  page_->on_mode_button(last);
  EXPECT_EQ(page_->current_year_button_->current_key(), 1);
  EXPECT_EQ(page_->last_year_button_->current_key(), 0);
  page_->refresh();
  EXPECT_EQ(shown(0, 0, 2), (Cells{"1800/0", "50%/2", "3600/0"}));
}

TEST_F(Stats_Page, services_show_no_trade_and_the_balance_takes_its_sign_colour) {
  struct Case {
    const char* name;
    int row;
    int capacities[4];  // production, consumption, import, export
    Cells trade;        // cells 6 to 12
  };
  // The last cell is production minus consumption plus import minus export, taken from the
  // capacities: 10 - 30 = -20 in colour 1, and 10 + 20 - 5 = 25 in colour 0. The service is given
  // the same numbers as the trading goods and must show dashes throughout.
  const Case cases[] = {
      {"nothing", 0, {0, 0, 0, 0}, {"-/0", "-  /2", "-/0", "-/0", "-  /2", "-/0", "0/0"}},
      {"short", 0, {10, 30, 0, 0}, {"-/0", "-  /2", "-/0", "-/0", "-  /2", "-/0", "-20/1"}},
      {"trading goods", 0, {10, 0, 20, 5}, {"0/0", "0%/2", "20/0", "0/0", "0%/2", "5/0", "25/0"}},
      {"a service", 2, {10, 0, 20, 5}, {"-/0", "-  /2", "-/0", "-/0", "-  /2", "-/0", "-/0"}},
  };
  for (const Case& c : cases) {
    page_->update_row(c.row, 1.0f, 4, 0, c.capacities[0], c.capacities[1], 0, 0, c.capacities[2], c.capacities[3]);
    EXPECT_EQ(shown(c.row, 6, 12), c.trade) << c.name;
  }
  // Consumption of a service is still shown in full: 3 of 10 is 30%. Its production has a capacity
  // of 10 as well, which must stay hidden.
  page_->update_row(2, 1.0f, 4, 3, 10, 10, 0, 0, 0, 0);
  EXPECT_EQ(shown(2, 0, 5), (Cells{"4/0", "-  /2", "-/0", "3/0", "30%/2", "10/0"}))
      << "a service's production shows its amount alone";
}

TEST_F(Stats_Page, an_unchanged_tick_or_the_shown_year_again_renders_nothing) {
  Game& game = map_->game_;
  game.day_ = 3599;
  game.stats_production_[0] = 1234;
  game.stats_max_production_[0] = 4000;
  page_->refresh();
  EXPECT_EQ(cell(0, 0).text_, "1234") << "no thousands separator in the table";
  // Taken after the first refresh, which had to render the new numbers. From here on, each
  // repeated refresh must leave the sum as it is.
  const int before = renders();
  page_->refresh();
  EXPECT_EQ(renders(), before);
  Z_Button_Action current{-1, 1};
  page_->on_mode_button(current);
  EXPECT_EQ(page_->current_year_button_->current_key(), 0);
  EXPECT_EQ(page_->last_year_button_->current_key(), 1);
  page_->refresh();
  EXPECT_EQ(renders(), before);
  // Against the halved capacity of 2000 the utilisation goes from about 62% to 65%. Both are below
  // 70, so the colour stays, and the capacity cell does not change; two cells are left to render.
  game.stats_production_[0] = 1300;
  page_->refresh();
  EXPECT_EQ(renders(), before + 2) << "the amount and its utilisation";
}

// ---- The city prestige page ----

namespace {
// Two resident kinds, a prestige record that weighs the first twice (the first weight counts) and
// forgets the second, and pillar pictures of known sizes.
class City_Page : public Advisers {
 protected:
  void SetUp() override {
    Advisers::SetUp();
    if (HasFatalFailure()) return;
    Game_Data& data = *game_data_;
    saved_residents_ = data.all_residents_;
    commoner_ = add<A_Resident>("base::commoner");
    noble_ = add<A_Resident>("base::noble");
    commoner_->resident_id_ = 0;
    noble_->resident_id_ = 1;
    data.all_residents_ = {commoner_, noble_};
    prestige_ = add<A_Prestige>("base::prestige.test");
    // The weights pair with the residents by position: the commoner has 2 and then 3, of which the
    // first counts. The noble is missing, which leads to the default of 1.0 and a line in the log.
    prestige_->residents_ = {commoner_, commoner_};
    prestige_->population_atoms_weights_ = {2.0f, 3.0f};
    prestige_->revenue_weight_ = 0.5f;
    prestige_->ui_bound_ = 100;
    mission_->prestige_ = prestige_;
    // The heights differ between bottom, middle and top, so a bar's build can be read from the
    // heights of its pictures.
    content_.install(data, data.atom_system_,
                     {{&A_Ui_Texture::advc_pillar_bottom, {60, 40}},
                      {&A_Ui_Texture::advc_pillar_middle, {40, 10}},
                      {&A_Ui_Texture::advc_pillar_top, {70, 30}},
                      {&A_Ui_Texture::advc_number_plate, {50, 30}}});
    // Set again after the install, so that the pages render with this fixture's styles and not
    // with anything the installed content brings.
    data.font_atom_ = styles_;
  }
  // The map ends first, while the prestige record, the residents and the pictures its page uses
  // are still there. Then each of them is taken back before the base goes on.
  void TearDown() override {
    if (map_) end_map();
    mission_->prestige_ = nullptr;
    game_data_->all_residents_ = saved_residents_;
    content_.uninstall();
    Advisers::TearDown();
  }
  // Uses EXPECT_NE because the ASSERT macros return without a value and so do not compile in a
  // function that returns one.
  Adviser_City& open() {
    play();
    map_->open_adviser();
    adviser().show_tab(Adviser::tab_city);
    auto* page = dynamic_cast<Adviser_City*>(adviser().tabs_[Adviser::tab_city]);
    EXPECT_NE(page, nullptr);
    return *page;
  }
  // The pictures of a bar by their height, bottom first.
  static std::vector<int> pieces(const Z_Ui_Item* bar) {
    // texture_refs_ keeps the order in which the pieces were added, so the list reads from the
    // ground up and ends with the number plate.
    std::vector<int> out;
    for (const Z_Flat_Texture* t : bar->texture_refs_) out.push_back(al_get_bitmap_height(t->bitmap_));
    return out;
  }
  static std::string bar_number(const Z_Ui_Item* bar) {
    return static_cast<const Z_Ui_Text_Item*>(bar->children_[0].get())->text_;
  }

  Window_Content content_;
  std::vector<A_Resident*> saved_residents_;
  A_Resident* commoner_ = nullptr;
  A_Resident* noble_ = nullptr;
  A_Prestige* prestige_ = nullptr;
};
}  // namespace

TEST_F(City_Page, a_kind_without_weight_is_logged_and_counts_once_and_a_kind_listed_twice_takes_its_first) {
  vm_test::Log_Capture log;
  Adviser_City& page = open();
  // One factor for each resident kind, in the order of all_residents_.
  EXPECT_EQ(page.prestige_factors_, (std::vector<float>{2.0f, 1.0f}));
  // Read after the page is built, since building it writes the lines. The search compares whole
  // lines, so the exact wording is fixed here, including the single quote mark.
  const auto lines = log.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "2|Missing prestige factor for resident atom 'base::noble"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "2|Using the default 1.0"), lines.end());
}

TEST_F(City_Page, the_marks_carry_their_tooltip_kinds_and_a_house_less_kind_shows_zeros) {
  Adviser_City& page = open();
  // Collects the marks in the order of the scroll area's children. Each resident kind has one mark
  // of type 12 and one of type 13, both with the kind's index as text; the mark of type 11 comes
  // once, after them, without text.
  std::vector<std::pair<int, std::string>> marks;
  for (const auto& child : page.scroll_->children_)
    if (child->tooltip_type_ >= 11 && child->tooltip_type_ <= 13)
      marks.emplace_back(child->tooltip_type_, child->tooltip_text_);
  EXPECT_EQ(marks, (std::vector<std::pair<int, std::string>>{{12, "0"}, {13, "0"}, {12, "1"}, {13, "1"}, {11, ""}}));
  ASSERT_EQ(page.level_texts_.size(), 2u);
  EXPECT_EQ(page.level_texts_[1]->shown_, 1) << "the level is a decimal";
  EXPECT_EQ(page.level_texts_[1]->decimal_, 0.0f);
  EXPECT_EQ(page.prestige_texts_[1]->text_, "0");
  EXPECT_EQ(page.population_total_text_->text_, "0");
}

TEST_F(City_Page, table_numbers_take_the_thousands_separator_and_bars_plain_digits) {
  const auto old_format = ui_assets.format_int;
  // Puts one dot before the last three digits, which is enough for the four digit numbers used
  // here. The formatter is global, so the old one is put back at the end of the test.
  ui_assets.format_int = [](int n) {
    std::string digits = std::to_string(n);
    if (digits.size() > 3) digits.insert(digits.size() - 3, ".");
    return digits;
  };
  Adviser_City& page = open();
  // The last entry is the running year and is left out of the mean: (4000 + 2000) / 2 = 3000.
  // Times the revenue weight of 0.5 that is a prestige of 1500, the number on the second bar.
  map_->game_.revenue_ = {4000, 2000, 1500};
  page.refresh();
  EXPECT_EQ(page.average_revenue_text_->text_, "3.000") << "the completed years' mean";
  EXPECT_EQ(page.current_revenue_text_->text_, "1.500");
  EXPECT_EQ(page.revenue_prestige_text_->text_, "1.500");
  ASSERT_NE(page.bars_[1].item, nullptr);
  EXPECT_EQ(bar_number(page.bars_[1].item), "1500");
  ui_assets.format_int = old_format;
}

TEST_F(City_Page, a_bar_at_0_has_one_middle_piece_and_one_at_the_bound_is_full) {
  Adviser_City& page = open();
  EXPECT_TRUE(page.monument_checks_.empty());
  EXPECT_EQ(page.monument_total_text_, nullptr) << "no category: the section is its title alone";
  for (int k = 0; k < 3; ++k) {
    const Z_Ui_Item* bar = page.bars_[static_cast<size_t>(k)].item;
    ASSERT_NE(bar, nullptr) << k;
    // A middle piece is drawn even at 0, so the four heights are bottom 40, middle 10, top 30 and
    // plate 30.
    EXPECT_EQ(pieces(bar), (std::vector<int>{40, 10, 30, 30})) << "bottom, one middle, top, plate";
    EXPECT_EQ(bar_number(bar), "0");
  }
  Scale one("1");
  // 250 is above the bound of 100, so the bar is full: 330 / 10 = 33 middle pieces and the one
  // that is there at 0, with bottom, top and plate 37 in all. The stored value stays 250, so the
  // bound limits the drawing and not the number.
  page.build_bar(0, 250.0f, 100);
  const Z_Ui_Item* full = page.bars_[0].item;
  EXPECT_EQ(pieces(full).size(), 3u + 330 / 10 + 1);
  EXPECT_EQ(page.bars_[0].value, 250);
}

TEST_F(City_Page, a_first_bar_value_of_minus_1_leaves_the_bar_unbuilt_and_checks_ignore_clicks) {
  Adviser_City& page = open();
  // Empties the slot and gives it a value of -1. A refresh builds a bar just when the value
  // changes, and the revenue below also comes to -1, so the bar must stay unbuilt.
  page.bars_[1] = {};
  page.bars_[1].value = -1;
  map_->game_.revenue_ = {-2, 0};  // an average of -2 at weight 0.5 truncates to -1
  page.refresh();
  EXPECT_EQ(page.bars_[1].item, nullptr);
  A_Mn_Category* garden = add<A_Mn_Category>("base::garden");
  prestige_->monument_categories_ = {garden, garden};
  prestige_->monuments_atoms_weights_ = {2.5f, 2.5f};
  // The categories were added to the record after the page had been built, so a selection is
  // needed to make a new page with them. The reference page is not used from here on.
  adviser().select_tab(Adviser::tab_city, {});
  auto* rebuilt = dynamic_cast<Adviser_City*>(adviser().tabs_[Adviser::tab_city]);
  rebuilt->refresh();
  ASSERT_EQ(rebuilt->monument_checks_.size(), 2u);
  // The weight of 2.5 is shown without its fraction, as 2.
  EXPECT_EQ(rebuilt->monument_values_[0]->text_, "0/2");
  EXPECT_EQ(rebuilt->monument_checks_[0]->current_key(), 4);
  ASSERT_NE(rebuilt->monument_total_text_, nullptr);
  EXPECT_EQ(rebuilt->monument_total_text_->text_, "0");
  Z_Button* check = rebuilt->monument_checks_[0];
  Z_Mouse_Record down{check->position_.x + 1, check->position_.y + 1, left_button_code, 0};
  // Press and release both land on the mark, a full click. Key 4 is the unfilled look, and it must
  // stay, because the marks follow the monuments and not the mouse.
  check->mouse_down(down);
  check->mouse_up(down);
  EXPECT_EQ(check->current_key(), 4);
}

// A category is filled by a finished monument of its kind, and one monument fills one entry only:
// a category listed twice needs two.
TEST_F(City_Page, a_finished_monument_fills_one_entry_of_its_category_and_counts_once) {
  A_Mn_Category* garden = add<A_Mn_Category>("base::garden");
  A_Mn_Category* tomb = add<A_Mn_Category>("base::tomb");
  auto* garden_kind = add<A_Mn>("base::mn.garden");
  garden_kind->category_ = garden;
  auto* tomb_kind = add<A_Mn>("base::mn.tomb");
  tomb_kind->category_ = tomb;
  // The garden stands first and last with different weights, so the result shows which of its two
  // entries a monument has filled.
  prestige_->monument_categories_ = {garden, tomb, garden};
  prestige_->monuments_atoms_weights_ = {2.5f, 3.0f, 4.0f};
  Adviser_City& page = open();
  // Registers a monument under its id in the game's table, where the page looks for it on refresh.
  // It is returned so that a test can finish it later.
  const auto monument = [&](A_Mn* kind, bool finished) {
    auto* m = new Monument(-1, kind, {1, 1}, 0);
    m->finished_ = finished;
    map_->game_.monuments_[m->id_] = m;
    return m;
  };
  // One string for the whole section: each entry as value/weight@key, then the total. Key 3 is a
  // filled entry and 4 an empty one.
  const auto shown = [&] {
    std::string out;
    for (size_t i = 0; i < page.monument_checks_.size(); ++i)
      out += page.monument_values_[i]->text_ + "@" + std::to_string(page.monument_checks_[i]->current_key()) + " ";
    return out + "= " + page.monument_total_text_->text_;
  };
  ASSERT_EQ(page.monument_checks_.size(), 3u);
  ASSERT_NE(page.monument_total_text_, nullptr);
  monument(garden_kind, true);
  Monument* tomb_site = monument(tomb_kind, false);
  page.refresh();
  EXPECT_EQ(shown(), "2/2@3 0/3@4 0/4@4 = 2") << "one garden fills the first entry only; a site fills nothing";
  // Finishing the site and adding a second garden fills the two entries left. The weights add up
  // to 9.5, and the total is shown as 9.
  tomb_site->finished_ = true;
  monument(garden_kind, true);
  page.refresh();
  EXPECT_EQ(shown(), "2/2@3 3/3@3 4/4@3 = 9");
}

// ---- The supply tree page ----

namespace {
// A farm whose field yields grain, a ranch whose pasture yields wool, a bakery (and a second one)
// employing a baker of bread from wool and salt, a well employing a water carrier, a distributor
// of the wood it consumes, and a house of three levels: nothing, [grain, bread, water], [wood].
class Tree_Page : public Advisers {
 protected:
  void SetUp() override {
    Advisers::SetUp();
    if (HasFatalFailure()) return;
    grain_ = add<A_Goods>("base::grain");
    bread_ = add<A_Goods>("base::bread");
    wool_ = add<A_Goods>("base::wool");
    salt_ = add<A_Goods>("base::salt");
    wood_ = add<A_Goods>("base::wood");
    water_ = add<A_Service>("base::water");
    field_ = add<A_Build_Field>("base::grain_field");
    field_->crop_ = grain_;
    auto* pasture = add<A_Build_Pasture>("base::sheep_run");
    pasture->products_ = {wool_};
    farm_ = add<A_Build_Shrine>("base::farm");
    farm_->agros_ = {field_};
    ranch_ = add<A_Build_Shrine>("base::ranch");
    ranch_->agros_ = {pasture};
    baker_ = add<A_Hero_Production>("base::baker");
    baker_->product_ = bread_;
    baker_->consumption_ = {wool_, salt_};
    bakery_ = add<A_Build_Shrine>("base::bakery");
    // The empty first place is on purpose: the search for a worker's employer has to step over it.
    bakery_->allowed_heroes_ = {nullptr, baker_};
    auto* second_bakery = add<A_Build_Shrine>("base::bakery_two");
    second_bakery->allowed_heroes_ = {baker_};
    auto* carrier = add<A_Hero_Service>("base::carrier");
    carrier->provide_ = water_;
    well_ = add<A_Build_Shrine>("base::well");
    well_->allowed_heroes_ = {carrier};
    auto* distributor = add<A_Hero_Service>("base::wood_seller");
    // Provides and consumes the same goods. Such a worker passes wood on but does not make it, so
    // wood must end up as an import.
    distributor->provide_ = wood_;
    distributor->consumption_ = wood_;
    auto* empty = add<A_House_Level>("base::hut.0");
    auto* middle = add<A_House_Level>("base::hut.1");
    middle->stock_ = {grain_, bread_, water_};
    auto* top = add<A_House_Level>("base::hut.2");
    top->stock_ = {wood_};
    hut_ = add<A_Build_House>("base::hut");
    hut_->levels_ = {empty, middle, top};
    // Everything the tree may use has to be in this list. The bakery stands before the second one,
    // and the first shrine that employs the baker is the one expected.
    active_ = {grain_, bread_,  wool_,         salt_, wood_,  water_,  field_,      pasture, farm_,
               ranch_, bakery_, second_bakery, well_, baker_, carrier, distributor, hut_};
  }
  Adviser_Tree& open(const std::vector<Z_Atom*>& active) {
    // The atoms are activated before the map starts and the page is built, because the page works
    // out its tree from the active ones.
    activate(active);
    play();
    adviser().show_tab(Adviser::tab_tree);
    auto* page = dynamic_cast<Adviser_Tree*>(adviser().tabs_[Adviser::tab_tree]);
    EXPECT_NE(page, nullptr);
    return *page;
  }
  // The point of the item relative to the header of its section.
  static Z_Point in_section(const Adviser_Tree& page, size_t section, const Z_Ui_Item* item) {
    // Measuring from the header keeps the expected points free of the parking offset, the scroll
    // position and the height of the sections above.
    return item->position_ - page.headers_[section]->position_;
  }
  // The scroll area's children from the header of the section on, in order of addition.
  static std::vector<const Z_Ui_Item*> section_items(const Adviser_Tree& page, size_t section) {
    std::vector<const Z_Ui_Item*> out;
    // The header itself is included, and the header of the next section ends the run. The last
    // section has no next one and runs to the end of the children.
    bool in = false;
    for (const auto& child : page.scroll_->children_) {
      if (child.get() == page.headers_[section]) in = true;
      if (section + 1 < page.headers_.size() && child.get() == page.headers_[section + 1]) in = false;
      if (in) out.push_back(child.get());
    }
    return out;
  }

  A_Goods *grain_ = nullptr, *bread_ = nullptr, *wool_ = nullptr, *salt_ = nullptr, *wood_ = nullptr;
  A_Service* water_ = nullptr;
  A_Build_Field* field_ = nullptr;
  A_Build_Shrine *farm_ = nullptr, *ranch_ = nullptr, *bakery_ = nullptr, *well_ = nullptr;
  A_Hero_Production* baker_ = nullptr;
  A_Build_House* hut_ = nullptr;
  std::vector<Z_Atom*> active_;
};
}  // namespace

TEST_F(Tree_Page, each_need_finds_its_farm_its_workers_employer_or_an_import) {
  Adviser_Tree& page = open(active_);
  ASSERT_EQ(page.nodes_.size(), 3u);
  EXPECT_TRUE(page.nodes_[0].needs.empty());
  // The needs stand in the order of the level's stock: grain from the farm, bread from the bakery,
  // water from the well. The inputs of bread follow the baker's consumption in the same way, and
  // salt, which nothing yields, has no shrine.
  const auto& needs = page.nodes_[1].needs;
  ASSERT_EQ(needs.size(), 3u);
  EXPECT_EQ(needs[0]->shrine, farm_);
  EXPECT_TRUE(needs[0]->inputs.empty());
  EXPECT_EQ(needs[1]->shrine, bakery_) << "a worker of two shrines belongs to the first";
  ASSERT_EQ(needs[1]->inputs.size(), 2u);
  EXPECT_EQ(needs[1]->inputs[0]->shrine, ranch_);
  EXPECT_EQ(needs[1]->inputs[0]->goods, wool_);
  EXPECT_EQ(needs[1]->inputs[1]->shrine, nullptr);
  EXPECT_EQ(needs[1]->inputs[1]->goods, salt_);
  EXPECT_EQ(needs[2]->shrine, well_);
  ASSERT_EQ(page.nodes_[2].needs.size(), 1u);
  EXPECT_EQ(page.nodes_[2].needs[0]->shrine, nullptr) << "a distributor does not supply what it consumes";
  // A farm beats a worker making the same goods.
  baker_->product_ = grain_;
  EXPECT_EQ(page.find_supplier(grain_)->shrine, farm_);
}

TEST_F(Tree_Page, sections_stock_rows_trunks_and_import_rows_stand_in_place) {
  Scale one("1");
  Adviser_Tree& page = open(active_);
  ASSERT_EQ(page.headers_.size(), 3u);
  EXPECT_EQ(page.headers_[1]->position_.y - page.headers_[0]->position_.y, 180) << "an empty stock: no branch";
  EXPECT_EQ(section_items(page, 0).size(), 3u) << "header, icon, name";
  // Stock [grain, bread, water]: the last entry stands rightmost.
  const auto middle = section_items(page, 1);
  ASSERT_GE(middle.size(), 9u);
  // Each entry adds two items, the second 20 to the right and 20 below the first. Entries stand 60
  // apart and are added from the right: water at 670, bread at 610, grain at 550.
  const std::vector<Z_Point> stock = {in_section(page, 1, middle[3]), in_section(page, 1, middle[4]),
                                      in_section(page, 1, middle[5]), in_section(page, 1, middle[6]),
                                      in_section(page, 1, middle[7]), in_section(page, 1, middle[8])};
  EXPECT_EQ(stock, (std::vector<Z_Point>{{670, 116}, {690, 136}, {610, 116}, {630, 136}, {550, 116}, {570, 136}}));
  // The wood level: one import branch, a row 54 high with its circle at x 50, and the green trunk alone.
  bool import_circle = false;
  for (const Z_Ui_Item* item : section_items(page, 2))
    import_circle = import_circle || in_section(page, 2, item) == Z_Point{50, 180 + 54 - 27};
  EXPECT_TRUE(import_circle);
  // The trunk fields describe the level built last, here the wood level, and -1 means no trunk of
  // that kind. That is why level 1 is built again below: it has goods and a service, so both must
  // be set.
  EXPECT_NE(page.goods_trunk_bottom_, -1);
  EXPECT_EQ(page.service_trunk_bottom_, -1);
  page.build_nodes(1);
  EXPECT_NE(page.goods_trunk_bottom_, -1);
  EXPECT_NE(page.service_trunk_bottom_, -1) << "water is a service";
}

TEST_F(Tree_Page, on_low_screens_at_scale_2_the_tree_keeps_the_windows_body_height) {
  Scale scale("2");
  // The page is opened by hand here, since open() starts the map at the default screen size.
  activate(active_);
  for (const Z_Point screen : {Z_Point{1366, 768}, Z_Point{1920, 1080}}) {
    SCOPED_TRACE(screen.y);
    play_on(screen);
    adviser().show_tab(Adviser::tab_tree);
    auto* page = dynamic_cast<Adviser_Tree*>(adviser().tabs_[Adviser::tab_tree]);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->scroll_, nullptr);
    // The same lower bound of 400 as for the statistics table: less 140 and doubled by the scale,
    // the tree gets 520 on both screens.
    EXPECT_EQ(page->scroll_->view_height_, (400 - 140) * 2);
    end_map();
  }
}

TEST_F(Tree_Page, the_step_buttons_stop_at_the_first_and_last_level) {
  Adviser_Tree& page = open(active_);
  // A step label exists just where there is a level to step to, so at the first level the one for
  // going back is null.
  EXPECT_EQ(page.prev_label_, nullptr);
  ASSERT_NE(page.next_label_, nullptr);
  Z_Button_Action up{-1, -1};
  Z_Button_Action down{-1, 1};
  page.on_tree_step(up);
  EXPECT_EQ(page.focused_, 0);
  page.on_tree_step(down);
  page.on_tree_step(down);
  EXPECT_EQ(page.focused_, 2);
  EXPECT_NE(page.prev_label_, nullptr);
  EXPECT_EQ(page.next_label_, nullptr);
  // Index 2 is the last of the three levels, so a further step must leave it unchanged.
  page.on_tree_step(down);
  EXPECT_EQ(page.focused_, 2);
}

TEST_F(Tree_Page, content_without_house_levels_gives_a_bare_page_and_a_cycle_ends_in_an_import) {
  Adviser_Tree& bare = open({grain_});
  EXPECT_EQ(bare.scroll_, nullptr);
  // Compares with a plain page of the same tab, so the test says header and nothing else without
  // fixing the number of header pieces.
  EXPECT_EQ(bare.children_.size(), Adviser_Tab(Adviser::tab_tree).children_.size());
  // open() starts a map of its own, so the first one has to end here; bare refers to its page and
  // is not used after this.
  end_map();
  // Flour from bread and bread from flour: the content's chain runs in a circle.
  auto* flour = add<A_Goods>("base::flour");
  auto* miller = add<A_Hero_Production>("base::miller");
  miller->product_ = flour;
  miller->consumption_ = {bread_};
  // Closes the circle: the baker now needs flour, and the miller needs bread.
  baker_->consumption_ = {flour};
  auto* level = add<A_House_Level>("base::cottage.0");
  level->stock_ = {bread_};
  auto* cottage = add<A_Build_House>("base::cottage");
  cottage->levels_ = {level};
  Adviser_Tree& page = open({bread_, flour, baker_, miller, bakery_, cottage});
  ASSERT_EQ(page.nodes_.size(), 1u);
  const auto& bread = *page.nodes_[0].needs[0];
  ASSERT_EQ(bread.inputs.size(), 1u);
  ASSERT_EQ(bread.inputs[0]->inputs.size(), 1u);
  // Follows bread to flour and back to bread. The search stops at goods already met on the way up
  // and enters them as an import without inputs; without that stop it would never end. No shrine
  // employs the miller, yet the input of flour is followed all the same.
  const auto& again = *bread.inputs[0]->inputs[0];
  EXPECT_EQ(again.goods, bread_);
  EXPECT_EQ(again.shrine, nullptr) << "the repeated goods is an import";
  EXPECT_TRUE(again.inputs.empty());
}
