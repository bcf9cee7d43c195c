-- The base set's records of type AT_campaign (definition file 4 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- The missions climb: the guided first huts, the northern road's huts without a guide, the bread
-- chain, then trade with the valley's cities, which the epilogue praises.
atom "campaign.vl" {
  title = "@campaign.vl.title", description = "@campaign.vl.text", title_map = "gfx/world/campaign.png",
  missions = { "mission.vl.1", "mission.vl.6", "mission.vl.2", "mission.vl.3" }, epilogue = "desc.vl.end",
}
