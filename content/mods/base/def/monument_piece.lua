-- The base set's records of type AT_mn_piece (definition file 46 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- Each floor has its five one-tile pieces, 18 high; the fountain spans three by two tiles and
-- stands with its first row on the edge of a lawn.
for _, floor in ipairs({ "lawn", "flowered", "terrace" }) do
  for k = 0, 4 do
    atom("mnp." .. floor .. k) { parts = { { "mnpp." .. floor .. k } }, height = 18 }
  end
end
atom "mnp.fountain" {
  parts = { { "mnpp.basin1", "mnpp.basin2", "mnpp.basin3" }, { "mnpp.basin4", "mnpp.basin5", "mnpp.basin6" } },
  height = 18, snap_side = "mng.lawn", group_special = "mng.fountain",
}
