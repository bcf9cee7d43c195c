// Reading files the user or a mod may have placed. Every such file may be anything: a folder, a
// named pipe that would block an open for ever, a device, or a sparse file of many gigabytes. These
// helpers open without blocking, take regular files only and check the size before allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class File_Read : int32_t {
  ok,
  missing,     // nothing under that name
  unreadable,  // not a regular file, no permission, or an error while reading
  too_large,   // larger than the caller's ceiling
};

// Opens a regular file for reading without ever blocking; -1 when it is missing, not a regular file
// or cannot be opened (`result` says which). `size` is the file's size at opening.
int open_regular_file(const std::string& path, File_Read& result, uint64_t& size);

// The whole file into `out`, when it is a regular file no larger than `max_bytes`.
File_Read read_regular_file(const std::string& path, size_t max_bytes, std::string& out);

// A short reason for a failed read, for log lines ("not a regular file or unreadable", ...).
const char* file_read_reason(File_Read result);
