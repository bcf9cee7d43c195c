-- The base set's records of type AT_description_mission (definition file 61 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

local function description(short, from, to)
  atom("desc." .. short) {
    title = "@desc." .. short .. ".title", period = { from, to }, period_in_title = true,
    map = "gfx/world/map_" .. short .. ".png", short_description = "@desc." .. short .. ".short",
    long_description = { "@desc." .. short .. ".long1", "@desc." .. short .. ".long2" },
    city = "@desc." .. short .. ".city", city_description = { "@desc." .. short .. ".city1" },
    victory = "gfx/world/victory.png",
  }
end

-- The campaign's missions, in its list's order vl.1, vl.6, vl.2, vl.3: each begins in the year the
-- one before ends.
description("vl.1", 812, 815)
description("vl.2", 817, 822)
description("vl.3", 822, 830)
description("vl.6", 815, 817)
description("scenario.depot", 830, 832)
description("scenario.caravan", 832, 834)
description("scenario.irrigation", 834, 836)
description("scenario.harbour", 836, 838)
description("scenario.garden", 838, 840)
description("scenario.garden_plan", 840, 842)
description("scenario.trade", 842, 844)
