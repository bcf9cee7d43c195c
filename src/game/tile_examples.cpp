// The worked-example tables themselves. They are defined together here, in this order, so that
// start-up builds them one after another in a fixed order and exit releases them in the reverse.
// Each is copied in one go from its constant rows into storage of exactly its size.
#include <iterator>

#include "game/tile_examples.h"
#include "game/tile_examples_rows.h"

const std::vector<Tile_Step_Row> tile_step_expectations(std::begin(tile_step_rows), std::end(tile_step_rows));

const std::vector<Manhattan_Pos_Row> manhattan_pos_expectations(std::begin(manhattan_pos_rows),
                                                                std::end(manhattan_pos_rows));

const std::vector<Tile_Distance_Row> tile_distance_expectations(std::begin(tile_distance_rows),
                                                                std::end(tile_distance_rows));

const std::vector<Tile_Distance_Row> tile_step_count_expectations(std::begin(tile_step_count_rows),
                                                                  std::end(tile_step_count_rows));

const std::vector<Tile_Walk_Row> tile_walk_expectations(std::begin(tile_walk_rows), std::end(tile_walk_rows));

const std::vector<Scene_Pick_Row> scene_to_tile_expectations(std::begin(scene_to_tile_rows),
                                                             std::end(scene_to_tile_rows));

// Integers with the text the locale gives them when its thousands separator is ",". The texts are
// owned strings, so this table is written out here rather than as a constant list.
// clang-format off
const std::vector<Thousands_Format_Row> thousands_format_expectations = {
    {0, "0"}, {0, "0"}, {1, "1"}, {12, "12"}, {123, "123"}, {1234, "1,234"},
    {12345, "12,345"}, {123456, "123,456"}, {1234567, "1,234,567"}, {12345678, "12,345,678"}, {123456789, "123,456,789"}, {0, "0"},
    {-1, "-1"}, {-12, "-12"}, {-123, "-123"}, {-1234, "-1,234"}, {-12345, "-12,345"}, {-123456, "-123,456"},
    {-1234567, "-1,234,567"}, {-12345678, "-12,345,678"}, {-123456789, "-123,456,789"},
    {8, "8"}, {9, "9"},
    {10, "10"}, {11, "11"}, {18, "18"}, {19, "19"},
    {110, "110"}, {111, "111"}, {118, "118"}, {119, "119"},
    {1110, "1,110"}, {1111, "1,111"}, {1118, "1,118"}, {1119, "1,119"},
    {11110, "11,110"}, {11111, "11,111"}, {11118, "11,118"}, {11119, "11,119"},
    {111110, "111,110"}, {111111, "111,111"}, {111118, "111,118"}, {111119, "111,119"},
    {1111110, "1,111,110"}, {1111111, "1,111,111"}, {1111118, "1,111,118"}, {1111119, "1,111,119"},
    {11111110, "11,111,110"}, {11111111, "11,111,111"}, {11111118, "11,111,118"}, {11111119, "11,111,119"},
    {111111110, "111,111,110"}, {111111111, "111,111,111"}, {111111118, "111,111,118"}, {111111119, "111,111,119"},
    {1111111110, "1,111,111,110"}, {1111111111, "1,111,111,111"},
    {-8, "-8"}, {-9, "-9"},
    {-10, "-10"}, {-11, "-11"}, {-18, "-18"}, {-19, "-19"},
    {-110, "-110"}, {-111, "-111"}, {-118, "-118"}, {-119, "-119"},
    {-1110, "-1,110"}, {-1111, "-1,111"}, {-1118, "-1,118"}, {-1119, "-1,119"},
    {-11110, "-11,110"}, {-11111, "-11,111"}, {-11118, "-11,118"}, {-11119, "-11,119"},
    {-111110, "-111,110"}, {-111111, "-111,111"}, {-111118, "-111,118"}, {-111119, "-111,119"},
    {-1111110, "-1,111,110"}, {-1111111, "-1,111,111"}, {-1111118, "-1,111,118"}, {-1111119, "-1,111,119"},
    {-11111110, "-11,111,110"}, {-11111111, "-11,111,111"}, {-11111118, "-11,111,118"}, {-11111119, "-11,111,119"},
    {-111111110, "-111,111,110"}, {-111111111, "-111,111,111"}, {-111111118, "-111,111,118"}, {-111111119, "-111,111,119"},
    {-1111111110, "-1,111,111,110"}, {-1111111111, "-1,111,111,111"},
};
// clang-format on
