// Building tooltips: line layout, placeholders, the plain-text panel, the builders by type and
// where the panel is placed against the pointer.
#include "media/z_item_tooltip.h"

#include <allegro5/allegro_font.h>

#include "core/z_text_utils.h"
#include "media/z_font.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_scene.h"
#include "media/z_texture.h"
#include "core/build_constants.h"
#include "core/z_check.h"
#include "core/z_var.h"

// Builds a tooltip panel and places it against the pointer. build_item_tooltip chooses by the
// item's type: a single text goes through tooltip_add_text, while explanatory panels gather pieces
// in line_ and stack each finished line with end_line. The background of a stacked panel comes
// after its last line, since it is sized from the bounds the lines have produced. Some types are
// filled by game_tooltip_builder instead. The finished panel is then moved off the pointer and, as
// the last step, kept on the screen.
Z_Tooltip_Builder game_tooltip_builder;

namespace {
float ui_scale() { return v_ui_scale.float_value(); }

// An empty rectangle counts as 0, so the layout sums below need no special case for items without
// content.
int bounds_height(const Z_Bounds& b) { return b.empty() ? 0 : b.height(); }
int bounds_width(const Z_Bounds& b) { return b.empty() ? 0 : b.width(); }
}  // namespace

Z_Tooltip_Item::Z_Tooltip_Item(Z_Point position, Z_Item* source) : Z_Ui_Item(position), source_(source) {
  layer_ = tooltip_layer;
}

void Z_Tooltip_Item::append_piece(std::unique_ptr<Z_Flat_Texture> owned, const Z_Flat_Texture* borrowed, int extra_x) {
  const float s = ui_scale();
  if (!line_) line_ = std::make_unique<Z_Ui_Item>(Z_Point{static_cast<int>(8.0f * s), 0});
  // Measured before the move below, which leaves owned null.
  const Z_Point size = texture_size(owned ? owned.get() : borrowed);
  const int x =
      line_->draw_list_.empty()
          ? extra_x
          : static_cast<int>(static_cast<float>(bounds_width(line_->bounds_)) + 2.0f * s + static_cast<float>(extra_x));
  const Z_Point offset{x, -(size.y / 2)};
  if (owned) {
    line_->add_texture(std::move(owned), offset);
  } else {
    line_->add_texture_ref(borrowed, offset);
  }
}

void Z_Tooltip_Item::append_text(const std::string& text) { append_text(text, ui_assets.tooltip); }

void Z_Tooltip_Item::append_text(const std::string& text, const Z_Font_Style* style) {
  // Without a font nothing is appended, and no line is started either.
  if (!style || !style->font_) return;
  auto texture = std::make_unique<Z_Flat_Texture>();
  // An empty piece (an empty line of a multi-line text) still takes the height of a line.
  const bool made = text.empty() ? texture->create({1, al_get_font_line_height(style->font_)})
                                 : texture->create_text(text, style->font_, style->colors_[0]);
  if (!made) return;
  append_piece(std::move(texture), nullptr, 0);
}

void Z_Tooltip_Item::append_image(const Z_Flat_Texture* texture, int extra_x) {
  if (!texture) return;
  append_piece(nullptr, texture, extra_x);
}

// "A $X$ b" gives {false, "A "}, {true, "$X$"}, {false, " b"}. The dollars stay on a placeholder
// because the maps are keyed with them. "$$" yields no token, and a placeholder left open, as in
// "a$X", ends as the plain text "X" without its dollar.
std::vector<std::pair<bool, std::string>> split_marked_text(const std::string& text) {
  std::vector<std::pair<bool, std::string>> out;
  std::string buffer;
  bool inside = false;
  for (char ch : text) {
    if (ch != '$') {
      buffer += ch;
      continue;
    }
    if (!buffer.empty()) {
      out.emplace_back(inside, inside ? "$" + buffer + "$" : buffer);
      buffer.clear();
    }
    inside = !inside;
  }
  if (!buffer.empty()) out.emplace_back(false, buffer);
  return out;
}

// A picture wins over a text of the same name, and an unknown placeholder is shown as written,
// dollars included. Replacement texts are not split again, so a dollar inside a value is shown as
// it is.
void Z_Tooltip_Item::append_marked_text(const std::string& text) {
  for (const auto& [placeholder, token] : split_marked_text(text)) {
    if (!placeholder) {
      append_text(token);
    } else if (auto image = image_placeholders_.find(token); image != image_placeholders_.end()) {
      append_image(image->second, 0);
    } else if (auto value = text_placeholders_.find(token); value != text_placeholders_.end()) {
      append_text(value->second);
    } else {
      append_text(token);
    }
  }
}

void Z_Tooltip_Item::end_line() {
  // At least one piece must have been appended since the previous line ended.
  Z_ASSERT_AS(line_, "line_");
  const float s = ui_scale();
  const int dy = children_.empty() ? static_cast<int>(4.0f * s)
                                   : static_cast<int>(static_cast<float>(bounds_height(bounds_)) + 4.0f * s + 4.0f * s);
  line_->move({0, dy});
  // The pieces are centred on the line's origin row; this puts the line's top at dy.
  line_->move({0, bounds_height(line_->bounds_) / 2});
  add_child(std::move(line_));
}

void Z_Tooltip_Item::add_background(Z_Point size) {
  const Z_Flat_Texture* background = ui_assets.popup_background_tooltip;
  if (!background) return;
  // The picture is treated as a square of 8 scaled pixels, cut to whole pixels, and stretched to
  // the panel: at scale 1 a panel 200 wide gives scale_x_ = 200 / 8 = 25.
  const float side = static_cast<float>(static_cast<int>(8.0f * ui_scale()));
  auto item = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, 0});
  item->scale_x_ = static_cast<float>(size.x) / side;
  item->scale_y_ = static_cast<float>(size.y) / side;
  // The negative layer keeps the background under lines that were added before it.
  item->layer_ = -1;
  item->add_texture_ref(background, {0, 0});
  add_child(std::move(item));
}

// Call it once, after the last end_line, because a background already added would count in the
// bounds. The margins are 8 scaled pixels left and right and 4 above and below: lines of 100 by 40
// get a panel of 116 by 48 at scale 1.
void Z_Tooltip_Item::add_panel_background() {
  if (bounds_.empty()) return;
  const float s = ui_scale();
  add_background({static_cast<int>(static_cast<float>(bounds_.width()) + 16.0f * s),
                  static_cast<int>(static_cast<float>(bounds_.height()) + 8.0f * s)});
}

// Only the placeholder maps are emptied; finished lines keep their pieces.
void Z_Tooltip_Item::clear() {
  image_placeholders_.clear();
  text_placeholders_.clear();
}

void tooltip_add_text(Z_Tooltip_Item& tooltip, const std::string& text, const Z_Font_Style* style) {
  const Z_Font_Style* measure = ui_assets.tooltip;
  if (!style) style = measure;
  if (!measure || !measure->font_ || !style || !style->font_) return;
  const float s = ui_scale();
  // The panel's 250 less its two side margins of 8: 234 at scale 1. A text exactly that wide is
  // already wrapped, since the test below is strict.
  const int wrap = static_cast<int>(250.0f * s - 16.0f * s);
  std::unique_ptr<Z_Ui_Item> item = al_get_text_width(measure->font_, text.c_str()) < wrap
                                        ? make_text_item({0, 0}, text, *style)
                                        : make_wrapped_text_item({0, 0}, text, *style, wrap);
  const Z_Point panel{static_cast<int>(static_cast<float>(bounds_width(item->bounds_)) + 16.0f * s),
                      static_cast<int>(static_cast<float>(bounds_height(item->bounds_)) + 8.0f * s)};
  // The text's origin goes to the middle of the panel and the alignment then centres it there. A
  // text of 100 by 14 at scale 1 has a panel of 116 by 22 and its middle at (58, 11).
  item->move({panel.x / 2, panel.y / 2});
  item->h_align_ = align_centre;
  item->v_align_ = align_centre;
  item->apply_alignment();
  tooltip.add_background(panel);
  tooltip.add_child(std::move(item));
}

namespace {
// A tooltip that would pass the screen's right or bottom edge goes to the other side of the
// pointer, so that it neither leaves the screen nor lies under the pointer; one wider or taller
// than that room is pushed in from the screen's edge.
void keep_on_screen(Z_Tooltip_Item& t, Z_Point p, float s) {
  const Z_Scene* scene = ui_top_scene();
  if (!scene || t.bounds_.empty()) return;
  const Z_Point screen = scene->size();
  const int gap = static_cast<int>(10.0f * s);
  Z_Point shift{0, 0};
  // On a screen 800 wide with the pointer at 760, a panel ending at 900 shifts by 760 - 10 - 900 =
  // -150 and ends at 750, ten pixels left of the pointer.
  if (t.bounds_.right > screen.x) shift.x = p.x - gap - t.bounds_.right;
  if (t.bounds_.bottom > screen.y) shift.y = p.y - gap - t.bounds_.bottom;
  // Tested after the flip so that the left and top edges win: a panel too large for the screen
  // starts at 0 and runs over the far side.
  if (t.bounds_.left + shift.x < 0) shift.x = -t.bounds_.left;
  if (t.bounds_.top + shift.y < 0) shift.y = -t.bounds_.top;
  if (shift.x != 0 || shift.y != 0) t.move(shift);
}
}  // namespace

std::unique_ptr<Z_Tooltip_Item> build_item_tooltip(Z_Ui_Item& item, Z_Point p) {
  const int type = item.tooltip_type_;
  const std::string& argument = item.tooltip_text_;
  const float s = ui_scale();
  // Type 7 hangs on the item's left edge instead of the pointer; its y of 0 is provisional and is
  // replaced in the placement below.
  const Z_Point at = type == 7 ? Z_Point{static_cast<int>(static_cast<float>(item.bounds_.left) + 5.0f * s), 0} : p;
  auto tooltip = std::make_unique<Z_Tooltip_Item>(at, &item);
  Z_Tooltip_Item& t = *tooltip;
  const Z_Ui_Assets& a = ui_assets;

  auto plain = [&t](const std::string& text) {
    t.append_text(text);
    t.end_line();
  };
  auto marked = [&t](const std::string& text) {
    t.append_marked_text(text);
    t.end_line();
  };
  auto route_flag_images = [&t, &a] {
    t.image_placeholders_["$SHOW$"] = a.card_flag_show_tip;
    t.image_placeholders_["$CHANGED$"] = a.card_overlay_action;
    t.image_placeholders_["$MISSING$"] = a.card_overlay_question;
    t.image_placeholders_["$COPY$"] = a.card_flag_copy_tip;
  };

  switch (type) {
    case 1:
    case 2:
      tooltip_add_text(t, argument);
      break;
    case 3:
      for (const std::string& piece : split(argument, '\n')) plain(piece);
      break;
    case 4:
      t.image_placeholders_["$ACCEPTS$"] = a.ware_local_active;
      t.image_placeholders_["$NOT_ACCEPTS$"] = a.ware_local_inactive;
      plain(a.warehouse_tooltip_icon_b_1);
      marked(a.warehouse_tooltip_icon_b_2);
      marked(a.warehouse_tooltip_icon_b_3);
      break;
    case 5:
      t.image_placeholders_["$EXPORT$"] = a.ware_caravan_export;
      t.image_placeholders_["$IMPORT$"] = a.ware_caravan_import;
      t.image_placeholders_["$NONE$"] = a.ware_caravan_none;
      plain(a.warehouse_tooltip_icon_c_1);
      marked(a.warehouse_tooltip_icon_c_2);
      marked(a.warehouse_tooltip_icon_c_3);
      marked(a.warehouse_tooltip_icon_c_4);
      break;
    case 6:
      t.text_placeholders_["$CREATED$"] = argument;
      t.text_placeholders_["$CURRENT$"] = build::game_version;
      plain(a.tooltip_ls_incompatible_save_1);
      marked(a.tooltip_ls_incompatible_save_2);
      marked(a.tooltip_ls_incompatible_save_3);
      break;
    case 8:
      route_flag_images();
      marked(a.tooltip_serv_route_flag_1);
      marked(a.tooltip_serv_route_flag_2);
      marked(a.tooltip_serv_route_flag_3);
      marked(a.tooltip_serv_route_flag_4);
      break;
    case 9:
      route_flag_images();
      t.image_placeholders_["$WARE$"] = a.card_overlay_question;
      marked(a.tooltip_carav_route_flag_1);
      marked(a.tooltip_carav_route_flag_2);
      marked(a.tooltip_carav_route_flag_3);
      marked(a.tooltip_carav_route_flag_4);
      marked(a.tooltip_carav_route_flag_5);
      break;
    case 10:
      tooltip_add_text(t, a.tooltip_adva_header_user_limit + "^" + argument + "^", a.tooltip_trade_limit);
      break;
    case 7:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
      // Calling an empty std::function throws, hence the test.
      if (game_tooltip_builder) game_tooltip_builder(t, item);
      break;
    default:
      break;  // 17 and above: an empty panel
  }
  // Types 1, 2 and 10 got their background in tooltip_add_text, and type 7 and the types from 11
  // to 16 leave it to the game's builder.
  if (type >= 3 && type <= 9 && type != 7) t.add_panel_background();
  if (type == 4 || type == 5 || type == 6 || type == 8 || type == 9) t.clear();

  if (type == 2) {
    // Type 2 sits above its starting point, raised by its own height, where the other pointer
    // tooltips hang below.
    t.move({static_cast<int>(10.0f * s), -bounds_height(t.bounds_)});
  } else if (type == 7) {
    t.h_align_ = align_left;
    t.v_align_ = align_top;
    // Alignment changes the bounds, so it precedes the reading of their bottom edge.
    t.apply_alignment();
    const Z_Scene* scene = ui_top_scene();
    if (scene && !t.bounds_.empty()) {
      const float h = static_cast<float>(scene->size().y);
      // Puts the bottom edge 183 scaled pixels above the screen's: with height 800, scale 1 and a
      // bottom at 60, the move is 557 and the panel ends at 617.
      t.move({0, static_cast<int>(h - 183.0f * s - static_cast<float>(t.bounds_.bottom))});
    }
  } else {
    t.move({static_cast<int>(10.0f * s), static_cast<int>(10.0f * s)});
  }
  keep_on_screen(t, p, s);
  return tooltip;
}
