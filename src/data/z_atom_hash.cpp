// CRC-32 with the reflected polynomial 0xEDB88320, eight bytes at a time (slice-by-8) where it can.
// Every definition value passes through here, so the tables are built at compile time and feeding
// never allocates.
#include "data/z_atom_hash.h"

#include <array>
#include <bit>

namespace {
using Crc_Tables = std::array<std::array<uint32_t, 256>, 8>;

// Table k gives the register after the byte and k further zero bytes.
constexpr Crc_Tables make_tables() {
  Crc_Tables t{};
  // Table 0 runs each byte through eight single-bit steps. Byte 128 shifts down to 1 in seven
  // steps, and the eighth gives the polynomial itself.
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    t[0][i] = c;
  }
  // Table 0 must be complete first, because each step looks up an arbitrary entry of it. Within a
  // byte k must rise, as table k extends table k - 1 by one zero byte.
  for (uint32_t i = 0; i < 256; ++i)
    for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}

constexpr Crc_Tables tables = make_tables();
static_assert(tables[0][1] == 0x77073096u);

// Shifts fix the byte order on any machine and need no alignment: bytes 01 02 03 04 give
// 0x04030201.
inline uint32_t read_le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Runs the (uninverted) register over the bytes.
uint32_t crc_run(uint32_t c, const uint8_t* p, size_t n) {
  while (n >= 8) {
    // The register is four bytes wide, so it mixes into the first four bytes only.
    uint32_t one = read_le32(p) ^ c;
    uint32_t two = read_le32(p + 4);
    // The first byte has seven more behind it, hence table 7; the last has none, hence table 0.
    c = tables[7][one & 0xFF] ^ tables[6][(one >> 8) & 0xFF] ^ tables[5][(one >> 16) & 0xFF] ^ tables[4][one >> 24] ^
        tables[3][two & 0xFF] ^ tables[2][(two >> 8) & 0xFF] ^ tables[1][(two >> 16) & 0xFF] ^ tables[0][two >> 24];
    p += 8;
    n -= 8;
  }
  while (n--) c = tables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c;
}

inline uint32_t crc_byte(uint32_t c, uint8_t b) { return tables[0][(c ^ b) & 0xFF] ^ (c >> 8); }
}  // namespace

uint32_t crc32_of(const void* data, size_t length) { return ~crc_run(~0u, static_cast<const uint8_t*>(data), length); }

// Inverting the stored value recovers the running register, so feeding "ab" and then "c" equals
// feeding "abc".
void Z_Atom_Hash::add_bytes(const void* data, size_t length) {
  if (length == 0) return;
  value_ = ~crc_run(~value_, static_cast<const uint8_t*>(data), length);
}

void Z_Atom_Hash::add_byte(uint8_t b) { value_ = ~crc_byte(~value_, b); }

// The low byte goes first on every machine: 1 feeds 01 00 00 00.
void Z_Atom_Hash::add_int(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  uint32_t c = ~value_;
  for (int i = 0; i < 4; ++i) c = crc_byte(c, static_cast<uint8_t>(u >> (8 * i)));
  value_ = ~c;
}

// Feeds the exact bit pattern, so 0.0 and -0.0 give different fingerprints.
void Z_Atom_Hash::add_float(float v) { add_int(static_cast<int32_t>(std::bit_cast<uint32_t>(v))); }

void Z_Atom_Hash::add_colour(const ALLEGRO_COLOR& c) {
  add_float(c.r);
  add_float(c.g);
  add_float(c.b);
  add_float(c.a);
}

void Z_Atom_Hash::add_int_pair(const Z_Point& p) {
  add_int(p.x);
  add_int(p.y);
}

// The lists feed their elements in order without a length, so an empty list leaves the value
// unchanged.
void Z_Atom_Hash::add_strings(const std::vector<std::string>& list) {
  for (const auto& s : list) add_string(s);
}
void Z_Atom_Hash::add_ints(const std::vector<int32_t>& list) {
  for (int32_t v : list) add_int(v);
}
void Z_Atom_Hash::add_floats(const std::vector<float>& list) {
  for (float v : list) add_float(v);
}
// One byte per element, although the vector packs its bools as bits.
void Z_Atom_Hash::add_bools(const std::vector<bool>& list) {
  for (bool v : list) add_bool(v);
}
void Z_Atom_Hash::add_int_pairs(const std::vector<Z_Point>& list) {
  for (const auto& p : list) add_int_pair(p);
}
void Z_Atom_Hash::add_colours(const std::vector<ALLEGRO_COLOR>& list) {
  for (const auto& c : list) add_colour(c);
}
void Z_Atom_Hash::add_string_pairs(const std::vector<std::pair<std::string, std::string>>& list) {
  for (const auto& [first, second] : list) {
    add_string(first);
    add_string(second);
  }
}
void Z_Atom_Hash::add_string_grid(const std::vector<std::vector<std::string>>& lists) {
  for (const auto& list : lists) add_strings(list);
}
void Z_Atom_Hash::add_int_pair_lists(const std::vector<std::vector<Z_Point>>& lists) {
  for (const auto& list : lists) add_int_pairs(list);
}
void Z_Atom_Hash::add_bool_lists(const std::vector<std::vector<bool>>& lists) {
  for (const auto& list : lists) add_bools(list);
}
