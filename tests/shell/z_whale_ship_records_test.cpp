// Saved maps with a trade ship lying at a port and a fishing ship out from its shrine: a ship or
// anchorage record that cannot be right is refused with one line naming it, the main menu shows,
// the file stays as it was, and the good save still loads.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "buildings/port.h"
#include "buildings/ship_fishing.h"
#include "buildings/ship_trade.h"
#include "buildings/shrine.h"
#include "content_fixture.h"
#include "core/tiles_geometry_impl.h"
#include "defs/a_build_all.h"
#include "defs/a_city.h"
#include "defs/a_map.h"
#include "defs/a_mission.h"
#include "defs/a_ship_all.h"
#include "support/berths.h"
#include "support/test_home.h"

namespace {
class Ship_Save_Records : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    Tile_Scene::factory_ = nullptr;
    grid_->supported_subsoils_ = "g";
    // Water of the base set: a save naming another set is refused before its records are read.
    sea_ = add<A_Grid>("base::sea");
    sea_->supported_subsoils_ = "g";
    sea_->is_water_ = true;
    skin_ = add<A_Ship_Skin>("base::hulls");
    for (int32_t* m : {&skin_->masque_north_east_, &skin_->masque_east_, &skin_->masque_south_east_, &skin_->masque_south_,
                       &skin_->masque_south_west_, &skin_->masque_west_, &skin_->masque_north_west_, &skin_->masque_north_})
      *m = surface_->masque_;
    skin_->offsets_.assign(8, Z_Point{4, 4});
    trader_ = add<A_Ship_Trade>("base::cog");
    fisher_ = add<A_Ship_Fishing>("base::skiff");
    for (A_Ship_All* ship : std::initializer_list<A_Ship_All*>{trader_, fisher_}) {
      ship->skin_sea_ = ship->skin_anchorage_ = skin_;
      ship->speed_ = 0.25f;
      ship->speed_tolerance_ = 0.0f;
    }
    trader_->anchorage_time_ = 100000;
    fisher_->skin_fishing_ = skin_;
    fisher_->sea_time_ = 50;
    fisher_->anchorage_time_ = 10;
    fisher_->fishing_range_ = 4;
    port_kind_ = building_kind<A_Build_Port>("base::quay");
    jetty_kind_ = building_kind<A_Build_Shrine_Anchorage>("base::landing");
    jetty_kind_->ship_ = fisher_;
    for (AI_Anchorage* berths : {static_cast<AI_Anchorage*>(port_kind_), static_cast<AI_Anchorage*>(jetty_kind_)})
      vm_test::two_berths(*berths);
    // The trade ship's city, so that a read ship keeps it.
    town_ = add<A_City>("base::port_town");
    town_->trade_ship_ = trader_;
    town_->trade_direction_ = 1;
    chart_ = add<A_Map>("base::m1.chart");
    chart_->cities_ = {town_};
    mission_->map_ = chart_;
    for (Z_Atom* linked :
         std::initializer_list<Z_Atom*>{sea_, skin_, trader_, fisher_, port_kind_, jetty_kind_, town_, chart_})
      mission_->links_.insert(linked);
  }
  void TearDown() override {
    mission_->map_ = nullptr;
    Content_Test::TearDown();
  }

  // An editor map of open water with a port whose berth a trade ship holds, and a fishing shrine
  // whose ship is out.
  Tile_Scene& coast() {
    Tile_Scene& map = editor_map();
    for (int32_t x = 0; x < map.grid_x_; ++x)
      for (int32_t y = 0; y < map.grid_y_; ++y) map.set_grid({x, y}, sea_);
    port_ = static_cast<Port*>(map.build(port_kind_, at(0, 0), 0, -1));
    home_ = static_cast<Shrine_Anchorage*>(map.build(jetty_kind_, at(-3, -3), 0, -1));
    EXPECT_NE(port_, nullptr);
    EXPECT_NE(home_, nullptr);
    Game& game = map.game_;
    game.paused_ = false;
    fishing_ = new Ship_Fishing(game.max_ship_id_, fisher_, *home_);
    game.ships_[fishing_->id_] = fishing_;
    home_->ship_id_ = fishing_->id_;
    fishing_->next_path_step(fishing_->start_pos_, {0, 0});
    const Z_Point enter = port_->anchorage_.anchor_data_->enter_tile(port_->pos_, port_->rotation_);
    trade_ = new Ship_Trade(game.max_ship_id_, trader_, tile_walk(enter, 2, 4), 0);
    game.ships_[trade_->id_] = trade_;
    trade_->next_path_step(trade_->start_pos_, {0, 0});
    for (int32_t n = 0; n < 400 && trade_->stage_ != Ship::STAGE_ANCHORED; ++n) game.update();
    EXPECT_EQ(trade_->stage_, Ship::STAGE_ANCHORED);
    EXPECT_FALSE(fishing_->delete_flag_);
    return map;
  }
  static Z_Point at(int32_t i, int32_t j) { return from_manhattan_pos(to_manhattan_pos(Z_Point{10, 10}) + Z_Point{i, j}); }

  A_Grid* sea_ = nullptr;
  A_City* town_ = nullptr;
  A_Map* chart_ = nullptr;
  A_Ship_Skin* skin_ = nullptr;
  A_Ship_Trade* trader_ = nullptr;
  A_Ship_Fishing* fisher_ = nullptr;
  A_Build_Port* port_kind_ = nullptr;
  A_Build_Shrine_Anchorage* jetty_kind_ = nullptr;
  Port* port_ = nullptr;
  Shrine_Anchorage* home_ = nullptr;
  Ship_Fishing* fishing_ = nullptr;
  Ship_Trade* trade_ = nullptr;
};
}  // namespace

TEST_F(Ship_Save_Records, bad_ship_and_anchorage_records_are_refused_and_the_good_save_still_loads) {
  coast();
  const std::string good = save("good");
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string line;
    // Applied to the saved bytes, for what no object of the map can hold.
    std::function<std::string(std::string)> patch = nullptr;
  };
  const Case cases[] = {
      {"a skin that is no ship skin", [] {}, "[Ship::load] Bad record field: skin_.",
       // The last ship's skin named as the fishing boat's kind, a name of the same length.
       [](std::string b) { return replace_last(std::move(b), "base::hulls", "base::skiff"); }},
      {"a stage past anchored", [&] { trade_->stage_ = 4; }, "[Ship::load] Bad record field: stage_."},
      {"a stage before the first leg", [&] { fishing_->stage_ = -1; }, "[Ship::load] Bad record field: stage_."},
      {"a direction past 7", [&] { trade_->direction_ = 8; }, "[Ship::load] Bad record field: direction_."},
      {"a direction below -1", [&] { fishing_->direction_ = -2; }, "[Ship::load] Bad record field: direction_."},
      {"a progress past the route",
       [&] { trade_->path_progress_ = static_cast<int32_t>(trade_->target_.path_.size()); },
       "[Ship::load] Bad record field: path_progress_."},
      {"a berth the port does not have", [&] { trade_->slot_ = 2; }, "[Ship::load] Bad record field: slot_."},
      {"a berth the port counts as free", [&] { port_->anchorage_.slots_[static_cast<size_t>(trade_->slot_)] = 0; },
       "[Ship::load] Bad record field: slot_."},
      // Counters that count on by ticks, and the points a ship is drawn between, at the ends of an int.
      {"a berth counter at the highest int",
       [&] { port_->anchorage_.slots_[static_cast<size_t>(trade_->slot_)] = std::numeric_limits<int32_t>::max(); },
       "[Anchorage::load] Bad record field: slots_."},
      {"a fishing count at the highest int", [&] { fishing_->sea_counter_ = std::numeric_limits<int32_t>::max(); },
       "[Ship_Fishing::load] Bad record field: sea_counter_."},
      {"a drawing point at the lowest int",
       [&] {
         trade_->render_pos_ = {std::numeric_limits<int32_t>::min(), 0};
       },
       "[Ship::load] Bad record field: render_pos_."},
      {"a first offset at the highest int",
       [&] {
         fishing_->first_offset_ = {0, std::numeric_limits<int32_t>::max()};
       },
       "[Ship::load] Bad record field: render_pos_."},
      // A ship is drawn at its share of the pixels between its tiles, cut to whole pixels.
      {"a tile progress past any drawn share", [&] { trade_->tile_progress_ = 3.0e9f; },
       "[Ship::load] Bad record field: tile_progress_."},
      {"a tile progress far below none", [&] { fishing_->tile_progress_ = -3.0e9f; },
       "[Ship::load] Bad record field: tile_progress_."},
      {"a speed past sixteen tiles a tick", [&] { trade_->speed_ = 3.0e9f; }, "[Ship::load] Bad record field: speed_."},
      {"an import slot below -1", [&] { trade_->last_import_ = -2; },
       "[Ship_Trade::load] Bad record field: last_import_."},
      {"an export slot below -1", [&] { trade_->last_export_ = -5; },
       "[Ship_Trade::load] Bad record field: last_export_."},
      {"a fishing ship without its shrine", [&] { fishing_->home_id_ = 999; },
       "[Ship_Fishing::load] Bad record field: home_id_."},
      {"a shrine naming the trade ship", [&] { home_->ship_id_ = trade_->id_; },
       "[Shrine_Anchorage::load] Bad record field: ship_id_."},
      {"a shrine naming no ship", [&] { home_->ship_id_ = 777; },
       "[Shrine_Anchorage::load] Bad record field: ship_id_."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    std::string bytes = save("bad");
    if (c.patch) bytes = c.patch(std::move(bytes));
    put_save("bad", bytes);
    expect_open_refused("bad", c.line, bytes);
    coast();
  }
  lines();
  ASSERT_TRUE(whale_->open_save_file("good", device_local));
  whale_->switch_scene();
  ASSERT_NE(tscene(), nullptr);
  EXPECT_EQ(tscene()->game_.ships_.size(), 2u);
  EXPECT_EQ(vm_test::read_file(saves() + "good.zsf"), good);
}
