// Monuments: the set of construction-kit records a monument depends on, and the fingerprints of the
// kit's records against CRC-32 values computed here from the bytes they must cover.
#include "defs/a_mn.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "mn_kit_support.h"

using namespace mn_kit;

namespace {
// A plain bitwise CRC-32 (reflected 0xEDB88320), independent of the game's table.
uint32_t crc32(const std::string& bytes) {
  // The register starts with all bits set and is inverted at the end, as the standard CRC-32
  // requires. Leaving out either step would change the values compared below.
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    // 0u - (crc & 1u) is a mask: all ones when the lowest bit is set, zero otherwise. The
    // polynomial is thus mixed in without a branch, just when a one is shifted out.
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}
// Gives the four bytes of the value, lowest first, so 47 becomes 2F 00 00 00. The braces build the
// string from single characters and therefore keep zero bytes, which a C string would end at.
std::string le32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
          static_cast<char>((u >> 24) & 0xFF)};
}

// The fingerprint of one record after loading the kit with a file replaced or extended.
uint32_t hash_of(const std::string& atom, const Files& files, const Plans& plans = plans_of("base::mn.x")) {
  Kit_Load kit;
  // Plans exist for the stems "steps" and "other" and for mn.y, so the rows that redirect the
  // template to another stem or monument still find matching files. The plans under mn.y must name
  // that monument, hence their own contents.
  kit.load({{"base", files, {{"mn.x/steps", plans}, {"mn.x/other", plans}, {"mn.y/steps", plans_of("base::mn.y")}}}});
  Z_Atom* a = kit.atom(atom);
  EXPECT_NE(a, nullptr) << atom;
  // A missing record has already failed the expectation above; the 0 just lets the caller go on.
  // An ASSERT cannot be used here because gtest allows it only in functions that return void.
  return a ? a->atom_hash() : 0;
}

// The base kit with one text of a file replaced.
Files replaced(const std::string& file, const std::string& from, const std::string& to) {
  Files f = base_kit();
  // The first match alone is replaced, so a text that occurs in several records must be made long
  // enough to pick the right one.
  const size_t at = f[file].find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // Without a match the files come back unchanged. The failed expectation keeps a row that expects
  // no change from passing on an edit that did not happen.
  if (at != std::string::npos) f[file].replace(at, from.size(), to);
  return f;
}
}  // namespace

TEST(Mn_Dependencies, the_kit_records_a_monument_reaches_in_load_order) {
  Kit_Load kit;
  ASSERT_TRUE(kit.load_base()) << (kit.errors().empty() ? "" : kit.errors().front());
  auto* mn = kit.find<A_Mn>("base::mn.x");
  // The gathering demands an empty list, so this call also relies on load_base not having gathered
  // before it.
  mn->collect_dependencies();

  // Everything of the kit but the template, and none of the menu, store, spread or goods records.
  std::vector<std::string> expected_names = {
      "base::mn.x",        "base::mnc.small",   "base::mnf.one",   "base::mnf.two",   "base::mnp.big",
      "base::mnd.flag",    "base::mnd.lamp",    "base::mnpp.tile", "base::mng.size1", "base::mng.size2",
      "base::mng.variant", "base::mng.special", "base::mng.detail"};
  for (int i = 1; i <= 5; ++i) expected_names.push_back("base::mnp.f" + std::to_string(i));
  for (int i = 0; i < 6; ++i) expected_names.push_back("base::mnpp." + std::to_string(i));
  std::vector<Z_Atom*> expected;
  // Walking the registry puts the expected records in load order, whatever the order of the names
  // above. Equality with the gathered list then checks the order as well as the members.
  for (const auto& atom : kit.data().atom_system_.atoms_)
    if (std::find(expected_names.begin(), expected_names.end(), atom->name()) != expected_names.end())
      expected.push_back(atom.get());
  // The 13 names listed, five more pieces and six more parts make 24. A name that matches no
  // record would shorten the list and is caught here.
  ASSERT_EQ(expected.size(), expected_names.size());
  EXPECT_EQ(std::vector<Z_Atom*>(mn->monument_dependencies_.begin(), mn->monument_dependencies_.end()), expected);

  // A second gathering is a programming error.
  try {
    mn->collect_dependencies();
    ADD_FAILURE() << "no failed check";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("code: monument_dependencies_.empty()"), std::string::npos) << e.what();
  }
}

TEST(Mn_Dependencies, the_content_load_gathers_each_monument_once) {
  // Game_Data::load_mode gathers after a clean load; a monument reaching only itself and its
  // category shows the walk stops at records of other kinds.
  Kit_Load kit;
  Files f = base_kit();
  f["monument.lua"] +=
      "atom 'mn.y' { name = '@m', menu_parent = 'menu.mn', warehouse = 'store', menu_icon = 'icon.png',\n"
      "  finished_image = 'finished.png', finished_name = '@a', finished_text = '@b', category = 'mnc.small',\n"
      "  floors = {}, specials = {}, details = {}, construction_masque = { { 'ground.png' } },\n"
      "  dust_masque = { { 'ground.png' } } }\n";
  ASSERT_TRUE(kit.load_base(f)) << (kit.errors().empty() ? "" : kit.errors().front());
  auto* y = kit.find<A_Mn>("base::mn.y");
  y->collect_dependencies();
  std::vector<std::string> names;
  for (Z_Atom* a : y->monument_dependencies_) names.push_back(a->name());
  // With floors, specials and details empty, no piece, part or detail is reached. The group
  // mng.special is on the list although none of mn.y's own keys names it.
  EXPECT_EQ(names, (std::vector<std::string>{"base::mn.y", "base::mng.special", "base::mnc.small"}));
}

TEST(Mn_Fingerprints, equal_crc32_of_the_bytes_they_cover) {
  // Name, type id 47, the qualified price goods, the amount and the type's position.
  const std::string bytes = std::string("base::mng.size1") + le32(47) + "base::goods.stone" + le32(2) + le32(0);
  // Checks the local CRC against the constant first. If this passes and the next expectation
  // fails, the difference lies in the record's fingerprint and not in the reference. The strings
  // are joined without lengths or terminators, 15 + 4 + 17 + 4 + 4 = 44 bytes.
  EXPECT_EQ(crc32(bytes), 0xD31A0DF6u);
  const uint32_t group = hash_of("base::mng.size1", base_kit());
  EXPECT_EQ(group, 0xD31A0DF6u);

  struct Row {
    const char* name;
    const char* atom;
    Files files;
    bool changes;
  };
  // The flag says whether the edit must change the fingerprint. Swapping the two floors changes
  // it, so their order counts and not just the set. The long text of the group icon row ends at
  // atom 'mng.size2' to pin the match to the record before it.
  const Row rows[] = {
      {"group name", "base::mng.size1", replaced("monument_group.lua", "'@g.size1'", "'@g.other'"), false},
      {"group icon", "base::mng.size1",
       replaced("monument_group.lua",
                "icon = 'icon.png', part_price_goods = { 'goods.stone' },\n  part_price_amount = { 2 }, type = "
                "'floor_size' }\natom 'mng.size2'",
                "icon = 'finished.png', part_price_goods = { 'goods.stone' },\n  part_price_amount = { 2 }, type = "
                "'floor_size' }\natom 'mng.size2'"),
       false},
      {"group amount", "base::mng.size1",
       replaced("monument_group.lua", "part_price_amount = { 2 }", "part_price_amount = { 5 }"), true},
      {"monument name", "base::mn.x", replaced("monument.lua", "'@mn.x'", "'@mn.y'"), false},
      {"monument finished texts", "base::mn.x",
       replaced("monument.lua", "finished_name = '@mn.x.done',\n  finished_text = '@mn.x.text'",
                "finished_name = '@a',\n  finished_text = '@b'"),
       false},
      {"monument masques", "base::mn.x", replaced("monument.lua", "{ { 'dust_#.png', 3 } }", "{ { 'ground.png' } }"),
       false},
      {"monument colours", "base::mn.x",
       replaced("monument.lua", "colors_real = { '#ff0000', '#00ff00' }", "colors_real = { '#0000ff', '#00ff00' }"),
       false},
      {"monument size table", "base::mn.x",
       replaced("monument.lua", "allowed_size2height_values = { 1, 2 }", "allowed_size2height_values = { 3, 2 }"),
       false},
      {"monument floor order", "base::mn.x",
       replaced("monument.lua", "floors = { 'mnf.one', 'mnf.two' }", "floors = { 'mnf.two', 'mnf.one' }"), true},
      {"monument floors", "base::mn.x",
       replaced("monument.lua", "floors = { 'mnf.one', 'mnf.two' }", "floors = { 'mnf.one' }"), true},
      {"monument minimap colour", "base::mn.x", replaced("monument.lua", "'#102030'", "'#102031'"), true},
      {"template name", "base::mnt.x", replaced("monument_template.lua", "'@mnt.x'", "'@mnt.y'"), false},
      {"template menu icon", "base::mnt.x",
       replaced("monument_template.lua", "menu_icon = 'icon.png'", "menu_icon = 'finished.png'"), false},
      {"template file stem", "base::mnt.x", replaced("monument_template.lua", "'steps'", "'other'"), true},
      {"template menu parent", "base::mnt.x",
       replaced("monument_template.lua", "menu_parent = 'menu.mn'", "menu_parent = 'base::menu.other'"), true},
      {"template monument", "base::mnt.x", replaced("monument_template.lua", "monument = 'mn.x'", "monument = 'mn.y'"),
       true},
      {"piece part detail slots", "base::mnpp.tile",
       replaced("monument_piece_part.lua", "detail_uppers = { true }", "detail_uppers = { false }"), false},
  };
  const uint32_t mn = hash_of("base::mn.x", base_kit());
  const uint32_t plan = hash_of("base::mnt.x", base_kit());
  const uint32_t part = hash_of("base::mnpp.tile", base_kit());
  // The name and the type id 45 are all that is covered here, which is why the detail slots in the
  // last row leave the value alone.
  EXPECT_EQ(part, crc32(std::string("base::mnpp.tile") + le32(45)));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string atom = row.atom;
    // A row for a fifth record would fall through to the value of mnpp.tile, so a new atom needs
    // its own branch here.
    const uint32_t before = atom == "base::mng.size1" ? group
                            : atom == "base::mn.x"    ? mn
                            : atom == "base::mnt.x"   ? plan
                                                      : part;
    Files files = row.files;
    // The extra menu and monument give the redirected template rows something to link to. The
    // values to compare with were taken without them, so the unchanged rows also show that
    // unrelated records leave a fingerprint alone.
    files["menu.lua"] +=
        "atom 'menu.other' { name = '@menu', icon_default = 'icon.png', icon_hover = 'icon.png',"
        " icon_active = 'icon.png' }\n";
    files["monument.lua"] +=
        "atom 'mn.y' { name = '@m', menu_parent = 'menu.mn', warehouse = 'store', menu_icon = 'icon.png',\n"
        "  finished_image = 'finished.png', finished_name = '@a', finished_text = '@b', category = 'mnc.small',\n"
        "  floors = {}, specials = {}, details = {}, construction_masque = { { 'ground.png' } },\n"
        "  dust_masque = { { 'ground.png' } } }\n";
    EXPECT_EQ(hash_of(row.atom, files) != before, row.changes);
  }
}
