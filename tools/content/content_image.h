// Placeholder pictures: an RGBA canvas with the few drawing operations the placeholders need
// (a flat colour, a frame, a tile diamond, a small built-in lettering) and a PNG writer.
#pragma once

#include <cstdint>
#include <string>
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
  // Draws the label centred, broken into lines at "_" where needed; false when it does not fit.
  bool centred_label(const std::string& label, Rgba ink, int margin);
  // The same inside the box [x0, x1) x [y0, y1), centred on the box.
  bool label_in(const std::string& label, Rgba ink, int x0, int y0, int x1, int y1);
  Rgba get(int x, int y) const;
  bool write_png(const std::string& path) const;

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

// A distinct, stable colour for a picture name.
Rgba colour_for(const std::string& name);
Rgba darker(Rgba c, float factor);
// Black or white, whichever reads better on the colour.
Rgba ink_for(Rgba background);

}  // namespace content
