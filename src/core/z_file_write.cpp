// Whole-file writes through a temporary file and a rename.
#include "core/z_file_write.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/z_console.h"

namespace {
void log_failure(const char* origin, const std::string& path, int error) {
  z_error() << "[" << origin << "] Cannot write file [" << path << "]: " << std::strerror(error);
}
}  // namespace

Z_File_Replacer::~Z_File_Replacer() { abandon(); }

bool Z_File_Replacer::open(const std::string& path) {
  // A replacer can be reused: a file still open is closed and its temporary file removed before
  // the path changes.
  abandon();
  path_ = path;
  ok_ = true;
  error_ = 0;
  file_ = std::fopen((path + ".tmp").c_str(), "wb");
  return file_ != nullptr;
}

void Z_File_Replacer::write(const void* data, size_t size) {
  // After a short write the later pieces are dropped, so error_ keeps the first cause until commit
  // reports it.
  if (!file_ || !ok_ || size == 0) return;
  if (std::fwrite(data, 1, size, file_) != size) {
    ok_ = false;
    error_ = errno ? errno : EIO;
  }
}

bool Z_File_Replacer::commit(const char* origin) {
  if (!file_) {
    log_failure(origin, path_, EBADF);
    return false;
  }
  // Flush, sync and close run even after a failure, so the stream is closed; the ok tests keep the
  // first error for the log line.
  int error = error_;
  bool ok = ok_;
  if (std::fflush(file_) != 0 && ok) ok = false, error = errno;
  // The bytes must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  if (fsync(fileno(file_)) != 0 && ok) ok = false, error = errno;
  if (std::fclose(file_) != 0 && ok) ok = false, error = errno;
  file_ = nullptr;
  const std::string tmp = path_ + ".tmp";
  if (ok && std::rename(tmp.c_str(), path_.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    log_failure(origin, path_, error);
    std::remove(tmp.c_str());
  }
  return ok;
}

void Z_File_Replacer::abandon() {
  // commit leaves file_ null, so the destructor then has nothing to remove.
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  std::remove((path_ + ".tmp").c_str());
}

bool write_file_replacing(const std::string& path, const std::string& bytes, const char* origin) {
  Z_File_Replacer replacer;
  if (!replacer.open(path)) {
    log_failure(origin, path, errno);
    return false;
  }
  replacer.write(bytes.data(), bytes.size());
  return replacer.commit(origin);
}
