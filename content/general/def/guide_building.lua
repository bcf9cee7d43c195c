-- Buildings the guide's steps ask for, read once at start-up (not per content set):
--   atom "guide.building.name" { building = "base::short.name", positions = { { 10, 12 } } }

-- Three huts along the road that crosses the first mission's valley (row 20), just above it, right
-- of the middle of the opening view, clear of the guide's window at the right edge of the screen.
atom "guide.building.vl1.houses" {
  building = "base::house.peasant",
  positions = { { 12, 19 }, { 14, 19 }, { 16, 19 } },
}
