// The monument editing window: its construction, sections and tools (this file). The live side
// (costs, levels, history) is in mn_popup_live.cpp, the colours, the picker and the detail marks
// in mn_popup_colours.cpp.
#include "monuments/mn_popup.h"

#include <allegro5/allegro.h>

#include <set>
#include <string>

#include "buildings/mn_warehouse.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "data/z_stream_memory.h"
#include "defs/a_build_all.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_group.h"
#include "defs/a_mn_piece.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_texture.h"
#include "monuments/mn_popup_parts.h"
#include "monuments/monument.h"

using namespace popup_parts;
using namespace mn_popup_parts;

namespace mn_popup_parts {
// The picture is fitted by scale factors, not redrawn. A tiled picture counts as 8 by 8 units
// whatever its real size, so a width of 278 gives a factor of about 278 / 8 = 34.75; otherwise the
// factor is the wanted size over the picture's own. A picture with no size keeps the factor 1,
// which avoids a division by zero. A negative h has no special meaning, unlike a negative w.
std::unique_ptr<Z_Ui_Item> stretched(Z_Point at, int32_t A_Ui_Texture::*member, int32_t w, int32_t h, bool tile) {
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  const Z_Flat_Texture* picture = image(member);
  const Z_Point size = size_of(picture);
  const float unit = static_cast<float>(scaled(8.0f));
  const float pw = tile ? unit : static_cast<float>(size.x);
  const float ph = tile ? unit : static_cast<float>(size.y);
  // A negative width keeps the picture's own.
  item->scale_x_ = pw > 0.0f && w >= 0 ? static_cast<float>(scaled(static_cast<float>(w))) / pw : 1.0f;
  item->scale_y_ = ph > 0.0f ? static_cast<float>(scaled(static_cast<float>(h))) / ph : 1.0f;
  if (picture) item->add_texture_ref(picture, {0, 0});
  return item;
}

std::unique_ptr<Z_Ui_Text_Item> text_at(float x, float y, Z_Font_Style A_Font::*style_member, int align,
                                        const std::string& shown) {
  auto made = label(scaled(x, y), style_member, align);
  show_text(*made, shown);
  return made;
}

// Lines are either left to the wrapping item or, when centred_lines is set, rendered into one
// styled texture that the item then owns. The width is in unscaled units.
std::unique_ptr<Z_Ui_Item> wrapped(Z_Point at, const std::string& shown, Z_Font_Style A_Font::*member, int width,
                                   int h_align, int v_align, bool centred_lines) {
  const Z_Font_Style* font = style(member);
  std::unique_ptr<Z_Ui_Item> item;
  if (font && font->font_ && !shown.empty()) {
    const int w = scaled(static_cast<float>(width));
    if (!centred_lines) {
      item = make_wrapped_text_item(at, shown, *font, w);
    } else if (auto texture = std::make_unique<Z_Flat_Texture>(); texture->create_styled_text(shown, *font, w)) {
      item = make_owning_texture_item(at, std::move(texture));
    }
  }
  // An empty text, a missing font or a failed texture ends here with a plain empty item, so
  // callers can add the result as a child without a null check.
  if (!item) item = std::make_unique<Z_Ui_Item>(at);
  item->h_align_ = h_align;
  item->v_align_ = v_align;
  item->apply_alignment();
  return item;
}

// The bar has a fixed offset from the item's corner; centre_x places the heading alone and is
// expected already scaled.
void add_section_bar(Z_Ui_Item& item, int centre_x, const std::string& title) {
  const Z_Flat_Texture* bar = image(&A_Ui_Texture::mn_section);
  const Z_Point at = scaled(-1.0f, -10.0f);
  item.add_child(picture(at, bar));
  // The label centres its text's line box on its point; the bar's middle lies half the picture's
  // height below its top, not at the section's own top edge.
  auto heading = label({centre_x, at.y + size_of(bar).y / 2}, &A_Font::mn_section_title, align_centre);
  show_text(*heading, title);
  item.add_child(std::move(heading));
}
}  // namespace mn_popup_parts

namespace {
using Image = int32_t A_Ui_Texture::*;
using Groups = std::set<A_Mn_Group*, Z_Atom_Load_Order>;

// These sizes are in unscaled units, as are the section heights; they go through scaled() only
// where something is placed.
constexpr int32_t window_width = 278;
constexpr int32_t header_height = 32;
constexpr int32_t top_height = 131;

// A null group gives no picture, which frame_button() accepts: the tool buttons and the detail
// removal button are made that way.
const Z_Flat_Texture* group_picture(const A_Mn_Group* group) { return group ? content_image(group->icon_) : nullptr; }

// A two-state selection button: key 1 not selected, key 0 selected, and the group's picture.
std::unique_ptr<Z_Button> frame_button(Z_Point at, A_Mn_Group* group, Image off, Image off_h, Image on, Image on_h,
                                       Image pressed, Monument_Popup* owner, Z_Action_Handler handler) {
  auto made = std::make_unique<Z_Button>(at);
  add_states(*made, 1, off, off_h, pressed);
  add_states(*made, 0, on, on_h, pressed);
  if (const Z_Flat_Texture* picture = group_picture(group)) made->add_texture_all(picture, scaled(2, 2), scaled(3, 3));
  // Buttons start unselected; the builders or the click handlers put the chosen one in key 0.
  made->set_state(1);
  made->click_listener_ = owner;
  made->click_handler_ = std::move(handler);
  // The group travels with the button: chosen() and the piece and detail handlers cast this
  // pointer back to A_Mn_Group, so nothing else may be stored here.
  made->action_.data = group;
  if (group) made->set_tooltip(group->display_name());
  return made;
}

// Both states share the same hover picture, so a selected and an unselected group button look
// alike under the mouse.
std::unique_ptr<Z_Button> group_button(Z_Point at, A_Mn_Group* group, Monument_Popup* owner, Z_Action_Handler handler) {
  return frame_button(at, group, &A_Ui_Texture::mn_frame_i, &A_Ui_Texture::mn_frame_h, &A_Ui_Texture::mn_frame_a,
                      &A_Ui_Texture::mn_frame_h, &A_Ui_Texture::mn_frame_p, owner, std::move(handler));
}

// The inert copy of a build-section button shown while a colour panel is open.
std::unique_ptr<Z_Ui_Item> inert_copy(Z_Point at, const Z_Flat_Texture* picture, Z_Point offset, Image dark) {
  auto item = std::make_unique<Z_Ui_Item>(at);
  if (picture) item->add_texture_ref(picture, offset);
  if (const Z_Flat_Texture* cover = image(dark)) item->add_texture_ref(cover, {0, 0});
  return item;
}

// Buttons already in the wanted state are skipped, so set_state() runs only on a real change.
void set_states(const std::vector<Z_Button*>& buttons, int key) {
  for (Z_Button* b : buttons)
    if (b->current_key() != key) b->set_state(key);
}

// The result is a reference, so a missing kind needs a list that outlives the call: the static
// empty one. Callers can loop over the result without checking the kind first.
const std::vector<A_Mn_Floor*>& kind_floors(const A_Mn* atom) {
  static const std::vector<A_Mn_Floor*> none;
  return atom ? atom->floors_ : none;
}

// The first floor with exactly this size and this variant wins. Null comes back when either group
// is missing or when the kind has no such pair, which can happen because the two columns are
// chosen independently.
A_Mn_Floor* floor_of(const A_Mn* atom, const A_Mn_Group* size, const A_Mn_Group* variant) {
  if (!size || !variant) return nullptr;
  for (A_Mn_Floor* floor : kind_floors(atom))
    if (floor && floor->group_size_ == size && floor->group_variant_ == variant) return floor;
  return nullptr;
}

struct Tool_Images {
  Image off, off_h, on, on_h, pressed;
};
// These are the tools that can stay selected, in the order of their buttons. The apply button acts
// at once and has a single look, so build_floors() makes it separately.
constexpr Tool_Images tool_images[3] = {
    {&A_Ui_Texture::mn_tool1_i, &A_Ui_Texture::mn_tool1_ih, &A_Ui_Texture::mn_tool1_a, &A_Ui_Texture::mn_tool1_ah,
     &A_Ui_Texture::mn_tool1_p},
    {&A_Ui_Texture::mn_tool2_i, &A_Ui_Texture::mn_tool2_ih, &A_Ui_Texture::mn_tool2_a, &A_Ui_Texture::mn_tool2_ah,
     &A_Ui_Texture::mn_tool2_p},
    {&A_Ui_Texture::mn_tool3_i, &A_Ui_Texture::mn_tool3_ih, &A_Ui_Texture::mn_tool3_a, &A_Ui_Texture::mn_tool3_ah,
     &A_Ui_Texture::mn_tool3_p},
};
}  // namespace

// ---- Construction ----

Monument_Popup::Monument_Popup(Monument* monument, Z_Point position)
    : Popup({scaled(static_cast<float>(window_width)), 0}), monument_(monument) {
  Z_ASSERT_AS(monument_, "monument_");
  // move() takes an offset rather than a place, so the wanted position is given as its distance
  // from the current one.
  move(position - position_);
  mn_atom_ = monument_->atom_;
  colors_[0] = monument_->colors_[0];
  colors_[1] = monument_->colors_[1];
  // A special group may be entered several times, once for each piece and the group it snaps to.
  // This has to be filled before the sections are built, because build_pieces() reads it to decide
  // which buttons to offer.
  if (mn_atom_)
    for (A_Mn_Piece* piece : mn_atom_->specials_)
      if (piece && piece->group_special_) special_snap_groups_.emplace(piece->group_special_, piece->snap_side_);

  build_top_panel();
  for (int s = 0; s < section_count; ++s) build_section(s);

  // The line must exist before layout() runs, since layout() moves it under the last section.
  auto line = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  line->layer_ = 4;
  line->add_separator_alt(scaled(-6.0f), scaled(-4.0f), scaled(282.0f));
  bottom_line_ = add_child(std::move(line));

  build_color_panel(1);
  build_color_panel(0);

  // With at most one height and no site store, the sections after the first stay closed and the
  // toggles keep their inert state 4. The same test stands in on_section_toggle() and
  // rebuild_section(); the three have to agree, or a toggle would look usable and do nothing.
  if (monument_->heights_.size() <= 1 && !monument_->warehouse()) {
    for (int s = 1; s < section_count; ++s) sections_open_[s] = false;
    section_toggles_.clear();
  } else {
    activate_toggles();
  }
  layout();
  push_history(true);
  const Z_Flat_Texture* shield = image(&A_Ui_Texture::mn_shield);
  add_child(picture({(size_.x - size_of(shield).x) / 2, scaled(-10.0f)}, shield));
}

Monument_Popup::~Monument_Popup() = default;

// The button's own state is the whole setting: key 0 means visible, and no separate flag is kept
// in step with it. Before the button exists the answer is false.
bool Monument_Popup::marks_visible() const { return visibility_button_ && visibility_button_->current_key() == 0; }

// add_frame() collects new toggles in state 4 and this call releases them to state 2. The list is
// then emptied, so that it holds no pointers to buttons a later rebuild removes, and the next call
// touches just the toggles made since.
void Monument_Popup::activate_toggles() {
  for (Z_Button* toggle : section_toggles_) toggle->set_state(2);
  section_toggles_.clear();
}

// A section calls this twice, once for its collapsed header with a plus and once for its open body
// with a minus. Sizes are unscaled. At a width of 278 the side lines stand at 10 and 268, and the
// inner background runs from 11 for 257 units, ending at the right line.
void Monument_Popup::add_frame(Z_Ui_Item& item, int section, int32_t w, int32_t h, bool collapsed) {
  static constexpr std::string A_Locale::*titles[section_count] = {
      &A_Locale::mn_section_info, &A_Locale::mn_section_build, &A_Locale::mn_section_piece,
      &A_Locale::mn_section_detail};
  auto add = [&](std::unique_ptr<Z_Ui_Item> child) { return item.add_child(std::move(child)); };
  add(stretched({0, 0}, &A_Ui_Texture::popup_background_a, w, h, true));
  if (!collapsed) {
    add(stretched(scaled(10.0f, 22.0f), &A_Ui_Texture::mn_vertical_line, -1, h - 22, false));
    add(stretched(scaled(static_cast<float>(w - 10), 22.0f), &A_Ui_Texture::mn_vertical_line, -1, h - 22, false));
    add(stretched(scaled(11.0f, 0.0f), &A_Ui_Texture::popup_background_c, w - 21, h, true));
  }
  add_section_bar(item, scaled(static_cast<float>(w) / 2.0f), text(titles[section]));
  auto toggle = std::make_unique<Z_Button>(scaled(265.0f, 1.0f));
  if (collapsed) {
    add_states(*toggle, 2, &A_Ui_Texture::mn_plus, &A_Ui_Texture::mn_plus_h, &A_Ui_Texture::mn_plus_p);
    add_states(*toggle, 4, &A_Ui_Texture::mn_plus_i, &A_Ui_Texture::mn_plus_i, &A_Ui_Texture::mn_plus_i);
  } else {
    add_states(*toggle, 2, &A_Ui_Texture::mn_minus, &A_Ui_Texture::mn_minus_h, &A_Ui_Texture::mn_minus_p);
    add_states(*toggle, 4, &A_Ui_Texture::mn_minus_i, &A_Ui_Texture::mn_minus_i, &A_Ui_Texture::mn_minus_i);
  }
  toggle->set_state(4);
  toggle->set_flag(Z_Button::flag_keep_state, true);
  // The header's toggle and the body's toggle carry the same section number, so one handler serves
  // both and simply flips the section.
  toggle->action_.value = section;
  toggle->click_listener_ = this;
  toggle->click_handler_ = action_handler<Monument_Popup, &Monument_Popup::on_section_toggle>();
  toggle->set_tooltip(text(&A_Locale::tooltip_mn_hide_section));
  section_toggles_.push_back(item.add_child_as(std::move(toggle)));
}

void Monument_Popup::build_top_panel() {
  auto panel = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  // The reference is taken before the window takes ownership. The item itself stays where it is on
  // the heap, so p can still be filled afterwards.
  Z_Ui_Item& p = *panel;
  top_panel_ = add_child(std::move(panel));
  p.add_child(stretched(scaled(0.0f, 2.0f), &A_Ui_Texture::popup_background_a, window_width, 129, true));
  p.add_child(picture(scaled(3.0f, 28.0f), image(&A_Ui_Texture::mn_top_bg)));
  auto tool = [&](float x, float y, Image n, Image h, Image pr, std::string A_Locale::*tip, Z_Action_Handler handler) {
    auto made = button(scaled(x, y), n, h, pr, this, std::move(handler));
    made->set_tooltip(text(tip));
    return p.add_child_as(std::move(made));
  };
  tool(0.0f, 34.0f, &A_Ui_Texture::mn_floor_up, &A_Ui_Texture::mn_floor_up_h, &A_Ui_Texture::mn_floor_up_p,
       &A_Locale::tooltip_mn_floor_up, action_handler<Monument_Popup, &Monument_Popup::level_up>());
  tool(0.0f, 93.0f, &A_Ui_Texture::mn_floor_down, &A_Ui_Texture::mn_floor_down_h, &A_Ui_Texture::mn_floor_down_p,
       &A_Locale::tooltip_mn_floor_down, action_handler<Monument_Popup, &Monument_Popup::level_down>());
  tool(112.0f, 56.0f, &A_Ui_Texture::mn_undo, &A_Ui_Texture::mn_undo_h, &A_Ui_Texture::mn_undo_p,
       &A_Locale::tooltip_mn_undo, action_handler<Monument_Popup, &Monument_Popup::on_undo_button>());
  tool(112.0f, 80.0f, &A_Ui_Texture::mn_redo, &A_Ui_Texture::mn_redo_h, &A_Ui_Texture::mn_redo_p,
       &A_Locale::tooltip_mn_redo, action_handler<Monument_Popup, &Monument_Popup::on_redo_button>());

  // No click handler is set on this button; marks_visible() reads its state when needed.
  auto vis = std::make_unique<Z_Button>(scaled(36.0f, 67.0f));
  add_states(*vis, 0, &A_Ui_Texture::mn_vis_a, &A_Ui_Texture::mn_vis_a_h, &A_Ui_Texture::mn_vis_a_p);
  add_states(*vis, 1, &A_Ui_Texture::mn_vis_i, &A_Ui_Texture::mn_vis_i_h, &A_Ui_Texture::mn_vis_i_p);
  vis->set_tooltip(text(&A_Locale::tooltip_mn_vis));
  visibility_button_ = p.add_child_as(std::move(vis));

  // A monument with a site store shows two goods rows, one without shows the button to place the
  // store. Only one side's pointers are set here, so code using goods_icons_, price_texts_,
  // stock_texts_ or site_store_button_ has to allow for the other case.
  if (monument_->warehouse()) {
    for (int r = 0; r < 2; ++r) {
      const float y = r == 0 ? 62.0f : 98.0f;
      p.add_child(picture(scaled(162.0f, r == 0 ? 45.0f : 82.0f), image(&A_Ui_Texture::mn_goods_plate)));
      goods_icons_[r] = p.add_child(std::make_unique<Z_Ui_Item>(scaled(184.0f, r == 0 ? 62.0f : 100.0f)));
      // The price of the tool's piece and the site store's stock, named as the plan window's are.
      auto price = label(scaled(220.0f, y), &A_Font::mn_price, align_right);
      price->set_tooltip(text(&A_Locale::tooltip_tmpl_price_piece));
      price_texts_[r] = p.add_child_as(std::move(price));
      auto stock = label(scaled(220.0f, y), &A_Font::mn_price, align_left);
      stock->set_tooltip(text(&A_Locale::tooltip_tmpl_price_piece));
      stock_texts_[r] = p.add_child_as(std::move(stock));
    }
  } else {
    // The picture's size is already in screen pixels, so half of it is subtracted after scaling to
    // centre the button on x 215.
    const Z_Point size = size_of(image(&A_Ui_Texture::mn_ware_button));
    auto store = button({scaled(215.0f) - size.x / 2, scaled(55.0f)}, &A_Ui_Texture::mn_ware_button,
                        &A_Ui_Texture::mn_ware_button_h, &A_Ui_Texture::mn_ware_button_p, this,
                        action_handler<Monument_Popup, &Monument_Popup::on_site_store_button>());
    store->set_tooltip(text(&A_Locale::tooltip_mn_build_warehouse));
    site_store_button_ = p.add_child_as(std::move(store));
  }
  // The window's own title row carries no text, only the ribbon, the lock and the close button.
  add_title("");
}

// Builds both forms of a section, the header strip and the open body, and leaves both hidden;
// layout() then shows one of them. The body's height is stored unscaled in body_heights_, which
// layout() needs to stack the sections.
void Monument_Popup::build_section(int section) {
  int32_t height = 0;
  const A_Mn_Category* category = mn_atom_ ? mn_atom_->category_ : nullptr;
  const int32_t groups = category ? static_cast<int32_t>(category->objective_piece_groups_.size()) : 0;
  auto header = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  // The layer is the section's number, so a section that is rebuilt, and thus added after the
  // others, keeps its place in the order.
  header->layer_ = section;
  auto body = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  body->layer_ = section;
  Z_Ui_Item& h = *add_child(std::move(header));
  Z_Ui_Item& b = *add_child(std::move(body));
  section_headers_[section] = &h;
  section_bodies_[section] = &b;
  add_frame(h, section, window_width, header_height, true);
  switch (section) {
    case 0:
      // Each special group adds one row of 22 units: two groups give 188 + 44 = 232. build_info()
      // shifts the finish box down by the same 22 per group.
      height = 188 + 22 * groups;
      add_frame(b, section, window_width, height, false);
      build_info(b, height);
      break;
    case 1: {
      const int32_t rows =
          std::max<int32_t>(2, static_cast<int32_t>(std::max(offered_sizes().size(), offered_variants().size())));
      // Three rows give 120 + 153 = 273. build_floors() works out the same row count for its tool
      // buttons, so the minimum of two and the 51 per row must be changed in both places.
      height = 120 + 51 * rows;
      add_frame(b, section, window_width, height, false);
      build_floors(b, height);
      break;
    }
    default: {
      // The piece grid holds five to a row; the detail grid starts with its removal button.
      size_t n = 0;
      // The buttons are made before the frame because their number decides the height.
      if (section == 2) {
        build_pieces(b);
        n = piece_buttons_.size();
      } else {
        build_details(b);
        n = detail_buttons_.size();
      }
      // Integer division counts the full rows above the last one: 5 buttons give 94, 6 give 144.
      // The lower bound of zero keeps an empty grid at one row's height.
      height = 94 + 50 * (std::max<int32_t>(0, static_cast<int32_t>(n) - 1) / 5);
      // The frame goes under the buttons already made.
      auto frame = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
      frame->layer_ = -1;
      Z_Ui_Item& f = *b.add_child(std::move(frame));
      add_frame(f, section, window_width, height, false);
      break;
    }
  }
  body_heights_[section] = height;
  hide_child(&h, true);
  hide_child(&b, true);
}

// Each row shows a label for the reached value and the fixed required number, meeting at x 220.
// The value labels are left empty and go into objective_values_ in row order: plan, height,
// pieces, then the special groups. A monument without a category gets no rows.
void Monument_Popup::build_info(Z_Ui_Item& body, int32_t) {
  const A_Mn_Category* category = mn_atom_ ? mn_atom_->category_ : nullptr;
  body.add_child(text_at(139.0f, 42.0f, &A_Font::mn_text, align_centre, mn_atom_ ? mn_atom_->display_name() : ""));
  struct Row {
    std::string name;
    std::string tooltip;
    int32_t required;
  };
  std::vector<Row> rows;
  if (category) {
    // The plan is required as an area in tiles: a minimum size of 5 by 4 shows 20.
    rows.push_back({text(&A_Locale::mn_objective_plan), text(&A_Locale::tooltip_mn_obj_plan),
                    category->min_size_.x * category->min_size_.y});
    rows.push_back(
        {text(&A_Locale::mn_objective_height), text(&A_Locale::tooltip_mn_obj_height), category->objective_height_});
    rows.push_back(
        {text(&A_Locale::mn_objective_pieces), text(&A_Locale::tooltip_mn_obj_parts), category->objective_parts_});
    // A missing group still takes a row, with an empty name, and a missing amount counts as 0, so
    // row 3 + k always belongs to group k.
    for (size_t k = 0; k < category->objective_piece_groups_.size(); ++k) {
      const A_Mn_Group* group = category->objective_piece_groups_[k];
      rows.push_back({group ? group->display_name() : "", text(&A_Locale::tooltip_mn_obj_special),
                      k < category->objective_piece_amount_.size() ? category->objective_piece_amount_[k] : 0});
    }
  }
  for (size_t j = 0; j < rows.size(); ++j) {
    const float y = 66.0f + 22.0f * static_cast<float>(j);
    auto name = text_at(20.0f, y, &A_Font::mn_text, align_left, rows[j].name);
    name->set_tooltip(rows[j].tooltip);
    body.add_child(std::move(name));
    // The figures name their row as its name does.
    auto value = label(scaled(220.0f, y), &A_Font::mn_objectives_number, align_right);
    value->set_tooltip(rows[j].tooltip);
    objective_values_.push_back(body.add_child_as(std::move(value)));
    auto required = text_at(220.0f, y, &A_Font::mn_text, align_left, "/" + std::to_string(rows[j].required));
    required->set_tooltip(rows[j].tooltip);
    body.add_child(std::move(required));
  }
  // The first three rows have a fixed place in the layout; only the special groups push the finish
  // box down. Two groups put its background at 116 + 44 = 160.
  const float f = 22.0f * static_cast<float>(category ? category->objective_piece_groups_.size() : 0);
  body.add_child(picture(scaled(14.0f, 116.0f + f), image(&A_Ui_Texture::mn_finish_background)));
  body.add_child(text_at(106.0f, 138.0f + f, &A_Font::mn_dark, align_centre, text(&A_Locale::mn_finish_desc)));
  auto finish = std::make_unique<Z_Button>(scaled(194.0f, 122.0f + f));
  add_states(*finish, 3, &A_Ui_Texture::mn_finish, &A_Ui_Texture::mn_finish_h, &A_Ui_Texture::mn_finish_p);
  add_states(*finish, 4, &A_Ui_Texture::mn_finish_i, &A_Ui_Texture::mn_finish_i, &A_Ui_Texture::mn_finish_i);
  // The button starts in its inert state 4, which on_finish_button() refuses; state 3 is the
  // usable one.
  finish->set_state(4);
  finish->set_flag(Z_Button::flag_keep_state, true);
  finish->click_listener_ = this;
  finish->click_handler_ = action_handler<Monument_Popup, &Monument_Popup::on_finish_button>();
  finish_button_ = body.add_child_as(std::move(finish));
}

// The sizes that may be built at the current level, each once and in load order. The two
// allowed_size2height_ lists are read in parallel: entry i permits a size at the height number
// held in value i. An entry without a value permits nothing, and an empty list of sizes lifts the
// restriction.
std::vector<A_Mn_Group*> Monument_Popup::offered_sizes() const {
  Groups sizes;
  for (A_Mn_Floor* floor : kind_floors(mn_atom_))
    if (floor && floor->group_size_) sizes.insert(floor->group_size_);
  std::vector<A_Mn_Group*> offered;
  const bool filtered = mn_atom_ && !mn_atom_->allowed_size2height_atoms_.empty();
  // A step of zero or less is taken as 1 to avoid dividing by zero. The level is divided by the
  // step to get the height number: level 4 with a step of 2 is compared as 2.
  const int32_t step = monument_->height_step_ > 0 ? monument_->height_step_ : 1;
  for (A_Mn_Group* size : sizes) {
    bool keep = !filtered;
    if (filtered)
      for (size_t i = 0; i < mn_atom_->allowed_size2height_atoms_.size(); ++i)
        if (mn_atom_->allowed_size2height_atoms_[i] == size && i < mn_atom_->allowed_size2height_values_.size() &&
            mn_atom_->allowed_size2height_values_[i] == level_ / step)
          keep = true;
    if (keep) offered.push_back(size);
  }
  return offered;
}

// A variant is offered as soon as one floor of an offered size has it. It need not exist for each
// of those sizes, so a chosen pair may match no floor.
std::vector<A_Mn_Group*> Monument_Popup::offered_variants() const {
  const std::vector<A_Mn_Group*> sizes = offered_sizes();
  Groups variants;
  for (A_Mn_Floor* floor : kind_floors(mn_atom_))
    if (floor && floor->group_variant_ && std::find(sizes.begin(), sizes.end(), floor->group_size_) != sizes.end())
      variants.insert(floor->group_variant_);
  return {variants.begin(), variants.end()};
}

void Monument_Popup::build_floors(Z_Ui_Item& body, int32_t height) {
  // On a rebuild the old buttons are already gone with the former body, so these lists must be
  // emptied before they are filled again.
  size_buttons_.clear();
  variant_buttons_.clear();
  tool_buttons_.clear();
  size_marks_.clear();
  variant_marks_.clear();
  tool_marks_.clear();
  color_buttons_[0] = color_buttons_[1] = nullptr;
  const std::vector<A_Mn_Group*> sizes = offered_sizes();
  const std::vector<A_Mn_Group*> variants = offered_variants();
  const int32_t rows = std::max<int32_t>(2, static_cast<int32_t>(std::max(sizes.size(), variants.size())));

  auto cover = std::make_unique<Z_Ui_Item>(scaled(0.0f, 35.0f));
  // The cover is added first but has to lie over the buttons made below, hence the high layer.
  cover->layer_ = 10;
  Z_Ui_Item& c = *body.add_child(std::move(cover));
  // The cover starts 35 units down, so taking 35 off the height makes it end with the section's
  // frame.
  c.add_child(std::make_unique<Z_Ui_Blocker_Item>(scaled(11.0f, 0.0f), scaled(257.0f, static_cast<float>(height - 35)),
                                                  image(&A_Ui_Texture::popup_background_b)));
  // Wrapped to the cover's width, so that a long text stays inside the section's frame.
  c.add_child(wrapped(scaled(25.0f, 10.0f), text(&A_Locale::mn_no_more_floors), &A_Font::mn_text, 216, align_left,
                      align_top, false));
  floor_cover_ = &c;
  body.hide_child(&c, true);

  struct Title {
    float x;
    std::string A_Locale::*key;
    std::string A_Locale::*tip;
  };
  for (const Title& t : {Title{72.0f, &A_Locale::mn_header_height, &A_Locale::tooltip_mn_header_size},
                         Title{140.0f, &A_Locale::mn_header_style, &A_Locale::tooltip_mn_header_variant},
                         Title{209.0f, &A_Locale::mn_header_color, &A_Locale::tooltip_mn_header_color}}) {
    auto made = text_at(t.x, 44.0f, &A_Font::mn_text, align_centre, text(t.key));
    made->set_tooltip(text(t.tip));
    body.add_child(std::move(made));
  }
  // Button i and its inert copy i stand at the same point and have the same index in their two
  // lists, so one can be swapped for the other. The handler is copied, not moved, because each
  // button in the column needs its own.
  auto column = [&](const std::vector<A_Mn_Group*>& groups, float x, std::vector<Z_Button*>& buttons,
                    std::vector<Z_Ui_Item*>& marks, Z_Action_Handler handler) {
    for (size_t i = 0; i < groups.size(); ++i) {
      const Z_Point at = scaled(x, 57.0f + 51.0f * static_cast<float>(i));
      buttons.push_back(body.add_child_as(group_button(at, groups[i], this, handler)));
      Z_Ui_Item* mark =
          body.add_child(inert_copy(at, group_picture(groups[i]), scaled(2, 2), &A_Ui_Texture::mn_frame_dark));
      body.hide_child(mark, true);
      marks.push_back(mark);
    }
  };
  column(sizes, 48.0f, size_buttons_, size_marks_, action_handler<Monument_Popup, &Monument_Popup::on_size_button>());
  column(variants, 115.0f, variant_buttons_, variant_marks_,
         action_handler<Monument_Popup, &Monument_Popup::on_variant_button>());

  section_bodies_[1] = &body;
  build_color_button(0);
  build_color_button(1);
  body.add_child(button(scaled(238.0f, 82.0f), &A_Ui_Texture::mn_color_swap, &A_Ui_Texture::mn_color_swap_h,
                        &A_Ui_Texture::mn_color_swap_p, this,
                        action_handler<Monument_Popup, &Monument_Popup::swap_colors>()));

  // The first size and variant are marked so that chosen() finds a pair from the start. This
  // changes the look alone; no tool is selected on the map.
  if (!size_buttons_.empty()) size_buttons_.front()->set_state(0);
  if (!variant_buttons_.empty()) variant_buttons_.front()->set_state(0);

  static constexpr std::string A_Locale::*tips[4] = {
      &A_Locale::tooltip_mn_tool_build, &A_Locale::tooltip_mn_tool_remove, &A_Locale::tooltip_mn_tool_picker,
      &A_Locale::tooltip_mn_tool_apply};
  const Z_Action_Handler handlers[4] = {action_handler<Monument_Popup, &Monument_Popup::on_build_tool>(),
                                        action_handler<Monument_Popup, &Monument_Popup::on_remove_tool>(),
                                        action_handler<Monument_Popup, &Monument_Popup::on_picker_tool>(),
                                        action_handler<Monument_Popup, &Monument_Popup::on_apply_button>()};
  // The order is fixed: 0 builds, 1 removes, 2 picks, 3 applies. The handlers address
  // tool_buttons_ by these indices. The row lies below the last group row: with two rows at 70 +
  // 102 = 172.
  for (int k = 0; k < 4; ++k) {
    const Z_Point at = scaled(53.0f + 45.0f * static_cast<float>(k), 70.0f + 51.0f * static_cast<float>(rows));
    std::unique_ptr<Z_Button> made;
    Image first;
    if (k < 3) {
      const Tool_Images& t = tool_images[k];
      made = frame_button(at, nullptr, t.off, t.off_h, t.on, t.on_h, t.pressed, this, handlers[k]);
      first = t.off;
    } else {
      made = std::make_unique<Z_Button>(at);
      // Key 1 is this button's one state, the same key that means unselected on the others, so
      // deselect_tools() can treat the whole list alike.
      add_states(*made, 1, &A_Ui_Texture::mn_tool4, &A_Ui_Texture::mn_tool4_h, &A_Ui_Texture::mn_tool4_p);
      made->click_listener_ = this;
      made->click_handler_ = handlers[k];
      first = &A_Ui_Texture::mn_tool4;
    }
    made->set_tooltip(text(tips[k]));
    tool_buttons_.push_back(body.add_child_as(std::move(made)));
    Z_Ui_Item* mark = body.add_child(inert_copy(at, image(first), {0, 0}, &A_Ui_Texture::mn_tool_dark));
    body.hide_child(mark, true);
    tool_marks_.push_back(mark);
  }
  // Without an offered size no floor can be chosen at this level, so the cover with its message
  // hides the columns and tools.
  if (sizes.empty()) body.show_child(floor_cover_, true);
}

// Offers each special group once. A group is kept when at least one of its pieces snaps to no
// particular group or to a size offered at the current level, so the result depends on the level.
void Monument_Popup::build_pieces(Z_Ui_Item& body) {
  piece_buttons_.clear();
  const std::vector<A_Mn_Group*> sizes = offered_sizes();
  Groups specials;
  for (const auto& [special, snap] : special_snap_groups_) specials.insert(special);
  size_t i = 0;
  for (A_Mn_Group* group : specials) {
    bool keep = false;
    const auto range = special_snap_groups_.equal_range(group);
    for (auto it = range.first; it != range.second; ++it)
      if (!it->second || std::find(sizes.begin(), sizes.end(), it->second) != sizes.end()) keep = true;
    if (!keep) continue;
    // The index counts kept groups, so skipped ones leave no gaps. Five stand in a row, 50 units
    // apart: index 6 lands at x 65, y 84.
    const Z_Point at = scaled(15.0f + 50.0f * static_cast<float>(i % 5), 34.0f + 50.0f * static_cast<float>(i / 5));
    piece_buttons_.push_back(body.add_child_as(
        group_button(at, group, this, action_handler<Monument_Popup, &Monument_Popup::on_piece_button>())));
    ++i;
  }
}

// The removal button comes first and carries no group; on_detail_button() passes that null on with
// tool 10. The other buttons stand for groups, so several details of one group share a button.
void Monument_Popup::build_details(Z_Ui_Item& body) {
  detail_buttons_.clear();
  const Z_Action_Handler handler = action_handler<Monument_Popup, &Monument_Popup::on_detail_button>();
  auto remove =
      frame_button(scaled(15.0f, 34.0f), nullptr, &A_Ui_Texture::mn_tool5_i, &A_Ui_Texture::mn_tool5_ih,
                   &A_Ui_Texture::mn_tool5_a, &A_Ui_Texture::mn_tool5_ah, &A_Ui_Texture::mn_tool5_p, this, handler);
  remove->set_tooltip(text(&A_Locale::tooltip_mn_tool_remove_detail));
  detail_buttons_.push_back(body.add_child_as(std::move(remove)));
  Groups groups;
  if (mn_atom_)
    for (A_Mn_Detail* detail : mn_atom_->details_)
      if (detail && detail->group_detail_) groups.insert(detail->group_detail_);
  // Place 0 of the grid is taken by the removal button.
  size_t i = 1;
  for (A_Mn_Group* group : groups) {
    const Z_Point at = scaled(15.0f + 50.0f * static_cast<float>(i % 5), 34.0f + 50.0f * static_cast<float>(i / 5));
    detail_buttons_.push_back(body.add_child_as(group_button(at, group, this, handler)));
    ++i;
  }
}

// ---- Layout and sections ----

void Monument_Popup::layout() {
  // Sections are stacked downwards from the top panel, each by the height of the form it shows.
  // With all four closed the window is about 131 + 4 * 32 = 259 units high before scaling.
  int32_t y = scaled(static_cast<float>(top_height));
  for (int s = 0; s < section_count; ++s) {
    Z_Ui_Item* shown = sections_open_[s] ? section_bodies_[s] : section_headers_[s];
    Z_Ui_Item* other = sections_open_[s] ? section_headers_[s] : section_bodies_[s];
    hide_child(other, true);
    show_child(shown, true);
    // Both stand at the place, so that a toggle shows the other one where this one was.
    for (Z_Ui_Item* item : {shown, other}) item->move(position_ + align_offset_ + Z_Point{0, y} - item->position_);
    y += scaled(static_cast<float>(sections_open_[s] ? body_heights_[s] : header_height));
  }
  set_child_position(bottom_line_, {0, y});
  // The window's height follows from the sections, and fold_to() relies on it being current after
  // each layout. The bounds are updated last, once the children and the size are settled.
  size_.y = y;
  update_bounds();
}

// Closes open sections from the last upwards until the window fits. Section 0 is left alone, so
// the result can still be higher than asked. The layout is redone after each closing because the
// loop's test reads the new size_.y.
void Monument_Popup::fold_to(int32_t height) {
  for (int s = section_count - 1; s > 0 && size_.y > height; --s) {
    if (!sections_open_[s]) continue;
    sections_open_[s] = false;
    if (s == 1) close_color_panels();
    layout();
  }
}

void Monument_Popup::on_section_toggle(Z_Button_Action& action) {
  if (monument_->heights_.size() <= 1 && !monument_->warehouse()) return;
  const int s = action.value;
  if (s < 0 || s >= section_count) return;
  sections_open_[s] = !sections_open_[s];
  // The colour panels belong to section 1 and must not stay open when it folds or unfolds.
  if (s == 1) close_color_panels();
  layout();
}

// Replaces both forms of a section with new ones made from the current state, as needed when the
// offered groups change. Whether it is open is kept in sections_open_ and survives. Pointers to
// its old buttons are invalid afterwards; the section's builder stores new ones.
void Monument_Popup::rebuild_section(int section) {
  for (Z_Ui_Item* item : {section_bodies_[section], section_headers_[section]}) {
    show_child(item, true);
    remove_child(item);
  }
  // The cover was a child of the removed body, so the pointer is dropped at once; build_floors()
  // sets it again.
  if (section == 1) floor_cover_ = nullptr;
  build_section(section);
  layout();
  if (monument_->heights_.size() <= 1 && !monument_->warehouse())
    section_toggles_.clear();
  else
    activate_toggles();
}

// ---- Tools ----

void Monument_Popup::select_tool(int32_t code, Z_Atom* atom) {
  // Without a tile scene the request is dropped. The handlers below pass 7 with a floor, 8 with a
  // special group or null, 9 and 11 with nothing, 10 with a detail group or null, and 12 with the
  // store's definition.
  if (Tile_Scene* map = tscene()) map->set_tool(code, atom);
}

// The size and variant buttons are left out on purpose: they are settings of the build tool and
// keep their choice while another tool is in use.
void Monument_Popup::deselect_tools() {
  set_states(tool_buttons_, 1);
  set_states(piece_buttons_, 1);
  set_states(detail_buttons_, 1);
}

// Null means either that no button is selected or that the selected one carries no group.
A_Mn_Group* Monument_Popup::chosen(const std::vector<Z_Button*>& buttons) {
  for (Z_Button* b : buttons)
    if (b->current_key() == 0) return static_cast<A_Mn_Group*>(b->action_.data);
  return nullptr;
}

// Also runs after a size or variant click, since either changes the floor to build. All tools are
// unmarked first, then this one is marked. A pair with no matching floor selects tool 8 with no
// group instead.
void Monument_Popup::on_build_tool(Z_Button_Action&) {
  Z_ASSERT_AS(!tool_buttons_.empty(), "! tool_buttons_.empty()");
  deselect_tools();
  tool_buttons_[0]->set_state(0);
  A_Mn_Floor* floor = floor_of(mn_atom_, chosen(size_buttons_), chosen(variant_buttons_));
  if (floor)
    select_tool(7, floor);
  else
    select_tool(8, nullptr);
}

void Monument_Popup::on_remove_tool(Z_Button_Action&) {
  Z_ASSERT_AS(!tool_buttons_.empty(), "! tool_buttons_.empty()");
  deselect_tools();
  tool_buttons_[1]->set_state(0);
  select_tool(9, nullptr);
}

void Monument_Popup::on_picker_tool(Z_Button_Action&) {
  Z_ASSERT_AS(!tool_buttons_.empty(), "! tool_buttons_.empty()");
  deselect_tools();
  tool_buttons_[2]->set_state(0);
  select_tool(11, nullptr);
}

void Monument_Popup::on_apply_button(Z_Button_Action&) {
  // Applying is a single action, so its button goes back to key 1 and the tool in use stays
  // selected.
  if (tool_buttons_.size() > 3 && tool_buttons_[3]->current_key() != 1) tool_buttons_[3]->set_state(1);
  A_Mn_Group* size = chosen(size_buttons_);
  A_Mn_Floor* floor = floor_of(mn_atom_, size, chosen(variant_buttons_));
  if (!floor) return;
  // Only floors already on the monument with the chosen size are to be swapped, since the variant
  // changes and the size does not.
  std::vector<A_Mn_Floor*> same_size;
  for (A_Mn_Floor* f : monument_->floor_atoms_)
    if (f && f->group_size_ == size) same_size.push_back(f);
  // The flag is cleared right before the swap, so that afterwards it speaks of this swap and not
  // of an earlier edit. The history entry has to come after the swap to hold its result.
  monument_->changed_ = false;
  monument_->swap_floor_variant(same_size, floor, level_);
  push_history(false);
}

// Exactly the clicked button ends in key 0. The build tool is then selected again, because the
// tool on the map still holds the floor of the former size.
void Monument_Popup::on_size_button(Z_Button_Action& action) {
  for (Z_Button* b : size_buttons_) b->set_state(b == action.button ? 0 : 1);
  on_build_tool(action);
}

void Monument_Popup::on_variant_button(Z_Button_Action& action) {
  for (Z_Button* b : variant_buttons_) b->set_state(b == action.button ? 0 : 1);
  on_build_tool(action);
}

// The other two lists are cleared one by one; deselect_tools() would also unmark the piece button
// just chosen.
void Monument_Popup::on_piece_button(Z_Button_Action& action) {
  for (Z_Button* b : piece_buttons_) b->set_state(b == action.button ? 0 : 1);
  set_states(tool_buttons_, 1);
  set_states(detail_buttons_, 1);
  select_tool(8, static_cast<A_Mn_Group*>(action.button ? action.button->action_.data : nullptr));
}

void Monument_Popup::on_detail_button(Z_Button_Action& action) {
  for (Z_Button* b : detail_buttons_) b->set_state(b == action.button ? 0 : 1);
  set_states(tool_buttons_, 1);
  set_states(piece_buttons_, 1);
  select_tool(10, static_cast<A_Mn_Group*>(action.button ? action.button->action_.data : nullptr));
}

void Monument_Popup::on_site_store_button(Z_Button_Action&) {
  select_tool(12, mn_atom_ ? mn_atom_->warehouse_ : nullptr);
}

void Monument_Popup::on_finish_button(Z_Button_Action& action) {
  // State 4 is the inert look, and a click on it must not finish the monument.
  if (action.key == 4) return;
  monument_->finish();
  // The finished monument gets its own window between ticks.
  if (Tile_Scene* map = tscene()) map->reopen_popup_requested_ = true;
}

void Monument_Popup::on_tool_changed(int32_t, int32_t type) {
  monument_->clear_step_cost();
  monument_->mark_range_tiles();
  // Types 7 to 11 are left out because their buttons are marked by the handlers here, and clearing
  // them would undo that mark. The listed types have no button in these lists, so no selection
  // should remain.
  if ((type >= 0 && type <= 6) || (type >= 12 && type <= 14)) deselect_tools();
  // The marks belong to the detail tool alone: any other tool leaves none.
  if (type != 10) refresh_part_marks();
}
