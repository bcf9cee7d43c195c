-- The base set's records of type AT_build_decor (definition file 33 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- A flower bed: pleasant to live beside, and it shields the houses behind it from dust.
atom "decor.flowers" {
  name = "@decor.flowers", size = { 1, 1 }, masque = { { "gfx/build/flowers.png" } },
  menu_parent = "menu.houses", price = 8, amenity = "spread.amenity", pollution_block = "spread.pollution",
}
