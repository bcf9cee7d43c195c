// The back action of the screens that may open over a running map.
#include "menus/menu_back.h"

#include "core/z_check.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

void menu_back_to_bottom_or_main() {
  Z_ASSERT(whale_instance);
  if (whale_instance->window_ && whale_instance->window_->get_bottom_scene())
    whale_instance->return_to_bottom_ = true;
  else
    whale_instance->request_scene(code_main_menu);
}
