// The tutorial guide on the map: the triggers of its pages, its building pages and the placing
// rule they impose, the state rows, the markers, its record, and how it starts and ends.
#include <gtest/gtest.h>

#include <set>

#include "data/z_stream_memory.h"

#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_guide.h"
#include "defs/a_mission.h"
#include "game/guide_manager.h"
#include "game/map_hooks.h"
#include "game/map_input_fixture.h"
#include "guide_map_fixture.h"
#include "game/mission_objectives.h"
#include "game/popup.h"
#include "platform/platform_manager.h"
#include "core/z_var.h"

namespace {
int count_lines(const std::vector<std::string>& lines, const std::string& part) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

// The platform's achievements, kept in memory.
class Memory_Platform : public Platform_Manager {
 public:
  bool storage_supported() override { return false; }
  bool workshop_supported() override { return false; }
  void set_stat(const std::string&, int) override {}
  int get_stat(const std::string&) override { return 0; }
  void unlock_achievement(const std::string& key, int) override { unlocked_.insert(key); }
  bool is_achievement_unlocked(const std::string& key) override { return unlocked_.count(key) != 0; }
  std::set<std::string> unlocked_;
};

}  // namespace

TEST_F(Guide_Map, a_continue_page_advances_only_by_its_button) {
  Guide_Manager& m = follow(guide({"continue", "pause"}));
  map_->create_guide_item();
  map_->refresh_guide_item();
  signal_up(Signal::speed_up);
  map_->game_.set_paused(true);
  m.update();
  EXPECT_EQ(m.step_, 0);
  EXPECT_EQ(map_->guide_item_->button_, 1);
  map_->guide_item_->on_continue();
  EXPECT_EQ(m.step_, 1);
  EXPECT_EQ(map_->guide_item_->button_, 0) << "the next page has no button";
}

// Each page turned to and the guide's end make one line each, which a run of the game can follow.
TEST_F(Guide_Map, each_page_and_the_end_are_logged_once) {
  A_Guide* g = guide({"pause", "exit", "objectives"});
  Guide_Manager& m = follow(g);
  lines();
  map_->game_.set_paused(true);
  map_->game_.set_paused(false);
  EXPECT_EQ(m.step_, 1);
  m.next_step(false);
  m.next_step(false);
  const std::vector<std::string> logged = lines();
  EXPECT_EQ(count_lines(logged, "Guide page 2 of 3: exit"), 1);
  EXPECT_EQ(count_lines(logged, "Guide page 3 of 3: objectives"), 1);
  EXPECT_EQ(count_lines(logged, "Guide ended: " + g->name()), 1);
  EXPECT_EQ(count_lines(logged, "Guide page"), 2);
  EXPECT_EQ(m.atom(), nullptr);
}

TEST_F(Guide_Map, a_zoom_reset_and_a_layer_switched_off_do_not_count) {
  Guide_Manager& m = follow(guide({"zoom_mouse", "continue"}));
  map_->zoom_at_mouse(static_cast<float>(v_zoom_speed.float_value()), 0);
  signal_up(Signal::reset_zoom);
  EXPECT_EQ(m.counter_, 1);
  follow(guide({"info_layer", "continue"}));
  map_->set_info_layer(-1);
  EXPECT_EQ(m.step_, 0);
}

TEST_F(Guide_Map, key_scrolling_counts_to_400_pixels_and_edge_scrolling_does_not) {
  // A map larger than the screen, so that no scroll is cut short at its edge.
  end_map();
  new_map({100, 200});
  Guide_Manager& m = follow(guide({"move_keys", "continue"}));
  map_->center_on(grid_to_scene({50, 100}));
  for (int i = 0; i < 3; ++i) map_->scroll_x(i % 2 == 0 ? 133.0f : -133.0f, 0);
  EXPECT_EQ(m.counter_, 399);
  map_->scroll_y(50.0f, 1);
  EXPECT_EQ(m.step_, 0) << "the screen edge does not count";
  map_->scroll_x(1.0f, 0);
  EXPECT_EQ(m.step_, 1);
}

TEST_F(Guide_Map, a_building_page_limits_placing_until_its_last_position_is_taken) {
  const std::vector<Z_Point> spots{at_ij(0, 0), at_ij(4, 0), at_ij(8, 0)};
  Building* road = map_->build(road_, at_ij(0, 6), 0, -1);
  Guide_Manager& m = follow(guide({"0", "continue"}, {{altar_, spots}}));
  A_Guide_Building* page = m.atom_->guide_buildings_[0];
  page->building_secondary_ = hall_->name();
  EXPECT_EQ(map_->free2build(altar_, at_ij(2, 2), 0), 0) << "not a listed position";
  EXPECT_EQ(map_->free2build(house_, spots[0], 0), 0) << "not the page's building";
  EXPECT_NE(map_->free2build(hall_, spots[1], 0), 0) << "the secondary building";
  EXPECT_FALSE(map_->can_remove(road));
  for (size_t k = 0; k < spots.size(); ++k) {
    EXPECT_EQ(m.step_, 0) << k;
    ASSERT_NE(map_->free2build(altar_, spots[k], 0), 0) << k;
    map_->build(altar_, spots[k], 0, -1);
  }
  EXPECT_EQ(m.step_, 1);
  EXPECT_TRUE(m.finished_);
  EXPECT_NE(map_->free2build(altar_, at_ij(2, 6), 0), 0) << "a finished guide no longer limits";
  EXPECT_TRUE(map_->can_remove(road));
}

TEST_F(Guide_Map, a_number_trigger_that_does_not_parse_or_names_no_building_makes_an_ordinary_page) {
  for (const char* t : {"1x", "-0", "1", " 0", "0.0"}) {
    Guide_Manager& m = follow(guide({t}, {{altar_, {at_ij(0, 0)}}}));
    EXPECT_EQ(m.step_count(), -1) << t;
  }
  EXPECT_EQ(follow(guide({"0"}, {{altar_, {at_ij(0, 0)}}})).step_count(), 0);
}

TEST_F(Guide_Map, state_rows_advance_on_facts_that_meet_them) {
  goods({"base::goods.wheat", "base::goods.milk", "base::goods.bread", "base::goods.fish"});
  Guide_Facts::Warehouse_Facts kept{{0, 0, 3, 3}, {28, 8, 0, 0}};
  Guide_Facts::Shrine_Facts farm;
  farm.agros = 36;
  farm.jobs = {{"base::hero.service.bread", {}}, {"base::hero.service.milk", {}}};
  struct Row {
    const char* trigger;
    Guide_Facts facts;
  };
  const Row rows[] = {
      {"service_milk_bread", {{}, {farm}}},
      {"fields_pastures", {{}, {farm, farm}}},
      {"ware_wheat_milk", {{kept}, {}}},
      {"ware_capacity", {{kept}, {}}},
      {"ware_config_1", {{{{0, 3}, {}}, {{3, 0}, {}}}, {}}},
  };
  for (const Row& row : rows) {
    Guide_Manager& m = follow(guide({row.trigger, "continue"}));
    test_facts = {};
    m.update();
    EXPECT_EQ(m.step_, 0) << row.trigger;
    test_facts = row.facts;
    m.update();
    EXPECT_EQ(m.step_, 1) << row.trigger;
  }
  // Each row fails on facts just short of it.
  Guide_Facts::Shrine_Facts short_farm = farm;
  short_farm.agros = 35;
  Guide_Facts::Warehouse_Facts leaky = kept;
  leaky.local[3] = 2;
  Guide_Facts::Warehouse_Facts short_quota = kept;
  short_quota.quota[1] = 7;
  const Row short_rows[] = {
      {"fields_pastures", {{}, {farm, short_farm}}},
      {"ware_wheat_milk", {{leaky}, {}}},
      {"ware_capacity", {{short_quota}, {}}},
      // Three warehouses never meet it, whatever the first two hold.
      {"ware_config_1", {{{{0, 3}, {}}, {{3, 0}, {}}, {{3, 0}, {}}}, {}}},
  };
  for (const Row& row : short_rows) {
    Guide_Manager& m = follow(guide({row.trigger, "continue"}));
    test_facts = row.facts;
    m.update();
    EXPECT_EQ(m.step_, 0) << row.trigger;
  }
}

TEST_F(Guide_Map, the_checkpoints_row_needs_both_circuits_to_pass_every_house) {
  // A road along j = 0 from the shrine's door to the checkpoint, one house beside it.
  for (int32_t i = 0; i <= 6; ++i) put(road_, at_ij(i, 0));
  put(house_, at_ij(3, 2));
  Guide_Facts::Shrine_Facts shrine;
  shrine.id = 999;
  shrine.anchor = at_ij(0, 0);
  shrine.jobs = {{"base::hero.service.bread", {at_ij(6, 0)}}, {"base::hero.service.milk", {at_ij(6, 0)}}};
  Guide_Manager& m = follow(guide({"checkpoints", "continue"}));
  test_facts.shrines = {shrine};
  m.update();
  EXPECT_EQ(m.step_, 1);

  // A second house away from the road is not reached.
  put(house_, at_ij(3, 12));
  follow(guide({"checkpoints", "continue"}));
  m.update();
  EXPECT_EQ(m.step_, 0);
  // Nor is a circuit without checkpoints.
  test_facts.shrines[0].jobs[1].checkpoints.clear();
  m.update();
  EXPECT_EQ(m.step_, 0);
}

TEST_F(Guide_Map, a_trigger_naming_missing_goods_logs_once_and_stays) {
  goods({"base::goods.wheat"});
  Guide_Facts::Shrine_Facts full;
  full.storage = {5, 5, 5};
  test_facts.shrines = {full};
  for (const char* trigger : {"1bread_1milk", "ware_wheat_milk", "ware_capacity", "ware_config_1"}) {
    Guide_Manager& m = follow(guide({trigger, "continue"}));
    lines();
    for (int i = 0; i < 3; ++i) m.update();
    EXPECT_EQ(m.step_, 0) << trigger;
    EXPECT_EQ(count_lines(lines(), "[Guide_Manager::update]"), 1) << trigger;
  }
}

TEST_F(Guide_Map, markers_take_the_frames_of_the_footprint_and_keep_their_shape_when_turned) {
  A_Build_Passive* row3 = kind<A_Build_Passive>("base::row3", {3, 1});
  A_Build_Passive* col3 = kind<A_Build_Passive>("base::col3", {1, 3});
  struct Row {
    A_Build_All* kind;
    std::vector<int32_t> frames;
  };
  const Row rows[] = {
      {road_, {0}},
      {row3, {10, 12, 13}},
      {col3, {9, 11, 14}},
      {hall_, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Row& row : rows) {
    Guide_Manager& m = follow(guide({"0"}, {{row.kind, {at_ij(0, 0), at_ij(6, 6)}}}));
    std::vector<int32_t> both = row.frames;
    both.insert(both.end(), row.frames.begin(), row.frames.end());
    std::sort(both.begin(), both.end());
    EXPECT_EQ(marker_frames(), both) << row.kind->name();

    // A turn that moves every tile one row down.
    std::vector<Z_Point> table(static_cast<size_t>(map_->tile_x_ * map_->tile_y_));
    for (size_t i = 0; i < table.size(); ++i)
      table[i] = {static_cast<int32_t>(i) % map_->tile_x_, static_cast<int32_t>(i) / map_->tile_x_ + 2};
    const std::vector<Z_Point> before = m.positions_[0];
    m.rotate(table, map_->tile_x_, 1);
    EXPECT_NE(m.positions_[0], before) << row.kind->name();
    EXPECT_EQ(marker_frames(), both) << row.kind->name();
  }
  // The tile markers show on the checkpoints page only.
  A_Guide* g = guide({"continue", "checkpoints"});
  g->tiles_ = {at_ij(1, 1), at_ij(2, 2)};
  Guide_Manager& m = follow(g);
  EXPECT_TRUE(m.markers_.empty());
  m.next_step(false);
  EXPECT_EQ(marker_frames(), (std::vector<int32_t>{0, 0}));
}

TEST_F(Guide_Map, the_record_read_back_equals_the_saved_one_and_rebuilds_the_markers) {
  A_Guide* g = guide({"continue", "0", "continue"}, {{altar_, {at_ij(0, 0), at_ij(4, 0)}}});
  g->tiles_ = {at_ij(1, 1)};
  Guide_Manager& m = follow(g);
  m.next_step(false);
  m.counter_ = 1;
  Z_Stream_Memory stream;
  stream.open_write();
  m.save(stream);
  stream.close();
  stream.open_read();
  Guide_Manager copy;
  ASSERT_TRUE(copy.load(stream));
  lines();
  EXPECT_TRUE(m.test_equal(copy));
  EXPECT_FALSE(any_line_has(lines(), "TE:"));
  EXPECT_EQ(copy.markers_.size(), m.markers_.size());
  copy.delete_markers();
}

TEST_F(Guide_Map, exit_unlocks_the_missions_achievement_only_on_the_last_page) {
  auto platform = std::make_unique<Memory_Platform>();
  ASSERT_TRUE(platform->init());
  Memory_Platform& achievements = *platform;
  platform_ = std::move(platform);
  map_hooks.platform_manager = &achievements;
  A_Mission* vl1 = add<A_Mission>("base::mission.vl.1");
  map_->mission_ = vl1;

  Guide_Manager& m = follow(guide({"continue", "exit"}));
  map_->create_guide_item();
  map_->guide_item_->on_exit();
  EXPECT_EQ(m.atom(), nullptr);
  EXPECT_EQ(map_->guide_item_, nullptr);
  EXPECT_TRUE(achievements.unlocked_.empty());

  follow(guide({"continue", "exit"}));
  map_->create_guide_item();
  m.next_step(false);
  map_->guide_item_->on_exit();
  EXPECT_EQ(achievements.unlocked_, std::set<std::string>{"orbalan_1"});

  // With the other four unlocked, the last one brings "orbalan_all".
  for (const char* key : {"orbalan_2", "orbalan_3", "orbalan_4", "orbalan_5"}) achievements.unlocked_.insert(key);
  achievements.unlocked_.erase("orbalan_1");
  follow(guide({"exit"}));
  map_->create_guide_item();
  map_->guide_item_->on_exit();
  EXPECT_TRUE(achievements.is_achievement_unlocked("orbalan_1"));
  EXPECT_TRUE(achievements.is_achievement_unlocked("orbalan_all"));
  map_->mission_ = mission_;
}

TEST_F(Guide_Map, first_run_starts_only_a_known_guide_on_an_unturned_map) {
  A_Mission* vl1 = add<A_Mission>("base::mission.vl.1");
  Guide_Manager& m = map_->guide_manager_;
  // No entry: no guide, no line.
  lines();
  m.first_run();
  EXPECT_EQ(m.atom(), nullptr);
  EXPECT_FALSE(any_line_has(lines(), "Guide_Manager"));
  // An entry whose guide is missing.
  map_->mission_ = vl1;
  m.first_run();
  EXPECT_EQ(m.atom(), nullptr);
  EXPECT_TRUE(any_line_has(lines(), "[Guide_Manager::first_run] Cannot find related guide atom: ::guide.mission.vl.1"));
  // The guide on a turned map: one line, no guide, no failed check.
  A_Guide* g = add<A_Guide>("::guide.mission.vl.1");
  g->steps_ = {{{"co", "continue"}}};
  map_->rotation_ = 1;
  m.first_run();
  EXPECT_EQ(m.atom(), nullptr);
  EXPECT_EQ(count_lines(lines(), "[Guide_Manager::first_run]"), 1);
  map_->rotation_ = 0;
  m.first_run();
  EXPECT_EQ(m.atom(), g);
  map_->mission_ = mission_;
}

TEST_F(Guide_Map, dragging_the_window_and_a_right_click_on_it_advance_their_pages) {
  Guide_Manager& m = follow(guide({"move_guide", "close_guide", "continue"}));
  map_->create_guide_item();
  map_->refresh_guide_item();
  Guide_Item& item = *map_->guide_item_;
  const Z_Point centred = item.position_;
  Z_Mouse_Record left{item.bounds_.left + 5, item.bounds_.top + 5, 228, 0};
  // Pressed and released in place: no move.
  item.mouse_down(left);
  item.mouse_up(left);
  EXPECT_EQ(m.step_, 0);
  item.mouse_down(left);
  item.move({-40, 25});
  item.mouse_up(left);
  EXPECT_EQ(m.step_, 1);
  // A right click on the window goes no further than the window, and sends it home again.
  Z_Mouse_Record right{item.bounds_.left + 5, item.bounds_.top + 5, 229, 0};
  EXPECT_TRUE(item.mouse_up(right));
  EXPECT_EQ(m.step_, 2);
  EXPECT_EQ(item.position_.x, centred.x);
}

// Through the map's own dispatch: a press on the window's face and its held reports stay with the
// window (a build tool under it gets nothing), the pointer drags it, never off the screen, and the
// place it was dragged to holds when the page is built again.
TEST_F(Guide_Map, the_pointer_drags_the_window_and_what_is_pressed_on_it_stays_there) {
  follow(guide({"continue", "continue"}));
  map_->create_guide_item();
  map_->refresh_guide_item();
  Guide_Item& item = *map_->guide_item_;
  const Z_Point start = item.position_;
  const Z_Point p{item.bounds_.left + 6, item.bounds_.top + 6};
  Z_Mouse_Record down{p.x, p.y, 228, 0};
  ASSERT_TRUE(map_->Z_Scene::on_mouse_down(down));
  Z_Mouse_Record held{p.x, p.y, 228, 0};
  EXPECT_TRUE(map_->Z_Scene::on_mouse_held(held));
  Z_Mouse_Record step{p.x - 40, p.y + 25, -40, 25};
  map_->Z_Scene::on_mouse_move(step);
  EXPECT_EQ(item.position_, (Z_Point{start.x - 40, start.y + 25}));
  Z_Mouse_Record far{p.x - 40 - 5000, p.y + 25, -5000, 0};
  map_->Z_Scene::on_mouse_move(far);
  EXPECT_EQ(item.bounds_.left, 0);
  Z_Mouse_Record up{far.x, far.y, 228, 0};
  map_->Z_Scene::on_mouse_up(up);
  const Z_Point dropped = item.position_;
  map_->refresh_guide_item();
  EXPECT_EQ(map_->guide_item_->position_, dropped);
  map_->guide_manager_.exit();
}

// Objectives met while the guide still shows an earlier page: the victory waits for the guide's end,
// and the window says so, once they are met and for as long as they stay met, with the button that
// ends the guide in place of the page's own; pressed, the guide ends and nothing holds the victory.
TEST_F(Guide_Map, objectives_met_before_the_last_page_are_told_in_the_window) {
  A_Mission* goal = add<A_Mission>("base::mission.test_told");
  goal->target_population_ = 10;
  map_->mission_ = goal;
  Guide_Manager& m = follow(guide({"continue", "pause", "objectives"}));
  map_->create_guide_item();
  map_->refresh_guide_item();
  const std::string told = guide_text("guide.objectives_met");
  auto tells = [&] {
    const auto& lines = map_->guide_item_->lines_;
    std::string all;
    for (const auto& line : lines) all += line.text;
    return !told.empty() && all.find(told.substr(0, 12)) != std::string::npos;
  };
  map_->game_.total_population_ = 9;
  m.update();
  EXPECT_FALSE(tells());
  EXPECT_EQ(map_->guide_item_->button_, 1) << "the page's own button: continue";
  map_->game_.total_population_ = 10;
  m.update();
  EXPECT_EQ(m.step_, 0) << "the page is the player's to do";
  EXPECT_TRUE(m.objectives_met_);
  EXPECT_TRUE(tells());
  EXPECT_EQ(map_->guide_item_->button_, 2) << "the guide's end in place of continue";
  map_->game_.total_population_ = 9;
  m.update();
  EXPECT_FALSE(tells());
  EXPECT_EQ(map_->guide_item_->button_, 1);
  // A page without a button of its own gets the one that ends the guide, and it does.
  m.next_step(false);
  map_->game_.total_population_ = 10;
  m.update();
  ASSERT_EQ(m.step_, 1);
  Guide_Item& item = *map_->guide_item_;
  ASSERT_EQ(item.button_, 2);
  EXPECT_FALSE(map_->game_.victory_reached());
  Z_Mouse_Record press{item.bounds_.left + (item.button_bounds_.left + item.button_bounds_.right) / 2,
                       item.bounds_.top + (item.button_bounds_.top + item.button_bounds_.bottom) / 2, 228, 0};
  item.mouse_up(press);
  EXPECT_EQ(m.atom(), nullptr);
  EXPECT_TRUE(map_->game_.victory_reached());
  map_->game_.total_population_ = 0;
  map_->mission_ = mission_;
}

// The guide's window opens inside the screen, whatever the screen's size.
TEST_F(Guide_Map, the_window_stands_inside_the_screen) {
  follow(guide({"pause", "continue"}));
  map_->create_guide_item();
  map_->refresh_guide_item();
  const Guide_Item& item = *map_->guide_item_;
  const Z_Point screen = map_->size();
  EXPECT_GE(item.bounds_.left, 0);
  EXPECT_LE(item.bounds_.right, screen.x);
  EXPECT_GE(item.bounds_.top, 0);
  EXPECT_LE(item.bounds_.bottom, screen.y);
}

// The guide's window stands clear of the places its page marks, and steps aside when the view
// brings them under it; a page without marks keeps it at the screen's right edge, off the middle
// of the map where the player builds.
TEST_F(Guide_Map, the_window_stands_clear_of_the_marked_places_as_the_view_moves) {
  A_Guide* g = guide({"checkpoints", "continue"});
  g->tiles_ = {at_ij(1, 1), at_ij(2, 2)};
  Guide_Manager& m = follow(g);
  ASSERT_EQ(m.markers_.size(), 2u);
  map_->create_guide_item();
  map_->refresh_guide_item();
  Guide_Item& item = *map_->guide_item_;
  const Z_Point screen = map_->size();
  EXPECT_FALSE(window_covers_a_mark());
  EXPECT_GE(item.bounds_.left, 0);
  EXPECT_LE(item.bounds_.right, screen.x);
  // The view moved so that the first mark shows in the middle of the window.
  const Z_Point mark = map_->scene_to_screen(m.markers_[0]->position_);
  const Z_Point middle{(item.bounds_.left + item.bounds_.right) / 2, (item.bounds_.top + item.bounds_.bottom) / 2};
  ASSERT_EQ(map_->zoom_, 1.0f);
  map_->offset_ = map_->offset_ + (mark - middle);
  ASSERT_TRUE(window_covers_a_mark());
  item.follow();
  EXPECT_FALSE(window_covers_a_mark());
  EXPECT_GE(item.bounds_.left, 0);
  EXPECT_LE(item.bounds_.right, screen.x);
  EXPECT_GE(item.bounds_.top, 0);
  EXPECT_LE(item.bounds_.bottom, screen.y);

  m.next_step(false);
  EXPECT_TRUE(m.markers_.empty());
  EXPECT_GT(item.bounds_.left, screen.x / 2) << "a page without marks: the right edge";
  m.exit();
}

// A page that names a ground marks the four tiles around every grid corner of that ground, one
// square of two by two each (as a spring rises between four tiles), and only while it shows; the
// guide's window stands clear of those marks, and steps aside when the view brings one under it.
TEST_F(Guide_Map, a_page_naming_a_ground_marks_the_tiles_around_its_corners_and_the_window_keeps_clear) {
  const std::vector<Z_Point> corners = {tile_grid_corner(at_ij(1, 1), 0), tile_grid_corner(at_ij(5, 2), 0)};
  for (const Z_Point corner : corners) map_->grid_at(corner).atom_ = other_grid_;
  A_Guide* g = guide({"continue", "continue", "continue"});
  g->steps_[1].insert(g->steps_[1].begin(), {"mk", other_grid_->name()});
  Guide_Manager& m = follow(g);
  EXPECT_TRUE(m.markers_.empty());
  m.next_step(false);
  std::vector<Z_Point> marked, around;
  for (const Z_Scene_Item* item : m.markers_) marked.push_back(static_cast<const Guide_Marker*>(item)->tile_);
  for (const Z_Point corner : corners)
    for (int32_t k = 0; k < 4; ++k) around.push_back(grid_corner_tile(corner, k));
  auto by_place = [](Z_Point a, Z_Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
  std::sort(marked.begin(), marked.end(), by_place);
  std::sort(around.begin(), around.end(), by_place);
  ASSERT_EQ(marked, around);
  EXPECT_EQ(marker_frames(), (std::vector<int32_t>{1, 1, 2, 2, 3, 3, 4, 4})) << "two squares' frames";

  map_->create_guide_item();
  map_->refresh_guide_item();
  Guide_Item& item = *map_->guide_item_;
  EXPECT_FALSE(window_covers_a_mark());
  const Z_Point mark = map_->scene_to_screen(m.markers_[0]->position_);
  const Z_Point middle{(item.bounds_.left + item.bounds_.right) / 2, (item.bounds_.top + item.bounds_.bottom) / 2};
  map_->offset_ = map_->offset_ + (mark - middle);
  ASSERT_TRUE(window_covers_a_mark());
  item.follow();
  EXPECT_FALSE(window_covers_a_mark());

  m.next_step(false);
  EXPECT_TRUE(m.markers_.empty()) << "the next page marks nothing";
  m.exit();
}

// A page that only asks to open an adviser page can be passed with a click on its Skip button;
// a page that asks for something else keeps waiting on it, with no button.
TEST_F(Guide_Map, pages_that_only_ask_to_open_a_page_can_be_skipped_with_a_click) {
  struct Row {
    const char* trigger;
    int32_t button;
  };
  for (const Row& row : {Row{"open_map", 1}, Row{"open_city", 1}, Row{"open_stats", 1}, Row{"pause", 0}}) {
    SCOPED_TRACE(row.trigger);
    Guide_Manager& m = follow(guide({row.trigger, "continue"}));
    if (!map_->guide_item_) map_->create_guide_item();
    map_->refresh_guide_item();
    Guide_Item& item = *map_->guide_item_;
    EXPECT_EQ(item.button_, row.button);
    if (row.button == 0) {
      m.exit();
      continue;
    }
    const Z_Point middle{item.bounds_.left + (item.button_bounds_.left + item.button_bounds_.right) / 2,
                         item.bounds_.top + (item.button_bounds_.top + item.button_bounds_.bottom) / 2};
    Z_Mouse_Record left{middle.x, middle.y, 228, 0};
    item.mouse_down(left);
    EXPECT_TRUE(item.mouse_up(left));
    EXPECT_EQ(m.step_, 1);
    m.exit();
  }
}

// The exit button says what leaving the guide does; a page with another button has no such tip,
// and the tip follows the window when it is dragged.
TEST_F(Guide_Map, the_exit_button_has_a_tooltip_that_follows_the_window) {
  auto tip_at_button = [](Guide_Item& item) {
    const Z_Point middle{item.bounds_.left + (item.button_bounds_.left + item.button_bounds_.right) / 2,
                         item.bounds_.top + (item.button_bounds_.top + item.button_bounds_.bottom) / 2};
    const Z_Ui_Item* found = Z_Ui_Item::find_tooltip_item_at(&item, middle);
    return found != nullptr && found != &item;
  };
  follow(guide({"continue", "exit"}));
  map_->create_guide_item();
  map_->refresh_guide_item();
  ASSERT_EQ(map_->guide_item_->button_, 1);
  EXPECT_FALSE(tip_at_button(*map_->guide_item_));
  map_->guide_item_->on_continue();
  map_->refresh_guide_item();
  Guide_Item& item = *map_->guide_item_;
  ASSERT_EQ(item.button_, 2);
  EXPECT_TRUE(tip_at_button(item));
  item.move({-40, 25});
  EXPECT_TRUE(tip_at_button(item));
  map_->guide_manager_.exit();
}

// The last page of a mission's guide waits for the mission's objectives: met, the guide ends by
// itself and the victory is no longer held back. Stepping on from any last page ends the guide as
// its exit button does, so that no empty window stays on the screen.
TEST_F(Guide_Map, the_objectives_page_ends_the_guide_and_no_page_is_left_empty) {
  A_Mission* goal = add<A_Mission>("base::mission.test_goal");
  goal->target_population_ = 10;
  map_->mission_ = goal;
  Guide_Manager& m = follow(guide({"continue", "objectives"}));
  map_->create_guide_item();
  map_->refresh_guide_item();
  map_->guide_item_->on_continue();
  ASSERT_EQ(m.step_, 1);
  map_->game_.total_population_ = 9;
  m.update();
  EXPECT_EQ(m.step_, 1);
  map_->game_.total_population_ = 10;
  EXPECT_TRUE(mission_objectives_met(map_->game_));
  EXPECT_FALSE(map_->game_.victory_reached()) << "the guide still runs";
  m.update();
  EXPECT_EQ(m.atom(), nullptr);
  EXPECT_EQ(map_->guide_item_, nullptr);
  EXPECT_TRUE(map_->game_.victory_reached());

  follow(guide({"pause", "continue"}));
  map_->create_guide_item();
  map_->refresh_guide_item();
  map_->game_.set_paused(!map_->game_.paused_);
  map_->game_.set_paused(!map_->game_.paused_);
  ASSERT_EQ(m.step_, 1);
  map_->guide_item_->on_continue();
  EXPECT_EQ(m.atom(), nullptr);
  EXPECT_EQ(map_->guide_item_, nullptr);
  map_->game_.total_population_ = 0;
  map_->mission_ = mission_;
}

// The guide's window steps aside for the bars and panels, but not for the build tool's hint, which
// follows the pointer from tile to tile.
TEST_F(Guide_Map, the_window_does_not_flee_the_build_tools_hint) {
  follow(guide({"continue"}));
  map_->create_guide_item();
  ASSERT_NE(map_->guide_item_, nullptr);
  const size_t before = map_->guide_item_->place_input({400, 300}).panels.size();
  auto panel = [&] {
    auto item = std::make_unique<Z_Ui_Item>(Z_Point{300, 300});
    Z_Ui_Item* added = map_->add_ui_item(std::move(item));
    added->bounds_ = {300, 300, 600, 360};
    return added;
  };
  map_->tool_.hint_ = panel();
  EXPECT_EQ(map_->guide_item_->place_input({400, 300}).panels.size(), before);
  // Any other panel of that size counts.
  panel();
  EXPECT_EQ(map_->guide_item_->place_input({400, 300}).panels.size(), before + 1);
}
