// The menus' board on a 1920 x 1080 screen at scale 1: its corner, and the points of the campaign's
// lists, the mission briefing and the start choices that the runs click or look at.
#pragma once

namespace vm_e2e::menu_board {

struct At {
  int x;
  int y;
};

// The board's corner, and board points on the screen.
constexpr int board_x = 330;
constexpr int board_y = 150;
constexpr At on_board(int x, int y) { return {board_x + x, board_y + y}; }

// Inside the picture frame, clear of the lions, the play button and the frame.
constexpr At in_frame = on_board(880, 300);
constexpr At board_corner{340, 160};
// The first card's title band, with and without a subtitle above the list.
constexpr At first_card = on_board(170, 195);
constexpr At first_mission_card = on_board(170, 245);
constexpr At select_button = on_board(296, 662);
constexpr At subtitle_band_end = on_board(156, 184);
// The diamond of the ornament under the picture frame, and its point in the ornament's picture.
constexpr At lions = on_board(761, 681);
constexpr At lions_in_picture{200, 75};
constexpr At play_button = on_board(916, 665);
// The difficulty and map buttons: their centres, and a point of each picture under its labels.
constexpr At easy_button = on_board(720, 635);
constexpr At easy_picture = on_board(720, 700);
constexpr At normal_picture = on_board(981, 700);
constexpr At empty_button = on_board(774, 635);
constexpr At empty_picture = on_board(774, 575);
constexpr At city_button = on_board(981, 635);
constexpr At city_picture = on_board(981, 575);
// The main menu's background beside its links, and its campaign link.
constexpr At beside_menu{500, 600};
constexpr At campaign_link{960, 300};

}  // namespace vm_e2e::menu_board
