// The installation's own content, loaded as the game loads it: every kind of definition has
// records and the variant sets replace the pictures they are chosen for. Needs an X display (the
// test script runs under Xvfb) and the generated data folder.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/z_var.h"
#include "data/z_def_files.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_grid.h"
#include "defs/a_guide.h"
#include "defs/a_hero_all.h"
#include "defs/a_mission.h"
#include "defs/a_mn.h"
#include "defs/a_mn_template.h"
#include "defs/a_surface.h"
#include "defs/a_tutorial.h"
#include "defs/a_walker.h"
#include "mod_test_support.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "support/gl_driver.h"

namespace {

class Base_Content : public mod_test::Content_On_Display {
 protected:
  void settings_back() override {
    for (Z_Var* v : {&v_ui_scale, &v_walker_size, &v_no_grid, &v_no_carpet}) v->set(v->default_value_);
  }
  Z_Atom_System& reg() { return data().atom_system_; }
  // Start-up and the rules content load, both without an error line.
  void load() {
    ASSERT_TRUE(data().init()) << ::testing::PrintToString(errors());
    ASSERT_TRUE(data().load_mods()) << ::testing::PrintToString(errors());
    ASSERT_FALSE(data().mods_skipped_);
    EXPECT_EQ(errors(), std::vector<std::string>{});
  }
  // The file of the first picture of a sprite.
  std::string first_picture(int32_t masque) {
    const Mode_Masque& sprite = data().masques_.at(static_cast<size_t>(masque));
    const int32_t first = data().masque_vars_.at(static_cast<size_t>(sprite.vars.front())).first;
    return data().mode_zoom_meta_.at(static_cast<size_t>(first)).name;
  }
  template <class T>
  T* find(const std::string& name) {
    return atom_cast<T>(reg().find_atom(name));
  }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(Base_Content, every_definition_file_holds_records_and_every_guide_and_tutorial_page_loads) {
  load();
  std::map<int32_t, int> per_type;
  for (const auto& atom : reg().atoms_) ++per_type[atom->atom_type()];
  for (const Def_File& row : def_files()) EXPECT_GT(per_type[row.type], 0) << row.file;
  // The first three missions of the campaign have their guides.
  const int campaign[] = {1, 2, 3};
  for (int n : campaign) EXPECT_NE(reg().find_atom("::guide.mission.vl." + std::to_string(n)), nullptr) << n;
  // The first mission's building page asks for a building of the base set at places on its 40 x 40
  // map.
  const auto* first = static_cast<const A_Guide*>(reg().find_atom("::guide.mission.vl.1"));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->guide_buildings_.size(), 1u);
  EXPECT_NE(reg().find_atom(first->guide_buildings_[0]->building_), nullptr);
  for (Z_Point p : first->guide_buildings_[0]->positions_) EXPECT_TRUE(p.x >= 1 && p.x < 39 && p.y >= 2 && p.y < 38);
  // Every guide ends on a page that waits for the mission's objectives, with the exit button for a
  // player who leaves it before: no guide holds a won mission back, nor leaves an empty window.
  // A page that asks for a building names a kind of the base set.
  for (int n : campaign) {
    const auto* g = static_cast<const A_Guide*>(reg().find_atom("::guide.mission.vl." + std::to_string(n)));
    ASSERT_NE(g, nullptr);
    ASSERT_FALSE(g->steps_.empty());
    const auto& last = g->steps_.back();
    EXPECT_EQ(last.back(), (std::pair<std::string, std::string>{"co", "objectives"})) << n;
    EXPECT_NE(std::find(last.begin(), last.end(), std::pair<std::string, std::string>{"co", "exit"}), last.end()) << n;
    for (const auto& page : g->steps_)
      if (!page.empty() && page.back().second.rfind("place ", 0) == 0)
        EXPECT_NE(reg().find_atom(page.back().second.substr(6)), nullptr) << page.back().second;
  }
  std::vector<int32_t> appearances;
  for (const auto& atom : reg().atoms_)
    if (atom->atom_type() == AT_tutorial)
      appearances.push_back(static_cast<A_Tutorial*>(atom.get())->first_appearance_);
  EXPECT_EQ(appearances, (std::vector<int32_t>{1, 2, 3, 1, 1, 2, 2, 3, 3, 4, 5}));
  // The names the program looks for.
  for (const char* name :
       {"base::goods.wheat", "base::goods.bread", "base::goods.milk", "base::hero.service.bread",
        "base::hero.service.milk", "base::mn.garden", "base::mission.vl.1", "base::mission.vl.2", "base::mission.vl.3"})
    EXPECT_NE(reg().find_atom(name), nullptr) << name;
}

// The bread guide's page of the mill tells where the mill's wheat comes from and who is served
// first when the mill and the bakeries wait for it, and the records make it true: the mill starts
// without a carrier, may hire one, and works ahead of the bakeries.
TEST_F(Base_Content, the_bread_guide_tells_who_is_served_wheat_first_as_the_mill_and_bakery_records_do) {
  load();
  const auto* guide = find<A_Guide>("::guide.mission.vl.2");
  ASSERT_NE(guide, nullptr);
  std::string mill_page;
  for (const auto& page : guide->steps_)
    if (!page.empty() && page.back().second == "place base::decor.flowers")
      for (const auto& [element, text] : page)
        if (element == "tx") mill_page += text + "\n";
  EXPECT_TRUE(contains(mill_page, "own carrier")) << mill_page;
  EXPECT_TRUE(contains(mill_page, "the mill's is served first")) << mill_page;
  EXPECT_TRUE(contains(mill_page, "A mill without a carrier gets no wheat")) << mill_page;

  const auto* mill = find<A_Build_Shrine>("base::shrine.mill");
  const auto* bakery = find<A_Build_Shrine>("base::shrine.bakery");
  const auto* carrier = find<A_Hero_All>("base::hero.transport.carrier");
  ASSERT_TRUE(mill && bakery && carrier);
  EXPECT_LT(mill->employment_index_, bakery->employment_index_);
  EXPECT_NE(std::find(mill->allowed_heroes_.begin(), mill->allowed_heroes_.end(), carrier),
            mill->allowed_heroes_.end());
  EXPECT_EQ(std::find(mill->initial_heroes_.begin(), mill->initial_heroes_.end(), carrier),
            mill->initial_heroes_.end());
}

// Every kind a build menu offers (buildings, monuments and monument plans) shows its name on its
// card and in its window: a text of the locale, not empty and not its bare key.
TEST_F(Base_Content, every_build_card_kind_has_its_name_text) {
  load();
  int cards = 0;
  for (const auto& atom : reg().atoms_) {
    const A_Menu* menu = nullptr;
    if (atom->atom_inherits(AT_build_all))
      menu = atom_cast<A_Build_All>(atom.get())->menu_parent_;
    else if (atom->atom_inherits(AT_mn))
      menu = atom_cast<A_Mn>(atom.get())->menu_parent_;
    else if (atom->atom_inherits(AT_mn_template))
      menu = atom_cast<A_Mn_Template>(atom.get())->menu_parent_;
    if (!menu) continue;
    ++cards;
    const std::string& name = atom->name();
    const std::string bare_key = name.substr(name.find("::") == std::string::npos ? 0 : name.find("::") + 2);
    const std::string shown = atom->display_name();
    EXPECT_FALSE(shown.empty()) << name;
    EXPECT_NE(shown, bare_key) << name;
  }
  EXPECT_GT(cards, 0);
  EXPECT_EQ(reg().find_atom("base::mn.garden")->display_name(), "Walled garden");
  EXPECT_EQ(reg().find_atom("base::mnt.garden")->display_name(), "Garden plan");
}

// Each ground between two kinds shows a kind at the corners the surface gives it: its own kind at
// the corners its transition type names, the other kind at the rest. A tile of a shore shows water
// on its side toward the water.
TEST_F(Base_Content, every_ground_between_two_kinds_shows_each_at_its_own_corners) {
  load();
  std::map<const A_Grid*, ALLEGRO_BITMAP*> plain;
  std::vector<std::pair<A_Surface*, ALLEGRO_BITMAP*>> mixed;
  for (const auto& atom : reg().atoms_) {
    if (atom->atom_type() != AT_surface || atom->name().rfind("base::surface.", 0) != 0) continue;
    auto* surface = atom_cast<A_Surface>(atom.get());
    ALLEGRO_BITMAP* picture = al_load_bitmap(first_picture(surface->masque_).c_str());
    ASSERT_NE(picture, nullptr) << first_picture(surface->masque_);
    if (surface->transition_grid_)
      mixed.emplace_back(surface, picture);
    else if (surface->grid_ && !plain.count(surface->grid_))
      plain[surface->grid_] = picture;
    else
      al_destroy_bitmap(picture);
  }
  ASSERT_GE(mixed.size(), 14u);
  const auto distance = [](ALLEGRO_COLOR a, ALLEGRO_COLOR b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  };
  for (const auto& [surface, picture] : mixed) {
    SCOPED_TRACE(surface->name());
    ALLEGRO_BITMAP* own = plain[surface->grid_];
    ALLEGRO_BITMAP* other = plain[surface->transition_grid_];
    ASSERT_TRUE(own && other);
    const float w = float(al_get_bitmap_width(picture)), h = float(al_get_bitmap_height(picture));
    // Corners 1 top, 2 right, 4 bottom, 8 left; a point most of the way from the middle to each.
    const float cx[4] = {w / 2, w, w / 2, 0}, cy[4] = {0, h / 2, h, h / 2};
    for (int c = 0; c < 4; ++c) {
      const int x = int(w / 2 + 0.7f * (cx[c] - w / 2)), y = int(h / 2 + 0.7f * (cy[c] - h / 2));
      const ALLEGRO_COLOR shown = al_get_pixel(picture, x, y);
      const bool owns = (surface->transition_type_ >> c) & 1;
      const float to_own = distance(shown, al_get_pixel(own, x, y));
      const float to_other = distance(shown, al_get_pixel(other, x, y));
      EXPECT_LT(owns ? to_own : to_other, owns ? to_other : to_own)
          << "corner " << c << " shows " << (owns ? surface->transition_grid_ : surface->grid_)->name();
    }
  }
  for (const auto& [surface, picture] : mixed) al_destroy_bitmap(picture);
  for (const auto& [grid, picture] : plain) al_destroy_bitmap(picture);
}

TEST_F(Base_Content, variant_sets_replace_the_pictures_they_are_chosen_for) {
  struct Case {
    const char* name;
    const char* walker_size;
    const char* no_grid;
    const char* no_carpet;
    const char* walker_set;
    const char* surface_set;
    const char* building_set;
  };
  const Case cases[] = {
      {"default", "small", "0", "0", "/mods/base_walker66/", "/mods/base/", "/mods/base/"},
      {"big walkers", "big", "0", "0", "/mods/base/", "/mods/base/", "/mods/base/"},
      {"no grid", "small", "1", "0", "/mods/base_walker66/", "/mods/base_nogrid/", "/mods/base/"},
      {"no carpet", "big", "0", "1", "/mods/base/", "/mods/base/", "/mods/base_nocarpet/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    v_walker_size.set(c.walker_size);
    v_no_grid.set(c.no_grid);
    v_no_carpet.set(c.no_carpet);
    load();
    auto* walker = find<A_Walker>("base::walker.baker");
    auto* surface = find<A_Surface>("base::surface.land_water_5");
    auto* building = find<A_Build_All>("base::shrine.bakery");
    ASSERT_TRUE(walker && surface && building);
    EXPECT_TRUE(contains(first_picture(walker->masque_), c.walker_set)) << first_picture(walker->masque_);
    EXPECT_TRUE(contains(first_picture(surface->masque_), c.surface_set)) << first_picture(surface->masque_);
    EXPECT_TRUE(contains(first_picture(building->masque(0)), c.building_set)) << first_picture(building->masque(0));
  }
}

// A mod that points a base record at a picture it does not have is skipped as a whole, and the
// base set loads again without it.
TEST_F(Base_Content, a_mod_breaking_a_base_record_is_skipped) {
  const std::string mod = disk_.user_mod("bad", mod_test::mod_lua("bad"));
  mod_test::put_file(mod + "def/goods_goods.lua", "atom 'base::goods.wheat' { icon = 'nowhere.png' }\n");
  v_active_mods.value_ = ",local:bad,";
  ASSERT_TRUE(data().init());
  disk_.console_.clear();
  EXPECT_TRUE(data().load_mods());
  EXPECT_TRUE(data().mods_skipped_);
  const auto all = errors();
  const auto skip = std::find(all.begin(), all.end(), "--- Active mods contains errors. Skipping mods.");
  ASSERT_NE(skip, all.end()) << ::testing::PrintToString(all);
  EXPECT_NE(
      std::find(all.begin(), skip, "[Game_Data::meta_mode_flat_texture] Cannot meta texture: [" + mod + "nowhere.png]"),
      skip)
      << ::testing::PrintToString(all);
  // Nothing after the retry's start is an error, and the wheat shows its own icon again.
  EXPECT_EQ(std::vector<std::string>(skip + 2, all.end()), std::vector<std::string>{});
  auto* wheat = find<A_Goods>("base::goods.wheat");
  ASSERT_NE(wheat, nullptr);
  EXPECT_TRUE(
      contains(data().mode_flat_meta_.at(static_cast<size_t>(wheat->icon_)).name, "/mods/base/gfx/goods/wheat.png"))
      << data().mode_flat_meta_.at(static_cast<size_t>(wheat->icon_)).name;
}

}  // namespace
