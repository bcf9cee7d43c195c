-- The base set's records of type AT_build_shrine (definition file 24 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

local function shrine(short, size, record)
  record.name = "@shrine." .. short
  record.size = { size, size }
  record.masque = { { "gfx/build/" .. short .. ".png" } }
  record.shield = "gfx/ui/shield_" .. short .. ".png"
  record.initial_heroes = record.initial_heroes or {}
  record.minimap_color = record.minimap_color or "#a8423a"
  record.employment_index = record.employment_index or 5
  atom("shrine." .. short)(record)
end

-- A farm's, a bakery's or a mill's carrier takes what its shrine makes to the warehouses and
-- fetches what it uses, so a chain of them can run through a granary.
shrine("bakery", 2, {
  menu_parent = "menu.food", price = 60, max_heroes = 2,
  allowed_heroes = { "hero.production.baker", "hero.transport.carrier" },
  initial_heroes = { "hero.production.baker" },
  storage_goods = { "goods.wheat", "goods.bread" }, storage_capacity = { 8, 8 },
})
shrine("farm", 3, {
  menu_parent = "menu.food", price = 80, max_heroes = 3, allowed_heroes = { "hero.farmer", "hero.transport.carrier" },
  storage_goods = { "goods.wheat" }, storage_capacity = { 16 }, agros = { "field.wheat" },
})
shrine("dairy", 3, {
  menu_parent = "menu.food", price = 80, max_heroes = 2, allowed_heroes = { "hero.shepherd" },
  storage_goods = { "goods.milk" }, storage_capacity = { 16 }, agros = { "pasture.cows" },
})
shrine("sheepfold", 3, {
  menu_parent = "menu.industry", price = 70, max_heroes = 2, allowed_heroes = { "hero.shepherd" },
  storage_goods = { "goods.wool" }, storage_capacity = { 16 }, agros = { "pasture.sheep" },
})
shrine("temple", 2, {
  menu_parent = "menu.religion", price = 100, max_heroes = 2, allowed_heroes = { "hero.service.priest" },
  employment_index = 3,
})
shrine("quarry", 2, {
  menu_parent = "menu.industry", price = 70, max_heroes = 2, allowed_heroes = { "hero.production.mason" },
  storage_goods = { "goods.stone" }, storage_capacity = { 12 }, pollution = "spread.pollution",
  no_work_masque = { { "gfx/build/quarry_idle.png" } },
})
-- A depot's carriers take the goods it keeps to the warehouses and fetch them back, so it keeps
-- what the fields and workshops around it make.
shrine("depot", 2, {
  menu_parent = "menu.storage", price = 40, max_heroes = 3, allowed_heroes = { "hero.transport.carrier" },
  storage_goods = { "goods.wheat", "goods.milk", "goods.stone" }, storage_capacity = { 8, 8, 8 },
})
shrine("caravanserai", 2, {
  menu_parent = "menu.storage", price = 90, max_heroes = 1, allowed_heroes = { "hero.caravan" },
  storage_goods = { "goods.wheat", "goods.fish" }, storage_capacity = { 8, 8 },
})
-- A mill hands grain from its store to the huts, so that they become cottages.
shrine("mill", 2, {
  menu_parent = "menu.food", price = 60, max_heroes = 2, allowed_heroes = { "hero.service.grain", "hero.transport.carrier" },
  initial_heroes = { "hero.service.grain" },
  storage_goods = { "goods.wheat" }, storage_capacity = { 16 }, employment_index = 2,
})
-- A storehouse hands its grain to its carriers, who take it to the warehouses; a grain house
-- fetches grain from them for its own carrier of grain to the huts. Together they chain two
-- shrines through a warehouse.
atom "shrine.storehouse" {
  name = "@shrine.storehouse", size = { 2, 2 }, masque = { { "gfx/build/depot.png" } }, shield = "gfx/ui/shield_depot.png",
  menu_parent = "menu.storage", price = 50, max_heroes = 2, employment_index = 5, minimap_color = "#a8423a",
  allowed_heroes = { "hero.transport.carrier" }, initial_heroes = { "hero.transport.carrier" },
  storage_goods = { "goods.wheat" }, storage_capacity = { 16 },
}
atom "shrine.grainhouse" {
  name = "@shrine.grainhouse", size = { 2, 2 }, masque = { { "gfx/build/mill.png" } }, shield = "gfx/ui/shield_mill.png",
  menu_parent = "menu.food", price = 70, max_heroes = 2, employment_index = 2, minimap_color = "#a8423a",
  allowed_heroes = { "hero.service.grain", "hero.transport.carrier" },
  initial_heroes = { "hero.service.grain", "hero.transport.carrier" },
  storage_goods = { "goods.wheat" }, storage_capacity = { 16 },
}
