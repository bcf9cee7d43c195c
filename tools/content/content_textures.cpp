// The interface pictures: one placeholder per image of the image record (every frame of an
// animation, every entry of a picture list), sized by the rules in content/ui/textures.txt, and
// the definition file textures.lua that names them.
//
// Each picture looks like the part of the interface it is (see content_ui_look.h), without text;
// the overview sheet overview_interface.png shows every picture beside its name.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "catalogues/catalogue_tables.h"
#include "content_files.h"
#include "content_generators.h"
#include "content_image.h"
#include "content_ui_look.h"

namespace content {
namespace {

using catalogue::Ui_Texture_Kind;

struct Size_Rule {
  std::string pattern;
  int width = 0;
  int height = 0;
  int frames = 0;  // 0: not given
  int line = 0;
};

// "*" matches any run of characters, everything else itself.
bool glob_match(const char* pattern, const char* text) {
  if (*pattern == '\0') return *text == '\0';
  if (*pattern == '*') {
    for (const char* t = text;; ++t) {
      if (glob_match(pattern + 1, t)) return true;
      if (*t == '\0') return false;
    }
  }
  return *pattern == *text && glob_match(pattern + 1, text + 1);
}

bool whole_number(const std::string& s, int& value) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || v <= 0 || v > 100000) return false;
  value = int(v);
  return true;
}

// The largest side a picture may have: at interface scale 2 a flat texture doubles, and its atlas
// cell (one pixel wider) must fit a 4096 pixel page; zoom textures go on 2048 pixel pages unscaled.
constexpr int max_side = 2047;

// Whether the catalogue holds the key: a picture with hover or pressed siblings is a button.
bool in_catalogue(const std::string& key) {
  static const std::set<std::string> keys = [] {
    std::set<std::string> all;
    for (const auto& row : catalogue::ui_texture_rows) all.insert(row.key);
    return all;
  }();
  return keys.count(key) > 0;
}

// Draws one picture and keeps it for the overview sheet. Its fill moves off any fill an earlier
// picture took, so that every picture is still found by its colour in a screenshot.
class Ui_Painter {
 public:
  explicit Ui_Painter(bool keep) : keep_(keep) {}

  bool draw(const std::string& path, const std::string& name, const std::string& key, int frame, int frames, int width,
            int height) {
    Ui_Look look = ui_look(key, frame, frames, in_catalogue);
    // A clear picture with a fill of its own (one drawn clear where its plate would stand) keeps
    // that fill's place.
    const bool filled = look.shape != Ui_Shape::clear || look.fill.a > 0;
    if (filled && look.shape != Ui_Shape::loose) look.fill = distinct(look.fill);
    auto canvas = std::make_unique<Canvas>(width, height);
    draw_ui(*canvas, look);
    const bool ok = canvas->write_png(path);
    if (keep_) drawn_.push_back({name, std::move(canvas)});
    return ok;
  }

  std::vector<std::pair<std::string, const Canvas*>> sheet() const {
    std::vector<std::pair<std::string, const Canvas*>> out;
    for (const auto& [name, canvas] : drawn_) out.push_back({name, canvas.get()});
    return out;
  }

 private:
  // The colour itself when no earlier fill lies within 2 of it on every channel (the closeness at
  // which a screenshot no longer tells two colours apart), else the nearest free colour on a grid
  // of steps of 3 round it.
  Rgba distinct(Rgba c) {
    auto taken = [this](int r, int g, int b) {
      for (const Rgba& u : used_)
        if (std::abs(u.r - r) <= 2 && std::abs(u.g - g) <= 2 && std::abs(u.b - b) <= 2) return true;
      return false;
    };
    for (int radius = 0; radius <= 12; ++radius)
      for (int dr = -radius; dr <= radius; ++dr)
        for (int dg = -radius; dg <= radius; ++dg)
          for (int db = -radius; db <= radius; ++db) {
            if (std::max({std::abs(dr), std::abs(dg), std::abs(db)}) != radius) continue;
            const int r = c.r + 3 * dr, g = c.g + 3 * dg, b = c.b + 3 * db;
            if (r < 0 || g < 0 || b < 0 || r > 255 || g > 255 || b > 255 || taken(r, g, b)) continue;
            used_.push_back({uint8_t(r), uint8_t(g), uint8_t(b), c.a});
            return used_.back();
          }
    return c;
  }

  bool keep_;
  std::vector<Rgba> used_;
  std::vector<std::pair<std::string, std::unique_ptr<Canvas>>> drawn_;
};

}  // namespace

bool write_textures(const Paths& paths) {
  std::string source = paths.source + "/content/ui/textures.txt";
  std::vector<Table_Line> lines;
  if (!read_table(source, false, lines)) return false;
  std::vector<Size_Rule> rules;
  bool ok = true;
  for (const auto& line : lines) {
    Size_Rule r;
    r.pattern = line.fields[0];
    r.line = line.number;
    bool good = (line.fields.size() == 3 || line.fields.size() == 4) && whole_number(line.fields[1], r.width) &&
                whole_number(line.fields[2], r.height) &&
                (line.fields.size() == 3 || whole_number(line.fields[3], r.frames));
    if (!good || r.width > max_side || r.height > max_side) {
      fail(source + ":" + std::to_string(line.number) + ": expected a pattern, a width and a height up to " +
           std::to_string(max_side) + ", and a frame count");
      ok = false;
      continue;
    }
    rules.push_back(r);
  }
  if (!ok) return false;

  std::string sources = paths.out + "/ui/sources/";
  if (!make_dirs(sources) || !make_dirs(paths.out + "/ui/def")) return false;

  std::vector<bool> rule_used(rules.size(), false);
  Ui_Painter painter(!paths.overview.empty());
  std::string lua = lua_record_head("Interface pictures, by the names the interface reads them with.", textures_record);
  for (const auto& row : catalogue::ui_texture_rows) {
    const std::string key = row.key;
    const Size_Rule* rule = nullptr;
    for (size_t i = 0; i < rules.size() && !rule; ++i) {
      if (glob_match(rules[i].pattern.c_str(), key.c_str())) {
        rule = &rules[i];
        rule_used[i] = true;
      }
    }
    if (!rule) {
      fail(source + ": no size for the picture " + key);
      ok = false;
      continue;
    }
    // Information markers are cut into 3 x 3 pieces when they are drawn.
    bool marker =
        key.rfind("info_", 0) == 0 && (row.kind == Ui_Texture_Kind::path || row.kind == Ui_Texture_Kind::path_list);
    if (marker && (rule->width % 3 != 0 || rule->height % 3 != 0)) {
      fail(source + ":" + std::to_string(rule->line) + ": the marker " + key + " needs sides divisible by 3");
      ok = false;
    }
    std::string field = "  " + lua_field(key) + " = ";
    switch (row.kind) {
      case Ui_Texture_Kind::flat:
      case Ui_Texture_Kind::zoom:
      case Ui_Texture_Kind::path: {
        std::string file = key + ".png";
        ok = painter.draw(sources + file, key, key, 1, 1, rule->width, rule->height) && ok;
        lua += field + lua_quote(file) + ",\n";
        break;
      }
      case Ui_Texture_Kind::masque: {
        int frames = row.count != -1 ? row.count : rule->frames;
        if (frames <= 0 || (row.count != -1 && rule->frames != 0 && rule->frames != row.count)) {
          fail(source + ":" + std::to_string(rule->line) + ": the animation " + key + " needs " +
               (row.count != -1 ? std::to_string(row.count) + " frames" : "a frame count"));
          ok = false;
          break;
        }
        for (int i = 1; i <= frames; ++i) {
          std::string frame = key + "_" + std::to_string(i);
          ok = painter.draw(sources + frame + ".png", frame, key, i, frames, rule->width, rule->height) && ok;
        }
        lua += field + "{ " + lua_quote(key + "_#.png") + ", " + std::to_string(frames) + " },\n";
        break;
      }
      case Ui_Texture_Kind::path_list: {
        lua += field + "{";
        for (int i = 1; i <= row.count; ++i) {
          std::string entry = key + "_" + std::to_string(i);
          ok = painter.draw(sources + entry + ".png", entry, entry, 1, 1, rule->width, rule->height) && ok;
          lua += (i > 1 ? ", " : " ") + lua_quote(entry + ".png");
        }
        lua += " },\n";
        break;
      }
    }
  }
  for (size_t i = 0; i < rules.size(); ++i) {
    if (!rule_used[i]) {
      fail(source + ":" + std::to_string(rules[i].line) + ": the pattern " + rules[i].pattern + " matches no picture");
      ok = false;
    }
  }
  lua += lua_record_tail();
  if (ok && !paths.overview.empty())
    ok = make_dirs(paths.overview) && write_overview(paths.overview + "/overview_interface.png", painter.sheet());
  return ok && write_file(paths.out + "/ui/def/textures.lua", lua);
}

}  // namespace content
