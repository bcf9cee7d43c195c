// Small readers and writers shared by the game's records: int vectors with bounded counts, a
// refusal line naming the bad field, and the value forms of the comparison lines.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/z_point.h"

class Z_Stream;

// The bounds of the kinds of value a record holds that later code counts on, sums or takes
// differences of; a reader refuses a value beyond its kind's bound before anything computes with
// it. Each lies far beyond any game played and far enough inside an int that what is computed from
// it never wraps.
// A tick count or a counter that counts on by ticks (frames, timers, waits).
inline constexpr int32_t max_record_ticks = 1 << 30;
// A number of people, in one house or in the whole city.
inline constexpr int32_t max_record_people = 1 << 24;
// An amount of units of one goods, or of money, counted over a year or asked for by a step.
inline constexpr int32_t max_record_units = 1 << 24;
// A point of the map's scene in pixels (a figure's drawing position or offset) lies within this
// either way: the largest map's scene is about 104000 by 26000 pixels.
inline constexpr int32_t max_record_pixels = 1 << 20;

// A figure's speed in tiles a tick: the definitions draw far slower figures.
inline constexpr float max_record_speed = 16.0f;
// A figure's share of the way from its tile to the next, in tiles: play keeps it near the tile (a
// follower lags its master by a tile or two below none). A figure is drawn at twice that share of
// the pixels between its tiles, at most 2^21, and the product is cut to an int.
inline constexpr float max_record_tile_progress = 512.0f;

inline bool ticks_within(int32_t ticks) { return ticks >= 0 && ticks <= max_record_ticks; }
inline bool units_within(int32_t units) { return units >= 0 && units <= max_record_units; }
inline bool scene_point_within(Z_Point p) {
  return p.x >= -max_record_pixels && p.x <= max_record_pixels && p.y >= -max_record_pixels && p.y <= max_record_pixels;
}

inline bool speed_within(float speed) { return speed >= 0.0f && speed <= max_record_speed; }
inline bool tile_progress_within(float progress) {
  return progress >= -max_record_tile_progress && progress <= max_record_tile_progress;
}

void write_int_vector(Z_Stream& stream, const std::vector<int32_t>& values);
// Reads a count and that many ints; a count that cannot fit in what is left fails the stream.
// False when the stream has failed.
bool read_int_vector(Z_Stream& stream, std::vector<int32_t>& values);

// Logs "[<reader>] Bad record field: <field>." and returns false, so a reader can end with it.
bool refuse_field(const char* reader, const char* field);
// Logs the line of a refusal that names more than a field; returns false.
bool refuse_line(const std::string& line);
// How many refusals were logged so far: a reader whose part reports no result of its own (a
// building's record) tells by it whether that part refused.
int64_t refusals_logged();

// "V(3){ 1, 2, 3, }\V": the form of a vector in the comparison lines.
template <class T>
std::string vector_text(const std::vector<T>& values) {
  std::ostringstream out;
  out << "V(" << values.size() << "){ ";
  for (const T& v : values) out << v << ", ";
  out << "}\\V";
  return out.str();
}
