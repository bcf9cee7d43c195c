// The house window: its frame and head, built once, and the level rows, built again after every
// level change; the numbers, colours, stripes and the bar follow the house every tick.
#include "hud/house_popup.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "buildings/house.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_text_utils.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_house_level.h"
#include "defs/a_resident.h"
#include "media/z_font.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_texture.h"

using namespace popup_parts;

namespace {
// Rows the window has room for, whatever the number of levels.
constexpr int32_t min_rows = 5;

// A null texture gives an item without a picture. `rebuild` makes its goods icons this way and
// leaves `update` to fill them through `show_picture`.
std::unique_ptr<Z_Ui_Icon_Item> icon_item(Z_Point at, const Z_Flat_Texture* texture) {
  auto item = std::make_unique<Z_Ui_Icon_Item>(at);
  if (texture) item->add_texture_ref(texture, {0, 0});
  return item;
}

// A picture item at a point of the item, drawn by the item itself.
void add_image(Z_Ui_Item& item, const Z_Flat_Texture* texture, Z_Point at) {
  // A missing picture is skipped, so the item simply draws one part less.
  if (texture) item.add_texture_ref(texture, at);
}

// The factors multiply the picture's own size, so a caller divides the wanted length by the
// picture's width or height.
std::unique_ptr<Z_Ui_Scaled_Item> scaled_item(Z_Point at, const Z_Flat_Texture* texture, float sx, float sy) {
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  item->scale_x_ = sx;
  item->scale_y_ = sy;
  if (texture) item->add_texture_ref(texture, {0, 0});
  return item;
}

// Replaces the picture an icon shows when it differs.
void show_picture(Z_Ui_Item& item, const Z_Flat_Texture* texture) {
  // `update` calls this each tick for the goods icons, so an unchanged picture must cost nothing.
  // The test wants exactly one picture in the item, because an icon shows one at a time.
  if (item.texture_refs_.size() == 1 && item.texture_refs_[0] == texture) return;
  // An empty item that is to stay empty is left alone as well; otherwise a missing picture would
  // clear the item and measure its bounds again each tick.
  if (item.texture_refs_.empty() && !texture) return;
  item.clear_textures();
  if (texture) item.add_texture_ref(texture, {0, 0});
  item.update_bounds();
}

// A null level or an unknown picture both end as null, which `show_picture` takes as "show
// nothing".
const Z_Flat_Texture* shield_of(const A_House_Level* level) { return level ? content_image(level->shield_) : nullptr; }

// The goods of the level that a house keeps in stock.
const std::vector<A_Goods_All*>& stock_of(const A_House_Level* level) {
  // The function returns a reference, so the empty list for a null level has to outlive the call;
  // a plain local would dangle.
  static const std::vector<A_Goods_All*> none;
  return level ? level->stock_ : none;
}

// The amount is looked up by the goods' id. Null goods become id -1 and fall out at the range test
// together with ids beyond the list, so callers may pass null and read 0.
float storage_of(const House& house, const A_Goods_All* goods) {
  const int32_t id = goods ? goods->id() : -1;
  if (id < 0 || static_cast<size_t>(id) >= house.storage_.size()) return 0.0f;
  return house.storage_[static_cast<size_t>(id)];
}

// A negative limit means that the level sets none, as in the tests of `update` and `house_status`.
// Zero is a real limit: -1 gives the dash, 0 goes through `decimal`.
std::string limit_text(float limit) { return limit < 0.0f ? std::string("-  ") : decimal(limit); }


// The text of a language entry with its "$GOODS$" standing for a goods' name.
std::string with_goods(std::string A_Locale::*member, const A_Goods_All* goods) {
  // With null goods the placeholder is replaced by nothing, so it never shows in the tooltip.
  return replace_first(text(member), "$GOODS$", goods ? goods->display_name() : std::string());
}

// A goods column's head names what its rows hold: the goods each level lists in that column.
std::string column_tooltip(const std::vector<A_House_Level*>& levels, size_t column) {
  // The list is gathered across the levels: with stocks {A} and {A, B}, column 0 names A twice,
  // once for each level, and column 1 names B for the second level only.
  std::string out = text(&A_Locale::house_tooltip_stock) + ":";
  bool first = true;
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::vector<A_Goods_All*>& stock = stock_of(levels[i]);
    // A null level has an empty stock, so this test also keeps the lines below from reading its
    // name.
    if (column >= stock.size() || !stock[column]) continue;
    // The separator depends on `first` and not on `i`, since leading levels may have been skipped
    // for this column.
    out += (first ? " " : ", ") + stock[column]->display_name() + " (" + levels[i]->display_name() + ")";
    first = false;
  }
  return out;
}
}  // namespace

// The cases are tried in order and the first that fits gives the text: room left, no next level,
// unmet needs, and last the house that is about to rise. The needs are thus named only for a full
// house that still has a level above it.
std::string house_status(const House& house) {
  // With a capacity of 10 and 7 occupants, "$COUNT$" becomes 3. A house at or above its capacity
  // goes on to the next cases.
  if (house.occupants_ < house.capacity_)
    return replace_first(text(&A_Locale::house_status_room), "$COUNT$",
                         std::to_string(house.capacity_ - house.occupants_));
  const A_House_Level* next = house.next_level_;
  if (!next) return text(&A_Locale::house_status_top);
  std::string needs;
  // The lambda appends to `needs` itself, with a comma before each entry but the first. Whether
  // `needs` is still empty afterwards decides between the last two texts.
  auto add = [&needs](const std::string& what) { needs += (needs.empty() ? "" : ", ") + what; };
  // Any amount above zero meets the need, however small. A null entry counts as zero in
  // `storage_of` and is therefore listed, as "?".
  for (const A_Goods_All* goods : next->stock_)
    if (!(storage_of(house, goods) > 0.0f)) add(goods ? goods->display_name() : std::string("?"));
  // A negative limit is no limit, and a value equal to the limit meets it: an amenity of 5
  // satisfies a minimum of 5. `update` applies the same rule when it colours the rows.
  if (next->min_amenity_ >= 0.0f && next->min_amenity_ > house.amenity_) add(text(&A_Locale::house_need_amenity));
  if (next->max_pollution_ >= 0.0f && house.pollution_ > next->max_pollution_)
    add(text(&A_Locale::house_need_less_pollution));
  if (needs.empty()) return text(&A_Locale::house_status_rising);
  return replace_first(text(&A_Locale::house_status_needs), "$NEEDS$", needs);
}

// Frame, head and foot are built here once and keep their items; `update` only changes what the
// stored pointers show. The level rows are left to `rebuild_for_atom` at the end. `house` is read
// at once and must not be null.
House_Popup::House_Popup(House* house) : Popup({0, 0}), house_(house) {
  const float s = scale();
  const A_Build_House* kind = house_->house_atom();
  const std::vector<A_House_Level*>& levels = kind->levels_;
  // A kind with three levels still gets the height and the lines of five rows; the two spare
  // places stay blank, because rows are built for real levels only.
  const int32_t rows = std::max(static_cast<int32_t>(levels.size()), min_rows);
  // The level rows, and a line below them for the house's status.
  size_ = {scaled(630.0f), scaled(static_cast<float>(39 * rows + 173))};

  size_t widest = 0;
  // The level with the longest stock list sets the number of goods columns, so the columns line up
  // over the whole ladder.
  for (const A_House_Level* level : levels) widest = std::max(widest, stock_of(level).size());
  // A kind whose levels stock nothing still shows two column heads.
  const int32_t g = widest == 0 ? 2 : static_cast<int32_t>(widest);
  // Fewer columns stand further in and further apart. The start and the step are stored because
  // `rebuild` places its icons, plates and amounts by them, so they must be set before the first
  // row is built.
  if (g == 1) {
    goods_x0_ = scaled(75.0f);
  } else if (g == 2) {
    goods_x0_ = scaled(25.0f);
    goods_step_ = scaled(105.0f);
  } else if (g == 3) {
    goods_step_ = scaled(85.0f);
  }

  // The body reaches up to the title: the whole window is opaque.
  add_background(0, 0);
  // The kind's name is the title until a level is known; further down the current level's name
  // replaces it.
  add_title(kind->display_name());

  auto content = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  // The ornament band: middles from the left end on, then the two ends over them.
  const Z_Flat_Texture* ornt_left = image(&A_Ui_Texture::house_ornt_left);
  const Z_Flat_Texture* ornt_middle = image(&A_Ui_Texture::house_ornt_middle);
  const Z_Flat_Texture* ornt_right = image(&A_Ui_Texture::house_ornt_right);
  const int band_y = scaled(29.0f);
  const int left_w = size_of(ornt_left).x, middle_w = size_of(ornt_middle).x;
  // Without a middle picture its width would be the divisor of the next line.
  if (middle_w > 0) {
    // The division rounds down and leaves a gap that the right end has to cover. With a width of
    // 630, a left end of 40 and middles of 50, 11 pieces reach to 590, and the right end fills the
    // last 40 if it is at least that wide.
    const int n = (size_.x - left_w) / middle_w;
    for (int k = 0; k < n; ++k) add_image(*content, ornt_middle, {left_w + k * middle_w, band_y});
  }
  add_image(*content, ornt_left, {0, band_y});
  add_image(*content, ornt_right, {size_.x - size_of(ornt_right).x, band_y});

  const float unit = static_cast<float>(scaled(8.0f));
  // The stretch comes out right for a picture that is `unit` pixels wide and high. At scale 1 the
  // factor is 617 / 8 = 77.125, and 8 pixels then span 617.
  add_child(scaled_item(scaled(6.0f, 131.0f), image(&A_Ui_Texture::popup_background_b), 617.0f * s / unit,
                        (static_cast<float>(size_.y) - 130.0f * s) / unit));
  // Lines and level rows share the step of 38 units. Rows start at 138 and lines at 173, so each
  // line runs 35 units below the top of its row. Changing one step means changing the other, in
  // `rebuild`.
  for (int32_t r = 0; r < rows; ++r)
    add_child(scaled_item(scaled(12.0f, static_cast<float>(173 + 38 * r)), image(&A_Ui_Texture::house_line_horizontal),
                          602.0f * s / unit, 0.5f));

  content->add_child(picture(scaled(4.0f, 102.0f), image(&A_Ui_Texture::house_decor)));
  // Pointers to members let the loop below pick a column's head picture by its number.
  int32_t A_Ui_Texture::*const headers[] = {&A_Ui_Texture::house_goods_header_1, &A_Ui_Texture::house_goods_header_2,
                                            &A_Ui_Texture::house_goods_header_3};
  for (int32_t c = 0; c < g; ++c) {
    // The heads use the same start and step as the icons in `rebuild`, 8 units further right (70
    // against 62). A column past the third takes the first head's picture.
    auto header = picture({static_cast<int>(70.0f * s) + goods_x0_ + c * goods_step_, scaled(108.0f)},
                          image(c < 3 ? headers[c] : headers[0]));
    // The tooltip has to be set before the move below, which leaves `header` null. The same order
    // is kept for the other items here.
    header->set_tooltip(column_tooltip(levels, static_cast<size_t>(c)));
    content->add_child(std::move(header));
  }
  auto pollution_icon = picture(scaled(437.0f, 104.0f), image(&A_Ui_Texture::house_pollution_icon));
  auto amenity_icon = picture(scaled(520.0f, 104.0f), image(&A_Ui_Texture::house_amenity_icon));
  pollution_icon->set_tooltip(text(&A_Locale::house_tooltip_pollution_now));
  amenity_icon->set_tooltip(text(&A_Locale::house_tooltip_amenity_now));
  content->add_child(std::move(pollution_icon));
  content->add_child(std::move(amenity_icon));
  // The content item owns the label; the member is a plain pointer through which `update` writes
  // the number.
  pollution_text_ = content->add_child_as(label(scaled(510.0f, 118.0f), &A_Font::house_pollution, align_right));
  amenity_text_ = content->add_child_as(label(scaled(594.0f, 118.0f), &A_Font::house_pollution, align_right));
  pollution_text_->set_tooltip(text(&A_Locale::house_tooltip_pollution_now));
  amenity_text_->set_tooltip(text(&A_Locale::house_tooltip_amenity_now));
  content->add_separator_alt(scaled(92.0f), scaled(-5.0f), static_cast<int>(static_cast<float>(size_.x) + 5.0f * s));
  content->add_separator_alt(static_cast<int>(static_cast<float>(size_.y) - 8.0f * s), scaled(-5.0f),
                             static_cast<int>(static_cast<float>(size_.x) + 5.0f * s));

  // A house may have no current level yet; then the kind's name stays in the title.
  if (house_->current_level_) show_text(*title_, house_->current_level_->display_name());
  // The shield is remembered so that `refresh_picture` can tell whether a level change altered it.
  shown_shield_ = shield_of(house_->current_level_);
  picture_ = content->add_child_as(icon_item(scaled(266.0f, 20.0f), shown_shield_));
  picture_->set_tooltip(text(&A_Locale::house_tooltip_level_shield));

  // The two occupancy chains: ends drawn by the content item, the middle stretched between them.
  const Z_Flat_Texture* chain_left = image(&A_Ui_Texture::house_chain_left);
  const Z_Flat_Texture* chain_middle = image(&A_Ui_Texture::house_chain_middle);
  const Z_Flat_Texture* chain_right = image(&A_Ui_Texture::house_chain_right);
  // Each entry gives the left and right edge of a chain in unscaled units, and the tooltip that
  // its middle part shows.
  const struct {
    float from, to;
    std::string A_Locale::*tooltip;
  } chains[] = {{68.0f, 269.0f, &A_Locale::house_tooltip_current_occupants},
                {365.0f, 564.0f, &A_Locale::house_tooltip_next_occupants}};
  const int chain_y = scaled(51.0f);
  for (const auto& chain : chains) {
    const int from = scaled(chain.from), to = scaled(chain.to);
    const int lw = size_of(chain_left).x, rw = size_of(chain_right).x, mw = size_of(chain_middle).x;
    add_image(*content, chain_left, {from, chain_y});
    add_image(*content, chain_right, {to - rw, chain_y});
    // The middle fills what the two ends leave. At scale 1 the first chain is 201 wide; with ends
    // of 10 and a middle picture of 20 the factor is 181 / 20 = 9.05. A missing middle picture
    // gets the factor 1, which avoids dividing by zero.
    auto middle = scaled_item({from + lw, chain_y}, chain_middle,
                              mw > 0 ? static_cast<float>(to - from - lw - rw) / static_cast<float>(mw) : 1.0f, 1.0f);
    middle->set_tooltip(text(chain.tooltip));
    content->add_child(std::move(middle));
  }
  const Z_Flat_Texture* resident = kind->resident_ ? content_image(kind->resident_->icon_) : nullptr;
  auto resident_now = picture(scaled(113.0f, 49.0f), resident);
  auto resident_next = picture(scaled(411.0f, 49.0f), resident);
  resident_now->set_tooltip(text(&A_Locale::house_tooltip_current_occupants));
  resident_next->set_tooltip(text(&A_Locale::house_tooltip_next_occupants));
  content->add_child(std::move(resident_now));
  content->add_child(std::move(resident_next));

  // The occupants end at 182 and the capacity starts at 186, so the two read as one figure such as
  // "12 / 20" however many digits they have.
  occupants_text_ = content->add_child_as(label(scaled(182.0f, 60.0f), &A_Font::house_curr_occupants, align_right));
  capacity_text_ = content->add_child_as(label(scaled(186.0f, 60.0f), &A_Font::house_curr_occupants_max, align_left));
  next_capacity_text_ = content->add_child_as(label(scaled(504.0f, 60.0f), &A_Font::house_next_occupants, align_right));
  occupants_text_->set_tooltip(text(&A_Locale::house_tooltip_occupants_count));
  capacity_text_->set_tooltip(text(&A_Locale::house_tooltip_occupants_count));
  next_capacity_text_->set_tooltip(text(&A_Locale::house_tooltip_next_count));
  // The line stands 30 units above the window's lower edge: with five rows it is at 338 of 368.
  status_text_ = content->add_child_as(
      label(scaled(20.0f, static_cast<float>(39 * rows + 143)), &A_Font::house_goods, align_left));
  status_text_->set_tooltip(text(&A_Locale::house_tooltip_status));
  // The move hands over the whole subtree; the items themselves stay where they are in memory, so
  // the pointers stored above remain valid.
  add_child(std::move(content));

  // This comes last because the rows need the column start and step. Their icons and amounts stay
  // blank until the first `update`.
  rebuild_for_atom();
}

House_Popup::~House_Popup() = default;

Building* House_Popup::source() const { return house_; }

// The rows are rebuilt in any case, since check marks, plates and the place of the bar are fixed
// when a row is built. The shield is exchanged only when its picture really differs.
void House_Popup::refresh_picture() {
  rebuild_for_atom();
  if (house_->current_level_) show_text(*title_, house_->current_level_->display_name());
  const Z_Flat_Texture* shield = shield_of(house_->current_level_);
  if (shield != shown_shield_) {
    shown_shield_ = shield;
    show_picture(*picture_, shield);
  }
}

// The per-row lists hold pointers to items inside the rows, so they are emptied together with the
// rows; an entry left behind would point into a row that is no longer part of the window.
void House_Popup::rebuild_for_atom() {
  for (Z_Ui_Item* row : rows_) remove_child(row);
  rows_.clear();
  goods_icons_.clear();
  stock_texts_.clear();
  limit_texts_.clear();
  stripes_.clear();
  // The bar belongs to the current level's row. If no row matches the current level the pointers
  // stay null, and `update` then skips the bar.
  bar_frame_ = nullptr;
  bar_ = nullptr;
  built_level_ = house_->current_level_id_;
  const int32_t levels = static_cast<int32_t>(house_->house_atom()->levels_.size());
  // The ascending order matters: `rebuild` appends to the lists, and `update` expects entry i of
  // each list to belong to level i.
  for (int32_t i = 0; i < levels; ++i) rebuild(i);
}

// A row gets here what stays fixed until the next level change; amounts, goods pictures, limit
// figures and stripes come from `update`. The method only appends, so it relies on the lists
// having been cleared and on being called once per level in order.
void House_Popup::rebuild(int32_t i) {
  const float s = scale();
  const int32_t current = house_->current_level_id_;
  // The current level counts as reached. With current level 1, rows 0 and 1 are reached, row 2 is
  // the next one and row 3 lies beyond.
  const bool reached = i <= current;
  const A_House_Level* level = house_->house_atom()->levels_[static_cast<size_t>(i)];
  auto row = std::make_unique<Z_Ui_Item>(scaled(0.0f, static_cast<float>(138 + 38 * i)));

  if (reached) row->add_child(picture(scaled(11.0f, 0.0f), image(&A_Ui_Texture::house_row)));
  auto check =
      picture(scaled(9.0f, 5.0f), image(reached ? &A_Ui_Texture::house_check_1 : &A_Ui_Texture::house_check_3));
  check->set_tooltip(text(reached ? &A_Locale::house_tooltip_check_a : &A_Locale::house_tooltip_check_b));
  row->add_child(std::move(check));

  // The level number is drawn once, in the colour of the row's standing; it names its level.
  const Z_Font_Style* number_style = style(&A_Font::house_goods);
  if (number_style && number_style->font_) {
    // Colour 0 is for reached rows, 1 for the next level and 2 for those further up, the same
    // meaning the amounts get in `update`.
    const size_t colour = reached ? 0 : (i == current + 1 ? 1 : 2);
    auto number = std::make_unique<Z_Flat_Texture>();
    // Levels count from 0 but are shown from 1. If the text cannot be made, the row goes without
    // its number.
    if (number->create_text(std::to_string(i + 1), number_style->font_, number_style->colors_[colour])) {
      auto item = make_owning_texture_item(scaled(29.0f, 7.0f), std::move(number));
      if (level) item->set_tooltip(level->display_name());
      row->add_child(std::move(item));
    }
  }

  std::vector<Z_Ui_Icon_Item*> icons;
  std::vector<Z_Ui_Text_Item*> stocks;
  const std::vector<A_Goods_All*>& stock = stock_of(level);
  // A null entry still gets its icon, plate and amount, so that position k here stays position k
  // of the stock list in `update`.
  for (size_t k = 0; k < stock.size(); ++k) {
    // With two columns the second one starts at 25 + 105 = 130 units, which puts its icon at 62 +
    // 130 = 192.
    const int x = goods_x0_ + static_cast<int>(k) * goods_step_;
    auto icon = icon_item({static_cast<int>(62.0f * s) + x, 0}, nullptr);
    if (stock[k]) icon->set_tooltip(stock[k]->display_name());
    icons.push_back(row->add_child_as(std::move(icon)));
    // The plate under the amount names it as the amount does, wherever the pointer rests on it.
    auto plate = picture({static_cast<int>(88.0f * s) + x, scaled(7.0f)},
                         image(reached ? &A_Ui_Texture::house_gradient_dark : &A_Ui_Texture::house_gradient_light));
    plate->set_tooltip(with_goods(&A_Locale::house_tooltip_goods_amount, stock[k]));
    row->add_child(std::move(plate));
    auto amount = label({static_cast<int>(128.0f * s) + x, scaled(15.0f)}, &A_Font::house_goods, align_right);
    amount->set_tooltip(with_goods(&A_Locale::house_tooltip_goods_amount, stock[k]));
    stocks.push_back(row->add_child_as(std::move(amount)));
  }

  // The right edges 510 and 594 are those of the house's own figures in the head, so a limit
  // stands straight below the value it is compared with.
  auto pollution = label(scaled(510.0f, 15.0f), &A_Font::house_pollution, align_right);
  auto amenity = label(scaled(594.0f, 15.0f), &A_Font::house_pollution, align_right);
  pollution->set_tooltip(text(&A_Locale::house_tooltip_pollution_limit));
  amenity->set_tooltip(text(&A_Locale::house_tooltip_amenity_need));
  // This colour lasts until the first `update`, which sets the next level's limits to 0 or 1.
  const int limit_colour = reached ? 0 : 2;
  show_colour(*pollution, limit_colour);
  show_colour(*amenity, limit_colour);
  // The pair holds pollution first and amenity second; `update` unpacks it in that order.
  limit_texts_.emplace_back(row->add_child_as(std::move(pollution)), row->add_child_as(std::move(amenity)));

  // At most one row passes this test, so there is one bar at the most. It lies 3 units inside its
  // frame in both directions.
  if (i == current) {
    auto frame = std::make_unique<Z_Ui_Item>(scaled(350.0f, 11.0f));
    frame->set_tooltip(text(&A_Locale::house_tooltip_pollamen_bar));
    bar_frame_ = row->add_child(std::move(frame));
    bar_ = row->add_child_as(std::make_unique<Z_Ui_Scaled_Item>(scaled(353.0f, 14.0f)));
  }

  goods_icons_.push_back(std::move(icons));
  stock_texts_.push_back(std::move(stocks));
  // Null means that no stripe stands; `update` adds and removes stripes as the limits fail and
  // hold.
  stripes_.emplace_back(nullptr, nullptr);
  rows_.push_back(add_child(std::move(row)));
}

// The shown values are read from the house anew on each call, so nothing has to announce a changed
// amount. Only a level change needs `refresh_picture`, as it alters the rows themselves.
void House_Popup::update() {
  Popup::update();
  const House& house = *house_;
  show_text(*occupants_text_, std::to_string(house.occupants_));
  show_text(*capacity_text_, "/ " + std::to_string(house.capacity_));
  show_text(*next_capacity_text_,
            house.next_level_ ? std::to_string(house.next_capacity_) : text(&A_Locale::house_max_level_reached));
  show_text(*pollution_text_, decimal(house.pollution_));
  show_text(*amenity_text_, decimal(house.amenity_));
  show_text(*status_text_, house_status(house));

  const int32_t current = house.current_level_id_;
  const std::vector<A_House_Level*>& levels = house_->house_atom()->levels_;
  // Both lengths are checked, because the rows were built earlier from the list that is read here.
  for (size_t r = 0; r < rows_.size() && r < levels.size(); ++r) {
    const int32_t i = static_cast<int32_t>(r);
    const A_House_Level* level = levels[r];
    const bool reached = i <= current;
    const bool next = i == current + 1;
    const bool beyond = i > current + 1;

    const std::vector<A_Goods_All*>& stock = stock_of(level);
    for (size_t k = 0; k < stock.size() && k < goods_icons_[r].size(); ++k) {
      const A_Goods_All* goods = stock[k];
      const float v = storage_of(house, goods);
      Z_Ui_Text_Item& number = *stock_texts_[r][k];
      if (beyond) {
        show_picture(*goods_icons_[r][k], goods ? content_image(goods->icon_shadow_40_) : nullptr);
        show_colour(number, 2);
      } else {
        show_picture(*goods_icons_[r][k], goods ? content_image(goods->icon_shadow_) : nullptr);
        // For reached rows and the next one the colour tells only whether there is anything in
        // store, not whether it is enough for long.
        show_colour(number, v > 0.0f ? 0 : 1);
      }
      // The store counts in hundredths of the shown unit: 250 is handed to `decimal` as 2.5.
      show_text(number, decimal(v / 100.0f));
    }

    auto& [pollution, amenity] = limit_texts_[r];
    bool pollution_marked = false, amenity_marked = false;
    // Limits beyond the next level are not compared with the house, so both marks stay false
    // there.
    if (beyond) {
      show_colour(*pollution, 2);
      show_colour(*amenity, 2);
    } else {
      // Reaching the limit exactly is allowed: with a maximum of 10, a pollution of 10 passes and
      // 10.5 fails. A negative limit cannot fail.
      const bool pollution_fails = level->max_pollution_ >= 0.0f && house.pollution_ > level->max_pollution_;
      const bool amenity_fails = level->min_amenity_ >= 0.0f && house.amenity_ < level->min_amenity_;
      // A failing limit shows in two ways: in the next level's row by colour 1, in a reached row
      // by a stripe while the figure keeps colour 0.
      show_colour(*pollution, next && pollution_fails ? 1 : 0);
      show_colour(*amenity, next && amenity_fails ? 1 : 0);
      pollution_marked = reached && pollution_fails;
      amenity_marked = reached && amenity_fails;
    }

    // The stripes of a reached row stand while its limits fail.
    auto& [pollution_stripe, amenity_stripe] = stripes_[r];
    // `stripe` is a reference into `stripes_`, so the assignments in the loop reach the stored
    // pointer. With a copy, a new stripe would be added each tick and none could be removed.
    const struct {
      Z_Ui_Masque_Item*& stripe;
      bool marked;
      float x;
    } marks[] = {{pollution_stripe, pollution_marked, 453.0f}, {amenity_stripe, amenity_marked, 537.0f}};
    for (const auto& mark : marks) {
      // Only a change of the mark does anything; a stripe that already stands is kept as it is.
      if (mark.marked && !mark.stripe) {
        auto stripe = std::make_unique<Z_Ui_Masque_Item>(scaled(mark.x, 7.0f));
        if (const Ui_Masque* animation = masque(&A_Ui_Texture::house_pollamen_stripe)) stripe->set_masque(animation);
        mark.stripe = rows_[r]->add_child_as(std::move(stripe));
      } else if (!mark.marked && mark.stripe) {
        // The pointer is cleared along with the item, since null is what lets a later failure add
        // a new stripe.
        rows_[r]->remove_child(mark.stripe);
        mark.stripe = nullptr;
      }
    }

    show_text(*pollution, limit_text(level->max_pollution_));
    show_text(*amenity, limit_text(level->min_amenity_));
    // The row reaches as far as its figures now do, so that the pointer finds them and their
    // tooltips.
    rows_[r]->update_bounds();

    if (i == current && bar_frame_ && bar_) {
      // Both pictures are taken away first, so a negative progress leaves the place empty.
      bar_frame_->clear_textures();
      bar_->clear_textures();
      const float p = house.downgrade_progress();
      if (p >= 0.0f) {
        const Z_Flat_Texture* fg = image(&A_Ui_Texture::house_progress_fg);
        if (const Z_Flat_Texture* bg = image(&A_Ui_Texture::house_progress_bg)) bar_frame_->add_texture_ref(bg, {0, 0});
        const int fg_w = size_of(fg).x;
        // The full bar is 86 units long. At scale 1, a progress of 0.5 asks for 43 pixels, and a
        // picture 20 wide gets the factor 2.15. The fallback width of 1 avoids dividing by zero
        // when the picture is missing.
        bar_->scale_x_ = p * 86.0f * scale() / static_cast<float>(fg_w > 0 ? fg_w : 1);
        bar_->scale_y_ = 1.0f;
        if (fg) bar_->add_texture_ref(fg, {0, 0});
      }
      bar_frame_->update_bounds();
      bar_->update_bounds();
    }
  }
}
