-- The base set's records of type AT_mn_template (definition file 51 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- Its four plans are mn_templates/mn.garden/garden0.zmf to garden3.zmf, one per rotation.
atom "mnt.garden" {
  name = "@mnt.garden", menu_parent = "menu.monuments", monument = "mn.garden", template_name = "garden",
  menu_icon = "gfx/mn/template_icon.png",
}
