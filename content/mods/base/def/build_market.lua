-- The base set's records of type AT_build_market (definition file 23 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- A market's carrier fetches from the warehouses what its sellers hand out.
-- The stalls: one empty, then one per stall keeper in the order of comb_heroes.
atom "market.bazaar" {
  name = "@market.bazaar", size = { 2, 2 }, masque = { { "gfx/build/market.png" } },
  menu_parent = "menu.food", price = 50,
  max_heroes = 2, allowed_heroes = { "hero.service.bread", "hero.service.milk", "hero.transport.carrier" },
  initial_heroes = {},
  shield = "gfx/ui/shield_market.png", employment_index = 4,
  storage_goods = { "goods.bread", "goods.milk" }, storage_capacity = { 8, 8 },
  comb_size = 1, comb_heroes = { "hero.service.bread", "hero.service.milk" },
  comb_masques = {
    { { "gfx/build/stall_empty.png" } }, { { "gfx/build/stall_bread.png" } }, { { "gfx/build/stall_milk.png" } },
  },
  -- Shoppers: two of the three stand among the stalls, chosen anew whenever the stalls change.
  char_masques = {
    { { "gfx/build/shopper_1.png" } }, { { "gfx/build/shopper_2.png" } }, { { "gfx/build/shopper_3.png" } },
  },
  char_offsets = { { 60, 90 }, { 110, 100 }, { 150, 85 } },
  char_count = 2,
}
