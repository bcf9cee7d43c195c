-- Guides through the introductory missions, read once at start-up (not per content set):
--   atom "guide.name" {
--     data = { { { "tx", "dynamic.key" }, { "ta", "dynamic.key" }, { "im", "picture.png" }, { "co", "0" } } },
--     buildings = { "guide.building.name" },
--     tiles = { { 10, 12 } },
--   }
-- Every step needs at least one record; its last record is its condition. Texts are keys of the
-- language's dynamic texts; pictures are in resources/guide/. A step whose condition is a number
-- asks for that guide building at its positions, which fit the mission's baked map. While a guide
-- has building steps to come, only they can be built: its earlier pages say so. Each guide ends
-- with a page that waits for the mission's objectives ("objectives"), with the exit button before
-- it: the guide closes when they are met, and the victory follows at once. A page whose condition
-- is "place <full kind>" waits for the player to place a building of that kind; "farm_window",
-- "granary_window" and "bakery_window" wait for the player to open the window of a farm with its
-- farmer and a watered field, of a granary within reach of a farm's carrier, or of a bakery with
-- its carrier; "market_route" for a market whose seller has a route. A record { "mk", "<full grid
-- name>" } marks, while its page shows, the tiles around every grid corner of that ground on the
-- map (the springs a page sends the player to); the guide's window keeps clear of the marks.

atom "guide.mission.vl.1" {
  data = {
    { { "tx", "guide.vl1.welcome" }, { "im", "camera.png" }, { "tx", "guide.vl1.no_building" },
      { "ta", "guide.vl1.move" }, { "co", "move_keys" } },
    { { "tx", "guide.vl1.zoom" }, { "tx", "guide.vl1.no_building" }, { "ta", "guide.vl1.zoom_task" },
      { "co", "zoom_mouse" } },
    { { "tx", "guide.vl1.pause" }, { "tx", "guide.vl1.no_building" }, { "ta", "guide.vl1.pause_task" },
      { "co", "pause" } },
    { { "tx", "guide.vl1.houses" }, { "ta", "guide.vl1.houses_task" }, { "co", "0" } },
    { { "tx", "guide.vl1.roads" }, { "im", "roads.png" }, { "ta", "guide.vl1.goals" }, { "co", "open_objectives" } },
    { { "tx", "guide.vl1.done" }, { "ta", "guide.vl1.done_task" }, { "co", "exit" }, { "co", "objectives" } },
  },
  buildings = { "guide.building.vl1.houses" },
}
-- The second mission teaches the chain from the fields to the houses: each page waits on what the
-- player does (a window opened on a building at work, a route set, a building placed), so that it
-- holds on the founded city, where the farm already stands, as on the empty land.
atom "guide.mission.vl.2" {
  data = {
    { { "tx", "guide.vl2.welcome" }, { "im", "market.png" }, { "ta", "guide.vl2.house" }, { "co", "open_house" } },
    { { "tx", "guide.vl2.farm" }, { "tx", "guide.vl2.water" }, { "ta", "guide.vl2.farm_task" },
      { "mk", "base::grid.spring" }, { "co", "farm_window" } },
    { { "tx", "guide.vl2.granary" }, { "ta", "guide.vl2.granary_task" }, { "co", "granary_window" } },
    { { "tx", "guide.vl2.bakery" }, { "ta", "guide.vl2.bakery_task" }, { "co", "bakery_window" } },
    { { "tx", "guide.vl2.route" }, { "tx", "guide.vl2.route_how" }, { "ta", "guide.vl2.route_task" },
      { "co", "market_route" } },
    { { "tx", "guide.vl2.flowers" }, { "tx", "guide.vl2.mill_wheat" }, { "ta", "guide.vl2.flowers_task" },
      { "co", "place base::decor.flowers" } },
    { { "tx", "guide.vl2.citizens" }, { "ta", "guide.vl2.citizens_task" }, { "co", "place base::house.citizen" } },
    { { "tx", "guide.vl2.speed" }, { "ta", "guide.vl2.speed_task" }, { "co", "speed_keys" } },
    { { "tx", "guide.vl2.stats" }, { "ta", "guide.vl2.stats_task" }, { "co", "open_stats" } },
    { { "tx", "guide.vl2.done" }, { "ta", "guide.vl2.done_task" }, { "co", "exit" }, { "co", "objectives" } },
  },
  buildings = {},
}
atom "guide.mission.vl.3" {
  data = {
    { { "tx", "guide.vl3.welcome" }, { "im", "trade.png" }, { "ta", "guide.vl3.map" }, { "co", "open_map" } },
    { { "tx", "guide.vl3.city" }, { "ta", "guide.vl3.city_task" }, { "co", "open_city" } },
    { { "tx", "guide.vl3.stats" }, { "ta", "guide.vl3.stats_task" }, { "co", "open_stats" } },
    { { "tx", "guide.vl3.done" }, { "ta", "guide.vl3.done_task" }, { "co", "exit" }, { "co", "objectives" } },
  },
  buildings = {},
}
