-- The base set's records of type AT_map (definition file 53 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "map.valley" {
  map = "gfx/world/trade_map.png", home = "city.home",
  cities = { "city.harbourtown", "city.hilltop", "city.saltmarsh" },
}
