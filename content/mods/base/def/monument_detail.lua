-- The base set's records of type AT_mn_detail (definition file 50 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

local function detail(short, fixed, group)
  atom("mnd." .. short) {
    masque = { { "gfx/mn/" .. short .. "_0.png" } }, masque_SE = { { "gfx/mn/" .. short .. "_1.png" } },
    masque_SW = { { "gfx/mn/" .. short .. "_2.png" } }, masque_NW = { { "gfx/mn/" .. short .. "_3.png" } },
    fixed_rotation = fixed, origin = { { 5, 20 }, { 5, 20 }, { 5, 20 }, { 5, 20 } }, group_detail = group,
  }
end

detail("banner", false, "mng.ornament")
detail("lamp", true, "mng.ornament")
