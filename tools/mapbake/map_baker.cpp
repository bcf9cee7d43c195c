// The map baker: writes the mission maps of the installed content sets from the description files
// in the repository. It starts the game's own content loading without a display (pictures become
// memory bitmaps), activates a mission's records as a mission start does, builds the map through
// the map's own new-map path and writes it exactly as the editor's "save_map" does.
//
//   vm_mapbake <description file>...
//
// Run with the game's working folder (build/bin), so that the installed data is found. A
// description is a text file, one statement a line, '#' starting a comment:
//   mission <full mission name>
//   size <width> <height>                     tiles
//   money <amount>
//   grid <full grid name>                     every grid corner
//   area <full grid name> <x0> <y0> <x1> <y1> grid corners of the rectangle, both ends included
//   nature <full nature name> <x> <y>         a grid corner's nature
//   building <full name> <x> <y> <rotation>  a building of the city map only
//   land <full name> <x> <y> <rotation>      a building that stands on both maps: the land's own
//                                             roads from the edges, rocks and trees; nature
//                                             buildings stand on both maps however they are named
//   link <field x> <field y> <shrine x> <shrine y>
//   route <shrine x> <shrine y> <slot> <x> <y>  a checkpoint appended to that job's route
//   stock <x> <y> <full goods name> <units>   units in a shrine's, warehouse's or site store's store
//                                             to start with
//   job <shrine x> <shrine y> <slot> <full job name> [<full goods name>]  a job hired into an empty
//                                             slot; a caravan job carries the goods named
//   setting <warehouse x> <warehouse y> local|caravan <full goods name> <value>  a warehouse's setting
//   end ground|navy <index 0-3> <x> <y>
//   tiles <full grid name> <i0> <j0> <i1> <j1>  the four grid corners of every tile whose diagonal
//                                             (manhattan) coordinates lie in the rectangle, both
//                                             ends included: coasts along the tile edges
//   open <full city name>                     the city's trade open from the start
//   trade <port x> <port y> <full goods name> on|off  a port's trade switch of the goods
//   limit <full city name> export|import <full goods name> <units>  the player's yearly limit of
//                                             the city's trade in that goods, as set in its window
//   request <full city name> <full request name> <full goods name> <amount> <last year>  an open
//                                             request of the city, numbered after its others
//   demand <full demand name> <end year>      a running demand of the mission's demand list
//   monument <full name> <x> <y> <rotation>   a monument whose front tile is at x, y, placed as the
//                                             monument tool places one; the statements below
//                                             build on the last one named
//   mn_colors <a> <b>                         the colour pair given to the parts placed after it
//   mn_floor <full floor name> <grid x> <grid y> <level>  a floor on a grid corner
//   mn_piece <full piece name> <x> <y> <rotation> <level>  a special piece picked at a tile;
//                                             rotation -1 lets a snapping piece find its fit
//   mn_detail <x> <y> <level> <slot> <full detail name> <rotation>  a detail in a slot of the
//                                             part that starts at the level on the tile
//   mn_store <x> <y>                          the site store standing there becomes the last
//                                             monument's site store
//   mn_plan <full template name> <x> <y> <rotation>  a monument started from the template's plan
//                                             file of that rotation, its front tile at x, y, placed
//                                             as the template tool places one (no site store)
//   export <content set> <plan name>          once the city map is written, its one monument is
//                                             exported as that plan of the set (c_export_monument),
//                                             for the maps baked after it
// The monument statements run in their order, with the editing operations the monument tools run,
// nothing paid; one the monument refuses stops the bake with its line.
//   view <x> <y>                              the saved camera: the tile in the middle of a
//                                             1920 x 1080 screen at zoom 1 (the map holds it in its
//                                             frame when it starts)
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shell/z_var_commands.h"
#include "buildings/building.h"
#include "buildings/mn_warehouse.h"
#include "buildings/port.h"
#include "buildings/hero_caravan.h"
#include "buildings/warehouse.h"
#include "buildings/hero.h"
#include "buildings/shrine.h"
#include "game/tile.h"
#include "defs/a_mn.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"
#include "defs/a_mn_template.h"
#include "monuments/mn_template.h"
#include "monuments/monument.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "data/z_atom_system.h"
#include "data/z_atom_types.h"
#include "data/z_file_device_local.h"
#include "defs/a_build_all.h"
#include "defs/a_city.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_grid.h"
#include "defs/a_grid_nature.h"
#include "defs/a_demand.h"
#include "defs/a_mission.h"
#include "defs/a_request.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_scene.h"
#include "core/z_console.h"
#include "core/z_var_manager.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

namespace {
struct Placed {
  std::string name;
  Z_Point pos;
  int32_t rotation = 0;
  // On the empty map too: part of the land rather than of the player's city.
  bool land = false;
};

struct Description {
  std::string file;
  std::string mission;
  Z_Point size{0, 0};
  int32_t money = 0;
  std::string grid;
  struct Area {
    std::string grid;
    Z_Point from, to;
  };
  std::vector<Area> areas;
  std::vector<Placed> natures;
  std::vector<Placed> buildings;
  std::vector<std::pair<Z_Point, Z_Point>> links;
  struct Checkpoint {
    Z_Point shrine;
    int32_t slot = 0;
    Z_Point pos;
  };
  std::vector<Checkpoint> checkpoints;
  struct Stock {
    Z_Point shrine;
    std::string goods;
    int32_t units = 0;
  };
  std::vector<Stock> stocks;
  struct Job {
    Z_Point shrine;
    int32_t slot = 0;
    std::string kind;
    std::string goods;
  };
  std::vector<Job> jobs;
  struct Setting {
    Z_Point warehouse;
    std::string table;
    std::string goods;
    int32_t value = 0;
  };
  std::vector<Setting> settings;
  struct End {
    bool navy = false;
    int index = 0;
    Z_Point pos;
  };
  std::vector<End> ends;
  // Tile rectangles in diagonal coordinates, painted after the corner areas.
  std::vector<Area> tiles;
  std::vector<std::string> open_cities;
  struct Trade {
    Z_Point port;
    std::string goods;
    bool on = true;
  };
  std::vector<Trade> trades;
  struct Limit {
    std::string city;
    bool exports = true;
    std::string goods;
    int32_t units = 0;
  };
  std::vector<Limit> limits;
  struct Request {
    std::string city;
    std::string request;
    std::string goods;
    int32_t amount = 0;
    int32_t last_year = 0;
  };
  std::vector<Request> requests;
  struct Demand {
    std::string demand;
    int32_t end_year = 0;
  };
  std::vector<Demand> demands;
  // Monument statements, kept in their order with their lines.
  struct Mn_Step {
    int line = 0;
    std::string what;
    std::string name;
    std::vector<int32_t> numbers;
  };
  std::vector<Mn_Step> mn_steps;
  // Plans to export from the city map: content set and plan name.
  std::vector<std::pair<std::string, std::string>> exports;
  // The tile the saved camera centres on; none keeps the map's own start.
  bool has_view = false;
  Z_Point view;
};

bool fail(const std::string& file, int line, const std::string& text) {
  std::cerr << file << ":" << line << ": " << text << "\n";
  return false;
}

bool read_description(const std::string& file, Description& out) {
  std::ifstream in(file);
  if (!in) return fail(file, 0, "cannot be read");
  out.file = file;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    const size_t hash = text.find('#');
    if (hash != std::string::npos) text.resize(hash);
    std::istringstream words(text);
    std::string what;
    if (!(words >> what)) continue;
    bool ok = true;
    if (what == "mission") {
      ok = static_cast<bool>(words >> out.mission);
    } else if (what == "size") {
      ok = static_cast<bool>(words >> out.size.x >> out.size.y) && out.size.x > 0 && out.size.y > 0 &&
           out.size.x <= max_map_side && out.size.y <= max_map_side;
    } else if (what == "money") {
      ok = static_cast<bool>(words >> out.money);
    } else if (what == "grid") {
      ok = static_cast<bool>(words >> out.grid);
    } else if (what == "area") {
      Description::Area area;
      ok = static_cast<bool>(words >> area.grid >> area.from.x >> area.from.y >> area.to.x >> area.to.y);
      out.areas.push_back(area);
    } else if (what == "nature") {
      Placed nature;
      ok = static_cast<bool>(words >> nature.name >> nature.pos.x >> nature.pos.y);
      out.natures.push_back(nature);
    } else if (what == "building" || what == "land") {
      Placed building;
      building.land = what == "land";
      ok = static_cast<bool>(words >> building.name >> building.pos.x >> building.pos.y >> building.rotation) &&
           building.rotation >= 0 && building.rotation <= 3;
      out.buildings.push_back(building);
    } else if (what == "link") {
      Z_Point field, shrine;
      ok = static_cast<bool>(words >> field.x >> field.y >> shrine.x >> shrine.y);
      out.links.push_back({field, shrine});
    } else if (what == "route") {
      Description::Checkpoint checkpoint;
      ok = static_cast<bool>(words >> checkpoint.shrine.x >> checkpoint.shrine.y >> checkpoint.slot >>
                             checkpoint.pos.x >> checkpoint.pos.y);
      out.checkpoints.push_back(checkpoint);
    } else if (what == "stock") {
      Description::Stock stock;
      ok = static_cast<bool>(words >> stock.shrine.x >> stock.shrine.y >> stock.goods >> stock.units) &&
           stock.units >= 0;
      out.stocks.push_back(stock);
    } else if (what == "job") {
      Description::Job job;
      ok = static_cast<bool>(words >> job.shrine.x >> job.shrine.y >> job.slot >> job.kind) && job.slot >= 0;
      words >> job.goods;
      out.jobs.push_back(job);
    } else if (what == "setting") {
      Description::Setting setting;
      ok = static_cast<bool>(words >> setting.warehouse.x >> setting.warehouse.y >> setting.table >> setting.goods >>
                             setting.value) &&
           (setting.table == "local" || setting.table == "caravan") && setting.value >= 0 &&
           setting.value <= (setting.table == "local" ? 3 : 2);
      out.settings.push_back(setting);
    } else if (what == "end") {
      Description::End end;
      std::string kind;
      ok = static_cast<bool>(words >> kind >> end.index >> end.pos.x >> end.pos.y) &&
           (kind == "ground" || kind == "navy") && end.index >= 0 && end.index <= 3;
      end.navy = kind == "navy";
      out.ends.push_back(end);
    } else if (what == "tiles") {
      Description::Area area;
      ok = static_cast<bool>(words >> area.grid >> area.from.x >> area.from.y >> area.to.x >> area.to.y) &&
           area.from.x <= area.to.x && area.from.y <= area.to.y;
      out.tiles.push_back(area);
    } else if (what == "open") {
      std::string city;
      ok = static_cast<bool>(words >> city);
      out.open_cities.push_back(city);
    } else if (what == "trade") {
      Description::Trade trade;
      std::string state;
      ok = static_cast<bool>(words >> trade.port.x >> trade.port.y >> trade.goods >> state) &&
           (state == "on" || state == "off");
      trade.on = state == "on";
      out.trades.push_back(trade);
    } else if (what == "limit") {
      Description::Limit limit;
      std::string way;
      ok = static_cast<bool>(words >> limit.city >> way >> limit.goods >> limit.units) &&
           (way == "export" || way == "import") && limit.units >= 0;
      limit.exports = way == "export";
      out.limits.push_back(limit);
    } else if (what == "request") {
      Description::Request request;
      ok = static_cast<bool>(words >> request.city >> request.request >> request.goods >> request.amount >>
                             request.last_year) &&
           request.amount > 0;
      out.requests.push_back(request);
    } else if (what == "demand") {
      Description::Demand demand;
      ok = static_cast<bool>(words >> demand.demand >> demand.end_year);
      out.demands.push_back(demand);
    } else if (what == "monument" || what == "mn_floor" || what == "mn_piece" || what == "mn_plan") {
      Description::Mn_Step step{line, what, {}, {}};
      const size_t count = what == "mn_piece" ? 4 : 3;
      ok = static_cast<bool>(words >> step.name);
      for (size_t k = 0; ok && k < count; ++k) {
        int32_t n = 0;
        ok = static_cast<bool>(words >> n);
        step.numbers.push_back(n);
      }
      out.mn_steps.push_back(step);
    } else if (what == "mn_store") {
      Description::Mn_Step step{line, what, {}, {0, 0}};
      ok = static_cast<bool>(words >> step.numbers[0] >> step.numbers[1]);
      out.mn_steps.push_back(step);
    } else if (what == "mn_colors") {
      Description::Mn_Step step{line, what, {}, {0, 0}};
      ok = static_cast<bool>(words >> step.numbers[0] >> step.numbers[1]);
      out.mn_steps.push_back(step);
    } else if (what == "mn_detail") {
      Description::Mn_Step step{line, what, {}, {0, 0, 0, 0, 0}};
      ok = static_cast<bool>(words >> step.numbers[0] >> step.numbers[1] >> step.numbers[2] >> step.numbers[3] >>
                             step.name >> step.numbers[4]);
      out.mn_steps.push_back(step);
    } else if (what == "export") {
      std::pair<std::string, std::string> plan;
      ok = static_cast<bool>(words >> plan.first >> plan.second);
      out.exports.push_back(plan);
    } else if (what == "view") {
      ok = static_cast<bool>(words >> out.view.x >> out.view.y) && out.view.x >= 0 && out.view.y >= 0;
      out.has_view = true;
    } else {
      ok = false;
    }
    if (!ok) return fail(file, line, "cannot read \"" + text + "\"");
  }
  if (out.mission.empty() || out.size.x == 0 || out.grid.empty()) return fail(file, 0, "needs mission, size and grid");
  return true;
}

template <class T>
T* find_active(const std::string& file, const std::string& name, int32_t type) {
  Z_Atom* atom = Game_Data::instance_->atom_system_.find_active_atom(name);
  if (!atom || !atom->atom_inherits(type)) {
    fail(file, 0, "unknown record \"" + name + "\"");
    return nullptr;
  }
  return static_cast<T*>(atom);
}

// Runs the monument statements in order: each is tested as the monument tools test it, then done
// with the tools' operations; the parts it lays take the colour pair in force.
bool build_monuments(Tile_Scene& map, const Description& d) {
  Monument* monument = nullptr;
  int32_t colours[2] = {0, 0};
  for (const auto& step : d.mn_steps) {
    auto refuse = [&](const std::string& why) { return fail(d.file, step.line, step.what + " " + why); };
    if (step.what == "monument") {
      auto* kind = find_active<A_Mn>(d.file, step.name, AT_mn);
      const Z_Point pos{step.numbers[0], step.numbers[1]};
      const int32_t rotation = step.numbers[2];
      if (!kind || rotation < 0 || rotation > 3 || !map.can_place_template(pos, rotation, kind))
        return refuse("cannot be placed");
      monument = map.create_monument(kind, pos, rotation, -1);
      monument->update_range_tiles();
      continue;
    }
    if (step.what == "mn_plan") {
      auto* kind = find_active<A_Mn_Template>(d.file, step.name, AT_mn_template);
      const Z_Point pos{step.numbers[0], step.numbers[1]};
      const int32_t rotation = step.numbers[2];
      if (!kind || rotation < 0 || rotation > 3 || !map.tile_at(pos)) return refuse("cannot be placed");
      map.tool_.tmpl_ = make_mn_template();
      if (!map.tool_.tmpl_->init(kind, rotation)) return refuse("cannot read its plan");
      map.tool_.tmpl_->set_position(pos);
      if (!map.check_template()) return refuse("cannot be placed");
      monument = map.create_monument(kind->monument_, pos, map.tool_.tmpl_->file_rotation_, -1);
      monument->tmpl_ = std::move(map.tool_.tmpl_);
      monument->update_range_tiles();
      continue;
    }
    if (step.what == "mn_colors") {
      colours[0] = step.numbers[0];
      colours[1] = step.numbers[1];
      if (!monument || colours[0] < 0 || colours[1] < 0 ||
          static_cast<size_t>(std::max(colours[0], colours[1])) >= monument->atom_->colors_real_.size())
        return refuse("names no colour of the monument");
      monument->set_color(0, colours[0]);
      monument->set_color(1, colours[1]);
      continue;
    }
    if (!monument) return refuse("comes before any monument");
    if (step.what == "mn_store") {
      const Tile* tile = map.tile_at({step.numbers[0], step.numbers[1]});
      Building* store = tile ? tile->building_ : nullptr;
      if (!store || !store->get_atom()->atom_inherits(AT_build_mn_warehouse) || monument->warehouse())
        return refuse("finds no site store for the monument");
      monument->set_warehouse(store);
      continue;
    }
    // Nothing is paid: the bake prices no step.
    monument->clear_step_cost();
    const int32_t first_new = map.game_.max_piece_id_;
    if (step.what == "mn_floor") {
      auto* floor = find_active<A_Mn_Floor>(d.file, step.name, AT_mn_floor);
      const Z_Point corner{step.numbers[0], step.numbers[1]};
      if (!floor || !monument->can_place_floor(floor, corner, step.numbers[2])) return refuse("cannot be placed");
      monument->place_floor_tool(floor, corner, step.numbers[2]);
    } else if (step.what == "mn_piece") {
      auto* piece = find_active<A_Mn_Piece>(d.file, step.name, AT_mn_piece);
      Z_Point pos{step.numbers[0], step.numbers[1]};
      int32_t rotation = step.numbers[2];
      if (!piece || rotation < -1 || rotation > 3 || !monument->can_place_piece(piece, pos, rotation, step.numbers[3]))
        return refuse("does not fit");
      monument->place_piece_tool(piece, pos, rotation, step.numbers[3]);
    } else if (step.what == "mn_detail") {
      const Z_Point tile{step.numbers[0], step.numbers[1]};
      const int32_t slot = step.numbers[3];
      auto* detail = find_active<A_Mn_Detail>(d.file, step.name, AT_mn_detail);
      Mn_Piece* part = monument->in_monument_range(tile) ? monument->part_above(tile, step.numbers[2]) : nullptr;
      const auto* slots = part && slot >= 0 && static_cast<size_t>(slot) < part->get_atom()->detail_atoms_.size()
                              ? &part->get_atom()->detail_atoms_[static_cast<size_t>(slot)]
                              : nullptr;
      if (!detail || !slots || std::find(slots->begin(), slots->end(), detail) == slots->end())
        return refuse("has no slot that takes it");
      monument->set_detail(part, slot, detail, step.numbers[4]);
    }
    for (auto& stack : monument->parts_)
      for (auto& [part, top] : stack)
        if (part.piece()->id >= first_new) {
          part.color_a_ = colours[0];
          part.color_b_ = colours[1];
        }
  }
  return true;
}

// Builds and writes one mission's two maps: the city with its buildings and the empty one.
bool bake(Z_Whale& whale, const Description& d) {
  A_Mission* mission = dynamic_cast<A_Mission*>(whale.game_data_->atom_system_.find_atom(d.mission));
  if (!mission) return fail(d.file, 0, "unknown mission \"" + d.mission + "\"");
  whale.requested_atoms_.clear();
  whale.collect_mission_atoms(whale.requested_atoms_, mission);
  if (!whale.activate_requested_atoms()) return fail(d.file, 0, "the mission's records cannot be activated");

  for (bool city : {true, false}) {
    Resize_Grids grids;
    Resize_Builds builds;
    Resize_Parents parents;
    A_Grid* ground = find_active<A_Grid>(d.file, d.grid, AT_grid);
    if (!ground) return false;
    const int32_t grid_x = d.size.x + d.size.x % 2 + 1;
    const int32_t grid_y = d.size.y + d.size.y % 2 + 4;
    for (int32_t y = 0; y < grid_y; ++y)
      for (int32_t x = 0; x < grid_x; ++x) grids[Z_Grid_Point(x, y)] = {ground, nullptr};
    for (const auto& area : d.areas) {
      A_Grid* kind = find_active<A_Grid>(d.file, area.grid, AT_grid);
      if (!kind) return false;
      for (int32_t y = area.from.y; y <= area.to.y; ++y)
        for (int32_t x = area.from.x; x <= area.to.x; ++x)
          if (grids.count(Z_Grid_Point(x, y))) grids[Z_Grid_Point(x, y)].first = kind;
    }
    for (const auto& area : d.tiles) {
      A_Grid* kind = find_active<A_Grid>(d.file, area.grid, AT_grid);
      if (!kind) return false;
      // Only the rectangle's part on the map: its diagonal corners may lie far outside.
      for (int32_t y = 0; y < d.size.y; ++y)
        for (int32_t x = 0; x < d.size.x; ++x) {
          const Z_Point m = to_manhattan_pos({x, y});
          if (m.x < area.from.x || m.x > area.to.x || m.y < area.from.y || m.y > area.to.y) continue;
          for (int32_t c = 0; c < 4; ++c) {
            const Z_Point g = tile_grid_corner({x, y}, c);
            auto it = grids.find(Z_Grid_Point(g.x, g.y));
            if (it != grids.end()) it->second.first = kind;
          }
        }
    }
    for (const auto& nature : d.natures) {
      A_Grid_Nature* kind = find_active<A_Grid_Nature>(d.file, nature.name, AT_grid_nature);
      if (!kind) return false;
      auto it = grids.find(Z_Grid_Point(nature.pos.x, nature.pos.y));
      if (it == grids.end()) return fail(d.file, 0, "nature outside the grid");
      it->second.second = kind;
    }
    // The empty map keeps the land as it is found: its entry roads and its nature.
    for (const auto& building : d.buildings) {
      Z_Atom* atom = find_active<Z_Atom>(d.file, building.name, AT_build_all);
      if (!atom) return false;
      if (city || building.land || atom->atom_inherits(AT_build_nature))
        builds.push_back({building.rotation, Z_Grid_Point(building.pos.x, building.pos.y), atom});
    }
    if (city) {
      for (const auto& [field, shrine] : d.links)
        parents.push_back({Z_Grid_Point(shrine.x, shrine.y), Z_Grid_Point(field.x, field.y)});
    }

    auto map = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission, true, normal_difficulty);
    map->init_empty(d.size, grids, builds, parents);
    // The buildings were placed as a map being read places them, without their spreads.
    map->rebuild_pollution_amenity();
    // A mission read from its map keeps the water saved with it, so the pumps' water is spread
    // here, as the editor's next tick would spread it.
    map->update_water();
    bool placed = true;
    for (const auto& build : builds) {
      const Tile* tile = map->tile_at({build.pos.x, build.pos.y});
      if (!tile || !tile->building_ || tile->building_->atom_ != build.atom || tile->building_->pos_.x != build.pos.x ||
          tile->building_->pos_.y != build.pos.y) {
        placed = fail(d.file, 0,
                      "the building " + build.atom->name() + " at " + std::to_string(build.pos.x) + " " +
                          std::to_string(build.pos.y) + " cannot be placed");
      }
    }
    if (city) {
      // Jobs are hired as the shrine window hires them, into an empty slot the kind allows.
      for (const auto& job : d.jobs) {
        const Tile* tile = map->tile_at(job.shrine);
        Shrine* shrine = tile && tile->building_ && tile->building_->atom_->atom_inherits(AT_build_shrine)
                             ? static_cast<Shrine*>(tile->building_)
                             : nullptr;
        auto* kind = find_active<A_Hero_All>(d.file, job.kind, AT_hero_all);
        if (!shrine || !kind || job.slot >= static_cast<int32_t>(shrine->heroes_.size()) ||
            shrine->get_hero(job.slot)) {
          placed = fail(d.file, 0, "no empty slot " + std::to_string(job.slot) + " for " + job.kind);
          continue;
        }
        const A_Build_Shrine* shrine_kind = shrine->shrine_atom();
        const auto& allowed = shrine_kind->allowed_heroes_;
        if (std::find(allowed.begin(), allowed.end(), kind) == allowed.end()) {
          placed = fail(d.file, 0, "the shrine does not allow " + job.kind);
          continue;
        }
        Hero* hero = shrine->make_hero(kind);
        if (kind->atom_inherits(AT_hero_caravan)) {
          auto* goods = find_active<A_Goods>(d.file, job.goods, AT_goods);
          const auto& carried = static_cast<A_Hero_Caravan*>(kind)->goods_;
          if (!goods || std::find(carried.begin(), carried.end(), goods) == carried.end()) {
            delete hero;
            placed = fail(d.file, 0, "the caravan does not carry " + job.goods);
            continue;
          }
          static_cast<Hero_Caravan*>(hero)->set_goods(goods->id());
        }
        shrine->set_hero(job.slot, hero);
      }
      // Routes are set as the shrine window sets them: a checkpoint appended, then the job told.
      for (const auto& checkpoint : d.checkpoints) {
        const Tile* tile = map->tile_at(checkpoint.shrine);
        Shrine* shrine = tile && tile->building_ && tile->building_->atom_->atom_inherits(AT_build_shrine)
                             ? static_cast<Shrine*>(tile->building_)
                             : nullptr;
        Hero* job = shrine ? shrine->get_hero(checkpoint.slot) : nullptr;
        if (!job || !map->tile_at(checkpoint.pos)) {
          placed = fail(d.file, 0,
                        "no job in slot " + std::to_string(checkpoint.slot) + " of a shrine at " +
                            std::to_string(checkpoint.shrine.x) + " " + std::to_string(checkpoint.shrine.y));
          continue;
        }
        job->checkpoints_.push_back(checkpoint.pos);
        job->notify_shrine(true);
      }
      for (const auto& setting : d.settings) {
        const Tile* tile = map->tile_at(setting.warehouse);
        auto* warehouse = tile && tile->building_ && tile->building_->atom_->atom_type() == AT_build_warehouse
                              ? static_cast<Warehouse*>(tile->building_)
                              : nullptr;
        auto* goods = find_active<A_Goods>(d.file, setting.goods, AT_goods);
        std::vector<int32_t>* table =
            warehouse ? (setting.table == "local" ? &warehouse->local_ : &warehouse->caravan_) : nullptr;
        if (!table || !goods || goods->id() < 0 || static_cast<size_t>(goods->id()) >= table->size()) {
          placed = fail(d.file, 0, "no warehouse or goods for the setting of " + setting.goods);
          continue;
        }
        (*table)[static_cast<size_t>(goods->id())] = setting.value;
      }
      for (const auto& stock : d.stocks) {
        const Tile* tile = map->tile_at(stock.shrine);
        if (tile && tile->building_ && tile->building_->atom_->atom_type() == AT_build_mn_warehouse) {
          auto* site = static_cast<Mn_Warehouse*>(tile->building_);
          auto* goods = find_active<A_Goods>(d.file, stock.goods, AT_goods);
          for (int32_t k = 0; goods && k < stock.units; ++k) {
            if (!site->can_store(goods->id())) {
              placed = fail(d.file, 0, "no room for the stock of " + stock.goods);
              break;
            }
            site->alloc_reserve_in(goods->id());
            site->store(goods->id(), site->free_reserve_in(goods->id()));
          }
          if (!goods) placed = false;
          continue;
        }
        auto* warehouse = tile && tile->building_ && tile->building_->atom_->atom_type() == AT_build_warehouse
                              ? static_cast<Warehouse*>(tile->building_)
                              : nullptr;
        if (warehouse) {
          auto* goods = find_active<A_Goods>(d.file, stock.goods, AT_goods);
          // As carriers deliver: a place reserved, then the unit stored there.
          for (int32_t k = 0; goods && k < stock.units; ++k) {
            if (!warehouse->available_storage_store(goods->id())) {
              placed = fail(d.file, 0, "no room for the stock of " + stock.goods);
              break;
            }
            warehouse->alloc_reserve_in(goods->id());
            warehouse->store(goods->id(), warehouse->free_reserve_in(goods->id()));
          }
          if (!goods) placed = false;
          continue;
        }
        Shrine* shrine = tile && tile->building_ && tile->building_->atom_->atom_inherits(AT_build_shrine)
                             ? static_cast<Shrine*>(tile->building_)
                             : nullptr;
        auto* goods = find_active<A_Goods>(d.file, stock.goods, AT_goods);
        if (!shrine || !goods) {
          placed = fail(d.file, 0, "no shrine or goods for the stock of " + stock.goods);
          continue;
        }
        // Unit by unit, as stock arrives, so that the store's room is respected.
        for (int32_t k = 0; k < stock.units; ++k) {
          if (!shrine->available_storage_store(goods->id())) {
            placed = fail(d.file, 0, "no room for the stock of " + stock.goods);
            break;
          }
          shrine->store(goods->id(), 0);
        }
      }
    }
    if (city) {
      for (const auto& trade : d.trades) {
        const Tile* tile = map->tile_at(trade.port);
        auto* port = tile && tile->building_ && tile->building_->atom_->atom_type() == AT_build_port
                         ? static_cast<Port*>(tile->building_)
                         : nullptr;
        auto* goods = find_active<A_Goods>(d.file, trade.goods, AT_goods);
        if (!port || !goods || goods->id() < 0 || static_cast<size_t>(goods->id()) >= port->trade_goods_.size()) {
          placed = fail(d.file, 0, "no port or goods for the trade switch of " + trade.goods);
          continue;
        }
        port->trade_goods_[static_cast<size_t>(goods->id())] = trade.on;
      }
      for (const std::string& name : d.open_cities) {
        auto it = std::find_if(map->game_.cities_.begin(), map->game_.cities_.end(),
                               [&](const City& c) { return c.atom_ && c.atom_->name() == name; });
        if (it == map->game_.cities_.end()) {
          placed = fail(d.file, 0, "the mission's map has no city \"" + name + "\"");
          continue;
        }
        it->opened_ = true;
      }
      for (const auto& limit : d.limits) {
        auto it = std::find_if(map->game_.cities_.begin(), map->game_.cities_.end(),
                               [&](const City& c) { return c.atom_ && c.atom_->name() == limit.city; });
        auto* goods = find_active<A_Goods>(d.file, limit.goods, AT_goods);
        bool set = false;
        if (it != map->game_.cities_.end() && goods) {
          City& trading = *it;
          const size_t slots = limit.exports ? trading.export_limits_.size() : trading.import_limits_.size();
          for (size_t i = 0; i < slots && !set; ++i) {
            if (limit.exports && trading.export_goods(i) == goods->id()) {
              trading.change_export_limit(i, limit.units - trading.export_limits_[i]);
              set = trading.export_limits_[i] == limit.units;
            } else if (!limit.exports && trading.import_goods(i) == goods->id()) {
              trading.change_import_limit(i, limit.units - trading.import_limits_[i]);
              set = trading.import_limits_[i] == limit.units;
            }
          }
        }
        // The window keeps a limit within what the city offers; so does the baker.
        if (!set) placed = fail(d.file, 0, "no trade of " + limit.goods + " with " + limit.city + " up to that limit");
      }
      for (const auto& request : d.requests) {
        auto it = std::find_if(map->game_.cities_.begin(), map->game_.cities_.end(),
                               [&](const City& c) { return c.atom_ && c.atom_->name() == request.city; });
        auto* kind = find_active<A_Request>(d.file, request.request, AT_request);
        auto* goods = find_active<A_Goods>(d.file, request.goods, AT_goods);
        // The game asks only open cities, and no more than a city keeps at once.
        if (it == map->game_.cities_.end() || !kind || !goods || !it->opened_ ||
            it->requests_map_.size() >= max_city_requests) {
          placed = fail(d.file, 0, "no open request of " + request.goods + " for " + request.city);
          continue;
        }
        it->requests_map_[it->request_id_] = {kind, goods->id(), request.amount, request.last_year};
        it->request_id_ += 1;
      }
      for (const auto& demand : d.demands) {
        const auto found = std::find_if(mission->demands_.begin(), mission->demands_.end(),
                                        [&](const A_Demand* a) { return a && a->name() == demand.demand; });
        if (found == mission->demands_.end()) {
          placed = fail(d.file, 0, "the mission has no demand \"" + demand.demand + "\"");
          continue;
        }
        map->game_.demands_[static_cast<int32_t>(found - mission->demands_.begin())] = {{*found}, demand.end_year};
      }
    }
    if (city && placed) placed = build_monuments(*map, d);
    map->game_.money_ = d.money;
    for (const auto& end : d.ends) (end.navy ? map->navy_ends_ : map->ground_ends_)[end.index] = end.pos;
    if (d.has_view) {
      if (!map->tile_at(d.view)) return fail(d.file, 0, "the view's tile is not on the map");
      // The tile's diamond is 104 x 52 from its scene origin.
      constexpr Z_Point screen{1920, 1080};
      map->set_offset(grid_to_scene(d.view) + Z_Point{52, 26} - Z_Point{screen.x / 2, screen.y / 2}, false);
    }
    bool written = placed && whale.write_mission_file(city);
    // The export turns the map four times and back; it runs once the map is written.
    if (city && written)
      for (const auto& [set, plan] : d.exports)
        if (!c_export_monument.command_callback_({"c_export_monument", set, plan}))
          return fail(d.file, 0, "the monument cannot be exported as " + set + " " + plan);
    map->reset();
    if (!written) return placed ? fail(d.file, 0, "the map file cannot be written") : false;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: vm_mapbake <description file>...\n";
    return 2;
  }
  al_set_app_name("Velmoria");
  if (!al_init() || !al_init_image_addon() || !al_init_font_addon() || !al_init_ttf_addon() ||
      !al_init_primitives_addon()) {
    std::cerr << "vm_mapbake: the media library does not start\n";
    return 1;
  }
  // No display: every picture is a memory bitmap.
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);

  auto whale = std::make_unique<Z_Whale>(0, nullptr);
  whale_instance = whale.get();
  whale->console_ = std::make_unique<Z_Console>();
  Z_Console::instance_ = whale->console_.get();
  whale->var_manager_ = std::make_unique<Z_Var_Manager>();
  whale->var_manager_->register_all();
  register_commands(*whale->var_manager_);
  whale->local_device_ = std::make_unique<Z_File_Device_Local>();
  whale->local_device_->init();
  whale->window_ = std::make_unique<Z_Window>();
  // The map's interface items tell the window's scenes when they die: a plain scene stands in.
  set_ui_window(whale->window_.get());
  whale->window_->set_scene(std::make_unique<Z_Scene>(Z_Point{1920, 1080}));
  whale->mod_manager_ = std::make_unique<Mod_Manager>();
  whale->game_data_ = std::make_unique<Game_Data>();
  whale->game_data_->mod_manager_ = whale->mod_manager_.get();
  whale->set_service_hooks();
  // Sounds may be missing on a build machine; the maps need the records only.
  whale->game_data_->init();
  // The content sets' rules, as the game reads them after its first menu.
  whale->game_data_->load_mods();

  bool ok = true;
  for (int i = 1; i < argc && ok; ++i) {
    Description description;
    ok = read_description(argv[i], description) && bake(*whale, description);
  }
  // The game's own lines tell why a map could not be made.
  if (!ok)
    for (const auto& entry : whale->console_->logs())
      if (entry.text.rfind("<ERROR>", 0) == 0 || entry.text.find("rror") != std::string::npos)
        std::cerr << entry.text << "\n";
  whale->window_->destroy_scene();
  set_ui_window(nullptr);
  whale->clear_service_hooks();
  whale->game_data_->clear();
  whale->game_data_.reset();
  whale->mod_manager_.reset();
  whale->console_->shutdown();
  whale_instance = nullptr;
  return ok ? 0 : 1;
}
