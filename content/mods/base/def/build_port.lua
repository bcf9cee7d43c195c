-- The base set's records of type AT_build_port (definition file 29 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "port.harbour" {
  name = "@port.harbour", size = { 2, 2 }, masque = { { "gfx/build/harbour.png" } },
  menu_parent = "menu.storage", price = 120, warehouse_range = 12,
  NE_anchor_tiles = { { 0, -2 } }, NE_anchor_tiles_offset = { { 0, 0 } }, NE_anchor_rotations = { 0 },
  NE_approach_rotations = { 0 }, NE_enter_tile = { 0, -1 }, NE_enter_rotation = 0,
}

-- The quay stands with its NE side in the water (the first row of its corner pattern) and moors
-- two ships along that side, whichever way it is turned; ships wait one tile further out.
local quay = {
  name = "@port.quay", size = { 2, 2 }, masque = { { "gfx/build/quay.png" } },
  menu_parent = "menu.storage", price = 150, warehouse_range = 6, subsoil = { "WWW", "GGG", "GGG" },
}
local sides = {
  NE = { berths = { { 0, -2 }, { -1, -2 } }, enter = { 0, -3 }, lying = 6, approach = 4 },
  SE = { berths = { { 1, 0 }, { 1, -1 } }, enter = { 2, 0 }, lying = 0, approach = 6 },
  SW = { berths = { { 0, 1 }, { -1, 1 } }, enter = { 0, 2 }, lying = 2, approach = 0 },
  NW = { berths = { { -2, 0 }, { -2, -1 } }, enter = { -3, 0 }, lying = 4, approach = 2 },
}
for side, s in pairs(sides) do
  quay[side .. "_anchor_tiles"] = s.berths
  quay[side .. "_anchor_tiles_offset"] = { { 0, 0 }, { 0, 0 } }
  quay[side .. "_anchor_rotations"] = { s.lying, s.lying }
  quay[side .. "_approach_rotations"] = { s.approach, s.approach }
  quay[side .. "_enter_tile"] = s.enter
  quay[side .. "_enter_rotation"] = s.approach
end
atom "port.quay" (quay)
