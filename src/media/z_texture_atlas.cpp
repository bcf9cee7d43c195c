// Atlas pages: column packing, the fill that builds every requested picture into its cell, and
// the page dump as PNG files.
#include "media/z_texture_atlas.h"

#include <algorithm>
#include <cstdint>

#include "media/z_png.h"
#include "shell/z_check.h"
#include "shell/z_console.h"

// Packing. The pictures arrive sorted by width, narrowest first, and are stacked top to bottom
// in columns. A column is as wide as the widest cell placed in it; when the next cell does not
// fit below, a new column opens at the column's right edge, and when no column fits either, a
// new page starts. Because widths only grow, a column rarely wastes more than the difference
// between its first and last cell, and one pass places everything without backtracking. Each
// cell is one pixel wider and higher than its picture; the spare row and column stay
// transparent so that filtered draws never bleed a neighbour into a picture.

Z_Texture_Atlas::~Z_Texture_Atlas() { clear(); }

void Z_Texture_Atlas::set_size(int size) {
  size_ = size;
  coordinates_ = Cursor{};
}

int Z_Texture_Atlas::capped_side(int wanted) {
  if (ALLEGRO_DISPLAY* display = al_get_current_display()) {
    const int max = al_get_display_option(display, ALLEGRO_MAX_BITMAP_SIZE);
    if (max > 0) return std::min(wanted, max);
  }
  return wanted;
}

void Z_Texture_Atlas::add_request(int id, const std::string& path, Z_Point size) {
  requests_.emplace(id, Request{path, size});
}

bool Z_Texture_Atlas::alloc_bitmap() {
  ALLEGRO_BITMAP* page = size_ > 0 ? al_create_bitmap(size_, size_) : nullptr;
  if (!page) {
    z_error() << "[Z_Texture_Atlas::alloc_bitmap] Cannot create new bitmap in texture atlas, size [" << size_ << "]";
    return false;
  }
  al_set_target_bitmap(page);
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
  reset_target_to_backbuffer();
  pages_.push_back(page);
  return true;
}

ALLEGRO_BITMAP* Z_Texture_Atlas::append_bitmap(Z_Point size) {
  if (pages_.empty() && !alloc_bitmap()) {
    z_error() << "[Z_Texture_Atlas::append_bitmap] Cannot allocate new bitmap in texture atlas.";
    return nullptr;
  }
  if (size.x < 0 || size.y < 0) {
    z_error() << "[Z_Texture_Atlas::append_bitmap] Wrong texture size [" << size << "]";
    return nullptr;
  }
  // Cells are computed wide so that a picture near the int limit cannot overflow the sums.
  const int64_t W = int64_t{size.x} + 1, H = int64_t{size.y} + 1;
  const int64_t side = size_;
  if (W > side || H > side) {
    z_error() << "[Z_Texture_Atlas::append_bitmap] Texture exceeded maximal texture size [" << size_ << "]";
    return nullptr;
  }
  Z_Point& pos = coordinates_.pos_;
  int& width = coordinates_.width_;
  Z_Point cell;
  bool placed = false;
  if (side - pos.y >= H) {
    if (width >= W) {
      cell = pos;
      pos.y += static_cast<int>(H);
      placed = true;
    } else if (side - pos.x >= W) {
      cell = pos;
      pos.y += static_cast<int>(H);
      width = static_cast<int>(W);
      placed = true;
    }
  } else if (side - pos.x - width >= W) {
    cell = {pos.x + width, 0};
    pos.x += width;
    pos.y = static_cast<int>(H);
    width = static_cast<int>(W);
    placed = true;
  }
  if (!placed) {
    if (!alloc_bitmap()) {
      z_error() << "[Z_Texture_Atlas::append_bitmap] Cannot allocate new bitmap in texture atlas.";
      return nullptr;
    }
    cell = {0, 0};
    pos = {0, static_cast<int>(H)};
    width = static_cast<int>(W);
  }
  Z_ASSERT(pos.y <= size_);
  Z_ASSERT(int64_t{pos.x} + width <= side);
  ALLEGRO_BITMAP* sub = al_create_sub_bitmap(pages_.back(), cell.x, cell.y, size.x, size.y);
  if (!sub) {
    z_error() << "[Z_Texture_Atlas::append_bitmap] Cannot create sub texture in atlas with size ["
              << Z_Point(static_cast<int>(W), static_cast<int>(H)) << "]";
    return nullptr;
  }
  return sub;
}

template <typename T, typename Build>
bool Z_Texture_Atlas::fill(std::vector<std::unique_ptr<T>>& table, int start_count, int total, Build build,
                           const std::function<void(float)>& progress) {
  // Id order first, then a stable sort by width: equal widths keep their id order.
  std::vector<std::pair<int, const Request*>> order;
  order.reserve(requests_.size());
  for (const auto& [id, request] : requests_) order.emplace_back(id, &request);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second->size.x < b.second->size.x; });

  int count = start_count;
  for (const auto& [id, request] : order) {
    ALLEGRO_BITMAP* cell = append_bitmap(request->size);
    if (!cell) return false;
    auto texture = std::make_unique<T>();
    if (!build(*texture, cell, *request)) return false;  // the texture releases its cell
    Z_ASSERT(id >= 0 && static_cast<size_t>(id) < table.size());
    Z_ASSERT(!table[static_cast<size_t>(id)]);
    table[static_cast<size_t>(id)] = std::move(texture);
    if (total != -1) {
      ++count;
      if (progress) progress(static_cast<float>(count) / static_cast<float>(total));
    }
  }
  requests_.clear();
  return true;
}

namespace {
bool is_generated(const std::string& path) { return path.rfind(generated_texture_tag, 0) == 0; }
}  // namespace

bool Z_Texture_Atlas::fill_flat(std::vector<std::unique_ptr<Z_Flat_Texture>>& table, float ui_scale, int total,
                                const Z_Atlas_Fill_Hooks& hooks) {
  auto build = [&](Z_Flat_Texture& texture, ALLEGRO_BITMAP* cell, const Request& request) {
    if (is_generated(request.path)) {
      texture.set_bitmap(cell);
      return hooks.generate_flat ? hooks.generate_flat(request.path, texture) : false;
    }
    return texture.load_scaled(cell, request.path, ui_scale);
  };
  return fill(table, 0, total, build, hooks.progress);
}

bool Z_Texture_Atlas::fill_zoom(std::vector<std::unique_ptr<Z_Zoom_Texture>>& table, int start_count, int total,
                                const Z_Atlas_Fill_Hooks& hooks) {
  auto build = [&](Z_Zoom_Texture& texture, ALLEGRO_BITMAP* cell, const Request& request) {
    if (is_generated(request.path)) {
      texture.bitmap_ = cell;
      return hooks.generate_zoom ? hooks.generate_zoom(request.path, texture) : false;
    }
    return texture.load(cell, request.path);
  };
  return fill(table, start_count, total, build, hooks.progress);
}

void Z_Texture_Atlas::clear() {
  for (ALLEGRO_BITMAP* page : pages_) al_destroy_bitmap(page);
  pages_.clear();
  coordinates_ = Cursor{};
  requests_.clear();
}

void Z_Texture_Atlas::print_bitmaps(const std::string& prefix) const {
  for (size_t i = 0; i < pages_.size(); ++i) {
    ALLEGRO_BITMAP* page = pages_[i];
    // Locked in RGBA byte order, a page row is a PNG row as it is.
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(page, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if (!region) {
      z_error() << "[Z_Texture_Atlas::print_bitmaps] Cannot lock bitmap.";
      continue;
    }
    const Z_Point size(al_get_bitmap_width(page), al_get_bitmap_height(page));
    Z_png_Writer writer(prefix + std::to_string(i) + ".png", size);
    const bool ready = writer.init();
    if (ready) {
      const auto* data = static_cast<const uint8_t*>(region->data);
      for (int y = 0; y < size.y; ++y) writer.set_row(y, data + static_cast<ptrdiff_t>(y) * region->pitch);
    }
    al_unlock_bitmap(page);
    if (ready) writer.write();
  }
}
