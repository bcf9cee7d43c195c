// A file on the local disk. Reading loads the whole file and reads it through a bounded memory
// buffer. Writing goes to "<path>.tmp" and only close renames it over the target, so a failed or
// abandoned write (a full disk, a stream destroyed without close) leaves the old file intact.
#pragma once

#include <string>
#include <vector>

#include "data/z_stream_file.h"
#include "data/z_stream_memory.h"
#include "shell/z_file_write.h"

class Z_Stream_Local : public Z_Stream_File {
 public:
  Z_Stream_Local() = default;
  ~Z_Stream_Local() override;

  bool open_write(const std::string& path) override;
  bool open_read(const std::string& path) override;
  void parse_words() override;

  // A write stream commits its file here; a failed commit is logged and marks the stream failed.
  void close() override;

  void write_bool(bool v) override;
  void write_char(char v) override;
  void write_int(int v) override;
  void write_float(float v) override;
  void write_string(const std::string& v) override;

  bool read_bool() override;
  char read_char() override;
  int read_int() override;
  float read_float() override;
  std::string read_string() override;

  size_t bytes_left() const override;

  // Full paths of the readable regular files in a folder, sorted; empty (and one log line) when
  // the folder cannot be listed.
  static std::vector<std::string> files_in_dir(const std::string& path);
  // Full paths of the sub-folders of a folder, each ending with "/", sorted.
  static std::vector<std::string> dirs_in_dir(const std::string& path);

 private:
  // Moves the read buffer's failure onto this stream after every read.
  template <typename T>
  T forward_read(T (Z_Stream_Memory::*read)());

  std::string path_;
  Z_Stream_Memory read_buffer_;
  Z_File_Replacer writer_;
};
