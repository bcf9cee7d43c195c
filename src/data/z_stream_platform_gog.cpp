// The cloud stream: one storage call to fetch a file, one to send it.
#include "data/z_stream_platform_gog.h"

#include "platform/platform_sdk_storage.h"
#include "core/z_check.h"
#include "core/z_console.h"

// Holds a cloud file whole in memory_ between open and close. Opening for reading fetches all the
// bytes at once and the reads then take them from memory_; writes only gather bytes there, and
// close sends them. Whether a write succeeded is therefore known only by asking failed() after
// close. Each open creates memory_ and close drops it, so one must follow the other.
bool Z_Stream_Platform_Gog::open_write(const std::string& path) {
  Z_ASSERT_AS(!readable(), "! readable()");
  Z_ASSERT_AS(!writable(), "! writable()");
  Z_ASSERT_AS(!memory_, "! memory_");
  clear_failed();
  filename_ = path;
  memory_ = std::make_unique<Z_Stream_Memory>();
  memory_->open_write();
  writable_ = true;
  return true;
}

bool Z_Stream_Platform_Gog::open_read(const std::string& path) {
  Z_ASSERT_AS(!readable(), "! readable()");
  Z_ASSERT_AS(!writable(), "! writable()");
  Z_ASSERT_AS(!memory_, "! memory_");
  clear_failed();
  filename_ = path;
  memory_ = std::make_unique<Z_Stream_Memory>();
  // Set before the file is looked up, so an open that returns false still leaves the stream
  // readable with no bytes in it, and close must run before the next open.
  readable_ = true;
  platform_sdk::Storage* storage = platform_sdk::storage();
  if (!storage->file_exists(filename_)) {
    memory_->open_read();
    z_error() << "[Z_Stream_Platform_Gog::open_read] File does not exist. [" << filename_ << "].";
    return false;
  }
  const uint32_t size = storage->file_size(filename_);
  if (size > max_stream_file_bytes) {
    memory_->open_read();
    z_error() << "[Z_Stream_Platform_Gog::open_read] File is larger than " << (max_stream_file_bytes >> 20)
              << " MiB, not read. [" << filename_ << "].";
    return false;
  }
  // The buffer is filled in place and gets its full size first, since the storage call writes
  // through a plain pointer.
  std::string& bytes = memory_->bytes();
  bytes.assign(size, '\0');
  const uint32_t got =
      bytes.empty() ? 0 : storage->read_file(filename_, bytes.data(), static_cast<uint32_t>(bytes.size()));
  // A file that shrank between the two calls reads as what was really there.
  bytes.resize(got);
  memory_->open_read();
  // An empty cloud file also ends here: with size 0 no fetch is made and got stays 0.
  if (got == 0) {
    z_error() << "[Z_Stream_Platform_Gog::open_read] FileRead failed.";
    return false;
  }
  z_message() << "[Z_Stream_Platform_Gog::open_read] FileRead succesull.";
  return true;
}

void Z_Stream_Platform_Gog::parse_words() {
  Z_ASSERT(readable());
  Z_ASSERT_MSG("[Z_Stream_Platform_Gog::parse_words] Not implemented.");
}

void Z_Stream_Platform_Gog::close() {
  Z_ASSERT(readable() || writable());
  Z_ASSERT(memory_);
  Z_ASSERT_AS(!filename_.empty(), "! filename_.empty()");
  if (writable_) {
    const std::string& bytes = memory_->bytes();
    // Writes are not limited as they come in; the total is checked once, here. The ceiling of
    // 268435456 bytes also keeps the size within the 32 bits that the storage call takes.
    if (bytes.size() > max_stream_file_bytes) {
      z_error() << "[Z_Stream_Platform_Gog::close] File would be larger than " << (max_stream_file_bytes >> 20)
                << " MiB, which is not read back; not written. [" << filename_ << "].";
      set_failed();
    } else if (platform_sdk::storage()->write_file(filename_, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
      z_message() << "[Z_Stream_Platform_Gog::close] FileWrite succesull.";
    } else {
      z_error() << "[Z_Stream_Platform_Gog::close] FileWrite failed. [" << filename_ << "].";
      set_failed();
    }
  }
  memory_->bytes().clear();
  memory_->close();
  // Both opens assert that memory_ is null. A failure noted above outlives it, because the flag
  // belongs to this stream.
  memory_.reset();
  readable_ = false;
  writable_ = false;
}

// Like the other writes, this has no failure to pass on, as the memory stream only appends.
void Z_Stream_Platform_Gog::write_bool(bool v) {
  Z_ASSERT(writable());
  memory_->write_bool(v);
}

void Z_Stream_Platform_Gog::write_char(char v) {
  Z_ASSERT(writable());
  memory_->write_char(v);
}

void Z_Stream_Platform_Gog::write_int(int v) {
  Z_ASSERT(writable());
  memory_->write_int(v);
}

void Z_Stream_Platform_Gog::write_float(float v) {
  Z_ASSERT(writable());
  memory_->write_float(v);
}

void Z_Stream_Platform_Gog::write_string(const std::string& v) {
  Z_ASSERT(writable());
  memory_->write_string(v);
}

void Z_Stream_Platform_Gog::write_bytes(const char* data, size_t n) {
  Z_ASSERT(writable());
  memory_->write_bytes(data, n);
}

// One body for the five reads without arguments, chosen by member pointer. memory_ keeps a failure
// flag of its own, which callers never see, so it is copied here: with 2 bytes left, read_int
// gives 0 and both streams are failed.
template <typename T>
T Z_Stream_Platform_Gog::forward_read(T (Z_Stream_Memory::*read)()) {
  Z_ASSERT(readable());
  T v = ((*memory_).*read)();
  if (memory_->failed()) set_failed();
  return v;
}

bool Z_Stream_Platform_Gog::read_bool() { return forward_read(&Z_Stream_Memory::read_bool); }
char Z_Stream_Platform_Gog::read_char() { return forward_read(&Z_Stream_Memory::read_char); }
int Z_Stream_Platform_Gog::read_int() { return forward_read(&Z_Stream_Memory::read_int); }
float Z_Stream_Platform_Gog::read_float() { return forward_read(&Z_Stream_Memory::read_float); }
std::string Z_Stream_Platform_Gog::read_string() { return forward_read(&Z_Stream_Memory::read_string); }

// Takes arguments, so it cannot go through forward_read and passes the failure on itself.
bool Z_Stream_Platform_Gog::read_bytes(char* out, size_t n) {
  Z_ASSERT(readable());
  if (memory_->read_bytes(out, n)) return true;
  set_failed();
  return false;
}

size_t Z_Stream_Platform_Gog::bytes_left() const { return readable_ && memory_ ? memory_->bytes_left() : 0; }
