-- The base set's records of type AT_build_field (definition file 25 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- Wheat is sown in March, grows from April to June and is harvested in July.
local record = {
  name = "@field.wheat", size = { 1, 1 }, masque = { { "gfx/build/field_plot.png" } },
  build_icon = "gfx/ui/build_field.png", build_icon_h = "gfx/ui/build_field_hover.png",
  build_icon_p = "gfx/ui/build_field_pressed.png",
  sowning = { 3 }, growing = { 4, 5, 6 }, harvesting = { 7 },
  crop = "goods.wheat", sowing_men = { "fieldman.sower" }, harvesting_men = { "fieldman.reaper" },
}
for _, state in ipairs({ "droughty", "watered", "sown", "growing", "ripe", "harvested" }) do
  record["masque_" .. state] = { { "gfx/build/field_" .. state .. ".png" } }
end
atom "field.wheat" (record)
