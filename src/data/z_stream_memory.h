// A stream over a growable byte array: scene clones, undo history, and the buffer behind the cloud
// stream and the local read stream. Closing keeps the bytes, so a written stream can be reopened
// for reading from the first byte any number of times.
#pragma once

#include <string>

#include "data/z_stream.h"

class Z_Stream_Memory : public Z_Stream {
 public:
  Z_Stream_Memory() = default;

  // Writes append after the bytes already held.
  void open_write();
  // Reads start at the first byte.
  void open_read();

  void close() override;
  bool readable() const override { return readable_; }
  bool writable() const override { return writable_; }

  void write_bool(bool v) override;
  void write_char(char v) override;
  void write_int(int v) override;
  void write_float(float v) override;
  void write_string(const std::string& v) override;
  void write_bytes(const char* data, size_t n) override;

  bool read_bool() override;
  char read_char() override;
  int read_int() override;
  float read_float() override;
  std::string read_string() override;
  bool read_bytes(char* out, size_t n) override;

  size_t bytes_left() const override;

  // The owner may read or replace the bytes directly.
  std::string& bytes() { return bytes_; }
  const std::string& bytes() const { return bytes_; }
  size_t read_position() const { return read_pos_; }

 private:
  // Takes n bytes at the read position, or fails the stream and takes nothing.
  const char* take(size_t n);

  size_t read_pos_ = 0;
  std::string bytes_;
  bool writable_ = false;
  bool readable_ = false;
};
