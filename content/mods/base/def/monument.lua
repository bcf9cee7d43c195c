-- The base set's records of type AT_mn (definition file 45 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- A walled garden raised floor by floor, with a fountain as its special piece.
atom "mn.garden" {
  name = "@mn.garden", menu_parent = "menu.monuments", warehouse = "site.store", minimap_color = "#4f9a5a",
  menu_icon = "gfx/mn/garden_icon.png", finished_image = "gfx/mn/garden_finished.png",
  finished_name = "@mn.garden.done", finished_text = "@mn.garden.text", category = "mnc.garden",
  floors = { "mnf.lawn", "mnf.flowered", "mnf.terrace" }, specials = { "mnp.fountain" }, details = { "mnd.banner" },
  construction_masque = { { "gfx/mn/site.png" } }, dust_masque = { { "gfx/mn/dust_#.png", 3 } },
  amenity = "spread.monument", colors_real = { "#c03030", "#3050c0" }, colors_icon = { "#802020", "#203080" },
  -- Both sizes on the ground and the first level: the fountain snaps between a lawn and a terrace
  -- on one level, so each level that offers it offers both.
  allowed_size2height_atoms = { "mng.lawn", "mng.terrace", "mng.lawn", "mng.terrace" },
  allowed_size2height_values = { 0, 0, 1, 1 },
}
