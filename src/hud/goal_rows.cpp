// The objective rows: labels and targets as items, list rows drawn by the parent, section titles
// and the briefing text of a mission.
#include "hud/goal_rows.h"

#include <memory>
#include <utility>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "data/z_atom.h"
#include "defs/a_description.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_house_level.h"
#include "defs/a_mission.h"
#include "defs/a_mn_category.h"
#include "game/game.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

namespace {
// The scale is read from v_ui_scale at every call, so geometry follows its value at the moment the
// rows are built; rows already built keep their old offsets.
float ui_scale() { return v_ui_scale.float_value(); }

// The product is cut toward zero, not rounded: at a scale of 1.25, scaled(30.0f) gives 37 from
// 37.5.
int scaled(float c) { return static_cast<int>(c * ui_scale()); }

// The styles, texts and images of the content; each null while the content lacks it (headless
// maps, benchmarks): the rows then keep their geometry and build no pictures or texts.
const A_Font* styles() { return Game_Data::instance_ ? Game_Data::instance_->font_atom_ : nullptr; }
const A_Locale* texts() { return Game_Data::instance_ ? Game_Data::instance_->locale_ : nullptr; }
const A_Ui_Texture* images() { return Game_Data::instance_ ? Game_Data::instance_->ui_texture_atom_ : nullptr; }

// Without a locale the number falls back to plain decimal digits, so callers need no check of
// their own.
std::string number_text(int32_t n) {
  const A_Locale* locale = texts();
  return locale ? locale->format_int(n) : std::to_string(n);
}

// One line of text in the style's first colour, drawn by the parent at the offset.
void draw_line(Z_Ui_Item* parent, Z_Point offset, const std::string& text, const Z_Font_Style& style) {
  // The texture passes to the parent only when the text could be made; otherwise it is dropped
  // here and the parent stays unchanged. The line can't be altered through this function later,
  // which is why changing values go through add_value_item instead.
  auto texture = std::make_unique<Z_Flat_Texture>();
  if (texture->create_text(text, style.font_, style.colors_[0])) parent->add_texture(std::move(texture), offset);
}

// Adds a text item whose right edge stands at the given point, so that a growing number extends to
// the left and stays clear of the "/target" text starting at the same column. The parent owns the
// item; the returned pointer is for updating it and must not be deleted.
Z_Ui_Text_Item* add_value_item(Z_Ui_Item* parent, Z_Point at, const Z_Font_Style& style) {
  auto item = std::make_unique<Z_Ui_Text_Item>(at, &style);
  item->h_align_ = align_right;
  item->v_align_ = align_top;
  return parent->add_child_as(std::move(item));
}

// A shared image in a scaled item placed by one of its corners.
void add_frame_piece(Z_Ui_Item* parent, const Z_Flat_Texture* image, Z_Point at, int h_align, int v_align, float sx,
                     float sy) {
  // A null image is skipped here, so callers can pass a lookup result straight in. The image is
  // added by reference because it is shared: the item must not own it.
  if (!image) return;
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  item->h_align_ = h_align;
  item->v_align_ = v_align;
  item->scale_x_ = sx;
  item->scale_y_ = sy;
  item->add_texture_ref(image, {0, 0});
  parent->add_child(std::move(item));
}

// The horizontal scale that makes the image cover the span: an image 4 wide over a span of 426
// gives 106.5. A width of zero gives 1 instead of a division by zero.
float stretch(int span, const Z_Flat_Texture* image) {
  const Z_Point size = texture_size(image);
  return size.x > 0 ? static_cast<float>(span) / static_cast<float>(size.x) : 1.0f;
}

// The same for the vertical scale, taken from the image's height.
float stretch_height(int span, const Z_Flat_Texture* image) {
  const Z_Point size = texture_size(image);
  return size.y > 0 ? static_cast<float>(span) / static_cast<float>(size.y) : 1.0f;
}

// The adviser's map block: the section title, the mission's picture at 0.73 of its size and the
// frame around it. Returns where the description title goes: 380 below the picture's top
// whatever the picture's height, so the pages line up from mission to mission.
float add_map_block(const A_Mission* mission, Z_Ui_Item* parent, int y, int cx) {
  // At scale 1 and y = 200, the title is centred at 228, the picture starts at 260 and the
  // function returns 640.
  const float s = ui_scale();
  const int ty = static_cast<int>(28.0f * s + static_cast<float>(y));
  if (const A_Locale* locale = texts()) Goal_Rows::add_section_title(locale->menu_ms_map, {cx, ty}, parent);
  const int my = static_cast<int>(32.0f * s + static_cast<float>(ty));
  const A_Description_Mission* description = mission->description_;
  auto picture = std::make_unique<Z_Flat_Texture>();
  // With no description, no map name or a picture that fails to load, the picture and its frame
  // are left out, but the value returned is the same, so the space stays reserved.
  if (description && !description->map_.empty() && picture->load(description->map_)) {
    const Z_Point size = picture->size();
    auto item = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, my});
    item->scale_x_ = item->scale_y_ = 0.73f * s;
    item->add_texture(std::move(picture), {0, 0});
    parent->add_child(std::move(item));
    // The size as shown on screen, which the frame is fitted to: a picture of 600 by 500 at scale
    // 1 gives 438 by 365.
    const float w = static_cast<float>(size.x) * 0.73f * s;
    const float h = static_cast<float>(size.y) * 0.73f * s;
    if (const A_Ui_Texture* ui = images()) {
      // The rectangle the frame is built around lies slightly inside the picture, so the frame
      // overlaps its edges. For a shown size of 438 by 365 at scale 1, it runs from 8 to 434
      // across and from my + 6 to my + 359 down.
      const int left = scaled(8.0f);
      const int top = static_cast<int>(6.0f * s + static_cast<float>(my));
      const int right = static_cast<int>(w + static_cast<float>(left) - 12.0f * s);
      const int bottom = static_cast<int>(h + static_cast<float>(top) - 12.0f * s);
      const Z_Flat_Texture* t = lookup_flat_texture(ui->cmm_map_border_t);
      const Z_Flat_Texture* b = lookup_flat_texture(ui->cmm_map_border_b);
      const Z_Flat_Texture* l = lookup_flat_texture(ui->cmm_map_border_l);
      const Z_Flat_Texture* r = lookup_flat_texture(ui->cmm_map_border_r);
      // The corner pieces are aligned so that they extend outward from the rectangle: the top left
      // one, for example, has its bottom right corner at (left, top). They are drawn at scale 1
      // whatever the interface scale.
      add_frame_piece(parent, lookup_flat_texture(ui->cmm_map_border_tl), {left, top}, align_right, align_bottom, 1, 1);
      add_frame_piece(parent, lookup_flat_texture(ui->cmm_map_border_tr), {right, top}, align_left, align_bottom, 1, 1);
      add_frame_piece(parent, lookup_flat_texture(ui->cmm_map_border_br), {right, bottom}, align_left, align_top, 1, 1);
      add_frame_piece(parent, lookup_flat_texture(ui->cmm_map_border_bl), {left, bottom}, align_right, align_top, 1, 1);
      // The edges are stretched along their length alone. Their thickness stays at scale 1, as for
      // the corners, so that the pieces meet evenly.
      add_frame_piece(parent, t, {left, top}, align_left, align_bottom, stretch(right - left, t), 1);
      add_frame_piece(parent, b, {left, bottom}, align_left, align_top, stretch(right - left, b), 1);
      add_frame_piece(parent, r, {right, top}, align_left, align_top, 1, stretch_height(bottom - top, r));
      add_frame_piece(parent, l, {left, top}, align_right, align_top, 1, stretch_height(bottom - top, l));
    }
  }
  return 380.0f * s + static_cast<float>(my);
}
}  // namespace

// Adds one row, "label current/target", and returns the y of the next one. With a null value the
// row shows the target alone. *value is not written when the goal is unset or the styles are
// absent, so the caller must set it to null beforehand; refresh_counter relies on that to skip the
// row.
int add_goal_row(int32_t target, Z_Ui_Text_Item** value, const std::string& label, Z_Ui_Item* parent, int y,
                 int indent) {
  // A target of -1 means the mission does not set this goal, and the row takes no height. A target
  // of 0 still gets a row.
  if (target == -1) return y;
  const float s = ui_scale();
  // The current value ends and the target begins at this x. The indent is subtracted as it is,
  // without the interface scale: at scale 2 an indent of 20 gives 680.
  const int column = static_cast<int>(350.0f * s - static_cast<float>(indent));
  if (const A_Font* font = styles()) {
    parent->add_child(make_text_item({scaled(30.0f), y}, label, font->menu_ms_text));
    std::string text = number_text(target);
    if (value) {
      *value = add_value_item(parent, {column, y}, font->menu_ms_objectives);
      text = "/" + text;
    }
    parent->add_child(make_text_item({column, y}, text, font->menu_ms_objectives));
  }
  // The row's height is added even when no styles were there to draw it, which keeps the layout
  // the same in both cases.
  return static_cast<int>(24.0f * s + static_cast<float>(y));
}

// Draws a heading and below it one row per atom, with atoms[i] measured against count[i]. New
// counters are appended to values in the order of the atoms, and refresh_goal_values pairs them by
// index, so the vector must be empty on entry. At scale 1 and y = 100, two atoms put the heading
// at 100, the rows at 124 and 148, and return 172.
int Goal_Rows::goal_counter(const std::vector<const Z_Atom*>& atoms, const std::vector<int32_t>& count,
                            std::vector<Z_Ui_Text_Item*>* values, const std::string& label, Z_Ui_Item* parent, int y,
                            int indent) {
  Z_ASSERT_AS(atoms.size() == count.size(), "atoms.size() == count.size()");
  // No goals of this kind: the heading is dropped too, and the next block moves up.
  if (atoms.empty()) return y;
  const float s = ui_scale();
  const int column = static_cast<int>(350.0f * s - static_cast<float>(indent));
  const A_Font* font = styles();
  if (font) draw_line(parent, {scaled(30.0f), y}, label, font->menu_ms_text);
  int r = static_cast<int>(24.0f * s + static_cast<float>(y));
  for (size_t i = 0; i < atoms.size(); ++i) {
    if (font) {
      draw_line(parent, {scaled(50.0f), r}, atoms[i]->display_name() + ":", font->menu_ms_text);
      std::string text = number_text(count[i]);
      if (values) {
        values->push_back(add_value_item(parent, {column, r}, font->menu_ms_objectives));
        text = "/" + text;
      }
      draw_line(parent, {column, r}, text, font->menu_ms_objectives);
    }
    r = static_cast<int>(24.0f * s + static_cast<float>(r));
  }
  return r;
}

// Adds text justified to a width of 400 and returns the y for the next paragraph, 12 below its
// end. At scale 1, a text 60 high at y = 100 returns 172. If there are no styles or the text can't
// be made, y comes back unchanged and no gap is left.
int Goal_Rows::add_paragraph(const std::string& text, Z_Ui_Item* parent, int y) {
  const A_Font* font = styles();
  if (!font) return y;
  auto texture = std::make_unique<Z_Flat_Texture>();
  if (!texture->create_styled_text_justified(text, font->menu_ms_text, scaled(400.0f))) return y;
  // The height is read before the texture is moved to the parent; afterwards the pointer is null.
  const int height = texture->size().y;
  parent->add_texture(std::move(texture), {scaled(30.0f), y});
  return static_cast<int>(static_cast<float>(y) + static_cast<float>(height) + 12.0f * ui_scale());
}

// Places the title by its centre, not its top, between two ornamental lines: a full one 16 above
// and one of half the width 14 below. Callers therefore leave room on both sides of the y they
// pass.
void Goal_Rows::add_section_title(const std::string& text, Z_Point centre, Z_Ui_Item* parent) {
  if (const A_Ui_Texture* ui = images()) {
    const Z_Flat_Texture* line = lookup_flat_texture(ui->ms_line_center);
    add_frame_piece(parent, line, {centre.x, centre.y - scaled(16.0f)}, align_centre, align_centre, 1.0f, 1.0f);
    add_frame_piece(parent, line, {centre.x, centre.y + scaled(14.0f)}, align_centre, align_centre, 0.5f, 1.0f);
  }
  if (const A_Font* font = styles()) {
    auto title = make_text_item(centre, text, font->menu_ms_subtitle);
    title->h_align_ = align_centre;
    title->v_align_ = align_centre;
    // The bounds are recomputed once both alignments are set, as these change where the text lies
    // around its point.
    title->update_bounds();
    parent->add_child(std::move(title));
  }
}

// Builds the whole page from top to bottom, each block starting at the y the one before it
// returned, so the order of the calls is the order on screen. The output pointers may be null,
// which gives rows without current values. Those that are given are later passed to
// refresh_goal_values.
void Goal_Rows::build_goals(const A_Mission* mission, bool intro, Z_Ui_Item* parent, Z_Ui_Text_Item** population,
                            Z_Ui_Text_Item** money, Z_Ui_Text_Item** prestige, std::vector<Z_Ui_Text_Item*>* goods,
                            std::vector<Z_Ui_Text_Item*>* levels, std::vector<Z_Ui_Text_Item*>* monuments) {
  Z_ASSERT(mission && parent);
  const float s = ui_scale();
  // The middle of a page 470 wide, where the section titles are centred: 235 at scale 1.
  const int cx = static_cast<int>(470.0f * s * 0.5f);
  const A_Locale* locale = texts();
  int y = scaled(30.0f);

  if (intro && mission->intro_event_) {
    if (const A_Ui_Texture* ui = images()) {
      if (const Z_Flat_Texture* top = lookup_flat_texture(ui->ms_intro_top))
        parent->add_texture_ref(top, {scaled(135.0f), scaled(20.0f)});
    }
    const int ty = static_cast<int>(20.0f * s + static_cast<float>(y));
    // Stays 0 if the text can't be drawn, so the objectives then start 50 below y at scale 1, at
    // 80.
    int height = 0;
    if (const A_Font* font = styles()) {
      auto texture = std::make_unique<Z_Flat_Texture>();
      if (texture->create_styled_text_justified(mission->intro_event_->text_, font->menu_ms_text, scaled(400.0f))) {
        height = texture->size().y;
        parent->add_texture(std::move(texture), {scaled(30.0f), ty});
      }
    }
    y = static_cast<int>(static_cast<float>(ty) + static_cast<float>(height) + 30.0f * s);
  }

  if (locale) add_section_title(locale->menu_ms_objectives, {cx, y}, parent);
  y = static_cast<int>(24.0f * s + static_cast<float>(y));
  const std::string none;
  // Goals the mission does not set return y unchanged, so the remaining rows close up without
  // gaps.
  y = add_goal_row(mission->target_population_, population, locale ? locale->menu_ms_objectives_population : none,
                   parent, y, 0);
  y = add_goal_row(mission->target_money_, money, locale ? locale->menu_ms_objectives_money : none, parent, y, 0);
  y = add_goal_row(mission->target_prestige_, prestige, locale ? locale->menu_ms_objectives_prestige : none, parent, y,
                   0);
  y = goal_counter(mission->target_goods_atoms_, mission->target_goods_counts_, goods,
                   locale ? locale->menu_ms_objectives_goods : none, parent, y, 0);
  y = goal_counter(mission->target_level_atoms_, mission->target_level_counts_, levels,
                   locale ? locale->menu_ms_objectives_level : none, parent, y, 0);
  y = goal_counter(mission->target_monument_atoms_, mission->target_monument_counts_, monuments,
                   locale ? locale->menu_ms_objectives_monument : none, parent, y, 0);

  // The map block is part of the introduction alone. Elsewhere the description title follows 32
  // below the last goal.
  const float d = intro ? add_map_block(mission, parent, y, cx) : 32.0f * s + static_cast<float>(y);

  const A_Description_Mission* description = mission->description_;
  if (locale) add_section_title(locale->menu_ms_description, {cx, static_cast<int>(d)}, parent);
  // d is cut to an int first, as for the title above, so that title and text are measured from the
  // same pixel.
  int p = static_cast<int>(28.0f * s + static_cast<float>(static_cast<int>(d)));
  // The description heading is already in place by now; without a description nothing follows it.
  if (!description) return;
  for (const std::string& text : description->long_description_) p = add_paragraph(text, parent, p);
  const int city_y = static_cast<int>(24.0f * s + static_cast<float>(p));
  add_section_title(description->city_, {cx, city_y}, parent);
  p = static_cast<int>(28.0f * s + static_cast<float>(city_y));
  for (const std::string& text : description->city_description_) p = add_paragraph(text, parent, p);
}

namespace {
// One counter against its target: the third colour once reached, the second below it.
void refresh_counter(Z_Ui_Text_Item* counter, int32_t value, int32_t target) {
  // Null for a goal that has no row, as add_goal_row leaves the pointer unwritten then.
  if (!counter) return;
  counter->set_colour(value >= target ? 2 : 1);
  counter->set_int(value);
}

// A missing count reads as 0, a target that any value from 0 up reaches.
int32_t count_at(const std::vector<int32_t>& counts, size_t i) { return i < counts.size() ? counts[i] : 0; }
}  // namespace

// Writes the current figures into the counters that build_goals handed out. The mission must be
// the one the rows were built from, since counters and goals are matched by position.
void refresh_goal_values(const A_Mission& mission, const Game& game, Z_Ui_Text_Item* population, Z_Ui_Text_Item* money,
                         Z_Ui_Text_Item* prestige, const std::vector<Z_Ui_Text_Item*>& goods,
                         const std::vector<Z_Ui_Text_Item*>& levels, const std::vector<Z_Ui_Text_Item*>& monuments) {
  refresh_counter(population, game.total_population_, mission.target_population_);
  refresh_counter(money, game.money_, mission.target_money_);
  // The three parts are summed before the fraction is cut: 10.5 + 10.5 + 0 counts as 21, not 20. A
  // total of 49.9 shows as 49 and does not reach a target of 50.
  const float total_prestige = (game.monument_prestige_ + game.population_prestige_) + game.revenue_prestige_;
  refresh_counter(prestige, static_cast<int32_t>(total_prestige), mission.target_prestige_);
  // The loop ends at the shorter of the two lists, so an empty list of counters, as when the rows
  // were built without styles, is simply passed over.
  for (size_t i = 0; i < goods.size() && i < mission.target_goods_atoms_.size(); ++i) {
    const int32_t id = mission.target_goods_atoms_[i] ? mission.target_goods_atoms_[i]->id() : -1;
    // The goods id is the index into the stock table. A null atom, turned into -1 above, or an id
    // beyond the table counts as nothing held.
    const int32_t held =
        id >= 0 && static_cast<size_t>(id) < game.warehouses_goods_.size() ? game.warehouses_goods_[id] : 0;
    refresh_counter(goods[i], held, count_at(mission.target_goods_counts_, i));
  }
  for (size_t i = 0; i < levels.size() && i < mission.target_level_atoms_.size(); ++i)
    refresh_counter(levels[i], game.houses_at_level(mission.target_level_atoms_[i]),
                    count_at(mission.target_level_counts_, i));
  for (size_t i = 0; i < monuments.size() && i < mission.target_monument_atoms_.size(); ++i)
    refresh_counter(monuments[i], game.finished_monuments_of(mission.target_monument_atoms_[i]),
                    count_at(mission.target_monument_counts_, i));
}
