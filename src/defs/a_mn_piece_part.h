// Monument piece parts: one tile of a monument piece, with its picture and colour overlays per
// rotation, its detail slots and, once the floors and special pieces holding it are checked, the
// price of building it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/z_atom.h"
#include "core/z_point.h"

class A_Goods;
class A_Mn_Detail;
class A_Mn_Group;

class A_Mn_Piece_Part : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_piece_part;
  A_Mn_Piece_Part(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Piece_Part() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  // The picture of a rotation 0..3.
  int32_t masque(int rotation) const;
  // The colour overlay of a rotation, which 0 for colour a and 1 for colour b; -1 for none (and for
  // any other which).
  int32_t color_masque(int rotation, int which) const;
  // The screen offset of a slot from the part's anchor in a rotation.
  Z_Point detail_slot(int rotation, size_t slot) const;

  // Points the part's price at the group's lists. A part already priced by another floor or special
  // piece must have been given equal lists: otherwise the conflict is reported and false returned.
  bool assign_prices(const A_Mn_Group& group);

  std::array<int32_t, 4> masques_ = {0, 0, 0, 0};
  std::array<int32_t, 4> color_a_masques_ = {-1, -1, -1, -1};
  std::array<int32_t, 4> color_b_masques_ = {-1, -1, -1, -1};
  // Per slot: the details it accepts, its offset per rotation, whether it belongs to the upper level
  // of the piece, and per rotation whether the marker of a free slot is hidden.
  std::vector<std::vector<A_Mn_Detail*>> detail_atoms_;
  std::vector<std::vector<std::string>> detail_atoms_names_;
  std::vector<std::vector<Z_Point>> detail_slots_;
  std::vector<bool> detail_uppers_;
  std::vector<std::vector<bool>> detail_pins_hidden_;
  // Borrowed from the group whose price the part received; null until then.
  const std::vector<A_Goods*>* price_goods_ = nullptr;
  const std::vector<int32_t>* price_amounts_ = nullptr;
};
