-- The base set's records of type AT_service (definition file 2 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "service.faith" {
  name = "@service.faith",
  icon = "gfx/goods/faith.png",
  icon_shadow = "gfx/goods/faith_shadow.png",
  icon_shadow_40 = "gfx/goods/faith_40.png",
}
