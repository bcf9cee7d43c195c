-- The base set's records of type AT_grid (definition file 38 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "grid.land" { name = "@grid.land", supported_subsoils = "G" }
atom "grid.sand" { name = "@grid.sand", supported_subsoils = "S" }
atom "grid.water" {
  name = "@grid.water", supported_subsoils = "W", is_water = true,
}
-- Bare rock: water neither reaches it nor passes over it, so channels and springs stop at its edge.
-- A spring: land whose corner holds water of its own, which seeps over the land around it.
atom "grid.spring" {
  name = "@grid.spring", supported_subsoils = "G", water_power = 3, surface_representant = "grid.land",
}
atom "grid.rock" { name = "@grid.rock", supported_subsoils = "R", water_repellent = true }
