-- The bridge fill of the base set without its ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
atom "base::bridge.fill" { masque = sprite("bridge_fill") }
