// What a click of the current tool would do, shown while the mouse moves over the map: the
// building's picture with a green or red diamond on every footprint tile, the tiles a drag would
// build or remove, the grid corner a brush paints and the small count label. Previews change no
// game state, except that building pictures draw their variant from the game's generator, like a
// placement does.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "buildings/building.h"
#include "buildings/hero.h"
#include "buildings/port.h"
#include "buildings/shrine.h"
#include "catalogues/a_font.h"
#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "game/tile_scene.h"
#include "game/popup.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_advanced.h"
#include "media/z_item_scene.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "catalogues/a_locale.h"

namespace {
// The colour channels already carry the alpha (0.281 of green at alpha 0.281), because Allegro's
// default blender adds the source colour without scaling it by alpha.
const ALLEGRO_COLOR preview_green{0.063f, 0.281f, 0.063f, 0.281f};
const ALLEGRO_COLOR preview_red{0.281f, 0.063f, 0.063f, 0.281f};
// Halving all four channels, alpha included, keeps a premultiplied picture in proportion while it
// turns half transparent.
const ALLEGRO_COLOR building_tint{0.5f, 0.5f, 0.5f, 0.5f};
const ALLEGRO_COLOR range_blue{0.55f, 0.88f, 1.0f, 0.9f};
// The tile a pump pours into.
const ALLEGRO_COLOR pump_outflow_blue{0.08f, 0.30f, 0.70f, 0.60f};
// Marks the pairing of ports and warehouses, while range_blue marks the links between shrine kinds
// and stores.
const ALLEGRO_COLOR range_yellow{1.0f, 1.0f, 0.55f, 0.9f};
// A tint multiplies the picture's colours, so all ones gives back the untinted look; reset_tints
// relies on this.
const ALLEGRO_COLOR plain_white{1.0f, 1.0f, 1.0f, 1.0f};

// The kinds that show the road alert once built while no road touches them.
bool wants_road(const A_Build_All* atom) {
  // The test is on the exact kind, not on inheritance, so a new kind that needs a road must be
  // listed here to get the sign in make_preview.
  switch (atom->atom_type()) {
    case AT_build_house:
    case AT_build_shrine:
    case AT_build_market:
    case AT_build_shrine_anchorage:
    case AT_build_warehouse:
    case AT_build_mn_warehouse:
      return true;
    default:
      return false;
  }
}

// The road alert's animation, none without the content.
const Ui_Masque* road_alert() {
  // The result points into the game data's table and is not owned by the caller, who must handle
  // null.
  const Game_Data* data = Game_Data::instance_;
  if (!data || !data->ui_texture_atom_) return nullptr;
  return &data->table_record(data->ui_texture_atom_->alert_path);
}

// The tiles of the footprint of size at the anchor, widened by k tiles on every side.
std::vector<Z_Point> grown_tiles(Z_Point anchor, Z_Point size, int32_t k) {
  // The anchor moves k steps in direction 3 while each side grows by 2k, which keeps the old
  // footprint in the middle: 2 by 2 widened by 7 gives 16 by 16. The result may hold tiles beyond
  // the map, so callers look them up with tile_at and check for null.
  return footprint_tiles({size.x + 2 * k, size.y + 2 * k}, tile_walk(anchor, 3, k));
}

// Draws into the texture's bitmap, the target and the held batch put back afterwards.
template <class F>
void draw_into(Z_Flat_Texture& texture, F&& draw) {
  // Allegro does not allow the target to change while bitmap drawing is held, so the hold is
  // released before the switch and taken again only after the old target is back. A texture
  // without a bitmap is skipped and draw is not called.
  if (!texture.bitmap_) return;
  const bool held = al_is_bitmap_drawing_held();
  if (held) al_hold_bitmap_drawing(false);
  ALLEGRO_BITMAP* previous = al_get_target_bitmap();
  al_set_target_bitmap(texture.bitmap_);
  draw();
  if (previous) al_set_target_bitmap(previous);
  if (held) al_hold_bitmap_drawing(true);
}

// The member pointer picks which id field of the interface atom to read. An id outside
// flat_textures_ gives null, and so does an empty slot, so the result needs a check even for a
// valid id.
const Z_Flat_Texture* ui_flat(int32_t A_Ui_Texture::*member) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || !data->ui_texture_atom_) return nullptr;
  const int32_t id = data->ui_texture_atom_->*member;
  if (id < 0 || static_cast<size_t>(id) >= data->flat_textures_.size()) return nullptr;
  return data->flat_textures_[static_cast<size_t>(id)].get();
}

// An interface picture of the zoom kind (a map-scale picture), or null: a start-up zoom image,
// not a sprite frame.
const Z_Texture* ui_zoom(int32_t A_Ui_Texture::*member) {
  // Unlike ui_flat, the id is resolved by lookup_zoom_texture and not by an index into
  // flat_textures_; the two kinds of id must not be mixed.
  const Game_Data* data = Game_Data::instance_;
  if (!data || !data->ui_texture_atom_) return nullptr;
  return lookup_zoom_texture(data->ui_texture_atom_->*member);
}

// A missing picture counts as 0 by 0, so the position formulas below need no separate branch for
// it.
Z_Point texture_size(const Z_Texture* texture) {
  if (!texture || !texture->bitmap_) return {0, 0};
  return {al_get_bitmap_width(texture->bitmap_), al_get_bitmap_height(texture->bitmap_)};
}

// A true result is what permits the static_cast to A_Build_Shrine in make_range_items and
// preview_build, so a kind added here must derive from that atom.
bool is_shrine_kind(int32_t type) {
  return type == AT_build_shrine || type == AT_build_market || type == AT_build_shrine_anchorage;
}

// The setting is read afresh on each call; preview_build applies it to the range items again on
// every preview, so a change shows at the next mouse move.
bool ranges_shown() { return v_show_ranges.int_value_ != 0; }

// The shrine whose window is open, or null.
Building* window_shrine(const Popup* popup) {
  // Inheritance is tested here, not the exact kind, so buildings of derived shrine atoms are
  // accepted too.
  Building* source = popup ? popup->source() : nullptr;
  return source && source->get_atom()->atom_inherits(AT_build_shrine) ? source : nullptr;
}
}  // namespace

std::unique_ptr<Z_Flat_Texture> Tile_Scene::make_preview_texture(ALLEGRO_COLOR colour, Z_Point size,
                                                                  float scale) const {
  const float s = scale;
  // A tile is 104 by 52 pixels at scale 1, and each step along either side adds half a tile in
  // both directions. A 2 by 1 footprint therefore needs 156 by 78 pixels.
  const int32_t w = static_cast<int32_t>(static_cast<float>((size.x + size.y) * 52) * s);
  const int32_t h = static_cast<int32_t>(static_cast<float>((size.x + size.y) * 26) * s);
  auto texture = std::make_unique<Z_Flat_Texture>();
  // On failure the caller still gets a non-null texture, only without an image, so a test of the
  // pointer does not prove that there is something to draw.
  if (w <= 0 || h <= 0 || !texture->create({w, h})) return texture;
  // Without the drawing add-on (a run without a display) the image stays empty.
  if (!al_is_primitives_addon_initialized()) return texture;
  draw_into(*texture, [&] {
    const float x = static_cast<float>(size.x), y = static_cast<float>(size.y);
    // The corners run left, bottom, right, top. For size {2, 1} at scale 1 they are (0, 26), (104,
    // 78), (156, 52) and (52, 0), which touch all four edges of the 156 by 78 image.
    const float v[8] = {0.0f,          26.0f * y * s,       52.0f * x * s, 26.0f * (x + y) * s,
                        52.0f * (x + y) * s, 26.0f * x * s, 52.0f * y * s, 0.0f};
    al_draw_filled_polygon(v, 4, colour);
  });
  return texture;
}

std::unique_ptr<Z_Flat_Texture> Tile_Scene::make_building_preview(A_Build_All* atom, int32_t rotation) {
  // Builds one image that holds the tinted picture standing on the bottom edge, at least as large
  // as the footprint's diamond. Without a picture the image keeps the footprint's size and stays
  // blank, so the caller can place it the same way.
  Z_ASSERT_AS(atom && atom->atom_inherits(AT_build_all), "atom->atom_inherits(AT_build_all)");
  // An odd rotation is a quarter turn, which swaps the sides of the footprint; a 2 by 3 building
  // then covers 3 by 2 tiles.
  const Z_Point size = rotation % 2 != 0 ? Z_Point(atom->size_.y, atom->size_.x) : atom->size_;
  const int32_t masque = atom->masque(rotation);
  const Mode_Masque* mode = masque >= 0 ? lookup_masque(masque) : nullptr;
  // The variant is a draw of the game's generator, as for a placed building.
  int32_t variant = 0;
  // The generator is only touched when there is a choice. Each extra call here shifts the sequence
  // that later draws see, so rebuilding previews more often changes their outcome.
  if (mode && mode->variant_count > 1)
    variant = static_cast<int32_t>(game_.randomizer_() % static_cast<uint32_t>(mode->variant_count));
  ALLEGRO_BITMAP* picture = nullptr;
  const Game_Data* data = Game_Data::instance_;
  // Every step from the variant to the bitmap may come up empty; picture then stays null and the
  // code below goes on with a size of 0 by 0.
  if (mode && data && variant < static_cast<int32_t>(mode->vars.size())) {
    const Z_Masque_Var* var = lookup_masque_var(mode->vars[static_cast<size_t>(variant)]);
    const int id = var ? var->texture_id(0, 0) : -1;
    if (id >= 0 && static_cast<size_t>(id) < data->mode_zoom_textures_.size() &&
        data->mode_zoom_textures_[static_cast<size_t>(id)])
      picture = data->mode_zoom_textures_[static_cast<size_t>(id)]->bitmap_;
  }
  const int32_t pw = picture ? al_get_bitmap_width(picture) : 0;
  const int32_t ph = picture ? al_get_bitmap_height(picture) : 0;
  const int32_t w = std::max(pw, (size.x + size.y) * 52);
  // The atom's y_offset_ is added to the footprint's height because make_preview later shifts the
  // image down by the same amount.
  const int32_t h = std::max(ph, (size.x + size.y) * 26 + atom->y_offset_);
  auto texture = std::make_unique<Z_Flat_Texture>();
  if (w <= 0 || h <= 0 || !texture->create({w, h})) return texture;
  // The picture is aligned to the bottom, where the footprint lies: 150 pixels high in an image of
  // 200, it starts at y = 50.
  if (picture)
    draw_into(*texture, [&] { al_draw_tinted_bitmap(picture, building_tint, 0.0f, static_cast<float>(h - ph), 0); });
  return texture;
}

// Fills the item for one placement and returns whether free2build permits it. The item's earlier
// textures are dropped first, so the same item can be passed again for another rotation, as
// preview_build does.
bool Tile_Scene::make_preview(A_Build_All* atom, Z_Point pos, int32_t rotation, Z_Scene_Item* item) {
  item->clear_textures();
  // A result of 0 refuses the placement and 2 paints every tile green at once. With other results
  // the tiles are judged one by one, but only if can_place agrees; otherwise they all turn red.
  const int32_t r = free2build(atom, pos, rotation);
  const bool c = can_place(atom, pos, rotation);

  // Slot 0 is the tool's own building. The pieces of a bridge plan take slots 18 to 25 instead,
  // filled by make_tool_previews: edges have one picture for each of four rotations, centre and
  // fill one for each axis, so a fill at rotation 3 uses slot 25.
  const Z_Texture* picture = tool_.previews_[0];
  switch (atom->atom_type()) {
    case AT_build_bridge_edge:
      picture = tool_.previews_[static_cast<size_t>(20 + rotation)];
      break;
    case AT_build_bridge_fill:
      picture = tool_.previews_[static_cast<size_t>(24 + rotation % 2)];
      break;
    case AT_build_bridge_center:
      picture = tool_.previews_[static_cast<size_t>(18 + rotation % 2)];
      break;
    default:
      break;
  }
  const Z_Point size = rotation % 2 != 0 ? Z_Point(atom->size_.y, atom->size_.x) : atom->size_;
  // The taller of picture and footprint counts, so that the item's bottom edge always falls on the
  // bottom of the anchor tile, at pos.y * 26 + 52, however high the building is.
  const int32_t height = std::max(texture_size(picture).y, (size.x + size.y) * 26);
  // Odd rows lie half a tile to the right, and each further tile of size.x reaches half a tile to
  // the left. For pos {3, 4}, size {2, 2} and height 104 this gives {260, 52}.
  item->position_ = {(2 * pos.x + std::abs(pos.y % 2) - size.x + 1) * 52, pos.y * 26 - height + 52};
  if (picture) item->add_texture_ref(picture, {0, atom->y_offset_});

  for (int32_t j = 0; j < size.y; ++j)
    for (int32_t i = 0; i < size.x; ++i) {
      // The anchor is the tile with i and j at 0; i counts steps in direction 6 and j steps in
      // direction 0. The local corners below use the same two axes.
      const Z_Point t = tile_walk(tile_walk(pos, 6, i), 0, j);
      bool good = r == 2;
      if (!good && c) {
        const Tile* tile = tile_at(t);
        // A tile is blocked by a monument or by a building, unless that building says it may be
        // built over.
        good = tile && !tile->monument_ && (!tile->building_ || tile->building_->is_build_free());
        // The same four corners in the footprint's own coordinates. Their order must match the
        // corner numbers of tile_grid_corner, since entry k is paired with corner k below.
        const Z_Point local[4] = {{i + 1, j + 1}, {i, j + 1}, {i, j}, {i + 1, j}};
        for (int32_t k = 0; good && k < 4; ++k) {
          const Z_Point g = tile_grid_corner(t, k);
          // The bounds are checked before grid_at reads the corner, and its atom before it is
          // dereferenced, so the order of these conditions matters. One corner with unsuitable
          // ground is enough to turn the tile red.
          good = g.x >= 0 && g.y >= 0 && g.x < grid_x_ && g.y < grid_y_ && grid_at(g).atom_ &&
                 atom->subsoil_allows(local[k], rotation, *grid_at(g).atom_);
        }
      }
      // Texture offsets are relative to the item, so its position must be set before this loop
      // runs.
      item->add_texture_ref(tool_.previews_[good ? 1 : 2], grid_to_scene(t) - item->position_);
    }
  // A pump pours into the one tile before its outlet: that tile shows in water blue, so the player
  // turns the pump until the blue lies on the channel.
  if (atom->atom_type() == AT_build_irrig_pump && tool_.previews_[11])
    item->add_texture_ref(tool_.previews_[11], grid_to_scene(pump_outflow_tile(pos, rotation)) - item->position_);
  // An allowed placement that no road would touch is built, but shows the road alert from the
  // start: the preview shows that sign in the middle of the footprint, so that it stands on the
  // building it speaks of.
  if (r != 0 && wants_road(atom) && !has_road_access(pos, size)) {
    const Ui_Masque* alert = road_alert();
    if (const Z_Texture* sign = alert ? lookup_zoom_texture(alert->first) : nullptr) {
      const Z_Point first = grid_to_scene(pos) - item->position_;
      // The footprint's far corner, opposite the anchor, reached with the same directions as in
      // the tile loop.
      const Z_Point last = grid_to_scene(tile_walk(tile_walk(pos, 6, size.x - 1), 0, size.y - 1)) - item->position_;
      // Half way between the two corner tiles, plus half a tile to get from a tile's top left to
      // its centre. For a single tile both corners coincide and the result is simply that tile's
      // centre.
      const Z_Point middle{(first.x + last.x) / 2 + 52, (first.y + last.y) / 2 + 26};
      item->add_texture_ref(sign, {middle.x - alert->size.x / 2, middle.y - alert->size.y / 2});
    }
  }
  // The tile colours do not decide this: a placement can be permitted although some of its
  // diamonds are red.
  return r != 0;
}

// Tints the buildings of the given types that have at least one tile within radius of the
// footprint, and records them in tinted so that reset_tints can undo it. A building met on several
// tiles is tinted again without harm, as the set keeps one entry.
void Tile_Scene::range_items(Z_Point pos, Z_Point size, int32_t radius, const std::vector<int32_t>& types,
                             ALLEGRO_COLOR colour, std::set<int32_t>& tinted, bool skip_no_blue) {
  const Building* shown = popup_ ? popup_->source() : nullptr;
  std::vector<Z_Point> own;
  for (Z_Point t : grown_tiles(pos, size, radius)) {
    const Tile* tile = tile_at(t);
    Building* b = tile ? tile->building_ : nullptr;
    // The building whose window is open is left out and keeps the tint it has.
    if (!b || b == shown) continue;
    const int32_t type = b->atom_->atom_type();
    if (std::find(types.begin(), types.end(), type) == types.end()) continue;
    // With skip_no_blue set, a building found here must itself take part in the blue ranges, just
    // as tint_ranges demands of the placed one.
    if (skip_no_blue && b->atom_->no_blue_range_) continue;
    if (type == AT_build_port) {
      // A port counts only when its own reach covers the placement.
      if (own.empty()) own = footprint_tiles(size, pos);
      // The radius of the search alone does not decide: a port eight tiles off lies within a
      // radius of 11, but with a warehouse_range_ of 5 it does not reach the footprint and stays
      // untinted.
      const int32_t reach = static_cast<const A_Build_Port*>(b->atom_)->warehouse_range_;
      bool covers = false;
      for (Z_Point p : grown_tiles(b->pos_, b->size_, reach))
        if (std::find(own.begin(), own.end(), p) != own.end()) {
          covers = true;
          break;
        }
      if (!covers) continue;
    }
    b->set_tint(colour);
    // Column and row are packed into one number that reset_tints unpacks: on a map 100 tiles wide,
    // {7, 3} becomes 307. Keeping the place and not a pointer means that a building removed in the
    // meantime is simply not found.
    tinted.insert(b->pos_.x + tile_x_ * b->pos_.y);
  }
}

// Only adds tints, so reset_tints has to run first or the marks of the previous tile would remain.
void Tile_Scene::tint_ranges(A_Build_All* atom, Z_Point pos, int32_t rotation) {
  const Z_Point size = rotation % 2 != 0 ? Z_Point(atom->size_.y, atom->size_.x) : atom->size_;
  // An atom with no_blue_range_ gives up only the blue links; the yellow links of a warehouse or
  // port are tinted regardless.
  const bool blue = !atom->no_blue_range_;
  switch (atom->atom_type()) {
    case AT_build_shrine:
    case AT_build_market:
    case AT_build_shrine_anchorage:
      if (blue)
        range_items(pos, size, 7,
                    {AT_build_shrine, AT_build_shrine_anchorage, AT_build_market, AT_build_warehouse,
                     AT_build_mn_warehouse},
                    range_blue, tool_.tinted_, true);
      break;
    case AT_build_warehouse:
      if (blue)
        range_items(pos, size, 7, {AT_build_shrine, AT_build_shrine_anchorage, AT_build_market}, range_blue,
                    tool_.tinted_, true);
      range_items(pos, size, 11, {AT_build_port}, range_yellow, tool_.tinted_, false);
      break;
    // The counterpart of the warehouse case: here the placed port's own warehouse_range_ is the
    // search radius, so no further check of reach is needed.
    case AT_build_port:
      range_items(pos, size, static_cast<const A_Build_Port*>(atom)->warehouse_range_, {AT_build_warehouse},
                  range_yellow, tool_.tinted_, false);
      break;
    case AT_build_mn_warehouse:
      if (blue)
        range_items(pos, size, 7, {AT_build_shrine, AT_build_shrine_anchorage, AT_build_market}, range_blue,
                    tool_.tinted_, true);
      break;
    default:
      break;
  }
}

void Tile_Scene::reset_tints() {
  for (int32_t index : tool_.tinted_) {
    // Undoes the packing of range_items: with a width of 100, 307 gives column 7 and row 3. The
    // width must be the same as when the tint was set.
    const Tile* tile = tile_at({index % tile_x_, index / tile_x_});
    if (tile && tile->building_) tile->building_->set_tint(plain_white);
  }
  tool_.tinted_.clear();
}

void Tile_Scene::delete_range_items() {
  // The list holds plain pointers to items the scene owns, so it is emptied as soon as they are
  // deleted.
  for (Z_Scene_Item* item : tool_.range_items_) delete_scene_item(item);
  tool_.range_items_.clear();
}

// Builds the range outlines in a fixed order: first those that follow the mouse, then those that
// stay at a building. preview_build moves the leading items by index, so a new outline that stays
// in place must be added after them.
void Tile_Scene::make_range_items() {
  // The old outlines go before the tool is checked, so that switching to a tool without ranges
  // also removes them.
  delete_range_items();
  if (tool_.type_ != 1 && tool_.type_ != 12) return;
  A_Build_All* atom = tool_build_atom();
  if (!atom) return;
  const int32_t layer = tool_.overlay_ ? tool_.overlay_->layer_ : 10000000;
  // The scene takes the item over and range_items_ remembers the pointer it returns, in the order
  // of the calls.
  auto keep = [&](std::unique_ptr<Z_Scene_Item> item, Z_Point at) {
    item->position_ = at;
    item->layer_ = layer;
    item->visible_ = ranges_shown();
    tool_.range_items_.push_back(add_scene_item(std::move(item)));
  };
  const int32_t type = atom->atom_type();
  if (is_shrine_kind(type) || type == AT_build_warehouse || type == AT_build_mn_warehouse) {
    // These follow the mouse; a kind without a transport range keeps an empty first item so that
    // the field frame stays second.
    keep(atom->no_blue_range_ ? std::make_unique<Z_Scene_Item>() : make_footprint_item(atom, tool_.rotation_), {});
    if (is_shrine_kind(type) && !static_cast<const A_Build_Shrine*>(atom)->agros_.empty())
      keep(make_footprint_grid_item(atom, tool_.rotation_), {});
  } else if (type == AT_build_port) {
    // Follows the mouse.
    keep(Port::on_build_items(static_cast<const A_Build_Port*>(atom), tool_.rotation_), {});
  }
  // These come after the warehouse's own item at index 0. As preview_build moves only that one,
  // the port outlines stay where they are set here.
  if (type == AT_build_warehouse) {
    // A warehouse trades through the ports whose ranges it reaches: each port's range stays at it.
    for (const auto& [id, port] : game_.ports_)
      keep(Port::on_build_items(port->port_atom(), port->rotation_), grid_to_scene(port->pos_));
  } else if (type == AT_build_field || type == AT_build_pasture) {
    // Fields and pastures are laid for the shrine whose window is open: its field range stays
    // at the shrine.
    if (Building* shrine = window_shrine(popup_))
      keep(make_footprint_grid_item(shrine->get_atom(), shrine->rotation_), grid_to_scene(shrine->pos_));
  }
}

// Fills the picture slots that the preview functions read by number; slots the current tool does
// not use stay null. It has to run again when the tool, its atom or its rotation changes, since
// the pictures are made for those values.
void Tile_Scene::make_tool_previews() {
  make_range_items();
  tool_.owned_previews_ = {};
  tool_.previews_ = {};
  // The plain pointer is taken before the move, because the unique_ptr is empty afterwards.
  // previews_ is what gets read, owned_previews_ keeps the image alive.
  auto own = [this](size_t index, std::unique_ptr<Z_Flat_Texture> texture) {
    tool_.previews_[index] = texture.get();
    tool_.owned_previews_[index] = std::move(texture);
  };
  auto diamond = [this](ALLEGRO_COLOR colour) { return make_preview_texture(colour, {1, 1}, 1.0f); };
  switch (tool_.type_) {
    case 1:
    case 12: {
      A_Build_All* atom = tool_build_atom();
      if (!atom) break;
      own(0, make_building_preview(atom, tool_.rotation_));
      own(1, diamond(preview_green));
      own(2, diamond(preview_red));
      if (atom->atom_type() == AT_build_irrig_pump) own(11, diamond(pump_outflow_blue));
      // A whole bridge previews each piece of its plan with that piece's own picture.
      if (atom->atom_type() == AT_build_bridge) {
        // Each part is optional, and its slots stay null without it. The loops make as many
        // rotations as make_preview can ask for: two for centre and fill, which it reduces with
        // rotation % 2, and four for edges.
        const auto* bridge = static_cast<const A_Build_Bridge*>(atom);
        if (bridge->center_)
          for (int32_t r = 0; r < 2; ++r) own(static_cast<size_t>(18 + r), make_building_preview(bridge->center_, r));
        if (bridge->edge_)
          for (int32_t r = 0; r < 4; ++r) own(static_cast<size_t>(20 + r), make_building_preview(bridge->edge_, r));
        if (bridge->fill_)
          for (int32_t r = 0; r < 2; ++r) own(static_cast<size_t>(24 + r), make_building_preview(bridge->fill_, r));
      }
      break;
    }
    case 2:
      own(5, diamond(preview_red));
      break;
    // Both colours are made in advance, as preview_tool picks between them by whether the tool has
    // an atom.
    case 3:
      own(3, diamond(preview_green));
      own(4, diamond(preview_red));
      break;
    case 14:
      own(17, diamond(preview_green));
      break;
    default:
      break;
  }
}

void Tile_Scene::remove_count_label() {
  // Clearing the pointer below makes a repeated call harmless, so callers need not know whether a
  // label is shown.
  if (!tool_.count_label_) return;
  remove_ui_item(tool_.count_label_);
  tool_.count_label_ = nullptr;
}

void Tile_Scene::show_count_label(const std::string& text, Z_Point tile) {
  remove_count_label();
  const Z_Point o = grid_to_scene(tile);
  // Turns the tile's place in the scene into a place on the screen, from the middle of the tile's
  // top edge. The 10 pixels are taken off after the division, so the gap looks the same at every
  // zoom: {520, 260} with no offset and zoom 2 gives {286, 120}.
  const Z_Point at{static_cast<int32_t>(static_cast<float>(o.x + 52 - offset_.x) / zoom_),
                   static_cast<int32_t>(static_cast<float>(o.y - offset_.y) / zoom_) - 10};
  auto label = std::make_unique<Z_Ui_Item>(at);
  label->layer_ = 100;
  const Z_Flat_Texture* background = ui_flat(&A_Ui_Texture::tool_count_background);
  const Z_Point bg = texture_size(background);
  if (background) label->add_texture_ref(background, {-bg.x / 2, -bg.y / 2});
  const Game_Data* data = Game_Data::instance_;
  auto text_item = std::make_unique<Z_Ui_Text_Item>(at, data && data->font_atom_
                                                             ? &data->font_atom_->hud_build_tool_counter
                                                             : nullptr);
  text_item->text_ = text;
  // The text can only be measured with a style. With one, it is moved back by half its size to
  // centre it on the label's point; without one, the text is merely stored.
  if (text_item->style_) {
    text_item->set_text(text);
    text_item->move({-text_item->text_size_.x / 2, -text_item->text_size_.y / 2});
  }
  label->add_child(std::move(text_item));
  label->tooltip_text_.clear();
  tool_.count_label_ = add_ui_item(std::move(label));
  tool_.count_text_ = text;
}

void Tile_Scene::preview_tool(Z_Point pos) {
  Z_Scene_Item* overlay = tool_.overlay_;
  switch (tool_.type_) {
    case 0: {
      // Removed ahead of the early returns, so that no old number remains when the mouse reaches a
      // tile without a value.
      remove_count_label();
      const Tile* tile = tile_at(pos);
      if (!tile) return;
      // A negative value means nothing to show. Amounts up to 0.01 count as none, which keeps
      // labels reading 0.00 off the map.
      float value = -1.0f;
      if (map_layer_ == Info_Layer::pollution && tile->pollution_ > 0.01f) value = tile->pollution_;
      if (map_layer_ == Info_Layer::amenity && tile->amenity_ > 0.01f) value = tile->amenity_;
      if (value < 0.0f) return;
      const Game_Data* data = Game_Data::instance_;
      const A_Locale* locale = data ? data->locale_ : nullptr;
      show_count_label(locale ? locale->format_float(value, 2) : std::to_string(value), pos);
      return;
    }
    case 1:
    case 12:
      preview_build(pos);
      return;
    case 2: {
      if (!overlay) return;
      overlay->clear_textures();
      for (Z_Scene_Item* item : tool_.items_) delete_scene_item(item);
      tool_.items_.clear();
      // During a drag each planned tile gets its own item and the overlay stays empty; without a
      // plan the overlay alone carries all the diamonds.
      if (!planned_.empty()) {
        for (const Placement& p : planned_) {
          auto item = std::make_unique<Z_Scene_Item>(grid_to_scene(p.pos));
          item->layer_ = overlay->layer_;
          item->add_texture_ref(tool_.previews_[5], {0, 0});
          tool_.items_.push_back(add_scene_item(std::move(item)));
        }
        return;
      }
      overlay->position_ = grid_to_scene(pos);
      // What a click would remove is looked up in this order: the whole bridge, then the full
      // footprint of the building on the tile, then the bare tile.
      std::vector<Z_Point> tiles = bridge_tiles(pos);
      const Tile* tile = tile_at(pos);
      if (tiles.empty() && tile && tile->building_)
        tiles = footprint_tiles(tile->building_->size_, tile->building_->pos_);
      if (tiles.empty()) tiles.push_back(pos);
      for (Z_Point t : tiles) overlay->add_texture_ref(tool_.previews_[5], grid_to_scene(t) - overlay->position_);
      return;
    }
    case 3: {
      if (!overlay) return;
      overlay->clear_textures();
      // The brush works on grid corners, so the corner is found from the mouse itself and not from
      // pos, which names a tile.
      const Z_Point g = screen_to_grid(screen_to_scene(ui_mouse_position()));
      // Centres the 104 by 52 diamond on the corner, where even grid rows lie half a tile to the
      // right. Corner {3, 4} gives {312, 78}, so the diamond's centre is at (364, 104); corner {3,
      // 5} gives {260, 104}.
      overlay->position_ = {104 * g.x + 52 * std::abs((g.y + 1) % 2) - 52, 26 * g.y - 26};
      overlay->add_texture_ref(tool_.previews_[tool_.atom_ ? 3 : 4], {0, 0});
      return;
    }
    case 4:
      preview_checkpoint(pos);
      return;
    case 5: {
      // Caravan stops: a store's footprint in green with the yes mark, elsewhere the no mark.
      if (!overlay) return;
      overlay->clear_textures();
      const Tile* tile = tile_at(pos);
      const Building* store = tile ? tile->building_ : nullptr;
      if (store && store->atom_->atom_type() != AT_build_warehouse &&
          store->atom_->atom_type() != AT_build_mn_warehouse)
        store = nullptr;
      if (store) {
        // A placed building's size_ is used as it stands, whereas an atom's size_ has to be
        // swapped for odd rotations.
        const Z_Point size = store->size_;
        if (size != tool_.preview_size_) {
          tool_.owned_previews_[6] = make_preview_texture(preview_green, size, 1.0f);
          tool_.previews_[6] = tool_.owned_previews_[6].get();
          tool_.preview_size_ = size;
        }
        const Z_Point a = store->pos_;
        overlay->position_ = {(2 * a.x + std::abs(a.y % 2) - size.x + 1) * 52, a.y * 26 - (size.x + size.y) * 26 + 52};
        const Z_Point d = texture_size(tool_.previews_[6]);
        const Z_Texture* yes = ui_zoom(&A_Ui_Texture::range_check_yes);
        const Z_Point y = texture_size(yes);
        overlay->add_texture_ref(tool_.previews_[6], {0, 0});
        // Centred across the footprint, with the mark's lower edge 26 pixels below the diamond's
        // centre. On a diamond of 208 by 104, a mark of 60 by 80 goes to {74, -2}.
        overlay->add_texture_ref(yes, {(d.x - y.x) / 2, d.y / 2 - y.y + 26});
        return;
      }
      const Z_Texture* no = ui_zoom(&A_Ui_Texture::range_check_no);
      // The mark's lower edge rests on the bottom of the tile, at 26 * pos.y + 52, whatever its
      // height.
      overlay->position_ = {(2 * pos.x + std::abs(pos.y % 2)) * 52, 26 * pos.y - texture_size(no).y + 52};
      overlay->add_texture_ref(no, {0, 0});
      return;
    }
    case 14:
      if (!overlay) return;
      overlay->clear_textures();
      overlay->position_ = grid_to_scene(pos);
      overlay->add_texture_ref(tool_.previews_[17], {0, 0});
      return;
    default:
      return;
  }
}

void Tile_Scene::preview_build(Z_Point pos) {
  Z_ASSERT_AS(tool_.atom_ && tool_.atom_->atom_inherits(AT_build_all), "tool_.atom_->atom_inherits(AT_build_all)");
  A_Build_All* atom = tool_build_atom();
  Z_Scene_Item* overlay = tool_.overlay_;
  // Everything the previous mouse position left behind is cleared before anything new is made: the
  // drag's items, the overlay's pictures and the tints.
  for (Z_Scene_Item* item : tool_.items_) delete_scene_item(item);
  tool_.items_.clear();
  if (overlay) overlay->clear_textures();
  for (Z_Scene_Item* item : tool_.range_items_) item->visible_ = ranges_shown();
  reset_tints();

  // Stays at -1 when there is nothing to count, which suppresses the label further down.
  int32_t count = -1;
  Z_Point label_at = pos;
  // Fields and pastures are laid for the shrine whose window is open; the label adds what it
  // already has of the kind.
  const bool agro = atom->atom_type() == AT_build_field || atom->atom_type() == AT_build_pasture;
  int32_t existing = 0;
  if (agro) {
    // The tool for fields and pastures may only be active while a shrine's window is open; the
    // cast below depends on it.
    Z_ASSERT_AS(popup_, "popup_");
    Z_ASSERT_AS(popup_->source(), "popup_->source()");
    Z_ASSERT_AS(popup_->source()->get_atom()->atom_inherits(AT_build_shrine),
                "popup_->source()->get_atom()->atom_inherits(AT_build_shrine)");
    const auto* shrine = static_cast<const Shrine*>(popup_->source());
    existing = static_cast<int32_t>(atom->atom_type() == AT_build_field ? shrine->fields_.size()
                                                                        : shrine->pastures_.size());
  }
  // Kinds laid out over an area by a drag, for which the number of allowed placements is worth
  // showing.
  const bool area = atom->atom_type() == AT_build_house || atom->atom_type() == AT_build_decor ||
                    atom->atom_type() == AT_build_field || atom->atom_type() == AT_build_pasture;
  if (!planned_.empty()) {
    count = 0;
    for (const Placement& p : planned_) {
      auto item = std::make_unique<Z_Scene_Item>(grid_to_scene(p.pos));
      item->layer_ = overlay ? overlay->layer_ : 10000000;
      // A plan may give a piece its own atom, as a bridge does, and otherwise uses the tool's.
      // Refused placements are still drawn but not counted: five planned with two refused give 3.
      if (make_preview(p.atom ? p.atom : atom, p.pos, p.rotation, item.get())) ++count;
      tool_.items_.push_back(add_scene_item(std::move(item)));
    }
    label_at = planned_.back().pos;
    if (!area) count = -1;
  } else if (overlay) {
    tint_ranges(atom, pos, tool_.rotation_);
    // The outlines of the placed kind's own ranges follow the mouse.
    const int32_t type = atom->atom_type();
    if (is_shrine_kind(type) || type == AT_build_warehouse || type == AT_build_mn_warehouse ||
        type == AT_build_port) {
      // The number of leading range items that follow the mouse. It must agree with the order in
      // make_range_items, where a shrine kind with agros_ adds its field frame as the second item.
      const size_t moving =
          is_shrine_kind(type) && !static_cast<const A_Build_Shrine*>(atom)->agros_.empty() ? 2 : 1;
      Z_ASSERT_AS(tool_.range_items_.size() >= moving,
                  moving > 1 ? "tool_.scene_items_.size() > 1" : "tool_.scene_items_.size() > 0");
      for (size_t k = 0; k < moving; ++k) tool_.range_items_[k]->position_ = grid_to_scene(pos);
    }
    bool fits = make_preview(atom, pos, tool_.rotation_, overlay);
    if (!fits && atom->size_ == Z_Point(1, 1)) {
      // A one-tile building turns by itself to the first rotation that fits here.
      for (int32_t k = 1; k < 4; ++k) {
        // Wraps around, so from rotation 3 the next tries are 0, 1 and 2.
        const int32_t rotation = (tool_.rotation_ + k) % 4;
        if (free2build(atom, pos, rotation) == 0) continue;
        // The new rotation is kept in the tool, so the next preview starts from it. The picture
        // has to be rebuilt before make_preview runs again, because slot 0 still shows the old
        // rotation; this draws a new variant as well.
        tool_.rotation_ = rotation;
        tool_.owned_previews_[0] = make_building_preview(atom, rotation);
        tool_.previews_[0] = tool_.owned_previews_[0].get();
        fits = make_preview(atom, pos, rotation, overlay);
        break;
      }
    }
    // A single field or pasture counts whether it may stand here.
    if (agro) count = fits ? 1 : 0;
  }

  remove_count_label();
  // Fields and pastures show their number even at 0 or 1, houses and decor only from 2 upwards.
  if (count >= 0 && (atom->atom_inherits(AT_build_agro) || count > 1)) {
    std::string text = std::to_string(count);
    // With four fields already there and three more planned, the label reads "3 (7)".
    if (agro && existing > 0) text += " (" + std::to_string(count + existing) + ")";
    show_count_label(text, label_at);
  }
  // A drag has many answers, so only a single placement tells why it is refused.
  show_placing_hint(placing_hint_lines(atom, planned_.empty() ? pos : label_at, tool_.rotation_, planned_.empty()),
                    label_at);
}

void Tile_Scene::preview_checkpoint(Z_Point pos) {
  Z_Scene_Item* overlay = tool_.overlay_;
  for (Z_Scene_Item* item : tool_.items_) delete_scene_item(item);
  tool_.items_.clear();
  if (!overlay) return;
  overlay->clear_textures();
  Building* shrine = window_shrine(popup_);
  const Tile* tile = tile_at(pos);
  if (!shrine || !tile) return;

  const Game_Data* data = Game_Data::instance_;
  // The no mark is the starting choice and remains for a tile within reach that holds no road.
  const Z_Texture* picture = ui_zoom(&A_Ui_Texture::range_check_no);
  Z_Point shift{0, 0};
  const std::vector<Z_Point> reach = grown_tiles(shrine->pos_, shrine->size_, 22);
  const bool inside = std::find(reach.begin(), reach.end(), pos) != reach.end();
  bool route = false;
  if (!inside) {
    // The mark points from the shrine toward the tile.
    const Z_Point a = shrine->pos_;
    // Rows grow downwards, so the four cases tell apart right and below (1), right only (0), below
    // only (2) and the rest (3). From a shrine at {10, 10}, the tile {40, 60} gives 1; equal
    // columns or rows count as not right or not below.
    const int32_t variant = a.x < pos.x && a.y < pos.y ? 1 : a.x < pos.x ? 0 : a.y < pos.y ? 2 : 3;
    picture = data && data->ui_texture_atom_ ? ui_masque_picture(data->ui_texture_atom_->range_check_range, variant)
                                             : nullptr;
    // Subtracted from the position below, this moves the pointing mark 52 pixels left and 26 down.
    shift = {52, -26};
  } else if (is_road_building(tile->building_)) {
    picture = ui_zoom(&A_Ui_Texture::range_check_yes);
    route = true;
  }
  overlay->position_ = {(2 * pos.x + std::abs(pos.y % 2)) * 52 - shift.x,
                        26 * pos.y - texture_size(picture).y - shift.y + 52};
  overlay->add_texture_ref(picture, {0, 0});

  const Hero* job = popup_ ? popup_->edited_job() : nullptr;
  // The route is drawn only for a road tile within reach, and only while a job is being edited;
  // otherwise the mark is all there is.
  if (!route || !job) return;
  // The job's round with the tile as its next checkpoint: from the shrine through every
  // checkpoint and back.
  std::vector<Z_Point> stops = job->checkpoints_;
  // A tile that already is the last checkpoint is not added twice, which would make a leg from the
  // tile to itself.
  if (stops.empty() || stops.back() != pos) stops.push_back(pos);
  std::vector<Z_Point> way;
  // There is one leg more than there are stops, hence the <=. With stops A and B the legs are
  // shrine to A, A to B and B to shrine; only the first start and the last end pass the shrine's
  // id, the others pass -1.
  for (size_t k = 0; k <= stops.size(); ++k) {
    const Z_Point from = k == 0 ? shrine->pos_ : stops[k - 1];
    const Z_Point to = k == stops.size() ? shrine->pos_ : stops[k];
    int32_t length = -1;
    path_cache_.a_star(from, to, k == 0 ? shrine->id_ : -1, k == stops.size() ? shrine->id_ : -1, way, length,
                       Path_Cache::every_road_tile);
  }
  // Orders points by row, then column. The stops join the tiles of the way so that a tile next to
  // a checkpoint also connects to it in the picture.
  std::set<Z_Point, bool (*)(const Z_Point&, const Z_Point&)> on_way(
      [](const Z_Point& a, const Z_Point& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  on_way.insert(way.begin(), way.end());
  on_way.insert(stops.begin(), stops.end());
  const int32_t marks = data && data->ui_texture_atom_ ? data->ui_texture_atom_->range_check_preview : -1;
  std::vector<Z_Point> done;
  for (Z_Point p : way) {
    // The checkpoints themselves get no mark from this loop.
    if (std::find(stops.begin(), stops.end(), p) != stops.end()) continue;
    // The round may use the same road tile more than once, for instance on the way out and back,
    // but each tile gets only one picture.
    if (std::find(done.begin(), done.end(), p) != done.end()) continue;
    done.push_back(p);
    // Each neighbour on the way along a side of the tile lends its bit to the picture.
    int32_t bits = 0;
    // Directions 0, 2, 4 and 6 are the four sides of a tile and give the bits 1, 2, 4 and 8.
    // Neighbours in directions 0 and 4 make 1 + 4 = 5.
    for (int32_t k = 0; k < 4; ++k)
      if (on_way.count(tile_step(p, 2 * k))) bits |= 1 << k;
    auto item = std::make_unique<Z_Scene_Item>(grid_to_scene(p));
    item->layer_ = overlay->layer_;
    // The pictures are numbered one below the bits, so 5 uses picture 4. No neighbour at all would
    // give -1; adding 16 before the second remainder turns that into 15.
    item->add_texture_ref(ui_masque_picture(marks, ((bits - 1) % 16 + 16) % 16), {0, 0});
    tool_.items_.push_back(add_scene_item(std::move(item)));
  }
}
