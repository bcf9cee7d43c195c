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
