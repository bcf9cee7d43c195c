// The rotation geometry of a monument piece: footprints, the raw position under each position of a
// turned footprint, and the part at each raw position, on the 3 x 2 special piece of the kit.
#include "defs/a_mn_piece.h"

#include <gtest/gtest.h>

#include <set>

#include "defs/a_mn_piece_part.h"
#include "mn_kit_support.h"

using namespace mn_kit;

namespace {
// Returns the what() text of a std::runtime_error thrown by the call, or an empty string when
// nothing is thrown. An empty string holds no "code: ..." text, so a check that stays silent fails
// the caller's search too. Exceptions of other types pass through to gtest.
std::string assertion_text(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return {};
}
}  // namespace

class Mn_Piece_Geometry : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use big_ without a
    // null check.
    ASSERT_TRUE(kit_.load_base()) << (kit_.errors().empty() ? "" : kit_.errors().front());
    big_ = kit_.find<A_Mn_Piece>("base::mnp.big");
    ASSERT_NE(big_, nullptr);
  }
  // The kit names the parts of row y, column x "mnpp.<3y + x>".
  A_Mn_Piece_Part* part(int x, int y) { return kit_.find<A_Mn_Piece_Part>("base::mnpp." + std::to_string(3 * y + x)); }

  Kit_Load kit_;
  A_Mn_Piece* big_ = nullptr;
};

TEST_F(Mn_Piece_Geometry, sizes_and_rotated_positions_of_a_3_by_2_piece) {
  struct Row {
    const char* name;
    int rotation;
    Z_Point position;
    Z_Point raw;
  };
  // On the 3 x 2 piece these rows fit raw = (x, 1 - y) for rotation 0, (y, x) for 1, (2 - x, y)
  // for 2 and (2 - y, 1 - x) for 3. So (1, 2) gives (2, 1) under rotation 1 and (0, 0) under
  // rotation 3.
  const Row rows[] = {
      {"origin, rotation 0", 0, {0, 0}, {0, 1}},     {"origin, rotation 1", 1, {0, 0}, {0, 0}},
      {"origin, rotation 2", 2, {0, 0}, {2, 0}},     {"origin, rotation 3", 3, {0, 0}, {2, 1}},
      {"far corner, rotation 1", 1, {1, 2}, {2, 1}}, {"far corner, rotation 0", 0, {2, 1}, {2, 0}},
      {"far corner, rotation 2", 2, {2, 1}, {0, 1}}, {"far corner, rotation 3", 3, {1, 2}, {0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(big_->rotate_position(row.position, row.rotation), row.raw);
  }
  EXPECT_EQ(big_->size(0), Z_Point(3, 2));
  EXPECT_EQ(big_->size(1), Z_Point(2, 3));
  EXPECT_EQ(big_->size(2), Z_Point(3, 2));
  EXPECT_EQ(big_->size(3), Z_Point(2, 3));
}

TEST_F(Mn_Piece_Geometry, each_raw_position_holds_its_part) {
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(big_->part_at({x, y}), part(x, y));
    }
}

TEST_F(Mn_Piece_Geometry, every_rotation_covers_every_part_once_and_turns_the_previous_one_by_a_quarter) {
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    const Z_Point size = big_->size(r);
    std::set<std::pair<int, int>> seen;
    for (int y = 0; y < size.y; ++y)
      for (int x = 0; x < size.x; ++x) {
        const Z_Point raw = big_->rotate_position({x, y}, r);
        seen.insert({raw.x, raw.y});
        if (r == 0) continue;
        // The part at (x, y) of this view is the part at (y, h - 1 - x) of the previous one.
        const int h = big_->size(r - 1).y;
        // With r = 1 and (x, y) = (0, 2), h is 2 and the previous position is (2, 1). Rotation 0
        // turns that into raw (2, 0), which is also what rotation 1 makes of (0, 2).
        EXPECT_EQ(big_->part_at(raw), big_->part_at(big_->rotate_position({y, h - 1 - x}, r - 1)));
      }
    // Both footprints, 3 x 2 and 2 x 3, give six visits, so six distinct raw positions mean that
    // none was hit twice.
    EXPECT_EQ(seen.size(), 6u);
  }
}

TEST_F(Mn_Piece_Geometry, positions_outside_the_footprint_are_failed_checks) {
  struct Row {
    const char* name;
    std::function<void()> call;
    const char* code;
  };
  // The limits are tested on the raw result, not on the argument. Under rotation 1, (0, 3) becomes
  // raw (3, 0), so a y that is too large trips the check on x, and (2, 0) becomes (0, 2) and trips
  // the one on y.
  const Row rows[] = {
      {"column past the turned footprint",
       [&] {
         big_->rotate_position({0, 3}, 1);
       },
       "result.x < size_raw.x"},
      {"row past the turned footprint",
       [&] {
         big_->rotate_position({2, 0}, 1);
       },
       "result.y < size_raw.y"},
      {"column past the footprint",
       [&] {
         big_->rotate_position({3, 0}, 0);
       },
       "result.x < size_raw.x"},
      {"rotation 4",
       [&] {
         big_->rotate_position({0, 0}, 4);
       },
       "result.x >= 0"},
      {"part left of the piece",
       [&] {
         big_->part_at({-1, 0});
       },
       "local.x >= 0"},
      {"part below the piece",
       [&] {
         big_->part_at({0, 2});
       },
       "local.y < size_raw.y"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string text = assertion_text(row.call);
    EXPECT_NE(text.find(std::string("code: ") + row.code), std::string::npos) << text;
  }
}
