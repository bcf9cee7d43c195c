// Ports and fishing shrines: berths per rotation turned into map tiles and directions, rotations
// without berths, the refusals of incomplete berth lists, the ship link and the fingerprint.
#include <gtest/gtest.h>

#include "defs/a_build_all.h"
#include "defs/a_ship_all.h"
#include "economy_fixture.h"
#include "core/tiles_geometry_impl.h"

using namespace defs_test;

namespace {

// One berth in each rotation, in the fishing shrine's file.
std::string berths_everywhere(const std::string& except = "") {
  // Leaves out the rotation given in except; the default matches none of the four. The text ends
  // with a comma, so callers can add further keys directly, also ones that are already present.
  std::string out;
  for (const char* r : {"NE", "SE", "SW", "NW"}) {
    if (except == r) continue;
    const std::string p = std::string(r) + "_";
    out += p + "anchor_tiles = { { 1, 0 } }, " + p + "anchor_tiles_offset = { { 0, 0 } }, " + p +
           "anchor_rotations = { 2 }, " + p + "approach_rotations = { 2 }, ";
  }
  return out;
}

// The keys come after warehouse_range = 6, so a row can set the range again and its later value is
// the one that counts. The sprite is 104 wide to fit a 1 x 1 building, (1 + 1) x 52.
std::string port(const std::string& name, const std::string& keys) {
  return "atom '" + name + "' { name = '@p', size = { 1, 1 }, masque = { { 'w104.png' } }, warehouse_range = 6, " +
         keys + " }\n";
}

// The keys are attached without a separator, so the text from shrine_keys has to end with one.
std::string anchorage(const std::string& name, const std::string& keys) {
  return "atom '" + name + "' { " + Economy::shrine_keys("{ 'hero.priest' }", "") + keys + " }\n";
}

}  // namespace

TEST_F(Economy, berths_walk_their_steps_from_the_building) {
  ASSERT_TRUE(load(AT_build_port, "build_port.lua",
                   port("p",
                        "NE_anchor_tiles = { { 2, -1 }, { -1, 3 } }, NE_anchor_tiles_offset = { { 5, 6 }, { 7, 8 } },"
                        " NE_anchor_rotations = { 1, 3 }, NE_approach_rotations = { 4, 6 }, NE_enter_tile = { 0, -2 },"
                        " NE_enter_rotation = 5")));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  const A_Build_Port* p = atom<A_Build_Port>("p");
  EXPECT_EQ(p->warehouse_range_, 6);
  // Starts from an even row, 10, and from an odd one, 13, so the steps are compared with tile_walk
  // for both.
  for (const Z_Point tile : {Z_Point{10, 10}, Z_Point{7, 13}}) {
    SCOPED_TRACE(tile.y);
    // The pair { 2, -1 } means two steps in direction 2, then one in direction 0. In the second
    // berth, { -1, 3 }, the signs are the other way round: one step in direction 6, then three in
    // direction 4. The first number is walked first, and a negative one reverses the direction.
    EXPECT_EQ(p->anchor_tile(tile, 0, 0), tile_walk(tile_walk(tile, 2, 2), 0, 1));
    EXPECT_EQ(p->anchor_tile(tile, 0, 1), tile_walk(tile_walk(tile, 6, 1), 4, 3));
    // The enter tile uses the same steps as a berth: { 0, -2 } is two steps in direction 0 and
    // none along the other axis.
    EXPECT_EQ(p->enter_tile(tile, 0), tile_walk(tile, 0, 2));
    // Rotations without keys have no berths and are entered at the building's own tile.
    for (int32_t r = 1; r < 4; ++r) {
      EXPECT_EQ(p->berth_count(r), 0u);
      EXPECT_EQ(p->enter_tile(tile, r), tile);
    }
  }
  EXPECT_EQ(p->berth_count(0), 2u);
  EXPECT_EQ(p->anchor_offset(0, 1), (Z_Point{7, 8}));
  EXPECT_EQ(p->approach_rotation(0, 1), 6);
  // The directions are stored as written in the record. They describe how a ship lies or arrives
  // and play no part in the tile computed above.
  EXPECT_EQ(p->anchor_set(0).anchor_rotations_, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(p->anchor_set(0).enter_rotation_, 5);
  // A rotation without the key gets enter direction 0, which looks the same as a 0 written in the
  // record.
  EXPECT_EQ(p->anchor_set(2).enter_rotation_, 0);
  // Rotations outside 0 to 3 throw instead of wrapping round, at both ends of the range.
  EXPECT_THROW(p->anchor_tile({0, 0}, 4, 0), std::runtime_error);
  EXPECT_THROW(p->enter_tile({0, 0}, -1), std::runtime_error);
}

TEST_F(Economy, berth_refusals_name_the_rotations_keys) {
  using Row = Refusal;
  // The flag after the text tells where the refusal happens. With true the file is read and
  // linking fails, either on the ship or, after linking, on berth lists of unequal length. With
  // false the record is refused while it is read, for a missing key or a value out of range. The
  // messages differ accordingly: "Cannot link", "Cannot post link" or "Cannot load".
  const std::vector<Row> rows = {
      {"a berth without its offset",
       AT_build_port,
       "build_port.lua",
       port("p", "NE_anchor_tiles = { { 1, 0 } }, NE_anchor_rotations = { 1 }, NE_approach_rotations = { 1 }"),
       true,
       {"Arrays [NE_anchor_tiles] and [NE_anchor_tiles_offset] must have the same size int the atom [base::p].",
        "Cannot post link atom [base::p]."}},
      {"an SW berth without its direction",
       AT_build_port,
       "build_port.lua",
       port("p",
            "SW_anchor_tiles = { { 1, 0 } }, SW_anchor_tiles_offset = { { 0, 0 } }, SW_approach_rotations = { 1 }"),
       true,
       {"Arrays [SW_anchor_tiles] and [SW_anchor_rotations] must have the same size int the atom [base::p].",
        "Cannot post link atom [base::p]."}},
      {"an approach too many",
       AT_build_shrine_anchorage,
       "build_shrine_anchorage.lua",
       anchorage("a", berths_everywhere() + "ship = 'ship.fish', NW_approach_rotations = { 1, 2 }"),
       true,
       {"Arrays [NW_anchor_tiles] and [NW_approach_rotations] must have the same size int the atom [base::a].",
        "Cannot post link atom [base::a]."}},
      {"a fishing shrine without SE berths",
       AT_build_shrine_anchorage,
       "build_shrine_anchorage.lua",
       anchorage("a", berths_everywhere("SE") + "ship = 'ship.fish'"),
       true,
       {"Array [SE_anchor_tiles] in the atom [base::a] cannot be empty.", "Cannot post link atom [base::a]."}},
      {"a trade ship for fishing",
       AT_build_shrine_anchorage,
       "build_shrine_anchorage.lua",
       anchorage("a", berths_everywhere() + "ship = 'ship.trade'"),
       true,
       {"Cannot link wrong type atom [ship -> base::ship.trade] in the atom [base::a].",
        "Cannot link atom [base::a]."}},
      {"an empty ship",
       AT_build_shrine_anchorage,
       "build_shrine_anchorage.lua",
       anchorage("a", berths_everywhere() + "ship = ''"),
       true,
       {"Cannot link empty named atom [ship] in the atom [base::a].", "Cannot link atom [base::a]."}},
      {"no ship",
       AT_build_shrine_anchorage,
       "build_shrine_anchorage.lua",
       anchorage("a", berths_everywhere()),
       false,
       {"Missing compulsory property [ship] in the atom [base::a].", "Cannot load atom [base::a]."}},
      {"no reach",
       AT_build_port,
       "build_port.lua",
       "atom 'p' { name = '@p', size = { 1, 1 }, masque = { { 'w104.png' } } }",
       false,
       {"Missing compulsory property [warehouse_range] in the atom [base::p].", "Cannot load atom [base::p]."}},
      {"reach 0",
       AT_build_port,
       "build_port.lua",
       port("p", "warehouse_range = 0"),
       false,
       {"Wrong range of property [warehouse_range] in the atom [base::p].", "Cannot load atom [base::p]."}},
      {"a berth beyond any map",
       AT_build_port,
       "build_port.lua",
       port("p",
            "NE_anchor_tiles = { { -2147483648, 0 } }, NE_anchor_tiles_offset = { { 0, 0 } },"
            " NE_anchor_rotations = { 1 }, NE_approach_rotations = { 1 }"),
       false,
       {"Wrong range of property [NE_anchor_tiles] in the atom [base::p].", "Cannot load atom [base::p]."}},
      {"a berth facing direction 8",
       AT_build_port,
       "build_port.lua",
       port("p",
            "NE_anchor_tiles = { { 1, 0 } }, NE_anchor_tiles_offset = { { 0, 0 } }, NE_anchor_rotations = { 8 },"
            " NE_approach_rotations = { 1 }"),
       false,
       {"Wrong range of property [NE_anchor_rotations] in the atom [base::p].", "Cannot load atom [base::p]."}},
      {"a waiting direction of 9",
       AT_build_port,
       "build_port.lua",
       port("p", "SW_enter_rotation = 9"),
       false,
       {"Wrong range of property [SW_enter_rotation] in the atom [base::p].", "Cannot load atom [base::p]."}},
      {"a waiting direction of -1",
       AT_build_port,
       "build_port.lua",
       port("p", "NW_enter_rotation = -1"),
       false,
       {"Wrong range of property [NW_enter_rotation] in the atom [base::p].", "Cannot load atom [base::p]."}},
      {"an approach from direction -1",
       AT_build_shrine_anchorage,
       "build_shrine_anchorage.lua",
       anchorage("a", berths_everywhere() + "ship = 'ship.fish', SE_approach_rotations = { -1 }"),
       false,
       {"Wrong range of property [SE_approach_rotations] in the atom [base::a].", "Cannot load atom [base::a]."}},
      {"an approach from direction 2147483647",
       AT_build_shrine_anchorage,
       "build_shrine_anchorage.lua",
       anchorage("a", berths_everywhere() + "ship = 'ship.fish', NE_approach_rotations = { 2147483647 }"),
       false,
       {"Wrong range of property [NE_approach_rotations] in the atom [base::a].", "Cannot load atom [base::a]."}},
      {"an enter tile beyond any map",
       AT_build_port,
       "build_port.lua",
       port("p", "SW_enter_tile = { 0, 1001 }"),
       false,
       {"Wrong range of property [SW_enter_tile] in the atom [base::p].", "Cannot load atom [base::p]."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows reuse the names p and a, so the registry is emptied and the economy loaded again
    // before each one. Otherwise a record or message of the row before could decide the result.
    reset();
    load_economy();
    expect_refused(row);
    // The records read before stay.
    EXPECT_NE(atom<A_Ship_Fishing>("ship.fish"), nullptr);
  }
}

// Both ends of the range, 0 and 7, are used in the berth directions and in the approach
// directions. Together with the rows refused above, which try -1 and 8, this fixes the limits on
// both sides.
TEST_F(Economy, berths_take_every_direction_from_0_to_7) {
  ASSERT_TRUE(load(AT_build_port, "build_port.lua",
                   port("p",
                        "NE_anchor_tiles = { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 } },"
                        " NE_anchor_tiles_offset = { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } },"
                        " NE_anchor_rotations = { 0, 7, 3, 4 }, NE_approach_rotations = { 7, 0, 5, 6 },"
                        " SE_enter_rotation = 7")));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  const A_Build_Port* p = atom<A_Build_Port>("p");
  EXPECT_EQ(p->anchor_set(0).anchor_rotations_, (std::vector<int32_t>{0, 7, 3, 4}));
  EXPECT_EQ(p->approach_rotation(0, 0), 7);
  // Rotation 1 has an enter direction but no berths, so a rotation may set one without the other.
  EXPECT_EQ(p->anchor_set(1).enter_rotation_, 7);
}

TEST_F(Economy, a_fishing_shrine_with_berths_everywhere_links_its_ship) {
  ASSERT_TRUE(load(AT_build_shrine_anchorage, "build_shrine_anchorage.lua",
                   anchorage("a", berths_everywhere() + "ship = 'ship.fish'")));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  const A_Build_Shrine_Anchorage* a = atom<A_Build_Shrine_Anchorage>("a");
  EXPECT_EQ(a->ship_, atom<A_Ship_Fishing>("ship.fish"));
  // The name serves to find the ship and is cleared once the pointer is set. After linking, code
  // must go through ship_.
  EXPECT_TRUE(a->ship_name_.empty());
  for (int32_t r = 0; r < 4; ++r) {
    EXPECT_EQ(a->berth_count(r), 1u);
    // The same steps are written for all four rotations, and all four give the same tile. The
    // steps are thus taken as they stand and are not turned with the building; each rotation needs
    // keys of its own.
    EXPECT_EQ(a->anchor_tile({4, 4}, r, 0), tile_walk({4, 4}, 2, 1));
    EXPECT_EQ(a->approach_rotation(r, 0), 2);
  }
}

TEST_F(Economy, berth_fingerprints_follow_tiles_reach_and_ship_only) {
  // Loads one record, which must be named b, into a fresh economy and returns its fingerprint, or
  // 0 when it is not there. Looking it up as A_Build_All lets the same code serve ports and
  // fishing shrines.
  auto hash_of = [&](int32_t type, const char* file, const std::string& text) -> uint32_t {
    reset();
    load_economy();
    EXPECT_TRUE(load(type, file, text));
    EXPECT_TRUE(link()) << ::testing::PrintToString(errors());
    const A_Build_All* b = atom<A_Build_All>("b");
    return b ? b->atom_hash() : 0;
  };
  const std::string berth =
      "NE_anchor_tiles = { { 1, 0 } }, NE_anchor_tiles_offset = { { 0, 0 } }, NE_anchor_rotations = { 2 },"
      " NE_approach_rotations = { 2 }, ";
  const uint32_t base = hash_of(AT_build_port, "build_port.lua", port("b", berth));
  // The berth text already holds some of these keys, and the later values replace them.
  // Directions, offsets and the enter direction all change here, yet the value must stay the same.
  EXPECT_EQ(
      hash_of(AT_build_port, "build_port.lua",
              port("b", berth + "NE_anchor_rotations = { 5 }, NE_enter_rotation = 3, NE_approach_rotations = { 7 },"
                                " NE_anchor_tiles_offset = { { 9, 9 } }")),
      base);
  // Rotation 2 has no berths in this record, but its enter tile still counts towards the
  // fingerprint.
  EXPECT_NE(hash_of(AT_build_port, "build_port.lua", port("b", berth + "SW_enter_tile = { 1, 0 }")), base);
  EXPECT_NE(hash_of(AT_build_port, "build_port.lua", port("b", berth + "NE_anchor_tiles = { { 2, 0 } }")), base);
  EXPECT_NE(hash_of(AT_build_port, "build_port.lua", port("b", berth + "warehouse_range = 7")), base);

  const uint32_t fishing = hash_of(AT_build_shrine_anchorage, "build_shrine_anchorage.lua",
                                   anchorage("b", berths_everywhere() + "ship = 'ship.fish'"));
  // 0 stands for a missing record. Without this check, two failed loads would give equal values
  // and satisfy the comparison below.
  EXPECT_NE(fishing, 0u);
  // The offset is changed in rotation 1 alone, with the tiles and the ship left as they were.
  EXPECT_EQ(hash_of(AT_build_shrine_anchorage, "build_shrine_anchorage.lua",
                    anchorage("b", berths_everywhere() + "ship = 'ship.fish', SE_anchor_tiles_offset = { { 3, 3 } }")),
            fishing);
}
