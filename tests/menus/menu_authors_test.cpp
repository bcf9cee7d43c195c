// The credits: where the board, its close button and its texts stand, and the way back.
#include "menus/menu_authors.h"

#include "defs/a_description.h"
#include "media/z_item_advanced.h"
#include "menu_test_support.h"
#include "core/z_signals.h"
#include "shell/z_whale.h"

using menu_test::centre;
using menu_test::items_of;
using menu_test::Menu_Test;

namespace {
using Credits = Menu_Test;
}

// Positions are display coordinates, not offsets within the board. The board's corner is at (330,
// 150), so the close button at (1528, 214) lies 1198 to the right of it and 64 below.
TEST_F(Credits, layout_at_1920_by_1080) {
  Menu_Authors& credits = show<Menu_Authors>(Z_Point{1920, 1080}, nullptr);
  credits.init();
  Z_Ui_Item* board = credits.board();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->position_, Z_Point(330, 150));
  const std::vector<Z_Button*> buttons = items_of<Z_Button>(board->children_);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(Z_Point(buttons[0]->bounds_.left, buttons[0]->bounds_.top), Z_Point(1528, 214));

  // The six texts in the order they are listed, each as wide as its text in its style's font.
  struct Line {
    std::string text;
    ALLEGRO_FONT* font;
    // The centre is listed rather than the left edge, so the numbers hold however wide the font
    // makes the text.
    Z_Point centre;
  };
  const Line lines[] = {{texts().menu_auth_title, styles().menu_mbo_title.font_, {952, 233}},
                        {texts().menu_auth_by, styles().menu_authors.font_, {962, 482}},
                        {texts().menu_auth_programming, styles().menu_authors.font_, {665, 700}},
                        {texts().menu_auth_graphics, styles().menu_authors.font_, {860, 700}},
                        {texts().menu_auth_gamedesign, styles().menu_authors.font_, {1045, 700}},
                        {texts().menu_auth_audio, styles().menu_authors.font_, {1260, 700}}};
  std::vector<Z_Ui_Item*> texts_shown;
  // Whatever is not a button counts as a text, so adding another kind of child to the board breaks
  // the count of six and the pairing by index.
  for (const auto& child : board->children_)
    if (!dynamic_cast<Z_Button*>(child.get())) texts_shown.push_back(child.get());
  ASSERT_EQ(texts_shown.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(lines[i].text);
    const Z_Bounds b = texts_shown[i]->bounds_;
    EXPECT_EQ(b.width(), al_get_text_width(lines[i].font, lines[i].text.c_str()));
    EXPECT_NEAR(centre(b).x, lines[i].centre.x, 1);
    EXPECT_NEAR(centre(b).y, lines[i].centre.y, 1);
  }

  ALLEGRO_BITMAP* bmp = target();
  credits.draw();
  // The first point lies outside the board and shows the background. The second is 10 pixels
  // inside the board's corner, the third 12 pixels inside the button's corner.
  EXPECT_EQ(menu_test::pixel(bmp, 100, 100), menu_test::fixture_colour("mbo_bg"));
  EXPECT_EQ(menu_test::pixel(bmp, 340, 160), menu_test::fixture_colour("auth_board"));
  EXPECT_EQ(menu_test::pixel(bmp, 1540, 226), menu_test::fixture_colour("popup_close"));
}

// The epilogue passed to the scene decides where it leads back to: with one, the request is
// code_epilogue and carries that atom; with nullptr it is code_settings.
TEST_F(Credits, escape_goes_back_to_the_epilogue_or_the_settings) {
  ASSERT_TRUE(data().atom_system_.add_atom<A_Description_Epilogue>("base::campaign.epilogue"));
  auto* epilogue = static_cast<A_Description_Epilogue*>(data().atom_system_.find_atom("base::campaign.epilogue"));
  struct Case {
    const char* name;
    A_Description_Epilogue* epilogue;
    int32_t request;
  };
  const Case cases[] = {{"after an epilogue", epilogue, code_epilogue}, {"from the menus", nullptr, code_settings}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whale outlives the scenes of both cases, so an old request has to be cleared or it could
    // pass for a new one.
    whale().request_ = code_none;
    Menu_Authors& credits = show<Menu_Authors>(Z_Point{1920, 1080}, c.epilogue);
    credits.init();
    int enter = static_cast<int>(Signal::enter);
    // Enter is not used here: the scene returns false and leaves the request alone.
    EXPECT_FALSE(credits.on_signal_up(enter));
    EXPECT_EQ(whale().request_, code_none);
    int esc = static_cast<int>(Signal::esc);
    EXPECT_TRUE(credits.on_signal_up(esc));
    EXPECT_EQ(whale().request_, c.request);
    if (c.epilogue) {
      EXPECT_EQ(whale().request_atom_, c.epilogue);
      // The epilogue must also be the sole entry of requested_atoms_, not just the atom of the
      // request.
      EXPECT_EQ(whale().requested_atoms_, std::vector<Z_Atom*>{c.epilogue});
    }
    // The close button does the same.
    whale().request_ = code_none;
    // The request was cleared just before, so a match here can only come from the click and not
    // from the escape key above.
    click(credits, {1540, 226});
    EXPECT_EQ(whale().request_, c.request);
  }
}
