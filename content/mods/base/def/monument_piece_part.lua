-- The base set's records of type AT_mn_piece_part (definition file 47 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

local function turned(file)
  return { masque = { { file } }, masque_SE = { { file } }, masque_SW = { { file } }, masque_NW = { { file } } }
end

-- The floor parts: one per floor and corner pattern (one corner, two neighbouring, two opposite,
-- three, four), with a picture of its own for each rotation, both colour overlays and one slot for
-- a banner or a lamp on top.
local rotations = { "", "_SE", "_SW", "_NW" }
for _, floor in ipairs({ "lawn", "flowered", "terrace" }) do
  for k = 0, 4 do
    local part = {}
    for r = 1, 4 do
      part["masque" .. rotations[r]] = { { "gfx/mn/" .. floor .. "_" .. k .. "_" .. (r - 1) .. ".png" } }
      part["color_a_masque" .. rotations[r]] = { { "gfx/mn/part_colour_a.png" } }
      part["color_b_masque" .. rotations[r]] = { { "gfx/mn/part_colour_b.png" } }
    end
    part.detail_atoms = { { "mnd.banner", "mnd.lamp" } }
    part.detail_slots = { { { 52, -14 }, { 52, -14 }, { 52, -14 }, { 52, -14 } } }
    part.detail_uppers = { true }
    part.detail_pins_hidden = { { false, false, false, false } }
    atom("mnpp." .. floor .. k)(part)
  end
end
for n = 1, 6 do
  atom("mnpp.basin" .. n)(turned("gfx/mn/part_basin.png"))
end
