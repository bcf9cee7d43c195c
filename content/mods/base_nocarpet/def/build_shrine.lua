-- Shrines of the base set without their ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
for _, short in ipairs({ "bakery", "farm", "dairy", "temple", "quarry", "depot", "caravanserai", "mill" }) do
  atom("base::shrine." .. short) { masque = sprite(short) }
end
atom "base::shrine.sheepfold" { masque = sprite("sheepfold") }
atom "base::shrine.quarry" { no_work_masque = sprite("quarry_idle") }
atom "base::shrine.storehouse" { masque = sprite("depot") }
atom "base::shrine.grainhouse" { masque = sprite("mill") }
