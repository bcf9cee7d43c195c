-- The base set's records of type AT_ship_trade (definition file 9 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "ship.trade" {
  skin_sea = "skin.trade",
  skin_anchorage = "skin.trade_moored",
  anchorage_time = 60,
  speed = 0.2,
  speed_tolerance = 0.1,
}
