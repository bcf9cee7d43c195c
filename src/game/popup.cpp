// The pulse every building window gives the building it shows.
#include "game/popup.h"

#include <allegro5/allegro.h>

#include <cstdlib>

#include "buildings/building.h"
#include "game/tile_scene.h"

namespace {
// The phase of the pulse counts in ticks the game ran, so a paused game holds the mark still.
int32_t running_tick() { return tscene() ? tscene()->game_.running_frame_counter_ : 0; }
}  // namespace

Popup::Popup(Z_Point position) : Z_Ui_Item(position), open_tick_(running_tick()) {}

void Popup::update() {
  Building* shown = source();
  if (!shown) return;
  int32_t a = (running_tick() - open_tick_) % 60;
  // A counter below the opening tick (a game loaded under the window) keeps the pulse in range.
  if (a < 0) a += 60;
  // 0 half way through the period, 0.5 at its ends.
  const float x = static_cast<float>(std::abs(a - 30)) / 60.0f;
  const float c = 0.7f * (1.0f - x) + x;
  const float alpha = 0.45f * (1.0f - x) + x;
  shown->set_tint(al_map_rgba_f(c, c, c, alpha));
}

void Popup::clear_highlight() {
  if (Building* shown = source()) shown->set_tint(Building::untinted);
}
