// The construction-plan window: the header with the switch to building by hand, the piece section
// (the next step's progress and price), the total section (the whole plan's progress and what it
// still costs), and the per-tick refresh of bars and numbers.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "buildings/mn_warehouse.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_mn.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_texture.h"
#include "monuments/mn_popup.h"
#include "monuments/mn_popup_parts.h"
#include "monuments/mn_template.h"
#include "monuments/monument.h"
#include "sets/game_data.h"

using namespace popup_parts;
using namespace mn_popup_parts;

namespace {
// Builds and refreshes the window shown while a monument follows a construction plan. The
// constructor makes the header, two sections and a hidden yes/no question; each section exists
// twice, as a collapsed bar and as an open body, and layout_sections() shows one of the two and
// stacks the results. update() then reads the monument's plan, its current step price and the site
// store on each call and rewrites numbers, icons and bars in place. The section buttons flip
// sections_open_ and lay out again, while a yes to the question drops the plan and asks the scene
// to reopen the window.
constexpr int32_t plan_width = 278;
constexpr int32_t title_bar_height = 32;
constexpr int32_t piece_body_height = 200;
constexpr int32_t site_store_tool = 12;

// Returns null when the game data is not there or the id is outside the list, so callers must
// check before using the kind.
const A_Goods_All* goods_kind(int32_t g) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || g < 0 || static_cast<size_t>(g) >= data->all_goods_.size()) return nullptr;
  return data->all_goods_[static_cast<size_t>(g)];
}

// Without a site store the stock counts as 0, so any positive price then shows as not covered.
int32_t stock_of(const Mn_Warehouse* store, int32_t g) { return store ? store->stock(g) : 0; }

void show_icon(Z_Ui_Item& icon, const Z_Flat_Texture* picture) {
  // The same icon item is refilled on every update, so the old picture has to go first or the
  // pictures would pile up.
  icon.clear_textures();
  if (!picture) return;
  const Z_Point size = size_of(picture);
  // The offset centres the picture on the item's point: one of 33 by 32 pixels is placed at (-16,
  // -16), the odd pixel falling to the right.
  icon.add_texture_ref(picture, {-size.x / 2, -size.y / 2});
}

// An amount without its sign: a refund in the third colour, more than the stock in the second.
void show_amount(Z_Ui_Text_Item& label, int32_t amount, int32_t stock) {
  // With a stock of 3, an amount of 5 takes colour 1, 3 takes colour 0 because an exact match is
  // enough, and -4 takes colour 2 and is shown as 4.
  show_colour(label, amount < 0 ? 2 : (amount > stock ? 1 : 0));
  show_number(label, std::abs(amount), std::to_string(std::abs(amount)));
}

void show_stock(Z_Ui_Text_Item& label, int32_t stock) { show_number(label, stock, "/" + std::to_string(stock)); }

// The bar's fill of the share (0 .. 1) of 180 pixels, the fill picture being an 8-pixel tile.
void set_fill(Z_Ui_Scaled_Item& bar, float share) {
  // The clamp also turns the negative share of a timer at -1 into an empty bar.
  share = std::clamp(share, 0.0f, 1.0f);
  const float unit = static_cast<float>(scaled(8.0f));
  // Half a bar at scale 1 is 0.5 * 180 / 8 = 11.25 tiles, which is 90 pixels.
  const float scale_x = unit > 0.0f ? share * 180.0f * scale() / unit : 0.0f;
  if (bar.scale_x_ == scale_x) return;
  bar.scale_x_ = scale_x;
  // The scale is written straight into the field, so the bounds must be brought up to date here;
  // an unchanged scale has already returned above.
  bar.update_bounds();
}

// A yes or no button of the question: its picture in three states with the answer centred on it.
std::unique_ptr<Z_Button> answer_button(Z_Point at, std::string A_Locale::*answer, int value, Mn_Tmpl_Popup* owner) {
  auto made = std::make_unique<Z_Button>(at);
  const Z_Flat_Texture* normal = image(&A_Ui_Texture::diag_button);
  const Z_Flat_Texture* hover = image(&A_Ui_Texture::diag_button_h);
  const Z_Flat_Texture* pressed = image(&A_Ui_Texture::diag_button_p);
  // The three pictures are used only as a complete set. If one is missing, an empty item fills the
  // state instead, so the button still has it.
  if (normal && hover && pressed)
    made->add_state_textures(2, normal, hover, pressed);
  else
    made->add_state_full(2, std::make_unique<Z_Ui_Item>(Z_Point{0, 0}), nullptr, nullptr);
  if (const Z_Font_Style* font = style(&A_Font::diag_button); font && font->font_ && texts())
    made->add_label(texts()->*answer, *font, {0, 0}, {1, 1});
  // The id carries the answer to on_manual_answer(): 1 for yes, 0 for no.
  made->action_.id = value;
  made->click_listener_ = owner;
  made->click_handler_ = action_handler<Mn_Tmpl_Popup, &Mn_Tmpl_Popup::on_manual_answer>();
  return made;
}
}  // namespace

Mn_Tmpl_Popup::Mn_Tmpl_Popup(Monument* monument, Z_Point position)
    : Popup({scaled(static_cast<float>(plan_width)), 0}), monument_(monument) {
  Z_ASSERT_AS(monument_, "monument_");
  move(position - position_);
  build_header();
  add_title("");
  build_piece_section();
  build_total_section();

  auto line = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  line->layer_ = 3;
  // The separator stands 6 unscaled pixels above the item's own point, and layout_sections() later
  // moves that point to the lower edge of the last section.
  line->add_separator_alt(scaled(-6.0f), scaled(-4.0f), scaled(282.0f));
  bottom_line_ = add_child(std::move(line));

  build_manual_question();
  // Needs the header, both forms of both sections and the bottom line to exist, as it uses their
  // pointers without checking them.
  layout_sections();
  const Z_Flat_Texture* shield = image(&A_Ui_Texture::tmpl_shield);
  add_child(picture({(size_.x - size_of(shield).x) / 2, scaled(-10.0f)}, shield));
}

Mn_Tmpl_Popup::~Mn_Tmpl_Popup() = default;

int32_t Mn_Tmpl_Popup::total_body_height(size_t goods) {
  const float s = scale();
  // Two goods share a row and an odd one takes a row of its own: at scale 1, five goods give 3
  // rows and 3 * 37 + 120 = 231 pixels, none gives 120.
  return static_cast<int32_t>(static_cast<float>((goods + 1) / 2) * 37.0f * s + 120.0f * s);
}

void Mn_Tmpl_Popup::build_header() {
  auto header = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  // The reference stays valid after the pointer is moved into the window, since only ownership
  // changes hands and the item itself stays where it is.
  Z_Ui_Item& h = *header;
  h.add_child(stretched(scaled(0.0f, 2.0f), &A_Ui_Texture::popup_background_a, plan_width, 129, true));
  h.add_child(picture(scaled(2.0f, 28.0f), image(&A_Ui_Texture::tmpl_top)));
  const A_Mn* kind = monument_->atom_;
  h.add_child(text_at(139.0f, 52.0f, &A_Font::mn_text, align_centre, kind ? kind->display_name() : std::string()));
  h.add_child(text_at(139.0f, 70.0f, &A_Font::mn_text, align_centre, text(&A_Locale::tmpl_template)));
  h.add_child(picture(scaled(60.0f, 80.0f), image(&A_Ui_Texture::tmpl_tmpl)));
  h.add_child(picture(scaled(120.0f, 90.0f), image(&A_Ui_Texture::tmpl_arrow)));
  auto manual =
      button(scaled(160.0f, 78.0f), &A_Ui_Texture::tmpl_manual, &A_Ui_Texture::tmpl_manual_h,
             &A_Ui_Texture::tmpl_manual_p, this, action_handler<Mn_Tmpl_Popup, &Mn_Tmpl_Popup::on_manual_button>());
  manual->set_tooltip(text(&A_Locale::tooltip_tmpl_manual_button));
  manual_button_ = h.add_child_as(std::move(manual));
  header_ = add_child(std::move(header));
}

// Draws the shell shared by both forms of a section, with w and h in screen pixels. The collapsed
// form gets only the outer background, the title bar and a plus button; the open one adds side
// lines, an inner background and a minus button.
void Mn_Tmpl_Popup::add_frame(Z_Ui_Item& item, int32_t w, int32_t h, int section, bool collapsed) {
  const std::string title = section == 0   ? text(&A_Locale::tmpl_section_piece)
                            : section == 1 ? text(&A_Locale::tmpl_section_total)
                                           : std::string();
  const float s = scale();
  const float unit = static_cast<float>(scaled(8.0f));
  // The heights arrive scaled: the body's height is truncated once from its row count.
  auto tile = [&](Z_Point at, int32_t A_Ui_Texture::*member, int pw, int ph) {
    auto made = std::make_unique<Z_Ui_Scaled_Item>(at);
    made->scale_x_ = unit > 0.0f ? static_cast<float>(pw) / unit : 1.0f;
    made->scale_y_ = unit > 0.0f ? static_cast<float>(ph) / unit : 1.0f;
    if (const Z_Flat_Texture* picture = image(member)) made->add_texture_ref(picture, {0, 0});
    return made;
  };
  auto vertical = [&](Z_Point at, int ph) {
    auto made = std::make_unique<Z_Ui_Scaled_Item>(at);
    const Z_Flat_Texture* picture = image(&A_Ui_Texture::mn_vertical_line);
    const int own = size_of(picture).y;
    // Stretches the line picture by its own height: one of 50 pixels drawn over 178 gets 3.56. The
    // check keeps a picture without height from causing a division by zero.
    made->scale_y_ = own > 0 ? static_cast<float>(ph) / static_cast<float>(own) : 1.0f;
    if (picture) made->add_texture_ref(picture, {0, 0});
    return made;
  };
  item.add_child(tile({0, 0}, &A_Ui_Texture::popup_background_a, w, h));
  if (!collapsed) {
    item.add_child(vertical(scaled(10.0f, 22.0f), h - scaled(22.0f)));
    item.add_child(vertical({w - scaled(10.0f), scaled(22.0f)}, h - scaled(22.0f)));
    // At scale 1 the inner background is 278 - 22 + 1 = 257 wide and runs from x 11 to 268, where
    // the right line stands.
    item.add_child(
        tile(scaled(11.0f, 0.0f), &A_Ui_Texture::popup_background_c, w - static_cast<int>(22.0f * s) + 1, h));
  }
  add_section_bar(item, w / 2, title);
  auto toggle =
      collapsed
          ? button(scaled(265.0f, 1.0f), &A_Ui_Texture::mn_plus, &A_Ui_Texture::mn_plus_h, &A_Ui_Texture::mn_plus_p,
                   this, action_handler<Mn_Tmpl_Popup, &Mn_Tmpl_Popup::on_section_button>())
          : button(scaled(265.0f, 1.0f), &A_Ui_Texture::mn_minus, &A_Ui_Texture::mn_minus_h, &A_Ui_Texture::mn_minus_p,
                   this, action_handler<Mn_Tmpl_Popup, &Mn_Tmpl_Popup::on_section_button>());
  // Both forms carry the same section id, so one handler serves opening and closing.
  toggle->action_.id = section;
  toggle->set_tooltip(text(&A_Locale::tooltip_mn_hide_section));
  item.add_child(std::move(toggle));
}

void Mn_Tmpl_Popup::build_piece_section() {
  const int32_t w = scaled(static_cast<float>(plan_width));
  auto collapsed = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  // The section below gets layer 2, because its title bar reaches up over its top edge and so into
  // this section.
  collapsed->layer_ = 1;
  add_frame(*collapsed, w, scaled(static_cast<float>(title_bar_height)), 0, true);
  section_headers_[0] = add_child(std::move(collapsed));

  auto body = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  Z_Ui_Item& b = *body;
  add_frame(b, w, scaled(static_cast<float>(piece_body_height)), 0, false);
  b.layer_ = 1;
  b.add_child(picture(scaled(120.0f, 34.0f), image(&A_Ui_Texture::tmpl_icon_piece)));
  auto progress = picture(scaled(32.0f, 80.0f), image(&A_Ui_Texture::tmpl_progress));
  progress->set_tooltip(text(&A_Locale::tooltip_tmpl_progress_piece));
  b.add_child(std::move(progress));
  auto bar = std::make_unique<Z_Ui_Scaled_Item>(scaled(48.0f, 90.0f));
  if (const Z_Flat_Texture* fill = image(&A_Ui_Texture::tmpl_progress_fg)) bar->add_texture_ref(fill, {0, 0});
  piece_bar_ = b.add_child_as(std::move(bar));
  // The choice is made once, while the window is built. With a store there are two price rows;
  // without one the button for placing a store takes their room, and update() does not swap one
  // for the other.
  if (monument_->warehouse()) {
    for (int r = 0; r < 2; ++r) {
      const float y = 112.0f + 37.0f * static_cast<float>(r);
      b.add_child(picture(scaled(94.0f, y), image(&A_Ui_Texture::tmpl_goods_plate)));
      goods_icons_[r] = b.add_child(std::make_unique<Z_Ui_Item>(scaled(114.0f, y + 18.0f)));
      auto price = label(scaled(154.0f, y + 18.0f), &A_Font::mn_price, align_right);
      price->set_tooltip(text(&A_Locale::tooltip_tmpl_price_piece));
      price_texts_[r] = b.add_child_as(std::move(price));
      // Price and stock share one anchor, the price ending there and the stock starting there, so
      // together they read like 5/12.
      auto stock = label(scaled(154.0f, y + 18.0f), &A_Font::mn_price, align_left);
      stock->set_tooltip(text(&A_Locale::tooltip_tmpl_price_piece));
      stock_texts_[r] = b.add_child_as(std::move(stock));
    }
  } else {
    auto store = button({0, scaled(126.0f)}, &A_Ui_Texture::mn_ware_button, &A_Ui_Texture::mn_ware_button_h,
                        &A_Ui_Texture::mn_ware_button_p, this,
                        action_handler<Mn_Tmpl_Popup, &Mn_Tmpl_Popup::on_build_warehouse_button>());
    // Centred on x 139 with its top at y.
    const int width = store->bounds_.empty() ? 0 : store->bounds_.width();
    // The button starts at x 0, so the offset is also its left edge: at scale 1 a width of 100
    // gives 139 - 50 = 89.
    store->move({scaled(139.0f) - width / 2, 0});
    store->set_tooltip(text(&A_Locale::tooltip_mn_build_warehouse));
    site_store_button_ = b.add_child_as(std::move(store));
  }
  section_bodies_[0] = add_child(std::move(body));
}

void Mn_Tmpl_Popup::build_total_section() {
  const int32_t w = scaled(static_cast<float>(plan_width));
  auto collapsed = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  collapsed->layer_ = 2;
  add_frame(*collapsed, w, scaled(static_cast<float>(title_bar_height)), 1, true);
  section_headers_[1] = add_child(std::move(collapsed));

  if (const Mn_Template* plan = monument_->tmpl_.get())
    total_goods_.assign(plan->price_goods_.begin(), plan->price_goods_.end());
  const size_t n = total_goods_.size();
  auto body = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  Z_Ui_Item& b = *body;
  add_frame(b, w, total_body_height(n), 1, false);
  b.layer_ = 2;
  b.add_child(picture(scaled(120.0f, 34.0f), image(&A_Ui_Texture::tmpl_icon_total)));
  auto progress = picture(scaled(32.0f, 80.0f), image(&A_Ui_Texture::tmpl_progress));
  progress->set_tooltip(text(&A_Locale::tooltip_tmpl_progress_total));
  b.add_child(std::move(progress));
  auto bar = std::make_unique<Z_Ui_Scaled_Item>(scaled(48.0f, 90.0f));
  if (const Z_Flat_Texture* fill = image(&A_Ui_Texture::tmpl_progress_fg)) bar->add_texture_ref(fill, {0, 0});
  total_bar_ = b.add_child_as(std::move(bar));
  for (size_t k = 0; k < n; ++k) {
    // Even indexes go left and odd ones right: k = 3 lands at x 143, y 149.
    const float x = 19.0f + 124.0f * static_cast<float>(k % 2);
    const float y = 112.0f + 37.0f * static_cast<float>(k / 2);
    b.add_child(picture(scaled(x, y), image(&A_Ui_Texture::tmpl_goods_plate_long)));
    auto icon = std::make_unique<Z_Ui_Item>(scaled(x + 20.0f, y + 18.0f));
    // An unknown kind leaves only the icon blank. The row still gets both its texts, which keeps
    // index k the same in total_goods_ and the two text lists.
    if (const A_Goods_All* kind = goods_kind(total_goods_[k])) {
      show_icon(*icon, content_image(kind->icon_shadow_));
      icon->set_tooltip(kind->display_name());
    }
    b.add_child(std::move(icon));
    auto price = label(scaled(x + 70.0f, y + 18.0f), &A_Font::mn_price, align_right);
    price->set_tooltip(text(&A_Locale::tooltip_tmpl_price_total));
    total_price_texts_.push_back(b.add_child_as(std::move(price)));
    auto stock = label(scaled(x + 70.0f, y + 18.0f), &A_Font::mn_price, align_left);
    stock->set_tooltip(text(&A_Locale::tooltip_tmpl_price_total));
    total_stock_texts_.push_back(b.add_child_as(std::move(stock)));
  }
  section_bodies_[1] = add_child(std::move(body));
}

void Mn_Tmpl_Popup::build_manual_question() {
  const float s = scale();
  auto panel = std::make_unique<Z_Ui_Item>(scaled(17.0f, 42.0f));
  panel->layer_ = 10;
  const std::string question = text(&A_Locale::tmpl_manual_question_1) + "\n" +
                               text(&A_Locale::tmpl_manual_question_2) + "\n" + text(&A_Locale::tmpl_manual_question_3);
  auto rendered = std::make_unique<Z_Flat_Texture>();
  const Z_Font_Style* font = style(&A_Font::mn_price);
  // A text that cannot be rendered is dropped here, before its size is read, and the panel is then
  // built without it.
  if (!font || !font->font_ || !rendered->create_styled_text(question, *font, scaled(205.0f))) rendered.reset();
  const Z_Point text_size = size_of(rendered.get());
  // At scale 1 a text of 205 by 60 gives a panel of 245 by 126. The text covers y 10 to 70 and the
  // buttons start at 126 - 54 = 72, just below it.
  const int wide = static_cast<int>(static_cast<float>(text_size.x) + 40.0f * s);
  const int high = static_cast<int>(static_cast<float>(text_size.y) + 66.0f * s);

  const float unit = static_cast<float>(scaled(8.0f));
  auto background = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, 0});
  background->scale_x_ = static_cast<float>(wide) / unit;
  background->scale_y_ = static_cast<float>(high) / unit;
  if (const Z_Flat_Texture* tile = image(&A_Ui_Texture::popup_background_b)) background->add_texture_ref(tile, {0, 0});
  panel->add_child(std::move(background));
  if (rendered) {
    auto shown = std::make_unique<Z_Ui_Item>(scaled(20.0f, 10.0f));
    shown->add_texture(std::move(rendered), {0, 0});
    panel->add_child(std::move(shown));
  }
  yes_button_ = panel->add_child_as(answer_button({scaled(38.0f), high - scaled(54.0f)}, &A_Locale::diag_yes, 1, this));
  no_button_ = panel->add_child_as(answer_button({scaled(133.0f), high - scaled(54.0f)}, &A_Locale::diag_no, 0, this));
  const Z_Flat_Texture* line = image(&A_Ui_Texture::mn_vertical_line);
  for (int x : {0, wide}) {
    auto made = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{x, 0});
    const int own = size_of(line).y;
    made->scale_y_ = own > 0 ? static_cast<float>(high) / static_cast<float>(own) : 1.0f;
    if (line) made->add_texture_ref(line, {0, 0});
    panel->add_child(std::move(made));
  }
  panel->add_separator_alt(scaled(-4.0f), scaled(-4.0f), wide + scaled(4.0f));
  panel->add_separator_alt(high - scaled(6.0f), scaled(-4.0f), wide + scaled(4.0f));
  manual_question_ = add_child(std::move(panel));
  // The question is built along with the window but kept hidden until on_manual_button() asks for
  // it.
  hide_child(manual_question_, false);
}

// Stacks the visible parts from top to bottom and can be run again after each change of
// sections_open_. Both forms of each section are hidden first, so exactly one per section is
// showing at the end.
void Mn_Tmpl_Popup::layout_sections() {
  for (int s = 0; s < 2; ++s) {
    hide_child(section_bodies_[s], true);
    hide_child(section_headers_[s], true);
  }
  const Z_Point origin = position_ + align_offset_;
  // An item without pictures has empty bounds: the next one then starts where it stands.
  int32_t top = header_->bounds_.empty() ? origin.y : header_->bounds_.bottom;
  for (int s = 0; s < 2; ++s) {
    Z_Ui_Item* shown = sections_open_[s] ? section_bodies_[s] : section_headers_[s];
    show_child(shown, true);
    // Positions are in the same space as the window's own, so the difference from the current one
    // is the offset to move by, and repeated layouts do not add up.
    shown->move(Z_Point{origin.x, top} - shown->position_);
    // With the header ending at 131, a section whose bounds end 200 below its top puts the next
    // one at 331.
    if (!shown->bounds_.empty()) top = shown->bounds_.bottom;
  }
  bottom_line_->move(Z_Point{origin.x, top} - bottom_line_->position_);
  // Opening or closing a section changes the height, so the window's own bounds are worked out
  // again after the last move.
  update_bounds();
}

// ---- Per tick ----

void Mn_Tmpl_Popup::update() {
  Popup::update();
  const Mn_Template* plan = monument_->tmpl_.get();
  // Without a plan the numbers and bars keep what they last showed.
  if (!plan) return;
  const Mn_Warehouse* store = monument_->warehouse();
  // The loop also ends at the first missing icon, which skips the rows in a window built without a
  // store. Icons and texts are created together, so an icon stands for its two texts as well.
  for (int r = 0; r < 2 && goods_icons_[r]; ++r) {
    Z_Ui_Text_Item& price = *price_texts_[r];
    Z_Ui_Text_Item& stock_text = *stock_texts_[r];
    if (monument_->tool_price_.size() > static_cast<size_t>(r)) {
      const auto& [goods, amount] = monument_->tool_price_[static_cast<size_t>(r)];
      const int32_t g = goods ? goods->id() : -1;
      show_icon(*goods_icons_[r], goods ? content_image(goods->icon_shadow_) : nullptr);
      const int32_t stock = stock_of(store, g);
      show_stock(stock_text, stock);
      show_amount(price, amount, stock);
    } else {
      // A step that costs fewer than two goods blanks the unused rows, so nothing from the
      // previous step remains.
      show_icon(*goods_icons_[r], nullptr);
      show_text(price, std::string());
      show_text(stock_text, std::string());
    }
  }
  for (size_t k = 0; k < total_goods_.size(); ++k) {
    const int32_t g = total_goods_[k];
    const int32_t stock = stock_of(store, g);
    show_stock(*total_stock_texts_[k], stock);
    show_amount(*total_price_texts_[k], plan->price(g), stock);
  }
  // Before the first step the timer is -1; a plan with nothing queued counts as all built.
  const float step = plan->period_ > 0 ? static_cast<float>(plan->timer_) / static_cast<float>(plan->period_) : 0.0f;
  // A timer at 15 of a period of 60 fills 0.25 of the bar, 45 of its 180 unscaled pixels.
  set_fill(*piece_bar_, step);
  // What is still queued is the work left: 10 entries of a total of 40 leave 0.25, so the bar
  // shows 0.75. A total of 0 gives a full bar.
  const size_t left = plan->floors_.size() + plan->pieces_.size() + plan->parts_.size();
  const float remaining = plan->total_ > 0 ? static_cast<float>(left) / static_cast<float>(plan->total_) : 0.0f;
  set_fill(*total_bar_, 1.0f - remaining);
}

// ---- Handlers ----

void Mn_Tmpl_Popup::on_build_warehouse_button(Z_Button_Action&) {
  Tile_Scene* map = tscene();
  // Only selects the scene's tool for the store of this monument's kind; the click itself places
  // nothing.
  if (map && monument_->atom_) map->set_tool(site_store_tool, monument_->atom_->warehouse_);
}

void Mn_Tmpl_Popup::on_section_button(Z_Button_Action& action) {
  // The id is used as an index, so anything but the two sections leaves the flags alone.
  if (action.id == 0 || action.id == 1) sections_open_[action.id] = !sections_open_[action.id];
  layout_sections();
}

void Mn_Tmpl_Popup::on_manual_button(Z_Button_Action&) {
  // Shown only while it is hidden, so another click with the question open changes nothing.
  if (has_hidden_child(manual_question_)) show_child(manual_question_, false);
}

// No just hides the question again, and any id other than 0 counts as yes.
void Mn_Tmpl_Popup::on_manual_answer(Z_Button_Action& action) {
  if (action.id == 0) {
    if (!has_hidden_child(manual_question_)) hide_child(manual_question_, false);
    return;
  }
  monument_->drop_template();
  monument_->update_range_tiles();
  // The reopening is only requested through a flag on the scene and not carried out inside this
  // window's own button handler.
  if (Tile_Scene* map = tscene()) map->reopen_popup_requested_ = true;
}
