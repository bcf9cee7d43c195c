-- The base set's records of type AT_hero_production (definition file 12 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "hero.production.baker" {
  employees = 3, resident = "res.peasant", portrait = "gfx/ui/portrait_baker.png",
  product = "goods.bread", consumption = { "goods.wheat" },
}
atom "hero.production.mason" {
  employees = 4, resident = "res.peasant", portrait = "gfx/ui/portrait_mason.png",
  product = "goods.stone",
}
atom "hero.production.fisher" {
  employees = 2, resident = "res.peasant", portrait = "gfx/ui/portrait_fisher.png",
  product = "goods.fish",
}
