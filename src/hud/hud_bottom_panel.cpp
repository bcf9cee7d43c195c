// The panels the bottom bar opens above itself: a row of cards for a build menu's buildings,
// monuments and plans, or for the editor's grounds and tools, kept on the screen and scrolled by
// arrows and the wheel when wider than it. A card hands the map its tool.
#include <allegro5/allegro.h>

#include <algorithm>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "defs/a_grid_nature.h"
#include "defs/a_menu.h"
#include "defs/a_mn.h"
#include "defs/a_mn_template.h"
#include "defs/a_spread.h"
#include "defs/a_surface.h"
#include "game/placing_hint.h"
#include "game/tile_scene.h"
#include "hud/hud_bottom.h"
#include "hud/hud_bottom_parts.h"
#include "media/z_font.h"
#include "media/z_item_advanced.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

using namespace hud_bottom;

namespace {
// The fixed cards of the editor's tools panel: label, tool kind (0 paints nature grids away, 1 sets
// a map end) and map end number.
struct Tool_Card {
  const char* label;
  int kind;
  int number;
};
// on_entry reads these two numbers back from a card's action: the kind arrives as its id, the
// number as its value. The number of a kind 0 row is not used.
constexpr Tool_Card tool_cards[] = {
    {"Remove GN", 0, 0},        {"Ground map end N", 1, 0}, {"Ground map end E", 1, 1},
    {"Ground map end S", 1, 2}, {"Ground map end W", 1, 3}, {"Navy map end N", 1, 4},
    {"Navy map end E", 1, 5},   {"Navy map end S", 1, 6},   {"Navy map end W", 1, 7},
};

// The text in the style's first colour, or null without a style or font.
std::unique_ptr<Z_Flat_Texture> text_picture(const std::string& text, const Z_Font_Style* style) {
  // A null result also comes back when the text cannot be made into a texture, so callers test the
  // picture before they ask for its size or add it.
  if (!style || !style->font_) return nullptr;
  auto texture = std::make_unique<Z_Flat_Texture>();
  if (!texture->create_text(text, style->font_, style->colors_[0])) return nullptr;
  return texture;
}

// A copy of the first frame of a sprite, at its own size, or null while the sprite is not built.
std::unique_ptr<Z_Flat_Texture> frame_copy(int32_t masque, Z_Point size) {
  // A negative masque number means no sprite and gives null as well.
  ALLEGRO_BITMAP* frame = masque >= 0 ? masque_first_bitmap(masque) : nullptr;
  if (!frame) return nullptr;
  // A size with x at 0 or below asks for the frame's own size. With a given size such as 104 by 52
  // the frame is still drawn unscaled from the top left corner, so a larger frame is cut off.
  if (size.x <= 0) size = {al_get_bitmap_width(frame), al_get_bitmap_height(frame)};
  auto texture = std::make_unique<Z_Flat_Texture>();
  if (!texture->create(size)) return nullptr;
  // Drawing goes into the new texture until the target is reset. Without the reset, whatever is
  // drawn next would land in this texture instead of on the screen.
  texture->set_as_target();
  al_draw_bitmap(frame, 0.0f, 0.0f, 0);
  reset_target_to_backbuffer();
  return texture;
}

// The badge number of a spread: its strength class when 2 or 3, else 1.
int badge_number(const A_Spread* spread) {
  // The result must stay within 1 to 3, because the caller takes 1 off and uses it as an index
  // into three images: a power of 3 gives 3, while 0 or 7 gives 1.
  const int power = spread->ui_power_;
  return power == 2 || power == 3 ? power : 1;
}
}  // namespace

// Each face shows the card image; whatever a card shows goes on both.
struct HUD_Bottom::Faces {
  std::unique_ptr<Z_Ui_Item> normal = picture_item({0, 0}, image(&A_Ui_Texture::hudb_card));
  std::unique_ptr<Z_Ui_Item> hover = picture_item({0, 0}, image(&A_Ui_Texture::hudb_card_hover));

  // Calls make once for each face, since an item is owned by a single parent. The callable
  // therefore has to build a fresh item, with any texture that item owns, on every call.
  template <class F>
  void add_each(F&& make) {
    normal->add_child(make());
    hover->add_child(make());
  }
};

// ---- Opening ----

void HUD_Bottom::build_panel(int idx) {
  Z_ASSERT_AS(idx >= 0 && static_cast<size_t>(idx) < icons_.size(), "idx < icons_.size()");
  // The index follows the order of icons_ and counts the editor's icons too, unlike the one
  // click_icon takes.
  HUD_Bottom_Icon* icon = icons_[static_cast<size_t>(idx)];
  // The click has already moved the icon to its next state.
  const int key = icon->current_key();
  close_menus();
  // Demolish has no panel: any open one is closed, the map gets tool 2 and the icon's state key
  // plays no part.
  if (icon->kind_ == HUD_Bottom_Icon::kind_demolish) {
    map_.set_tool(2, nullptr);
    return;
  }
  // An icon whose panel is open stands in state 0, set further down. A click on it has moved it on
  // to state 1, so closing the panel was the whole job.
  if (key == 1) return;

  const float s = scale();
  const int width = map_.size().x;
  const int bar_width = bounds_.empty() ? 0 : bounds_.right - bounds_.left;
  // The right edge of a bar centred on the screen: with a map 1920 wide and a bar of 800 this is
  // 1360. Both check boxes are placed from it.
  const int right_end = (width + bar_width) / 2;
  // From here on a new panel is built from nothing. The asserts in this method hold as long as
  // close_menus clears the pointers to the parts of the previous panel.
  Z_ASSERT_AS(!keep_checkbox_, "! keep_checkbox_");
  keep_checkbox_ = make_check_box(true, right_end);
  Z_ASSERT_AS(!range_checkbox_, "! range_checkbox_");
  range_checkbox_ = make_check_box(false, right_end);

  icon->set_state(0);
  // highlights_ runs parallel to icons_, so the same index serves both.
  show_child(highlights_[static_cast<size_t>(idx)], false);
  show_child(highlight_background_, false);

  // The panel hangs on the middle of its icon, or on the icon's position while the icon has no
  // bounds, and lies above the bar because y grows downwards.
  auto container = std::make_unique<Z_Ui_Item>(Z_Point{
      icon->bounds_.empty() ? icon->position_.x : (icon->bounds_.left + icon->bounds_.right) / 2, scaled(-158.0f)});
  container->layer_ = 6;
  // The cards go in before the container is aligned and measured, since its width comes from them.
  // Demolish has already returned, so the default case is the editor's tools.
  switch (icon->kind_) {
    case HUD_Bottom_Icon::kind_menu:
      build_menu_panel(icon->menu_, container.get());
      break;
    case HUD_Bottom_Icon::kind_ground:
      build_editor_panel(container.get());
      break;
    default:
      build_editor_tools(container.get());
      break;
  }
  Z_ASSERT_AS(!selection_container_, "! selection_container_");
  container->h_align_ = align_centre;
  container->v_align_ = align_top;
  container->update_bounds();
  // The bar's child list takes ownership here; selection_container_ is a plain pointer to the same
  // item.
  selection_container_ = add_child(std::move(container));

  Z_Ui_Item& box = *selection_container_;
  // These edges are measured with the panel centred on its icon, and they choose between four
  // cases: wider than the screen, over the left edge, over the right edge, or fitting as it
  // stands.
  const int left = box.bounds_.left;
  const int right = box.bounds_.right;
  if (!box.bounds_.empty() && right - left > width) {
    using T = A_Ui_Texture;
    Z_ASSERT_AS(!left_arrow_, "! left_arrow_");
    Z_ASSERT_AS(!right_arrow_, "! right_arrow_");
    // Builds one arrow with two states: 3 is the live one with hover and pressed faces, 4 the idle
    // one with a single face. The step kept as the action's id has the sign update_selection
    // expects: +1 for the left arrow, -1 for the right.
    auto arrow = [this](Z_Point at, int step, const Z_Flat_Texture* normal, const Z_Flat_Texture* hover,
                        const Z_Flat_Texture* pressed, const Z_Flat_Texture* idle) {
      auto button = std::make_unique<Z_Button>(at);
      button->add_state_full(3, state_item(normal), state_item(hover), state_item(pressed));
      button->add_state(4, state_item(idle));
      // A click must not move the arrow on to its next state, as it does with the bar's icons:
      // update_selection picks between 3 and 4 by whether cards are hidden on that side.
      button->set_flag(Z_Button::flag_keep_state, true);
      button->action_.id = step;
      button->click_listener_ = this;
      button->click_handler_ = action_handler<HUD_Bottom, &HUD_Bottom::on_arrow>();
      return add_child_as(std::move(button));
    };
    left_arrow_ = arrow({scaled(10.0f), scaled(-184.0f)}, 1, image(&T::hudb_left_arrow), image(&T::hudb_left_arrow_h),
                        image(&T::hudb_left_arrow_p), image(&T::hudb_left_arrow_i));
    right_arrow_ = arrow({static_cast<int>(static_cast<float>(width) - 60.0f * s), scaled(-184.0f)}, -1,
                         image(&T::hudb_right_arrow), image(&T::hudb_right_arrow_h), image(&T::hudb_right_arrow_p),
                         image(&T::hudb_right_arrow_i));
    // The first card's left edge goes to the screen's left edge, then the cards move right so that
    // a whole number of card slots stands centred between the arrows.
    box.h_align_ = align_left;
    box.apply_alignment();
    box.move({-box.position_.x, 0});
    // At scale 1 on a width of 1920 the slot is 124 and the span between the arrow strips 1800.
    // That holds 14 slots and leaves 64, so the first card starts at 32 + 60 = 92 and the
    // fourteenth slot ends at 1828, again 92 from the edge.
    const int slot = scaled(card_pitch);
    const int span = static_cast<int>(static_cast<float>(width) - 120.0f * s);
    box.move_children({static_cast<int>(static_cast<float>((span % slot) / 2) + 60.0f * s), 0});
    update_bounds();
    // A step of 0 moves nothing and passes both end checks, but hides the cards that do not fit
    // and gives the arrows their first state.
    update_selection(0);
  } else if (!box.bounds_.empty() && left < 0) {
    // The panel fits but its icon is too near the left edge, so its position goes to x 0.
    box.h_align_ = align_left;
    box.apply_alignment();
    box.move({-box.position_.x, 0});
  } else if (!box.bounds_.empty() && right > width) {
    box.h_align_ = align_left;
    box.apply_alignment();
    // The right edge is read again here because `right` was measured under the centred alignment.
    // An edge at 1990 on a width of 1920 moves the panel 70 to the left.
    box.move({width - box.bounds_.right, 0});
  }
  update_bounds();
}

// ---- Scrolling ----

void HUD_Bottom::update_selection(int dir) {
  Z_ASSERT_AS(selection_container_, "selection_container_");
  if (entries_.empty()) return;
  Z_Ui_Item& box = *selection_container_;
  // With the last card on show there is nothing further to reveal on the right, and likewise for
  // the first card on the left. In a panel that fits, both are on show, so a step in either
  // direction does nothing.
  if (dir < 0 && box.has_child(entries_.back())) return;
  if (dir > 0 && box.has_child(entries_.front())) return;

  const float s = scale();
  const float width = static_cast<float>(map_.size().x);
  // Hidden entries must come back before the shift, or they would stay behind and lose their place
  // in the row.
  for (Z_Ui_Item* entry : entries_) box.show_child(entry, true);
  box.move_children({static_cast<int>(card_pitch * s * static_cast<float>(dir)), 0});
  bool hidden_left = false;
  bool hidden_right = false;
  // Entries come in pairs, label then card. The card's bounds decide for both, so a label that
  // reaches past its card does not hide the pair.
  for (size_t j = 0; j + 1 < entries_.size(); j += 2) {
    Z_Ui_Item* label = entries_[j];
    Z_Ui_Item* card = entries_[j + 1];
    const Z_Bounds b = card->bounds_;
    // The outer 60 pixels at scale 1 belong to the arrows on each side. A first card that stood at
    // 92 lies at -32 after one step of -1, so it is hidden and the left arrow becomes live.
    if (60.0f * s > static_cast<float>(b.left)) {
      box.hide_child(label, true);
      box.hide_child(card, true);
      hidden_left = true;
    } else if (static_cast<float>(b.right) > width - 60.0f * s) {
      box.hide_child(label, true);
      box.hide_child(card, true);
      hidden_right = true;
    }
  }
  // A panel that fits the screen has no arrows, so the pointers may be null.
  if (left_arrow_) left_arrow_->set_state(hidden_left ? 3 : 4);
  if (right_arrow_) right_arrow_->set_state(hidden_right ? 3 : 4);
  // The container is measured first, because the bar's own bounds are made up from those of its
  // children.
  box.update_bounds();
  update_bounds();
}

// ---- Cards ----

Z_Button* HUD_Bottom::add_card(Z_Ui_Item* container, Faces faces, const std::string& label, bool shorten) {
  const float s = scale();
  // The card's number is taken from the entries so far, so entries_ must be empty when a new panel
  // starts; leftovers would push the first card to the right.
  const int j = static_cast<int>(entries_.size() / 2);
  const int card_width = texture_size(image(&A_Ui_Texture::hudb_card)).x;

  // The label is centred on the middle of its card: at scale 1, card 2 starts at 248 and its label
  // is centred at 248 plus half the card image's width.
  auto label_item = std::make_unique<Z_Ui_Item>(Z_Point{
      static_cast<int>(card_pitch * s * static_cast<float>(j) + static_cast<float>(card_width / 2)), scaled(-12.0f)});
  label_item->h_align_ = align_centre;
  label_item->v_align_ = align_centre;
  const A_Font* fonts = styles();
  const Z_Font_Style* style = fonts ? &fonts->hud_bottom_menu_label : nullptr;
  std::unique_ptr<Z_Flat_Texture> text = text_picture(label, style);
  // A shortened label may be 126 wide at scale 1, a little more than the pitch of 124. The text is
  // measured as drawn and made a second time only when it is too wide. A text that exists implies
  // a style, so *style can be read here.
  const int limit = scaled(126.0f);
  if (text && shorten && static_cast<float>(text->size().x) > 126.0f * s)
    text = text_picture(ellipsize_text(label, *style, limit), style);
  // The label item is added even without a text, because the pairs in entries_ depend on one label
  // for each card.
  if (text) label_item->add_texture(std::move(text), {0, 0});

  auto button = std::make_unique<Z_Button>(Z_Point{static_cast<int>(card_pitch * s * static_cast<float>(j)), 0});
  button->add_state_hover(2, std::move(faces.normal), std::move(faces.hover));
  button->click_listener_ = this;
  button->click_handler_ = action_handler<HUD_Bottom, &HUD_Bottom::on_entry>();

  // The label must be pushed before its button: update_selection pairs them by position and takes
  // the last entry to be a card.
  entries_.push_back(container->add_child(std::move(label_item)));
  Z_Button* added = container->add_child_as(std::move(button));
  entries_.push_back(added);
  return added;
}

// Cards stand in the order buildings, monuments, plans, each group in the order of its own list.
// Records that belong to another menu are passed over.
void HUD_Bottom::build_menu_panel(A_Menu* menu, Z_Ui_Item* container) {
  for (A_Build_All* building : allowed_buildings_)
    if (building->menu_parent_ == menu) add_building_card(building, container);
  for (A_Mn* monument : allowed_monuments_)
    if (monument->menu_parent_ == menu)
      add_kit_card(monument, monument->menu_icon_, monument->display_name(), true, container);
  for (A_Mn_Template* plan : allowed_templates_)
    if (plan->menu_parent_ == menu) add_kit_card(plan, plan->menu_icon_, plan->display_name(), false, container);
}

// Puts together picture, price, coins and badges on both faces, then hands the faces to add_card.
// The faces are moved away there, so anything a card shows has to be added before that call.
void HUD_Bottom::add_building_card(A_Build_All* building, Z_Ui_Item* container) {
  const float s = scale();
  Faces faces;

  if (building->icon_texture_ != -1) {
    const Z_Flat_Texture* picture = content_image(building->icon_texture_);
    const Z_Point size = texture_size(picture);
    if (picture && size.x > 0 && size.y > 0) {
      const float w = static_cast<float>(size.x);
      const float h = static_cast<float>(size.y);
      // The picture stands on the card's foot and never grows.
      const float k = std::min({96.0f * s / w, 104.0f * s / h, 1.0f});
      // At scale 1 a picture of 192 by 104 gets a factor of 0.5 and shows at 96 by 52. It is
      // centred on x 60 with its foot at y 100, so its top left corner is at 12, 48.
      const Z_Point at{static_cast<int>(60.0f * s - static_cast<float>(static_cast<int>(w * k) / 2)),
                       static_cast<int>(100.0f * s - static_cast<float>(static_cast<int>(h * k)))};
      faces.add_each([&] {
        auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
        item->scale_x_ = item->scale_y_ = k;
        // Both faces refer to the same picture without owning it, unlike the text pictures below,
        // which each face makes for itself.
        item->add_texture_ref(picture, {0, 0});
        return item;
      });
    }
  }

  const A_Font* fonts = styles();
  if (fonts) {
    const std::string price = std::to_string(building->price_);
    // The price is measured once beforehand, because the coins stand directly left of it: with a
    // price 30 wide at scale 1 the number runs from 80 to 110 and the coins end at 80. A price
    // that cannot be drawn counts as 0 wide.
    const int price_width = [&] {
      auto probe = text_picture(price, &fonts->hud_bottom_price);
      return probe ? probe->size().x : 0;
    }();
    faces.add_each([&] {
      auto item = std::make_unique<Z_Ui_Item>(Z_Point{scaled(110.0f), scaled(12.0f)});
      item->h_align_ = align_right;
      item->v_align_ = align_centre;
      if (auto text = text_picture(price, &fonts->hud_bottom_price)) item->add_texture(std::move(text), {0, 0});
      return item;
    });
    faces.add_each([&] {
      auto item = picture_item({static_cast<int>(110.0f * s - static_cast<float>(price_width)), scaled(12.0f)},
                               image(&A_Ui_Texture::hudb_coins));
      item->h_align_ = align_right;
      item->v_align_ = align_centre;
      // The alignment is set after the picture went in, so the bounds have to be worked out again.
      item->update_bounds();
      return item;
    });
  }

  struct Badge {
    const A_Spread* spread;
    // Pointers to members of the texture catalogue, one image for each strength from 1 to 3,
    // looked up when the badge is made.
    int32_t A_Ui_Texture::*images[3];
    Z_Point at;
    const std::string* tooltip;
  };
  const A_Locale* locale = texts();
  // Static, so that the pointer a badge keeps to it stays valid after the lambda returns when
  // there are no texts.
  static const std::string none;
  auto tip = [locale](const std::string A_Locale::*member) -> const std::string* {
    return locale ? &(locale->*member) : &none;
  };
  using T = A_Ui_Texture;
  // A null spread gives no badge. A decor can have two, a path or shrine at most one, and other
  // kinds of building none.
  std::vector<Badge> badges;
  const Z_Point corner{scaled(8.0f), scaled(8.0f)};
  if (building->atom_inherits(AT_build_shrine)) {
    const auto* shrine = static_cast<const A_Build_Shrine*>(building);
    if (shrine->pollution_)
      badges.push_back({shrine->pollution_,
                        {&T::hudb_pollution_1, &T::hudb_pollution_2, &T::hudb_pollution_3},
                        corner,
                        tip(&A_Locale::tooltip_hud_menu_pollution)});
  } else if (building->atom_inherits(AT_build_decor)) {
    const auto* decor = static_cast<const A_Build_Decor*>(building);
    if (decor->amenity_)
      badges.push_back({decor->amenity_,
                        {&T::hudb_amenity_1, &T::hudb_amenity_2, &T::hudb_amenity_3},
                        corner,
                        tip(&A_Locale::tooltip_hud_menu_amenity)});
    // The ten pixels below the amenity badge are not scaled.
    if (decor->pollution_block_)
      badges.push_back({decor->pollution_block_,
                        {&T::hudb_block_1, &T::hudb_block_2, &T::hudb_block_3},
                        {scaled(8.0f), static_cast<int>(8.0f * s + 10.0f)},
                        tip(&A_Locale::tooltip_hud_menu_block)});
  } else if (building->atom_inherits(AT_build_path)) {
    const auto* path = static_cast<const A_Build_Path*>(building);
    if (path->amenity_)
      badges.push_back({path->amenity_,
                        {&T::hudb_amenity_1, &T::hudb_amenity_2, &T::hudb_amenity_3},
                        corner,
                        tip(&A_Locale::tooltip_hud_menu_amenity)});
  }
  for (const Badge& badge : badges) {
    faces.add_each([&] {
      auto item = picture_item(badge.at, image(badge.images[badge_number(badge.spread) - 1]));
      item->tooltip_type_ = 1;
      item->tooltip_text_ = *badge.tooltip;
      return item;
    });
  }

  Z_Button* card = add_card(container, std::move(faces), building->display_name(), true);
  // on_entry finds the building through this pointer and passes it to the map as the thing to
  // place.
  card->action_.data = building;
  if (building->atom_inherits(AT_build_shrine)) {
    card->tooltip_type_ = 7;
    // This tooltip is given the record's name_, whereas the label above the card uses
    // display_name().
    card->tooltip_text_ = building->name_;
  } else if (building->atom_type() == AT_build_irrig_pump) {
    // Where a pump stands, where it pours and how far: its preview marks the side, the words say it.
    std::string text = placing_text("placing.pump_card");
    // The lines are joined with spaces into one running text after the opening words.
    for (const std::string& line : pump_lines(*static_cast<const A_Build_Irrig_Pump*>(building))) text += " " + line;
    // The tooltip draws in one colour: the hint's colour marks go.
    std::erase(text, '^');
    card->tooltip_type_ = 2;
    card->tooltip_text_ = text;
  }
}

// Makes the card of a monument or a plan; the flag only chooses the badge image and its tooltip.
// The name is not shortened.
void HUD_Bottom::add_kit_card(Z_Atom* record, int32_t icon, const std::string& name, bool monument,
                              Z_Ui_Item* container) {
  Faces faces;
  const Z_Flat_Texture* picture = content_image(icon);
  if (picture) {
    const int card_height = texture_size(image(&A_Ui_Texture::hudb_card)).y;
    // The picture keeps its size and stands on the card's lower edge: 90 high on a card of 120, it
    // starts at y 30. Without a picture the card is still made.
    const Z_Point at{0, card_height - texture_size(picture).y};
    faces.add_each([&] { return picture_item(at, picture); });
  }
  const A_Locale* locale = texts();
  faces.add_each([&] {
    auto badge = picture_item({scaled(65.0f), scaled(2.0f)}, image(monument ? &A_Ui_Texture::mn_menu_icon_maual
                                                                            : &A_Ui_Texture::mn_menu_icon_template));
    badge->tooltip_type_ = 1;
    if (locale) badge->tooltip_text_ = monument ? locale->tooltip_mn_menu_manual : locale->tooltip_mn_menu_template;
    return badge;
  });
  Z_Button* card = add_card(container, std::move(faces), name, false);
  card->action_.data = record;
}

// ---- The editor's panels ----

void HUD_Bottom::build_editor_panel(Z_Ui_Item* container) {
  const float s = scale();
  // A copy, ground grids first and nature grids after them, so taking out the red grid leaves
  // grids_ as it was.
  std::vector<Z_Atom*> list(grids_.begin(), grids_.end());
  list.insert(list.end(), grid_natures_.begin(), grid_natures_.end());
  std::vector<A_Surface*> surfaces;
  const Game_Data* data = Game_Data::instance_;
  if (data) {
    // The content's own red grid marks unknown tiles; nobody paints with it.
    const auto red = std::find(list.begin(), list.end(), static_cast<Z_Atom*>(data->red_grid_));
    if (data->red_grid_ && red != list.end()) list.erase(red);
    data->atom_system_.active_atoms_of(surfaces);
  }

  for (Z_Atom* record : list) {
    Faces faces;
    if (record->atom_inherits(AT_grid)) {
      const auto* grid = static_cast<const A_Grid*>(record);
      // The picture of a ground comes from the surface that uses this grid and has no transition
      // grid. If there is none, as when there is no game data, the card keeps its label and still
      // works.
      const auto plain = std::find_if(surfaces.begin(), surfaces.end(), [grid](const A_Surface* surface) {
        return surface->grid_ == grid && !surface->transition_grid_;
      });
      if (plain != surfaces.end()) {
        // The tile picture keeps its own size at every interface scale.
        const Z_Point at{static_cast<int>(60.0f * s - 104.0f / 2.0f), static_cast<int>(100.0f * s - 52.0f)};
        const int32_t masque = (*plain)->masque_;
        faces.add_each([&] {
          // The frame is copied inside the lambda because each face owns its texture. A sprite
          // that is not built yet leaves an empty item.
          auto item = std::make_unique<Z_Ui_Item>(at);
          if (auto copy = frame_copy(masque, {104, 52})) item->add_texture(std::move(copy), {0, 0});
          return item;
        });
      }
    } else {
      // The list holds just the two kinds of record, so what is not a ground grid is a nature grid
      // and the cast holds.
      const auto* nature = static_cast<const A_Grid_Nature*>(record);
      // Piece 4 stands for the whole set on the card, so the list must be long enough and that
      // entry filled before it is used.
      if (nature->pieces_.size() >= A_Grid_Nature::piece_count && nature->pieces_[4]) {
        const int32_t masque = nature->pieces_[4]->masque(0);
        faces.add_each([&] {
          auto copy = frame_copy(masque, {0, 0});
          const Z_Point size = copy ? copy->size() : Z_Point{0, 0};
          // The frame keeps its own size, centred on x 60 with its foot at y 100: at scale 1 a
          // frame of 80 by 70 starts at 20, 30.
          auto item = std::make_unique<Z_Ui_Item>(Z_Point{static_cast<int>(60.0f * s - static_cast<float>(size.x / 2)),
                                                          static_cast<int>(100.0f * s - static_cast<float>(size.y))});
          if (copy) item->add_texture(std::move(copy), {0, 0});
          return item;
        });
      }
    }
    Z_Button* card = add_card(container, std::move(faces), record->display_name(), false);
    card->action_.data = record;
  }
}

void HUD_Bottom::build_editor_tools(Z_Ui_Item* container) {
  for (const Tool_Card& row : tool_cards) {
    // Tool cards show the bare card image. They get no record in action_.data, which is how
    // on_entry tells them from the others and goes on to the id.
    Z_Button* card = add_card(container, Faces{}, row.label, false);
    card->action_.id = row.kind;
    card->action_.value = row.number;
  }
}

// ---- Choosing ----

void HUD_Bottom::on_entry(Z_Button_Action& action) {
  // The record's class picks the tool: 1 for buildings, 3 for both sorts of grid, 6 for monuments,
  // 13 for plans. A record of any other class leaves the tool as it was.
  if (auto* record = static_cast<Z_Atom*>(action.data)) {
    if (record->atom_inherits(AT_build_all))
      map_.set_tool(1, record);
    else if (record->atom_inherits(AT_grid) || record->atom_inherits(AT_grid_nature))
      map_.set_tool(3, record);
    else if (record->atom_inherits(AT_mn))
      map_.set_tool(6, record);
    else if (record->atom_inherits(AT_mn_template))
      map_.set_tool(13, record);
  } else if (action.id == 0) {
    // The same tool as for painting grids, but without a record, which makes it remove nature
    // grids.
    map_.set_tool(3, nullptr);
  } else if (action.id == 1) {
    const int number = action.value;
    map_.set_tool(14, nullptr);
    // Tool 14 takes no record; the map end it is to set, 0 to 7 from the card, is written into the
    // tool once it has been chosen.
    map_.tool_.map_end_ = number;
  } else {
    Z_ASSERT_AS(false, "Wrong editor tool type.");
  }
  // Closing comes last, after the action has been read, since it takes away the panel the clicked
  // card stands in. With the setting on, the panel stays open for the next choice.
  if (v_keep_build_open.int_value_ == 0) close_menus();
}
