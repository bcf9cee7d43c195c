// Monuments: the record of one monument kind (what it is built from, how it looks, where it is
// offered) and the set of construction-kit records it reaches.
#pragma once

#include <allegro5/color.h>

#include <set>
#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Build_Mn_Warehouse;
class A_Menu;
class A_Mn_Category;
class A_Mn_Detail;
class A_Mn_Floor;
class A_Mn_Group;
class A_Mn_Piece;
class A_Spread;

class A_Mn : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn;
  A_Mn(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;
  std::string display_name() const override { return name_key_; }

  // Fills monument_dependencies_ with this monument and every construction-kit record reachable
  // from it; runs once per monument after a clean rules load, while the set is still empty.
  void collect_dependencies();

  // The language key of the monument's name.
  std::string name_key_;
  A_Menu* menu_parent_ = nullptr;
  std::string menu_parent_name_;
  // The building kind of the monument's site store.
  A_Build_Mn_Warehouse* warehouse_ = nullptr;
  std::string warehouse_name_;
  ALLEGRO_COLOR minimap_color_{0.0f, 0.0f, 0.0f, 1.0f};
  int32_t menu_icon_ = 0;
  // The finished-monument window: its picture's full path and the language keys of its texts.
  std::string finished_image_;
  std::string finished_name_;
  std::string finished_text_;
  A_Mn_Category* category_ = nullptr;
  std::string category_name_;
  std::vector<A_Mn_Floor*> floors_;
  std::vector<std::string> floors_names_;
  std::vector<A_Mn_Piece*> specials_;
  std::vector<std::string> specials_names_;
  std::vector<A_Mn_Detail*> details_;
  std::vector<std::string> details_names_;
  // Drawn on tiles holding no part, and over a part while it is built.
  int32_t construction_masque_ = 0;
  int32_t dust_masque_ = 0;
  // Applied around the finished monument; null for none.
  A_Spread* amenity_ = nullptr;
  std::string amenity_name_;
  // The palette: slot 0 is transparent (no colour), the file's colours follow.
  std::vector<ALLEGRO_COLOR> colors_real_;
  std::vector<ALLEGRO_COLOR> colors_icon_;
  // Pairs (floor size group, level) a floor size is offered at; empty offers every size everywhere.
  std::vector<A_Mn_Group*> allowed_size2height_atoms_;
  std::vector<std::string> allowed_size2height_atoms_names_;
  std::vector<int32_t> allowed_size2height_values_;
  // In load order, so that whoever walks it does so the same way in every run.
  std::set<Z_Atom*, Z_Atom_Load_Order> monument_dependencies_;
};
