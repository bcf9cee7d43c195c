// The running map's global access point, its construction, start, filling, start of play, reset
// and the accessors by position.
#include "game/tile_scene.h"
#include "game/minimap_geometry.h"
#include "defs/a_guide.h"

#include "buildings/agro.h"
#include "buildings/hero_shepherd.h"
#include "defs/a_hero_all.h"
#include "buildings/house.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <vector>

#include "buildings/building.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "sets/game_data.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_surface.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "media/z_masque_form.h"
#include "media/z_texture.h"
#include "media/z_ui_window.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_large_pages.h"
#include "core/z_var.h"

Tile_Scene* Tile_Scene::instance_ = nullptr;
Tile_Scene::Factory Tile_Scene::factory_;

Tile_Scene* tscene() { return Tile_Scene::instance_; }

namespace {
// Every sprite change on the map draws from the running map's generator of looks, never from the
// game's: a sprite chosen anew when a save is read must not move the game's numbers.
uint32_t map_draw() {
  Z_ASSERT_AS(Tile_Scene::instance_, "tscene()");
  return Tile_Scene::instance_->look_randomizer_();
}

// Twice the screen, enough for the widest zoom, without keeping its picture when the display is
// lost: it is redrawn anyway. A device that refuses a bitmap that large gets the largest one it
// takes, and the zoom stays within it.
std::unique_ptr<Z_Flat_Texture> make_target(Z_Point screen, float& factor) {
  const int flags = al_get_new_bitmap_flags();
  al_set_new_bitmap_flags(flags | ALLEGRO_NO_PRESERVE_TEXTURE);
  ALLEGRO_BITMAP* bitmap = nullptr;
  // Sizes are tried quietly, largest first; the caller says once what it got.
  for (float tried = factor; tried >= 1.0f && !bitmap; tried -= 0.125f) {
    const int w = static_cast<int>(tried * static_cast<float>(screen.x));
    const int h = static_cast<int>(tried * static_cast<float>(screen.y));
    if (w > 0 && h > 0) bitmap = al_create_bitmap(w, h);
    if (bitmap) factor = tried;
  }
  al_set_new_bitmap_flags(flags);
  if (!bitmap) return nullptr;
  auto target = std::make_unique<Z_Flat_Texture>();
  target->set_bitmap(bitmap);
  return target;
}

Z_Ui_Window* ui_window() { return ui_services.window; }
}  // namespace

std::unique_ptr<Tile_Scene> Tile_Scene::make(Z_Point size, A_Mission* mission, bool editor, float difficulty) {
  if (factory_) return factory_(size, mission, editor, difficulty);
  return std::make_unique<Tile_Scene>(size, mission, editor, difficulty);
}

Tile_Scene::Tile_Scene(Z_Point size, A_Mission* mission, bool editor, float difficulty)
    : Z_Scene(size), mission_(mission), editor_(editor), start_difficulty_(difficulty) {
  screens_ = Map_Screens::make(*this);
  cursor_ = ui_assets.cursor_base;
  Z_Masque_Form::random_ = map_draw;
  targets_.screen_size_ = size;
  // Without a display the map draws nothing and needs no targets.
  if (al_is_system_installed() && al_get_current_display()) {
    float factor = 2.0f;
    targets_.ground_ = make_target(size, factor);
    max_target_zoom_ = factor;
    if (!targets_.ground_) {
      z_error() << "[Tile_Scene] The device refuses a render target of the screen's size; the map is not drawn.";
      max_target_zoom_ = 1.0f;
    } else if (factor < 2.0f) {
      z_error() << "[Tile_Scene] The device refuses a render target of twice the screen; zooming out stops at "
                << factor << ".";
    }
  }
}

Tile_Scene::~Tile_Scene() {
  Z_ASSERT_AS(tiles_.empty(), "tiles_.empty()");
  Z_ASSERT_AS(!tiles_allocator_, "! tiles_allocator_");
  if (instance_ == this) instance_ = nullptr;
}

void Tile_Scene::start_common() {
  Z_ASSERT_AS(!instance_, "! instance_");
  instance_ = this;
  active_surfaces_.clear();
  if (Game_Data::instance_) Game_Data::instance_->atom_system_.active_atoms_of(active_surfaces_);
  game_.init();

  screens_->start();

  auto overlay = std::make_unique<Z_Scene_Item>(Z_Point{100, 100});
  overlay->layer_ = 10000000;
  overlay->visible_ = true;
  tool_.overlay_ = add_scene_item(std::move(overlay));
  tool_.count_label_ = nullptr;
  tool_.hint_ = nullptr;
}

void Tile_Scene::init_empty(Z_Point size, const Resize_Grids& grids, const Resize_Builds& builds,
                            const Resize_Parents& parents) {
  start_common();

  tile_x_ = size.x + size.x % 2;
  tile_y_ = size.y + size.y % 2 + 2;
  grid_x_ = tile_x_ + 1;
  grid_y_ = tile_y_ + 2;

  Z_ASSERT(Game_Data::instance_);
  const Game_Data& data = *Game_Data::instance_;
  std::vector<A_Grid*> kinds;
  data.atom_system_.active_atoms_of(kinds);
  A_Grid* base = kinds.size() >= 2 ? kinds[1] : nullptr;
  if (!base) {
    z_error() << "[Tile_Scene::init_empty] No non red grid available.";
    base = kinds.empty() ? data.red_grid_ : kinds.front();
  }

  assign_on_large_pages(grid_, static_cast<size_t>(grid_x_) * static_cast<size_t>(grid_y_), Grid{base, nullptr, 0});
  for (const auto& [pos, kinds_at] : grids) {
    if (pos.x < 0 || pos.y < 0 || pos.x >= grid_x_ || pos.y >= grid_y_) continue;
    if (kinds_at.first && kinds_at.first != data.red_grid_) grid_at({pos.x, pos.y}).atom_ = kinds_at.first;
    grid_at({pos.x, pos.y}).nature_ = kinds_at.second;
  }
  for (int32_t x = 0; x < grid_x_; ++x) {
    grid_at({x, 0}).atom_ = data.red_grid_;
    grid_at({x, grid_y_ - 1}).atom_ = data.red_grid_;
  }

  Z_ASSERT_AS(!tiles_allocator_, "! tiles_allocator_");
  tiles_allocator_ = std::make_unique<Z_Allocator_Fixed<Tile>>(tile_x_ * tile_y_);
  reserve_on_large_pages(tiles_, static_cast<size_t>(tile_x_) * static_cast<size_t>(tile_y_));
  for (int32_t y = 0; y < tile_y_; ++y) {
    for (int32_t x = 0; x < tile_x_; ++x) {
      Tile* tile = tiles_allocator_->allocate(x, y, static_cast<int32_t>(tiles_.size()));
      tiles_.push_back(tile);
      tile->update_grass();
    }
  }
  assign_on_large_pages(tile_ways_, tiles_.size(), 0);
  assign_on_large_pages(tile_houses_, tiles_.size(), nullptr);

  // Carried-over buildings that still fit; a building of the old map's edge may fall off.
  for (const Resize_Build& entry : builds) {
    if (!entry.atom || !entry.atom->atom_inherits(AT_build_all)) continue;
    auto* atom = static_cast<A_Build_All*>(entry.atom);
    const Z_Point pos(entry.pos.x, entry.pos.y);
    if (free2build(atom, pos, entry.rotation) != 0) build(atom, pos, entry.rotation, -1);
  }
  // Carried-over nature is painted again, which also puts its pieces back on the tiles around it.
  for (const auto& [pos, kinds_at] : grids)
    if (kinds_at.second && pos.x >= 0 && pos.y >= 0 && pos.x < grid_x_ && pos.y < grid_y_)
      paint_grid({pos.x, pos.y}, kinds_at.second);
  // Carried-over fields and pastures join their shrines again; one whose shrine fell off the map
  // goes with it.
  for (const auto& [shrine_at, agro_at] : parents) {
    Tile* shrine_tile = tile_at({shrine_at.x, shrine_at.y});
    Tile* agro_tile = tile_at({agro_at.x, agro_at.y});
    Building* parent = shrine_tile ? shrine_tile->building_ : nullptr;
    Building* child = agro_tile ? agro_tile->building_ : nullptr;
    if (!child || !child->get_atom()->atom_inherits(AT_build_agro)) continue;
    if (!parent) {
      remove_building(child, false);
      continue;
    }
    if (!parent->get_atom()->atom_inherits(AT_build_shrine) || static_cast<Agro*>(child)->shrine_) continue;
    static_cast<Shrine*>(parent)->attach_agro(static_cast<Agro*>(child));
  }
  // A field or pasture without a shrine cannot stand: every one belongs to a shrine.
  std::vector<Building*> orphans;
  for (const auto& [id, agro] : game_.agros_)
    if (!static_cast<Agro*>(agro)->shrine_) orphans.push_back(agro);
  for (Building* agro : orphans) remove_building(agro, false);
  // Carried-over houses were placed while the map was loading: their share of the consumption
  // figures is counted here once.
  for (const auto& [id, house] : game_.houses_) house->add_consumption_share();
  // The carried-over shrines take their initial jobs, in employment order.
  for (Shrine* shrine : std::vector<Shrine*>(game_.sorted_shrines_)) shrine->create_heroes();
  header_goods_.clear();
  screens_->goods_header_changed();
  begin_play(false);
}

void Tile_Scene::begin_play(bool restored) {
  tool_.type_ = 0;
  tool_.atom_ = nullptr;
  tool_.rotation_ = 0;

  // Compared in 64 bits: a read position may lie anywhere in the int range.
  if (int64_t{popup_pos_.x} + 150 > size_.x || int64_t{popup_pos_.y} + 150 > size_.y) popup_pos_ = {150, 150};

  play_begun_ = true;
  screens_->make_minimap();
  // A new map starts at the top left of its frame, a read one where it was saved, held in view.
  clamp_offset_x();
  clamp_offset_y();

  for (int32_t* columns : {&warehouse_columns_, &port_columns_, &mn_warehouse_columns_})
    if (*columns == -1) *columns = 2;

  for (const auto& [id, store] : game_.warehouses_) store->update_storage_textures();
  for (const auto& [id, building] : game_.buildings_) building->refresh_graphics();
  // A map in play keeps the herds its record holds; a new map, a baked one and a record older than
  // herds give every shepherd's pastures theirs.
  if (!restored || !herds_read_)
    for (const auto& [id, shrine] : game_.shrines_)
      for (Hero* job : shrine->heroes_)
        if (job && job->get_atom()->atom_inherits(AT_hero_shepherd))
          static_cast<Hero_Shepherd*>(job)->shuffle_pastures();
  screens_->map_changed(true);

  if (restored) {
    game_.water_pending_ = false;
    game_.employees_pending_ = false;
    game_.pollution_pending_ = false;
    for (Tile* tile : tiles_) tile->update_transition();
  } else {
    // A map that was not read from a file has no water and no pollution yet.
    update_water();
    recompute_pollution_amenity();
    game_.employees_pending_ = true;
  }

  // Only a zoom the game writes is taken from a save; anything else (never set, or a damaged
  // record whose picture could not even be sized) gives the map's automatic zoom.
  const bool zoom_read = minimap_zoom_valid(minimap_zoom_);
  if (!zoom_read) minimap_zoom_ = automatic_minimap_zoom({tile_x_, tile_y_}, v_ui_scale.float_value());
  screens_->minimap_ready(zoom_read);

  // The prestige terms and the cities' moods start from the map as it now stands.
  game_.update_population_prestige();
  game_.update_monument_prestige();
  game_.update_revenue_prestige();

  // Play goes on with the numbers the saved game would have drawn next.
  if (restored && restore_randomizer_) {
    game_.randomizer_ = loaded_randomizer_;
    restore_randomizer_ = false;
  }

  if (!editor_) {
    game_.start_mission();
    for (A_Tutorial* tutorial : game_.shown_tutorials_) add_tutorial(tutorial);
    // A mission begun afresh starts its guide; a read one goes on with the page it was saved on.
    // A guide opening on the mission's opening notice shows its window when that notice closes.
    if (game_.start_pending_) guide_manager_.first_run();
    const A_Guide* guide = guide_manager_.atom();
    if (guide && static_cast<size_t>(guide_manager_.step_) < guide->steps_.size() && !guide_item_ &&
        !guide_manager_.is_step("intro_event")) {
      create_guide_item();
      refresh_guide_item();
    }
  }

  tick_counter_ = -1;
  if (!escape_menu_open() && ui_window()) ui_window()->grab_mouse();
}

void Tile_Scene::close_context_menu() { screens_->close_context_menu(); }

void Tile_Scene::reset() {
  if (clone_) unclone();
  close_popup();
  clear_monument_tool();
  game_.clear();

  for (Tile* tile : tiles_) tiles_allocator_->release(tile);
  tiles_.clear();
  tile_ways_.clear();
  tile_houses_.clear();
  tiles_allocator_.reset();

  cursor_ = ui_assets.cursor_base;
  if (ui_window()) ui_window()->release_mouse();
  Z_Scene::reset();
  // The items died with the scene's lists.
  hud_top_ = nullptr;
  hud_bottom_ = nullptr;
  hud_esc_ = nullptr;
  hud_info_ = nullptr;
  hud_pause_ = nullptr;
  hud_context_ = nullptr;
  minimap_ = nullptr;
  adviser_ = nullptr;
  victory_ = nullptr;
  guide_item_ = nullptr;
  guide_manager_.markers_.clear();
  messages_.clear();
  floating_items_.clear();
  tutorial_rows_.clear();
  popup_ = nullptr;
  esc_menu_open_ = false;
  victory_shown_ = false;
  play_begun_ = false;
  tool_.overlay_ = nullptr;
  tool_.count_label_ = nullptr;
  tool_.hint_ = nullptr;
  tool_.hint_lines_.clear();
  tool_.items_.clear();
  tool_.range_items_.clear();
  // The preview images go with the map, while the display they were made for still exists.
  tool_.previews_ = {};
  tool_.owned_previews_ = {};

  Z_ASSERT_AS(instance_, "instance_");
  instance_ = nullptr;
}

Tile* Tile_Scene::tile_at(Z_Point pos) const {
  const size_t at = tile_slot(pos);
  return at < tiles_.size() ? tiles_[at] : nullptr;
}

void Tile_Scene::mark_tile_way(Z_Point pos) {
  const Tile* tile = tile_at(pos);
  const size_t at = tile_slot(pos);
  if (!tile || at >= tile_ways_.size() || at >= tile_houses_.size()) return;
  uint8_t bits = 0;
  Building* house = nullptr;
  if (const Building* building = tile->building_) {
    bits = tile_way_built;
    if (is_road_building(building)) bits |= tile_way_road;
    switch (building->atom_ ? building->atom_->atom_type() : -1) {
      case AT_build_irrig_bridge:
      case AT_build_bridge_edge:
      case AT_build_bridge_fill:
      case AT_build_bridge_center:
        bits |= tile_way_lift;
        break;
      case AT_build_house:
        bits |= tile_way_house;
        house = tile->building_;
        break;
      default:
        break;
    }
  }
  tile_ways_[at] = bits;
  tile_houses_[at] = house;
}

Grid& Tile_Scene::grid_at(Z_Point grid_pos) {
  return const_cast<Grid&>(static_cast<const Tile_Scene&>(*this).grid_at(grid_pos));
}

const Grid& Tile_Scene::grid_at(Z_Point grid_pos) const {
  Z_ASSERT_AS(grid_pos.x >= 0, "grid_pos.x >= 0");
  Z_ASSERT_AS(grid_pos.y >= 0, "grid_pos.y >= 0");
  Z_ASSERT_AS(grid_pos.x < grid_x_, "grid_pos.x < grid_x_");
  Z_ASSERT_AS(grid_pos.y < grid_y_, "grid_pos.y < grid_y_");
  return grid_[static_cast<size_t>(grid_pos.y) * static_cast<size_t>(grid_x_) + static_cast<size_t>(grid_pos.x)];
}

Grid& Tile_Scene::grid_at_corner(Z_Point tile, int32_t corner) {
  const Z_Point grid = tile_grid_corner(tile, corner);
  Z_ASSERT_AS(grid.x >= 0, "grid.x >= 0");
  Z_ASSERT_AS(grid.y >= 0, "grid.y >= 0");
  Z_ASSERT_AS(grid.x < grid_x_, "grid.x < grid_x_");
  Z_ASSERT_AS(grid.y < grid_y_, "grid.y < grid_y_");
  return grid_[static_cast<size_t>(grid.y) * static_cast<size_t>(grid_x_) + static_cast<size_t>(grid.x)];
}

void Tile_Scene::save_content_sections(Z_Stream& stream) const {
  Z_ASSERT(Game_Data::instance_);
  const Game_Data& data = *Game_Data::instance_;
  stream.write_string(mission_ ? mission_->name() : std::string());

  const std::vector<Z_Atom*>& active = data.atom_system_.active_atoms_;
  std::vector<std::string> sets;
  stream.write_int(static_cast<int>(active.size()));
  for (const Z_Atom* atom : active) {
    const bool used = uses_atom(atom);
    stream.write_string(atom->name());
    stream.write_int(static_cast<int>(atom->atom_hash()));
    stream.write_bool(used);
    const size_t cut = atom->name().find("::");
    const std::string set = cut == std::string::npos ? std::string() : atom->name().substr(0, cut);
    if (used && !set.empty() && std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
  }
  stream.write_int(static_cast<int>(sets.size()));
  for (const std::string& set : sets) stream.write_string(set);

  stream.write_int(data.goods_only_count_);
  stream.write_int(static_cast<int>(data.all_goods_.size()));
  for (const A_Goods_All* goods : data.all_goods_) stream.write_string(goods->name());
  stream.write_int(static_cast<int>(data.all_residents_.size()));
}

void Tile_Scene::fill_resize_lists(Resize_Grids& grids, Resize_Builds& builds, Resize_Parents& parents) const {
  for (const auto& [id, agro] : game_.agros_)
    if (const Shrine* shrine = static_cast<const Agro*>(agro)->shrine_)
      parents.push_back({Z_Grid_Point(shrine->pos_.x, shrine->pos_.y), Z_Grid_Point(agro->pos_.x, agro->pos_.y)});
  for (int32_t y = 0; y < grid_y_; ++y)
    for (int32_t x = 0; x < grid_x_; ++x) {
      const Grid& cell = grid_at({x, y});
      grids[Z_Grid_Point(x, y)] = {cell.atom_, cell.nature_};
    }
  // Monument site stores come back with their monuments and nature grids with the grid.
  for (const auto& [id, building] : game_.buildings_) {
    const int32_t type = building->atom_->atom_type();
    if (type == AT_build_mn_warehouse || type == AT_build_nature_grid) continue;
    builds.push_back({building->rotation_, Z_Grid_Point(building->pos_.x, building->pos_.y), building->atom_});
  }
}

void Tile_Scene::show_message(const std::string& text) { screens_->show_message(text); }

void Tile_Scene::show_message_value(Z_Point screen, const std::string& text) { screens_->show_note(screen, text); }

void Tile_Scene::set_paused(bool paused) { game_.set_paused(paused); }
