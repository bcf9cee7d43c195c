// The sound record and its generated sounds, from content/audio/audio.txt.
#include <cstdlib>
#include <filesystem>
#include <map>

#include "catalogues/catalogue_tables.h"
#include "content_files.h"
#include "content_generators.h"
#include "content_sound.h"

namespace content {
namespace {

// The whole text must be a number: "0.5" passes, "0.5x" stops at the x and fails. Empty text needs
// its own test, because strtof then leaves end on the terminating zero, just as after a full
// parse.
bool number_text(const std::string& s, float& value) {
  char* end = nullptr;
  value = std::strtof(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}

struct Sound {
  std::string file;
  float frequency = 0;
  float seconds = 0;
};

}  // namespace

// Works in three passes: sort the source lines by key, build the Lua record in the catalogue's
// order, then write the sounds and last the record. Bad lines and missing files only clear ok, so
// one run reports them all.
bool write_audio(const Paths& paths) {
  std::string source = paths.source + "/content/audio/audio.txt";
  std::vector<Table_Line> lines;
  if (!read_table(source, false, lines)) return false;

  // The map keeps addresses into the catalogue's table, so the loop must bind each row by
  // reference; a copy would leave dangling pointers.
  std::map<std::string, const catalogue::Audio_Row*> rows;
  for (const auto& row : catalogue::audio_rows) rows[row.key] = &row;

  std::map<std::string, std::vector<Sound>> sounds;
  std::map<std::string, std::string> numbers;
  bool ok = true;
  for (const auto& line : lines) {
    std::string where = source + ":" + std::to_string(line.number);
    const auto& f = line.fields;
    auto it = rows.find(f[0]);
    if (it == rows.end()) {
      fail(where + ": " + f[0] + " is not a property of the sound record");
      ok = false;
      continue;
    }
    if (it->second->kind == catalogue::Audio_Kind::number) {
      float v = 0;
      if (f.size() != 2 || !number_text(f[1], v) || numbers.count(f[0])) {
        fail(where + ": expected " + f[0] + " once, with a number");
        ok = false;
      } else {
        // The number is kept as its source text and goes into the record digit for digit; the
        // parsed float only checks it.
        numbers[f[0]] = f[1];
      }
      continue;
    }
    Sound s;
    // The field count is tested first, since the later tests read f[2] and f[3].
    if (f.size() != 4 || !number_text(f[2], s.frequency) || !number_text(f[3], s.seconds) || s.frequency <= 0 ||
        s.seconds <= 0 || s.seconds > 30) {
      fail(where + ": expected a key, a file, a pitch and a length up to 30 seconds");
      ok = false;
      continue;
    }
    s.file = f[1];
    auto& list = sounds[f[0]];
    if (!list.empty() && it->second->kind != catalogue::Audio_Kind::track_list) {
      fail(where + ": " + f[0] + " takes one file");
      ok = false;
    }
    list.push_back(s);
  }

  std::string lua = lua_record_head("Sounds: effect samples, music and ambience, mixing values.", audio_record);
  for (const auto& row : catalogue::audio_rows) {
    // A key without source lines gets an empty list here: an error for a sample or track, an empty
    // table for a track list. A missing number is just left out.
    const auto& list = sounds[row.key];
    switch (row.kind) {
      case catalogue::Audio_Kind::sample:
      case catalogue::Audio_Kind::track:
        if (list.size() != 1) {
          fail(source + ": no file for " + row.key);
          ok = false;
          break;
        }
        lua += "  " + lua_field(row.key) + " = " + lua_quote(list[0].file) + ",\n";
        break;
      case catalogue::Audio_Kind::track_list:
        lua += "  " + lua_field(row.key) + " = {";
        for (size_t i = 0; i < list.size(); ++i) lua += (i ? ", " : " ") + lua_quote(list[i].file);
        lua += list.empty() ? "},\n" : " },\n";
        break;
      case catalogue::Audio_Kind::number:
        if (numbers.count(row.key)) lua += "  " + lua_field(row.key) + " = " + numbers[row.key] + ",\n";
        break;
    }
  }
  lua += lua_record_tail();
  // Nothing has been written up to here, so a faulty source leaves the output folder untouched.
  if (!ok) return false;

  std::string resources = paths.out + "/audio/resources/";
  if (!make_dirs(paths.out + "/audio/def")) return false;
  for (const auto& row : catalogue::audio_rows) {
    for (const auto& s : sounds[row.key]) {
      std::string path = resources + s.file;
      // A file name may hold subfolders, so the folder is made for each sound.
      if (!make_dirs(std::filesystem::path(path).parent_path().string())) return false;
      bool written = row.kind == catalogue::Audio_Kind::sample ? write_effect_wav(path, s.frequency, s.seconds)
                                                               : write_track_wav(path, s.frequency, s.seconds);
      if (!written) return false;
    }
  }
  return write_file(paths.out + "/audio/def/audio.lua", lua);
}

}  // namespace content
