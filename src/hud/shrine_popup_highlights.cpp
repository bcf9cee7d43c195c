// What the shrine window shows on the map: a job's route with its numbered checkpoints, a work
// area, the tinted buildings; the route editing through the pages' buttons and the map's events.
#include <allegro5/allegro.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "buildings/agro.h"
#include "buildings/building.h"
#include "buildings/hero_caravan.h"
#include "catalogues/a_ui_texture.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "data/z_atom_types.h"
#include "defs/a_build_all.h"
#include "defs/a_hero_all.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "hud/shrine_popup.h"
#include "media/z_item_scene.h"
#include "media/z_masque_var.h"
#include "sets/game_data.h"

namespace {
// The four numbers are red, green, blue and alpha.
constexpr ALLEGRO_COLOR house_beside_route{0.7f, 1.0f, 0.7f, 0.9f};
// Tints for a caravan's stops, picked in highlight_route by what the warehouse does with the
// caravan's goods: takes them, gives them, or neither. The last is grey with alpha 0.45 against
// 1.0 for the other two.
constexpr ALLEGRO_COLOR stop_takes{0.6f, 1.0f, 0.6f, 1.0f};
constexpr ALLEGRO_COLOR stop_gives{1.0f, 0.6f, 0.6f, 1.0f};
constexpr ALLEGRO_COLOR stop_idle{0.7f, 0.7f, 0.7f, 0.45f};
constexpr ALLEGRO_COLOR served_by_transport{0.55f, 0.88f, 1.0f, 0.9f};
constexpr int32_t transport_radius = 7;

using Tile_Set = std::set<Z_Point, bool (*)(const Z_Point&, const Z_Point&)>;
// Orders tiles by row, then by column, so (5, 1) comes before (0, 2). Two equal points compare
// false both ways, which lets the sets below drop duplicates, and walking such a set goes through
// the map row by row.
bool row_order(const Z_Point& a, const Z_Point& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }
// A default-built Tile_Set would hold a null comparison pointer and crash on its first comparison,
// so sets are made through here.
Tile_Set tile_set() { return Tile_Set(row_order); }

// Null while there is no game data; callers test the result before reading a picture from it.
const A_Ui_Texture* ui() {
  const Game_Data* data = Game_Data::instance_;
  return data ? data->ui_texture_atom_ : nullptr;
}

// A zoom picture of the interface record: its id names a start-up zoom image.
const Z_Texture* zoom_picture(int32_t A_Ui_Texture::*member) {
  const A_Ui_Texture* textures = ui();
  return textures ? lookup_zoom_texture(textures->*member) : nullptr;
}

// The exact kind, without its parents; refresh_route_highlight uses atom_inherits where derived
// kinds count too.
int32_t type_of(const Hero* hero) { return hero->get_atom()->atom_type(); }

}  // namespace

// With three neighbours in the band (11, 7, 14, 13) one side is open and gets an edge piece. With
// two adjacent neighbours (3, 6, 12, 9) the tile is a corner. For example 11 = 1 + 2 + 8 lacks
// only 4, so the open side is direction 4 and the frame is 0. A tile with a single neighbour also
// falls to -1.
int32_t route_outline_frame(int32_t bits) {
  switch (bits) {
    case 11:
      return 0;
    case 7:
      return 1;
    case 14:
      return 2;
    case 13:
      return 3;
    case 3:
      return 4;
    case 6:
      return 5;
    case 12:
      return 6;
    case 9:
      return 7;
    default:
      return -1;
  }
}

// Each run adds its start but not its end, since the end is the start of the next run; the final
// point is added after the loop. So (0,0), (3,0), (3,2) gives (0,0), (1,0), (2,0), (3,0), (3,1),
// (3,2), with the corner present once. A path of one point gives that point, an empty path gives
// nothing.
std::vector<Z_Point> expand_path(const std::vector<Z_Point>& path) {
  std::vector<Z_Point> out;
  for (size_t k = 0; k + 1 < path.size(); ++k) {
    const Z_Point a = path[k];
    const Z_Point b = path[k + 1];
    // Equal neighbours have no direction between them, so a repeated turning point is skipped
    // before one is asked for.
    if (a == b) continue;
    const int32_t d = tile_quadrant_direction(a, b);
    // The path's corners lie on straight lines; the walk is bounded in case two do not.
    Z_Point t = a;
    for (int32_t guard = 0; t != b && guard < 100000; ++guard) {
      out.push_back(t);
      t = tile_step(t, d);
    }
  }
  if (!path.empty()) out.push_back(path.back());
  return out;
}

// ---- Highlights ----

void Shrine_Popup::clear_highlights() {
  // Also resets highlight_slot_ and highlight_goods_, so a caller that wants to draw the same
  // thing again must read them first, as update_highlights does.
  Tile_Scene* map = tscene();
  for (Z_Scene_Item* item : highlight_items_)
    if (map) map->delete_scene_item(item);
  highlight_items_.clear();
  if (map)
    for (const int32_t index : tinted_buildings_) {
      // Undoes the packing x + width * y with the map's present width. The building is looked up
      // again through its tile, not kept as a pointer, so one that has been removed since is
      // skipped.
      const Tile* tile = map->tile_at({index % map->tile_x_, index / map->tile_x_});
      if (tile && tile->building_) tile->building_->set_tint(Building::untinted);
    }
  tinted_buildings_.clear();
  highlight_slot_ = -1;
  highlight_goods_ = -1;
}

void Shrine_Popup::update_highlights() {
  // At most one of the two is meant to be set: a slot whose area or route is shown, or the goods
  // whose range is shown.
  if (highlight_slot_ != -1) {
    Hero* hero = shrine_->get_hero(highlight_slot_);
    if (!hero) return;
    switch (type_of(hero)) {
      case AT_hero_transport:
      case AT_hero_farmer:
      case AT_hero_shepherd:
        clear_highlights();
        show_work_area(hero);
        break;
      case AT_hero_service:
      case AT_hero_caravan:
        clear_highlights();
        highlight_route(hero);
        break;
      default:
        break;
    }
  } else if (highlight_goods_ != -1) {
    // Copied because clear_highlights sets the field back to -1 before show_agro_ranges needs it.
    const int32_t goods = highlight_goods_;
    clear_highlights();
    show_agro_ranges(goods);
  }
}

// Adds to what is already on the map, so callers run clear_highlights first. On the way out it
// records the slot, which is what lets update_highlights draw the area again later.
void Shrine_Popup::show_work_area(Hero* hero) {
  Tile_Scene* map = tscene();
  const A_Ui_Texture* textures = ui();
  if (!map || !hero) return;
  const int32_t type = type_of(hero);
  if (type == AT_hero_transport) {
    std::unique_ptr<Z_Scene_Item> frame = make_footprint_item(shrine_->get_atom(), shrine_->rotation_);
    frame->position_ = grid_to_scene(shrine_->pos_);
    highlight_items_.push_back(map->add_scene_item(std::move(frame)));
    map->range_items(
        shrine_->pos_, shrine_->size_, transport_radius,
        {AT_build_shrine, AT_build_shrine_anchorage, AT_build_market, AT_build_warehouse, AT_build_mn_warehouse},
        served_by_transport, tinted_buildings_, true);
  } else if ((type == AT_hero_farmer || type == AT_hero_shepherd) && textures) {
    // One scene item carries the pictures of the whole band. It stands at the shrine's position,
    // so each picture is added at its tile's scene position minus that origin.
    auto area = std::make_unique<Z_Scene_Item>();
    const Z_Point origin = grid_to_scene(shrine_->pos_);
    area->position_ = origin;
    for (const Frame_Tile& band : area_frame_positions(shrine_->pos_, shrine_->size_)) {
      const Tile* tile = map->tile_at(band.tile);
      // The band around a shrine near the map's edge can name places that have no tile.
      if (!tile) continue;
      const Building* b = tile->building_;
      // The cast to Agro is valid only after the atom_inherits test before it. A field belonging
      // to another shrine counts as empty here.
      const bool own =
          b && b->get_atom()->atom_inherits(AT_build_agro) && static_cast<const Agro*>(b)->shrine_ == shrine_;
      area->add_texture_ref(ui_masque_picture(own ? textures->range_agro : textures->range_agro_empty, band.code),
                            grid_to_scene(band.tile) - origin);
    }
    highlight_items_.push_back(map->add_scene_item(std::move(area)));
  }
  highlight_slot_ = shrine_->hero_index(hero);
}

/*
 * A route is drawn from the same paths the walker will take: segment by segment from the shrine
 * through every checkpoint and back, each segment a path of the map's path cache expanded to every
 * tile. A segment without a way ends the route there: what came before is drawn, and the marks of
 * every checkpoint still show so the player sees where the route breaks.
 *
 * A service route also shows the band of tiles its walker passes beside (the range): every
 * neighbour of a tile walked, outlined on its outer sides, with each house in it tinted. A caravan
 * route tints its stops by what they do with the caravan's goods.
 */
void Shrine_Popup::highlight_route(Hero* hero) {
  // Like show_work_area it adds to the map, so callers clear first. It also changes state: the
  // job's stored route is recomputed and the page's outdated mark is taken off.
  Z_ASSERT_AS(hero, "hero");
  const int32_t type = type_of(hero);
  if (type != AT_hero_service && type != AT_hero_caravan) Z_ASSERT_MSG("Wrong hero type");
  // Leaves before highlight_slot_ is set, so after the last checkpoint is removed nothing is shown
  // and later map changes have nothing to draw again.
  if (hero->checkpoints_.empty()) return;
  Tile_Scene* map = tscene();
  if (!map) return;
  const std::vector<Z_Point>& checkpoints = hero->checkpoints_;
  const size_t n = checkpoints.size();
  // The sets keep each tile once however often the walker crosses it: route holds a service walk
  // without its stops, range the band beside it, carried a caravan's way, visited the walked tiles
  // including stops.
  Tile_Set route = tile_set();
  Tile_Set range = tile_set();
  Tile_Set carried = tile_set();
  Tile_Set visited = tile_set();
  std::vector<Z_Point> stops;
  // Returns the turning points of the way, or an empty vector when the path cache finds none;
  // callers take empty as the break in the route.
  const auto path_between = [&](Z_Point from, Z_Point to, int32_t a, int32_t b) {
    std::vector<Z_Point> path;
    map->path_cache_.find_path(from, to, a, b, &path, nullptr, 0);
    return path;
  };
  // Colouring and recording go together: clear_highlights can restore only buildings whose anchor
  // index is in tinted_buildings_.
  const auto tint = [&](Building* building, ALLEGRO_COLOR colour) {
    building->set_tint(colour);
    tinted_buildings_.insert(building->pos_.x + map->tile_x_ * building->pos_.y);
  };

  if (type == AT_hero_service) {
    // Filled at once with the whole list, so a service route's marks show even past a segment that
    // has no way.
    stops = checkpoints;
    const Tile_Set stop_set = [&] {
      Tile_Set set = tile_set();
      set.insert(stops.begin(), stops.end());
      return set;
    }();
    // n checkpoints make n + 1 segments. With two, j = 0 runs from the shrine to the first, j = 1
    // from the first to the second, and j = 2 from the second back to the shrine.
    for (size_t j = 0; j <= n; ++j) {
      const Z_Point from = j == 0 ? shrine_->pos_ : checkpoints[j - 1];
      const Z_Point to = j == n ? shrine_->pos_ : checkpoints[j];
      const std::vector<Z_Point> path = path_between(from, to, j == 0 || j == n ? shrine_->id_ : -1, -1);
      if (path.empty()) break;
      if (j > 0) visited.insert(checkpoints[j - 1]);
      for (Z_Point t : expand_path(path)) {
        if (!stop_set.count(t)) route.insert(t);
        visited.insert(t);
      }
    }
    for (Z_Point v : visited)
      for (int32_t d = 0; d < 8; ++d) {
        const Z_Point u = tile_step(v, d);
        // Keeps the band off the way itself and handles each tile once, though neighbouring walked
        // tiles share many of their eight neighbours.
        if (stop_set.count(u) || range.count(u) || route.count(u)) continue;
        const Tile* tile = map->tile_at(u);
        if (tile && tile->building_ && tile->building_->get_atom()->atom_type() == AT_build_house)
          tint(tile->building_, house_beside_route);
        range.insert(u);
      }
  } else {
    const int32_t goods = static_cast<const Hero_Caravan*>(hero)->goods_atom();
    // A caravan checkpoint must lie on a tile holding a warehouse of either kind; anything else
    // stops at the assertion.
    const auto stop_building = [&](size_t j) {
      const Tile* next = map->tile_at(checkpoints[j]);
      Z_ASSERT_AS(next, "next");
      Building* store = next->building_;
      const int32_t kind = store ? store->get_atom()->atom_type() : -1;
      Z_ASSERT_AS(kind == AT_build_warehouse || kind == AT_build_mn_warehouse, "next->has_like_caravan()");
      return store;
    };
    // The tile where the previous segment ended. The next one starts there and not at the
    // warehouse's anchor, so the drawn way joins up.
    Z_Point last{-1, -1};
    bool failed = false;
    for (size_t j = 0; j <= n; ++j) {
      if (!failed) {
        std::vector<Z_Point> path;
        if (j == 0) {
          Building* first = stop_building(0);
          path = path_between(shrine_->pos_, first->pos_, shrine_->id_, first->id_);
        } else if (j < n) {
          Building* next = stop_building(j);
          path = path_between(last, next->pos_, next->id_, -1);
        } else {
          path = path_between(last, shrine_->pos_, shrine_->id_, -1);
        }
        if (path.empty()) {
          failed = true;
        } else {
          const std::vector<Z_Point> path_full = expand_path(path);
          Z_ASSERT_AS(!path_full.empty(), "! path_full.empty()");
          last = path_full.back();
          // For a caravan the mark goes on the tile where the way reaches the warehouse, not on
          // the checkpoint. Once a segment fails no more stops are added, while the tinting below
          // carries on for the remaining warehouses.
          if (j < n) stops.push_back(last);
          for (Z_Point t : path_full)
            if (std::find(stops.begin(), stops.end(), t) == stops.end()) carried.insert(t);
        }
      }
      if (j < n) {
        const auto found = map->game_.buildings_.find(stop_building(j)->id_);
        Building* building = found != map->game_.buildings_.end() ? found->second : nullptr;
        Z_ASSERT_AS(building, "building");
        // Taking is asked first, so a warehouse for which both answers are yes is shown as taking.
        tint(building, building->takes_from_caravan(goods) ? stop_takes
                       : building->gives_to_caravan(goods) ? stop_gives
                                                           : stop_idle);
      }
    }
  }
  hero->update_route();
  if (Shrine_Popup_Slot* page = slots_[static_cast<size_t>(shrine_->hero_index(hero))]) page->route_outdated_ = false;
  shrine_->update_status_flags(SAK_route_changed);

  // Drawing: the caravan's way, the marks, the service way, then the range outline.
  const auto tile_item = [&](Z_Point t, const Z_Texture* picture, int32_t height, int32_t layer) {
    // Lines up the picture's bottom with the tile's bottom: a mark 20 pixels higher than a tile
    // starts 20 pixels above it.
    auto item = std::make_unique<Z_Tile_Item>(grid_to_scene(t) + Z_Point{0, tile_height - height});
    item->grid_x_ = t.x;
    item->grid_y_ = t.y;
    item->height_ = height;
    item->layer_ = layer;
    item->add_texture_ref(picture, {0, 0});
    highlight_items_.push_back(map->add_scene_item(std::move(item)));
  };
  const Z_Texture* carav_path = zoom_picture(&A_Ui_Texture::range_carav_path);
  for (Z_Point c : carried) tile_item(c, carav_path, tile_height, 0);
  Tile_Set marked = tile_set();
  const A_Ui_Texture* textures = ui();
  // Runs from the last stop to the first, so a tile visited more than once shows its latest
  // number. For stops A, B, A the mark on A uses frame 2, B uses 1, and i = 0 is skipped. Frames
  // are capped at 10, which later stops share.
  for (size_t i = stops.size(); i-- > 0;) {
    if (marked.count(stops[i])) continue;
    marked.insert(stops[i]);
    const Z_Texture* mark =
        textures ? ui_masque_picture(textures->range_check_check, std::min<int32_t>(static_cast<int32_t>(i), 10))
                 : nullptr;
    const int32_t h = mark && mark->bitmap_ ? al_get_bitmap_height(mark->bitmap_) : tile_height;
    tile_item(stops[i], mark, h, 1);
  }
  const Z_Texture* serv_path = zoom_picture(&A_Ui_Texture::range_serv_path);
  for (Z_Point r : route) tile_item(r, serv_path, tile_height, 0);
  for (Z_Point g : range) {
    // Stops count as part of the band here: they were kept out of both route and range, and
    // without them an outline would be drawn against the stop's tile.
    int32_t bits = 0;
    for (int32_t k = 0; k < 4; ++k) {
      const Z_Point u = tile_step(g, 2 * k);
      if (range.count(u) || route.count(u) || marked.count(u)) bits |= 1 << k;
    }
    const int32_t frame = route_outline_frame(bits);
    if (frame < 0) continue;
    tile_item(g, textures ? ui_masque_picture(textures->range_serv_range, frame) : nullptr, tile_height, 0);
  }
  highlight_slot_ = shrine_->hero_index(hero);
}

// ---- Route editing ----

Shrine_Popup_Slot* Shrine_Popup::edited_slot() const {
  // The pressed plus button is itself the record of the edit; no separate field holds it. Whatever
  // resets or releases that button therefore ends the edit.
  for (Shrine_Popup_Slot* page : slots_)
    if (page->plus_button_ && page->plus_button_->current_key() == 0) return page;
  return nullptr;
}

Hero* Shrine_Popup::edited_job() const {
  const Shrine_Popup_Slot* page = edited_slot();
  return page ? page->hero_ : nullptr;
}

namespace {
Shrine_Popup_Slot* slot_of(const std::vector<Shrine_Popup_Slot*>& slots, const Z_Button_Action& action) {
  // The action's id is the slot index; an index out of range or an empty entry ends at the
  // assertion.
  const int32_t i = action.id;
  Shrine_Popup_Slot* page = i >= 0 && static_cast<size_t>(i) < slots.size() ? slots[static_cast<size_t>(i)] : nullptr;
  Z_ASSERT_AS(page, "slots_[param.type_int_[0]]");
  return page;
}
}  // namespace

void Shrine_Popup::on_plus_button(Z_Button_Action& action) {
  Shrine_Popup_Slot* page = slot_of(slots_, action);
  Z_ASSERT_AS(page->plus_button_, "plus_button_");
  release_range_buttons();
  Tile_Scene* map = tscene();
  if (action.key == 1) {
    // Releasing the button puts the checkpoint tool down; the clearing and the button resets then
    // follow in on_tool_changed.
    if (map) map->set_tool(0, nullptr);
    return;
  }
  Hero* hero = page->hero_;
  for (Shrine_Popup_Slot* other : slots_) {
    // The reset covers this page too, so it has to come before the states set below, or it would
    // undo them. The copy mark is added after each page's reset for the same reason.
    other->reset_flag_button();
    if (other != page) other->add_copy_mark(hero);
  }
  clear_highlights();
  if (page->flag_button_) page->flag_button_->set_state(0);
  page->plus_button_->set_state(0);
  if (page->minus_button_) page->minus_button_->set_state(3);
  highlight_route(hero);
  // Tool 5 picks warehouses for a caravan, tool 4 picks tiles for a service job.
  if (map) map->set_tool(type_of(hero) == AT_hero_caravan ? 5 : 4, nullptr);
}

void Shrine_Popup::refresh_route_highlight(Z_Point pos) {
  // The flag, range and area buttons end an edit but leave the tool on the map: a pick then has
  // no slot to go to and changes nothing.
  Shrine_Popup_Slot* page = edited_slot();
  if (!page || !page->hero_) return;
  Hero* hero = page->hero_;
  Z_Point checkpoint = pos;
  if (hero->get_atom()->atom_inherits(AT_hero_caravan)) {
    Tile_Scene* map = tscene();
    const Tile* tile = map ? map->tile_at(pos) : nullptr;
    const int32_t kind = tile && tile->building_ ? tile->building_->get_atom()->atom_type() : -1;
    Z_ASSERT_AS(kind == AT_build_warehouse || kind == AT_build_mn_warehouse, "tile && tile->has_like_caravan()");
    // Any tile of a warehouse becomes the same anchor tile, so clicking two different corners of
    // it counts as one checkpoint.
    checkpoint = tile_anchor_for_rotation(*tile->building_);
  }
  // Only a repeat of the last checkpoint is refused: A, B, A is a valid route, while a second A
  // straight after A adds nothing. The route is drawn again either way.
  if (hero->checkpoints_.empty() || hero->checkpoints_.back() != checkpoint) {
    hero->checkpoints_.push_back(checkpoint);
    hero->notify_shrine(true);
  }
  clear_highlights();
  highlight_route(hero);
}

void Shrine_Popup::on_minus_button(Z_Button_Action& action) {
  Shrine_Popup_Slot* page = slot_of(slots_, action);
  Z_ASSERT_AS(page->flag_button_, "flag_button_");
  Hero* hero = page->hero_;
  // Works whenever the page's flag is down, which covers both an edit and a route merely being
  // shown, since on_plus_button presses the flag as well.
  if (!hero || page->flag_button_->current_key() != 0 || hero->checkpoints_.empty()) return;
  hero->pop_checkpoint();
  clear_highlights();
  highlight_route(hero);
}

void Shrine_Popup::on_route_flag(Z_Button_Action& action) {
  Shrine_Popup_Slot* page = slot_of(slots_, action);
  Z_ASSERT_AS(page->flag_button_, "flag_button_");
  release_range_buttons();
  Tile_Scene* map = tscene();
  Hero* hero = page->hero_;
  // The copy mark: this route goes into the slot being edited.
  for (Shrine_Popup_Slot* target : slots_) {
    // A copy needs another slot in edit mode whose job is of exactly the same kind; if none
    // qualifies, the click is handled as an ordinary flag press further down.
    if (target == page || !target->hero_ || !hero) continue;
    if (!target->plus_button_ || target->plus_button_->current_key() != 0) continue;
    if (type_of(target->hero_) != type_of(hero)) continue;
    Hero* edited = target->hero_;
    while (!edited->checkpoints_.empty()) edited->pop_checkpoint();
    // The old checkpoints are gone by now, so the copy replaces the route and does not extend it.
    for (Z_Point p : hero->checkpoints_) {
      edited->checkpoints_.push_back(p);
      edited->notify_shrine(true);
    }
    for (Shrine_Popup_Slot* other : slots_)
      if (other != target) other->reset_flag_button();
    // The tool going down ends the edit, clearing the highlight and resetting the target's page.
    if (map) map->set_tool(0, nullptr);
    target->reset_flag_button();
    // Must follow the resets above, which would lift the flag again. The target ends up showing
    // its new route, no longer being edited.
    target->flag_button_->set_state(0);
    clear_highlights();
    highlight_route(edited);
    return;
  }
  const int key = action.key;
  if (key == 2) return;
  for (Shrine_Popup_Slot* other : slots_) {
    // Pressing the flag shows the route without editing it, so this page's own plus button is
    // released. On a release the page is reset like the others.
    if (other == page && key == 0) {
      if (other->plus_button_) other->plus_button_->set_state(1);
    } else {
      other->reset_flag_button();
    }
  }
  clear_highlights();
  if (key == 1) {
    // The tool is put down only if it is a checkpoint tool, so a build tool the player holds stays
    // in hand.
    if (map && (map->tool_.type_ == 4 || map->tool_.type_ == 5)) map->set_tool(0, nullptr);
    return;
  }
  if (page->minus_button_) page->minus_button_->set_state(3);
  if (hero) highlight_route(hero);
}

void Shrine_Popup::on_area_flag(Z_Button_Action& action) {
  Shrine_Popup_Slot* page = slot_of(slots_, action);
  Z_ASSERT_AS(page->flag_button_, "flag_button_");
  release_range_buttons();
  const int key = action.key;
  // A release resets this page as well; a press leaves its flag down and lifts those of the
  // others.
  for (Shrine_Popup_Slot* other : slots_)
    if (other != page || key == 1) other->reset_flag_button();
  clear_highlights();
  Hero* hero = page->hero_;
  if (key == 1 || !hero) return;
  const int32_t type = type_of(hero);
  if (type == AT_hero_transport || type == AT_hero_farmer || type == AT_hero_shepherd) show_work_area(hero);
}

// ---- Map notifications ----

void Shrine_Popup::on_tool_changed(int32_t old_tool, int32_t new_tool) {
  const auto checkpoint_tool = [](int32_t t) { return t == 4 || t == 5; };
  // Going from tool 4 to 5 or back happens when the edit moves to another slot. Clearing then
  // would wipe the route and buttons on_plus_button has just set up.
  if (!checkpoint_tool(old_tool) || checkpoint_tool(new_tool)) return;
  clear_highlights();
  for (Shrine_Popup_Slot* page : slots_) page->reset_flag_button();
}

void Shrine_Popup::on_building_changed(A_Build_All* atom) {
  // Runs before the outdated marks are worked out, because drawing a route again also recomputes
  // it; the job being shown is then judged by its fresh route.
  update_highlights();
  if (!atom) return;
  const int32_t type = atom->atom_type();
  if (is_road_atom(atom) || type == AT_build_warehouse || type == AT_build_mn_warehouse)
    for (Shrine_Popup_Slot* page : slots_) page->route_outdated_ = page->hero_ && !page->hero_->route_up_to_date();
  // Only asks for the storage row to be rebuilt; the rebuilding is left to a later window update.
  if (atom->atom_inherits(AT_build_agro)) refill_needed_ = true;
}

void Shrine_Popup::on_map_rotated(const std::vector<Z_Point>& remap, int32_t old_width) {
  Tile_Scene* map = tscene();
  if (!map || old_width <= 0) return;
  std::set<int32_t> moved;
  // Translates the indexes before update_highlights, whose clearing unpacks them with the new
  // width. For example tile (3, 2) at old width 40 has index 83; if remap[83] is (5, 3) and the
  // new width is 50, it becomes 5 + 50 * 3 = 155.
  for (const int32_t index : tinted_buildings_) {
    const auto entry = static_cast<size_t>(index);
    if (entry >= remap.size()) continue;
    const Z_Point n = remap[entry];
    moved.insert(n.x + map->tile_x_ * n.y);
  }
  tinted_buildings_.swap(moved);
  update_highlights();
}
