-- The base set's records of type AT_build_port (definition file 29 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "port.harbour" {
  name = "@port.harbour", size = { 2, 2 }, masque = { { "gfx/build/harbour.png" } },
  menu_parent = "menu.storage", price = 120, warehouse_range = 12,
  NE_anchor_tiles = { { 0, -2 } }, NE_anchor_tiles_offset = { { 0, 0 } }, NE_anchor_rotations = { 0 },
  NE_approach_rotations = { 0 }, NE_enter_tile = { 0, -1 }, NE_enter_rotation = 0,
}
