-- Warehouses of the base set without their ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
atom "base::warehouse.store" { masque = sprite("warehouse") }
atom "base::warehouse.granary" { masque = sprite("granary") }
