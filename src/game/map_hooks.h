// What the running map asks of the application above it: the saves a player's keys and the play
// clock start, the note that a mission was won, and the platform that holds the achievements.
#pragma once

#include <functional>

class A_Mission;
class Platform_Manager;

// Set once at start-up by the application and cleared at shut-down. Every hook may stay empty (a
// test, the map baker, a benchmark): the map then simply does without. A clone never calls them:
// the source's saves and progress are the ones that count.
struct Map_Hooks {
  // The play clock's periodic save; tests count the calls.
  std::function<void()> autosave;
  // The player's quick save and quick load keys (never in the editor).
  std::function<void()> quicksave;
  std::function<void()> quickload;
  // A mission was won: the application notes it among the finished missions and writes its
  // progress file. Called after the achievement and the victory panel.
  std::function<void(const A_Mission&)> mission_finished;
  // The distribution platform, for achievements; null when there is none.
  Platform_Manager* platform_manager = nullptr;
};
extern Map_Hooks map_hooks;
