-- The base set's records of type AT_build_bridge (definition file 37 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "bridge.road" {
  name = "@bridge.road", size = { 1, 1 }, masque = { { "gfx/build/bridge.png" } },
  menu_parent = "menu.roads", price = 30, edge = "bridge.edge", fill = "bridge.fill", center = "bridge.center",
}
