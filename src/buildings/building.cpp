// What every building has: construction, sprite placement, the defaults of its operations.
#include "buildings/building.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
// Gives test_equal a printable form of a definition pointer, so that two different definitions can
// be told apart in the log.
std::string address(const void* p) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%p", p);
  return buffer;
}
}  // namespace

Building::Building(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : pos_(position), rotation_(rotation), atom_(atom) {
  Z_ASSERT_AS(atom_, "atom");
  Z_ASSERT_AS(tscene(), "tscene()");
  Game& game = tscene()->game_;
  id_ = id == -1 ? game.max_building_id_ : id;
  // An odd rotation swaps the sides: a 3 x 2 definition lies as 2 x 3 in rotations 1 and 3.
  size_ = rotation_ % 2 != 0 ? Z_Point(atom_->size_.y, atom_->size_.x) : atom_->size_;
  name_ = atom_->name_key_;
  form_ = Z_Masque_Form();
  form_.position_ = {-1, -1};
  frame_ = 0;
  // A saved id pushes the game's counter past itself, so later buildings cannot get it again: with
  // the counter at 5, reading id 9 moves it to 10, while reading id 3 leaves it at 5.
  game.max_building_id_ = std::max(game.max_building_id_, id_ + 1);
  // This comes last because the placement reads pos_, size_ and atom_.
  place_form(atom_->masque(rotation_));
}

Building::~Building() = default;

void Building::place_form(int32_t masque) {
  form_.set_masque(masque, false);
  const int32_t parity = pos_.y % 2 != 0 ? 1 : 0;
  // Odd rows are shifted right by half a tile, 52 pixels, and each further tile of size_.x moves
  // the left edge back by the same amount. At position (3, 5) with size 2 x 2 the corner is x = (6
  // + 1 - 2 + 1) * 52 = 312 and y = 7 * 26 = 182, plus the definition's own offset.
  form_.set_position_bottom_left({(2 * pos_.x + parity - size_.x + 1) * 52, (pos_.y + 2) * 26 + atom_->y_offset_});
  frame_ = 0;
}

// The whole footprint is reset before the strips are handed out; the other order would wipe them.
// The tiles along the front must lie on the map and already point to a building, or the asserts
// fire, so the map has to link its tiles before calling this.
void Building::relink_tiles() {
  Tile_Scene& scene = *tscene();
  for (Z_Point pos : footprint_tiles(size_, pos_))
    if (Tile* tile = scene.tile_at(pos)) tile->building_render_size_ = {-1, -1};
  for (const Border_Strip& strip : building_border_positions(pos_, size_)) {
    Tile* tile = scene.tile_at(strip.tile);
    Z_ASSERT_AS(tile, "tile");
    Z_ASSERT_AS(strip.x0 >= 0, "size.x >= 0");
    Z_ASSERT_AS(tile->building_, "building_");
    tile->building_render_size_ = {strip.x0, strip.x1};
  }
}

// The scene takes ownership of a new item and the slot keeps a plain pointer to it. An item
// already in the slot is only moved: its picture, tooltip and layer stay as they were first set.
void Building::attach_overlay(Z_Scene_Item** slot, Z_Point& position, int32_t layer_offset, const Ui_Masque* masque,
                              const std::string& name) {
  Z_ASSERT_AS(slot, "item");
  Tile_Scene& scene = *tscene();
  if (!*slot) {
    auto item = std::make_unique<Z_Masque_Scene_Item>(position);
    item->masque_ = masque;
    item->tooltip_text_ = name;
    // Each tile owns ten layer numbers, counted row by row: on a map 100 tiles wide, tile (3, 2)
    // starts at 10 * (2 * 100 + 3) = 2030. An offset of 0 to 9 therefore stays below the next
    // tile's layers.
    item->layer_ = 10 * (pos_.y * scene.tile_x_ + pos_.x) + layer_offset;
    *slot = scene.add_scene_item(std::move(item));
  }
  (*slot)->position_ = position;
  // The caller's position moves on, so after a picture 20 pixels wide the next overlay starts 20
  // pixels further right; without a picture it stays put.
  position.x += masque ? masque->size.x : 0;
}

void Building::update_overlay_sprite(Z_Scene_Item** slot, bool show, bool force) {
  Z_ASSERT_AS(slot, "item");
  // A forced call with show set goes on to lay an existing overlay again, which is how it follows
  // a building that has moved.
  if (!force && (*slot != nullptr) == show) return;
  if (!show) {
    // The slot is cleared along with the deletion, because its being null is the test for whether
    // the overlay is shown.
    if (*slot) tscene()->delete_scene_item(*slot);
    *slot = nullptr;
    return;
  }
  const Game_Data* data = Game_Data::instance_;
  const Ui_Masque* masque = nullptr;
  std::string name;
  if (data && data->ui_texture_atom_) masque = &data->table_record(data->ui_texture_atom_->alert_path);
  if (data && data->current_locale()) name = data->current_locale()->text(catalogue::LT_alert_path);
  Z_Point at = sign_corner(masque ? masque->size : Z_Point{0, 0});
  attach_overlay(slot, at, 0, masque, name);
}

Z_Point Building::sign_corner(Z_Point signs) const {
  int32_t left = 0, right = 0, top = 0;
  bool first = true;
  // Gathers the left, right and top edges of the footprint's tiles in scene pixels, where a
  // smaller y is higher on the screen. The first tile sets the edges outright, as starting from 0
  // would pull the scene's origin into the box.
  for (const Z_Point tile : footprint_tiles(size_, pos_)) {
    const Z_Point corner = grid_to_scene(tile);
    left = first ? corner.x : std::min(left, corner.x);
    right = first ? corner.x + tile_width : std::max(right, corner.x + tile_width);
    top = first ? corner.y : std::min(top, corner.y);
    first = false;
  }
  if (first) left = right = top = 0;
  // A picture that is not placed yet has no top to stand on.
  if (form_.masque_) top = std::min(top, form_.position_.y);
  // With edges at 104 and 312 and signs 40 pixels wide, the left side is 416 / 2 - 20 = 188; the
  // signs' lower edge rests on the top found above.
  return {(left + right) / 2 - signs.x / 2, top - signs.y};
}

// The base writes nothing of its own: the shared fields go through write_building_header, and a
// kind that overrides save needs a load that reads the same fields in the same order.
void Building::save(Z_Stream&) {}

void Building::load(Z_Stream&, std::vector<Load_Ref>&) {}

// Definitions are compared by pointer, so both buildings must draw on the same loaded definitions
// to count as equal. Every mismatch is logged before the result is returned; the name, the sprite
// and the tint take no part.
bool Building::test_equal(const Building& other) const {
  bool same = true;
  if (id_ != other.id_) {
    same = false;
    z_error() << "TE: Building::id_ " << id_ << " " << other.id_;
  }
  if (atom_ != other.atom_) {
    same = false;
    z_error() << "TE: Building::atom_ " << address(atom_) << " " << address(other.atom_);
  }
  if (!(pos_ == other.pos_)) {
    same = false;
    z_error() << "TE: Building::pos_ " << Z_Grid_Point(pos_.x, pos_.y) << " "
              << Z_Grid_Point(other.pos_.x, other.pos_.y);
  }
  if (rotation_ != other.rotation_) {
    same = false;
    z_error() << "TE: Building::rotation_ " << rotation_ << " " << other.rotation_;
  }
  if (!(size_ == other.size_)) {
    same = false;
    z_error() << "TE: Building::size_ " << size_ << " " << other.size_;
  }
  return same;
}

namespace {
// A bad id, an empty table entry and a texture without a bitmap all give null, so the drawing code
// needs a single test.
const Z_Texture* sprite_texture(int id) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || id < 0 || static_cast<size_t>(id) >= data->mode_zoom_textures_.size()) return nullptr;
  const Z_Texture* texture = data->mode_zoom_textures_[static_cast<size_t>(id)].get();
  return texture && texture->bitmap_ ? texture : nullptr;
}

}  // namespace

// Draws the columns [x0, x1) of the form's row: its base picture and every part chained to it,
// each multiplied by the colour. False when the sprite's pictures are not built.
bool draw_form_span_tinted(const Z_Masque_Form& form, int32_t row, Building::Span span, ALLEGRO_COLOR tint) {
  if (!form.masque_var_) return false;
  bool drawn = false;
  for (const Z_Masque_Var* var = form.masque_var_; var; var = var->next_) {
    // The form's frame shifts every part of the chain by the same amount and wraps round: current
    // frame 3 plus 2 in a cycle of 4 shows frame 1. The lower bound of 1 avoids a modulo by zero
    // for a part with no frames.
    const int frame = (var->current_frame + form.frame_) % std::max(1, var->frame_count);
    const Z_Texture* texture = sprite_texture(var->texture_id(row, frame));
    if (!texture) {
      // Only a missing base picture makes the call fail, and as the base comes first in the chain,
      // nothing has been drawn by then. A missing chained part is merely skipped.
      if (var == form.masque_var_) return false;
      continue;
    }
    const Z_Point at = var == form.masque_var_ ? form.position_ : form.position_ + var->offset;
    const int width = al_get_bitmap_width(texture->bitmap_);
    // Turns scene columns into columns of the picture: for the span 100 to 204 and a picture 120
    // wide at x = 52, c0 is 48 and c1 is min(120, 152) = 120, so 72 columns are drawn from scene x
    // 100.
    const int c0 = std::max(0, span.first - at.x);
    const int c1 = std::min(width, span.second - at.x);
    // Set before the overlap test, so a strip that the picture does not reach still counts as
    // drawn and brings up no placeholder.
    drawn = true;
    if (c0 >= c1) continue;
    al_draw_tinted_bitmap_region(texture->bitmap_, tint, static_cast<float>(c0), 0.0f, static_cast<float>(c1 - c0),
                                 static_cast<float>(al_get_bitmap_height(texture->bitmap_)),
                                 static_cast<float>(at.x + c0 - scene_offset.x),
                                 static_cast<float>(at.y - scene_offset.y), 0);
  }
  return drawn;
}

namespace {

// A building whose pictures are not built shows its footprint in its minimap colour, cut to the
// columns of the strip, so that the map still reads on screen.
void draw_placeholder(const Building& building, Building::Span span) {
  const Z_Point size = building.size_;
  // A tile's diamond is 104 wide and 52 high, and each corner is the tip of the footprint's
  // outermost tile on that side. The anchor tile holds the bottom tip; the others are reached by
  // walking size - 1 steps along direction 6, direction 0 or both.
  const Z_Point bottom = grid_to_scene(building.pos_) + Z_Point{52, 52};
  const Z_Point left = grid_to_scene(tile_walk(building.pos_, 6, size.x - 1)) + Z_Point{0, 26};
  const Z_Point top = grid_to_scene(tile_walk(tile_walk(building.pos_, 6, size.x - 1), 0, size.y - 1)) + Z_Point{52, 0};
  const Z_Point right = grid_to_scene(tile_walk(building.pos_, 0, size.y - 1)) + Z_Point{104, 26};
  int cx = 0, cy = 0, cw = 0, ch = 0;
  al_get_clipping_rectangle(&cx, &cy, &cw, &ch);
  // The clipping rectangle is in target pixels; the span's columns go through the transform the
  // map draws with (a scale onto the screen, or none).
  float sx0 = static_cast<float>(span.first - scene_offset.x), sx1 = static_cast<float>(span.second - scene_offset.x);
  float unused_y = 0.0f;
  if (const ALLEGRO_TRANSFORM* transform = al_get_current_transform()) {
    al_transform_coordinates(transform, &sx0, &unused_y);
    al_transform_coordinates(transform, &sx1, &unused_y);
  }
  // Cutting to the current clipping rectangle keeps the shape inside the area the caller allowed.
  // When nothing is left, the function returns before it has touched the clipping or the held
  // batch, so there is nothing to restore.
  const int x0 = std::max(cx, static_cast<int>(std::lround(sx0)));
  const int x1 = std::min(cx + cw, static_cast<int>(std::lround(sx1)));
  if (x0 >= x1) return;
  // Pictures held back for one batch would land over the shape; they are drawn first.
  const bool held = al_is_bitmap_drawing_held();
  if (held) al_hold_bitmap_drawing(false);
  al_set_clipping_rectangle(x0, cy, x1 - x0, ch);
  float v[8];
  // Wound the way the triangulation of filled shapes expects.
  const Z_Point corners[4] = {bottom, right, top, left};
  for (int i = 0; i < 4; ++i) {
    v[2 * i] = static_cast<float>(corners[i].x - scene_offset.x);
    v[2 * i + 1] = static_cast<float>(corners[i].y - scene_offset.y);
  }
  al_draw_filled_polygon(v, 4, building.atom_->minimap_color_);
  // Clipping and batching belong to the caller and are put back as found; holding resumes only if
  // it was on before.
  al_set_clipping_rectangle(cx, cy, cw, ch);
  if (held) al_hold_bitmap_drawing(true);
}
}  // namespace

void Building::draw_info(Span span) { draw(span); }

// The base passes the neutral tint and ignores tint_, so a kind that should show its marking has
// to override draw.
void Building::draw(Span span) { draw_sprite(span, untinted); }

void Building::draw_sprite(Span span, ALLEGRO_COLOR tint) {
  // Tiles behind the front sides carry the empty strip {-1, -1} from relink_tiles; without this
  // test they would go on to the picture lookup and the placeholder.
  if (span.first >= span.second) return;
  if (!draw_form_span_tinted(form_, frame_, span, tint)) draw_placeholder(*this, span);
}
void Building::rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) {
  // The table is indexed row by row with the width from before the turn: on a map 100 wide,
  // position (3, 2) is entry 203.
  const size_t index = static_cast<size_t>(old_width) * static_cast<size_t>(pos_.y) + static_cast<size_t>(pos_.x);
  Z_ASSERT_AS(index < remap.size(), "index < remap.size()");
  const Z_Point turned = remap[index];
  // Adding 4 keeps the remainder from going negative: rotation 0 turned by -1 gives 3.
  rotation_ = (rotation_ + turn + 4) % 4;
  size_ = rotation_ % 2 != 0 ? Z_Point(atom_->size_.y, atom_->size_.x) : atom_->size_;
  // After a turn another corner of the footprint becomes the anchor, so the new one is found by
  // walking from the old anchor's turned tile. The walk uses the swapped size_, which must be set
  // first; a building with a single tile does not walk at all.
  pos_ = turn > 0 ? tile_walk(turned, 2, size_.x - 1) : tile_walk(turned, 4, size_.y - 1);
  // The strips depend on the new position and size, and the tiles must already be linked in the
  // turned map. Overlays come last, when the form has its new place, because sign_corner reads the
  // form's top.
  relink_tiles();
  place_form(atom_->masque(rotation_));
  refresh_graphics();
  update_overlay_anchor();
}

bool Building::has_info_layer(int32_t) const {
  const int32_t type = atom_->atom_type();
  return type == AT_build_path || type == AT_build_irrig_bridge;
}

// These defaults have no result to give and rely on the assertion not returning, so a kind that
// takes part in storage must override each one it is asked for. below_target and is_storage, in
// contrast, have defaults that can be called on every building.
bool Building::available_storage_take(int32_t) { Z_ASSERT_MSG("Not implemented."); }
bool Building::can_take(int32_t) { Z_ASSERT_MSG("Not implemented"); }
void Building::alloc_reserve_out(int32_t) { Z_ASSERT_MSG("Not implemented"); }
int32_t Building::free_reserve_out(int32_t) { Z_ASSERT_MSG("Not implemented"); }
void Building::take(int32_t, int32_t) { Z_ASSERT_MSG("Not implemented"); }
void Building::after_take(int32_t, int32_t) { Z_ASSERT_MSG("Not implemented"); }
bool Building::available_storage_store(int32_t) { Z_ASSERT_MSG("Not implemented."); }
bool Building::can_store(int32_t) { Z_ASSERT_MSG("Not implemented"); }
void Building::alloc_reserve_in(int32_t) { Z_ASSERT_MSG("Not implemented"); }
int32_t Building::free_reserve_in(int32_t) { Z_ASSERT_MSG("Not implemented"); }
void Building::store(int32_t, int32_t) { Z_ASSERT_MSG("Not implemented"); }
void Building::after_store(int32_t, int32_t) { Z_ASSERT_MSG("Not implemented"); }
bool Building::gives_to_caravan(int32_t) { Z_ASSERT_MSG("Not implemented."); }
bool Building::takes_from_caravan(int32_t) { Z_ASSERT_MSG("Not implemented."); }
int32_t Building::transport_id() { Z_ASSERT_MSG("Not implemented"); }

// Wider than has_info_layer: the three bridge pieces count as road here but have no info layer.
bool is_road_atom(const A_Build_All* atom) {
  if (!atom) return false;
  const int32_t type = atom->atom_type();
  return type == AT_build_path || type == AT_build_irrig_bridge || type == AT_build_bridge_edge ||
         type == AT_build_bridge_fill || type == AT_build_bridge_center;
}

bool is_road_building(const Building* building) { return building && is_road_atom(building->atom_); }

Z_Point tile_anchor_for_rotation(const Building& building) {
  const Z_Point pos = building.pos_;
  const Z_Point size = building.size_;
  // Picks the footprint corner that takes the anchor's role in the turned view. A 3 x 2 building
  // in view rotation 2 is represented by the tile one step along direction 0 and two along
  // direction 6 from pos_. Without a scene, rotation 0 is assumed.
  switch (tscene() ? tscene()->rotation() : 0) {
    case 0:
      return pos;
    case 1:
      return tile_walk(pos, 6, size.x - 1);
    case 2:
      return tile_walk(tile_walk(pos, 0, size.y - 1), 6, size.x - 1);
    case 3:
      return tile_walk(pos, 0, size.y - 1);
    default:
      return {-1, -1};
  }
}

// read_building_header takes the fields in exactly this order, so the two must change together.
// The definition is stored by name, since its pointer means nothing in another run.
void write_building_header(Z_Stream& stream, const Building& building) {
  stream.write_int(building.id_);
  stream.write_int(building.pos_.x);
  stream.write_int(building.pos_.y);
  stream.write_string(building.atom_->name());
  stream.write_int(building.rotation_);
}

Building_Header read_building_header(Z_Stream& stream) {
  Building_Header header;
  header.id = stream.read_int();
  header.pos.x = stream.read_int();
  header.pos.y = stream.read_int();
  header.atom_name = stream.read_string();
  header.rotation = stream.read_int();
  return header;
}

std::unique_ptr<Z_Scene_Item> make_tile_diamond_item(int32_t w, int32_t h, const Z_Texture* texture) {
  auto item = std::make_unique<Z_Scene_Item>();
  // The last tile, i = w - 1 and j = h - 1, lands at offset (0, 0), the anchor. In a 2 x 2 field
  // the first one lands at (0, -52), so tiles are added starting from the back.
  for (int32_t i = 0; i < w; ++i)
    for (int32_t j = 0; j < h; ++j) item->add_texture_ref(texture, {(i + h - w - j) * 52, (i + j - w - h) * 26 + 52});
  return item;
}

const Z_Texture* ui_masque_picture(int32_t id, int32_t frame) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || id < 0 || static_cast<size_t>(id) >= data->ui_masques_.size()) return nullptr;
  const Ui_Masque& masque = data->table_record(id);
  // Frames lie one after another in the texture table: with first 40 and count 4, frame 3 is entry
  // 43 and frame 4 gives null instead of running into the next masque.
  if (masque.first < 0 || frame < 0 || frame >= masque.count) return nullptr;
  return masque.zoom ? lookup_zoom_texture(masque.first + frame) : lookup_flat_texture(masque.first + frame);
}

namespace {
// The footprint's size as the building's size would be in the rotation.
Z_Point turned_size(const A_Build_All* atom, int32_t rotation) {
  return rotation % 2 != 0 ? Z_Point(atom->size_.y, atom->size_.x) : atom->size_;
}

}  // namespace

std::unique_ptr<Z_Scene_Item> make_footprint_item(const A_Build_All* atom, int32_t rotation) {
  auto item = std::make_unique<Z_Scene_Item>();
  const Game_Data* data = Game_Data::instance_;
  const A_Ui_Texture* images = data ? data->ui_texture_atom_ : nullptr;
  // Without a definition or interface images the result is an empty item, not null.
  if (!atom || !images) return item;
  const Z_Point size = turned_size(atom, rotation);
  const int32_t w = size.x, h = size.y;

  // The corners are read from their files every time: they are large and seldom shown, so they
  // are kept out of the atlases.
  for (size_t k = 0; k < images->range_trans_corners.size() && k < 4; ++k) {
    auto corner = std::make_unique<Z_Zoom_Texture>();
    if (!corner->load_file(images->range_trans_corners[k])) continue;
    const int32_t W = al_get_bitmap_width(corner->bitmap_), H = al_get_bitmap_height(corner->bitmap_);
    Z_Point at;
    switch (k) {
      case 0:
        // Centres the picture on the footprint's top tip and rests its lower edge there: for a 1 x
        // 1 footprint this is x = 52 - W / 2 and y = -H.
        at = {52 - W / 2 + (h - w) * 52, (2 - w - h) * 26 - H};
        break;
      case 1:
        at = {52 * h - W + 780, 52 - 26 * h - H / 2};
        break;
      case 2:
        at = {52 - W / 2, 416 - H};
        break;
      default:
        at = {-52 * w - 676, 52 - H / 2 - 26 * w};
        break;
    }
    item->add_texture(std::move(corner), at);
  }

  // The four sides, each row starting where the one before it would have gone on.
  const int32_t sides = images->range_trans_sides;
  struct Row {
    int32_t frame;
    int32_t count;
    Z_Point jump;
    Z_Point step;
  };
  const Row rows[4] = {{3, h, {0, 0}, {52, -26}},
                       {2, w, {-52, -338}, {-52, -26}},
                       {1, h, {-676, 26}, {-52, 26}},
                       {0, w, {52, 338}, {52, 26}}};
  // The position carries over from row to row, each jump being added to where the last step ended.
  // For a 1 x 1 footprint the four pictures land at (364, 182), (364, -182), (-364, -182) and
  // (-364, 182), symmetric about the origin; a longer side only adds steps to its row.
  Z_Point at{364, 182};
  for (const Row& row : rows) {
    at = at + row.jump;
    const Z_Texture* picture = ui_masque_picture(sides, row.frame);
    for (int32_t n = 0; n < row.count; ++n, at = at + row.step) item->add_texture_ref(picture, at);
  }
  return item;
}

std::unique_ptr<Z_Scene_Item> make_footprint_grid_item(const A_Build_All* atom, int32_t rotation) {
  auto item = std::make_unique<Z_Scene_Item>();
  const Game_Data* data = Game_Data::instance_;
  if (!atom || !data || !data->ui_texture_atom_) return item;
  // Any anchor gives the same offsets; one far from the edges keeps the walk in plain numbers.
  const Z_Point anchor{64, 64};
  const Z_Point origin = grid_to_scene(anchor);
  const int32_t frames = data->ui_texture_atom_->range_agro_empty;
  // Subtracting the anchor's scene origin turns map positions into offsets, so the finished item
  // can be set on whichever tile the tool points at.
  for (const Frame_Tile& band : area_frame_positions(anchor, turned_size(atom, rotation)))
    item->add_texture_ref(ui_masque_picture(frames, band.code), grid_to_scene(band.tile) - origin);
  return item;
}

// A false result tells the caller that no base picture was available, and
// draw_building_placeholder can then fill the same span.
bool draw_form_columns(const Z_Masque_Form& form, Building::Span span) {
  return draw_form_span_tinted(form, 0, span, Building::untinted);
}
bool draw_form_row_columns(const Z_Masque_Form& form, int32_t row, Building::Span span) {
  return draw_form_span_tinted(form, row, span, Building::untinted);
}

void draw_building_placeholder(const Building& building, Building::Span span) { draw_placeholder(building, span); }
