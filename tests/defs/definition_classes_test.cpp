// The record classes behind the definition files: one per file, of the file's type, in the right
// family; a record with keys no reader takes loads, links and warns about them; the built-in
// terrain records' defaults.
#include "defs/definition_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/z_def_files.h"
#include "defs/a_build_all.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_goods_all.h"
#include "defs/a_grid.h"
#include "defs/a_menu.h"
#include "defs/a_mn.h"
#include "defs/a_prestige.h"
#include "defs/a_resident.h"
#include "defs/a_ship_all.h"
#include "defs/a_surface.h"
#include "defs_test_support.h"

using namespace defs_test;

TEST(Definition_Classes, every_definition_file_has_a_class_of_its_type) {
  Log_Capture log;
  // Factories registered by earlier tests are dropped first, so a class found below was registered
  // by the call that follows.
  clear_atom_factories();
  register_definition_classes();
  Registry reg;
  for (const Def_File& def : def_files()) {
    SCOPED_TRACE(def.file);
    Atom_Factory factory = atom_factory(def.type);
    // Must stop the test on null, since the factory is called next.
    ASSERT_NE(factory, nullptr);
    // The factory receives the type as an argument, and the record made has to report that same
    // type.
    std::unique_ptr<Z_Atom> atom = factory(&reg, "x::r", def.type);
    EXPECT_EQ(atom->atom_type(), def.type);
  }
}

TEST(Definition_Classes, families_follow_the_type_table) {
  Log_Capture log;
  Registry reg;
  struct Row {
    Z_Atom* atom;
    int32_t ancestor;
  };
  // These records live on the stack and get a pointer to the registry; declared after it, they are
  // destroyed before it.
  A_Build_Market market(&reg, "x::market", AT_build_market);
  A_Build_Shrine_Anchorage anchorage(&reg, "x::anchorage", AT_build_shrine_anchorage);
  A_Build_Field field(&reg, "x::field", AT_build_field);
  A_Build_Pasture pasture(&reg, "x::pasture", AT_build_pasture);
  A_Service service(&reg, "x::service", AT_service);
  A_Ship_Fishing fishing(&reg, "x::fishing", AT_ship_fishing);
  A_Description_Mission description(&reg, "x::description", AT_description_mission);
  // A family can be more than one step up: the market counts as a shrine and as a building. A
  // mission description belongs to the epilogue description's type.
  const Row rows[] = {
      {&market, AT_build_shrine},    {&market, AT_build_all},
      {&anchorage, AT_build_shrine}, {&field, AT_build_agro},
      {&pasture, AT_build_agro},     {&service, AT_goods_all},
      {&fishing, AT_ship_all},       {&description, AT_description_epilogue},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.atom->name());
    EXPECT_TRUE(row.atom->atom_inherits(row.ancestor));
  }
  // The checked casts agree with the class tree.
  EXPECT_EQ(atom_cast<A_Build_Shrine>(static_cast<Z_Atom*>(&market)), &market);
  // The pointer is first turned into the base type, so the cast has to find the class from the
  // record itself. A wrong family, as in the next line, throws instead of giving null.
  EXPECT_EQ(atom_cast<A_Goods_All>(static_cast<Z_Atom*>(&service)), &service);
  EXPECT_THROW(atom_cast<A_Build_Agro>(static_cast<Z_Atom*>(&market)), std::runtime_error);
}

TEST(Definition_Classes, a_record_with_keys_no_reader_takes_loads_links_and_warns) {
  Log_Capture log;
  register_definition_classes();
  const std::string folder = vm_test::make_temp_dir("prestige") + "/";
  // The keys the prestige reader takes. The second record has these alone and must cause no
  // warning.
  const std::string weights =
      "monuments_atoms = {}, monuments_atoms_weights = {}, population_atoms = {}, population_atoms_weights = {}, "
      "revenue_weight = 0, ui_bound = 1";
  put_file(folder + "def/prestige.lua",
           "atom 'c.first' { " + weights + ", entries = { 'm.one', 'm.two' }, name = '@menu.first' }\n" +
               "atom 'c.second' { " + weights + " }\n");
  Z_Def_Sources sources;
  sources.mode_paths["fix"] = folder;
  Registry reg;
  // The row is picked by its position in the table, so the type check below stops the test if the
  // table's order changes.
  const Def_File& row = def_files()[59];
  ASSERT_EQ(row.type, AT_prestige);
  EXPECT_TRUE(load_def_file_step(reg, row, {"fix"}, sources));
  ASSERT_EQ(reg.atoms_.size(), 2u);
  EXPECT_NE(dynamic_cast<A_Prestige*>(reg.find_atom("fix::c.first")), nullptr);
  EXPECT_TRUE(reg.link_atoms());
  // Keys no reader takes are not errors: loading and linking both succeed, and the log holds
  // warnings alone.
  EXPECT_TRUE(log.errors().empty());
  const auto warnings = log.lines(1);
  // Both come from the first record's two extra keys, entries and name.
  ASSERT_EQ(warnings.size(), 2u);
  for (const char* key : {"entries", "name"}) {
    // Compared as a whole line, so it has to match the logged text letter for letter. It is
    // searched for, not taken by index, which leaves the order of the two warnings open.
    const std::string line =
        std::string("[Z_Atom::post_link] Unknwon member [") + key + "] defined in atom [fix::c.first].";
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), line), warnings.end()) << line;
  }
}

// The records are constructed directly and no file is read, so the values checked are the ones
// construction sets.
TEST(Definition_Classes, built_in_terrain_and_table_ids_start_unset) {
  Log_Capture log;
  Registry reg;
  A_Grid grid(&reg, "_red_grid", AT_grid);
  EXPECT_FALSE(grid.is_water_);
  EXPECT_EQ(grid.water_power_, 0);
  EXPECT_FALSE(grid.water_repellent_);
  EXPECT_TRUE(grid.supported_subsoils_.empty());
  EXPECT_EQ(grid.surface_representant_, nullptr);

  A_Surface surface(&reg, "__empty_surface", AT_surface);
  EXPECT_EQ(surface.grid_, nullptr);
  EXPECT_EQ(surface.masque_, 0);
  EXPECT_EQ(surface.transition_grid_, nullptr);
  // Unset is -1 here, as for the table ids of goods and residents below, while masque_ starts at
  // 0.
  EXPECT_EQ(surface.transition_type_, -1);
  EXPECT_TRUE(surface.grass_.empty());
  EXPECT_EQ(surface.average_color_.a, 0.0f);

  A_Goods goods(&reg, "x::wheat", AT_goods);
  EXPECT_EQ(goods.id(), -1);
  EXPECT_EQ(goods.icon_shadow_, 0);
  EXPECT_TRUE(goods.storage_textures_.empty());
  A_Resident resident(&reg, "x::people", AT_resident);
  EXPECT_EQ(resident.id(), -1);

  A_Mn mn(&reg, "x::mn", AT_mn);
  EXPECT_TRUE(mn.monument_dependencies_.empty());
}

// A pump's reach along a channel: its water over a piece's cost, the piece that uses up the last
// water still flowing; a channel that costs nothing has no end.
TEST(Definition_Classes, a_pumps_reach_counts_the_pieces_its_water_pays_for) {
  Log_Capture log;
  Registry reg;
  A_Build_Irrig_Pump pump(&reg, "x::pump", AT_build_irrig_pump);
  A_Build_Irrig channel(&reg, "x::channel", AT_build_irrig);
  struct Case {
    int32_t production;
    int32_t consumption;
    int32_t reach;
  };
  // The division rounds up: with 10 over 3, three pieces use 9 and the fourth takes the last 1, so
  // the reach is 4, while 9 over 3 comes out even at 3. With no water the first piece still
  // counts, giving 1 and not 0. A consumption of 0 returns 0, which here stands for a channel
  // without an end, not for no reach.
  const Case cases[] = {{8, 1, 8}, {10, 3, 4}, {9, 3, 3}, {0, 1, 1}, {5, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.production) + " over " + std::to_string(c.consumption));
    // The same two records serve all cases, so both fields must be set before each call; the reach
    // has to follow their current values.
    pump.water_production_ = c.production;
    channel.water_consumption_ = c.consumption;
    EXPECT_EQ(pump.channel_reach(channel), c.reach);
  }
}
