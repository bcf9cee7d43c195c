-- House levels of the base set without their ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
for _, short in ipairs({ "hut", "cottage", "house", "villa", "townhouse", "mansion" }) do
  atom("base::level." .. short) { masque = sprite(short) }
end
atom "base::level.lodge" { masque = sprite("cottage") }
