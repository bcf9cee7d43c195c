-- The base set's records of type AT_city (definition file 54 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

local function city(short, record)
  record.name = "@city." .. short
  atom("city." .. short)(record)
end

city("home", {
  position = { 260, 420 }, label_position = { 0, 0 }, label_alignment = { 0, 1 }, control_point = { 0, 0 },
  home_bezier_offset = { 0, 0 }, this_bezier_offset = { 0, 0 },
  export_goods = {}, import_goods = {}, export_limits = {}, import_limits = {}, export_prices = {},
  import_prices = {}, trade_direction = "south",
})
city("harbourtown", {
  position = { 470, 150 }, label_position = { 0, 0 }, label_alignment = { 0, 1 }, control_point = { 400, 300 },
  home_bezier_offset = { 6, -4 }, this_bezier_offset = { -6, 4 },
  export_goods = { "goods.fish", "goods.stone" }, export_limits = { 60, 40 }, export_prices = { 8, 12 },
  import_goods = { "goods.bread" }, import_limits = { 30 }, import_prices = { 14 },
  open_trade_goods = { "goods.fish" }, open_trade_count = { 20 },
  min_prestige = 100, max_prestige = 400, prestige_reached_event = "ev.city_prestige",
  trade_direction = "east", trade_ship = "ship.trade",
})
city("hilltop", {
  position = { 100, 190 }, label_position = { 0, 0 }, label_alignment = { 0, 1 }, control_point = { 130, 340 },
  home_bezier_offset = { -4, -4 }, this_bezier_offset = { 4, 4 },
  export_goods = { "goods.stone" }, export_limits = { 80 }, export_prices = { 10 },
  import_goods = { "goods.wheat", "goods.milk" }, import_limits = { 50, 20 }, import_prices = { 6, 9 },
  open_trade_goods = { "goods.stone", "goods.wheat" }, open_trade_count = { 10, 40 },
  max_prestige = 600,
  trade_direction = "north", trade_ship = "ship.trade",
})
-- On the coast, clear of the goods filter that the trade map lays over its lower left.
city("saltmarsh", {
  position = { 470, 580 }, label_position = { 0, 0 }, label_alignment = { 0, 1 }, control_point = { 300, 540 },
  home_bezier_offset = { 4, 4 }, this_bezier_offset = { -4, -4 },
  export_goods = { "goods.wheat" }, export_limits = { 100 }, export_prices = { 5 },
  import_goods = { "goods.fish" }, import_limits = { 40 }, import_prices = { 11 },
  open_trade_goods = { "goods.wheat" }, open_trade_count = { 30 },
  min_prestige = 250, max_prestige = 800, prestige_reached_event = "ev.city_prestige",
  trade_direction = "west", trade_ship = "ship.trade",
})
