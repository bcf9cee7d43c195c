// Texture atlas: every picture of a content load lives in a few large square pages, each picture
// a sub-bitmap of one page. Requests (id, picture name, size) are collected, then one fill packs
// them into columns, builds each picture into its cell and stores the textures by id.
#pragma once

#include <allegro5/allegro.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/z_texture.h"
#include "core/z_point.h"

// Picture names that begin with this tag are not files: the content draws them into their cell.
inline constexpr const char* generated_texture_tag = "_Z_";

// What the content gives a fill. A generator draws the named picture into the target texture,
// whose bitmap is already the reserved cell, and answers whether it could; a fill meeting a
// generated name without a generator fails. progress receives the loading fraction.
struct Z_Atlas_Fill_Hooks {
  std::function<bool(const std::string& name, Z_Flat_Texture& target)> generate_flat;
  std::function<bool(const std::string& name, Z_Zoom_Texture& target)> generate_zoom;
  std::function<void(float fraction)> progress;
};

class Z_Texture_Atlas {
 public:
  struct Request {
    std::string path;
    Z_Point size;
  };
  // The packing cursor: x is the left edge of the current column, y its first free row; width_
  // is the column's width including the one-pixel gap.
  struct Cursor {
    Z_Point pos_;
    int width_ = 0;
  };

  Z_Texture_Atlas() = default;
  ~Z_Texture_Atlas();
  Z_Texture_Atlas(const Z_Texture_Atlas&) = delete;
  Z_Texture_Atlas& operator=(const Z_Texture_Atlas&) = delete;

  // Sets the page side and resets the cursor; done by the owner before the first fill.
  void set_size(int size);
  int size() const { return size_; }
  // The wanted page side lowered to the current display's maximal bitmap size, when it has one.
  static int capped_side(int wanted);

  // Records a request unless one with that id is recorded already (the first one wins).
  void add_request(int id, const std::string& path, Z_Point size);
  int request_count() const { return static_cast<int>(requests_.size()); }
  const std::map<int, Request>& requests() const { return requests_; }

  // Packs every request as a flat texture into table[id]: a file is drawn scaled by ui_scale
  // into its cell, a generated name goes to hooks.generate_flat. A total of -1 reports no
  // progress; otherwise count / total after every picture. False leaves the requests recorded
  // and the textures built so far in the table.
  bool fill_flat(std::vector<std::unique_ptr<Z_Flat_Texture>>& table, float ui_scale, int total,
                 const Z_Atlas_Fill_Hooks& hooks);
  // The same for zoom textures (a path may carry region text); progress counts on from
  // start_count, so one bar can run over a flat fill and the zoom fill after it.
  bool fill_zoom(std::vector<std::unique_ptr<Z_Zoom_Texture>>& table, int start_count, int total,
                 const Z_Atlas_Fill_Hooks& hooks);

  // Reserves a cell one pixel wider and higher than the picture and returns the picture's
  // sub-bitmap of the last page, or null after one error line.
  ALLEGRO_BITMAP* append_bitmap(Z_Point size);
  // Adds a full-size page cleared to transparent black.
  bool alloc_bitmap();
  // Destroys every page, resets the cursor and forgets the requests; the page side stays.
  void clear();
  // Writes page i as prefix + i + ".png". Pages are read a whole locked row at a time.
  void print_bitmaps(const std::string& prefix) const;

  const std::vector<ALLEGRO_BITMAP*>& pages() const { return pages_; }
  const Cursor& cursor() const { return coordinates_; }

 private:
  template <typename T, typename Build>
  bool fill(std::vector<std::unique_ptr<T>>& table, int start_count, int total, bool copy_files, bool regions,
            Build build, const std::function<void(float)>& progress);
  // Whether the last page still takes cells: a fill closes its last page by cutting it to size.
  bool last_page_open() const;
  // The packing rule: the next cell's corner for a picture of the size, and whether it opens a new
  // page (the cursor moves either way). False after one error line.
  bool place(Z_Point size, Z_Point& cell, bool& opens_page);

  std::vector<ALLEGRO_BITMAP*> pages_;
  Cursor coordinates_;
  int size_ = 0;
  std::map<int, Request> requests_;
};
