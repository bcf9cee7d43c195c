// The four parts of the start-up content. Each reads its source table under `source` (the
// repository root) and writes under `out` (the data folder); false after printing what failed.
#pragma once

#include <string>

namespace content {

struct Paths {
  std::string source;
  std::string out;
  std::string system_fonts;
  // Where the overview sheets of the content sets go; empty: none are written.
  std::string overview;
};

bool write_locale(const Paths& paths);
bool write_textures(const Paths& paths);
bool write_fonts(const Paths& paths);
bool write_audio(const Paths& paths);
// The pictures of the content sets, the guide and the tutorial, and the monument plans.
bool write_art(const Paths& paths);

// The record names of the four definition files.
inline const char* const english_record = "::english";
inline const char* const textures_record = "::ui_textures";
inline const char* const fonts_record = "::fonts";
inline const char* const audio_record = "::audio";

}  // namespace content
