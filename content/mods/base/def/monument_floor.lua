-- The base set's records of type AT_mn_floor (definition file 48 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "mnf.lawn" {
  pieces = { "mnp.tile1", "mnp.tile2", "mnp.tile3", "mnp.tile4", "mnp.tile5" },
  group_size = "mng.lawn", group_variant = "mng.plain",
}
atom "mnf.terrace" {
  pieces = { "mnp.tile5", "mnp.tile4", "mnp.tile3", "mnp.tile2", "mnp.tile1" },
  group_size = "mng.terrace", group_variant = "mng.plain",
}
