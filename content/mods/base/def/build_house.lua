-- The base set's records of type AT_build_house (definition file 26 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "house.peasant" {
  name = "@house.peasant", size = { 2, 2 }, masque = { { "gfx/build/hut.png" } },
  menu_parent = "menu.houses", price = 10, minimap_color = "#c8743c",
  context_menu_texture = "gfx/ui/context_hut.png",
  resident = "res.peasant", consumption = 1, capacity = 1.5, incoming_mult = 2,
  levels = { "level.hut", "level.cottage", "level.house", "level.villa" },
}
atom "house.citizen" {
  name = "@house.citizen", size = { 2, 2 }, masque = { { "gfx/build/townhouse.png" } },
  menu_parent = "menu.houses", price = 25, minimap_color = "#b0603a",
  resident = "res.citizen", consumption = 2, capacity = 1.0, incoming_mult = 1,
  levels = { "level.townhouse", "level.mansion" },
}
atom "house.lodge" {
  name = "@house.lodge", size = { 2, 2 }, masque = { { "gfx/build/cottage.png" } },
  menu_parent = "menu.houses", price = 15, minimap_color = "#c8743c",
  resident = "res.peasant", consumption = 1, capacity = 1.0, incoming_mult = 1,
  levels = { "level.lodge" },
}
