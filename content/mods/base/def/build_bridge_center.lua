-- The base set's records of type AT_build_bridge_center (definition file 36 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- The middle span over three tiles; boats pass under its highest tile.
atom "bridge.center" {
  name = "@bridge.road", size = { 1, 3 },
  masque = { { "gfx/build/bridge_center.png" } }, masque_SE = { { "gfx/build/bridge_center_turned.png" } },
  heights = { 2, 3, 2 }, sail_free_tiles = { false, true, false }, subsoil = { "WW", "WW", "WW", "WW" },
}
