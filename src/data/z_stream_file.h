// Streams opened by path (local files and cloud files), with the line-and-word text mode the
// settings files use: parse_words splits every remaining line at blanks, then a reader steps
// through the lines with next_line and takes words in order with read_word.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/z_stream.h"

// The largest save, mission map, progress or cloud file a stream opens for reading; a larger one
// is refused with one line before anything is read or allocated.
inline constexpr size_t max_stream_file_bytes = size_t{256} << 20;

class Z_Stream_File : public Z_Stream {
 public:
  bool readable() const override { return readable_; }
  bool writable() const override { return writable_; }

  // True when the stream is now open in that direction; the path is UTF-8.
  virtual bool open_write(const std::string& path) = 0;
  virtual bool open_read(const std::string& path) = 0;
  // Reads the whole rest of the input as lines of blank-separated words. Does not reset what an
  // earlier call parsed.
  virtual void parse_words() = 0;

  // Writes the bytes of a text with no count (text files).
  void write_text(const std::string& text);
  // Advances to the next parsed line; false once every line has been taken.
  bool next_line();
  // The next word of the current line in reading order; the empty text once the line is used up.
  std::string read_word();

  // Each line's words, stored last word first so that taking a word is a pop from the back.
  std::vector<std::vector<std::string>> parsed_words_;
  // The line read_word takes from; -1 before the first next_line.
  int current_line_ = -1;

 protected:
  // Splits text into lines at line feeds (a last line without one still counts) and appends
  // each line's words to parsed_words_.
  void parse_text(const std::string& text);

  bool writable_ = false;
  bool readable_ = false;
};
