-- The base set's records of type AT_mn_category (definition file 52 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "mnc.garden" {
  name = "@mnc.garden", max_size = { 8, 5 }, min_size = { 3, 2 }, objective_parts = 5, objective_height = 2,
  objective_piece_groups = { "mng.fountain" }, objective_piece_amount = { 1 },
  prestige_icon = "gfx/mn/prestige.png",
}
