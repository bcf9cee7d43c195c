// Textures: one Allegro bitmap each. Flat textures carry interface images and rendered text, zoom
// textures carry map images (optionally cropped from a larger picture or with rectangles erased).
// Every operation that draws into a bitmap ends with the display's back buffer as drawing target.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/z_point.h"

struct Z_Font_Style;

class Z_Texture {
 public:
  Z_Texture() = default;
  virtual ~Z_Texture();
  Z_Texture(const Z_Texture&) = delete;
  Z_Texture& operator=(const Z_Texture&) = delete;

  // A picture's size without keeping it: from the PNG header when the file can be trusted,
  // otherwise by loading it. Known sizes are cached by path; failures are not. A picture that
  // cannot be read logs one error line and gives (-1, -1).
  static Z_Point preload(const std::string& path);
  // Forgets every cached size (for pictures that change on disk while the game runs).
  static void clear_size_cache();

  // Makes the bitmap the drawing target; the bitmap must be set.
  void set_as_target();

  ALLEGRO_BITMAP* bitmap_ = nullptr;
};

class Z_Flat_Texture : public Z_Texture {
 public:
  ~Z_Flat_Texture() override;

  bool load(const std::string& path);
  // Adopts the target (sized by the caller as the picture times the factor), then draws the
  // picture into it scaled by the factor.
  bool load_scaled(ALLEGRO_BITMAP* target, const std::string& path, float factor);
  bool set_bitmap(ALLEGRO_BITMAP* bitmap);
  // A bitmap of the size cleared to transparent black.
  bool create(Z_Point size);

  // One line of text, as wide as the text and as high as the font's line.
  bool create_text(const std::string& text, const ALLEGRO_FONT* font, ALLEGRO_COLOR colour);
  bool create_text_with_style(const std::string& text, const Z_Font_Style& style);
  // One line of text in a bitmap of the given height, centred vertically.
  bool create_text_height(const std::string& text, const ALLEGRO_FONT* font, ALLEGRO_COLOR colour, int height);
  // Wrapped text whose colour toggles between the style's colours 0 and 1 at every "^".
  bool create_multiline_text(const std::string& text, const Z_Font_Style& style, int width);
  // Wrapped text centred on each line.
  bool create_styled_text(const std::string& text, const Z_Font_Style& style, int width);
  // Wrapped text justified on every line but the last.
  bool create_styled_text_justified(const std::string& text, const Z_Font_Style& style, int width);
  // Clears the existing bitmap and draws the text at its origin without resizing it.
  void draw_text_into(const std::string& text, const ALLEGRO_FONT* font, ALLEGRO_COLOR colour);

  Z_Point size() const;

  // A texture of rendered text: the text drawn (markers taken out), where its widest line starts
  // and how far it reaches across, and the whole text when what was drawn is a shortened form of
  // it. Empty for a picture; the screen checks read them to find a text cut without its tooltip.
  std::string text_;
  int text_left_ = 0;
  int text_width_ = 0;
  std::string whole_text_;

  // Scaled draws read the source inset by half a pixel so that filtering never picks up the
  // neighbouring cell of an atlas page.
  void draw_scaled(Z_Point pos, float sx, float sy) const;
  void draw_stretched_width(Z_Point pos, float sx) const;
  void draw_stretched_height(Z_Point pos, float sy) const;
  // The clipped draws keep the destination rows in [top, bottom); columns are never clipped.
  void draw_clipped(Z_Point pos, int top, int bottom) const;
  void draw_scaled_clipped(Z_Point pos, float sx, float sy, int top, int bottom) const;
  void draw_stretched_width_clipped(Z_Point pos, float sx, int top, int bottom) const;
  void draw_stretched_height_clipped(Z_Point pos, float sy, int top, int bottom) const;
};

// Separates a picture path from its region text: path + "__R__" + "mode,x1,y1,x2,y2,...".
inline constexpr const char* region_marker = "__R__";
// The largest side of a picture file: the largest atlas page any display offers. A PNG header that
// claims more is refused before the picture is decoded.
inline constexpr int max_picture_side = 16384;

class Z_Zoom_Texture : public Z_Texture {
 public:
  ~Z_Zoom_Texture() override;

  // Adopts the target and draws the picture at its origin; a path carrying region text is handed
  // to load_regions.
  bool load(ALLEGRO_BITMAP* target, const std::string& path);
  // Mode 0 draws the whole picture and erases every listed rectangle; any other mode copies the
  // one listed rectangle, whose size must be the target's.
  bool load_regions(ALLEGRO_BITMAP* target, const std::string& path, const std::string& region_text);
  // Reads one whole picture into a bitmap of its own size, for pictures that are not in an atlas;
  // false after the same error line as load.
  bool load_file(const std::string& path);
  // A bitmap of the size, not cleared.
  bool allocate(Z_Point size);
};

// Checks of a crop or erase rectangle {x1, y1, x2, y2} (x2 and y2 exclusive) against the picture
// it applies to. Definitions give these rectangles, so the registry runs the check when it
// registers a region and reports anything but ok as a definition error. The values are taken
// 64 bits wide, as Lua gives them, so that no value wraps before it is judged; a rectangle that is
// ok lies inside the picture, so its corners and its size fit in an int.
enum class Region_Check {
  ok,
  empty,    // x1 >= x2 or y1 >= y2
  outside,  // not inside the picture
};
Region_Check check_region_rect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Z_Point picture_size);

// Whether a picture's own name contains the region marker; such a name would be misread as a
// region when the picture is built, so the registry refuses it.
bool has_region_marker(const std::string& name);
// Where the marker starts in the file-name part of a path; std::string::npos when it holds none.
size_t find_region_marker(const std::string& path);

// Builds a picture's pixels straight into its cell of a page locked as RGBA bytes (rows `pitch`
// bytes apart, the cell already transparent): the whole picture, clipped to the cell, or, when
// `regions` and the path carries region text, its crop or the picture with its rectangles erased.
// The result equals drawing the picture into the cell. False when the picture must be drawn
// instead (a layout the fast decoder leaves to the picture library, or a file that fails, which the
// drawing path then reports); the cell may then hold anything and is cleared by the caller.
// `scratch` is reused between calls so that a fill decodes into one buffer.
bool copy_picture_into_cell(const std::string& path, bool regions, Z_Point cell, uint8_t* dst, ptrdiff_t pitch,
                            std::vector<uint8_t>& scratch);

// The size of a picture drawn scaled by the factor: the pixels whose centres its scaled size covers.
Z_Point reduced_size(Z_Point picture, float factor);
// The picture reduced by the factor (above 0, below 1) while it is decoded a band of rows at a
// time, so that it never exists at its full size: each pixel is sampled where draw_scaled samples
// it (the picture inset by half a pixel, the linear filter between the four nearest pixels), so
// that the result drawn at its own size shows what the scaled draw of the whole picture shows, to
// rounding. Of the reduced picture only `columns` columns from `first_column` are kept (all to its
// right edge when columns is 0 or less): those a display shows. Null, without a log line, for
// another factor, without a display, for a file the band reader does not take or whose data is
// damaged: the caller then loads the picture whole.
ALLEGRO_BITMAP* load_picture_reduced(const std::string& path, float factor, int first_column = 0, int columns = 0);

// Makes the back buffer of the current display the drawing target (no target without display).
void reset_target_to_backbuffer();
