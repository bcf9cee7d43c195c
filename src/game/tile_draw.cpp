// The drawing passes of one tile. Their order fixes what stands in front of what: the ground and
// the roads first (cached with the ground), then per tile the building and the items on it, and
// the tall monument parts last.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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
// A sprite picture's bitmap by its id, or null while it is not built.
ALLEGRO_BITMAP* sprite_bitmap(int id) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || id < 0 || static_cast<size_t>(id) >= data->mode_zoom_textures_.size()) return nullptr;
  const auto& texture = data->mode_zoom_textures_[static_cast<size_t>(id)];
  return texture ? texture->bitmap_ : nullptr;
}

// The bitmap a form shows now, or null while the sprite's pictures are not built.
ALLEGRO_BITMAP* form_bitmap(const Z_Masque_Form& form) {
  return form.masque_var_ ? sprite_bitmap(form.masque_var_->texture_id(0, form.shown_frame())) : nullptr;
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

// ---- Walker batch ----
// A figure is cut into up to three slices, each drawn with the tile that holds it, so that it passes
// behind or in front of the buildings. Each slice is a quad of its own, and the renderer pays for
// every quad: a small figure in two slices costs about half as much again as the whole figure. While
// the object rows of a frame are drawn, the slices are therefore held back: a held figure collects
// the slices passed so far, and once its last slice has passed it goes out as one quad over all its
// columns, or earlier, as far as it came, when something else is about to be drawn over it.
//
// What shows stays what the slice-by-slice drawing shows, because two drawings that share no pixel
// may swap places. The held figures are kept in the order of their first slice, and the queue keeps
// two rules: a held figure's columns touch no drawing already made after them, and where two held
// figures overlap, the earlier in the queue was drawn first. A drawing that would cover held columns
// (a building's strip, a tint, another figure's slice out of queue order) first releases the queue up
// to the last figure it touches, in queue order; what cannot be bounded (ships, monument parts,
// pasture animals, figure placeholders) releases the whole queue. Bounds are in scene pixels: a
// figure's by its columns and the rows of its pictures, a building's by its strip's columns alone.
// Only where the scale puts pixel centres exactly on texel edges (zoom 2, where every centre lies on
// one) may a figure drawn whole take the other of the two texels there than its slices would.
struct Held_Walker {
  const Walker* walker = nullptr;
  ALLEGRO_COLOR tint{};
  int32_t x0 = 0, x1 = 0;       // the columns of the slices passed so far
  int32_t top = 0, bottom = 0;  // the rows of the figure's pictures
  int32_t slices_left = 0;      // its slices not yet passed in this frame
};

struct Walker_Batch {
  bool active = false;
  std::vector<Held_Walker> held;
  // The scene columns the target's clipping rectangle lets through.
  int32_t view_x0 = std::numeric_limits<int32_t>::min();
  int32_t view_x1 = std::numeric_limits<int32_t>::max();
};
Walker_Batch batch;

// A figure's columns cut to the view's: a quad past the target's edge sends its whole draw call
// through the software renderer's clipping stage (see the map's object rows), and figures half out
// of view at the screen's side are common on a busy road.
Tile::Span in_view(Tile::Span span) {
  return {std::max(span.first, batch.view_x0), std::min(span.second, batch.view_x1)};
}

bool covers(const Held_Walker& h, int32_t x0, int32_t x1, int32_t top, int32_t bottom) {
  return h.x0 < x1 && x0 < h.x1 && h.top < bottom && top < h.bottom;
}

void draw_slice(const Walker& walker, Tile::Span span, ALLEGRO_COLOR tint) {
  if (!draw_form_span_tinted(walker.masque_form_, walker.direction_, span, tint))
    draw_walker_placeholder(walker, span, tint);
}

void draw_held(const Held_Walker& h) {
  draw_form_span_tinted(h.walker->masque_form_, h.walker->direction_, in_view({h.x0, h.x1}), h.tint);
}

// Draws the first count held figures, in queue order, and drops them.
void release_first(size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Held_Walker& h = batch.held[i];
    draw_held(h);
  }
  batch.held.erase(batch.held.begin(), batch.held.begin() + static_cast<std::ptrdiff_t>(count));
}

void release_all() { release_first(batch.held.size()); }

// Before a drawing within these bounds: the held figures it would cover go out first.
void release_under(int32_t x0, int32_t x1, int32_t top, int32_t bottom) {
  for (size_t i = batch.held.size(); i > 0; --i)
    if (covers(batch.held[i - 1], x0, x1, top, bottom)) {
      release_first(i);
      return;
    }
}

constexpr int32_t all_rows_top = std::numeric_limits<int32_t>::min();
constexpr int32_t all_rows_bottom = std::numeric_limits<int32_t>::max();

// The rows of a figure's pictures in its walking direction; false while a picture is not built.
bool picture_rows(const Walker& walker, int32_t& top, int32_t& bottom) {
  const Z_Masque_Form& form = walker.masque_form_;
  if (!form.masque_var_) return false;
  top = all_rows_bottom;
  bottom = all_rows_top;
  for (const Z_Masque_Var* var = form.masque_var_; var; var = var->next_) {
    const int frame = (var->current_frame + form.frame_) % std::max(1, var->frame_count);
    ALLEGRO_BITMAP* bitmap = sprite_bitmap(var->texture_id(walker.direction_, frame));
    if (!bitmap) {
      if (var == form.masque_var_) return false;
      continue;
    }
    const int32_t y = var == form.masque_var_ ? form.position_.y : form.position_.y + var->offset.y;
    top = std::min(top, y);
    bottom = std::max(bottom, y + al_get_bitmap_height(bitmap));
  }
  return true;
}

int32_t registered_slices(const Walker& walker) {
  int32_t count = 0;
  for (const Tile* tile : walker.current_tiles_) count += tile ? 1 : 0;
  return count;
}

// A figure whose slices have all passed goes out at once when no figure before it in the queue
// overlaps it; otherwise it waits for those.
void release_if_done(size_t index) {
  const Held_Walker& h = batch.held[index];
  if (h.slices_left > 0) return;
  for (size_t k = 0; k < index; ++k)
    if (covers(batch.held[k], h.x0, h.x1, h.top, h.bottom)) return;
  draw_held(h);
  batch.held.erase(batch.held.begin() + static_cast<std::ptrdiff_t>(index));
}

// One walker's slice of its picture held by this tile, in the row of its walking direction.
void draw_walker(const Tile::Walker_Entry& entry, ALLEGRO_COLOR tint) {
  const Walker& walker = *entry.walker;
  if (!batch.active) {
    draw_slice(walker, entry.span, tint);
    return;
  }
  const int32_t x0 = entry.span.first, x1 = entry.span.second;
  const auto found = std::find_if(batch.held.begin(), batch.held.end(),
                                  [&walker](const Held_Walker& h) { return h.walker == &walker; });
  // A figure's slices share the rows of its pictures: they are looked up at its first slice.
  int32_t top = 0, bottom = 0;
  if (found != batch.held.end()) {
    top = found->top;
    bottom = found->bottom;
  } else if (!picture_rows(walker, top, bottom)) {
    release_all();
    draw_slice(walker, in_view(entry.span), tint);
    return;
  }
  if (found != batch.held.end()) {
    const size_t index = static_cast<size_t>(found - batch.held.begin());
    Held_Walker& h = *found;
    // The last figure held after this one that the slice must land over.
    size_t last = index;
    for (size_t k = index + 1; k < batch.held.size(); ++k)
      if (covers(batch.held[k], x0, x1, top, bottom)) last = k;
    const bool adjacent = x0 == h.x1 || x1 == h.x0;
    const bool same_tint = h.tint.r == tint.r && h.tint.g == tint.g && h.tint.b == tint.b && h.tint.a == tint.a;
    // The figures the slice must land over may go first, when what is held of this one touches
    // none of them: it moves behind them in the queue.
    bool free_to_move = adjacent && same_tint;
    for (size_t k = index + 1; k <= last && free_to_move; ++k)
      free_to_move = !covers(batch.held[k], h.x0, h.x1, h.top, h.bottom);
    if (free_to_move) {
      std::rotate(found, found + 1, batch.held.begin() + static_cast<std::ptrdiff_t>(last) + 1);
      Held_Walker& moved = batch.held[last];
      moved.x0 = std::min(moved.x0, x0);
      moved.x1 = std::max(moved.x1, x1);
      moved.top = std::min(moved.top, top);
      moved.bottom = std::max(moved.bottom, bottom);
      --moved.slices_left;
      release_if_done(last);
      return;
    }
    // This slice must land over a figure held after this one, or does not join the columns held:
    // the figure goes out as far as it came, and the slice starts it anew at the end of the queue.
    const int32_t left = h.slices_left - 1;
    release_first(index + 1);
    batch.held.push_back({&walker, tint, x0, x1, top, bottom, left});
  } else {
    batch.held.push_back({&walker, tint, x0, x1, top, bottom, registered_slices(walker) - 1});
  }
  release_if_done(batch.held.size() - 1);
}

// Before a building draws itself on this tile: its strip's columns (pasture animals may stand
// outside them, so a pasture releases everything held).
void release_under_building(const Building& building, Z_Point strip) {
  if (!batch.active || batch.held.empty()) return;
  if (building.atom_ && building.atom_->atom_inherits(AT_build_pasture))
    release_all();
  else
    release_under(strip.x, strip.y, all_rows_top, all_rows_bottom);
}

// Whether draw_top draws anything on this tile: a monument stands on it, or a window shows one.
bool draws_top(const Tile& tile) {
  if (tile.monument_) return true;
  const Tile_Scene* map = tscene();
  const Popup* window = map ? map->popup() : nullptr;
  return window && window->monument();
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

void Tile::draw_ground_copy(int32_t dx) {
  if (!ground_form_.masque_var_) return;
  scene_offset.x -= dx;
  draw_form(ground_form_, opaque_white);
  if (grass_form_.masque_var_) draw_form(grass_form_, grass_color_);
  scene_offset.x += dx;
}

void Tile::begin_walker_batch() {
  if (!walker_batching_) return;
  batch.held.clear();
  batch.active = true;
  // The clipping rectangle's columns, back through the map's transform into scene pixels.
  int cx = 0, cy = 0, cw = 0, ch = 0;
  al_get_clipping_rectangle(&cx, &cy, &cw, &ch);
  ALLEGRO_TRANSFORM to_scene;
  al_copy_transform(&to_scene, al_get_current_transform());
  al_invert_transform(&to_scene);
  float left = static_cast<float>(cx), right = static_cast<float>(cx + cw);
  float left_y = static_cast<float>(cy), right_y = static_cast<float>(cy);
  al_transform_coordinates(&to_scene, &left, &left_y);
  al_transform_coordinates(&to_scene, &right, &right_y);
  batch.view_x0 = static_cast<int32_t>(std::floor(left)) + scene_offset.x;
  batch.view_x1 = static_cast<int32_t>(std::ceil(right)) + scene_offset.x;
}

void Tile::end_walker_batch() {
  if (!batch.active) return;
  release_all();
  batch.active = false;
}

void Tile::draw() {
  for (const Walker_Entry& entry : walkers_)
    if (!in_front(*entry.walker)) draw_walker(entry, opaque_white);
  if (building_ && building_render_size_.x != -1 && !in_ground(building_)) {
    release_under_building(*building_, building_render_size_);
    building_->draw({building_render_size_.x, building_render_size_.y});
  }
  for (const Walker_Entry& entry : walkers_)
    if (in_front(*entry.walker)) draw_walker(entry, opaque_white);
  // The ships this tile holds this tick, in their listed order.
  if (!scene_items_.empty()) release_all();
  for (const void* item : scene_items_) static_cast<const Ship*>(item)->draw();
  if (batch.active && draws_top(*this)) release_all();
  draw_top();
}

void Tile::draw_highlight(int32_t goods) {
  // Bridges are no matter here: the layer sorts the figures by their walking direction alone.
  for (const Walker_Entry& entry : walkers_)
    if (entry.walker->direction_ % 3 != 0) draw_walker(entry, goods_layer_tint(*entry.walker, goods));
  if (building_ && building_render_size_.x != -1 && !in_ground(building_)) {
    release_under_building(*building_, building_render_size_);
    building_->draw_info({building_render_size_.x, building_render_size_.y});
  }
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
    if (building_render_size_.x != -1 && !in_ground(building_)) {
      release_under_building(*building_, building_render_size_);
      building_->draw({building_render_size_.x, building_render_size_.y});
    }
    return;
  }
  ALLEGRO_COLOR tint;
  if (!info_layer_tint(layer, pollution_, amenity_, tint)) return;
  const Z_Point origin = grid_to_scene(pos_);
  const Z_Point o = origin - scene_offset;
  const bool base = ui_assets.info_layer_base && ui_assets.info_layer_base->bitmap_;
  if (batch.active)
    release_under(origin.x, origin.x + (base ? al_get_bitmap_width(ui_assets.info_layer_base->bitmap_) : tile_width),
                  all_rows_top, all_rows_bottom);
  if (base)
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
      if (ALLEGRO_BITMAP* ground = sprite_bitmap(var ? var->texture_id(0, 0) : -1)) {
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
