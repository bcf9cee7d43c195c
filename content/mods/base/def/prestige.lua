-- The base set's records of type AT_prestige (definition file 60 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- Every resident class has its weight, or the city adviser has nothing to count it by.
atom "prestige.valley" {
  monuments_atoms = { "mnc.garden" }, monuments_atoms_weights = { 3.0 },
  population_atoms = { "res.peasant", "res.citizen" }, population_atoms_weights = { 0.5, 1.5 },
  revenue_weight = 0.1, ui_bound = 1000,
}
