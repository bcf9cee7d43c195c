-- The base set's records of type AT_build_irrig_pump (definition file 21 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "irrig.pump" {
  name = "@irrig.pump", size = { 1, 1 }, masque = { { "gfx/build/pump.png" } },
  menu_parent = "menu.food", price = 20, water_production = 8,
}
