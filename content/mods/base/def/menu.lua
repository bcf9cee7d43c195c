-- The base set's records of type AT_menu (definition file 6 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- The build bar's entries, each with its three button states.
local function menu(short, editor_only)
  atom("menu." .. short) {
    name = "@menu." .. short,
    icon_default = "gfx/ui/menu_" .. short .. ".png",
    icon_hover = "gfx/ui/menu_" .. short .. "_hover.png",
    icon_active = "gfx/ui/menu_" .. short .. "_active.png",
    editor_only = editor_only,
  }
end

menu("roads", false)
menu("houses", false)
menu("food", false)
menu("industry", false)
menu("religion", false)
menu("storage", false)
menu("monuments", false)
menu("nature", true)
