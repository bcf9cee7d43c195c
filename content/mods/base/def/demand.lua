-- The base set's records of type AT_demand (definition file 59 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "demand.hilltop_stone" {
  demand_goods = "goods.stone", demand_amount = 20, delay = 8, duration = 6,
  event = "ev.demand.hilltop_stone", event_failed = "ev.demand_failed",
}
