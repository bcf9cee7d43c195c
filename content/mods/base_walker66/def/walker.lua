-- The walkers of the base set drawn at two thirds of their size, from this set's own pictures, their
-- feet at the tile's centre as in the base set (a person 16 x 26, the donkey 21 x 16).
for _, short in ipairs({ "carrier", "carrier_empty", "peasant_in", "peasant_out", "citizen_in", "citizen_out",
  "baker", "milkman", "priest", "caravan", "donkey" }) do
  local feet = short == "donkey" and { 10, 16 } or { 8, 26 }
  atom("base::walker." .. short) {
    masque = { { "gfx/walker/" .. short .. "_#.png", 1, 8 } },
    offsets = { feet, feet, feet, feet },
  }
end
