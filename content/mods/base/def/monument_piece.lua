-- The base set's records of type AT_mn_piece (definition file 46 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- Five one-tile floor pieces share the tile part; the fountain spans three by two tiles.
for n = 1, 5 do
  atom("mnp.tile" .. n) { parts = { { "mnpp.tile" } }, height = 2 }
end
atom "mnp.fountain" {
  parts = { { "mnpp.basin1", "mnpp.basin2", "mnpp.basin3" }, { "mnpp.basin4", "mnpp.basin5", "mnpp.basin6" } },
  height = 1, snap_side = "mng.lawn", snap_side_opposite = "mng.terrace", group_special = "mng.fountain",
}
