-- The fishery of the base set without its ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
atom "base::shrine.fishery" { masque = sprite("fishery") }
