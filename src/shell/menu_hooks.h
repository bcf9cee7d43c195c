// What the front-end menus ask of the application object: finishing a loading screen, the wait
// setting, the notice for the main menu and the end of the intro. Set by the application.
#pragma once

#include <functional>
#include <string>

struct Menu_Hooks {
  // Raise the bottom scene at the next switch (the loading screen is done).
  std::function<void()> return_to_bottom;
  // Whether a loading screen that may wait does wait for the player.
  std::function<bool()> loading_wait;
  // The notice for the main menu (0 none), cleared as it is read.
  std::function<int()> take_menu_notice;
  // The intro has ended: the main menu and the rules content come next.
  std::function<void()> intro_finished;
  // Queue one console command (the main menu's exit button queues "exit").
  std::function<void(const std::string&)> queue_command;
};

extern Menu_Hooks menu_hooks;
