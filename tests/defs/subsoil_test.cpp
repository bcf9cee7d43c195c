// The subsoil test of a footprint corner: which character of the pattern each rotation reads, and
// the grid kinds that accept it.
#include <gtest/gtest.h>

#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "defs/subsoil_pattern.h"
#include "defs_test_support.h"

using namespace defs_test;

TEST(Subsoil, each_rotation_reads_its_corner_of_a_2_by_1_pattern) {
  Log_Capture log;
  Registry reg;
  // Width 2, height 1: two rows of three corners.
  const std::string pattern =
      "ABC"
      "DEF";
  // Corners number one more than tiles each way, so 2 by 1 needs (2 + 1) * (1 + 1) = 6 characters.
  // All six differ, so a wrong index can't read the right letter by chance.
  const Z_Point size{2, 1};
  A_Build_Passive building(&reg, "x::b", AT_build_passive);
  building.size_ = size;
  building.subsoil_ = pattern;
  struct Row {
    const char* name;
    int32_t rotation;
    Z_Point corner;
    char read;
  };
  // For rotations 1 and 3 the footprint is 1 by 2, so x runs to 1 and y to 2. Under rotation 1,
  // corner (1, 0) reads index 1 * 3 + (2 - 0) = 5, the F; under rotation 3, corner (0, 2) reads (1
  // - 0) * 3 + 2 = 5 as well.
  const Row rows[] = {
      {"NE turns the pattern by half a turn", 0, {0, 0}, 'F'},
      {"NE far corner", 0, {2, 1}, 'A'},
      {"NE middle of the top row", 0, {1, 0}, 'E'},
      {"SE lies one wide, two high", 1, {0, 0}, 'C'},
      {"SE far corner", 1, {1, 2}, 'D'},
      {"SE side", 1, {1, 0}, 'F'},
      {"SW reads as written", 2, {0, 0}, 'A'},
      {"SW second row", 2, {1, 1}, 'E'},
      {"SW last", 2, {2, 1}, 'F'},
      {"NW", 3, {0, 0}, 'D'},
      {"NW far corner", 3, {1, 2}, 'C'},
      {"NW side", 3, {0, 2}, 'F'},
  };
  A_Grid only(&reg, "x::only", AT_grid);
  A_Grid others(&reg, "x::others", AT_grid);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(pattern[subsoil_index(size, row.corner, row.rotation)], row.read);
    // One grid accepts just the expected letter and the other the remaining five, so reading a
    // different corner fails both checks below.
    only.supported_subsoils_ = std::string(1, row.read);
    others.supported_subsoils_.clear();
    for (char c : pattern)
      if (c != row.read) others.supported_subsoils_.push_back(c);
    EXPECT_TRUE(building.subsoil_allows(row.corner, row.rotation, only));
    EXPECT_FALSE(building.subsoil_allows(row.corner, row.rotation, others));
  }
  // A grid kind without subsoils refuses every corner.
  A_Grid bare(&reg, "x::bare", AT_grid);
  EXPECT_FALSE(building.subsoil_allows({0, 0}, 2, bare));
}

TEST(Subsoil, a_rotation_outside_0_to_3_is_a_failed_check) {
  Log_Capture log;
  Registry reg;
  A_Grid grid(&reg, "x::g", AT_grid);
  grid.supported_subsoils_ = "G";
  A_Build_Passive building(&reg, "x::b", AT_build_passive);
  building.size_ = {2, 1};
  // Six equal letters, all accepted by the grid, leave the rotation as the one thing that can
  // fail.
  building.subsoil_ = "GGGGGG";
  for (int32_t rotation : {-1, 4}) {
    SCOPED_TRACE(rotation);
    try {
      building.subsoil_allows({0, 0}, rotation, grid);
      ADD_FAILURE() << "no failed check";
    } catch (const std::runtime_error& e) {
      // The message must quote the condition, so a runtime_error from another cause doesn't pass.
      EXPECT_NE(std::string(e.what()).find("code: (rotation >= 0) && (rotation <= 3)"), std::string::npos) << e.what();
    }
  }
}
