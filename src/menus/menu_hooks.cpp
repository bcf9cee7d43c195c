// The single set of menu hooks.
#include "menus/menu_hooks.h"

Menu_Hooks menu_hooks;
