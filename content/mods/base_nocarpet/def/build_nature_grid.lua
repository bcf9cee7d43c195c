-- Forest pieces of the base set without their ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
for n = 1, 5 do
  atom("base::forest." .. n) { masque = sprite("forest_" .. n) }
end
