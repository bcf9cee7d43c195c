-- The base set's records of type AT_hero_farmer (definition file 14 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "hero.farmer" {
  employees = 4, resident = "res.peasant", portrait = "gfx/ui/portrait_farmer.png",
}
