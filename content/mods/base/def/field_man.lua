-- The base set's records of type AT_field_man (definition file 55 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "fieldman.sower" { masque = { { "gfx/walker/sower.png" } }, offset = { 0, -6 } }
atom "fieldman.reaper" { masque = { { "gfx/walker/reaper.png" } }, offset = { 0, -6 } }
