-- The base set's records of type AT_build_mn_warehouse (definition file 31 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- The site store beside a monument under construction; placed with the monument.
atom "site.store" {
  name = "@site.store", size = { 1, 1 }, masque = { { "gfx/build/site_store.png" } },
  storage_goods = { "goods.stone", "goods.fish" }, storage_capacity = { 40, 30 },
}
