// What a monument edit costs and how the site store pays it: the price list's order, previews that
// leave the monument alone, payments that take all or nothing, the removal checks, the floor marks,
// the detail operations and the map's monument tools paying as they go.
#include <gtest/gtest.h>

#include "buildings/mn_warehouse.h"
#include "catalogues/a_locale.h"
#include "core/z_var.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "game/map_screens.h"
#include "monuments_map_fixture.h"
#include "sets/game_data.h"

namespace {
// The map's screens, reduced to the notes shown at a place.
class Note_Screens : public Map_Screens {
 public:
  using Map_Screens::Map_Screens;
  // Only the text is kept and the place is dropped, so the tests can check what was said but not
  // where.
  void show_note(Z_Point, const std::string& text) override { notes_.push_back(text); }
  std::vector<std::string> notes_;
};

// Adds prices, four goods and a store kind to the monument fixture. The tests address goods by
// plain index, so the order of the names in SetUp is part of what they rely on.
class Monument_Costs : public Monuments_Map {
 protected:
  // The base runs first because the goods, groups and pieces used here come from it. The map is
  // replaced last, and the money is set after that because it belongs to the new map's game.
  void SetUp() override {
    Monuments_Map::SetUp();
    auto& goods = game_data_->all_goods_;
    for (const char* name : {"base::goods.stone", "base::goods.wood", "base::goods.clay", "base::goods.fish"}) {
      auto* g = add<A_Goods>(name);
      // The id is taken before the push, so it equals the index in the list: stone 0, wood 1, clay
      // 2, fish 3. Stocks, capacities and used goods are all indexed by it.
      g->goods_id_ = static_cast<int32_t>(goods.size());
      goods.push_back(g);
      goods_.push_back(g);
    }
    // Each floor part costs 2 stone, each part of the big piece 3 wood and 1 clay.
    size1_->part_price_goods_ = {goods_[0]};
    size1_->part_price_amount_ = {2};
    special_->part_price_goods_ = {goods_[1], goods_[2]};
    special_->part_price_amount_ = {3, 1};
    for (A_Mn_Piece* p : floor_->pieces_) price(p, *size1_);
    for (A_Mn_Piece* p : {big_}) price(p, *special_);
    store_kind_ = kind<A_Build_Mn_Warehouse>("base::site.store", {1, 1});
    std::vector<Z_Atom*> atoms = active_kit();
    atoms.push_back(store_kind_);
    activate(atoms);
    // One capacity for each goods id: 40 for stone, wood and clay, and none for fish.
    store_kind_->capacity_by_goods_ = {40, 40, 40, 0};
    // The running map is ended and a new one made only after the activation, so the tests' map
    // starts with the store kind already active.
    end_map();
    new_map({20, 40});
    map_->game_.money_ = 1000000;
  }
  void TearDown() override {
    // The list holds plain pointers to the goods added in SetUp, so it is emptied before the base
    // takes its own things down.
    game_data_->all_goods_.clear();
    Monuments_Map::TearDown();
  }
  static void price(A_Mn_Piece* piece, const A_Mn_Group& group) {
    for (auto& row : piece->parts_)
      for (A_Mn_Piece_Part* part : row) {
        // The part points at the group's own lists and copies nothing. A later change to the
        // group's price reaches its parts at once, and the group has to outlive them.
        part->price_goods_ = &group.part_price_goods_;
        part->price_amounts_ = &group.part_price_amount_;
      }
  }
  Z_Point corner_ij(int32_t di, int32_t dj) const { return tile_grid_corner(at_ij(di, dj), 0); }
  Monument* make() { return map_->create_monument(mn_, at_ij(0, 0), 0, -1); }
  // Builds a store and links it by hand, without the map's tool. The stock is written straight
  // into the storage, one entry for each goods id, so neither payment nor capacity plays a part in
  // it.
  Mn_Warehouse* give_store(Monument* m, std::vector<int32_t> stock) {
    auto* store = static_cast<Mn_Warehouse*>(map_->build(store_kind_, at_ij(2, 2), 0, -1));
    EXPECT_NE(store, nullptr);
    m->set_warehouse(store);
    store->storage_ = std::move(stock);
    return store;
  }
  using Price = std::vector<std::pair<std::string, int32_t>>;
  // Keeps the order of the price list, so comparing the result checks the sorting as well as the
  // amounts.
  static Price price_of(const Monument& m) {
    Price out;
    for (const auto& [goods, amount] : m.tool_price_) out.push_back({goods->name(), amount});
    return out;
  }
  // Sums over all stacks, so floors that share a corner are counted one by one.
  size_t floor_count(const Monument& m) const {
    size_t n = 0;
    for (const auto& stack : m.floors_) n += stack.size();
    return n;
  }
  std::vector<A_Goods*> goods_;
  A_Build_Mn_Warehouse* store_kind_ = nullptr;
};

// Clay is added twice and merges to 4 + 5 = 9, which moves it to the front. Stone and wood tie at
// 5, and stone wins by its smaller id although wood was added first. A negative amount sorts last
// like any smaller number.
TEST_F(Monument_Costs, the_price_list_sorts_larger_amounts_first_then_smaller_goods_ids) {
  Monument* m = make();
  m->add_tool_price(3, -2);
  m->add_tool_price(1, 5);
  m->add_tool_price(0, 5);
  m->add_tool_price(2, 4);
  m->add_tool_price(2, 5);
  EXPECT_EQ(
      price_of(*m),
      (Price{{"base::goods.clay", 9}, {"base::goods.stone", 5}, {"base::goods.wood", 5}, {"base::goods.fish", -2}}));
}

TEST_F(Monument_Costs, a_preview_prices_the_edit_on_copies_and_a_recolouring_costs_nothing) {
  Monument* m = make();
  const Z_Point c = corner_ij(-2, -1);
  ASSERT_TRUE(m->can_place_floor(floor_, c, 0));
  m->preview_floor_cost(floor_, c, 0);
  EXPECT_EQ(price_of(*m), (Price{{"base::goods.stone", 8}})) << "four floor parts of 2 stone";
  EXPECT_EQ(m->preview_.size(), 4u);
  EXPECT_EQ(floor_count(*m), 0u) << "the monument itself is untouched";
  EXPECT_TRUE(m->pieces_.empty());

  // The stock is exactly the price of 8, so the placement must empty the store and book the same 8
  // as used.
  give_store(m, {8, 0, 0, 0});
  ASSERT_TRUE(m->place_floor_tool(floor_, c, 0));
  EXPECT_EQ(m->warehouse()->storage_, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(m->used_goods_[0], 8);

  // An edit changing nothing leaves both results empty.
  m->build_preview(0, m->parts_);
  EXPECT_TRUE(m->preview_.empty());
  EXPECT_TRUE(m->tool_price_.empty());

  // The same parts in another colour: every goods stands at 0, and that is paid with an empty store.
  Monument::Parts_Grid recoloured = m->parts_;
  // Only the colour in the copied grid changes. All four parts count as edited, yet stone stays in
  // the price list with amount 0 instead of dropping out.
  for (auto& stack : recoloured)
    for (auto& e : stack) e.first.color_a_ = 1;
  m->build_preview(0, recoloured);
  EXPECT_EQ(m->preview_.size(), 4u);
  EXPECT_EQ(price_of(*m), (Price{{"base::goods.stone", 0}}));
  EXPECT_TRUE(m->pay_step_cost());

  // Removing it gives the whole price back into the store.
  ASSERT_TRUE(m->can_remove_floor(c, 0));
  // The refund runs the payment backwards: the store goes from 0 to 8 and the used stone from 8 to
  // 0.
  ASSERT_TRUE(m->remove_tool(c, at_ij(-2, -1), 0));
  EXPECT_EQ(m->warehouse()->storage_[0], 8);
  EXPECT_EQ(m->used_goods_[0], 0);
  EXPECT_EQ(floor_count(*m), 0u);
}

TEST_F(Monument_Costs, payment_takes_all_or_nothing_and_refunds_stop_at_the_capacity) {
  // Stocks are indexed by goods id, while a cost is a pair of goods id and amount, where a
  // negative amount is a refund.
  struct Row {
    const char* name;
    bool with_store;
    std::vector<int32_t> stock;
    std::vector<std::pair<int32_t, int32_t>> cost;
    bool paid;
    std::vector<int32_t> after;
  };
  // In the short row the 3 stone would suffice, but 1 wood does not cover 2, so the stone stays
  // too. In the refund row 39 + 5 would be 44, and the store stops at its capacity of 40.
  const std::vector<Row> rows = {
      {"exactly the amounts", true, {3, 2, 0, 0}, {{0, 3}, {1, 2}}, true, {0, 0, 0, 0}},
      {"one unit short", true, {3, 1, 0, 0}, {{0, 3}, {1, 2}}, false, {3, 1, 0, 0}},
      {"a refund fills past nothing", true, {39, 0, 0, 0}, {{0, -5}}, true, {40, 0, 0, 0}},
      {"no store, a positive cost", false, {}, {{0, 1}}, false, {}},
      {"no store, refunds and zeros", false, {}, {{0, 0}, {1, -3}}, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Monument* m = make();
    Mn_Warehouse* store = row.with_store ? give_store(m, row.stock) : nullptr;
    for (const auto& [g, amount] : row.cost) m->add_tool_price(g, amount);
    // Copied before the payment, so the list can be compared with its earlier state afterwards.
    const auto price = m->tool_price_;
    EXPECT_EQ(m->pay_step_cost(), row.paid);
    EXPECT_EQ(m->tool_price_, price) << "the payment leaves the price as it is";
    if (store) EXPECT_EQ(store->storage_, row.after);
    // Without a store even an accepted refund of 3 wood leaves the used goods at zero.
    if (!store) EXPECT_EQ(m->used_goods_, (std::vector<int32_t>{0, 0, 0, 0}));
    // Store and monument are both removed because the next row builds on the same tiles.
    if (store) map_->remove_building(store, false);
    map_->remove_monument(m, false);
  }
}

// The price of 5 stone is more than the 1 in stock, so the payment can pass only by being waived.
// That takes both the editor flag and the variable, as the last check shows.
TEST_F(Monument_Costs, in_the_editor_with_free_monuments_nothing_moves) {
  Monument* m = make();
  Mn_Warehouse* store = give_store(m, {1, 0, 0, 0});
  m->add_tool_price(0, 5);
  // The variable outlives this test, so its value is saved here and put back at the end.
  const std::string before = v_editor_mn_free.value_;
  v_editor_mn_free.set("1");
  map_->editor_ = true;
  EXPECT_TRUE(m->pay_step_cost());
  EXPECT_EQ(store->storage_[0], 1);
  EXPECT_EQ(m->used_goods_[0], 0);
  map_->editor_ = false;
  EXPECT_FALSE(m->pay_step_cost()) << "outside the editor the variable frees nothing";
  v_editor_mn_free.set(before);
}

TEST_F(Monument_Costs, removal_prefers_the_floor_and_an_empty_tile_passes_doing_nothing) {
  Monument* m = make();
  give_store(m, {40, 40, 40, 0});
  const Z_Point c = corner_ij(-2, -1);
  ASSERT_TRUE(m->place_floor_tool(floor_, c, 0));
  // This tile touches the floor's corner and carries one of its parts, so the removal below has
  // both a floor and a part to choose from.
  const Z_Point t = grid_corner_tile(c, 2);
  ASSERT_TRUE(m->can_remove_floor(c, 0));
  ASSERT_TRUE(m->remove_tool(c, t, 0));
  EXPECT_EQ(floor_count(*m), 0u) << "the floor went, not only its part";

  // A tile with no part and no floor at its corners passes and changes nothing.
  const Z_Point bare = at_ij(-3, -2);
  ASSERT_TRUE(m->can_remove_piece(bare, 0));
  m->preview_remove_piece_cost(bare, 0);
  EXPECT_TRUE(m->preview_.empty());
  EXPECT_TRUE(m->tool_price_.empty());
  EXPECT_TRUE(m->remove_tool(corner_ij(-3, -2), bare, 0));
  // The floor took 8 stone and its removal returned them, so the stock is back at 40, and the
  // removal on the bare tile has not altered it.
  EXPECT_EQ(m->warehouse()->storage_, (std::vector<int32_t>{40, 40, 40, 0}));
}

TEST_F(Monument_Costs, floor_marks_are_0_exactly_where_the_floor_fits_at_the_windows_level) {
  Monument* m = make();
  give_store(m, {40, 0, 0, 0});
  map_->open_monument_popup(m);
  map_->set_tool(7, floor_);
  // One floor is laid first, so that the marks are worked out on a monument that is already partly
  // covered.
  ASSERT_TRUE(m->place_floor_tool(floor_, corner_ij(-2, -1), 0));
  m->refresh_floor_marks();
  size_t free = 0;
  for (size_t i = 0; i < m->area_.size(); ++i)
    for (int32_t j = 0; j < 4; ++j) {
      const bool fits = m->can_place_floor(floor_, tile_grid_corner(m->area_[i], j), 0);
      // A mark of 0 means that the floor fits at that corner and 1 that it does not. Each mark is
      // checked against the placement test itself.
      EXPECT_EQ(m->floor_marks_[i][static_cast<size_t>(j)], fits ? 0 : 1) << i << " " << j;
      free += fits;
    }
  // Without this the loop would also pass if the floor fitted nowhere.
  EXPECT_GT(free, 0u);
  // With no floor in hand there is nothing to fit, so all four corners of each tile are marked 1.
  map_->set_tool(0, nullptr);
  m->refresh_floor_marks();
  for (const auto& marks : m->floor_marks_) EXPECT_EQ(marks, (std::array<int32_t, 4>{1, 1, 1, 1}));
}

TEST_F(Monument_Costs, unpaid_details_change_nothing_and_the_floor_pick_names_floor_and_colours) {
  Monument* m = make();
  Mn_Warehouse* store = give_store(m, {8, 0, 0, 0});
  const Z_Point c = corner_ij(-2, -1);
  ASSERT_TRUE(m->place_floor_tool(floor_, c, 0));
  const Z_Point t = grid_corner_tile(c, 2);
  Mn_Piece* part = m->part_above(t, 0);
  ASSERT_NE(part, nullptr);
  // Set on the part directly, so that the floor lookup at the end has a second colour to find.
  part->color_b_ = 2;
  // Laying the floor may have set the flag, so it is cleared to show only what the detail
  // operations do.
  m->changed_ = false;
  // The price is one wood, while the floor has used up the 8 stone and no wood was ever there.
  // Paying does not clear the price, so the same one wood is asked for again by each detail call
  // until the price is cleared.
  m->add_tool_price(1, 1);
  m->set_detail(part, 0, flag_, 0);
  EXPECT_TRUE(part->details_.empty());
  EXPECT_FALSE(m->changed_);
  // One wood pays for exactly one operation: adding the detail succeeds, and the removal after it
  // fails.
  store->storage_[1] = 1;
  m->set_detail(part, 0, flag_, 0);
  ASSERT_EQ(part->details_.size(), 1u);
  EXPECT_TRUE(m->changed_);
  m->changed_ = false;
  m->remove_detail(part, 0);
  EXPECT_EQ(part->details_.size(), 1u) << "the store is empty again";
  EXPECT_FALSE(m->changed_);
  // With an empty price the removal passes although the store holds nothing.
  m->clear_step_cost();
  m->remove_detail(part, 0);
  EXPECT_TRUE(part->details_.empty());

  A_Mn_Floor* floor = nullptr;
  int32_t colours[2] = {-1, -1};
  ASSERT_TRUE(m->floor_at(&floor, colours, t, 0));
  EXPECT_EQ(floor, floor_);
  EXPECT_EQ(colours[1], 2);
  // Null may be passed for outputs that are not wanted, and a tile without a floor gives false.
  EXPECT_FALSE(m->floor_at(nullptr, nullptr, at_ij(-4, -3), 0));
}

TEST_F(Monument_Costs, the_floor_tool_pays_per_corner_and_a_shortage_shows_the_message) {
  // The window's build tool names a floor by its size and variant groups.
  A_Mn_Group* plain = add<A_Mn_Group>("base::mng.plain");
  floor_->group_variant_ = plain;
  floor2_->group_variant_ = plain;
  Monument* monument = make();
  give_store(monument, {12, 0, 0, 0});
  map_->open_monument_popup(monument);
  ASSERT_EQ(map_->tool_.type_, 7) << "a monument with a store opens on its first floor";
  // Kept to show that neither hovering nor placing draws from the game's random numbers.
  const Z_Randomizer before = map_->game_.randomizer_;
  move_to(at_ij(-1, -1));
  EXPECT_FALSE(monument->tool_price_.empty()) << "the hover priced the floor";
  EXPECT_TRUE(map_->game_.randomizer_ == before);
  // Held down from before the first placement until after the last one, so all four tiles are
  // worked in one go.
  press(228);
  hold_left(at_ij(-1, -1));
  EXPECT_EQ(floor_count(*monument), 1u);
  const int32_t left = monument->warehouse()->storage_[0];
  EXPECT_LT(left, 12);
  auto* screens = new Note_Screens(*map_);
  // The map takes ownership, and the plain pointer is kept only to read the notes. The swap comes
  // after the first, paid placement, so only notes from the later tiles are collected.
  map_->screens_.reset(screens);
  for (Z_Point t : {at_ij(-2, -1), at_ij(-2, -2), at_ij(-3, -2)}) hold_left(t);
  release(228);
  EXPECT_LT(floor_count(*monument), 4u) << "the store ran short";
  ASSERT_FALSE(screens->notes_.empty()) << "and said so";
  EXPECT_EQ(screens->notes_[0], game_data_->locale_ ? game_data_->locale_->mn_no_resources_msg : std::string());
  EXPECT_TRUE(map_->game_.randomizer_ == before);
}

TEST_F(Monument_Costs, a_store_dragged_over_two_allowed_tiles_places_one) {
  Monument* monument = make();
  map_->open_monument_popup(monument);
  map_->set_tool(12, store_kind_);
  hold_left(at_ij(1, 1));
  // The second allowed tile must stay empty, because the first one has already given the monument
  // its store.
  hold_left(at_ij(2, 1));
  ASSERT_NE(at(at_ij(1, 1)), nullptr);
  EXPECT_EQ(at(at_ij(2, 1)), nullptr);
  // Here the tool itself has to link the store, whereas give_store does that by hand in the other
  // tests.
  EXPECT_EQ(static_cast<Building*>(monument->warehouse()), at(at_ij(1, 1)));
}
}  // namespace

namespace {
TEST_F(Monument_Costs, demolishing_the_store_unlinks_its_monument_and_reopens_the_window) {
  Monument* monument = make();
  Mn_Warehouse* store = give_store(monument, {40, 0, 0, 0});
  map_->open_monument_popup(monument);
  // Cleared after the window is opened, so that only the demolition can set it again.
  map_->reopen_popup_requested_ = false;
  map_->remove_building(store, true);
  EXPECT_EQ(monument->warehouse_id_, -1);
  EXPECT_EQ(monument->warehouse(), nullptr);
  EXPECT_TRUE(map_->reopen_popup_requested_);
  monument->add_tool_price(0, 1);
  EXPECT_FALSE(monument->pay_step_cost()) << "no store pays a positive price";
}
}  // namespace

namespace {
// Only the hovered tile decides whether a snapping piece is outlined: here its edge tile has its
// floors, its other edge tiles none, so nothing fits to be priced but the piece is still shown.
TEST_F(Monument_Costs, a_snapping_piece_whose_edge_tile_fits_is_outlined_though_it_cannot_be_placed) {
  A_Mn_Piece* piece = nullptr;
  ASSERT_TRUE(make()->find_plain_piece(special_, piece));
  EXPECT_EQ(piece, big_) << "without a snap group the big piece is plain";
  // With a snap group the piece no longer counts as plain, so the plain search that found it above
  // must now fail.
  big_->snap_side_ = size1_;
  Monument* m = make();
  const Z_Point t = at_ij(-2, -2);
  // The floors are put straight into the stacks at corners 0 and 1 of the tile, with no placement
  // check or payment. Only the edge between these two corners is covered.
  for (int k : {0, 1}) m->floors(tile_grid_corner(t, k), m->floors_).push_back({floor_, 18});
  // Reset so that the earlier result cannot pass for one of the later searches.
  piece = nullptr;
  EXPECT_FALSE(m->find_plain_piece(special_, piece));
  // Position and rotation are both input and output. The search starts from the hovered tile, and
  // on success the position moves to the piece's origin for that edge.
  Z_Point pos = t;
  int32_t rotation = 0;
  EXPECT_FALSE(m->find_special_piece(special_, pos, rotation, 0, piece));
  EXPECT_EQ(pos, t) << "a failed search leaves its outputs";
  ASSERT_TRUE(m->find_snap_piece(special_, pos, rotation, 0, piece));
  EXPECT_EQ(piece, big_);
  EXPECT_EQ(rotation, 0);
  EXPECT_EQ(pos, snap_origin(big_, t, 0));
  big_->snap_side_ = nullptr;
}
}  // namespace
