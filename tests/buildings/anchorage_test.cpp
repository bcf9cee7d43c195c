// The berths of ports and fishing shrines: the shuffled claim order, berths a turned building no
// longer has, the counters, and their records with the refusal of bad ones.
#include "buildings/anchorage.h"

#include <gtest/gtest.h>

#include <vector>

#include "buildings/building_fixture.h"
#include "buildings/port.h"
#include "buildings/shrine.h"
#include "data/z_stream_memory.h"
#include "buildings/warehouse.h"
#include "game/game.h"
#include "core/tiles_geometry_impl.h"

namespace {
// Each rotation has its own anchor set, so the port offers three, one or no berths depending on
// rotation_. Tests turn a port by writing that field and then look at what its anchorage still
// hands out.
class Anchorages : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    port_kind_ = kind<A_Build_Port>("base::harbour");
    // Three berths facing NE, one in the next rotation, none in the last two.
    port_kind_->anchor_sets_[0].anchor_tiles_ = {{1, 0}, {2, 0}, {3, 0}};
    port_kind_->anchor_sets_[1].anchor_tiles_ = {{0, 1}};
    jetty_kind_ = kind<A_Build_Shrine_Anchorage>("base::jetty");
    // One berth in every rotation, so the jetty's slot count does not depend on how it stands.
    for (Anchor_Set& set : jetty_kind_->anchor_sets_) set.anchor_tiles_ = {{1, 1}};
    activate({grid_, surface_, port_kind_, jetty_kind_});
    new_map({16, 24});
  }
  Port* port(Z_Point p = {5, 8}) { return static_cast<Port*>(map_->build(port_kind_, p, 0, -1)); }

  A_Build_Port* port_kind_ = nullptr;
  A_Build_Shrine_Anchorage* jetty_kind_ = nullptr;
};
}  // namespace

TEST_F(Anchorages, each_claim_shuffles_the_order_further_with_the_bounded_draw) {
  // Worked out apart from the code: the generator's outputs for the seed, each draw over 0 .. i
  // kept only outside the incomplete last block, i = 1 then 2.
  struct Claim {
    // The order expected after the claim's shuffle. The slot is its first berth still free: in the
    // third claim for 1234 the order is 2, 0, 1 and berth 2 is taken, so 0 is given.
    std::vector<int32_t> order;
    int32_t slot;
  };
  struct Row {
    uint32_t seed;
    std::vector<Claim> claims;
  } rows[] = {
      {1234, {{{2, 1, 0}, 2}, {{1, 2, 0}, 1}, {{2, 0, 1}, 0}, {{1, 2, 0}, -1}}},
      {77, {{{2, 1, 0}, 2}, {{0, 2, 1}, 0}, {{0, 1, 2}, 1}, {{2, 0, 1}, -1}}},
  };
  for (const Row& row : rows) {
    // A new port for each seed, because every shuffle starts from the order the last one left; the
    // expected rows hold only from 0, 1, 2.
    Port* p = port();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->anchorage_.order_, (std::vector<int32_t>{0, 1, 2}));
    // Seeded after the port is built, right before the claims, so that the first claim gets the
    // first draws of the seed.
    map_->game_.randomizer_.seed(row.seed);
    for (const Claim& claim : row.claims) {
      EXPECT_EQ(p->anchorage_.claim_slot(map_->game_.randomizer_), claim.slot) << row.seed;
      // The fourth claim finds no berth and returns -1, yet its order is checked too: a failed
      // claim still shuffles.
      EXPECT_EQ(p->anchorage_.order_, claim.order) << row.seed;
    }
    // A claim sets the counter to 1, and the failed fourth claim leaves the counters alone.
    EXPECT_EQ(p->anchorage_.slots_, (std::vector<int32_t>{1, 1, 1}));
    map_->remove_building(p, false);
  }
}

TEST_F(Anchorages, a_freed_berth_is_claimed_again_and_counts_its_ticks) {
  Port* p = port();
  Z_Randomizer& random = map_->game_.randomizer_;
  for (int32_t k = 0; k < 3; ++k) EXPECT_NE(p->anchorage_.claim_slot(random), -1);
  EXPECT_EQ(p->anchorage_.claim_slot(random), -1);
  p->anchorage_.increment_slot(1);
  p->anchorage_.increment_slot(1);
  // 1 from the claim and one for each of the two increments.
  EXPECT_EQ(p->anchorage_.slots_[1], 3);
  p->anchorage_.free_slot(1);
  // Berth 1 is the only free one, so the shuffle cannot change the answer.
  EXPECT_EQ(p->anchorage_.claim_slot(random), 1);
  // The count starts again at 1 and does not go on from the 3 of the earlier claim.
  EXPECT_EQ(p->anchorage_.slots_[1], 1);
}

TEST_F(Anchorages, a_berth_the_turned_building_no_longer_has_is_never_claimed) {
  Port* p = port();
  ASSERT_EQ(p->anchorage_.slot_count(), 3);
  // Turned to where the kind has one berth: only berth 0 is offered, whatever the shuffle.
  p->rotation_ = 1;
  Z_Randomizer& random = map_->game_.randomizer_;
  EXPECT_EQ(p->anchorage_.claim_slot(random), 0);
  // Berth 0 is now taken. Each try shuffles again, which gives berths 1 and 2 repeated chances to
  // come first in the order and still be passed over.
  for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(p->anchorage_.claim_slot(random), -1);
  EXPECT_FALSE(p->anchorage_.slot_in_rotation(2));
  p->rotation_ = 2;
  EXPECT_FALSE(p->anchorage_.slot_in_rotation(0));
  // Even a freed berth is not offered while the rotation has no berths at all.
  p->anchorage_.free_slot(0);
  EXPECT_EQ(p->anchorage_.claim_slot(random), -1);
}

TEST_F(Anchorages, records_keep_the_counters_and_trade_bits_and_refuse_bad_ones) {
  Port* p = port();
  // A free berth, one that has counted some ticks and one just claimed, so that a mix-up of the
  // places would show.
  p->anchorage_.slots_ = {0, 4, 1};
  p->trade_goods_.assign(p->trade_goods_.size(), true);
  Z_Stream_Memory stream;
  stream.open_write();
  p->save(stream);
  stream.close();
  // Cleared so that the values checked after the load can only have come from the stream.
  p->anchorage_.slots_ = {0, 0, 0};
  std::vector<Load_Ref> refs;
  stream.open_read();
  p->load(stream, refs);
  EXPECT_FALSE(stream.failed());
  EXPECT_EQ(p->anchorage_.slots_, (std::vector<int32_t>{0, 4, 1}));

  // Reading the lines also empties them, so the comparison below sees only what the bad load
  // reports.
  lines();
  Z_Stream_Memory bad;
  bad.open_write();
  // The port's record begins with its berth counters. 0 is a free berth and a positive count a
  // claimed one, so -2 has no meaning and is refused.
  for (int32_t v : {0, -2, 1}) bad.write_int(v);
  bad.close();
  bad.open_read();
  p->load(bad, refs);
  EXPECT_EQ(lines(), Lines{"[Anchorage::load] Bad record field: slots_."});

  Building* jetty = map_->build(jetty_kind_, {9, 14}, 0, -1);
  auto* shrine = dynamic_cast<Shrine_Anchorage*>(jetty);
  ASSERT_NE(shrine, nullptr);
  EXPECT_EQ(shrine->ship_id_, -1);
  EXPECT_EQ(shrine->anchorage_.slot_count(), 1);
  Z_Stream_Memory saved;
  saved.open_write();
  shrine->ship_id_ = 12;
  shrine->save(saved);
  saved.close();
  saved.open_read();
  shrine->load(saved, refs);
  // The file has no ship of that id.
  EXPECT_EQ(lines(), Lines{"[Shrine_Anchorage::load] Bad record field: ship_id_."});
  // Back to no ship, so that the tear-down does not meet an id without a ship.
  shrine->ship_id_ = -1;
}

TEST_F(Anchorages, the_claim_order_is_kept_by_the_record_and_an_order_that_is_no_permutation_is_refused) {
  Port* p = port();
  p->anchorage_.order_ = {2, 0, 1};
  auto written = [&](int32_t version) {
    Z_Stream_Memory out;
    // The version is set before anything is written or read, because it decides whether the record
    // holds the claim order.
    out.set_record_version(version);
    out.open_write();
    p->anchorage_.save(out);
    out.close();
    return out.bytes();
  };
  auto read = [&](const std::string& bytes, int32_t version) {
    Z_Stream_Memory in;
    in.bytes() = bytes;
    in.set_record_version(version);
    in.open_read();
    // Put in plain order first, so that a shuffled order found after the load must have been read
    // from the bytes.
    p->anchorage_.order_ = {0, 1, 2};
    return p->anchorage_.load(in);
  };
  EXPECT_TRUE(read(written(map_record_version), map_record_version));
  EXPECT_EQ(p->anchorage_.order_, (std::vector<int32_t>{2, 0, 1}));
  // The older record has no order: the berths are tried from the first.
  p->anchorage_.order_ = {2, 0, 1};
  EXPECT_TRUE(read(written(oldest_map_record_version), oldest_map_record_version));
  EXPECT_EQ(p->anchorage_.order_, (std::vector<int32_t>{0, 1, 2}));

  struct Row {
    const char* name;
    // With three berths an order must hold 0, 1 and 2 once each; each row breaks that in one way.
    std::vector<int32_t> order;
  } rows[] = {{"a berth twice", {1, 1, 0}}, {"a berth beyond the count", {0, 1, 3}}, {"a negative berth", {0, -1, 2}}};
  for (const Row& row : rows) {
    Z_Stream_Memory bad;
    bad.open_write();
    // The counters come before the order in the record. Valid zeros here let the load get as far
    // as the order.
    for (int32_t v : {0, 0, 0}) bad.write_int(v);
    for (int32_t v : row.order) bad.write_int(v);
    bad.close();
    lines();
    EXPECT_FALSE(read(bad.bytes(), map_record_version)) << row.name;
    EXPECT_EQ(lines(), Lines{"[Anchorage::load] Bad record field: order_."}) << row.name;
  }
}

TEST_F(Anchorages, a_warehouse_sharing_a_tile_with_the_grown_range_is_a_trading_partner) {
  A_Build_Warehouse* small = kind<A_Build_Warehouse>("base::shed");
  A_Build_Warehouse* large = kind<A_Build_Warehouse>("base::store", {2, 2});
  activate({grid_, surface_, port_kind_, jetty_kind_, small, large});
  end_map();
  new_map({24, 40});
  const Z_Point port_at{10, 20};
  // Steps are counted along the two axes of the tile grid: the position is converted, moved by i
  // and j and converted back, so a range is a plain square around the port.
  auto offset = [port_at](int32_t i, int32_t j) {
    return from_manhattan_pos(to_manhattan_pos(port_at) + Z_Point{i, j});
  };
  struct Row {
    const char* name;
    int32_t range;
    A_Build_Warehouse* kind;
    Z_Point at;
    bool linked;
  } rows[] = {
      {"one corner tile shared", 2, large, offset(3, 3), true},
      {"one step beyond", 2, large, offset(4, 3), false},
      {"the far corner of the range", 2, small, offset(-2, -2), true},
      {"beside the port with no range", 0, small, offset(1, 0), false},
  };
  for (const Row& row : rows) {
    port_kind_->warehouse_range_ = row.range;
    // The link has to be made from either side: a new port finds the stores already standing, and
    // a new store finds the ports.
    for (const bool port_first : {true, false}) {
      Building* store = nullptr;
      Port* p = nullptr;
      if (!port_first) store = map_->build(row.kind, row.at, 0, -1);
      p = port(port_at);
      if (port_first) store = map_->build(row.kind, row.at, 0, -1);
      ASSERT_NE(store, nullptr) << row.name;
      ASSERT_NE(p, nullptr) << row.name;
      EXPECT_EQ(p->warehouses_.size(), row.linked ? 1u : 0u) << row.name << (port_first ? ", port first" : "");
      // The store goes first, while the port still stands, since the port must drop it from its
      // list and not keep a building that is gone.
      map_->remove_building(store, false);
      EXPECT_TRUE(p->warehouses_.empty()) << row.name;
      map_->remove_building(p, false);
    }
  }
}
