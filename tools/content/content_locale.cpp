// The English language file: every interface text from content/locale/english.txt, in the order
// of the language record's members, with no text-style override, and the dynamic texts of the
// guides and tutorial pages from content/locale/english_dynamic.txt. Every other
// content/locale/<language>.txt becomes a language file of the texts it gives; the game fills
// the rest from English.
#include <algorithm>
#include <filesystem>
#include <map>

#include "catalogues/catalogue_tables.h"
#include "content_files.h"
#include "content_generators.h"

namespace content {
namespace {

// "\n" stands for a line break and "\\" for a backslash; anything else is kept.
std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both characters of a pair are consumed together, so two backslashes and an "n" give one
    // backslash and an "n", not a line break. A single backslash at the end of the text is kept.
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
      out += text[i + 1] == 'n' ? '\n' : '\\';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// One partial language: the keys it gives, each once, all known interface texts.
bool write_other_language(const Paths& paths, const std::string& source, const std::string& language) {
  // Unlike the interface texts in write_locale, this stops at the first bad line. Missing keys are
  // no error here.
  std::vector<Table_Line> lines;
  if (!read_table(source, true, lines)) return false;
  std::map<std::string, int> index;
  for (int i = 0; i < catalogue::locale_text_count; ++i) index[catalogue::locale_text_keys[i]] = i;
  // Keyed by catalogue index, so the output follows the catalogue's order however the source lines
  // are arranged.
  std::map<int, std::string> texts;
  for (const auto& line : lines) {
    std::string where = source + ":" + std::to_string(line.number);
    if (line.fields.size() != 2 || line.fields[1].empty()) {
      fail(where + ": expected a key, a tab and a text");
      return false;
    }
    auto it = index.find(line.fields[0]);
    // The font override is a known key but not a text that a language file may give, so it is
    // refused like an unknown one.
    if (it == index.end() || it->second == catalogue::LT_font_def_override) {
      fail(where + ": unknown interface text " + line.fields[0]);
      return false;
    }
    if (!texts.emplace(it->second, unescape(line.fields[1])).second) {
      fail(where + ": " + line.fields[0] + " is given twice");
      return false;
    }
  }
  // The language name is the stem of the source file. It becomes both the record name and the
  // output file name: "german" gives "::german" and german.lua.
  std::string lua =
      lua_record_head("Interface texts of " + language + "; the others come from English.", "::" + language);
  for (const auto& [i, text] : texts)
    lua += "  " + lua_field(catalogue::locale_text_keys[i]) + " = " + lua_quote(text) + ",\n";
  lua += lua_record_tail();
  // Relies on the locale folder, which write_locale creates before it calls this.
  return write_file(paths.out + "/locale/" + language + ".lua", lua);
}

}  // namespace

// Works in three stages: the interface texts are checked against the catalogue, the dynamic texts
// are appended to the same record and english.lua is written, and then the other languages follow.
// A failure in the English sources ends the run before any language file is written.
bool write_locale(const Paths& paths) {
  std::string source = paths.source + "/content/locale/english.txt";
  std::vector<Table_Line> lines;
  if (!read_table(source, true, lines)) return false;

  std::map<std::string, int> index;
  for (int i = 0; i < catalogue::locale_text_count; ++i) index[catalogue::locale_text_keys[i]] = i;

  std::vector<std::string> texts(catalogue::locale_text_count);
  // Kept apart from texts so that a repeated key can be told from a first one.
  std::vector<bool> given(catalogue::locale_text_count, false);
  bool ok = true;
  // Errors are collected rather than returned at once, so one run lists the problems of the whole
  // file.
  for (const auto& line : lines) {
    std::string where = source + ":" + std::to_string(line.number);
    if (line.fields.size() != 2) {
      fail(where + ": expected a key, a tab and a text");
      ok = false;
      continue;
    }
    auto it = index.find(line.fields[0]);
    if (it == index.end() || it->second == catalogue::LT_font_def_override) {
      fail(where + ": unknown interface text " + line.fields[0]);
      ok = false;
    } else if (given[it->second]) {
      fail(where + ": " + line.fields[0] + " is given twice");
      ok = false;
    } else if (line.fields[1].empty()) {
      fail(where + ": " + line.fields[0] + " has no text");
      ok = false;
    } else {
      given[it->second] = true;
      texts[it->second] = unescape(line.fields[1]);
    }
  }
  // Starts just past the font override, which the loop above refuses and which therefore must not
  // be demanded here.
  for (int i = catalogue::LT_font_def_override + 1; i < catalogue::locale_text_count; ++i) {
    if (!given[i]) {
      fail(source + ": no text for " + catalogue::locale_text_keys[i]);
      ok = false;
    }
  }
  if (!ok) return false;

  std::string lua = lua_record_head("English interface texts.", english_record);
  for (int i = catalogue::LT_font_def_override + 1; i < catalogue::locale_text_count; ++i)
    lua += "  " + lua_field(catalogue::locale_text_keys[i]) + " = " + lua_quote(texts[i]) + ",\n";
  // The texts of the guides and tutorial pages, looked up by key when those files load.
  std::string dynamic_source = paths.source + "/content/locale/english_dynamic.txt";
  std::vector<Table_Line> dynamic_lines;
  if (!read_table(dynamic_source, true, dynamic_lines)) return false;
  std::map<std::string, bool> dynamic_seen;
  // The dynamic texts form a list of key and text pairs in source order, not named fields, so
  // their keys go through lua_quote instead of lua_field.
  lua += "  dynamic = {\n";
  for (const auto& line : dynamic_lines) {
    std::string where = dynamic_source + ":" + std::to_string(line.number);
    if (line.fields.size() != 2 || line.fields[1].empty()) {
      fail(where + ": expected a key, a tab and a text");
      return false;
    }
    // Looking up a new key inserts it as false, so the test passes the first time and catches the
    // second.
    if (dynamic_seen[line.fields[0]]) {
      fail(where + ": " + line.fields[0] + " is given twice");
      return false;
    }
    dynamic_seen[line.fields[0]] = true;
    lua += "    { " + lua_quote(line.fields[0]) + ", " + lua_quote(unescape(line.fields[1])) + " },\n";
  }
  lua += "  },\n";
  lua += lua_record_tail();
  if (!make_dirs(paths.out + "/locale") || !write_file(paths.out + "/locale/english.lua", lua)) return false;

  std::vector<std::filesystem::path> others;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(paths.source + "/content/locale", error)) {
    const std::string stem = entry.path().stem().string();
    // The two English sources are already handled above; treating them as partial languages would
    // overwrite english.lua or reject the dynamic keys.
    if (entry.path().extension() == ".txt" && stem != "english" && stem != "english_dynamic")
      others.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the order of work and of messages repeatable.
  std::sort(others.begin(), others.end());
  // The first language that fails ends the loop, but files written before it remain.
  for (const auto& path : others)
    if (!write_other_language(paths, path.string(), path.stem().string())) return false;
  return true;
}

}  // namespace content
