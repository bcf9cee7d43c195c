-- The base set's records of type AT_pasture_herd (definition file 44 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "herd.cows" {
  animals = { "animal.cow", "animal.cow" }, animal_offsets = { { -10, 2 }, { 12, -3 } }, animal_count = 2,
  movement_speed = 0.05, movement_period = 40, idle_period = 80,
}
atom "herd.sheep" {
  animals = { "animal.sheep", "animal.lamb" }, animal_offsets = { { -8, 0 }, { 10, 4 } }, animal_count = 2,
  movement_speed = 0.05, movement_period = 60, idle_period = 90,
}
