-- The base set's records of type AT_ship_fishing (definition file 10 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "ship.fishing" {
  skin_sea = "skin.fishing",
  skin_anchorage = "skin.fishing",
  skin_fishing = "skin.fishing_net",
  sea_time = 40,
  anchorage_time = 20,
  fishing_range = 8,
}
