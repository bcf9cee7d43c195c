// The text mode shared by the file-backed streams.
#include "data/z_stream_file.h"

#include <algorithm>

#include "core/z_text_utils.h"
#include "core/z_check.h"

// Splits text into lines of words and hands them out one by one: parse_text fills parsed_words_,
// next_line moves current_line_ onto a line and read_word pops from it, so next_line must have
// returned true before read_word is called.
void Z_Stream_File::write_text(const std::string& text) {
  Z_ASSERT(writable());
  for (char c : text) write_char(c);
}

bool Z_Stream_File::next_line() {
  // The index stops at the line count, so further calls at the end keep returning false.
  if (current_line_ < static_cast<int>(parsed_words_.size())) ++current_line_;
  return current_line_ < static_cast<int>(parsed_words_.size());
}

std::string Z_Stream_File::read_word() {
  Z_ASSERT(current_line_ >= 0);
  Z_ASSERT_AS(current_line_ < static_cast<int>(parsed_words_.size()), "current_line_ < parsed_words_.size()");
  auto& words = parsed_words_[static_cast<size_t>(current_line_)];
  if (words.empty()) return {};
  std::string word = std::move(words.back());
  words.pop_back();
  return word;
}

void Z_Stream_File::parse_text(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Trimming each word also drops the carriage return of a CR LF line end.
    auto words = split(text.substr(start, end - start), ' ');
    std::reverse(words.begin(), words.end());
    parsed_words_.push_back(std::move(words));
    // Skips the line feed itself: "a\n" has end 1 and start 2, so no empty last line follows.
    start = end + 1;
  }
}
