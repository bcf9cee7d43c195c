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
event("no_path", "road")
event("intro", "valley")
-- "$AMOUNT$" in its text becomes the first parameter.
event("money", "coins", { params = { 500 } })
event("request", "letter")
event("request_failed", "letter")
event("demand", "letter", { buttons = { "@ev.accept", "@ev.refuse" } })
event("demand_failed", "letter")
event("city_prestige", "letter")
