// The flat screens the front-end menus show until their pictures and buttons exist, and the
// keys they answer: Escape goes back, Enter takes the screen's main action.
#pragma once

#include <allegro5/allegro.h>

#include "core/z_point.h"

// Fills the screen with one colour inside a frame; nothing without a display.
void draw_flat_menu(Z_Point size, ALLEGRO_COLOR colour);

// The back action of the load, save and settings screens: raise the scene below when there is
// one (a running map), otherwise the main menu.
void menu_back_to_bottom_or_main();
// The back action of every other screen: the main menu.
void menu_back_to_main();
