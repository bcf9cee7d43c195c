-- The base set's records of type AT_pasture_animal (definition file 43 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- Four frames of each kind: one per direction.
local function run(kind) return { { "gfx/walker/cow_" .. kind .. "_#.png", 1, 4 } } end
atom "animal.cow" {
  masque_idle_up = run("idle"), masque_idle_down = run("idle"), masque_up = run("walk"),
  masque_down = run("walk"), masque_walk = run("walk"), offset = { 2, 2 },
}
-- A sheep walks between pastures; its lamb has no walking frames, so it stays where it was put.
local function sheep(kind) return { { "gfx/walker/sheep_" .. kind .. "_#.png", 1, 4 } } end
atom "animal.sheep" {
  masque_idle_up = sheep("idle"), masque_idle_down = sheep("idle"), masque_up = sheep("walk"),
  masque_down = sheep("walk"), masque_walk = sheep("walk"), offset = { 2, 2 },
}
atom "animal.lamb" {
  masque_idle_up = { { "gfx/walker/lamb_#.png", 1, 4 } }, masque_idle_down = { { "gfx/walker/lamb_#.png", 1, 4 } },
  offset = { 2, 2 },
}
