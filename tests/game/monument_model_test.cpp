// The monument itself on a small map: its footprint geometry, floors laid from their corners,
// editing, tile links, the quarter turn, its parts and details, its record and the reader that
// trusts nothing.
#include <gtest/gtest.h>

#include "buildings/mn_warehouse.h"
#include "data/z_stream_memory.h"
#include "defs/a_goods_all.h"
#include "defs/a_spread.h"
#include "game/map_screens.h"
#include "monuments/mn_bounds.h"
#include "monuments/mn_piece.h"
#include "monuments_map_fixture.h"

namespace {
// The map's screens, reduced to what a monument tells the minimap (a building's own
// changes are left out).
class Recording_Screens : public Map_Screens {
 public:
  using Map_Screens::Map_Screens;
  void tiles_changed(const std::vector<Z_Point>& tiles, Redraw when) override {
    if (when != Redraw::next_frame) calls_.push_back({tiles.size(), when == Redraw::now});
  }
  std::vector<std::pair<size_t, bool>> calls_;
};

class Monument_Model : public Monuments_Map {
 protected:
  void SetUp() override {
    Monuments_Map::SetUp();
    auto& goods = game_data_->all_goods_;
    for (const char* name : {"base::goods.stone", "base::goods.wood", "base::goods.clay"}) {
      auto* g = add<A_Goods>(name);
      g->goods_id_ = static_cast<int32_t>(goods.size());
      goods.push_back(g);
    }
    // The game sizes its goods tables when it is made: a map made before the goods would read back
    // with other tables.
    end_map();
    new_map({20, 40});
  }
  void TearDown() override {
    game_data_->all_goods_.clear();
    Monuments_Map::TearDown();
  }
  // The grid corner whose diagonal coordinates lie (di, dj) from the map's origin tile.
  Z_Point corner_ij(int32_t di, int32_t dj) const { return tile_grid_corner(at_ij(di, dj), 0); }
  Monument* make(Z_Point size = {5, 4}, int32_t rotation = 0, Z_Point min_size = {3, 2}) {
    category_->max_size_ = size;
    category_->min_size_ = min_size;
    Monument* m = map_->create_monument(mn_, at_ij(0, 0), rotation, -1);
    m->cur_pieces_ = &m->pieces_;
    return m;
  }
  std::string record(const Monument& m) {
    Z_Stream_Memory s;
    s.open_write();
    m.save(s);
    s.close();
    return s.bytes();
  }
  // Reads a record into a fresh monument at the same place as the given one, which goes first.
  Monument* reread(Monument* m, const std::string& bytes, bool* ok) {
    const Z_Point pos = m->pos_;
    const int32_t rotation = m->rotation_;
    map_->remove_monument(m, false);
    Monument* fresh = map_->create_monument(mn_, pos, rotation, -1);
    Z_Stream_Memory s;
    s.open_write();
    s.bytes() = bytes;
    s.close();
    s.open_read();
    *ok = fresh->load(s);
    return fresh;
  }
  static size_t first_difference(const std::string& a, const std::string& b) {
    size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    return k;
  }
  // The piece index within the floor, and the rotation, of the floor part on a tile at a level.
  std::pair<int32_t, int32_t> floor_piece(const Monument& m, Z_Point tile, int32_t level, const A_Mn_Floor* floor) {
    const Mn_Piece* part = m.part_above(tile, level);
    if (!part) return {-1, -1};
    for (size_t i = 0; i < floor->pieces_.size(); ++i)
      if (floor->pieces_[i] == part->piece()->atom) return {static_cast<int32_t>(i), part->piece()->rotation};
    return {-2, part->piece()->rotation};
  }
};

TEST_F(Monument_Model, its_footprint_turns_its_corners_include_the_far_edge_and_its_inner_area_is_centred) {
  Monument* m = make({3, 5});
  EXPECT_EQ(m->size_, Z_Point(3, 5));
  EXPECT_EQ(m->parts_.size(), 15u);
  EXPECT_EQ(m->floors_.size(), 24u);
  EXPECT_EQ(Monument::area_of(mn_, 1), Z_Point(5, 3));
  EXPECT_EQ(Monument::area_of(mn_, 3), Z_Point(5, 3));
  EXPECT_EQ(Monument::area_of(mn_, 2), Z_Point(3, 5));
  // The back tile's diagonal coordinates, and a corner and a tile at di = size_.x.
  const Z_Point back = m->origin_;
  const Z_Point far_corner = tile_grid_corner(from_manhattan_pos({back.x + 3, back.y}), 0);
  EXPECT_TRUE(m->in_monument_range_grid(far_corner));
  EXPECT_FALSE(m->in_monument_range(from_manhattan_pos({back.x + 3, back.y})));
  EXPECT_TRUE(m->in_monument_range(from_manhattan_pos({back.x + 2, back.y + 4})));
  map_->remove_monument(m, false);

  Monument* square = make({5, 5}, 0, {2, 2});
  const Z_Point front = to_manhattan_pos(square->pos_);
  for (Z_Point tile : square->area_) {
    const Z_Point d = front - to_manhattan_pos(tile);
    EXPECT_EQ(square->in_inner_area(tile), d.x >= 2 && d.x <= 3 && d.y >= 2 && d.y <= 3) << d.x << " " << d.y;
  }
  square->heights_ = {0, 40, 80};
  EXPECT_EQ(square->next_height(0), 40);
  EXPECT_EQ(square->next_height(40), 80);
  EXPECT_EQ(square->next_height(80), 80);
  EXPECT_EQ(square->next_height(50), 0);
  // The smallest floor height of the kind is its height step.
  EXPECT_EQ(square->height_step_, 18);
}

TEST_F(Monument_Model, a_tile_takes_its_floor_piece_from_the_pattern_of_its_corners) {
  const struct {
    int pattern;
    int piece;
    int rotation;
  } rows[] = {{1, 0, 0}, {2, 0, 1},  {4, 0, 2}, {8, 0, 3},  {3, 1, 0},  {6, 1, 1},  {12, 1, 2}, {9, 1, 3},
              {5, 2, 0}, {10, 2, 1}, {7, 3, 0}, {14, 3, 1}, {13, 3, 2}, {11, 3, 3}, {15, 4, 0}};
  for (const auto& row : rows) {
    Monument* m = make();
    const Z_Point tile = at_ij(-2, -1);
    for (int k = 0; k < 4; ++k)
      if (row.pattern & (1 << k)) m->floors(tile_grid_corner(tile, k), m->floors_).push_back({floor_, 18});
    m->relink_parts(0, nullptr, &m->parts_, &m->floors_);
    EXPECT_EQ(floor_piece(*m, tile, 0, floor_), std::make_pair(row.piece, row.rotation)) << "pattern " << row.pattern;
    map_->remove_monument(m, false);
  }
}

TEST_F(Monument_Model, where_two_floors_meet_the_given_floor_wins_else_the_highest_corner_carrying_one) {
  for (A_Mn_Floor* given : {static_cast<A_Mn_Floor*>(nullptr), floor_}) {
    Monument* m = make();
    const Z_Point tile = at_ij(-2, -1);
    m->floors(tile_grid_corner(tile, 0), m->floors_).push_back({floor_, 18});
    m->floors(tile_grid_corner(tile, 2), m->floors_).push_back({floor2_, 18});
    m->relink_parts(0, given, &m->parts_, &m->floors_);
    const A_Mn_Floor* expected = given ? floor_ : floor2_;
    EXPECT_EQ(floor_piece(*m, tile, 0, expected), std::make_pair(2, 0)) << (given ? "given" : "none");
    map_->remove_monument(m, false);
  }
}

TEST_F(Monument_Model, floors_are_replaced_on_top_refused_below_and_carried_only_by_an_exact_top) {
  Monument* m = make();
  const Z_Point c = corner_ij(-2, -1);
  ASSERT_TRUE(m->can_place_floor(floor_, c, 0));
  ASSERT_TRUE(m->place_floor_tool(floor_, c, 0));
  // The four tiles around the corner each got a one-corner piece.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(floor_piece(*m, grid_corner_tile(c, k), 0, floor_).first, 0) << k;
  EXPECT_TRUE(m->can_place_floor(floor_, c, 0)) << "the same size replaces the top floor";
  EXPECT_FALSE(m->can_place_floor(floor2_, c, 0)) << "another size does not";
  ASSERT_TRUE(m->place_floor_tool(floor_, c, 0));
  EXPECT_EQ(m->floors(c, m->floors_).size(), 1u);
  // Below another floor the corner's floor is no longer the top one.
  m->floors(c, m->floors_).push_back({floor_, 36});
  EXPECT_FALSE(m->can_place_floor(floor_, c, 0));
  m->floors(c, m->floors_).pop_back();
  // Above 0 every corner of the four tiles needs an entry whose top is exactly the level.
  const Z_Point up = corner_ij(-2, -1);
  for (int k = 0; k < 4; ++k)
    for (int q = 0; q < 4; ++q) {
      auto& stack = m->floors(tile_grid_corner(grid_corner_tile(up, k), q), m->floors_);
      if (stack.empty()) stack.push_back({floor_, 19});
    }
  EXPECT_FALSE(m->can_place_floor(floor_, up, 19 - 1)) << "one unit off";
  EXPECT_FALSE(m->can_place_floor(floor_, up, 18));
  // Off the footprint's corners nothing goes.
  EXPECT_FALSE(m->can_place_floor(floor_, corner_ij(4, 4), 0));
}

TEST_F(Monument_Model, a_floor_change_clears_its_level_on_the_four_tiles_but_a_covered_one_tile_piece) {
  Monument* m = make();
  const Z_Point c = corner_ij(-2, -1);
  ASSERT_TRUE(m->place_floor_tool(floor_, c, 0));
  const Z_Point covered = grid_corner_tile(c, 2);
  // Something on top of one tile's floor part keeps that part through the next floor change.
  m->add_piece(floor_->pieces_[4], covered, 0, 18, &m->parts_, &m->floors_);
  const int32_t kept = m->part_above(covered, 0)->piece()->id;
  const size_t pieces = m->pieces_.size();
  ASSERT_TRUE(m->place_floor_tool(floor_, corner_ij(-1, -1), 0));
  EXPECT_EQ(m->part_above(covered, 0)->piece()->id, kept);
  EXPECT_GT(m->pieces_.size(), pieces);
  // Removing the floor takes the other tiles' parts at its level away.
  m->parts(covered, m->parts_).pop_back();
  m->rebuild_heights();
  ASSERT_TRUE(m->can_remove_floor(c, 0));
  ASSERT_TRUE(m->remove_tool(c, grid_corner_tile(c, 0), 0));
  EXPECT_EQ(m->part_above(grid_corner_tile(c, 0), 0), nullptr);
}

TEST_F(Monument_Model, the_snap_search_tries_offsets_along_the_edge_then_the_next_rotation) {
  Monument* m = make();
  big_->snap_side_ = size1_;
  // No floor at all: nothing fits, and the search ends at its last candidate.
  Z_Point pos = at_ij(-2, -1);
  int32_t rotation = -1;
  EXPECT_FALSE(m->can_place_piece(big_, pos, rotation, 0));
  EXPECT_EQ(rotation, 3);
  EXPECT_EQ(pos, tile_walk(at_ij(-2, -1), 4, 2));
  // A row of floors under the raw row 0 of rotation 0 at offset 0: the first candidate fits, and
  // the piece replaces the edge parts of the floor there.
  const Z_Point picked = at_ij(-1, -1);
  for (int32_t t = 0; t < 3; ++t) {
    const Z_Point tile = tile_walk(picked, 6, t);
    for (int k : {0, 1}) m->floors(tile_grid_corner(tile, k), m->floors_).push_back({floor_, 18});
  }
  m->relink_parts(0, nullptr, &m->parts_, &m->floors_);
  pos = picked;
  rotation = -1;
  ASSERT_TRUE(m->can_place_piece(big_, pos, rotation, 0));
  EXPECT_EQ(rotation, 0);
  EXPECT_EQ(pos, picked);
  ASSERT_TRUE(m->place_piece_tool(big_, pos, rotation, 0));
  EXPECT_EQ(m->part_above(picked, 0)->piece()->atom, big_);
  EXPECT_EQ(m->group_counts_, std::vector<int32_t>{1});
  big_->snap_side_ = nullptr;
}

TEST_F(Monument_Model, edits_on_copies_leave_the_pieces_alone) {
  Monument* m = make();
  ASSERT_TRUE(m->place_floor_tool(floor_, corner_ij(-2, -1), 0));
  const size_t pieces = m->pieces_.size();
  Monument::Parts_Grid parts = m->parts_;
  Monument::Floors_Grid floors = m->floors_;
  Monument::Piece_Map scratch;
  m->cur_pieces_ = &scratch;
  m->remove_floor(corner_ij(-2, -1), 0, &parts, &floors);
  m->add_floor(floor_, corner_ij(-1, -1), 0, &parts, &floors);
  m->relink_parts(0, floor_, &parts, &floors);
  EXPECT_EQ(m->pieces_.size(), pieces);
  EXPECT_FALSE(scratch.empty());
  EXPECT_EQ(m->floors(corner_ij(-2, -1), m->floors_).size(), 1u);
  m->cur_pieces_ = &m->pieces_;
}

TEST_F(Monument_Model, ground_parts_link_their_tiles_clear_buildings_and_wake_the_minimap) {
  auto* screens = new Recording_Screens(*map_);
  map_->screens_.reset(screens);
  Monument* m = make();
  const Z_Point c = corner_ij(-3, -2);
  Building* road = put(road_, grid_corner_tile(c, 0));
  ASSERT_NE(road, nullptr);
  m->add_floor(floor_, c, 0, &m->parts_, &m->floors_);
  m->relink_parts(0, floor_, &m->parts_, &m->floors_);
  m->update_range_tiles();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(tile(grid_corner_tile(c, k)).monument_, m) << k;
  EXPECT_EQ(tile(grid_corner_tile(c, 0)).building_, nullptr);
  ASSERT_EQ(screens->calls_.size(), 1u);
  EXPECT_EQ(screens->calls_[0], std::make_pair(size_t{20}, false));
  // Nothing changed: the minimap is not told again.
  m->update_range_tiles();
  EXPECT_EQ(screens->calls_.size(), 1u);
  // Taken down outside a clear, the monument's tiles are redrawn at once.
  map_->remove_monument(m, false);
  EXPECT_EQ(screens->calls_.back(), std::make_pair(size_t{20}, true));
}

TEST_F(Monument_Model, a_quarter_turn_moves_tiles_and_corners_and_four_turns_restore_every_stack) {
  Monument* m = make({3, 5}, 0, {1, 1});
  // Mark every stack: corner (c, r) holds a floor whose top is its index, tile (c, r) a part
  // whose top is its index.
  for (int32_t r = 0; r <= 5; ++r)
    for (int32_t c = 0; c <= 3; ++c) m->floors_[static_cast<size_t>(r * 4 + c)].push_back({floor_, r * 4 + c + 100});
  for (size_t i = 0; i < m->area_.size(); ++i)
    m->add_piece(floor_->pieces_[0], m->area_[i], 0, static_cast<int32_t>(i) * 20, &m->parts_, &m->floors_);
  const struct { int32_t direction; } turns[] = {{1}, {-1}};
  for (const auto& turn : turns) {
    std::vector<Z_Point> table(static_cast<size_t>(map_->tile_x_ * map_->tile_y_));
    for (size_t i = 0; i < table.size(); ++i)
      table[i] = {static_cast<int32_t>(i) % map_->tile_x_, static_cast<int32_t>(i) / map_->tile_x_};
    Monument* t = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
    t->cur_pieces_ = &t->pieces_;
    t->floors_ = m->floors_;
    for (size_t i = 0; i < t->area_.size(); ++i)
      t->add_piece(floor_->pieces_[0], t->area_[i], 0, static_cast<int32_t>(i) * 20, &t->parts_, &t->floors_);
    t->rotate(table, map_->tile_x_, turn.direction);
    EXPECT_EQ(t->size_, Z_Point(5, 3));
    for (int32_t r = 0; r < 5; ++r)
      for (int32_t c = 0; c < 3; ++c) {
        const Z_Point n = turn.direction > 0 ? Z_Point{4 - r, c} : Z_Point{r, 2 - c};
        const auto& stack = t->parts_[static_cast<size_t>(n.y * 5 + n.x)];
        ASSERT_EQ(stack.size(), 1u);
        EXPECT_EQ(stack[0].second, (r * 3 + c) * 20 + 18) << c << " " << r;
      }
    for (int32_t r = 0; r <= 5; ++r)
      for (int32_t c = 0; c <= 3; ++c) {
        const Z_Point n = turn.direction > 0 ? Z_Point{5 - r, c} : Z_Point{r, 3 - c};
        const auto& stack = t->floors_[static_cast<size_t>(n.y * 6 + n.x)];
        ASSERT_EQ(stack.size(), 1u);
        EXPECT_EQ(stack[0].second, r * 4 + c + 100) << c << " " << r;
      }
    map_->remove_monument(t, false);
  }
  // The whole map turned four times brings every stack and piece back, and the plan its progress.
  write_plan([this](Monument& d) { build_design(d); });
  m->tmpl_ = make_mn_template();
  ASSERT_TRUE(m->tmpl_->init(plan_, 0));
  m->tmpl_->set_position(m->pos_);
  ASSERT_TRUE(m->tmpl_->restore_progress(0, 40, 2, 1, 3));
  const std::string before = record(*m);
  for (int k = 0; k < 4; ++k) map_->rotate_map(1);
  EXPECT_TRUE(record(*m) == before);
  EXPECT_EQ(m->floors_.size(), 24u);
  for (size_t i = 0; i < m->area_.size(); ++i) {
    ASSERT_EQ(m->parts_[i].size(), 1u);
    EXPECT_EQ(m->parts_[i][0].second, static_cast<int32_t>(i) * 20 + 18);
  }
  ASSERT_NE(m->tmpl_, nullptr);
  EXPECT_EQ(m->tmpl_->current_height_, 0);
  EXPECT_EQ(m->tmpl_->timer_, 40);
  EXPECT_EQ(m->tmpl_->parts_.size(), 3u);
}

TEST_F(Monument_Model, details_fill_slots_in_order_turn_with_fixed_pieces_and_follow_a_floor_swap) {
  Monument* m = make();
  ASSERT_TRUE(m->place_floor_tool(floor_, corner_ij(-2, -1), 0));
  Mn_Piece* part = m->part_above(grid_corner_tile(corner_ij(-2, -1), 2), 0);
  ASSERT_NE(part, nullptr);
  A_Mn_Piece_Part* atom = part->get_atom();
  atom->detail_atoms_ = {{flag_, lamp_}, {flag_}, {lamp_}};
  atom->detail_slots_ = {atom->detail_slots_[0], atom->detail_slots_[0], atom->detail_slots_[0]};
  part->set_detail(2, lamp_, 1);
  part->set_detail(0, flag_, 3);
  part->set_detail(0, lamp_, 2);
  ASSERT_EQ(part->details_.size(), 2u);
  EXPECT_EQ(part->details_[0].slot, 0);
  EXPECT_EQ(part->details_[0].detail, lamp_);
  EXPECT_EQ(part->details_[1].slot, 2);
  // A fixed detail keeps its given rotation but is drawn in the piece's.
  EXPECT_EQ(part->details_[0].rotation, 2);
  EXPECT_EQ(part->detail_rotation(lamp_, 2), part->piece()->rotation);
  EXPECT_EQ(part->detail_rotation(flag_, 3), (3 + part->piece()->rotation) % 4);
  // A floor swap carries the details to the first slot of the new part that takes them.
  A_Mn_Piece_Part* next = floor2_->pieces_[0]->parts_[0][0];
  next->detail_atoms_ = {{flag_}, {lamp_}};
  next->detail_slots_ = {atom->detail_slots_[0], atom->detail_slots_[0]};
  const A_Mn_Piece* old_piece = part->piece()->atom;
  EXPECT_EQ(part->piece()->swap_floor({floor_}, floor2_), 0);
  part->swap_piece(old_piece, floor2_->pieces_[0], grid_corner_tile(corner_ij(-2, -1), 2), 0);
  ASSERT_EQ(part->details_.size(), 1u);
  EXPECT_EQ(part->details_[0].slot, 1);
  EXPECT_EQ(part->details_[0].rotation, 0);
  // A piece of no listed floor stays as it was.
  Mn_Piece_Record foreign{big_, 1, {0, 0}, 0};
  EXPECT_EQ(foreign.swap_floor({floor_, floor2_}, floor_), -1);
  EXPECT_EQ(foreign.atom, big_);
}

TEST_F(Monument_Model, the_build_animation_fades_the_dust_in_raises_the_picture_then_fades_the_colours_in) {
  const struct {
    float d, dust;
    bool whole;
    float rise, colours;
  } rows[] = {{0, 0, false, -1, 0},  {12.5f, 0.5f, false, -1, 0},    {25, 1, false, -1, 0}, {75, 1, false, 0.5f, 0},
              {125, 1, false, 1, 0}, {137.5f, 0.5f, true, -1, 0.5f}, {150, 0, true, -1, 1}};
  for (const auto& row : rows) {
    const Mn_Build_Look look = mn_build_look(row.d);
    EXPECT_FLOAT_EQ(look.dust, row.dust) << row.d;
    EXPECT_EQ(look.whole, row.whole) << row.d;
    EXPECT_FLOAT_EQ(look.rise, row.rise) << row.d;
    EXPECT_FLOAT_EQ(look.colours, row.colours) << row.d;
  }
}

TEST_F(Monument_Model, taken_down_it_gives_back_its_amenity_and_while_clearing_only_its_links_and_store) {
  auto* store_kind = kind<A_Build_Mn_Warehouse>("base::site.store", {1, 1});
  auto* garden = add<A_Spread>("base::spread.garden");
  garden->profile_ = {4.0f, 2.0f};
  mn_->amenity_ = garden;
  std::vector<Z_Atom*> atoms = active_kit();
  atoms.push_back(store_kind);
  atoms.push_back(garden);
  activate(atoms);
  Monument* m = make();
  m->update_range_tiles();
  m->finish();
  const Z_Point inner = at_ij(-2, -1);
  EXPECT_GT(tile(inner).amenity_, 0.0f);
  map_->remove_monument(m, false);
  EXPECT_EQ(tile(inner).amenity_, 0.0f);

  m = make();
  m->update_range_tiles();
  Building* site = map_->build(store_kind, at_ij(2, 2), 0, -1);
  ASSERT_NE(site, nullptr);
  m->set_warehouse(site);
  m->finish();
  const float given = tile(inner).amenity_;
  map_->game_.clearing_ = true;
  map_->game_.remove_monument(m);
  delete m;
  map_->game_.clearing_ = false;
  EXPECT_EQ(tile(inner).monument_, nullptr);
  EXPECT_EQ(tile(inner).amenity_, given);
  EXPECT_EQ(at(at_ij(2, 2)), nullptr);
  mn_->amenity_ = nullptr;
}

TEST_F(Monument_Model, the_empty_one_tile_record_and_a_full_record_read_back_to_the_same_bytes) {
  Monument* one = make({1, 1}, 0, {1, 1});
  EXPECT_EQ(record(*one).size(), 41u + 4u * game_data_->all_goods_.size());
  EXPECT_EQ(record(*one).size(), 53u) << "three goods kinds";
  map_->remove_monument(one, false);

  auto* store_kind = kind<A_Build_Mn_Warehouse>("base::site.store", {1, 1});
  std::vector<Z_Atom*> atoms = active_kit();
  atoms.push_back(store_kind);
  activate(atoms);
  Monument* m = make();
  write_plan([this](Monument& d) { build_design(d); });
  m->set_color(0, 1);
  m->set_color(1, 2);
  for (Z_Point c : {corner_ij(-2, -1), corner_ij(-3, -1), corner_ij(-2, -2), corner_ij(-3, -2)})
    ASSERT_TRUE(m->place_floor_tool(floor_, c, 0));
  // The second level stands on the middle tile, whose corners all carry a floor top at 18.
  const Z_Point middle = grid_corner_tile(corner_ij(-2, -1), 0);
  m->add_piece(floor2_->pieces_[4], middle, 1, 18, &m->parts_, &m->floors_);
  m->rebuild_heights();
  Mn_Piece* part = m->part_above(middle, 18);
  ASSERT_NE(part, nullptr);
  part->set_detail(0, flag_, 3);
  part->color_a_ = 2;
  m->used_goods_ = {3, 0, -1};
  Building* site = map_->build(store_kind, at_ij(2, 2), 0, -1);
  m->set_warehouse(site);
  m->tmpl_ = make_mn_template();
  ASSERT_TRUE(m->tmpl_->init(plan_, 0));
  m->tmpl_->set_position(m->pos_);
  ASSERT_TRUE(m->tmpl_->restore_progress(0, 40, 2, 1, 3));
  m->tmpl_->price_ = {5, 6, 7};
  m->tool_price_ = {{game_data_->all_goods_[1], 4}, {game_data_->all_goods_[0], 2}};
  EXPECT_EQ(m->heights_, (std::set<int32_t>{0, 18, 36}));

  // A fresh map saves a few game counters that reading settles; the round trip starts from a
  // map that was read once.
  ASSERT_TRUE(read_map(save_map())) << ::testing::PrintToString(lines());
  const std::string bytes = save_map();
  ASSERT_TRUE(read_map(bytes)) << ::testing::PrintToString(lines());
  const std::string again = save_map();
  EXPECT_TRUE(again == bytes) << "first difference at " << first_difference(bytes, again) << " of " << bytes.size()
                              << " and " << again.size();
  Monument* read = map_->game_.monuments_.begin()->second;
  EXPECT_EQ(read->colors_[0], 0) << "colours are the window's, not the record's";
  EXPECT_EQ(read->part_above(middle, 18)->color_a_, 2);
  EXPECT_EQ(read->part_above(middle, 18)->details_.size(), 1u);
  EXPECT_EQ(read->warehouse(), static_cast<Mn_Warehouse*>(at(at_ij(2, 2))));
  ASSERT_NE(read->tmpl_, nullptr);
  EXPECT_EQ(read->tmpl_->timer_, 40);
  // Inner tiles are linked though empty, and so are the tiles the plan builds on (its big piece
  // at the front tile); an empty outer tile the plan leaves alone is not.
  EXPECT_EQ(tile(at_ij(-2, -2)).monument_, read);
  EXPECT_EQ(tile(at_ij(0, 0)).monument_, read);
  EXPECT_EQ(tile(at_ij(-4, 0)).monument_, nullptr);

  // Without its plan's record the monument reads on without a plan.
  std::vector<Z_Atom*> without = atoms;
  without.erase(std::find(without.begin(), without.end(), plan_));
  activate(without);
  lines();
  ASSERT_TRUE(read_map(bytes));
  EXPECT_TRUE(any_line_has(lines(), "Cannot find monument template. Canceling template construction"));
  EXPECT_EQ(map_->game_.monuments_.begin()->second->tmpl_, nullptr);
  activate(atoms);
}

TEST_F(Monument_Model, a_colour_beyond_the_palette_reads_as_0_and_one_top_apart_logs_one_line) {
  Monument* m = make();
  ASSERT_TRUE(m->place_floor_tool(floor_, corner_ij(-2, -1), 0));
  const Z_Point t = grid_corner_tile(corner_ij(-2, -1), 2);
  m->part_above(t, 0)->color_a_ = static_cast<int32_t>(mn_->colors_real_.size());
  m->part_above(t, 0)->color_b_ = 1;
  const std::string bytes = record(*m);
  bool ok = false;
  Monument* read = reread(m, bytes, &ok);
  ASSERT_TRUE(ok) << ::testing::PrintToString(lines());
  EXPECT_EQ(read->part_above(t, 0)->color_a_, 0);
  EXPECT_EQ(read->part_above(t, 0)->color_b_, 1);

  Monument other(read->id_, mn_, read->pos_, 0);
  Z_Stream_Memory s;
  s.open_write();
  s.bytes() = bytes;
  s.close();
  s.open_read();
  // The other monument reads beside the map: its tiles are this one's, so unlink them first.
  for (Z_Point p : read->area_)
    if (tile(p).monument_) tile(p).reset_monument();
  ASSERT_TRUE(other.load(s));
  lines();
  EXPECT_TRUE(read->test_equal(other));
  EXPECT_TRUE(lines().empty());
  other.parts(t, other.parts_)[0].second += 1;
  EXPECT_FALSE(read->test_equal(other));
  const std::vector<std::string> logged = lines();
  ASSERT_EQ(logged.size(), 1u) << ::testing::PrintToString(logged);
  EXPECT_NE(logged[0].find("TE: Monument::parts_[i][j].second 18 19"), std::string::npos) << logged[0];
  for (Z_Point p : other.area_)
    if (tile(p).monument_ == &other) tile(p).reset_monument();
  EXPECT_EQ(set_text({0, 3}), "S(2){ 0, 3, }\\S");
}

TEST_F(Monument_Model, a_cut_or_corrupt_record_is_refused_with_a_line_and_never_a_failed_check) {
  Monument* m = make();
  for (Z_Point c : {corner_ij(-2, -1), corner_ij(-3, -1)}) ASSERT_TRUE(m->place_floor_tool(floor_, c, 0));
  m->part_above(grid_corner_tile(corner_ij(-2, -1), 2), 0)->set_detail(0, flag_, 1);
  const std::string bytes = record(*m);
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    lines();
    bool ok = true;
    EXPECT_NO_THROW(m = reread(m, bytes.substr(0, cut), &ok)) << cut;
    EXPECT_FALSE(ok) << cut;
    EXPECT_TRUE(any_line_has(lines(), "[Monument::load] Bad record field:")) << cut;
  }
  // Corruptions at known places: the first corner's floor name, the piece rotation, a part's
  // piece id.
  Z_Stream_Memory probe;
  auto patch_int = [&](size_t at, int32_t value) {
    std::string b = bytes;
    for (int k = 0; k < 4; ++k)
      b[at + static_cast<size_t>(k)] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * k)) & 0xff);
    return b;
  };
  // Find the first piece entry: after the corners (each an int count and its entries).
  size_t at = 0;
  auto read_int = [&](size_t p) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
      v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[p + static_cast<size_t>(k)])) << (8 * k);
    return static_cast<int32_t>(v);
  };
  for (size_t corner = 0; corner < m->floors_.size(); ++corner) {
    const int32_t n = read_int(at);
    at += 4;
    for (int32_t e = 0; e < n; ++e) at += 4 + static_cast<size_t>(read_int(at)) + 4;
  }
  const size_t piece = at + 4;
  const size_t piece_name = static_cast<size_t>(read_int(piece + 4));
  const size_t piece_rotation = piece + 4 + 4 + piece_name + 8;
  // The first floor's top and the first part's top: after its name in the first stack that holds
  // one.
  size_t floor_top = 0;
  for (size_t p = 0; !floor_top;) {
    const int32_t n = read_int(p);
    p += 4;
    if (n > 0) floor_top = p + 4 + static_cast<size_t>(read_int(p));
    for (int32_t e = 0; e < n; ++e) p += 4 + static_cast<size_t>(read_int(p)) + 4;
  }
  size_t part_top = 0;
  size_t p = piece_rotation + 4;
  for (int32_t e = 1; e < read_int(at); ++e) p += 4 + 4 + static_cast<size_t>(read_int(p + 4)) + 12;
  while (!part_top) {
    const int32_t n = read_int(p);
    p += 4;
    if (n > 0) part_top = p + 4 + static_cast<size_t>(read_int(p)) + 4;
  }
  // The first detail's turn and the first count of goods used: every part stack is walked (name,
  // piece id, top, two colours, then the details: slot, name, turn), then the levels.
  size_t detail_turn = 0;
  size_t q = piece_rotation + 4;
  for (int32_t e = 1; e < read_int(at); ++e) q += 4 + 4 + static_cast<size_t>(read_int(q + 4)) + 12;
  for (size_t t = 0; t < m->parts_.size(); ++t) {
    const int32_t n = read_int(q);
    q += 4;
    for (int32_t e = 0; e < n; ++e) {
      q += 4 + static_cast<size_t>(read_int(q)) + 16;
      const int32_t d = read_int(q);
      q += 4;
      for (int32_t k = 0; k < d; ++k) {
        q += 4;
        q += 4 + static_cast<size_t>(read_int(q));
        if (!detail_turn) detail_turn = q;
        q += 4;
      }
    }
  }
  ASSERT_NE(detail_turn, 0u);
  const size_t used_goods = q + 4 + 4 * static_cast<size_t>(read_int(q));
  ASSERT_FALSE(m->used_goods_.empty());
  const struct {
    const char* name;
    std::string bytes;
    const char* field;
  } rows[] = {
      {"negative piece count", patch_int(at, -1), "pieces_"},
      {"piece rotation 4", patch_int(piece_rotation, 4), "pieces_ rotation"},
      {"piece id beyond the game's", patch_int(piece, 1 << 30), "pieces_ id"},
      {"piece far off the footprint", patch_int(piece + 8 + piece_name, 0), "pieces_ position"},
      {"piece at the lowest int", patch_int(piece + 8 + piece_name, INT32_MIN), "pieces_ position"},
      {"floor top at the lowest int", patch_int(floor_top, INT32_MIN), "floors_ top"},
      {"part top near the lowest int", patch_int(part_top, -2147483643), "parts_ top"},
      {"part top above the highest level", patch_int(part_top, max_mn_height + 1), "parts_ top"},
      // A detail's turn is added to its piece's; the goods used are counted on and subtracted from.
      {"detail turn at the highest int", patch_int(detail_turn, INT32_MAX), "parts_ details rotation"},
      {"detail turn 4", patch_int(detail_turn, 4), "parts_ details rotation"},
      {"detail turn -1", patch_int(detail_turn, -1), "parts_ details rotation"},
      {"goods used at the lowest int", patch_int(used_goods, INT32_MIN), "used_goods_"},
      {"goods used at the highest int", patch_int(used_goods, INT32_MAX), "used_goods_"},
      {"goods used above the ceiling", patch_int(used_goods, max_mn_price + 1), "used_goods_"},
  };
  for (const auto& row : rows) {
    lines();
    bool ok = true;
    EXPECT_NO_THROW(m = reread(m, row.bytes, &ok)) << row.name;
    EXPECT_FALSE(ok) << row.name;
    EXPECT_TRUE(any_line_has(lines(), std::string("[Monument::load] Bad record field: ") + row.field)) << row.name;
  }
}
}  // namespace

namespace {
// A map whose garden has a plan, a step price and a site store, and where its record lies in the
// map's bytes.
class Monument_Map_Record : public Monument_Model {
 protected:
  void SetUp() override {
    Monument_Model::SetUp();
    store_kind_ = kind<A_Build_Mn_Warehouse>("base::site.store", {1, 1});
    std::vector<Z_Atom*> atoms = active_kit();
    atoms.push_back(store_kind_);
    activate(atoms);
    Monument* m = make();
    write_plan([this](Monument& d) { build_design(d); });
    for (Z_Point c : {corner_ij(-2, -1), corner_ij(-3, -1)}) m->place_floor_tool(floor_, c, 0);
    m->part_above(grid_corner_tile(corner_ij(-2, -1), 2), 0)->set_detail(0, flag_, 1);
    m->set_warehouse(map_->build(store_kind_, at_ij(2, 2), 0, -1));
    m->tmpl_ = make_mn_template();
    ASSERT_TRUE(m->tmpl_->init(plan_, 0));
    m->tmpl_->set_position(m->pos_);
    ASSERT_TRUE(m->tmpl_->restore_progress(0, 40, 2, 1, 3));
    m->tmpl_->price_ = {5, 6, 7};
    m->tool_price_ = {{game_data_->all_goods_[1], 4}};
    EXPECT_TRUE(read_map(save_map()));
    bytes_ = save_map();
    const std::string own = record(*map_->game_.monuments_.begin()->second);
    at_ = bytes_.find(own);
    ASSERT_NE(at_, std::string::npos);
    ASSERT_EQ(bytes_.find(own, at_ + 1), std::string::npos);
    end_ = at_ + own.size();
  }
  // The map with an int of the record replaced, counted back from the record's end.
  std::string patched(size_t back, int32_t value) const {
    std::string b = bytes_;
    for (size_t k = 0; k < 4; ++k)
      b[end_ - back + k] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * k)) & 0xffu);
    return b;
  }

  A_Build_Mn_Warehouse* store_kind_ = nullptr;
  std::string bytes_;
  size_t at_ = 0;
  size_t end_ = 0;
};
}  // namespace

TEST_F(Monument_Map_Record, a_map_cut_anywhere_in_its_monument_row_is_refused_with_a_line) {
  for (size_t cut = at_; cut < end_; ++cut) {
    lines();
    bool read = true;
    EXPECT_NO_THROW(read = read_map(bytes_.substr(0, cut))) << cut;
    EXPECT_FALSE(read) << cut;
    // The map's count check or the monument's reader names the field.
    EXPECT_TRUE(any_line_has(lines(), "] Bad record field: ")) << cut;
  }
}

TEST_F(Monument_Map_Record, plan_states_no_plan_reaches_and_foreign_ids_are_refused) {
  // From the record's end: finished (1), three remaining prices (12), one step price (8), its
  // count (4), the three queues (12), timer, height, rotation.
  const size_t price_goods = 1 + 12 + 8;
  const size_t count = price_goods + 4;
  const size_t parts_left = count + 4;
  const size_t timer = count + 16;
  const size_t height = count + 20;
  const size_t rotation = count + 24;
  const size_t store = rotation + 4 + plan_->name().size() + 4;
  const struct {
    const char* name;
    std::string bytes;
    const char* field;
  } rows[] = {
      {"timer below -1", patched(timer, -2), "tmpl_ timer"},
      {"timer at its period", patched(timer, 150), "tmpl_ timer"},
      {"no level with the timer at 0",
       [&] {
         std::string b = patched(height, -1);
         for (size_t k = 0; k < 4; ++k) b[end_ - timer + k] = 0;
         return b;
       }(),
       "tmpl_ timer"},
      {"negative queue", patched(parts_left, -1), "tmpl_ queues"},
      {"plan rotation 4", patched(rotation, 4), "tmpl_ rotation"},
      {"goods id beyond the table", patched(price_goods, 3), "tool_price_"},
      {"a store id of no site store", patched(store, 999), "warehouse_"},
      // The construction tick subtracts the step price from what the plan owes, and pays a step
      // only when the store holds its price: neither may come from the file as it likes.
      {"step price at the lowest int", patched(price_goods - 4, INT32_MIN), "tool_price_"},
      {"negative step price", patched(price_goods - 4, -1), "tool_price_"},
      {"step price above the ceiling", patched(price_goods - 4, max_mn_price + 1), "tool_price_"},
      {"owed price at the lowest int", patched(1 + 12, INT32_MIN), "tmpl_ price"},
      {"level below -1", patched(height, INT32_MIN), "tmpl_ height"},
      // Queues run dry while a level is still under way: the next step would take the front of
      // an empty queue.
      {"dry queues at a level",
       [&] {
         std::string b = bytes_;
         for (size_t back : {parts_left, parts_left + 4, parts_left + 8})
           for (size_t k = 0; k < 4; ++k) b[end_ - back + k] = 0;
         return b;
       }(),
       "tmpl_ queues"},
  };
  for (const auto& row : rows) {
    lines();
    bool read = true;
    EXPECT_NO_THROW(read = read_map(row.bytes)) << row.name;
    EXPECT_FALSE(read) << row.name;
    EXPECT_TRUE(any_line_has(lines(), std::string("[Monument::load] Bad record field: ") + row.field)) << row.name;
  }
  // The record as saved reads.
  EXPECT_TRUE(read_map(bytes_)) << ::testing::PrintToString(lines());

  // A level at which no queue front stands (the plan's entries are all at the ground) reads, and
  // the monument goes on without its plan.
  lines();
  ASSERT_TRUE(read_map(patched(height, 18))) << ::testing::PrintToString(lines());
  EXPECT_TRUE(any_line_has(lines(), "[Monument::reread_plan]"));
  EXPECT_EQ(map_->game_.monuments_.begin()->second->tmpl_, nullptr);
}

TEST_F(Monument_Model, the_snap_search_takes_the_first_offset_and_rotation_that_fits) {
  big_->snap_side_ = size1_;
  const Z_Point picked = at_ij(-3, -3);
  const struct {
    const char* name;
    int32_t direction;  // along which the floor edge runs from the picked tile
    int32_t corner_a, corner_b;
    int32_t rotation;
    int32_t offset;
  } rows[] = {
      // The edge under rotation 0's raw row 0 runs from the picked tile in direction 2: the search
      // meets it at the third offset.
      {"rotation 0, offset 2", 2, 0, 1, 0, 2},
      // Under rotation 1 the raw row 0 runs along the tiles' right corners, back from the
      // candidate in direction 0: rotation 0 finds nothing, and rotation 1 meets the edge at its
      // third offset in direction 4.
      {"rotation 1, offset 2", 4, 1, 2, 1, 2},
  };
  for (const auto& row : rows) {
    Monument* m = make();
    for (int32_t t = 0; t < 3; ++t) {
      const Z_Point tile = tile_walk(picked, row.direction, t);
      for (int k : {row.corner_a, row.corner_b})
        m->floors(tile_grid_corner(tile, k), m->floors_).push_back({floor_, 18});
    }
    m->relink_parts(0, nullptr, &m->parts_, &m->floors_);
    Z_Point pos = picked;
    int32_t rotation = -1;
    EXPECT_TRUE(m->can_place_piece(big_, pos, rotation, 0)) << row.name;
    EXPECT_EQ(rotation, row.rotation) << row.name;
    EXPECT_EQ(pos, tile_walk(picked, row.rotation % 2 == 0 ? 2 : 4, row.offset)) << row.name;
    map_->remove_monument(m, false);
  }
  big_->snap_side_ = nullptr;
}

TEST_F(Monument_Model, a_detail_its_slot_no_longer_takes_is_skipped_and_the_rest_reads) {
  Monument* m = make();
  ASSERT_TRUE(m->place_floor_tool(floor_, corner_ij(-2, -1), 0));
  const Z_Point t = grid_corner_tile(corner_ij(-2, -1), 2);
  Mn_Piece* part = m->part_above(t, 0);
  part->set_detail(0, flag_, 1);
  const std::string bytes = record(*m);
  A_Mn_Piece_Part* atom = part->get_atom();
  const auto slots = atom->detail_atoms_;
  atom->detail_atoms_ = {{lamp_}};
  bool ok = false;
  Monument* read = reread(m, bytes, &ok);
  atom->detail_atoms_ = slots;
  ASSERT_TRUE(ok) << ::testing::PrintToString(lines());
  EXPECT_TRUE(read->part_above(t, 0)->details_.empty());
  EXPECT_EQ(read->heights_, (std::set<int32_t>{0, 18}));
}

TEST_F(Monument_Model, a_floor_laid_beside_a_covered_special_piece_leaves_the_piece_standing) {
  Monument* m = make();
  const Z_Point anchor = at_ij(-1, -1);
  Z_Point pos = anchor;
  int32_t rotation = 0;
  ASSERT_TRUE(m->can_place_piece(big_, pos, rotation, 0));
  ASSERT_TRUE(m->place_piece_tool(big_, pos, rotation, 0));
  // Something stands on the piece's anchor tile.
  m->add_piece(floor_->pieces_[4], anchor, 0, 10, &m->parts_, &m->floors_);
  // A floor on a corner of another of its tiles reaches the piece there, but not what covers it.
  const Z_Point far = tile_walk(anchor, 6, 2);
  const Z_Point corner = tile_grid_corner(far, 0);
  ASSERT_TRUE(m->can_place_floor(floor_, corner, 0));
  EXPECT_NO_THROW(m->place_floor_tool(floor_, corner, 0));
  EXPECT_EQ(m->part_above(far, 0)->piece()->atom, big_);
  EXPECT_EQ(m->part_above(anchor, 0)->piece()->atom, big_);
  EXPECT_EQ(m->group_counts_, std::vector<int32_t>{1});
}
