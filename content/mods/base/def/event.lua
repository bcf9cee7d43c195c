-- The base set's records of type AT_event (definition file 56 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

local function event(short, image, record)
  record = record or {}
  record.image = "gfx/world/event_" .. image .. ".png"
  record.title = "@ev." .. short .. ".title"
  record.text = "@ev." .. short .. ".text"
  record.buttons = record.buttons or { "@ev.ok" }
  atom("ev." .. short)(record)
end

event("first", "people")
event("leaving", "people")
event("returning", "people")
-- The second button shows the house the newcomers cannot reach.
event("no_path", "road", { buttons = { "@ev.ok", "@ev.show_house" } })
-- Each mission opens with a notice of its own: the valley's first mission with the new valley,
-- the others with what waits in them; the scenarios share one.
event("intro", "valley")
event("intro.vl.2", "valley")
event("intro.vl.3", "valley")
event("intro.vl.6", "valley")
event("intro.scenario", "valley")
-- The first parameter is the money the event gives.
event("money", "coins", { params = { 500 } })
-- The first label is the answer button's: it names the amount and stands beside the goods icon.
event("request", "letter", { buttons = { "@ev.send", "@ev.show_trade" } })
event("request_failed", "letter")
event("demand", "letter", { buttons = { "@ev.show_demands" } })
-- A demand's own notice names what it asks, who asks it and what failing costs.
event("demand.hilltop_stone", "letter", { buttons = { "@ev.show_demands" } })
event("demand_failed", "letter", { buttons = { "@ev.try_again", "@ev.main_menu" } })
event("city_prestige", "letter", { buttons = { "@ev.show_city", "@ev.ok" } })
