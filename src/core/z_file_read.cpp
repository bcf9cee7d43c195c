// Non-blocking, size-checked reads of files from outside.
#include "core/z_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/z_text_utils.h"

int open_regular_file(const std::string& path, File_Read& result, uint64_t& size) {
  size = 0;
  // O_NONBLOCK keeps a named pipe from holding the open; the type check below refuses it anyway.
  const int fd = ::open(native_path(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    result = errno == ENOENT || errno == ENOTDIR ? File_Read::missing : File_Read::unreadable;
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    ::close(fd);
    result = File_Read::unreadable;
    return -1;
  }
  // Regular files never block; reads go back to the ordinary mode.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  size = static_cast<uint64_t>(st.st_size);
  result = File_Read::ok;
  return fd;
}

File_Read read_regular_file(const std::string& path, size_t max_bytes, std::string& out) {
  out.clear();
  File_Read result = File_Read::ok;
  uint64_t size = 0;
  const int fd = open_regular_file(path, result, size);
  if (fd < 0) return result;
  if (size > max_bytes) {
    ::close(fd);
    return File_Read::too_large;
  }
  out.resize(static_cast<size_t>(size));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      out.clear();
      return File_Read::unreadable;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // A file that shrank while being read gives what it had; one that grew is read up to its size.
  out.resize(got);
  ::close(fd);
  return File_Read::ok;
}

const char* file_read_reason(File_Read result) {
  switch (result) {
    case File_Read::ok:
      return "read";
    case File_Read::missing:
      return "does not exist";
    case File_Read::unreadable:
      return "is not a readable regular file";
    case File_Read::too_large:
      return "is too large";
  }
  return "cannot be read";
}
