-- The base set's records of type AT_ship_skin (definition file 8 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- One picture per heading of the eight.
local function skin(short)
  local record = { offsets = { { 0, -8 }, { 4, -8 }, { 6, -6 }, { 4, -4 }, { 0, -4 }, { -4, -4 }, { -6, -6 }, { -4, -8 } } }
  for _, side in ipairs({ "N", "NE", "E", "SE", "S", "SW", "W", "NW" }) do
    record["masque_" .. side] = { { "gfx/ship/" .. short .. "_" .. side .. ".png" } }
  end
  atom("skin." .. short)(record)
end

skin("trade")
skin("trade_moored")
skin("fishing")
skin("fishing_net")
