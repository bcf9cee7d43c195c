// The right-click menu over the map: what opens it and what a right click closes instead, its
// rows for the tile and the building under the pointer, its place on the screen, and its entries.
#include "hud/hud_context.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include "buildings/building.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/geometry_test_util.h"
#include "data/z_atom_types.h"
#include "defs/a_guide.h"
#include "defs/a_menu.h"
#include "game/map_input_fixture.h"
#include "game/picking_popup.h"
#include "media/z_item_factory.h"
#include "media/z_item_scene.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

namespace {
// Gives the test that needs no interface records a suite name of its own, apart from the menu
// tests below.
class Map_Parts : public Map_Test {};

// The map with its interface records: flat pictures of the menu's sizes, the menu's text style
// in the built-in font and its texts, so that the menu takes its real size.
class Context_Menu : public Map_Input_Test {
 protected:
  void SetUp() override {
    Map_Input_Test::SetUp();
    al_init_font_addon();
    al_init_primitives_addon();
    Game_Data& data = *game_data_;
    images_ = std::make_unique<A_Ui_Texture>(&data.atom_system_, "ui", AT_ui_texture);
    const struct {
      int32_t A_Ui_Texture::*member;
      Z_Point size;
    } pictures[] = {
        {&A_Ui_Texture::hudc_left, {24, 48}},    {&A_Ui_Texture::hudc_middle, {48, 48}},
        {&A_Ui_Texture::hudc_right, {24, 48}},   {&A_Ui_Texture::hudc_line, {160, 3}},
        {&A_Ui_Texture::hudc_stripe, {160, 12}}, {&A_Ui_Texture::hudc_remove_tool, {32, 32}},
        {&A_Ui_Texture::hudc_last, {32, 32}},    {&A_Ui_Texture::hudc_remove, {32, 32}},
        {&A_Ui_Texture::hudc_copy, {32, 32}},    {&A_Ui_Texture::hudc_cut, {32, 32}},
    };
    // The id stored in the record is the picture's index in textures_. All have the same colour,
    // because the menu's layout depends on their sizes alone.
    for (const auto& p : pictures) {
      images_.get()->*p.member = static_cast<int32_t>(textures_.size());
      textures_.push_back(make_filled_texture(p.size, al_map_rgb(90, 60, 30)));
    }
    old_lookup_ = texture_lookup.flat;
    // Captures the fixture, so TearDown must restore the old function. Ids outside the list give
    // null.
    texture_lookup.flat = [this](int id) -> const Z_Flat_Texture* {
      return id >= 0 && static_cast<size_t>(id) < textures_.size() ? textures_[static_cast<size_t>(id)].get() : nullptr;
    };
    styles_ = std::make_unique<A_Font>(&data.atom_system_, "fonts", AT_font);
    styles_->hud_context.font_ = al_create_builtin_font();
    styles_->hud_context.colors_ = {al_map_rgb(240, 230, 200), al_map_rgb(255, 255, 255), al_map_rgb(0, 0, 0)};
    texts_ = std::make_unique<A_Locale>(&data.atom_system_, "english", AT_locale);
    texts_->tooltip_hud_remove_menu = "Remove buildings";
    texts_->hudc_remove_parent = "Remove";
    texts_->hudc_copy_parent = "Copy";
    texts_->hudc_cut_parent = "Move";
    data.ui_texture_atom_ = images_.get();
    data.font_atom_ = styles_.get();
    data.locale_ = texts_.get();

    menu_ = add<A_Menu>("base::menu.city");
    // Without a menu parent a building gets no panel in play, so the three common kinds all get
    // one. The casts give the list a single element type.
    for (A_Build_All* k :
         {static_cast<A_Build_All*>(house_), static_cast<A_Build_All*>(hall_), static_cast<A_Build_All*>(road_)})
      k->menu_parent_ = menu_;
    // The tests start in play, with no kinds offered and no last-built kind, so the main panel
    // begins with the demolish row alone.
    map_->editor_ = false;
    map_->game_.context_buildings_.clear();
    map_->last_build_atom_ = nullptr;
  }
  // An open menu is closed while its records are still in place. The font is destroyed after the
  // map has ended, so no item is left that could draw with it.
  void TearDown() override {
    if (map_) map_->close_context_menu();
    Game_Data& data = *game_data_;
    data.ui_texture_atom_ = nullptr;
    data.font_atom_ = nullptr;
    data.locale_ = nullptr;
    texture_lookup.flat = old_lookup_;
    if (map_) end_map();
    al_destroy_font(styles_->hud_context.font_);
    styles_->hud_context.font_ = nullptr;
    Map_Input_Test::TearDown();
  }

  // A right click released over the tile; the menu it opened, or null.
  HUD_Context* right_click(Z_Point tile) {
    // Moves the pointer to the tile first, because the menu takes its rows from what lies under
    // it. The returned menu is valid until the next right click, which closes it.
    move_to(tile);
    release(229);
    return map_->hud_context_;
  }
  // Takes a screen point directly, for places at the edge or off the map that no tile describes.
  HUD_Context* right_click_at(Z_Point screen) {
    mouse_ = screen;
    release(229);
    return map_->hud_context_;
  }
  // What the panel's entries do, top to bottom: the action id, or "kind:" and the kind's name.
  static std::vector<std::string> rows(const Z_Ui_Item* panel) {
    // Sorts by height on the panel, so the order in which the entries were created does not
    // matter. A missing panel gives an empty list.
    std::vector<std::pair<int, std::string>> found;
    if (!panel) return {};
    for (const auto& child : panel->children_)
      if (const auto* b = dynamic_cast<const Z_Button*>(child.get()))
        found.emplace_back(b->position_.y, b->action_.data
                                               ? "kind:" + static_cast<A_Build_All*>(b->action_.data)->name()
                                               : std::to_string(b->action_.id));
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
  }
  static Z_Button* entry(const Z_Ui_Item* panel, int action) {
    // Rows that carry a kind are passed over, so an id finds the fixed entries: demolish, remove,
    // copy and cut. The result is null when there is no such row.
    for (const auto& child : panel->children_)
      if (auto* b = dynamic_cast<Z_Button*>(child.get()); b && b->action_.id == action && !b->action_.data) return b;
    return nullptr;
  }
  // A left click on the entry as the scene hands it on.
  void click(Z_Button* button) {
    // The middle is worked out before any event is sent, as the release may close the menu and
    // take the button with it.
    const Z_Point at{(button->bounds_.left + button->bounds_.right) / 2,
                     (button->bounds_.top + button->bounds_.bottom) / 2};
    mouse_ = at;
    Z_Mouse_Record down{at.x, at.y, left_button_code, 0};
    map_->on_mouse_down(down);
    Z_Mouse_Record up{at.x, at.y, left_button_code, 0};
    map_->on_mouse_up(up);
  }

  std::unique_ptr<A_Ui_Texture> images_;
  std::unique_ptr<A_Font> styles_;
  std::unique_ptr<A_Locale> texts_;
  std::vector<std::unique_ptr<Z_Flat_Texture>> textures_;
  std::function<const Z_Flat_Texture*(int)> old_lookup_;
  A_Menu* menu_ = nullptr;
};
}  // namespace

TEST_F(Map_Parts, the_right_click_menu_closes_and_pausing_reaches_the_game) {
  activate({grid_, surface_});
  Tile_Scene& map = new_map({10, 10});
  // Closing with no menu open must be harmless; the item count taken next shows later that the
  // menu really left the scene.
  map.close_context_menu();
  const size_t items = map.ui_items().size();
  map.hud_context_ = map.add_ui_item_as(std::make_unique<HUD_Context>(Z_Point{40, 40}));
  map.close_context_menu();
  EXPECT_EQ(map.hud_context_, nullptr);
  EXPECT_EQ(map.ui_items().size(), items);
  map.set_paused(true);
  EXPECT_TRUE(map.game_.paused_);
}

TEST_F(Context_Menu, an_empty_tile_shows_the_main_panel_with_its_kinds_and_the_last_kind) {
  HUD_Context* menu = right_click(at_ij(3, 3));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->layer_, HUD_Context::layer);
  EXPECT_EQ(menu->building_panel_, nullptr);
  EXPECT_EQ(rows(menu->main_panel_), (std::vector<std::string>{"0"})) << "only the demolish row";
  // The click that closes the menu must not open a new one at the same place, so it takes another
  // right click to get one.
  release(229);
  EXPECT_EQ(map_->hud_context_, nullptr) << "a right click while the menu is open only closes it";

  // The rows are expected in this order: demolish, the kinds the game offers, then the kind built
  // last.
  map_->game_.context_buildings_ = {road_};
  map_->last_build_atom_ = hall_;
  menu = right_click(at_ij(3, 3));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(rows(menu->main_panel_), (std::vector<std::string>{"0", "kind:base::road", "kind:base::hall"}));
}

TEST_F(Context_Menu, a_right_click_that_cancels_something_or_misses_the_map_opens_none) {
  // Each case puts the map in a state that a right click should end. The state is checked before
  // the click as well, so a case that failed to set it up cannot pass by accident.
  const struct {
    const char* name;
    std::function<void()> before;
    std::function<bool()> still_open;
  } cases[] = {
      {"build tool", [this] { map_->set_tool(1, road_); }, [this] { return map_->tool_.type_ != 0; }},
      {"adviser", [this] { map_->open_adviser(); }, [this] { return map_->screens_->adviser_open(); }},
  };
  for (const auto& c : cases) {
    c.before();
    ASSERT_TRUE(c.still_open()) << c.name;
    EXPECT_EQ(right_click(at_ij(3, 3)), nullptr) << c.name;
    EXPECT_FALSE(c.still_open()) << c.name;
  }
  map_->set_offset({-100000, -100000}, false);
  // Writing the field directly puts the view there whatever set_offset made of such a far value.
  map_->offset_ = {-100000, -100000};
  EXPECT_EQ(right_click_at({400, 400}), nullptr) << "off the map";
}

TEST_F(Context_Menu, fields_get_their_remove_entry_always_and_copy_only_from_their_shrine_window) {
  auto* field = kind<A_Build_Field>("base::wheat_field", {1, 1}, 5);
  auto* farm = kind<A_Build_Shrine>("base::farm", {3, 3}, 10);
  farm->agros_ = {field};
  // Two halls stand for a field and its farm: the menu reads only their kinds.
  Building* crop = put(hall_, at_ij(4, 4));
  Building* shrine = put(hall_, at_ij(-4, -4));
  crop->atom_ = field;

  A_Guide* guide = add<A_Guide>("base::guide");
  // A null entry makes the guide's list non-empty without naming a kind, so the guide allows no
  // building at all.
  guide->guide_buildings_.push_back(nullptr);
  map_->guide_manager_.atom_ = guide;
  HUD_Context* menu = right_click(crop->pos_);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(rows(menu->building_panel_), (std::vector<std::string>{"1"})) << "remove even while a guide runs";
  release(229);
  // The other building still is a plain hall here, and the guide blocks its panel. The field keeps
  // its remove entry under the same guide.
  EXPECT_EQ(right_click(shrine->pos_)->building_panel_, nullptr) << "nothing else while a guide runs";
  release(229);
  map_->guide_manager_.atom_ = nullptr;
  guide->guide_buildings_.clear();

  // The window of a shrine whose kind lists the field: copy, cut and the last-kind row.
  map_->last_build_atom_ = field;
  // Although the field was built last, it is not offered here, because no window of a shrine that
  // lists it is open.
  EXPECT_EQ(rows(right_click(at_ij(2, 8))->main_panel_), (std::vector<std::string>{"0"}));
  release(229);
  shrine->atom_ = farm;
  // The window lives on the stack, so popup_ has to be cleared before this test ends. With it open
  // on a farm that lists the field, the field gains copy and cut, and the main panel offers it as
  // the last kind.
  Picking_Popup window(shrine);
  map_->popup_ = &window;
  menu = right_click(crop->pos_);
  EXPECT_EQ(rows(menu->building_panel_), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(rows(menu->main_panel_), (std::vector<std::string>{"0", "kind:base::wheat_field"}));
  release(229);
  // The window is still open, but its shrine no longer lists the field, so just the remove entry
  // is left.
  farm->agros_.clear();
  EXPECT_EQ(rows(right_click(crop->pos_)->building_panel_), (std::vector<std::string>{"1"})) << "not listed";
  release(229);
  map_->popup_ = nullptr;
  // Both buildings get back the kind they were placed with before the fixture takes the map down.
  shrine->atom_ = hall_;
  crop->atom_ = hall_;
}

TEST_F(Context_Menu, buildings_the_menu_may_not_change_get_no_building_panel) {
  A_Menu* editor_menu = add<A_Menu>("base::menu.editor");
  editor_menu->editor_only_ = true;
  auto* reed = kind<A_Build_Nature_Grid>("base::reed", {1, 1}, 0);
  activate({grid_, other_grid_, surface_, road_, house_level_, house_, hall_, altar_, rock_, reed, menu_, editor_menu});
  rock_->menu_parent_ = menu_;
  reed->menu_parent_ = menu_;
  Building* hall = put(hall_, at_ij(-4, -4));
  Building* altar = put(altar_, at_ij(4, -4));
  Building* rock = map_->build(rock_, at_ij(-4, 4), 0, -1);
  Building* grid_piece = map_->build(reed, at_ij(4, 4), 0, -1);
  ASSERT_TRUE(hall && altar && rock && grid_piece);
  const struct {
    const char* name;
    std::function<void()> set;
    Building* building;
    bool panel;
  } cases[] = {
      {"a kind of a menu", [] {}, hall, true},
      {"a kind without menu parent", [] {}, altar, false},
      {"a menu only the editor has", [&] { altar_->menu_parent_ = editor_menu; }, altar, false},
      {"not removable in play", [] {}, rock, false},
      {"removable in the editor", [this] { map_->editor_ = true; }, rock, true},
      {"a nature-grid piece", [] {}, grid_piece, false},
  };
  for (const auto& c : cases) {
    c.set();
    HUD_Context* menu = right_click(c.building->pos_);
    ASSERT_NE(menu, nullptr) << c.name;
    EXPECT_EQ(menu->building_panel_ != nullptr, c.panel) << c.name;
    // Closes the menu, or the next case's right click would do that instead of opening one.
    release(229);
  }
}

TEST_F(Context_Menu, near_each_screen_edge_the_menu_stays_on_the_screen) {
  // A hall: a house would ask for the interface's level markers, which this record lacks.
  Building* house = put(hall_, at_ij(0, 0));
  const Z_Point screen = map_->size();
  const struct {
    const char* name;
    Z_Point pointer;
    bool on_house;
  } cases[] = {
      {"right edge", {screen.x - 3, 500}, false},
      {"bottom edge", {800, screen.y - 3}, false},
      {"left edge, building panel", {3, 500}, true},
      {"top edge, building panel", {800, 3}, true},
      {"bottom edge, building panel", {800, screen.y - 3}, true},
  };
  for (const auto& c : cases) {
    if (c.on_house) {
      // The house's tile brought under the pointer.
      const Z_Point scene = grid_to_scene(house->pos_) + Z_Point{52, 26};
      map_->offset_ = scene - c.pointer;
      scene_offset = map_->offset_;
    }
    HUD_Context* menu = right_click_at(c.pointer);
    ASSERT_NE(menu, nullptr) << c.name;
    EXPECT_EQ(menu->building_panel_ != nullptr, c.on_house) << c.name;
    const Z_Bounds b = menu->bounds_;
    EXPECT_GE(b.left, 0) << c.name;
    EXPECT_LE(b.right, screen.x) << c.name;
    EXPECT_LE(menu->main_panel_->bounds_.bottom, screen.y) << c.name;
    if (menu->building_panel_) {
      EXPECT_GE(menu->building_panel_->bounds_.top, 0) << c.name;
      EXPECT_LE(menu->building_panel_->bounds_.bottom, screen.y) << c.name;
      // The building panel stands to the left of the main one, and the two may overlap by one
      // pixel.
      EXPECT_LE(menu->building_panel_->bounds_.right, menu->main_panel_->bounds_.left + 1) << c.name;
    }
    release(229);
  }
  // In the open, the main panel lies right of and below the pointer.
  map_->offset_ = {0, 0};
  HUD_Context* menu = right_click_at({700, 500});
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->main_panel_->bounds_.left, 700);
  EXPECT_EQ(menu->main_panel_->bounds_.top, 500);
}

TEST_F(Context_Menu, the_entries_act_and_close_the_menu) {
  hall_->price_ = 100;
  Building* hall = put(hall_, at_ij(-4, -4));
  // Read after the hall is placed, so a later rise can come only from the refund.
  const int32_t money = map_->game_.money_;
  HUD_Context* menu = right_click(hall->pos_);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(rows(menu->building_panel_), (std::vector<std::string>{"1", "2", "3"}));
  // Cutting does two things at once: it removes the building with a refund and puts a build tool
  // for the same kind in hand.
  click(entry(menu->building_panel_, HUD_Context::action_cut));
  EXPECT_EQ(map_->hud_context_, nullptr);
  EXPECT_TRUE(map_->game_.buildings_.empty());
  EXPECT_GT(map_->game_.money_, money) << "the removal refunds part of the price";
  EXPECT_EQ(map_->tool_.type_, 1);
  EXPECT_EQ(map_->tool_.atom_, hall_);
  map_->set_tool(0, nullptr);

  // An entry whose building has gone only closes the menu.
  hall = put(hall_, at_ij(-4, -4));
  menu = right_click(hall->pos_);
  // The button is found while the building still stands, then the building is removed under the
  // open menu. The entry must notice this and leave the tool at 0.
  Z_Button* copy = entry(menu->building_panel_, HUD_Context::action_copy);
  map_->remove_building(hall, false);
  click(copy);
  EXPECT_EQ(map_->hud_context_, nullptr);
  EXPECT_EQ(map_->tool_.type_, 0);

  // The demolish row picks the demolish tool.
  menu = right_click(at_ij(3, 3));
  click(entry(menu->main_panel_, HUD_Context::action_demolish));
  EXPECT_EQ(map_->hud_context_, nullptr);
  EXPECT_EQ(map_->tool_.type_, 2);
  map_->set_tool(0, nullptr);

  // A click inside the menu that misses every entry closes it and reaches the map: the left
  // release under a build tool builds there.
  menu = right_click(at_ij(3, 3));
  ASSERT_NE(menu, nullptr);
  const Z_Bounds panel = menu->main_panel_->bounds_;
  // Two pixels inside the panel's lower right corner. The check below makes sure no button covers
  // the point, since the case would otherwise test an entry.
  const Z_Point gap{panel.right - 2, panel.bottom - 2};
  bool on_entry = false;
  for (const auto& child : menu->main_panel_->children_)
    if (dynamic_cast<Z_Button*>(child.get()) && child->contains(gap.x, gap.y)) on_entry = true;
  ASSERT_FALSE(on_entry);
  mouse_ = gap;
  Z_Mouse_Record up{gap.x, gap.y, left_button_code, 0};
  EXPECT_TRUE(map_->on_mouse_up(up));
  EXPECT_EQ(map_->hud_context_, nullptr);
}

TEST_F(Context_Menu, the_checks_refuse_null) {
  HUD_Context* menu = right_click(at_ij(3, 3));
  ASSERT_NE(menu, nullptr);
  // Both checks must throw on a null argument and not answer false, which would hide a caller's
  // mistake as a missing row.
  EXPECT_THROW(menu->atom_allowed(nullptr), std::runtime_error);
  EXPECT_THROW(menu->building_allowed(nullptr), std::runtime_error);
}
