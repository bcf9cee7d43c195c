// The pictures of the content sets, the guide and the tutorial, and the monument plan files, drawn
// from content/art/pictures.txt. Every picture is a simple isometric shape in its kind's colour
// with a dark outline, so a player tells a bakery from a house, a road from a channel and land
// from water at a glance; no picture carries its name, icons and pictures of the interface carry
// pictograms and line drawings instead of text. Optionally an overview sheet per set shows every
// picture with its name.
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "content_files.h"
#include "content_generators.h"
#include "content_image.h"
#include "content_marks.h"

namespace content {
namespace {

struct Art_Set {
  std::string name;
  std::string folder;  // under the data folder, ending in "/"
  bool no_grid = false;
  bool no_carpet = false;
};

struct Drawn {
  std::string name;
  std::unique_ptr<Canvas> canvas;
};

bool parse_colour(const std::string& text, Rgba& out) {
  if (text.size() != 6) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 16);
  if (*end != '\0') return false;
  out = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
  return true;
}

// The four corners of a tile diamond whose box is [0, w) x [top, top + w / 2).
std::vector<Pt> diamond(float w, float top, float inset = 0) {
  const float h = w / 2;
  return {{w / 2, top + inset / 2}, {w - inset, top + h / 2}, {w / 2, top + h - inset / 2}, {inset, top + h / 2}};
}

// Which tile corner (0 top, 1 right, 2 bottom, 3 left) a pixel of a 104 x 52 diamond is nearest to.
int nearest_corner(float x, float y, float w, float h) {
  const float cx[4] = {w / 2, w, w / 2, 0}, cy[4] = {0, h / 2, h, h / 2};
  int best = 0;
  float best_d = 1e9f;
  for (int i = 0; i < 4; ++i) {
    const float dx = (x - cx[i]) / w, dy = (y - cy[i]) / h;
    if (dx * dx + dy * dy < best_d) best_d = dx * dx + dy * dy, best = i;
  }
  return best;
}

// A terrain tile: land with tufts, sand with dots, water with waves. A transition between two
// grounds takes the first colour, its surface's own ground, at the corners named by the bits of
// `corners` (1 top, 2 right, 4 bottom, 8 left), and the second at the others.
void terrain_tile(Canvas& c, const std::string& kind, Rgba a, Rgba b, int corners, bool grid) {
  const float w = float(c.width()), h = float(c.height());
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float d = std::fabs(px - w / 2) / (w / 2) + std::fabs(py - h / 2) / (h / 2);
      if (d > 1.0f) continue;
      const bool own = kind != "trans" || ((corners >> nearest_corner(px, py, w, h)) & 1);
      Rgba col = own ? a : b;
      if (kind == "water" || (kind == "trans" && col.b > col.r + 40)) {
        if ((y + int(3 * std::sin(x * 0.25f))) % 8 == 0) col = mix(col, Rgba{230, 240, 255, 255}, 0.6f);
      } else if ((x * 7 + y * 13) % 23 == 0) {
        col = darker(col, 0.75f);
      }
      if (grid && d > 1.0f - 2.0f / (h / 2)) col = darker(col, 0.55f);
      c.set(x, y, col);
    }
}

// Tufts of grass at the corners the pattern names (bits as for transitions), on a clear tile.
void grass_tile(Canvas& c, Rgba a, int corners) {
  const int w = c.width(), h = c.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float d = std::fabs(px - w / 2.0f) / (w / 2.0f) + std::fabs(py - h / 2.0f) / (h / 2.0f);
      if (d <= 1.0f && ((corners >> nearest_corner(px, py, float(w), float(h))) & 1) && (x / 3 + y) % 4 == 0)
        c.set(x, y, (x + y) % 3 ? a : darker(a, 0.7f));
    }
}

// A building block on its footprint: ground plate, two shaded walls, a roof and a door. Its colour
// tells it apart; its name is the interface's to show, never painted on it.
void building(Canvas& c, Rgba fill, bool carpet, bool pointed) {
  const float w = float(c.width()), h = float(c.height());
  const float top = h - w / 2;
  if (carpet) polygon(c, diamond(w, top), mix(darker(fill, 0.5f), Rgba{150, 150, 140, 255}, 0.5f));
  const float inset = w * 0.12f;
  std::vector<Pt> base = diamond(w, top, inset);
  const float wall = std::fmax(4.0f, base[0].y - (pointed ? w * 0.14f : 0.0f) - 3.0f);
  auto up = [&](Pt p) { return Pt{p.x, p.y - wall}; };
  polygon(c, {base[3], base[2], up(base[2]), up(base[3])}, darker(fill, 0.62f));
  polygon(c, {base[2], base[1], up(base[1]), up(base[2])}, darker(fill, 0.82f));
  std::vector<Pt> roof = {up(base[0]), up(base[1]), up(base[2]), up(base[3])};
  if (pointed) {
    const Pt apex{w / 2, up(base[0]).y + (up(base[2]).y - up(base[0]).y) / 2 - w * 0.12f};
    polygon(c, {roof[3], roof[2], apex}, mix(fill, Rgba{160, 40, 30, 255}, 0.5f));
    polygon(c, {roof[2], roof[1], apex}, mix(fill, Rgba{200, 70, 50, 255}, 0.5f));
  } else {
    polygon(c, roof, fill);
  }
  // The door stands in the left wall, near the front corner.
  const Pt d0{base[2].x - (base[2].x - base[3].x) * 0.35f, base[2].y - (base[2].y - base[3].y) * 0.35f};
  const float dw = std::fmax(3.0f, w * 0.06f), dh = std::fmin(wall * 0.6f, w * 0.12f + 4);
  polygon(c, {{d0.x - dw, d0.y - dw / 2}, d0, {d0.x, d0.y - dh}, {d0.x - dw, d0.y - dw / 2 - dh}},
          Rgba{60, 40, 25, 255}, false);
}

// A road, channel or pasture tile with a link drawn from its centre to each edge its digits name
// (upper-right, lower-right, lower-left, upper-left).
void linked_tile(Canvas& c, const std::string& kind, Rgba fill, const std::string& variant) {
  const float w = float(c.width()), h = float(c.height());
  const float top = h - w / 2;
  const Pt centre{w / 2, top + w / 4};
  const Pt edges[4] = {
      {w * 0.75f, top + w / 8}, {w * 0.75f, top + w * 3 / 8}, {w * 0.25f, top + w * 3 / 8}, {w * 0.25f, top + w / 8}};
  // A channel's own colour is its dry bed; water that flows in it is blue, a little darker where
  // it runs beside a dry piece, so the player sees at once which pieces get water.
  const Rgba water{40, 110, 230, 255};
  Rgba col = fill;
  if (variant.find("_water") != std::string::npos) col = mix(fill, water, 0.8f);
  if (variant.find("_wet") != std::string::npos) col = darker(mix(fill, water, 0.8f), 0.8f);
  if (kind == "pasture") {
    polygon(c, diamond(w, top), mix(fill, Rgba{255, 255, 255, 255}, 0.25f));
    for (int e = 0; e < 4; ++e)
      if (variant.size() > size_t(e) && variant[size_t(e)] == '0') {
        // A fence along the edges that have no pasture beside them.
        const std::vector<Pt> d = diamond(w, top, 2);
        const Pt a = d[size_t((e + 0) % 4)], b = d[size_t((e + 1) % 4)];
        line(c, a, b, Rgba{110, 70, 30, 255}, 2);
      }
    return;
  }
  const float plate = w * 0.3f;
  if (kind == "road") polygon(c, diamond(w, top), Rgba{120, 150, 90, 255});
  polygon(c, diamond(w, top, plate), kind == "road" ? darker(col, 0.9f) : Rgba{110, 90, 60, 255});
  const float thick = kind == "road" ? w * 0.16f : w * 0.09f;
  for (int e = 0; e < 4; ++e)
    if (variant.size() > size_t(e) && variant[size_t(e)] == '1') {
      // A band from the centre to the middle of the edge, as wide as the tile allows.
      const float dx = edges[e].x - centre.x, dy = edges[e].y - centre.y;
      const float len = std::hypot(dx, dy);
      const Pt side{-dy / len * thick / 2, dx / len * thick / 2};
      polygon(c,
              {{centre.x + side.x, centre.y + side.y},
               {edges[e].x + side.x, edges[e].y + side.y},
               {edges[e].x - side.x, edges[e].y - side.y},
               {centre.x - side.x, centre.y - side.y}},
              col, false);
    }
  disc(c, centre, thick * 0.8f, thick * 0.5f, col);
  if (kind == "bridge") {
    const bool raised = !variant.empty() && variant[0] == '1';
    line(c, {w * 0.2f, top + w / 4 - (raised ? 8 : 3)}, {w * 0.8f, top + w / 4 - (raised ? 8 : 3)},
         Rgba{140, 100, 60, 255}, 4);
  }
}

// A figure of a walker, or an animal, facing direction `dir` (0 upper-right, 1 lower-right,
// 2 lower-left, 3 upper-left), in step `step` of its run.
void figure(Canvas& c, Rgba fill, int dir, int step, bool animal) {
  const float w = float(c.width()), h = float(c.height());
  const float sx = (dir == 0 || dir == 1) ? 1.0f : -1.0f, sy = (dir == 1 || dir == 2) ? 1.0f : -1.0f;
  const float legs = (step % 2) ? 0.12f : -0.12f;
  if (animal) {
    const Pt body{w / 2, h * 0.55f};
    line(c, {body.x - w * 0.2f, body.y}, {body.x - w * (0.2f + legs), h - 2}, outline, 2);
    line(c, {body.x + w * 0.2f, body.y}, {body.x + w * (0.2f - legs), h - 2}, outline, 2);
    disc(c, body, w * 0.38f, h * 0.22f, fill);
    disc(c, {body.x + sx * w * 0.36f, body.y - h * 0.15f + sy * h * 0.05f}, w * 0.14f, h * 0.13f,
         mix(fill, Rgba{255, 255, 255, 255}, 0.3f));
    return;
  }
  const Pt hip{w / 2, h * 0.68f};
  line(c, hip, {hip.x - w * (0.15f + legs), h - 2}, outline, std::fmax(1.0f, w * 0.1f));
  line(c, hip, {hip.x + w * (0.15f - legs), h - 2}, outline, std::fmax(1.0f, w * 0.1f));
  polygon(c, {{w * 0.22f, h * 0.72f}, {w * 0.78f, h * 0.72f}, {w * 0.7f, h * 0.3f}, {w * 0.3f, h * 0.3f}}, fill);
  disc(c, {w / 2, h * 0.18f}, w * 0.22f, h * 0.13f, Rgba{236, 196, 160, 255});
  // The nose and the carried arm point the way the figure walks.
  line(c, {w / 2, h * 0.45f}, {w / 2 + sx * w * 0.42f, h * 0.45f + sy * h * 0.06f}, darker(fill, 0.5f),
       std::fmax(1.0f, w * 0.08f));
  c.set(int(w / 2 + sx * w * 0.2f), int(h * 0.18f + sy * 1), outline);
}

// A ship seen from direction index d (N, NE, E, SE, S, SW, W, NW): a hull stretched along the
// heading and a sail across it.
void ship(Canvas& c, Rgba fill, int d) {
  const float w = float(c.width()), h = float(c.height());
  const float angle = float(d) * 3.14159265f / 4;
  const float hx = std::sin(angle), hy = -std::cos(angle) * 0.5f;
  const Pt centre{w / 2, h * 0.65f};
  const float len = w * 0.42f;
  const Pt bow{centre.x + hx * len, centre.y + hy * len}, stern{centre.x - hx * len, centre.y - hy * len};
  const Pt side{-hy * w * 0.3f, hx * w * 0.15f};
  polygon(c, {bow, {centre.x + side.x, centre.y + side.y}, stern, {centre.x - side.x, centre.y - side.y}},
          Rgba{120, 80, 45, 255});
  line(c, centre, {centre.x, h * 0.1f}, outline, 2);
  polygon(c, {{centre.x, h * 0.12f}, {centre.x + w * 0.28f * (hx >= 0 ? 1 : -1), h * 0.45f}, {centre.x, h * 0.5f}},
          fill);
}

// A goods pictogram in the goods' colour, chosen by its name: an ear of wheat, a loaf, a jug, a
// fish, a heap of stones, a flame; anything else a disc.
void pictogram(Canvas& c, Rgba fill, const std::string& what) {
  const float w = float(c.width()), h = float(c.height());
  const Pt m{w / 2, h / 2};
  if (what == "wheat") {
    line(c, {m.x, h * 0.9f}, {m.x, h * 0.2f}, darker(fill, 0.6f), std::fmax(1.0f, w * 0.06f));
    for (int i = 0; i < 4; ++i) {
      const float y = h * (0.25f + 0.13f * i);
      disc(c, {m.x - w * 0.1f, y}, w * 0.1f, h * 0.07f, fill);
      disc(c, {m.x + w * 0.1f, y}, w * 0.1f, h * 0.07f, fill);
    }
  } else if (what == "bread") {
    disc(c, {m.x, m.y + h * 0.05f}, w * 0.4f, h * 0.27f, fill);
    for (int i = -1; i <= 1; ++i)
      line(c, {m.x + i * w * 0.15f - w * 0.05f, m.y - h * 0.05f}, {m.x + i * w * 0.15f + w * 0.05f, m.y + h * 0.12f},
           darker(fill, 0.6f), 1);
  } else if (what == "milk") {
    polygon(c, {{w * 0.3f, h * 0.35f}, {w * 0.7f, h * 0.35f}, {w * 0.72f, h * 0.88f}, {w * 0.28f, h * 0.88f}}, fill);
    polygon(c, {{w * 0.4f, h * 0.12f}, {w * 0.6f, h * 0.12f}, {w * 0.6f, h * 0.36f}, {w * 0.4f, h * 0.36f}}, fill);
  } else if (what == "fish") {
    disc(c, {m.x - w * 0.08f, m.y}, w * 0.3f, h * 0.18f, fill);
    polygon(c, {{w * 0.6f, m.y}, {w * 0.9f, m.y - h * 0.18f}, {w * 0.9f, m.y + h * 0.18f}}, fill);
    c.set(int(w * 0.28f), int(m.y - h * 0.04f), outline);
  } else if (what == "stone") {
    polygon(c, {{w * 0.15f, h * 0.85f}, {w * 0.2f, h * 0.55f}, {w * 0.5f, h * 0.5f}, {w * 0.55f, h * 0.85f}}, fill);
    polygon(c, {{w * 0.5f, h * 0.85f}, {w * 0.55f, h * 0.45f}, {w * 0.85f, h * 0.5f}, {w * 0.88f, h * 0.85f}},
            darker(fill, 0.85f));
    polygon(c, {{w * 0.3f, h * 0.5f}, {w * 0.38f, h * 0.2f}, {w * 0.68f, h * 0.25f}, {w * 0.65f, h * 0.5f}},
            mix(fill, Rgba{255, 255, 255, 255}, 0.2f));
  } else if (what == "faith") {
    polygon(c, {{m.x, h * 0.1f}, {w * 0.75f, h * 0.6f}, {m.x, h * 0.9f}, {w * 0.25f, h * 0.6f}}, fill);
    disc(c, {m.x, h * 0.62f}, w * 0.1f, h * 0.12f, Rgba{255, 230, 120, 255});
  } else {
    disc(c, m, w * 0.3f, h * 0.28f, fill);
  }
}

// A tree: a trunk and a round crown on its tile; a rock: a grey boulder.
void nature(Canvas& c, Rgba fill, bool tree, bool carpet) {
  const float w = float(c.width()), h = float(c.height());
  const float top = h - w / 2;
  if (carpet) polygon(c, diamond(w, top, w * 0.2f), mix(fill, Rgba{120, 150, 90, 255}, 0.7f));
  if (tree) {
    polygon(
        c, {{w * 0.46f, top + w * 0.27f}, {w * 0.54f, top + w * 0.27f}, {w * 0.54f, h * 0.45f}, {w * 0.46f, h * 0.45f}},
        Rgba{100, 70, 40, 255});
    disc(c, {w / 2, h * 0.35f}, w * 0.3f, h * 0.3f, fill);
    disc(c, {w * 0.42f, h * 0.28f}, w * 0.1f, h * 0.08f, mix(fill, Rgba{255, 255, 255, 255}, 0.25f));
  } else {
    polygon(c,
            {{w * 0.2f, top + w * 0.3f},
             {w * 0.3f, top + w * 0.05f},
             {w * 0.6f, top - w * 0.05f},
             {w * 0.8f, top + w * 0.15f},
             {w * 0.75f, top + w * 0.35f},
             {w * 0.4f, top + w * 0.4f}},
            fill);
  }
}

// A picture of the interface's own (a portrait, a mission map, an event, a page of the guide):
// its colour with a frame and a line drawing, never its name. Portraits show a figure, maps a coast,
// a river and hills, the victory a laurel, the others the pictogram of their subject.
void scene(Canvas& c, Rgba fill, const std::string& file, const std::string& label) {
  // The trade map carries the cities' names in light letters: its land is a dark one.
  if (label == "trade_map") fill = darker(fill, 0.45f);
  c.framed_rectangle(fill);
  const int w = c.width(), h = c.height();
  if (w < 24 || h < 24) return;
  const Rgba ink = mix(fill, ink_for(fill), 0.55f);
  if (file.find("portrait_") != std::string::npos) {
    // The job's badge covers the card's top-left corner: the figure stands right of it.
    draw_mark(c, Mark::person, ink, w * 2 / 5, 6, w - 4, h);
    return;
  }
  if (label == "victory") {
    draw_mark(c, Mark::laurel, ink, w / 4, h / 8, w * 3 / 4, h * 7 / 8);
    return;
  }
  const float fw = float(w), fh = float(h), t = std::fmax(2.0f, fh / 120.0f);
  const bool map = file.find("/map_") != std::string::npos || label == "valley" || label == "trade_map";
  if (map) {
    // A coast down the right, a river from the hills to the sea and a few hill marks.
    for (int i = 0; i < 6; ++i) {
      const float y0 = fh * (0.08f + 0.14f * i), y1 = y0 + fh * 0.14f;
      line(c, {fw * (0.8f + 0.05f * float(i % 2)), y0}, {fw * (0.8f + 0.05f * float((i + 1) % 2)), y1}, ink, t);
    }
    line(c, {fw * 0.2f, fh * 0.3f}, {fw * 0.45f, fh * 0.55f}, ink, t);
    line(c, {fw * 0.45f, fh * 0.55f}, {fw * 0.82f, fh * 0.62f}, ink, t);
    for (float u : {0.15f, 0.3f, 0.5f}) {
      const float y = fh * (0.78f - u * 0.3f);
      line(c, {fw * u, y}, {fw * (u + 0.05f), y - fh * 0.08f}, ink, t);
      line(c, {fw * (u + 0.05f), y - fh * 0.08f}, {fw * (u + 0.1f), y}, ink, t);
    }
    return;
  }
  // An event or a guide page whose subject has a pictogram (people, a road, coins, houses...)
  // shows it large; hills under a sun are left for the pictures without one.
  if (const Mark mark = mark_named(label); mark != Mark::none) {
    draw_mark(c, mark, ink, w / 8, h / 8, w - w / 8, h - h / 8);
    return;
  }
  ring(c, {fw * 0.78f, fh * 0.26f}, fh * 0.1f, fh * 0.1f, ink, t);
  line(c, {fw * 0.08f, fh * 0.8f}, {fw * 0.35f, fh * 0.5f}, ink, t);
  line(c, {fw * 0.35f, fh * 0.5f}, {fw * 0.55f, fh * 0.7f}, ink, t);
  line(c, {fw * 0.55f, fh * 0.7f}, {fw * 0.72f, fh * 0.56f}, ink, t);
  line(c, {fw * 0.72f, fh * 0.56f}, {fw * 0.92f, fh * 0.8f}, ink, t);
}

std::vector<std::string> variants_of(const std::string& kind) {
  std::vector<std::string> digits;
  for (int n = 0; n < 16; ++n) {
    std::string v;
    for (int b = 3; b >= 0; --b) v += ((n >> b) & 1) ? '1' : '0';
    digits.push_back(v);
  }
  if (kind == "road" || kind == "pasture") return digits;
  if (kind == "channel") {
    std::vector<std::string> all = digits;
    for (const char* suffix : {"_water", "_wet"})
      for (const std::string& v : digits) all.push_back(v + suffix);
    return all;
  }
  if (kind == "bridge") return {"0", "1", "0_water", "1_water"};
  return {};
}

std::string replace_first(std::string text, char what, const std::string& by) {
  const size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, 1, by);
  return text;
}

std::string base_name(const std::string& file) {
  const size_t slash = file.rfind('/');
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// A plan file: its owner as a stream string (int32 byte count, then the bytes).
std::string plan_bytes(const std::string& owner) {
  std::string bytes;
  const uint32_t n = uint32_t(owner.size());
  for (int i = 0; i < 4; ++i) bytes += char((n >> (8 * i)) & 0xff);
  return bytes + owner;
}

// One picture line of the source, as drawn into one set, with its sizes scaled.
struct Entry {
  size_t set = 0;
  std::vector<std::string> fields;
  std::string where;
  float scale = 1.0f;
};

}  // namespace

bool write_art(const Paths& paths) {
  const std::string source = paths.source + "/content/art/pictures.txt";
  std::vector<Table_Line> lines;
  if (!read_table(source, false, lines)) return false;
  std::vector<Art_Set> sets;
  std::vector<Entry> entries;
  for (const Table_Line& l : lines) {
    const std::string where = source + ":" + std::to_string(l.number);
    const auto& f = l.fields;
    if (f[0] == "set") {
      if (f.size() < 3) {
        fail(where + ": expected set <name> <folder> [nogrid] [nocarpet]");
        return false;
      }
      Art_Set set{f[1], f[2] + "/"};
      for (size_t i = 3; i < f.size(); ++i) {
        set.no_grid = set.no_grid || f[i] == "nogrid";
        set.no_carpet = set.no_carpet || f[i] == "nocarpet";
      }
      sets.push_back(set);
    } else if (f[0] == "redraw") {
      // redraw <set> <kinds, comma separated> [<scale>]: the pictures of those kinds of an earlier
      // set, drawn again into the current set with its own options.
      if (sets.empty() || f.size() < 3 || f.size() > 4) {
        fail(where + ": expected redraw <set> <kinds> [<scale>] after a set line");
        return false;
      }
      const std::string kinds = "," + f[2] + ",";
      const float scale = f.size() == 4 ? float(std::atof(f[3].c_str())) : 1.0f;
      std::vector<Entry> copies;
      for (const Entry& e : entries)
        if (sets[e.set].name == f[1] && kinds.find("," + e.fields[0] + ",") != std::string::npos)
          copies.push_back({sets.size() - 1, e.fields, e.where, scale});
      entries.insert(entries.end(), copies.begin(), copies.end());
    } else if (sets.empty() || f.size() < 6 || f.size() > 7) {
      fail(where + ": expected <kind> <file> <width> <height> <colour> <label> [<count>] after a set line");
      return false;
    } else {
      entries.push_back({sets.size() - 1, f, where, 1.0f});
    }
  }
  std::map<std::string, std::vector<Drawn>> drawn;
  bool ok = true;
  auto save = [&](const Art_Set& set, const std::string& file, std::unique_ptr<Canvas> canvas) {
    const std::string path = paths.out + "/" + set.folder + file;
    const size_t slash = path.rfind('/');
    ok = make_dirs(path.substr(0, slash)) && canvas->write_png(path) && ok;
    drawn[set.name].push_back({file, std::move(canvas)});
  };
  for (const Entry& entry : entries) {
    const std::string& where = entry.where;
    const auto& f = entry.fields;
    const Art_Set& set = sets[entry.set];
    const std::string& kind = f[0];
    const std::string& file = f[1];
    const int w = int(std::lround(std::atoi(f[2].c_str()) * entry.scale));
    const int h = int(std::lround(std::atoi(f[3].c_str()) * entry.scale));
    const int count = f.size() == 7 ? std::atoi(f[6].c_str()) : 1;
    Rgba a{}, b{};
    const size_t slash = f[4].find('/');
    if (!parse_colour(f[4].substr(0, slash), a) ||
        (slash != std::string::npos && !parse_colour(f[4].substr(slash + 1), b))) {
      fail(where + ": bad colour " + f[4]);
      return false;
    }
    if (kind == "plan") {
      ok = make_dirs(paths.out + "/" + set.folder + file.substr(0, file.rfind('/'))) &&
           write_file(paths.out + "/" + set.folder + file, plan_bytes(f[5])) && ok;
      continue;
    }
    if (w < 1 || h < 1 || w > 2047 || h > 2047 || count < 1) {
      fail(where + ": bad size or count");
      return false;
    }
    const std::string& label = f[5];
    if (kind == "walker" || kind == "animal") {
      if (count % 4 != 0) {
        fail(where + ": a figure needs a multiple of four frames");
        return false;
      }
      for (int n = 1; n <= count; ++n) {
        auto c = std::make_unique<Canvas>(w, h);
        figure(*c, a, (n - 1) / (count / 4), (n - 1) % (count / 4), kind == "animal");
        save(set, replace_first(file, '#', std::to_string(n)), std::move(c));
      }
    } else if (kind == "ship") {
      static const char* const sides[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
      for (int d = 0; d < 8; ++d) {
        auto c = std::make_unique<Canvas>(w, h);
        ship(*c, a, d);
        save(set, replace_first(file, '*', sides[d]), std::move(c));
      }
    } else if (kind == "road" || kind == "channel" || kind == "bridge" || kind == "pasture") {
      for (const std::string& v : variants_of(kind)) {
        auto c = std::make_unique<Canvas>(w, h);
        linked_tile(*c, kind, a, v);
        save(set, replace_first(file, '?', v), std::move(c));
      }
    } else if ((kind == "trans" || kind == "grass") && file.find('#') != std::string::npos) {
      // Numbered tiles: tile n covers the corners named by the bits of n.
      for (int n = 1; n <= count && n < 16; ++n) {
        auto c = std::make_unique<Canvas>(w, h);
        if (kind == "trans")
          terrain_tile(*c, kind, a, b, n, !set.no_grid);
        else
          grass_tile(*c, a, n);
        save(set, replace_first(file, '#', std::to_string(n)), std::move(c));
      }
    } else {
      auto c = std::make_unique<Canvas>(w, h);
      if (kind == "land" || kind == "sand" || kind == "water") {
        terrain_tile(*c, kind, a, a, 0, !set.no_grid);
      } else if (kind == "trans") {
        terrain_tile(*c, kind, a, b, count, !set.no_grid);
      } else if (kind == "grass") {
        grass_tile(*c, a, count);
      } else if (kind == "building" || kind == "house" || kind == "piece") {
        building(*c, a, !set.no_carpet, kind == "house");
      } else if (kind == "goods" && f.size() == 7) {
        // A pile on a warehouse place: as many small pictograms as units, bottom row first.
        const int size = std::min(w / 2, h / 2);
        for (int n = 0; n < count; ++n) {
          Canvas one(size, size);
          pictogram(one, a, label);
          const int x0 = (n % 2) * (w - size) + (n / 2) * size / 3, y0 = h - size - (n / 2) * size * 2 / 3;
          for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
              if (one.get(x, y).a > 0) c->set(x0 + x, y0 + y, one.get(x, y));
        }
      } else if (kind == "goods") {
        c->framed_rectangle(mix(a, Rgba{255, 255, 255, 255}, 0.75f));
        pictogram(*c, a, label);
      } else if (kind == "tree" || kind == "rock") {
        nature(*c, a, kind == "tree", !set.no_carpet);
      } else if (kind == "man") {
        figure(*c, a, 1, 0, false);
      } else if (kind == "field") {
        polygon(*c, diamond(float(w), float(h - w / 2)), a);
        for (int row = 1; row < 6; ++row)
          line(*c, {w * 0.1f + row * w * 0.08f, h - w / 2.0f + w * 0.25f - row * w * 0.04f},
               {w * 0.5f + row * w * 0.08f, h - w * 0.05f - row * w * 0.04f}, darker(a, 0.7f), 1);
      } else if (kind == "icon") {
        // A pictogram of what the icon stands for, on a disc in its colour; a building's shield
        // without a pictogram of its own shows a house.
        c->framed_rectangle(mix(a, Rgba{255, 255, 255, 255}, 0.6f));
        disc(*c, {w / 2.0f, h * 0.5f}, w * 0.36f, h * 0.36f, a);
        const Mark mark = mark_named(label) == Mark::none ? Mark::house : mark_named(label);
        draw_mark(*c, mark, ink_for(a), int(w * 0.26f), int(h * 0.26f), int(w * 0.74f), int(h * 0.74f));
      } else if (kind == "picture") {
        scene(*c, a, file, label);
      } else {
        fail(where + ": unknown kind " + kind);
        return false;
      }
      save(set, file, std::move(c));
    }
  }
  if (ok && !paths.overview.empty()) {
    ok = make_dirs(paths.overview);
    for (const auto& [name, pictures] : drawn) {
      std::vector<std::pair<std::string, const Canvas*>> sheet;
      for (const Drawn& d : pictures) sheet.push_back({base_name(d.name), d.canvas.get()});
      ok = write_overview(paths.overview + "/overview_" + name + ".png", sheet) && ok;
    }
  }
  return ok;
}

}  // namespace content
