-- The base set's records of type AT_goods (definition file 1 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- Material goods, in the order they get their ids. Each has four pile pictures, one per unit a
-- warehouse place holds.
local function goods(short)
  local piles = {}
  for n = 1, 4 do piles[n] = "gfx/goods/" .. short .. "_pile_" .. n .. ".png" end
  local record = {
    name = "@goods." .. short,
    icon = "gfx/goods/" .. short .. ".png",
    icon_shadow = "gfx/goods/" .. short .. "_shadow.png",
    icon_shadow_40 = "gfx/goods/" .. short .. "_40.png",
    full_transport_walker = "walker.carrier",
    empty_transport_walker = "walker.carrier_empty",
    storage_textures = piles,
  }
  atom("goods." .. short)(record)
end

goods("wheat")
goods("bread")
goods("milk")
goods("fish")
goods("stone")
goods("wool")
