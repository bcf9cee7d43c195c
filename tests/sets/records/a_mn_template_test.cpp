// Monument templates: the check of the four plan files after linking. Each refusal names the
// template and leaves the other records loaded; a hostile first string is refused without a large
// allocation.
#include "defs/a_mn_template.h"

#include <gtest/gtest.h>

#include "defs/a_mn.h"
#include "mn_kit_support.h"

using namespace mn_kit;

namespace {
// Builds a length-prefixed string whose count need not match its bytes. The count goes out low
// byte first, so 10 becomes 0A 00 00 00.
std::string raw_count(uint32_t count, const std::string& bytes) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
  return out + bytes;
}
}  // namespace

TEST(Mn_Template_Plans, refusals_name_the_template_and_leave_the_rest_loaded) {
  const std::string invalid = "Data file referenced by monument template [base::mnt.x] contains invalid data.";
  const std::string no_file = "Cannot open data file referenced by monument template [base::mnt.x].";
  struct Row {
    std::string name;
    std::string template_name;
    Plans plans;
    // "<base>" stands for the set's folder.
    std::vector<std::string> lines;
  };
  Plans third_missing = plans_of("base::mn.x");
  // The index is the rotation, so clearing entry 2 leaves out steps2.zmf while the other three
  // files are still written.
  third_missing[2].reset();
  auto with_first = [](int rotation, const std::string& bytes) {
    Plans p = plans_of("base::mn.x");
    p[static_cast<size_t>(rotation)] = bytes;
    return p;
  };
  // The monument's full name, base::mn.x, has ten characters. A count of 10 before the eight bytes
  // of "base::mn" therefore runs past the end, and 0xFFFFFFFF is -1 when read as a signed number.
  // The row with "../x" expects no open_read line, so the stem has to be refused before a file is
  // opened.
  const std::vector<Row> rows = {
      {"the file of rotation 2 missing",
       "steps",
       third_missing,
       {"[Z_Stream_Local::open_read] Cannot open file for read [<base>mn_templates/mn.x/steps2.zmf]", no_file}},
      {"a stem leaving its folder",
       "../x",
       plans_of("base::mn.x"),
       {"[monument_template_file] Name [../x] cannot be part of a file path.", no_file}},
      {"another monument's full name", "steps", with_first(0, plan_bytes("base::mn.y")), {invalid}},
      {"the short name", "steps", with_first(1, plan_bytes("mn.x")), {invalid}},
      {"the name of another set", "steps", with_first(3, plan_bytes("mod::mn.x")), {invalid}},
      {"a truncated string", "steps", with_first(0, raw_count(10, "base::mn")), {invalid}},
      {"a count of 2147483647", "steps", with_first(2, raw_count(2147483647u, "base::mn.x")), {invalid}},
      {"a negative count", "steps", with_first(0, raw_count(0xFFFFFFFFu, "base::mn.x")), {invalid}},
      {"an empty file", "steps", with_first(3, ""), {invalid}},
      {"a count cut short", "steps", with_first(0, "\x0a"), {invalid}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Kit_Load kit;
    Files files = base_kit();
    files["monument_template.lua"] =
        "atom 'mnt.x' { name = '@mnt.x', menu_parent = 'menu.mn', monument = 'mn.x', template_name = '" +
        row.template_name + "', menu_icon = 'icon.png' }\n";
    EXPECT_FALSE(kit.load_base(files, row.plans));
    std::vector<std::string> expected;
    for (std::string line : row.lines) {
      // The folder is known once this row's kit exists, so the path is filled in here, on a copy
      // of the line. 6 is the length of "<base>".
      if (const size_t at = line.find("<base>"); at != std::string::npos) line.replace(at, 6, kit.folder("base"));
      expected.push_back(line);
    }
    expected.push_back("Cannot post link atom [base::mnt.x].");
    // The whole list is compared, so an extra message, a missing one or a different order fails
    // the row.
    EXPECT_EQ(kit.errors(), expected);
    // The monument and the template itself stay, post-linked.
    auto* mn = kit.find<A_Mn>("base::mn.x");
    ASSERT_NE(mn, nullptr);
    EXPECT_TRUE(mn->linked_);
    // The kit's monument.lua gives two colours, so a third one shows that the step after linking
    // has run.
    EXPECT_EQ(mn->colors_real_.size(), 3u);
    auto* plan = kit.find<A_Mn_Template>("base::mnt.x");
    ASSERT_NE(plan, nullptr);
    // Refused plans lead to an error message and a false result from the load, but the template is
    // still marked as linked.
    EXPECT_TRUE(plan->linked_);
  }
}

TEST(Mn_Template_Plans, a_mod_template_of_a_base_monument_reads_the_mod_folder) {
  const Files mod_files = {
      {"monument_template.lua",
       "atom 'mnt.m' { name = '@t', menu_parent = 'base::menu.mn', monument = 'base::mn.x', template_name = 'alt',"
       " menu_icon = 'icon.png' }\n"},
  };
  {
    // Plans in the mod's folder under the monument's short name: accepted.
    Kit_Load kit;
    // Plans are keyed by the monument's short name and the stem, while their contents carry the
    // full name base::mn.x. The base set needs its own "steps" plans because the kit's template
    // mnt.x reads them.
    EXPECT_TRUE(kit.load({{"base", base_kit(), {{"mn.x/steps", plans_of("base::mn.x")}}},
                          {"mod", mod_files, {{"mn.x/alt", plans_of("base::mn.x")}}}}))
        << (kit.errors().empty() ? "" : kit.errors().front());
    EXPECT_EQ(kit.find<A_Mn_Template>("mod::mnt.m")->monument_, kit.find<A_Mn>("base::mn.x"));
  }
  {
    // The same plans in the base folder are not looked at.
    Kit_Load kit;
    EXPECT_FALSE(
        kit.load({{"base", base_kit(), {{"mn.x/steps", plans_of("base::mn.x")}, {"mn.x/alt", plans_of("base::mn.x")}}},
                  {"mod", mod_files, {}}}));
    // All four alt files are missing from the mod, yet one open error is expected, for alt0.
    // Reading goes in order of rotation and stops at the first file that fails.
    const std::vector<std::string> expected = {
        "[Z_Stream_Local::open_read] Cannot open file for read [" + kit.folder("mod") + "mn_templates/mn.x/alt0.zmf]",
        "Cannot open data file referenced by monument template [mod::mnt.m].", "Cannot post link atom [mod::mnt.m]."};
    EXPECT_EQ(kit.errors(), expected);
  }
}
