// The city prestige, goods statistics and supply tree pages in the real binary on a 1920 x 1080
// screen: the keys and the sixth tab button open them over the irrigation scenario's map.
#include <gtest/gtest.h>

#include "map_run.h"
#include "screen_driver.h"

namespace {
using vm_e2e::Map_Run;
using vm_e2e::Map_Run_Setup;
using vm_e2e::Picture;
using vm_e2e::picture_fill;
using vm_e2e::Rgb;
using vm_e2e::shows;
}  // namespace

TEST(Adviser_Pages_Run, the_city_statistics_and_supply_tree_pages_show_their_pictures) {
  Map_Run game("base::mission.scenario.irrigation", Map_Run_Setup{.warp = "", .vars = {}});
  if (game.server_.display().empty()) GTEST_SKIP() << "no X server";
  ASSERT_TRUE(game.started()) << game.run_.errors();
  ASSERT_TRUE(game.screen_.poll(60.0, [](const Picture& p) {
    return shows(p, vm_e2e::notice_x, vm_e2e::notice_y, vm_e2e::notice_colour);
  })) << "the opening notice";
  ASSERT_TRUE(game.clear_shot().valid()) << "the opening notice closed";

  // A pillar's top piece reaches 21 pixels into its bottom piece (all of a low bar's 40-pixel
  // bottom but its lower strip), so the bottoms are probed below the top pieces.
  // The page's backdrop is clear; the pillars tell the page.
  const Rgb pillar = picture_fill("advc_pillar_bottom");
  ASSERT_TRUE(game.key("F2"));
  EXPECT_TRUE(game.wait(15.0,
                        [&](const Picture& s) {
                          return shows(s, 1026, 923, pillar) && shows(s, 1146, 923, pillar) &&
                                 shows(s, 1266, 923, pillar);
                        }))
      << "the city page with its three pillars: " << game.screen_.keep();

  const Rgb goods_row = picture_fill("advs_icon_goods");
  ASSERT_TRUE(game.key("F3"));
  EXPECT_TRUE(game.wait(15.0, [&](const Picture& s) { return shows(s, 717, 405, goods_row); }))
      << "the statistics page's first goods row: " << game.screen_.keep();

  // The first level stocks nothing, so its section is 180 high; the next one's only need is a
  // goods: a green circle at the right of its stock row. A section's head is a rule across the page
  // with a diamond at its middle, where the probes look.
  const vm_e2e::Picture head = vm_e2e::interface_picture("advt_header");
  const Rgb header = head.at(head.width / 2, head.height / 2);
  const Rgb green = picture_fill("advt_circle_green");
  ASSERT_TRUE(game.screen_.click(900, 250) && game.rest());
  EXPECT_TRUE(game.wait(15.0,
                        [&](const Picture& s) {
                          return shows(s, 1018, 308, header) && shows(s, 1018, 488, header) &&
                                 shows(s, 1325, 598, green);
                        }))
      << "the supply tree's first sections: " << game.screen_.keep();
  game.stop();
}
