// The trade map page: its composed map, markers and labels, the goods filter panel and its
// toggle, the frame of the views, and the routes that grow on the map as trade opens.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "advisers/adviser.h"
#include "advisers/adviser_map.h"
#include "catalogues/a_audio.h"
#include "core/z_var.h"
#include "defs/a_guide.h"
#include "game/city_trade_fixture.h"
#include "game/guide_manager.h"
#include "game/popup.h"
#include "hud/window_content_fixture.h"
#include "media/z_item_advanced.h"
#include "media/z_item_button.h"
#include "media/z_sample.h"
#include "media/z_scene.h"
#include "support/log_capture.h"

namespace {
constexpr int left_button = left_button_code;

// Three foreign cities stand in index order, harbour 0, hill 1 and isle 2, with the home city kept
// apart from them. SetUp stops short of building the page, because the page takes over cities,
// labels and routes when it opens; a test changes those first and then calls page_on.
class Trade_Map_Page : public City_Trade_Fixture {
 protected:
  void SetUp() override {
    City_Trade_Fixture::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check the code
    // below would go on with atoms that were never made.
    if (HasFatalFailure()) return;
    // The sizes are part of the expected numbers further down: the 20 x 16 home marker gives the
    // label anchors 10 and 8, and the 20 pixel wide left and right panel pieces enter the panel
    // width of 210.
    content_.install(*game_data_, game_data_->atom_system_,
                     {{&A_Ui_Texture::adva_marker_home, {20, 16}},
                      {&A_Ui_Texture::adva_marker_trade_inactive, {24, 24}},
                      {&A_Ui_Texture::adva_marker_trade_active, {24, 24}},
                      {&A_Ui_Texture::adva_marker_no_trade_inactive, {24, 24}},
                      {&A_Ui_Texture::adva_marker_no_trade_active, {24, 24}},
                      {&A_Ui_Texture::adva_filter_inactive, {40, 40}},
                      {&A_Ui_Texture::adva_filter_active, {40, 40}},
                      {&A_Ui_Texture::adva_filter_left, {20, 150}},
                      {&A_Ui_Texture::adva_filter_middle, {10, 150}},
                      {&A_Ui_Texture::adva_filter_right, {20, 150}},
                      {&A_Ui_Texture::adva_filter_show, {30, 30}},
                      {&A_Ui_Texture::adva_filter_hide, {30, 30}},
                      {&A_Ui_Texture::adva_filter_stripe_import, {8, 6}},
                      {&A_Ui_Texture::adva_filter_stripe_export, {8, 6}},
                      {&A_Ui_Texture::adva_bezier_piece, {6, 4}}});
    if (HasFatalFailure()) return;
    // Walks all text styles through their member pointers. Labels take their size from font and
    // text, and the tests on label edges need bounds that are not empty.
    for (Z_Font_Style A_Font::*member : A_Font::style_members) {
      (content_.styles_->*member).font_ = content_.font_;
      (content_.styles_->*member).colors_ = {al_map_rgb(250, 250, 250), al_map_rgb(250, 40, 40),
                                             al_map_rgb(40, 250, 40)};
    }
    // The piece in a colour of its own, so that a route drawn into the map can be seen.
    const Z_Flat_Texture* piece = popup_parts::image(&A_Ui_Texture::adva_bezier_piece);
    ASSERT_NE(piece, nullptr);
    // Allegro clears whatever bitmap is the current target, so the target has to be chosen before
    // the clear.
    al_set_target_bitmap(piece->bitmap_);
    al_clear_to_color(al_map_rgb(255, 0, 0));
    for (int32_t A_Ui_Texture::*stripe :
         {&A_Ui_Texture::adva_filter_stripe_import, &A_Ui_Texture::adva_filter_stripe_export}) {
      al_set_target_bitmap(popup_parts::image(stripe)->bitmap_);
      al_clear_to_color(al_map_rgb(0, 0, 255));
    }
    // The target bitmap is state shared by all drawing on this thread; left on a stripe, later
    // drawing would land in that picture.
    reset_target_to_backbuffer();

    home_ = add<A_City>("base::home");
    home_->name_key_ = "Home";
    home_->position_ = {100, 300};
    trade_->home_ = home_;
    harbour_->position_ = {300, 300};
    // The control point lies on the line from home to harbour, so this route is straight and
    // exactly 200 pixels long. The hill's control point lies off to the left and bends its route;
    // the isle gets none and so has an empty route.
    harbour_->control_point_ = {200, 300};
    hill_->position_ = {100, 100};
    hill_->control_point_ = {0, 200};
    isle_->position_ = {400, 50};
    // The three import lists run in parallel: entry 0 of each belongs to wheat, with limit 5 and
    // price 10.
    hill_->import_goods_ = {wheat_};
    hill_->import_limits_ = {5};
    hill_->import_prices_ = {10};
    clock_ = 0.0;
    // Time stands still unless a test assigns clock_, which makes the growth of the routes exact.
    ui_services.clock = [this] { return clock_; };
  }
  // The clock hook goes first because it captures this fixture. The map goes before the content,
  // since its page draws with the pictures and styles installed there. A test may have ended its
  // map already, hence the check.
  void TearDown() override {
    ui_services.clock = nullptr;
    if (map_) end_map();
    content_.uninstall();
    City_Trade_Fixture::TearDown();
  }

  // Opens the page on an empty 10 x 10 map for the given screen size. The reference belongs to the
  // scene in map_ and is dead once the map ends or is replaced. A test that must change the game
  // between building the scene and opening the page does these steps itself and calls open_page.
  Adviser_Map& page_on(Z_Point screen) {
    map_ = std::make_unique<Tile_Scene>(screen, mission_, false, 0.0f);
    map_->init_empty({10, 10}, {}, {}, {});
    map_->game_.employees_pending_ = false;
    return open_page();
  }
  Adviser_Map& open_page() {
    map_->adviser_->select_tab(Adviser::tab_trade, {});
    // The cast is unchecked and relies on the trade slot holding an Adviser_Map.
    return *static_cast<Adviser_Map*>(map_->adviser_->tabs_[Adviser::tab_trade]);
  }

  // Integer halves, so an odd sum loses half a pixel: edges 100 and 121 give 110.
  static Z_Point centre(const Z_Ui_Item* item) {
    return {(item->bounds_.left + item->bounds_.right) / 2, (item->bounds_.top + item->bounds_.bottom) / 2};
  }
  // Press and release go to the target at the same point, which makes a full click. The target may
  // be the page itself, to hit the map rather than a button. It is not touched after mouse_up,
  // because the handler may rebuild items; tests fetch labels and frames again after a click.
  static void click(Z_Ui_Item& target, Z_Point at) {
    Z_Mouse_Record down{at.x, at.y, left_button, 0};
    target.mouse_down(down);
    Z_Mouse_Record up{at.x, at.y, left_button, 0};
    target.mouse_up(up);
  }
  static void click(Z_Button* button) { click(*button, centre(button)); }

  // The stripe a city's label shows: none, or the picture under its name.
  const Z_Flat_Texture* stripe_of(const Adviser_Map& page, size_t city) const {
    const Z_Ui_Item* label = page.labels_[city];
    // An unstriped label holds just the name. With a filter the stripe is put in front as first
    // child and the name stays last, which is why the tests reach the name through back().
    if (label->children_.size() < 2) return nullptr;
    const Z_Ui_Item* band = label->children_.front().get();
    return band->draw_list_.empty() ? nullptr : band->texture_of(band->draw_list_.front());
  }
  // The button's action carries the goods index as id and the side as value, 0 for import and 1
  // for export. The result is null when no city trades the goods on that side, and click does not
  // accept null.
  Z_Button* filter_button(const Adviser_Map& page, int goods, int side) const {
    for (Z_Button* b : page.filter_buttons_)
      if (b->action_.id == goods && b->action_.value == side) return b;
    return nullptr;
  }
  // Filter buttons show 1 with no filter set, 0 when chosen and 4 when another one is chosen.
  // Markers show 0 for the city on view and 1 otherwise.
  static std::vector<int> keys(const std::vector<Z_Button*>& buttons) {
    std::vector<int> out;
    for (const Z_Button* b : buttons) out.push_back(b->current_key());
    return out;
  }

  Window_Content content_;
  A_City* home_ = nullptr;
  // Seconds, as the page reads them through ui_services.clock.
  double clock_ = 0.0;
};

// ---- The map ----

TEST_F(Trade_Map_Page, a_map_without_foreign_cities_shows_the_map_and_the_home_city_only) {
  // The home city is held in trade_->home_, so it still gets its marker and label after the list
  // is emptied.
  trade_->cities_.clear();
  Adviser_Map& page = page_on({1920, 1080});
  EXPECT_NE(page.map_texture_, nullptr);
  EXPECT_TRUE(page.markers_.empty());
  EXPECT_TRUE(page.labels_.empty());
  EXPECT_EQ(page.filter_panel_, nullptr);
  EXPECT_EQ(page.filter_toggle_, nullptr);
  EXPECT_EQ(page.view_frame_, nullptr);
  // The header's own items, then the map picture, the home marker and its label.
  const Adviser_Tab bare(Adviser::tab_trade);
  // A bare tab supplies the number of header items, so the check holds if the header gains or
  // loses one.
  ASSERT_EQ(page.children_.size(), bare.children_.size() + 3);
  Z_Button_Action back;
  page.on_back_button(back);  // nothing to go back to
}

// The first two cases stand on both sides of the limit. Height 1015 gives 1015 - 206 = 809 and
// 1400 gives 1194, cut to 810. The texture is 120 less than the body throughout, while the list
// jumps from 554 to 530 at the limit instead of growing by a pixel.
TEST_F(Trade_Map_Page, the_heights_follow_the_screen_and_stop_at_810) {
  struct Case {
    const char* name;
    int screen_height;
    int body;
    int texture;
    int list;
  };
  // d is the screen height less 206 at scale 1.
  const Case cases[] = {
      {"d = 810", 1016, 810, 690, 530},
      {"d = 809", 1015, 809, 689, 554},
      {"taller screens keep 810", 1400, 810, 690, 530},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Map_Page_Heights h = map_page_heights(c.screen_height);
    EXPECT_EQ(h.body, c.body);
    EXPECT_EQ(h.texture, c.texture);
    EXPECT_EQ(h.list, c.list);
    Adviser_Map& page = page_on({1920, c.screen_height});
    ASSERT_NE(page.map_texture_, nullptr);
    EXPECT_EQ(page.map_texture_->size(), (Z_Point{899, c.texture}));
    end_map();
  }
}

TEST_F(Trade_Map_Page, at_scale_2_the_map_texture_and_the_markers_double) {
  const std::string old_scale = v_ui_scale.value_;
  // The scale is a global variable that other tests read too. It is set before the page is built
  // and put back after the map has ended, so no page outlives the scale it was laid out for.
  v_ui_scale.set("2");
  Adviser_Map& page = page_on({3840, 2160});
  ASSERT_NE(page.map_texture_, nullptr);
  EXPECT_EQ(page.map_texture_->size(), (Z_Point{1798, 1380}));
  // The hill is at (100, 100) and the picture starts 10 pixels in, so its centre is (100 + 10) * 2
  // = 220 both ways.
  EXPECT_EQ(centre(page.markers_[1]), page.position_ + Z_Point({220, 220}));
  // The route's pieces are counted on the unscaled curve and laid on the scaled one.
  page.build_route(0);
  // Still nine pieces, as at scale 1. Number 4 is the middle one, at (200, 300) on the unscaled
  // route and so at (400, 600) here.
  ASSERT_EQ(page.pending_beziers_.back().pieces_.size(), 9u);
  EXPECT_EQ(page.pending_beziers_.back().pieces_[4].pos_, (Z_Point{400, 600}));
  end_map();
  v_ui_scale.set(old_scale);
}

TEST_F(Trade_Map_Page, a_map_picture_that_cannot_be_read_is_logged_and_left_out) {
  trade_->map_ = "no_such_folder/trade_map.png";
  // The capture must exist before the page opens, since the picture is read while the page is
  // being built.
  vm_test::Log_Capture log;
  Adviser_Map& page = page_on({1920, 1080});
  ASSERT_NE(page.map_texture_, nullptr);
  EXPECT_EQ(page.markers_.size(), 3u);
  bool logged = false;
  for (const std::string& line : log.lines())
    logged = logged || line.find("no_such_folder/trade_map.png") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(Trade_Map_Page, markers_show_whether_a_city_trades) {
  map_ = nullptr;
  Adviser_Map* page = nullptr;
  {
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, false, 0.0f);
    map_->init_empty({10, 10}, {}, {}, {});
    // The page picks marker pictures as it opens, so the harbour is opened in between; page_on
    // would leave no room for that.
    map_->game_.city(0).opened_ = true;
    page = &open_page();
  }
  const Z_Flat_Texture* trade = popup_parts::image(&A_Ui_Texture::adva_marker_trade_inactive);
  const Z_Flat_Texture* no_trade = popup_parts::image(&A_Ui_Texture::adva_marker_no_trade_inactive);
  ASSERT_EQ(page->markers_.size(), 3u);
  // Looks at the item the marker shows in its current state and takes the first picture it draws,
  // or null when it draws nothing.
  const auto shows = [](const Z_Button* marker) {
    const Z_Ui_Item* look = marker->shown_item();
    return look->draw_list_.empty() ? nullptr : look->texture_of(look->draw_list_.front());
  };
  EXPECT_EQ(shows(page->markers_[0]), trade);
  EXPECT_EQ(shows(page->markers_[1]), no_trade);
  EXPECT_EQ(page->markers_[0]->current_key(), 1);
  // The marker's centre is the city's place on the map picture, which lies at (10, 10) on the page.
  EXPECT_EQ(centre(page->markers_[1]), page->position_ + Z_Point({110, 110}));
  EXPECT_EQ(page->markers_[1]->action_.id, 1);
}

TEST_F(Trade_Map_Page, labels_stand_by_their_alignment) {
  struct Case {
    const char* name;
    Z_Point alignment;
    int h_align;
    int v_align;
    Z_Point anchor;  // from the marker's centre, with the home marker 20 x 16
  };
  const Case cases[] = {
      {"left and above", {-1, -1}, align_right, align_bottom, {-10, -8 + 8}},
      {"centred", {0, 0}, align_centre, align_centre, {0, 0}},
      {"right and below", {1, 1}, align_left, align_top, {10, 8 - 6}},
      {"unknown values: edges at the centre", {5, -7}, align_left, align_top, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Alignment and offset are set before the page is built, because the labels are placed at that
    // time.
    hill_->label_alignment_ = c.alignment;
    hill_->label_position_ = {3, -4};
    Adviser_Map& page = page_on({1920, 1080});
    const Z_Ui_Item* label = page.labels_[1];
    const Z_Point m = centre(page.markers_[1]);
    EXPECT_EQ(label->h_align_, c.h_align);
    EXPECT_EQ(label->v_align_, c.v_align);
    // In the first case the anchor is (-10, -8 + 8) = (-10, 0), and the city's own offset (3, -4)
    // moves the label to (-7, -4) from the marker's centre. The half sizes are the home marker's
    // even for the hill, whose own marker is 24 x 24.
    EXPECT_EQ(label->position_, m + c.anchor + Z_Point({3, -4}));
    ASSERT_FALSE(label->bounds_.empty());
    // A right-aligned label ends at its position and a left-aligned one begins there. A centred
    // label has no edge to compare, so its position stands in.
    const int edge_x = c.h_align == align_left    ? label->bounds_.left
                       : c.h_align == align_right ? label->bounds_.right
                                                  : label->position_.x;
    const int edge_y = c.v_align == align_top      ? label->bounds_.top
                       : c.v_align == align_bottom ? label->bounds_.bottom
                                                   : label->position_.y;
    EXPECT_EQ((Z_Point{edge_x, edge_y}), label->position_);
    end_map();
  }
}

TEST_F(Trade_Map_Page, a_click_on_the_map_outside_every_marker_goes_back) {
  Adviser_Map& page = page_on({1920, 1080});
  // Sets the marker to its selected look directly, without opening the isle's view, so that the
  // click has something to reset.
  page.markers_[2]->set_state(0);
  // Far from the three cities, on the map picture.
  click(page, page.position_ + Z_Point{500, 600});
  EXPECT_EQ(keys(page.markers_), (std::vector<int>{1, 1, 1}));
}

TEST_F(Trade_Map_Page, opening_the_page_steps_a_guide_waiting_for_the_map_with_its_sound) {
  A_Audio* audio = add<A_Audio>("base::sounds");
  audio->guide_next_phase_ = 0;
  game_data_->audio_atom_ = audio;
  game_data_->audio_samples_.push_back(std::make_unique<Z_Sample>());
  std::vector<const Z_Sample*> played;
  // Records the samples instead of playing them. The hook refers to the local list, so it has to
  // be removed before the test returns.
  ui_services.play_sample = [&](const Z_Sample* sample, int) { played.push_back(sample); };
  A_Guide* guide = add<A_Guide>("::guide.trade");
  for (const char* trigger : {"open_map", "continue"}) guide->steps_.push_back({{"tx", "page"}, {"co", trigger}});
  map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, false, 0.0f);
  map_->init_empty({10, 10}, {}, {}, {});
  Guide_Manager& m = map_->guide_manager_;
  // The guide is placed at step 0, which waits for open_map, before the page opens; step 1 waits
  // for continue. Coming back to the tab later opens the map again, but the guide then stands on a
  // step with another trigger, so neither step nor sound repeats.
  m.atom_ = guide;
  m.step_ = 0;
  open_page();
  EXPECT_EQ(m.step_, 1);
  EXPECT_EQ(played, (std::vector<const Z_Sample*>{game_data_->audio_samples_.back().get()}));
  map_->adviser_->show_tab(Adviser::tab_stats);
  map_->adviser_->show_tab(Adviser::tab_trade);
  EXPECT_EQ(m.step_, 1) << "only the step that waits for the map";
  EXPECT_EQ(played.size(), 1u);
  ui_services.play_sample = nullptr;
  game_data_->audio_atom_ = nullptr;
  game_data_->audio_samples_.pop_back();
}

// ---- The goods filter ----

TEST_F(Trade_Map_Page, the_panel_has_a_button_per_goods_and_side) {
  Adviser_Map& page = page_on({1920, 1080});
  // Exported: wheat (0) and fish (1) by the harbour; imported: fish by the harbour, wheat by the hill.
  ASSERT_EQ(page.filter_buttons_.size(), 4u);
  // Pairs of goods and side: exports come first, then imports, each group by goods index. The key
  // lists in the filter tests use this same order.
  const std::vector<std::pair<int, int>> expected{{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(page.filter_buttons_[k]->action_.id, expected[k].first) << k;
    EXPECT_EQ(page.filter_buttons_[k]->action_.value, expected[k].second) << k;
  }
  EXPECT_EQ(keys(page.filter_buttons_), (std::vector<int>{1, 1, 1, 1}));
  // Three goods wide at least: 20 + (46 * 3 + 32) + 20, the bottom edge's centre at (296, 684).
  const Z_Ui_Item* panel = page.filter_panel_;
  EXPECT_EQ(panel->bounds_.right - panel->bounds_.left, 210);
  EXPECT_EQ((panel->bounds_.left + panel->bounds_.right) / 2, page.position_.x + 296);
  EXPECT_EQ(panel->bounds_.bottom, page.position_.y + 684);
  // Fish is in column 1. Columns are 46 wide and begin at 26, so its x is 46 + 26 = 72 from the
  // panel's left edge.
  const Z_Point button = page.filter_buttons_[1]->position_ - Z_Point{panel->bounds_.left, panel->bounds_.top};
  EXPECT_EQ(button, (Z_Point{46 + 26, 35}));
}

TEST_F(Trade_Map_Page, a_filter_stripes_the_cities_of_its_side_only) {
  const Z_Flat_Texture* import_stripe = popup_parts::image(&A_Ui_Texture::adva_filter_stripe_import);
  const Z_Flat_Texture* export_stripe = popup_parts::image(&A_Ui_Texture::adva_filter_stripe_export);
  Adviser_Map& page = page_on({1920, 1080});
  struct Step {
    const char* name;
    int goods;
    int side;
    std::vector<int> keys;
    int filter;
    bool exporters;
    std::vector<const Z_Flat_Texture*> stripes;  // harbour, hill, isle
  };
  const Step steps[] = {
      {"import wheat: the hill", 0, 0, {4, 4, 0, 4}, 0, false, {nullptr, import_stripe, nullptr}},
      {"export fish: the harbour", 1, 1, {4, 0, 4, 4}, 1, true, {export_stripe, nullptr, nullptr}},
      {"import fish: the harbour, which also exports it",
       1,
       0,
       {4, 4, 4, 0},
       1,
       false,
       {import_stripe, nullptr, nullptr}},
      {"import fish again clears the filter", 1, 0, {1, 1, 1, 1}, -1, false, {nullptr, nullptr, nullptr}},
  };
  // The steps share one page and each starts from the filter the step before left. The last one
  // clicks the chosen button a second time, which sets the goods back to -1 and all keys to 1.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    click(filter_button(page, s.goods, s.side));
    EXPECT_EQ(keys(page.filter_buttons_), s.keys);
    EXPECT_EQ(page.filter_goods_, s.filter);
    EXPECT_EQ(page.filter_export_, s.exporters);
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(stripe_of(page, c), s.stripes[c]) << c;
  }
  // A rebuilt label keeps its place and the closed style.
  const Z_Ui_Text_Item* name = static_cast<const Z_Ui_Text_Item*>(page.labels_[1]->children_.back().get());
  EXPECT_EQ(name->style_, &content_.styles_->adva_map_city_closed);
  EXPECT_EQ(name->text_, "hill_name");
}

TEST_F(Trade_Map_Page, the_stripe_is_as_wide_as_the_name_and_centred_on_it) {
  Adviser_Map& page = page_on({1920, 1080});
  // Taken before the label is rebuilt. Afterwards the label also holds the stripe, so the old
  // corner is compared with the name alone: the text must not shift when a stripe goes under it.
  const Z_Point before{page.labels_[1]->bounds_.left, page.labels_[1]->bounds_.top};
  click(filter_button(page, 0, 0));
  const Z_Ui_Item* label = page.labels_[1];
  const Z_Ui_Item* band = label->children_.front().get();
  const Z_Ui_Item* name = label->children_.back().get();
  EXPECT_EQ((Z_Point{name->bounds_.left, name->bounds_.top}), before);
  EXPECT_EQ(band->bounds_.left, name->bounds_.left);
  // The stripe picture is just 8 pixels wide, so both edges match only if the band takes its width
  // from the name.
  EXPECT_EQ(band->bounds_.right, name->bounds_.right);
  EXPECT_EQ((band->bounds_.top + band->bounds_.bottom) / 2, (name->bounds_.top + name->bounds_.bottom) / 2);
}

TEST_F(Trade_Map_Page, hiding_the_panel_clears_the_filter_and_showing_it_keeps_none) {
  Adviser_Map& page = page_on({1920, 1080});
  ASSERT_EQ(page.filter_toggle_->current_key(), 0);
  click(filter_button(page, 1, 1));
  ASSERT_EQ(page.filter_goods_, 1);
  click(page.filter_toggle_);
  EXPECT_EQ(page.filter_toggle_->current_key(), 1);
  // Hiding moves the panel to the page's hidden children and does not destroy it, so filter_panel_
  // and the buttons stay valid and can still be read.
  EXPECT_TRUE(page.has_hidden_child(page.filter_panel_));
  EXPECT_EQ(page.filter_goods_, -1);
  EXPECT_EQ(keys(page.filter_buttons_), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(stripe_of(page, 0), nullptr);
  click(page.filter_toggle_);
  EXPECT_EQ(page.filter_toggle_->current_key(), 0);
  EXPECT_TRUE(page.has_child(page.filter_panel_));
  EXPECT_EQ(page.filter_goods_, -1);
}

TEST_F(Trade_Map_Page, below_900_pixels_the_panel_starts_hidden) {
  struct Case {
    int height;
    int toggle;
    bool shown;
  };
  // 899 and 900 stand on both sides of the limit. The toggle stays on the page in either case and
  // sits 110 above the panel height, so a hidden panel can be brought back.
  for (const Case& c : {Case{899, 1, false}, Case{900, 0, true}, Case{768, 1, false}}) {
    SCOPED_TRACE(c.height);
    Adviser_Map& page = page_on({1920, c.height});
    EXPECT_EQ(page.filter_toggle_->current_key(), c.toggle);
    EXPECT_EQ(page.has_child(page.filter_panel_), c.shown);
    const int p = Adviser_Map::panel_height({1920, c.height});
    EXPECT_EQ(page.filter_toggle_->position_, page.position_ + Z_Point({15, p - 110}));
    end_map();
  }
}

// ---- Routes ----

TEST_F(Trade_Map_Page, routes_of_open_cities_are_in_the_map_from_the_start) {
  map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, false, 0.0f);
  map_->init_empty({10, 10}, {}, {}, {});
  map_->game_.city(0).opened_ = true;
  Adviser_Map& page = open_page();
  EXPECT_TRUE(page.pending_beziers_.empty());
  EXPECT_TRUE(page.route_pieces_.empty());
  // The harbour's straight route from (100, 300) to (300, 300): 200 pixels, 9 pieces.
  ALLEGRO_BITMAP* map = page.map_texture_->bitmap_;
  // Tests for the pure red that SetUp gave the route piece. Coordinates are those of the map
  // picture itself, without the page's offset of 10.
  const auto red_at = [map](int x, int y) {
    unsigned char r, g, b, a;
    al_unmap_rgba(al_get_pixel(map, x, y), &r, &g, &b, &a);
    return r == 255 && g == 0 && a == 255;
  };
  // Nine pieces over 200 pixels are about 22 long, so the first one's centre is half of that
  // along: 100 + 200 / 18 = 111.
  EXPECT_TRUE(red_at(100 + 200 / 18, 300));
  EXPECT_TRUE(red_at(200, 300));
  // This is the middle of the hill's curve, a quarter of each end plus half of the control point:
  // x is 25 + 0 + 25 = 50 and y is 75 + 100 + 25 = 200.
  EXPECT_FALSE(red_at(50, 200)) << "the hill is closed";
  EXPECT_EQ(page.route_lengths_.size(), 3u);
  EXPECT_NEAR(page.route_lengths_[0], 200.0f, 1e-3);
}

TEST_F(Trade_Map_Page, pending_routes_grow_together_and_each_is_drawn_when_complete) {
  Adviser_Map& page = page_on({1920, 1080});
  const size_t items_before = page.children_.size();
  // The harbour's route has 9 pieces; the hill's, a bent curve of about 230 pixels, has 10.
  page.build_route(0);
  page.build_route(1);
  ASSERT_EQ(page.pending_beziers_[0].pieces_.size(), 9u);
  ASSERT_EQ(page.pending_beziers_[1].pieces_.size(), 10u);
  page.update_routes();  // the first step only reads the clock
  EXPECT_FLOAT_EQ(page.pending_beziers_[0].progress_, 0.0f);
  struct Step {
    double clock;
    float progress;
    std::vector<size_t> items;
  };
  // Routes grow by 2.5 pieces a second, so 0.5 s gives 1.25. One item exists for each piece begun:
  // 1.25 means one full piece and a second one fading in, hence 2 items.
  const Step steps[] = {{0.5, 1.25f, {2, 2}}, {1.0, 2.5f, {3, 3}}, {3.3, 8.25f, {9, 9}}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.clock);
    clock_ = s.clock;
    page.update_routes();
    ASSERT_EQ(page.pending_beziers_.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_FLOAT_EQ(page.pending_beziers_[k].progress_, s.progress);
      EXPECT_EQ(page.route_pieces_[k].size(), s.items[k]);
    }
    const Z_Ui_Rotated_Item* fading = page.route_pieces_[0].back();
    // The fraction is the opacity of the newest piece: 8.25 leaves the ninth at 0.25 while the
    // earlier ones are opaque.
    const float f = s.progress - static_cast<float>(static_cast<int>(s.progress));
    EXPECT_FLOAT_EQ(fading->tint_.a, f);
    EXPECT_FLOAT_EQ(page.route_pieces_[0].front()->tint_.a, 1.0f);
  }
  // A piece item lies where the map will show it: its centre plus the map's (10, 10).
  const Bezier_Piece& first = page.pending_beziers_[0].pieces_[0];
  // The reference first points into the pending list, so it must not be used after the update
  // below that erases the harbour's entry.
  EXPECT_EQ(page.route_pieces_[0][0]->position_, page.position_ + first.pos_ + Z_Point({10, 10}));
  EXPECT_EQ(page.route_pieces_[0][0]->layer_, -1);

  clock_ = 3.7;  // 9.25: the harbour's route is complete, the hill's still grows
  page.update_routes();
  ASSERT_EQ(page.pending_beziers_.size(), 1u);
  // Erasing the harbour's entry moves the hill's to index 0, which its ten pieces confirm.
  EXPECT_EQ(page.pending_beziers_[0].pieces_.size(), 10u);
  // At 9.25 the hill has all ten items, the last still fading. The harbour's nine are gone, as its
  // route is now part of the map picture.
  EXPECT_EQ(page.children_.size(), items_before + 10);
  unsigned char r, g, b, a;
  al_unmap_rgba(al_get_pixel(page.map_texture_->bitmap_, 200, 300), &r, &g, &b, &a);
  EXPECT_EQ(r, 255);
  clock_ = 100.0;  // a long pause completes the rest at once
  page.update_routes();
  EXPECT_TRUE(page.pending_beziers_.empty());
  EXPECT_TRUE(page.route_pieces_.empty());
  EXPECT_EQ(page.children_.size(), items_before);
}

TEST_F(Trade_Map_Page, a_city_without_a_control_point_has_an_empty_route_erased_at_the_next_step) {
  Adviser_Map& page = page_on({1920, 1080});
  page.build_route(2);
  ASSERT_EQ(page.pending_beziers_.size(), 1u);
  EXPECT_TRUE(page.pending_beziers_[0].pieces_.empty());
  // The clock stays at 0 through both updates, so it is the lack of pieces and not passing time
  // that completes this route.
  page.update_routes();
  EXPECT_EQ(page.pending_beziers_.size(), 1u) << "the clock starts first";
  page.update_routes();
  EXPECT_TRUE(page.pending_beziers_.empty());
  EXPECT_TRUE(page.route_pieces_.empty());
}

TEST_F(Trade_Map_Page, three_equal_points_lay_a_piece_at_angle_zero) {
  harbour_->position_ = home_->position_;
  harbour_->control_point_ = home_->position_;
  Adviser_Map& page = page_on({1920, 1080});
  page.build_route(0);
  // A curve of length 0 still gets one piece, and as it has no direction its angle must come out
  // as 0 rather than as something undefined.
  ASSERT_EQ(page.pending_beziers_.back().pieces_.size(), 1u);
  EXPECT_EQ(page.pending_beziers_.back().pieces_[0], (Bezier_Piece{home_->position_, 0.0f}));
}
// ---- Views ----

TEST_F(Trade_Map_Page, the_selection_opens_the_view_it_asks_for) {
  struct Case {
    const char* name;
    Adviser::Tab_Selection selection;
    int view;
    int city;
  };
  const Case cases[] = {
      {"no selection: the overview", {nullptr, Adviser::view_none}, Adviser_Map::view_trade, -1},
      {"the overview", {nullptr, Adviser::view_overview}, Adviser_Map::view_trade, -1},
      {"the requests", {nullptr, Adviser::view_requests}, Adviser_Map::view_requests, -1},
      {"the relations", {nullptr, Adviser::view_relations}, Adviser_Map::view_relations, -1},
      {"the demands", {nullptr, Adviser::view_demands}, Adviser_Map::view_demands, -1},
      {"a city", {hill_, Adviser::view_none}, Adviser_Map::view_city, 1},
      {"a city the game does not list", {home_, Adviser::view_none}, Adviser_Map::view_trade, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page_on({1920, 1080});
    // page_on has already opened the tab without a selection, so this second call tests that a
    // selection takes effect on an open page as well. The home city is not in the list of foreign
    // cities and falls back to the overview.
    map_->adviser_->select_tab(Adviser::tab_trade, c.selection);
    const auto& page = *static_cast<Adviser_Map*>(map_->adviser_->tabs_[Adviser::tab_trade]);
    EXPECT_EQ(page.view_, c.view);
    if (c.city >= 0) EXPECT_EQ(page.shown_city_, c.city);
    EXPECT_NE(page.view_frame_, nullptr);
    end_map();
  }
}

TEST_F(Trade_Map_Page, markers_the_view_switch_and_the_back_button_move_between_views) {
  Adviser_Map& page = page_on({1920, 1080});
  // Searches the present frame at each call, since a change of view replaces the frame and its
  // buttons. A match needs a click handler as well as the id.
  const auto switch_button = [&](int v) {
    for (const auto& child : page.view_frame_->children_)
      if (auto* b = dynamic_cast<Z_Button*>(child.get()); b && b->action_.id == v && b->click_handler_) return b;
    // The cast gives both returns the same type, which the deduced return type of the lambda
    // requires.
    return static_cast<Z_Button*>(nullptr);
  };
  ASSERT_EQ(page.view_, Adviser_Map::view_trade);
  const Z_Ui_Item* frame = page.view_frame_;
  click(switch_button(0));
  EXPECT_EQ(page.view_frame_, frame) << "the selected view's button does nothing";
  struct Step {
    const char* name;
    std::function<void()> act;
    int view;
    std::vector<int> markers;
  };
  // The steps run in order on one page. A marker leads straight from one city to another, while
  // the marker of the city already shown leads back to the overview.
  const Step steps[] = {
      {"requests", [&] { click(switch_button(1)); }, Adviser_Map::view_requests, {1, 1, 1}},
      {"relations", [&] { click(switch_button(2)); }, Adviser_Map::view_relations, {1, 1, 1}},
      {"demands", [&] { click(switch_button(3)); }, Adviser_Map::view_demands, {1, 1, 1}},
      {"the hill's marker", [&] { click(page.markers_[1]); }, Adviser_Map::view_city, {1, 0, 1}},
      {"the isle's marker", [&] { click(page.markers_[2]); }, Adviser_Map::view_city, {1, 1, 0}},
      {"the isle's marker again", [&] { click(page.markers_[2]); }, Adviser_Map::view_trade, {1, 1, 1}},
      {"the harbour's marker", [&] { click(page.markers_[0]); }, Adviser_Map::view_city, {0, 1, 1}},
      {"the map outside the markers",
       [&] {
         click(page, page.position_ + Z_Point({500, 600}));
       },
       Adviser_Map::view_trade,
       {1, 1, 1}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(page.view_, s.view);
    EXPECT_EQ(keys(page.markers_), s.markers);
  }
  // Leaving the city view keeps the last index, here the harbour's, so shown_city_ means something
  // only while view_ is view_city.
  EXPECT_EQ(page.shown_city_, 0);
}

TEST_F(Trade_Map_Page, showing_the_page_again_rebuilds_only_the_lists_that_follow_the_game) {
  Adviser_Map& page = page_on({1920, 1080});
  Game& game = map_->game_;
  for (int k = 0; k < 20; ++k) game.demands_[k] = {Z_Atom_Ref{need_}, game.year_};
  struct Case {
    const char* name;
    std::function<void()> show;
    bool rebuilt;
  };
  const Case cases[] = {
      {"the overview", [&] { page.show_trade(); }, false},
      {"the relations", [&] { page.show_relations(); }, false},
      {"the demands", [&] { page.show_demands(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    page.list_scroll_->scroll_by(-60);
    // Read back rather than taken as -60, because a list shorter than its window may not scroll
    // that far.
    const int offset = page.list_scroll_->scroll_offset_;
    const Z_Ui_Item* frame = page.view_frame_;
    page.on_open();
    EXPECT_EQ(page.view_frame_ != frame, c.rebuilt);
    // list_scroll_ is fetched anew, since a rebuilt view has a new list, and that list has to take
    // over the old offset.
    EXPECT_EQ(page.list_scroll_->scroll_offset_, offset);
  }
  EXPECT_EQ(page.view_, Adviser_Map::view_demands);
  // Makes sure the offset comparison for the demands was not merely 0 against 0.
  EXPECT_LT(page.list_scroll_->scroll_offset_, 0) << "twenty demands reach below the list";
}

}  // namespace
