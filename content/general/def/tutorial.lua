-- Tutorial pages, read once at start-up: a title and headings as keys of the language's dynamic
-- texts, pictures from resources/tutorial/, and the mission (counted from 1) that first shows them.
--   atom "tutorial.name" { name = "dynamic.key", data = { { "h1", "key" }, { "im", "picture.png" } },
--                          first_appearance = 1 }

atom "tutorial.welcome" {
  name = "tutorial.welcome.title",
  data = { { "h1", "tutorial.welcome.h1" }, { "im", "welcome.png" }, { "h3", "tutorial.welcome.text" } },
  first_appearance = 1,
}
atom "tutorial.food" {
  name = "tutorial.food.title",
  data = { { "h1", "tutorial.food.h1" }, { "im", "food.png" }, { "h3", "tutorial.food.text" } },
  first_appearance = 2,
}
atom "tutorial.growth" {
  name = "tutorial.growth.title",
  data = { { "h1", "tutorial.growth.h1" }, { "im", "growth.png" }, { "h2", "tutorial.growth.h2" },
    { "h3", "tutorial.growth.text" } },
  first_appearance = 3,
}

-- Pages that come up when their trigger happens in their mission: a shrine or warehouse built, a
-- job of that kind set into a shrine.
atom "tutorial.shrines" {
  name = "tutorial.shrines.title",
  data = { { "h1", "tutorial.shrines.h1" }, { "h3", "tutorial.shrines.text" } },
  first_appearance = 1,
  appearance_condition = "shrine",
}
atom "tutorial.storage" {
  name = "tutorial.storage.title",
  data = { { "h1", "tutorial.storage.h1" }, { "h3", "tutorial.storage.text" } },
  first_appearance = 1,
  appearance_condition = "warehouse",
}
atom "tutorial.farming" {
  name = "tutorial.farming.title",
  data = { { "h1", "tutorial.farming.h1" }, { "h3", "tutorial.farming.text" } },
  first_appearance = 2,
  appearance_condition = "farmer",
}
atom "tutorial.herding" {
  name = "tutorial.herding.title",
  data = { { "h1", "tutorial.herding.h1" }, { "h3", "tutorial.herding.text" } },
  first_appearance = 2,
  appearance_condition = "shepherd",
}
atom "tutorial.crafts" {
  name = "tutorial.crafts.title",
  data = { { "h1", "tutorial.crafts.h1" }, { "h3", "tutorial.crafts.text" } },
  first_appearance = 3,
  appearance_condition = "production",
}
atom "tutorial.carriers" {
  name = "tutorial.carriers.title",
  data = { { "h1", "tutorial.carriers.h1" }, { "h3", "tutorial.carriers.text" } },
  first_appearance = 3,
  appearance_condition = "transport",
}
atom "tutorial.trade" {
  name = "tutorial.trade.title",
  data = { { "h1", "tutorial.trade.h1" }, { "h3", "tutorial.trade.text" } },
  first_appearance = 4,
}
atom "tutorial.monuments" {
  name = "tutorial.monuments.title",
  data = { { "h1", "tutorial.monuments.h1" }, { "h3", "tutorial.monuments.text" } },
  first_appearance = 5,
}
