-- The base set's records of type AT_surface (definition file 40 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- A plain surface per grid, then for each pair of grids that meet the 14 transitions: the bits of
-- the transition type name the corners (1 top, 2 right, 4 bottom, 8 left) taken by the first grid,
-- the surface's own; the second grid takes the others.
atom "surface.land" {
  grid = "grid.land", masque = { { "gfx/terrain/land.png" } },
  grass = { "grass.meadow" }, grass_ending = { "grass.meadow" },
}
atom "surface.sand" { grid = "grid.sand", masque = { { "gfx/terrain/sand.png" } } }
atom "surface.water" { grid = "grid.water", masque = { { "gfx/terrain/water.png" } } }
atom "surface.rock" { grid = "grid.rock", masque = { { "gfx/terrain/rock.png" } } }
atom "surface.spring" { grid = "grid.spring", masque = { { "gfx/terrain/spring.png" } } }

for _, pair in ipairs({
  { "land", "sand" }, { "sand", "water" }, { "land", "water" }, { "land", "rock" }, { "land", "spring" },
}) do
  for t = 1, 14 do
    atom("surface." .. pair[1] .. "_" .. pair[2] .. "_" .. t) {
      grid = "grid." .. pair[1], transition_grid = "grid." .. pair[2], transition_type = t,
      masque = { { "gfx/terrain/" .. pair[1] .. "_" .. pair[2] .. "_" .. t .. ".png" } },
    }
  end
end
