-- The base set's records of type AT_build_irrig (definition file 19 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "irrig.channel" {
  name = "@irrig.channel", size = { 1, 1 }, masque = { { "gfx/build/channel_?.png" } },
  menu_parent = "menu.food", price = 4, water_consumption = 1, water_power = 4,
}
