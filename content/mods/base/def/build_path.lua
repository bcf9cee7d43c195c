-- The base set's records of type AT_build_path (definition file 18 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- "?" stands for the four link digits of a road tile.
atom "path.road" {
  name = "@path.road", size = { 1, 1 }, masque = { { "gfx/build/road_?.png" } },
  menu_parent = "menu.roads", price = 2, minimap_color = "#8c8c8c",
  context_menu_texture = "gfx/ui/context_road.png",
}
