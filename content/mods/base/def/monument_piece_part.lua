-- The base set's records of type AT_mn_piece_part (definition file 47 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

local function turned(file)
  return { masque = { { file } }, masque_SE = { { file } }, masque_SW = { { file } }, masque_NW = { { file } } }
end

local tile = turned("gfx/mn/part_tile.png")
tile.color_a_masque = { { "gfx/mn/part_colour_a.png" } }
tile.color_a_masque_SE = { { "gfx/mn/part_colour_a.png" } }
tile.color_b_masque_SW = { { "gfx/mn/part_colour_b.png" } }
tile.detail_atoms = { { "mnd.banner", "mnd.lamp" } }
tile.detail_slots = { { { 0, -20 }, { 10, -18 }, { 0, -16 }, { -10, -18 } } }
tile.detail_uppers = { true }
tile.detail_pins_hidden = { { false, false, true, false } }
atom "mnpp.tile" (tile)
for n = 1, 6 do
  atom("mnpp.basin" .. n)(turned("gfx/mn/part_basin.png"))
end
