// The building base on a running map: its construction from the definition and the game's id
// counter, and the defaults of its operations, the storage protocol failing with its texts.
#include "buildings/building.h"

#include <gtest/gtest.h>

#include <functional>

#include "defs/a_build_all.h"
#include "core/geometry_test_util.h"
#include "game/map_fixture.h"

namespace {
// Constructs Building objects directly on the stack from two hand-filled definitions and checks
// what construction derives from them, how an unspecialised building answers and what its
// comparison logs. SetUp fills and activates the definitions before it makes the map. Id -1 asks
// for the next number from the game's max_building_id_, while a number given outright is kept and
// may raise that counter, so the order of constructions within a test decides the ids it expects.
class Buildings : public Map_Test {
 protected:
  void SetUp() override {
    Map_Test::SetUp();
    statue_ = kind<A_Build_Passive>("base::statue", {3, 2});
    road_ = kind<A_Build_Path>("base::road", {1, 1});
    activate({grid_, surface_, statue_, road_});
    new_map({10, 10});
  }
  template <class T>
  T* kind(const std::string& name, Z_Point size) {
    T* k = add<T>(name);
    k->size_ = size;
    // Ends up in the sprite position that the first test works out, as the + 4 in its second
    // coordinate.
    k->y_offset_ = 4;
    k->name_key_ = name + ".key";
    k->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
    return k;
  }
  A_Build_Passive* statue_ = nullptr;
  A_Build_Path* road_ = nullptr;
};
}  // namespace

TEST_F(Buildings, a_new_building_takes_the_next_id_and_lies_as_its_rotation_says) {
  Game& game = map_->game_;
  // Rotation 1 turns the 3 by 2 footprint into 2 by 3, while rotation 2 further down leaves it as
  // defined.
  Building first(-1, statue_, {4, 5}, 1);
  EXPECT_EQ(first.id_, 1);
  EXPECT_EQ(first.size_, (Z_Point{2, 3}));
  EXPECT_EQ(first.name_, "base::statue.key");
  EXPECT_EQ(first.frame_, 0);
  EXPECT_EQ(game.max_building_id_, 2);
  // The sprite's lower left corner: ((2 x 4 + 1 - 2 + 1) x 52, (5 + 2) x 26 + 4); its bitmap is 52 high.
  EXPECT_EQ(first.form_.position_, (Z_Point{8 * 52, 7 * 26 + 4 - 52}));
  Building second(-1, statue_, {4, 6}, 2);
  EXPECT_EQ(second.id_, 2);
  EXPECT_EQ(second.size_, (Z_Point{3, 2}));
  // A given id pushes the counter just past itself, from 57 to 58. The id 3 that follows lies
  // below the counter and must not pull it back, or numbers already in use would be handed out
  // again.
  Building read(57, statue_, {1, 1}, 0);
  EXPECT_EQ(game.max_building_id_, 58);
  Building older(3, statue_, {1, 1}, 0);
  EXPECT_EQ(game.max_building_id_, 58);
}

TEST_F(Buildings, the_defaults_answer_and_the_storage_protocol_fails_with_its_texts) {
  Building statue(-1, statue_, {4, 5}, 0);
  Building road(-1, road_, {2, 2}, 0);
  EXPECT_FALSE(statue.has_info_layer(0));
  EXPECT_TRUE(road.has_info_layer(2));
  EXPECT_TRUE(statue.is_removable());
  EXPECT_FALSE(statue.is_build_free());
  EXPECT_FALSE(statue.is_storage());
  EXPECT_TRUE(statue.below_target(0));
  EXPECT_EQ(statue.create_popup(), nullptr);

  struct Row {
    const char* operation;
    std::function<void()> call;
    const char* text;
  };
  // The texts are compared whole, so the full stop that four of them end in matters.
  const Row rows[] = {
      {"available_storage_take", [&] { statue.available_storage_take(0); }, "Not implemented."},
      {"can_take", [&] { statue.can_take(0); }, "Not implemented"},
      {"alloc_reserve_out", [&] { statue.alloc_reserve_out(0); }, "Not implemented"},
      {"free_reserve_out", [&] { statue.free_reserve_out(0); }, "Not implemented"},
      {"take", [&] { statue.take(0, 0); }, "Not implemented"},
      {"after_take", [&] { statue.after_take(0, 0); }, "Not implemented"},
      {"available_storage_store", [&] { statue.available_storage_store(0); }, "Not implemented."},
      {"can_store", [&] { statue.can_store(0); }, "Not implemented"},
      {"alloc_reserve_in", [&] { statue.alloc_reserve_in(0); }, "Not implemented"},
      {"free_reserve_in", [&] { statue.free_reserve_in(0); }, "Not implemented"},
      {"store", [&] { statue.store(0, 0); }, "Not implemented"},
      {"after_store", [&] { statue.after_store(0, 0); }, "Not implemented"},
      {"gives_to_caravan", [&] { statue.gives_to_caravan(0); }, "Not implemented."},
      {"takes_from_caravan", [&] { statue.takes_from_caravan(0); }, "Not implemented."},
      {"transport_id", [&] { statue.transport_id(); }, "Not implemented"},
  };
  for (const Row& row : rows) EXPECT_EQ(failed_check_code(row.call), row.text) << row.operation;
}

TEST_F(Buildings, the_comparison_logs_each_differing_base_member) {
  Building mine(-1, statue_, {4, 5}, 0);
  Building theirs(-1, statue_, {4, 6}, 1);
  // Empties the log, so that the exact comparison below sees only what test_equal writes.
  lines();
  EXPECT_FALSE(mine.test_equal(theirs));
  // Four lines show that the comparison goes on after the first difference. The size differs only
  // through the rotation.
  EXPECT_EQ(lines(), (Lines{"TE: Building::id_ 1 2", "TE: Building::pos_ ZGP{4,5} ZGP{4,6}",
                            "TE: Building::rotation_ 0 1", "TE: Building::size_ ZP{3,2} ZP{2,3}"}));
  EXPECT_TRUE(mine.test_equal(mine));
}
