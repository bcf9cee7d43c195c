-- The walkers of the base set drawn at two thirds of their size, from this set's own pictures.
for _, short in ipairs({ "carrier", "carrier_empty", "peasant_in", "peasant_out", "citizen_in", "citizen_out",
  "baker", "milkman", "priest", "caravan", "donkey" }) do
  atom("base::walker." .. short) { masque = { { "gfx/walker/" .. short .. "_#.png", 1, 8 } } }
end
