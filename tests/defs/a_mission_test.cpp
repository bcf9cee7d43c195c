// Missions and campaigns as far as the application reads them: a mission's description, terrain
// content sets and map-file set, its campaign, and a template's monument and plan name, read from
// definition files and linked.
#include "defs/a_mission.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/z_def_files.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_mn.h"
#include "defs/a_mn_template.h"
#include "defs/definition_classes.h"
#include "defs_test_support.h"
#include "mn_kit_support.h"

using namespace defs_test;

namespace {
// Loads the files of one content set named "fix" in definition-file order, then links.
bool load_set(Registry& reg, const std::vector<std::pair<std::string, std::string>>& files) {
  register_definition_classes();
  const std::string folder = vm_test::make_temp_dir("fix") + "/";
  for (const auto& [file, text] : files) put_file(folder + "def/" + file, text);
  Z_Def_Sources sources;
  sources.mode_paths["fix"] = folder;
  bool ok = true;
  for (const Def_File& row : def_files()) ok = load_def_file_step(reg, row, {"fix"}, sources) && ok;
  return reg.link_atoms() && ok;
}
}  // namespace

TEST(Mission_Fields, read_linked_and_found_in_their_campaign) {
  // The missions sit beside a whole monument kit, whose template the application reads too.
  mn_kit::Files files = mn_kit::base_kit();
  files["description_mission.lua"] = "atom 'm1.text' {}\natom 'm3.text' {}\n";
  files["mission.lua"] =
      "atom 'm1' { description = 'm1.text', base_mods = { 'base', 'fix' } }\n"
      "atom 'm2' { description = 'fix::m1.text', base_mods = {}, map_mod_override = 'maps' }\n"
      "atom 'm3' { description = 'm3.text', base_mods = { 'base' } }\n";
  files["campaign.lua"] =
      "atom 'first' { missions = { 'm2', 'm1', 'm2' } }\n"
      "atom 'second' { missions = { 'm1' } }\n";
  mn_kit::Kit_Load kit;
  ASSERT_TRUE(kit.load({{"fix", files, {{"mn.x/steps", mn_kit::plans_of("fix::mn.x")}}}}))
      << (kit.errors().empty() ? "" : kit.errors().front());
  auto* m1 = kit.find<A_Mission>("fix::m1");
  auto* m2 = kit.find<A_Mission>("fix::m2");
  auto* m3 = kit.find<A_Mission>("fix::m3");
  ASSERT_TRUE(m1 && m2 && m3);
  EXPECT_EQ(m1->description_, kit.atom("fix::m1.text"));
  EXPECT_EQ(m2->description_, m1->description_);
  EXPECT_EQ(m1->base_mods_, (std::vector<std::string>{"base", "fix"}));
  EXPECT_TRUE(m1->map_mod_override_.empty());
  EXPECT_EQ(m2->map_mod_override_, "maps");
  EXPECT_TRUE(m1->links_.count(m1->description_));

  // A mission belongs to the first campaign loaded that lists it; a listed twice stays twice.
  auto* first = kit.find<A_Campaign>("fix::first");
  EXPECT_EQ(first->missions_, (std::vector<A_Mission*>{m2, m1, m2}));
  EXPECT_EQ(m1->campaign(), first);
  EXPECT_EQ(m2->campaign(), first);
  EXPECT_EQ(m3->campaign(), nullptr);

  auto* plan = kit.find<A_Mn_Template>("fix::mnt.x");
  EXPECT_EQ(plan->monument_, kit.atom("fix::mn.x"));
  EXPECT_EQ(plan->template_name_, "steps");
}

TEST(Mission_Fields, missing_and_wrong_references_are_reported) {
  struct Case {
    const char* file;
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"mission.lua", "atom 'm' { base_mods = {} }\n",
       "Missing compulsory property [description] in the atom [fix::m]."},
      {"mission.lua", "atom 'm' { description = 'x' }\n",
       "Missing compulsory property [base_mods] in the atom [fix::m]."},
      {"mission.lua", "atom 'm' { description = 'x', base_mods = 3 }\n",
       "Wrong format of property [base_mods] in the atom [fix::m]."},
      {"campaign.lua", "atom 'c' { }\n", "Missing compulsory property [missions] in the atom [fix::c]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Log_Capture log;
    Registry reg;
    EXPECT_FALSE(load_set(reg, {{c.file, c.text}}));
    const auto errors = log.errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << (errors.empty() ? "" : errors[0]);
  }
  // A description that is not a mission's is a wrong type at linking.
  Log_Capture log;
  Registry reg;
  EXPECT_FALSE(load_set(reg, {{"description_epilogue.lua", "atom 'end' {}\n"},
                              {"mission.lua", "atom 'm' { description = 'end', base_mods = {} }\n"}}));
  EXPECT_FALSE(log.errors().empty());
}
