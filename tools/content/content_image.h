// Placeholder pictures: an RGBA canvas with the few drawing operations the placeholders need
// (a flat colour, a frame, a tile diamond, filled and stroked shapes, a small built-in lettering)
// and a PNG reader and writer.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace content {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  void set(int x, int y, Rgba c);
  // Fills the whole picture with the colour and draws a darker frame around it.
  void framed_rectangle(Rgba fill);
  // A 2:1 tile diamond touching the four edge middles, framed; the corners stay transparent.
  void framed_diamond(Rgba fill);
  // Draws the label centred on the box [x0, x1) x [y0, y1), broken into lines at "_" where needed,
  // its letters at most `max_scale` times their 5 x 7 pixels; false when it does not fit.
  bool label_in(const std::string& label, Rgba ink, int x0, int y0, int x1, int y1, int max_scale = 4);
  // The text in the largest letters that fit the box, centred, over a shadow one pixel in a
  // letter's pixel down and right: a drawn title.
  bool title_in(const std::string& text, Rgba ink, Rgba shadow, int x0, int y0, int x1, int y1);
  // How many letters the labels drawn so far hold: a picture drawn without text shows none.
  int letters_drawn() const { return letters_drawn_; }
  Rgba get(int x, int y) const;
  bool write_png(const std::string& path) const;
  // An RGBA picture read from a PNG file; a 0 x 0 canvas when it cannot be read.
  static Canvas read_png(const std::string& path);

 private:
  void draw_glyphs(const std::string& text, Rgba ink, int left, int top, int scale);

  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  int letters_drawn_ = 0;
};

struct Pt {
  float x, y;
};

// The outline colour of the filled shapes.
inline constexpr Rgba outline{24, 24, 28, 255};

Rgba mix(Rgba a, Rgba b, float t);
// Point-in-convex-polygon fill over the polygon's bounding box; the edge pixels get the outline.
void polygon(Canvas& c, const std::vector<Pt>& pts, Rgba fill, bool edge = true);
// A stroke of about the thickness from a to b.
void line(Canvas& c, Pt a, Pt b, Rgba colour, float thickness);
// A filled ellipse with an outline rim.
void disc(Canvas& c, Pt centre, float rx, float ry, Rgba fill);
// The rim of an ellipse, about `thickness` pixels wide, without fill.
void ring(Canvas& c, Pt centre, float rx, float ry, Rgba colour, float thickness);
// The box [x0, x1) x [y0, y1) filled flat.
void box(Canvas& c, int x0, int y0, int x1, int y1, Rgba fill);

// The overview sheet: every picture at its size (halved until it is at most 480 pixels wide) with
// its name under it, in rows.
bool write_overview(const std::string& path, const std::vector<std::pair<std::string, const Canvas*>>& pictures);

Rgba darker(Rgba c, float factor);
// Black or white, whichever reads better on the colour.
Rgba ink_for(Rgba background);

}  // namespace content
