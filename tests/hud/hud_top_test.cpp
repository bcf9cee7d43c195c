// The top bar as the player uses it: the speed label and its buttons, the overlays and goods
// layers, the adviser buttons, the mouse over its pieces and its per-tick read-outs.
#include "hud/hud_top.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "advisers/adviser.h"
#include "catalogues/a_locale.h"
#include "core/geometry_test_util.h"
#include "core/z_check.h"
#include "core/z_signals.h"
#include "support/content_sources.h"
#include "support/test_home.h"
#include "core/z_var.h"
#include "defs/a_description.h"
#include "game/mission_play_fixture.h"
#include "hud/window_content_fixture.h"
#include "game/guide_manager.h"
#include "game/guide_map_fixture.h"
#include "game/map_input_fixture.h"
#include "hud/hud_info.h"
#include "hud/hud_objectives.h"
#include "hud/hud_pause.h"
#include "sets/game_data.h"

namespace {
// A left release at (-1, -1), as a key or a right click sends it to a button.
void click(Z_Button* button) {
  ASSERT_NE(button, nullptr);
  Z_Mouse_Record rec{-1, -1, left_button_code, 0};
  button->mouse_up(rec);
}

// The shown item's centre.
Z_Point centre(const Z_Ui_Item* item) {
  return {(item->bounds_.left + item->bounds_.right) / 2, (item->bounds_.top + item->bounds_.bottom) / 2};
}

class Top_Bar : public Guide_Map {
 protected:
  HUD_Top& top() { return *map_->hud_top_; }
  void speed_label_is(const std::string& text, int colour) {
    EXPECT_EQ(top().speed_text_->text_, text);
    EXPECT_EQ(top().speed_text_->colour_, colour);
  }
};
}  // namespace

TEST_F(Top_Bar, the_speed_label_follows_pause_level_and_fast_forward) {
  map_->speed_level_ = 2;
  map_->speed_factor_ = 4.0f;
  top().update_speed_label();
  speed_label_is("8x", 1);
  EXPECT_EQ(top().pause_button_->current_key(), 1);

  map_->speed_factor_ = 1.0f;
  top().update_speed_label();
  speed_label_is("2x", 0);

  map_->game_.set_paused(true);
  speed_label_is("0x", 0);
  EXPECT_EQ(top().pause_button_->current_key(), 0) << "the active pause pictures";
  map_->game_.set_paused(false);
  speed_label_is("2x", 0);
}

TEST_F(Top_Bar, the_speed_up_button_at_level_3_keeps_it_and_still_counts_for_the_guide) {
  Guide_Manager& m = follow(guide({"speed_buttons", "continue"}));
  map_->speed_level_ = 3;
  map_->tick_counter_ = 7;
  // The speed-up button is the one whose value is +1.
  Z_Button* up = nullptr;
  for (const auto& child : top().children_)
    if (auto* b = dynamic_cast<Z_Button*>(child.get()); b && b->click_listener_ == &top() && b->action_.value == 1)
      up = b;
  ASSERT_NE(up, nullptr);
  const int sounds = sounds_;
  click(up);
  EXPECT_EQ(map_->speed_level_, 3);
  EXPECT_EQ(map_->tick_counter_, 7) << "no new clock base without a change";
  speed_label_is("3x", 0);
  EXPECT_GT(sounds_, sounds) << "the click sound";
  EXPECT_EQ(m.counter_, 1);
  click(up);
  EXPECT_EQ(m.step_, 1) << "the second press moves the guide on";
}

TEST_F(Top_Bar, the_pause_button_pauses_and_shows_one_mark) {
  click(top().pause_button_);
  EXPECT_TRUE(map_->game_.paused_);
  EXPECT_NE(map_->hud_pause_, nullptr);
  speed_label_is("0x", 0);
  int signal = static_cast<int>(Signal::pause);
  map_->on_signal_up(signal);
  EXPECT_FALSE(map_->game_.paused_);
  EXPECT_EQ(map_->hud_pause_, nullptr);
  EXPECT_EQ(top().pause_button_->current_key(), 1);
}

TEST_F(Top_Bar, at_most_one_overlay_or_goods_layer_is_on) {
  click(top().amenity_button_);
  EXPECT_EQ(map_->map_layer_, Info_Layer::amenity);
  click(top().pollution_button_);
  EXPECT_EQ(map_->map_layer_, Info_Layer::pollution);
  EXPECT_EQ(top().pollution_button_->current_key(), 0);
  EXPECT_EQ(top().amenity_button_->current_key(), 1);
  click(top().pollution_button_);
  EXPECT_EQ(map_->map_layer_, Info_Layer::none);
  EXPECT_EQ(top().pollution_button_->current_key(), 1);

  // A goods layer switched on hides the overlay; its key 1 hides the layer.
  click(top().pollution_button_);
  Z_Button_Action on;
  on.value = 0;
  on.key = 0;
  top().on_layer_button(on);
  EXPECT_EQ(map_->map_layer_, Info_Layer::none);
  EXPECT_EQ(top().pollution_button_->current_key(), 1);
  EXPECT_EQ(top().amenity_button_->current_key(), 1);
  EXPECT_EQ(map_->info_layer_, 0);
  EXPECT_NE(map_->hud_info_, nullptr);
  Z_Button_Action off = on;
  off.key = 1;
  top().on_layer_button(off);
  EXPECT_EQ(map_->info_layer_, -1);
  EXPECT_EQ(map_->hud_info_, nullptr);

  // The overlays leave a goods layer's legend nowhere.
  top().on_layer_button(on);
  click(top().amenity_button_);
  EXPECT_EQ(map_->info_layer_, -1);
  EXPECT_EQ(map_->hud_info_, nullptr);
  EXPECT_EQ(map_->map_layer_, Info_Layer::amenity);
}

TEST_F(Top_Bar, escape_with_an_overlay_on_leaves_both_buttons_idle) {
  click(top().amenity_button_);
  ASSERT_EQ(top().amenity_button_->current_key(), 0);
  EXPECT_TRUE(map_->cancel_tool());
  EXPECT_EQ(map_->map_layer_, Info_Layer::none);
  EXPECT_EQ(top().pollution_button_->current_key(), 1);
  EXPECT_EQ(top().amenity_button_->current_key(), 1);
}

TEST_F(Top_Bar, a_click_on_the_menu_button_opens_the_escape_menu_and_a_second_closes_it) {
  // The menu button: the one at (10, 41) that the top bar listens to.
  Z_Button* menu = nullptr;
  for (const auto& child : top().children_)
    if (auto* b = dynamic_cast<Z_Button*>(child.get());
        b && b->click_listener_ == &top() && b->position_ == Z_Point(10, 41))
      menu = b;
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(map_->escape_menu_open());
  click(menu);
  EXPECT_TRUE(map_->escape_menu_open());
  EXPECT_TRUE(map_->game_.paused_);
  EXPECT_EQ(menu->flags_ & Z_Button::flag_hovered, 0) << "the button drops its hover look";
  click(menu);
  EXPECT_FALSE(map_->escape_menu_open());
}

TEST_F(Top_Bar, the_goods_keys_click_the_places_of_the_header) {
  goods({"base::goods.for_keys"});
  end_map();
  new_map({20, 40});
  click(top().picker_toggles_[0]);
  EXPECT_EQ(top().header_goods_, (std::vector<int32_t>{0}));
  signal_up(Signal::goods_2);
  EXPECT_EQ(map_->info_layer_, -1) << "no second place";
  signal_up(Signal::goods_1);
  EXPECT_EQ(map_->info_layer_, 0);
  signal_up(Signal::goods_1);
  EXPECT_EQ(map_->info_layer_, -1);
}

TEST_F(Top_Bar, the_adviser_buttons_follow_the_adviser) {
  const auto keys = [&] {
    std::string k;
    for (Z_Button* b : top().adviser_buttons_) k += std::to_string(b->current_key());
    return k;
  };
  ASSERT_EQ(top().adviser_buttons_.size(), 6u);
  EXPECT_EQ(keys(), "111111") << "parked";
  click(top().adviser_buttons_[4]);
  EXPECT_FALSE(Tile_Scene::parked(map_->adviser_));
  EXPECT_EQ(keys(), "111101");
  click(top().adviser_buttons_[2]);
  EXPECT_EQ(keys(), "110111");
  click(top().adviser_buttons_[2]);
  EXPECT_TRUE(Tile_Scene::parked(map_->adviser_)) << "the shown tab's button closes the adviser";
  EXPECT_EQ(keys(), "111111");

  // A tutorial row opening the tutorial page lights tab 0.
  map_->open_adviser();
  map_->adviser_->select_tab(Adviser::tab_tutorial, {});
  EXPECT_EQ(keys(), "011111");
}

TEST_F(Top_Bar, the_adviser_tooltips_name_their_keys) {
  // Without the application's bindings every tooltip is its text alone.
  for (Z_Button* b : top().adviser_buttons_) EXPECT_EQ(b->tooltip_text_.find(" ["), std::string::npos);

  // With the default bindings the city tab names its key; the supply tree has none.
  Z_Signals bindings;
  bindings.init(vm_test::make_temp_dir("controls") + "/controls.ini");
  ui_services.signals = &bindings;
  end_map();
  new_map({20, 40});
  const std::string city = top().adviser_buttons_[1]->tooltip_text_;
  const std::string tree = top().adviser_buttons_[5]->tooltip_text_;
  end_map();
  ui_services.signals = nullptr;
  new_map({20, 40});
  EXPECT_GE(city.size(), 5u);
  EXPECT_EQ(city.substr(city.size() - 5), " [F2]") << city;
  EXPECT_EQ(tree.find(" ["), std::string::npos) << tree;
}

// Where a guide page names an adviser button by its place down the left side of the screen, the
// button there shows that name and, when the page names one, that key.
TEST_F(Top_Bar, the_guides_name_each_adviser_button_by_its_place_and_key) {
  // The buttons' texts in English, and the default key bindings.
  A_Locale* english = add<A_Locale>("::test_english");
  const std::pair<const char*, std::string A_Locale::*> fields[] = {
      {"adv_tutorial", &A_Locale::adv_tutorial}, {"adv_city", &A_Locale::adv_city},
      {"adv_stats", &A_Locale::adv_stats},       {"adv_map", &A_Locale::adv_map},
      {"adv_mission", &A_Locale::adv_mission},   {"adv_tree", &A_Locale::adv_tree}};
  {
    std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/locale/english.txt");
    for (std::string line; std::getline(in, line);)
      for (const auto& [key, field] : fields)
        if (line.rfind(std::string(key) + "\t", 0) == 0) english->*field = line.substr(line.find('\t') + 1);
  }
  Z_Signals bindings;
  bindings.init(vm_test::make_temp_dir("controls") + "/controls.ini");
  ui_services.signals = &bindings;
  ASSERT_NE(Game_Data::instance_, nullptr);
  Game_Data::instance_->locale_ = english;
  end_map();
  new_map({20, 40});
  std::vector<std::string> tips;
  for (Z_Button* b : top().adviser_buttons_) tips.push_back(b->tooltip_text_);
  end_map();
  Game_Data::instance_->locale_ = nullptr;
  ui_services.signals = nullptr;
  new_map({20, 40});

  const std::regex told("the ([A-Z][A-Za-z ]*?) button, the (first|second|third|fourth|fifth|sixth) down the left side "
                        "of the screen(, or (F[0-9]+))?");
  const std::vector<std::string> places = {"first", "second", "third", "fourth", "fifth", "sixth"};
  std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/locale/english_dynamic.txt");
  int named = 0;
  for (std::string line; std::getline(in, line);) {
    for (std::sregex_iterator it(line.begin(), line.end(), told), end; it != end; ++it) {
      const std::smatch& m = *it;
      const size_t place = static_cast<size_t>(std::find(places.begin(), places.end(), m[2].str()) - places.begin());
      ASSERT_LT(place, tips.size()) << line;
      ++named;
      const std::string expected = m[1].str() + (m[4].matched ? " [" + m[4].str() + "]" : std::string());
      if (m[4].matched)
        EXPECT_EQ(tips[place], expected) << line;
      else
        EXPECT_EQ(tips[place].rfind(expected, 0), 0u) << tips[place] << " / " << line;
    }
  }
  EXPECT_GE(named, 4);
}

TEST_F(Top_Bar, clicks_on_the_bar_pieces_stay_there_and_others_reach_the_map) {
  v_show_objectives.set("1");
  end_map();
  new_map({20, 40});
  HUD_Objectives* panel = top().objectives_;
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(top().objectives_shown());

  // The bar's pieces are empty items without pictures: give the strip and the panel an extent.
  top().background_->bounds_ = {0, 0, 1919, 40};
  panel->bounds_ = {1594, 66, 1900, 200};
  Z_Mouse_Record strip{900, 10, left_button_code, 0};
  EXPECT_TRUE(top().mouse_down(strip)) << "the empty strip";
  Z_Mouse_Record below{900, 600, left_button_code, 0};
  EXPECT_FALSE(top().mouse_down(below)) << "the map's";

  Z_Mouse_Record right{1700, 100, mouse_button_code(2), 0};
  EXPECT_TRUE(top().mouse_up(right));
  EXPECT_FALSE(top().objectives_shown());
  EXPECT_EQ(v_show_objectives.value_, "0");
  EXPECT_TRUE(top().has_hidden_child(panel));
  Z_Mouse_Record left_in_panel{1700, 100, left_button_code, 0};
  EXPECT_FALSE(top().mouse_down(left_in_panel)) << "a hidden panel keeps nothing";

  click(top().objectives_button_);
  EXPECT_TRUE(top().objectives_shown());
  EXPECT_EQ(v_show_objectives.value_, "1");
}

TEST_F(Top_Bar, the_read_outs_follow_the_game) {
  Game& game = map_->game_;
  struct Row {
    int32_t day;
    float angle;
  };
  for (const Row& row : {Row{0, 0.0f}, Row{3599, 3599.0f / 3600.0f * 6.283f}}) {
    game.day_ = row.day;
    top().update();
    EXPECT_EQ(top().planet_->angle_, row.angle) << row.day;
  }
  game.money_ = -1500;
  game.total_population_ = 1234;
  top().update();
  EXPECT_EQ(top().money_text_->number_, -1500);
  EXPECT_EQ(top().money_text_->text_, "-1500") << "without a language the plain number";
  EXPECT_EQ(top().population_text_->number_, 1234);
  const int renders = top().money_text_->renders();
  top().update();
  EXPECT_EQ(top().money_text_->renders(), renders) << "unchanged money is not drawn again";
}

TEST_F(Top_Bar, asking_for_a_missing_objectives_panel_is_a_failed_check) {
  HUD_Objectives* panel = top().objectives_;
  top().objectives_ = nullptr;
  EXPECT_EQ(failed_check_code([&] { (void)top().objectives_shown(); }), "objectives_");
  EXPECT_EQ(failed_check_code([&] { HUD_Info legend(map_->size()); }), "objectives_");
  top().objectives_ = panel;
}

// The pause mark stands low in the middle, above the build bar's open row of cards and below
// every window's title: the top bar's, the guide's and the adviser's windows hang above it.
TEST_F(Top_Bar, the_pause_mark_stands_above_the_build_bar_clear_of_the_window_titles) {
  struct Row {
    Z_Point screen;
    float scale;
    int y;
  };
  const std::string scale = v_ui_scale.value_;
  for (const Row& row : {Row{{1280, 720}, 1.0f, 520}, Row{{1920, 1080}, 1.0f, 880}, Row{{1920, 1049}, 1.5f, 749},
                         Row{{2560, 1440}, 2.0f, 1040}}) {
    v_ui_scale.set(std::to_string(row.scale));
    HUD_Pause mark(row.screen);
    EXPECT_EQ(mark.position_, (Z_Point{row.screen.x / 2, row.y})) << row.screen.y << " at " << row.scale;
    EXPECT_EQ(mark.layer_, 107);
    // Its plate (60·s high) between the top half and the cards' row (158·s above the bottom).
    const int half_plate = static_cast<int>(30.0f * row.scale);
    EXPECT_GT(row.y - half_plate, row.screen.y / 2);
    EXPECT_LE(row.y + half_plate, row.screen.y - static_cast<int>(158.0f * row.scale));
  }
  v_ui_scale.set(scale);
}

// The bar's pieces leave each other room at every screen and scale: the month stands in the
// strip, which hides the planet above the bar's edge, so it never meets the planet's rim; the
// population bar starts right of the rim; a rate of "100%" ends clear of its resident's icon; the
// corner's plate stands under the strip's edge behind the menu button, not alone above it; and the
// objectives panel hangs below the strip's lower edge. Sizes at scale 1 from the content: the
// planet 120 across, the strip 37 high with a 12-pixel edge from 36, resident icons 32 wide,
// "100%" about 46 wide in the bar's 15-pixel bold face.
TEST_F(Top_Bar, the_pieces_of_the_bar_leave_each_other_room) {
  const std::vector<std::string> planet = vm_test::source_fields("ui/textures.txt", "hudt_planet", ' ');
  ASSERT_EQ(planet.size(), 3u);
  const float planet_radius = std::stof(planet[1]) / 2.0f;
  const std::vector<std::string> month = vm_test::source_fields("ui/fonts.txt", "hud_top_month", ' ');
  ASSERT_GE(month.size(), 3u);
  const float month_size = std::stof(month[2]);
  struct Row {
    Z_Point screen;
    float scale;
  };
  const std::string scale = v_ui_scale.value_;
  for (const Row& row : {Row{{1280, 720}, 1.0f}, Row{{1920, 1080}, 1.0f}, Row{{2560, 1440}, 2.0f}}) {
    SCOPED_TRACE(std::to_string(row.screen.x) + " at " + std::to_string(row.scale));
    v_ui_scale.set(std::to_string(row.scale));
    const float s = row.scale;
    HUD_Top bar(row.screen);
    const Z_Point rim_centre = bar.planet_->position_;
    EXPECT_LE(static_cast<float>(bar.month_text_->position_.y) + month_size * s / 2.0f, 37.0f * s) << "in the strip";
    EXPECT_GE(static_cast<float>(bar.population_bar_->position_.x),
              static_cast<float>(rim_centre.x) + planet_radius * s);
    EXPECT_GE((HUD_Top::population_rate_right - HUD_Top::population_icon_left - 32.0f) * s, 46.0f * s);
    EXPECT_LE(HUD_Top::population_rate_right + 4.0f, HUD_Top::population_pitch + HUD_Top::population_icon_left)
        << "the next resident's icon";
    EXPECT_GE(bar.left_corner_->position_.y, static_cast<int>(36.0f * s));
    EXPECT_GE(bar.objectives_->position_.y, static_cast<int>(48.0f * s));
  }
  v_ui_scale.set(scale);
}

TEST_F(Top_Bar, the_month_and_the_money_read_in_the_language) {
  A_Locale* locale = add<A_Locale>("base::english");
  locale->format_thousand_separator = "'";
  locale->month_1 = "Sowing";
  locale->month_12 = "Frost";
  game_data_->locale_ = locale;
  Game& game = map_->game_;
  struct Row {
    int32_t day;
    const char* month;
  };
  for (const Row& row : {Row{0, "Sowing"}, Row{299, "Sowing"}, Row{3300, "Frost"}, Row{3599, "Frost"}}) {
    game.day_ = row.day;
    top().update();
    EXPECT_EQ(top().month_text_->text_, row.month) << row.day;
  }
  game.money_ = -1500;
  top().update();
  EXPECT_EQ(top().money_text_->text_, "-1'500");
  game.money_ = 500;
  top().update();
  EXPECT_EQ(top().money_text_->text_, "500");
  game.day_ = 3600;
  EXPECT_EQ(failed_check_code([&] { top().update(); }), "Wrong month.");
  game.day_ = 0;
  game_data_->locale_ = nullptr;
}

namespace {
// A mission played in a language other than the default one, with the top bar's data style.
class Top_Bar_City : public Mission_Play {
 protected:
  void SetUp() override {
    Mission_Play::SetUp();
    content_.install(*game_data_, game_data_->atom_system_, {});
    content_.styles_->hud_top_data.font_ = content_.font_;
    content_.styles_->hud_top_data.colors_ = {al_map_rgb(1, 0, 0), al_map_rgb(2, 0, 0), al_map_rgb(3, 0, 0)};
    game_data_->default_locale_ = add<A_Locale>("base::english");
  }
  void TearDown() override {
    if (map_) end_map();
    game_data_->default_locale_ = nullptr;
    content_.uninstall();
    Mission_Play::TearDown();
  }
  Window_Content content_;
};
}  // namespace

// The description's city is text already in the player's language, shown as it stands; looking it
// up again as a key would list it among the missing texts of every language but the default.
TEST_F(Top_Bar_City, the_city_name_is_shown_as_the_description_gives_it) {
  auto* description = add<A_Description_Mission>("base::m1.description");
  description->city_ = "Eastmarsh";
  mission_->description_ = description;
  game_data_->missing_locale_keys_.clear();
  play();
  int shown = 0;
  for (const auto& child : map_->hud_top_->children_)
    if (const auto* label = dynamic_cast<const Z_Ui_Text_Item*>(child.get())) shown += label->text_ == "Eastmarsh";
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(game_data_->missing_locale_keys_.count("Eastmarsh"), 0u);
}
