// The screens of a map without a display: nothing is shown and no window opens.
#include "game/map_screens.h"

#include "game/popup.h"

Map_Screens::Maker Map_Screens::maker_;

std::unique_ptr<Map_Screens> Map_Screens::make(Tile_Scene& map) {
  if (maker_) return maker_(map);
  return std::make_unique<Map_Screens>(map);
}

Z_Item_Event* Map_Screens::add_notice(A_Event*, int, const void*) { return nullptr; }

std::unique_ptr<Popup> Map_Screens::house_window(House*) { return nullptr; }

std::unique_ptr<Popup> Map_Screens::port_window(Port*, int32_t) { return nullptr; }

std::unique_ptr<Popup> Map_Screens::warehouse_window(Warehouse*, int32_t) { return nullptr; }

std::unique_ptr<Popup> Map_Screens::shrine_window(Shrine*) { return nullptr; }
