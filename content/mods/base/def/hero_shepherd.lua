-- The base set's records of type AT_hero_shepherd (definition file 16 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "hero.shepherd" {
  employees = 2, resident = "res.peasant", portrait = "gfx/ui/portrait_shepherd.png",
}
