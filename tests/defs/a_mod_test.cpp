// The mod descriptor: its eight compulsory keys in order, the reports of a missing or mistyped key,
// empty texts, and the fingerprint over every value.
#include "defs/a_mod.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/z_atom_hash.h"
#include "defs_test_support.h"

using namespace defs_test;

namespace {
using Keys = std::vector<std::pair<std::string, std::string>>;

// The values are Lua source, quotes included: 'true' would be a text, while the bare true is a
// boolean. A vector of pairs keeps the keys in the order they are written to the file.
const Keys full_keys = {
    {"title", "'Green Fields'"},   {"description", "'More farms'"}, {"author", "'Ana'"},
    {"homepage", "'https://x.y'"}, {"mod_version", "'1.2'"},        {"game_version", "'1.0.9'"},
    {"platform_public", "true"},   {"platform_id", "'77'"},
};

// Each entry ends in a comma, the last one too, which a Lua table allows, so any subset of keys
// gives valid text.
std::string mod_text(const Keys& keys) {
  std::string text = "atom ('mod.info',\n{\n";
  for (const auto& [key, value] : keys) text += "\t" + key + " = " + value + ",\n";
  return text + "})\n";
}

// Changes the value in place and keeps the key's position. A key that is not in full_keys gives an
// unchanged copy.
Keys with(const std::string& key, const std::string& value) {
  Keys keys = full_keys;
  for (auto& k : keys)
    if (k.first == key) k.second = value;
  return keys;
}

Keys without(const std::string& key) {
  Keys keys;
  for (const auto& k : full_keys)
    if (k.first != key) keys.push_back(k);
  return keys;
}

// Loads a descriptor text into a registry; the record or null.
A_Mod* load(Registry& reg, const Keys& keys) {
  if (!reg.load_atom<A_Mod>(lua_file("mod", mod_text(keys)))) return nullptr;
  // The text names the record mod.info, but it is registered with an empty set name in front, as
  // ::mod.info. The cast is unchecked and relies on the load above having made an A_Mod.
  return static_cast<A_Mod*>(reg.find_atom("::mod.info"));
}
}  // namespace

TEST(A_Mod, reads_every_key_and_fingerprints_each_value) {
  Log_Capture log;
  Registry reg;
  A_Mod* mod = load(reg, full_keys);
  ASSERT_NE(mod, nullptr);
  EXPECT_EQ(mod->title_, "Green Fields");
  EXPECT_EQ(mod->description_, "More farms");
  EXPECT_EQ(mod->author_, "Ana");
  EXPECT_EQ(mod->homepage_, "https://x.y");
  EXPECT_EQ(mod->mod_version_, "1.2");
  EXPECT_EQ(mod->game_version_, "1.0.9");
  EXPECT_TRUE(mod->platform_public_);
  EXPECT_EQ(mod->platform_id_, "77");

  // The fingerprint is rebuilt by hand: the registered name, the type, then the eight values in
  // the order of full_keys. A reader that skips a value or adds another must fail here.
  Z_Atom_Hash expected;
  expected.add_string("::mod.info");
  expected.add_int(AT_mod);
  for (const char* text : {"Green Fields", "More farms", "Ana", "https://x.y", "1.2", "1.0.9"})
    expected.add_string(text);
  expected.add_bool(true);
  expected.add_string("77");
  EXPECT_EQ(mod->atom_hash(), expected.value());
  EXPECT_TRUE(reg.link_atoms());
  EXPECT_TRUE(log.errors().empty());
}

TEST(A_Mod, a_missing_or_mistyped_key_fails_the_load) {
  struct Case {
    Keys keys;
    std::string error;
  };
  // Two kinds of fault: a key left out, and a key whose Lua type is wrong, such as a quoted 'true'
  // for a boolean or a table for a text.
  const Case cases[] = {
      {without("homepage"), "Missing compulsory property [homepage] in the atom [::mod.info]."},
      {without("title"), "Missing compulsory property [title] in the atom [::mod.info]."},
      {without("platform_id"), "Missing compulsory property [platform_id] in the atom [::mod.info]."},
      {with("platform_public", "'true'"), "Wrong format of property [platform_public] in the atom [::mod.info]."},
      {with("author", "{ 'a' }"), "Wrong format of property [author] in the atom [::mod.info]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Log_Capture log;
    Registry reg;
    EXPECT_EQ(load(reg, c.keys), nullptr);
    // A record that fails to load must not stay behind in the registry.
    EXPECT_TRUE(reg.atoms_.empty());
    // The first bad key ends the load: nothing after it is reported.
    EXPECT_EQ(log.errors(), (std::vector<std::string>{c.error, "Cannot load atom [::mod.info]."}));
  }
}

TEST(A_Mod, empty_texts_are_accepted) {
  Log_Capture log;
  Registry reg;
  Keys keys;
  // An empty text is a value, so the key counts as present. The boolean key gets false, since ''
  // would be of the wrong type.
  for (const auto& k : full_keys) keys.emplace_back(k.first, k.first == "platform_public" ? "false" : "''");
  A_Mod* mod = load(reg, keys);
  ASSERT_NE(mod, nullptr);
  EXPECT_TRUE(mod->title_.empty());
  EXPECT_TRUE(mod->homepage_.empty());
  EXPECT_FALSE(mod->platform_public_);
}

TEST(A_Mod, descriptors_differing_only_in_platform_id_differ_in_fingerprint) {
  Log_Capture log;
  // Both descriptors have the same name, so each needs its own registry; the name then adds the
  // same to both fingerprints and platform_id alone differs.
  Registry first, second;
  A_Mod* a = load(first, full_keys);
  A_Mod* b = load(second, with("platform_id", "'78'"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a->atom_hash(), b->atom_hash());
}

TEST(A_Mod, a_new_descriptor_has_every_text_empty) {
  Log_Capture log;
  Registry reg;
  // Added without a file, so no key is read and the fields hold what construction gave them. The
  // name is used as given, and the lookup below has no :: either.
  ASSERT_TRUE(reg.add_atom<A_Mod>("mod.info"));
  A_Mod* mod = atom_cast<A_Mod>(reg.find_atom("mod.info"));
  ASSERT_NE(mod, nullptr);
  EXPECT_TRUE(mod->title_.empty() && mod->description_.empty() && mod->author_.empty() && mod->homepage_.empty() &&
              mod->mod_version_.empty() && mod->game_version_.empty() && mod->platform_id_.empty());
  EXPECT_FALSE(mod->platform_public_);
}
