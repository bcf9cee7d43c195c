// The mod manager: finding mods, the normalised v_active_mods and its refusals, the pending list,
// the descriptor written by mod_init and mod_update, hostile names and descriptors, and uploads on a
// platform without a workshop.
#include "sets/mod_manager.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/build_constants.h"
#include "core/z_var.h"
#include "defs/a_mod.h"
#include "mod_test_support.h"

using namespace mod_test;

namespace {
// Writes each entry as type:name, the spelling v_active_mods uses, so one comparison checks type,
// name and order. Folder, index and atom are left out and need checks of their own.
std::vector<std::string> names(const std::vector<Mod_Entry>& list) {
  std::vector<std::string> out;
  for (const auto& m : list) out.push_back(mod_type_word(m.type) + ":" + m.name);
  return out;
}

// Runs the mod manager's side of a console command ("mod_init <name>" and the like): the hook the
// command calls with its one word.
void run_hook(const std::function<void(const std::string&)>& hook, const std::string& name) {
  // An empty std::function would throw when called, so this check stops first. ASSERT leaves only
  // this helper: the calling test carries on, and its later expectations still run.
  ASSERT_TRUE(hook);
  hook(name);
}
}  // namespace

// Tests reach mod_init, mod_update and mod_upload through the global var_hooks without calling
// mods_ first, so the fixture's members must have set the hooks up by the time a test body starts.
// disk_ is declared before mods_, so it is built first and destroyed last.
class Mod_Manager_Test : public ::testing::Test {
 protected:
  // Collects the texts of log entries of type 2, in the order they were logged. Log entries pile
  // up until the console is cleared, so tests that look at one command at a time clear it in
  // between.
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const auto& e : disk_.console_.console().logs())
      if (e.type == 2) out.push_back(e.text);
    return out;
  }
  bool logged(const std::string& text) const { return disk_.console_.has_line(text); }

  Mods_On_Disk disk_;
  Mod_Manager mods_;
};

TEST_F(Mod_Manager_Test, active_list_is_normalised_and_written_back) {
  disk_.user_mod("a", mod_lua("A"));
  disk_.developer_mod("b", mod_lua("B"));
  // The doubled comma makes an empty entry between the two mods. It is dropped without an error,
  // and the rewritten value has single commas.
  v_active_mods.value_ = ",local:a,,developer:b,";
  mods_.load_mods();
  EXPECT_TRUE(logged("Loading mods configurations..."));
  EXPECT_EQ(names(mods_.all_mods_), (std::vector<std::string>{"local:a", "developer:b"}));
  EXPECT_EQ(names(mods_.active_mods_), (std::vector<std::string>{"local:a", "developer:b"}));
  EXPECT_EQ(names(mods_.pending_mods_), names(mods_.active_mods_));
  EXPECT_EQ(v_active_mods.value_, ",local:a,developer:b,");
  // A developer mod's entry points at an inner folder that repeats the mod's name. Uploading hands
  // over the outer folder instead, as the upload test below shows with up/.
  EXPECT_EQ(mods_.active_mods_[1].folder, disk_.developer_mods_ + "b/b/");
  ASSERT_NE(mods_.active_mods_[0].atom, nullptr);
  EXPECT_EQ(mods_.active_mods_[0].atom->title_, "A");
  EXPECT_EQ(mods_.active_mods_[1].index, 1);
  EXPECT_TRUE(errors().empty());
}

// Of nine entries only the first local:a survives. The error order shows the phases: the folder
// scan reports c's absent mod.lua, then the entries are judged from left to right, and the lookup
// against the found mods comes last. local:c is well formed, so it fails only at that lookup.
TEST_F(Mod_Manager_Test, refused_entries_leave_the_setting) {
  disk_.user_mod("a", mod_lua("A"));
  // Shares its name with the user mod. Names must be unique among active mods whatever their type,
  // so developer:a is refused because local:a comes first.
  disk_.developer_mod("a", mod_lua("A dev"));
  disk_.user_mod("c", "");  // a folder without its descriptor
  v_active_mods.value_ = ",Local:a,local:basement,local:dlc2,local:a,developer:a,local: ,local:c,:x,local:a.b,";
  mods_.load_mods();
  EXPECT_EQ(names(mods_.active_mods_), (std::vector<std::string>{"local:a"}));
  EXPECT_EQ(v_active_mods.value_, ",local:a,");
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "Mod info file [" + disk_.user_mods_ + "c/mod.lua] does not exist.",
                          "Unknown mod type [Local].",
                          "Mod name [basement] cannot starts with 'base' or 'dlc'.",
                          "Mod name [dlc2] cannot starts with 'base' or 'dlc'.",
                          "Cannot have active multiple atoms with the same name [a].",
                          "Mod entry [local:] has no mod name.",
                          "Unknown mod type [].",
                          "Mod name [a.b] may contain only letters, digits, '_' and '-'.",
                          "Cannot find active mod [c:local].",
                      }));
}

TEST_F(Mod_Manager_Test, hostile_folders_and_descriptors_are_refused) {
  disk_.user_mod("bad name", mod_lua("X"));
  disk_.user_mod("quote'd", mod_lua("X"));
  // The descriptor below tries to create this file from Lua, so its absence afterwards shows that
  // the command did not run.
  const std::string pwned = disk_.home_.path() + "/pwned";
  const std::string folder = disk_.user_mod("exec", mod_lua("E", "os.execute('touch " + pwned + "')\n"));
  disk_.user_mod("fine", mod_lua("F"));
  v_active_mods.value_ = ",local:exec,local:fine,";
  mods_.load_mods();
  EXPECT_EQ(names(mods_.all_mods_), (std::vector<std::string>{"local:fine"}));
  EXPECT_EQ(names(mods_.active_mods_), (std::vector<std::string>{"local:fine"}));
  EXPECT_FALSE(vm_test::file_exists(pwned));
  const auto lines = errors();
  // Five errors: two folder names, a Lua error and a load failure for exec, and a lookup failure
  // for local:exec in the setting. ASSERT is needed because the lines are indexed below.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Mod name [bad name] may contain only letters, digits, '_' and '-'.");
  EXPECT_EQ(lines[1], "Mod name [quote'd] may contain only letters, digits, '_' and '-'.");
  // Only the prefix is compared, since the rest is the Lua error's own text. rfind with position 0
  // can match only at the start of the string.
  EXPECT_EQ(lines[2].rfind("LUA error: ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3], "Cannot load mod info file [" + folder + "mod.lua].");
  EXPECT_EQ(lines[4], "Cannot find active mod [exec:local].");
}

// A selection moves one place as a block when it has no gaps, lies inside the list and is not
// already at the edge it moves towards. Moving {2, 3} up puts m1 below m3 and returns {1, 2};
// moving {1, 2} down puts m3 above m1 and returns {2, 3}. {1, 3} has a gap, so nothing changes.
TEST_F(Mod_Manager_Test, move_pending) {
  struct Case {
    std::vector<int32_t> selection;
    bool up;
    bool moved;
    std::vector<int32_t> selection_out;
    std::vector<std::string> order;
  };
  const std::vector<std::string> start = {"local:m0", "local:m1", "local:m2", "local:m3", "local:m4"};
  const Case cases[] = {
      {{2, 3}, true, true, {1, 2}, {"local:m0", "local:m2", "local:m3", "local:m1", "local:m4"}},
      {{1, 3}, true, false, {1, 3}, start},
      {{0, 1}, true, false, {0, 1}, start},
      {{}, true, false, {}, start},
      {{3, 4}, false, false, {3, 4}, start},
      {{1, 2}, false, true, {2, 3}, {"local:m0", "local:m3", "local:m1", "local:m2", "local:m4"}},
      {{4}, true, true, {3}, {"local:m0", "local:m1", "local:m2", "local:m4", "local:m3"}},
      {{5}, true, false, {5}, start},
      {{-1}, false, false, {-1}, start},
  };
  for (const Case& c : cases) {
    mods_.pending_mods_.clear();
    for (int i = 0; i < 5; ++i)
      mods_.pending_mods_.push_back({"m" + std::to_string(i), "", mod_type_local, i, nullptr});
    // Starts with a value that no case expects, so a move that fails to overwrite the output is
    // noticed. A refused move must still return the selection it was given, even an empty one.
    std::vector<int32_t> out = {99};
    EXPECT_EQ(mods_.move_pending(out, c.selection, c.up), c.moved);
    EXPECT_EQ(out, c.selection_out);
    EXPECT_EQ(names(mods_.pending_mods_), c.order);
  }
  // The pending list reaches the setting only through mod_label.
  EXPECT_EQ(v_active_mods.value_, ",");
  // Rebuilds the setting from the pending list. An empty list is written as a single comma, not as
  // an empty string.
  mods_.mod_label();
  EXPECT_EQ(v_active_mods.value_, ",local:m0,local:m1,local:m2,local:m3,local:m4,");
  mods_.pending_mods_.clear();
  mods_.mod_label();
  EXPECT_EQ(v_active_mods.value_, ",");
}

// add_pending takes an index into all_mods_, while remove_pending takes one into pending_mods_.
// Both rewrite the setting at once, unlike move_pending.
TEST_F(Mod_Manager_Test, add_and_remove_pending_rewrite_the_setting) {
  mods_.all_mods_ = {{"alpha", "", mod_type_local, 0, nullptr},
                     {"beta", "", mod_type_steam, 1, nullptr},
                     {"alpha", "", mod_type_steam, 2, nullptr}};
  mods_.pending_mods_.clear();
  v_active_mods.set(",");
  // The steps share one pending list, so their order matters: once alpha is removed, beta moves to
  // index 0 and the next remove_pending(0) takes it. The removing lambdas use the comma operator
  // to return true, which lets them share the bool signature.
  struct Step {
    const char* name;
    std::function<bool()> act;
    bool accepted;
    const char* value;
  };
  const Step steps[] = {
      {"alpha activated", [&] { return mods_.add_pending(0); }, true, ",local:alpha,"},
      {"beta activated", [&] { return mods_.add_pending(1); }, true, ",local:alpha,steam:beta,"},
      // A name already pending is refused whatever its kind.
      {"workshop alpha refused", [&] { return mods_.add_pending(2); }, false, ",local:alpha,steam:beta,"},
      {"alpha removed", [&] { return mods_.remove_pending(0), true; }, true, ",steam:beta,"},
      {"beta removed", [&] { return mods_.remove_pending(0), true; }, true, ","},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(step.act(), step.accepted);
    EXPECT_EQ(v_active_mods.value_, step.value);
  }
  // all_mods_ has three entries, so 3 is one past the end. The steps above have emptied the
  // pending list, so even index 0 is out of range there.
  EXPECT_THROW(mods_.add_pending(3), std::runtime_error);
  EXPECT_THROW(mods_.remove_pending(0), std::runtime_error);
}

// Goes through three states of the developer folder: absent, present without a descriptor, and
// already initialised. Only the second one writes a file.
TEST_F(Mod_Manager_Test, mod_init_writes_the_descriptor_once) {
  run_hook(var_hooks.mod_init, "fresh");
  EXPECT_EQ(errors(), (std::vector<std::string>{"Developer mod folder for mode [fresh] not created.",
                                                "You must create it manually. See modding wiki for more info."}));
  disk_.console_.clear();

  const std::string folder = disk_.developer_mod("fresh", "");
  run_hook(var_hooks.mod_init, "fresh");
  EXPECT_TRUE(logged("Mod successfully initialized."));
  // The title starts as the mod's name and game_version as the running game's version without its
  // letters. The text is compared byte for byte, so a change to the template has to be made here
  // too.
  const std::string expected =
      "atom ('mod.info',\n"
      "{\n"
      "\ttitle = \"fresh\",\n"
      "\tdescription = \"\",\n"
      "\tauthor = \"\",\n"
      "\thomepage = \"\",\n"
      "\tmod_version = \"1.0\",\n"
      "\tgame_version = \"1.0.9\",\n"
      "\n"
      "\t-- Following lines are for external platforms (Steam) workshop mods only.\n"
      "\tplatform_public = true,\n"
      "\t-- Do not change the following line. It's auto generated.\n"
      "\tplatform_id = \"__mod_platform_id_not_set_yet__\",\n"
      "})\n";
  EXPECT_EQ(vm_test::read_file(folder + "mod.lua"), expected);
  // No temporary file may stay beside the finished descriptor.
  EXPECT_FALSE(vm_test::file_exists(folder + "mod.lua.tmp"));

  disk_.console_.clear();
  // Content that mod_init would not write itself, so the last check shows that an existing
  // descriptor is left untouched.
  vm_test::write_file(folder + "mod.lua", "-- edited by hand\n");
  run_hook(var_hooks.mod_init, "fresh");
  EXPECT_EQ(errors(), (std::vector<std::string>{"Mode [fresh] is already initialized.",
                                                "Delete mod def file if you want to reinitialized it."}));
  EXPECT_EQ(vm_test::read_file(folder + "mod.lua"), "-- edited by hand\n");
}

// Updating loads the descriptor and writes it again in the standard layout. The author's values
// survive and game_version alone changes, here from 0.1 to 1.0.9. The input is escaped twice, for
// C++ and for Lua: the description holds one backslash and a real line break once loaded.
TEST_F(Mod_Manager_Test, mod_update_keeps_quotes_backslashes_and_lines) {
  const std::string folder =
      disk_.developer_mod("keep",
                          "atom ('mod.info', { title = 'Say \"hi\"', description = 'one \"two\" \\\\ three\\nfour',"
                          " author = 'C:\\\\me', homepage = '', mod_version = '2.0', game_version = '0.1',"
                          " platform_public = false, platform_id = 'id' })\n");
  run_hook(var_hooks.mod_update, "keep");
  EXPECT_TRUE(logged("Mod successfully updated."));
  EXPECT_TRUE(errors().empty());

  // A separate registry reads the rewritten file back, so the checks below see what the escaped
  // text means to Lua and not values left in the manager's memory.
  Z_Atom_System registry;
  ASSERT_TRUE(registry.load_atom<A_Mod>(folder + "mod.lua"));
  const A_Mod* mod = atom_cast<A_Mod>(registry.find_atom("::mod.info"));
  ASSERT_NE(mod, nullptr);
  EXPECT_EQ(mod->title_, "Say \"hi\"");
  EXPECT_EQ(mod->description_, "one \"two\" \\ three\nfour");
  EXPECT_EQ(mod->author_, "C:\\me");
  EXPECT_EQ(mod->mod_version_, "2.0");
  EXPECT_EQ(mod->game_version_, "1.0.9");
  EXPECT_FALSE(mod->platform_public_);
  EXPECT_EQ(mod->platform_id_, "id");
  // The line break of the description is written as a backslash and an n.
  const std::string text = vm_test::read_file(folder + "mod.lua");
  EXPECT_NE(text.find("\tdescription = \"one \\\"two\\\" \\\\ three\\nfour\",\n"), std::string::npos) << text;
  registry.clear();
}

// The three mods fail at successive stages and log one, two and three lines: no folder, no
// descriptor, and a descriptor without its compulsory description. The last failure is reported
// from the property up to the atom and then the file.
TEST_F(Mod_Manager_Test, mod_update_refusals) {
  run_hook(var_hooks.mod_update, "none");
  disk_.developer_mod("bare", "");
  run_hook(var_hooks.mod_update, "bare");
  disk_.developer_mod("broken", "atom ('mod.info', { title = 'x' })\n");
  run_hook(var_hooks.mod_update, "broken");
  const auto lines = errors();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Developer mod [none] does not exist.");
  EXPECT_EQ(lines[1], "Mod not initialized.");
  EXPECT_EQ(lines[2], "Call 'mod_init' first to initialize. See modding wiki for more info.");
  EXPECT_EQ(lines[3], "Missing compulsory property [description] in the atom [::mod.info].");
  EXPECT_EQ(lines[4], "Cannot load atom [::mod.info].");
  EXPECT_EQ(lines[5], "Cannot load mod info file.");
}

TEST_F(Mod_Manager_Test, hostile_names_in_commands_touch_nothing) {
  // With x in place, a path such as x/.. can resolve, so a refusal cannot be put down to an absent
  // folder.
  std::filesystem::create_directories(disk_.developer_mods_ + "x");
  for (const char* name : {"../x", "a\"b", "..", "x/..", "a b"}) {
    SCOPED_TRACE(name);
    disk_.console_.clear();
    run_hook(var_hooks.mod_init, name);
    run_hook(var_hooks.mod_update, name);
    // Each hook logs exactly this line, so the name is checked before any message about folders or
    // descriptors could appear.
    const std::string line = std::string("Mod name [") + name + "] may contain only letters, digits, '_' and '-'.";
    EXPECT_EQ(errors(), (std::vector<std::string>{line, line}));
  }
  EXPECT_FALSE(vm_test::file_exists(disk_.developer_mods_ + "x/mod.lua"));
  EXPECT_FALSE(vm_test::file_exists(disk_.developer_mods_ + "mod.lua"));
}

TEST_F(Mod_Manager_Test, a_description_keeps_its_lines) {
  Z_Atom_System registry;
  ASSERT_TRUE(registry.add_atom<A_Mod>("mod.info"));
  A_Mod* mod = atom_cast<A_Mod>(registry.find_atom("mod.info"));
  mod->description_ = "x\ny";
  EXPECT_NE(Mod_Manager::mod_info_text(*mod).find("\tdescription = \"x\\ny\",\n"), std::string::npos);
  // Lines are trimmed and a final line end adds no empty line; empty lines between others stay.
  mod->description_ = "  x \r\n\ny\n";
  // The input splits into x, an empty line and y. The spaces and the carriage return around x are
  // trimmed away, which leaves two escaped line breaks between x and y.
  EXPECT_NE(Mod_Manager::mod_info_text(*mod).find("\tdescription = \"x\\n\\ny\",\n"), std::string::npos);
  registry.clear();
}

TEST_F(Mod_Manager_Test, game_version_drops_trailing_letters) {
  EXPECT_EQ(mods_.game_version_, "1.0.9");
  EXPECT_EQ(Mod_Manager::mods_game_version("1.0.9g"), "1.0.9");
  EXPECT_EQ(Mod_Manager::mods_game_version("2.1rb"), "2.1");
  EXPECT_EQ(Mod_Manager::mods_game_version("1.0.9"), "1.0.9");
  // This text ends in a digit and still gives an empty result. In all these cases what stays is
  // the part before the first letter, so a version that starts with a letter leaves nothing.
  EXPECT_EQ(Mod_Manager::mods_game_version("beta1"), "");
}

TEST_F(Mod_Manager_Test, upload_without_a_workshop) {
  disk_.developer_mod("up", mod_lua("Up"));
  run_hook(var_hooks.mod_upload, "up");
  EXPECT_EQ(errors(), std::vector<std::string>{"Your platform does not support any mods workshop."});
  disk_.console_.clear();
  // With no upload running, polling must log nothing. The console was cleared just before, so any
  // line would come from this call.
  mods_.poll_upload();
  EXPECT_TRUE(disk_.console_.lines().empty());
  EXPECT_EQ(mods_.upload_atom_, nullptr);
}

// Replaces the workshop callbacks with fakes. upload_progress reads code by reference, so the test
// sets the progress by changing that variable between polls.
TEST_F(Mod_Manager_Test, upload_progress_is_logged_by_stage) {
  int32_t code = -1;
  std::string uploaded_folder;
  mods_.workshop_.supported = [] { return true; };
  mods_.workshop_.upload_progress = [&code] { return code; };
  mods_.workshop_.upload_item = [&uploaded_folder](A_Mod&, const std::string& folder, const std::string&) {
    uploaded_folder = folder;
  };
  disk_.developer_mod("up", mod_lua("Up"));
  run_hook(var_hooks.mod_upload, "up");
  // The fake upload never finishes, so upload_atom_ stays set and the second mod_upload is
  // refused.
  ASSERT_NE(mods_.upload_atom_, nullptr);
  EXPECT_EQ(uploaded_folder, disk_.developer_mods_ + "up/");
  run_hook(var_hooks.mod_upload, "up");
  EXPECT_EQ(errors(), std::vector<std::string>{"Mod upload already in progress."});

  disk_.console_.clear();
  mods_.poll_upload();  // -1: nothing uploads yet
  // The thousands give the stage and the rest the percentage: 1005 logs 5%, and 2030 logs the
  // uploading stage with 30%. 1004 produces no 4% line. Going from 1050 to 2030 first logs 100%
  // for the stage left behind, though no poll returned that value.
  for (int32_t c : {1000, 1004, 1005, 1050, 2030}) {
    code = c;
    mods_.poll_upload();
  }
  EXPECT_EQ(disk_.console_.lines(), (std::vector<std::string>{"Preparing config...", "Preparing content...", "0%", "5%",
                                                              "50%", "100%", "Uploading content...", "30%"}));
}
