-- The base set's records of type AT_request (definition file 58 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "request.harbour_bread" {
  request_goods = { "goods.bread", "goods.fish" }, amount = 30, amount_tolerance = 5, population_threshold = 100,
  time_limit = 6, frequency = 12, frequency_tolerance = 2, event = "ev.request", event_failed = "ev.request_failed",
}
atom "request.saltmarsh_stone" {
  request_goods = { "goods.stone" }, amount = 15, amount_tolerance = 3, population_threshold = 50,
  time_limit = 4, frequency = 6, frequency_tolerance = 1, event = "ev.request", event_failed = "ev.request_failed",
}
