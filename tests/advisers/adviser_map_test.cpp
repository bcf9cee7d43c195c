// The trade map's routes: the curve length, the pieces laid along a route and the bar picture
// picked by a ratio.
#include "advisers/adviser_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "catalogues/a_ui_texture.h"

namespace {

TEST(Bezier_Length, measures_the_chord_sum_to_five_decimals) {
  struct Case {
    std::string name;
    Bezier_Curve curve;
    double length;
  };
  const Case cases[] = {
      {"one point", {{7, -3}, {7, -3}, {7, -3}}, 0.0},
      {"straight, control halfway", {{32, 0}, {0, 0}, {16, 0}}, 32.0},
      {"straight, control at the end", {{100, 0}, {0, 0}, {100, 0}}, 100.0},
      {"bent", {{64, 0}, {0, 0}, {32, 32}}, 73.45142},
      {"bent, off the origin", {{300, 200}, {100, 50}, {150, 250}}, 290.56015},
      {"turning back on itself", {{100, 0}, {0, 0}, {200, 0}}, 166.60156},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float length = bezier_length(c.curve);
    EXPECT_EQ(std::round(static_cast<double>(length) * 1e5), std::round(c.length * 1e5)) << length;
  }
}

TEST(Bezier_Length, is_the_same_walked_backwards) {
  // Swapping the ends walks the same chords the other way; a straight line gives no rounding.
  EXPECT_FLOAT_EQ(bezier_length({{0, 0}, {32, 0}, {16, 0}}), 32.0f);
  EXPECT_NEAR(bezier_length({{0, 0}, {64, 0}, {32, 32}}), bezier_length({{64, 0}, {0, 0}, {32, 32}}), 1e-4);
}

TEST(Route_Pieces, count_one_piece_per_22_pixels_and_at_least_one) {
  const Bezier_Curve line{{400, 0}, {0, 0}, {200, 0}};
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(route_pieces(line, static_cast<float>(22 * n + 21)).size(), static_cast<size_t>(n));
    EXPECT_EQ(route_pieces(line, static_cast<float>(22 * n)).size(), static_cast<size_t>(n));
  }
  for (float short_length : {0.0f, 10.0f, 43.9f}) EXPECT_EQ(route_pieces(line, short_length).size(), 1u);
}

TEST(Route_Pieces, lie_half_a_step_inside_the_ends) {
  // A short route has its one piece at t = 0.5; four pieces sit at t = 1/8, 3/8, 5/8, 7/8.
  const auto one = route_pieces({{40, 0}, {0, 0}, {20, 0}}, 40.0f);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], (Bezier_Piece{{20, 0}, 0.0f}));
  const auto four = route_pieces({{80, 8}, {0, 8}, {40, 8}}, 88.0f);
  ASSERT_EQ(four.size(), 4u);
  const int xs[] = {10, 30, 50, 70};
  for (size_t j = 0; j < 4; ++j) EXPECT_EQ(four[j], (Bezier_Piece{{xs[j], 8}, 0.0f})) << j;
}

TEST(Route_Pieces, turn_with_the_tangent_within_a_quarter_turn) {
  struct Case {
    std::string name;
    Bezier_Curve curve;
    float angle;
  };
  const float quarter = std::numbers::pi_v<float> / 2.0f;
  const Case cases[] = {
      {"rightwards", {{100, 0}, {0, 0}, {50, 0}}, 0.0f},
      {"leftwards reads as level too", {{0, 0}, {100, 0}, {50, 0}}, 0.0f},
      {"down the screen", {{0, 100}, {0, 0}, {0, 50}}, quarter},
      {"up the screen", {{0, 0}, {0, 100}, {0, 50}}, -quarter},
      {"diagonal", {{100, 100}, {0, 0}, {50, 50}}, quarter / 2.0f},
      // Start, control and end at one point: no tangent, and no NaN rotation either.
      {"one point", {{30, 30}, {30, 30}, {30, 30}}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Bezier_Piece& piece : route_pieces(c.curve, 100.0f)) {
      ASSERT_FALSE(std::isnan(piece.angle_));
      EXPECT_NEAR(piece.angle_, c.angle, 1e-6);
    }
  }
}

TEST(Texture_By_Ratio, picks_one_of_five_bars_with_inclusive_bounds) {
  struct Case {
    float ratio;
    int32_t A_Ui_Texture::*bar;
  };
  const Case cases[] = {
      {-0.5f, &A_Ui_Texture::adva_relation_1},
      {0.0f, &A_Ui_Texture::adva_relation_1},
      {0.2f, &A_Ui_Texture::adva_relation_1},
      {0.21f, &A_Ui_Texture::adva_relation_2},
      {0.4f, &A_Ui_Texture::adva_relation_2},
      {0.6f, &A_Ui_Texture::adva_relation_3},
      {0.8f, &A_Ui_Texture::adva_relation_4},
      {0.81f, &A_Ui_Texture::adva_relation_5},
      {1.5f, &A_Ui_Texture::adva_relation_5},
      {std::numeric_limits<float>::quiet_NaN(), &A_Ui_Texture::adva_relation_5},
  };
  for (const Case& c : cases) EXPECT_TRUE(texture_by_ratio(c.ratio) == c.bar) << c.ratio;
}

}  // namespace
