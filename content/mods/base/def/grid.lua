-- The base set's records of type AT_grid (definition file 38 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- "B" is the ground a bridge's end stands on: land, sand or water alike.
atom "grid.land" { name = "@grid.land", supported_subsoils = "GB" }
atom "grid.sand" { name = "@grid.sand", supported_subsoils = "SB" }
atom "grid.water" {
  name = "@grid.water", supported_subsoils = "WB", is_water = true,
}
-- Bare rock: water neither reaches it nor passes over it, so channels and springs stop at its edge.
-- A spring: land whose corner holds water of its own, which seeps over the land around it. It has
-- ground of its own, so that a player sees where it rises.
atom "grid.spring" { name = "@grid.spring", supported_subsoils = "G", water_power = 3 }
atom "grid.rock" { name = "@grid.rock", supported_subsoils = "R", water_repellent = true }
