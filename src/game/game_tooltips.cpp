// The supply panel of a shrine kind.
#include "game/game_tooltips.h"

#include <allegro5/allegro_font.h>

#include <array>
#include <vector>

#include "data/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "media/z_font.h"
#include "media/z_item_tooltip.h"
#include "media/z_texture.h"
#include "shell/z_check.h"
#include "shell/z_var.h"

namespace {

const Z_Flat_Texture* goods_icon(const Game_Data& data, int32_t id) {
  const A_Goods_All* goods = data.goods(id);
  if (!goods || goods->icon_ < 0 || static_cast<size_t>(goods->icon_) >= data.mode_flat_textures_.size())
    return nullptr;
  return data.mode_flat_textures_[static_cast<size_t>(goods->icon_)].get();
}

}  // namespace

Supply_Sets supply_sets(const A_Build_Shrine& shrine) {
  Supply_Sets sets;
  for (const A_Hero_All* hero : shrine.allowed_heroes_) {
    if (hero->atom_type() == AT_hero_production) {
      const auto* production = static_cast<const A_Hero_Production*>(hero);
      sets.produces.insert(production->product_->id());
      for (const A_Goods* goods : production->consumption_) sets.consumes.insert(goods->id());
    } else if (hero->atom_type() == AT_hero_service) {
      const auto* service = static_cast<const A_Hero_Service*>(hero);
      sets.supplies.insert(service->provide_->id());
      if (service->consumption_) sets.consumes.insert(service->consumption_->id());
    }
  }
  for (const A_Build_Agro* agro : shrine.agros_) {
    if (agro->atom_type() == AT_build_field) {
      sets.produces.insert(static_cast<const A_Build_Field*>(agro)->crop_->id());
    } else if (agro->atom_type() == AT_build_pasture) {
      for (const A_Goods* goods : static_cast<const A_Build_Pasture*>(agro)->products_)
        sets.produces.insert(goods->id());
    } else {
      Z_ASSERT_MSG("Wrong agro type.");
    }
  }
  return sets;
}

void build_supply_tooltip(Z_Tooltip_Item& tooltip, const std::string& shrine_name) {
  Game_Data* data = Game_Data::instance_;
  Z_ASSERT(data);
  Z_Atom* atom = data->atom_system_.find_active_atom(shrine_name);
  Z_ASSERT_AS(atom, "atom");
  Z_ASSERT_AS(atom->atom_inherits(AT_build_shrine), "atom->atom_inherits(AT_build_shrine)");
  const Supply_Sets sets = supply_sets(*static_cast<A_Build_Shrine*>(atom));

  const Z_Ui_Assets& a = ui_assets;
  struct Line {
    const std::set<int32_t>* goods;
    const std::string* label;
  };
  std::vector<Line> lines;
  for (const Line& line : std::array<Line, 3>{Line{&sets.consumes, &a.tooltip_hud_build_consumes},
                                              Line{&sets.produces, &a.tooltip_hud_build_produces},
                                              Line{&sets.supplies, &a.tooltip_hud_build_supplies}})
    if (!line.goods->empty()) lines.push_back(line);
  if (lines.empty()) return;

  // The icons of every line start in one column, right of the widest label.
  const ALLEGRO_FONT* font = a.tooltip ? a.tooltip->font_ : nullptr;
  auto label_width = [font](const std::string& text) { return font ? al_get_text_width(font, text.c_str()) : 0; };
  int widest = 0;
  for (const Line& line : lines) widest = std::max(widest, label_width(*line.label));
  const float s = v_ui_scale.float_value();
  for (const Line& line : lines) {
    tooltip.append_text(*line.label);
    int extra = static_cast<int>(static_cast<float>(widest) + 4.0f * s) - label_width(*line.label);
    for (int32_t id : *line.goods) {
      tooltip.append_image(goods_icon(*data, id), extra);
      extra = 0;
    }
    tooltip.end_line();
  }
  tooltip.add_panel_background();

  const Z_Flat_Texture* sides[3] = {a.hudb_tooltip_side_1, a.hudb_tooltip_side_2, a.hudb_tooltip_side_3};
  const Z_Flat_Texture* side = sides[lines.size() - 1];
  if (!side) return;
  const int height = tooltip.bounds_.empty() ? 0 : tooltip.bounds_.height();
  auto picture = std::make_unique<Z_Ui_Item>(
      Z_Point{-static_cast<int>(20.0f * s), static_cast<int>(static_cast<float>(height - side->size().y) + 3.0f * s)});
  picture->add_texture_ref(side, {0, 0});
  tooltip.add_child(std::move(picture));
}

void build_game_tooltip(Z_Tooltip_Item& tooltip, Z_Ui_Item& source) {
  if (source.tooltip_type_ == 7) build_supply_tooltip(tooltip, source.tooltip_text_);
}

void install_game_tooltips() { game_tooltip_builder = build_game_tooltip; }
