// The RGBA PNG writer and the PNG header reader.
#include "media/z_png.h"

#include <unistd.h>

#include <array>
#include <csetjmp>
#include <cstring>

#include "core/z_file_read.h"
#include "core/z_check.h"
#include "core/z_console.h"

// Writes 8-bit RGBA PNG files with libpng, and reads PNG files row by row or only for their size.
// A writer runs in one of two ways: init, then set_pixel or set_row, then write; or
// init_streaming, then write_rows from the top until the height is reached, then finish. libpng
// reports errors by a long jump, so the functions that write or read picture data set their own
// landing point and turn the jump into false. The row reader takes only plain 8-bit RGB or RGBA
// files and hands out premultiplied pixels.
Z_png_Writer::Z_png_Writer(const std::string& path, Z_Point size) : path_(path), size_(size) {}

// write, finish and fail_write set fp_ to null once they have closed it, so the file is closed
// here only if none of them ran. The info struct may be missing when open_file stopped early.
Z_png_Writer::~Z_png_Writer() {
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
  png_ = nullptr;
  info_ = nullptr;
}

// libpng does not allow an error handler to return. The message is stored before the jump so that
// the landing point can log it. The writer's address was given to libpng as the error pointer, so
// the object must stay in place while png_ lives.
void Z_png_Writer::on_png_error(png_structp png, png_const_charp message) {
  auto* self = static_cast<Z_png_Writer*>(png_get_error_ptr(png));
  if (self) self->png_message_ = message ? message : "";
  png_longjmp(png, 1);
}

// Installed to keep warnings quiet; without a handler libpng prints them to stderr.
void Z_png_Writer::on_png_warning(png_structp, png_const_charp) {}

// When a step fails, whatever was created before it stays in the fields for the destructor to
// release.
bool Z_png_Writer::open_file() {
  Z_ASSERT(!fp_);
  Z_ASSERT(!png_);
  fp_ = std::fopen(path_.c_str(), "wb");
  if (!fp_) {
    z_error() << "[Z_png_Writer::init] Cannot open file [" << path_ << "].";
    return false;
  }
  png_ =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &Z_png_Writer::on_png_error, &Z_png_Writer::on_png_warning);
  if (!png_) {
    z_error() << "[Z_png_Writer::init] 'png_create_write_struct' failed because of [" << png_message_ << "]";
    return false;
  }
  info_ = png_create_info_struct(png_);
  if (!info_) {
    z_error() << "[Z_png_Writer::init] 'png_create_info_struct' failed.";
    return false;
  }
  // Nothing with a destructor lives between here and the libpng calls below, so the long jump
  // skips no clean-up.
  if (setjmp(png_jmpbuf(png_))) {
    z_error() << "[Z_png_Writer::init] 'setjmp' failed.";
    return false;
  }
  png_init_io(png_, fp_);
  // -1 asks zlib for its default level.
  png_set_compression_level(png_, -1);
  png_set_IHDR(png_, info_, static_cast<png_uint_32>(size_.x), static_cast<png_uint_32>(size_.y), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png_, info_);
  png_set_packing(png_);
  return true;
}

bool Z_png_Writer::init() {
  if (!open_file()) return false;
  const size_t row_bytes = png_get_rowbytes(png_, info_);
  // Zero bytes make a pixel that is never set transparent black.
  data_.assign(static_cast<size_t>(size_.y), std::vector<png_byte>(row_bytes, 0));
  row_pointers_.resize(data_.size());
  // libpng takes a list of row addresses. They point into data_, so its rows must not be
  // reallocated before write.
  for (size_t y = 0; y < data_.size(); ++y) row_pointers_[y] = data_[y].data();
  return true;
}

// No picture buffer is made, so memory does not grow with the height; set_pixel and set_row fail
// their check in this mode.
bool Z_png_Writer::init_streaming() {
  if (!open_file()) return false;
  streaming_ = true;
  return true;
}

void Z_png_Writer::set_pixel(Z_Point pos, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Z_ASSERT(!data_.empty());
  Z_ASSERT(pos.x >= 0 && pos.x < size_.x && pos.y >= 0 && pos.y < size_.y);
  // Four bytes per pixel, so pixel 3 of a row starts at byte 12.
  png_byte* p = data_[static_cast<size_t>(pos.y)].data() + static_cast<size_t>(pos.x) * 4;
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

// Copies a whole row, so rgba must hold four bytes for each pixel of the width: 400 bytes for 100
// pixels.
void Z_png_Writer::set_row(int y, const uint8_t* rgba) {
  Z_ASSERT(!data_.empty());
  Z_ASSERT(y >= 0 && y < size_.y);
  std::memcpy(data_[static_cast<size_t>(y)].data(), rgba, static_cast<size_t>(size_.x) * 4);
}

namespace {
// The last bytes reach the disk only when the stream is flushed; a full disk shows up here.
bool flush_and_close(std::FILE*& fp) {
  bool ok = std::fflush(fp) == 0 && !std::ferror(fp);
  // fclose stands first in the condition so that it runs even after a failed flush; the stream is
  // released either way.
  ok = std::fclose(fp) == 0 && ok;
  fp = nullptr;
  return ok;
}
}  // namespace

bool Z_png_Writer::write() {
  Z_ASSERT(fp_ && png_ && info_ && !data_.empty() && !streaming_);
  // The landing point set in open_file died when that function returned, so a new one is needed
  // before libpng is called again.
  if (setjmp(png_jmpbuf(png_))) {
    std::fclose(fp_);
    fp_ = nullptr;
    z_error() << "[Z_png_Writer::write] Cannot write file [" << path_ << "] because of [" << png_message_ << "].";
    return false;
  }
  png_write_image(png_, row_pointers_.data());
  png_write_end(png_, nullptr);
  // The file is closed and fp_ is null from here on, so the picture can be written only once.
  const bool ok = flush_and_close(fp_);
  if (!ok) z_error() << "[Z_png_Writer::write] Cannot write file [" << path_ << "].";
  return ok;
}

// Takes the next count rows, packed without gaps; a count of 0 is accepted. The caller's memory is
// used only during the call.
bool Z_png_Writer::write_rows(const uint8_t* rgba, int count) {
  Z_ASSERT(png_ && info_ && streaming_);
  Z_ASSERT(count >= 0 && rows_written_ + count <= size_.y);
  if (failed_) return false;
  const size_t pitch = static_cast<size_t>(size_.x) * 4;
  // The list is a member because a local vector's destructor would be skipped by the long jump; it
  // also keeps its memory from band to band.
  band_pointers_.resize(static_cast<size_t>(count));
  // At a width of 100 the pitch is 400, so row 2 starts at byte 800. The cast is there because
  // png_write_rows takes pointers to non-const rows, though it only reads them.
  for (size_t y = 0; y < band_pointers_.size(); ++y)
    band_pointers_[y] = const_cast<png_bytep>(rgba + pitch * y);
  if (setjmp(png_jmpbuf(png_))) {
    return fail_write(true);
  }
  png_write_rows(png_, band_pointers_.data(), static_cast<png_uint_32>(count));
  rows_written_ += count;
  // A full disk or a size limit shows in the stream's error flag before the end is reached.
  if (std::ferror(fp_)) {
    return fail_write(false);
  }
  return true;
}

// Closes the file at once and sets failed_, which makes later write_rows and finish calls return
// false before they touch the closed stream. library_said tells whether png_message_ holds the
// reason; a plain stream error leaves no message there.
bool Z_png_Writer::fail_write(bool library_said) {
  std::fclose(fp_);
  fp_ = nullptr;
  failed_ = true;
  if (library_said)
    z_error() << "[Z_png_Writer::write] Cannot write file [" << path_ << "] because of [" << png_message_ << "].";
  else
    z_error() << "[Z_png_Writer::write] Cannot write file [" << path_ << "].";
  return false;
}

bool Z_png_Writer::finish() {
  Z_ASSERT(png_ && info_ && streaming_);
  if (failed_) return false;
  // Every row must have been handed over, because the end chunk written below closes the picture.
  Z_ASSERT(rows_written_ == size_.y);
  if (setjmp(png_jmpbuf(png_))) {
    return fail_write(true);
  }
  png_write_end(png_, nullptr);
  const bool ok = flush_and_close(fp_);
  failed_ = !ok;
  if (!ok) z_error() << "[Z_png_Writer::write] Cannot write file [" << path_ << "].";
  return ok;
}

namespace {
// The CRC-32 that PNG chunks carry, taken a byte at a time. The table is filled on the first call,
// and an empty input gives 0.
uint32_t crc32_of(const uint8_t* data, size_t n) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // One pass per bit, so each entry holds the finished result for a whole byte value and the
      // loop over the data needs a single lookup per byte.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// PNG stores numbers with the highest byte first: 00 00 01 2C is 256 + 44 = 300. Each byte is
// widened to unsigned before the shift, since a high byte moved up by 24 would not fit an int.
uint32_t read_be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The bit depths libpng accepts for each colour type.
bool valid_depth(uint8_t colour_type, uint8_t depth) {
  switch (colour_type) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    // Type 3 is the palette, whose indices take at most 8 bits.
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

struct File_Closer {
  std::FILE* f;
  ~File_Closer() {
    if (f) std::fclose(f);
  }
};
}  // namespace

// Reads the size without unpacking the picture. An empty result covers a file that cannot be
// opened as well as one that fails a check.
std::optional<Z_Point> png_header_size(const std::string& path) {
  static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr uint8_t iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  // libpng refuses larger pictures by default; those are left to the full load, which fails.
  static constexpr uint32_t max_side = 1000000;

  File_Closer file{std::fopen(path.c_str(), "rb")};
  if (!file.f) return std::nullopt;
  // 8 bytes of signature and the 25 of the IHDR chunk: length, type, 13 bytes of data and
  // checksum.
  uint8_t head[33];
  if (std::fread(head, 1, sizeof head, file.f) != sizeof head) return std::nullopt;
  if (std::memcmp(head, signature, 8) != 0) return std::nullopt;
  if (read_be32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) return std::nullopt;
  // The checksum covers the type and the data, 4 + 13 = 17 bytes from offset 12, and is stored
  // right behind them at 29.
  if (crc32_of(head + 12, 17) != read_be32(head + 29)) return std::nullopt;
  const uint32_t width = read_be32(head + 16);
  const uint32_t height = read_be32(head + 20);
  const uint8_t depth = head[24], colour_type = head[25];
  if (width == 0 || height == 0 || width > max_side || height > max_side) return std::nullopt;
  // PNG defines only method 0 for compression and for filtering, and 0 or 1 for interlacing.
  if (!valid_depth(colour_type, depth) || head[26] != 0 || head[27] != 0 || head[28] > 1) return std::nullopt;

  // A file cut short loses its IEND chunk; only a complete-looking file is trusted.
  uint8_t tail[12];
  // The IEND chunk has no data, so its 12 bytes are the same in every file and can be compared
  // whole. Extra bytes after it also give an empty result.
  if (std::fseek(file.f, -12, SEEK_END) != 0) return std::nullopt;
  if (std::fread(tail, 1, sizeof tail, file.f) != sizeof tail) return std::nullopt;
  if (std::memcmp(tail, iend, 12) != 0) return std::nullopt;
  return Z_Point(static_cast<int32_t>(width), static_cast<int32_t>(height));
}

struct Png_Row_Reader::State {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* fp = nullptr;
  // Copes with a half-built state, as open leaves one behind when a later step fails.
  ~State() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (fp) std::fclose(fp);
  }
};

namespace {
// The message is dropped: the reading functions only answer false.
void on_read_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_read_warning(png_structp, png_const_charp) {}

// Every libpng call lives in these frames, whose only locals are plain values, so that an error's
// long jump skips no destructor.
bool read_header(png_structp png, png_infop info, std::FILE* fp, int max_side, png_uint_32& width,
                 png_uint_32& height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, fp);
  png_read_info(png, info);
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (depth != 8 || interlace != PNG_INTERLACE_NONE) return false;
  if (colour != PNG_COLOR_TYPE_RGB_ALPHA && colour != PNG_COLOR_TYPE_RGB) return false;
  // Colour-space chunks make the picture library correct the values; such files take its path.
  if (png_get_valid(png, info, PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP | PNG_INFO_cHRM | PNG_INFO_tRNS))
    return false;
  if (width == 0 || height == 0 || width > static_cast<png_uint_32>(max_side) ||
      height > static_cast<png_uint_32>(max_side))
    return false;
  // Adds an opaque alpha byte to RGB rows, so both accepted colour types come out with four bytes
  // per pixel.
  if (colour == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // Has to follow the filler, because it fixes the row layout from the transformations requested
  // so far.
  png_read_update_info(png, info);
  return true;
}

// Each call sets its own landing point, and libpng goes on from the row where the previous call
// stopped.
bool read_rows(png_structp png, uint8_t* out, ptrdiff_t pitch, int count) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int y = 0; y < count; ++y) png_read_row(png, out + pitch * y, nullptr);
  return true;
}

// The colour premultiplied by alpha, truncated, as the picture library stores loaded pictures.
void premultiply(uint8_t* p, size_t count) {
  for (size_t i = 0; i < count; ++i, p += 4) {
    const unsigned a = p[3];
    if (a == 255) continue;
    if (a == 0) {
      p[0] = p[1] = p[2] = 0;
      continue;
    }
    // A value of 200 at alpha 128 becomes 25600 / 255 = 100, the fraction cut off.
    p[0] = static_cast<uint8_t>(p[0] * a / 255);
    p[1] = static_cast<uint8_t>(p[1] * a / 255);
    p[2] = static_cast<uint8_t>(p[2] * a / 255);
  }
}
}  // namespace

Png_Row_Reader::Png_Row_Reader() = default;
Png_Row_Reader::~Png_Row_Reader() { delete state_; }

// A reader can be opened again; the previous file is released first. size_ stays (0, 0) until the
// header is accepted, and that is how read recognises a failed open even though state_ exists.
bool Png_Row_Reader::open(const std::string& path, int max_side) {
  delete state_;
  state_ = nullptr;
  size_ = Z_Point(0, 0);
  rows_read_ = 0;
  File_Read result = File_Read::ok;
  uint64_t file_size = 0;
  const int fd = open_regular_file(path, result, file_size);
  if (fd < 0) return false;
  state_ = new State;
  // On success the stream owns the descriptor and closes it with State; on failure it still has to
  // be closed by hand.
  state_->fp = fdopen(fd, "rb");
  if (!state_->fp) {
    ::close(fd);
    return false;
  }
  state_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_read_error, on_read_warning);
  if (!state_->png) return false;
  state_->info = png_create_info_struct(state_->png);
  if (!state_->info) return false;
  png_uint_32 width = 0, height = 0;
  if (!read_header(state_->png, state_->info, state_->fp, max_side, width, height)) return false;
  size_ = Z_Point(static_cast<int>(width), static_cast<int>(height));
  return true;
}

bool Png_Row_Reader::read(uint8_t* out, ptrdiff_t pitch, int count) {
  // Comparing with the rows left, instead of adding count to rows_read_, cannot overflow for a
  // large count.
  if (!state_ || size_.x <= 0 || count < 0 || count > size_.y - rows_read_) return false;
  if (!read_rows(state_->png, out, pitch, count)) {
    // After an error the libpng state cannot go on, so the zero size makes further reads return
    // false.
    size_ = Z_Point(0, 0);
    return false;
  }
  rows_read_ += count;
  for (int y = 0; y < count; ++y) premultiply(out + pitch * y, static_cast<size_t>(size_.x));
  return true;
}

// Decodes the whole picture in one read. When that read fails, size and out have already been
// changed, so they mean something only if the result is true.
bool png_decode_premultiplied(const std::string& path, int max_side, std::vector<uint8_t>& out, Z_Point& size) {
  Png_Row_Reader reader;
  if (!reader.open(path, max_side)) return false;
  size = reader.size();
  // Widened before the multiplication, so the byte counts are not worked out in int.
  const ptrdiff_t pitch = ptrdiff_t{size.x} * 4;
  out.resize(static_cast<size_t>(pitch) * static_cast<size_t>(size.y));
  return reader.read(out.data(), pitch, size.y);
}
