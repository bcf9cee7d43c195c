// The pictograms, drawn on a unit square mapped onto the mark's box: every figure is a handful of
// strokes and rims, thick enough to read at 20 pixels and thin enough to leave the fill around them.
#include "content_marks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace content {
namespace {

// Turns small pictures into strokes, rims and dots on a canvas. A word can be looked up with
// mark_named to get a Mark; draw_mark then builds one Pen for the target box and runs the figure
// that belongs to the mark. Figures are written in coordinates from 0 to 1, with u to the right
// and v downwards. Pen alone knows about pixels: it fits the unit square into the box and picks
// the line width, so a figure never has to care how large it is drawn. Apart from the word table,
// nothing is kept between calls.
class Pen {
 public:
  // The drawing square takes the shorter side of the box and sits in the middle of the longer one.
  // A box from (0, 0) to (40, 20) gives size_ 20, left_ 10 and top_ 0, so a figure keeps its
  // proportions in a wide button. The line width follows the square too, not the longer side.
  Pen(Canvas& c, Rgba ink, int x0, int y0, int x1, int y1) : c_(c), ink_(ink) {
    size_ = float(std::min(x1 - x0, y1 - y0));
    left_ = x0 + (float(x1 - x0) - size_) / 2;
    top_ = y0 + (float(y1 - y0) - size_) / 2;
    // One pixel wide up to icons of about 30 pixels, three up to 70, five above.
    width_ = size_ < 30 ? 1.0f : size_ < 70 ? 2.0f : 4.0f;
  }
  // Unit points and pixel points share the type Pt, and this is the step from the first to the
  // second. Its result belongs to the canvas functions; passed back into stroke or path it would
  // be scaled twice.
  Pt at(float u, float v) const { return {left_ + u * size_, top_ + v * size_}; }
  void stroke(float u0, float v0, float u1, float v1) const { line(c_, at(u0, v0), at(u1, v1), ink_, width_); }
  // A closed or open run of strokes through the points.
  void path(const std::vector<Pt>& uv, bool closed) const {
    // Comparing i + 1 with the size keeps an empty list harmless, where size() - 1 would wrap
    // round to a huge number. A single point draws nothing.
    for (size_t i = 0; i + 1 < uv.size(); ++i) stroke(uv[i].x, uv[i].y, uv[i + 1].x, uv[i + 1].y);
    // Two points stay as they are even when closed, since the closing stroke would only retrace
    // the same line.
    if (closed && uv.size() > 2) stroke(uv.back().x, uv.back().y, uv[0].x, uv[0].y);
  }
  void rect(float u0, float v0, float u1, float v1) const { path({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}, true); }
  void rim(float u, float v, float r) const { ring(c_, at(u, v), r * size_, r * size_, ink_, width_ + 0.5f); }
  void rim(float u, float v, float ru, float rv) const {
    ring(c_, at(u, v), ru * size_, rv * size_, ink_, width_ + 0.5f);
  }
  // A solid dot, for eyes, nodes and the like.
  void dot(float u, float v, float r) const {
    const Pt m = at(u, v);
    // The radius is held at one pixel or more, or dots would vanish from small marks: 0.05 of a 16
    // pixel square is 0.8 and becomes 1.
    const float rr = std::max(1.0f, r * size_);
    // The cast to int cuts towards zero, so the scan reaches one pixel further on each side. The
    // distance from the pixel's centre then decides whether it takes the ink.
    for (int y = int(m.y - rr) - 1; y <= int(m.y + rr) + 1; ++y)
      for (int x = int(m.x - rr) - 1; x <= int(m.x + rr) + 1; ++x)
        if (std::hypot(x + 0.5f - m.x, y + 0.5f - m.y) <= rr) c_.set(x, y, ink_);
  }
  // An arc of the circle from angle a0 to a1 (radians, 0 pointing right, growing clockwise).
  void arc(float u, float v, float r, float a0, float a1) const {
    // The number of chords is fixed whatever the radius or sweep, so a half circle turns 15
    // degrees per chord. Angles may start below 0 or run past a full turn, because only their sine
    // and cosine are used.
    const int steps = 12;
    for (int i = 0; i < steps; ++i) {
      // The end of one chord and the start of the next come from the same formula, so the pieces
      // meet without a gap.
      const float t0 = a0 + (a1 - a0) * float(i) / steps, t1 = a0 + (a1 - a0) * float(i + 1) / steps;
      stroke(u + r * std::cos(t0), v + r * std::sin(t0), u + r * std::cos(t1), v + r * std::sin(t1));
    }
  }
  // A head and shoulders with its head's centre at (u, v).
  void figure(float u, float v, float s) const {
    // All offsets scale with s. The shoulders peak at v + 0.14 s, just under the head's lower edge
    // at v + 0.11 s, and end at v + 0.36 s. With v = 0.3 and s = 1.4 the figure runs from about
    // 0.15 down to 0.80, which is how to check that a new size still fits the square.
    rim(u, v, 0.11f * s);
    // Going from pi to two pi passes over the top, as v grows downwards. The values are written
    // out because pi is declared only after this class.
    arc(u, v + 0.36f * s, 0.22f * s, 3.14159f, 6.28318f);
    stroke(u - 0.22f * s, v + 0.36f * s, u + 0.22f * s, v + 0.36f * s);
  }

 private:
  // Held by reference, so the canvas must outlive the pen. The drawing methods can be const
  // because they change the canvas and not the pen itself.
  Canvas& c_;
  Rgba ink_;
  float size_, left_, top_, width_;
};

constexpr float pi = 3.14159265f;

// Expects a unit step along one axis. The shaft runs through the centre, 0.3 to either side, and
// the tip is its far end.
void draw_arrow(const Pen& p, float dx, float dy) {
  // A chevron pointing along (dx, dy) with a shaft.
  const float ex = 0.5f + dx * 0.3f, ey = 0.5f + dy * 0.3f;
  p.stroke(0.5f - dx * 0.3f, 0.5f - dy * 0.3f, ex, ey);
  // Each barb goes back 0.22 along the shaft and 0.22 to one side, which makes 45 degrees. For up,
  // (0, -1), the tip is (0.5, 0.2) and the barbs end at (0.28, 0.42) and (0.72, 0.42).
  p.stroke(ex, ey, ex - dx * 0.22f + dy * 0.22f, ey - dy * 0.22f + dx * 0.22f);
  p.stroke(ex, ey, ex - dx * 0.22f - dy * 0.22f, ey - dy * 0.22f - dx * 0.22f);
}

}  // namespace

// The match is exact, including case, and several words may share one mark. Some marks, such as
// tick or no_worker, have no word here and can only be asked for by their enum value.
Mark mark_named(const std::string& word) {
  // Built on the first call and shared by later ones. A word entered twice raises no error: only
  // one of its entries survives.
  static const std::map<std::string, Mark> names = {
      {"book", Mark::book},       {"tutorial", Mark::book},   {"laurel", Mark::laurel},     {"prestige", Mark::laurel},
      {"pr", Mark::laurel},       {"chart", Mark::chart},     {"map", Mark::map},           {"scroll", Mark::scroll},
      {"tree", Mark::tree},       {"nature", Mark::tree},     {"coin", Mark::coin},         {"coins", Mark::coin},
      {"money", Mark::coin},      {"people", Mark::people},   {"population", Mark::people}, {"person", Mark::person},
      {"citizen", Mark::person},  {"peasant", Mark::peasant}, {"road", Mark::road_sign},    {"roads", Mark::road_sign},
      {"crate", Mark::crate},     {"storage", Mark::crate},   {"granary", Mark::crate},     {"depot", Mark::cart},
      {"field", Mark::field},     {"farm", Mark::wheat},      {"food", Mark::wheat},        {"wheat", Mark::wheat},
      {"mill", Mark::wheat},      {"smoke", Mark::smoke},     {"industry", Mark::hammer},   {"quarry", Mark::hammer},
      {"religion", Mark::temple}, {"temple", Mark::temple},   {"monuments", Mark::column},  {"garden", Mark::column},
      {"ornament", Mark::column}, {"houses", Mark::house},    {"house", Mark::house},       {"hut", Mark::house},
      {"cottage", Mark::house},   {"villa", Mark::house},     {"townhouse", Mark::house},   {"mansion", Mark::house},
      {"market", Mark::scales},   {"bakery", Mark::house},    {"dairy", Mark::house},       {"sheepfold", Mark::field},
      {"pasture", Mark::field},   {"fishery", Mark::boat},    {"caravanserai", Mark::cart}, {"lawn", Mark::flower},
      {"flowered", Mark::flower}, {"terrace", Mark::grid},    {"plain", Mark::grid},        {"fountain", Mark::ring},
      {"plan", Mark::scroll},     {"flag", Mark::flag},       {"shield", Mark::shield},     {"clock", Mark::clock},
      {"eye", Mark::eye},         {"sun", Mark::sun},         {"pin", Mark::pin},           {"camera", Mark::camera},
      {"letter", Mark::scroll},   {"trade", Mark::cart},      {"welcome", Mark::people},    {"growth", Mark::house},
  };
  const auto it = names.find(word);
  // Using find rather than operator[] lets the table stay const and keeps unknown words from being
  // added to it.
  return it == names.end() ? Mark::none : it->second;
}

// Only ink is laid down and nothing is cleared first, so the caller must have painted the
// background already.
void draw_mark(Canvas& c, Mark mark, Rgba ink, int x0, int y0, int x1, int y1) {
  const Pen p(c, ink, x0, y0, x1, y1);
  // There is no default, so a compiler that warns about unhandled enum values can point out a new
  // mark without a figure. Such a mark would otherwise draw nothing.
  switch (mark) {
    case Mark::none:
      break;
    case Mark::book:
      // An open book: two pages meeting at the spine, with lines of text on each.
      p.path({{0.5f, 0.3f}, {0.12f, 0.22f}, {0.12f, 0.74f}, {0.5f, 0.82f}, {0.88f, 0.74f}, {0.88f, 0.22f}}, true);
      p.stroke(0.5f, 0.3f, 0.5f, 0.82f);
      // The outer end of each line is 0.04 higher than the inner one, close to the slant of the
      // page edges.
      for (float v : {0.4f, 0.52f, 0.64f}) {
        p.stroke(0.2f, v - 0.04f, 0.42f, v);
        p.stroke(0.58f, v, 0.8f, v - 0.04f);
      }
      break;
    case Mark::laurel:
      // Two branches bending up round an empty middle, with leaves along their outer sides.
      p.arc(0.5f, 0.42f, 0.32f, pi * 0.5f, pi * 1.15f);
      // Both branches start from the bottom, at half pi, and stop 0.15 pi above the horizontal,
      // which leaves the top open.
      p.arc(0.5f, 0.42f, 0.32f, -pi * 0.15f, pi * 0.5f);
      for (int i = 0; i < 4; ++i) {
        for (int side : {-1, 1}) {
          // Leaves are placed in mirrored pairs counted from the bottom. The angles go from 0.5 pi
          // ± 0.16 pi to 0.5 pi ± 0.67 pi, so the last pair sits just past the branch tips. Their
          // circle of 0.4 lies outside the branch at 0.32.
          const float t = pi * (0.5f + side * (0.16f + 0.17f * i));
          const float u = 0.5f + 0.4f * std::cos(t), v = 0.42f + 0.4f * std::sin(t);
          p.rim(u, v, 0.07f, 0.07f);
        }
      }
      break;
    case Mark::chart:
      p.stroke(0.14f, 0.14f, 0.14f, 0.86f);
      p.stroke(0.14f, 0.86f, 0.88f, 0.86f);
      p.rect(0.26f, 0.58f, 0.4f, 0.86f);
      p.rect(0.48f, 0.38f, 0.62f, 0.86f);
      p.rect(0.7f, 0.2f, 0.84f, 0.86f);
      break;
    case Mark::map:
      // A map folded in three, with a route across it.
      p.path({{0.1f, 0.22f},
              {0.37f, 0.14f},
              {0.63f, 0.22f},
              {0.9f, 0.14f},
              {0.9f, 0.78f},
              {0.63f, 0.86f},
              {0.37f, 0.78f},
              {0.1f, 0.86f}},
             true);
      // The creases join corners of the outline above, so the two must be moved together.
      p.stroke(0.37f, 0.14f, 0.37f, 0.78f);
      p.stroke(0.63f, 0.22f, 0.63f, 0.86f);
      p.dot(0.24f, 0.62f, 0.05f);
      p.dot(0.76f, 0.4f, 0.05f);
      // The route starts and ends on the centres of the two dots.
      p.path({{0.24f, 0.62f}, {0.45f, 0.5f}, {0.56f, 0.56f}, {0.76f, 0.4f}}, false);
      break;
    case Mark::scroll:
      // A sheet with a roll at each end and lines of writing.
      p.rect(0.22f, 0.2f, 0.78f, 0.8f);
      p.rim(0.22f, 0.2f, 0.08f);
      p.rim(0.78f, 0.8f, 0.08f);
      for (float v : {0.36f, 0.5f, 0.64f}) p.stroke(0.32f, v, 0.68f, v);
      break;
    case Mark::tree:
      p.stroke(0.5f, 0.9f, 0.5f, 0.5f);
      p.stroke(0.5f, 0.62f, 0.34f, 0.48f);
      p.stroke(0.5f, 0.58f, 0.66f, 0.44f);
      p.rim(0.5f, 0.36f, 0.3f, 0.26f);
      p.stroke(0.36f, 0.9f, 0.64f, 0.9f);
      break;
    case Mark::coin:
      p.rim(0.5f, 0.5f, 0.36f);
      p.rim(0.5f, 0.5f, 0.22f);
      p.dot(0.5f, 0.5f, 0.05f);
      break;
    case Mark::people:
      // The shoulders are 0.22 wide to each side, so the two figures overlap between 0.44 and 0.56
      // and read as a group.
      p.figure(0.34f, 0.34f, 1.0f);
      p.figure(0.66f, 0.34f, 1.0f);
      break;
    case Mark::person:
      p.figure(0.5f, 0.3f, 1.4f);
      break;
    case Mark::peasant:
      // A figure under a broad hat.
      p.figure(0.5f, 0.34f, 1.4f);
      p.stroke(0.24f, 0.2f, 0.76f, 0.2f);
      p.stroke(0.38f, 0.2f, 0.42f, 0.1f);
      p.stroke(0.62f, 0.2f, 0.58f, 0.1f);
      p.stroke(0.42f, 0.1f, 0.58f, 0.1f);
      break;
    case Mark::road_sign:
      // A sign on a post, showing a road narrowing to the horizon.
      p.stroke(0.5f, 0.6f, 0.5f, 0.92f);
      p.path({{0.5f, 0.06f}, {0.84f, 0.34f}, {0.5f, 0.62f}, {0.16f, 0.34f}}, true);
      // The road edges stay inside the diamond: at v = 0.48 it spans 0.33 to 0.67, and the road
      // 0.36 to 0.64.
      p.stroke(0.46f, 0.2f, 0.36f, 0.48f);
      p.stroke(0.54f, 0.2f, 0.64f, 0.48f);
      break;
    case Mark::no_worker:
      p.figure(0.5f, 0.3f, 1.3f);
      p.stroke(0.14f, 0.86f, 0.86f, 0.14f);
      break;
    case Mark::crate:
      p.rect(0.18f, 0.3f, 0.82f, 0.82f);
      p.stroke(0.18f, 0.3f, 0.82f, 0.82f);
      p.stroke(0.82f, 0.3f, 0.18f, 0.82f);
      // Left open because the top edge of the front already closes the lid.
      p.path({{0.18f, 0.3f}, {0.34f, 0.16f}, {0.96f, 0.16f}, {0.82f, 0.3f}}, false);
      break;
    case Mark::route_missing:
      // Two places and a route broken between them.
      p.rim(0.16f, 0.72f, 0.09f);
      p.rim(0.84f, 0.28f, 0.09f);
      p.stroke(0.24f, 0.66f, 0.4f, 0.55f);
      p.stroke(0.6f, 0.45f, 0.76f, 0.34f);
      // The small cross fills the gap between the two stubs, which end at u = 0.4 and 0.6.
      p.stroke(0.42f, 0.36f, 0.58f, 0.64f);
      p.stroke(0.58f, 0.36f, 0.42f, 0.64f);
      break;
    case Mark::route_changed:
      // Two arrows turning round each other.
      p.arc(0.5f, 0.5f, 0.3f, pi * 1.1f, pi * 1.9f);
      p.arc(0.5f, 0.5f, 0.3f, pi * 0.1f, pi * 0.9f);
      // The head's tip sits where the upper arc ends: 0.5 + 0.3 cos(1.9 pi) is about 0.785, and v
      // about 0.407. The other head does the same for the lower arc at (0.22, 0.6), so a new
      // radius or angle means new tips.
      p.stroke(0.78f, 0.4f, 0.86f, 0.24f);
      p.stroke(0.78f, 0.4f, 0.62f, 0.34f);
      p.stroke(0.22f, 0.6f, 0.14f, 0.76f);
      p.stroke(0.22f, 0.6f, 0.38f, 0.66f);
      break;
    case Mark::field:
      p.path({{0.5f, 0.2f}, {0.92f, 0.5f}, {0.5f, 0.8f}, {0.08f, 0.5f}}, true);
      // The furrows start and end at one third and two thirds of opposite edges, which keeps them
      // parallel to the other pair.
      p.stroke(0.36f, 0.3f, 0.78f, 0.6f);
      p.stroke(0.22f, 0.4f, 0.64f, 0.7f);
      break;
    case Mark::smoke:
      // A chimney under a drifting cloud.
      p.rect(0.2f, 0.56f, 0.36f, 0.9f);
      p.rim(0.34f, 0.42f, 0.1f);
      p.rim(0.52f, 0.3f, 0.13f);
      p.rim(0.74f, 0.22f, 0.1f);
      break;
    // The braces are needed because the vector is initialised here, and a jump to a later case may
    // not skip that within one scope.
    case Mark::stop: {
      std::vector<Pt> octagon;
      for (int i = 0; i < 8; ++i) {
        // The start of an eighth of pi turns the octagon onto a flat side; from 0 it would stand
        // on a corner.
        const float a = pi / 8 + i * pi / 4;
        octagon.push_back({0.5f + 0.38f * std::cos(a), 0.5f + 0.38f * std::sin(a)});
      }
      p.path(octagon, true);
      p.stroke(0.3f, 0.5f, 0.7f, 0.5f);
      break;
    }
    case Mark::tick:
      p.stroke(0.18f, 0.52f, 0.4f, 0.76f);
      p.stroke(0.4f, 0.76f, 0.84f, 0.24f);
      break;
    case Mark::cross:
      p.stroke(0.22f, 0.22f, 0.78f, 0.78f);
      p.stroke(0.78f, 0.22f, 0.22f, 0.78f);
      break;
    case Mark::plus:
      p.stroke(0.2f, 0.5f, 0.8f, 0.5f);
      p.stroke(0.5f, 0.2f, 0.5f, 0.8f);
      break;
    case Mark::minus:
      p.stroke(0.2f, 0.5f, 0.8f, 0.5f);
      break;
    case Mark::arrow_up:
      draw_arrow(p, 0, -1);
      break;
    case Mark::arrow_down:
      draw_arrow(p, 0, 1);
      break;
    case Mark::arrow_left:
      draw_arrow(p, -1, 0);
      break;
    case Mark::arrow_right:
      draw_arrow(p, 1, 0);
      break;
    case Mark::lock:
      p.rect(0.24f, 0.46f, 0.76f, 0.86f);
      // The shackle's ends, at u = 0.32 and 0.68, rest on the top edge of the body.
      p.arc(0.5f, 0.46f, 0.18f, pi, 2 * pi);
      p.dot(0.5f, 0.64f, 0.05f);
      break;
    case Mark::pause:
      p.rect(0.28f, 0.2f, 0.42f, 0.8f);
      p.rect(0.58f, 0.2f, 0.72f, 0.8f);
      break;
    case Mark::play:
      p.path({{0.3f, 0.2f}, {0.78f, 0.5f}, {0.3f, 0.8f}}, true);
      break;
    case Mark::menu:
      for (float v : {0.28f, 0.5f, 0.72f}) p.stroke(0.2f, v, 0.8f, v);
      break;
    case Mark::flower:
      p.stroke(0.5f, 0.56f, 0.5f, 0.9f);
      for (int i = 0; i < 5; ++i) {
        // Petals are 72 degrees apart from the top one on, so the stem comes up between the lower
        // two.
        const float a = -pi / 2 + i * 2 * pi / 5;
        p.rim(0.5f + 0.2f * std::cos(a), 0.36f + 0.2f * std::sin(a), 0.09f);
      }
      break;
    case Mark::grid:
      p.rect(0.16f, 0.16f, 0.84f, 0.84f);
      // The lines stand at about a third and two thirds of the side: 0.16 + 0.68 / 3 is 0.387.
      p.stroke(0.39f, 0.16f, 0.39f, 0.84f);
      p.stroke(0.61f, 0.16f, 0.61f, 0.84f);
      p.stroke(0.16f, 0.39f, 0.84f, 0.39f);
      p.stroke(0.16f, 0.61f, 0.84f, 0.61f);
      break;
    case Mark::dots:
      for (float u : {0.25f, 0.5f, 0.75f}) p.dot(u, 0.5f, 0.07f);
      break;
    case Mark::copy:
      p.rect(0.16f, 0.16f, 0.6f, 0.6f);
      // Nothing hides the first sheet, so both outlines show where they overlap.
      p.rect(0.4f, 0.4f, 0.84f, 0.84f);
      break;
    case Mark::house:
      p.path({{0.14f, 0.48f}, {0.5f, 0.14f}, {0.86f, 0.48f}}, false);
      p.rect(0.24f, 0.46f, 0.76f, 0.86f);
      p.rect(0.43f, 0.62f, 0.57f, 0.86f);
      break;
    case Mark::hammer:
      p.stroke(0.3f, 0.86f, 0.62f, 0.38f);
      p.path({{0.46f, 0.22f}, {0.64f, 0.12f}, {0.9f, 0.32f}, {0.74f, 0.46f}}, true);
      break;
    case Mark::wheat:
      p.stroke(0.5f, 0.9f, 0.5f, 0.14f);
      for (float v : {0.26f, 0.42f, 0.58f}) {
        p.stroke(0.5f, v + 0.1f, 0.32f, v);
        p.stroke(0.5f, v + 0.1f, 0.68f, v);
      }
      break;
    case Mark::temple:
      p.path({{0.12f, 0.34f}, {0.5f, 0.12f}, {0.88f, 0.34f}}, true);
      for (float u : {0.24f, 0.42f, 0.58f, 0.76f}) p.stroke(u, 0.38f, u, 0.78f);
      p.stroke(0.12f, 0.84f, 0.88f, 0.84f);
      break;
    case Mark::column:
      p.stroke(0.3f, 0.16f, 0.7f, 0.16f);
      p.stroke(0.38f, 0.22f, 0.38f, 0.78f);
      p.stroke(0.62f, 0.22f, 0.62f, 0.78f);
      p.stroke(0.5f, 0.26f, 0.5f, 0.74f);
      p.stroke(0.24f, 0.86f, 0.76f, 0.86f);
      break;
    case Mark::flag:
      p.stroke(0.28f, 0.1f, 0.28f, 0.9f);
      // The pole forms the third side of the cloth.
      p.path({{0.28f, 0.14f}, {0.8f, 0.28f}, {0.28f, 0.46f}}, false);
      break;
    case Mark::shield:
      p.path({{0.2f, 0.16f}, {0.8f, 0.16f}, {0.8f, 0.5f}, {0.5f, 0.88f}, {0.2f, 0.5f}}, true);
      p.stroke(0.5f, 0.16f, 0.5f, 0.88f);
      break;
    case Mark::ring:
      p.rim(0.5f, 0.5f, 0.32f);
      p.dot(0.5f, 0.5f, 0.08f);
      break;
    case Mark::clock:
      p.rim(0.5f, 0.5f, 0.36f);
      p.stroke(0.5f, 0.5f, 0.5f, 0.26f);
      p.stroke(0.5f, 0.5f, 0.68f, 0.58f);
      break;
    case Mark::scales:
      p.stroke(0.5f, 0.14f, 0.5f, 0.86f);
      p.stroke(0.16f, 0.26f, 0.84f, 0.26f);
      p.path({{0.08f, 0.56f}, {0.16f, 0.26f}, {0.28f, 0.56f}}, false);
      p.path({{0.72f, 0.56f}, {0.84f, 0.26f}, {0.92f, 0.56f}}, false);
      p.stroke(0.08f, 0.56f, 0.28f, 0.56f);
      p.stroke(0.72f, 0.56f, 0.92f, 0.56f);
      p.stroke(0.32f, 0.86f, 0.68f, 0.86f);
      break;
    case Mark::eye:
      // The lids are shallow arcs of two large circles, centred below and above the eye. They
      // reach v = 0.36 and 0.64 in the middle, just enough for the iris between 0.38 and 0.62, and
      // cross near u = 0.16 and 0.84.
      p.arc(0.5f, 0.84f, 0.48f, pi * 1.2f, pi * 1.8f);
      p.arc(0.5f, 0.16f, 0.48f, pi * 0.2f, pi * 0.8f);
      p.rim(0.5f, 0.5f, 0.12f);
      break;
    case Mark::camera:
      p.rect(0.14f, 0.28f, 0.86f, 0.78f);
      p.rim(0.5f, 0.53f, 0.14f);
      p.stroke(0.6f, 0.2f, 0.76f, 0.2f);
      break;
    case Mark::folder:
      // A folder: a tab on the back's top left, the front a little lower.
      p.path({{0.14f, 0.78f}, {0.14f, 0.24f}, {0.4f, 0.24f}, {0.46f, 0.32f}, {0.86f, 0.32f}, {0.86f, 0.78f}}, true);
      p.stroke(0.14f, 0.42f, 0.86f, 0.42f);
      break;
    case Mark::wrench:
      p.stroke(0.22f, 0.8f, 0.6f, 0.42f);
      p.arc(0.68f, 0.32f, 0.16f, pi * 0.9f, pi * 2.4f);
      break;
    case Mark::sun:
      p.rim(0.5f, 0.5f, 0.18f);
      for (int i = 0; i < 8; ++i) {
        const float a = i * pi / 4;
        p.stroke(0.5f + 0.28f * std::cos(a), 0.5f + 0.28f * std::sin(a), 0.5f + 0.4f * std::cos(a),
                 0.5f + 0.4f * std::sin(a));
      }
      break;
    case Mark::pin:
      p.rim(0.5f, 0.32f, 0.2f);
      // The sides leave the rim almost exactly on its circle, about 0.198 from the centre against
      // a radius of 0.2.
      p.stroke(0.36f, 0.46f, 0.5f, 0.9f);
      p.stroke(0.64f, 0.46f, 0.5f, 0.9f);
      break;
    case Mark::pointer:
      p.path(
          {{0.14f, 0.08f}, {0.14f, 0.78f}, {0.32f, 0.6f}, {0.46f, 0.9f}, {0.56f, 0.84f}, {0.44f, 0.56f}, {0.7f, 0.56f}},
          true);
      break;
    case Mark::trowel:
      p.path({{0.2f, 0.3f}, {0.62f, 0.3f}, {0.41f, 0.74f}}, true);
      p.stroke(0.41f, 0.3f, 0.41f, 0.1f);
      break;
    case Mark::cart:
      p.rect(0.14f, 0.3f, 0.76f, 0.6f);
      p.rim(0.3f, 0.72f, 0.1f);
      p.rim(0.62f, 0.72f, 0.1f);
      p.stroke(0.76f, 0.38f, 0.92f, 0.3f);
      break;
    case Mark::boat:
      p.path({{0.1f, 0.6f}, {0.9f, 0.6f}, {0.74f, 0.8f}, {0.26f, 0.8f}}, true);
      p.stroke(0.5f, 0.6f, 0.5f, 0.14f);
      // The mast closes the sail.
      p.path({{0.5f, 0.18f}, {0.76f, 0.52f}, {0.5f, 0.52f}}, false);
      break;
  }
}

}  // namespace content
