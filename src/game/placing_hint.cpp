// The build tool's hint at the pointer: a small panel under the hovered tile with the reason a
// placement is refused, what the kind does that its preview only marks, and the legend of the
// range frames the preview shows. It goes with the tool and is made again for every hovered tile.
#include "game/placing_hint.h"

#include <allegro5/allegro_font.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "catalogues/a_locale.h"
#include "core/z_signals.h"
#include "core/z_var.h"
#include "defs/a_build_all.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "media/z_font.h"
#include "media/z_item_factory.h"
#include "media/z_item_tooltip.h"
#include "media/z_scene.h"
#include "sets/game_data.h"

namespace {
void replace_all(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::string language_text(const std::string& key) {
  const Game_Data* data = Game_Data::instance_;
  return data && data->locale_ ? data->locale_->dynamic_text(key) : key;
}

// The keys that turn the tool, as the player has bound them.
std::string turn_keys() {
  const Z_Signals* signals = ui_services.signals;
  const int key = signals ? signals->keys_of(Signal::rotate_tool).first : -1;
  if (key <= 0) return language_text("placing.turn_button");
  std::string text = language_text("placing.turn_key");
  replace_all(text, "$KEY$", signals->key_name(key));
  return text;
}

bool works_as_shrine(int32_t type) {
  return type == AT_build_shrine || type == AT_build_market || type == AT_build_shrine_anchorage;
}
}  // namespace

std::string placing_text(const std::string& key, int32_t count) {
  std::string text = language_text(key);
  if (text.find("$TURN$") != std::string::npos) replace_all(text, "$TURN$", turn_keys());
  replace_all(text, "$COUNT$", std::to_string(count));
  return text;
}

std::string refusal_key(const A_Build_All& atom, Placement_Refusal refusal) {
  switch (refusal) {
    case Placement_Refusal::none:
      return {};
    case Placement_Refusal::money:
      return "placing.refused.money";
    case Placement_Refusal::guide:
      return "placing.refused.guide";
    case Placement_Refusal::shrine_reach:
      return "placing.refused.shrine_reach";
    case Placement_Refusal::site_store:
      return "placing.refused.site_store";
    case Placement_Refusal::outside:
      return "placing.refused.outside";
    case Placement_Refusal::taken:
      return "placing.refused.taken";
    case Placement_Refusal::ground:
      return atom.atom_type() == AT_build_irrig_pump ? "placing.refused.ground_pump" : "placing.refused.ground";
  }
  return {};
}

int32_t pump_reach(const A_Build_Irrig_Pump& pump) {
  const Game_Data* data = Game_Data::instance_;
  if (!data) return 0;
  std::vector<A_Build_Irrig*> channels;
  data->atom_system_.active_atoms_of(channels);
  // The channel laid from the build menu; a kind without a menu entry (a crossing's own) after it.
  const auto laid = std::find_if(channels.begin(), channels.end(),
                                 [](const A_Build_Irrig* channel) { return channel->menu_parent_ != nullptr; });
  if (laid != channels.end()) return pump.channel_reach(**laid);
  return channels.empty() ? 0 : pump.channel_reach(*channels.front());
}

std::vector<std::string> pump_lines(const A_Build_Irrig_Pump& pump) {
  std::vector<std::string> lines{placing_text("placing.pump")};
  if (const int32_t reach = pump_reach(pump); reach > 0) lines.push_back(placing_text("placing.pump_reach", reach));
  return lines;
}

std::vector<std::string> Tile_Scene::placing_hint_lines(A_Build_All* atom, Z_Point pos, int32_t rotation,
                                                        bool single) const {
  std::vector<std::string> lines;
  if (!atom) return lines;
  if (single) {
    const Placement_Verdict verdict = judge_placement(atom, pos, rotation);
    if (verdict.allowed == 0) lines.push_back(placing_text(refusal_key(*atom, verdict.refusal), agro_reach));
  }
  const int32_t type = atom->atom_type();
  if (type == AT_build_irrig_pump)
    for (std::string& line : pump_lines(*static_cast<const A_Build_Irrig_Pump*>(atom))) lines.push_back(line);
  // The legend of the frames make_range_items shows, only while they are shown.
  if (v_show_ranges.int_value_ != 0) {
    const bool store = type == AT_build_warehouse || type == AT_build_mn_warehouse;
    if ((works_as_shrine(type) || store) && !atom->no_blue_range_)
      lines.push_back(placing_text("placing.range.carriers"));
    const bool farm = works_as_shrine(type) && !static_cast<const A_Build_Shrine*>(atom)->agros_.empty();
    const Building* source = popup_ ? popup_->source() : nullptr;
    const bool for_farm = (type == AT_build_field || type == AT_build_pasture) && source &&
                          source->get_atom()->atom_inherits(AT_build_shrine);
    if (farm || for_farm) lines.push_back(placing_text("placing.range.fields"));
    if (type == AT_build_port) lines.push_back(placing_text("placing.range.port"));
    if (type == AT_build_warehouse && !game_.ports_.empty()) lines.push_back(placing_text("placing.range.ports"));
  }
  return lines;
}

void Tile_Scene::remove_placing_hint() {
  tool_.hint_lines_.clear();
  if (!tool_.hint_) return;
  remove_ui_item(tool_.hint_);
  tool_.hint_ = nullptr;
}

void Tile_Scene::show_placing_hint(const std::vector<std::string>& lines, Z_Point tile) {
  remove_placing_hint();
  tool_.hint_lines_ = lines;
  const Z_Font_Style* style = ui_assets.tooltip_trade_limit ? ui_assets.tooltip_trade_limit : ui_assets.tooltip;
  if (lines.empty() || !style || !style->font_) return;
  const float s = v_ui_scale.float_value();
  // As wide as the longest line, up to a width that keeps the panel off most of the map.
  int width = 0;
  for (const std::string& line : lines) {
    std::string plain = line;
    plain.erase(std::remove(plain.begin(), plain.end(), '^'), plain.end());
    width = std::max(width, al_get_text_width(style->font_, plain.c_str()) + 2);
  }
  width = std::min(width, static_cast<int>(400.0f * s));
  const int margin = static_cast<int>(8.0f * s);
  auto panel = std::make_unique<Z_Tooltip_Item>(Z_Point{0, 0}, nullptr);
  // Over the map's windows, under the tooltips.
  panel->layer_ = Z_Tooltip_Item::tooltip_layer - 1;
  std::vector<std::unique_ptr<Z_Ui_Item>> texts;
  int height = margin / 2;
  for (const std::string& line : lines) {
    std::unique_ptr<Z_Ui_Item> text = make_wrapped_text_item({margin, height}, line, *style, width);
    height += (text->bounds_.empty() ? 0 : text->bounds_.height()) + margin / 2;
    texts.push_back(std::move(text));
  }
  const Z_Point size{width + 2 * margin, height};
  panel->add_background(size);
  for (auto& text : texts) panel->add_child(std::move(text));
  // Under the tile's lower corner, where the building's picture never reaches, kept on the screen.
  const Z_Point o = grid_to_scene(tile);
  Z_Point at{static_cast<int32_t>(static_cast<float>(o.x + 52 - offset_.x) / zoom_) - size.x / 2,
             static_cast<int32_t>(static_cast<float>(o.y + 52 - offset_.y) / zoom_) + margin};
  const Z_Point screen = this->size();
  at.x = std::max(0, std::min(at.x, screen.x - size.x));
  if (at.y + size.y > screen.y) at.y = static_cast<int32_t>(static_cast<float>(o.y - offset_.y) / zoom_) - size.y;
  at.y = std::max(0, at.y);
  panel->move(at);
  tool_.hint_ = add_ui_item(std::move(panel));
}
