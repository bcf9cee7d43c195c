-- The base set's records of type AT_build_warehouse (definition file 22 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

local places = { { -30, 0 }, { 0, -15 }, { 30, 0 }, { 0, 15 } }

atom "warehouse.store" {
  name = "@warehouse.store", size = { 2, 2 }, masque = { { "gfx/build/warehouse.png" } },
  menu_parent = "menu.storage", price = 40, positions = places, minimap_color = "#7a5a32",
  storage_goods = { "goods.wheat", "goods.bread", "goods.milk", "goods.fish", "goods.stone" },
  storage_capacity = { 4, 4, 4, 4, 4 },
}
atom "warehouse.granary" {
  name = "@warehouse.granary", size = { 2, 2 }, masque = { { "gfx/build/granary.png" } },
  menu_parent = "menu.storage", price = 30, positions = places, minimap_color = "#7a5a32",
  context_menu_texture = "gfx/ui/context_granary.png",
  storage_goods = { "goods.wheat", "goods.bread" }, storage_capacity = { 4, 4 },
}
