// The single set of menu hooks.
#include "shell/menu_hooks.h"

Menu_Hooks menu_hooks;
