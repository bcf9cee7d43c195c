-- The bridge ramp of the base set without its ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
atom "base::bridge.edge" { masque = sprite("bridge_edge") }
