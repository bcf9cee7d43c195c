// The text styles: every style of the style record from content/ui/fonts.txt, on fonts copied
// from the system's DejaVu family into data/ui/fonts.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "catalogues/catalogue_tables.h"
#include "content_files.h"
#include "content_generators.h"

namespace content {
namespace {

// Turns the font table into a Lua record of text styles and copies the fonts it names. write_fonts
// first checks each source line, then walks the catalogue's style rows to build the Lua text in
// their order and to collect the font files. Errors in the table are gathered so that one run
// reports them together, and output starts once there are none.
bool colour_text(const std::string& c) {
  if (c.size() != 7 && c.size() != 9) return false;
  if (c[0] != '#') return false;
  for (size_t i = 1; i < c.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(c[i]))) return false;
  return true;
}

}  // namespace

bool write_fonts(const Paths& paths) {
  std::string source = paths.source + "/content/ui/fonts.txt";
  std::vector<Table_Line> lines;
  if (!read_table(source, false, lines)) return false;

  // Holds pointers into lines, so lines must not grow or be reordered while this map is in use.
  std::map<std::string, const Table_Line*> by_key;
  bool ok = true;
  for (const auto& line : lines) {
    std::string where = source + ":" + std::to_string(line.number);
    const auto& f = line.fields;
    bool shape = f.size() >= 4 && f.size() <= 6;
    int size = shape ? std::atoi(f[2].c_str()) : 0;
    // Converting the number back to text rejects what atoi lets through, such as "12px" or "012".
    if (!shape || size <= 0 || std::to_string(size) != f[2]) {
      fail(where + ": expected a style key, a font file, a size and one to three colours");
      ok = false;
      continue;
    }
    for (size_t c = 3; c < f.size(); ++c)
      if (!colour_text(f[c])) {
        fail(where + ": " + f[c] + " is not a colour");
        ok = false;
      }
    // A line with a bad colour is still entered, so its key is not also reported as missing.
    if (!by_key.emplace(f[0], &line).second) {
      fail(where + ": " + f[0] + " is given twice");
      ok = false;
    }
  }

  std::set<std::string> font_files;
  std::string lua = lua_record_head("Text styles of the interface: font file, size, colours.", fonts_record);
  for (const auto& row : catalogue::font_style_rows) {
    auto it = by_key.find(row.key);
    if (it == by_key.end()) {
      fail(source + ": no style for " + row.key);
      ok = false;
      continue;
    }
    const auto& f = it->second->fields;
    font_files.insert(f[1]);
    lua += "  " + lua_field(row.key) + " = { " + lua_quote(f[1]) + ", " + f[2];
    for (size_t c = 3; c < f.size(); ++c) lua += ", " + lua_quote(f[c]);
    lua += " },\n";
    // Matched keys leave the map, so what remains after the loop is unknown to the catalogue.
    by_key.erase(it);
  }
  for (const auto& [key, line] : by_key) {
    fail(source + ":" + std::to_string(line->number) + ": " + key + " is not a text style");
    ok = false;
  }
  lua += lua_record_tail();
  if (!ok) return false;

  if (!make_dirs(paths.out + "/ui/def") || !make_dirs(paths.out + "/ui/fonts")) return false;
  // The fonts are copied before the Lua file that names them is written.
  for (const auto& file : font_files) {
    std::string from = paths.system_fonts + "/" + file;
    if (!std::filesystem::exists(from)) {
      fail("font " + from + " is missing (Debian package fonts-dejavu-core)");
      return false;
    }
    if (!copy_file(from, paths.out + "/ui/fonts/" + file)) return false;
  }
  return write_file(paths.out + "/ui/def/fonts.lua", lua);
}

}  // namespace content
