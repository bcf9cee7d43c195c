// The part objects of a placed monument piece: one per covered tile, with its picture, colour
// overlays, dust and the details in its slots, drawn with the build animation while it rises.
#pragma once

#include <allegro5/color.h>

#include <cstdint>
#include <vector>

#include "core/z_point.h"
#include "media/z_masque_form.h"

class A_Mn;
class A_Mn_Detail;
class A_Mn_Floor;
class A_Mn_Piece;
class A_Mn_Piece_Part;
class Monument;

// One piece placed on a monument; every part of the piece refers to it.
struct Mn_Piece_Record {
  A_Mn_Piece* atom = nullptr;
  int32_t id = 0;
  // The anchor: the covered tile with the greatest diagonal i and j.
  Z_Point pos;
  int32_t rotation = 0;

  // A floor piece takes the piece at the same place of the new floor's list: that place (0-4),
  // or -1 when the piece belongs to none of the old floors (the record is then left alone).
  int32_t swap_floor(const std::vector<A_Mn_Floor*>& floors_old, A_Mn_Floor* floor_new);
};

struct Mn_Piece_Detail {
  int32_t slot = 0;
  // As given, relative to the piece; a fixed detail ignores it when drawn but keeps it saved.
  int32_t rotation = 0;
  A_Mn_Detail* detail = nullptr;
  Z_Masque_Form form;
};

class Mn_Piece {
 public:
  // Makes and places the part on the tile with its bottom at height. A part made while the
  // monument follows a construction plan starts its build animation at the current tick.
  Mn_Piece(A_Mn_Piece_Part* atom, A_Mn* mn_atom, Mn_Piece_Record* piece, Z_Point tile, int32_t bottom,
           const Monument* monument);

  A_Mn_Piece_Part* get_atom() const { return atom_; }
  Mn_Piece_Record* piece() const { return piece_; }

  // Chooses the pictures of the piece's rotation and puts every form but the details in place.
  void place(Z_Point tile, int32_t bottom);
  // The part picture and its overlays, risen by the animation while it is built.
  void draw_build() const;
  // The details in slot order with the plain draw.
  void draw_details() const;
  // The dust in place of the details while a plan works on the part.
  void draw_dust() const;
  // The detail tool's view of this part: details, the hovered slot's preview and the slot pins.
  void apply_detail_tool() const;
  // A detail into a slot: replaces the slot's entry, or goes in slot order.
  void set_detail(int32_t slot, A_Mn_Detail* detail, int32_t rotation);
  // Renews the picture of every detail for the piece's current rotation and the part's place.
  void place_details();
  // A one-tile floor piece turned into another keeps the details its new part accepts.
  void swap_piece(const A_Mn_Piece* piece_old, const A_Mn_Piece* piece_new, Z_Point tile, int32_t bottom);

  // The slot's point on screen, from the part picture's top-left corner.
  Z_Point slot_point(int32_t slot) const;
  // The detail's rotation as drawn: the given one (none when fixed) turned with the piece.
  int32_t detail_rotation(const A_Mn_Detail* detail, int32_t rotation) const;
  // The picture the detail tool previews in a hovered slot: the first texture of the first
  // variant of the detail's masque for the rotation, the same at every draw (no variant or frame
  // is drawn for it); -1 when the detail has none.
  static int detail_preview_texture(const A_Mn_Detail* detail, int32_t rotation);

  A_Mn_Piece_Part* atom_ = nullptr;
  A_Mn* mn_atom_ = nullptr;
  Mn_Piece_Record* piece_ = nullptr;
  Z_Masque_Form form_;
  Z_Masque_Form color_a_form_;
  Z_Masque_Form color_b_form_;
  int32_t color_a_ = 0;
  int32_t color_b_ = 0;
  std::vector<Mn_Piece_Detail> details_;
  // -1: standing; 0: a plan works on it (dust on top); above 0: the tick its animation began.
  int32_t build_start_ = -1;
  Z_Masque_Form dust_form_;
};

// What a build animation draws at d ticks after it began: the dust's strength, the picture whole
// or risen by a fraction (0-1; -1 when not drawn) and the colour overlays' strength.
struct Mn_Build_Look {
  float dust = 0.0f;
  bool whole = false;
  float rise = -1.0f;
  float colours = 0.0f;
};
Mn_Build_Look mn_build_look(float d);
