// A timed message over the map stays until its time has passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "buildings/building_fixture.h"
#include "buildings/port.h"
#include "buildings/shrine.h"
#include "buildings/walker.h"
#include "data/z_stream_memory.h"
#include "defs/a_build_all.h"
#include "defs/a_walker.h"
#include "game/path_cache.h"
#include "core/tiles_geometry_impl.h"
#include "hud/minimap.h"
#include "hud/ui_message.h"
#include "media/z_scene.h"

namespace {
class Map_Record : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    road_ = kind<A_Build_Path>("base::road", {1, 1}, 10);
    hall_ = kind<A_Build_Passive>("base::hall", {3, 2}, 1000);
    bench_ = kind<A_Build_Decor>("base::bench", {1, 1}, 25);
    spare_ = kind<A_Build_Decor>("base::spare", {1, 1}, 25);
    activate({grid_, surface_, wheat_, people_, road_, hall_, bench_, spare_});
  }

  // A 10 x 10 map with a few buildings, made in the editor or in play.
  std::string small_map(bool editor = false) {
    Tile_Scene& map = editor ? new_map({10, 10}) : new_play_map({10, 10});
    for (int x = 1; x < 8; ++x) map.build(road_, {x, 5}, 0, -1);
    map.build(hall_, {3, 7}, 1, -1);
    map.build(bench_, {8, 2}, 0, -1);
    map.ground_ends_[0] = {1, 5};
    map.game_.money_ = 5000;
    return save_map();
  }
  // Where the map part begins: right after the residents count.
  size_t map_part_offset(const std::string& bytes) {
    Z_Stream_Memory stream;
    stream.open_write();
    stream.bytes() = bytes;
    stream.close();
    stream.open_read();
    EXPECT_TRUE(Tile_Scene::skip_content_sections(stream));
    return stream.read_position();
  }
  static void put_int(std::string& bytes, size_t at, int32_t value) {
    char raw[4];
    Z_Stream::encode_int(value, raw);
    std::memcpy(&bytes[at], raw, 4);
  }

  A_Build_Path* road_ = nullptr;
  A_Build_Passive* hall_ = nullptr;
  A_Build_Decor* bench_ = nullptr;
  A_Build_Decor* spare_ = nullptr;
};
}  // namespace

TEST_F(Map_Record, a_timed_message_shows_until_its_time_has_passed) {
  double now = 100.0;
  ui_services.clock = [&now] { return now; };
  Tile_Scene& map = new_play_map({10, 10});
  const size_t items = map.ui_items().size();
  map.show_message("@saved");
  map.show_message_value("@money", 250);
  ASSERT_EQ(map.messages_.size(), 2u);
  EXPECT_EQ(map.ui_items().size(), items + 2);
  EXPECT_EQ(static_cast<Ui_Message*>(map.messages_[0].first)->text_, "@saved");
  EXPECT_EQ(static_cast<Ui_Message*>(map.messages_[1].first)->value_, 250);
  map.update();
  EXPECT_EQ(map.messages_.size(), 2u);
  now += Ui_Message::lifetime + 0.5;
  map.update();
  EXPECT_TRUE(map.messages_.empty());
  EXPECT_EQ(map.ui_items().size(), items);
  ui_services.clock = nullptr;
}

namespace {
// A walker kind of the tests' own, read back through the maker it registers: it walks to the end
// of its way and back again for as long as the map runs.
class Pacer : public Walker {
 public:
  Pacer(int32_t id, A_Walker* atom) : Walker(id, atom, WC_service_man) {}
  static Walker* make(int32_t id, A_Walker* atom) { return new Pacer(id, atom); }
  bool can_be_freed() const override { return true; }
  bool arrive() override {
    std::swap(start_, end_);
    std::swap(path_user_a_, path_user_b_);
    tscene()->path_cache_.find_path(start_, end_, path_user_a_, path_user_b_, &path_, nullptr, 0);
    start_path();
    return true;
  }
};

// A play map with a leader and two followers, one walking and one still waiting, under way on a
// bent road, and a lone walker coming the other way.
class Map_Walkers : public Map_Record {
 protected:
  void SetUp() override {
    Map_Record::SetUp();
    set_walker_maker(WC_service_man, &Pacer::make);
    man_ = walker_kind("base::man", 0.4f);
    lone_ = walker_kind("base::lone", 0.4f);
    leader_ = walker_kind("base::leader", 0.3f);
    leader_->slave_walkers_ = {man_, man_};
    leader_->slave_offsets_ = {0, 9};
    activate({grid_, surface_, wheat_, people_, road_, hall_, bench_, spare_, man_, lone_, leader_});
  }
  void TearDown() override {
    if (map_)
      for (auto& [id, w] : map_->game_.walkers_) w->clear_current_tiles();
    Map_Record::TearDown();
    set_walker_maker(WC_service_man, nullptr);
  }
  A_Walker* walker_kind(const std::string& name, float speed) {
    A_Walker* w = add<A_Walker>(name);
    w->masque_ = surface_->masque_;
    w->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
    w->speed_ = speed;
    w->speed_tolerance_ = 0.3f;
    return w;
  }
  static Z_Point cell(int32_t i, int32_t j) {
    return from_manhattan_pos(to_manhattan_pos(Z_Point{6, 4}) + Z_Point{i, j});
  }
  Pacer* launch(A_Walker* atom, Z_Point from, Z_Point to) {
    Game& game = map_->game_;
    auto* w = new Pacer(game.max_walker_id_, atom);
    w->start_ = from;
    w->end_ = to;
    map_->path_cache_.find_path(from, to, -1, -1, &w->path_, nullptr, 0);
    EXPECT_FALSE(w->path_.empty());
    game.walkers_[w->id_] = w;
    w->start_path();
    return w;
  }
  std::string walker_map() {
    Tile_Scene& map = new_play_map({16, 24});
    for (int32_t k = 0; k < 6; ++k) map.build(road_, tile_walk(cell(0, 0), 2, k), 0, -1);
    for (int32_t k = 0; k < 4; ++k) map.build(road_, tile_walk(cell(5, 1), 4, k), 0, -1);
    map.visible_ = {0, 0, map.tile_x_ - 1, map.tile_y_ - 1, map.tile_y_ - 1};
    Pacer* leader = launch(leader_, cell(0, 0), cell(5, 4));
    launch(lone_, cell(5, 4), cell(0, 0));
    for (int32_t t = 0; t < 7; ++t) map.game_.update_walkers();
    EXPECT_LE(leader->slaves_[0]->delay_, 0);
    EXPECT_GT(leader->slaves_[1]->delay_, 0);
    return save_map();
  }
  // Where the walker rows begin: the first walker's id, class code and name.
  size_t walkers_at(const std::string& bytes) {
    const std::string name = "base::leader";
    char raw[4];
    Z_Stream::encode_int(static_cast<int32_t>(name.size()), raw);
    const size_t found = bytes.find(std::string(raw, 4) + name, map_part_offset(bytes) + 200);
    EXPECT_NE(found, std::string::npos);
    return found - 8;
  }

  A_Walker* man_ = nullptr;
  A_Walker* lone_ = nullptr;
  A_Walker* leader_ = nullptr;
};
}  // namespace
