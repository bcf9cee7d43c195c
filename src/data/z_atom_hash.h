// The fingerprint of a definition record: a running CRC-32 (the zlib/Ethernet one) over the record's
// name, type id and every value its loader stores. Saves keep it to notice changed definitions.
#pragma once

#include <allegro5/color.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/z_point.h"

class Z_Atom_Hash {
 public:
  // The value is always the finished CRC-32 of everything fed so far; 0 before anything is fed.
  uint32_t value() const { return value_; }
  // Rewinds to a value noted earlier: what was fed since no longer counts.
  void set_value(uint32_t v) { value_ = v; }

  void add_bytes(const void* data, size_t length);
  void add_byte(uint8_t b);
  void add_bool(bool b) { add_byte(b ? 1 : 0); }
  void add_int(int32_t v);
  void add_float(float v);
  void add_string(const std::string& s) { add_bytes(s.data(), s.size()); }
  void add_colour(const ALLEGRO_COLOR& c);
  void add_int_pair(const Z_Point& p);

  void add_strings(const std::vector<std::string>& list);
  void add_ints(const std::vector<int32_t>& list);
  void add_floats(const std::vector<float>& list);
  void add_bools(const std::vector<bool>& list);
  void add_int_pairs(const std::vector<Z_Point>& list);
  void add_colours(const std::vector<ALLEGRO_COLOR>& list);
  void add_string_pairs(const std::vector<std::pair<std::string, std::string>>& list);
  void add_string_grid(const std::vector<std::vector<std::string>>& lists);
  void add_int_pair_lists(const std::vector<std::vector<Z_Point>>& lists);
  void add_bool_lists(const std::vector<std::vector<bool>>& lists);

  // One name per value type, so generic reading code can feed whatever it read.
  void add(bool v) { add_bool(v); }
  void add(int32_t v) { add_int(v); }
  void add(float v) { add_float(v); }
  void add(const std::string& v) { add_string(v); }
  void add(const ALLEGRO_COLOR& v) { add_colour(v); }
  void add(const Z_Point& v) { add_int_pair(v); }
  void add(const std::vector<std::string>& v) { add_strings(v); }
  void add(const std::vector<int32_t>& v) { add_ints(v); }
  void add(const std::vector<float>& v) { add_floats(v); }
  void add(const std::vector<bool>& v) { add_bools(v); }
  void add(const std::vector<Z_Point>& v) { add_int_pairs(v); }
  void add(const std::vector<ALLEGRO_COLOR>& v) { add_colours(v); }
  void add(const std::vector<std::pair<std::string, std::string>>& v) { add_string_pairs(v); }
  void add(const std::vector<std::vector<std::string>>& v) { add_string_grid(v); }
  void add(const std::vector<std::vector<Z_Point>>& v) { add_int_pair_lists(v); }
  void add(const std::vector<std::vector<bool>>& v) { add_bool_lists(v); }
  void add(const std::vector<std::vector<std::pair<std::string, std::string>>>& v) {
    for (const auto& list : v) add_string_pairs(list);
  }

 private:
  uint32_t value_ = 0;
};

// The CRC-32 of a byte range on its own (the value a fresh accumulator would hold after it).
uint32_t crc32_of(const void* data, size_t length);
