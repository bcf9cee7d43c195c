// Writing a whole file safely: the bytes go to "<path>.tmp", are flushed and checked, then the
// temporary file is renamed over the target. On any failure the old file stays as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Returns false on failure and logs one z_error line naming the path and the origin.
bool write_file_replacing(const std::string& path, const std::string& bytes, const char* origin);

// The same protocol spread over time, for writers that produce their bytes piece by piece (the
// local write stream). Nothing reaches the target until commit; destroying an uncommitted
// replacer removes its temporary file and leaves the target untouched.
class Z_File_Replacer {
 public:
  Z_File_Replacer() = default;
  ~Z_File_Replacer();
  Z_File_Replacer(const Z_File_Replacer&) = delete;
  Z_File_Replacer& operator=(const Z_File_Replacer&) = delete;

  // Creates "<path>.tmp"; false (nothing logged) when it cannot be created.
  bool open(const std::string& path);
  bool is_open() const { return file_ != nullptr; }
  // A short write is remembered and makes commit fail.
  void write(const void* data, size_t size);
  // Flushes, syncs, closes and renames. On failure logs one z_error line naming the origin and
  // the target path, removes the temporary file and returns false.
  bool commit(const char* origin);
  // Closes and removes the temporary file.
  void abandon();

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  bool ok_ = true;
  int error_ = 0;
};
