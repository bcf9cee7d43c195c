// Whole-file writes through a temporary file and a rename.
#include "shell/z_file_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "shell/z_console.h"

// Builds the new contents beside the target and swaps them in with a rename, so a reader opening
// the path finds the old file or the complete new one.
bool write_file_replacing(const std::string& path, const std::string& bytes, const char* origin) {
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    z_error() << "[" << origin << "] Cannot write file [" << path << "]: " << std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The call stands before "&& ok" here and below, so the stream is flushed, synced and closed
  // even after an earlier step failed.
  ok = std::fflush(f) == 0 && ok;
  // Asks the system to store the bytes before the rename makes them the real file.
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    z_error() << "[" << origin << "] Cannot write file [" << path << "]: " << std::strerror(errno);
    std::remove(tmp.c_str());
  }
  return ok;
}
