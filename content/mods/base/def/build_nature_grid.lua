-- The base set's records of type AT_build_nature_grid (definition file 28 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- The five pieces of a forest laid out as a grid by the map editor.
for n = 1, 5 do
  atom("forest." .. n) {
    name = "@forest.piece", size = { 1, 1 }, masque = { { "gfx/build/forest_" .. n .. ".png" } },
  }
end
