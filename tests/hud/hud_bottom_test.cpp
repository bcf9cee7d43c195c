// The bottom build bar on a real display (Xvfb in the test run) with pictures of its own sizes:
// the icon row's layout, the icons' order, keys and tooltips, the mouse over the bar, the check
// boxes, the build panels with their cards and arrows, and the editor's ground and tool panels.
// Input goes through the map scene as the window would send it. Skipped without a display.
#include "hud/hud_bottom.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogues/a_font.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_signals.h"
#include "core/z_var.h"
#include "defs/a_build_all.h"
#include "defs/a_grid_nature.h"
#include "defs/a_menu.h"
#include "defs/a_mn.h"
#include "defs/a_spread.h"
#include "game/map_fixture.h"
#include "game/map_input_fixture.h"
#include "media/z_item_advanced.h"
#include "media/z_item_scene.h"
#include "media/z_masque_var.h"
#include "support/pictures.h"

namespace {
// Height of every map that make_bar builds. The bar is measured up from the bottom edge, so the
// tests write expected y values as this number minus an offset.
constexpr int screen_height = 1080;

// The picture sizes of the bar's images at interface scale 1.
struct Image_Size {
  // A pointer to member lets set_images store a picture's id in the record, and picture_of look
  // the same picture up again by the same key.
  int32_t A_Ui_Texture::*member;
  Z_Point size;
};
// A row's place in this table becomes its picture id in set_images. The layout tests repeat some
// of these sizes as plain numbers, such as 52 by 44 for a wall piece and 8 for the width of the
// upper line, so a size changed here must be changed there too.
const std::vector<Image_Size> bar_images = {
    {&A_Ui_Texture::hudb_wall, {52, 44}},
    {&A_Ui_Texture::hudb_wall_red, {52, 44}},
    {&A_Ui_Texture::hudb_wall_upper_line, {8, 4}},
    {&A_Ui_Texture::hudb_highlight, {96, 96}},
    {&A_Ui_Texture::hudb_highlight_background, {8, 170}},
    {&A_Ui_Texture::hudb_card, {120, 110}},
    {&A_Ui_Texture::hudb_card_hover, {120, 110}},
    {&A_Ui_Texture::hudb_coins, {24, 24}},
    {&A_Ui_Texture::hudb_pollution_1, {24, 24}},
    {&A_Ui_Texture::hudb_pollution_2, {24, 24}},
    {&A_Ui_Texture::hudb_pollution_3, {24, 24}},
    {&A_Ui_Texture::hudb_amenity_1, {24, 24}},
    {&A_Ui_Texture::hudb_amenity_2, {24, 24}},
    {&A_Ui_Texture::hudb_amenity_3, {24, 24}},
    {&A_Ui_Texture::hudb_block_1, {24, 24}},
    {&A_Ui_Texture::hudb_block_2, {24, 24}},
    {&A_Ui_Texture::hudb_block_3, {24, 24}},
    {&A_Ui_Texture::hudb_tool_others, {48, 48}},
    {&A_Ui_Texture::hudb_tool_others_selected, {48, 48}},
    {&A_Ui_Texture::hudb_tool_grid, {48, 48}},
    {&A_Ui_Texture::hudb_tool_grid_selected, {48, 48}},
    {&A_Ui_Texture::hudb_tool_remove, {48, 48}},
    {&A_Ui_Texture::hudb_tool_remove_h, {48, 48}},
    {&A_Ui_Texture::hudb_left_arrow, {24, 48}},
    {&A_Ui_Texture::hudb_left_arrow_h, {24, 48}},
    {&A_Ui_Texture::hudb_left_arrow_p, {24, 48}},
    {&A_Ui_Texture::hudb_left_arrow_i, {24, 48}},
    {&A_Ui_Texture::hudb_right_arrow, {24, 48}},
    {&A_Ui_Texture::hudb_right_arrow_h, {24, 48}},
    {&A_Ui_Texture::hudb_right_arrow_p, {24, 48}},
    {&A_Ui_Texture::hudb_right_arrow_i, {24, 48}},
    {&A_Ui_Texture::hudb_keep_active, {24, 24}},
    {&A_Ui_Texture::hudb_keep_active_h, {24, 24}},
    {&A_Ui_Texture::hudb_keep_active_p, {24, 24}},
    {&A_Ui_Texture::hudb_keep_inactive, {24, 24}},
    {&A_Ui_Texture::hudb_keep_inactive_h, {24, 24}},
    {&A_Ui_Texture::hudb_keep_inactive_p, {24, 24}},
    {&A_Ui_Texture::hudb_range_active, {24, 24}},
    {&A_Ui_Texture::hudb_range_active_h, {24, 24}},
    {&A_Ui_Texture::hudb_range_active_p, {24, 24}},
    {&A_Ui_Texture::hudb_range_inactive, {24, 24}},
    {&A_Ui_Texture::hudb_range_inactive_h, {24, 24}},
    {&A_Ui_Texture::hudb_range_inactive_p, {24, 24}},
    {&A_Ui_Texture::mn_menu_icon_maual, {24, 24}},
    {&A_Ui_Texture::mn_menu_icon_template, {24, 24}},
};

// Integer division drops a half pixel, so two things centred on the same point can differ by one.
Z_Point centre(const Z_Bounds& b) { return {(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

// A test first adds its menus and card kinds and only then calls make_bar, which activates
// everything collected so far and builds the scene. What is added later is missing from that bar.
class HUD_Bottom_Test : public Map_Display_Test {
 protected:
  void SetUp() override {
    Map_Display_Test::SetUp();
    // When the base class has stopped the set-up, nothing below may run. TearDown has its own
    // check, on display_.
    if (set_up_stopped()) return;
    ASSERT_TRUE(al_init_font_addon());
    font_ = al_create_builtin_font();
    ASSERT_NE(font_, nullptr);
    Game_Data& data = *game_data_;
    images_ = add<A_Ui_Texture>("test_images");
    fonts_ = add<A_Font>("test_fonts");
    // Both label styles share the built-in font, whose letters are 8 pixels wide, so a text's
    // width follows from its length: 15 letters take 120 pixels.
    for (Z_Font_Style* style : {&fonts_->hud_bottom_menu_label, &fonts_->hud_bottom_price}) {
      style->font_ = font_;
      style->colors_.fill(al_map_rgb(255, 255, 255));
    }
    data.ui_texture_atom_ = images_;
    data.font_atom_ = fonts_;
    saved_flat_ = texture_lookup.flat;
    // The function captures this fixture, so TearDown has to put the saved one back before the
    // fixture is gone. An id outside flat_, negative ones included, gives null.
    texture_lookup.flat = [this](int id) -> const Z_Flat_Texture* {
      return id >= 0 && static_cast<size_t>(id) < flat_.size() ? flat_[static_cast<size_t>(id)] : nullptr;
    };
    // HOME must be set for the test run, since a std::string cannot be built from the null that
    // getenv returns otherwise.
    signals_.init(std::string(std::getenv("HOME")) + "/no_controls.ini");
    ui_services.signals = &signals_;
    // Code that asks for the pointer instead of reading the event record gets mouse_. That is why
    // release_at sets it to the same point as the record it sends.
    ui_services.mouse_position = [this] { return mouse_; };
    // Both variables are global. With "0" a panel closes once a card is chosen and both boxes
    // start unticked; the tests switch to "1" where they need it.
    v_keep_build_open.set("0");
    v_show_ranges.set("0");
    // Of the three menus this one belongs to the editor alone, so a bar in play has icons for B
    // and C, and one in the editor for all three.
    a_ = menu("base::menu_a", true);
    b_ = menu("base::menu_b", false);
    c_ = menu("base::menu_c", false);
  }
  // The map ends first, while the pictures, the styles and the signals its items were made with
  // are still in place. The font is destroyed last, after the base class has cleaned up.
  void TearDown() override {
    if (!display_) return;
    if (map_) end_map();
    Game_Data& data = *game_data_;
    data.ui_texture_atom_ = nullptr;
    data.font_atom_ = nullptr;
    texture_lookup.flat = saved_flat_;
    ui_services.signals = nullptr;
    // The interface variables outlive the test, so they go back to their starting values here.
    v_ui_scale.set("1");
    v_keep_build_open.set("0");
    v_show_ranges.set("0");
    Map_Display_Test::TearDown();
    if (font_) al_destroy_font(font_);
  }

  // The bar's images at the scale, each of its own colour.
  void set_images(float s) {
    // The whole list is made anew for the scale and every id is written again, so a picture
    // pointer taken before this call must not be compared with items made after it.
    flat_.clear();
    int k = 0;
    for (const Image_Size& row : bar_images) {
      // Sizes are cut to whole pixels, as the expected values in the layout test are.
      const Z_Point size{static_cast<int>(static_cast<float>(row.size.x) * s),
                         static_cast<int>(static_cast<float>(row.size.y) * s)};
      ++k;
      images_->*row.member = static_cast<int32_t>(flat_.size());
      // The colours come from the row number: row 7 gives 259 % 256 = 3, 497 % 256 = 241 and 91.
      // As 37 is odd, the red part does not repeat within 256 rows, so no two pictures here look
      // the same.
      flat_.push_back(flat_picture(size, {(k * 37) % 256, (k * 71) % 256, (k * 13) % 256}));
    }
  }
  // The tests compare this pointer with an item's texture_refs_, so they check which picture is
  // used without reading pixels.
  const Z_Flat_Texture* picture_of(int32_t A_Ui_Texture::*member) const {
    return flat_[static_cast<size_t>(images_->*member)];
  }
  // A picture of the content's own table.
  int32_t content_picture(Z_Point size, Rgb colour) {
    // The name takes the table's current length, so a new picture does not reuse the name of an
    // earlier one. The returned id is also the index under which the finished texture is stored.
    Game_Data& data = *game_data_;
    const int32_t id = data.add_mode_flat_texture("test/" + std::to_string(data.mode_flat_textures_.size()), size);
    auto texture = std::make_unique<Z_Flat_Texture>();
    EXPECT_TRUE(texture->create(size));
    // Allegro clears whatever bitmap is the current target, so the old target is kept and set
    // again. Without that, later drawing would land in this texture.
    ALLEGRO_BITMAP* previous = al_get_target_bitmap();
    al_set_target_bitmap(texture->bitmap_);
    al_clear_to_color(al_map_rgb(colour.r, colour.g, colour.b));
    al_set_target_bitmap(previous);
    data.mode_flat_textures_[static_cast<size_t>(id)] = std::move(texture);
    return id;
  }
  A_Menu* menu(const std::string& name, bool editor_only) {
    A_Menu* m = add<A_Menu>(name);
    // Cuts the six characters of "base::", so "base::menu_a" gets the key "menu_a". With no
    // language loaded the key itself appears in the tooltip. A name shorter than six characters
    // would make substr throw.
    m->name_key_ = name.substr(6);
    m->editor_only_ = editor_only;
    m->icon_default_ = content_picture({48, 48}, {200, 10, 10});
    m->icon_hover_ = content_picture({48, 48}, {10, 200, 10});
    m->icon_active_ = content_picture({48, 48}, {10, 10, 200});
    return m;
  }
  // Enters the new kind in two lists: extra_, which make_bar activates, and the mission's allowed
  // buildings. The tests expect the cards of a panel in the order of these calls.
  template <class T>
  T* card_kind(const std::string& name, A_Menu* parent) {
    T* k = building_kind<T>(name, {1, 1}, 25);
    k->name_key_ = name.substr(6);
    k->menu_parent_ = parent;
    extra_.push_back(k);
    mission_->allowed_buildings_.push_back(k);
    return k;
  }
  // A bar on a map of the screen width, in play or in the editor.
  HUD_Bottom& make_bar(int width, float s, bool editor) {
    // Ending the old map destroys its bar too, so a reference returned by an earlier call, and
    // every card or icon taken from it, is dead from here on.
    if (map_) end_map();
    // Any scale other than 1 sets the variable to "2", while set_images uses s itself. Callers
    // therefore pass 1 or 2, or the pictures and the interface would disagree.
    v_ui_scale.set(s == 1.0f ? "1" : "2");
    set_images(s);
    std::vector<Z_Atom*> active{grid_, surface_, a_, b_, c_};
    active.insert(active.end(), more_menus_.begin(), more_menus_.end());
    active.insert(active.end(), extra_.begin(), extra_.end());
    activate(active);
    map_ = std::make_unique<Tile_Scene>(Z_Point{width, screen_height}, mission_, editor, 0.0f);
    map_->init_empty({20, 40}, {}, {}, {});
    return *map_->hud_bottom_;
  }
  // Hands the signal itself to the scene, so these tests do not depend on which key is bound to
  // it.
  void signal_up(Signal signal) {
    int id = static_cast<int>(signal);
    map_->on_signal_up(id);
  }
  // Sends a release without a press before it. The result tells whether the scene took the event.
  bool release_at(Z_Point p, int code) {
    mouse_ = p;
    Z_Mouse_Record rec{p.x, p.y, code, 0};
    return map_->on_mouse_up(rec);
  }
  // Aims at the middle of the item's current bounds, so an item that has scrolled is still hit. A
  // null item ends this helper with a failure, but the calling test runs on.
  void click(Z_Ui_Item* item) {
    ASSERT_NE(item, nullptr);
    release_at(centre(item->bounds_), left_button_code);
  }
  // Left edge of the icon row: 80 pixels for each icon plus the end wall, centred. For 1280
  // pixels, three icons and scale 1 this is (1280 - (240 + 52)) / 2 = 494; at scale 2 it is (1280
  // - (480 + 104)) / 2 = 348.
  static int row_start(int width, int icons, float s, int wall_width) {
    return static_cast<int>(
        (static_cast<float>(width) - (static_cast<float>(icons) * 80.0f * s + static_cast<float>(wall_width))) * 0.5f);
  }
  // The cards of the open panel.
  static std::vector<Z_Button*> cards(const HUD_Bottom& bar) {
    std::vector<Z_Button*> out;
    // The entries come in pairs, the label first and then its card, so cards have odd places and
    // the label of card j is entry 2 * j. The cast is unchecked and rests on this order.
    for (size_t j = 1; j < bar.entries_.size(); j += 2) out.push_back(static_cast<Z_Button*>(bar.entries_[j]));
    return out;
  }
  // A card scrolled out of view stays in entries_ but is no longer a child of the container, so
  // this is the test for being visible. With no panel open the answer is false.
  static bool shown(const HUD_Bottom& bar, const Z_Ui_Item* entry) {
    return bar.selection_container_ && bar.selection_container_->has_child(entry);
  }

  ALLEGRO_FONT* font_ = nullptr;
  A_Ui_Texture* images_ = nullptr;
  A_Font* fonts_ = nullptr;
  // The index is the picture id that set_images writes into images_. The fixture frees none of
  // these pictures itself.
  std::vector<const Z_Flat_Texture*> flat_;
  std::function<const Z_Flat_Texture*(int)> saved_flat_;
  Z_Signals signals_;
  Z_Point mouse_{0, 0};
  A_Menu* a_ = nullptr;
  A_Menu* b_ = nullptr;
  A_Menu* c_ = nullptr;
  // Menus beyond A, B and C; make_bar activates them after those three.
  std::vector<Z_Atom*> more_menus_;
  // Card kinds and other atoms a test wants active. They must be entered before make_bar runs.
  std::vector<Z_Atom*> extra_;
};
}  // namespace

TEST_F(HUD_Bottom_Test, the_icon_row_its_walls_and_upper_line_are_centred_at_both_widths_and_scales) {
  struct Case {
    int width;
    float s;
    bool editor;
  } cases[] = {{1280, 1.0f, false}, {1280, 2.0f, false}, {1920, 1.0f, false}, {1920, 2.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " at " << c.s << (c.editor ? " editor" : ""));
    HUD_Bottom& bar = make_bar(c.width, c.s, c.editor);
    const int n = static_cast<int>(bar.icons_.size());
    // In play these are the demolish icon and menus B and C. The editor adds its tools, its ground
    // panel and menu A.
    EXPECT_EQ(n, c.editor ? 6 : 3);
    EXPECT_EQ(bar.icon_count_, n);
    EXPECT_EQ(bar.layer_, 105);
    EXPECT_EQ(bar.position_, (Z_Point{0, screen_height}));
    const int wall_width = static_cast<int>(52.0f * c.s);
    const int m = row_start(c.width, n, c.s, wall_width);
    for (int i = 0; i < n; ++i) {
      const Z_Bounds b = bar.icons_[static_cast<size_t>(i)]->bounds_;
      // At 1280 pixels and scale 1 the row starts at 494, so the icons are centred at 560, 640 and
      // 720, with the middle one on the screen's centre.
      EXPECT_EQ(centre(b).x,
                static_cast<int>(66.0f * c.s + static_cast<float>(m) + 80.0f * c.s * static_cast<float>(i)))
          << i;
      EXPECT_EQ(b.bottom, screen_height) << i;
    }
    // Wall pieces: one under each icon, red under the demolish icon and the next, and the end wall.
    std::map<int, const Z_Ui_Item*> walls;
    const Z_Ui_Item* line = nullptr;
    for (const auto& child : bar.children_) {
      // Wall pieces are told by layer 2 and the upper line by layer 3. Two pieces at the same x
      // would share one key, and the count below would then come out short.
      if (child->layer_ == 2) walls[child->position_.x] = child.get();
      if (child->layer_ == 3) line = child.get();
    }
    ASSERT_EQ(walls.size(), static_cast<size_t>(n + 1));
    // Index of the demolish icon: first in play, third in the editor, behind the tools and the
    // ground icon.
    const int d = c.editor ? 2 : 0;
    for (int i = 0; i <= n; ++i) {
      const int x = static_cast<int>(80.0f * c.s * static_cast<float>(i) + static_cast<float>(m));
      ASSERT_TRUE(walls.count(x)) << "piece " << i << " at " << x;
      const Z_Ui_Item* piece = walls[x];
      EXPECT_EQ(piece->position_.y, screen_height - static_cast<int>(44.0f * c.s));
      const bool red = i == d || i == d + 1;
      EXPECT_EQ(piece->texture_refs_.at(0), picture_of(red ? &A_Ui_Texture::hudb_wall_red : &A_Ui_Texture::hudb_wall))
          << i;
    }
    ASSERT_NE(line, nullptr);
    // Three icons at scale 1 give 4 * 11 + 69 * 3 = 251 pixels. The line then starts at (1280 -
    // 251) / 2 = 514, and its picture, 8 pixels wide, is stretched by 251 / 8 = 31.375.
    const int length = static_cast<int>(static_cast<float>(n + 1) * 11.0f * c.s + 69.0f * c.s * static_cast<float>(n));
    EXPECT_EQ(line->position_, (Z_Point{(c.width - length) / 2, screen_height + static_cast<int>(-43.0f * c.s)}));
    const auto* scaled = static_cast<const Z_Ui_Scaled_Item*>(line);
    EXPECT_FLOAT_EQ(scaled->scale_x_, static_cast<float>(length) / static_cast<float>(static_cast<int>(8.0f * c.s)));
  }
}

TEST_F(HUD_Bottom_Test, icons_follow_the_menus_and_the_keys_open_their_panels) {
  HUD_Bottom& play = make_bar(1920, 1.0f, false);
  // The kinds seen here are 0 for a menu, 1 for the editor's tools, 2 for its ground panel and 3
  // for demolish.
  std::vector<int> kinds;
  for (const HUD_Bottom_Icon* icon : play.icons_) kinds.push_back(icon->kind_);
  EXPECT_EQ(kinds, (std::vector<int>{3, 0, 0}));
  EXPECT_EQ(play.icons_[1]->menu_, b_);
  EXPECT_EQ(play.icons_[2]->menu_, c_);

  // The demolish signal picks tool 2 at once and opens no panel.
  signal_up(Signal::menu_remove);
  EXPECT_EQ(map_->tool_.type_, 2);
  EXPECT_EQ(play.selection_container_, nullptr);
  // The menu keys count menus, not icons: in play the first menu stands behind the demolish icon,
  // so menu_1 belongs to icon 1. Play has two menus, so menu_3 must do nothing, which -1 stands
  // for.
  struct Key {
    Signal signal;
    int icon;
  } keys[] = {{Signal::menu_1, 1}, {Signal::menu_2, 2}, {Signal::menu_3, -1}};
  for (const Key& key : keys) {
    // Starts each key from a closed bar, as the key of an open panel would close it.
    play.close_menus();
    signal_up(key.signal);
    if (key.icon < 0) {
      EXPECT_EQ(play.selection_container_, nullptr);
      continue;
    }
    EXPECT_NE(play.selection_container_, nullptr) << key.icon;
    EXPECT_EQ(play.icons_[static_cast<size_t>(key.icon)]->current_key(), 0);
  }

  // The key is taken away before the editor's bar is made, so menu B's tooltip there has a name
  // without a key in brackets.
  signals_.clear(Signal::menu_2, false);
  HUD_Bottom& editor = make_bar(1920, 1.0f, true);
  kinds.clear();
  for (const HUD_Bottom_Icon* icon : editor.icons_) kinds.push_back(icon->kind_);
  EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 0, 0, 0}));
  signal_up(Signal::menu_1);
  // In the editor the first menu is A, at icon 3, so the same signal that opened B in play now
  // opens A.
  EXPECT_EQ(editor.icons_[3]->menu_, a_);
  EXPECT_EQ(editor.icons_[3]->current_key(), 0);
  EXPECT_EQ(editor.icons_[3]->tooltip_text_, "menu_a [X]");
  EXPECT_EQ(editor.icons_[3]->tooltip_type_, 2);
  EXPECT_EQ(editor.icons_[4]->tooltip_text_, "menu_b") << "menu_2 has no key";
  EXPECT_EQ(editor.icons_[0]->tooltip_text_, "");
  EXPECT_EQ(editor.icons_[1]->tooltip_text_, "");
}

TEST_F(HUD_Bottom_Test, the_bar_takes_the_mouse_closes_on_a_right_release_and_never_zooms) {
  A_Build_Path* lane = card_kind<A_Build_Path>("base::lane", c_);
  HUD_Bottom& bar = make_bar(1280, 1.0f, false);
  const int m = row_start(1280, 3, 1.0f, 52);
  // With m = 494 this is the point (496, 1078), inside the first wall piece, which spans 494 to
  // 546, and left of the icons.
  const Z_Point on_wall{m + 2, screen_height - 2};
  // A build tool is in hand so that a right release which slipped through to the map would show,
  // by dropping the tool or opening the menu there.
  map_->set_tool(1, lane);
  const int32_t tool = map_->tool_.type_;
  bar.click_icon(1);
  ASSERT_NE(bar.selection_container_, nullptr);

  EXPECT_TRUE(release_at(on_wall, left_button_code));
  EXPECT_NE(bar.selection_container_, nullptr) << "a left release no child takes changes nothing";
  EXPECT_TRUE(release_at(on_wall, left_button_code + 1));
  EXPECT_EQ(bar.selection_container_, nullptr);
  EXPECT_EQ(map_->tool_.type_, tool);
  EXPECT_EQ(map_->hud_context_, nullptr) << "the right release did not reach the map";

  const float zoom = map_->zoom_;
  // The bar must report the wheel as taken in both directions even with no panel open, and the
  // map's zoom must stay exactly as it was.
  for (int dz : {1, -1}) {
    Z_Mouse_Record wheel{on_wall.x, on_wall.y, dz, 0};
    EXPECT_TRUE(map_->on_mouse_wheel(wheel));
    EXPECT_EQ(map_->zoom_, zoom);
  }

  // The tool is put down first, so the open panel is the one thing left for escape to close.
  map_->set_tool(0, nullptr);
  bar.click_icon(1);
  signal_up(Signal::esc);
  EXPECT_EQ(bar.selection_container_, nullptr);
  EXPECT_FALSE(map_->cancel_tool()) << "a second escape finds nothing";
}

TEST_F(HUD_Bottom_Test, the_check_boxes_write_their_variables_and_show_the_ranges_at_once) {
  A_Build_Path* lane = card_kind<A_Build_Path>("base::lane", c_);
  HUD_Bottom& bar = make_bar(1280, 1.0f, false);
  Z_Button_Action none;
  // No panel is open yet, so the boxes do not exist, and both handlers have to throw instead of
  // using a null pointer. Just the end of the message is compared, which leaves its beginning
  // free.
  for (auto handler : {&HUD_Bottom::on_keep_checkbox, &HUD_Bottom::on_range_checkbox}) {
    try {
      (bar.*handler)(none);
      ADD_FAILURE() << "a handler without its box must fail";
    } catch (const std::runtime_error& e) {
      const std::string text = e.what();
      const std::string tail = handler == &HUD_Bottom::on_keep_checkbox ? "keep_checkbox_" : "range_checkbox_";
      EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    }
  }

  bar.click_icon(1);
  ASSERT_NE(bar.keep_checkbox_, nullptr);
  // State 4 is the unticked box and state 3 the ticked one, matching "0" and "1" in the variable.
  EXPECT_EQ(bar.keep_checkbox_->current_key(), 4);
  click(bar.keep_checkbox_);
  EXPECT_EQ(v_keep_build_open.value_, "1");
  EXPECT_EQ(bar.keep_checkbox_->current_key(), 3);
  click(bar.keep_checkbox_);
  EXPECT_EQ(v_keep_build_open.value_, "0");
  EXPECT_EQ(bar.keep_checkbox_->current_key(), 4);
  v_keep_build_open.set("1");
  bar.close_menus();
  bar.click_icon(1);
  EXPECT_EQ(bar.keep_checkbox_->current_key(), 3) << "the box shows the variable when a panel opens";

  map_->set_tool(1, lane);
  // A plain hidden item is entered among the tool's range items. Its visible_ flag then shows that
  // the box acts on ranges already in the scene, with no pointer movement in between.
  Z_Scene_Item* range = map_->add_scene_item(std::make_unique<Z_Scene_Item>());
  range->visible_ = false;
  map_->tool_.range_items_.push_back(range);
  click(bar.range_checkbox_);
  EXPECT_EQ(v_show_ranges.value_, "1");
  EXPECT_TRUE(range->visible_);
  click(bar.range_checkbox_);
  EXPECT_EQ(v_show_ranges.value_, "0");
  EXPECT_FALSE(range->visible_);
}

TEST_F(HUD_Bottom_Test, an_empty_panel_shows_its_boxes_and_highlight_and_the_open_icon_closes_it) {
  HUD_Bottom& bar = make_bar(1280, 1.0f, false);
  // Icon 2 is menu C, which has no kinds in this test.
  bar.click_icon(2);
  EXPECT_NE(bar.keep_checkbox_, nullptr);
  EXPECT_NE(bar.range_checkbox_, nullptr);
  EXPECT_TRUE(bar.has_child(bar.highlights_[2]));
  EXPECT_FALSE(bar.has_child(bar.highlights_[1]));
  EXPECT_TRUE(bar.has_child(bar.highlight_background_));
  EXPECT_TRUE(bar.entries_.empty());
  EXPECT_EQ(bar.left_arrow_, nullptr);
  EXPECT_EQ(bar.right_arrow_, nullptr);

  // Closing also sets the pointers to the boxes back to null, so nothing keeps pointing at items
  // that went with the panel.
  click(bar.icons_[2]);
  EXPECT_EQ(bar.selection_container_, nullptr) << "clicking the open icon closes it";
  EXPECT_EQ(bar.keep_checkbox_, nullptr);
  EXPECT_FALSE(bar.has_child(bar.highlights_[2]));
  // The first signal opens the panel and the second closes it, so an even number of them must
  // leave the bar closed.
  for (int round = 0; round < 2; ++round) signal_up(Signal::menu_2);
  EXPECT_EQ(bar.selection_container_, nullptr) << "its key twice opens and closes";
  signal_up(Signal::menu_2);
  click(bar.icons_[0]);
  EXPECT_EQ(bar.selection_container_, nullptr) << "the demolish icon closes the panel";
  EXPECT_EQ(map_->tool_.type_, 2);
}

TEST_F(HUD_Bottom_Test, a_panel_wider_than_the_screen_gets_arrows_and_scrolls_to_its_ends) {
  // Twelve cards at 124 pixels each need 1488, more than the 1280 of the screen, which is what
  // brings up the arrows.
  for (int k = 0; k < 12; ++k) card_kind<A_Build_Path>("base::kind_" + std::to_string(k), b_);
  HUD_Bottom& bar = make_bar(1280, 1.0f, false);
  bar.click_icon(1);
  ASSERT_NE(bar.left_arrow_, nullptr);
  ASSERT_NE(bar.right_arrow_, nullptr);
  EXPECT_EQ(bar.left_arrow_->position_, (Z_Point{10, screen_height - 184}));
  EXPECT_EQ(bar.right_arrow_->position_, (Z_Point{1220, screen_height - 184}));
  std::vector<Z_Button*> row = cards(bar);
  ASSERT_EQ(row.size(), 12u);
  EXPECT_EQ(row[0]->bounds_.left, 82);
  EXPECT_EQ(row[0]->bounds_.top, screen_height - 158);
  // A card counts as visible when it lies wholly between 60 and 1220, the strip between the
  // arrows. Card 8 starts at 82 + 8 * 124 = 1074 and ends at 1194, so it shows; card 9 would end
  // at 1318 and is hidden. Bounds are read afresh at each call, so this also works after
  // scrolling.
  auto check_hidden = [&] {
    for (size_t j = 0; j < row.size(); ++j) {
      const Z_Bounds b = row[j]->bounds_;
      EXPECT_EQ(shown(bar, row[j]), b.left >= 60 && b.right <= 1220) << j;
      // A label has to come and go together with its card.
      EXPECT_EQ(shown(bar, bar.entries_[2 * j]), shown(bar, row[j])) << "label " << j;
    }
  };
  check_hidden();
  // State 3 is an arrow that can still scroll and state 4 one at its end.
  EXPECT_EQ(bar.right_arrow_->current_key(), 3);
  EXPECT_EQ(bar.left_arrow_->current_key(), 4);

  // The step limit keeps the loop from running for ever should the arrow never reach its end
  // state.
  for (int step = 0; step < 12 && bar.right_arrow_->current_key() == 3; ++step) click(bar.right_arrow_);
  EXPECT_TRUE(shown(bar, row.back()));
  EXPECT_EQ(bar.left_arrow_->current_key(), 3);
  check_hidden();
  const int last = row.back()->bounds_.left;
  // A click on the arrow at its end must not move the row any further.
  click(bar.right_arrow_);
  EXPECT_EQ(row.back()->bounds_.left, last);
  // The wheel step travels in the record's third field. The point (640, 980) lies over the cards,
  // so the panel gets the wheel.
  Z_Mouse_Record wheel{640, screen_height - 100, -1, 0};
  map_->on_mouse_wheel(wheel);
  EXPECT_EQ(row.back()->bounds_.left, last) << "a negative wheel step with the last card shown";
  wheel.third = 1;
  map_->on_mouse_wheel(wheel);
  EXPECT_EQ(row.back()->bounds_.left, last + 124) << "a positive one reveals the previous card";
}

TEST_F(HUD_Bottom_Test, a_narrow_panel_is_kept_on_the_screen_or_centred_on_its_icon) {
  std::vector<A_Menu*> row;
  // Nine more menus behind demolish, B and C make twelve icons. The row then starts at (1280 -
  // 1012) / 2 = 134, and icon i is centred at 200 + 80 * i.
  for (int k = 0; k < 9; ++k) {
    row.push_back(menu("base::row_" + std::to_string(k), false));
    more_menus_.push_back(row.back());
  }
  // Menus B and C have no entries; the row's menus stand at icons 3 to 11.
  for (int k = 0; k < 8; ++k) card_kind<A_Build_Path>("base::first_" + std::to_string(k), row[0]);
  for (int k = 0; k < 8; ++k) card_kind<A_Build_Path>("base::last_" + std::to_string(k), row[8]);
  card_kind<A_Build_Path>("base::single", row[4]);
  HUD_Bottom& bar = make_bar(1280, 1.0f, false);
  ASSERT_EQ(bar.icons_.size(), 12u);

  // Eight cards need about 992 pixels, so they fit without arrows. Centred on icon 3 at x = 440
  // they would begin left of the screen, so the panel is moved to 0.
  bar.click_icon(3);
  ASSERT_NE(bar.selection_container_, nullptr);
  EXPECT_EQ(bar.left_arrow_, nullptr);
  EXPECT_EQ(bar.selection_container_->position_.x, 0);
  EXPECT_EQ(cards(bar)[0]->bounds_.left, 0);

  // Icon 11 is centred at 1080, and the same width would run past the right edge, so the panel
  // ends exactly at 1280.
  bar.click_icon(11);
  EXPECT_EQ(bar.selection_container_->bounds_.right, 1280);

  // One card fits on both sides of its icon and is not moved. The tolerance of one pixel covers
  // the halves lost in integer division.
  bar.click_icon(7);
  ASSERT_EQ(cards(bar).size(), 1u);
  EXPECT_NEAR(centre(cards(bar)[0]->bounds_).x, centre(bar.icons_[7]->bounds_).x, 1);
}

TEST_F(HUD_Bottom_Test, cards_show_shortened_names_badges_and_choose_their_tool) {
  A_Build_Path* long_name = card_kind<A_Build_Path>("base::abcdefghijklmnopqr", b_);  // 18 letters, 144 pixels
  card_kind<A_Build_Path>("base::abcdefghijklmno", b_);                               // 15 letters, 120 pixels
  std::vector<A_Spread*> spreads;
  // The three powers must give the three block pictures in turn: 0 the first, 2 the second and 3
  // the third.
  for (int power : {0, 2, 3}) {
    A_Spread* spread = add<A_Spread>("base::spread_" + std::to_string(power));
    spread->ui_power_ = power;
    spreads.push_back(spread);
    A_Build_Decor* decor = card_kind<A_Build_Decor>("base::decor_" + std::to_string(power), b_);
    decor->pollution_block_ = spread;
  }
  // Both monuments are active and belong to menu B, but the mission allows just one, so a second
  // monument card would mean the mission's list was ignored.
  A_Mn* allowed = add<A_Mn>("base::allowed_monument");
  allowed->menu_parent_ = b_;
  A_Mn* other = add<A_Mn>("base::other_monument");
  other->menu_parent_ = b_;
  extra_.push_back(allowed);
  extra_.push_back(other);
  mission_->allowed_monuments_ = {allowed};

  for (float s : {1.0f, 2.0f}) {
    SCOPED_TRACE(testing::Message() << "scale " << s);
    HUD_Bottom& bar = make_bar(1920, s, false);
    bar.click_icon(1);
    std::vector<Z_Button*> row = cards(bar);
    ASSERT_EQ(row.size(), 6u) << "two paths, three decors and the allowed monument";
    EXPECT_EQ(row[0]->action_.data, long_name);
    EXPECT_EQ(row[5]->action_.data, allowed);
    // At 8 pixels a letter the first name needs 144 pixels and is cut to fit 126, while the second
    // needs 120 and stays. The expected width is measured from ellipsize_text, so the test does
    // not fix the shortened wording.
    if (s == 1.0f) {
      const Z_Bounds shortened = bar.entries_[0]->bounds_;
      EXPECT_LE(shortened.width(), 126);
      EXPECT_EQ(
          shortened.width(),
          al_get_text_width(font_, ellipsize_text("abcdefghijklmnopqr", fonts_->hud_bottom_menu_label, 126).c_str()));
      EXPECT_EQ(bar.entries_[2]->bounds_.width(), 120) << "a name that fits stays whole";
    }
    int32_t A_Ui_Texture::*const expected[] = {&A_Ui_Texture::hudb_block_1, &A_Ui_Texture::hudb_block_2,
                                               &A_Ui_Texture::hudb_block_3};
    for (size_t k = 0; k < 3; ++k) {
      // The two paths come first in the row, so the decors begin at card 2, in the same order as
      // spreads.
      Z_Button* card = row[2 + k];
      std::vector<const Z_Ui_Item*> badges;
      // Badges are recognised by tooltip type 1, which sets them apart from the card's other
      // children.
      for (const auto& child : card->states_[0].normal->children_)
        if (child->tooltip_type_ == 1) badges.push_back(child.get());
      ASSERT_EQ(badges.size(), 1u) << "only the block badge";
      const Z_Point offset{badges[0]->bounds_.left - card->bounds_.left, badges[0]->bounds_.top - card->bounds_.top};
      // The badge's place does not simply double with the scale: going from 1 to 2 moves it by 8
      // pixels both ways, so y becomes 26 and not 36.
      EXPECT_EQ(offset, s == 1.0f ? (Z_Point{8, 18}) : (Z_Point{16, 26}));
      EXPECT_EQ(badges[0]->texture_refs_.at(0), picture_of(expected[k])) << "ui_power " << spreads[k]->ui_power_;
    }
  }

  HUD_Bottom& bar = make_bar(1920, 1.0f, false);
  bar.click_icon(1);
  click(cards(bar)[0]);
  EXPECT_EQ(map_->tool_.type_, 1);
  EXPECT_EQ(map_->tool_.atom_, long_name);
  EXPECT_EQ(bar.selection_container_, nullptr);
  // With the variable at "1" the same kind of click must leave the panel open, so its cards can
  // still be read afterwards.
  v_keep_build_open.set("1");
  bar.click_icon(1);
  click(cards(bar)[1]);
  EXPECT_EQ(map_->tool_.atom_, cards(bar)[1]->action_.data);
  EXPECT_NE(bar.selection_container_, nullptr) << "keep-open keeps the panel";
}

TEST_F(HUD_Bottom_Test, the_ground_panel_lists_the_grids_with_their_pictures_and_the_tools_set_map_ends) {
  Game_Data& data = *game_data_;
  A_Grid* g1 = add<A_Grid>("base::g1");
  A_Grid* g2 = add<A_Grid>("base::g2");
  A_Grid_Nature* n1 = add<A_Grid_Nature>("base::n1");
  A_Grid_Nature* n2 = add<A_Grid_Nature>("base::n2");
  // G1's plain surface shows one colour; G2 has no plain surface and gets no picture.
  const Rgb ground{30, 160, 90};
  // The picture is reached through a chain of indices: the surface names a masque, the masque a
  // variant, and the variant this zoom texture. Each index is the place its entry has in its
  // table, so the variant is added before the masque that refers to it.
  const int32_t zoom = data.add_mode_zoom_texture("test/ground", {104, 52});
  data.mode_zoom_textures_[static_cast<size_t>(zoom)] =
      vm_test::one_colour_zoom_picture({104, 52}, al_map_rgb(ground.r, ground.g, ground.b));
  Z_Masque_Var var;
  var.first = zoom;
  var.layer = 0;
  var.frame_count = 1;
  data.masque_vars_.push_back(var);
  Mode_Masque sprite;
  sprite.index = static_cast<int>(data.masques_.size());
  sprite.vars.push_back(static_cast<int>(data.masque_vars_.size()) - 1);
  sprite.size = {104, 52};
  sprite.variant_count = 1;
  sprite.last = zoom;
  data.masques_.push_back(sprite);
  A_Surface* plain = add<A_Surface>("base::g1_plain");
  plain->grid_ = g1;
  plain->masque_ = sprite.index;
  // The transition grid is what keeps this surface from counting as G2's plain one, although it
  // shows the same picture.
  A_Surface* edge = add<A_Surface>("base::g2_edge");
  edge->grid_ = g2;
  edge->transition_grid_ = g1;
  edge->masque_ = sprite.index;
  for (A_Grid_Nature* nature : {n1, n2})
    for (int k = 0; k < 5; ++k)
      nature->pieces_.push_back(building_kind<A_Build_Nature_Grid>(nature->name() + "_" + std::to_string(k)));
  extra_ = {g1, g2, n1, n2, plain, edge};

  for (float s : {1.0f, 2.0f}) {
    SCOPED_TRACE(testing::Message() << "scale " << s);
    HUD_Bottom& bar = make_bar(1920, s, true);
    click(bar.icons_[1]);
    // The pointers are compared in order: the plain grids first, then the nature grids.
    std::vector<const void*> listed;
    for (const Z_Button* card : cards(bar)) listed.push_back(card->action_.data);
    EXPECT_EQ(listed, (std::vector<const void*>{grid_, g1, g2, n1, n2})) << "never the red grid";
    const Z_Button* card = cards(bar)[1];
    const Z_Ui_Item* picture = nullptr;
    // The ground picture is a texture the item holds itself, in textures_; pictures from the
    // interface record sit in texture_refs_.
    for (const auto& child : card->states_[0].normal->children_)
      if (!child->textures_.empty()) picture = child.get();
    ASSERT_NE(picture, nullptr);
    const Z_Bounds b = picture->bounds_;
    const Z_Point at{b.left - card->bounds_.left, b.top - card->bounds_.top};
    // The picture keeps its size of 104 by 52 at both scales, so its place depends on the card's
    // size. It is centred across, (120 - 104) / 2 = 8 and (240 - 104) / 2 = 68, and leaves 10 or
    // 20 pixels below: 110 - 52 - 10 = 48 and 220 - 52 - 20 = 148.
    EXPECT_EQ(at, s == 1.0f ? (Z_Point{8, 48}) : (Z_Point{68, 148}));
    EXPECT_EQ(b.width(), 104);
    EXPECT_EQ(b.height(), 52);
    unsigned char r, g, bl;
    // Samples the middle of the picture, which lies inside the tile whatever the corners hold.
    al_unmap_rgb(al_get_pixel(picture->textures_[0]->bitmap_, 52, 26), &r, &g, &bl);
    EXPECT_EQ((Rgb{r, g, bl}), ground);
    for (const auto& child : cards(bar)[2]->states_[0].normal->children_)
      EXPECT_TRUE(child->textures_.empty()) << "a grid without a plain surface has no picture";
  }

  HUD_Bottom& bar = make_bar(1920, 1.0f, true);
  click(bar.icons_[0]);
  const char* labels[] = {"Remove GN",        "Ground map end N", "Ground map end E",
                          "Ground map end S", "Ground map end W", "Navy map end N",
                          "Navy map end E",   "Navy map end S",   "Navy map end W"};
  std::vector<Z_Button*> row = cards(bar);
  ASSERT_EQ(row.size(), 9u);
  for (size_t j = 0; j < row.size(); ++j) {
    // Labels of equal length are equally wide in this font, so the width cannot tell north from
    // east; the values checked below do that.
    EXPECT_EQ(bar.entries_[2 * j]->bounds_.width(), al_get_text_width(font_, labels[j])) << labels[j];
    // Id 0 is the removing tool and id 1 a map end, whose value runs from 0 to 7, ground ends
    // before navy ends. Card 7 therefore carries 6, which must arrive in map_end_.
    EXPECT_EQ(row[j]->action_.id, j == 0 ? 0 : 1);
    EXPECT_EQ(row[j]->action_.value, j == 0 ? 0 : static_cast<int>(j) - 1);
    EXPECT_EQ(row[j]->action_.data, nullptr);
  }
  click(row[7]);
  EXPECT_EQ(map_->tool_.type_, 14);
  EXPECT_EQ(map_->tool_.map_end_, 6);
  click(bar.icons_[0]);
  click(cards(bar)[0]);
  EXPECT_EQ(map_->tool_.type_, 3);
  EXPECT_EQ(map_->tool_.atom_, nullptr);

  // The tool panel knows the ids 0 and 1, so 2 has to be refused with an exception.
  Z_Button_Action wrong;
  wrong.id = 2;
  try {
    bar.on_entry(wrong);
    ADD_FAILURE() << "another first value must fail";
  } catch (const std::runtime_error& e) {
    const std::string text = e.what();
    const std::string tail = "Wrong editor tool type.";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  }
}

namespace {
using Bar_Without_Records = Map_Input_Test;
}  // namespace

// Runs on the plain input fixture, which sets no interface pictures or text styles, to show that
// the bar's logic does not depend on them.
TEST_F(Bar_Without_Records, keeps_its_icons_panels_and_tools_without_pictures_or_texts) {
  A_Menu* roads = add<A_Menu>("base::menu_roads");
  road_->menu_parent_ = roads;
  mission_->allowed_buildings_ = {road_};
  activate({grid_, other_grid_, surface_, road_, roads});
  // The fixture's map was built before the new menu existed, so it is replaced by one whose bar
  // includes it.
  end_map();
  new_map({20, 40});
  HUD_Bottom& bar = *map_->hud_bottom_;
  ASSERT_EQ(bar.icons_.size(), 4u) << "tools, ground, demolish and the one menu";
  // Number 1 is the first menu here as in play, although its icon stands at index 3 behind the
  // editor's two extra icons and demolish.
  bar.click_icon(1);
  ASSERT_NE(bar.selection_container_, nullptr);
  ASSERT_EQ(bar.entries_.size(), 2u);
  // The label item exists even with nothing to show, which keeps the pairs of label and card
  // intact.
  EXPECT_TRUE(bar.entries_[0]->textures_.empty()) << "no text without the styles";
  auto* card = static_cast<Z_Button*>(bar.entries_[1]);
  EXPECT_EQ(card->action_.data, road_);
  // The handler is called directly and not through the scene's input, so the test opens the
  // dispatch scope itself.
  Z_Dispatch_Scope scope;
  bar.on_entry(card->action_);
  EXPECT_EQ(map_->tool_.type_, 1);
  EXPECT_EQ(map_->tool_.atom_, road_);
  EXPECT_EQ(bar.selection_container_, nullptr);
}

// The pump's card says where a pump stands, where it pours and how far, as the map's hint does
// while it is placed; the card of a plain kind has no tooltip of its own.
TEST_F(HUD_Bottom_Test, the_pumps_card_says_where_it_stands_pours_and_how_far) {
  A_Build_Irrig_Pump* pump = card_kind<A_Build_Irrig_Pump>("base::pump", b_);
  A_Build_Path* lane = card_kind<A_Build_Path>("base::lane", b_);
  HUD_Bottom& bar = make_bar(1920, 1.0f, false);
  bar.click_icon(1);
  std::vector<Z_Button*> row = cards(bar);
  // The pump was added first and so comes first. The plain path next to it shows that the tooltip
  // belongs to the pump's kind and is not given to every card.
  ASSERT_EQ(row.size(), 2u);
  ASSERT_EQ(row[0]->action_.data, pump);
  EXPECT_EQ(row[0]->tooltip_type_, 2);
  // Without a language the texts are their keys; without a channel kind no reach is named.
  EXPECT_EQ(row[0]->tooltip_text_, "placing.pump_card placing.pump");
  EXPECT_EQ(row[1]->action_.data, lane);
  EXPECT_EQ(row[1]->tooltip_type_, 0);
}
