// The back action of the screens that may open over a running map.
#pragma once

// The back action of the load, save and settings screens: raise the scene below when there is
// one (a running map), otherwise the main menu.
void menu_back_to_bottom_or_main();
