-- The harbour of the base set without its ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
atom "base::port.harbour" { masque = sprite("harbour") }
atom "base::port.quay" { masque = sprite("quay") }
