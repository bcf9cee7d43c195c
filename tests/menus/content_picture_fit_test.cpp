// The generated interface pictures against the places the screens give them: a picture placed at a
// fixed point of a board, a panel or a list row must end inside it and clear of what stands next to
// it, or at 1920 x 1080 it hangs off the board, runs out of its panel or covers a row's text.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "media/z_png.h"
#include "support/content_sources.h"

namespace {

// A picture's place at interface scale 1: its top-left corner in its parent and the room the
// parent leaves it there (right and bottom edges it must not pass).
struct Place {
  const char* key;
  const char* where;
  Z_Point at;
  int right;
  int bottom;
};

// A picture stretched to its width when drawn.
constexpr int any_width = 1 << 20;

const Place places[] = {
    // The briefing's board is 1260 x 780; the backdrop of the difficulty and start choices stands
    // at (860, 570) on it.
    {"ms_black_back", "the briefing's board", {860, 570}, 1260, 780},
    // The difficulty buttons stand at (620, 560) and (881, 560): the easy one ends before the
    // normal one begins.
    {"ms_difficulty", "the briefing's board, left of the normal button", {620, 560}, 881, 780},
    {"ms_difficulty", "the briefing's board, the normal button", {881, 560}, 1260, 780},
    // The prestige page's backdrop stands at (220, 70) in its scroll area, which the page's scroll
    // bar at x 895 ends.
    {"advc_background", "the prestige page, left of its scroll bar", {220, 70}, 895, any_width},
    // The objectives page's rows are 470 wide; the intro's head piece stands at (135, 20), centred on
    // the page, above the intro text that starts 30 pixels lower.
    {"ms_intro_top", "the objectives page, above the intro text", {135, 20}, 470, 50},
    // A save row starts 126 pixels into the board (the list at 73, the row at 53 in it); its line
    // ends before the list's shading does (40 + 704) and the scroll bar (757).
    {"ls_line_separator", "a save row, left of the shading's end", {126, 82}, 744, 84},
    // The list's shading lies over its ends, stretched across 704 pixels whatever its width; the
    // first row's name starts 16 pixels below the top.
    {"ls_gradient_up", "the save list's top, above the first row's text", {40, 222}, any_width, 222 + 16},
    // The bottom one starts 15 pixels above the list's end (its top at the view's height less 15).
    {"ls_gradient_bottom", "the save list's bottom, inside the list", {40, 0}, any_width, 15},
    // A house window's ribbon lies at y 92, above the pollution and amenity icons at 104.
    {"popup_ribbon_bottom", "a house window, above its goods headers", {-5, 92}, any_width, 104},
    {"popup_ribbon_bottom_left", "a house window, above its goods headers", {-5, 92}, any_width, 104},
    // The statistics page is 935 wide; its table starts at x 16 and its scroll bar stands at 896.
    // A row's plate stands 19 into the table and its sum's plate 798, and the year buttons' back at
    // x 770 on the page.
    {"advs_icon_goods", "a statistics row, left of the scroll bar", {16 + 19, 0}, 896, any_width},
    {"advs_sum_back", "a statistics row, left of the scroll bar", {16 + 798, 0}, 896, any_width},
    {"advs_year_back", "the statistics page", {770, 0}, 935, any_width},
    // The year buttons stand 25 apart: the first ends before the second begins.
    {"advs_year_last", "the statistics page, left of the current year's button", {862, 11}, 887, any_width},
    // The column heads stand at y 92, above the rule over the table's top at 115; the last head of a
    // group stands 51 right of the one before and 71 left of the next group's first.
    {"advs_icon_a", "the statistics page's heads, above the table's rule", {127, 92}, 127 + 51, 115},
    {"advs_icon_b", "the statistics page's heads, above the table's rule", {178, 92}, 178 + 51, 115},
    {"advs_icon_c", "the statistics page's heads, above the table's rule", {229, 92}, 127 + 174, 115},
    {"advs_icon_sum", "the statistics page's heads, above the table's rule", {828, 92}, 896, 115},
    // A warehouse or port window's goods column is 314 wide; its head plate stands at (7, 33), above
    // the first row, whose bar and icon start at y 70.
    {"ware_header", "a warehouse window's heads, above its first row", {7, 33}, 314, 70},
    {"port_header", "a port window's heads, above its first row", {7, 33}, 314, 70},
};

std::optional<Z_Point> picture_size(const std::string& key) {
  return png_header_size(std::string(VM_SOURCE_DIR) + "/data/ui/sources/" + key + ".png");
}

}  // namespace

TEST(Content_Picture_Fit, each_placed_picture_ends_inside_its_room) {
  for (const Place& place : places) {
    SCOPED_TRACE(std::string(place.key) + " in " + place.where);
    const std::optional<Z_Point> size = picture_size(place.key);
    ASSERT_TRUE(size.has_value()) << "the content tool writes data/ui/sources/" << place.key << ".png";
    EXPECT_LE(place.at.x + size->x, place.right);
    EXPECT_LE(place.at.y + size->y, place.bottom);
  }
}

TEST(Content_Picture_Fit, the_intro_head_piece_is_centred_on_the_objectives_page) {
  const std::optional<Z_Point> size = picture_size("ms_intro_top");
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(135 + size->x / 2, 470 / 2);
}

// A guide row's animated sign stands 5 right of and 7 below the row's disc: it sits in the disc's
// middle, or the two read as two discs laid over each other.
TEST(Content_Picture_Fit, the_guide_rows_sign_sits_in_the_middle_of_its_disc) {
  const std::optional<Z_Point> disc = picture_size("tut_inactive");
  const std::optional<Z_Point> sign = picture_size("tut_alert_1");
  ASSERT_TRUE(disc.has_value() && sign.has_value());
  EXPECT_EQ(5 + sign->x / 2, disc->x / 2);
  EXPECT_EQ(7 + sign->y / 2, disc->y / 2);
}

// The year's disc is centred 26 below the top bar's top, under the bar's strip (37 high) and the
// strip's lower edge (12 high, from 36): its lower part shows below them, around the month's name
// written 54 below the top.
TEST(Content_Picture_Fit, the_years_disc_shows_below_the_bars_strip) {
  const std::optional<Z_Point> planet = picture_size("hudt_planet");
  const std::optional<Z_Point> edge = picture_size("hudt_header_bottom");
  ASSERT_TRUE(planet.has_value() && edge.has_value());
  EXPECT_GT(26 + planet->y / 2, 54) << "the month's name stands on the disc";
  EXPECT_GT(26 + planet->y / 2, 36 + edge->y);
}

// The trade map's side panel is drawn at the map picture's right edge, x 899, and its list starts
// at x 576, a city's board 1 left of that: the panel reaches left past the board. A goods row is as
// high as its number plate, and a city's side lines count 40 a row; the plus and minus buttons
// stand 5 and 23 below the row's top, so the plus ends before the minus begins.
TEST(Content_Picture_Fit, the_trade_maps_panel_holds_its_list_and_its_rows_their_buttons) {
  for (const char* piece : {"adva_panel_top", "adva_panel_middle", "adva_panel_bottom"}) {
    const std::optional<Z_Point> size = picture_size(piece);
    ASSERT_TRUE(size.has_value()) << piece;
    EXPECT_LE(899 - size->x, 576 - 1) << piece;
  }
  const std::optional<Z_Point> plate = picture_size("adva_numbers_bg");
  const std::optional<Z_Point> plus = picture_size("adva_plus");
  const std::optional<Z_Point> minus = picture_size("adva_minus");
  ASSERT_TRUE(plate.has_value() && plus.has_value() && minus.has_value());
  EXPECT_EQ(plate->y, 40);
  EXPECT_LE(5 + plus->y, 23);
  EXPECT_LE(23 + minus->y, plate->y);
}

// A warehouse window's bottom box stands 86 above the window's bottom and holds its two icons 37
// below its top; the window's lower ribbon lies 14 above its bottom: the box holds the icons and
// ends at the ribbon.
TEST(Content_Picture_Fit, the_warehouses_bottom_box_holds_its_icons) {
  const std::optional<Z_Point> box = picture_size("ware_all_background");
  ASSERT_TRUE(box.has_value());
  for (const char* icon : {"ware_header_icon_b", "ware_header_icon_c"}) {
    const std::optional<Z_Point> size = picture_size(icon);
    ASSERT_TRUE(size.has_value()) << icon;
    EXPECT_LE(37 + size->y, box->y) << icon;
  }
  EXPECT_LE(box->y, 86 - 14);
}

// A difficulty button writes each row's name from 17 pixels in and its change ending 22 pixels
// before the right edge, in the choice style: in the game's own font the longest English name and
// the widest change keep a gap between them.
TEST(Content_Picture_Fit, the_difficulty_rows_keep_their_name_and_change_apart) {
  const std::vector<std::string> style = vm_test::source_fields("ui/fonts.txt", "menu_ms_choice", ' ');
  ASSERT_GE(style.size(), 3u);
  ASSERT_TRUE(al_init());
  ASSERT_TRUE(al_init_font_addon());
  ASSERT_TRUE(al_init_ttf_addon());
  const std::string font_path = std::string(VM_SOURCE_DIR) + "/data/ui/fonts/" + style[1];
  ALLEGRO_FONT* font = al_load_font(font_path.c_str(), std::stoi(style[2]), 0);
  ASSERT_NE(font, nullptr) << font_path;
  const auto width = [font](const std::string& text) { return al_get_text_width(font, text.c_str()); };
  const std::optional<Z_Point> size = picture_size("ms_difficulty");
  ASSERT_TRUE(size.has_value());
  for (const char* key : {"menu_ms_diff_employees", "menu_ms_diff_import_price", "menu_ms_diff_export_price"}) {
    const std::string name = vm_test::english_text(key);
    ASSERT_FALSE(name.empty()) << key;
    for (const char* change : {"-10%", "-5%", "+5%", "+0%"})
      EXPECT_LE(17 + width(name) + 8, size->x - 22 - width(change)) << name << " " << change;
  }
  al_destroy_font(font);
}
