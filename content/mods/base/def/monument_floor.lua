-- The base set's records of type AT_mn_floor (definition file 48 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "mnf.lawn" {
  pieces = { "mnp.lawn0", "mnp.lawn1", "mnp.lawn2", "mnp.lawn3", "mnp.lawn4" },
  group_size = "mng.lawn", group_variant = "mng.plain",
}
-- The lawn in a second variant, so that a level's lawns can be swapped to flower beds.
atom "mnf.flowered" {
  pieces = { "mnp.flowered0", "mnp.flowered1", "mnp.flowered2", "mnp.flowered3", "mnp.flowered4" },
  group_size = "mng.lawn", group_variant = "mng.flowered",
}
atom "mnf.terrace" {
  pieces = { "mnp.terrace0", "mnp.terrace1", "mnp.terrace2", "mnp.terrace3", "mnp.terrace4" },
  group_size = "mng.terrace", group_variant = "mng.plain",
}
