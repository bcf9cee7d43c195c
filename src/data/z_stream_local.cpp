// The local file stream and the folder listings.
#include "data/z_stream_local.h"

#include <allegro5/allegro.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "data/z_text_utils.h"
#include "shell/z_check.h"
#include "shell/z_console.h"

namespace {
// The whole content of a regular file; false when it is missing, not a regular file or unreadable.
bool load_file(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(native_path(path).c_str(), "rb");
  if (!f) return false;
  struct stat st {};
  bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    out.resize(static_cast<size_t>(st.st_size));
    ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  return ok;
}
}  // namespace

Z_Stream_Local::~Z_Stream_Local() {
  // An abandoned write stream leaves the target as it was; the replacer removes its temporary file.
  writer_.abandon();
}

bool Z_Stream_Local::open_write(const std::string& path) {
  Z_ASSERT_AS(!readable(), "! readable()");
  Z_ASSERT_AS(!writable(), "! writable()");
  clear_failed();
  if (!writer_.open(native_path(path))) {
    z_error() << "[Z_Stream_Local::open_write] Cannot open file for write [" << path << "]";
    return false;
  }
  path_ = path;
  writable_ = true;
  return true;
}

bool Z_Stream_Local::open_read(const std::string& path) {
  Z_ASSERT_AS(!readable(), "! readable()");
  Z_ASSERT_AS(!writable(), "! writable()");
  clear_failed();
  std::string bytes;
  if (!load_file(path, bytes)) {
    z_error() << "[Z_Stream_Local::open_read] Cannot open file for read [" << path << "]";
    return false;
  }
  path_ = path;
  read_buffer_.bytes() = std::move(bytes);
  read_buffer_.open_read();
  readable_ = true;
  return true;
}

void Z_Stream_Local::parse_words() {
  Z_ASSERT(readable());
  parse_text(read_buffer_.read_rest());
}

void Z_Stream_Local::close() {
  Z_ASSERT(readable() || writable());
  if (writable_) {
    if (!writer_.commit("Z_Stream_Local::close")) set_failed();
  } else {
    read_buffer_.close();
    read_buffer_.bytes().clear();
    read_buffer_.bytes().shrink_to_fit();
  }
  readable_ = false;
  writable_ = false;
}

void Z_Stream_Local::write_bool(bool v) { write_char(v ? 1 : 0); }

void Z_Stream_Local::write_char(char v) {
  Z_ASSERT(writable());
  writer_.write(&v, 1);
}

void Z_Stream_Local::write_int(int v) {
  Z_ASSERT(writable());
  char b[4];
  encode_int(v, b);
  writer_.write(b, 4);
}

void Z_Stream_Local::write_float(float v) {
  Z_ASSERT(writable());
  char b[4];
  encode_float(v, b);
  writer_.write(b, 4);
}

void Z_Stream_Local::write_string(const std::string& v) {
  Z_ASSERT(writable());
  write_int(static_cast<int>(static_cast<uint32_t>(v.size())));
  writer_.write(v.data(), v.size());
}

template <typename T>
T Z_Stream_Local::forward_read(T (Z_Stream_Memory::*read)()) {
  Z_ASSERT(readable());
  T v = (read_buffer_.*read)();
  if (read_buffer_.failed()) set_failed();
  return v;
}

bool Z_Stream_Local::read_bool() { return forward_read(&Z_Stream_Memory::read_bool); }
char Z_Stream_Local::read_char() { return forward_read(&Z_Stream_Memory::read_char); }
int Z_Stream_Local::read_int() { return forward_read(&Z_Stream_Memory::read_int); }
float Z_Stream_Local::read_float() { return forward_read(&Z_Stream_Memory::read_float); }
std::string Z_Stream_Local::read_string() { return forward_read(&Z_Stream_Memory::read_string); }

size_t Z_Stream_Local::bytes_left() const { return readable_ ? read_buffer_.bytes_left() : 0; }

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
