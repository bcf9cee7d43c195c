// The adviser page base: the header over the window's tab strip, laid out from the tab index.
#include "advisers/adviser_tab.h"

#include <algorithm>
#include <cmath>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "game/popup.h"
#include "media/z_item_advanced.h"

using namespace popup_parts;

// Computes the body height the pages share and builds the parts common to them: a bound scroll bar
// and the header over the tab strip. The header constructor derives each x position from the tab
// index at 74 unscaled pixels per tab, and reads picture and title from one table by that index.
// Body height is capped before it is floored: at scale 1 a 1080 pixel screen gives 874, cut to
// 810, while 768 pixels at scale 2 gives 178, raised to 400.
int adviser_body_height(int screen_height) {
  const float s = scale();
  const int d = std::min(static_cast<int>(static_cast<float>(screen_height) / s - 140.0f - 66.0f), 810);
  return std::max(d, 400);
}

void add_page_scrollbar(Z_Ui_Item& parent, Z_Point at, int length, Z_Ui_Scroll_Item* area) {
  auto* bar = parent.add_child_as(make_scrollbar_item(at));
  const Z_Ui_Assets& a = ui_assets;
  // Each arrow needs its four pictures; one missing out of the eight leaves the bar unbound.
  const bool pictures = a.popup_scroll_up && a.popup_scroll_up_h && a.popup_scroll_up_p && a.popup_scroll_up_i &&
                        a.popup_scroll_down && a.popup_scroll_down_h && a.popup_scroll_down_p && a.popup_scroll_down_i;
  if (pictures) bar->setup(length, area);
}

namespace {
struct Tab_Header {
  int32_t A_Ui_Texture::*selected;
  std::string A_Locale::*title;
};
// The position in this table is the tab index, so the order must match the window's tabs.
const Tab_Header headers[] = {
    {&A_Ui_Texture::adv_tab_1_s, &A_Locale::adv_tutorial}, {&A_Ui_Texture::adv_tab_2_s, &A_Locale::adv_city},
    {&A_Ui_Texture::adv_tab_3_s, &A_Locale::adv_stats},    {&A_Ui_Texture::adv_tab_4_s, &A_Locale::adv_map},
    {&A_Ui_Texture::adv_tab_5_s, &A_Locale::adv_mission},  {&A_Ui_Texture::adv_tab_6_s, &A_Locale::adv_tree},
};
}  // namespace

// At scale 1, tab 2 puts its picture item at x 129, stretches the left stripe to 159 wide from x
// 1, and starts the right stripe at 234, which leaves a gap one tab wide.
Adviser_Tab::Adviser_Tab(int tab) : Z_Ui_Item(scaled(16.0f, 96.0f)) {
  const float s = scale();
  const float t = static_cast<float>(tab);
  const bool known = tab >= 0 && tab < static_cast<int>(std::size(headers));

  // The selected tab's picture covers the window's own button of this tab.
  auto selected = std::make_unique<Z_Ui_Item>(Z_Point{static_cast<int>((74.0f * t - 19.0f) * s), scaled(-70.0f)});
  if (known)
    if (const Z_Flat_Texture* picture = image(headers[tab].selected))
      selected->add_texture_ref(picture, scaled(20.0f, 20.0f));
  add_child(std::move(selected));
  Z_ASSERT_AS(known, "title");

  auto left = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{scaled(1.0f), scaled(1.0f)});
  if (const Z_Flat_Texture* stripe = image(&A_Ui_Texture::adv_tab_left)) {
    left->add_texture_ref(stripe, {0, 0});
    const int w = size_of(stripe).x;
    // Stretches by target width over picture width; a width of 0 would divide by zero.
    if (w > 0) left->scale_x_ = (74.0f * t + 11.0f) * s / static_cast<float>(w);
    left->update_bounds();
  }
  add_child(std::move(left));

  add_child(picture({static_cast<int>((74.0f * t + 86.0f) * s), scaled(1.0f)}, image(&A_Ui_Texture::adv_tab_right)));

  auto title = std::make_unique<Z_Ui_Text_Item>(Z_Point{static_cast<int>((74.0f * t + 48.0f) * s), scaled(-52.0f)},
                                                style(&A_Font::adv_title));
  title->h_align_ = align_centre;
  title->v_align_ = align_centre;
  show_text(*title, text(headers[tab].title));
  add_child(std::move(title));
}
