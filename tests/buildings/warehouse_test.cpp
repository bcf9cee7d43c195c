// The warehouse: which place a reservation, a take and a store use, the notices they send, the
// settings and the quota, the pictures of its places, and its record with the refusals of records
// that cannot have come from play. The editor's fill and emptying commands are tried with the shell.
#include "buildings/warehouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "buildings/warehouse_fixture.h"
#include "core/tiles_geometry_impl.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "game/transport_event.h"
#include "sets/game_data.h"

TEST_F(Warehouses, a_new_warehouse_is_empty_open_and_aims_at_its_whole_room) {
  Warehouse& store = *new_store();
  EXPECT_EQ(store.place_count(), 4);
  EXPECT_EQ(store.storage_, Places(4, {0, 0}));
  EXPECT_EQ(store.local_, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(store.caravan_, (std::vector<int32_t>{0, 0, 0}));
  // 4 places of 8 wood, of 1 stone, none of cloth.
  EXPECT_EQ(store.quota_, (std::vector<int32_t>{32, 4, 0}));
  EXPECT_TRUE(store.is_storage());
  EXPECT_GE(store.transport_id(), 0);
}

TEST_F(Warehouses, reservations_out_take_from_the_place_with_least_left) {
  Warehouse& store = *new_store();
  put(store, wood, 1, 5);
  put(store, wood, 2, 3);
  store.alloc_reserve_out(wood);
  EXPECT_EQ(store.storage_reserve_out_, (Places{{0, 0}, {0, 0}, {wood, 1}, {0, 0}}));
  EXPECT_EQ(store.free_reserve_out(wood), 2);
  EXPECT_EQ(store.storage_reserve_out_[2].second, 0);
  // Reserved units are not available any more: three reservations use up the place of 3, the
  // fourth goes to the other.
  for (int i = 0; i < 4; ++i) store.alloc_reserve_out(wood);
  EXPECT_EQ(store.storage_reserve_out_[2].second, 3);
  EXPECT_EQ(store.storage_reserve_out_[1].second, 1);
}

TEST_F(Warehouses, reservations_in_fill_the_place_with_least_room_first) {
  Warehouse& store = *new_store();
  put(store, wood, 1, 2);
  store.alloc_reserve_in(wood);
  EXPECT_EQ(store.storage_reserve_in_, (Places{{0, 0}, {wood, 1}, {0, 0}, {0, 0}}));
  EXPECT_EQ(store.free_reserve_in(wood), 1);
  // A place promised to one goods takes no other, even while it is still empty.
  store.alloc_reserve_in(stone);
  EXPECT_EQ(store.storage_reserve_in_[0], (Warehouse::Place{stone, 1}));
  store.alloc_reserve_in(wood);
  EXPECT_EQ(store.storage_reserve_in_[1], (Warehouse::Place{wood, 1}));
  // 7 held and 1 promised of 8: the place is full, the next promise opens an empty one.
  put(store, wood, 1, 5);
  store.alloc_reserve_in(wood);
  EXPECT_EQ(store.storage_reserve_in_[2], (Warehouse::Place{wood, 1}));
}

TEST_F(Warehouses, what_is_kept_and_what_is_refused) {
  Warehouse& store = *new_store();
  // A goods the kind does not keep is neither stored nor taken.
  EXPECT_FALSE(store.available_storage_store(cloth));
  EXPECT_FALSE(store.available_storage_take(cloth));
  EXPECT_FALSE(store.can_store(cloth));
  EXPECT_FALSE(store.available_storage_store(3));  // a service
  EXPECT_FALSE(store.available_storage_take(-1));

  // The quota stops local deliveries while room is left.
  store.quota_[wood] = 2;
  put(store, wood, 0, 2);
  EXPECT_TRUE(store.available_storage_store(wood));
  EXPECT_FALSE(store.can_store(wood));
  EXPECT_FALSE(store.below_target(wood));

  struct Row {
    int32_t local;
    bool takes;
    bool stores;
  };
  store.quota_[wood] = 32;
  for (const Row& row : {Row{0, true, true}, Row{1, false, true}, Row{2, true, false}, Row{3, false, false}}) {
    store.local_[wood] = row.local;
    EXPECT_EQ(store.can_take(wood), row.takes) << row.local;
    EXPECT_EQ(store.can_store(wood), row.stores) << row.local;
  }
  store.caravan_[wood] = 1;
  EXPECT_TRUE(store.takes_from_caravan(wood));
  EXPECT_FALSE(store.gives_to_caravan(wood));
  store.caravan_[wood] = 2;
  EXPECT_TRUE(store.gives_to_caravan(wood));
}

TEST_F(Warehouses, a_choice_without_a_place_is_a_failed_check) {
  Warehouse& store = *new_store();
  put(store, stone, 0, 1);
  put(store, stone, 1, 1);
  put(store, stone, 2, 1);
  put(store, stone, 3, 1);
  struct Row {
    const char* name;
    std::function<void()> call;
    const char* code;
  };
  const Row rows[] = {
      {"out of an empty goods", [&] { store.alloc_reserve_out(wood); }, "Try alloc reserve out, but without success"},
      {"give back an out never made", [&] { store.free_reserve_out(stone); },
       "Try free reserve out, but without success"},
      {"in without room", [&] { store.alloc_reserve_in(stone); }, "Try alloc reserve in, but without success"},
      {"give back an in never made", [&] { store.free_reserve_in(wood); }, "Try free reserve in, but without success"},
      {"out of a goods not kept", [&] { store.alloc_reserve_out(cloth); },
       "Z_Atom_Cast<AT_build_warehouse>::cast(atom_)->max_storage_[goods] > 0"},
      {"take from an empty place",
       [&] {
         store.take(stone, 0);
         store.take(stone, 0);
       },
       "storage_[position].second > 0"},
      {"take another goods", [&] { store.take(wood, 1); }, "storage_[position].first == goods"},
      {"store into a full place", [&] { store.store(stone, 1); },
       "storage_[position].second < atom_ware->max_storage_[goods]"},
  };
  for (const Row& row : rows) EXPECT_EQ(failed_check_code(row.call), row.code) << row.name;
}

TEST_F(Warehouses, notices_tell_of_new_units_new_room_and_the_building) {
  new_map({16, 24});
  map_->game_.transport_listener_ = [this](int32_t type, int32_t id, Building*) { notices_.emplace_back(type, id); };
  auto* store = static_cast<Warehouse*>(map_->build(store_, {5, 10}, 0, -1));
  const int32_t id = store->transport_id();
  EXPECT_EQ(take_notices(), (std::vector<Notice>{{TET_building_added, id}}));

  // The first unit of a place can be fetched; the second adds nothing new.
  put(*store, wood, 0, 2);
  EXPECT_EQ(take_notices(), (std::vector<Notice>{{TET_goods_produced, id}}));
  // The last unit of a place of one: room for exactly one, and an empty place.
  put(*store, stone, 1, 1);
  take_notices();
  store->alloc_reserve_out(stone);
  store->take(stone, store->free_reserve_out(stone));
  EXPECT_EQ(take_notices(), (std::vector<Notice>{{TET_goods_consumed, id}, {TET_goods_consumed, id}}));
  // A called-off fetch makes the unit available again; a called-off delivery frees its room.
  store->alloc_reserve_out(wood);
  store->alloc_reserve_out(wood);
  store->after_take(wood, store->free_reserve_out(wood));
  EXPECT_EQ(take_notices(), (std::vector<Notice>{{TET_goods_produced, id}}));
  put(*store, wood, 0, 5);  // 7 of 8 held, 1 promised out.
  store->alloc_reserve_in(wood);
  take_notices();
  store->after_store(wood, store->free_reserve_in(wood));
  EXPECT_EQ(take_notices(), (std::vector<Notice>{{TET_goods_consumed, id}}));

  // Removed: the totals lose its stock, the shrines hear of it, its id is free again.
  EXPECT_EQ(map_->game_.warehouses_goods_, (std::vector<int32_t>{7, 0, 0}));
  map_->remove_building(store, false);
  EXPECT_EQ(take_notices(), (std::vector<Notice>{{TET_building_removed, id}}));
  EXPECT_EQ(map_->game_.warehouses_goods_, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(new_store({9, 14})->transport_id(), id);
}

TEST_F(Warehouses, the_game_totals_follow_every_unit) {
  Warehouse& a = *new_store({5, 10});
  Warehouse& b = *new_store({10, 10});
  put(a, wood, 0, 3);
  put(b, wood, 2, 4);
  put(b, stone, 3, 1);
  EXPECT_EQ(map_->game_.warehouses_goods_, (std::vector<int32_t>{7, 1, 0}));
  EXPECT_EQ(b.goods_count_, (std::vector<int32_t>{4, 1, 0}));
  b.alloc_reserve_out(wood);
  b.take(wood, b.free_reserve_out(wood));
  EXPECT_EQ(map_->game_.warehouses_goods_, (std::vector<int32_t>{6, 1, 0}));
  EXPECT_EQ(warehouse_record_fault(map_->game_), "");
}

TEST_F(Warehouses, each_filled_place_shows_the_picture_of_its_count) {
  Warehouse& store = *new_store();
  put(store, wood, 1, 5);
  put(store, stone, 3, 1);
  const Game_Data& data = *game_data_;
  const Z_Point top = store.form_.position_;
  const int32_t five = wood_->storage_textures_[4];
  const Z_Point size5 = data.mode_zoom_meta(five);
  const Z_Point size1 = data.mode_zoom_meta(stone_->storage_textures_[0]);
  EXPECT_EQ(store.storage_sprites_,
            (std::vector<Warehouse::Storage_Sprite>{
                {five, {top.x + 30 - size5.x / 2, top.y + 22 - size5.y}},
                {stone_->storage_textures_[0], {top.x + 70 - size1.x / 2, top.y + 26 - size1.y}}}));
  store.alloc_reserve_out(stone);
  store.take(stone, store.free_reserve_out(stone));
  ASSERT_EQ(store.storage_sprites_.size(), 1u);
  EXPECT_EQ(store.storage_sprites_[0].texture_, five);

  // Another rotation uses its own offsets.
  Warehouse& turned = *new_store({10, 14}, 1);
  put(turned, wood, 0, 1);
  const Z_Point size1w = data.mode_zoom_meta(wood_->storage_textures_[0]);
  ASSERT_EQ(turned.storage_sprites_.size(), 1u);
  EXPECT_EQ(turned.storage_sprites_[0].position_,
            Z_Point(turned.form_.position_.x + 11 - size1w.x / 2, turned.form_.position_.y + 5 - size1w.y));
}

TEST_F(Warehouses, a_record_reads_back_with_only_neither_of_the_local_settings_kept) {
  Warehouse& store = *new_store();
  put(store, wood, 0, 6);
  put(store, stone, 3, 1);
  store.local_ = {1, 2, 3};
  store.caravan_ = {2, 1, 0};
  store.quota_[wood] = 16;
  ASSERT_TRUE(read_map(save_map(), true));
  Warehouse& read = only_store();
  EXPECT_EQ(read.local_, (std::vector<int32_t>{0, 0, 3}));
  EXPECT_EQ(read.caravan_, (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(read.quota_[wood], 16);
  EXPECT_EQ(read.goods_count_, (std::vector<int32_t>{6, 1, 0}));
  EXPECT_EQ(read.storage_sprites_.size(), 2u);
  // Once normalised, save, read and save give the same bytes.
  const std::string first = save_map();
  ASSERT_TRUE(read_map(first, true));
  EXPECT_EQ(save_map(), first);
}

TEST_F(Warehouses, the_comparison_names_each_differing_member) {
  Warehouse& b = *new_store({5, 10});
  Warehouse& c = *new_store({10, 10});
  put(c, wood, 0, 1);
  c.local_[stone] = 3;
  lines();
  EXPECT_FALSE(b.test_equal(c));
  const Lines logged = lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(),
                      "TE: Warehouse::storage_ V(4){ P{ 0, 0 }, P{ 0, 0 }, P{ 0, 0 }, P{ 0, 0 }, }\\V "
                      "V(4){ P{ 0, 1 }, P{ 0, 0 }, P{ 0, 0 }, P{ 0, 0 }, }\\V"),
            logged.end())
      << ::testing::PrintToString(logged);
  EXPECT_NE(std::find(logged.begin(), logged.end(), "TE: Warehouse::local_ V(3){ 0, 0, 0, }\\V V(3){ 0, 3, 0, }\\V"),
            logged.end());
  lines();
  EXPECT_TRUE(c.test_equal(c));
  EXPECT_TRUE(lines().empty());
}

TEST_F(Warehouses, records_that_play_cannot_make_are_refused_with_their_field) {
  Warehouse& store = *new_store();
  put(store, wood, 0, 6);
  const std::string good = save_map();
  auto le = [](int32_t v) {
    char raw[4];
    Z_Stream::encode_int(v, raw);
    return std::string(raw, 4);
  };
  // local_ and caravan_ (a count and 3 ints each), then storage_ (a count and 4 pairs).
  const std::string record = le(3) + le(0) + le(0) + le(0) + le(3) + le(0) + le(0) + le(0) + le(4) + le(wood) + le(6);
  const size_t at = good.find(record);
  ASSERT_NE(at, std::string::npos);
  const size_t places_at = at + 32;
  const size_t first_place_at = places_at + 4;
  const size_t in_at = places_at + 4 + 4 * 8;
  const size_t out_at = in_at + 4 + 4 * 8;
  auto with = [&](size_t where, size_t length, const std::string& bytes) {
    std::string out = good;
    out.replace(where, length, bytes);
    return out;
  };
  struct Row {
    const char* name;
    std::string bytes;
    const char* field;
  };
  const Row rows[] = {
      {"a goods too many", with(at, 4, le(4) + le(0)), "goods count"},
      {"a place too many", with(places_at, 4, le(5) + le(wood) + le(0)), "place count"},
      {"a goods outside the table", with(first_place_at, 4, le(7)), "storage_"},
      {"more than a place holds", with(first_place_at + 4, 4, le(9)), "storage_"},
      {"a negative count", with(first_place_at + 4, 4, le(-1)), "storage_"},
      {"a goods the kind does not keep", with(first_place_at, 4, le(cloth)), "storage_"},
      {"promised more room than left", with(in_at + 4, 8, le(wood) + le(3)), "storage_reserve_in_"},
      {"promised another goods", with(in_at + 4, 8, le(stone) + le(1)), "storage_reserve_in_"},
      {"promised more than held", with(out_at + 4, 8, le(wood) + le(7)), "storage_reserve_out_"},
      {"a promise nobody carries", with(out_at + 4, 8, le(wood) + le(1)), "reservations"},
      {"totals that differ from the stock", with(first_place_at + 4, 4, le(5)), "warehouses_goods_"},
      // The reader sums the units of a goods over the places before the map is checked.
      {"two places at the highest int", with(first_place_at, 16, le(wood) + le(INT32_MAX) + le(wood) + le(INT32_MAX)),
       "storage_"},
  };
  for (const Row& row : rows) {
    lines();
    EXPECT_FALSE(read_map(row.bytes, true)) << row.name;
    const Lines logged = lines();
    const std::string line = std::string("[Warehouse::load] Bad record field: ") + row.field + ".";
    EXPECT_NE(std::find(logged.begin(), logged.end(), line), logged.end())
        << row.name << ": " << ::testing::PrintToString(logged);
  }
  // A local setting nobody offers reads as "both".
  ASSERT_TRUE(read_map(with(at + 4, 4, le(2)), true));
  EXPECT_EQ(only_store().local_[wood], 0);
  // A quota is held between none and every place full, as the window holds it.
  const size_t wood_quota_at = out_at + 4 + 4 * 8 + 4 + 4 * static_cast<size_t>(wood);
  for (const int32_t quota : {INT32_MAX, INT32_MIN, -1}) {
    ASSERT_TRUE(read_map(with(wood_quota_at, 4, le(quota)), true)) << quota;
    EXPECT_EQ(only_store().quota_[wood], quota > 0 ? only_store().max_storage(wood) * 4 : 0) << quota;
  }
  ASSERT_TRUE(read_map(good, true));
}

TEST_F(Warehouses, counts_that_differ_from_the_content_are_refused) {
  new_store();
  const std::string good = save_map();
  // The same map read with a kind of three places.
  store_->positions_.pop_back();
  store_->positions_SE_.pop_back();
  store_->positions_SW_.pop_back();
  store_->positions_NW_.pop_back();
  lines();
  EXPECT_FALSE(read_map(good, true));
  const Lines logged = lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "[Warehouse::load] Bad record field: place count."), logged.end())
      << ::testing::PrintToString(logged);
}

TEST_F(Warehouses, the_road_alert_follows_the_roads_when_built_and_when_read) {
  Warehouse& store = *new_store({5, 10});
  EXPECT_NE(store.alert_, nullptr);
  ASSERT_TRUE(read_map(save_map(), true));
  EXPECT_NE(only_store().alert_, nullptr);
  // A road along one side takes it away, also in a map read back.
  map_->build(road_, tile_step(only_store().pos_, 2), 0, -1);
  EXPECT_EQ(only_store().alert_, nullptr);
  ASSERT_TRUE(read_map(save_map(), true));
  EXPECT_EQ(only_store().alert_, nullptr);
}
