-- The base set's records of type AT_campaign (definition file 4 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "campaign.vl" {
  title = "@campaign.vl.title", description = "@campaign.vl.text", title_map = "gfx/world/campaign.png",
  missions = { "mission.vl.1", "mission.vl.2", "mission.vl.3", "mission.vl.6" }, epilogue = "desc.vl.end",
}
