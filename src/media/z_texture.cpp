// Filling and drawing textures: picture loads, text renderers, zoom regions and the draw family.
#include "media/z_texture.h"

#include <allegro5/allegro_primitives.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

#include "core/z_file_read.h"
#include "core/z_text_utils.h"
#include "media/z_font.h"
#include "media/z_png.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
std::unordered_map<std::string, Z_Point>& size_cache() {
  static std::unordered_map<std::string, Z_Point> cache;
  return cache;
}

// Pictures come from content sets and mods. Before the picture library sees a file, it must be a
// regular file (a named pipe would block the load for ever), and a PNG header must not claim a
// side beyond the largest atlas page: the decoder would allocate for it before failing.
bool picture_file_ok(const std::string& path) {
  File_Read result = File_Read::ok;
  uint64_t size = 0;
  const int fd = open_regular_file(path, result, size);
  if (fd < 0) return false;
  unsigned char head[24] = {};
  const ssize_t got = ::read(fd, head, sizeof head);
  ::close(fd);
  static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got == static_cast<ssize_t>(sizeof head) && std::memcmp(head, signature, 8) == 0 &&
      std::memcmp(head + 12, "IHDR", 4) == 0) {
    auto be32 = [](const unsigned char* p) {
      return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
    };
    const uint32_t width = be32(head + 16), height = be32(head + 20);
    if (width > static_cast<uint32_t>(max_picture_side) || height > static_cast<uint32_t>(max_picture_side)) {
      z_error() << "[Z_Texture] Picture [" << path << "] claims " << width << "x" << height << " pixels, more than "
                << max_picture_side << " a side.";
      return false;
    }
  }
  return true;
}

// A picture for the display, decoded a band of rows at a time into a locked band of its bitmap:
// the picture library's own load goes through a memory bitmap (see library_load), which decodes
// pixel by pixel and holds a second copy of the picture until it is uploaded. The pixels are the
// same (the library's premultiplied colour, byte for byte). Not taken when the picture goes to a
// memory bitmap or is a file the band reader does not take: the library's load then runs. A file
// whose pixel data is damaged fails here: the library's load would leave a locked bitmap behind,
// which hangs the display's closing.
enum class Band_Load { not_taken, loaded, damaged };

// Pictures go straight into locked bands of a display bitmap only when new bitmaps are display
// bitmaps with premultiplied alpha.
bool bands_allowed() {
  constexpr int not_banded = static_cast<int>(ALLEGRO_MEMORY_BITMAP) | static_cast<int>(ALLEGRO_NO_PREMULTIPLIED_ALPHA);
  return !(al_get_new_bitmap_flags() & not_banded) && al_get_current_display();
}

// Fills the bitmap 64 rows at a time, each band locked as RGBA bytes and handed to
// fill(data, pitch, first_row, rows), which returns false on damaged data. The bitmap is
// destroyed unless it is loaded: a band that cannot be locked leaves the picture to the library.
template <typename Fill>
Band_Load fill_in_bands(ALLEGRO_BITMAP* bitmap, Fill fill) {
  constexpr int band_rows = 64;
  const int width = al_get_bitmap_width(bitmap), height = al_get_bitmap_height(bitmap);
  for (int y = 0; y < height; y += band_rows) {
    const int rows = std::min(band_rows, height - y);
    ALLEGRO_LOCKED_REGION* band =
        al_lock_bitmap_region(bitmap, 0, y, width, rows, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    if (!band) {
      al_destroy_bitmap(bitmap);
      return Band_Load::not_taken;
    }
    const bool ok = fill(static_cast<uint8_t*>(band->data), ptrdiff_t{band->pitch}, y, rows);
    al_unlock_bitmap(bitmap);
    if (!ok) {
      al_destroy_bitmap(bitmap);
      return Band_Load::damaged;
    }
  }
  return Band_Load::loaded;
}

Band_Load load_picture_in_bands(const std::string& path, ALLEGRO_BITMAP*& out) {
  if (!bands_allowed()) return Band_Load::not_taken;
  Png_Row_Reader reader;
  if (!reader.open(path, max_picture_side)) return Band_Load::not_taken;
  const Z_Point size = reader.size();
  ALLEGRO_BITMAP* bitmap = al_create_bitmap(size.x, size.y);
  if (!bitmap) return Band_Load::not_taken;
  const Band_Load result = fill_in_bands(
      bitmap, [&](uint8_t* data, ptrdiff_t pitch, int, int rows) { return reader.read(data, pitch, rows); });
  if (result == Band_Load::loaded) out = bitmap;
  return result;
}

// Where the scaled draw of a picture side `from` pixels long, drawn `to` pixels long, samples
// target pixel i: draw_scaled maps the picture inset by half a pixel, and the linear filter weighs
// the two pixels around that point (clamped at the edges), here in 256ths.
struct Linear_Tap {
  int first;
  int second;
  int weight;  // of the second, 0 to 256
};

Linear_Tap linear_tap(int i, int from, double to) {
  const double at = (i + 0.5) * (from - 1) / to;
  const double whole = std::floor(at);
  const int first = std::clamp(static_cast<int>(whole), 0, from - 1);
  return {first, std::min(first + 1, from - 1), static_cast<int>(std::lround((at - whole) * 256.0))};
}
}  // namespace

Z_Point reduced_size(Z_Point picture, float factor) {
  // The scaled draw fills the target pixels whose centres lie inside its scaled size.
  const auto side = [factor](int from) {
    return std::max(1, static_cast<int>(std::ceil(from * double{factor} - 0.5)));
  };
  return {side(picture.x), side(picture.y)};
}

ALLEGRO_BITMAP* load_picture_reduced(const std::string& path, float factor, int first_column, int columns) {
  if (!(factor > 0.0f && factor < 1.0f) || !bands_allowed()) return nullptr;
  Png_Row_Reader reader;
  if (!reader.open(path, max_picture_side)) return nullptr;
  const Z_Point from = reader.size();
  const Z_Point whole = reduced_size(from, factor);
  first_column = std::clamp(first_column, 0, whole.x - 1);
  const int width = columns > 0 ? std::min(columns, whole.x - first_column) : whole.x - first_column;
  std::vector<Linear_Tap> taps(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) taps[static_cast<size_t>(x)] = linear_tap(first_column + x, from.x, from.x * double{factor});

  ALLEGRO_BITMAP* bitmap = al_create_bitmap(width, whole.y);
  if (!bitmap) return nullptr;
  // The picture's rows arrive in order and only the last two are kept, by parity: a target row
  // needs two neighbouring rows, and the rows above the first of them are never needed again.
  const size_t row_bytes = static_cast<size_t>(from.x) * 4;
  std::vector<uint8_t> kept(row_bytes * 2);
  int rows_in = 0;
  auto row = [&](int wanted) -> const uint8_t* {
    while (rows_in <= wanted) {
      if (!reader.read(kept.data() + row_bytes * static_cast<size_t>(rows_in % 2), 0, 1)) return nullptr;
      ++rows_in;
    }
    return kept.data() + row_bytes * static_cast<size_t>(wanted % 2);
  };
  const Band_Load result = fill_in_bands(bitmap, [&](uint8_t* data, ptrdiff_t pitch, int first_row, int rows) {
    for (int k = 0; k < rows; ++k) {
      const Linear_Tap v = linear_tap(first_row + k, from.y, from.y * double{factor});
      const uint8_t* top = row(v.first);
      const uint8_t* bottom = top ? row(v.second) : nullptr;
      if (!top || !bottom) return false;
      uint8_t* out = data + pitch * k;
      for (const Linear_Tap& h : taps) {
        const uint8_t* a = top + size_t(h.first) * 4;
        const uint8_t* b = top + size_t(h.second) * 4;
        const uint8_t* c = bottom + size_t(h.first) * 4;
        const uint8_t* d = bottom + size_t(h.second) * 4;
        for (int ch = 0; ch < 4; ++ch) {
          const int upper = a[ch] * (256 - h.weight) + b[ch] * h.weight;
          const int lower = c[ch] * (256 - h.weight) + d[ch] * h.weight;
          *out++ = static_cast<uint8_t>((upper * (256 - v.weight) + lower * v.weight + 32768) >> 16);
        }
      }
    }
    return true;
  });
  return result == Band_Load::loaded ? bitmap : nullptr;
}

namespace {
// The picture library's own load. A picture for the display goes through a memory bitmap: when
// libpng fails part-way through a damaged file (one cut short, say), the library's PNG loader
// returns nothing but leaves the bitmap it was filling created and locked. Left among the
// display's bitmaps, that one makes closing the display loop for ever while it converts the
// display's bitmaps; a memory bitmap left behind is only a little memory.
ALLEGRO_BITMAP* library_load(const std::string& path) {
  const int flags = al_get_new_bitmap_flags();
  if (flags & ALLEGRO_MEMORY_BITMAP) return al_load_bitmap(path.c_str());
  al_set_new_bitmap_flags((flags & ~ALLEGRO_VIDEO_BITMAP) | ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* bitmap = al_load_bitmap(path.c_str());
  al_set_new_bitmap_flags(flags);
  if (!bitmap) return nullptr;
  // To the kind the caller's flags ask for; without a display it stays in memory, as a direct load
  // would, unless a display bitmap was demanded.
  al_convert_bitmap(bitmap);
  if ((flags & ALLEGRO_VIDEO_BITMAP) && (al_get_bitmap_flags(bitmap) & ALLEGRO_MEMORY_BITMAP)) {
    al_destroy_bitmap(bitmap);
    return nullptr;
  }
  return bitmap;
}

ALLEGRO_BITMAP* load_picture(const std::string& path) {
  if (!picture_file_ok(path)) return nullptr;
  ALLEGRO_BITMAP* bitmap = nullptr;
  switch (load_picture_in_bands(path, bitmap)) {
    case Band_Load::loaded:
      return bitmap;
    case Band_Load::damaged:
      return nullptr;
    case Band_Load::not_taken:
      break;
  }
  return library_load(path);
}

// Loads a picture into a memory bitmap whatever the caller's bitmap flags: only its size or its
// pixels for a copy are wanted, never a texture on the graphics card.
ALLEGRO_BITMAP* load_memory_bitmap(const std::string& path) {
  const int flags = al_get_new_bitmap_flags();
  al_set_new_bitmap_flags((flags & ~ALLEGRO_VIDEO_BITMAP) | ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* bmp = load_picture(path);
  al_set_new_bitmap_flags(flags);
  return bmp;
}

// Region text is written by the texture registry, so a token that is not an int is a fault of
// our own code.
int region_int(const std::string& token) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
  Z_ASSERT(i < token.size());
  int64_t value = 0;
  for (; i < token.size(); ++i) {
    Z_ASSERT(token[i] >= '0' && token[i] <= '9');
    value = value * 10 + (token[i] - '0');
    Z_ASSERT(value <= int64_t{2147483648});
  }
  if (negative) value = -value;
  Z_ASSERT(value >= INT32_MIN && value <= INT32_MAX);
  return static_cast<int>(value);
}

struct Text_Line {
  int offset = 0;  // byte offset in the laid-out text
  int size = 0;    // bytes
};

struct Layout_Context {
  const char* base = nullptr;
  int total = 0;
  int expected = 0;
  std::vector<Text_Line> lines;
};

bool collect_line(int, const ALLEGRO_USTR* line, void* extra) {
  auto* ctx = static_cast<Layout_Context*>(extra);
  const int size = static_cast<int>(al_ustr_size(line));
  int offset = ctx->expected;
  // Allegro hands out lines that point into the text; an empty line may point elsewhere, and then
  // it sits where the running count says.
  const char* p = al_cstr(line);
  if (size > 0 && p >= ctx->base && p + size <= ctx->base + ctx->total) offset = static_cast<int>(p - ctx->base);
  ctx->lines.push_back({offset, size});
  ctx->expected = offset + size + 1;
  return true;
}

std::vector<Text_Line> layout_lines(const ALLEGRO_FONT* font, const ALLEGRO_USTR* text, int width) {
  Layout_Context ctx;
  ctx.base = al_cstr(text);
  ctx.total = static_cast<int>(al_ustr_size(text));
  al_do_multiline_ustr(font, static_cast<float>(width), text, collect_line, &ctx);
  return ctx.lines;
}

// The width of the widest of the laid-out lines.
int widest_line(const ALLEGRO_FONT* font, const ALLEGRO_USTR* text, const std::vector<Text_Line>& lines) {
  int widest = 0;
  for (const Text_Line& line : lines) {
    ALLEGRO_USTR_INFO info;
    widest = std::max(widest, al_get_ustr_width(font, al_ref_ustr(&info, text, line.offset, line.offset + line.size)));
  }
  return widest;
}

struct Ustr_Holder {
  ALLEGRO_USTR* u;
  explicit Ustr_Holder(const std::string& s) : u(al_ustr_new_from_buffer(s.data(), s.size())) {}
  ~Ustr_Holder() { al_ustr_free(u); }
};

ALLEGRO_BITMAP* create_bitmap_checked(Z_Point size) {
  if (size.x < 0 || size.y < 0) return nullptr;
  return al_create_bitmap(size.x, size.y);
}

void clear_bitmap(ALLEGRO_BITMAP* bmp) {
  al_set_target_bitmap(bmp);
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
}
}  // namespace

void reset_target_to_backbuffer() {
  if (ALLEGRO_DISPLAY* display = al_get_current_display())
    al_set_target_backbuffer(display);
  else
    al_set_target_bitmap(nullptr);
}

Z_Texture::~Z_Texture() = default;

Z_Point Z_Texture::preload(const std::string& path) {
  auto& cache = size_cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::optional<Z_Point> size;
  if (picture_file_ok(path)) {
    size = png_header_size(path);
    if (!size) {
      if (ALLEGRO_BITMAP* bmp = load_memory_bitmap(path)) {
        size = Z_Point(al_get_bitmap_width(bmp), al_get_bitmap_height(bmp));
        al_destroy_bitmap(bmp);
      }
    }
  }
  if (!size) {
    z_error() << "[Z_Texture::preload] Cannot load texture [" << path << "]";
    return {-1, -1};
  }
  cache.emplace(path, *size);
  return *size;
}

void Z_Texture::clear_size_cache() { size_cache().clear(); }

void Z_Texture::set_as_target() {
  Z_ASSERT(bitmap_);
  al_set_target_bitmap(bitmap_);
}

// ---- flat textures ----

Z_Flat_Texture::~Z_Flat_Texture() {
  if (bitmap_) al_destroy_bitmap(bitmap_);
  bitmap_ = nullptr;
}

bool Z_Flat_Texture::load(const std::string& path) {
  Z_ASSERT(!bitmap_);
  bitmap_ = load_picture(path);
  if (!bitmap_) {
    z_error() << "[Z_Flat_Texture::load] Cannot load texture [" << path << "]";
    return false;
  }
  return true;
}

bool Z_Flat_Texture::load_scaled(ALLEGRO_BITMAP* target, const std::string& path, float factor) {
  Z_ASSERT(!bitmap_);
  bitmap_ = target;
  ALLEGRO_BITMAP* picture = load_picture(path);
  if (!picture) {
    z_error() << "[Z_Flat_Texture::load] Cannot load texture [" << path << "]";
    return false;
  }
  const float w = static_cast<float>(al_get_bitmap_width(target));
  const float h = static_cast<float>(al_get_bitmap_height(target));
  al_set_target_bitmap(target);
  if (!(factor == 1.0f))
    al_draw_scaled_bitmap(picture, 0, 0, w / factor, h / factor, 0, 0, w, h, 0);
  else
    al_draw_bitmap(picture, 0, 0, 0);
  reset_target_to_backbuffer();
  al_destroy_bitmap(picture);
  return true;
}

bool Z_Flat_Texture::set_bitmap(ALLEGRO_BITMAP* bitmap) {
  Z_ASSERT(!bitmap_);
  bitmap_ = bitmap;
  return true;
}

bool Z_Flat_Texture::create(Z_Point size) {
  Z_ASSERT(!bitmap_);
  bitmap_ = create_bitmap_checked(size);
  if (!bitmap_) {
    z_error() << "Cannot create texture [" << size << "]";
    return false;
  }
  clear_bitmap(bitmap_);
  reset_target_to_backbuffer();
  return true;
}

bool Z_Flat_Texture::create_text(const std::string& text, const ALLEGRO_FONT* font, ALLEGRO_COLOR colour) {
  Z_ASSERT(!bitmap_);
  Z_ASSERT(font);
  const Z_Point size(al_get_text_width(font, text.c_str()), al_get_font_line_height(font));
  bitmap_ = create_bitmap_checked(size);
  if (!bitmap_) {
    z_error() << "Cannot create texture for text [" << text << "]";
    return false;
  }
  // A new bitmap's pixels are undefined on some drivers; the text goes onto transparent black.
  clear_bitmap(bitmap_);
  al_draw_text(font, colour, 0, 0, 0, text.c_str());
  reset_target_to_backbuffer();
  text_ = text;
  text_width_ = size.x;
  return true;
}

bool Z_Flat_Texture::create_text_with_style(const std::string& text, const Z_Font_Style& style) {
  return create_text(text, style.font_, style.colors_[0]);
}

bool Z_Flat_Texture::create_text_height(const std::string& text, const ALLEGRO_FONT* font, ALLEGRO_COLOR colour,
                                        int height) {
  Z_ASSERT(!bitmap_);
  Z_ASSERT(font);
  bitmap_ = create_bitmap_checked({al_get_text_width(font, text.c_str()), height});
  if (!bitmap_) {
    z_error() << "Cannot create texture for text [" << text << "]";
    return false;
  }
  clear_bitmap(bitmap_);
  const int y = -((al_get_font_line_height(font) - height) / 2);
  al_draw_text(font, colour, 0, static_cast<float>(y), 0, text.c_str());
  reset_target_to_backbuffer();
  text_ = text;
  text_width_ = al_get_bitmap_width(bitmap_);
  return true;
}

bool Z_Flat_Texture::create_multiline_text(const std::string& text, const Z_Font_Style& style, int width) {
  Z_ASSERT(!bitmap_);
  Z_ASSERT(style.font_);
  const ALLEGRO_FONT* font = style.font_;

  // The markers leave the text; each keeps the byte position it had in the copy.
  std::string copy;
  std::deque<int> markers;
  copy.reserve(text.size());
  for (char c : text) {
    if (c == '^')
      markers.push_back(static_cast<int>(copy.size()));
    else
      copy.push_back(c);
  }

  Ustr_Holder ucopy(copy);
  const std::vector<Text_Line> lines = layout_lines(font, ucopy.u, width);
  const int line_height = al_get_font_line_height(font);
  bitmap_ = create_bitmap_checked({width, line_height * static_cast<int>(lines.size())});
  if (!bitmap_) {
    z_error() << "Cannot create texture for text [" << copy << "]";
    return false;
  }
  clear_bitmap(bitmap_);

  int colour = 0;
  auto toggle_markers_at = [&](int pos) {
    // Two markers in a row toggle twice; every marker at this position is used up.
    while (!markers.empty() && markers.front() == pos) {
      colour ^= 1;
      markers.pop_front();
    }
  };
  for (size_t n = 0; n < lines.size(); ++n) {
    const Text_Line& line = lines[n];
    const float y = static_cast<float>(static_cast<int>(n) * line_height);
    // Markers on white space that the layout dropped between lines still toggle.
    while (!markers.empty() && markers.front() < line.offset) {
      colour ^= 1;
      markers.pop_front();
    }
    float x = 0;
    int segment_start = line.offset;
    auto draw_segment = [&](int end) {
      if (end <= segment_start) return;
      ALLEGRO_USTR_INFO info;
      const ALLEGRO_USTR* part = al_ref_ustr(&info, ucopy.u, segment_start, end);
      al_draw_ustr(font, style.colors_[colour], x, y, 0, part);
      x += static_cast<float>(al_get_ustr_width(font, part));
      segment_start = end;
    };
    int pos = line.offset;
    const int line_end = line.offset + line.size;
    while (pos < line_end) {
      if (!markers.empty() && markers.front() == pos) {
        draw_segment(pos);
        toggle_markers_at(pos);
      }
      int next = pos;
      al_ustr_next(ucopy.u, &next);
      if (next <= pos || next > line_end) next = line_end;
      pos = next;
    }
    draw_segment(line_end);
    toggle_markers_at(line_end);
  }
  reset_target_to_backbuffer();
  text_ = copy;
  text_width_ = widest_line(font, ucopy.u, lines);
  return true;
}

bool Z_Flat_Texture::create_styled_text(const std::string& text, const Z_Font_Style& style, int width) {
  Z_ASSERT(!bitmap_);
  Z_ASSERT(style.font_);
  Ustr_Holder utext(text);
  const std::vector<Text_Line> lines = layout_lines(style.font_, utext.u, width);
  const size_t count = lines.size();
  bitmap_ = create_bitmap_checked({width, al_get_font_line_height(style.font_) * static_cast<int>(count)});
  if (!bitmap_) {
    z_error() << "Cannot create texture for text [" << text << "]";
    return false;
  }
  clear_bitmap(bitmap_);
  al_draw_multiline_text(style.font_, style.colors_[0], static_cast<float>(width / 2), 0, static_cast<float>(width), 0,
                         ALLEGRO_ALIGN_CENTRE, text.c_str());
  reset_target_to_backbuffer();
  text_ = text;
  text_width_ = widest_line(style.font_, utext.u, lines);
  text_left_ = (width - text_width_) / 2;
  return true;
}

bool Z_Flat_Texture::create_styled_text_justified(const std::string& text, const Z_Font_Style& style, int width) {
  Z_ASSERT(!bitmap_);
  Z_ASSERT(style.font_);
  Ustr_Holder utext(text);
  const std::vector<Text_Line> lines = layout_lines(style.font_, utext.u, width);
  const int line_height = al_get_font_line_height(style.font_);
  bitmap_ = create_bitmap_checked({width, line_height * static_cast<int>(lines.size())});
  if (!bitmap_) {
    z_error() << "Cannot create texture for text [" << text << "]";
    return false;
  }
  clear_bitmap(bitmap_);
  for (size_t n = 0; n < lines.size(); ++n) {
    ALLEGRO_USTR_INFO info;
    const ALLEGRO_USTR* line = al_ref_ustr(&info, utext.u, lines[n].offset, lines[n].offset + lines[n].size);
    const float y = static_cast<float>(static_cast<int>(n) * line_height);
    if (n + 1 < lines.size())
      al_draw_justified_ustr(style.font_, style.colors_[0], 0, static_cast<float>(width), y,
                             static_cast<float>(width) * 0.35f, 0, line);
    else
      al_draw_ustr(style.font_, style.colors_[0], 0, y, 0, line);
  }
  reset_target_to_backbuffer();
  text_ = text;
  // The justified lines reach across the whole width.
  text_width_ = lines.size() > 1 ? width : widest_line(style.font_, utext.u, lines);
  return true;
}

void Z_Flat_Texture::draw_text_into(const std::string& text, const ALLEGRO_FONT* font, ALLEGRO_COLOR colour) {
  Z_ASSERT(bitmap_);
  Z_ASSERT(font);
  clear_bitmap(bitmap_);
  al_draw_text(font, colour, 0, 0, 0, text.c_str());
  reset_target_to_backbuffer();
  text_ = text;
  text_width_ = al_get_text_width(font, text.c_str());
}

Z_Point Z_Flat_Texture::size() const {
  Z_ASSERT(bitmap_);
  return {al_get_bitmap_width(bitmap_), al_get_bitmap_height(bitmap_)};
}

void Z_Flat_Texture::draw_scaled(Z_Point pos, float sx, float sy) const {
  const float w = static_cast<float>(al_get_bitmap_width(bitmap_));
  const float h = static_cast<float>(al_get_bitmap_height(bitmap_));
  al_draw_scaled_bitmap(bitmap_, 0.5f, 0.5f, w - 1, h - 1, static_cast<float>(pos.x), static_cast<float>(pos.y), w * sx,
                        h * sy, 0);
}

void Z_Flat_Texture::draw_stretched_width(Z_Point pos, float sx) const {
  const float w = static_cast<float>(al_get_bitmap_width(bitmap_));
  const float h = static_cast<float>(al_get_bitmap_height(bitmap_));
  al_draw_scaled_bitmap(bitmap_, 0.5f, 0, w - 1, h, static_cast<float>(pos.x), static_cast<float>(pos.y), w * sx, h, 0);
}

void Z_Flat_Texture::draw_stretched_height(Z_Point pos, float sy) const {
  const float w = static_cast<float>(al_get_bitmap_width(bitmap_));
  const float h = static_cast<float>(al_get_bitmap_height(bitmap_));
  al_draw_scaled_bitmap(bitmap_, 0, 0.5f, w, h - 1, static_cast<float>(pos.x), static_cast<float>(pos.y), w, h * sy, 0);
}

void Z_Flat_Texture::draw_clipped(Z_Point pos, int top, int bottom) const {
  const int w = al_get_bitmap_width(bitmap_);
  const int h = al_get_bitmap_height(bitmap_);
  if (pos.y >= bottom || pos.y + h <= top) return;
  if (pos.y >= top && pos.y + h <= bottom) {
    al_draw_bitmap(bitmap_, static_cast<float>(pos.x), static_cast<float>(pos.y), 0);
    return;
  }
  const int cut = std::max(top - pos.y, 0);
  const int end = std::min(bottom, pos.y + h);
  al_draw_bitmap_region(bitmap_, 0, static_cast<float>(cut), static_cast<float>(w),
                        static_cast<float>(end - cut - pos.y), static_cast<float>(pos.x),
                        static_cast<float>(pos.y + cut), 0);
}

void Z_Flat_Texture::draw_scaled_clipped(Z_Point pos, float sx, float sy, int top, int bottom) const {
  const float w = static_cast<float>(al_get_bitmap_width(bitmap_));
  const float h = static_cast<float>(al_get_bitmap_height(bitmap_));
  const float y = static_cast<float>(pos.y);
  const float b = h * sy + y;
  if (y >= static_cast<float>(bottom) || static_cast<float>(top) >= b) return;
  if (y >= static_cast<float>(top) && b <= static_cast<float>(bottom)) {
    draw_scaled(pos, sx, sy);
    return;
  }
  const float cut = std::max(static_cast<float>(top) - y, 0.0f);
  const float end = std::min(b, static_cast<float>(bottom));
  const float v = end - (y + cut);
  al_draw_scaled_bitmap(bitmap_, 0.5f, cut / sy + 0.5f, w - 1, v / sy - 1, static_cast<float>(pos.x), y + cut, w * sx,
                        v, 0);
}

void Z_Flat_Texture::draw_stretched_width_clipped(Z_Point pos, float sx, int top, int bottom) const {
  const int w = al_get_bitmap_width(bitmap_);
  const int h = al_get_bitmap_height(bitmap_);
  if (pos.y >= bottom || pos.y + h <= top) return;
  if (pos.y >= top && pos.y + h <= bottom) {
    draw_stretched_width(pos, sx);
    return;
  }
  const int cut = std::max(top - pos.y, 0);
  const int v = std::min(bottom, pos.y + h) - (pos.y + cut);
  al_draw_scaled_bitmap(bitmap_, 0.5f, static_cast<float>(cut) + 0.5f, static_cast<float>(w - 1),
                        static_cast<float>(v - 1), static_cast<float>(pos.x), static_cast<float>(pos.y + cut),
                        static_cast<float>(w) * sx, static_cast<float>(v), 0);
}

void Z_Flat_Texture::draw_stretched_height_clipped(Z_Point pos, float sy, int top, int bottom) const {
  const float w = static_cast<float>(al_get_bitmap_width(bitmap_));
  const float h = static_cast<float>(al_get_bitmap_height(bitmap_));
  const float y = static_cast<float>(pos.y);
  const float b = h * sy + y;
  if (y >= static_cast<float>(bottom) || static_cast<float>(top) >= b) return;
  if (y >= static_cast<float>(top) && b <= static_cast<float>(bottom)) {
    draw_stretched_height(pos, sy);
    return;
  }
  const float cut = std::max(static_cast<float>(top) - y, 0.0f);
  const float v = std::min(b, static_cast<float>(bottom)) - (y + cut);
  al_draw_scaled_bitmap(bitmap_, 0, cut / sy + 0.5f, w, v / sy - 1, static_cast<float>(pos.x), y + cut, w, v, 0);
}

// ---- zoom textures ----

Z_Zoom_Texture::~Z_Zoom_Texture() {
  if (bitmap_) al_destroy_bitmap(bitmap_);
  bitmap_ = nullptr;
}

bool Z_Zoom_Texture::load(ALLEGRO_BITMAP* target, const std::string& path) {
  const size_t marker = find_region_marker(path);
  if (marker != std::string::npos)
    return load_regions(target, path.substr(0, marker),
                        path.substr(marker + std::char_traits<char>::length(region_marker)));
  Z_ASSERT(!bitmap_);
  bitmap_ = target;
  ALLEGRO_BITMAP* picture = load_picture(path);
  if (!picture) {
    z_error() << "[Z_Zoom_Texture::load] Cannot load texture [" << path << "]";
    return false;
  }
  al_set_target_bitmap(target);
  al_draw_bitmap(picture, 0, 0, 0);
  reset_target_to_backbuffer();
  al_destroy_bitmap(picture);
  return true;
}

bool Z_Zoom_Texture::load_file(const std::string& path) {
  Z_ASSERT(!bitmap_);
  bitmap_ = load_picture(path);
  if (!bitmap_) {
    z_error() << "[Z_Zoom_Texture::load] Cannot load texture [" << path << "]";
    return false;
  }
  return true;
}

bool Z_Zoom_Texture::load_regions(ALLEGRO_BITMAP* target, const std::string& path, const std::string& region_text) {
  Z_ASSERT(!bitmap_);
  bitmap_ = target;
  const std::vector<std::string> tokens = split(region_text, ',');
  Z_ASSERT(!tokens.empty());
  const int mode = region_int(tokens[0]);
  // The list is checked before the picture is read, so a malformed list fails the same way
  // whether or not the file exists.
  if (mode != 0)
    Z_ASSERT(tokens.size() == 5);
  else
    Z_ASSERT(tokens.size() % 4 == 1);
  std::vector<int> values;
  for (size_t i = 1; i < tokens.size(); ++i) values.push_back(region_int(tokens[i]));

  ALLEGRO_BITMAP* picture = load_picture(path);
  if (!picture) {
    z_error() << "[Z_Zoom_Texture::load] Cannot load texture [" << path << "]";
    return false;
  }
  if (mode != 0) {
    const int x1 = values[0], y1 = values[1], x2 = values[2], y2 = values[3];
    const bool fits =
        int64_t{x2} - x1 == al_get_bitmap_width(target) && int64_t{y2} - y1 == al_get_bitmap_height(target);
    if (!fits) al_destroy_bitmap(picture);
    Z_ASSERT(fits);
    al_set_target_bitmap(target);
    al_draw_bitmap_region(picture, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
                          static_cast<float>(y2 - y1), 0, 0, 0);
  } else {
    al_set_target_bitmap(target);
    al_draw_bitmap(picture, 0, 0, 0);
    // Under (add, zero, inverse alpha) an opaque rectangle leaves zero behind: full transparency.
    ALLEGRO_STATE state;
    al_store_state(&state, ALLEGRO_STATE_BLENDER);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ZERO, ALLEGRO_INVERSE_ALPHA);
    for (size_t i = 0; i + 3 < values.size(); i += 4)
      al_draw_filled_rectangle(static_cast<float>(values[i]), static_cast<float>(values[i + 1]),
                               static_cast<float>(values[i + 2]), static_cast<float>(values[i + 3]),
                               al_map_rgba(0, 0, 0, 255));
    al_restore_state(&state);
  }
  reset_target_to_backbuffer();
  al_destroy_bitmap(picture);
  return true;
}

bool copy_picture_into_cell(const std::string& path, bool regions, Z_Point cell, uint8_t* dst, ptrdiff_t pitch,
                            std::vector<uint8_t>& scratch) {
  std::string file = path;
  bool has_regions = false;
  int mode = 0;
  std::vector<int> values;
  if (regions) {
    if (const size_t marker = find_region_marker(path); marker != std::string::npos) {
      file = path.substr(0, marker);
      const std::vector<std::string> tokens =
          split(path.substr(marker + std::char_traits<char>::length(region_marker)), ',');
      // A malformed list is left to the drawing path, which refuses it.
      if (tokens.empty()) return false;
      has_regions = true;
      mode = region_int(tokens[0]);
      if (mode != 0 ? tokens.size() != 5 : tokens.size() % 4 != 1) return false;
      for (size_t i = 1; i < tokens.size(); ++i) values.push_back(region_int(tokens[i]));
    }
  }
  Z_Point picture;
  if (!png_decode_premultiplied(file, max_picture_side, scratch, picture)) return false;
  Z_Point from(0, 0);
  Z_Point size(std::min(picture.x, cell.x), std::min(picture.y, cell.y));
  if (has_regions && mode != 0) {
    const int x1 = values[0], y1 = values[1], x2 = values[2], y2 = values[3];
    if (int64_t{x2} - x1 != cell.x || int64_t{y2} - y1 != cell.y) return false;
    if (check_region_rect(x1, y1, x2, y2, picture) != Region_Check::ok) return false;
    from = {x1, y1};
    size = cell;
  }
  const size_t row_bytes = static_cast<size_t>(picture.x) * 4;
  for (int y = 0; y < size.y; ++y)
    std::memcpy(dst + pitch * y, scratch.data() + row_bytes * static_cast<size_t>(from.y + y) + size_t(from.x) * 4,
                static_cast<size_t>(size.x) * 4);
  if (has_regions && mode == 0) {
    // An erased rectangle covers the pixels whose centres lie inside it.
    for (size_t i = 0; i + 3 < values.size(); i += 4) {
      const int x1 = std::max(values[i], 0), y1 = std::max(values[i + 1], 0);
      const int x2 = std::min(values[i + 2], cell.x), y2 = std::min(values[i + 3], cell.y);
      for (int y = y1; y < y2; ++y)
        if (x2 > x1) std::memset(dst + pitch * y + ptrdiff_t{x1} * 4, 0, static_cast<size_t>(x2 - x1) * 4);
    }
  }
  return true;
}

bool Z_Zoom_Texture::allocate(Z_Point size) {
  Z_ASSERT(!bitmap_);
  bitmap_ = create_bitmap_checked(size);
  if (!bitmap_) {
    z_error() << "Cannot allocate texture [" << size << "]";
    return false;
  }
  return true;
}

Region_Check check_region_rect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Z_Point picture_size) {
  if (x1 >= x2 || y1 >= y2) return Region_Check::empty;
  if (x1 < 0 || y1 < 0 || x2 > picture_size.x || y2 > picture_size.y) return Region_Check::outside;
  return Region_Check::ok;
}

size_t find_region_marker(const std::string& path) {
  // Only the file name carries the marker: a mod or home folder may hold the same letters.
  const size_t slash = path.rfind('/');
  const size_t at = path.find(region_marker, slash == std::string::npos ? 0 : slash + 1);
  return at;
}

bool has_region_marker(const std::string& name) { return find_region_marker(name) != std::string::npos; }
