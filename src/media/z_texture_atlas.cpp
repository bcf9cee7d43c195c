// Atlas pages: column packing, the fill that builds every requested picture into its cell, and
// the page dump as PNG files.
#include "media/z_texture_atlas.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

#include "media/z_png.h"
#include "core/z_check.h"
#include "core/z_console.h"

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

bool Z_Texture_Atlas::last_page_open() const {
  if (pages_.empty()) return false;
  ALLEGRO_BITMAP* last = pages_.back();
  return al_get_bitmap_width(last) == size_ && al_get_bitmap_height(last) == size_;
}

bool Z_Texture_Atlas::place(Z_Point size, Z_Point& cell, bool& opens_page) {
  opens_page = false;
  if (size.x < 0 || size.y < 0) {
    z_error() << "[Z_Texture_Atlas::append_bitmap] Wrong texture size [" << size << "]";
    return false;
  }
  // Cells are computed wide so that a picture near the int limit cannot overflow the sums.
  const int64_t W = int64_t{size.x} + 1, H = int64_t{size.y} + 1;
  const int64_t side = size_;
  if (W > side || H > side) {
    z_error() << "[Z_Texture_Atlas::append_bitmap] Texture exceeded maximal texture size [" << size_ << "]";
    return false;
  }
  Z_Point& pos = coordinates_.pos_;
  int& width = coordinates_.width_;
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
    opens_page = true;
    cell = {0, 0};
    pos = {0, static_cast<int>(H)};
    width = static_cast<int>(W);
  }
  Z_ASSERT(pos.y <= size_);
  Z_ASSERT(int64_t{pos.x} + width <= side);
  return true;
}

ALLEGRO_BITMAP* Z_Texture_Atlas::append_bitmap(Z_Point size) {
  if (!last_page_open()) {
    if (!alloc_bitmap()) {
      z_error() << "[Z_Texture_Atlas::append_bitmap] Cannot allocate new bitmap in texture atlas.";
      return nullptr;
    }
    coordinates_ = Cursor{};
  }
  Z_Point cell;
  bool opens_page = false;
  if (!place(size, cell, opens_page)) return nullptr;
  if (opens_page && !alloc_bitmap()) {
    z_error() << "[Z_Texture_Atlas::append_bitmap] Cannot allocate new bitmap in texture atlas.";
    return nullptr;
  }
  ALLEGRO_BITMAP* sub = al_create_sub_bitmap(pages_.back(), cell.x, cell.y, size.x, size.y);
  if (!sub) {
    z_error() << "[Z_Texture_Atlas::append_bitmap] Cannot create sub texture in atlas with size ["
              << Z_Point(size.x + 1, size.y + 1) << "]";
    return nullptr;
  }
  return sub;
}

namespace {
bool is_generated(const std::string& path) { return path.rfind(generated_texture_tag, 0) == 0; }

// Runs work(i, worker) for every i below count on up to `workers` threads, the calling one
// included, and returns when all are done; `worker` (below `workers`) names the thread, so that
// each can keep buffers of its own. The calls must touch disjoint memory: the decoders write each
// into its own cell of one locked page.
template <typename Work>
void run_spread(size_t count, size_t workers, Work work) {
  workers = std::min(workers, count);
  if (workers <= 1) {
    for (size_t i = 0; i < count; ++i) work(i, size_t{0});
    return;
  }
  std::atomic<size_t> next{0};
  auto loop = [&](size_t worker) {
    for (size_t i = next++; i < count; i = next++) work(i, worker);
  };
  std::vector<std::thread> threads;
  threads.reserve(workers - 1);
  // A thread the system refuses leaves its share to the others.
  try {
    for (size_t w = 1; w < workers; ++w) threads.emplace_back(loop, w);
  } catch (const std::system_error&) {
  }
  loop(0);
  for (std::thread& t : threads) t.join();
}

size_t decode_workers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp<size_t>(cores, 1, 8);
}
}  // namespace

// A fill first places every cell, so that each page's size is known before it exists, then builds
// page by page: the pictures of files are decoded once, on several threads, each straight into its
// cell of the locked page, which goes to the graphics card in one upload; only then are generated pictures, scaled ones and
// files the fast decoder leaves alone drawn into their cells, in placement order. The last page a
// fill opens is cut to the columns and rows it holds; a later fill starts a page of its own.
template <typename T, typename Build>
bool Z_Texture_Atlas::fill(std::vector<std::unique_ptr<T>>& table, int start_count, int total, bool copy_files,
                           bool regions, Build build, const std::function<void(float)>& progress) {
  // Id order first, then a stable sort by width: equal widths keep their id order.
  std::vector<std::pair<int, const Request*>> order;
  order.reserve(requests_.size());
  for (const auto& [id, request] : requests_) order.emplace_back(id, &request);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second->size.x < b.second->size.x; });

  struct Slot {
    int id;
    const Request* request;
    size_t page;
    Z_Point cell;
    bool copied = false;
  };
  std::vector<Slot> slots;
  slots.reserve(order.size());
  const size_t first_new = pages_.size();
  size_t page_count = pages_.size();
  bool open = last_page_open();
  if (!open) coordinates_ = Cursor{};
  std::vector<Z_Point> extents;  // of the pages this fill opens: used width and height, gaps included
  bool planned_all = true;
  for (const auto& [id, request] : order) {
    if (!open && size_ <= 0) {
      alloc_bitmap();  // fails with its own line
      z_error() << "[Z_Texture_Atlas::append_bitmap] Cannot allocate new bitmap in texture atlas.";
      planned_all = false;
      break;
    }
    Z_Point cell;
    bool opens_page = false;
    if (!place(request->size, cell, opens_page)) {
      planned_all = false;
      break;
    }
    if (!open || opens_page) {
      ++page_count;
      extents.emplace_back(0, 0);
      open = true;
    }
    const size_t page = page_count - 1;
    if (page >= first_new) {
      Z_Point& extent = extents[page - first_new];
      extent.x = std::max(extent.x, cell.x + request->size.x + 1);
      extent.y = std::max(extent.y, cell.y + request->size.y + 1);
    }
    slots.push_back({id, request, page, cell});
  }

  int count = start_count;
  const size_t workers = decode_workers();
  std::vector<std::vector<uint8_t>> scratch(workers);
  std::vector<size_t> copies;
  size_t next = 0;
  while (next < slots.size()) {
    const size_t page = slots[next].page;
    size_t end = next;
    while (end < slots.size() && slots[end].page == page) ++end;
    const bool fresh = page >= first_new;
    if (fresh) {
      const bool last = page + 1 == page_count;
      const Z_Point side = last ? extents[page - first_new] : Z_Point(size_, size_);
      // Pages hold RGBA bytes, the order pictures are decoded in, so that locking needs no
      // conversion; a format the driver refuses leaves the choice to it.
      const int format = al_get_new_bitmap_format();
      al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
      ALLEGRO_BITMAP* bitmap = al_create_bitmap(side.x, side.y);
      al_set_new_bitmap_format(format);
      if (!bitmap) bitmap = al_create_bitmap(side.x, side.y);
      if (!bitmap) {
        z_error() << "[Z_Texture_Atlas::alloc_bitmap] Cannot create new bitmap in texture atlas, size [" << size_
                  << "]";
        z_error() << "[Z_Texture_Atlas::append_bitmap] Cannot allocate new bitmap in texture atlas.";
        return false;
      }
      pages_.push_back(bitmap);
    }
    ALLEGRO_BITMAP* bitmap = pages_[page];
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE,
                                                   fresh ? ALLEGRO_LOCK_WRITEONLY : ALLEGRO_LOCK_READWRITE);
    if (region) {
      auto* data = static_cast<uint8_t*>(region->data);
      const ptrdiff_t pitch = region->pitch;
      if (fresh) {
        constexpr int band = 64;
        const size_t row = static_cast<size_t>(al_get_bitmap_width(bitmap)) * 4;
        const int height = al_get_bitmap_height(bitmap);
        run_spread(static_cast<size_t>((height + band - 1) / band), workers, [&](size_t b, size_t) {
          const int first = static_cast<int>(b) * band;
          for (int y = first; y < std::min(first + band, height); ++y) std::memset(data + pitch * y, 0, row);
        });
      }
      if (copy_files) {
        // Widest last in the slot order: taking them first keeps the workers busy to the end.
        copies.clear();
        for (size_t i = end; i > next; --i)
          if (!is_generated(slots[i - 1].request->path)) copies.push_back(i - 1);
        run_spread(copies.size(), workers, [&](size_t k, size_t worker) {
          Slot& slot = slots[copies[k]];
          uint8_t* at = data + pitch * slot.cell.y + ptrdiff_t{slot.cell.x} * 4;
          slot.copied =
              copy_picture_into_cell(slot.request->path, regions, slot.request->size, at, pitch, scratch[worker]);
          if (!slot.copied)
            for (int y = 0; y < slot.request->size.y; ++y)
              std::memset(at + pitch * y, 0, static_cast<size_t>(slot.request->size.x) * 4);
        });
      }
      al_unlock_bitmap(bitmap);
    } else if (fresh) {
      al_set_target_bitmap(bitmap);
      al_clear_to_color(al_map_rgba(0, 0, 0, 0));
      reset_target_to_backbuffer();
    }

    for (size_t i = next; i < end; ++i) {
      const Slot& slot = slots[i];
      const Z_Point size = slot.request->size;
      ALLEGRO_BITMAP* cell = al_create_sub_bitmap(bitmap, slot.cell.x, slot.cell.y, size.x, size.y);
      if (!cell) {
        z_error() << "[Z_Texture_Atlas::append_bitmap] Cannot create sub texture in atlas with size ["
                  << Z_Point(size.x + 1, size.y + 1) << "]";
        return false;
      }
      auto texture = std::make_unique<T>();
      if (!build(*texture, cell, *slot.request, slot.copied)) return false;  // the texture releases its cell
      const int id = slot.id;
      Z_ASSERT(id >= 0 && static_cast<size_t>(id) < table.size());
      Z_ASSERT(!table[static_cast<size_t>(id)]);
      table[static_cast<size_t>(id)] = std::move(texture);
      if (total != -1) {
        ++count;
        if (progress) progress(static_cast<float>(count) / static_cast<float>(total));
      }
    }
    next = end;
  }
  if (!planned_all) return false;
  requests_.clear();
  return true;
}

bool Z_Texture_Atlas::fill_flat(std::vector<std::unique_ptr<Z_Flat_Texture>>& table, float ui_scale, int total,
                                const Z_Atlas_Fill_Hooks& hooks) {
  auto build = [&](Z_Flat_Texture& texture, ALLEGRO_BITMAP* cell, const Request& request, bool copied) {
    if (is_generated(request.path)) {
      texture.set_bitmap(cell);
      return hooks.generate_flat ? hooks.generate_flat(request.path, texture) : false;
    }
    if (copied) return texture.set_bitmap(cell);
    return texture.load_scaled(cell, request.path, ui_scale);
  };
  // A scaled picture is filtered by the drawing path; only pictures at their own size are copied.
  return fill(table, 0, total, ui_scale == 1.0f, false, build, hooks.progress);
}

bool Z_Texture_Atlas::fill_zoom(std::vector<std::unique_ptr<Z_Zoom_Texture>>& table, int start_count, int total,
                                const Z_Atlas_Fill_Hooks& hooks) {
  auto build = [&](Z_Zoom_Texture& texture, ALLEGRO_BITMAP* cell, const Request& request, bool copied) {
    if (is_generated(request.path)) {
      texture.bitmap_ = cell;
      return hooks.generate_zoom ? hooks.generate_zoom(request.path, texture) : false;
    }
    if (copied) {
      texture.bitmap_ = cell;
      return true;
    }
    return texture.load(cell, request.path);
  };
  return fill(table, start_count, total, true, true, build, hooks.progress);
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
