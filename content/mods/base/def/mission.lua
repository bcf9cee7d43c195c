-- The base set's records of type AT_mission (definition file 5 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- What every mission of the valley shares; each adds its buildings and objectives.
local function mission(short, record)
  record.description = "desc." .. short
  record.first_residents_event = "ev.first"
  record.leaving_residents_event = "ev.leaving"
  record.returning_residents_event = "ev.returning"
  record.no_path_residents_event = "ev.no_path"
  record.intro_event = record.intro_event or "ev.intro"
  record.map = "map.valley"
  record.prestige = "prestige.valley"
  record.base_mods = { "base" }
  record.requests = record.requests or {}
  record.demands = record.demands or {}
  record.allowed_monuments = record.allowed_monuments or {}
  record.allowed_templates = record.allowed_templates or {}
  atom("mission." .. short)(record)
end

local first = { "path.road", "house.peasant", "shrine.farm", "field.wheat", "warehouse.granary", "nature.tree",
  "nature.rock", "forest.1", "forest.2", "forest.3", "forest.4", "forest.5", "shrine.mill" }
local second = { "shrine.bakery", "shrine.dairy", "pasture.cows", "market.bazaar", "irrig.channel", "irrig.pump",
  "irrig.bridge", "decor.flowers", "shrine.depot" }
local third = { "warehouse.store", "shrine.temple", "shrine.quarry", "shrine.fishery", "port.harbour",
  "house.citizen", "bridge.road", "bridge.edge", "bridge.fill", "bridge.center", "site.store",
  "shrine.caravanserai", "passive.ruin" }
-- Sheep graze the third mission's land.
third[#third + 1] = "shrine.sheepfold"
third[#third + 1] = "pasture.sheep"

local function join(...)
  local all = {}
  for _, list in ipairs({ ... }) do
    for _, name in ipairs(list) do all[#all + 1] = name end
  end
  return all
end

mission("vl.1", {
  allowed_buildings = first, target_population = 60,
})
-- Its houses ask for faith, so the temple comes with this mission, and the townhouse with it: the
-- temple's priest is a citizen.
mission("vl.2", {
  intro_event = "ev.intro.vl.2",
  allowed_buildings = join(first, second, { "shrine.temple", "house.citizen" }), target_population = 150,
  target_level_atoms = { "level.house" }, target_level_counts = { 4 },
  target_goods_atoms = { "goods.bread" }, target_goods_counts = { 30 },
  money_events = { "ev.money" },
})
mission("vl.3", {
  intro_event = "ev.intro.vl.3",
  allowed_buildings = join(first, second, third), allowed_monuments = { "mn.garden" },
  allowed_templates = { "mnt.garden" }, requests = { "request.harbour_bread" }, demands = { "demand.hilltop_stone" },
  target_population = 80,
})
-- The campaign's second mission, without a guide: houses on a road from the edge, and enough people
-- to fill them, with the first mission's buildings.
mission("vl.6", { allowed_buildings = first, target_population = 48, intro_event = "ev.intro.vl.6" })
-- The scenarios follow in the order of their years (their descriptions' periods): the scenario
-- list shows them in this order.
-- Two small scenarios that show the storage buildings at work: grain carried from a storehouse
-- through a warehouse to a grain house, and a caravan between two warehouses.
local function storage_scenario(short, extra)
  mission(short, {
    allowed_buildings = join(first, second, third, extra), target_population = 60, intro_event = "ev.intro.scenario",
  })
end
storage_scenario("scenario.depot", { "shrine.storehouse", "shrine.grainhouse" })
storage_scenario("scenario.caravan", {})
-- A pump waters a channel under a road bridge, a quarry smokes beside a lodge and a flower bed,
-- and a market sells bread on the same road.
storage_scenario("scenario.irrigation", { "house.lodge" })
-- The sea at work: a quay trading through its warehouse, a fishery and a high bridge over a
-- channel that ships sail under.
storage_scenario("scenario.harbour", { "port.quay" })
-- A garden monument raised on two levels, with its fountain and banners, beside the road.
mission("scenario.garden", {
  intro_event = "ev.intro.scenario",
  allowed_buildings = join(first, second, third), allowed_monuments = { "mn.garden" },
  allowed_templates = { "mnt.garden" }, target_population = 60,
})
-- The same garden begun from its plan: it rises step by step on its own, level by level.
mission("scenario.garden_plan", {
  intro_event = "ev.intro.scenario",
  allowed_buildings = join(first, second, third), allowed_monuments = { "mn.garden" },
  allowed_templates = { "mnt.garden" }, target_population = 60,
})
-- The trade post: a warehouse of stone and bread, one city trading, one waiting for its price, one
-- for the player's prestige, a request and a demand running from the first day.
mission("scenario.trade", {
  intro_event = "ev.intro.scenario",
  allowed_buildings = join(first, second, third), target_population = 60,
  requests = { "request.harbour_bread" }, demands = { "demand.hilltop_stone" },
})
