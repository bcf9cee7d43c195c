// The fixed tables of the four catalogue records (texts, text styles, sounds, interface images)
// as plain arrays. The rows themselves live in the .def files beside this header; the records,
// their loaders and the content tool all walk the same rows.
#pragma once

#include <array>
#include <cstddef>

namespace catalogue {

// Text members of a language record: member 0 names a replacement text-style file, the other 499
// are interface texts.
enum Locale_Text : int {
#define VM_LOCALE_TEXT(key) LT_##key,
#include "catalogues/locale_texts.def"
#undef VM_LOCALE_TEXT
  LT_count
};
inline constexpr int locale_text_count = LT_count;
inline constexpr int locale_interface_text_count = LT_count - 1;
inline constexpr int status_label_count = 28;

extern const std::array<const char*, locale_text_count> locale_text_keys;

// The interface texts the 28 hero-status label pairs are made from, in pair order: the first 24
// texts, then the four later statuses of a waiting carrier and farmer. The farmer's first three
// pairs run waiting, sowing, harvesting although its members run sowing, harvesting, waiting.
extern const std::array<Locale_Text, status_label_count> status_label_sources;

// Text styles.
enum Font_Style_Index : int {
#define VM_FONT_STYLE(key, scaled) FS_##key,
#include "catalogues/font_styles.def"
#undef VM_FONT_STYLE
  FS_count
};
inline constexpr int font_style_count = FS_count;

struct Font_Style_Row {
  const char* key;
  // False for the two styles whose pixel size ignores the interface scale.
  bool scaled;
};
extern const std::array<Font_Style_Row, font_style_count> font_style_rows;

// Interface images.
enum class Ui_Texture_Kind { flat, zoom, masque, path, path_list };

enum Ui_Texture_Index : int {
#define VM_UI_TEXTURE(key, kind, zoom_frames, count) UT_##key,
#include "catalogues/ui_textures.def"
#undef VM_UI_TEXTURE
  UT_count
};
inline constexpr int ui_texture_count = UT_count;

struct Ui_Texture_Row {
  const char* key;
  Ui_Texture_Kind kind;
  // Masques only: the frames are zoom textures.
  bool zoom_frames;
  // Masques: the frame count required, or -1 for any; path lists: the entry count; else -1.
  int count;
};
extern const std::array<Ui_Texture_Row, ui_texture_count> ui_texture_rows;

// The sound record.
enum class Audio_Kind { sample, track, track_list, number };

struct Audio_Row {
  const char* key;
  Audio_Kind kind;
  // Numbers only: the value kept when the file leaves the number out.
  float default_value;
};
enum Audio_Index : int {
#define VM_AUDIO_SAMPLE(key) AU_##key,
#define VM_AUDIO_TRACK(key) AU_##key,
#define VM_AUDIO_TRACK_LIST(key) AU_##key,
#define VM_AUDIO_NUMBER(key, value) AU_##key,
#include "catalogues/audio_record.def"
#undef VM_AUDIO_SAMPLE
#undef VM_AUDIO_TRACK
#undef VM_AUDIO_TRACK_LIST
#undef VM_AUDIO_NUMBER
  AU_count
};
inline constexpr int audio_row_count = AU_count;
extern const std::array<Audio_Row, audio_row_count> audio_rows;

// Counts per kind, for checks.
int ui_texture_kind_count(Ui_Texture_Kind kind);

}  // namespace catalogue
