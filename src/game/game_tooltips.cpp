// The supply panel of a shrine kind and the panels of the running map's prestige and relations.
#include "game/game_tooltips.h"

#include <allegro5/allegro_font.h>

#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "catalogues/a_locale.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_city.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_mission.h"
#include "defs/a_prestige.h"
#include "defs/a_resident.h"
#include "game/tile_scene.h"
#include "media/z_font.h"
#include "media/z_item_tooltip.h"
#include "media/z_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"

namespace {

// Gives null for an unknown id, for goods without an icon (a negative index) and for an index past
// the loaded textures. The pointer is borrowed: the game data keeps owning the texture.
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
    // The exact type decides which cast is valid. A worker of any other type adds nothing and
    // raises no check, unlike an unexpected farm kind further down.
    if (hero->atom_type() == AT_hero_production) {
      const auto* production = static_cast<const A_Hero_Production*>(hero);
      sets.produces.insert(production->product_->id());
      for (const A_Goods* goods : production->consumption_) sets.consumes.insert(goods->id());
    } else if (hero->atom_type() == AT_hero_service) {
      const auto* service = static_cast<const A_Hero_Service*>(hero);
      sets.supplies.insert(service->provide_->id());
      // A service worker may work without input, so a null consumption adds nothing to the set.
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
  // The cast below is unchecked and relies on this test: a name that belongs to another kind of
  // atom has to stop here.
  Z_ASSERT_AS(atom->atom_inherits(AT_build_shrine), "atom->atom_inherits(AT_build_shrine)");
  const Supply_Sets sets = supply_sets(*static_cast<A_Build_Shrine*>(atom));

  const Z_Ui_Assets& a = ui_assets;
  struct Line {
    const std::set<int32_t>* goods;
    const std::string* label;
  };
  // Each entry only points at a set and a label, so the local sets have to outlive this list.
  std::vector<Line> lines;
  for (const Line& line : std::array<Line, 3>{Line{&sets.consumes, &a.tooltip_hud_build_consumes},
                                              Line{&sets.produces, &a.tooltip_hud_build_produces},
                                              Line{&sets.supplies, &a.tooltip_hud_build_supplies}})
    if (!line.goods->empty()) lines.push_back(line);
  // With nothing to list, the tooltip is left untouched, without background or side picture. The
  // return also keeps lines.size() - 1 below from wrapping round at zero.
  if (lines.empty()) return;

  // The icons of every line start in one column, right of the widest label.
  const ALLEGRO_FONT* font = a.tooltip ? a.tooltip->font_ : nullptr;
  // Without a tooltip font every label measures 0, so the padding is the same small gap on each
  // line.
  auto label_width = [font](const std::string& text) { return font ? al_get_text_width(font, text.c_str()) : 0; };
  int widest = 0;
  for (const Line& line : lines) widest = std::max(widest, label_width(*line.label));
  const float s = v_ui_scale.float_value();
  for (const Line& line : lines) {
    tooltip.append_text(*line.label);
    // The padding makes up for the shorter label. With a widest label of 80, a label of 50 and a
    // scale of 1 it is 84 - 50 = 34, so the icons start at 84; the widest label itself gets just
    // the gap of 4.
    int extra = static_cast<int>(static_cast<float>(widest) + 4.0f * s) - label_width(*line.label);
    for (int32_t id : *line.goods) {
      tooltip.append_image(goods_icon(*data, id), extra);
      // The padding belongs in front of the first icon of a line; the others follow without it.
      extra = 0;
    }
    tooltip.end_line();
  }
  tooltip.add_panel_background();

  const Z_Flat_Texture* sides[3] = {a.hudb_tooltip_side_1, a.hudb_tooltip_side_2, a.hudb_tooltip_side_3};
  // One to three lines pick index 0 to 2; the list above cannot grow longer than its three
  // candidates.
  const Z_Flat_Texture* side = sides[lines.size() - 1];
  if (!side) return;
  // The height is read after the lines and the background were added, because the picture is
  // placed from the bottom of the panel. At scale 1, a panel 120 high and a picture 90 high give y
  // = 30 + 3 = 33, and x = -20 lets it start left of the tooltip's origin.
  const int height = tooltip.bounds_.empty() ? 0 : tooltip.bounds_.height();
  auto picture = std::make_unique<Z_Ui_Item>(
      Z_Point{-static_cast<int>(20.0f * s), static_cast<int>(static_cast<float>(height - side->size().y) + 3.0f * s)});
  picture->add_texture_ref(side, {0, 0});
  tooltip.add_child(std::move(picture));
}

namespace {

// The index an argument names; none when it is not a plain decimal number.
std::optional<size_t> index_argument(const std::string& text) {
  size_t value = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  // The whole text has to be consumed: "12" gives 12, while "12a", "-1", " 3", an empty text and a
  // number too large for size_t all give none.
  if (text.empty() || error != std::errc() || last != end) return std::nullopt;
  return value;
}

void marked_line(Z_Tooltip_Item& tooltip, const std::string& text) {
  tooltip.append_marked_text(text);
  tooltip.end_line();
}

// Null without a running map, a mission or prestige rules. The panels then fall back to their own
// weight, 0 for revenue and 1 for population.
const A_Prestige* running_prestige() {
  const Tile_Scene* map = tscene();
  return map && map->mission_ ? map->mission_->prestige_ : nullptr;
}

// The argument is a position in all_residents_, not a resident's id.
const A_Resident* resident_argument(const Game_Data& data, const std::string& argument) {
  const std::optional<size_t> index = index_argument(argument);
  if (!index || *index >= data.all_residents_.size()) return nullptr;
  return data.all_residents_[*index];
}

// Lines of the panels that read the running game; false when there is nothing to show.
bool game_panel_lines(Z_Tooltip_Item& t, int type, const std::string& argument) {
  Tile_Scene* map = tscene();
  const Game_Data* data = Game_Data::instance_;
  const A_Locale* locale = data ? data->current_locale() : nullptr;
  // Each false return in this function comes before any text is appended, so the caller can skip
  // the background and leave the tooltip empty.
  if (!map || !locale) return false;
  Game& game = map->game_;
  const A_Prestige* prestige = running_prestige();
  auto text = [&t](const char* key, const std::string& value) { t.text_placeholders_[key] = value; };

  switch (type) {
    case 11: {
      const int32_t r = game.current_revenue();
      const float w = prestige ? prestige->revenue_weight_ : 0.0f;
      // The product is truncated toward zero: an income of 1001 at weight 0.25 shows 250. Without
      // prestige rules the weight and the result are both 0.
      text("$RESULT$", locale->format_int(static_cast<int32_t>(static_cast<float>(r) * w)));
      text("$AVERAGE$", locale->format_int(r));
      text("$FACTOR$", locale->format_float(w, -1));
      marked_line(t, locale->tooltip_advc_rev_header);
      marked_line(t, locale->tooltip_advc_rev_rev);
      marked_line(t, locale->tooltip_advc_rev_factor);
      return true;
    }
    case 12: {
      const A_Resident* resident = resident_argument(*data, argument);
      if (!resident) return false;
      text("$RESULT$", locale->format_decimal(game.house_level_factors(resident)));
      marked_line(t, locale->tooltip_advc_level_header);
      std::vector<A_Build_House*> houses;
      data->atom_system_.active_atoms_of(houses);
      for (const A_Build_House* house : houses) {
        // Only plain house kinds of this class count. If several kinds share the class, their
        // levels follow one another, each kind numbered from 1 again.
        if (house->atom_type() != AT_build_house || house->resident_ != resident) continue;
        for (size_t n = 0; n < house->levels_.size(); ++n) {
          text("$LEVEL$", std::to_string(n + 1));
          text("$COUNT$", std::to_string(game.houses_at_level(house->levels_[n])));
          marked_line(t, locale->tooltip_advc_level_line);
          // This drops $RESULT$ as well, which the header line above has already used; the next
          // level sets its own two values afresh.
          t.text_placeholders_.clear();
        }
      }
      return true;
    }
    case 13: {
      const A_Resident* resident = resident_argument(*data, argument);
      if (!resident) return false;
      // Classes and weights are parallel lists, read up to the shorter one. A class that is not
      // listed keeps the weight 1.
      float w = 1.0f;
      if (prestige)
        for (size_t i = 0; i < prestige->residents_.size() && i < prestige->population_atoms_weights_.size(); ++i)
          if (prestige->residents_[i] == resident) {
            w = prestige->population_atoms_weights_[i];
            break;
          }
      // A higher difficulty raises the factor: weight 1 at difficulty 0.5 gives 1 / 0.5 = 2. The
      // difficulty has to stay below 1 for the factor to be finite and positive.
      const float f = w * (1.0f / (1.0f - game.difficulty_));
      const int32_t n = game.population(resident->id());
      const float a = game.house_level_factors(resident);
      // For example, 200 inhabitants at an average level factor of 0.75 and a factor of 2 show
      // 300; fractions are cut off.
      text("$RESULT$", locale->format_int(static_cast<int32_t>(static_cast<float>(n) * a * f)));
      text("$POPULATION$", locale->format_int(n));
      text("$AVERAGE$", locale->format_decimal(a));
      text("$FACTOR$", locale->format_float(f, 4));
      marked_line(t, locale->tooltip_advc_pop_header);
      marked_line(t, locale->tooltip_advc_pop_pop);
      marked_line(t, locale->tooltip_advc_pop_level);
      marked_line(t, locale->tooltip_advc_pop_factor);
      return true;
    }
    // The caller lets only types 11 to 16 through, so 14, 15 and 16 arrive here. All three take a
    // position in the game's city list as their argument.
    default: {
      const std::optional<size_t> index = index_argument(argument);
      if (!index || *index >= game.cities_.size()) return false;
      const City& city = game.city(*index);
      if (type == 14) {
        // The fraction is cut before the division, which cuts again: a mood of 35.9 shows 35 as
        // the value and 3 as the count.
        const int32_t value = static_cast<int32_t>(city.request_mood_);
        text("$VALUE$", std::to_string(value));
        text("$MAX$", "40");
        text("$COUNT$", std::to_string(value / 10));
        marked_line(t, locale->tooltip_adva_rel_source);
        marked_line(t, locale->tooltip_adva_rel_source_request);
      } else if (type == 15) {
        text("$VALUE$", std::to_string(static_cast<int32_t>(city.trade_mood_)));
        text("$MAX$", "30");
        marked_line(t, locale->tooltip_adva_rel_source);
      } else {
        // A limit of -1 is shown as 0.
        const int32_t max_prestige = city.atom_->max_prestige_ == -1 ? 0 : city.atom_->max_prestige_;
        text("$VALUE$", std::to_string(static_cast<int32_t>(city.prestige_mood_)));
        text("$MAX$", "30");
        text("$PRESTIGE$", std::to_string(static_cast<int32_t>(game.city_prestige())));
        text("$MAX_PRESTIGE$", std::to_string(max_prestige));
        marked_line(t, locale->tooltip_adva_rel_source);
        marked_line(t, locale->tooltip_adva_rel_source_prestige);
      }
      return true;
    }
  }
}

}  // namespace

// The hovered item supplies both the panel type and its argument: a shrine name for type 7, an
// index for the resident and city panels. Other types leave the tooltip as it is.
void build_game_tooltip(Z_Tooltip_Item& tooltip, Z_Ui_Item& source) {
  const int type = source.tooltip_type_;
  if (type == 7) {
    build_supply_tooltip(tooltip, source.tooltip_text_);
  } else if (type >= 11 && type <= 16) {
    // The toolkit leaves these panels' backgrounds to their builder.
    if (game_panel_lines(tooltip, type, source.tooltip_text_)) tooltip.add_panel_background();
  }
}

// This replaces whatever builder the hook held before, so it has to run before the first of these
// panels is wanted.
void install_game_tooltips() { game_tooltip_builder = build_game_tooltip; }
