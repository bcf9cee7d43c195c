-- The base set's records of type AT_hero_service (definition file 11 of 62). Each record is written
--   atom "short.name" { key = value, ... }
-- and text properties as "@key", with the texts in locale/<language>.lua.

-- Sellers hand out what they carry from their market's store; the priest hands out a service.
atom "hero.service.bread" {
  employees = 2, resident = "res.peasant", portrait = "gfx/ui/portrait_baker.png",
  walker = "walker.baker", provide = "goods.bread", consumption = "goods.bread",
}
atom "hero.service.milk" {
  employees = 2, resident = "res.peasant", portrait = "gfx/ui/portrait_milkman.png",
  walker = "walker.milkman", provide = "goods.milk", consumption = "goods.milk",
}
atom "hero.service.priest" {
  employees = 3, resident = "res.citizen", portrait = "gfx/ui/portrait_priest.png",
  walker = "walker.priest", provide = "service.faith",
}
-- Hands the huts along the miller's route grain from the mill's store.
atom "hero.service.grain" {
  employees = 2, resident = "res.peasant", portrait = "gfx/ui/portrait_baker.png",
  walker = "walker.carrier", provide = "goods.wheat", consumption = "goods.wheat",
}
