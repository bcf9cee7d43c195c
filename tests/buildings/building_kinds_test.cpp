// The simple kinds: the sprite rows roads, channels and channel bridges choose from their
// neighbours, the bridge cover, the base's footprint, anchor and information layers.
#include "buildings/building_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "buildings/ambient_kind.h"
#include "buildings/building_fixture.h"
#include "defs/a_house_level.h"
#include "buildings/warehouse.h"
#include "data/z_stream_memory.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"

namespace {
// The fixture puts one kind of each simple building on a small map, and most tests stand their
// subject on centre_ and neighbours around it. In tile_step the even directions cross an edge and
// the odd ones a corner. The hall is 3 by 2 so that a turn shows in its size.
class Kinds : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    road_ = kind<A_Build_Path>("base::road");
    ditch_ = kind<A_Build_Irrig>("base::ditch");
    ford_ = kind<A_Build_Irrig_Bridge>("base::ford");
    pump_ = kind<A_Build_Irrig_Pump>("base::pump");
    hut_ = kind<A_Build_House>("base::hut", {2, 2});
    hut_->levels_ = {add<A_House_Level>("base::hut_level")};
    span_ = kind<A_Build_Bridge_Center>("base::span", {1, 3});
    hall_ = kind<A_Build_Passive>("base::hall", {3, 2});
    activate({grid_, surface_, road_, ditch_, ford_, pump_, hut_, span_, hall_});
    new_map({12, 20});
  }
  Building* put(A_Build_All* atom, Z_Point pos, int32_t rotation = 0) { return map_->build(atom, pos, rotation, -1); }

  const Z_Point centre_{5, 10};
  A_Build_Path* road_ = nullptr;
  A_Build_Irrig* ditch_ = nullptr;
  A_Build_Irrig_Bridge* ford_ = nullptr;
  A_Build_Irrig_Pump* pump_ = nullptr;
  A_Build_House* hut_ = nullptr;
  A_Build_Bridge_Center* span_ = nullptr;
  A_Build_Passive* hall_ = nullptr;
};
}  // namespace

TEST_F(Kinds, a_road_row_is_the_mask_of_its_connected_edges) {
  struct Row {
    int32_t direction;
    int32_t frame;
  };
  // Each edge has one bit, 8 shifted right by half its direction: direction 4 gives 8 >> 2 = 2.
  for (const Row row : {Row{0, 8}, Row{2, 4}, Row{4, 2}, Row{6, 1}}) {
    Building* road = put(road_, centre_);
    Building* other = put(road_, tile_step(centre_, row.direction));
    // The test does not refresh the road itself: building a neighbour must do it, and so must
    // removing one below.
    EXPECT_EQ(road->frame_, row.frame) << row.direction;
    map_->remove_building(other, false);
    EXPECT_EQ(road->frame_, 0) << row.direction;
    map_->remove_building(road, false);
  }
  // Corner neighbours do not connect.
  Building* road = put(road_, centre_);
  put(road_, tile_step(centre_, 1));
  // Refreshed by hand so that the 0 is a newly chosen row and not just the one left from before.
  road->refresh_graphics();
  EXPECT_EQ(road->frame_, 0);
}

TEST_F(Kinds, channels_connect_to_pumps_and_show_whether_they_flow) {
  Building* ditch = put(ditch_, centre_);
  put(pump_, tile_step(centre_, 2));
  ditch->refresh_graphics();
  // The pump lies in direction 2, whose bit is 4, as for roads.
  EXPECT_EQ(ditch->frame_, 4);

  auto* flowing = static_cast<Irrig*>(ditch);
  auto* dry = static_cast<Irrig*>(put(ditch_, tile_step(centre_, 6)));
  flowing->flowing_ = true;
  // flowing_ is written directly here, so the row has to be chosen again by hand.
  flowing->refresh_graphics();
  // 4 for the pump in direction 2 and 1 for the channel in direction 6. The 32 is added while this
  // channel flows but the one it connects to does not, giving row 37.
  EXPECT_EQ(flowing->frame_, 32 + 4 + 1);
  dry->flowing_ = true;
  flowing->refresh_graphics();
  // Once both channels flow the added part is 16 instead, giving row 21.
  EXPECT_EQ(flowing->frame_, 16 + 4 + 1);
}

TEST_F(Kinds, a_channel_bridge_turns_along_its_channel) {
  Building* ford = put(ford_, centre_);
  EXPECT_EQ(ford->frame_, 0);
  put(ditch_, tile_step(centre_, 2));
  put(ditch_, tile_step(centre_, 6));
  ford->refresh_graphics();
  // Channels on the two opposite edges 2 and 6 turn the bridge to row 1; flowing adds 2 to that,
  // hence the 3 below.
  EXPECT_EQ(ford->frame_, 1);
  static_cast<Irrig*>(ford)->flowing_ = true;
  ford->refresh_graphics();
  EXPECT_EQ(ford->frame_, 3);
}

TEST_F(Kinds, a_high_bridge_has_a_cover_only_where_its_kind_gives_one) {
  auto* bridge = static_cast<Bridge_High*>(put(span_, centre_));
  EXPECT_EQ(bridge->cover_, nullptr);
  // The span is 1 by 3 and the next tile in direction 0 is its second, index 1. A tile outside the
  // footprint, as in the next check, gives 0.
  EXPECT_EQ(bridge->tile_index(tile_step(centre_, 0)), 1);
  EXPECT_EQ(bridge->tile_index({0, 0}), 0);
}

TEST_F(Kinds, the_base_turns_its_footprint_and_keeps_its_anchor) {
  // Odd rotations swap the two sides, so 3 by 2 becomes 2 by 3.
  for (int32_t rotation : {1, 3}) {
    Building* hall = put(hall_, centre_, rotation);
    EXPECT_EQ(hall->size_, (Z_Point{2, 3})) << rotation;
    map_->remove_building(hall, false);
  }
  Building* road = put(road_, centre_);
  // A one-tile building has only one tile to be anchored on, whichever way the map is viewed.
  for (int32_t view : {0, 1, 2, 3}) {
    map_->rotation_ = view;
    EXPECT_EQ(tile_anchor_for_rotation(*road), centre_) << view;
  }
  // The view is put back before the hut is built, so that the hut is laid out in the unturned map.
  map_->rotation_ = 0;
  Building* hut = put(hut_, {5, 4});
  for (int32_t layer : {0, 1, 2}) {
    EXPECT_TRUE(road->has_info_layer(layer)) << layer;
    EXPECT_FALSE(hut->has_info_layer(layer)) << layer;
  }
}

TEST_F(Kinds, the_ambient_mix_hears_roads_houses_ports_and_shrines) {
  A_Build_Port* port = kind<A_Build_Port>("base::harbour");
  A_Build_Shrine* temple = kind<A_Build_Shrine>("base::temple");
  A_Build_Shrine* farm = kind<A_Build_Shrine>("base::farm");
  // A shrine with fields is told apart by agros_, the second argument of ambient_shrine_kind;
  // no_blue_range_ is the first. The rows below check that each shrine's own settings reach the
  // right argument.
  farm->agros_ = {kind<A_Build_Field>("base::wheatfield")};
  A_Build_Shrine* square = kind<A_Build_Shrine>("base::square");
  square->no_blue_range_ = true;
  struct Row {
    A_Build_All* atom;
    Ambient_Building heard;
  };
  const Row rows[] = {{road_, Ambient_Building::city_and_agro}, {hut_, Ambient_Building::city},
                      {port, Ambient_Building::port},           {ditch_, Ambient_Building::agro},
                      {ford_, Ambient_Building::quiet},         {temple, ambient_shrine_kind(false, false)},
                      {farm, ambient_shrine_kind(false, true)}, {square, ambient_shrine_kind(true, false)}};
  for (const Row& row : rows) {
    Building* b = put(row.atom, centre_);
    EXPECT_EQ(ambient_kind(b), row.heard) << row.atom->name();
    // The map must give the same answer when asked by tile, which is how the last two checks reach
    // an empty tile and one off the map.
    EXPECT_EQ(map_->building(centre_.x, centre_.y), row.heard) << row.atom->name();
    map_->remove_building(b, false);
  }
  EXPECT_EQ(ambient_kind(nullptr), Ambient_Building::none);
  EXPECT_EQ(map_->building(centre_.x, centre_.y), Ambient_Building::none);
  EXPECT_EQ(map_->building(-1, 0), Ambient_Building::none);
}

TEST_F(Kinds, the_road_alert_is_laid_once_and_moved_only_when_forced) {
  Building* hall = put(hall_, centre_);
  // The caller holds the pointer: update_overlay_sprite fills it when the sign is laid, reuses it
  // while it is set and nulls it when the sign is taken down.
  Z_Scene_Item* alert = nullptr;
  // Counted before the sign is laid, so that a second sign or one left behind shows up as a wrong
  // total.
  const size_t items = map_->scene_items().size();
  hall->update_overlay_sprite(&alert, true, false);
  ASSERT_NE(alert, nullptr);
  Z_Scene_Item* first = alert;
  const Z_Point laid = alert->position_;
  // A picture reaching high above the footprint: the sign stands on its top once it is moved.
  hall->form_.position_ = hall->form_.position_ - Z_Point{0, 200};
  // Still shown but not forced: the sign keeps its place although the picture has moved up by 200.
  hall->update_overlay_sprite(&alert, true, false);
  EXPECT_EQ(alert, first);
  EXPECT_EQ(alert->position_, laid);
  EXPECT_EQ(map_->scene_items().size(), items + 1);
  hall->update_overlay_sprite(&alert, true, true);
  EXPECT_EQ(alert, first);
  EXPECT_EQ(alert->position_.x, laid.x);
  const Z_Bounds sign = alert->bounds();
  // Scene y grows downwards, so position plus height is the sign's lower edge, which must touch
  // the top of the picture. An empty picture counts as having no height.
  EXPECT_EQ(alert->position_.y + (sign.empty() ? 0 : sign.height()), hall->form_.position_.y);
  // The layer follows the anchor's index in the row-by-row tile list, times 10. With 12 tiles to a
  // row, {5, 10} gives 10 * (10 * 12 + 5) = 1250.
  EXPECT_EQ(alert->layer_, 10 * (centre_.y * map_->tile_x_ + centre_.x));
  hall->update_overlay_sprite(&alert, false, false);
  EXPECT_EQ(alert, nullptr);
  EXPECT_EQ(map_->scene_items().size(), items);
}

// The sign stands over its own building whatever its size and turn, and whatever the width of its
// picture (here one tile wide for every size): centred on the footprint, above its top.
TEST_F(Kinds, the_road_alert_stands_over_the_middle_of_its_footprint) {
  struct Row {
    const char* name;
    Z_Point size;
    int32_t rotation;
  } rows[] = {
      {"one tile", {1, 1}, 0}, {"two by two", {2, 2}, 0}, {"three by three", {3, 3}, 0},
      {"three by two", {3, 2}, 0}, {"three by two, turned", {3, 2}, 1}, {"one by three", {1, 3}, 0},
  };
  std::vector<Z_Atom*> active{grid_, surface_, road_};
  std::vector<A_Build_Passive*> kinds;
  for (const Row& row : rows) {
    // The running number keeps the names distinct, since several rows share a size.
    kinds.push_back(kind<A_Build_Passive>("base::sized_" + std::to_string(kinds.size()), row.size));
    active.push_back(kinds.back());
  }
  // The old map is closed before the set of active kinds changes, and a new one is opened with the
  // sized kinds in it.
  end_map();
  activate(active);
  new_map({12, 20});
  for (size_t i = 0; i < kinds.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    Building* b = put(kinds[i], centre_, row.rotation);
    ASSERT_NE(b, nullptr);
    // The starting values lie far outside the scene, so the first tile replaces all three.
    int32_t left = 1 << 30, right = -(1 << 30), top = 1 << 30;
    // Measures the footprint in scene pixels from its tiles, apart from the code under test: the
    // leftmost and rightmost edges and the highest top.
    for (const Z_Point tile : footprint_tiles(b->size_, b->pos_)) {
      const Z_Point corner = grid_to_scene(tile);
      left = std::min(left, corner.x);
      right = std::max(right, corner.x + tile_width);
      top = std::min(top, corner.y);
    }
    Z_Scene_Item* alert = nullptr;
    b->update_overlay_sprite(&alert, true, false);
    ASSERT_NE(alert, nullptr);
    const Z_Bounds sign = alert->bounds();
    const Z_Point size = sign.empty() ? Z_Point{0, 0} : Z_Point{sign.width(), sign.height()};
    EXPECT_EQ(alert->position_.x + size.x / 2, (left + right) / 2);
    EXPECT_LE(alert->position_.y + size.y, top);
    // The smaller y is the higher one, so the sign clears both the footprint and a picture that
    // rises above it.
    EXPECT_EQ(alert->position_.y + size.y, std::min(top, b->form_.position_.y)) << "on the higher top";
    // A house's and a shrine's rows of signs are laid by the same corner.
    EXPECT_EQ(b->sign_corner(size), alert->position_);
    // This pointer belongs to the test and not to the building, so the sign is taken down here
    // before its building goes.
    b->update_overlay_sprite(&alert, false, false);
    map_->remove_building(b, false);
  }
}

TEST_F(Kinds, a_store_shows_its_road_alert_as_roads_come_and_go) {
  auto* store = static_cast<Warehouse*>(put(kind<A_Build_Warehouse>("base::store"), centre_));
  Building* road = put(road_, tile_step(centre_, 2));
  EXPECT_EQ(store->alert_, nullptr);
  // The store is never refreshed by the test: the alert has to come from the road's removal and go
  // again when a road is built at another edge.
  map_->remove_building(road, true);
  EXPECT_NE(store->alert_, nullptr);
  put(road_, tile_step(centre_, 4));
  EXPECT_EQ(store->alert_, nullptr);
}

namespace {
// Turns one building as the map's turn does once the tiles are rebuilt: here every tile keeps its
// place, and the tiles of the turned footprint link the building before it relinks its strips.
void turn(Tile_Scene& map, Building& building, int32_t by) {
  // The new place of each tile, listed row by row, so tile {x, y} is entry y * tile_x_ + x. Here
  // each entry is the tile itself.
  std::vector<Z_Point> same_places;
  for (int32_t y = 0; y < map.tile_y_; ++y)
    for (int32_t x = 0; x < map.tile_x_; ++x) same_places.push_back({x, y});
  // The old links are cleared while the building still has its old size and place; otherwise tiles
  // outside the turned footprint would go on pointing to it.
  for (Z_Point p : footprint_tiles(building.size_, building.pos_)) map.tile_at(p)->building_ = nullptr;
  const Z_Point size{building.size_.y, building.size_.x};
  // Another corner becomes the anchor after a turn. A 3 by 2 hall turned by 1 becomes 2 by 3 and
  // its anchor moves 2 - 1 = 1 step in direction 2; turned back, it would move by the new size.y -
  // 1 in direction 4.
  const Z_Point pos = by > 0 ? tile_walk(building.pos_, 2, size.x - 1) : tile_walk(building.pos_, 4, size.y - 1);
  for (Z_Point p : footprint_tiles(size, pos)) map.tile_at(p)->building_ = &building;
  building.rotate(same_places, map.tile_x_, by);
  // rotate works out the position for itself and must arrive at the footprint linked above.
  EXPECT_EQ(building.pos_, pos);
}
}  // namespace

TEST_F(Kinds, turning_the_map_turns_the_footprint_and_back) {
  Building* hall = put(hall_, centre_);
  turn(*map_, *hall, 1);
  EXPECT_EQ(hall->rotation_, 1);
  EXPECT_EQ(hall->size_, (Z_Point{2, 3}));
  turn(*map_, *hall, 1);
  EXPECT_EQ(hall->rotation_, 2);
  EXPECT_EQ(hall->size_, (Z_Point{3, 2}));
  turn(*map_, *hall, -1);
  turn(*map_, *hall, -1);
  EXPECT_EQ(hall->rotation_, 0);
  EXPECT_EQ(hall->size_, (Z_Point{3, 2}));
  int32_t drawing = 0;
  // A tile that draws a strip has a render width of zero or more. Of the hall's six tiles only the
  // four along its front may have one, so strips left from the earlier turns would raise the sum.
  for (Z_Point p : footprint_tiles(hall->size_, hall->pos_)) drawing += map_->tile_at(p)->building_render_size_.x >= 0;
  EXPECT_EQ(drawing, 4);
}

TEST_F(Kinds, a_high_bridge_gets_its_cover_when_turned_to_a_rotation_that_has_one) {
  A_Build_Bridge_Center* pier = kind<A_Build_Bridge_Center>("base::pier");
  // Only rotation 1 gets a cover, so one turn must create it and the next must take it away again.
  pier->cover_offsets_[1] = {4, -8};
  pier->covers_[1] = 0;
  auto* bridge = static_cast<Bridge_High*>(put(pier, centre_));
  EXPECT_EQ(bridge->cover_, nullptr);
  turn(*map_, *bridge, 1);
  ASSERT_NE(bridge->cover_, nullptr);
  // The offset is counted from the position of the bridge's own picture after the turn, not from
  // its tile.
  EXPECT_EQ(bridge->cover_->position_, (bridge->form_.position_ + Z_Point{4, -8}));
  turn(*map_, *bridge, 1);
  EXPECT_EQ(bridge->cover_, nullptr);
}

TEST_F(Kinds, a_building_record_starts_with_its_five_header_fields) {
  // Rotation 3 rather than 0, so that a field that was not read could not pass by its default.
  Building* hall = put(hall_, centre_, 3);
  Z_Stream_Memory stream;
  stream.open_write();
  write_building_header(stream, *hall);
  stream.close();
  stream.open_read();
  const Building_Header header = read_building_header(stream);
  EXPECT_FALSE(stream.failed());
  EXPECT_EQ(header.id, hall->id_);
  EXPECT_EQ(header.pos, centre_);
  EXPECT_EQ(header.atom_name, "base::hall");
  EXPECT_EQ(header.rotation, 3);
  // The reader must use up exactly what the writer wrote, or whatever follows the header in a
  // record would be read from the wrong place.
  EXPECT_EQ(stream.bytes_left(), 0u);
}

TEST_F(Kinds, the_area_preview_lays_one_diamond_per_tile) {
  const std::unique_ptr<Z_Scene_Item> item = make_tile_diamond_item(2, 1, nullptr);
  ASSERT_EQ(item->draw_list_.size(), 2u);
  // The neighbouring tile lies 52 pixels across and 26 up, half a tile each way, and the last
  // diamond sits at the item's own position.
  EXPECT_EQ(item->draw_list_[0].offset, (Z_Point{-52, -26}));
  EXPECT_EQ(item->draw_list_[1].offset, (Z_Point{0, 0}));
  EXPECT_EQ(make_tile_diamond_item(3, 2, nullptr)->draw_list_.size(), 6u);
}
