// The one set of the map's hooks to the application.
#include "game/map_hooks.h"

Map_Hooks map_hooks;
