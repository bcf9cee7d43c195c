// Placing buildings on the map and taking them off: the placement rules, the building and removing
// steps with price and refund, and the strips in which a building's picture is drawn.
#include <algorithm>
#include <cmath>

#include "buildings/agro.h"
#include "buildings/building.h"
#include "buildings/building_factory.h"
#include "buildings/building_kinds.h"
#include "buildings/mn_warehouse.h"
#include "buildings/hero.h"
#include "buildings/house.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "catalogues/a_audio.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "game/popup.h"
#include "media/z_audio_player.h"
#include "media/z_masque_var.h"
#include "monuments/monument.h"
#include "core/z_check.h"

namespace {
// The four directions that cross a tile's edge. The neighbour checks below step only in these, so
// a tile touching just at a corner never counts as a neighbour.
constexpr int32_t edge_directions[4] = {0, 2, 4, 6};

int32_t type_of(const A_Build_All* atom) { return atom->atom_type(); }

bool is_shrine_type(int32_t type) {
  return type == AT_build_shrine || type == AT_build_market || type == AT_build_shrine_anchorage;
}

// The closed i and j ranges of a tile rectangle in diagonal coordinates.
struct Diagonal_Rect {
  int32_t i0, i1, j0, j1;
};

// The two tiles may be given in either order, since each range is sorted by its own minimum and
// maximum.
Diagonal_Rect diagonal_rect(Z_Point near_tile, Z_Point far_tile) {
  const Z_Point a = to_manhattan_pos(near_tile);
  const Z_Point b = to_manhattan_pos(far_tile);
  return {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}

// Both ends belong to a range, so sharing a single row is enough: 0..2 and 2..4 overlap, while
// 0..2 and 3..4 lie side by side and do not.
bool overlap(const Diagonal_Rect& a, const Diagonal_Rect& b) {
  return a.i0 <= b.i1 && b.i0 <= a.i1 && a.j0 <= b.j1 && b.j0 <= a.j1;
}

// The footprint of rotated size at the anchor, widened by k tiles on every side.
Diagonal_Rect grown_footprint(Z_Point anchor, Z_Point size, int32_t k) {
  // The anchor is one corner of a footprint that runs size.x tiles along direction 6 and size.y
  // along direction 0. With size 2 by 3 and k = 1 the near tile lies one step along 3, and the far
  // one 3 steps along 6 and 4 along 0 from it, which covers 4 by 5 tiles.
  const Z_Point near_tile = tile_walk(anchor, 3, k);
  const Z_Point far_tile = tile_walk(tile_walk(near_tile, 6, size.x + 2 * k - 1), 0, size.y + 2 * k - 1);
  return diagonal_rect(near_tile, far_tile);
}

Z_Point rotated_size(const A_Build_All* atom, int32_t rotation) {
  // An odd rotation swaps the sides, so 2 by 3 becomes 3 by 2. This is for atoms about to be
  // placed; the code for standing buildings uses their own size_ as it is.
  return rotation % 2 != 0 ? Z_Point(atom->size_.y, atom->size_.x) : atom->size_;
}

bool all_corners_water(Tile_Scene& scene, Z_Point tile) {
  for (int32_t corner = 0; corner < 4; ++corner) {
    const Z_Point g = tile_grid_corner(tile, corner);
    // The bounds are tested before grid_at reads the point. A corner off the grid, or one with no
    // kind, makes the tile count as not all water.
    if (g.x < 0 || g.y < 0 || g.x >= scene.grid_x_ || g.y >= scene.grid_y_) return false;
    const A_Grid* kind = scene.grid_at(g).atom_;
    if (!kind || !kind->is_water_) return false;
  }
  return true;
}

// The refund of a removal: the price in single precision times 0.9, cut toward zero.
int32_t refund_of(int32_t price) { return static_cast<int32_t>(static_cast<float>(price) * 0.9f); }
}  // namespace

// Cuts the picture's width into strips from left to right without gap or overlap, each tied to one
// tile on the footprint's two front sides. Size 2 by 3 gives widths 52, 104, 52 and 52, together
// 260, which is 52 * (2 + 3).
std::vector<Border_Strip> building_border_positions(Z_Point anchor, Z_Point size) {
  Z_ASSERT_AS(size.x > 0, "size > 0");
  std::vector<Border_Strip> strips;
  strips.reserve(static_cast<size_t>(size.x + size.y - 1));
  Z_Point at = tile_walk(anchor, 6, size.x - 1);
  // A tile is 104 pixels wide and odd rows are shifted by half of that. A tile at x 3, y 5 starts
  // at (6 + 1) * 52 = 364.
  int32_t x0 = (2 * at.x + std::abs(at.y % 2)) * 52;
  for (int32_t i = 0; i < size.x - 1; ++i) {
    // Only the left half of these tiles gets a strip, as the next tile's picture begins 52 pixels
    // further right and takes over from there.
    strips.push_back({at, x0, x0 + 52});
    x0 += 52;
    at = tile_step(at, 2);
  }
  // The anchor is the corner where both sides meet, so it alone gets a strip of the full tile
  // width.
  strips.push_back({anchor, x0, x0 + 104});
  x0 += 104;
  at = anchor;
  for (int32_t j = 0; j < size.y - 1; ++j) {
    at = tile_step(at, 0);
    // On this side the strip is the tile's right half, because the left half is already covered by
    // the strip before it.
    strips.push_back({at, x0, x0 + 52});
    x0 += 52;
  }
  return strips;
}

// Answers only for money, guide, shrine reach and monument store. Occupied tiles and the ground
// are judged in judge_placement.
bool Tile_Scene::can_place(A_Build_All* atom, Z_Point pos, int32_t rotation) const {
  return place_refusal(atom, pos, rotation) == Placement_Refusal::none;
}

Placement_Refusal Tile_Scene::place_refusal(A_Build_All* atom, Z_Point pos, int32_t rotation) const {
  // Only a balance already below zero refuses; the price is not compared with it. With 5 in hand a
  // building for 100 still goes through and leaves -95, and the next one is refused.
  if (!is_loading() && game_.money_ < 0) return Placement_Refusal::money;
  // While the guide's building pages run, only the page's building goes, and only where it says.
  if (guide_manager_.limits_placing() && !guide_manager_.allows_placing(atom, pos)) return Placement_Refusal::guide;
  // The reach applies only while a popup is open, and it is measured from that popup's building,
  // which must be a shrine. The footprints have to overlap once the shrine's is widened by
  // agro_reach, so one tile of the agro inside the reach is enough.
  if (atom->atom_inherits(AT_build_agro) && popup_) {
    Building* source = popup_->source();
    Z_ASSERT_AS(source && source->get_atom()->atom_inherits(AT_build_shrine),
                "popup_->source()->get_atom()->atom_inherits(AT_build_shrine)");
    if (!overlap(grown_footprint(source->pos_, source->size_, agro_reach),
                 grown_footprint(pos, rotated_size(atom, rotation), 0)))
      return Placement_Refusal::shrine_reach;
  }
  if (atom->atom_inherits(AT_build_mn_warehouse) && popup_) {
    // The popup may hold a monument or only a template of one; the checks below treat both alike.
    const Monument* monument = popup_->monument() ? popup_->monument() : popup_->monument_tmpl();
    Z_ASSERT_AS(monument, "popup_->monument() || popup_->monument_tmpl()");
    // One store per monument: a drag over several allowed tiles places the first only.
    if (monument->warehouse()) return Placement_Refusal::site_store;
    Z_Point area = monument->atom_ && monument->atom_->category_ ? monument->atom_->category_->max_size_ : Z_Point{};
    if (monument->rotation_ % 2 != 0) area = {area.y, area.x};
    // Widening the monument's area by one tile lets the store stand inside it or directly against
    // it, corners included. One tile further away is refused.
    if (!overlap(grown_footprint(monument->pos_, area, 1), grown_footprint(pos, rotated_size(atom, rotation), 0)))
      return Placement_Refusal::site_store;
  }
  return Placement_Refusal::none;
}

// Gives the bare number of the verdict: 0 for refused, 1 for free ground, 2 for taking the place
// of what stands there.
int32_t Tile_Scene::free2build(A_Build_All* atom, Z_Point pos, int32_t rotation) const {
  return judge_placement(atom, pos, rotation).allowed;
}

Placement_Verdict Tile_Scene::judge_placement(A_Build_All* atom, Z_Point pos, int32_t rotation) const {
  // This must come first, since place_refusal reads the atom without a check of its own.
  if (!atom) return {0, Placement_Refusal::outside};
  if (const Placement_Refusal refusal = place_refusal(atom, pos, rotation); refusal != Placement_Refusal::none)
    return {0, refusal};
  // Replacements are settled before the footprint is examined, as the loop below would refuse the
  // occupied tile they are meant for.
  if (crossing_variant(atom, pos) || replacement_variant(atom, pos)) return {2, Placement_Refusal::none};
  const Tile* anchor = tile_at(pos);
  // One decor may take the place of a different decor. The same decor again falls through to the
  // ordinary rules, so a drag does not rebuild it.
  if (atom->atom_inherits(AT_build_decor) && anchor && anchor->building_ &&
      anchor->building_->atom_->atom_inherits(AT_build_decor) && anchor->building_->atom_ != atom)
    return {2, Placement_Refusal::none};

  const Z_Point size = rotated_size(atom, rotation);
  for (Z_Point p : footprint_tiles(size, pos)) {
    const Tile* tile = tile_at(p);
    if (!tile) return {0, Placement_Refusal::outside};
    if (tile->building_ && !tile->building_->is_build_free()) return {0, Placement_Refusal::taken};
    if (tile->monument_) return {0, Placement_Refusal::taken};
  }
  for (int32_t i = 0; i <= size.x; ++i)
    for (int32_t j = 0; j <= size.y; ++j) {
      // A footprint has one more grid corner than tiles along each side, so 2 by 3 tiles have 12
      // corners to test. Taking corner 2 of each walked tile visits every shared corner once,
      // though the walk then runs one tile past the footprint.
      const Z_Point g = tile_grid_corner(tile_walk(tile_walk(pos, 6, i), 0, j), 2);
      if (g.x < 0 || g.y < 0 || g.x >= grid_x_ || g.y >= grid_y_) return {0, Placement_Refusal::outside};
      const A_Grid* kind = grid_at(g).atom_;
      // The offset counts along the footprint as already turned, and the rotation goes with it so
      // that the atom can relate the corner to its own layout.
      if (!kind || !atom->subsoil_allows({i, j}, rotation, *kind)) return {0, Placement_Refusal::ground};
    }
  return {1, Placement_Refusal::none};
}

// Finds the bridge that stands for a path laid on a channel or a channel laid on a path. It
// matches both exact atoms, so each pairing needs its own bridge; without one the result is null
// and the tile is judged as taken.
A_Build_Irrig_Bridge* Tile_Scene::crossing_variant(A_Build_All* atom, Z_Point pos) const {
  if (!atom || (type_of(atom) != AT_build_path && type_of(atom) != AT_build_irrig)) return nullptr;
  const Tile* anchor = tile_at(pos);
  if (!anchor || !anchor->building_) return nullptr;
  for (int32_t d : edge_directions) {
    const Tile* next = tile_at(tile_step(pos, d));
    // A bridge on any of the four edge neighbours rules out another one here, so crossings made
    // this way never lie edge to edge.
    if (next && next->building_ && type_of(next->building_->atom_) == AT_build_irrig_bridge) return nullptr;
  }
  const A_Build_All* existing = anchor->building_->atom_;
  const bool path_over_channel = type_of(atom) == AT_build_path && type_of(existing) == AT_build_irrig;
  const bool channel_over_path = type_of(atom) == AT_build_irrig && type_of(existing) == AT_build_path;
  if (!path_over_channel && !channel_over_path) return nullptr;
  const A_Build_All* path = path_over_channel ? atom : existing;
  const A_Build_All* channel = path_over_channel ? existing : atom;
  std::vector<A_Build_Irrig_Bridge*> bridges;
  Game_Data::instance_->atom_system_.active_atoms_of(bridges);
  for (A_Build_Irrig_Bridge* bridge : bridges)
    if (bridge->irrig_ == channel && bridge->path_ == path) return bridge;
  return nullptr;
}

// Only a path can replace something here. Over a different path the answer is the atom itself,
// over a bridge it is the bridge with the new path and the same channel, and null means there is
// nothing to change.
A_Build_All* Tile_Scene::replacement_variant(A_Build_All* atom, Z_Point pos) const {
  if (!atom || type_of(atom) != AT_build_path) return nullptr;
  const Tile* anchor = tile_at(pos);
  if (!anchor || !anchor->building_) return nullptr;
  A_Build_All* existing = anchor->building_->atom_;
  if (type_of(existing) == AT_build_path) return existing != atom ? atom : nullptr;
  if (type_of(existing) != AT_build_irrig_bridge) return nullptr;
  const A_Build_Irrig* channel = static_cast<A_Build_Irrig_Bridge*>(existing)->irrig_;
  std::vector<A_Build_Irrig_Bridge*> bridges;
  Game_Data::instance_->atom_system_.active_atoms_of(bridges);
  for (A_Build_Irrig_Bridge* bridge : bridges)
    if (bridge->path_ == atom && bridge->irrig_ == channel) return bridge == existing ? nullptr : bridge;
  return nullptr;
}

bool Tile_Scene::can_remove(const Building* building) const {
  // While the guide limits placing, removal is refused altogether, even in the editor. Outside
  // that, the editor may take off buildings that are not removable, but not nature grid ones.
  if (guide_manager_.limits_placing()) return false;
  if (!building) return false;
  if (!building->is_removable() && !editor_) return false;
  return !building->atom_->atom_inherits(AT_build_nature_grid);
}

bool Tile_Scene::has_road_access(const Building* building) {
  // This form has no scene of its own and asks the one tscene() returns. A null building or no
  // scene counts as no access.
  if (!building || !tscene()) return false;
  return tscene()->has_road_access(building->pos_, building->size_);
}

bool Tile_Scene::has_road_access(Z_Point pos, Z_Point size) const {
  const Tile_Scene& scene = *this;
  // The four sides in turn, each walk starting where the last would have gone on, one step along
  // the new side, so that the corner tiles are never looked at.
  struct Side {
    int32_t length;
    int32_t direction;
  };
  // The walk circles the footprint just outside it, and a size of 2 by 3 looks at 3 + 2 + 3 + 2 =
  // 10 tiles.
  const Side sides[4] = {{size.y, 0}, {size.x, 6}, {size.y, 4}, {size.x, 2}};
  Z_Point at = tile_step(pos, 2);
  for (int32_t s = 0; s < 4; ++s) {
    if (s > 0) at = tile_step(at, sides[s].direction);
    for (int32_t k = 0; k < sides[s].length; ++k) {
      if (k > 0) at = tile_step(at, sides[s].direction);
      // The way bits say what the tile's building is, without reading the tile and the building.
      const int32_t way = scene.tile_way(at);
      // The test for a positive value matters, because a negative number such as -1 has the road
      // bit set too.
      if (way > 0 && (way & tile_way_road) != 0) return true;
    }
    // This extra step lands on the corner tile, and the first step of the next side leaves it
    // again without a look.
    at = tile_step(at, sides[s].direction);
  }
  return false;
}

// Each money event is shown once a map, in the mission's order.
void Tile_Scene::apply_money_rule() {
  // The events are used up one per call that finds the balance below zero, whether after building
  // or after removing. With three events, the fourth such call finds index 3 and shows nothing.
  if (editor_ || game_.money_ >= 0 || !mission_) return;
  const std::vector<A_Event*>& events = mission_->money_events_;
  if (game_.money_event_index_ < 0 || static_cast<size_t>(game_.money_event_index_) >= events.size()) return;
  add_floating_item(events[static_cast<size_t>(game_.money_event_index_)], 5, nullptr);
  ++game_.money_event_index_;
}

namespace {

void mark_on_minimap(Tile_Scene& scene, const std::vector<Z_Point>& tiles) {
  scene.screens_->tiles_changed(tiles, Map_Screens::Redraw::next_frame);
}

void play(Tile_Scene& scene, int32_t A_Audio::*which) {
  if (!Game_Data::instance_ || !Game_Data::instance_->audio_atom_) return;
  const Z_Sample* sample = Game_Data::instance_->audio_sample(Game_Data::instance_->audio_atom_->*which);
  // A play_sample hook takes precedence over the audio player, and with neither set the sound is
  // dropped silently.
  if (ui_services.play_sample)
    ui_services.play_sample(sample, scene.tick_counter_);
  else if (ui_services.audio_player)
    ui_services.audio_player->play_sample(sample, scene.tick_counter_);
}

// The neighbours of a changed road see whether they still touch one.
void refresh_road_neighbours(Tile_Scene& scene, Z_Point pos) {
  // Runs after the tile's building and way bits have changed, so has_road_access already gives the
  // new answer, both when a road is laid and when one is taken off.
  for (int32_t d : edge_directions) {
    const Tile* tile = scene.tile_at(tile_step(pos, d));
    Building* other = tile ? tile->building_ : nullptr;
    if (!other) continue;
    const int32_t type = type_of(other->atom_);
    if (is_road_building(other)) {
      // A read map refreshes every building's picture once, as its play begins.
      if (!scene.is_loading()) other->refresh_graphics();
    } else if (type == AT_build_warehouse) {
      auto* store = static_cast<Warehouse*>(other);
      store->update_overlay_sprite(&store->alert_, !Tile_Scene::has_road_access(store), false);
    } else if (type == AT_build_mn_warehouse) {
      auto* store = static_cast<Mn_Warehouse*>(other);
      store->update_overlay_sprite(&store->alert_, !Tile_Scene::has_road_access(store), false);
    } else if (type == AT_build_shrine || type == AT_build_market || type == AT_build_shrine_anchorage) {
      static_cast<Shrine*>(other)->update_status_flags(SAK_path);
    } else if (type == AT_build_house && !scene.game_.clearing_) {
      // The road alert follows the road; the pollution and amenity alert stays as it shows.
      auto* house = static_cast<House*>(other);
      // Bit 1 stands for the missing road and bit 2 for the alert carried over. A house without a
      // road whose other alert is on gets 3.
      house->update_status_icons((Tile_Scene::has_road_access(house) ? 0 : 1) | (house->pollamen_alert_ ? 2 : 0),
                                 false);
    }
  }
}

void refresh_kind_neighbours(Tile_Scene& scene, Z_Point pos, int32_t type_a, int32_t type_b) {
  if (scene.is_loading()) return;
  for (int32_t d : edge_directions) {
    const Tile* tile = scene.tile_at(tile_step(pos, d));
    Building* other = tile ? tile->building_ : nullptr;
    if (other && (type_of(other->atom_) == type_a || type_of(other->atom_) == type_b)) other->refresh_graphics();
  }
}

void transport_notice(Tile_Scene& scene, Z_Point pos) {
  int32_t roads = 0;
  for (int32_t d : edge_directions) {
    const Tile* tile = scene.tile_at(tile_step(pos, d));
    if (tile && is_road_building(tile->building_)) ++roads;
  }
  // With two or more road neighbours the notice is a general one, with -1 in place of a transport
  // id. Otherwise each storage building at an edge gets its own notice with its id, and a shrine
  // type is passed along as well.
  if (roads >= 2) {
    scene.game_.notify_transport(5, -1, nullptr);
    return;
  }
  for (int32_t d : edge_directions) {
    const Tile* tile = scene.tile_at(tile_step(pos, d));
    Building* other = tile ? tile->building_ : nullptr;
    if (!other || !other->is_storage()) continue;
    scene.game_.notify_transport(6, other->transport_id(), is_shrine_type(type_of(other->atom_)) ? other : nullptr);
  }
}

// The footprint with a ring of one tile around it, the tiles that exist.
std::vector<Z_Point> grown_tiles(Z_Point pos, Z_Point size) {
  // One step along 3 moves the anchor out to the ring's corner, the same step grown_footprint
  // takes. A single tile gives 3 by 3.
  return footprint_tiles({size.x + 2, size.y + 2}, tile_step(pos, 3));
}
}  // namespace

// Carries out a placement without judging it, so a caller that needs the rules must ask
// judge_placement first. It removes what stands there, takes the price, sets the tiles and only
// then tells neighbours, caches and guide, which read the new state.
Building* Tile_Scene::build(A_Build_All* atom, Z_Point pos, int32_t rotation, int32_t id) {
  Z_ASSERT_AS(tile_at(pos), "tile(pos)");
  // The inner call gets a bridge atom, for which neither variant function finds anything, so the
  // recursion goes one level deep.
  if (A_Build_Irrig_Bridge* bridge = crossing_variant(atom, pos)) return build(bridge, pos, rotation, id);
  if (A_Build_All* variant = replacement_variant(atom, pos)) {
    // One road takes another's place, so neighbours keep their access. The flag holds back the
    // road refresh, cache clearing and transport notice, both in remove_building below and in the
    // rest of this call.
    refresh_neighbours_ = false;
    if (variant != atom) return build(variant, pos, rotation, id);
  }

  const Z_Point size = rotated_size(atom, rotation);
  const std::vector<Z_Point> footprint = footprint_tiles(size, pos);
  for (Z_Point p : footprint) {
    Tile* tile = tile_at(p);
    // Removing a building clears all of its tiles, so one that covers several tiles of the
    // footprint is removed and refunded once. The refund is paid before the new price is taken.
    if (tile && tile->building_) remove_building(tile->building_, false);
    if (tile && all_corners_water(*this, p)) navy_cache_.clear();
  }

  if (!is_loading()) {
    game_.add_money(-atom->price_);
    apply_money_rule();
  }

  Building* building = create_building(atom, pos, rotation, game_, id);
  if (atom->atom_inherits(AT_build_agro) && popup_) {
    Building* source = popup_->source();
    Z_ASSERT_AS(source && source->get_atom()->atom_inherits(AT_build_shrine),
                "popup_->source()->get_atom()->atom_inherits(AT_build_shrine)");
    // This is the same shrine whose reach place_refusal measured, so the popup must stay open from
    // the check to the building.
    static_cast<Shrine*>(source)->attach_agro(static_cast<Agro*>(building));
  }
  // A read map refreshes every building's picture once, as its play begins.
  if (!is_loading()) building->refresh_graphics();
  // Keeps the tallest overhang seen, and top_sprite_reach uses it to decide how many rows to
  // search. A picture 200 high gives 148, and with a usual top of 52 that means (148 + 52 + 52) /
  // 26 + 2 = 11 rows.
  if (const Mode_Masque* masque = lookup_masque(atom->masque(rotation)))
    sprite_overhang_ = std::max(sprite_overhang_, masque->size.y - 52);
  for (Z_Point p : footprint) {
    Tile* tile = tile_at(p);
    Z_ASSERT_AS(tile && !tile->building_, "! building_");
    // The pointer is set before mark_tile_way, because the way bits describe the building on the
    // tile.
    tile->building_ = building;
    mark_tile_way(p);
  }
  // A read map sets every tile's transition once, as its play begins.
  if (!is_loading())
    for (Z_Point p : grown_tiles(pos, size))
      if (Tile* tile = tile_at(p)) tile->update_transition();
  building->relink_tiles();
  if (!is_loading()) mark_on_minimap(*this, footprint);

  const int32_t type = type_of(building->atom_);
  const bool road = is_road_building(building);
  if (refresh_neighbours_ && road) refresh_road_neighbours(*this, pos);
  if (refresh_neighbours_ && (type == AT_build_irrig || type == AT_build_irrig_bridge))
    refresh_kind_neighbours(*this, pos, AT_build_irrig, AT_build_irrig_bridge);
  if (type == AT_build_pasture) refresh_kind_neighbours(*this, pos, AT_build_pasture, AT_build_pasture);
  if (refresh_neighbours_ && road) {
    path_cache_.clear();
    game_.shrines_pending_ = true;
  }
  if (type == AT_build_warehouse || type == AT_build_mn_warehouse) game_.shrines_pending_ = true;
  if (popup_) popup_->on_building_changed(building->atom_);
  if (refresh_neighbours_ && road) transport_notice(*this, pos);
  if (type == AT_build_path || type == AT_build_irrig_bridge || building->atom_->hide_grass_) invalidate_ground();
  if (!is_loading()) play(*this, &A_Audio::building_builded_);
  // The flag is switched back on only here, after the last step that reads it. A replacement
  // through the inner call ends here as well, so the next build starts with refreshing on.
  refresh_neighbours_ = true;
  guide_manager_.on_building_placed();
  if (!is_loading()) guide_manager_.on_placed(building->atom_->name());
  building->on_add();
  return building;
}

// Every tile of the footprint must still hold a building. The object is deleted at the end, so
// callers must not use the pointer afterwards. Building over something passes false for the sound,
// so only the building sound is heard.
void Tile_Scene::remove_building(Building* building, bool play_sound) {
  Z_ASSERT_AS(building, "building");
  const Z_Point pos = building->pos_;
  const std::vector<Z_Point> footprint = footprint_tiles(building->size_, pos);
  for (Z_Point p : footprint) {
    Tile* tile = tile_at(p);
    Z_ASSERT_AS(tile && tile->building_, "building_");
    tile->building_ = nullptr;
    mark_tile_way(p);
    // An x of -1 marks a tile with no picture to draw, and top_sprite_reach skips such tiles.
    tile->building_render_size_ = {-1, -1};
    if (all_corners_water(*this, p)) navy_cache_.clear();
  }
  if (!is_loading()) {
    game_.add_money(refund_of(building->atom_->price_));
    apply_money_rule();
  }
  for (Z_Point p : grown_tiles(pos, building->size_))
    if (Tile* tile = tile_at(p)) tile->update_transition();
  if (!is_loading()) mark_on_minimap(*this, footprint);
  // The popup must go before the building does, or it would keep a pointer to a deleted object.
  if (popup_ && popup_->source() == building) close_popup();

  const int32_t type = type_of(building->atom_);
  const bool road = is_road_building(building);
  if (refresh_neighbours_ && road) {
    path_cache_.clear();
    game_.shrines_pending_ = true;
  }
  if (type == AT_build_warehouse || type == AT_build_mn_warehouse) {
    // Every caravan job of every shrine drops each stop inside the store's footprint, whichever
    // tile of it the stop names; a job out on the route is called back with its load.
    for (const auto& [id, shrine] : game_.shrines_) {
      for (Hero* hero : shrine->heroes_) {
        if (!hero || hero->get_atom()->atom_type() != AT_hero_caravan) continue;
        std::vector<Z_Point>& stops = hero->checkpoints_;
        const size_t before = stops.size();
        // Going from the back keeps the indices still to be visited valid after an erase, and an
        // empty list ends the loop at once.
        for (size_t k = stops.size(); k-- > 0;)
          if (std::find(footprint.begin(), footprint.end(), stops[k]) != footprint.end())
            stops.erase(stops.begin() + static_cast<std::ptrdiff_t>(k));
        // Jobs that lost no stop are left alone, so their heroes carry on undisturbed.
        if (stops.size() != before) hero->notify_shrine(false);
      }
    }
    game_.shrines_pending_ = true;
  }
  if (popup_) popup_->on_building_changed(building->atom_);
  if (refresh_neighbours_ && road) refresh_road_neighbours(*this, pos);
  if (refresh_neighbours_ && (type == AT_build_irrig || type == AT_build_irrig_bridge))
    refresh_kind_neighbours(*this, pos, AT_build_irrig, AT_build_irrig_bridge);
  if (type == AT_build_pasture) refresh_kind_neighbours(*this, pos, AT_build_pasture, AT_build_pasture);
  if (refresh_neighbours_ && road) transport_notice(*this, pos);
  if (type == AT_build_path || type == AT_build_irrig_bridge || building->atom_->hide_grass_) invalidate_ground();
  if (!is_loading() && play_sound) play(*this, &A_Audio::building_removed_);
  // These three steps come last and in this order: everything above still reads the building, and
  // on_remove needs the object alive.
  game_.unregister_building(building);
  building->on_remove();
  delete building;
}
