// The stream every persistent byte passes through: saves, mission maps, progress, plans, clones
// and the settings files. Values are written in one fixed little-endian encoding:
//   bool 1 byte (0/1; any non-zero byte reads as true), char 1 byte, int 4 bytes two's complement,
//   float 4 bytes IEEE-754 binary32, string = int byte count + the bytes, no terminator.
// Reads are bounded: reading past the end, or a string count larger than what is left, marks the
// stream failed and yields 0, false or "". The failure is sticky until the stream is opened again;
// record readers ask failed() and refuse the file with a log line.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

// The map record's versions: the one every save and mission map is written in, and the oldest one
// still read. A reader asks the stream which one it holds before reading a field added since.
inline constexpr int32_t map_record_version = 53;
inline constexpr int32_t oldest_map_record_version = 50;
// The first version that holds what the running game drew: speeds, herds, berth orders and the
// shrines' transport partners. Older records draw them anew as they are read.
inline constexpr int32_t drawn_state_record_version = 51;
// The first version whose shrine partner tables list only the partners within reach; the older
// one listed every storage building of the map, for every shrine.
inline constexpr int32_t partner_reach_record_version = 52;
// The first version that keeps whether each shrine shows its changed-route alert, and whether the
// shrines' routes wait to be checked at the next tick. Older records check every route as read.
inline constexpr int32_t route_alert_record_version = 53;

class Z_Stream {
 public:
  virtual ~Z_Stream() = default;

  virtual void close() = 0;
  virtual bool readable() const = 0;
  virtual bool writable() const = 0;

  virtual void write_bool(bool v) = 0;
  virtual void write_char(char v) = 0;
  virtual void write_int(int v) = 0;
  virtual void write_float(float v) = 0;
  virtual void write_string(const std::string& v) = 0;
  // Bytes the caller encoded itself (a run of values in the fixed encoding), with no count.
  virtual void write_bytes(const char* data, size_t n) = 0;

  virtual bool read_bool() = 0;
  virtual char read_char() = 0;
  virtual int read_int() = 0;
  virtual float read_float() = 0;
  virtual std::string read_string() = 0;
  // Exactly n bytes; false (and the stream failed, the bytes unset) when fewer are left.
  virtual bool read_bytes(char* out, size_t n) = 0;

  // Bytes that can still be read; 0 when not open for reading.
  virtual size_t bytes_left() const = 0;

  // True after a read past the end, an oversized count or a failed write, until the next open.
  bool failed() const { return failed_; }

  // The map record version of the bytes: set from a file's header as it is read, the current one
  // for a stream that was never told otherwise (a clone's memory, a fresh write).
  int32_t record_version() const { return record_version_; }
  void set_record_version(int32_t version) { record_version_ = version; }

  // Reads the count of a list whose elements take at least min_element_bytes each. A negative
  // count, or one whose elements cannot fit in what is left, fails the stream and gives 0, so a
  // hostile count never makes a reader loop or allocate for elements that are not there.
  int read_count(size_t min_element_bytes);

  // The fixed encoding, for streams that keep their bytes themselves and for callers that encode a
  // run of values for write_bytes. Inline: a map record is millions of values, and a call each
  // costs more than the encoding.
  static void encode_int(int v, char out[4]) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  }
  static int decode_int(const char in[4]) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return static_cast<int>(u);
  }
  static void encode_float(float v, char out[4]) { encode_int(static_cast<int>(std::bit_cast<uint32_t>(v)), out); }
  static float decode_float(const char in[4]) { return std::bit_cast<float>(static_cast<uint32_t>(decode_int(in))); }

 protected:
  void set_failed() { failed_ = true; }
  void clear_failed() { failed_ = false; }

 private:
  bool failed_ = false;
  int32_t record_version_ = map_record_version;
};
