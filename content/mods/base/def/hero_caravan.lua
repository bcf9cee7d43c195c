-- The base set's records of type AT_hero_caravan (definition file 15 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- A caravan carries each of its goods with the walker at the same place in its list.
atom "hero.caravan" {
  employees = 2, resident = "res.citizen", portrait = "gfx/ui/portrait_caravan.png",
  goods = { "goods.wheat", "goods.fish" }, walkers = { "walker.caravan", "walker.caravan" },
}
