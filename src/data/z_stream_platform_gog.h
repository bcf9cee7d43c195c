// A file in the platform's cloud storage, buffered whole in memory: open_read fetches the file at
// once, a write stream sends everything at close. Text mode is for local files only.
#pragma once

#include <memory>
#include <string>

#include "data/z_stream_file.h"
#include "data/z_stream_memory.h"

class Z_Stream_Platform_Gog : public Z_Stream_File {
 public:
  Z_Stream_Platform_Gog() = default;
  // A write stream destroyed without close sends nothing.
  ~Z_Stream_Platform_Gog() override = default;

  // The path is the cloud file name, such as "GOG/save/" + name + ".zsf". Cannot fail.
  bool open_write(const std::string& path) override;
  // False (with a log line) when the file is missing or no byte could be read.
  bool open_read(const std::string& path) override;
  void parse_words() override;

  // A write stream hands its bytes to the storage; a refused write is logged and marks the
  // stream failed.
  void close() override;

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

 private:
  template <typename T>
  T forward_read(T (Z_Stream_Memory::*read)());

  std::unique_ptr<Z_Stream_Memory> memory_;
  std::string filename_;
};
