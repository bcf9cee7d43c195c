// A map with one monument kind, its category, plan and floor, and counting stand-ins for a monument
// and its window, for the monuments' tests on the map and the dialog that removes one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_template.h"
#include "game/map_input_fixture.h"
#include "monuments/mn_popup.h"
#include "monuments/mn_template.h"
#include "monuments/monument.h"

// A monument that stands for one holding parts: it lets every floor go down and counts the calls.
class Counting_Monument : public Monument {
 public:
  using Monument::Monument;
  bool place_part(A_Mn_Floor*, Z_Point, int32_t) override { return true; }
  bool place_floor_tool(A_Mn_Floor*, Z_Point corner, int32_t) override {
    placed_.push_back(corner);
    return true;
  }
  std::vector<Z_Point> placed_;
};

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
    floor_ = add<A_Mn_Floor>("base::mn.floor.stone");
    activate({grid_, other_grid_, surface_, road_, house_, hall_, altar_, rock_, edge_, fill_, center_, bridge_,
              category_, mn_, plan_, floor_});
  }
  // Every cell of the area at the anchor, in footprint order.
  std::vector<Z_Point> area(Z_Point anchor, int32_t rotation = 0) {
    return footprint_tiles(Monument::area_of(mn_, rotation), anchor);
  }

  A_Mn_Category* category_ = nullptr;
  A_Mn* mn_ = nullptr;
  A_Mn_Template* plan_ = nullptr;
  A_Mn_Floor* floor_ = nullptr;
};
