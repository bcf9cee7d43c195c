-- The base set's records of type AT_build_irrig_bridge (definition file 20 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- Where a road crosses a channel; placed by the game, not from the build bar.
atom "irrig.bridge" {
  name = "@irrig.bridge", size = { 1, 1 }, masque = { { "gfx/build/ibridge_?.png" } },
  height = 1, path = "path.road", irrig = "irrig.channel",
}
