-- The base set's records of type AT_grid_nature (definition file 39 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "nature.forest" {
  name = "@nature.forest", pieces = { "forest.1", "forest.2", "forest.3", "forest.4", "forest.5" },
}
