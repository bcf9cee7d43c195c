// The fixed byte encoding and the bounded list count shared by every stream.
#include "data/z_stream.h"

#include <cstring>

void Z_Stream::encode_int(int v, char out[4]) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

int Z_Stream::decode_int(const char in[4]) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  return static_cast<int>(u);
}

void Z_Stream::encode_float(float v, char out[4]) {
  uint32_t u = 0;
  std::memcpy(&u, &v, 4);
  encode_int(static_cast<int>(u), out);
}

float Z_Stream::decode_float(const char in[4]) {
  const auto u = static_cast<uint32_t>(decode_int(in));
  float v = 0;
  std::memcpy(&v, &u, 4);
  return v;
}

int Z_Stream::read_count(size_t min_element_bytes) {
  const int count = read_int();
  if (failed()) return 0;
  if (count < 0 || (min_element_bytes > 0 && static_cast<size_t>(count) > bytes_left() / min_element_bytes)) {
    set_failed();
    return 0;
  }
  return count;
}
