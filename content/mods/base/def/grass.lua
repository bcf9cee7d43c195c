-- The base set's records of type AT_grass (definition file 41 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- Fifteen tufts patterns, one per combination of grassy corners.
local masques = {}
for n = 1, 15 do masques[n] = { { "gfx/terrain/grass_" .. n .. ".png" } } end
atom "grass.meadow" { masques = masques, transition = { 2, 6 } }
