-- The base set's records of type AT_spread (definition file 57 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- The value at distance d is c - (d / a) ^ b, down to the first distance where it is no longer above 0.
atom "spread.amenity" { a = 3, b = 1.5, c = 4, ui_power = 2 }
atom "spread.pollution" { a = 2, b = 2, c = 3, ui_power = 1 }
atom "spread.monument" { a = 4, b = 1, c = 6, ui_power = 3 }
