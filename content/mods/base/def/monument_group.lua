-- The base set's records of type AT_mn_group (definition file 49 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "mng.lawn" {
  name = "@mng.lawn", icon = "gfx/mn/group_lawn.png", type = "floor_size",
  part_price_goods = { "goods.stone" }, part_price_amount = { 2 },
}
atom "mng.terrace" {
  name = "@mng.terrace", icon = "gfx/mn/group_terrace.png", type = "floor_size",
  part_price_goods = { "goods.stone" }, part_price_amount = { 2 },
}
atom "mng.plain" { name = "@mng.plain", icon = "gfx/mn/group_plain.png", type = "floor_variant" }
atom "mng.flowered" { name = "@mng.flowered", icon = "gfx/mn/group_flowered.png", type = "floor_variant" }
atom "mng.fountain" {
  name = "@mng.fountain", icon = "gfx/mn/group_fountain.png", type = "piece_special",
  part_price_goods = { "goods.stone", "goods.fish" }, part_price_amount = { 1, 3 },
}
atom "mng.ornament" {
  name = "@mng.ornament", icon = "gfx/mn/group_ornament.png", type = "detail",
  part_price_goods = { "goods.stone" }, part_price_amount = { 1 },
}
