// Immigrants: when a house calls one, from which ground end, how many move in, turning back from a
// full house, the city's one immigrant per 30 ticks, the notices of the first, the returning and
// the lost residents, and the sign over a house they cannot reach.
#include <gtest/gtest.h>

#include "buildings/house_fixture.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "data/z_stream_memory.h"
#include "media/z_item_scene.h"

namespace {
class Immigrants : public House_Test {};
}  // namespace

TEST_F(Immigrants, a_house_with_room_calls_one_and_the_arrival_fills_it_no_further_than_its_capacity) {
  city();
  road(8);
  House* h = house(at(5, -1));
  Game& game = map_->game_;
  h->capacity_ = 10;
  h->occupants_ = 8;
  game.add_population(8, people_->id());
  EXPECT_EQ(h->send_nomads(), 2);
  ASSERT_EQ(h->nomads_.size(), 1u);
  Nomad* n = h->nomads_[0];
  EXPECT_EQ(n->stage_, Nomad::STAGE_IN);
  EXPECT_EQ(n->house_id_, h->id_);
  EXPECT_EQ(n->atom_, incoming_);
  EXPECT_EQ(n->start_, at(0, 0));
  EXPECT_EQ(n->end_, h->pos_);
  EXPECT_FALSE(n->can_be_freed());
  // 3 on the way + 8 >= 10: no second call.
  EXPECT_EQ(h->send_nomads(), 0);
  game.house_last_nomads_ = 1 << 30;
  settle();
  EXPECT_EQ(h->occupants_, 10);
  EXPECT_EQ(game.population(people_->id()), 10);
  EXPECT_TRUE(h->nomads_.empty());
}

TEST_F(Immigrants, four_to_a_house_with_two_free_places_bring_two) {
  city();
  road(8);
  hut_->incoming_mult_ = 4;
  House* h = house(at(5, -1));
  h->capacity_ = 10;
  h->occupants_ = 8;
  map_->game_.house_last_nomads_ = 1 << 30;
  ASSERT_EQ(h->send_nomads(), 2);
  settle();
  EXPECT_EQ(h->occupants_, 10);
  EXPECT_EQ(map_->game_.total_population_, 2);
  hut_->incoming_mult_ = 3;
}

TEST_F(Immigrants, of_two_ends_at_the_same_way_length_the_lower_numbered_sends) {
  city();
  for (int32_t i = 0; i < 9; ++i) map_->build(road_, at(i, 0), 0, -1);
  House* h = house(at(4, -1));
  map_->ground_ends_[1] = at(8, 0);
  map_->ground_ends_[2] = at(0, 0);
  ASSERT_EQ(h->send_nomads(), 2);
  EXPECT_EQ(h->nomads_[0]->start_, at(8, 0));
  map_->ground_ends_[1] = {-1, -1};
  map_->ground_ends_[3] = at(8, 0);
  h->occupants_ = 0;
  ASSERT_EQ(h->send_nomads(), 2);
  EXPECT_EQ(h->nomads_[1]->start_, at(0, 0));
}

TEST_F(Immigrants, one_that_finds_its_house_full_walks_back_or_vanishes_without_a_way) {
  for (const bool way_back : {true, false}) {
    city();
    road(8);
    House* h = house(at(5, -1));
    Game& game = map_->game_;
    game.house_last_nomads_ = 1 << 30;
    ASSERT_EQ(h->send_nomads(), 2);
    Nomad* n = h->nomads_[0];
    h->occupants_ = h->capacity_;
    if (!way_back) map_->ground_ends_[0] = at(0, 3);  // a tile off the road
    for (int32_t i = 0; i < 200 && n->stage_ == Nomad::STAGE_IN && !n->delete_flag_; ++i) tick();
    EXPECT_TRUE(h->nomads_.empty()) << way_back;
    EXPECT_EQ(game.total_population_, 0) << way_back;
    if (way_back) {
      EXPECT_EQ(n->stage_, Nomad::STAGE_OUT);
      EXPECT_FALSE(n->delete_flag_);
      EXPECT_EQ(n->end_, at(0, 0));
      EXPECT_TRUE(n->can_be_freed());
      settle();
      tick();
      EXPECT_TRUE(nomads().empty());
    } else {
      EXPECT_TRUE(n->delete_flag_);
    }
    end_map();
  }
}

TEST_F(Immigrants, one_whose_ground_end_was_cleared_leaves_its_house_list_before_it_goes) {
  city();
  road(8);
  House* h = house(at(5, -1));
  map_->game_.house_last_nomads_ = 1 << 30;
  ASSERT_EQ(h->send_nomads(), 2);
  Nomad* n = h->nomads_[0];
  map_->ground_ends_[0] = {-1, -1};
  for (int32_t i = 0; i < 200 && !n->delete_flag_; ++i) tick();
  EXPECT_TRUE(n->delete_flag_);
  EXPECT_TRUE(h->nomads_.empty());
  tick();
  EXPECT_TRUE(map_->game_.walkers_.empty());
  // Removing the house afterwards touches no deleted walker.
  map_->remove_building(h, false);
}

TEST_F(Immigrants, the_city_receives_at_most_one_immigrant_per_thirty_ticks) {
  city(false, {40, 40});
  road(30);
  for (int32_t i = 0; i < 30; i += 1) house(at(i, -1));
  for (int32_t i = 0; i < 10; i += 1) house(at(i, 1));
  ASSERT_EQ(map_->game_.houses_.size(), 40u);
  Game& game = map_->game_;
  std::vector<int32_t> made;
  int32_t last_id = game.max_walker_id_;
  for (int32_t t = 0; t < 5000; ++t) {
    tick();
    for (int32_t id = last_id; id < game.max_walker_id_; ++id) made.push_back(t);
    last_id = game.max_walker_id_;
  }
  ASSERT_GT(made.size(), 20u);
  for (size_t i = 1; i < made.size(); ++i) EXPECT_GE(made[i] - made[i - 1], 30) << i;
  EXPECT_GT(game.total_population_, 0);
}

TEST_F(Immigrants, a_house_without_a_way_shows_the_no_path_notice_once) {
  city();
  road(4);
  // Away from the road, yet next to one: no road alert, no way from the end.
  map_->build(road_, at(10, 0), 0, -1);
  House* lost = house(at(10, -1));
  EXPECT_EQ(lost->path_alert_, nullptr);
  tick(90);
  EXPECT_EQ(notices(3), 1);
  EXPECT_EQ(map_->game_.no_path_noticed_, 1);
  // A house that can be reached gets an immigrant, and the notice may show again.
  house(at(2, -1));
  tick(60);
  EXPECT_GE(map_->game_.total_population_ + static_cast<int32_t>(nomads().size()), 1);
  // The lost house is asked again once the other is full, but the player was told of it already.
  tick(240);
  EXPECT_EQ(notices(3), 1);
  // Another lost house is news.
  map_->build(road_, at(16, 0), 0, -1);
  House* other = house(at(16, -1));
  EXPECT_EQ(other->path_alert_, nullptr);
  tick(240);
  EXPECT_EQ(notices(3), 2);
  map_->remove_building(other, false);
  // A house showing the road alert never raises it.
  map_->remove_building(lost, false);
  House* far = house(at(14, 6));
  EXPECT_NE(far->path_alert_, nullptr);
  map_->game_.no_path_noticed_ = 0;
  const int32_t before = notices(3);
  for (int32_t i = 0; i < 3; ++i) {
    map_->game_.house_last_nomads_ = -30;
    far->visit();
  }
  EXPECT_EQ(notices(3), before);
}

// A road of its own, not joined to the one from the map's edge: the house on it has road access,
// so it shows the road sign's picture with the no-way text, and the notice carries its tile.
TEST_F(Immigrants, a_house_on_a_road_island_shows_the_no_way_sign_and_its_notice_names_its_tile) {
  Game_Data& data = *game_data_;
  A_Ui_Texture* images = add<A_Ui_Texture>("test_images");
  for (int A_Ui_Texture::*sign : {&A_Ui_Texture::alert_path, &A_Ui_Texture::alert_pollamen}) {
    images->*sign = static_cast<int>(data.ui_masques_.size());
    Ui_Masque masque;
    masque.size = {20, 30};
    data.ui_masques_.push_back(masque);
  }
  A_Locale* locale = add<A_Locale>("test_locale");
  locale->text(catalogue::LT_alert_path) = "no road";
  locale->text(catalogue::LT_alert_no_way) = "no way in";
  data.ui_texture_atom_ = images;
  data.locale_ = locale;

  city();
  road(4);
  House* joined = house(at(2, -1));
  for (int32_t i = 8; i < 11; ++i) map_->build(road_, at(i, 0), 0, -1);
  House* lost = house(at(9, -1));
  ASSERT_EQ(lost->path_alert_, nullptr);
  for (int32_t i = 0; i < 600 && !lost->way_alert_; ++i) tick();
  ASSERT_NE(lost->way_alert_, nullptr);
  const auto* sign = static_cast<const Z_Masque_Scene_Item*>(lost->way_alert_);
  EXPECT_EQ(sign->masque_, &data.table_record(images->alert_path));
  EXPECT_EQ(sign->tooltip_text_, "no way in");
  EXPECT_EQ(lost->path_alert_, nullptr);
  EXPECT_EQ(notices(3), 1);
  EXPECT_EQ(notice_tiles_[3], std::vector<Z_Point>{lost->pos_});
  // The house joined to the edge got its newcomers, and neither sign nor notice.
  tick(240);
  EXPECT_GT(joined->occupants_ + static_cast<int32_t>(joined->nomads_.size()), 0);
  EXPECT_EQ(joined->way_alert_, nullptr);
  EXPECT_EQ(joined->path_alert_, nullptr);
  EXPECT_EQ(notices(3), 1);

  // Joined to the edge's road, the island's house gets newcomers and loses its sign.
  for (int32_t i = 4; i < 8; ++i) map_->build(road_, at(i, 0), 0, -1);
  for (int32_t i = 0; i < 600 && lost->way_alert_; ++i) tick();
  EXPECT_EQ(lost->way_alert_, nullptr);
  EXPECT_GT(lost->occupants_ + static_cast<int32_t>(lost->nomads_.size()), 0);
  EXPECT_EQ(notices(3), 1);
  end_map();
  data.ui_texture_atom_ = nullptr;
  data.locale_ = nullptr;
}

TEST_F(Immigrants, the_first_and_the_returning_residents_are_announced_once_each) {
  city();
  road(8);
  House* a = house(at(3, -1));
  Game& game = map_->game_;
  game.house_last_nomads_ = 1 << 30;
  ASSERT_EQ(a->send_nomads(), 2);
  settle();
  EXPECT_EQ(notices(0), 1);
  EXPECT_EQ(game.max_population_, 3);
  EXPECT_GE(game.first_residents_tick_, 0);
  // Everybody leaves; the next arrival is no first one, but a returning one.
  map_->remove_building(a, false);
  EXPECT_EQ(game.total_population_, 0);
  House* b = house(at(5, -1));
  ASSERT_EQ(b->send_nomads(), 2);
  settle();
  EXPECT_EQ(notices(0), 1);
  EXPECT_EQ(notices(2), 1);
  EXPECT_EQ(game.max_population_, -2);
  ASSERT_EQ(b->send_nomads(), 2);
  settle();
  EXPECT_EQ(notices(2), 1);
}

TEST_F(Immigrants, the_editor_announces_nothing_and_keeps_the_notice_marks) {
  city(true);
  road(8);
  House* a = house(at(3, -1));
  Game& game = map_->game_;
  ASSERT_EQ(a->send_nomads(), 2);
  settle();
  EXPECT_EQ(a->occupants_, 3);
  EXPECT_TRUE(open_.empty());
  EXPECT_EQ(game.first_residents_tick_, -1);
  EXPECT_EQ(game.max_population_, -1);
}

TEST_F(Immigrants, a_deleted_nomad_is_saved_with_its_walker_part_only) {
  city();
  road(8);
  House* h = house(at(5, -1));
  ASSERT_EQ(h->send_nomads(), 2);
  Nomad* n = h->nomads_[0];
  auto bytes = [](const Walker& w) {
    Z_Stream_Memory out;
    out.open_write();
    w.save(out);
    out.close();
    return out.bytes();
  };
  const size_t live = bytes(*n).size();
  n->delete_flag_ = true;
  EXPECT_EQ(bytes(*n).size(), 1u);
  EXPECT_GT(live, 9u);
  n->delete_flag_ = false;
}

TEST_F(Immigrants, a_population_target_is_won_by_the_immigrants_that_move_in) {
  mission_->target_population_ = 24;
  city();
  road(10);
  for (int32_t i = 1; i < 9; i += 3) house(at(i, -1));
  Game& game = map_->game_;
  int32_t ticks = 0;
  for (; ticks < 3000 && !game.victory_noted_; ++ticks) tick();
  EXPECT_TRUE(game.victory_noted_);
  EXPECT_GE(game.total_population_, 24);
  // Eight immigrants of three, one per 30 ticks at the most.
  EXPECT_GE(ticks, 7 * 30);
  EXPECT_EQ(notices(0), 1);
}

TEST_F(Immigrants, houses_and_roads_laid_with_the_build_tool_are_settled) {
  city();
  map_->game_.money_ = 100000;
  auto lay = [&](A_Build_All* kind, Z_Point p) {
    map_->set_tool(1, kind);
    map_->tool_held(map_->tile_at(p), p);
    map_->tool_released(map_->tile_at(p), p);
  };
  for (int32_t i = 0; i < 6; ++i) lay(road_, at(i, 0));
  map_->ground_ends_[0] = at(0, 0);
  lay(hut_, at(4, -1));
  lay(hut_, at(2, 1));
  ASSERT_EQ(map_->game_.houses_.size(), 2u);
  ASSERT_EQ(map_->game_.paths_.size(), 6u);
  tick(300);
  for (const auto& [id, h] : map_->game_.houses_) EXPECT_GT(h->occupants_, 0) << id;
}
