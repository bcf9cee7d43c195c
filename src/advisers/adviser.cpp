// The adviser panel's stand-in.
#include "advisers/adviser.h"

#include <allegro5/allegro.h>

#include <algorithm>

#include "advisers/adviser_tutorial.h"
#include "sets/game_data.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "hud/hud_top.h"

Adviser::Adviser(Z_Point screen_size)
    : Hud_Panel({screen_size.x / 2 - 400, 60}, {800, 600}, al_map_rgb(120, 80, 60), 200) {}

bool Adviser::on_screen() const { return position_.y >= hud_parked_below; }

namespace {
// The guide's pages that wait for an adviser page to open, by tab; the supply tree has none.
void tell_guide(int tab) {
  static const char* const pages[] = {"open_tutorial", "open_city", "open_stats", "open_map", "open_objectives"};
  Tile_Scene* map = tscene();
  if (!map || tab < 0 || tab >= 5 || !map->guide_manager_.is_step(pages[tab])) return;
  map->guide_manager_.next_step(true);
}
}  // namespace

void Adviser::show_tab(int tab) {
  if (tab < 0 || tab >= tab_count) return;
  if (tabs_.size() < static_cast<size_t>(tab_count)) tabs_.resize(tab_count);
  const bool made = !tabs_[static_cast<size_t>(tab)];
  if (made) tabs_[static_cast<size_t>(tab)] = std::make_unique<Adviser_Page>(position_);
  active_tab_ = tab;
  tab_changed();
  if (tab == tab_tutorial && made) {
    open_tab(tab_tutorial, nullptr);
    return;
  }
  tell_guide(tab);
}

void Adviser::tab_changed() {
  // The top bar's adviser buttons follow the shown tab, whoever changed it (a tutorial row, a
  // notice, a key).
  Tile_Scene* map = tscene();
  if (map && map->hud_top_) map->hud_top_->update_adviser_buttons();
}

void Adviser::open_tab(int tab, A_Tutorial* tutorial) {
  if (tab != tab_tutorial) {
    show_tab(tab);
    return;
  }
  if (tabs_.size() < static_cast<size_t>(tab_count)) tabs_.resize(tab_count);
  if (!tabs_[tab_tutorial]) tabs_[tab_tutorial] = std::make_unique<Adviser_Page>(position_);
  active_tab_ = tab_tutorial;
  tab_changed();
  tell_guide(tab_tutorial);

  Tile_Scene* map = tscene();
  if (!map) return;
  Game& game = map->game_;
  // Without a target the page shows the first listed tutorial in the order of the definitions.
  if (!tutorial && Game_Data::instance_) {
    for (A_Tutorial* t : Game_Data::instance_->tutorials_) {
      const auto listed = [t](const std::vector<A_Tutorial*>& list) {
        return std::find(list.begin(), list.end(), t) != list.end();
      };
      if (listed(game.shown_tutorials_) || listed(game.read_tutorials_)) {
        tutorial = t;
        break;
      }
    }
  }
  shown_tutorial_ = tutorial;
  // The editor lists the tutorials but shows no page; a page opened while parked stays unread.
  if (!tutorial || map->is_editor() || !on_screen()) return;
  const auto unread = std::find(game.shown_tutorials_.begin(), game.shown_tutorials_.end(), tutorial);
  if (unread != game.shown_tutorials_.end()) {
    game.shown_tutorials_.erase(unread);
    game.read_tutorials_.push_back(tutorial);
  }
  for (Z_Ui_Item* item : map->tutorial_rows_) {
    auto* row = static_cast<Tutorial*>(item);
    row->selected_ = row->atom_ == tutorial;
    if (row->selected_) row->alert_ = false;
  }
}

void Adviser::select_tab(int tab, Tab_Selection selection) {
  show_tab(tab);
  selection_ = selection;
}

bool Adviser::open_trade(int city, size_t offer) {
  Z_ASSERT(tscene());
  return tscene()->game_.city(static_cast<size_t>(city)).open_trade(offer);
}
