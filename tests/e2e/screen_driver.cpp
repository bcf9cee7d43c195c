// The input, screenshot and colour helpers of the end-to-end tests of the screens.
#include "screen_driver.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/content_sources.h"
#include "support/test_home.h"

// Drives the screen of a test's own X server and judges what stands on it. Input goes out through
// xdotool and screenshots come in through import, each a child process started by run() with
// DISPLAY set to that server. A screenshot is read back from its PNG into a Picture, and the
// colour helpers compare it with the fills of the source pictures under VM_SOURCE_DIR, so expected
// colours follow the art. poll() ties the two halves together: it takes screenshots until a test
// accepts one or the time runs out. The driver remembers the path of its last screenshot, which
// keep() copies for a failure message.
extern char** environ;

namespace vm_e2e {

// Compares channel by channel, not by a summed distance: with tolerance 2, (100, 100, 100) matches
// (102, 98, 100) but not (103, 100, 100).
bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string describe(Rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

std::string describe(const Box& box) {
  if (box.empty()) return "(empty)";
  return "(" + std::to_string(box.left) + ", " + std::to_string(box.top) + ")-(" + std::to_string(box.right) + ", " +
         std::to_string(box.bottom) + ")";
}

// Rows are packed without padding, three bytes a pixel: at width 1920, (5, 2) starts at byte (2 *
// 1920 + 5) * 3 = 11535. A point outside the picture gives (-1, -1, -1) instead of reading past
// the buffer.
Rgb Picture::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Counts each exact colour in the box, edges included, after cutting the box to the picture. A box
// wholly outside leaves nothing to count and gives (-1, -1, -1).
Rgb Picture::majority(const Box& box) const {
  std::map<int, int> counts;
  for (int y = std::max(box.top, 0); y <= std::min(box.bottom, height - 1); ++y)
    for (int x = std::max(box.left, 0); x <= std::min(box.right, width - 1); ++x) {
      const Rgb c = at(x, y);
      ++counts[(c.r << 16) | (c.g << 8) | c.b];
    }
  int best = -1, best_count = 0;
  // The map runs in rising order of the packed colour and only a larger count replaces the best,
  // so a tie goes to the lowest packed value and the answer is the same on every run.
  for (const auto& [colour, count] : counts)
    if (count > best_count) best = colour, best_count = count;
  if (best < 0) return {-1, -1, -1};
  return {(best >> 16) & 255, (best >> 8) & 255, best & 255};
}

namespace {
// The smallest box holding every pixel of the area (cut to width by height) the test takes; empty
// when it takes none.
template <class Test>
Box box_where(const Box& area, int width, int height, Test takes) {
  // Starts inside out, so the first pixel taken sets all four sides. The sides are inclusive: a
  // single pixel at (5, 7) gives left and right 5, top and bottom 7, so right - left is one less
  // than the width.
  Box out{INT32_MAX, INT32_MAX, -1, -1};
  for (int y = std::max(area.top, 0); y <= std::min(area.bottom, height - 1); ++y)
    for (int x = std::max(area.left, 0); x <= std::min(area.right, width - 1); ++x) {
      if (!takes(x, y)) continue;
      out.left = std::min(out.left, x);
      out.top = std::min(out.top, y);
      out.right = std::max(out.right, x);
      out.bottom = std::max(out.bottom, y);
    }
  // Right is still -1 only when no pixel was taken, since the scan starts at x 0 or later.
  if (out.right < 0) return Box{};
  return out;
}
}  // namespace

Box Picture::ink_box(const Box& area, Rgb colour, int tolerance) const {
  return box_where(area, width, height, [&](int x, int y) { return near(at(x, y), colour, tolerance); });
}

// Takes a pixel only when its left or right neighbour has the colour too, which drops lone specks
// and strokes one pixel wide. The neighbour may lie outside the area, but not outside the picture.
Box Picture::solid_ink_box(const Box& area, Rgb colour, int tolerance) const {
  return box_where(area, width, height, [&](int x, int y) {
    return near(at(x, y), colour, tolerance) && ((x > 0 && near(at(x - 1, y), colour, tolerance)) ||
                                                 (x + 1 < width && near(at(x + 1, y), colour, tolerance)));
  });
}

// Gives a default Picture when the file cannot be opened or decoded, which screenshot() passes on
// and poll() skips by its valid() check.
Picture read_png(const std::string& path) {
  Picture out;
  png_image image{};
  // libpng's simplified reader refuses an image whose version is not set beforehand.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it; whatever the
  // file holds is then converted to three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, the layout Picture::at() counts on.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return out;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb = std::move(pixels);
  return out;
}

Picture interface_picture(const std::string& key) {
  return read_png(std::string(VM_SOURCE_DIR) + "/data/ui/sources/" + key + ".png");
}

Rgb picture_fill(const std::string& key) {
  const Picture p = interface_picture(key);
  return p.majority({0, 0, p.width - 1, p.height - 1});
}

// Works out how a colour looks under a half-transparent picture: finds the picture's commonest
// colour and alpha together, then blends it over the given colour. It reads the file itself
// because read_png() drops the alpha.
Rgb veiled(Rgb under, const std::string& key) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const std::string path = std::string(VM_SOURCE_DIR) + "/data/ui/sources/" + key + ".png";
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {-1, -1, -1};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return {-1, -1, -1};
  }
  // Red stands in the top byte and alpha in the lowest, the order the shifts below undo.
  std::map<uint32_t, int> counts;
  for (size_t i = 0; i + 3 < pixels.size(); i += 4)
    ++counts[(uint32_t(pixels[i]) << 24) | (uint32_t(pixels[i + 1]) << 16) | (uint32_t(pixels[i + 2]) << 8) |
             pixels[i + 3]];
  uint32_t fill = 0;
  int best = 0;
  for (const auto& [colour, count] : counts)
    if (count > best) fill = colour, best = count;
  const double a = (fill & 255) / 255.0;
  // With alpha 128, a is about 0.502: a channel of 200 under a black veil becomes 200 - 200 *
  // 0.502, rounded to 100.
  auto blend = [&](int below, int above) { return static_cast<int>(std::lround(below + (above - below) * a)); };
  return {blend(under.r, int(fill >> 24)), blend(under.g, int((fill >> 16) & 255)),
          blend(under.b, int((fill >> 8) & 255))};
}

Rgb content_picture_fill(const std::string& set, const std::string& path) {
  // The middle half of the picture: a tile's diamond covers it whole, its transparent corners
  // are left out.
  const Picture p = read_png(std::string(VM_SOURCE_DIR) + "/data/mods/" + set + "/" + path);
  return p.majority({p.width / 4, p.height / 4, p.width * 3 / 4, p.height * 3 / 4});
}

namespace {
// Reads "#e0c040" as (224, 192, 64). Text after the sixth digit is ignored; a missing '#' or a
// shorter text gives (-1, -1, -1).
Rgb hex_colour(const std::string& text) {
  if (text.size() < 7 || text[0] != '#') return {-1, -1, -1};
  const long v = std::strtol(text.substr(1, 6).c_str(), nullptr, 16);
  return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
}
}  // namespace

Style_Source style_source(const std::string& key) {
  const std::vector<std::string> f = vm_test::source_fields("ui/fonts.txt", key, ' ');
  Style_Source out;
  // A style needs its font file, its size and at least one colour, in fields 1, 2 and 3 onwards.
  // With fewer fields the colours stay empty, which a caller can check before using the first.
  if (f.size() < 4) return out;
  out.font_path = std::string(VM_SOURCE_DIR) + "/data/ui/fonts/" + f[1];
  out.size = std::atoi(f[2].c_str());
  for (size_t i = 3; i < f.size(); ++i) out.colours.push_back(hex_colour(f[i]));
  return out;
}

Screen_Driver::Screen_Driver(const std::string& display)
    : display_(display), folder_(vm_test::make_temp_dir("screens")) {}

// Runs one command to its end and gives its exit code, or -1 when it could not be started or was
// ended by a signal. The caller is blocked meanwhile, so input commands reach the server in the
// order of the calls.
int Screen_Driver::run(const std::vector<std::string>& args, std::string* output) {
  std::vector<std::string> env;
  // The test's own DISPLAY is left out before the new one is added; with two entries the child
  // might pick the wrong server.
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.push_back(*e);
  env.push_back("DISPLAY=" + display_);
  std::vector<char*> envp, argv;
  // Pointers are taken only once env is complete, as a later push_back could move the strings. The
  // same holds for words, a copy made because argv needs writable characters.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = args;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  const std::string out_path = folder_ + "/command_output.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output goes to a file rather than a pipe, so a child that writes a lot cannot stall while this
  // process waits for it. The file is truncated by each command.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  // A signal arriving here may interrupt the wait; without the retry the child would stay unreaped
  // and its status unread.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (output) *output = vm_test::read_file(out_path);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Screen_Driver::move(int x, int y) {
  return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}) == 0;
}

// The whole click is one xdotool command, so no process start falls between press and release. The
// 50 ms hold gives a program that looks at the button once a frame time to see it down.
bool Screen_Driver::click(int x, int y) {
  return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", "1", "sleep", "0.05",
              "mouseup", "1"}) == 0;
}

// The second press follows the first by about 100 ms: 50 held and 50 released.
bool Screen_Driver::double_click(int x, int y) {
  return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", "1", "sleep", "0.05",
              "mouseup", "1", "sleep", "0.05", "mousedown", "1", "sleep", "0.05", "mouseup", "1"}) == 0;
}

// Moves to the first point, presses there, visits the other points with 50 ms at each and releases
// at the last. A single point makes a plain click; no points give false and send nothing.
bool Screen_Driver::drag(const std::vector<std::pair<int, int>>& points) {
  if (points.empty()) return false;
  std::vector<std::string> args{"xdotool"};
  for (size_t k = 0; k < points.size(); ++k) {
    for (const std::string& word : {std::string("mousemove"), std::to_string(points[k].first),
                                    std::to_string(points[k].second), std::string("sleep"), std::string("0.05")})
      args.push_back(word);
    if (k == 0) {
      for (const char* word : {"mousedown", "1", "sleep", "0.05"}) args.push_back(word);
    }
  }
  args.push_back("mouseup");
  args.push_back("1");
  return run(args) == 0;
}
// Leaves the button down on the server after the command ends, so a test can look at the screen in
// between; release_left() must follow, and it lets go wherever the pointer then is.
bool Screen_Driver::press_left(int x, int y) {
  return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"}) == 0;
}

bool Screen_Driver::release_left() { return run({"xdotool", "mouseup", "1"}) == 0; }

bool Screen_Driver::right_click(int x, int y) {
  return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", "3", "sleep", "0.05",
              "mouseup", "3"}) == 0;
}

bool Screen_Driver::drag(int x0, int y0, int x1, int y1) {
  constexpr int steps = 8;
  std::vector<std::pair<int, int>> points{{x0, y0}};
  // Multiplying before dividing keeps the steps even and lands the last exactly on the end: from
  // 100 to 150 the x values are 106, 112, 118, 125, 131, 137, 143, 150.
  for (int i = 1; i <= steps; ++i) points.emplace_back(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
  return drag(points);
}

bool Screen_Driver::key(int x, int y, const std::string& name) {
  return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "keydown", name, "sleep", "0.05", "keyup",
              name}) == 0;
}

bool Screen_Driver::key_down(const std::string& name) { return run({"xdotool", "keydown", name}) == 0; }

bool Screen_Driver::key_up(const std::string& name) { return run({"xdotool", "keyup", name}) == 0; }

// X reports the wheel as buttons, 4 for forward and 5 for back, one click a notch. With no notches
// only the pointer moves.
bool Screen_Driver::wheel(int x, int y, bool forward, int notches) {
  std::vector<std::string> args{"xdotool", "mousemove", std::to_string(x), std::to_string(y)};
  for (int i = 0; i < notches; ++i)
    for (const std::string& word :
         {std::string("click"), std::string(forward ? "4" : "5"), std::string("sleep"), std::string("0.05")})
      args.push_back(word);
  return run(args) == 0;
}

bool Screen_Driver::type(const std::string& text) {
  // A pause between keys, so that each press and release lands in its own frame or two.
  return run({"xdotool", "type", "--delay", "60", "--", text}) == 0;
}

bool Screen_Driver::park() {
  // One pixel inside the corner, so the pointer stays over the window.
  return run({"xdotool", "mousemove", "1918", "1078"}) == 0;
}

bool Screen_Driver::window_fills(int width, int height) {
  std::string out;
  // The search fails when no visible window is found, which counts as not filling the screen.
  if (run({"xdotool", "search", "--onlyvisible", "--name", ".*", "getwindowgeometry"}, &out) != 0) return false;
  return out.find("Position: 0,0") != std::string::npos &&
         out.find("Geometry: " + std::to_string(width) + "x" + std::to_string(height)) != std::string::npos;
}

Picture Screen_Driver::screenshot() {
  // Two file names take turns, so long polling does not fill the folder and the shot before the
  // last stays on disk.
  shot_path_ = folder_ + "/screen_" + std::to_string(shots_++ % 2) + ".png";
  if (run({"import", "-window", "root", shot_path_}) != 0) return {};
  return read_png(shot_path_);
}

// The deadline is checked after the test, so at least one screenshot is taken even with 0 seconds,
// and the call may overrun by one shot. There is no sleep: taking the screenshot paces the loop.
bool Screen_Driver::poll(double seconds, const std::function<bool(const Picture&)>& test) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    const Picture shot = screenshot();
    if (shot.valid() && test(shot)) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
}

std::string Screen_Driver::keep() {
  static int kept = 0;
  const std::string folder = std::string(VM_BINARY_DIR) + "/tests/e2e_screens";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The process id keeps test processes running side by side from overwriting each other's
  // pictures, and the counter does so within one process.
  const std::string copy = folder + "/screen_" + std::to_string(getpid()) + "_" + std::to_string(++kept) + ".png";
  std::filesystem::copy_file(shot_path_, copy, std::filesystem::copy_options::overwrite_existing, ec);
  // When the copy fails, the message still names the screenshot in the driver's own folder, with
  // the reason.
  return ec ? shot_path_ + " (not kept: " + ec.message() + ")" : copy;
}

int pixels_near(const Picture& shot, const Box& box, Rgb colour, int tolerance) {
  int n = 0;
  for (int y = std::max(box.top, 0); y <= std::min(box.bottom, shot.height - 1); ++y)
    for (int x = std::max(box.left, 0); x <= std::min(box.right, shot.width - 1); ++x)
      if (near(shot.at(x, y), colour, tolerance)) ++n;
  return n;
}

// Only the far edges are cut to the pictures: at a negative coordinate both give (-1, -1, -1) and
// count as unchanged.
int pixels_changed(const Picture& a, const Picture& b, const Box& box) {
  int n = 0;
  for (int y = box.top; y <= box.bottom && y < a.height && y < b.height; ++y)
    for (int x = box.left; x <= box.right && x < a.width && x < b.width; ++x)
      if (!(a.at(x, y) == b.at(x, y))) ++n;
  return n;
}

Box changed_box(const Picture& a, const Picture& b, const Box& box) {
  return box_where(box, std::min(a.width, b.width), std::min(a.height, b.height),
                   [&](int x, int y) { return !(a.at(x, y) == b.at(x, y)); });
}

bool shows(const Picture& shot, int x, int y, Rgb colour) { return near(shot.majority_around(x, y), colour, 2); }

bool shows_fill(const Picture& shot, int x, int y, Rgb colour, int radius) {
  const Box box{x - radius, y - radius, x + radius, y + radius};
  const int side = 2 * radius + 1;
  // Asks for a third of the square, not a majority, so text or a pattern over the fill does not
  // hide it. Radius 3 gives 49 pixels, of which 17 must match, since 16 * 3 = 48 falls short.
  // Pixels off the screen count as not matching.
  return pixels_near(shot, box, colour, 2) * 3 >= side * side;
}

bool click_notice_button(Screen_Driver& screen, const Picture& shot) {
  // The buttons are 160 x 40 and follow one another downwards: the first starts at the topmost
  // row of the button's colour in the panel's middle column.
  static const Rgb button = picture_fill("ev_button");
  const Box found = shot.ink_box({890, notice_y + 40, 1030, shot.height - 1}, button, 2);
  if (found.empty()) return false;
  // Half the button's height below its top row: a button found at 600 is clicked at 620.
  return screen.click(notice_x, found.top + 20);
}

bool loading_gone(Screen_Driver& screen, double seconds) {
  // A point of the loading picture's sky, above its hills and clear of its sun.
  static const Rgb sky = picture_fill("loading_background");
  return screen.poll(seconds, [](const Picture& s) { return !shows(s, 200, 200, sky); });
}

// The modifier goes down first and comes up last, so the key is pressed and released entirely
// under it.
bool Screen_Driver::chord(int x, int y, const std::string& modifier, const std::string& key) {
  return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "keydown", modifier, "sleep", "0.05",
              "keydown", key, "sleep", "0.05", "keyup", key, "sleep", "0.05", "keyup", modifier}) == 0;
}

}  // namespace vm_e2e
