// Transport: which storage buildings a shrine counts as partners and how far away, the notices that
// keep the partners current, the task a transport job picks, and the walker that carries one unit
// and gives back what it reserved when its task fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "buildings/hero_transport.h"
#include "buildings/mn_warehouse.h"
#include "buildings/shrine_fixture.h"
#include "buildings/transport_man.h"
#include "buildings/warehouse.h"
#include "data/z_stream_memory.h"
#include "game/transport_event.h"

namespace {
class Transport : public Shrine_Test {
 protected:
  void SetUp() override {
    Shrine_Test::SetUp();
    porter_ = job<A_Hero_Transport>("base::porter", 2);
    store_ = kind<A_Build_Warehouse>("base::store", {2, 2});
    store_->positions_ = {{10, 20}, {30, 22}, {50, 24}, {70, 26}};
    store_->positions_SE_ = store_->positions_SW_ = store_->positions_NW_ = store_->positions_;
    for (A_Goods* g : {wheat_, flour_, bread_}) {
      g->full_transport_walker_ = walker_;
      g->empty_transport_walker_ = walker_;
      for (int n = 1; n <= 8; ++n)
        g->storage_textures_.push_back(
            game_data_->add_mode_zoom_texture(g->name() + std::to_string(n), {8, 8}));
    }
    activate({grid_,  surface_, wheat_,  flour_,    bread_,  faith_, people_, walker_, digger_, miller_,
              baker_, priest_,  seller_, preacher_, porter_, road_,  hut_,    villa_,  temple_, store_});
    store_->capacity_by_goods_ = {8, 8, 8};
    end_map();
    new_map({40, 44});
    people(1000);
    game().transport_listener_ = [this](int32_t type, int32_t id, Building* target) {
      notices_.push_back({type, id, target});
    };
  }

  Warehouse* warehouse(Z_Point p) { return static_cast<Warehouse*>(put(store_, p)); }
  // A shrine at at(0, 0) importing wheat (its miller consumes it) and exporting flour and bread.
  Shrine* mill(bool porter = true) {
    Shrine* s = shrine(at(0, 0));
    install(s, 0, miller_);
    if (porter) install<Hero_Transport>(s, 1, porter_);
    return s;
  }
  Hero_Transport* porter(Shrine* s) { return static_cast<Hero_Transport*>(s->hero(1)); }
  static int32_t distance(const Shrine& s, const Building& b) {
    return s.way_to(const_cast<Building&>(b).transport_id());
  }
  static bool partner_in(const Shrine& s, Building& b) {
    return s.trans_take_data_.t_contains(b.transport_id()) && s.trans_store_data_.t_contains(b.transport_id());
  }
  static bool partner_out(const Shrine& s, Building& b) {
    return !s.trans_take_data_.t_contains(b.transport_id()) && !s.trans_store_data_.t_contains(b.transport_id());
  }
  static void fill(Warehouse& w, int32_t goods, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      w.alloc_reserve_in(goods);
      w.store(goods, w.free_reserve_in(goods));
    }
  }
  std::vector<Transport_Man*> transport_men() {
    std::vector<Transport_Man*> out;
    for (auto& [id, w] : game().walkers_)
      if (w->walker_class() == WC_transport_man && !w->delete_flag_) out.push_back(static_cast<Transport_Man*>(w));
    return out;
  }
  // Every standing store's reservations equal the live walkers naming it.
  void expect_reservations_held() {
    std::map<std::pair<int32_t, int32_t>, int32_t> in, out;
    count_transport_reservations(game(), in, out);
    for (auto& [id, s] : game().shrines_)
      for (int32_t g = 0; g < 3; ++g) {
        EXPECT_EQ(s->storage_reserve_in_[static_cast<size_t>(g)], in[std::make_pair(id, g)])
            << "shrine " << id << " goods " << g;
        EXPECT_EQ(s->storage_reserve_out_[static_cast<size_t>(g)], out[std::make_pair(id, g)])
            << "shrine " << id << " goods " << g;
      }
    for (auto& [id, w] : game().warehouses_)
      for (int32_t g = 0; g < 3; ++g) {
        int32_t rin = 0, rout = 0;
        for (size_t p = 0; p < w->storage_.size(); ++p) {
          if (w->storage_reserve_in_[p].first == g) rin += w->storage_reserve_in_[p].second;
          if (w->storage_reserve_out_[p].first == g) rout += w->storage_reserve_out_[p].second;
        }
        EXPECT_EQ(rin, in[std::make_pair(id, g)]) << "warehouse " << id << " goods " << g;
        EXPECT_EQ(rout, out[std::make_pair(id, g)]) << "warehouse " << id << " goods " << g;
      }
  }
  // Ticks with both ledgers checked after each.
  void run_ticks(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      tick();
      expect_reservations_held();
      if (HasFailure()) return;
    }
  }

  struct Notice {
    int32_t type;
    int32_t id;
    Building* target;
  };
  A_Hero_Transport* porter_ = nullptr;
  A_Build_Warehouse* store_ = nullptr;
  std::vector<Notice> notices_;
  const int32_t wheat = 0, flour = 1, bread = 2;
};
}  // namespace

TEST_F(Transport, a_warehouse_seven_tiles_beyond_the_footprint_is_a_partner_and_eight_never) {
  Shrine* s = mill(false);
  roads(at(-1, 1), 2, 11);
  Warehouse* near = warehouse(at(8, 0));
  Warehouse* far = warehouse(at(9, -3));
  EXPECT_LT(distance(*s, *near), MAX_LEN);
  EXPECT_TRUE(partner_in(*s, *near));
  EXPECT_EQ(s->partner_availability(far->transport_id()), 0);
  EXPECT_TRUE(partner_out(*s, *far));
}

// The stores around a shrine that stands where the map's areas meet: every one within reach is a
// partner and no other, whether the shrine came first or last, and whatever area each store is in.
TEST_F(Transport, every_store_within_reach_is_a_partner_across_the_areas_of_the_map) {
  end_map();
  new_map({100, 200});
  people(1000);
  auto partners_match = [this](const Shrine& s) {
    for (const auto& [id, store] : game().warehouses_) {
      const bool within = footprints_within_reach(s.pos_, s.size_, partner_reach, store->pos_, store->size_);
      const bool partner = std::count(s.in_reach_.begin(), s.in_reach_.end(), store->transport_id()) == 1;
      EXPECT_EQ(partner, within) << "store at " << store->pos_.x << ", " << store->pos_.y << " of the shrine at "
                                 << s.pos_.x << ", " << s.pos_.y;
    }
  };
  Shrine* first = shrine({31, 63});
  for (int32_t dy = -36; dy <= 36; dy += 3)
    for (int32_t dx = -16; dx <= 16; dx += 2)
      if (map_->free2build(store_, {31 + dx, 63 + dy}, 0) == 1) map_->build(store_, {31 + dx, 63 + dy}, 0, -1);
  ASSERT_GT(game().warehouses_.size(), 40u);
  partners_match(*first);
  // Stores laid first, the shrine last among them: it learns them all at once.
  for (int32_t dy = -36; dy <= 36; dy += 3)
    for (int32_t dx = -16; dx <= 16; dx += 2)
      if ((std::abs(dx) > 3 || std::abs(dy) > 6) && map_->free2build(store_, {64 + dx, 127 + dy}, 0) == 1)
        map_->build(store_, {64 + dx, 127 + dy}, 0, -1);
  ASSERT_EQ(map_->free2build(temple_, {64, 127}, 0), 1);
  Shrine* last = shrine({64, 127});
  partners_match(*last);
  partners_match(*first);
  EXPECT_FALSE(first->in_reach_.empty());
  EXPECT_FALSE(last->in_reach_.empty());
}

TEST_F(Transport, a_partner_without_a_road_waits_at_the_bound_until_the_road_comes) {
  Shrine* s = mill();
  roads(at(-1, 1), 2, 4);
  roads(at(4, 1), 2, 5);
  Warehouse* w = warehouse(at(8, 0));
  EXPECT_EQ(distance(*s, *w), MAX_LEN);
  EXPECT_TRUE(partner_out(*s, *w));
  // The road that joins two roads tells every shrine that ways changed; the shrine measures again
  // on its own tick of the cycle, 31 ticks later at the latest.
  notices_.clear();
  put(road_, at(3, 1));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].type, TET_roads_changed);
  EXPECT_EQ(s->path_refresh_tick_, game().running_frame_counter_);
  int32_t ticks = 0;
  while (distance(*s, *w) == MAX_LEN && ticks < 40) {
    tick();
    ++ticks;
  }
  EXPECT_LE(ticks, 31);
  EXPECT_LT(distance(*s, *w), MAX_LEN);
}

TEST_F(Transport, a_road_beside_one_road_tells_of_each_adjacent_store) {
  Shrine* s = mill(false);
  Warehouse* w = warehouse(at(3, 0));
  put(road_, at(-1, 1));
  notices_.clear();
  // Beside the shrine, the warehouse and one road.
  put(road_, at(0, 1));
  put(road_, at(1, 1));
  put(road_, at(2, 1));
  notices_.clear();
  put(road_, at(3, 1));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].type, TET_path_refresh);
  EXPECT_EQ(notices_[0].id, w->transport_id());
  EXPECT_EQ(notices_[0].target, nullptr);
  EXPECT_TRUE(partner_in(*s, *w));
  EXPECT_EQ(failed_check_code([&] { game().notify_transport(TET_roads_changed, s->transport_id(), s); }),
            "Wrong transport type");
}

TEST_F(Transport, from_a_full_store_the_first_take_tells_every_partner_and_the_second_nobody) {
  Shrine* s = mill(false);
  roads(at(-1, 1), 2, 8);
  warehouse(at(3, 0));
  warehouse(at(6, 0));
  warehouse(at(6, -4));  // in range, no road
  s->storage_[flour] = 10;
  notices_.clear();
  s->take(flour, 0);
  int32_t told = 0;
  for (const Notice& n : notices_) told += n.type == TET_goods_consumed && n.target ? 1 : 0;
  EXPECT_EQ(told, 2);
  notices_.clear();
  s->take(flour, 0);
  EXPECT_TRUE(notices_.empty());
}

TEST_F(Transport, an_import_beats_an_export_at_the_same_distance_and_loses_to_a_nearer_one) {
  Shrine* s = mill(false);
  roads(at(-1, 1), 2, 8);
  Warehouse* source = warehouse(at(3, 0));
  Warehouse* sink = warehouse(at(6, 0));
  fill(*source, wheat, 3);
  s->storage_[flour] = 4;
  const int32_t a = source->transport_id(), b = sink->transport_id();
  struct Row {
    int32_t import_at, export_at, type;
  };
  for (const Row& row : {Row{5, 5, TTT_import}, Row{5, 4, TTT_export}}) {
    SCOPED_TRACE(row.export_at);
    // Only the source gives and only the sink takes, at the distances of the row.
    source->local_[flour] = 3;
    s->trans_take_data_.clear();
    s->trans_store_data_.clear();
    s->partner_way(a)->distance = row.import_at;
    s->partner_way(b)->distance = row.export_at;
    s->trans_take_data_.t_add(row.import_at, a);
    s->trans_store_data_.t_add(row.export_at, b);
    const Transport_Task task = s->find_transport_task();
    EXPECT_EQ(task.type_, row.type);
    task.source_->free_reserve_out(task.goods_);
    task.target_->free_reserve_in(task.goods_);
  }
}

TEST_F(Transport, of_two_imports_the_goods_held_least_goes_first_and_ties_go_by_the_kinds_order) {
  Shrine* s = shrine(at(0, 0));
  install(s, 0, baker_);  // consumes wheat and flour
  roads(at(-1, 1), 2, 6);
  Warehouse* w = warehouse(at(3, 0));
  fill(*w, wheat, 4);
  fill(*w, flour, 4);
  struct Row {
    int32_t wheat_held, flour_held, flour_coming, goods;
  };
  for (const Row& row : {Row{2, 1, 0, flour}, Row{1, 1, 0, wheat}, Row{1, 0, 1, wheat}}) {
    s->storage_[wheat] = row.wheat_held;
    s->storage_[flour] = row.flour_held;
    s->storage_reserve_in_[flour] = row.flour_coming;
    const Transport_Task task = s->find_transport_task();
    EXPECT_EQ(task.type_, TTT_import);
    EXPECT_EQ(task.goods_, row.goods);
    EXPECT_EQ(task.source_, w);
    task.source_->free_reserve_out(task.goods_);
    task.target_->free_reserve_in(task.goods_);
    s->storage_reserve_in_[flour] = 0;
  }
}

TEST_F(Transport, a_nearer_warehouse_without_the_goods_is_dropped_until_it_reports_goods) {
  Shrine* s = mill(false);
  roads(at(-1, 1), 2, 8);
  Warehouse* empty = warehouse(at(3, 0));
  Warehouse* stocked = warehouse(at(6, 0));
  fill(*stocked, wheat, 2);
  const Transport_Task task = s->find_transport_task();
  EXPECT_EQ(task.source_, stocked);
  EXPECT_FALSE(s->trans_take_data_.t_contains(empty->transport_id()));
  fill(*empty, wheat, 1);
  EXPECT_TRUE(s->trans_take_data_.t_contains(empty->transport_id()));
  EXPECT_EQ(s->find_transport_task().source_, empty);
}

// The partner lists are the map's history (a partner dropped by a search, the order of equal
// distances): a read map has them as they were, not as its load order would rebuild them, and a
// record naming a building that is no partner is refused.
TEST_F(Transport, the_partner_tables_read_back_as_the_history_left_them_and_bad_ones_are_refused) {
  Shrine* s = mill(false);
  roads(at(-1, 1), 2, 8);
  Warehouse* empty = warehouse(at(3, 0));
  Warehouse* stocked = warehouse(at(6, 0));
  fill(*stocked, wheat, 2);
  // The search drops the empty store; the task it found is given up, with what it reserved.
  const Transport_Task task = s->find_transport_task();
  ASSERT_EQ(task.source_, stocked);
  task.source_->free_reserve_out(task.goods_);
  task.target_->free_reserve_in(task.goods_);
  ASSERT_FALSE(s->trans_take_data_.t_contains(empty->transport_id()));
  const int32_t id = s->id_;
  const Shrine::Partner_Tables before = s->partner_tables(game());
  const std::string saved = save_map();
  ASSERT_TRUE(read_map(saved, true)) << ::testing::PrintToString(lines());
  const Shrine& read = *game().shrines_.at(id);
  EXPECT_TRUE(read.partner_tables(game()) == before);
  EXPECT_EQ(save_map(), saved);

  struct Row {
    const char* name;
    std::function<void(Shrine::Partner_Tables&)> spoil;
    const char* line;
  };
  const std::vector<Row> rows = {
      {"a partner that is no storage building", [&](Shrine::Partner_Tables& t) { t.known.front().building_id = id; },
       "[Shrine::load] Bad record field: trans_data_."},
      {"a listed partner at another distance", [](Shrine::Partner_Tables& t) { t.take.front().first += 1; },
       "[Shrine::load] Bad record field: trans_take_data_."},
      {"a partner listed twice", [](Shrine::Partner_Tables& t) { t.take.push_back(t.take.front()); },
       "[Shrine::load] Bad record field: trans_take_data_."},
  };
  for (const Row& row : rows) {
    Shrine& shrine = *game().shrines_.at(id);
    Shrine::Partner_Tables tables = shrine.partner_tables(game());
    ASSERT_FALSE(tables.known.empty() || tables.take.empty()) << row.name;
    row.spoil(tables);
    shrine.read_partners_ = std::make_unique<Shrine::Partner_Tables>(tables);
    lines();
    EXPECT_FALSE(shrine.restore_partner_tables(Shrine::transport_ids(game()))) << row.name;
    EXPECT_EQ(lines(), Lines{row.line}) << row.name;
  }
}

// A read map finds each partner's transport id by the building id its record names: by a table
// while the ids lie close, as the game gives them, and by a sorted list once a record gives one
// building an id near the id ceiling (a table up to it would take gigabytes).
TEST_F(Transport, partners_are_found_by_building_id_near_and_far) {
  Shrine* s = mill(false);
  Warehouse* near = warehouse(at(3, 0));
  auto expect_found = [&](const char* layout, const std::vector<Building*>& partners) {
    const Shrine::Transport_Ids ids = Shrine::transport_ids(game());
    for (Building* b : partners) EXPECT_EQ(ids.find(b->id_), b->transport_id()) << layout;
    EXPECT_EQ(ids.find(game().max_building_id_), -1) << layout;
    EXPECT_EQ(ids.find(-1), -1) << layout;
    return ids;
  };
  EXPECT_FALSE(expect_found("near", {s, near}).by_id.empty());
  auto* far = static_cast<Warehouse*>(map_->build(store_, at(6, 0), 0, (1 << 29) + 7));
  ASSERT_NE(far, nullptr);
  const Shrine::Transport_Ids ids = expect_found("far", {s, near, far});
  EXPECT_TRUE(ids.by_id.empty());
  EXPECT_EQ(ids.find((1 << 29) + 6), -1);
}

// A record of the older layout names every storage building a shrine has heard of, out of reach
// too; it still reads back to the same tables, and the current layout leaves those out.
TEST_F(Transport, the_older_partner_layout_reads_back_to_the_same_tables) {
  Shrine* s = mill(false);
  roads(at(-1, 1), 2, 8);
  warehouse(at(3, 0));
  Warehouse* far = warehouse(at(9, -3));
  const int32_t id = s->id_;
  const int32_t far_id = far->id_;
  const Shrine::Partner_Tables before = s->partner_tables(game());
  ASSERT_EQ(before.known.size(), 1u);
  const std::string older = save_map(drawn_state_record_version);
  // One entry (id, availability, distance) more for the store out of reach and the availability of
  // the one within reach, but no count of buildings not heard of, nor the shrine's changed-route
  // alert and the map's pending route check (a byte each).
  EXPECT_EQ(older.size(), save_map().size() + 12 - 4 + 4 - 2);

  ASSERT_TRUE(read_map(older, true, drawn_state_record_version)) << ::testing::PrintToString(lines());
  const Shrine& read = *game().shrines_.at(id);
  EXPECT_TRUE(read.partner_tables(game()) == before);
  EXPECT_EQ(read.partner_availability(game().buildings_.at(far_id)->transport_id()), 0);
}

TEST_F(Transport, a_stopped_shrine_only_exports) {
  Shrine* s = mill(false);
  roads(at(-1, 1), 2, 6);
  Warehouse* w = warehouse(at(3, 0));
  fill(*w, wheat, 2);
  s->storage_[flour] = 2;
  s->set_stopped(true);
  const Transport_Task task = s->find_transport_task();
  EXPECT_EQ(task.type_, TTT_export);
  EXPECT_EQ(task.goods_, flour);
  EXPECT_EQ(task.target_, w);
}

// A porter with nothing under way says why, as the task search would find it: goods ready, or
// made here, with no store within reach that keeps them, every such store full, what it fetches
// lying only in stores beyond its reach, or truly nothing to carry.
TEST_F(Transport, a_waiting_porter_says_why_it_carries_nothing) {
  const struct {
    const char* name;
    Z_Point store;  // (-100, -100): no store at all
    int32_t flour_in_stock;
    int32_t wheat_in_store;
    bool flour_refused;
    int32_t wheat_beyond_reach;  // in a second store out of reach
    catalogue::Locale_Text status;
  } rows[] = {
      {"no store at all", {-100, -100}, 2, 0, false, 0, catalogue::LT_transport_no_store},
      {"the store beyond reach", at(9, -3), 2, 0, false, 0, catalogue::LT_transport_no_store},
      {"the store within reach refuses flour", at(3, 0), 2, 0, true, 0, catalogue::LT_transport_no_store},
      {"nothing made yet, the store within reach refuses flour", at(3, 0), 0, 0, true, 0,
       catalogue::LT_transport_no_store},
      {"the store within reach is full", at(3, 0), 2, 32, false, 0, catalogue::LT_transport_stores_full},
      {"nothing made, the store has room", at(3, 0), 0, 0, false, 0, catalogue::LT_transport_nothing_to_do},
      {"the wheat lies only beyond reach", at(3, 0), 0, 0, false, 4, catalogue::LT_transport_beyond_reach},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    end_map();
    new_map({40, 44});
    people(1000);
    Shrine* s = mill();
    roads(at(-1, 1), 2, 11);
    if (row.store.x != -100) {
      Warehouse* w = warehouse(row.store);
      fill(*w, wheat, row.wheat_in_store);
      if (row.flour_refused) w->local_[flour] = 3;
    }
    if (row.wheat_beyond_reach > 0) fill(*warehouse(at(9, -3)), wheat, row.wheat_beyond_reach);
    s->storage_[flour] = row.flour_in_stock;
    ASSERT_EQ(porter(s)->transport_man_, nullptr);
    ASSERT_LE(porter(s)->rest_timer_, 0);
    EXPECT_EQ(porter(s)->status_key(), row.status);
  }
}

TEST_F(Transport, the_next_task_comes_on_the_sixteenth_tick_after_the_walker_is_gone) {
  Shrine* s = mill();
  roads(at(-1, 1), 2, 6);
  Warehouse* w = warehouse(at(3, 0));
  fill(*w, wheat, 6);
  run_ticks(1);
  ASSERT_EQ(transport_men().size(), 1u);
  int32_t guard = 0;
  while (porter(s)->transport_man_ && guard++ < 2000) run_ticks(1);
  ASSERT_FALSE(porter(s)->transport_man_);
  // The tick the walker came home is the first of the sixteen.
  for (int32_t i = 2; i < 16; ++i) {
    run_ticks(1);
    EXPECT_FALSE(porter(s)->transport_man_) << i;
  }
  run_ticks(1);
  EXPECT_TRUE(porter(s)->transport_man_);
}

TEST_F(Transport, a_consumer_removed_while_the_walker_is_out_loses_the_unit_and_keeps_no_reservation) {
  Shrine* s = mill();
  roads(at(-1, 1), 2, 10);
  Warehouse* w = warehouse(at(8, 0));
  s->storage_[flour] = 3;
  run_ticks(1);
  ASSERT_EQ(transport_men().size(), 1u);
  Transport_Man* man = transport_men()[0];
  EXPECT_EQ(man->task_type_, TTT_export);
  EXPECT_EQ(s->storage_[flour], 2);
  // Saved mid-export: the unit is taken, so only the consumer is named.
  Z_Stream_Memory stream;
  stream.open_write();
  man->save(stream);
  stream.close();
  const std::string bytes = stream.bytes();
  auto int_at_end = [&bytes](size_t back) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + bytes.size() - 4 * back, 4);
    return v;
  };
  EXPECT_EQ(int_at_end(8), -1);      // prod_
  EXPECT_EQ(int_at_end(7), s->id_);  // prod_id_
  EXPECT_EQ(int_at_end(6), w->id_);  // cons_
  EXPECT_EQ(int_at_end(5), w->id_);  // cons_id_

  map_->remove_building(w, false);
  int32_t guard = 0;
  while (porter(s)->transport_man_ && guard++ < 2000) run_ticks(1);
  EXPECT_FALSE(porter(s)->transport_man_);
  EXPECT_EQ(s->storage_[flour], 2);
  EXPECT_EQ(s->storage_reserve_out_[flour], 0);
}

TEST_F(Transport, a_producer_removed_gives_the_shrines_room_back) {
  Shrine* s = mill();
  roads(at(-1, 1), 2, 10);
  Warehouse* w = warehouse(at(8, 0));
  fill(*w, wheat, 1);
  // The miller is busy with a unit for a while and takes no wheat meanwhile.
  static_cast<Hero_Production*>(s->hero(0))->progress_ = 0.01f;
  s->storage_[wheat] = 9;
  run_ticks(1);
  ASSERT_EQ(transport_men().size(), 1u);
  EXPECT_EQ(s->storage_reserve_in_[wheat], 1);
  map_->remove_building(w, false);
  notices_.clear();
  int32_t guard = 0;
  while (porter(s)->transport_man_ && guard++ < 2000) run_ticks(1);
  EXPECT_EQ(s->storage_reserve_in_[wheat], 0);
  EXPECT_EQ(s->storage_[wheat], 9);
  bool room_told = false;
  for (const Notice& n : notices_) room_told |= n.type == TET_goods_consumed && n.id == s->transport_id();
  EXPECT_TRUE(room_told);
}

TEST_F(Transport, a_walker_without_a_way_on_its_first_leg_goes_next_tick_and_a_paused_save_reads_back) {
  Shrine* s = mill();
  roads(at(-1, 1), 2, 10);
  Warehouse* w = warehouse(at(8, 0));
  fill(*w, wheat, 2);
  // The way is cut after the partner was measured; the cache has no answer yet.
  unbuild(at(4, 1));
  s->path_refresh_tick_ = -1;
  game().update();
  ASSERT_EQ(game().walkers_.size(), 1u);
  Walker* man = game().walkers_.begin()->second;
  const int32_t man_id = man->id_;
  EXPECT_TRUE(man->delete_flag_);
  EXPECT_EQ(man->atom_, nullptr);
  EXPECT_EQ(s->storage_reserve_in_[wheat], 0);
  EXPECT_EQ(w->storage_reserve_out_[0].second, 0);

  // Saved while paused with the flagged walker still listed: it reads back.
  game().set_paused(true);
  Z_Stream_Memory stream;
  stream.open_write();
  map_->save(stream);
  stream.close();
  const std::string saved = stream.bytes();
  end_map();
  Z_Stream_Memory in;
  in.open_write();
  in.bytes() = saved;
  in.close();
  in.open_read();
  ASSERT_TRUE(Tile_Scene::skip_content_sections(in));
  map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, true, 0.0f);
  map_->start_common();
  ASSERT_TRUE(map_->load(in));
  map_->begin_play(true);
  ASSERT_EQ(map_->game_.walkers_.size(), 1u);
  EXPECT_TRUE(map_->game_.walkers_.begin()->second->delete_flag_);
  map_->game_.set_paused(false);
  map_->game_.update();
  EXPECT_EQ(map_->game_.walkers_.count(man_id), 0u);
}

TEST_F(Transport, both_ledgers_hold_while_goods_go_back_and_forth) {
  Shrine* s = mill();
  s->set_hero(0, nullptr);  // no production: transport only
  roads(at(-1, 1), 2, 12);
  Warehouse* a = warehouse(at(4, 0));
  Warehouse* b = warehouse(at(9, 0));
  fill(*a, wheat, 8);
  fill(*b, wheat, 8);
  s->storage_[bread] = 6;
  auto total = [&] {
    int32_t units = 0;
    for (auto& [id, w] : game().warehouses_) units += w->goods_count_[wheat] + w->goods_count_[bread];
    units += s->storage_[wheat] + s->storage_[bread];
    for (Transport_Man* m : transport_men())
      if (!m->prod_ && m->cons_) units += 1;  // taken and not yet delivered
    return units;
  };
  const int32_t before = total();
  for (int32_t i = 0; i < 600 && !HasFailure(); ++i) {
    run_ticks(1);
    int32_t sum = 0;
    for (auto& [id, w] : game().warehouses_) sum += w->goods_count_[wheat];
    EXPECT_EQ(game().warehouses_goods_[wheat], sum);
  }
  EXPECT_EQ(total(), before);
}

namespace {
// A busy little economy: two mills with porters and three warehouses along one road, stock on
// both sides.
class Transport_Run : public Transport {
 protected:
  void busy_map() {
    Shrine* a = mill();
    Shrine* b = shrine(at(3, 8));
    install(b, 0, miller_);
    install<Hero_Transport>(b, 1, porter_);
    install<Hero_Transport>(b, 2, porter_);
    roads(at(-1, 1), 2, 12);
    roads(at(-1, 1), 4, 9);
    roads(at(-1, 9), 2, 12);
    for (Z_Point p : {at(4, 0), at(9, 0), at(6, 8)}) {
      Warehouse* w = warehouse(p);
      fill(*w, wheat, 6);
      fill(*w, bread, 2);
    }
    a->storage_[flour] = 8;
    b->storage_[bread] = 5;
  }
  // Reads the record back, without the listener the tests set on the map that was saved.
  bool read_bytes(const std::string& bytes) {
    for (auto& [id, w] : game().walkers_) w->clear_current_tiles();
    if (!read_map(bytes, true)) return false;
    game().transport_listener_ = nullptr;
    return true;
  }
};
}  // namespace

TEST_F(Transport_Run, a_clone_made_while_busy_keeps_in_step) {
  busy_map();
  run_ticks(1500);
  for (int32_t guard = 0; transport_men().empty() && guard < 3000 && !HasFailure(); ++guard) run_ticks(1);
  ASSERT_FALSE(transport_men().empty());
  lines();
  map_->clone();
  const Lines logged = lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "Cloning successful."), logged.end());
  for (int32_t i = 0; i < 3000 && !HasFailure(); ++i) map_->tick();
  for (const std::string& line : lines()) EXPECT_EQ(line.find("TE:"), std::string::npos) << line;
  EXPECT_EQ(map_->clone_frames_, 3000);
  map_->unclone();
}

TEST_F(Transport_Run, saves_under_way_read_back_to_the_same_bytes_and_keep_the_ledgers) {
  busy_map();
  for (int32_t round = 0; round < 4 && !HasFailure(); ++round) {
    run_ticks(700);
    const std::string first = save_map();
    ASSERT_TRUE(read_bytes(first)) << round;
    EXPECT_EQ(save_map(), first) << round;
    expect_reservations_held();
  }
}

// Transport only: a shrine that imports bread for a preacher who has no round (so nothing is ever
// consumed), a shrine that only exports, and warehouses between them. Over 100,000 ticks, saved and
// read into a fresh scene every 5,000, units are neither made nor lost and both ledgers hold.
TEST_F(Transport_Run, the_goods_ledger_holds_over_a_long_closed_run_with_saves) {
  Shrine* importer = shrine(at(0, 0));
  install(importer, 0, preacher_);
  install<Hero_Transport>(importer, 1, porter_);
  Shrine* exporter = shrine(at(3, 8));
  install<Hero_Transport>(exporter, 0, porter_);
  install<Hero_Transport>(exporter, 1, porter_);
  roads(at(-1, 1), 2, 12);
  roads(at(-1, 1), 4, 9);
  roads(at(-1, 9), 2, 12);
  for (Z_Point p : {at(4, 0), at(9, 0), at(6, 8)}) fill(*warehouse(p), bread, 3);
  exporter->storage_[wheat] = 7;
  exporter->storage_[bread] = 9;
  exporter->storage_[flour] = 4;
  auto total = [this](int32_t g) {
    int32_t units = game().warehouses_goods_[static_cast<size_t>(g)];
    int32_t stocked = 0;
    for (auto& [id, w] : game().warehouses_) stocked += w->goods_count_[static_cast<size_t>(g)];
    EXPECT_EQ(units, stocked);
    for (auto& [id, s] : game().shrines_) units += s->storage_[static_cast<size_t>(g)];
    for (Transport_Man* m : transport_men())
      if (m->goods_ == g && !m->prod_ && m->cons_) units += 1;
    return units;
  };
  const int32_t before[3] = {total(wheat), total(flour), total(bread)};
  for (int32_t round = 0; round < 20 && !HasFailure(); ++round) {
    for (int32_t i = 0; i < 5000 && !HasFailure(); ++i) {
      tick();
      if (i % 10 == 0) expect_reservations_held();
      for (int32_t g : {wheat, flour, bread}) ASSERT_EQ(total(g), before[g]) << "round " << round << " tick " << i;
    }
    const std::string first = save_map();
    ASSERT_TRUE(read_bytes(first)) << round;
    ASSERT_EQ(save_map(), first) << round;
    expect_reservations_held();
  }
  // The goods did move: the exporter's wheat is in the warehouses now.
  EXPECT_EQ(game().warehouses_goods_[wheat], 7);
}

TEST_F(Transport, a_site_store_receives_exports_and_never_gives) {
  auto* site = add<A_Build_Mn_Warehouse>("base::site");
  site->size_ = {2, 2};
  site->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
  site->subsoil_.assign(9, 'g');
  site->capacity_by_goods_ = {5, 5, 5};
  Shrine* s = mill(false);
  roads(at(-1, 1), 2, 6);
  auto* store = static_cast<Mn_Warehouse*>(put(site, at(3, 0)));
  EXPECT_TRUE(partner_in(*s, *store));
  store->storage_ = {4, 0, 0};
  s->storage_[flour] = 2;
  const Transport_Task task = s->find_transport_task();
  EXPECT_EQ(task.type_, TTT_export);
  EXPECT_EQ(task.target_, store);
  EXPECT_EQ(task.goods_, flour);
  // It never gave the wheat it holds, so it left the list of partners that give.
  EXPECT_FALSE(s->trans_take_data_.t_contains(store->transport_id()));
  // A called-off delivery that leaves room for exactly one unit tells the shrines.
  notices_.clear();
  store->after_store(flour, store->free_reserve_in(flour));
  EXPECT_TRUE(notices_.empty());
  store->storage_[flour] = 4;
  store->alloc_reserve_in(flour);
  store->after_store(flour, store->free_reserve_in(flour));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].type, TET_goods_consumed);
}

TEST_F(Transport, walker_records_that_cannot_be_right_are_refused) {
  Shrine* s = mill();
  roads(at(-1, 1), 2, 10);
  Warehouse* w = warehouse(at(8, 0));
  s->storage_[flour] = 3;
  run_ticks(1);
  ASSERT_EQ(transport_men().size(), 1u);
  Z_Stream_Memory out;
  out.open_write();
  transport_men()[0]->save(out);
  out.close();
  const std::string good = out.bytes();
  // The record's last ten ints: base, phase, prod, prod id, cons, cons id, goods, task type, job's
  // shrine, job's slot.
  auto with = [&good](size_t back, int32_t value) {
    std::string bytes = good;
    char raw[4];
    Z_Stream::encode_int(value, raw);
    bytes.replace(bytes.size() - 4 * back, 4, raw, 4);
    return bytes;
  };
  struct Row {
    const char* name;
    std::string bytes;
    const char* line;
  };
  const Row rows[] = {
      {"no such shrine", with(10, 999), "[Transport_Man::load] Bad record field: base_."},
      {"a phase never saved", with(9, 0), "[Transport_Man::load] Bad record field: phase_."},
      {"the producer held after the start", with(8, s->id_), "[Transport_Man::load] Bad record field: prod_."},
      {"a consumer that is no store", with(6, 1), "[Transport_Man::load] Bad record field: cons_."},
      {"a service for goods", with(4, 3), "[Transport_Man::load] Bad record field: goods_."},
      {"no task", with(3, 0), "[Transport_Man::load] Bad record field: task_type_."},
      {"a job that is no porter", with(1, 0), "[Transport_Man::load] Bad record field: hero_."},
      {"cut short", good.substr(0, good.size() - 4), "[Transport_Man::load] Bad record field: record."},
  };
  for (const Row& row : rows) {
    Z_Stream_Memory in;
    in.open_write();
    in.bytes() = row.bytes;
    in.close();
    in.open_read();
    Transport_Man reread(game().max_walker_id_, walker_);
    lines();
    EXPECT_FALSE(reread.load(in)) << row.name;
    EXPECT_EQ(lines(), (Lines{row.line})) << row.name;
  }
  (void)w;
}

namespace {
// Units of a goods in the shrines, the warehouses and the hands of walkers that took them.
int32_t units_everywhere(Game& game, int32_t goods) {
  const size_t g = static_cast<size_t>(goods);
  int32_t units = 0;
  for (auto& [id, s] : game.shrines_) units += s->storage_[g];
  for (auto& [id, w] : game.warehouses_) units += w->goods_count_[g];
  for (auto& [id, walker] : game.walkers_) {
    if (walker->walker_class() != WC_transport_man || walker->delete_flag_) continue;
    const auto* man = static_cast<const Transport_Man*>(walker);
    if (man->goods_ == goods && !man->prod_ && man->cons_) units += 1;
  }
  return units;
}
}  // namespace

TEST_F(Transport, a_quota_below_the_capacity_sends_one_porter_per_unit_of_room) {
  Shrine* s = mill();
  install<Hero_Transport>(s, 2, porter_);
  install<Hero_Transport>(s, 3, porter_);
  roads(at(-1, 1), 2, 10);
  Warehouse* w = warehouse(at(8, 0));
  w->quota_[flour] = 4;
  s->storage_[flour] = 8;
  for (int32_t i = 0; i < 800 && !HasFailure(); ++i) {
    run_ticks(1);
    int32_t coming = 0;
    for (const Warehouse::Place& in : w->storage_reserve_in_) coming += in.first == flour ? in.second : 0;
    ASSERT_LE(w->goods_count_[flour] + coming, 4) << i;
    ASSERT_EQ(units_everywhere(game(), flour), 8) << i;
  }
  EXPECT_EQ(w->goods_count_[flour], 4);
  EXPECT_EQ(s->storage_[flour], 4);
}

TEST_F(Transport, a_quota_lowered_under_a_porter_on_its_way_still_takes_its_unit) {
  Shrine* s = mill();
  roads(at(-1, 1), 2, 10);
  Warehouse* w = warehouse(at(8, 0));
  s->storage_[flour] = 1;
  run_ticks(1);
  ASSERT_EQ(transport_men().size(), 1u);
  w->quota_[flour] = 0;
  w->local_[flour] = 2;
  for (int32_t guard = 0; porter(s)->transport_man_ && guard < 2000 && !HasFailure(); ++guard) run_ticks(1);
  EXPECT_EQ(w->goods_count_[flour], 1);
  EXPECT_EQ(s->storage_[flour], 0);
}

// However the job ends under a walker with a unit in hand, the unit reaches the room promised to it.
TEST_F(Transport, a_unit_in_hand_reaches_its_consumer_however_the_job_ends) {
  auto workers_gone = [this](Shrine*) {
    people(0);
    game().redistribute_employees();
  };
  struct Row {
    const char* name;
    int32_t task;
    std::function<void(Shrine*)> end_job;
  };
  const Row rows[] = {
      {"export, shrine stopped", TTT_export, [](Shrine* s) { s->set_stopped(true); }},
      {"export, workers gone", TTT_export, workers_gone},
      {"export, job removed", TTT_export, [](Shrine* s) { s->set_hero(1, nullptr); }},
      {"import, workers gone", TTT_import, workers_gone},
      {"import, job removed", TTT_import, [](Shrine* s) { s->set_hero(1, nullptr); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    people(1000);
    Shrine* s = mill();
    roads(at(-1, 1), 2, 10);
    Warehouse* w = warehouse(at(8, 0));
    const bool out = row.task == TTT_export;
    const int32_t goods = out ? flour : wheat;
    if (out) s->storage_[flour] = 3;
    if (!out) fill(*w, wheat, 3);
    // Out with the unit: an export from its first step, an import once it turned home.
    Transport_Man* man = nullptr;
    for (int32_t guard = 0; guard < 2000 && !man && !HasFailure(); ++guard) {
      run_ticks(1);
      for (Transport_Man* m : transport_men())
        if (!m->prod_ && m->cons_) man = m;
    }
    ASSERT_NE(man, nullptr);
    ASSERT_EQ(man->task_type_, row.task);
    EXPECT_EQ(man->cons_, out ? static_cast<Building*>(w) : static_cast<Building*>(s));
    const int32_t before = units_everywhere(game(), goods);
    const int32_t held = out ? w->goods_count_[flour] : s->storage_[wheat];
    row.end_job(s);
    EXPECT_EQ(units_everywhere(game(), goods), before);
    EXPECT_EQ(out ? w->goods_count_[flour] : s->storage_[wheat], held + 1);
    EXPECT_FALSE(porter(s) && porter(s)->transport_man_);
    expect_reservations_held();
    end_map();
    new_map({40, 44});
  }
}

TEST_F(Transport, a_walker_read_back_on_its_way_to_a_site_store_keeps_its_promise) {
  auto* site = add<A_Build_Mn_Warehouse>("base::site");
  site->size_ = {2, 2};
  site->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
  site->subsoil_.assign(9, 'g');
  site->capacity_by_goods_ = {5, 5, 5};
  Shrine* s = mill();
  roads(at(-1, 1), 2, 10);
  put(site, at(8, 0));
  s->storage_[flour] = 2;
  run_ticks(1);
  ASSERT_EQ(transport_men().size(), 1u);
  Transport_Man* man = transport_men()[0];
  ASSERT_EQ(man->cons_->atom_->atom_type(), AT_build_mn_warehouse);
  Z_Stream_Memory stream;
  stream.open_write();
  man->save(stream);
  stream.close();
  stream.open_read();
  Transport_Man reread(game().max_walker_id_, walker_);
  lines();
  // The store records the room it promised, so the unit on its way still has somewhere to go.
  EXPECT_TRUE(reread.load(stream));
  EXPECT_EQ(lines(), Lines{});
  EXPECT_EQ(reread.cons_, man->cons_);
  // The copy is no walker of the game: it lets go of the store before it goes.
  reread.cons_ = nullptr;
  reread.prod_ = nullptr;
}

// A site store fed by porters: read back while a unit is on its way, the map saves the same bytes,
// the promise is kept, and a clone made then keeps in step.
TEST_F(Transport_Run, a_site_store_fed_by_porters_reads_back_the_same_and_its_clone_keeps_in_step) {
  auto* site = add<A_Build_Mn_Warehouse>("base::site");
  site->size_ = {2, 2};
  site->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
  site->subsoil_.assign(9, 'g');
  activate({grid_, surface_, wheat_, flour_, bread_, faith_, people_, walker_, digger_, miller_, baker_, priest_,
            seller_, preacher_, porter_, road_, hut_, villa_, temple_, store_, site});
  site->capacity_by_goods_ = {0, 20, 0, 0};
  end_map();
  new_map({40, 44});
  people(1000);
  Shrine* s = mill();
  roads(at(-1, 1), 2, 8);
  auto* store = static_cast<Mn_Warehouse*>(put(site, at(5, 0)));
  s->storage_[flour] = 6;
  for (int32_t guard = 0; store->reserved(flour) == 0 && guard < 3000 && !HasFailure(); ++guard) run_ticks(1);
  ASSERT_GT(store->reserved(flour), 0) << "a porter is on its way";
  game().transport_listener_ = nullptr;
  ASSERT_TRUE(read_bytes(save_map()));
  const std::string saved = save_map();
  ASSERT_TRUE(read_bytes(saved));
  EXPECT_TRUE(save_map() == saved) << "the same bytes";
  lines();
  map_->clone();
  for (int32_t i = 0; i < 3600 && !HasFailure(); ++i) map_->tick();
  for (const std::string& line : lines()) EXPECT_EQ(line.find("TE:"), std::string::npos) << line;
  map_->unclone();
  auto* read_store = static_cast<Mn_Warehouse*>(game().mn_warehouses_.begin()->second);
  EXPECT_GT(read_store->stock(flour), 0) << "the promised units arrived";
  EXPECT_EQ(read_store->reserved(flour), 0);
}
