// What the catalogue records (language, text styles, sounds, interface images) need from the
// content that owns them: the current and default language, the text-style record, the
// missing-text list, the font cache, the sample table and the start-up picture tables. The content
// singleton installs itself as the host while it lives; tests install a small host of their own.
#pragma once

#include <cstdint>
#include <string>

class A_Font;
class A_Locale;
struct Lua_Frame_Range;
struct Ui_Masque;
struct Z_Font_Cache;

class Catalogue_Host {
 public:
  virtual ~Catalogue_Host() = default;

  // The language the player chose, and the default one (null when only one language is loaded).
  virtual const A_Locale* current_locale() const = 0;
  virtual const A_Locale* default_locale() const = 0;
  // The text-style record; null while it is not loaded (or failed to load).
  virtual const A_Font* font_record() const = 0;
  // Notes an interface or dynamic text that a language lacks; each key is kept once.
  virtual void add_missing_text(const std::string& key) = 0;

  // Every font opened so far; the text styles borrow their handles from it.
  virtual Z_Font_Cache& font_cache() = 0;
  // Loads a sample into the content's sample table and returns its id; a sample that cannot be
  // loaded is logged and still gets an id.
  virtual int32_t add_audio_sample(const std::string& path) = 0;
  // Whether a music file opens as an audio stream.
  virtual bool audio_stream_exists(const std::string& path) = 0;

  // The interface-image record's pictures go to the start-up tables. Registration never loads a
  // picture; each returns -1 after logging when it cannot be read.
  virtual int32_t meta_zoom_texture(const std::string& path) = 0;
  virtual int32_t meta_flat_texture(const std::string& path) = 0;
  // Whether the picture at a path can be read.
  virtual bool test_texture(const std::string& path) = 0;
  // An animation's frames in the start-up zoom or flat table: its index in the animation table,
  // or -1 after a definition error was reported for the record.
  virtual int32_t load_ui_source(const Lua_Frame_Range& range, bool zoom, const std::string& record,
                                 const std::string& key) = 0;
  // An animation by the index load_ui_source gave.
  virtual const Ui_Masque& table_record(int32_t id) const = 0;
};

// The installed host, or null.
Catalogue_Host* catalogue_host();
// Installs a host (null to remove it); returns the one installed before.
Catalogue_Host* set_catalogue_host(Catalogue_Host* host);

// Makes the language, text-style, sound and interface-image record classes known to the definition
// loaders.
void register_catalogue_classes();
