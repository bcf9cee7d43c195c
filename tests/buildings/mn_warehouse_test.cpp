// The site store: its maxima and accept flags, the room notices it sends, refunds past the maximum,
// deliveries after the maximum was lowered, its record, the record's refusals and its self-check.
#include "buildings/mn_warehouse.h"

#include <gtest/gtest.h>

#include "data/z_stream_memory.h"
#include "game/transport_event.h"
#include "shrine_fixture.h"

namespace {
// Tests the site store's limits on a kind with four goods, of which goods 0 has room for 40, goods
// 2 for 10 and the other two for none. The tests set stock, maxima and flags directly, call one
// operation and read the lists back. A listener on the game collects transport notices, so a test
// can count what a single change sent. The last two tests work on the saved bytes, first of one
// store alone and then of a store inside a whole map, where single numbers are overwritten to see
// which field is refused.
class Site_Store : public Shrine_Test {
 protected:
  void SetUp() override {
    Shrine_Test::SetUp();
    site_ = add<A_Build_Mn_Warehouse>("base::site");
    site_->size_ = {2, 2};
    site_->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
    site_->subsoil_.assign(9, 'g');
    activate({grid_, surface_, wheat_, flour_, bread_, faith_, people_, walker_, site_});
    site_->capacity_by_goods_ = {40, 0, 10, 0};
    end_map();
    new_map({40, 44});
    // The game belongs to the map, so the listener has to be set after new_map. It keeps the type
    // and the transport id, which is what the tests compare.
    game().transport_listener_ = [this](int32_t type, int32_t id, Building*) { notices_.push_back({type, id}); };
  }
  Mn_Warehouse* store() { return static_cast<Mn_Warehouse*>(put(site_, at(3, 0))); }
  // Saves one store on its own into memory, so that its bytes can be compared or searched for in a
  // saved map.
  static std::string record(Mn_Warehouse& s) {
    Z_Stream_Memory stream;
    stream.open_write();
    s.save(stream);
    stream.close();
    return stream.bytes();
  }
  A_Build_Mn_Warehouse* site_ = nullptr;
  std::vector<std::pair<int32_t, int32_t>> notices_;
};

TEST_F(Site_Store, maxima_start_at_the_capacity_and_only_listed_goods_are_taken) {
  Mn_Warehouse* s = store();
  EXPECT_EQ(s->storage_max_, (std::vector<int32_t>{40, 0, 10, 0}));
  EXPECT_TRUE(s->can_store(0));
  EXPECT_FALSE(s->can_store(1));
  EXPECT_TRUE(s->takes_from_caravan(0));
  EXPECT_FALSE(s->takes_from_caravan(1));
  // A refused goods is still taken from caravans; a maximum of 0 takes nothing at all.
  s->allowed_[0] = false;
  EXPECT_FALSE(s->can_store(0));
  EXPECT_TRUE(s->takes_from_caravan(0));
  // The change is cut off at zero: 10 - 100 gives a maximum of 0, which refuses the goods from
  // walkers and caravans alike.
  s->change_max(2, -100);
  EXPECT_FALSE(s->can_store(2));
  EXPECT_FALSE(s->takes_from_caravan(2));
  EXPECT_FALSE(s->can_take(0));
  EXPECT_FALSE(s->gives_to_caravan(0));
}

// A notice goes out only when the change turns a full store into one with room: stock 30 at
// maximum 30 raised to 35 sends one. With stock 10 there was room before, so nobody waits for
// news. The maximum may drop below the stock.
TEST_F(Site_Store, the_maximum_stays_within_the_capacity_and_a_full_store_given_room_tells_the_shrines) {
  struct Row {
    const char* name;
    int32_t stock, from, delta, to;
    size_t notices;
  };
  const std::vector<Row> rows = {
      {"raised past the capacity", 0, 30, 100, 40, 0}, {"lowered past zero", 0, 30, -100, 0, 0},
      {"raised from full", 30, 30, 5, 35, 1},          {"raised with room left", 10, 30, 5, 35, 0},
      {"lowered below the stock", 30, 30, -10, 20, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Mn_Warehouse* s = store();
    s->storage_[0] = row.stock;
    s->storage_max_[0] = row.from;
    // Drops whatever placing the store may have sent, so the count covers change_max alone.
    notices_.clear();
    s->change_max(0, row.delta);
    EXPECT_EQ(s->storage_max_[0], row.to);
    ASSERT_EQ(notices_.size(), row.notices);
    if (row.notices) EXPECT_EQ(notices_[0], (std::pair<int32_t, int32_t>{TET_goods_consumed, s->transport_id()}));
    map_->remove_building(s, false);
  }
}

TEST_F(Site_Store, a_take_that_leaves_one_unit_of_room_tells_and_a_refund_fills_to_the_capacity) {
  Mn_Warehouse* s = store();
  s->storage_[0] = 40;
  notices_.clear();
  // The notice depends on the room left after the take: 40 to 39 leaves one unit and tells, 39 to
  // 38 leaves two and stays silent. With the maximum at 10, a stock of 37 has no room at all.
  s->take(0, 0);
  EXPECT_EQ(notices_.size(), 1u);
  s->take(0, 0);
  EXPECT_EQ(notices_.size(), 1u) << "two units of room: no second notice";
  s->storage_max_[0] = 10;
  s->take(0, 0);
  EXPECT_EQ(notices_.size(), 1u) << "a maximum below the stock: none";
  // Refunds go past the maximum, up to the capacity.
  while (s->mn_available_store(0)) s->mn_store(0);
  EXPECT_EQ(s->storage_[0], 40);
  EXPECT_FALSE(s->below_target(0));
}

TEST_F(Site_Store, deliveries_reserved_before_the_maximum_was_lowered_fail_no_check) {
  Mn_Warehouse* s = store();
  s->storage_max_[2] = 10;
  s->storage_[2] = 5;
  // Five units in stock and five promised fill the maximum of 10 exactly, so the lowering to 6
  // strikes promises already made.
  for (int k = 0; k < 5; ++k) s->alloc_reserve_in(2);
  s->change_max(2, -4);
  ASSERT_EQ(s->storage_max_[2], 6);
  // As a walker arrives: the promise is released, and the unit goes in only below the maximum.
  for (int k = 0; k < 5; ++k) {
    // The promise is released before the check and even when the unit is turned away, or the
    // reservation would stay behind. The first delivery raises 5 to 6; the other four find no room
    // below the maximum.
    const int32_t place = s->free_reserve_in(2);
    if (s->below_target(2)) s->store(2, place);
  }
  EXPECT_EQ(s->storage_[2], 6);
  EXPECT_EQ(s->storage_reserve_in_[2], 0);
}

TEST_F(Site_Store, its_record_reads_back_and_compares_with_one_line_per_member) {
  Mn_Warehouse* s = store();
  s->storage_ = {5, 0, 2};
  s->storage_max_ = {10, 0, 4};
  s->storage_reserve_in_ = {1, 0, 0};
  s->allowed_ = {true, true, false};
  Z_Stream_Memory expected;
  expected.open_write();
  // Each list is written as its count and then its entries. That makes 13 ints of four bytes and
  // three flags of one byte, 55 bytes in total.
  for (int32_t v : {3, 5, 0, 2, 3, 10, 0, 4, 3, 1, 0, 0, 3}) expected.write_int(v);
  for (bool b : {true, true, false}) expected.write_bool(b);
  expected.close();
  const std::string bytes = record(*s);
  EXPECT_EQ(bytes.size(), 55u);
  EXPECT_EQ(bytes, expected.bytes());

  Mn_Warehouse* other = static_cast<Mn_Warehouse*>(put(site_, at(8, 0)));
  other->storage_ = {5, 1, 2};
  other->storage_max_ = s->storage_max_;
  other->storage_reserve_in_ = s->storage_reserve_in_;
  other->allowed_ = s->allowed_;
  // Reading the log also empties it, so the next check sees only what test_equal writes.
  lines();
  EXPECT_FALSE(s->test_equal(*other));
  EXPECT_TRUE(any_line_has(lines(), "TE: Mn_Warehouse::storage_ V(3){ 5, 0, 2, }\\V V(3){ 5, 1, 2, }\\V"));
}

TEST_F(Site_Store, a_saved_store_reads_back_to_the_same_bytes_and_bad_rows_are_refused) {
  Mn_Warehouse* s = store();
  s->storage_ = {7, 0, 3, 0};
  s->storage_max_ = {20, 0, 10, 0};
  s->allowed_ = {true, false, true, true};
  // The row is recorded before the map is read back, since s belongs to the map that is replaced.
  // Its numbers are varied enough to be found once in the saved bytes.
  const std::string row = record(*s);
  // A fresh map saves a few counters that reading settles: the round trip starts from a read map.
  ASSERT_TRUE(read_map(save_map()));
  const std::string saved = save_map();
  ASSERT_TRUE(read_map(saved));
  EXPECT_TRUE(save_map() == saved) << "the same bytes";
  // The patches are placed relative to this position, so a second match could send them into
  // another record.
  const size_t at_row = saved.find(row);
  ASSERT_NE(at_row, std::string::npos);
  ASSERT_EQ(saved.find(row, at_row + 1), std::string::npos) << "the row is found once";

  // Overwrites one int of the row in a copy of the saved map, low byte first. Index 6 starts at
  // byte 24 of the row and is the maximum of goods 0; index 15 is the count before the flags.
  auto patched = [&](size_t int_index, int32_t value) {
    std::string bytes = saved;
    for (int k = 0; k < 4; ++k)
      bytes[at_row + int_index * 4 + static_cast<size_t>(k)] = static_cast<char>((value >> (8 * k)) & 0xff);
    return bytes;
  };
  struct Bad {
    const char* name;
    std::string bytes;
    const char* field;
  };
  // The ints of the row: 0 count, 1-4 stock, 5 count, 6-9 maxima, 10 count, 11-14 reservations.
  const std::vector<Bad> rows = {
      {"a stock count beyond the goods", patched(0, 5), "storage_"},
      {"negative stock", patched(1, -1), "storage_"},
      {"a maximum beyond the capacity", patched(6, 41), "storage_max_"},
      {"a negative maximum", patched(6, -1), "storage_max_"},
      {"stock beyond the capacity", patched(1, 41), "storage_reserve_in_"},
      {"a reservation no walker keeps", patched(11, 1), "storage_reserve_in_"},
      {"negative reservations", patched(11, -2), "storage_reserve_in_"},
      {"a flag count beyond the goods", patched(15, 3), "allowed_"},
  };
  for (const Bad& bad : rows) {
    SCOPED_TRACE(bad.name);
    lines();
    EXPECT_FALSE(read_map(bad.bytes));
    EXPECT_TRUE(any_line_has(lines(), std::string("[Mn_Warehouse::load] Bad record field: ") + bad.field + "."));
  }
  // Cuts the map at each byte of the row, from before its first byte to just before its last.
  // Every such cut has to fail with a line in the log.
  for (size_t cut = at_row; cut < at_row + row.size(); ++cut) {
    SCOPED_TRACE(cut - at_row);
    lines();
    EXPECT_FALSE(read_map(saved.substr(0, cut)));
    EXPECT_FALSE(lines().empty());
  }
}
}  // namespace
