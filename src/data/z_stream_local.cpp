// The local file stream and the folder listings.
#include "data/z_stream_local.h"

#include <allegro5/allegro.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/z_file_read.h"
#include "core/z_text_utils.h"
#include "core/z_check.h"
#include "core/z_console.h"

Z_Stream_Local::~Z_Stream_Local() {
  // An abandoned write stream leaves the target as it was; the replacer removes its temporary file.
  writer_.abandon();
  if (read_file_) std::fclose(read_file_);
}

bool Z_Stream_Local::open_write(const std::string& path) {
  Z_ASSERT_AS(!readable(), "! readable()");
  Z_ASSERT_AS(!writable(), "! writable()");
  clear_failed();
  if (!writer_.open(native_path(path))) {
    log_open_write_failure(path);
    return false;
  }
  path_ = path;
  if (!out_) out_ = std::make_unique<char[]>(block_bytes);
  out_used_ = 0;
  written_ = 0;
  writable_ = true;
  return true;
}

void Z_Stream_Local::log_open_write_failure(const std::string& path) {
  z_error() << "[Z_Stream_Local::open_write] Cannot open file for write [" << path << "]";
}

bool Z_Stream_Local::open_read(const std::string& path) {
  Z_ASSERT_AS(!readable(), "! readable()");
  Z_ASSERT_AS(!writable(), "! writable()");
  clear_failed();
  File_Read result = File_Read::ok;
  uint64_t size = 0;
  const int fd = open_regular_file(path, result, size);
  if (fd < 0) {
    z_error() << "[Z_Stream_Local::open_read] Cannot open file for read [" << path << "]";
    return false;
  }
  if (size > max_stream_file_bytes) {
    ::close(fd);
    z_error() << "[Z_Stream_Local::open_read] File is larger than " << (max_stream_file_bytes >> 20)
              << " MiB, not read [" << path << "]";
    return false;
  }
  read_file_ = fdopen(fd, "rb");
  if (!read_file_) {
    ::close(fd);
    z_error() << "[Z_Stream_Local::open_read] Cannot open file for read [" << path << "]";
    return false;
  }
  // The stream keeps its own blocks; the library's buffer would only copy them once more.
  std::setvbuf(read_file_, nullptr, _IONBF, 0);
  path_ = path;
  read_size_ = size;
  read_pos_ = 0;
  block_pos_ = 0;
  block_end_ = 0;
  readable_ = true;
  return true;
}

void Z_Stream_Local::parse_words() {
  Z_ASSERT(readable());
  std::string rest(static_cast<size_t>(bytes_left()), '\0');
  if (!take(rest.data(), rest.size())) rest.clear();
  parse_text(rest);
}

void Z_Stream_Local::close() {
  Z_ASSERT(readable() || writable());
  if (writable_) {
    flush_block();
    // A record past the read ceiling was refused as it grew: the old file stays.
    if (failed())
      writer_.abandon();
    else if (!writer_.commit("Z_Stream_Local::close"))
      set_failed();
  } else if (read_file_) {
    std::fclose(read_file_);
    read_file_ = nullptr;
  }
  block_pos_ = block_end_ = 0;
  readable_ = false;
  writable_ = false;
}

void Z_Stream_Local::write_bool(bool v) { write_char(v ? 1 : 0); }

void Z_Stream_Local::write_char(char v) {
  Z_ASSERT(writable());
  put(&v, 1);
}

void Z_Stream_Local::write_int(int v) {
  Z_ASSERT(writable());
  char b[4];
  encode_int(v, b);
  put(b, 4);
}

void Z_Stream_Local::write_float(float v) {
  Z_ASSERT(writable());
  char b[4];
  encode_float(v, b);
  put(b, 4);
}

void Z_Stream_Local::write_string(const std::string& v) {
  Z_ASSERT(writable());
  write_int(static_cast<int>(static_cast<uint32_t>(v.size())));
  put(v.data(), v.size());
}

void Z_Stream_Local::write_bytes(const char* data, size_t n) {
  Z_ASSERT(writable());
  put(data, n);
}

void Z_Stream_Local::put_block(const char* data, size_t n) {
  // A file that no reader would open is never written: the write stops at the read ceiling.
  if (failed()) return;
  written_ += n;
  if (written_ > max_stream_file_bytes) {
    z_error() << "[Z_Stream_Local::put] File would be larger than " << (max_stream_file_bytes >> 20)
              << " MiB, which is not read back; not written [" << path_ << "]";
    set_failed();
    return;
  }
  if (out_used_ + n > block_bytes) {
    flush_block();
    if (n >= block_bytes) {
      writer_.write(data, n);
      return;
    }
  }
  std::memcpy(out_.get() + out_used_, data, n);
  out_used_ += n;
}

void Z_Stream_Local::flush_block() {
  writer_.write(out_.get(), out_used_);
  out_used_ = 0;
}

bool Z_Stream_Local::take_block(char* out, size_t n) {
  Z_ASSERT(readable());
  if (failed() || n > bytes_left()) {
    set_failed();
    return false;
  }
  const size_t buffered = std::min(n, block_end_ - block_pos_);
  if (buffered > 0) std::memcpy(out, block_.data() + block_pos_, buffered);
  block_pos_ += buffered;
  size_t rest = n - buffered;
  if (rest >= block_bytes) {
    // A large piece (a string, the rest of a file) goes straight to its place.
    if (std::fread(out + buffered, 1, rest, read_file_) != rest) {
      set_failed();
      return false;
    }
  } else if (rest > 0) {
    // bytes_left() counts what the block holds too, so the file still has at least `rest`.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(block_bytes, read_size_ - read_pos_ - buffered));
    block_.resize(block_bytes);
    if (want < rest || std::fread(block_.data(), 1, want, read_file_) != want) {
      block_pos_ = block_end_ = 0;
      set_failed();
      return false;
    }
    std::memcpy(out + buffered, block_.data(), rest);
    block_pos_ = rest;
    block_end_ = want;
  }
  read_pos_ += n;
  return true;
}

bool Z_Stream_Local::read_bool() { return read_char() != 0; }

char Z_Stream_Local::read_char() {
  char c = 0;
  return take(&c, 1) ? c : 0;
}

int Z_Stream_Local::read_int() {
  char b[4];
  return take(b, 4) ? decode_int(b) : 0;
}

float Z_Stream_Local::read_float() {
  char b[4];
  return take(b, 4) ? decode_float(b) : 0.0f;
}

std::string Z_Stream_Local::read_string() {
  const int count = read_int();
  if (count <= 0) return {};
  // The count is checked against what is left before anything is allocated for it.
  if (static_cast<size_t>(count) > bytes_left()) {
    set_failed();
    return {};
  }
  std::string text(static_cast<size_t>(count), '\0');
  if (!take(text.data(), text.size())) return {};
  return text;
}

bool Z_Stream_Local::read_bytes(char* out, size_t n) { return take(out, n); }

size_t Z_Stream_Local::bytes_left() const {
  if (!readable_ || read_pos_ >= read_size_) return 0;
  return static_cast<size_t>(read_size_ - read_pos_);
}

namespace {
// Lists a folder through the windowing library's file-system entries. Sorted so that everything
// built from a listing (save lists, mod search) comes out the same on every file system.
std::vector<std::string> list_dir(const std::string& path, bool want_dirs, const char* origin) {
  std::vector<std::string> out;
  ALLEGRO_FS_ENTRY* dir = al_create_fs_entry(native_path(path).c_str());
  if (!dir) {
    z_error() << "[" << origin << "] Cannot create FS_ENTRY for directory path [" << path << "].";
    return out;
  }
  if (!al_open_directory(dir)) {
    z_error() << "[" << origin << "] Cannot open directory path [" << path << "].";
    al_destroy_fs_entry(dir);
    return out;
  }
  while (ALLEGRO_FS_ENTRY* entry = al_read_directory(dir)) {
    const uint32_t mode = al_get_fs_entry_mode(entry);
    if (want_dirs) {
      if (mode & ALLEGRO_FILEMODE_ISDIR) out.push_back(std::string(al_get_fs_entry_name(entry)) + "/");
    } else if ((mode & ALLEGRO_FILEMODE_ISFILE) && (mode & ALLEGRO_FILEMODE_READ)) {
      out.push_back(al_get_fs_entry_name(entry));
    }
    al_destroy_fs_entry(entry);
  }
  al_close_directory(dir);
  al_destroy_fs_entry(dir);
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

std::vector<std::string> Z_Stream_Local::files_in_dir(const std::string& path) {
  return list_dir(path, false, "Z_Stream_Local::files_in_dir");
}

std::vector<std::string> Z_Stream_Local::dirs_in_dir(const std::string& path) {
  return list_dir(path, true, "Z_Stream_Local::dirs_in_dir");
}
