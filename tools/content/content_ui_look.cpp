// The interface pictures' looks. The palette has few colours: dark walnut for bars, headers and
// title plates (where the interface writes in cream and gold), light parchment for window bodies
// and the plates under dark text, walnut buttons with a gold rim (lighter under the pointer,
// darker and sunk when pressed, grey when they cannot be used, teal when switched on), and gold for
// lines. Each picture's fill is nudged by its name a little, so that two pictures of one kind are
// still told apart in a screenshot.
#include "content_ui_look.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace content {
namespace {

const Rgba walnut{72, 50, 32, 255};
const Rgba parchment{228, 212, 174, 255};
const Rgba gold{192, 152, 80, 255};
const Rgba cream{242, 230, 200, 255};
const Rgba brown_ink{58, 42, 24, 255};
const Rgba button_normal{104, 70, 42, 255};
const Rgba button_hover{132, 92, 56, 255};
const Rgba button_pressed{64, 42, 26, 255};
const Rgba button_disabled{62, 60, 58, 255};
const Rgba button_selected{150, 108, 40, 255};
const Rgba on_normal{40, 100, 92, 255};
const Rgba on_hover{60, 130, 120, 255};
const Rgba on_pressed{26, 70, 64, 255};

std::vector<std::string> words_of(const std::string& key) {
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t i = 0; i <= key.size(); ++i)
    if (i == key.size() || key[i] == '_') {
      if (i > start) words.push_back(key.substr(start, i - start));
      start = i + 1;
    }
  return words;
}

bool has(const std::vector<std::string>& words, const char* w) {
  return std::find(words.begin(), words.end(), w) != words.end();
}

bool starts(const std::string& key, const char* prefix) { return key.rfind(prefix, 0) == 0; }

// A colour named by a word of the key, for the pictures that come in colours.
bool named_colour(const std::vector<std::string>& words, Rgba& out) {
  static const std::map<std::string, Rgba> colours = {
      {"red", {176, 56, 44, 255}},    {"green", {70, 140, 60, 255}},   {"yellow", {210, 172, 48, 255}},
      {"blue", {60, 100, 170, 255}},  {"gray", {128, 124, 118, 255}},  {"ghost", {190, 190, 200, 255}},
      {"black", {34, 30, 28, 255}},   {"white", {236, 232, 222, 255}}, {"import", {60, 100, 170, 255}},
      {"export", {176, 96, 44, 255}},
  };
  for (const std::string& w : words) {
    const auto it = colours.find(w);
    if (it != colours.end()) {
      out = it->second;
      return true;
    }
  }
  return false;
}

// A small shift of every channel, fixed by the name: pictures of one kind stay apart.
Rgba nudged(Rgba c, const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
  auto shift = [](uint8_t v, uint32_t bits) {
    const int d = int(bits % 15) - 7;
    return uint8_t(std::clamp(int(v) + d, 0, 255));
  };
  return {shift(c.r, h), shift(c.g, h >> 8), shift(c.b, h >> 16), c.a};
}

Rgba lighter(Rgba c, float t) { return mix(c, Rgba{255, 255, 255, 255}, t); }

// The pictogram a key's words name, for buttons, icons and signs.
Mark mark_of(const std::string& key, const std::vector<std::string>& w) {
  // The adviser's tabs, in tab order: tutorial, prestige, goods, trade map, objectives, supply tree.
  if ((starts(key, "hudt_advisor_") || starts(key, "adv_tab_")) && w.size() >= 3) {
    const char n = w[2][0];
    static const Mark tabs[6] = {Mark::book, Mark::laurel, Mark::chart, Mark::map, Mark::scroll, Mark::tree};
    if (n >= '1' && n <= '6') return tabs[n - '1'];
  }
  // The statistics page's column heads: in each group the amount, the share of the capacity used
  // and the capacity, then the balance; and its two year buttons, last year and this one. Each
  // takes the pictogram of what its column holds, not of the words in its name, which are the same
  // for the three heads of a group (a crate) and the two year buttons (a clock).
  if (starts(key, "advs_icon_") && w.size() >= 3) {
    static const std::map<std::string, Mark> heads = {
        {"a", Mark::crate}, {"b", Mark::chart}, {"c", Mark::column}, {"sum", Mark::scales}};
    const auto it = heads.find(w[2]);
    if (it != heads.end()) return it->second;
  }
  if (starts(key, "advs_year_last")) return Mark::arrow_left;
  if (starts(key, "advs_year_current")) return Mark::clock;
  // The warehouse's column heads over its goods, its local-use buttons and its caravan buttons,
  // which show a house and a cart, so that each head tells its column from the others.
  if (key == "ware_header_icon_b") return Mark::house;
  if (key == "ware_header_icon_c") return Mark::cart;
  if (starts(key, "alert_")) {
    static const std::map<std::string, Mark> alerts = {
        {"alert_employees", Mark::no_worker},
        {"alert_imex", Mark::crate},
        {"alert_route_missing", Mark::route_missing},
        {"alert_route_changed", Mark::route_changed},
        {"alert_agros", Mark::field},
        {"alert_path", Mark::road_sign},
        {"alert_pollamen", Mark::smoke},
        {"alert_stopped", Mark::stop},
    };
    const auto it = alerts.find(key);
    return it == alerts.end() ? Mark::none : it->second;
  }
  // The buttons that fold the objectives panel and the population bar away and back: as bare
  // plates they read as empty boxes.
  if (has(w, "arrow") || has(w, "resize") || has(w, "max") || has(w, "floor") || has(w, "dir") || has(w, "speed") ||
      starts(key, "hudt_population_button")) {
    if (has(w, "up")) return Mark::arrow_up;
    if (has(w, "down")) return Mark::arrow_down;
    if (has(w, "left") || has(w, "last")) return Mark::arrow_left;
    if (has(w, "right") || has(w, "product") || has(w, "cons")) return Mark::arrow_right;
  }
  if (has(w, "scroll") && (has(w, "up") || has(w, "down"))) return has(w, "up") ? Mark::arrow_up : Mark::arrow_down;
  if (has(w, "range") && (has(w, "up") || has(w, "down"))) return has(w, "up") ? Mark::arrow_up : Mark::arrow_down;
  if (key == "port_button_map") return Mark::map;
  static const std::vector<std::pair<const char*, Mark>> by_word = {
      {"plus", Mark::plus},
      {"minus", Mark::minus},
      {"close", Mark::cross},
      {"lock", Mark::lock},
      {"pause", Mark::pause},
      {"esc", Mark::menu},
      {"pollution", Mark::smoke},
      {"amenity", Mark::flower},
      {"keep", Mark::pin},
      {"remove", Mark::cross},
      {"grid", Mark::grid},
      {"others", Mark::dots},
      {"copy", Mark::copy},
      {"cut", Mark::cross},
      {"undo", Mark::arrow_left},
      {"redo", Mark::arrow_right},
      {"flag", Mark::flag},
      {"shield", Mark::shield},
      {"hire", Mark::person},
      {"fire", Mark::no_worker},
      {"transport", Mark::cart},
      {"production", Mark::hammer},
      {"service", Mark::temple},
      {"farmer", Mark::wheat},
      {"shepherd", Mark::field},
      {"caravan", Mark::cart},
      {"clock", Mark::clock},
      {"swap", Mark::route_changed},
      {"vis", Mark::eye},
      {"finish", Mark::tick},
      {"manual", Mark::book},
      {"maual", Mark::book},
      {"template", Mark::scroll},
      {"tmpl", Mark::scroll},
      // The main menu's links, right to left: pictures, saves, log, the game's folder, read-me.
      {"instagram", Mark::camera},
      {"reddit", Mark::folder},
      {"facebook", Mark::scroll},
      {"twitter", Mark::house},
      {"discord", Mark::book},
      {"modding", Mark::wrench},
      {"back", Mark::arrow_left},
      {"trade", Mark::scales},
      {"requests", Mark::scroll},
      {"relation", Mark::people},
      {"demand", Mark::crate},
      {"home", Mark::house},
      {"show", Mark::eye},
      {"hide", Mark::minus},
      {"local", Mark::house},
      {"empty", Mark::cross},
      {"money", Mark::coin},
      {"coins", Mark::coin},
      {"coin", Mark::coin},
      {"planet", Mark::sun},
      {"goods", Mark::crate},
      {"balance", Mark::scales},
      {"time", Mark::clock},
      {"question", Mark::ring},
      {"agro", Mark::wheat},
      {"ware", Mark::crate},
      {"year", Mark::clock},
      {"tool1", Mark::trowel},
      {"tool2", Mark::grid},
      {"tool3", Mark::cross},
      {"tool4", Mark::route_changed},
      {"tool5", Mark::eye},
      {"cloud", Mark::tick},
      {"icon", Mark::crate},
  };
  for (const auto& [word, mark] : by_word)
    if (has(w, word)) return mark;
  return Mark::none;
}

// Pictures that stand alone as icons (a coin, the goods, a clock, a shield), as against the plates
// and rows whose words happen to name a pictogram.
bool icon_like(const std::string& key, const std::vector<std::string>& w) {
  if (has(w, "icon") || has(w, "arrow") || has(w, "dir") || has(w, "question")) return true;
  static const char* const icons[] = {"hudb_coins",   "hudt_planet",       "adva_red_goods",    "adva_green_goods",
                                      "adva_balance", "adva_request_time", "card_farmer_clock", "mn_shield",
                                      "tmpl_shield",  "tmpl_tmpl",         "ls_cloud_check",    "hudb_pollution",
                                      "hudb_amenity", "card_flag",         "hudb_tool_",        "hudc_remove",
                                      "hudc_last",    "hudc_copy",         "hudc_cut"};
  for (const char* i : icons)
    if (starts(key, i)) return true;
  return false;
}

// The pictures drawn as dark walnut: the bars, headers, title plates and the decorations of the
// map screen, where the interface writes in cream and gold.
bool dark_part(const std::string& key, const std::vector<std::string>& w) {
  static const char* const dark_prefixes[] = {"hudt_",      "hudb_", "hudc_",  "hudm_", "hudp_",      "hude_",
                                              "hudo_",      "tut_",  "guide_", "diag_", "mmap_",      "mfin_",
                                              "info_help_", "vic_",  "tool_",  "beta_", "map_border", "cmm_map_border"};
  for (const char* p : dark_prefixes)
    if (starts(key, p)) return true;
  static const char* const dark_words[] = {"header", "title", "ribbon", "corner", "top",  "bottom", "decor", "tooltip",
                                           "stripe", "ornt",  "banner", "wall",   "left", "right",  "bar"};
  for (const char* d : dark_words)
    if (has(w, d)) return true;
  return key == "popup_background_e" || key == "loading_progress" || key == "set_section_gradient" ||
         key == "mn_section";
}

// Plates under dark text that the word rules above would paint dark.
bool light_exception(const std::string& key) {
  static const char* const light[] = {"cms_subtitle",
                                      "ls_board_top",
                                      "ls_board_bottom_save",
                                      "ls_board_bottom_load",
                                      "mbo_board_bottom",
                                      "ev_bottom",
                                      "ev_left",
                                      "ev_right",
                                      "adva_panel_top",
                                      "adva_panel_bottom",
                                      "mnwa_goods_bar",
                                      "port_goods_bar",
                                      "ware_goods_bar",
                                      "hudt_obj_top",
                                      "hudt_obj_middle",
                                      "hudt_obj_bottom",
                                      "card_goods_selection_top",
                                      "card_goods_selection_bottom"};
  for (const char* l : light)
    if (key == l) return true;
  // The trade map's panels write dark text on their headers.
  return starts(key, "adva_") && key.find("header") != std::string::npos;
}

// The look of a picture before the exceptions of ui_look.
Ui_Look look_of(const std::string& full_key, int frame, int frames, bool (*kin)(const std::string& key)) {
  Ui_Look look;
  look.frame = frame;
  look.frames = frames;
  const std::string name = frames > 1 ? full_key + "_" + std::to_string(frame) : full_key;
  // The state is the key's last word; the rest names the thing.
  std::vector<std::string> w = words_of(full_key);
  std::string key = full_key;
  const std::string last = w.empty() ? "" : w.back();
  static const std::map<std::string, Ui_State> states = {{"h", Ui_State::hover},         {"hover", Ui_State::hover},
                                                         {"ih", Ui_State::hover},        {"ah", Ui_State::hover},
                                                         {"p", Ui_State::pressed},       {"press", Ui_State::pressed},
                                                         {"pressed", Ui_State::pressed}, {"i", Ui_State::disabled},
                                                         {"d", Ui_State::disabled},      {"s", Ui_State::selected}};
  const auto state = states.find(last);
  if (state != states.end() && w.size() > 1) {
    look.state = state->second;
    key = full_key.substr(0, full_key.size() - last.size() - 1);
    w.pop_back();
  }
  if (last == "a" || last == "ah" || has(w, "active") || has(w, "selected")) look.on = true;
  // Toggles switched off keep the ordinary look; only a button that cannot be used turns grey.
  if (last == "i" && starts(key, "mn_")) look.state = Ui_State::normal;
  if (last == "ih") look.on = false;
  look.mark = mark_of(key, w);
  // The selected adviser tab rises 14 pixels above the others; the page's title is centred two
  // pixels above its top edge, so the plate starts where the other tabs do.
  if (starts(key, "adv_tab_") && look.state == Ui_State::selected) look.clear_top = 14.0f / 64.0f;
  // The briefing's ornament under the map, which the play button's left end covers: its top 40
  // pixels lie over the frame's lower edge and are left clear, so that the frame stays whole.
  if (key == "ms_lions") look.clear_top = 40.0f / 110.0f;
  // The loading screen writes its line centred on the bar's top edge: the bar's plate starts below
  // the line, so that the line stands whole over the landscape.
  if (key == "loading_bar") look.clear_top = 14.0f / 68.0f;
  // The quay's goods columns stand 223 apart and their heads 210 wide, 7 in from the column's left:
  // the button that adds or removes a column, right of a head, reaches 7 into the next column's
  // head, which would cover it. That head's left end, where nothing is written, is left clear.
  if (key == "port_header") look.clear_left = 10;
  const bool button = kin(key + "_h") || kin(key + "_hover") || kin(key + "_p") || kin(key + "_press") ||
                      kin(key + "_ih") || has(w, "button") || starts(key, "hudt_advisor_") || starts(key, "adv_tab_");

  // The pictures that are not plates.
  if (full_key == "popup_background_invisible") {
    look.shape = Ui_Shape::clear;
    look.mark = Mark::none;
    return look;
  }
  if (full_key == "intro_logo" || full_key == "main_logo") {
    look.shape = Ui_Shape::title;
    look.fill = full_key == "intro_logo" ? Rgba{44, 62, 92, 255} : nudged(walnut, name);
    look.ink = Rgba{232, 192, 96, 255};
    look.lettering = game_title;
    look.over_landscape = full_key == "intro_logo";
    look.mark = Mark::none;
    return look;
  }
  if (full_key == "main_background" || full_key == "loading_background" || full_key == "mbo_bg") {
    look.shape = Ui_Shape::landscape;
    look.fill = full_key == "main_background"      ? Rgba{44, 62, 92, 255}
                : full_key == "loading_background" ? Rgba{34, 46, 70, 255}
                                                   : Rgba{56, 60, 80, 255};
    look.ink = gold;
    look.mark = Mark::none;
    return look;
  }
  Rgba colour{};
  const bool coloured = named_colour(w, colour);
  if (starts(key, "range_") || key == "guide_area" || key == "info_layer_base" || key == "mn_scene_floor" ||
      key == "mn_scene_remove") {
    look.shape = Ui_Shape::diamond;
    look.mark = Mark::none;
    look.fill = has(w, "agro")                                ? Rgba{200, 170, 60, 255}
                : has(w, "port")                              ? Rgba{60, 110, 180, 255}
                : key == "guide_area"                         ? gold
                : key == "range_check_no" || has(w, "remove") ? Rgba{176, 56, 44, 255}
                : key == "range_check_yes"                    ? Rgba{70, 150, 60, 255}
                : key == "info_layer_base"                    ? parchment
                                                              : Rgba{70, 150, 150, 255};
    if (key == "range_check_yes") look.mark = Mark::tick;
    if (key == "range_check_no" || key == "mn_scene_remove") look.mark = Mark::cross;
    look.fill = nudged(look.fill, name);
    look.ink = cream;
    return look;
  }
  if (starts(key, "alert_") || starts(key, "tut_alert") || starts(key, "tut_disappear") || key == "tut_inactive" ||
      key == "mn_scene_info" || starts(key, "advt_circle") || starts(key, "adva_marker") || key == "merr_mark") {
    look.shape = Ui_Shape::sign;
    if (starts(key, "tut_")) look.mark = Mark::book;
    if (key == "mn_scene_info") look.mark = Mark::ring;
    if (key == "merr_mark") look.mark = Mark::stop;
    if (starts(key, "adva_marker"))
      look.mark = has(w, "no") ? Mark::cross : key == "adva_marker_home" ? Mark::house : Mark::ring;
    if (starts(key, "advt_circle")) look.mark = Mark::none;
    Rgba base = coloured ? colour : key == "tut_inactive" ? button_disabled : walnut;
    if (starts(key, "adva_marker") && look.on) base = on_normal;
    if (look.state == Ui_State::hover) base = lighter(base, 0.2f);
    if (look.state == Ui_State::pressed) base = darker(base, 0.7f);
    look.fill = nudged(base, name);
    look.ink = cream;
    return look;
  }
  if (starts(key, "cursor_") || starts(key, "mn_pin") || starts(key, "mn_scene_arrow")) {
    look.shape = Ui_Shape::loose;
    look.mark = starts(key, "cursor_") ? Mark::pointer : starts(key, "mn_pin") ? Mark::pin : Mark::arrow_down;
    look.fill = Rgba{0, 0, 0, 0};
    look.ink = look.state == Ui_State::hover ? Rgba{255, 236, 160, 255} : cream;
    if (key == "cursor_remove") look.ink = Rgba{240, 110, 90, 255};
    if (key == "cursor_checkpoint") look.ink = Rgba{140, 220, 120, 255};
    return look;
  }

  // Plates, bands and buttons. A plate shows a pictogram only when it is an icon of its own.
  if (!button && !icon_like(key, w)) look.mark = Mark::none;
  // The buttons that carry dark text (the briefing's choices, the settings' buttons and key
  // bindings) are light, the map choices with their pictogram under the label.
  if (starts(key, "ms_difficulty") || starts(key, "ms_map_") || starts(key, "set_key") || starts(key, "set_button")) {
    look.shape = Ui_Shape::button;
    const Rgba base = look.state == Ui_State::hover      ? Rgba{244, 234, 206, 255}
                      : look.state == Ui_State::pressed  ? Rgba{192, 170, 128, 255}
                      : look.state == Ui_State::disabled ? Rgba{172, 168, 160, 255}
                      : look.on                          ? Rgba{236, 206, 120, 255}
                                                         : Rgba{222, 204, 162, 255};
    look.fill = nudged(base, name);
    look.ink = brown_ink;
    look.mark = starts(key, "ms_map_city") ? Mark::house : starts(key, "ms_map_empty") ? Mark::field : Mark::none;
    look.mark_high = true;
    return look;
  }
  if (button) {
    look.shape = Ui_Shape::button;
    Rgba base = look.on ? on_normal : button_normal;
    switch (look.state) {
      case Ui_State::normal:
        break;
      case Ui_State::hover:
        base = look.on ? on_hover : button_hover;
        break;
      case Ui_State::pressed:
        base = look.on ? on_pressed : button_pressed;
        break;
      case Ui_State::disabled:
        base = button_disabled;
        break;
      case Ui_State::selected:
        base = button_selected;
        break;
    }
    // A tick box shows its tick only when ticked.
    if (has(w, "check") || has(w, "checkbox")) {
      look.mark = look.on ? Mark::tick : Mark::none;
      if (!look.on && look.state != Ui_State::disabled) base = mix(base, parchment, 0.75f);
    }
    if (coloured && !has(w, "check")) base = mix(base, colour, 0.6f);
    look.fill = nudged(base, name);
    look.ink = look.state == Ui_State::disabled ? Rgba{150, 144, 132, 255}
               : (has(w, "check") && !look.on)  ? brown_ink
                                                : cream;
    return look;
  }
  const bool line = has(w, "line") || has(w, "sline") || has(w, "separator") || has(w, "bezier") ||
                    has(w, "horizontal") || has(w, "vertical") || has(w, "hor") || has(w, "vert");
  // The settings' section headers write gold on their gradient: it stays an opaque walnut band.
  if ((has(w, "gradient") || has(w, "shadow") || has(w, "hatch") || key == "mmap_cover" || key == "ms_black_back") &&
      key != "set_section_gradient") {
    look.shape = Ui_Shape::veil;
    look.fill = nudged(coloured ? colour : walnut, name);
    look.fill.a = 70;
    look.ink = gold;
    return look;
  }
  if (line) {
    look.shape = Ui_Shape::band;
    look.fill = nudged(coloured ? colour : gold, name);
    look.ink = gold;
    return look;
  }
  look.shape = Ui_Shape::plate;
  // The menu boards write their title in gold across their top: a walnut band carries it.
  look.title_band = key == "mbo_board" || key == "auth_board";
  // The load and save board writes its title 87 below its top, past the top piece's usual 80 rows:
  // the piece is 120 high and holds the band under the title.
  if (key == "ls_board_top") {
    look.title_band = true;
    look.band_from = 62;
    look.band_to = 112;
    look.band_of = 120;
  }
  if (key == "ls_board_middle" || key == "mbo_board_middle") look.open_sides = open_top | open_bottom;
  const bool dark = dark_part(key, w) && !light_exception(key);
  Rgba base = dark ? walnut : parchment;
  if (coloured) base = mix(base, colour, dark ? 0.6f : 0.5f);
  if (look.on) base = dark ? mix(base, on_normal, 0.5f) : lighter(base, 0.4f);
  if (look.state == Ui_State::hover) base = dark ? lighter(base, 0.15f) : lighter(base, 0.35f);
  if (look.state == Ui_State::pressed) base = darker(base, 0.85f);
  look.fill = nudged(base, name);
  look.ink = dark ? gold : Rgba{150, 116, 72, 255};
  if (key == "hudt_total_population" || key == "hudt_left_number") {
    look.mark = key == "hudt_total_population" ? Mark::people : Mark::none;
    look.mark_left = true;
    look.ink = cream;
  }
  return look;
}
}  // namespace

Ui_Look ui_look(const std::string& full_key, int frame, int frames, bool (*kin)(const std::string& key)) {
  Ui_Look look = look_of(full_key, frame, frames, kin);
  // The prestige page's backdrop lies under its tables, behind the texts of all three sections: it
  // is drawn clear. It keeps the fill its plate would have, which the overview sheet's painter
  // counts as taken, so the fills of the pictures after it stay as they are.
  if (full_key == "advc_background") look.shape = Ui_Shape::clear;
  // The briefing lays its shade from the middle of its choice buttons to the board's corner, over
  // the board's rim: a visible shade there reads as a smudge, so it is drawn clear too.
  if (full_key == "ms_black_back") look.shape = Ui_Shape::clear;
  // A notice's decorations part its picture, title, text and buttons, the objectives page's head
  // piece stands above the mission's intro, the supply tree's heads part its levels and the escape
  // menu has one above and one below its buttons: a solid bar there would read as an empty field,
  // so they are rules.
  // The briefing's plate under the map, half under the play button, read as an empty box: it is a
  // rule as well, and so is the adviser window's piece above its title bar, an empty band there,
  // and the trade map's head over a city's view, where nothing is written.
  if (full_key.rfind("ev_decor_", 0) == 0 || full_key == "ms_intro_top" || full_key == "advt_header" ||
      full_key == "hude_top" || full_key == "hude_bottom" || full_key == "ms_lions" || full_key == "adv_decor" ||
      full_key == "adva_city_header")
    look.shape = Ui_Shape::ornament;
  // The two shoulders beside the selected adviser tab hang below the row of tab buttons, over the
  // page: solid, they read as stray plates under the buttons, so they are drawn clear.
  if (full_key == "adv_tab_left" || full_key == "adv_tab_right") look.shape = Ui_Shape::clear;
  // The open building menu's highlight stands above and left of its icon, beside the first card:
  // solid, it reads as an empty card. The lit icon the bar draws with it shows which menu is open.
  if (full_key == "hudb_highlight") look.shape = Ui_Shape::clear;
  // The build bar's icons stand between wall pieces: as plain plates the pieces read as empty
  // cells beside each icon.
  if (full_key == "hudb_wall" || full_key == "hudb_wall_red") look.masonry = true;
  // A notice's two corner pieces below its top bar and its bottom piece, which comes below its last
  // decoration, hold nothing: as plates they read as two stray squares and an empty strip under the
  // notice. They keep their fills, so that the fills made after theirs stay as they are.
  if (full_key == "ev_left" || full_key == "ev_right" || full_key == "ev_bottom") look.shape = Ui_Shape::clear;
  // An empty job slot shows a faint plus, the place where a job can be hired, rather than reading as
  // a blank card.
  if (full_key == "card_empty") {
    look.mark = Mark::plus;
    look.ink = darker(look.fill, 0.85f);
  }
  // The top bar's lower centre is two pieces laid side by side: as two plates each with its own rim
  // they read as two empty boxes under the bar.
  if (full_key == "hudt_bottom_center_left") {
    look.joined = -1;
    look.open_sides = open_right;
  }
  if (full_key == "hudt_bottom_center_right") {
    look.joined = 1;
    look.open_sides = open_left;
  }
  // The population bar is a left end, a middle stretched to the number of resident kinds and a
  // right end: as three plates each with its own rim the ends read as two empty boxes.
  if (full_key == "hudt_population_left") look.open_sides = open_right;
  if (full_key == "hudt_population_middle") look.open_sides = open_left | open_right;
  if (full_key == "hudt_population_right") look.open_sides = open_left;
  // The objectives panel is a top piece, a middle stretched to its rows and a bottom piece, and its
  // first row stands across the joint of the top and the middle: rims there strike through the row.
  if (full_key == "hudt_obj_top") look.open_sides = open_bottom;
  if (full_key == "hudt_obj_middle") look.open_sides = open_top | open_bottom;
  if (full_key == "hudt_obj_bottom") look.open_sides = open_top;
  // A scroll bar whose list fits shows its thumb in the middle of the track: drawn, it reads as a
  // thumb to drag. Clear, the bare track and the grey arrows show that there is nothing to scroll.
  if (full_key == "popup_scroll_thumb_i") look.shape = Ui_Shape::clear;
  // The save board writes the save's name over its bottom piece, 445 wide and centred 34 below the
  // piece's top, in a room of its own that is clear: the piece shows the field it is typed into.
  if (full_key == "ls_board_bottom_save") {
    look.field[0] = 218;
    look.field[1] = 20;
    look.field[2] = 682;
    look.field[3] = 48;
  }
  // The quay window's plate behind its range flag hangs below the flag, half past the window's
  // bottom edge, where it reads as a stray box.
  if (full_key == "port_flag_bg") look.shape = Ui_Shape::clear;
  // The minimap's corner piece lies behind its zoom buttons, left of and above the frame's edges:
  // the part that shows past the buttons reads as a stray box.
  if (full_key == "mmap_corner") look.shape = Ui_Shape::clear;
  // The adviser buttons' column pieces are wider than the buttons and stand apart: as plates they
  // read as a row of small empty boxes beside the buttons.
  if (full_key == "hudt_advisor_top" || full_key == "hudt_advisor_midd" || full_key == "hudt_advisor_bottom")
    look.shape = Ui_Shape::clear;
  // The year's turning disc stands centred 26 below the screen's top, under the bar's strip: it is
  // a round sign large enough that its lower part shows below the strip, with its rim clear of the
  // month's name written on it. Its sun is faint, so that the name reads over its turning rays.
  if (full_key == "hudt_planet") {
    look.shape = Ui_Shape::sign;
    look.ink = lighter(look.fill, 0.2f);
  }
  // The settings' section heads write their title in gold at the band's left end; the controls'
  // head has its two column titles, dark, over the band's right part: the band fades out before them.
  if (full_key == "set_section_gradient") {
    look.fade_from = 0.4f;
    look.fade_to = 0.62f;
  }
  // A prestige pillar's shaft is its middle piece laid end to end: the joints have no rim.
  if (full_key == "advc_pillar_middle") look.open_sides = open_top | open_bottom;
  return look;
}

namespace {

// The rim and the bevel of a rectangle: the rim in `edge`, a light line inside the top and left
// sides and a dark one inside the bottom and right (the other way round when sunk).
void bevel(Canvas& c, Rgba fill, Rgba edge, bool sunk, int open = 0) {
  const int w = c.width(), h = c.height();
  const int rim = (w >= 40 && h >= 40) ? 2 : 1;
  const Rgba light = lighter(fill, 0.3f), shade = darker(fill, 0.7f);
  constexpr int far = 1 << 30;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int left = open & open_left ? far : x, right = open & open_right ? far : w - 1 - x;
      const int top = open & open_top ? far : y, bottom = open & open_bottom ? far : h - 1 - y;
      const int d = std::min({left, top, right, bottom});
      if (d < rim) {
        c.set(x, y, edge);
      } else if (d == rim) {
        const bool upper_left = d == left || d == top;
        c.set(x, y, (upper_left != sunk) ? light : shade);
      }
    }
}

void landscape(Canvas& c, Rgba sky, bool with_sun) {
  const int w = c.width(), h = c.height();
  const float fw = float(w), fh = float(h);
  box(c, 0, 0, w, h, sky);
  const Rgba far_hills = mix(sky, Rgba{90, 110, 120, 255}, 0.45f);
  const Rgba near_hills = Rgba{52, 86, 58, 255};
  const Rgba meadow = Rgba{70, 110, 60, 255};
  const Rgba river = Rgba{80, 120, 170, 255};
  if (with_sun) disc(c, {fw * 0.8f, fh * 0.2f}, fh * 0.07f, fh * 0.07f, Rgba{240, 200, 120, 255});
  // Far hills on both flanks, leaving the sky open in the middle left where the menu stands.
  polygon(
      c,
      {{fw * 0.55f, fh * 0.74f}, {fw * 0.72f, fh * 0.5f}, {fw * 0.86f, fh * 0.58f}, {fw, fh * 0.46f}, {fw, fh * 0.74f}},
      far_hills, false);
  polygon(c, {{0, fh * 0.62f}, {fw * 0.1f, fh * 0.58f}, {fw * 0.2f, fh * 0.74f}, {0, fh * 0.74f}}, far_hills, false);
  // The valley floor, a nearer ridge and the river winding towards the viewer.
  box(c, 0, int(fh * 0.74f), w, h, meadow);
  polygon(c, {{fw * 0.6f, fh}, {fw * 0.78f, fh * 0.8f}, {fw, fh * 0.76f}, {fw, fh}}, near_hills, false);
  polygon(c, {{fw * 0.44f, fh * 0.74f}, {fw * 0.5f, fh * 0.74f}, {fw * 0.36f, fh}, {fw * 0.2f, fh}}, river, false);
  // A few trees along the river.
  for (float u : {0.12f, 0.17f, 0.58f, 0.66f, 0.9f}) {
    const float x = fw * u, y = fh * 0.8f + fh * 0.06f * std::fabs(std::sin(u * 40));
    line(c, {x, y}, {x, y - fh * 0.03f}, Rgba{60, 40, 26, 255}, std::max(2.0f, fh / 300));
    disc(c, {x, y - fh * 0.05f}, fh * 0.025f, fh * 0.03f, Rgba{40, 76, 44, 255});
  }
}

}  // namespace

void draw_ui(Canvas& c, const Ui_Look& look) {
  if (look.fade_to > 0.0f) {
    Ui_Look whole = look;
    whole.fade_to = 0.0f;
    draw_ui(c, whole);
    const float w = static_cast<float>(c.width());
    for (int x = 0; x < c.width(); ++x) {
      const float at = (static_cast<float>(x) + 0.5f) / w;
      const float keep = std::clamp((look.fade_to - at) / (look.fade_to - look.fade_from), 0.0f, 1.0f);
      for (int y = 0; y < c.height(); ++y) {
        Rgba p = c.get(x, y);
        p.a = static_cast<uint8_t>(static_cast<float>(p.a) * keep);
        c.set(x, y, p);
      }
    }
    return;
  }
  // The columns at the left end and the rows at the top that stay clear: the look is drawn into
  // the rest.
  const int x0 = look.clear_left > 0 && look.clear_left < c.width() ? look.clear_left : 0;
  const int clear_y = static_cast<int>(look.clear_top * static_cast<float>(c.height()));
  const int y0 = clear_y > 0 && clear_y < c.height() ? clear_y : 0;
  if (x0 > 0 || y0 > 0) {
    Canvas rest(c.width() - x0, c.height() - y0);
    Ui_Look inner = look;
    inner.clear_left = 0;
    inner.clear_top = 0.0f;
    draw_ui(rest, inner);
    for (int y = 0; y < rest.height(); ++y)
      for (int x = 0; x < rest.width(); ++x) c.set(x + x0, y + y0, rest.get(x, y));
    return;
  }
  const int w = c.width(), h = c.height();
  const bool small = w <= 8 || h <= 8;
  switch (look.shape) {
    case Ui_Shape::clear:
      return;
    case Ui_Shape::band:
    case Ui_Shape::veil:
      box(c, 0, 0, w, h, look.fill);
      return;
    case Ui_Shape::landscape:
      landscape(c, look.fill, true);
      return;
    case Ui_Shape::ornament: {
      // A gold rule across the middle, fading towards its ends, and a diamond in the fill at its
      // centre with a gold rim.
      const int mid = h / 2, r = std::max(3, h / 3);
      for (int x = 0; x < w; ++x) {
        const float from_end = std::min(x, w - 1 - x) / std::max(1.0f, w * 0.2f);
        Rgba ink = look.ink;
        ink.a = static_cast<uint8_t>(255.0f * std::min(1.0f, from_end));
        c.set(x, mid - 1, ink);
        c.set(x, mid, ink);
      }
      for (int y = mid - r; y <= mid + r; ++y)
        for (int x = w / 2 - r; x <= w / 2 + r; ++x) {
          const int d = std::abs(x - w / 2) + std::abs(y - mid);
          if (d < r) c.set(x, y, look.fill);
          else if (d == r) c.set(x, y, look.ink);
        }
      return;
    }
    case Ui_Shape::title: {
      const Rgba shadow{20, 14, 10, 255};
      if (!look.over_landscape) {
        // The banner of the main menu: a walnut plate with a gold rim and the name in gold.
        box(c, 0, 0, w, h, look.fill);
        bevel(c, look.fill, look.ink, false);
        c.title_in(look.lettering, look.ink, shadow, w / 8, h / 4, w - w / 8, h * 3 / 4);
      } else {
        // The intro: the name over the valley under the evening sky, its upper left left open.
        landscape(c, look.fill, false);
        c.title_in(look.lettering, look.ink, shadow, w / 6, h * 44 / 100, w - w / 6, h * 64 / 100);
      }
      return;
    }
    case Ui_Shape::diamond: {
      c.framed_diamond(look.fill);
      const int m = std::min(w, h) / 4;
      draw_mark(c, look.mark, look.ink, w / 2 - m, h / 2 - m, w / 2 + m, h / 2 + m);
      return;
    }
    case Ui_Shape::sign: {
      const float r = std::min(w, h) / 2.0f - 1.0f;
      const Pt m{w / 2.0f, h / 2.0f};
      // A pulse through an animation's frames: the rim brightens and fades.
      const float pulse =
          look.frames > 1 ? 0.5f + 0.5f * std::sin(6.28318f * float(look.frame - 1) / look.frames) : 0.5f;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const float d = std::hypot(x + 0.5f - m.x, y + 0.5f - m.y);
          if (d <= r)
            c.set(x, y, d > r - std::max(1.5f, r / 8) ? mix(gold, Rgba{255, 240, 190, 255}, pulse) : look.fill);
        }
      const int k = int(r * 0.7f);
      draw_mark(c, look.mark, look.ink, int(m.x) - k, int(m.y) - k, int(m.x) + k, int(m.y) + k);
      return;
    }
    case Ui_Shape::loose: {
      // The mark twice: a dark copy a pixel down and right, so it reads on any ground.
      draw_mark(c, look.mark, Rgba{20, 16, 12, 255}, 1, 1, w + 1, h + 1);
      draw_mark(c, look.mark, look.ink, 0, 0, w, h);
      return;
    }
    case Ui_Shape::plate:
    case Ui_Shape::button: {
      box(c, 0, 0, w, h, look.fill);
      if (small) return;
      if (look.title_band) {
        // With a gold line along each edge.
        const int y0 = h * look.band_from / look.band_of, y1 = h * look.band_to / look.band_of;
        box(c, 24, y0, w - 24, y1, walnut);
        box(c, 24, y0, w - 24, y0 + 2, gold);
        box(c, 24, y1 - 2, w - 24, y1, gold);
      }
      if (look.masonry) {
        // Three courses of stones parted by joints in a darker mortar, each course's joints set
        // half a stone off the last one's.
        const Rgba mortar = darker(look.fill, 0.7f);
        const int course = h / 3;
        for (int k = 1; k < 3; ++k) box(c, 0, k * course - 1, w, k * course + 1, mortar);
        for (int k = 0; k < 3; ++k) {
          const int stone = w * 9 / 26, shift = k % 2 == 1 ? stone / 2 : 0;
          for (int x = stone - shift; x < w; x += stone) box(c, x, k * course, x + 2, (k + 1) * course, mortar);
        }
      }
      const bool is_button = look.shape == Ui_Shape::button;
      const Rgba edge =
          is_button ? (look.state == Ui_State::disabled ? Rgba{110, 104, 96, 255} : gold) : darker(look.fill, 0.55f);
      bevel(c, look.fill, edge, look.state == Ui_State::pressed, look.open_sides);
      if (look.field[2] > 0) {
        // A lighter field with a sunk rim: shade along its top and left, light along the rest.
        const int x0 = look.field[0], y0 = look.field[1], x1 = look.field[2], y1 = look.field[3];
        box(c, x0, y0, x1, y1, lighter(look.fill, 0.35f));
        box(c, x0, y0, x1, y0 + 2, darker(look.fill, 0.6f));
        box(c, x0, y0, x0 + 2, y1, darker(look.fill, 0.6f));
        box(c, x0, y1 - 1, x1, y1, lighter(look.fill, 0.6f));
        box(c, x1 - 1, y0, x1, y1, lighter(look.fill, 0.6f));
      }
      if (look.joined != 0) {
        const bool left_half = look.joined < 0;
        // The diamond's middle lies on the joint, between the halves' last and first columns.
        const int mid = h / 2, r = h / 3;
        for (int y = mid - r; y <= mid + r; ++y)
          for (int x = 0; x < w; ++x) {
            const int d = (left_half ? w - 1 - x : x) + std::abs(y - mid);
            if (d <= r) c.set(x, y, d >= r - 2 ? look.ink : lighter(look.fill, 0.25f));
          }
      }
      if (is_button && w >= 20 && h >= 20) {
        // Rounded corners: the corner pixels stay clear.
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) c.set(x, y, Rgba{0, 0, 0, 0});
      }
      // A plate far wider than high is a row: a pictogram in its middle would sit under its text.
      if (look.mark != Mark::none && (is_button || look.mark_left || w <= 3 * h)) {
        const int side = std::min(w, h);
        const int pad = std::max(2, side / 7);
        if (look.mark_high)
          draw_mark(c, look.mark, look.ink, w / 2 - h * 19 / 100, h * 16 / 100, w / 2 + h * 19 / 100, h * 53 / 100);
        else if (look.mark_left)
          draw_mark(c, look.mark, look.ink, pad, pad, side - pad, h - pad);
        else
          draw_mark(c, look.mark, look.ink, (w - side) / 2 + pad, (h - side) / 2 + pad, (w + side) / 2 - pad,
                    (h + side) / 2 - pad);
      }
      return;
    }
  }
}

}  // namespace content
