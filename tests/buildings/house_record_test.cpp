// Houses and immigrants in the map record: a growing city saved, read and saved again gives the
// same bytes and a clone keeps in step with it; records that cannot be right are refused; a map
// left with immigrants under way frees them cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "buildings/house_fixture.h"

namespace {
// The tests grow a city, bring it to a wanted state, save it and read the bytes back. A successful
// read puts another map in place, so walkers and houses are looked up again through these helpers
// instead of being kept as pointers across it.
class House_Record : public House_Test {
 protected:
  // A small city: a road from the ground end, houses on both sides, immigrants on their way.
  void grow(bool editor = false) {
    city(editor, {24, 40});
    // Slow walkers, so that some are always under way.
    incoming_->speed_ = 0.05f;
    leaving_->speed_ = 0.05f;
    road(12);
    // Six houses here (i = 1, 3, 5, 7, 9, 11) and four on the other side (i = 2, 5, 8, 11) make
    // ten, enough for vary() to reach each level at least three times.
    for (int32_t i = 1; i < 12; i += 2) house(at(i, -1));
    for (int32_t i = 2; i < 12; i += 3) house(at(i, 1));
    map_->visible_ = {0, 0, map_->tile_x_ - 1, map_->tile_y_ - 1, map_->tile_y_ - 1};
  }
  // Houses in every state: levels 0 to 2, stock of each goods, a grace countdown, occupants.
  void vary() {
    int32_t k = 0;
    for (auto& [id, h] : map_->game_.houses_) {
      // Ten houses get levels 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, so three of them stand at level 2.
      const int32_t level = k % 3;
      raise(h, level);
      // This has to follow raise(), which fills wheat, bread and music to 400. Each house gets its
      // own amount, 37.5, 38.5 and so on, so stocks swapped between houses would show.
      stock(h, wheat_) = 37.5f + static_cast<float>(k);
      if (k % 4 == 1) h->downgrade_counter_ = 1234 * 10 + 5;
      ++k;
    }
  }
  // Reads the record in play, running: the tests play on from where it was saved.
  bool read_running(const std::string& bytes) {
    // A refused read may leave no map, so map_ is not touched on that path.
    if (!read_map(bytes)) return false;
    map_->game_.paused_ = false;
    return true;
  }
  // Takes the first match in the order of walkers_, or null when nobody is arriving. Spoil and
  // mend steps get the same immigrant from it because no tick runs between them.
  Nomad* incoming() {
    for (Nomad* n : nomads())
      if (!n->delete_flag_ && n->stage_ == Nomad::STAGE_IN) return n;
    return nullptr;
  }
  // The result of find() is not checked: the immigrant's house_id_ must name a house on the map.
  House* house_of(const Nomad* n) { return map_->game_.houses_.find(n->house_id_)->second; }

  // What a spoil step overwrote, kept for its mend step: an occupant count in one row, a house id
  // in another.
  int32_t spoiled_house_ = 0;
};
}  // namespace

TEST_F(House_Record, a_city_with_immigrants_under_way_reads_back_and_saves_to_the_same_bytes) {
  grow();
  vary();
  tick(75);
  ASSERT_NE(incoming(), nullptr);
  const int32_t people = map_->game_.total_population_;
  const int32_t top = map_->game_.houses_at_level(levels_[2]);
  const std::string first = save_map();
  ASSERT_TRUE(read_running(first)) << ::testing::PrintToString(lines());
  EXPECT_EQ(map_->game_.total_population_, people);
  Nomad* n = incoming();
  ASSERT_NE(n, nullptr);
  // The link runs both ways: the immigrant holds the house's id and the house lists the
  // immigrant's pointer, which the read has to set anew.
  const std::vector<Nomad*>& listed = house_of(n)->nomads_;
  EXPECT_NE(std::find(listed.begin(), listed.end(), n), listed.end());
  EXPECT_EQ(map_->game_.houses_at_level(levels_[2]), top);
  const std::string again = save_map();
  EXPECT_TRUE(again == first);
  // Played on, the immigrant arrives in the house that was read.
  settle();
  EXPECT_GT(map_->game_.total_population_, people);
}

TEST_F(House_Record, a_leaving_resident_and_a_deleted_immigrant_read_back_too) {
  grow();
  vary();
  tick(75);
  House* h = map_->game_.houses_.begin()->second;
  raise(h, 1);
  // The city's total rises by the places still free, before the house is set full; in the other
  // order the difference would be 0 and the total would miss these people.
  map_->game_.add_population(h->capacity_ - h->occupants_, people_->id());
  h->occupants_ = h->capacity_;
  // Falling from level 1 takes the capacity from 15 to 12, so a full house sends 3 residents away
  // as one walker.
  h->level_down();
  const std::string first = save_map();
  ASSERT_TRUE(read_running(first)) << ::testing::PrintToString(lines());
  bool leaving = false;
  for (Nomad* n : nomads()) leaving = leaving || n->stage_ == Nomad::STAGE_OUT;
  EXPECT_TRUE(leaving);
  EXPECT_TRUE(save_map() == first);
}

TEST_F(House_Record, records_that_cannot_be_right_are_refused) {
  struct Row {
    const char* name;
    std::function<void()> spoil;
    std::function<void()> mend;
    const char* line;
  };
  // The steps capture the test and not a map or house, because each row runs on a city of its own.
  const std::vector<Row> rows = {
      {"level beyond the kind's levels", [this] { this->map_->game_.houses_.begin()->second->current_level_id_ = 3; },
       [this] { this->map_->game_.houses_.begin()->second->current_level_id_ = 0; }, "current_level_id_"},
      {"occupants beyond any city",
       [this] {
         House* h = this->map_->game_.houses_.begin()->second;
         this->spoiled_house_ = h->occupants_;
         h->occupants_ = std::numeric_limits<int32_t>::max();
       },
       [this] { this->map_->game_.houses_.begin()->second->occupants_ = this->spoiled_house_; }, "occupants_"},
      {"stock not a number",
       [this] {
         // Comparisons with NaN are false, so a check that merely rejects values below or above a
         // limit would let it through.
         this->stock(this->map_->game_.houses_.begin()->second, this->wheat_) = std::numeric_limits<float>::quiet_NaN();
       },
       [this] { this->stock(this->map_->game_.houses_.begin()->second, this->wheat_) = 0.0f; }, "storage_"},
      {"stock infinite",
       [this] {
         this->stock(this->map_->game_.houses_.begin()->second, this->bread_) = std::numeric_limits<float>::infinity();
       },
       [this] { this->stock(this->map_->game_.houses_.begin()->second, this->bread_) = 0.0f; }, "storage_"},
      {"immigrant of a house that does not list it",
       [this] {
         Nomad* n = this->incoming();
         House* h = this->house_of(n);
         // One side of the link is cut: the immigrant still names the house.
         h->nomads_.erase(std::find(h->nomads_.begin(), h->nomads_.end(), n));
       },
       [this] {
         Nomad* n = this->incoming();
         this->house_of(n)->nomads_.push_back(n);
       },
       "nomad house_id_"},
      {"immigrant of no house",
       [this] {
         Nomad* n = this->incoming();
         // The house is looked up while the id is still valid, since house_of() cannot cope with
         // 9999.
         House* h = this->house_of(n);
         h->nomads_.erase(std::find(h->nomads_.begin(), h->nomads_.end(), n));
         this->spoiled_house_ = n->house_id_;
         n->house_id_ = 9999;
       },
       [this] {
         for (Nomad* n : this->nomads())
           if (n->house_id_ == 9999) {
             // The id comes first, as house_of() searches by it.
             n->house_id_ = this->spoiled_house_;
             this->house_of(n)->nomads_.push_back(n);
           }
       },
       "nomad house_id_"},
      {"a house listing a walker twice",
       [this] {
         Nomad* n = this->incoming();
         this->house_of(n)->nomads_.push_back(n);
       },
       [this] {
         Nomad* n = this->incoming();
         // The extra entry was added at the end, so this removes the copy and keeps the first one.
         this->house_of(n)->nomads_.pop_back();
       },
       "nomad link"},
      {"a house listing another house's immigrant",
       [this] {
         Nomad* n = this->incoming();
         for (auto& [id, h] : this->map_->game_.houses_)
           if (id != n->house_id_) {
             h->nomads_.push_back(n);
             break;
           }
       },
       [this] {
         Nomad* n = this->incoming();
         // The wrongly linked house is known by its last entry; the test for an empty list must
         // come before back().
         for (auto& [id, h] : this->map_->game_.houses_)
           if (id != n->house_id_ && !h->nomads_.empty() && h->nomads_.back() == n) {
             h->nomads_.pop_back();
             break;
           }
       },
       "nomad link"},
  };
  for (const Row& row : rows) {
    grow();
    tick(75);
    ASSERT_NE(incoming(), nullptr) << row.name;
    row.spoil();
    const std::string bad = save_map();
    // The live map is mended once its bytes are taken, so that it is consistent again when it is
    // replaced or ended.
    row.mend();
    // Drops the lines logged so far, so the check below sees those of this read.
    lines();
    EXPECT_FALSE(read_running(bad)) << row.name;
    EXPECT_TRUE(any_line_has(lines(), row.line)) << row.name << ": " << ::testing::PrintToString(lines());
    if (map_) end_map();
  }
}

TEST_F(House_Record, a_clone_of_a_growing_city_keeps_in_step_for_an_hour) {
  // Without notices, which would stop both games until somebody closes them.
  mission_->first_residents_event_ = nullptr;
  mission_->leaving_residents_event_ = nullptr;
  mission_->returning_residents_event_ = nullptr;
  mission_->no_path_residents_event_ = nullptr;
  grow();
  vary();
  tick(40);
  ASSERT_TRUE(read_running(save_map()));
  // The map just read is another object, so the view set by grow() is set again.
  map_->visible_ = {0, 0, map_->tile_x_ - 1, map_->tile_y_ - 1, map_->tile_y_ - 1};
  lines();
  map_->clone();
  EXPECT_TRUE(any_line_has(lines(), "Cloning successful."));
  // Calls the map's own tick, not the fixture's, which updates the game alone and closes notices.
  for (int32_t i = 0; i < 3600; ++i) map_->tick();
  EXPECT_EQ(map_->clone_frames_, 3600);
  EXPECT_FALSE(any_line_has(lines(), "TE:"));
  // Shows that people did move in, so the clone was compared with a city that changed.
  EXPECT_GT(map_->game_.total_population_, 20);
  map_->unclone();
}

TEST_F(House_Record, leaving_a_map_with_immigrants_under_way_frees_them) {
  grow();
  tick(75);
  ASSERT_NE(incoming(), nullptr);
  // Ended directly, without the clearing of walkers' tiles that TearDown does first for a map
  // still open.
  end_map();
  EXPECT_EQ(tscene(), nullptr);
}
