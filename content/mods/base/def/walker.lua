-- The base set's records of type AT_walker (definition file 7 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- Every walker has eight frames: two steps in each of the four directions. A figure stands with its
-- feet at the tile's centre: its picture's top left lies half its width left of the centre and its
-- height above it (a person 24 x 40, an animal 32 x 24).
local function walker(short, extra)
  local record = extra or {}
  record.masque = { { "gfx/walker/" .. short .. "_#.png", 1, 8 } }
  local feet = record.animal and { 16, 24 } or { 12, 40 }
  record.animal = nil
  record.offsets = { feet, feet, feet, feet }
  atom("walker." .. short)(record)
end

walker("carrier", { speed = 0.12 })
walker("carrier_empty", { speed = 0.14 })
walker("peasant_in")
walker("peasant_out")
walker("citizen_in")
walker("citizen_out")
walker("baker", { info_goods = "goods.bread" })
walker("milkman", { info_goods = "goods.milk" })
walker("priest")
walker("donkey", { speed = 0.08, animal = true })
-- The caravan leader walks ahead of its pack donkey.
walker("caravan", { speed = 0.08, slave_walkers = { "walker.donkey" }, slave_offsets = { 2 } })
