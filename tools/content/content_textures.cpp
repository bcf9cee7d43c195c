// The interface pictures: one placeholder per image of the image record (every frame of an
// animation, every entry of a picture list), sized by the rules in content/ui/textures.txt, and
// the definition file textures.lua that names them.
//
// Every picture has its own flat colour, a frame and, where it fits, its name, so a screenshot
// shows which picture is drawn where. Pictures of exactly 104 x 52 pixels are map overlays and are
// drawn as tile diamonds.
#include <cstdlib>
#include <map>

#include "catalogues/catalogue_tables.h"
#include "content_files.h"
#include "content_generators.h"
#include "content_image.h"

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

bool draw_picture(const std::string& path, const std::string& label, const std::string& colour_key, int width,
                  int height) {
  Canvas canvas(width, height);
  // The blocker behind dialogs and menus is stretched over the whole screen: it must let the map
  // show through, so it stays fully transparent, without frame or label.
  if (colour_key == "popup_background_invisible") return canvas.write_png(path);
  Rgba fill = colour_for(colour_key);
  if (width == 104 && height == 52) {
    canvas.framed_diamond(fill);
    canvas.centred_label(label, ink_for(fill), 14);
  } else {
    canvas.framed_rectangle(fill);
    canvas.centred_label(label, ink_for(fill), width < 16 || height < 16 ? 1 : 3);
  }
  return canvas.write_png(path);
}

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
        ok = draw_picture(sources + file, key, key, rule->width, rule->height) && ok;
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
          ok = draw_picture(sources + frame + ".png", frame, frame, rule->width, rule->height) && ok;
        }
        lua += field + "{ " + lua_quote(key + "_#.png") + ", " + std::to_string(frames) + " },\n";
        break;
      }
      case Ui_Texture_Kind::path_list: {
        lua += field + "{";
        for (int i = 1; i <= row.count; ++i) {
          std::string entry = key + "_" + std::to_string(i);
          ok = draw_picture(sources + entry + ".png", entry, entry, rule->width, rule->height) && ok;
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
  return ok && write_file(paths.out + "/ui/def/textures.lua", lua);
}

}  // namespace content
