// Monuments on the map: making and removing them, the area rules of a monument or a construction
// plan, the rows the frame draws monuments over, the monument windows, and the monument and
// template tools with what they show while the mouse moves.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <cmath>
#include <memory>

#include "buildings/building.h"
#include "catalogues/a_audio.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "defs/a_grid.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_group.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"
#include "defs/a_mn_template.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "game/popup.h"
#include "media/z_item_scene.h"
#include "media/z_masque_var.h"
#include "monuments/mn_popup.h"
#include "monuments/mn_template.h"
#include "monuments/monument.h"
#include "core/z_check.h"

namespace {
// The cells' colours: the monument's inner area where it fits, its border on free ground, a
// refused inner cell, a border cell on taken ground or any cell of a refused placement.
const ALLEGRO_COLOR green{0.063f, 0.281f, 0.063f, 0.281f};
const ALLEGRO_COLOR red{0.281f, 0.063f, 0.063f, 0.281f};
// The kinds double as indices into Monument_Tool_View::pictures_, which choose_monument_tool sizes
// to 17 entries. A kind above 16 needs that size raised, and any new kind needs a place in the
// list of diamonds built there.
constexpr int32_t cell_inner = 7;
constexpr int32_t cell_border = 8;
constexpr int32_t cell_refused = 9;
constexpr int32_t cell_border_taken = 10;
// The marker of the floor, removal and piece tools, and the part picker's two.
constexpr int32_t floor_marker = 12;
constexpr int32_t removal_marker = 13;
constexpr int32_t piece_marker = 14;
constexpr int32_t picker_found = 15;
constexpr int32_t picker_none = 16;
// The rotation mark takes the layer one above this and the tool's marker the layer two above.
constexpr int cell_layer = 9000000;

// The floor, removal and piece markers and picker_none have no case of their own and come out red.
// No colour channel exceeds its alpha, as Allegro's default premultiplied blending expects; a new
// colour must keep to that.
ALLEGRO_COLOR cell_colour(int32_t kind) {
  switch (kind) {
    case cell_inner:
    case picker_found:
      return green;
    case cell_border:
      return al_map_rgba(6, 36, 6, 72);
    case cell_refused:
      return al_map_rgba(108, 24, 24, 108);
    case cell_border_taken:
      return al_map_rgba(36, 6, 6, 72);
    default:
      return red;
  }
}

// A tile diamond of the colour; none without a display (the kinds are still recorded).
std::unique_ptr<Z_Texture> diamond(ALLEGRO_COLOR colour) {
  if (!al_get_current_display()) return nullptr;
  auto texture = std::make_unique<Z_Flat_Texture>();
  if (!texture->create({tile_width, tile_height})) return nullptr;
  ALLEGRO_BITMAP* previous = al_get_target_bitmap();
  al_set_target_bitmap(texture->bitmap_);
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
  // Left, bottom, right, top: anti-clockwise on a y-down bitmap, the order al_draw_filled_polygon
  // needs for its points.
  const float points[] = {0.0f, 26.0f, 52.0f, 52.0f, 104.0f, 26.0f, 52.0f, 0.0f};
  al_draw_filled_polygon(points, 4, colour);
  al_set_target_bitmap(previous);
  return texture;
}

const Z_Texture* ui_zoom_texture(int32_t id) { return lookup_zoom_texture(id); }

// Gives null for a null popup and for a window of another class, so callers test the result before
// using it.
Monument_Popup* monument_window(Popup* popup) { return dynamic_cast<Monument_Popup*>(popup); }
}  // namespace

// Tells whether a cell lies in the inner area centred in the footprint that starts at pos. Each
// axis is tested by its distance d from pos. With whole 6 and part 4 the margin is 1, so d from 1
// to 4 is inner. With whole 5 and part 2 the margin is 1.5, rounded up at the near side and down
// at the far one, so d of 2 and 3 is inner.
bool template_inner_contains(Z_Point pos, int32_t rotation, const A_Mn* atom, Z_Point cell) {
  if (!atom || !atom->category_) return false;
  Z_Point outer = atom->category_->max_size_;
  Z_Point inner = atom->category_->min_size_;
  // An odd number of quarter turns swaps the sides; both sizes must be swapped together or the
  // margins go wrong.
  if (rotation % 2 != 0) {
    outer = {outer.y, outer.x};
    inner = {inner.y, inner.x};
  }
  const Z_Point p = to_manhattan_pos(pos);
  const Z_Point c = to_manhattan_pos(cell);
  const int32_t di = p.x - c.x;
  const int32_t dj = p.y - c.y;
  auto within = [](int32_t d, int32_t whole, int32_t part) {
    const float margin = static_cast<float>(whole - part) / 2.0f;
    return static_cast<float>(d) >= std::ceil(margin) && static_cast<float>(d) < whole - std::floor(margin);
  };
  return within(di, outer.x, inner.x) && within(dj, outer.y, inner.y);
}

Monument* Tile_Scene::create_monument(A_Mn* atom, Z_Point pos, int32_t rotation, int32_t id) {
  auto* monument = new Monument(id, atom, pos, rotation);
  // Keyed by the id the object ended up with, not by the argument: the placing tools pass -1. The
  // map holds a plain pointer, which remove_monument later deletes.
  game_.monuments_[monument->id_] = monument;
  update_monument_areas();
  return monument;
}

void Tile_Scene::remove_monument(Monument* monument, bool close_window) {
  Z_ASSERT_AS(monument, "monument");
  // The window is closed while the monument still exists, since all three of its accessors can
  // hand out this pointer. With close_window false the popup is left as it is, and the caller has
  // to see to it.
  if (close_window && popup_ &&
      (popup_->monument() == monument || popup_->monument_tmpl() == monument ||
       popup_->monument_finished() == monument))
    close_popup();
  game_.remove_monument(monument);
  // Deleted only after the game has dropped it, because update_monument_areas follows every
  // pointer left in game_.monuments_.
  delete monument;
  update_monument_areas();
}

// The test for a tile that is to be built on. All four grid corners must lie inside the grid and
// carry a kind whose supported_subsoils_ contains 'G'; a corner off the grid refuses the tile,
// whereas land_corner merely skips it. monument_tool_moved also uses it to pick the colour of a
// border cell.
bool Tile_Scene::can_place_piece(Z_Point pos) const {
  const Tile* tile = tile_at(pos);
  if (!tile) return false;
  if (tile->building_ && !tile->building_->is_build_free()) return false;
  if (tile->monument_) return false;
  for (int32_t corner = 0; corner < 4; ++corner) {
    const Z_Point g = tile_grid_corner(pos, corner);
    if (g.x < 0 || g.y < 0 || g.x >= grid_x_ || g.y >= grid_y_) return false;
    const A_Grid* kind = grid_at(g).atom_;
    if (!kind || kind->supported_subsoils_.find('G') == std::string::npos) return false;
  }
  return true;
}

namespace {
// A tile of a placement's area; inner: the monument or its plan builds on it, so it must be free.
struct Area_Cell {
  Z_Point pos;
  bool inner = false;
};

// The rule both placements share, over cells with their inner flags.
bool area_allowed(const Tile_Scene& map, const std::vector<Area_Cell>& cells) {
  // Without game data, or without a red surface in it, this stays null and the neighbour test
  // below checks only that the tiles exist.
  const A_Surface* red_surface = Game_Data::instance_ ? Game_Data::instance_->red_surface_ : nullptr;
  for (const Area_Cell& cell : cells) {
    const Tile* tile = map.tile_at(cell.pos);
    // Footprints stay apart, linked or not: a floor on a shared bare border would link one tile
    // to two monuments.
    if (!tile || tile->monument_) return false;
    for (const auto& [id, other] : map.game_.monuments_)
      if (other->in_monument_range(cell.pos)) return false;
    // Every cell, border cells included, needs all eight neighbours on the map and none of them of
    // the red surface. An area therefore stays at least one tile away from the map's edge.
    for (int32_t d = 0; d < 8; ++d) {
      const Tile* next = map.tile_at(tile_step(cell.pos, d));
      if (!next || (red_surface && next->atom_ == red_surface)) return false;
    }
    // Only inner cells must be buildable. A border cell may lie over a building or unsuitable
    // ground without refusing the placement.
    if (cell.inner && !map.can_place_piece(cell.pos)) return false;
  }
  return true;
}

std::vector<Area_Cell> area_cells(Z_Point pos, int32_t rotation, const A_Mn* atom) {
  std::vector<Area_Cell> cells;
  for (Z_Point p : footprint_tiles(Monument::area_of(atom, rotation), pos))
    cells.push_back({p, template_inner_contains(pos, rotation, atom, p)});
  return cells;
}

// The plan's tiles at its position, inner where the design has parts.
std::vector<Area_Cell> plan_cells(const Mn_Template& plan) {
  std::vector<Area_Cell> cells;
  // Bounded by the tile count and by area_ alike, so a plan with a shorter area_ gives fewer cells
  // instead of reading past its end.
  for (int32_t i = 0; i < plan.tile_count() && static_cast<size_t>(i) < plan.area_.size(); ++i)
    cells.push_back({plan.area(i), plan.part_at(i)});
  return cells;
}
}  // namespace

bool Tile_Scene::can_place_template(Z_Point pos, int32_t rotation, A_Mn* atom) const {
  if (!atom || !atom->category_) return false;
  return area_allowed(*this, area_cells(pos, rotation, atom));
}

// Judges the plan where it currently stands, so set_position has to come first, as it does in both
// the move and the release handler.
bool Tile_Scene::check_template() const {
  Z_ASSERT_AS(tool_.tmpl_, "tool_.tmpl_");
  return area_allowed(*this, plan_cells(*tool_.tmpl_));
}

// Keeps the lowest row in x and the highest in y, or -1 in both when there is no monument.
// draw_objects uses them to draw the tops of monuments standing outside the view: with rows {31,
// 40} and a view whose top is 35, it runs the extra pass over rows 31 to 34. It must run again
// whenever a monument is added or removed.
void Tile_Scene::update_monument_areas() {
  monument_rows_ = {-1, -1};
  for (const auto& [id, monument] : game_.monuments_) {
    const Z_Point size = monument->area();
    // pos_ is itself the first tile, so an area of 6 by 4 is crossed in 5 and then 3 steps. Both
    // ends must be on the map.
    const Z_Point end = tile_walk(tile_walk(monument->pos_, 6, size.x - 1), 0, size.y - 1);
    Z_ASSERT_AS(tile_at(monument->pos_), "is_inside(pos)");
    Z_ASSERT_AS(tile_at(end), "is_inside(end)");
    for (int32_t row : {monument->pos_.y, end.y}) {
      if (monument_rows_.x == -1 || row < monument_rows_.x) monument_rows_.x = row;
      if (monument_rows_.y == -1 || row > monument_rows_.y) monument_rows_.y = row;
    }
  }
}

std::unique_ptr<Popup> Tile_Scene::make_monument_window(Monument* monument, Z_Point position) {
  // Finished is asked first, so a finished monument that still has a plan gets the finished
  // window.
  if (monument->finished_) return std::make_unique<Mn_Finished_Popup>(monument, position);
  if (monument->tmpl_) return std::make_unique<Mn_Tmpl_Popup>(monument, position);
  return std::make_unique<Monument_Popup>(monument, position);
}

// Moves the point down by the level the window shows, so that the tile picked is the one whose
// raised floor is under the mouse. With level 60, a pointer at scene y 500 picks at y 560, and
// show_in lifts the marker by the same 60. Type 10 is left out: its hover_detail gets the
// unshifted point.
Z_Point Tile_Scene::tool_scene_point(Z_Point screen) const {
  Z_Point scene = screen_to_scene(screen);
  const int32_t t = tool_.type_;
  if (popup_ && popup_->monument() && (t == 7 || t == 8 || t == 9 || t == 11)) scene.y += popup_->shown_level();
  return scene;
}

// Prepares the window's marks, the pictures and the hidden scene items of the chosen monument
// tool; monument_tool_moved later places and shows them. Cells are appended and the marker
// pointers overwritten, so clear_monument_tool must have run for the tool before. False comes only
// from a plan that fails to initialise, and by then nothing has been added to the scene.
bool Tile_Scene::choose_monument_tool() {
  Monument_Tool_View& view = tool_.monument_;
  const int32_t type = tool_.type_;
  if (type == 7) {
    Z_ASSERT_AS(tool_.atom_, "tool_.atom_");
    Z_ASSERT_AS(popup_, "popup_");
    Z_ASSERT_AS(popup_->monument(), "popup_->monument()");
    popup_->monument()->refresh_floor_marks();
  }
  if (type == 10) {
    Z_ASSERT_AS(popup_, "popup_");
    Z_ASSERT_AS(popup_->monument(), "popup_->monument()");
    if (Monument_Popup* window = monument_window(popup_)) window->refresh_part_marks();
  }
  const A_Mn* area_atom = nullptr;
  if (type == 6 && tool_.atom_ && tool_.atom_->atom_inherits(AT_mn)) area_atom = static_cast<A_Mn*>(tool_.atom_);
  if (type == 13) {
    Z_ASSERT_AS(tool_.atom_ && tool_.atom_->atom_inherits(AT_mn_template), "tool_.atom_");
    tool_.tmpl_ = make_mn_template();
    if (!tool_.tmpl_->init(static_cast<A_Mn_Template*>(tool_.atom_), tool_.rotation_)) {
      tool_.tmpl_.reset();
      return false;
    }
    area_atom = tool_.tmpl_->atom_->monument_;
  }
  // The pictures the tool shows: cells 7-10 and the markers 12-16.
  view.pictures_.clear();
  // One more than picker_none, the highest kind. Entries not listed below stay null, and show_in
  // skips a null picture.
  view.pictures_.resize(17);
  for (int32_t k : {cell_inner, cell_border, cell_refused, cell_border_taken, floor_marker, removal_marker,
                    piece_marker, picker_found, picker_none})
    view.pictures_[static_cast<size_t>(k)] = diamond(cell_colour(k));
  if (area_atom) {
    const Z_Point size = type == 13 ? tool_.tmpl_->size_ : Monument::area_of(area_atom, tool_.rotation_);
    // One item per tile of the area, 24 for a size of 6 by 4, paired by index with the cells that
    // monument_tool_moved works out.
    for (int32_t i = 0; i < size.x * size.y; ++i) {
      auto item = std::make_unique<Z_Scene_Item>();
      item->layer_ = cell_layer;
      item->visible_ = false;
      // The scene takes ownership and the view keeps only the plain pointer, so the items must go
      // through delete_scene_item.
      view.cells_.push_back(add_scene_item(std::move(item)));
    }
    view.cell_kinds_.assign(view.cells_.size(), -1);
  }
  if (type == 13) {
    auto mark = std::make_unique<Z_Rotation_Scene_Item>();
    mark->layer_ = cell_layer + 1;
    mark->visible_ = false;
    view.rotation_mark_ = add_scene_item(std::move(mark));
    // The plan exists already; this call gives the new mark its arrow and angle.
    rotate_template_tool();
  }
  if (type >= 7 && type <= 11) {
    auto marker = std::make_unique<Z_Scene_Item>();
    marker->layer_ = cell_layer + 2;
    marker->visible_ = false;
    view.marker_ = add_scene_item(std::move(marker));
  }
  return true;
}

void Tile_Scene::clear_monument_tool() {
  Monument_Tool_View& view = tool_.monument_;
  for (Z_Scene_Item* item : view.cells_) delete_scene_item(item);
  if (view.rotation_mark_) delete_scene_item(view.rotation_mark_);
  if (view.marker_) delete_scene_item(view.marker_);
  view.cells_.clear();
  view.cell_kinds_.clear();
  view.rotation_mark_ = nullptr;
  view.marker_ = nullptr;
  view.marker_kind_ = -1;
  view.mark_image_ = nullptr;
  view.floor_corner_ = {-1, -1};
  // The items refer to these pictures by plain pointer, so the pictures are freed only after the
  // items are deleted.
  view.pictures_.clear();
  tool_.tmpl_.reset();
}

bool Tile_Scene::rotate_template_tool() {
  Monument_Tool_View& view = tool_.monument_;
  if (tool_.tmpl_ && tool_.tmpl_->rotation_ != tool_.rotation_) {
    // The turned plan is built aside and swapped in only once it initialises. On failure the old
    // plan and its arrow stay.
    std::unique_ptr<Mn_Template> turned = make_mn_template();
    if (!turned->init(tool_.tmpl_->atom_, tool_.rotation_)) return false;
    tool_.tmpl_ = std::move(turned);
  }
  auto* mark = static_cast<Z_Rotation_Scene_Item*>(view.rotation_mark_);
  if (!mark) return true;
  // Two images serve four rotations: odd ones take the second image, and rotations 2 and 3 add a
  // half turn. Rotation 3 is thus mn_scene_arrow_2 turned by pi.
  const bool odd = tool_.rotation_ % 2 != 0;
  view.mark_image_ = odd ? "mn_scene_arrow_2" : "mn_scene_arrow_1";
  mark->angle_ = tool_.rotation_ >= 2 ? 3.1415f : 0.0f;
  // Without this each turn would lay another arrow over the former one.
  mark->clear_textures();
  const Game_Data* data = Game_Data::instance_;
  if (data && data->ui_texture_atom_) {
    const A_Ui_Texture& images = *data->ui_texture_atom_;
    if (const Z_Texture* arrow = ui_zoom_texture(odd ? images.mn_scene_arrow_2 : images.mn_scene_arrow_1))
      mark->add_texture_ref(arrow, {0, 0});
  }
  return true;
}

namespace {
// Replaces the item's picture and shows it at the tile, raised by the given level. The cast turns
// a negative kind into a huge index that fails the bound, so the item then has no picture but is
// still placed and made visible.
void show_in(Monument_Tool_View& view, Z_Scene_Item* item, int32_t kind, Z_Point tile, int32_t raise) {
  item->clear_textures();
  if (static_cast<size_t>(kind) < view.pictures_.size() && view.pictures_[static_cast<size_t>(kind)])
    item->add_texture_ref(view.pictures_[static_cast<size_t>(kind)].get(), {0, 0});
  item->position_ = grid_to_scene(tile) - Z_Point{0, raise};
  item->visible_ = true;
}
}  // namespace

// Refreshes the preview only when the target changes, remembered in tool_.hover_. What that holds
// depends on the tool: a grid corner for type 7, a scene point for type 10, a tile for the others.
// Code that changes the monument resets it to {-1, -1} and replays the move to force a refresh.
bool Tile_Scene::monument_tool_moved(Z_Point screen) {
  Monument_Tool_View& view = tool_.monument_;
  const int32_t type = tool_.type_;
  const Z_Point scene = tool_scene_point(screen);
  const Z_Point t = pick_tile(scene);

  if (type == 6 || type == 13) {
    if (!tile_at(t)) return false;
    if (t == tool_.hover_) return true;
    tool_.hover_ = t;
    std::vector<Area_Cell> cells;
    bool allowed = false;
    if (type == 6) {
      A_Mn* atom = tool_.atom_ && tool_.atom_->atom_inherits(AT_mn) ? static_cast<A_Mn*>(tool_.atom_) : nullptr;
      cells = area_cells(t, tool_.rotation_, atom);
      allowed = can_place_template(t, tool_.rotation_, atom);
    } else {
      Z_ASSERT_AS(tool_.tmpl_, "tool_.tmpl_");
      tool_.tmpl_->set_position(t);
      cells = plan_cells(*tool_.tmpl_);
      allowed = check_template();
    }
    for (size_t i = 0; i < view.cells_.size() && i < cells.size(); ++i) {
      // In an allowed area a border cell on taken ground still gets the taken colour, as a notice
      // only. In a refused one the whole border takes that colour and the inner cells the refused
      // one.
      int32_t kind;
      if (allowed)
        kind = cells[i].inner ? cell_inner : (can_place_piece(cells[i].pos) ? cell_border : cell_border_taken);
      else
        kind = cells[i].inner ? cell_refused : cell_border_taken;
      view.cell_kinds_[i] = kind;
      show_in(view, view.cells_[i], kind, cells[i].pos, 0);
    }
    if (view.rotation_mark_ && tool_.tmpl_) {
      const Z_Point size = tool_.tmpl_->size_;
      const Z_Point far = tile_walk(tile_walk(t, 6, size.x - 1), 0, size.y - 1);
      view.rotation_mark_->position_ = grid_to_scene(far) + Z_Point{104, 52};
      view.rotation_mark_->visible_ = true;
    }
    return true;
  }

  Z_ASSERT_AS(popup_, "popup_");
  Monument* monument = popup_->monument();
  Z_ASSERT_AS(monument, "popup_->monument()");
  const int32_t h = popup_->shown_level();
  if (type == 10) {
    if (scene == tool_.hover_) return true;
    tool_.hover_ = scene;
    // Null when the tool's atom is not a group; in that case monument_tool_held removes details
    // instead of setting them.
    A_Mn_Group* group =
        tool_.atom_ && tool_.atom_->atom_inherits(AT_mn_group) ? static_cast<A_Mn_Group*>(tool_.atom_) : nullptr;
    if (Monument_Popup* window = monument_window(popup_)) window->hover_detail(scene, group);
    return true;
  }
  const Z_Point c = screen_to_grid(scene);
  const Z_Point target = type == 7 ? c : t;
  if (target == tool_.hover_) return true;
  tool_.hover_ = target;
  int32_t kind = -1;
  Z_Point at = t;
  // A fitting edit shows its parts through the tiles; an empty preview leaves the marker in place.
  auto shows_cost = [monument] { return !monument->preview_.empty() || !monument->tool_price_.empty(); };
  std::vector<Z_Point> outline;
  if (type == 7) {
    // The last target's preview is dropped before the new one is tried, so that shows_cost()
    // speaks for this corner alone.
    monument->clear_step_cost();
    auto* floor = static_cast<A_Mn_Floor*>(tool_.atom_);
    if (monument->can_place_floor(floor, c, h)) monument->preview_floor_cost(floor, c, h);
    if (!shows_cost()) kind = floor_marker;
    at = grid_corner_tile(c, 2);
  } else if (type == 8) {
    monument->clear_step_cost();
    auto* group = static_cast<A_Mn_Group*>(tool_.atom_);
    A_Mn_Piece* piece = nullptr;
    Z_Point pos = t;
    int32_t rotation = tool_.rotation_;
    // Tried from the best fit down: a piece that can stand here gets a priced preview, one that
    // only snaps gets an outline at its snapped place, and any plain piece an outline under the
    // mouse. The bare marker is left for when none is found.
    if (monument->find_special_piece(group, pos, rotation, h, piece)) {
      Z_ASSERT_AS(rotation >= 0, "check_rotation >= 0");
      Z_ASSERT_AS(rotation < 4, "check_rotation < 4");
      Z_ASSERT_AS(piece, "piece");
      monument->preview_piece_cost(piece, pos, rotation, h);
    } else if (monument->find_snap_piece(group, pos, rotation, h, piece)) {
      // The snap edge meets its floors here, but the rest of the piece does not fit: outlined.
      outline = footprint_tiles(piece->size(rotation), pos);
    } else if (monument->find_plain_piece(group, piece)) {
      // Uses the mouse's tile and the tool's own rotation, because the searches above take pos and
      // rotation by reference and may have altered them.
      outline = footprint_tiles(piece->size(tool_.rotation_), t);
    } else if (!shows_cost()) {
      kind = piece_marker;
    }
  } else if (type == 9) {
    monument->clear_step_cost();
    // A floor is tried before a piece, so where both could go the preview shows the floor's
    // removal.
    if (monument->can_remove_floor(c, h))
      monument->preview_remove_floor_cost(c, h);
    else if (monument->can_remove_piece(t, h))
      monument->preview_remove_piece_cost(t, h);
    if (!shows_cost()) kind = removal_marker;
    at = grid_corner_tile(c, 2);
  } else if (type == 11) {
    kind = monument->floor_at(nullptr, nullptr, t, h) ? picker_found : picker_none;
  }
  // An outline is recorded as the piece marker, although kind is still -1 in that case.
  view.marker_kind_ = outline.empty() ? kind : piece_marker;
  if (view.marker_) {
    // One item carries the whole outline: the first tile sets its position, and the others are
    // added as pictures offset from that tile.
    if (!outline.empty()) {
      show_in(view, view.marker_, piece_marker, outline[0], h);
      const auto* picture = view.pictures_[static_cast<size_t>(piece_marker)].get();
      for (size_t k = 1; k < outline.size() && picture; ++k)
        view.marker_->add_texture_ref(picture, grid_to_scene(outline[k]) - grid_to_scene(outline[0]));
    } else if (kind == -1) {
      view.marker_->visible_ = false;
    } else {
      show_in(view, view.marker_, kind, at, h);
    }
  }
  return true;
}

bool Tile_Scene::monument_tool_held(Z_Point screen) {
  const int32_t type = tool_.type_;
  if (type < 7 || type > 10) return true;
  Z_ASSERT_AS(popup_, "popup_");
  Monument* monument = popup_->monument();
  Z_ASSERT_AS(monument, "popup_->monument()");
  const int32_t h = popup_->shown_level();
  const Z_Point scene = tool_scene_point(screen);
  const Z_Point t = pick_tile(scene);
  const Z_Point c = screen_to_grid(scene);
  const A_Locale* texts = Game_Data::instance_ ? Game_Data::instance_->locale_ : nullptr;
  auto refuse = [&] { show_message_value(screen, texts ? texts->mn_no_resources_msg : std::string()); };

  switch (type) {
    case 7: {
      // One floor per corner entered: holding still on a corner places nothing more.
      if (c == tool_.monument_.floor_corner_) return true;
      tool_.monument_.floor_corner_ = c;
      auto* floor = static_cast<A_Mn_Floor*>(tool_.atom_);
      if (monument->can_place_floor(floor, c, h)) {
        monument->preview_floor_cost(floor, c, h);
        // can_place_floor has already passed, so a failure here is reported as missing resources.
        if (monument->place_floor_tool(floor, c, h)) {
          monument->clear_step_cost();
        } else {
          refuse();
        }
      }
      // Forgetting the hovered target lets the replayed move past the unchanged-target check, so
      // the preview is worked out again for the monument as it now stands.
      tool_.hover_ = {-1, -1};
      replay_mouse_move();
      return true;
    }
    case 8: {
      if (!tile_at(t)) return true;
      auto* group = static_cast<A_Mn_Group*>(tool_.atom_);
      if (monument->atom_)
        for (A_Mn_Piece* piece : monument->atom_->specials_) {
          if (!piece || piece->group_special_ != group) continue;
          // A snapping piece looks for the rotation and offset that puts its edge on the floor.
          int32_t rotation = piece->snap_side_ ? -1 : tool_.rotation_;
          Z_Point pos = t;
          if (!monument->can_place_piece(piece, pos, rotation, h)) continue;
          Z_ASSERT_AS(rotation >= 0, "check_rotation >= 0");
          Z_ASSERT_AS(rotation < 4, "check_rotation < 4");
          monument->preview_piece_cost(piece, pos, rotation, h);
          // The first piece of the group that fits is the only one attempted. The loop ends after
          // it even when the placing is refused, so no other piece is tried in its place.
          if (monument->place_piece_tool(piece, pos, rotation, h)) {
            monument->clear_step_cost();
          } else if (messages_.empty() || tool_.monument_.floor_corner_ != t) {
            // One message per tile: the newest already stands there while the button is held.
            refuse();
            // For this tool the field holds the tile of the last refusal, not a grid corner. It is
            // reset on press and on release, so a new stroke may show the message again.
            tool_.monument_.floor_corner_ = t;
          }
          break;
        }
      tool_.hover_ = {-1, -1};
      replay_mouse_move();
      return true;
    }
    case 9: {
      monument->remove_tool(c, t, h);
      tool_.hover_ = {-1, -1};
      replay_mouse_move();
      return true;
    }
    default: {
      // The detail tool works on the part and slot the window hovers; nothing without one.
      Monument_Popup* window = monument_window(popup_);
      if (!window || !window->hover_part_ || window->hover_slot_ < 0) return true;
      Mn_Piece* part = window->hover_part_;
      const int32_t slot = window->hover_slot_;
      const A_Mn_Piece_Part* part_atom = part->get_atom();
      if (tool_.atom_ && tool_.atom_->atom_inherits(AT_mn_group)) {
        const auto* group = static_cast<const A_Mn_Group*>(tool_.atom_);
        // The slot comes from the hovering window, so it is checked against this part's own list
        // before indexing.
        if (!part_atom || static_cast<size_t>(slot) >= part_atom->detail_atoms_.size()) return true;
        for (A_Mn_Detail* detail : part_atom->detail_atoms_[static_cast<size_t>(slot)])
          if (detail && detail->group_detail_ == group) {
            // The button held over a pin reports again and again: a slot that already holds this
            // detail so turned is left alone, so one stroke pays for it once.
            const bool done = std::any_of(part->details_.begin(), part->details_.end(), [&](const Mn_Piece_Detail& d) {
              return d.slot == slot && d.detail == detail && d.rotation == tool_.rotation_;
            });
            if (!done) monument->set_detail(part, slot, detail, tool_.rotation_);
            break;
          }
      } else if (std::any_of(part->details_.begin(), part->details_.end(),
                             [slot](const Mn_Piece_Detail& d) { return d.slot == slot; })) {
        // Reached only when the slot holds a detail, so pressing on an empty slot changes nothing
        // on the part.
        monument->remove_detail(part, slot);
      }
      monument->mark_range_tiles();
      window->refresh_part_marks();
      return true;
    }
  }
}

bool Tile_Scene::monument_tool_released(Z_Point screen) {
  const int32_t type = tool_.type_;
  const Z_Point t = pick_tile(tool_scene_point(screen));
  if (type == 6) {
    A_Mn* atom = tool_.atom_ && tool_.atom_->atom_inherits(AT_mn) ? static_cast<A_Mn*>(tool_.atom_) : nullptr;
    if (!atom || !can_place_template(t, tool_.rotation_, atom)) return true;
    Monument* monument = create_monument(atom, t, tool_.rotation_, -1);
    Z_ASSERT_AS(monument, "monument");
    monument->update_range_tiles();
    open_monument_popup(monument);
    return true;
  }
  if (type == 13) {
    Z_ASSERT_AS(tool_.tmpl_, "tool_.tmpl_");
    // The plan is moved to the release point first, since check_template reads the position from
    // the plan itself.
    tool_.tmpl_->set_position(t);
    if (!tile_at(t) || !check_template()) return true;
    // The monument stands as the design was exported, turned with the map since.
    Monument* monument = create_monument(tool_.tmpl_->atom_->monument_, t, tool_.tmpl_->file_rotation_, -1);
    Z_ASSERT_AS(monument, "monument");
    Z_ASSERT_AS(!monument->tmpl_, "! tmpl_");
    // The tool's plan is empty from here on, so the monument had to be created from it before
    // this. It must also be attached before the window opens, because make_monument_window chooses
    // the window by tmpl_.
    monument->tmpl_ = std::move(tool_.tmpl_);
    monument->update_range_tiles();
    open_monument_popup(monument);
    set_tool(0, nullptr);
    return true;
  }
  if (type == 11) {
    Z_ASSERT_AS(popup_, "popup_");
    Monument* monument = popup_->monument();
    Z_ASSERT_AS(monument, "popup_->monument()");
    // A click outside the monument's range picks nothing but still counts as handled.
    if (!monument->in_monument_range(t)) return true;
    if (const Mn_Piece* part = monument->part_above(t, popup_->shown_level()); part && part->piece())
      popup_->pick_piece(part->piece()->atom, t);
    return true;
  }
  if (type >= 7 && type <= 10) {
    // Ends the stroke: the next press may place on the same corner again, and the window is
    // offered the result for its history. on_mouse_down cleared the monument's changed_ flag when
    // the stroke began.
    tool_.monument_.floor_corner_ = {-1, -1};
    if (Monument_Popup* window = monument_window(popup_)) window->push_history(false);
  }
  return true;
}
