// One tile of the map and one grid corner. A tile takes its ground and its grass from its four
// corners, and links what stands on it: a building, a monument, the walkers and ships drawn over it.
#pragma once

#include <allegro5/color.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "media/z_masque_form.h"
#include "core/z_point.h"

class A_Grid;
class A_Grid_Nature;
class A_Surface;
class Building;
class Monument;
class Walker;
class Z_Atom;
class Z_Stream;

class Tile {
 public:
  // The columns [x0, x1] of a walker's picture that are drawn over this tile.
  using Span = std::pair<int32_t, int32_t>;
  struct Walker_Entry {
    Walker* walker = nullptr;
    Span span;
  };

  Tile(int32_t x, int32_t y, int32_t index);
  virtual ~Tile();
  Tile(const Tile&) = delete;
  Tile& operator=(const Tile&) = delete;

  // Chooses the ground from the four corners' grid kinds and shows its sprite.
  void update_grass();
  // Recomputes the tile's water from its corners, tells the building when the tile turns wet or
  // dry, and chooses the grass overlay.
  void update_transition();
  // Walkers on one tile are drawn in the order of their ids.
  void add_walker(Walker* walker, Span span);
  void set_monument(Monument* monument);
  void reset_monument();
  // Logs every difference from the other tile's copy; false when any.
  bool test_equal(const Tile& other) const;

  // The drawing passes of the map frame, in scene pixels less scene_offset. The ground pass draws
  // the ground, the grass and a path or irrigation bridge anchored here; draw is the normal
  // object pass, draw_highlight the goods layer of one goods, draw_info_layer the pollution or
  // amenity layer (1, 2), draw_top the monument parts.
  void draw_ground();
  // The tile's ground and grass once more, shifted by dx scene pixels; nothing else.
  void draw_ground_copy(int32_t dx);
  void draw();
  void draw_highlight(int32_t goods);
  void draw_info_layer(int32_t layer);
  void draw_top();
  // Around the object rows of one frame: the walkers' slices are held back, and a figure whose slices
  // have nothing drawn between them that touches it is drawn whole, as one quad. Off while
  // walker_batching_ is false (the tests compare both ways).
  static void begin_walker_batch();
  static void end_walker_batch();
  static inline bool walker_batching_ = true;

  int32_t index_ = 0;
  A_Surface* atom_ = nullptr;
  Z_Masque_Form ground_form_;
  Z_Masque_Form grass_form_;
  ALLEGRO_COLOR grass_color_ = {0.0f, 0.0f, 0.0f, 0.0f};
  Building* building_ = nullptr;
  Z_Point building_render_size_{-1, -1};
  Monument* monument_ = nullptr;
  // The open monument window's mark entry of this tile, looked up again while stale.
  const void* mn_mark_ = nullptr;
  bool mn_mark_stale_ = true;
  std::vector<Walker_Entry> walkers_;
  std::vector<const void*> scene_items_;
  Z_Point pos_;
  int32_t water_ = 0;
  float pollution_ = 0.0f;
  float pollution_block_ = 0.0f;
  float amenity_ = 0.0f;

 private:
  // The open monument window's marks on this tile at the level it shows.
  void draw_monument_marks(const Monument* shown, int32_t level);
  // The building of the layer, or the layer's tint of the bare tile.
  void draw_info_tint(int32_t layer);
};

struct Grid {
  int32_t current_water() const;
  // Logs every difference from the other cell's copy; false when any.
  bool test_equal(const Grid& other) const;
  // One cell of the map record: grid kind, water, nature (empty name for none). Names are looked
  // up through find when given, among the active records otherwise. False, with a line naming the
  // field, when the cell is cut short, names an unknown kind or holds negative water.
  bool load(Z_Stream& stream, const std::function<Z_Atom*(const std::string&)>& find = {});

  A_Grid* atom_ = nullptr;
  A_Grid_Nature* nature_ = nullptr;
  int32_t current_water_ = 0;
};

// The tint of a tile without a building of the layer in the pollution (1) or amenity (2) layer;
// false when the tile is not tinted.
bool info_layer_tint(int32_t layer, float pollution, float amenity, ALLEGRO_COLOR& tint);

// The scene pixel of a tile's bottom vertex, where its ground and grass sprites stand.
Z_Point tile_bottom_vertex(Z_Point tile);
