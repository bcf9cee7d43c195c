-- The base set's records of type AT_description_epilogue (definition file 62 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "desc.vl.end" {
  title = "@desc.vl.end.title", period = { 812, 830 }, period_in_title = true, map = "gfx/world/map_vl.end.png",
  short_description = "@desc.vl.end.short", long_description = { "@desc.vl.end.long1", "@desc.vl.end.long2" },
}
