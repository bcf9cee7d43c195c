// What the record base and the definition records need from the content that owns them: the
// folders of the loaded content sets, picture and sprite registration, the sprite tables, the goods
// and resident tables and the dynamic texts. The content singleton installs itself as the host
// while it lives; tests install it the same way.
#pragma once

#include <allegro5/allegro.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/z_point.h"
#include "data/z_lua.h"
#include "media/z_masque_var.h"

class A_Goods_All;
class A_Resident;
class Z_Atom;

// A crop or erase rectangle {x1, y1, x2, y2}, x2 and y2 exclusive. The unset rectangle is the
// empty bounding box.
struct Texture_Rect {
  int32_t x1 = INT32_MAX;
  int32_t y1 = INT32_MAX;
  int32_t x2 = INT32_MIN;
  int32_t y2 = INT32_MIN;

  bool is_set() const { return x1 != INT32_MAX || y1 != INT32_MAX || x2 != INT32_MIN || y2 != INT32_MIN; }
};

class Record_Host {
 public:
  virtual ~Record_Host() = default;

  // ---- Content sets ----
  // The folder of a loaded content set, or null when this run does not know the set.
  virtual const std::string* set_folder(const std::string& set) const = 0;

  // ---- Pictures and sprites ----
  // Registration never loads a picture; each returns -1 after logging when it cannot be read.
  virtual int32_t meta_mode_flat_texture(const std::string& file, const std::string& set) = 0;
  virtual int32_t meta_mode_zoom_texture(const std::string& file, const std::string& set, const Texture_Rect& rect,
                                         const std::vector<Texture_Rect>& rects, bool* wrong_range = nullptr) = 0;
  // A generated picture, registered with the size given and drawn when its atlas is built.
  virtual int32_t add_mode_flat_texture(const std::string& name, Z_Point size) = 0;
  // Whether the picture at a path can be read.
  virtual bool test_texture(const std::string& path) = 0;
  // A sprite from its layer list: the masque index, or -1 after a definition error was reported.
  virtual int32_t load_mode_texture(const std::vector<Lua_Masque_Layer>& layers, int32_t scheme, Z_Atom& record,
                                    const std::string& key) = 0;
  // The information markers of a footprint for a shrine or a house kind; the first id.
  virtual int32_t make_info_textures(Z_Point size, int32_t type) = 0;
  // The sprite table and the parts its sprites are made of.
  virtual const std::vector<Mode_Masque>& masques() const = 0;
  virtual const std::vector<Z_Masque_Var>& masque_vars() const = 0;
  // The bitmap of a built mode zoom texture; null when the id is unknown or not built.
  virtual ALLEGRO_BITMAP* mode_zoom_bitmap(int32_t id) const = 0;

  // ---- Goods and residents of the active content ----
  // How many goods kinds are plain goods (the storage tables are that long).
  virtual int32_t goods_only_count() const = 0;
  // Appends to the table and returns the id.
  virtual int32_t index_goods(A_Goods_All* goods) = 0;
  virtual int32_t index_resident(A_Resident* resident) = 0;

  // ---- Texts ----
  // The text of a dynamic key in the player's language.
  virtual std::string locale_dynamic_text(const std::string& key) = 0;
};

// The installed host, or null.
Record_Host* record_host();
// Installs a host (null to remove it); returns the one installed before.
Record_Host* set_record_host(Record_Host* host);
