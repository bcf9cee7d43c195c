-- The base set's records of type AT_build_bridge_fill (definition file 35 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "bridge.fill" {
  name = "@bridge.road", size = { 1, 1 }, masque = { { "gfx/build/bridge_fill.png" } }, height = 2,
  subsoil = { "WW", "WW" },
}
