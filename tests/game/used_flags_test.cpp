// The used flags of a saved map: the jobs of its shrines, the herds of its pastures and the
// construction kit of its monuments count as used, what nothing on the map stands on does not.
#include <gtest/gtest.h>

#include "buildings/agro.h"
#include "buildings/shrine_fixture.h"
#include "defs/a_mn.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_piece.h"
#include "defs/a_pasture_herd.h"
#include "monuments/monument.h"

namespace {
class Used_Flags : public Shrine_Test {};
}  // namespace

TEST_F(Used_Flags, jobs_herds_and_monument_kits_count_as_used_while_they_stand_on_the_map) {
  auto* cow = add<A_Pasture_Animal>("base::cow");
  auto* goat = add<A_Pasture_Animal>("base::goat");
  auto* cattle = add<A_Pasture_Herd>("base::cattle");
  cattle->animals_ = {cow};
  auto* meadow = kind<A_Build_Pasture>("base::grazing");
  meadow->herd_ = cattle;
  auto* floor = add<A_Mn_Floor>("base::floor");
  auto* spare_floor = add<A_Mn_Floor>("base::spare_floor");
  auto* tomb = add<A_Mn>("base::tomb");
  tomb->monument_dependencies_ = {tomb, floor};
  activate({cow, goat, cattle, meadow, floor, spare_floor, tomb});

  for (const Z_Atom* atom : std::initializer_list<const Z_Atom*>{priest_, cattle, cow, floor, tomb})
    EXPECT_FALSE(map_->uses_atom(atom)) << atom->name();

  Shrine* temple = shrine(origin);
  install(temple, 1, priest_);
  EXPECT_TRUE(map_->uses_atom(priest_));
  EXPECT_FALSE(map_->uses_atom(seller_));
  temple->set_hero(1, nullptr);
  EXPECT_FALSE(map_->uses_atom(priest_));

  // A pasture always belongs to a shrine.
  temple->attach_agro(static_cast<Agro*>(put(meadow, at(5, 5))));
  EXPECT_TRUE(map_->uses_atom(meadow));
  EXPECT_TRUE(map_->uses_atom(cattle));
  EXPECT_TRUE(map_->uses_atom(cow));
  EXPECT_FALSE(map_->uses_atom(goat));

  auto* monument = new Monument(-1, tomb, {1, 1}, 0);
  game().monuments_[monument->id_] = monument;
  EXPECT_TRUE(map_->uses_atom(tomb));
  EXPECT_TRUE(map_->uses_atom(floor));
  EXPECT_FALSE(map_->uses_atom(spare_floor));
}
