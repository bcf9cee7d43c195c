// Drives a game on its own X server as a player would: the pointer and the keys through XTEST
// (xdotool), screenshots of the whole screen (ImageMagick's import), and the colours the tests
// look for, read from the installed placeholder pictures and the text-style sources.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/content_sources.h"

namespace vm_e2e {

// Seconds a screen, a menu or a change on it may take to show in a sanitizer build on a busy
// machine, whose screenshots can take seconds each; a poll ends as soon as it shows.
constexpr double screen_deadline = 30.0;

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb&) const = default;
};
// Whether every channel differs by at most the tolerance.
bool near(Rgb a, Rgb b, int tolerance);
std::string describe(Rgb c);

// A box of pixels, inclusive on all four edges; empty when left > right.
struct Box {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  bool empty() const { return left > right || top > bottom; }
};
std::string describe(const Box& box);

// An RGB picture read from a PNG file.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  bool valid() const { return width > 0; }
  Rgb at(int x, int y) const;
  // The colour most pixels of the box hold (the box is cut to the picture).
  Rgb majority(const Box& box) const;
  Rgb majority_around(int x, int y, int radius = 3) const {
    return majority({x - radius, y - radius, x + radius, y + radius});
  }
  // The smallest box holding every pixel of the area near the colour; empty when none is.
  Box ink_box(const Box& area, Rgb colour, int tolerance) const;
  // The same box for the pixels that have a neighbour of the colour left or right of them: a lone
  // pixel of a text's smoothed edge that happens to come near the colour is left out.
  Box solid_ink_box(const Box& area, Rgb colour, int tolerance) const;
};
Picture read_png(const std::string& path);

// A generated interface picture, by its key.
Picture interface_picture(const std::string& key);
// The fill colour of a generated interface picture: the colour most of its pixels hold.
Rgb picture_fill(const std::string& key);

// The colour a see-through interface picture (a shade, a veil) gives to a pixel of the colour
// under it: its fill blended by its own opacity.
Rgb veiled(Rgb under, const std::string& key);

// The fill colour of an installed content picture (the colour most of its middle holds), by its
// path inside the content set's folder (as "gfx/world/campaign.png" of the base set).
Rgb content_picture_fill(const std::string& set, const std::string& path);

// A text style of the interface sources: its font file (full path), size and colours.
struct Style_Source {
  std::string font_path;
  int size = 0;
  std::vector<Rgb> colours;
};
Style_Source style_source(const std::string& key);
using vm_test::english_text;

// An event panel on a 1920 x 1080 screen at scale 1: its top picture spans (720, 310) to
// (1200, 350); a point of it and its colour. Its buttons stand in the middle column below the text.
constexpr int notice_x = 960;
constexpr int notice_y = 318;
inline const Rgb notice_colour = picture_fill("ev_top");

// Whether the colour holds most of the pixels round (x, y), within 2 per channel.
bool shows(const Picture& shot, int x, int y, Rgb colour);
// Whether the colour holds at least a third of the pixels within the radius of (x, y), within 2 per
// channel: a button's fill round the pictogram drawn over its middle.
bool shows_fill(const Picture& shot, int x, int y, Rgb colour, int radius = 10);
// How many pixels of the box (clipped to the picture) lie within the tolerance of the colour.
int pixels_near(const Picture& shot, const Box& box, Rgb colour, int tolerance);
// How many pixels of the box differ between two pictures.
int pixels_changed(const Picture& a, const Picture& b, const Box& box);
// The smallest box holding every pixel of the box that differs between two pictures; empty when none does.
Box changed_box(const Picture& a, const Picture& b, const Box& box);

class Screen_Driver;
// Clicks the first button of the event panel the screenshot shows; false when none is seen.
bool click_notice_button(Screen_Driver& screen, const Picture& shot);
// The loading screen's scene logs its time as it ends, but its last picture stays on the screen
// until the next scene's first frame is drawn, which a busy machine may take half a minute or more
// for. Waits until that picture has gone; false when it has not within the seconds.
bool loading_gone(Screen_Driver& screen, double seconds = 120.0);

class Screen_Driver {
 public:
  explicit Screen_Driver(const std::string& display);

  // The pointer onto the point (no button).
  bool move(int x, int y);
  // Press and release of the left button at the point, about 50 ms apart (one frame of the
  // console's interface would miss both).
  bool click(int x, int y);
  // Two clicks at the point, well inside the game's double-click time.
  bool double_click(int x, int y);
  // A press of the left button at the first point, moves through the others in turn and the
  // release at the last, about 50 ms apart.
  bool drag(const std::vector<std::pair<int, int>>& points);
  // Press and release of the right button at the point, about 50 ms apart.
  bool right_click(int x, int y);
  // A drag from the first point to the second, carried in eight steps as a hand would.
  bool drag(int x0, int y0, int x1, int y1);
  // The left button pressed at the point and held there until release_left.
  bool press_left(int x, int y);
  bool release_left();
  // The pointer onto the point (keys go to the window under it), then a key press and release.
  bool key(int x, int y, const std::string& name);
  // A key pressed and left down until key_up, as a hand holds an arrow key to move the view.
  bool key_down(const std::string& name);
  bool key_up(const std::string& name);
  // Notches of the mouse wheel at the point, forward (towards the screen) or back, about 50 ms apart.
  bool wheel(int x, int y, bool forward, int notches);
  // The text typed key by key into the window under the pointer, as a player types it (shifted
  // characters included).
  bool type(const std::string& text);
  // The pointer into the bottom-right corner, out of every sample box.
  bool park();
  // Whether the game's window is at (0, 0) with the size.
  bool window_fills(int width, int height);

  Picture screenshot();
  // Screenshots until the test holds or the deadline passes.
  bool poll(double seconds, const std::function<bool(const Picture&)>& test);
  // Copies the last screenshot out of the test's temporary home, which goes when the program
  // ends, into build/tests/e2e_screens/, and returns the copy's path (for failure messages).
  std::string keep();
  // The pointer onto the point, then a key pressed and released while a modifier is held, in the
  // order a hand does it: the modifier down, the key down and up, the modifier up.
  bool chord(int x, int y, const std::string& modifier, const std::string& key);

 private:
  int run(const std::vector<std::string>& args, std::string* output = nullptr);

  std::string display_;
  std::string folder_;
  std::string shot_path_;
  int shots_ = 0;
};

}  // namespace vm_e2e
