// The third valley mission's city saved with its farm, fields, sheepfold and pastures: a field,
// farmer or shepherd record that cannot be right, put into the otherwise good save on disk, is
// refused with one line naming it, the main menu shows, and the file stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "base_set_fixture.h"
#include "buildings/agro.h"
#include "buildings/hero_farmer.h"
#include "buildings/hero_shepherd.h"
#include "buildings/shrine.h"
#include "sets/game_data.h"
#include "data/z_atom_system.h"
#include "defs/a_build_all.h"
#include "defs/a_hero_all.h"
#include "menus/menu_main_scene.h"
#include "support/test_home.h"

namespace {
// The bytes the streams write for a value.
template <class T>
std::string bytes_of(T value) {
  std::string out(sizeof(T), '\0');
  std::memcpy(out.data(), &value, sizeof(T));
  return out;
}

class Agro_Records : public Base_Set_Test {
 public:
  // The cases spoil and save the city through the fixture.
  using Base_Set_Test::saved;
  // The city with a second farmer and a second shepherd, a second sheepfold with a pasture of its
  // own, and the last field's progress at a value found once in the file.
  void city() {
    Tile_Scene* scene = populated("base::mission.vl.3");
    ASSERT_NE(scene, nullptr);
    scene->game_.money_ = 100000;
    farm_ = shrine_of("base::shrine.farm");
    fold_ = shrine_of("base::shrine.sheepfold");
    ASSERT_TRUE(farm_ && fold_);
    farm_->set_hero(1, farm_->make_hero(atom<A_Hero_All>("base::hero.farmer")));
    fold_->set_hero(1, fold_->make_hero(atom<A_Hero_All>("base::hero.shepherd")));
    auto* other = static_cast<Shrine*>(scene->build(atom<A_Build_All>("base::shrine.sheepfold"), {30, 36}, 0, -1));
    ASSERT_NE(other, nullptr);
    far_ = static_cast<Pasture*>(scene->build(atom<A_Build_All>("base::pasture.sheep"), {30, 40}, 0, -1));
    ASSERT_NE(far_, nullptr);
    other->attach_agro(far_);
    play(*scene, 1);
    first_farmer_ = static_cast<Hero_Farmer*>(farm_->get_hero(0));
    second_farmer_ = static_cast<Hero_Farmer*>(farm_->get_hero(1));
    first_shepherd_ = static_cast<Hero_Shepherd*>(fold_->get_hero(0));
    second_shepherd_ = static_cast<Hero_Shepherd*>(fold_->get_hero(1));
    ASSERT_EQ(first_shepherd_->pastures_.size(), 4u);
    ASSERT_EQ(farm_->fields_.size(), 3u);
    last_field_ = static_cast<Field*>(farm_->fields_.back().agro_);
    last_field_->work_progress_ = marker;
  }
  // The save with a field record's int or float replaced: `back` bytes before the marker.
  static std::string patched(std::string bytes, size_t back, const std::string& with) {
    const size_t at = bytes.rfind(bytes_of(marker));
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) bytes.replace(at - back, with.size(), with);
    return bytes;
  }

  static constexpr float marker = 0.375f;
  Shrine* farm_ = nullptr;
  Shrine* fold_ = nullptr;
  Pasture* far_ = nullptr;
  Field* last_field_ = nullptr;
  // A field of no map, for a farmer naming an id the file does not hold.
  std::unique_ptr<Field> ghost_;
  Hero_Farmer* first_farmer_ = nullptr;
  Hero_Farmer* second_farmer_ = nullptr;
  Hero_Shepherd* first_shepherd_ = nullptr;
  Hero_Shepherd* second_shepherd_ = nullptr;
};
}  // namespace

TEST_F(Agro_Records, bad_field_farmer_and_shepherd_records_in_a_saved_city_are_refused) {
  struct Case {
    const char* name;
    // Spoils the running city and returns the bad save's bytes; the city is made again after.
    std::function<std::string(Agro_Records&)> make;
    std::string line;
  };
  // The city spoiled, saved, and put back as it was, so that it closes as a sound one.
  const auto spoiled = [](std::function<void(Agro_Records&)> spoil) {
    return [spoil](Agro_Records& t) {
      const auto pastures = t.first_shepherd_->pastures_;
      const auto production = t.first_shepherd_->production_;
      const int32_t harvests = t.first_farmer_->harvest_count_;
      spoil(t);
      const std::string bytes = t.saved("bad");
      t.first_farmer_->field_ = t.second_farmer_->field_ = nullptr;
      t.first_farmer_->harvest_count_ = harvests;
      t.first_shepherd_->pastures_ = pastures;
      t.first_shepherd_->production_ = production;
      t.second_shepherd_->pastures_.clear();
      return bytes;
    };
  };
  const std::string shrine_line = "[Agro::load] Bad record field: shrine_.";
  const std::string pastures_line = "[Hero_Shepherd::load] Bad record field: pastures_.";
  const std::string linked_pastures_line = "[Hero_Shepherd::link] Bad record field: pastures_.";
  const std::string production_line = "[Hero_Shepherd::load] Bad record field: production_.";
  const Case cases[] = {
      {"a negative shrine id", [](Agro_Records& t) { return patched(t.saved("bad"), 8, bytes_of<int32_t>(-3)); },
       shrine_line},
      {"a shrine id naming no shrine",
       [](Agro_Records& t) { return patched(t.saved("bad"), 8, bytes_of<int32_t>(777)); }, shrine_line},
      {"a field state beyond harvested", [](Agro_Records& t) { return patched(t.saved("bad"), 4, bytes_of<int32_t>(6)); },
       "[Field::load] Bad record field: state_."},
      {"a field progress that is not a number",
       [](Agro_Records& t) { return patched(t.saved("bad"), 0, bytes_of(std::numeric_limits<float>::quiet_NaN())); },
       "[Field::load] Bad record field: work_progress_."},
      {"a farmer's field naming no field", spoiled([](Agro_Records& t) {
         t.ghost_ = std::make_unique<Field>(5000, t.last_field_->atom_, t.last_field_->pos_, 0);
         t.second_farmer_->field_ = t.ghost_.get();
       }),
       "[Hero_Farmer::link] Bad record field: field_."},
      {"a field named by two farmers", spoiled([](Agro_Records& t) {
         t.first_farmer_->field_ = t.last_field_;
         t.second_farmer_->field_ = t.last_field_;
       }),
       "[Hero_Farmer::link] Bad record field: field_."},
      {"a harvest count of 2", spoiled([](Agro_Records& t) { t.first_farmer_->harvest_count_ = 2; }),
       "[Hero_Farmer::load] Bad record field: harvest_count_."},
      {"a shepherd with more than 18 pastures", spoiled([](Agro_Records& t) {
         while (t.first_shepherd_->pastures_.size() <= 18)
           t.first_shepherd_->pastures_.push_back(t.first_shepherd_->pastures_.front());
       }),
       pastures_line},
      {"a pasture id twice",
       spoiled([](Agro_Records& t) { t.first_shepherd_->pastures_.push_back(t.first_shepherd_->pastures_.front()); }),
       pastures_line},
      {"a pasture of another sheepfold",
       spoiled([](Agro_Records& t) { t.first_shepherd_->pastures_.push_back(t.far_); }), linked_pastures_line},
      {"a pasture held by two shepherds",
       spoiled([](Agro_Records& t) { t.second_shepherd_->pastures_.push_back(t.first_shepherd_->pastures_.front()); }),
       linked_pastures_line},
      {"an unknown goods id", spoiled([](Agro_Records& t) { t.first_shepherd_->production_[1].goods_ = 99; }),
       production_line},
      {"a rate that is not finite",
       spoiled([](Agro_Records& t) {
         t.first_shepherd_->production_[0].rate_ = std::numeric_limits<float>::infinity();
       }),
       production_line},
      {"a progress that is not a number",
       spoiled([](Agro_Records& t) {
         t.first_shepherd_->production_[0].progress_ = std::numeric_limits<float>::quiet_NaN();
       }),
       production_line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    city();
    const std::string bytes = c.make(*this);
    const std::string file = whale_->local_device_->save_directory_path() + "bad.zsf";
    vm_test::write_file(file, bytes);
    lines();
    const Lines logged = step({"load bad"});
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& line) { return line.find("Bad record field") != std::string::npos; }),
              1);
    expect_refused(logged, c.line, file, bytes);
  }
}
