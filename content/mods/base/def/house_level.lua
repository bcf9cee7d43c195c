-- The base set's records of type AT_house_level (definition file 42 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- Each level is drawn taller than the one before; the first asks for nothing.
atom "level.hut" {
  name = "@level.hut", residents = 4, stock = {}, masque = { { "gfx/build/hut.png" } },
  shield = "gfx/ui/shield_hut.png",
}
atom "level.cottage" {
  name = "@level.cottage", residents = 8, stock = { "goods.wheat" }, min_amenity = 0.5,
  masque = { { "gfx/build/cottage.png" } }, shield = "gfx/ui/shield_cottage.png",
}
atom "level.house" {
  name = "@level.house", residents = 12, stock = { "goods.bread", "service.faith" }, max_pollution = 3,
  masque = { { "gfx/build/house.png" } }, shield = "gfx/ui/shield_house.png",
}
atom "level.villa" {
  name = "@level.villa", residents = 16, stock = { "goods.bread", "goods.milk", "service.faith" },
  max_pollution = 1, min_amenity = 2, masque = { { "gfx/build/villa.png" } }, shield = "gfx/ui/shield_villa.png",
}
atom "level.townhouse" {
  name = "@level.townhouse", residents = 6, stock = {}, masque = { { "gfx/build/townhouse.png" } },
  shield = "gfx/ui/shield_townhouse.png",
}
atom "level.mansion" {
  name = "@level.mansion", residents = 10, stock = { "goods.bread", "goods.milk", "goods.fish" },
  masque = { { "gfx/build/mansion.png" } }, shield = "gfx/ui/shield_mansion.png",
}
-- A lodge stands only on clean, pleasant ground: smoke above its limit or too little amenity
-- around it shows the pollution and amenity alert.
atom "level.lodge" {
  name = "@level.lodge", residents = 6, stock = {}, max_pollution = 0.5, min_amenity = 0.25,
  masque = { { "gfx/build/cottage.png" } }, shield = "gfx/ui/shield_cottage.png",
}
