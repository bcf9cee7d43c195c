// The city prestige page: the population, revenue and monument sections with their boxes, the
// total, and the three pillars, each rebuilt only when its whole value changes.
#include "advisers/adviser_city.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "advisers/adviser.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_console.h"
#include "defs/a_mission.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_prestige.h"
#include "defs/a_resident.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "monuments/monument.h"
#include "sets/game_data.h"

using namespace popup_parts;

namespace {
// These go into tooltip_type_ of the question marks. The house level and prestige kinds come with
// the resident's index as text, the revenue kind with an empty argument.
constexpr int revenue_tooltip = 11;
constexpr int house_level_tooltip = 12;
constexpr int prestige_tooltip = 13;

const A_Prestige* mission_prestige() {
  const Tile_Scene* map = tscene();
  return map && map->mission_ ? map->mission_->prestige_ : nullptr;
}

// A length at the interface scale added to a coordinate, truncated once.
int plus(int at, float length) { return static_cast<int>(static_cast<float>(at) + length * scale()); }

// A text item in the style, aligned horizontally as asked and centred vertically.
Z_Ui_Text_Item* add_label(Z_Ui_Item& parent, Z_Point at, Z_Font_Style A_Font::*member, int h_align,
                          const std::string& shown = {}) {
  auto made = label(at, member, h_align);
  // Value labels are created without text and stay blank until refresh writes their numbers.
  if (!shown.empty()) show_text(*made, shown);
  return parent.add_child_as(std::move(made));
}

// A picture item with its picture's own alignment.
Z_Ui_Item* add_picture(Z_Ui_Item& parent, Z_Point at, const Z_Flat_Texture* texture, int h_align, int v_align) {
  auto item = picture(at, texture);
  item->set_alignment(h_align, v_align);
  return parent.add_child(std::move(item));
}

// The text wrapped to the width in the style; null without a font.
std::unique_ptr<Z_Flat_Texture> wrapped(const std::string& shown, Z_Font_Style A_Font::*member, int width) {
  const Z_Font_Style* font = style(member);
  if (!font || !font->font_ || shown.empty()) return nullptr;
  auto texture = make_flat_texture();
  if (!texture->create_styled_text(shown, *font, width)) return nullptr;
  return texture;
}

// A missing header text counts as height 0, so the layout closes up to its fixed spacing instead
// of failing.
int height_of(const std::unique_ptr<Z_Flat_Texture>& texture) { return texture ? size_of(texture.get()).y : 0; }

// The item joins the parent even without a texture. Alignment is set before update_bounds so that
// the bounds are taken with the centring applied.
void add_wrapped(Z_Ui_Item& parent, Z_Point at, std::unique_ptr<Z_Flat_Texture> texture) {
  auto item = std::make_unique<Z_Ui_Item>(at);
  if (texture) item->add_texture(std::move(texture), {0, 0});
  item->h_align_ = align_centre;
  item->v_align_ = align_centre;
  item->update_bounds();
  parent.add_child(std::move(item));
}

void add_section_title(Z_Ui_Scroll_Item& area, int y, std::string A_Locale::*title) {
  add_label(area, {scaled(50.0f), y}, &A_Font::advc_highlight, align_left, text(title));
  if (const Z_Flat_Texture* line = image(&A_Ui_Texture::advc_title_line))
    area.add_texture_ref(line, {scaled(30.0f), plus(y, 14.0f)});
}

// The mark carries no text of its own, only a kind and an argument. For resident rows the argument
// is the row index in decimal, so "4" means the fifth resident of all_residents_.
void add_question_mark(Z_Ui_Item& parent, Z_Point at, int kind, const std::string& argument) {
  Z_Ui_Item* mark = parent.add_child(picture(at, image(&A_Ui_Texture::advc_question_mark)));
  mark->tooltip_type_ = kind;
  mark->tooltip_text_ = argument;
}

// A monument check's look: the category's picture with the check over its lower-right corner.
std::unique_ptr<Z_Ui_Item> check_look(const Z_Flat_Texture* icon, const Z_Flat_Texture* check) {
  auto look = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  const Z_Point icon_size = size_of(icon);
  const Z_Point check_size = size_of(check);
  if (icon) look->add_texture_ref(icon, {0, 0});
  // Subtracting the sizes makes the lower-right corners meet: a 40 by 40 icon with a 16 by 16
  // check puts the check at (24, 24).
  if (check) look->add_texture_ref(check, {icon_size.x - check_size.x, icon_size.y - check_size.y});
  look->update_bounds();
  return look;
}
}  // namespace

// Lays the page out from top to bottom with y as a running cursor, and stores pointers to the
// texts that refresh fills later. The order of the sections matters, since each one starts from
// the y that the one before it left.
Adviser_City::Adviser_City(int tab) : Adviser_Tab(tab) {
  const float s = scale();
  const A_Prestige* prestige = mission_prestige();
  const Game_Data* data = Game_Data::instance_;
  const std::vector<A_Resident*> none;
  // The reference falls back to the local empty vector when there is no game data, so the loops
  // below simply do nothing and the page has no resident rows.
  const std::vector<A_Resident*>& residents = data ? data->all_residents_ : none;

  // The weights by resident id; a kind the record forgets counts once, and says so.
  for (const A_Resident* resident : residents) {
    float weight = 1.0f;
    bool found = false;
    if (prestige)
      for (size_t j = 0; j < prestige->residents_.size() && j < prestige->population_atoms_weights_.size(); ++j)
        if (prestige->residents_[j] == resident) {
          weight = prestige->population_atoms_weights_[j];
          found = true;
          break;
        }
    if (prestige && !found) {
      z_error() << "Missing prestige factor for resident atom '" << (resident ? resident->name() : std::string());
      z_error() << "Using the default 1.0";
    }
    // One weight is pushed per resident, found or not, because refresh reads prestige_factors_
    // with the same index as the text vectors. Skipping an entry would shift the weights of the
    // residents after it.
    prestige_factors_.push_back(weight);
  }

  const Tile_Scene* map = tscene();
  const int band = static_cast<int>(static_cast<float>(Adviser::panel_height(map ? map->size() : Z_Point{})) * s);
  auto scroll = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{0, scaled(10.0f)}, band, 10);
  // The raw pointer is taken while the local still owns the scroll item, because add_box works
  // through scroll_ before the item is handed to the page. It stays valid after the move.
  scroll_ = scroll.get();
  Z_Ui_Scroll_Item& area = *scroll;

  if (const A_Ui_Texture* record = data ? data->ui_texture_atom_ : nullptr)
    if (!record->advc_background.empty())
      if (auto background = create_string_ui_tex(record->advc_background))
        area.add_texture(std::move(background), scaled(220.0f, 70.0f));
  add_label(area, scaled(455.0f, 33.0f), &A_Font::advc_title, align_centre, text(&A_Locale::adv_city));

  // Residents.
  int y = scaled(70.0f);
  add_section_title(area, y, &A_Locale::advc_pres_title_population);
  {
    auto level_header = wrapped(text(&A_Locale::advc_pres_population_level), &A_Font::advc_text, scaled(120.0f));
    const int h = height_of(level_header);
    // The wrapped header decides the height of the heading row. At scale 1 with y at 70 and a
    // header 40 high, the row ends at 130, the headings are centred on 110 and the first resident
    // row lies at 155.
    const int hb = static_cast<int>(static_cast<float>(y + h) + 20.0f * s);
    const int yc = hb - h / 2;
    add_label(area, {scaled(90.0f), yc}, &A_Font::advc_text, align_centre,
              text(&A_Locale::advc_pres_population_population));
    add_wrapped(area, {scaled(215.0f), yc}, std::move(level_header));
    add_label(area, {scaled(315.0f), yc}, &A_Font::advc_text, align_centre,
              text(&A_Locale::advc_pres_population_prestige));
    y = plus(hb, 25.0f);
  }
  for (size_t i = 0; i < residents.size(); ++i) {
    const A_Resident* resident = residents[i];
    // The index doubles as the resident's id: it is the tooltip argument here and the number
    // refresh passes to game.population.
    const std::string id = std::to_string(i);
    Z_Ui_Item* icon = add_picture(area, {scaled(60.0f), y}, resident ? content_image(resident->icon_) : nullptr,
                                  align_left, align_centre);
    if (resident) icon->set_tooltip(resident->display_name());
    // Number columns are aligned right so that their last digits line up. The three vectors grow
    // together, one entry per row, and refresh walks them with a single index.
    population_texts_.push_back(add_label(area, {scaled(135.0f), y}, &A_Font::advc_text, align_right));
    level_texts_.push_back(add_label(area, {scaled(230.0f), y}, &A_Font::advc_text, align_right));
    add_question_mark(area, {scaled(232.0f), plus(y, -16.0f)}, house_level_tooltip, id);
    prestige_texts_.push_back(add_label(area, {scaled(335.0f), y}, &A_Font::advc_text, align_right));
    add_question_mark(area, {scaled(338.0f), plus(y, -16.0f)}, prestige_tooltip, id);
    y = plus(y, 30.0f);
  }
  // The box is added once the rows are in place and reaches back over them. With ten rows from
  // 155, y is now 455 and the box top is 455 - 300 - 25 = 130, just where the heading row ended.
  population_total_text_ = add_box(y, static_cast<int>(residents.size()));

  // Revenue.
  y = plus(y, 35.0f);
  add_section_title(area, y, &A_Locale::advc_pres_title_revenue);
  {
    auto average = wrapped(text(&A_Locale::advc_pres_revenue_average), &A_Font::advc_text, scaled(130.0f));
    auto current = wrapped(text(&A_Locale::advc_pres_revenue_current), &A_Font::advc_text, scaled(130.0f));
    // The two headings may wrap to different numbers of lines, so the taller one sets the row
    // height and both are centred on the same line.
    const int h = std::max(height_of(average), height_of(current));
    const int hb = static_cast<int>(static_cast<float>(y + h) + 20.0f * s);
    const int yc = hb - h / 2;
    add_wrapped(area, {scaled(130.0f), yc}, std::move(average));
    add_wrapped(area, {scaled(280.0f), yc}, std::move(current));
    y = plus(hb, 25.0f);
  }
  const Z_Flat_Texture* money = image(&A_Ui_Texture::hudt_icon_money);
  add_picture(area, {scaled(100.0f), y}, money, align_centre, align_centre);
  average_revenue_text_ = add_label(area, {scaled(160.0f), y}, &A_Font::advc_text, align_right);
  add_picture(area, {scaled(250.0f), y}, money, align_centre, align_centre);
  current_revenue_text_ = add_label(area, {scaled(310.0f), y}, &A_Font::advc_text, align_right);
  y = plus(y, 30.0f);
  revenue_prestige_text_ = add_box(y, 1);
  {
    // Repeats add_box's edges for a single row to centre the question mark on the box. A change to
    // the 30, 25 or -6 in add_box has to be made here too.
    const int top = static_cast<int>(static_cast<float>(y) - 30.0f * s - 25.0f * s);
    const int bottom = plus(y, -6.0f);
    add_question_mark(area, {scaled(418.0f), plus((top + bottom) / 2, -16.0f)}, revenue_tooltip, {});
  }

  // Monuments.
  y = plus(y, 35.0f);
  add_section_title(area, y, &A_Locale::advc_pres_title_monument);
  const Z_Font_Style* text_style = style(&A_Font::advc_text);
  const int lh = text_style && text_style->font_ ? al_get_font_line_height(text_style->font_) : 0;
  const int hb = plus(y, 20.0f) + lh;
  // Without categories only the section title appears, the check and value vectors stay empty, and
  // monument_total_text_ stays null, which refresh tests for.
  if (prestige && !prestige->monument_categories_.empty()) {
    const int yc = hb - lh / 2;
    add_label(area, {scaled(90.0f), yc}, &A_Font::advc_text, align_centre, text(&A_Locale::advc_pres_monument_type));
    add_label(area, {scaled(310.0f), yc}, &A_Font::advc_text, align_centre,
              text(&A_Locale::advc_pres_monument_prestige));
    y = plus(hb, 25.0f);
    for (const A_Mn_Category* category : prestige->monument_categories_) {
      const Z_Flat_Texture* icon = category ? content_image(category->prestige_icon_) : nullptr;
      auto check = std::make_unique<Z_Button>(Z_Point{scaled(90.0f), y});
      // State 3 is the look for an achieved category and state 4 for one not achieved. The button
      // starts in 3 until refresh chooses between them.
      check->add_state(3, check_look(icon, image(&A_Ui_Texture::advc_check_1)));
      check->add_state(4, check_look(icon, image(&A_Ui_Texture::advc_check_2)));
      check->set_state(3);
      check->set_flag(Z_Button::flag_keep_state, true);
      check->set_alignment(align_centre, align_centre);
      if (category) check->set_tooltip(category->display_name());
      // Checks and values are pushed in the order of monument_categories_, so refresh can use one
      // index for the category, its weight, its check and its value.
      monument_checks_.push_back(area.add_child_as(std::move(check)));
      monument_values_.push_back(add_label(area, {scaled(330.0f), y}, &A_Font::advc_text, align_right));
      y = plus(y, 30.0f);
    }
    monument_total_text_ = add_box(y, static_cast<int>(prestige->monument_categories_.size()));
  }

  // The total has a fixed place on the right and does not follow the cursor, so the number of rows
  // on the left never moves it.
  add_label(area, scaled(663.0f, 96.0f), &A_Font::advc_highlight, align_centre, text(&A_Locale::advc_pres_title_total));
  total_text_ = add_label(area, scaled(662.0f, 140.0f), &A_Font::advc_highlight, align_centre);

  // Bounds and extent are measured only after the whole content has been added, and before the
  // scrollbar is attached to the area.
  area.update_bounds();
  area.update_extent();
  add_child(std::move(scroll));
  add_page_scrollbar(*this, {scaled(895.0f), scaled(10.0f)}, band, scroll_);
}

Adviser_City::~Adviser_City() = default;

// Draws the frame for a section whose rows end at y_end and returns the empty text for its total.
// Needs scroll_ to be set. Rows are 30 units high with 25 units above the first one, so the
// callers' row spacing must match.
Z_Ui_Text_Item* Adviser_City::add_box(int y_end, int rows) {
  const float s = scale();
  Z_Ui_Scroll_Item& area = *scroll_;
  const int top = static_cast<int>(static_cast<float>(y_end) - static_cast<float>(rows) * 30.0f * s - 25.0f * s);
  const int bottom = plus(y_end, -6.0f);
  area.add_child(picture({scaled(30.0f), top}, image(&A_Ui_Texture::advc_top_line)));
  const Z_Flat_Texture* bottom_line = image(&A_Ui_Texture::advc_bottom_line);
  // The line is raised by its own height so that its lower edge, not its upper one, lies on the
  // bottom of the box.
  area.add_child(picture({scaled(30.0f), bottom - size_of(bottom_line).y}, bottom_line));
  auto back = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{scaled(43.0f), top});
  if (const Z_Flat_Texture* texture = image(&A_Ui_Texture::popup_background_c)) back->add_texture_ref(texture, {0, 0});
  // The scale factors take the background picture as 8 units to a side. At scale 1 the width
  // factor is 315 / 8 = 39.375, and a one-row box 49 high gets 49 / 8 = 6.125. The test avoids
  // dividing by zero when a tiny scale truncates u to 0.
  const int u = scaled(8.0f);
  if (u > 0) {
    back->scale_x_ = 315.0f * s / static_cast<float>(u);
    back->scale_y_ = static_cast<float>(bottom - top) / static_cast<float>(u);
  }
  // The background is added after the section's rows, so it needs a lower layer to lie behind
  // them.
  back->layer_ = -1;
  back->update_bounds();
  area.add_child(std::move(back));
  if (const Z_Flat_Texture* plate = image(&A_Ui_Texture::advc_number_plate))
    area.add_texture_ref(plate, {scaled(365.0f), plus((top + bottom - size_of(plate).y) / 2, 3.0f)});
  return add_label(area, {scaled(390.0f), (top + bottom) / 2}, &A_Font::advc_text, align_centre);
}

// Recomputes the numbers from the running game and writes them into the texts the constructor
// made. It adds no rows; only the pillars are rebuilt, and then only when their whole value
// differs.
void Adviser_City::refresh() {
  Tile_Scene* map = tscene();
  if (!map) return;
  const Game& game = map->game_;
  const Game_Data* data = Game_Data::instance_;
  const A_Prestige* prestige = mission_prestige();

  float sum = 0.0f;
  for (size_t i = 0; i < population_texts_.size(); ++i) {
    const A_Resident* resident = data && i < data->all_residents_.size() ? data->all_residents_[i] : nullptr;
    const int pop = game.population(static_cast<int32_t>(i));
    const float level = resident ? game.house_level_factors(resident) : 0.0f;
    // Prestige of a kind is its population times its house level factor times its weight: 200
    // residents at level 1.5 with weight 0.5 give 150.
    const float v = static_cast<float>(pop) * level * prestige_factors_[i];
    population_texts_[i]->set_int(pop);
    level_texts_[i]->set_decimal(level);
    prestige_texts_[i]->set_int(static_cast<int>(v));
    // The sum keeps the fractions that the rows drop. Two rows of 10.6 each show 10, while the
    // total shows 21, so the total can exceed the sum of the numbers on screen.
    sum += v;
  }
  population_total_text_->set_int(static_cast<int>(sum));

  const int average = game.average_revenue();
  // Truncated to a whole number here, so the box and the pillar work from the same value. An
  // average of 1000 with weight 0.25 gives 250; without a prestige record it is 0.
  const int rp = static_cast<int>(static_cast<float>(average) * (prestige ? prestige->revenue_weight_ : 0.0f));
  average_revenue_text_->set_int(average);
  current_revenue_text_->set_int(game.current_revenue());
  revenue_prestige_text_->set_int(rp);

  // A monument counts for one category entry only, as in the game's own prestige.
  float total = 0.0f;
  // Holds the ids of monuments already used. If a category is listed twice, one finished monument
  // satisfies the first entry and the second needs another monument.
  std::set<int32_t> counted;
  for (size_t c = 0; prestige && c < monument_checks_.size(); ++c) {
    const A_Mn_Category* category = prestige->monument_categories_[c];
    const float w = c < prestige->monuments_atoms_weights_.size() ? prestige->monuments_atoms_weights_[c] : 0.0f;
    bool achieved = false;
    for (const auto& [id, monument] : game.monuments_) {
      if (!monument->finished_ || counted.count(id) || !monument->atom_ || monument->atom_->category_ != category)
        continue;
      counted.insert(id);
      achieved = true;
      // One monument is enough for an entry, and stopping here leaves further ones of the category
      // free for a later entry.
      break;
    }
    if (achieved) total += w;
    monument_checks_[c]->set_state(achieved ? 3 : 4);
    // Shown as a share of the weight: a category worth 25 reads 25 of 25 once achieved and 0 of 25
    // before.
    monument_values_[c]->set_ratio(achieved ? static_cast<int>(w) : 0, static_cast<int>(w));
  }
  if (monument_total_text_) monument_total_text_->set_int(static_cast<int>(total));

  // The total comes from the game's own calculation, not from adding up the three sections above.
  total_text_->set_int(static_cast<int>(game.city_prestige()));

  const int bound = prestige ? prestige->ui_bound_ : 1;
  const float values[3] = {sum, static_cast<float>(rp), total};
  // The comparison uses truncated values because Bar keeps a whole number. A new Bar holds -1, so
  // a value of 0 still gets its pillar on the first refresh.
  for (int k = 0; k < 3; ++k)
    if (bars_[static_cast<size_t>(k)].value != static_cast<int>(values[k])) build_bar(k, values[k], bound);
}

void Adviser_City::on_open() {
  Tile_Scene* map = tscene();
  if (map && map->guide_manager_.is_step("open_city")) map->guide_manager_.next_step(true);
}

void Adviser_City::build_bar(int k, float value, int bound) {
  const float s = scale();
  Bar& bar = bars_[static_cast<size_t>(k)];
  const int offset = scroll_->scroll_offset_;
  // The coordinates below are meant for the unscrolled page, so the area goes back to the top
  // while the pillar is exchanged and returns to the saved offset at the end.
  scroll_->set_scroll(0.0f);
  if (bar.item) {
    scroll_->remove_child(bar.item);
    bar.item = nullptr;
  }
  // At scale 1 the pillars stand at x 495, 615 and 735, with their feet at y 610.
  const int x0 = static_cast<int>((120.0f * static_cast<float>(k) + 495.0f) * s);
  const int y0 = scaled(610.0f);
  auto item = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  if (const Z_Flat_Texture* bottom = image(&A_Ui_Texture::advc_pillar_bottom)) item->add_texture_ref(bottom, {x0, y0});
  float r = value / static_cast<float>(bound);
  // Zero against a bound of zero gives NaN, which is taken as a full pillar. A positive value
  // against zero gives infinity, which the cap below also turns into a full pillar.
  if (std::isnan(r)) r = 1.0f;
  r = std::min(r, 1.0f);
  // The full height is 330 units. At scale 1, a value of 50 against a bound of 200 gives 82.5,
  // truncated to 82.
  const int h = static_cast<int>(static_cast<float>(scaled(330.0f)) * r);
  if (const Z_Flat_Texture* middle = image(&A_Ui_Texture::advc_pillar_middle)) {
    const int mh = size_of(middle).y;
    // One piece more than fits whole, so that the shaft leaves no gap under the top. With pieces
    // 20 high and h at 82, five pieces cover 100; with h at 0 there is still one.
    const int count = mh > 0 ? h / mh + 1 : 0;
    for (int j = 1; j <= count; ++j) item->add_texture_ref(middle, {plus(x0, 13.0f), y0 - j * mh});
  }
  if (const Z_Flat_Texture* top = image(&A_Ui_Texture::advc_pillar_top))
    item->add_texture_ref(top, {plus(x0, -4.0f), plus(y0 - size_of(top).y - h, 21.0f)});
  if (const Z_Flat_Texture* plate = image(&A_Ui_Texture::advc_number_plate))
    item->add_texture_ref(plate, {plus(x0, 21.0f), plus(y0 - h, -70.0f)});
  // The number shows the real value even when the pillar is capped at the bound. It is also what
  // refresh compares with next time.
  const int shown = static_cast<int>(value);
  // Plate, number and name are all placed from y0 - h, so they rise together with the top of the
  // pillar.
  auto number = label({plus(x0, 46.0f), plus(y0 - h, -53.0f)}, &A_Font::advc_highlight, align_centre);
  number->h_align_ = align_centre;
  show_number(*number, shown, std::to_string(shown));
  item->add_child(std::move(number));
  static constexpr std::string A_Locale::*names[] = {
      &A_Locale::advc_pres_short_population, &A_Locale::advc_pres_short_revenue, &A_Locale::advc_pres_short_monument};
  add_label(*item, {plus(x0, 46.0f), plus(y0 - h, -83.0f)}, &A_Font::advc_text, align_centre,
            text(names[std::min(k, 2)]));
  item->update_bounds();
  bar.item = scroll_->add_child(std::move(item));
  bar.value = shown;
  scroll_->scroll_by(offset);
}
