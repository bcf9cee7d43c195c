// The objectives page: its entries, their looks, the page of one mission built by the briefing's
// objective rows, and the per-tick current values of the running mission.
#include "advisers/adviser_mission.h"

#include <algorithm>

#include "catalogues/a_font.h"
#include "catalogues/a_ui_texture.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_mission.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "hud/goal_rows.h"
#include "media/z_item_advanced.h"

using namespace popup_parts;

namespace {
// The result is null without a tile scene, so callers test it before use.
const A_Mission* running_mission() { return tscene() ? tscene()->mission_ : nullptr; }
}  // namespace

// Without a running mission the list stays empty and entry_count() gives 0.
Adviser_Mission::Adviser_Mission(int tab) : Adviser_Panels(tab) {
  const A_Mission* running = running_mission();
  if (!running) return;
  // The campaign's missions up to the running one, then reversed: the running mission first.
  if (const A_Campaign* campaign = running->campaign()) {
    // The campaign's order is kept up to and including the running mission: with missions 1 to 4
    // and 3 running, this collects 1, 2, 3, and the reversal below makes it 3, 2, 1.
    for (const A_Mission* m : campaign->missions_) {
      missions_.push_back(m);
      if (m == running) break;
    }
    // If the campaign does not list the running mission, the loop ends without its break; the list
    // then falls back to the running mission alone.
    if (missions_.empty() || missions_.back() != running) missions_.assign(1, running);
  } else {
    missions_.push_back(running);
  }
  // The running mission must end up at index 0, because entry_style() and init2button() count on
  // it.
  std::reverse(missions_.begin(), missions_.end());
}

// The index is not checked here, so i must lie below entry_count(); a mission without a
// description gets an empty title.
std::string Adviser_Mission::entry_title(int i) const {
  const A_Mission* m = missions_[static_cast<size_t>(i)];
  return m && m->description_ ? m->description_->title_ : std::string();
}

const Z_Font_Style* Adviser_Mission::entry_style(int i, int look) const {
  // The running mission stands apart in its normal and selected looks.
  static constexpr Z_Font_Style A_Font::*running[] = {&A_Font::tut_menu_unread, &A_Font::tut_menu_hover,
                                                      &A_Font::tut_menu_unread, &A_Font::tut_menu_selected};
  static constexpr Z_Font_Style A_Font::*earlier[] = {&A_Font::tut_menu, &A_Font::tut_menu_hover,
                                                      &A_Font::tut_menu_selected, &A_Font::tut_menu_selected};
  const int k = std::clamp(look, 0, 3);
  return style(i == 0 ? running[k] : earlier[k]);
}

void Adviser_Mission::build_page(int i) {
  if (page_) {
    remove_child(page_);
    page_ = nullptr;
  }
  // These pointers lead to text items of the page just removed, so they are cleared before the
  // range check can return; refresh() passes them on at every call.
  population_value_ = money_value_ = prestige_value_ = nullptr;
  goods_values_.clear();
  level_values_.clear();
  monument_values_.clear();
  if (i < 0 || static_cast<size_t>(i) >= missions_.size()) return;

  const float s = scale();
  const float d = static_cast<float>(adviser_body_height(tscene() ? tscene()->size().y : 0));
  // add_entry_page() works out the same band from d for the scroll bar and the lower frame line,
  // so the two formulas must agree.
  const int band = static_cast<int>((d - 145.0f) * s);
  auto page = std::make_unique<Z_Ui_Item>(scaled(316.0f, 22.0f));
  auto scroll = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{scaled(50.0f), 0}, band, 20);
  scroll->bottom_margin_ = scaled(20.0f);
  const A_Mission* mission = missions_[static_cast<size_t>(i)];
  const bool running = mission == running_mission();
  if (mission) {
    // Only the running mission's rows hand back their value cells; an earlier mission's page has
    // nothing for refresh() to update.
    if (running)
      Goal_Rows::build_goals(mission, true, scroll.get(), &population_value_, &money_value_, &prestige_value_,
                             &goods_values_, &level_values_, &monument_values_);
    else
      Goal_Rows::build_goals(mission, true, scroll.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  page_ = add_entry_page(std::move(page), std::move(scroll), d);
  shown_index_ = i;
}

// Values are written only while the page on show is the running mission's; for any other entry
// this returns at once.
void Adviser_Mission::refresh() {
  const A_Mission* running = running_mission();
  if (!running || shown_index_ < 0 || static_cast<size_t>(shown_index_) >= missions_.size() ||
      missions_[static_cast<size_t>(shown_index_)] != running)
    return;
  refresh_goal_values(*running, tscene()->game_, population_value_, money_value_, prestige_value_, goods_values_,
                      level_values_, monument_values_);
}

void Adviser_Mission::on_open() {
  Tile_Scene* map = tscene();
  if (map && map->guide_manager_.is_step("open_objectives")) map->guide_manager_.next_step(true);
}
