-- The flower bed of the base set without its ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
atom "base::decor.flowers" { masque = sprite("flowers") }
