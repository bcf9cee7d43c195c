-- The market of the base set and its stalls without their ground plate.
local function sprite(file) return { { "gfx/build/" .. file .. ".png" } } end
atom "base::market.bazaar" {
  masque = sprite("market"), comb_masques = { sprite("stall_empty"), sprite("stall_bread"), sprite("stall_milk") },
}
