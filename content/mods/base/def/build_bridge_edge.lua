-- The base set's records of type AT_build_bridge_edge (definition file 34 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "bridge.edge" {
  name = "@bridge.road", size = { 1, 1 }, masque = { { "gfx/build/bridge_edge.png" } }, height = 1,
  -- The end rests half on the shore and half over the water.
  subsoil = { "BB", "BB" },
}
