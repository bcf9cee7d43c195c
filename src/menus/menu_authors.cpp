// The credits' flat screen and back action.
#include "menus/menu_authors.h"

#include "menus/menu_flat.h"

Menu_Authors::Menu_Authors(Z_Point size, A_Description_Epilogue* epilogue) : Z_Scene(size), epilogue_(epilogue) {}

void Menu_Authors::init() { initialised_ = true; }

void Menu_Authors::draw() { draw_flat_menu(size_, al_map_rgb(30, 30, 60)); }

bool Menu_Authors::on_key_down(Z_Key_Record& rec) {
  if (rec.code != ALLEGRO_KEY_ESCAPE) return false;
  menu_back_to_main();
  return true;
}
