// The third valley mission's city with its farm: the baked fields belong to the farm, and the city
// saves and reads back with them bound.
#include <gtest/gtest.h>

#include <string>

#include "base_set_fixture.h"
#include "buildings/agro.h"
#include "buildings/shrine.h"
#include "defs/a_build_all.h"

namespace {
class Farm_City : public Base_Set_Test {
 protected:
  Shrine* farm() {
    Tile_Scene* scene = map();
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    for (const auto& [id, shrine] : scene->game_.shrines_)
      if (shrine->atom_->name() == "base::shrine.farm") return shrine;
    return nullptr;
  }
};
}  // namespace

TEST_F(Farm_City, the_baked_fields_belong_to_their_farm) {
  step({"preview_map base::mission.vl.3 city"});
  Shrine* shrine = farm();
  ASSERT_NE(shrine, nullptr);
  ASSERT_EQ(shrine->fields_.size(), 3u);
  for (const Agro_Entry& entry : shrine->fields_) EXPECT_EQ(static_cast<Agro*>(entry.agro_)->shrine_, shrine);
  EXPECT_EQ(map()->game_.fields_.size(), 3u);
  step({"save farm_city"});
  step({"load farm_city"});
  shrine = farm();
  ASSERT_NE(shrine, nullptr);
  EXPECT_EQ(shrine->fields_.size(), 3u);
}
