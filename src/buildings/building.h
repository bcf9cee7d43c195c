// The base of everything that stands on the map's tiles: identity, definition, anchor tile,
// footprint, rotation and sprite, and the operations through which the map, the game, the walkers
// and the windows treat every building alike, the storage protocol among them.
#pragma once

#include <allegro5/color.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/load_ref.h"
#include "media/z_masque_form.h"
#include "core/z_point.h"

class A_Build_All;
class Popup;
struct Ui_Masque;
class Z_Scene_Item;
class Z_Texture;
class Z_Stream;

class Building {
 public:
  // The scene-pixel columns [x0, x1) of the building that one tile draws.
  using Span = std::pair<int32_t, int32_t>;
  // The tint that leaves a picture as it is.
  static constexpr ALLEGRO_COLOR untinted{1.0f, 1.0f, 1.0f, 1.0f};

  // A new building takes the game's next building id (pass -1); a read one keeps its saved id.
  Building(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);
  virtual ~Building();
  Building(const Building&) = delete;
  Building& operator=(const Building&) = delete;

  virtual void save(Z_Stream& stream);
  virtual void load(Z_Stream& stream, std::vector<Load_Ref>& refs);
  virtual bool test_equal(const Building& other) const;
  virtual void draw_info(Span span);
  virtual void draw(Span span);
  virtual void update_overlay_anchor() {}
  virtual void refresh_graphics() { frame_ = 0; }
  // Turns the building with the map: the position table, the old map width and the turn (+1, -1).
  virtual void rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn);
  virtual bool has_info_layer(int32_t layer) const;
  // The building's window; none by default.
  virtual Popup* create_popup() { return nullptr; }
  virtual void on_add() {}
  virtual void on_remove() {}
  // The tile under it turned wet (true) or dry (false).
  virtual void set_active(bool) {}
  virtual bool is_removable() const { return true; }
  virtual bool is_build_free() const { return false; }
  // The colour a window or a tool's range marks the building with; opaque white when unmarked.
  // Only the kinds that a window or a range marks (houses, shrines and markets, warehouses, ports,
  // monument site stores) draw with it; the others keep their plain look.
  virtual void set_tint(ALLEGRO_COLOR colour) { tint_ = colour; }

  // Storage protocol: one unit of a goods id per call. Only buildings that keep goods answer it;
  // calling it on any other kind is a programming error.
  virtual bool available_storage_take(int32_t goods);
  virtual bool can_take(int32_t goods);
  virtual void alloc_reserve_out(int32_t goods);
  virtual int32_t free_reserve_out(int32_t goods);
  virtual void take(int32_t goods, int32_t place);
  virtual void after_take(int32_t goods, int32_t place);
  virtual bool available_storage_store(int32_t goods);
  virtual bool can_store(int32_t goods);
  virtual void alloc_reserve_in(int32_t goods);
  virtual int32_t free_reserve_in(int32_t goods);
  virtual void store(int32_t goods, int32_t place);
  virtual void after_store(int32_t goods, int32_t place);
  virtual bool below_target(int32_t) { return true; }
  virtual bool gives_to_caravan(int32_t goods);
  virtual bool takes_from_caravan(int32_t goods);
  virtual int32_t transport_id();
  virtual bool is_storage() const { return false; }

  // Shows the masque on the map for the current position, size and definition.
  void place_form(int32_t masque);
  // Tells the footprint's tiles which strip of the picture each draws: the tiles along the two
  // front sides draw one strip each, the others nothing.
  void relink_tiles();
  // Lays a status overlay in the slot (made on first use, with the name as its tooltip) at the
  // position, sorted with the building's tile; advances the position by the overlay's width so
  // that several overlays stand in a row.
  void attach_overlay(Z_Scene_Item** slot, Z_Point& position, int32_t layer_offset, const Ui_Masque* masque,
                      const std::string& name);
  // Shows or hides the road alert above the sprite; unless forced, only a change of presence acts.
  void update_overlay_sprite(Z_Scene_Item** slot, bool show, bool force);
  // The top-left corner of a row of signs of that size over the building: centred on the middle of
  // its footprint, whatever the width of its picture, and standing on the higher of its picture's
  // top and its footprint's top corner, so that the signs mark their own building and no neighbour.
  Z_Point sign_corner(Z_Point signs) const;

  A_Build_All* get_atom() const { return atom_; }

  // The sprite's columns of the span (row frame_) multiplied by the colour; the footprint in the
  // minimap colour while the pictures are not built.
  void draw_sprite(Span span, ALLEGRO_COLOR tint);

  Z_Point pos_;
  Z_Point size_;
  int32_t rotation_ = 0;
  int32_t id_ = 0;
  A_Build_All* atom_ = nullptr;
  std::string name_;
  Z_Masque_Form form_;
  int32_t frame_ = 0;
  ALLEGRO_COLOR tint_{1.0f, 1.0f, 1.0f, 1.0f};
};

// A w x h field of tile diamonds, each a copy of the texture, placed relative to the item's
// position (the anchor tile's scene origin): the build tool's area preview.
std::unique_ptr<Z_Scene_Item> make_tile_diamond_item(int32_t w, int32_t h, const Z_Texture* texture);

// Frame `frame` of the interface masque with the id, from the zoom or the flat table; null when
// there is no such masque or frame (a run without the interface images).
const Z_Texture* ui_masque_picture(int32_t id, int32_t frame);
// The transport-range frame around the kind's footprint as it lies in the rotation, relative to
// the anchor tile's scene origin: four corner pictures read from their files each time (one that
// cannot be read is left out) joined by four rows of side pictures.
std::unique_ptr<Z_Scene_Item> make_footprint_item(const A_Build_All* atom, int32_t rotation);
// The field range frame: the three-tile band around the kind's footprint in the rotation, each
// band tile showing the frame of its side code, relative to the anchor tile's scene origin.
std::unique_ptr<Z_Scene_Item> make_footprint_grid_item(const A_Build_All* atom, int32_t rotation);

// The fields every building's record in a map record starts with, before what its kind writes.
struct Building_Header {
  int32_t id = -1;
  Z_Point pos;
  // The definition's full name, content set included.
  std::string atom_name;
  int32_t rotation = 0;
};
void write_building_header(Z_Stream& stream, const Building& building);
Building_Header read_building_header(Z_Stream& stream);

// Roads, channel bridges and bridge pieces: what walkers walk on and roads connect to (the exact
// kinds, not kinds derived from them).
bool is_road_building(const Building* building);
bool is_road_atom(const A_Build_All* atom);
// The building's tile that stands for it in the current view rotation.
Z_Point tile_anchor_for_rotation(const Building& building);

// Draws the columns of the span of one row of a form's sprite, every picture multiplied by the
// colour; false while its pictures are not built.
bool draw_form_span_tinted(const Z_Masque_Form& form, int32_t row, Building::Span span, ALLEGRO_COLOR tint);
// Draws the columns of the span of a form's sprite (row 0); false while its pictures are not built.
bool draw_form_columns(const Z_Masque_Form& form, Building::Span span);
// The same for one row of the sprite (a facing of an animal).
bool draw_form_row_columns(const Z_Masque_Form& form, int32_t row, Building::Span span);
// The footprint in the building's minimap colour, cut to the span: a building not yet pictured.
void draw_building_placeholder(const Building& building, Building::Span span);
