-- Houses of the base set without their ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
atom "base::house.peasant" { masque = sprite("hut") }
atom "base::house.citizen" { masque = sprite("townhouse") }
atom "base::house.lodge" { masque = sprite("cottage") }
