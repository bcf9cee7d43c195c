// The menus' side of the application's scene switch: the scenes of the menu requests and the
// loading screen, handed to the application object at start-up.
#pragma once

class Z_Whale;

// Sets the whale's menu builder; the program and the tests that show menus call it once.
void install_menu_builder(Z_Whale& whale);
