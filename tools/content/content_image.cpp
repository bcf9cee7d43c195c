// Placeholder drawing and PNG output. The lettering is a 5 x 7 pixel font of the characters that
// picture names use, so the tool needs no font library and no display.
#include "content_image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>

#include "content_files.h"

namespace content {
namespace {

// Draws simple pictures into an RGBA pixel buffer and moves them to and from PNG files. Shapes and
// lettering reach the buffer through Canvas::set, which drops pixels outside the picture, so the
// drawing code can run over the edges without checks of its own. Text is measured in unscaled font
// pixels by text_width and break_label, then enlarged by a whole factor in draw_glyphs.
// write_overview combines these parts: it lays out finished canvases, blends them onto a sheet,
// labels them and saves the result.
constexpr int glyph_w = 5;
constexpr int glyph_h = 7;
// A letter cell is the glyph plus one blank column; line_h likewise adds two blank rows to the
// glyph height.
constexpr int advance = 6;
constexpr int line_h = 9;

struct Glyph {
  char c;
  const char* rows[glyph_h];
};

const Glyph glyphs[] = {
    {'a', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'b', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'c', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'d', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'e', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'f', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'g', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'h', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'i', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'j', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'k', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'l', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'m', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'n', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'o', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'p', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'r', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'s', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'t', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'u', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'v', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'w', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'x', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
};

// Capitals share the glyphs of the small letters. A null result means the character has no glyph,
// and draw_glyphs then leaves a gap of one cell.
const Glyph* glyph_of(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const auto& g : glyphs)
    if (g.c == c) return &g;
  return nullptr;
}

// The last letter has no blank column after it, hence the -1: three letters take 3 * 6 - 1 = 17
// pixels.
int text_width(const std::string& s) { return s.empty() ? 0 : static_cast<int>(s.size()) * advance - 1; }

// Greedy line breaking between words; an underscore in a label stands for the space between two
// words, since the picture list splits its lines at spaces. An empty result when a single word is
// too wide.
std::vector<std::string> break_label(const std::string& label, int max_width) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '_') {
      // Leading, trailing and doubled underscores yield no empty words. A label of nothing but
      // underscores gives no lines, which label_in treats as not fitting.
      if (i > start) pieces.push_back(label.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start < label.size()) pieces.push_back(label.substr(start));
  std::vector<std::string> lines;
  for (const auto& p : pieces) {
    if (!lines.empty() && text_width(lines.back() + " " + p) <= max_width) {
      lines.back() += " " + p;
    } else {
      // A word is not split. The empty result makes label_in try the next smaller scale, where the
      // same box holds more font pixels.
      if (text_width(p) > max_width) return {};
      lines.push_back(p);
    }
  }
  return lines;
}

// libpng reports errors by a long jump back into this function, which holds no C++ objects.
bool encode_png(png_structp png, png_infop info, std::FILE* f, int width, int height, const uint8_t* pixels) {
  // A libpng error in the calls below lands here with a nonzero value, and the caller then does
  // the clean-up.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  // Level 1 is the fastest compression, at the price of larger files.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(pixels + size_t(y) * width * 4));
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

// All bytes start at zero, so a new canvas is fully transparent. The size is computed in size_t,
// since width * height * 4 could overflow an int.
Canvas::Canvas(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height * 4, 0) {}

void Canvas::set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Pixels are stored row by row, four bytes each. The new colour replaces the old one along with
  // its alpha; nothing is blended here.
  uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Canvas::framed_rectangle(Rgba fill) {
  // Small pictures get a thinner frame so that some of the fill stays visible: 10 x 10 has a frame
  // of 1, 12 x 12 a frame of 2.
  int frame = (width_ < 12 || height_ < 12) ? 1 : 2;
  Rgba edge = darker(fill, 0.5f);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      bool border = x < frame || y < frame || x >= width_ - frame || y >= height_ - frame;
      set(x, y, border ? edge : fill);
    }
}

void Canvas::framed_diamond(Rgba fill) {
  Rgba edge = darker(fill, 0.5f);
  float cx = width_ / 2.0f, cy = height_ / 2.0f;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      // The distance is 0 at the centre and 1 on the diamond's edge, measured at the pixel's
      // middle. On a 64 x 32 canvas cy is 16, so the frame begins at 1 - 2 / 16 = 0.875.
      float d = std::fabs(x + 0.5f - cx) / cx + std::fabs(y + 0.5f - cy) / cy;
      if (d > 1.0f) continue;
      // About two pixels of frame along the slanted edges.
      bool border = d > 1.0f - 2.0f / cy;
      Rgba c = border ? edge : fill;
      // The inside is left partly see-through, while the frame is opaque.
      c.a = border ? 255 : 160;
      set(x, y, c);
    }
}

bool Canvas::label_in(const std::string& label, Rgba ink, int x0, int y0, int x1, int y1, int max_scale) {
  const int box_w = x1 - x0, box_h = y1 - y0;
  // Large pictures get larger lettering, up to four times, as long as it stays a modest part of
  // the picture.
  for (int scale = std::min(4, max_scale); scale >= 1; --scale) {
    // The test uses the height of the whole picture, not of the box: scale 2 needs 56 pixels,
    // scale 3 needs 84 and scale 4 needs 112.
    if (scale > 1 && glyph_h * scale * 4 > height_) continue;
    // The room is counted in font pixels, so breaking and measuring work the same at each scale. A
    // box 40 wide at scale 1 breaks "wheat_farm" into two lines, as 59 pixels are too wide but 29
    // and 23 fit.
    int room_w = box_w / scale;
    int room_h = box_h / scale;
    if (room_w < glyph_w || room_h < glyph_h) continue;
    std::vector<std::string> lines = break_label(label, room_w);
    if (lines.empty()) continue;
    // The gap below the last line does not count: two lines take 2 * 9 - 2 = 16 rows.
    int block_h = static_cast<int>(lines.size()) * line_h - (line_h - glyph_h);
    if (block_h > room_h) continue;
    int top = y0 + (box_h - block_h * scale) / 2;
    for (size_t l = 0; l < lines.size(); ++l) {
      int left = x0 + (box_w - text_width(lines[l]) * scale) / 2;
      draw_glyphs(lines[l], ink, left, top + (int(l) * line_h) * scale, scale);
    }
    return true;
  }
  return false;
}

bool Canvas::title_in(const std::string& text, Rgba ink, Rgba shadow, int x0, int y0, int x1, int y1) {
  // The extra column and row leave room for the shadow. "guide" measures 30 x 8, so a box of 300 x
  // 100 gives min(10, 12) = 10 as the scale.
  const int w = text_width(text) + 1, h = glyph_h + 1;
  const int scale = std::min((x1 - x0) / std::max(w, 1), (y1 - y0) / h);
  if (scale < 1) return false;
  // The letters are centred without their shadow, which then falls into the reserved space.
  const int left = x0 + (x1 - x0 - text_width(text) * scale) / 2;
  const int top = y0 + (y1 - y0 - glyph_h * scale) / 2;
  const int drop = std::max(1, scale / 3);
  const int letters = letters_drawn_;
  // The shadow has to come first, because the letters drawn later overwrite it where the two
  // overlap.
  draw_glyphs(text, shadow, left + drop, top + drop, scale);
  // The shadow repeats the letters: they count once.
  letters_drawn_ = letters;
  draw_glyphs(text, ink, left, top, scale);
  return true;
}

void Canvas::draw_glyphs(const std::string& text, Rgba ink, int left, int top, int scale) {
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph* g = glyph_of(text[i]);
    if (!g) continue;
    // Characters without a glyph, such as spaces, are not counted.
    ++letters_drawn_;
    // Each font pixel becomes a square of scale x scale; dividing by scale finds the font pixel
    // that a picture pixel belongs to.
    for (int gy = 0; gy < glyph_h * scale; ++gy)
      for (int gx = 0; gx < glyph_w * scale; ++gx)
        if (g->rows[gy / scale][gx / scale] == '#') set(left + (int(i) * advance) * scale + gx, top + gy, ink);
  }
}

Rgba Canvas::get(int x, int y) const {
  // Reading outside the picture gives transparent black.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool Canvas::write_png(const std::string& path) const {
  std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    fail("cannot write " + tmp);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // encode_png runs only with both libpng structures in place, and its failure comes back as a
  // result, so the structures are released and the file closed on that path too.
  bool ok = png && info && encode_png(png, info, f, width_, height_, pixels_.data());
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  // Closing writes out the remaining buffered bytes, so a full disk may show up only here. It must
  // come before the rename.
  if (std::fclose(f) != 0) ok = false;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    fail("cannot write " + path);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

Canvas Canvas::read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return Canvas(0, 0);
  // Asking for this format makes libpng convert other kinds of PNG, such as palette or grey ones,
  // to the four-byte layout of pixels_.
  image.format = PNG_FORMAT_RGBA;
  // The limit is checked before the pixel buffer is allocated; at 16384 x 16384 the buffer takes 1
  // GiB.
  if (image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    return Canvas(0, 0);
  }
  Canvas canvas(int(image.width), int(image.height));
  // A row stride of 0 means tightly packed rows, which matches the canvas.
  if (!png_image_finish_read(&image, nullptr, canvas.pixels_.data(), 0, nullptr)) {
    png_image_free(&image);
    return Canvas(0, 0);
  }
  return canvas;
}

Rgba mix(Rgba a, Rgba b, float t) {
  // t runs from 0 for a to 1 for b. The difference is taken in int, so it may be negative: from
  // 235 to 0 at 0.5 gives 117.5, rounded to 118.
  auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

void polygon(Canvas& c, const std::vector<Pt>& pts, Rgba fill, bool edge) {
  // The bounds start inverted, so an empty point list leaves both pixel loops without a pass.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const Pt& p : pts) {
    x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y);
    x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
  }
  const size_t n = pts.size();
  for (int y = int(std::floor(y0)); y <= int(std::ceil(y1)); ++y)
    for (int x = int(std::floor(x0)); x <= int(std::ceil(x1)); ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      bool inside = true, near_edge = false;
      float sign = 0;
      for (size_t i = 0; i < n && inside; ++i) {
        const Pt a = pts[i], b = pts[(i + 1) % n];
        // The sign tells on which side of the edge the pixel's middle lies. A pixel is inside when
        // no two edges disagree, so the points may run in either direction. A value of 0 lies on
        // the edge's line and rules nothing out.
        const float cross = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        // The cross product divided by the edge length is the distance to the edge's line in
        // pixels. Repeated points give a length of 0 and are skipped.
        if (len > 0 && std::fabs(cross) / len < 1.0f) near_edge = true;
        if (cross != 0) {
          if (sign == 0) sign = cross > 0 ? 1.0f : -1.0f;
          if ((cross > 0 ? 1.0f : -1.0f) != sign) inside = false;
        }
      }
      if (inside) c.set(x, y, edge && near_edge ? outline : fill);
    }
}

void line(Canvas& c, Pt a, Pt b, Rgba colour, float thickness) {
  const float len = std::hypot(b.x - a.x, b.y - a.y);
  // Steps are at most half a pixel apart, so the stroke has no holes. The added 1 keeps the
  // division below valid when both ends coincide.
  const int steps = int(len * 2) + 1;
  // Each step stamps a square of 2 * r + 1 pixels: thickness 1 gives single pixels, thickness 3
  // gives 3 x 3.
  const int r = int(thickness / 2);
  for (int i = 0; i <= steps; ++i) {
    const float t = float(i) / steps;
    const int x = int(a.x + (b.x - a.x) * t), y = int(a.y + (b.y - a.y) * t);
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) c.set(x + dx, y + dy, colour);
  }
}

void disc(Canvas& c, Pt centre, float rx, float ry, Rgba fill) {
  for (int y = int(centre.y - ry) - 1; y <= int(centre.y + ry) + 1; ++y)
    for (int x = int(centre.x - rx) - 1; x <= int(centre.x + rx) + 1; ++x) {
      const float dx = (x + 0.5f - centre.x) / rx, dy = (y + 0.5f - centre.y) / ry;
      // This is the squared distance, with 1 on the rim. The outline from 0.7 up therefore covers
      // about the outer 16 percent of the radius.
      const float d = dx * dx + dy * dy;
      if (d <= 1.0f) c.set(x, y, d > 0.7f ? outline : fill);
    }
}

void ring(Canvas& c, Pt centre, float rx, float ry, Rgba colour, float thickness) {
  for (int y = int(centre.y - ry) - 1; y <= int(centre.y + ry) + 1; ++y)
    for (int x = int(centre.x - rx) - 1; x <= int(centre.x + rx) + 1; ++x) {
      const float dx = x + 0.5f - centre.x, dy = y + 0.5f - centre.y;
      // The distance to the rim along the radius, in pixels.
      const float r = std::hypot(dx / rx, dy / ry);
      // The number of pixels per unit of r in this direction. For radius 10, a pixel 11 away has r
      // = 1.1 and scale 10, so it lies 1 pixel off the rim. The lower bound avoids a division by
      // zero at the centre.
      const float scale = std::hypot(dx, dy) / std::fmax(r, 1e-3f);
      if (std::fabs(r - 1.0f) * scale <= thickness / 2) c.set(x, y, colour);
    }
}

void box(Canvas& c, int x0, int y0, int x1, int y1, Rgba fill) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) c.set(x, y, fill);
}

bool write_overview(const std::string& path, const std::vector<std::pair<std::string, const Canvas*>>& pictures) {
  const Rgba paper{235, 235, 230, 255};
  const int gap = 6, name_h = 11;
  // Each picture shrinks by halves until it is at most 480 pixels wide.
  std::vector<int> shrink;
  int sheet_w = 1600;
  for (const auto& [name, canvas] : pictures) {
    // A picture 1000 wide goes past 500 to a divisor of 4 and ends up 250 wide.
    int k = 1;
    while (canvas->width() / k > 480) k *= 2;
    shrink.push_back(k);
  }
  int x = gap, y = gap, row_h = 0;
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Canvas& c = *pictures[i].second;
    // A cell is at least as wide as its name at six pixels a letter, so neighbouring names do not
    // overlap.
    const int cw = std::max(c.width() / shrink[i], int(pictures[i].first.size()) * 6);
    // A row that is still empty is not broken, so an over-wide cell does not leave a blank row
    // before it.
    if (x + cw + gap > sheet_w && x > gap) x = gap, y += row_h + name_h + gap, row_h = 0;
    places.push_back({x, y});
    x += cw + gap;
    row_h = std::max(row_h, c.height() / shrink[i]);
  }
  // The sheet's height is known only after all the pictures have been placed, so drawing needs a
  // second pass.
  Canvas sheet(sheet_w, y + row_h + name_h + gap);
  box(sheet, 0, 0, sheet.width(), sheet.height(), paper);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Canvas& c = *pictures[i].second;
    const int k = shrink[i];
    for (int yy = 0; yy < c.height() / k; ++yy)
      for (int xx = 0; xx < c.width() / k; ++xx) {
        // Shrinking takes the top left pixel of each k x k block, without averaging.
        const Rgba p = c.get(xx * k, yy * k);
        // The picture's alpha is the blend weight, so see-through parts show the paper and the
        // sheet stays opaque.
        if (p.a > 0) sheet.set(places[i].x + xx, places[i].y + yy, mix(paper, p, p.a / 255.0f));
      }
    const std::string& name = pictures[i].first;
    const int below = places[i].y + c.height() / k;
    // The box is ten rows high, which fits one line at scale 1; scale 2 would need 14.
    sheet.label_in(name, Rgba{20, 20, 20, 255}, places[i].x, below + 1, places[i].x + int(name.size()) * 6 + 1,
                   below + name_h);
  }
  return sheet.write_png(path);
}

// The factor must lie between 0 and 1 to keep the results within a byte. Fractions are cut off:
// 255 at 0.5 gives 127.
Rgba darker(Rgba c, float factor) { return {uint8_t(c.r * factor), uint8_t(c.g * factor), uint8_t(c.b * factor), c.a}; }

Rgba ink_for(Rgba bg) {
  // The weights add up to 1000, so the brightness stays within 0 to 255. Pure green gives 149 and
  // gets dark ink, pure red gives 76 and gets light ink.
  int luma = (299 * bg.r + 587 * bg.g + 114 * bg.b) / 1000;
  return luma > 140 ? Rgba{20, 20, 20, 255} : Rgba{250, 250, 250, 255};
}

}  // namespace content
