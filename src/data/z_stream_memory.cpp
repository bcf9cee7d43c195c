// The memory stream: appends on write, a bounded read position on read.
#include "data/z_stream_memory.h"

#include <algorithm>
#include <cstring>

#include "core/z_check.h"

// Appends encoded values to bytes_ and takes them back from read_pos_, one direction at a time
// with a close before switching. Every read ends in take, which checks the bound and the failure
// flag before it moves the position.
void Z_Stream_Memory::open_write() {
  Z_ASSERT_AS(!readable(), "! readable()");
  Z_ASSERT_AS(!writable(), "! writable()");
  writable_ = true;
  clear_failed();
}

void Z_Stream_Memory::open_read() {
  Z_ASSERT_AS(!readable(), "! readable()");
  Z_ASSERT_AS(!writable(), "! writable()");
  readable_ = true;
  read_pos_ = 0;
  clear_failed();
}

// The failure flag is left alone, so failed() can still be asked after closing.
void Z_Stream_Memory::close() {
  readable_ = false;
  writable_ = false;
  read_pos_ = 0;
}

void Z_Stream_Memory::write_bool(bool v) { write_char(v ? 1 : 0); }

void Z_Stream_Memory::write_char(char v) {
  Z_ASSERT(writable());
  bytes_.push_back(v);
}

void Z_Stream_Memory::write_int(int v) {
  Z_ASSERT(writable());
  char b[4];
  encode_int(v, b);
  bytes_.append(b, 4);
}

void Z_Stream_Memory::write_float(float v) {
  Z_ASSERT(writable());
  char b[4];
  encode_float(v, b);
  bytes_.append(b, 4);
}

void Z_Stream_Memory::write_string(const std::string& v) {
  Z_ASSERT(writable());
  // The count goes first, so "ab" takes six bytes: four for the count and two for the text.
  write_int(static_cast<int>(static_cast<uint32_t>(v.size())));
  bytes_.append(v);
}

void Z_Stream_Memory::write_bytes(const char* data, size_t n) {
  Z_ASSERT(writable());
  bytes_.append(data, n);
}

// The pointer leads into bytes_ and holds only until those bytes change, so callers decode or copy
// at once. With 3 bytes left, take(4) fails without moving read_pos_, and a later take(1) gives
// null too.
const char* Z_Stream_Memory::take(size_t n) {
  if (failed() || n > bytes_left()) {
    set_failed();
    return nullptr;
  }
  const char* p = bytes_.data() + read_pos_;
  read_pos_ += n;
  return p;
}

bool Z_Stream_Memory::read_bool() { return read_char() != 0; }

char Z_Stream_Memory::read_char() {
  Z_ASSERT(readable());
  const char* p = take(1);
  return p ? *p : 0;
}

int Z_Stream_Memory::read_int() {
  Z_ASSERT(readable());
  const char* p = take(4);
  return p ? decode_int(p) : 0;
}

float Z_Stream_Memory::read_float() {
  Z_ASSERT(readable());
  const char* p = take(4);
  return p ? decode_float(p) : 0.0f;
}

std::string Z_Stream_Memory::read_string() {
  Z_ASSERT(readable());
  const int count = read_int();
  // A count that could not be read arrives here as 0; failed() tells it from a stored empty text.
  if (count <= 0) return {};
  const char* p = take(static_cast<size_t>(count));
  return p ? std::string(p, static_cast<size_t>(count)) : std::string();
}

bool Z_Stream_Memory::read_bytes(char* out, size_t n) {
  Z_ASSERT(readable());
  const char* p = take(n);
  if (p && n > 0) std::memcpy(out, p, n);
  return p != nullptr;
}

size_t Z_Stream_Memory::bytes_left() const {
  // The owner can shorten the array through bytes() while it is being read; the comparison keeps
  // the subtraction below from wrapping.
  if (!readable_ || read_pos_ >= bytes_.size()) return 0;
  return bytes_.size() - read_pos_;
}

