// The drawing passes of one tile. Their order fixes what stands in front of what: the ground and
// the roads first (cached with the ground), then per tile the building and the items on it, and
// the tall monument parts last.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <limits>

#include "buildings/building.h"
#include "buildings/ship.h"
#include "buildings/walker.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_surface.h"
#include "defs/a_walker.h"
#include "catalogues/a_ui_texture.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "game/popup.h"
#include "defs/a_mn.h"
#include "monuments/monument.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item.h"
#include "media/z_item_scene.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"

namespace {
// The bitmap a form shows now, or null while the sprite's pictures are not built.
ALLEGRO_BITMAP* form_bitmap(const Z_Masque_Form& form) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || !form.masque_var_) return nullptr;
  const int id = form.masque_var_->texture_id(0, form.shown_frame());
  if (id < 0 || static_cast<size_t>(id) >= data->mode_zoom_textures_.size()) return nullptr;
  const auto& texture = data->mode_zoom_textures_[static_cast<size_t>(id)];
  return texture ? texture->bitmap_ : nullptr;
}

bool draw_form(const Z_Masque_Form& form, ALLEGRO_COLOR tint) {
  ALLEGRO_BITMAP* bitmap = form_bitmap(form);
  if (!bitmap) return false;
  const Z_Point p = form.position_ - scene_offset;
  al_draw_tinted_bitmap(bitmap, tint, static_cast<float>(p.x), static_cast<float>(p.y), 0);
  return true;
}

// The tile's diamond with its top-left box corner at o.
void fill_diamond(Z_Point o, ALLEGRO_COLOR colour) {
  const float x = static_cast<float>(o.x), y = static_cast<float>(o.y);
  al_draw_filled_triangle(x + 52, y, x + 104, y + 26, x, y + 26, colour);
  al_draw_filled_triangle(x, y + 26, x + 104, y + 26, x + 52, y + 52, colour);
}

// A tile of ground whose pictures are not built: a diamond in the surface's own colour with a
// darker edge, so the map reads on screen all the same.
void draw_ground_placeholder(Z_Point tile, const A_Surface* surface) {
  const Z_Point o = grid_to_scene(tile) - scene_offset;
  ALLEGRO_COLOR fill = al_map_rgb(96, 140, 72);
  if (surface && surface->average_color_.a > 0.0f) fill = surface->average_color_;
  fill_diamond(o, fill);
  const ALLEGRO_COLOR edge = al_map_rgba_f(fill.r * 0.6f, fill.g * 0.6f, fill.b * 0.6f, 1.0f);
  const float x = static_cast<float>(o.x), y = static_cast<float>(o.y);
  const float v[8] = {x + 52, y, x + 104, y + 26, x + 52, y + 52, x, y + 26};
  al_draw_polygon(v, 4, ALLEGRO_LINE_JOIN_NONE, edge, 1.0f, 1.0f);
}

bool in_ground(const Building* building) {
  if (!building || !building->atom_) return false;
  const int32_t type = building->atom_->atom_type();
  return type == AT_build_path || type == AT_build_irrig_bridge;
}

const ALLEGRO_COLOR opaque_white{1.0f, 1.0f, 1.0f, 1.0f};
// Walkers that carry other goods than the shown layer's nearly vanish.
const ALLEGRO_COLOR faint_tint_colour{0.1f, 0.1f, 0.1f, 0.1f};

// Walking towards the viewer (lower right, lower left) a figure passes behind the building on its
// tile; walking away from the viewer, or up on a bridge deck, in front of it.
bool in_front(const Walker& walker) { return walker.on_bridge_ || walker.direction_ % 3 == 0; }

// A figure whose picture is not built: a small upright box, so that a walker still reads on screen.
void draw_walker_placeholder(const Walker& walker, Tile::Span span, ALLEGRO_COLOR tint) {
  const Z_Point p = walker.masque_form_.position_ - scene_offset;
  const float x0 = static_cast<float>(std::max(span.first - scene_offset.x, p.x));
  const float x1 = static_cast<float>(std::min(span.second - scene_offset.x, p.x + Walker::placeholder_width));
  if (x0 >= x1) return;
  const ALLEGRO_COLOR colour{0.8f * tint.r, 0.2f * tint.g, 0.6f * tint.b, tint.a};
  const bool held = al_is_bitmap_drawing_held();
  if (held) al_hold_bitmap_drawing(false);
  al_draw_filled_rectangle(x0, static_cast<float>(p.y), x1, static_cast<float>(p.y + 24), colour);
  if (held) al_hold_bitmap_drawing(true);
}

// One walker's slice of its picture held by this tile, in the row of its walking direction.
void draw_walker(const Tile::Walker_Entry& entry, ALLEGRO_COLOR tint) {
  const Walker& walker = *entry.walker;
  if (!draw_form_span_tinted(walker.masque_form_, walker.direction_, entry.span, tint))
    draw_walker_placeholder(walker, entry.span, tint);
}

// In the goods layer the figures carrying the shown goods keep their look; the others go faint.
ALLEGRO_COLOR goods_layer_tint(const Walker& walker, int32_t goods) {
  const A_Goods_All* carried = walker.atom_ ? walker.atom_->info_goods_ : nullptr;
  return carried && carried->id() == goods ? opaque_white : faint_tint_colour;
}
// The edit the monument tool hovers, on this tile: the part it lays, half seen, or the part it takes
// away, reddened; standing at the level the window shows.
void draw_monument_preview(const Monument& shown, Z_Point pos, int32_t level) {
  const auto it = shown.preview_.find(pos);
  if (it == shown.preview_.end() || !it->second.picture || !it->second.picture->bitmap_) return;
  const Monument::Preview_Entry& entry = it->second;
  const ALLEGRO_COLOR tint =
      entry.removed ? al_map_rgba_f(0.8f, 0.2f, 0.2f, 0.8f) : al_map_rgba_f(0.6f, 0.6f, 0.6f, 0.6f);
  const Z_Point at = entry.position - Z_Point{0, level} - scene_offset;
  al_draw_tinted_bitmap(entry.picture->bitmap_, tint, static_cast<float>(at.x), static_cast<float>(at.y), 0);
}
}  // namespace

void Tile::draw_ground() {
  if (!draw_form(ground_form_, opaque_white)) draw_ground_placeholder(pos_, atom_);
  if (grass_form_.masque_var_) draw_form(grass_form_, grass_color_);
  if (in_ground(building_) && building_render_size_.x != -1)
    building_->draw({building_render_size_.x, building_render_size_.y});
}

void Tile::draw() {
  for (const Walker_Entry& entry : walkers_)
    if (!in_front(*entry.walker)) draw_walker(entry, opaque_white);
  if (building_ && building_render_size_.x != -1 && !in_ground(building_))
    building_->draw({building_render_size_.x, building_render_size_.y});
  for (const Walker_Entry& entry : walkers_)
    if (in_front(*entry.walker)) draw_walker(entry, opaque_white);
  // The ships this tile holds this tick, in their listed order.
  for (const void* item : scene_items_) static_cast<const Ship*>(item)->draw();
  draw_top();
}

void Tile::draw_highlight(int32_t goods) {
  // Bridges are no matter here: the layer sorts the figures by their walking direction alone.
  for (const Walker_Entry& entry : walkers_)
    if (entry.walker->direction_ % 3 != 0) draw_walker(entry, goods_layer_tint(*entry.walker, goods));
  if (building_ && building_render_size_.x != -1 && !in_ground(building_))
    building_->draw_info({building_render_size_.x, building_render_size_.y});
  for (const Walker_Entry& entry : walkers_)
    if (entry.walker->direction_ % 3 == 0) draw_walker(entry, goods_layer_tint(*entry.walker, goods));
}

void Tile::draw_info_layer(int32_t layer) {
  for (const Walker_Entry& entry : walkers_)
    if (!in_front(*entry.walker)) draw_walker(entry, opaque_white);
  draw_info_tint(layer);
  for (const Walker_Entry& entry : walkers_)
    if (in_front(*entry.walker)) draw_walker(entry, opaque_white);
}

void Tile::draw_info_tint(int32_t layer) {
  if (building_ && building_->has_info_layer(layer)) {
    if (building_render_size_.x != -1 && !in_ground(building_))
      building_->draw({building_render_size_.x, building_render_size_.y});
    return;
  }
  ALLEGRO_COLOR tint;
  if (!info_layer_tint(layer, pollution_, amenity_, tint)) return;
  const Z_Point o = grid_to_scene(pos_) - scene_offset;
  if (ui_assets.info_layer_base && ui_assets.info_layer_base->bitmap_)
    al_draw_tinted_bitmap(ui_assets.info_layer_base->bitmap_, tint, static_cast<float>(o.x), static_cast<float>(o.y),
                          0);
  else
    fill_diamond(o, al_map_rgba_f(tint.r * 0.5f, tint.g * 0.5f, tint.b * 0.5f, 0.5f));
}

bool info_layer_tint(int32_t layer, float pollution, float amenity, ALLEGRO_COLOR& tint) {
  if (layer == 1 && pollution > 0.0f) {
    const float x = std::min(pollution / 10.0f, 1.0f);
    tint = {1.0f, 1.0f - x, 1.0f - x, 1.0f};
    return true;
  }
  if (layer == 2 && amenity > 0.1f) {
    const float y = 1.0f - std::min(amenity / 50.0f, 1.0f);
    tint = {1.0f, 0.843f + 0.157f * y, y, 1.0f};
    return true;
  }
  return false;
}

void Tile::draw_top() {
  const Tile_Scene* map = tscene();
  if (!map) return;
  const Popup* window = map->popup();
  Monument* shown = window ? window->monument() : nullptr;
  if (!shown && !monument_) return;
  const int32_t level = shown ? window->shown_level() : std::numeric_limits<int32_t>::max();
  const Z_Point origin = grid_to_scene(pos_);
  // A monument tile without parts shows the kind's construction ground. Its variant is fixed per
  // tile by the tile's index, so that every run and every clone draws the same.
  if (monument_ && monument_->parts(this).empty() && monument_->atom_)
    if (const Mode_Masque* masque = lookup_masque(monument_->atom_->construction_masque_); masque && !masque->vars.empty()) {
      const size_t pick = static_cast<size_t>(index_) % masque->vars.size();
      const Z_Masque_Var* var = lookup_masque_var(masque->vars[pick]);
      const Game_Data* data = Game_Data::instance_;
      const int id = var ? var->texture_id(0, 0) : -1;
      if (data && id >= 0 && static_cast<size_t>(id) < data->mode_zoom_textures_.size() &&
          data->mode_zoom_textures_[static_cast<size_t>(id)]) {
        ALLEGRO_BITMAP* ground = data->mode_zoom_textures_[static_cast<size_t>(id)]->bitmap_;
        const Z_Point at = origin + Z_Point{0, tile_height - al_get_bitmap_height(ground)} - scene_offset;
        al_draw_bitmap(ground, static_cast<float>(at.x), static_cast<float>(at.y), 0);
      }
    }
  // The parts at or below the window's level, then its marks, then the parts above, so that the
  // marks of the level shown lie over what is under it and under what stands on it.
  const bool detail_tool = shown == monument_ && map->tool_.type_ == 10;
  const int32_t split = shown == monument_ ? level : std::numeric_limits<int32_t>::max();
  if (monument_) monument_->draw_tile_parts(*this, false, split, detail_tool);
  if (shown && shown->in_monument_range(pos_)) draw_monument_preview(*shown, pos_, level);
  draw_monument_marks(shown, level);
  if (monument_) monument_->draw_tile_parts(*this, true, split, detail_tool);
}

void Tile::draw_monument_marks(const Monument* shown, int32_t level) {
  const Tile_Scene* map = tscene();
  const Popup* window = map ? map->popup() : nullptr;
  if (!shown || !window || !window->marks_visible() || !shown->in_monument_range(pos_)) return;
  const Game_Data* data = Game_Data::instance_;
  if (!data || !data->ui_texture_atom_) return;
  const Z_Point origin = grid_to_scene(pos_);
  // The floor tool's corner markers, where the chosen floor can go.
  const int32_t index = shown->tile_index(pos_);
  if (const Z_Texture* floor_mark = lookup_zoom_texture(data->ui_texture_atom_->mn_scene_floor);
      floor_mark && floor_mark->bitmap_ && index >= 0 && static_cast<size_t>(index) < shown->floor_marks_.size())
    for (int32_t k = 0; k < 4; ++k) {
      if (shown->floor_marks_[static_cast<size_t>(index)][static_cast<size_t>(k)] != 0) continue;
      const Z_Point at = corner_to_scene(tile_grid_corner(pos_, k), {0, -level}) - scene_offset;
      al_draw_bitmap(floor_mark->bitmap_, static_cast<float>(at.x), static_cast<float>(at.y), 0);
    }
  if (building_ && !building_->is_build_free()) return;
  if (shown->part_middle(pos_, level)) return;
  const Z_Texture* picture = lookup_zoom_texture(data->ui_texture_atom_->mn_scene_info);
  ALLEGRO_BITMAP* mark = picture ? picture->bitmap_ : nullptr;
  if (!mark) return;
  const Z_Point at = origin - Z_Point{0, level} - scene_offset;
  al_draw_bitmap(mark, static_cast<float>(at.x), static_cast<float>(at.y), 0);
}
