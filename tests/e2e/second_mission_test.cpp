// The second mission won from its empty land as a new player wins it, on the real binary at
// 1920 x 1080: the guide walked through (a hut placed and its window opened; a wheat farm placed, its
// farmers and carrier hired in its window and its fields laid from the window's picker; a granary and
// a bakery beside it, the bakery's carrier hired; a market whose bread seller gets a route from the
// plus button and a click on a road tile; flower beds, a town house and a temple with its priest on a
// route; the speed keys and the goods statistics; the mill, a point of its seller's route put on the
// road and taken back with the minus button), then the town built on at the top speed (a second
// farm, more bakeries and granaries, streets of huts and town houses) and E held until the victory.
// Every step is done by clicks and keys; the run follows the game's log (its guide pages,
// placements, where the guide's window stands and the victory) and, for the route's point, the
// screen.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "game_run.h"
#include "guided_steps.h"
#include "guide_window.h"
#include "screen_driver.h"
#include "support/test_home.h"

// A namespace of its own: the runs compile in batches, where other files' names meet these.
namespace second_mission_run {
using vm_e2e::Box;
using vm_e2e::Game_Home;
using vm_e2e::Game_Run;
using vm_e2e::Own_X_Server;
using vm_e2e::Picture;
using vm_e2e::Screen_Driver;
using vm_e2e::shows;

const std::string mission = "base::mission.vl.2";
// Seconds a step may take on a busy machine.
constexpr double step_deadline = 60.0;
// Seconds the player waits for the town, which wins in its fifth year: at the top speed a year takes
// about forty seconds, and E held makes it faster as far as the machine keeps up.
constexpr double play_deadline = 900.0;

struct At {
  int x;
  int y;
};
// Where the pointer rests between steps: on the top bar's middle, off the map and its edges.
constexpr At rest{960, 60};

// The map opens with its top-left corner in view: a tile's middle on the screen.
constexpr At tile(int x, int y) { return {104 * x + 52 * (y % 2), 26 * y + 22}; }
// A point of a building's picture above its anchor tile, where a click opens its window: a building
// two tiles wide rises from its anchor tile, one three wide stands mostly above it.
constexpr At above(At anchor, int side = 2) {
  return {tile(anchor.x, anchor.y).x, tile(anchor.x, anchor.y).y - 20 - 40 * (side - 2)};
}

// The build bar's icons, 80 pixels apart in a row centred on the screen: demolish, then the
// mission's five menus. A menu's cards stand 124 pixels apart, centred over its icon.
constexpr int bar_icons = 6;
constexpr At menu_icon(int i) { return {960 + 80 * i - 40 * (bar_icons - 1), 1080 - 20}; }
constexpr int roads_menu = 1;
constexpr int houses_menu = 2;
constexpr int food_menu = 3;
constexpr int religion_menu = 4;
constexpr int storage_menu = 5;
constexpr At card(int menu, int cards, int k) { return {menu_icon(menu).x + 124 * k - 62 * (cards - 1), 1080 - 102}; }
constexpr At road_card = card(roads_menu, 1, 0);
constexpr At peasant_card = card(houses_menu, 3, 0);
constexpr At townhouse_card = card(houses_menu, 3, 1);
constexpr At flowers_card = card(houses_menu, 3, 2);
constexpr At market_card = card(food_menu, 7, 2);
constexpr At bakery_card = card(food_menu, 7, 3);
constexpr At farm_card = card(food_menu, 7, 4);
constexpr At mill_card = card(food_menu, 7, 6);
constexpr At temple_card = card(religion_menu, 1, 0);
constexpr At granary_card = card(storage_menu, 2, 0);

// A building's window opens at (150, 150); its slots' pages start at x 27 and 159, y 45. An empty
// slot's hire button, the kind picker's entries 46 apart, the goods picker's entries 41 apart,
// and a job's plus button, which starts picking its route's points on the map.
constexpr At on_page(int page, int x, int y) { return {150 + 27 + 132 * page + x, 150 + 45 + y}; }
constexpr At hire(int page) { return on_page(page, 120, 2); }
constexpr At kind_entry(int page, int k) { return on_page(page, 64, 40 + 46 * k); }
constexpr At goods_entry(int page, int k) { return on_page(page, 20 + 41 * k, 44); }
constexpr At plus(int page) { return on_page(page, 16, 214); }
constexpr At minus(int page) { return on_page(page, 91, 213); }
// The window's field button at the left of its bottom bar, and the entry of the picker it opens.
constexpr At agro_button{198, 480};
constexpr At agro_entry{190, 452};

// The town. The main road runs from the west edge along rows 19 and 20; what stands north of it is
// anchored on row 18, what stands south of it on row 23. Two streets run down from it to the south
// east: the first settlers' huts line the eastern one, town houses the western one. The houses that
// the market's, the temple's and the mill's walkers pass on their way to the road's west end (the
// huts at its west end) rise to houses; the others stay as they are, which is all the population
// needs, and leaves the bread to pile up in the granaries. North of the road two farms with two
// farmers each work the fields around the springs. The guide's window keeps to the right side of the
// screen over rows 8 to 24 or so: what is clicked there stands west of its left edge, or below it.
constexpr At first_hut{1, 18};
constexpr At farm{13, 18};
constexpr At granary{13, 23};
constexpr At bakery{15, 23};
constexpr At market{5, 23};
constexpr At townhouse{4, 25};
constexpr At temple{5, 18};
constexpr At mill{7, 23};
constexpr At second_farm{7, 18};
constexpr At huts[] = {{3, 18}, {3, 23}, {1, 24}};
constexpr At granaries[] = {{9, 24}, {11, 23}};
constexpr At bakeries[] = {{10, 18}, {12, 25}, {6, 29}, {7, 31}};
// A farm's fields: a drag from the tile farthest up its reach to the farm itself lays a field on every
// free tile of its reach north of the road, the springs' water on all of them.
constexpr At fields_from(At f) { return {f.x, f.y - 10}; }
// The streets, each dragged from the main road down to its end.
struct Line {
  At from;
  At to;
};
constexpr Line east_street{{9, 21}, {14, 31}};
constexpr Line west_street{{1, 21}, {6, 31}};
// Huts along both sides of the eastern street (a tree stands on one plot), town houses along the
// western one.
constexpr Line settlers[] = {{{10, 26}, {13, 32}}, {{13, 27}, {15, 31}}};
constexpr Line townhouses{{2, 26}, {5, 32}};
constexpr At last_townhouse{5, 27};
// Flower beds behind the huts on both sides of the road's west end, clear of the tutorials' labels
// down the left edge of the screen.
constexpr At flowers[] = {{2, 15}, {3, 15}, {4, 15}, {0, 25}, {1, 26}};
// A road tile clear of the building windows, where a point is put and taken back.
constexpr At trial_road{5, 20};
// A road tile at the west end, which the services' routes run to.
constexpr At west_road{1, 20};

class Second_Mission_By_Hand : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start"; }
  void TearDown() override { vm_e2e::end_run(run_, HasFailure()); }

  bool to_rest() { return screen_.move(rest.x, rest.y); }
  bool click(At at) { return screen_.click(at.x, at.y) && to_rest(); }
  bool key(const std::string& name) { return screen_.key(rest.x, rest.y, name); }

  // Answers the event panel over the map, if one shows, with its first button.
  void answer_panels() { vm_e2e::answer_panels(screen_, [this] { return to_rest(); }); }
  // Waits for a log line beginning with the text after the last one waited for, answering event
  // panels meanwhile; its index, or -1 when none came within the seconds.
  int await(const std::string& prefix, double seconds = step_deadline) {
    return vm_e2e::await_line(run_, screen_, from_, prefix, seconds, [this] { return to_rest(); });
  }
  // Does the action until the game logs the line: an event panel that opened just before takes
  // the pointer's press, so the action is done again once the panel is answered.
  bool act_until(const std::function<bool()>& act, const std::string& prefix) {
    for (int tries = 0; tries < 4; ++tries) {
      answer_panels();
      if (!act()) return false;
      const bool done = await(prefix, tries == 3 ? step_deadline : 8.0) >= 0;
      to_rest();
      if (done) return true;
    }
    return false;
  }
  // A card of a build menu: the menu opened by its icon, then the card.
  void choose(int menu, At card_at) {
    ASSERT_TRUE(click(menu_icon(menu)));
    const vm_e2e::Rgb strip = vm_e2e::picture_fill("hudb_highlight_background");
    ASSERT_TRUE(screen_.poll(step_deadline, [&](const Picture& s) { return shows(s, 1500, 1080 - 120, strip); }))
        << screen_.keep();
    ASSERT_TRUE(click(card_at));
  }
  // The chosen kind placed on the tile by a click; Escape then drops the tool, unless more of the
  // kind follow.
  void place(At at, const std::string& kind, bool drop_tool = true) {
    const std::string built = "Built " + kind + " at " + std::to_string(at.x) + " " + std::to_string(at.y);
    const At p = tile(at.x, at.y);
    ASSERT_NO_FATAL_FAILURE(guide_off({p}));
    ASSERT_TRUE(act_until([&] { return screen_.click(p.x, p.y); }, built)) << built << " " << screen_.keep();
    if (drop_tool) {
      ASSERT_TRUE(key("Escape"));
    }
  }
  // A drag on the map from the first tile to the second: the game lays what its tool plans between,
  // the first tile's first. Escape then drops the tool.
  void drag(At from, At to, const std::string& kind) {
    const At a = tile(from.x, from.y), b = tile(to.x, to.y);
    const std::string built = "Built " + kind + " at " + std::to_string(from.x) + " " + std::to_string(from.y);
    ASSERT_NO_FATAL_FAILURE(guide_off({a, b}));
    ASSERT_TRUE(act_until([&] { return screen_.drag(a.x, a.y, b.x, b.y); }, built)) << built << " " << screen_.keep();
    ASSERT_TRUE(key("Escape"));
  }
  // A farm with its two farmers and its carrier, its fields laid from its window.
  void farm_at(At at) {
    ASSERT_NO_FATAL_FAILURE(open(at, "", 3));
    ASSERT_NO_FATAL_FAILURE(hire_job(0, 0));
    ASSERT_NO_FATAL_FAILURE(hire_job(1, 1));
    ASSERT_NO_FATAL_FAILURE(hire_job(2, 0));
    ASSERT_TRUE(click(agro_button));
    ASSERT_TRUE(click(agro_entry));
    ASSERT_NO_FATAL_FAILURE(drag(fields_from(at), at, "base::field.wheat"));
  }
  // The carrier hired in the second slot of the shrine's window.
  void carrier_at(At at) {
    ASSERT_NO_FATAL_FAILURE(open(at));
    ASSERT_NO_FATAL_FAILURE(hire_job(1, 1));
    ASSERT_NO_FATAL_FAILURE(close_window());
  }
  // The building's window, opened by a click on its picture until the guide turns to the page;
  // an empty page name only opens it.
  void open(At building, const std::string& page = "", int side = 2) {
    // A click on the building whose window is open closes it: the window goes first.
    ASSERT_NO_FATAL_FAILURE(close_window());
    const At p = above(building, side);
    ASSERT_NO_FATAL_FAILURE(guide_off({p}));
    if (page.empty()) {
      ASSERT_TRUE(click(p));
      return;
    }
    ASSERT_TRUE(act_until([&] { return screen_.click(p.x, p.y); }, page)) << page << " " << screen_.keep();
  }
  // The guide's window chooses its place per page, and it takes a release over it (a building's
  // window does not open there, a drag does not end there): each point the run clicks or drags to
  // on the map lies clear of the place the log tells for it.
  void guide_off(const std::vector<At>& points) {
    const Box box = vm_e2e::guide_window(run_);
    ASSERT_FALSE(box.empty()) << "the log tells where the guide's window stands";
    constexpr int reach = 4;
    for (const At p : points)
      ASSERT_FALSE(p.x >= box.left - reach && p.x <= box.right + reach && p.y >= box.top - reach &&
                   p.y <= box.bottom + reach)
          << p.x << "," << p.y << " lies under the guide's window at " << vm_e2e::describe(box) << ": "
          << screen_.keep();
  }
  // A building's window shows its title bar at the top left of the map.
  static bool window_shown(const Picture& shot) { return shows(shot, 200, 162, vm_e2e::Rgb{66, 60, 28}); }
  // Escape closes the building's window, when one is open.
  void close_window() {
    const Picture shot = screen_.screenshot();
    if (!shot.valid() || !window_shown(shot)) return;
    ASSERT_TRUE(key("Escape"));
    ASSERT_TRUE(screen_.poll(step_deadline, [](const Picture& s) { return !window_shown(s); })) << screen_.keep();
  }
  // A job hired into the empty slot: its kind from the kind picker, then its goods when it has a
  // choice of them.
  void hire_job(int page, int kind, int goods = -1) {
    ASSERT_TRUE(click(hire(page)));
    ASSERT_TRUE(click(kind_entry(page, kind)));
    if (goods >= 0) {
      ASSERT_TRUE(click(goods_entry(page, goods)));
    }
  }
  // The job's route: the plus button, then a click on the road tile; Escape ends the picking, and
  // again closes the window.
  void route_to(int page, At road) {
    const At p = tile(road.x, road.y);
    ASSERT_NO_FATAL_FAILURE(guide_off({p}));
    ASSERT_TRUE(click(plus(page)));
    ASSERT_TRUE(click(p));
    ASSERT_TRUE(key("Escape"));
    ASSERT_NO_FATAL_FAILURE(close_window());
  }

  // The plus button and a click on the road tile put a point there, whose mark shows on the tile;
  // the minus button takes it back, and the mark goes. Escape then ends the picking.
  void point_taken_back(int page, At road) {
    const At p = tile(road.x, road.y);
    const auto colour = [&](const Picture& s) { return s.majority_around(p.x, p.y); };
    ASSERT_NO_FATAL_FAILURE(guide_off({p}));
    ASSERT_TRUE(click(plus(page)));
    // The tile's look while picking, once two screenshots in a row agree on it.
    vm_e2e::Rgb picking{-100, -100, -100};
    ASSERT_TRUE(screen_.poll(step_deadline, [&](const Picture& s) {
      const vm_e2e::Rgb now = colour(s);
      const bool same = vm_e2e::near(now, picking, 2);
      picking = now;
      return same;
    }));
    ASSERT_TRUE(click(p));
    vm_e2e::Rgb mark{};
    ASSERT_TRUE(screen_.poll(step_deadline,
                             [&](const Picture& s) {
                               mark = colour(s);
                               return !vm_e2e::near(mark, picking, 6);
                             }))
        << "the point's mark on the road: " << screen_.keep();
    ASSERT_TRUE(click(minus(page)));
    ASSERT_TRUE(screen_.poll(step_deadline, [&](const Picture& s) { return !vm_e2e::near(colour(s), mark, 6); }))
        << "the mark taken back: " << screen_.keep();
    ASSERT_TRUE(key("Escape"));
  }

  Own_X_Server server_{{}, "1920x1080x24"};
  Screen_Driver screen_{server_.display()};
  Game_Home home_{{"v_windowed 1", "v_resolution 1920x1080", "v_audio_master 0", "v_skip_intro 1", "v_loading_wait 0"}};
  Game_Run run_{home_, {"-preview_map", "base::mission.vl.2", "empty"}, server_.display()};
  size_t from_ = 0;
};

TEST_F(Second_Mission_By_Hand, the_empty_land_is_won_through_the_guide) {
  ASSERT_GE(await("<WARNING> Loading time: "), 0) << run_.errors();
  ASSERT_TRUE(vm_e2e::loading_gone(screen_));
  const auto started = std::chrono::steady_clock::now();
  from_ = 0;
  ASSERT_GE(await("Guide page 1 of 10: open_house"), 0) << screen_.keep();

  // A hut by the road; the eastern street and the first settlers' huts along it, so that the farm
  // has its workers by the sowing; the hut's window.
  const std::string hut = "base::house.peasant";
  ASSERT_NO_FATAL_FAILURE(choose(houses_menu, peasant_card));
  ASSERT_NO_FATAL_FAILURE(place(first_hut, hut));
  ASSERT_NO_FATAL_FAILURE(choose(roads_menu, road_card));
  ASSERT_NO_FATAL_FAILURE(drag(east_street.from, east_street.to, "base::path.road"));
  for (const Line& row : settlers) {
    ASSERT_NO_FATAL_FAILURE(choose(houses_menu, peasant_card));
    ASSERT_NO_FATAL_FAILURE(drag(row.from, row.to, hut));
  }
  ASSERT_NO_FATAL_FAILURE(open(first_hut, "Guide page 2 of 10: farm_window"));
  ASSERT_NO_FATAL_FAILURE(close_window());

  // The farm: its farmers and carrier hired, its fields laid from its window.
  ASSERT_NO_FATAL_FAILURE(choose(food_menu, farm_card));
  ASSERT_NO_FATAL_FAILURE(place(farm, "base::shrine.farm"));
  ASSERT_NO_FATAL_FAILURE(farm_at(farm));
  ASSERT_NO_FATAL_FAILURE(open(farm, "Guide page 3 of 10: granary_window", 3));
  ASSERT_NO_FATAL_FAILURE(close_window());

  // The granary across the road from the farm, and its window.
  ASSERT_NO_FATAL_FAILURE(choose(storage_menu, granary_card));
  ASSERT_NO_FATAL_FAILURE(place(granary, "base::warehouse.granary"));
  ASSERT_NO_FATAL_FAILURE(open(granary, "Guide page 4 of 10: bakery_window"));
  ASSERT_NO_FATAL_FAILURE(close_window());

  // The bakery beside the granary: its carrier hired in its window.
  ASSERT_NO_FATAL_FAILURE(choose(food_menu, bakery_card));
  ASSERT_NO_FATAL_FAILURE(place(bakery, "base::shrine.bakery"));
  ASSERT_NO_FATAL_FAILURE(open(bakery));
  ASSERT_NO_FATAL_FAILURE(hire_job(1, 1));
  // The window shows the carrier hired: the page turns while it stays open, or once it is opened
  // again.
  if (await("Guide page 5 of 10: market_route", 10.0) < 0) {
    ASSERT_NO_FATAL_FAILURE(open(bakery, "Guide page 5 of 10: market_route"));
  }
  ASSERT_NO_FATAL_FAILURE(close_window());

  // The western street; the market: its bread seller and carrier hired, and the seller's route to
  // the road's west end.
  ASSERT_NO_FATAL_FAILURE(choose(roads_menu, road_card));
  ASSERT_NO_FATAL_FAILURE(drag(west_street.from, west_street.to, "base::path.road"));
  ASSERT_NO_FATAL_FAILURE(choose(food_menu, market_card));
  ASSERT_NO_FATAL_FAILURE(place(market, "base::market.bazaar"));
  ASSERT_NO_FATAL_FAILURE(open(market));
  ASSERT_NO_FATAL_FAILURE(hire_job(0, 0, 0));
  ASSERT_NO_FATAL_FAILURE(hire_job(1, 1));
  ASSERT_NO_FATAL_FAILURE(route_to(0, west_road));
  ASSERT_GE(await("Guide page 6 of 10: place base::decor.flowers"), 0) << screen_.keep();

  // Flower beds behind the huts at the road's west end, and a town house on the western street. The
  // first bed turns the page before its placing is logged.
  ASSERT_NO_FATAL_FAILURE(choose(houses_menu, flowers_card));
  const size_t flowers_from = from_;
  for (const At at : flowers)
    ASSERT_NO_FATAL_FAILURE(place(at, "base::decor.flowers", at.x == flowers[4].x && at.y == flowers[4].y));
  from_ = flowers_from;
  ASSERT_GE(await("Guide page 7 of 10: place base::house.citizen"), 0) << screen_.keep();
  ASSERT_NO_FATAL_FAILURE(choose(houses_menu, townhouse_card));
  ASSERT_NO_FATAL_FAILURE(place(townhouse, "base::house.citizen"));
  from_ = 0;
  ASSERT_GE(await("Guide page 8 of 10: speed_keys"), 0) << screen_.keep();

  // The temple, its priest hired and sent down the road.
  ASSERT_NO_FATAL_FAILURE(choose(religion_menu, temple_card));
  ASSERT_NO_FATAL_FAILURE(place(temple, "base::shrine.temple"));
  ASSERT_NO_FATAL_FAILURE(open(temple));
  ASSERT_NO_FATAL_FAILURE(hire_job(0, 0));
  ASSERT_NO_FATAL_FAILURE(route_to(0, west_road));

  // Faster, slower; the goods statistics from their key, and the key again to close them.
  ASSERT_TRUE(key("KP_Add"));
  ASSERT_TRUE(key("KP_Subtract"));
  ASSERT_GE(await("Guide page 9 of 10: open_stats"), 0) << screen_.keep();
  ASSERT_TRUE(key("F3"));
  ASSERT_GE(await("Guide page 10 of 10: objectives"), 0) << screen_.keep();
  ASSERT_TRUE(key("F3"));
  const double guided = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // The mill, its carrier hired; a point of its grain seller's route put on the road and taken
  // back, then the seller sent down the road; the huts at the road's west end.
  ASSERT_NO_FATAL_FAILURE(choose(food_menu, mill_card));
  ASSERT_NO_FATAL_FAILURE(place(mill, "base::shrine.mill"));
  ASSERT_NO_FATAL_FAILURE(open(mill));
  ASSERT_NO_FATAL_FAILURE(hire_job(1, 1));
  ASSERT_NO_FATAL_FAILURE(point_taken_back(0, trial_road));
  ASSERT_NO_FATAL_FAILURE(route_to(0, west_road));
  ASSERT_NO_FATAL_FAILURE(choose(houses_menu, peasant_card));
  for (const At at : huts) ASSERT_NO_FATAL_FAILURE(place(at, hut, at.x == huts[2].x && at.y == huts[2].y));

  // The top speed, as a player waiting for the town to grow sets it, and the rest of the town: the
  // second farm, the granaries, the bakeries with their carriers and the town houses.
  ASSERT_TRUE(key("KP_Add"));
  ASSERT_TRUE(key("KP_Add"));
  ASSERT_NO_FATAL_FAILURE(choose(food_menu, farm_card));
  ASSERT_NO_FATAL_FAILURE(place(second_farm, "base::shrine.farm"));
  ASSERT_NO_FATAL_FAILURE(farm_at(second_farm));
  ASSERT_NO_FATAL_FAILURE(close_window());
  ASSERT_NO_FATAL_FAILURE(choose(storage_menu, granary_card));
  for (const At at : granaries) ASSERT_NO_FATAL_FAILURE(place(at, "base::warehouse.granary", at.x == granaries[1].x));
  for (const At at : bakeries) {
    ASSERT_NO_FATAL_FAILURE(choose(food_menu, bakery_card));
    ASSERT_NO_FATAL_FAILURE(place(at, "base::shrine.bakery"));
    ASSERT_NO_FATAL_FAILURE(carrier_at(at));
  }
  ASSERT_NO_FATAL_FAILURE(choose(houses_menu, townhouse_card));
  ASSERT_NO_FATAL_FAILURE(place(last_townhouse, "base::house.citizen"));
  ASSERT_NO_FATAL_FAILURE(choose(houses_menu, townhouse_card));
  ASSERT_NO_FATAL_FAILURE(drag(townhouses.from, townhouses.to, "base::house.citizen"));
  const double built = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // The town grows, faster while E is held; the guide closes when the objectives are met, and the
  // victory follows.
  ASSERT_TRUE(screen_.key_down("e"));
  const int ended = await("Guide ended: ", play_deadline);
  ASSERT_TRUE(screen_.key_up("e"));
  ASSERT_GE(ended, 0) << screen_.keep();
  ASSERT_GE(await("Mission won: " + mission), 0) << screen_.keep();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "The guide was walked through " << guided << " seconds after the map opened, the town built by " << built
            << " and the mission won " << seconds << " seconds after.\n";
  for (const std::string& line : run_.lines()) EXPECT_NE(line.rfind("<ERROR>", 0), 0u) << line;
}

}  // namespace second_mission_run
