-- The base set's records of type AT_build_shrine_anchorage (definition file 30 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- The fishery stands with its NE side in the water (the first row of its corner pattern) and
-- moors its boat at one berth beside that side in each rotation; the boat waits one tile further
-- out.
local record = {
  name = "@shrine.fishery", size = { 2, 2 }, masque = { { "gfx/build/fishery.png" } },
  menu_parent = "menu.food", price = 70, max_heroes = 2, allowed_heroes = { "hero.production.fisher" },
  initial_heroes = {}, shield = "gfx/ui/shield_fishery.png", employment_index = 5, minimap_color = "#a8423a",
  storage_goods = { "goods.fish" }, storage_capacity = { 12 }, ship = "ship.fishing",
  subsoil = { "WWW", "GGG", "GGG" },
}
local berths = { NE = { 0, -2 }, SE = { 1, 0 }, SW = { 0, 1 }, NW = { -2, 0 } }
local waits = { NE = { 0, -3 }, SE = { 2, 0 }, SW = { 0, 2 }, NW = { -3, 0 } }
local turn = { NE = 0, SE = 1, SW = 2, NW = 3 }
for side, tile in pairs(berths) do
  record[side .. "_anchor_tiles"] = { tile }
  record[side .. "_anchor_tiles_offset"] = { { 0, 0 } }
  record[side .. "_anchor_rotations"] = { turn[side] }
  record[side .. "_approach_rotations"] = { turn[side] }
  record[side .. "_enter_tile"] = waits[side]
  record[side .. "_enter_rotation"] = turn[side]
end
atom "shrine.fishery" (record)
