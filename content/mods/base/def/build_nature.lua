-- The base set's records of type AT_build_nature (definition file 17 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "nature.tree" {
  name = "@nature.tree", size = { 1, 1 }, masque = { { "gfx/build/tree.png" } },
  removable = true, build_free = false, menu_parent = "menu.nature", minimap_color = "#2f6b2a",
}
atom "nature.rock" {
  name = "@nature.rock", size = { 1, 1 }, masque = { { "gfx/build/rock.png" } },
  removable = false, build_free = false, menu_parent = "menu.nature", minimap_color = "#7a7a72",
}
