// The interface pictures read as an interface: none of them carries text of its own (the labels
// are the interface's, drawn over them), a button's states are told apart, the adviser's tabs,
// the alerts, the notices' and the guide's pictures and the top bar's figures by their pictograms
// alone, and the texts the interface writes on a plate stand out against it. The first test looks
// at the content tool's description and drawing of every picture of the catalogue; the others at
// pictures the build generated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogues/catalogue_tables.h"
#include "content_image.h"
#include "content_ui_look.h"

using namespace content;

namespace {

bool in_catalogue(const std::string& key) {
  for (const auto& row : catalogue::ui_texture_rows)
    if (key == row.key) return true;
  return false;
}

// Every picture the catalogue names: a still picture, each frame of an animation (four when the
// count is free) and each entry of a list, with its frame and frame count.
struct Named_Picture {
  std::string key;
  int frame;
  int frames;
};
std::vector<Named_Picture> every_picture() {
  std::vector<Named_Picture> all;
  for (const auto& row : catalogue::ui_texture_rows) {
    switch (row.kind) {
      case catalogue::Ui_Texture_Kind::masque: {
        const int frames = row.count == -1 ? 4 : row.count;
        for (int i = 1; i <= frames; ++i) all.push_back({row.key, i, frames});
        break;
      }
      case catalogue::Ui_Texture_Kind::path_list:
        for (int i = 1; i <= row.count; ++i) all.push_back({std::string(row.key) + "_" + std::to_string(i), 1, 1});
        break;
      default:
        all.push_back({row.key, 1, 1});
        break;
    }
  }
  return all;
}

TEST(Interface_Pictures, none_but_the_titles_carries_text) {
  int checked = 0;
  for (const Named_Picture& p : every_picture()) {
    SCOPED_TRACE(p.key + " frame " + std::to_string(p.frame));
    const Ui_Look look = ui_look(p.key, p.frame, p.frames, in_catalogue);
    const bool title = p.key == "intro_logo" || p.key == "main_logo";
    EXPECT_EQ(look.lettering, title ? std::string(game_title) : std::string());
    // What the look describes is what gets drawn: no letter reaches the picture.
    Canvas canvas(title ? 560 : 72, title ? 200 : 40);
    draw_ui(canvas, look);
    EXPECT_EQ(canvas.letters_drawn(), title ? static_cast<int>(std::string(game_title).size()) : 0);
    ++checked;
  }
  EXPECT_GT(checked, 969);
}

// A generated picture of the installed data.
// An interface picture by its key, or any generated picture by its path under data/.
Canvas generated(const std::string& name) {
  if (name.find('/') != std::string::npos) return Canvas::read_png(std::string(VM_SOURCE_DIR) + "/data/" + name);
  return Canvas::read_png(std::string(VM_SOURCE_DIR) + "/data/ui/sources/" + name + ".png");
}

// The colour most pixels of the picture hold.
Rgba fill_of(const Canvas& c) {
  std::map<uint32_t, int> counts;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const Rgba p = c.get(x, y);
      ++counts[uint32_t(p.r) << 24 | uint32_t(p.g) << 16 | uint32_t(p.b) << 8 | p.a];
    }
  const auto most =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  const uint32_t v = most == counts.end() ? 0 : most->first;
  return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

float luminance(Rgba c) {
  auto linear = [](uint8_t v) {
    const float s = v / 255.0f;
    return s <= 0.03928f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

// The contrast ratio of two colours, 1 (the same) to 21 (black on white).
float contrast(Rgba a, Rgba b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The first colour of a text style in the interface sources.
Rgba style_colour(const std::string& style) {
  std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/ui/fonts.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, font, size, colour;
    if (words >> key >> font >> size >> colour && key == style && colour.size() >= 7 && colour[0] == '#') {
      const unsigned long v = std::stoul(colour.substr(1, 6), nullptr, 16);
      return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
    }
  }
  ADD_FAILURE() << "no style " << style;
  return {};
}

// The pixels of a picture's middle (its inner three fifths, inside any rim) that differ from its
// fill: its mark.
std::vector<bool> ink_mask(const Canvas& c) {
  const Rgba fill = fill_of(c);
  std::vector<bool> mask;
  for (int y = c.height() / 5; y < c.height() * 4 / 5; ++y)
    for (int x = c.width() / 5; x < c.width() * 4 / 5; ++x) {
      const Rgba p = c.get(x, y);
      mask.push_back(p.a > 0 && std::abs(p.r - fill.r) + std::abs(p.g - fill.g) + std::abs(p.b - fill.b) > 60);
    }
  return mask;
}

// A player tells the members of a group apart by their pictograms alone: any two of them differ
// in a fair part of the pixels their marks cover.
void expect_told_apart_by_marks(const std::vector<std::string>& names) {
  std::vector<std::vector<bool>> masks;
  for (const auto& n : names) {
    const Canvas c = generated(n);
    ASSERT_GT(c.width(), 0) << n;
    masks.push_back(ink_mask(c));
  }
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i + 1; j < names.size(); ++j) {
      ASSERT_EQ(masks[i].size(), masks[j].size());
      int differ = 0, covered = 0;
      for (size_t k = 0; k < masks[i].size(); ++k) {
        differ += masks[i][k] != masks[j][k];
        covered += masks[i][k] || masks[j][k];
      }
      EXPECT_GT(differ * 4, covered) << names[i] << " and " << names[j] << " look alike";
    }
}

TEST(Interface_Pictures, adviser_tabs_alerts_and_figures_differ_by_their_pictograms) {
  {
    SCOPED_TRACE("the top bar's adviser buttons");
    expect_told_apart_by_marks(
        {"hudt_advisor_1", "hudt_advisor_2", "hudt_advisor_3", "hudt_advisor_4", "hudt_advisor_5", "hudt_advisor_6"});
  }
  {
    SCOPED_TRACE("the adviser's tabs");
    expect_told_apart_by_marks({"adv_tab_1", "adv_tab_2", "adv_tab_3", "adv_tab_4", "adv_tab_5", "adv_tab_6"});
  }
  {
    // Not one landscape for all: each notice and guide page shows what it is about.
    SCOPED_TRACE("the notices' and the guide's pictures");
    expect_told_apart_by_marks({"mods/base/gfx/world/event_people.png", "mods/base/gfx/world/event_road.png",
                                "mods/base/gfx/world/event_coins.png", "mods/base/gfx/world/event_letter.png"});
    expect_told_apart_by_marks({"general/resources/guide/roads.png", "general/resources/guide/houses.png",
                                "general/resources/guide/farm.png", "general/resources/guide/market.png",
                                "general/resources/guide/trade.png", "general/resources/guide/camera.png"});
  }
  {
    // The buttons that fold the objectives panel and the population bar away and back.
    SCOPED_TRACE("the fold buttons");
    expect_told_apart_by_marks({"hudt_population_button_up", "hudt_population_button_down"});
  }
  {
    // The statistics page's heads over each group's amount, share used and capacity, and the
    // balance's; and its buttons for last year and this one.
    SCOPED_TRACE("the statistics page's heads and year buttons");
    expect_told_apart_by_marks({"advs_icon_a", "advs_icon_b", "advs_icon_c", "advs_icon_sum"});
    expect_told_apart_by_marks({"advs_year_last", "advs_year_current"});
  }
  {
    // The warehouse's heads over its goods, its local-use buttons and its caravan buttons.
    SCOPED_TRACE("the warehouse's column heads");
    expect_told_apart_by_marks({"ware_header_icon_a", "ware_header_icon_b", "ware_header_icon_c"});
  }
  {
    SCOPED_TRACE("the house alerts");
    expect_told_apart_by_marks({"alert_employees_1", "alert_imex_1", "alert_route_missing_1", "alert_route_changed_1",
                                "alert_agros_1", "alert_path_1", "alert_pollamen_1", "alert_stopped_1"});
  }
  // The top bar's figures: the money's coin and the citizens' figures beside their numbers, a
  // pictogram inside the first square of the picture.
  for (const char* figure : {"hudt_icon_money", "hudt_total_population"}) {
    const Canvas c = generated(figure);
    ASSERT_GT(c.width(), 0) << figure;
    const Rgba fill = fill_of(c);
    int inside = 0;
    for (int y = 4; y < c.height() - 4; ++y)
      for (int x = 4; x < std::min(c.width(), c.height()) - 4; ++x) {
        const Rgba p = c.get(x, y);
        inside += std::abs(p.r - fill.r) + std::abs(p.g - fill.g) + std::abs(p.b - fill.b) > 60;
      }
    EXPECT_GT(inside, 12) << figure;
  }
}

TEST(Interface_Pictures, the_states_of_a_button_are_told_apart) {
  const std::vector<std::vector<std::string>> buttons = {
      {"set_button", "set_button_h", "set_button_p"},
      {"vic_button", "vic_button_h", "vic_button_p"},
      {"ls_lions_button", "ls_lions_button_h", "ls_lions_button_p", "ls_lions_button_i"},
      {"adv_tab_3", "adv_tab_3_h", "adv_tab_3_p", "adv_tab_3_s"},
      {"hudt_pause_inactive", "hudt_pause_inactive_h", "hudt_pause_inactive_p", "hudt_pause_active"},
      {"ms_difficulty", "ms_difficulty_h", "ms_difficulty_p"},
  };
  for (const auto& states : buttons) {
    std::vector<Rgba> fills;
    for (const auto& s : states) fills.push_back(fill_of(generated(s)));
    for (size_t i = 0; i < fills.size(); ++i)
      for (size_t j = i + 1; j < fills.size(); ++j)
        EXPECT_GT(
            std::abs(fills[i].r - fills[j].r) + std::abs(fills[i].g - fills[j].g) + std::abs(fills[i].b - fills[j].b),
            30)
            << states[i] << " and " << states[j];
  }
}

// The plates the interface writes on: the text's colour stands out against the plate, and the
// plate's middle, where the text goes, is plain.
TEST(Interface_Pictures, texts_read_against_their_plates) {
  struct Plate {
    const char* picture;
    const char* style;
  };
  const Plate plates[] = {
      {"set_key_inactive", "menu_set_value"},
      {"set_combo_bg", "menu_set_value"},
      {"set_button", "menu_set_text"},
      {"vic_button", "vic_button"},
      {"hudt_obj_middle", "menu_ms_text"},
      {"hudt_obj_top", "menu_ms_objectives"},
      {"hudt_obj_title", "hud_obj_title"},
      {"ms_difficulty", "menu_ms_choice"},
      {"ms_map_empty", "menu_ms_choice"},
      {"mbo_board", "menu_set_label"},
      {"mbo_board_top", "menu_mbo_title"},
      {"ls_lions_button", "menu_ls_button"},
      {"ls_board_middle", "menu_ls_position"},
      {"ev_middle", "ev_text"},
      {"ev_top", "ev_title"},
      {"hudt_left_number", "hud_top_data"},
      {"hudt_total_population", "hud_top_data"},
      {"cms_button", "menu_cmm_button"},
      {"shr_ornt_middle", "shrine_stock"},
      {"shr_ornt_middle", "shrine_max"},
      {"port_header", "wapo_header"},
      {"ware_header", "wapo_header"},
      {"popup_background_b", "diag_text"},
      {"ware_goods_bar", "wapo_max"},
      {"port_goods_bar", "wapo_max"},
  };
  for (const Plate& p : plates) {
    SCOPED_TRACE(p.picture);
    const Canvas c = generated(p.picture);
    ASSERT_GT(c.width(), 0);
    const Rgba fill = fill_of(c);
    EXPECT_GE(contrast(fill, style_colour(p.style)), 4.5f);
    if (std::string(p.picture) == "ms_map_empty" || std::string(p.picture) == "hudt_total_population") continue;
    int odd = 0;
    for (int y = c.height() / 4; y < c.height() * 3 / 4; ++y)
      for (int x = c.width() / 5; x < c.width() * 4 / 5; ++x) {
        const Rgba q = c.get(x, y);
        odd += q.r != fill.r || q.g != fill.g || q.b != fill.b;
      }
    EXPECT_EQ(odd, 0);
  }
}

// The load and save board writes its gold title 87 below its top and the mods board 83 below it,
// and their middle pieces are stretched to the board's height: the titles stand on the top pieces,
// and the middle pieces have no rim across them that the stretch would turn into a dark band.
TEST(Interface_Pictures, the_load_save_and_mods_boards_carry_their_titles_and_the_name_field) {
  const struct {
    const char* top;
    const char* title;
    int y;
  } titles[] = {{"ls_board_top", "menu_ls_title", 87}, {"mbo_board_top", "menu_mbo_title", 83}};
  for (const auto& t : titles) {
    SCOPED_TRACE(t.top);
    const Canvas top = generated(t.top);
    ASSERT_GT(top.height(), t.y + 8);
    for (int y : {t.y - 8, t.y, t.y + 8})
      EXPECT_GE(contrast(top.get(top.width() / 2, y), style_colour(t.title)), 4.5f) << "row " << y;
  }
  // The save's name is typed into a clear room 445 wide, centred 34 below the bottom piece's top:
  // the piece shows a field there, lighter than the piece.
  const Canvas bottom = generated("ls_board_bottom_save");
  ASSERT_GT(bottom.height(), 34);
  const Rgba piece = fill_of(bottom);
  for (int x : {450 - 220, 450, 450 + 220}) {
    const Rgba field = bottom.get(x, 34);
    EXPECT_GT(field.r + field.g + field.b, piece.r + piece.g + piece.b) << "column " << x;
  }
  for (const char* key : {"ls_board_middle", "mbo_board_middle"}) {
    SCOPED_TRACE(key);
    const Canvas middle = generated(key);
    ASSERT_GT(middle.height(), 0);
    const Rgba fill = fill_of(middle);
    for (int y : {0, 1, 2, middle.height() - 3, middle.height() - 2, middle.height() - 1}) {
      const Rgba q = middle.get(middle.width() / 2, y);
      EXPECT_TRUE(q.r == fill.r && q.g == fill.g && q.b == fill.b) << "row " << y;
    }
  }
}

// The objectives panel is its top piece, its middle piece stretched to the rows and its bottom
// piece, and the first row stands across the joint of the top and the middle: the pieces have no
// rim where they meet, which would strike through the row.
TEST(Interface_Pictures, the_objectives_panel_pieces_are_open_where_they_meet) {
  const struct {
    const char* key;
    bool open_top;
    bool open_bottom;
  } pieces[] = {{"hudt_obj_top", false, true}, {"hudt_obj_middle", true, true}, {"hudt_obj_bottom", true, false}};
  for (const auto& piece : pieces) {
    SCOPED_TRACE(piece.key);
    const Canvas c = generated(piece.key);
    ASSERT_GT(c.height(), 4);
    const Rgba fill = fill_of(c);
    std::vector<int> rows;
    if (piece.open_top) rows.insert(rows.end(), {0, 1});
    if (piece.open_bottom) rows.insert(rows.end(), {c.height() - 2, c.height() - 1});
    for (int y : rows) {
      const Rgba q = c.get(c.width() / 2, y);
      EXPECT_TRUE(q.r == fill.r && q.g == fill.g && q.b == fill.b) << "row " << y;
    }
  }
}

TEST(Interface_Pictures, see_through_pictures_stay_see_through) {
  // The input blocker, and the minimap's corner piece, which lies behind the zoom buttons where its
  // edge showing past them read as a stray box.
  for (const char* name : {"popup_background_invisible", "mmap_corner"}) {
    const Canvas clear = generated(name);
    ASSERT_GT(clear.width(), 0) << name;
    int seen = 0;
    for (int y = 0; y < clear.height(); ++y)
      for (int x = 0; x < clear.width(); ++x) seen += clear.get(x, y).a != 0;
    EXPECT_EQ(seen, 0) << name;
  }
  // A map overlay is a diamond and an alert a round sign: their corners show the map.
  for (const char* name : {"range_serv_path", "range_check_yes", "alert_path_1", "mn_pin"}) {
    const Canvas c = generated(name);
    ASSERT_GT(c.width(), 0) << name;
    EXPECT_EQ(c.get(0, 0).a, 0) << name;
    EXPECT_EQ(c.get(c.width() - 1, c.height() - 1).a, 0) << name;
  }
}

}  // namespace

// The page's title is centred two pixels above the selected tab's picture: the picture leaves its
// top 14 rows clear, so the tab's plate starts level with the other tabs and the title reads.
TEST(Interface_Pictures, the_selected_adviser_tabs_leave_the_title_room_above_them) {
  for (int tab = 1; tab <= 6; ++tab) {
    const std::string key = "adv_tab_" + std::to_string(tab) + "_s";
    SCOPED_TRACE(key);
    const Canvas c = generated(key);
    ASSERT_EQ(c.height(), 64);
    int in_room = 0;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < c.width(); ++x) in_room += c.get(x, y).a != 0;
    EXPECT_EQ(in_room, 0);
    EXPECT_EQ(c.get(c.width() / 2, 14).a, 255) << "the plate's top edge";
  }
}

// A settings section's head writes its gold title from 8 pixels into its band; the controls' head,
// drawn at x 670 of the board, has its dark column titles over the band's right part, the first
// starting about 987 on the board: the band is whole under the titles and clear under the columns.
TEST(Interface_Pictures, the_settings_section_band_fades_out_before_the_column_titles) {
  const Canvas band = generated("set_section_gradient");
  ASSERT_GT(band.width(), 987 - 670);
  const int mid = band.height() / 2;
  for (int x = 8; x < 8 + 150; ++x) EXPECT_EQ(band.get(x, mid).a, 255) << "title at " << x;
  for (int x = 987 - 670; x < band.width(); ++x) EXPECT_EQ(band.get(x, mid).a, 0) << "column titles at " << x;
}
