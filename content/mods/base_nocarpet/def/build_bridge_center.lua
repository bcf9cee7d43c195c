-- The bridge span of the base set without its ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
atom "base::bridge.center" { masque = sprite("bridge_center"), masque_SE = sprite("bridge_center_turned") }
