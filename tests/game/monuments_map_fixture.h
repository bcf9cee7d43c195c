// A map with one monument kind, its category, plan, a construction kit (two floors of two sizes
// with pieces of their own, a 3 x 2 special piece, a detail) and a counting window, for the
// monuments' tests on the map and the dialog that removes one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/z_stream_memory.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_group.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"
#include "defs/a_mn_template.h"
#include "game/map_input_fixture.h"
#include "monuments/mn_popup.h"
#include "monuments/mn_template.h"
#include "monuments/monument.h"
#include "support/test_home.h"

// The window's history calls, counted.
class Counting_Window : public Monument_Popup {
 public:
  using Monument_Popup::Monument_Popup;
  void push_history(bool force) override {
    pushes_.push_back(force);
    Monument_Popup::push_history(force);
  }
  std::vector<bool> pushes_;
};

class Monuments_Map : public Map_Input_Test {
 protected:
  void SetUp() override {
    Map_Input_Test::SetUp();
    grid_->supported_subsoils_ = "gG";
    category_ = add<A_Mn_Category>("base::mn.category.small");
    category_->max_size_ = {5, 4};
    category_->min_size_ = {3, 2};
    mn_ = add<A_Mn>("base::mn.obelisk");
    mn_->category_ = category_;
    plan_ = add<A_Mn_Template>("base::mn.template.obelisk");
    plan_->monument_ = mn_;
    plan_->template_name_ = "obelisk";
    floor_ = add<A_Mn_Floor>("base::mn.floor.stone");
    size1_ = add<A_Mn_Group>("base::mng.size1");
    size2_ = add<A_Mn_Group>("base::mng.size2");
    special_ = add<A_Mn_Group>("base::mng.special");
    flag_ = add<A_Mn_Detail>("base::mnd.flag");
    flag_->masque_ = flag_->masque_SE_ = flag_->masque_SW_ = flag_->masque_NW_ = masque("flag");
    flag_->origin_ = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    lamp_ = add<A_Mn_Detail>("base::mnd.lamp");
    lamp_->masque_ = lamp_->masque_SE_ = lamp_->masque_SW_ = lamp_->masque_NW_ = masque("lamp");
    lamp_->origin_ = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    lamp_->fixed_rotation_ = true;
    floor_->group_size_ = size1_;
    floor_->pieces_ = floor_pieces("stone", 18);
    floor2_ = add<A_Mn_Floor>("base::mn.floor.marble");
    floor2_->group_size_ = size2_;
    floor2_->pieces_ = floor_pieces("marble", 18);
    big_ = add<A_Mn_Piece>("base::mnp.big");
    big_->height_ = 10;
    big_->group_special_ = special_;
    big_->parts_ = {{part("big0"), part("big1"), part("big2")}, {part("big3"), part("big4"), part("big5")}};
    mn_->floors_ = {floor_, floor2_};
    mn_->specials_ = {big_};
    mn_->colors_real_ = {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    category_->objective_piece_groups_ = {special_};
    activate(active_kit());
    // The tiles hold pointers into the masque table, which the kit's masques have just grown: the
    // map is made again over the grown table.
    end_map();
    new_map({20, 40});
    map_->game_.money_ = 1000000;
  }
  std::vector<Z_Atom*> active_kit() {
    std::vector<Z_Atom*> atoms{grid_, other_grid_, surface_, road_, house_, hall_, altar_, rock_, edge_, fill_,
                               center_, bridge_, category_, mn_, plan_, floor_, floor2_, size1_, size2_, special_,
                               flag_, lamp_, big_};
    for (A_Mn_Floor* f : {floor_, floor2_})
      for (A_Mn_Piece* p : f->pieces_) {
        atoms.push_back(p);
        atoms.push_back(p->parts_[0][0]);
      }
    for (const auto& row : big_->parts_) atoms.insert(atoms.end(), row.begin(), row.end());
    return atoms;
  }
  int32_t masque(const std::string& name) { return game_data_->make_built_in_surface_masque("mn/" + name).masque; }
  // A part with its own picture on every rotation and one detail slot taking the flag and the lamp.
  A_Mn_Piece_Part* part(const std::string& name) {
    auto* p = add<A_Mn_Piece_Part>("base::mnpp." + name);
    const int32_t m = masque(name);
    p->masques_ = {m, m, m, m};
    p->color_a_masques_ = {m, m, -1, -1};
    p->detail_atoms_ = {{flag_, lamp_}};
    p->detail_slots_ = {{{0, 1}, {2, 3}, {4, 5}, {6, 7}}};
    p->detail_uppers_ = {true};
    p->detail_pins_hidden_ = {{false, false, false, false}};
    return p;
  }
  std::vector<A_Mn_Piece*> floor_pieces(const std::string& floor, int32_t height) {
    std::vector<A_Mn_Piece*> pieces;
    for (int i = 0; i < 5; ++i) {
      auto* piece = add<A_Mn_Piece>("base::mnp." + floor + std::to_string(i));
      piece->parts_ = {{part(floor + std::to_string(i))}};
      piece->height_ = height;
      pieces.push_back(piece);
    }
    return pieces;
  }
  // The plan files of a design, one per rotation: the fixture's monument made at each rotation,
  // away from the tests' own monuments, with what build puts on it, written as an export writes
  // it. The map's counters stay as they were.
  std::string write_plan(const std::function<void(Monument&)>& build = {}, const std::string& stem = "obelisk") {
    plan_->template_name_ = stem;
    const std::string folder = base_folder_ + "mn_templates/mn.obelisk/";
    std::filesystem::create_directories(folder);
    const int32_t monuments = map_->game_.max_monument_id_, pieces = map_->game_.max_piece_id_;
    for (int32_t r = 0; r < 4; ++r) {
      Monument* m = map_->create_monument(mn_, at_ij(8, 0), r, -1);
      m->cur_pieces_ = &m->pieces_;
      if (build) build(*m);
      Z_Stream_Memory s;
      s.open_write();
      m->write_plan_file(s);
      s.close();
      vm_test::write_file(folder + stem + std::to_string(r) + ".zmf", s.bytes());
      map_->remove_monument(m, false);
    }
    map_->game_.max_monument_id_ = monuments;
    map_->game_.max_piece_id_ = pieces;
    return folder;
  }
  // A design of the big piece at the front tile with a flag on three of its parts, and two floors
  // on the first corners away from it: two floors, one piece and three details to build.
  void build_design(Monument& m) {
    m.add_piece(big_, m.pos_, 0, 0, &m.parts_, &m.floors_);
    int32_t flags = 0;
    for (Monument::Part_Stack& stack : m.parts_)
      if (!stack.empty() && flags < 3) {
        stack.back().first.set_detail(0, flag_, 0);
        ++flags;
      }
    int32_t floors = 0;
    for (size_t k = 0; k < m.area_.size() && floors < 2; ++k) {
      const Z_Point corner = tile_grid_corner(m.area_[k], 0);
      bool clear = m.can_place_floor(floor_, corner, 0);
      for (int32_t i = 0; i < 4 && clear; ++i) {
        const Z_Point t = grid_corner_tile(corner, i);
        clear = m.in_monument_range(t) && (m.parts(t, m.parts_).empty() ||
                                           m.parts(t, m.parts_).back().first.piece()->atom != big_);
      }
      if (clear && m.place_floor_tool(floor_, corner, 0)) ++floors;
    }
    EXPECT_EQ(floors, 2);
    m.rebuild_heights();
  }
  // Every cell of the area at the anchor, in footprint order.
  std::vector<Z_Point> area(Z_Point anchor, int32_t rotation = 0) {
    return footprint_tiles(Monument::area_of(mn_, rotation), anchor);
  }

  A_Mn_Category* category_ = nullptr;
  A_Mn* mn_ = nullptr;
  A_Mn_Template* plan_ = nullptr;
  A_Mn_Floor* floor_ = nullptr;
  A_Mn_Floor* floor2_ = nullptr;
  A_Mn_Group* size1_ = nullptr;
  A_Mn_Group* size2_ = nullptr;
  A_Mn_Group* special_ = nullptr;
  A_Mn_Detail* flag_ = nullptr;
  A_Mn_Detail* lamp_ = nullptr;
  A_Mn_Piece* big_ = nullptr;
};
