-- The base set's records of type AT_resident (definition file 3 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

atom "res.peasant" {
  name = "@res.peasant",
  icon = "gfx/ui/res_peasant.png",
  incoming = "walker.peasant_in",
  leaving = "walker.peasant_out",
}
atom "res.citizen" {
  name = "@res.citizen",
  icon = "gfx/ui/res_citizen.png",
  incoming = "walker.citizen_in",
  leaving = "walker.citizen_out",
}
