-- The road bridge of the base set without its ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
atom "base::bridge.road" { masque = sprite("bridge") }
