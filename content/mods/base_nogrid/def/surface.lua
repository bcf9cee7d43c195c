-- The surfaces of the base set without their tile outline, from this set's own pictures.
for _, short in ipairs({ "land", "sand", "water", "rock" }) do
  atom("base::surface." .. short) { masque = { { "gfx/terrain/" .. short .. ".png" } } }
end
for _, pair in ipairs({ "land_sand", "sand_water", "land_water", "land_rock" }) do
  for t = 1, 14 do
    atom("base::surface." .. pair .. "_" .. t) { masque = { { "gfx/terrain/" .. pair .. "_" .. t .. ".png" } } }
  end
end
