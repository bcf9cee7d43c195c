-- The base set's records of type AT_build_passive (definition file 32 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "passive.ruin" {
  name = "@passive.ruin", size = { 1, 1 }, masque = { { "gfx/build/ruin.png" } },
  menu_parent = "menu.nature",
}
