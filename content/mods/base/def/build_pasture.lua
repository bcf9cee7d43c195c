-- The base set's records of type AT_build_pasture (definition file 27 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- "?" stands for the four digits of the neighbouring pastures; a fence runs where there is none.
atom "pasture.cows" {
  name = "@pasture.cows", size = { 1, 1 }, masque = { { "gfx/build/pasture_?.png" } },
  build_icon = "gfx/ui/build_pasture.png", build_icon_h = "gfx/ui/build_pasture_hover.png",
  build_icon_p = "gfx/ui/build_pasture_pressed.png",
  products = { "goods.milk" }, herd = "herd.cows",
}
atom "pasture.sheep" {
  name = "@pasture.sheep", size = { 1, 1 }, masque = { { "gfx/build/pasture_?.png" } },
  build_icon = "gfx/ui/build_pasture.png", build_icon_h = "gfx/ui/build_pasture_hover.png",
  build_icon_p = "gfx/ui/build_pasture_pressed.png",
  products = { "goods.wool" }, herd = "herd.sheep",
}
