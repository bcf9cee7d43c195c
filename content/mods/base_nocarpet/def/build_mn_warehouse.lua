-- The site store of the base set without its ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
atom "base::site.store" { masque = sprite("site_store") }
