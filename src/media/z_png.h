// PNG files: the RGBA writer behind atlas dumps and screenshots, and the header reader that learns
// a picture's size without decoding it.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/z_point.h"

// Writes one 8-bit RGBA PNG file. Used once, in one of two ways: construct, init, set every pixel
// (or row), write, which holds the whole picture in memory; or construct, init_streaming, hand
// over the finished rows top to bottom in bands (write_rows), finish, which holds no picture at
// all. Both give the same file for the same pixels.
// libpng reports errors by a long jump; every function that calls libpng arms its own jump
// target, so a failure never jumps into a frame that has returned.
class Z_png_Writer {
 public:
  Z_png_Writer(const std::string& path, Z_Point size);
  virtual ~Z_png_Writer();
  Z_png_Writer(const Z_png_Writer&) = delete;
  Z_png_Writer& operator=(const Z_png_Writer&) = delete;

  // Opens the file and prepares libpng and the row buffers; false after one error line.
  bool init();
  // Stores one pixel; init must have succeeded and the position lie inside the picture.
  void set_pixel(Z_Point pos, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  // Copies a whole row of size.x RGBA pixels (4 bytes each, in r, g, b, a order).
  void set_row(int y, const uint8_t* rgba);
  // Writes the rows, ends the file and closes it; false after one error line when libpng or the
  // file system fails (a full disk included).
  bool write();

  // Opens the file and prepares libpng without row buffers; false after one error line.
  bool init_streaming();
  // Writes the next count rows of size.x RGBA pixels each, stored one after the other; false after
  // one error line when libpng or the file system fails. After a failure nothing more is written.
  bool write_rows(const uint8_t* rgba, int count);
  // Ends the file and closes it once every row was written; false after one error line.
  bool finish();
  // Rows handed over so far in the streaming use.
  int rows_written() const { return rows_written_; }

  const std::string& path() const { return path_; }
  Z_Point size() const { return size_; }

 private:
  static void on_png_error(png_structp png, png_const_charp message);
  static void on_png_warning(png_structp png, png_const_charp message);
  // The common start of both uses: the file, libpng, the header.
  bool open_file();
  // A streamed write that failed: the file is closed, later writes do nothing, and the line says
  // why (with the library's message when it raised the error). Always false.
  bool fail_write(bool library_said);

  std::string path_;
  Z_Point size_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  std::FILE* fp_ = nullptr;
  std::vector<std::vector<png_byte>> data_;
  std::vector<png_bytep> row_pointers_;
  std::string png_message_;
  bool streaming_ = false;
  bool failed_ = false;
  int rows_written_ = 0;
  std::vector<png_bytep> band_pointers_;
};

// The size stored in a PNG file's header, or nothing when the file is not a PNG whose header can
// be trusted: it must start with the signature and a well-formed IHDR chunk (checksum included)
// and end with an IEND chunk, so that a truncated file is left to a full load.
std::optional<Z_Point> png_header_size(const std::string& path);

// Decodes an 8-bit RGB or RGBA PNG file, stored without interlacing or colour-space chunks, into
// RGBA bytes with the colour premultiplied by alpha (truncated, as the picture library stores
// loaded pictures), so that its rows can be copied as they are into a page. False, without a log
// line, for anything else (a missing or irregular file, another pixel layout, a side beyond
// max_side, damaged data): the caller then takes the library's own load, which reports.
bool png_decode_premultiplied(const std::string& path, int max_side, std::vector<uint8_t>& out, Z_Point& size);

// The same decoding a band of rows at a time, so that a large picture never needs a buffer of its
// whole size: open reads the header (false, without a log line, for what png_decode_premultiplied
// refuses), then read hands over the next rows, top to bottom.
class Png_Row_Reader {
 public:
  Png_Row_Reader();
  ~Png_Row_Reader();
  Png_Row_Reader(const Png_Row_Reader&) = delete;
  Png_Row_Reader& operator=(const Png_Row_Reader&) = delete;

  bool open(const std::string& path, int max_side);
  Z_Point size() const { return size_; }
  // Writes the next count rows of size().x premultiplied RGBA pixels, pitch bytes apart; false when
  // the file's data is damaged or no rows are left.
  bool read(uint8_t* out, ptrdiff_t pitch, int count);

 private:
  struct State;
  State* state_ = nullptr;
  Z_Point size_;
  int rows_read_ = 0;
};
