// The start-up steps of the content singleton that load the catalogue records: the languages and
// the choice of the current one, the text styles, the sound record with its samples, the log of
// texts the current language lacks, and the hand-over of those records to the toolkit.
#include <allegro5/allegro.h>

#include "catalogues/a_audio.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/ui_assets_handover.h"
#include "sets/game_data.h"
#include "data/z_file_device.h"
#include "data/z_stream_local.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_var.h"

namespace {

// The pointers are borrowed: system.atoms_ keeps ownership. They come out in the order of atoms_,
// which choose_languages relies on.
template <class T>
std::vector<T*> records_of(const Z_Atom_System& system) {
  std::vector<T*> out;
  for (const auto& a : system.atoms_)
    if (a->atom_inherits(T::type_id)) out.push_back(static_cast<T*>(a.get()));
  return out;
}

// Language names and the style file a language names become paths: only a plain file name of
// letters, digits, '_', '-' and '.' that does not start with a dot is used.
bool plain_file_name(const std::string& name) {
  // The empty test has to come first, because front() on an empty string is undefined. Refusing a
  // leading dot also rules out "." and "..".
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool file_exists(const std::string& path) { return al_filename_exists(path.c_str()); }

std::string language_file(const std::string& language) { return A_Locale::locale_folder + language + ".lua"; }

}  // namespace

// Rebuilds the list from the folder's ".lua" files, so a second call does not double the entries.
// A folder without such files gives an empty list and still returns true.
bool Game_Data::find_languages() {
  languages_.clear();
  for (const std::string& path : Z_Stream_Local::files_in_dir(A_Locale::locale_folder)) {
    std::string stem = stem_if_extension(path, "lua");
    if (!stem.empty()) languages_.push_back(std::move(stem));
  }
  return true;
}

bool Game_Data::load_languages() {
  const std::string& chosen = v_lang.value_;
  // The name is checked before it becomes part of a path; && keeps a refused name from reaching
  // the file system.
  const bool chosen_ok = plain_file_name(chosen) && file_exists(language_file(chosen));
  const bool fallback_ok = file_exists(language_file(A_Locale::default_language));
  bool result = true;
  // The chosen language is loaded before the default one, because choose_languages takes the first
  // record as the current language and the second as the fallback.
  if (chosen_ok) result = atom_system_.load_atom<A_Locale>(language_file(chosen));
  // When the default language is also the chosen one it is loaded only once, which leaves a single
  // record. If neither file exists, nothing is loaded and the result stays true; choose_languages
  // then supplies an empty record.
  if (fallback_ok && chosen != A_Locale::default_language)
    result = atom_system_.load_atom<A_Locale>(language_file(A_Locale::default_language)) && result;
  return result;
}

void Game_Data::choose_languages() {
  std::vector<A_Locale*> locales = records_of<A_Locale>(atom_system_);
  locale_ = nullptr;
  default_locale_ = nullptr;
  if (locales.size() == 2) {
    locale_ = locales[0];
    default_locale_ = locales[1];
    return;
  }
  // With one record there is no separate fallback, so default_locale_ stays null.
  if (locales.size() == 1) {
    locale_ = locales[0];
    return;
  }
  // No language file could be loaded: the interface shows every text as its key.
  atom_system_.add_atom<A_Locale>(A_Locale::empty_locale_name);
  // The list was taken before the empty record was added, so it has to be collected again.
  locales = records_of<A_Locale>(atom_system_);
  Z_ASSERT(!locales.empty());
  locale_ = locales[0];
}

bool Game_Data::load_fonts(bool ok_so_far) {
  std::string file = A_Font::default_file;
  // The override is read from the current language, so choose_languages has to run before this
  // step for it to take effect.
  const std::string override_name = locale_ ? locale_->font_def_override : std::string();
  if (!override_name.empty()) {
    const std::string path = A_Font::def_folder + override_name;
    // A refused or absent override is logged but does not fail the step; the default file is
    // loaded instead.
    if (plain_file_name(override_name) && file_exists(path)) {
      file = override_name;
    } else {
      z_error() << "[Game_Data::init] Font def override '" + path + "' does not exists. Using the default one...";
    }
  }
  const bool loaded = atom_system_.load_atom<A_Font>(A_Font::def_folder + file);
  // The file is loaded even after an earlier failure, but font_atom_ is set only when all went
  // well so far. The return value covers this load alone.
  if (loaded && ok_so_far) {
    std::vector<A_Font*> fonts = records_of<A_Font>(atom_system_);
    Z_ASSERT_AS(!fonts.empty(), "! font_atoms.empty()");
    font_atom_ = fonts.front();
  }
  return loaded;
}

bool Game_Data::load_audio(bool ok_so_far) {
  const bool loaded = atom_system_.load_atom<A_Audio>(A_Audio::def_file);
  if (loaded && ok_so_far) {
    std::vector<A_Audio*> sounds = records_of<A_Audio>(atom_system_);
    Z_ASSERT_AS(!sounds.empty(), "! audio_atoms.empty()");
    audio_atom_ = sounds.front();
    if (set_audio_params_) set_audio_params_(audio_atom_->mix_params(), audio_atom_->tracks());
  }
  return loaded;
}

void Game_Data::log_missing_locale_keys() {
  // locale_ must be set because its name heads the log.
  if (v_locale_verbose.int_value_ == 0 || missing_locale_keys_.empty() || !locale_) return;
  z_error() << "[Game_Data::init] Missing localization for general strings, atom: " + locale_->short_name() + ":";
  for (const std::string& key : missing_locale_keys_) z_error() << key;
  z_message();
}

std::string Game_Data::locale_dynamic_text(const std::string& key) {
  return locale_ ? locale_->dynamic_text(key) : key;
}

int32_t Game_Data::add_audio_sample(const std::string& path) {
  auto sample = std::make_unique<Z_Sample>();
  // An unset audio_ready_ callback counts as audio not being ready.
  sample->load(path, audio_ready_ && audio_ready_());
  audio_samples_.push_back(std::move(sample));
  // The id is the sample's index, so the first one gets 0. The slot is taken whatever load did.
  return static_cast<int32_t>(audio_samples_.size()) - 1;
}

Z_Sample* Game_Data::audio_sample(int32_t sid) {
  Z_ASSERT_AS(sid >= 0 && static_cast<size_t>(sid) < audio_samples_.size(), "sid < audio_samples_.size()");
  return audio_samples_[static_cast<size_t>(sid)].get();
}

bool Game_Data::audio_stream_exists(const std::string& path) {
  // The leading :: picks the free function; without it the name would find this member.
  return ::audio_stream_exists(path, audio_ready_ && audio_ready_());
}

// ---- Hand-over to the toolkit ----

void hand_over_ui_assets(Game_Data& data) {
  // Both stay null when there is no sound record, and are handed over like that.
  const Z_Sample* hover = nullptr;
  const Z_Sample* release = nullptr;
  if (const A_Audio* audio = data.audio_atom_) {
    // audio_sample asserts the id's range, so the record must hold ids that add_audio_sample
    // returned.
    hover = data.audio_sample(audio->hover_generic_);
    release = data.audio_sample(audio->release_generic_);
  }
  hand_over_ui_assets(data.ui_texture_atom_, data.font_atom_, data.locale_, hover, release);
}
