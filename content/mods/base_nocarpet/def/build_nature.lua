-- Nature of the base set without its ground plate, from this set's own pictures.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
atom "base::nature.tree" { masque = sprite("tree") }
atom "base::nature.rock" { masque = sprite("rock") }
