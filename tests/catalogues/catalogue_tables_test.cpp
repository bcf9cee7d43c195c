// The catalogue tables: row counts per kind, the places the rest of the game relies on, and the
// parameters of animations and picture lists.
#include "catalogues/catalogue_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace catalogue;

namespace {

// Holds the catalogue tables to fixed row counts, to known keys at known positions and to per-row
// parameters, so that an entry added, dropped or moved shows up here. There is one test each for
// texts, font styles, interface textures and audio, and they share no state. The keys of the first
// three pass through the helper below, which puts them into a set of strings and reports a key
// whose insertion finds an equal one. The set holds strings because the tables give C strings,
// whose addresses say nothing about equal text.
template <typename Keys>
void expect_unique(const Keys& keys, const char* what) {
  std::set<std::string> seen;
  for (const auto& k : keys) EXPECT_TRUE(seen.insert(k).second) << what << " key twice: " << k;
}

TEST(Catalogue_Tables, locale_texts) {
  // The difference of one fits font_def_override at index 0: the content tool's test finds 499
  // texts in the English file and that key absent.
  EXPECT_EQ(locale_text_count, 500);
  EXPECT_EQ(locale_interface_text_count, 499);
  expect_unique(locale_text_keys, "locale");
  EXPECT_STREQ(locale_text_keys[0], "font_def_override");
  EXPECT_STREQ(locale_text_keys[1], "hero_no_employees");
  EXPECT_STREQ(locale_text_keys[449], "format_thousand_separator");
  EXPECT_STREQ(locale_text_keys[450], "format_decimal_separator");
  EXPECT_STREQ(locale_text_keys[451], "bc");
  EXPECT_STREQ(locale_text_keys[452], "tooltip_key_modifiers");
  EXPECT_STREQ(locale_text_keys[453], "month_1");
  EXPECT_STREQ(locale_text_keys[464], "month_12");
  EXPECT_STREQ(locale_text_keys[466], "menu_loading_press_any_key");
  EXPECT_STREQ(locale_text_keys[467], "menu_ls_name_rule");
  EXPECT_STREQ(locale_text_keys[468], "transport_no_store");
  EXPECT_STREQ(locale_text_keys[473], "wapo_tooltip_max_down");
  // The status labels are the first 24 texts, with the farmer's three in another order, then the
  // four statuses of a waiting carrier and farmer.
  std::set<int> sources(status_label_sources.begin(), status_label_sources.begin() + 24);
  // Twenty-four distinct numbers with 1 as the lowest and 24 as the highest can only be 1 to 24,
  // so no label is missing or doubled, whatever the order.
  EXPECT_EQ(sources.size(), 24u);
  EXPECT_EQ(*sources.begin(), 1);
  EXPECT_EQ(*sources.rbegin(), 24);
  EXPECT_EQ(status_label_sources[24], LT_transport_no_store);
  EXPECT_EQ(status_label_sources[25], LT_transport_stores_full);
  EXPECT_EQ(status_label_sources[26], LT_farmer_no_water);
  EXPECT_EQ(status_label_sources[27], LT_transport_beyond_reach);
  // The set above ignores order, so the farmer's three labels are checked by position.
  EXPECT_EQ(status_label_sources[10], LT_farmer_waiting);
  EXPECT_EQ(status_label_sources[11], LT_farmer_sowning);
  EXPECT_EQ(status_label_sources[12], LT_farmer_harvesting);
}

TEST(Catalogue_Tables, font_styles) {
  EXPECT_EQ(font_style_count, 137);
  std::vector<const char*> keys;
  for (const auto& row : font_style_rows) keys.push_back(row.key);
  expect_unique(keys, "style");
  EXPECT_STREQ(font_style_rows[0].key, "hud_top_goods");
  EXPECT_STREQ(font_style_rows[108].key, "card_activity");
  EXPECT_STREQ(font_style_rows[136].key, "tooltip_trade_limit");
  // Two unscaled rows in all, and both named below, means that every other style is scaled.
  int unscaled = 0;
  for (const auto& row : font_style_rows)
    if (!row.scaled) ++unscaled;
  EXPECT_EQ(unscaled, 2);
  EXPECT_FALSE(font_style_rows[FS_menu_main].scaled);
  EXPECT_FALSE(font_style_rows[FS_menu_main_hover].scaled);
}

TEST(Catalogue_Tables, ui_textures) {
  EXPECT_EQ(ui_texture_count, 969);
  std::vector<const char*> keys;
  for (const auto& row : ui_texture_rows) keys.push_back(row.key);
  expect_unique(keys, "picture");
  // The five kinds add up to the whole table: 871 + 12 + 22 + 59 + 5 = 969. A new row changes its
  // kind's count and the total.
  EXPECT_EQ(ui_texture_kind_count(Ui_Texture_Kind::flat), 871);
  EXPECT_EQ(ui_texture_kind_count(Ui_Texture_Kind::zoom), 12);
  EXPECT_EQ(ui_texture_kind_count(Ui_Texture_Kind::masque), 22);
  EXPECT_EQ(ui_texture_kind_count(Ui_Texture_Kind::path), 59);
  EXPECT_EQ(ui_texture_kind_count(Ui_Texture_Kind::path_list), 5);
  EXPECT_STREQ(ui_texture_rows[0].key, "intro_logo");
  EXPECT_STREQ(ui_texture_rows[968].key, "guide_button_p");
  // Loading order reads the switch background before the two headers.
  EXPECT_EQ(UT_adva_switch_bg + 1, UT_adva_requests_header);
  EXPECT_EQ(UT_adva_switch_bg, 373);

  struct Param {
    Ui_Texture_Index index;
    Ui_Texture_Kind kind;
    bool zoom_frames;
    int count;
  };
  // A sample of rows from each kind. A count of -1 means that the table fixes no number; for a
  // masque row the definition file then gives the number of frames, and for a path list the count
  // is the length of the list.
  const Param params[] = {
      {UT_range_serv_range, Ui_Texture_Kind::masque, true, 8},
      {UT_range_check_check, Ui_Texture_Kind::masque, true, 11},
      {UT_range_check_preview, Ui_Texture_Kind::masque, true, 16},
      {UT_guide_area, Ui_Texture_Kind::masque, true, 15},
      {UT_alert_employees, Ui_Texture_Kind::masque, true, -1},
      {UT_hudt_info_goods_anim, Ui_Texture_Kind::masque, false, -1},
      {UT_house_pollamen_stripe, Ui_Texture_Kind::masque, false, -1},
      {UT_range_trans_corners, Ui_Texture_Kind::path_list, false, 4},
      {UT_info_red, Ui_Texture_Kind::path_list, false, 11},
      {UT_info_blue, Ui_Texture_Kind::path_list, false, 11},
      {UT_mn_pin_hover, Ui_Texture_Kind::zoom, false, -1},
      {UT_guide_decor, Ui_Texture_Kind::path, false, -1},
      {UT_popup_close, Ui_Texture_Kind::flat, false, -1},
  };
  for (const auto& p : params) {
    const auto& row = ui_texture_rows[p.index];
    EXPECT_EQ(row.kind, p.kind) << row.key;
    EXPECT_EQ(row.zoom_frames, p.zoom_frames) << row.key;
    EXPECT_EQ(row.count, p.count) << row.key;
  }
  // Of the 22 masque rows, 9 fix their frame count and the other 13 leave it open with -1.
  int fixed = 0;
  for (const auto& row : ui_texture_rows)
    if (row.kind == Ui_Texture_Kind::masque && row.count != -1) ++fixed;
  EXPECT_EQ(fixed, 9);
}

TEST(Catalogue_Tables, audio) {
  EXPECT_EQ(audio_row_count, 22);
  // The enum's value is the index, so the four kinds have to keep the values 0 to 3. The counts
  // below add up to the 22 rows: 9 + 1 + 6 + 6.
  int per_kind[4] = {};
  for (const auto& row : audio_rows) ++per_kind[static_cast<int>(row.kind)];
  EXPECT_EQ(per_kind[static_cast<int>(Audio_Kind::sample)], 9);
  EXPECT_EQ(per_kind[static_cast<int>(Audio_Kind::track)], 1);
  EXPECT_EQ(per_kind[static_cast<int>(Audio_Kind::track_list)], 6);
  EXPECT_EQ(per_kind[static_cast<int>(Audio_Kind::number)], 6);
  EXPECT_STREQ(audio_rows[AU_release_generic].key, "release_generic");
  EXPECT_FLOAT_EQ(audio_rows[AU_city_bound].default_value, 0.25f);
  EXPECT_FLOAT_EQ(audio_rows[AU_music_pause].default_value, 20.0f);
}

}  // namespace
