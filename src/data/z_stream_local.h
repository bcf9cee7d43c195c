// A file on the local disk. Reading takes bytes from the file in blocks of at most block_bytes as
// they are asked for, so a header read costs one block whatever the file's size; only regular files
// no larger than max_stream_file_bytes are opened. Values are gathered into blocks both ways, since
// a map record is hundreds of thousands of small values and one library call each costs more than
// the encoding. Writing goes to "<path>.tmp" and only close renames it over the target, so a
// failed or abandoned write (a full disk, a stream destroyed without close) leaves the old file intact.
// A write that grows past max_stream_file_bytes, which no read would open, fails with one line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/z_stream_file.h"
#include "core/z_file_write.h"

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
  void write_bytes(const char* data, size_t n) override;

  bool read_bool() override;
  char read_char() override;
  int read_int() override;
  float read_float() override;
  std::string read_string() override;
  bool read_bytes(char* out, size_t n) override;

  size_t bytes_left() const override;

  static constexpr size_t block_bytes = size_t{64} << 10;

  // Full paths of the readable regular files in a folder, sorted; empty (and one log line) when
  // the folder cannot be listed.
  static std::vector<std::string> files_in_dir(const std::string& path);
  // Full paths of the sub-folders of a folder, each ending with "/", sorted.
  static std::vector<std::string> dirs_in_dir(const std::string& path);
  // The line a file that cannot be opened for writing leaves in the log, naming its path; also
  // written by those that open local files for writing through their own replacer.
  static void log_open_write_failure(const std::string& path);

 private:
  // Reads exactly n bytes; false (and the stream failed) when fewer are left or the read fails.
  // A record is mostly four-byte values that the block already holds: those are copied here, in
  // line, and the rest goes through take_block.
  bool take(char* out, size_t n) {
    if (failed() || n == 0 || block_end_ - block_pos_ < n) return take_block(out, n);
    std::memcpy(out, block_.data() + block_pos_, n);
    block_pos_ += n;
    read_pos_ += n;
    return true;
  }
  bool take_block(char* out, size_t n);
  // Appends to the write block, handing full blocks (and large pieces directly) to the writer.
  // Values that fit the block under the ceiling are copied here, in line; the rest, put_block.
  void put(const char* data, size_t n) {
    if (failed() || out_used_ + n > block_bytes || written_ + n > max_stream_file_bytes) return put_block(data, n);
    std::memcpy(out_.get() + out_used_, data, n);
    out_used_ += n;
    written_ += n;
  }
  void put_block(const char* data, size_t n);
  void flush_block();

  std::string path_;
  std::FILE* read_file_ = nullptr;
  uint64_t read_size_ = 0;
  uint64_t read_pos_ = 0;
  // The read block and how much of it is taken.
  std::vector<char> block_;
  size_t block_pos_ = 0;
  size_t block_end_ = 0;
  // The write block.
  std::unique_ptr<char[]> out_;
  size_t out_used_ = 0;
  // Bytes handed to the stream since it was opened for writing.
  uint64_t written_ = 0;
  Z_File_Replacer writer_;
};
