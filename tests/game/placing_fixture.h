// A map kind set of roads, channels, their bridges, halls, decorations and nature, for the tests of
// placing and removing and of what the screens show of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "buildings/building_fixture.h"
#include "defs/a_build_all.h"

// Makes the kinds that placing and removing work on and activates them together before each test.
// Two road kinds and one ditch kind are joined by two fords, so a test can cross the same ditch
// with either road. The put method asks free2build before it builds, which exposes a badly laid
// scene where it happens.
class Placing : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    road_ = kind<A_Build_Path>("base::road", {1, 1}, 10);
    lane_ = kind<A_Build_Path>("base::lane", {1, 1}, 30);
    ditch_ = kind<A_Build_Irrig>("base::ditch", {1, 1}, 25);
    ford_ = kind<A_Build_Irrig_Bridge>("base::ford", {1, 1}, 100);
    // A ford has to know the road and the channel it joins; both must exist before they are linked
    // here.
    ford_->path_ = road_;
    ford_->irrig_ = ditch_;
    lane_ford_ = kind<A_Build_Irrig_Bridge>("base::lane_ford", {1, 1}, 100);
    lane_ford_->path_ = lane_;
    lane_ford_->irrig_ = ditch_;
    hall_ = kind<A_Build_Passive>("base::hall", {3, 2}, 1000);
    bench_ = kind<A_Build_Decor>("base::bench", {1, 1}, 25);
    hedge_ = kind<A_Build_Decor>("base::hedge", {1, 1}, 25);
    rock_ = kind<A_Build_Nature>("base::rock");
    grass_tuft_ = kind<A_Build_Nature>("base::tuft");
    // Unlike the rock, the tuft is marked as free to build on and as removable.
    grass_tuft_->build_free_ = true;
    grass_tuft_->removable_ = true;
    reed_ = kind<A_Build_Nature_Grid>("base::reed");
    activate(
        {grid_, surface_, road_, lane_, ditch_, ford_, lane_ford_, hall_, bench_, hedge_, rock_, grass_tuft_, reed_});
  }
  Building* put(A_Build_All* atom, Z_Point pos, int32_t rotation = 0) {
    // A refusal is recorded with the kind's name, but the test carries on and build is still
    // called.
    EXPECT_NE(map_->free2build(atom, pos, rotation), 0) << atom->name();
    return map_->build(atom, pos, rotation, -1);
  }

  A_Build_Path* road_ = nullptr;
  A_Build_Path* lane_ = nullptr;
  A_Build_Irrig* ditch_ = nullptr;
  A_Build_Irrig_Bridge* ford_ = nullptr;
  A_Build_Irrig_Bridge* lane_ford_ = nullptr;
  A_Build_Passive* hall_ = nullptr;
  A_Build_Decor* bench_ = nullptr;
  A_Build_Decor* hedge_ = nullptr;
  A_Build_Nature* rock_ = nullptr;
  A_Build_Nature* grass_tuft_ = nullptr;
  A_Build_Nature_Grid* reed_ = nullptr;
};
