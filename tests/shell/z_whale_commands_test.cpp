// The console command queue: splitting, the "> " echo, dispatch to variables and commands,
// completion, and every answer the commands give while no map runs.
#include <algorithm>
#include <functional>

#include "whale_fixture.h"

namespace {
// Queues console text through run() and compares the whole output, echo included, so an extra or
// missing line fails as surely as a wrong one. The queue's own rules come first: how text is
// split, what is echoed and when a queued command runs. Tables of commands with their answers
// follow, first with no map, then on a map that is switched to editing halfway. The map size
// functions are tested last and on their own, as they take strings and need no application.
class Commands_Test : public Whale_Test {};

// A name alone prints the value and its default, a name with an accepted text sets it without an
// answer, and a refused text is answered by the variable's rule.
TEST_F(Commands_Test, variables_print_and_set) {
  EXPECT_EQ(run({"v_warp"}), (Lines{"> v_warp", "v_warp: 1, default: 1"}));
  EXPECT_EQ(run({"v_warp 2.5"}), (Lines{"> v_warp 2.5"}));
  EXPECT_EQ(v_warp.float_value(), 2.5f);
  // The value keeps its blank: a variable takes all the text after its name, not just the next
  // word.
  EXPECT_EQ(run({"v_active_mods ,local:my mod,"}), (Lines{"> v_active_mods ,local:my mod,"}));
  EXPECT_EQ(v_active_mods.value_, ",local:my mod,");
  EXPECT_EQ(run({"v_windowed 4"}), (Lines{"> v_windowed 4", "Allowed values are: 0 and 1."}));
}

TEST_F(Commands_Test, splitting_and_echo) {
  // Empty texts are skipped; a lone blank is one empty word; "_" commands are not echoed.
  EXPECT_EQ(run({""}), Lines{});
  EXPECT_EQ(run({" "}), (Lines{">  ", "unknown command"}));
  // Two blanks enclose an empty word, so load gets three words here and answers with its usage.
  // The blank at the end of the next command adds no word, so that one passes the count.
  EXPECT_EQ(run({"load  name"}), (Lines{"> load  name", "Usage: load [filename without extension]."}));
  EXPECT_EQ(run({"load name "}), (Lines{"> load name "}));
  EXPECT_EQ(run({"_unknown"}), (Lines{"unknown command"}));
  EXPECT_EQ(run({"xit", "exit"}), (Lines{"> xit", "unknown command", "> exit"}));
  EXPECT_TRUE(whale_->quit_);
  // Nothing may stay behind in the waiting list or in the batch being run.
  EXPECT_TRUE(whale_->commands_.empty());
  EXPECT_TRUE(whale_->running_commands_.empty());
}

// A handler that queues a command must not have it run in the same batch: it stays in commands_
// until process_commands() is called again, so a command that queues itself cannot keep one event
// busy for ever.
TEST_F(Commands_Test, commands_queued_while_running_wait_for_the_next_event) {
  Z_Var queue_exit("t_queue_exit", [this](const std::vector<std::string>&) {
    whale_->queue_command("exit");
    return true;
  });
  whale_->var_manager_->add(queue_exit);
  run({"t_queue_exit"});
  EXPECT_FALSE(whale_->quit_);
  EXPECT_EQ(whale_->commands_, std::vector<std::string>{"exit"});
  whale_->process_commands();
  EXPECT_TRUE(whale_->quit_);
  lines();
}

TEST_F(Commands_Test, command_handlers_get_every_word) {
  std::vector<std::string> seen;
  Z_Var probe("t_probe", [&](const std::vector<std::string>& words) {
    seen = words;
    return true;
  });
  whale_->var_manager_->add(probe);
  run({"t_probe a  b"});
  // Word 0 is the command's own name, and the double blank arrives as an empty word, so a handler
  // that counts words counts that one too.
  EXPECT_EQ(seen, (std::vector<std::string>{"t_probe", "a", "", "b"}));
}

TEST_F(Commands_Test, completion_names) {
  std::vector<std::string> all;
  whale_->command_names(all, "");
  EXPECT_EQ(all.size(), 67u);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_EQ(all.front(), "c_add_money");
  // These four work when typed but are left out of completion, which is why the prefix "s" below
  // gives save_map and not save.
  for (const char* hidden : {"_complete", "load", "save", "exit"})
    EXPECT_EQ(std::count(all.begin(), all.end(), hidden), 0) << hidden;

  struct Case {
    const char* prefix;
    std::vector<std::string> expected;
  } cases[] = {
      {"v_audio_awm", {"v_audio_awm", "v_audio_awm_volume"}},
      {"v_qu", {"v_quick_auto_cloud", "v_quicksave_count"}},
      {"mod_", {"mod_init", "mod_update", "mod_upload"}},
      {"s", {"save_map"}},
      {"v_warpx", {}},
      {"z", {}},
  };
  // The vector starts with an entry of its own to show that command_names() adds to the end and
  // does not clear what the caller holds.
  for (const auto& c : cases) {
    std::vector<std::string> out{"kept"};
    whale_->command_names(out, c.prefix);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(out, expected) << c.prefix;
  }
}

TEST_F(Commands_Test, complete_lists_candidates_after_an_empty_line) {
  EXPECT_EQ(run({"_complete v_audio_m"}),
            (Lines{"", "v_audio_master", "v_audio_master_volume", "v_audio_music", "v_audio_music_volume"}));
  // The empty line comes only ahead of candidates; with none found, nothing at all is written. The
  // command itself is not echoed because its name starts with an underscore.
  EXPECT_EQ(run({"_complete nothing_here"}), Lines{});
  Lines all = run({"_complete"});
  // The 67 names that an empty prefix gives, and the empty line before them.
  EXPECT_EQ(all.size(), 68u);
  EXPECT_EQ(all[0], "");
}

struct Answer_Case {
  const char* command;
  const char* answer;  // "" when the command writes nothing
};

// The answers with no map running and no content loaded.
const Answer_Case application_answers[] = {
    {"new_map a 10", "Usage: new_map [mission_atom] [size_x] [size_y]"},
    {"new_map base::m1 10 10", "Cannot find mission atom."},
    {"resize_map 4", "Usage: resize_map [size_x_change] [size_y_change]"},
    {"resize_map 0 0", "You are not in the editor."},
    {"edit_map base::m1", "Usage: edit_map [mission_atom] [empty OR city]"},
    {"edit_map base::m1 town", "[empty/city] param wrong format."},
    {"edit_map base::m1 empty", "Cannot find mission atom."},
    {"preview_map base::m1", "Usage: edit_map [mission_atom] [empty OR city]"},
    {"preview_map base::m1 full", "[empty/city] param wrong format."},
    {"preview_map base::m1 city", "Cannot find mission atom."},
    {"save_map", "Usage: save_map [empty OR city]"},
    {"save_map town", "[empty/city] param wrong format."},
    {"save_map city", "You are not in the editor."},
    {"load", "Usage: load [filename without extension]."},
    {"load a b", "Usage: load [filename without extension]."},
    {"save", "Usage: save [filename without extension]."},
    {"save slot", "You are not in the scene."},
    {"save ../slot", "Save name must be one word of letters, digits, '_' and '-'."},
    {"load ../x", "Save name must be one word of letters, digits, '_' and '-'."},
    {"load sub/x", "Save name must be one word of letters, digits, '_' and '-'."},
    {"load a.b", "Save name must be one word of letters, digits, '_' and '-'."},
    {"quickload", "[Z_Whale::quickload] No valid quicksave position."},
    {"quickload now", "[Z_Whale::quickload] No valid quicksave position."},
    {"frobnicate", "unknown command"},
};

// These show which check comes first. The c_ commands look for the map before they look at their
// words, so "c_add_money 1 2" gets the editor answer despite its extra word. The mod_ commands
// need no map and go straight to the word count.
const Answer_Case registered_answers[] = {
    {"c_clear_storage", "You are not in the editor"},
    {"c_fill_warhouses 3 base::bread", "You are not in the editor"},
    {"c_update_water", "You are not in the editor"},
    {"c_add_money 100", "You are not in the editor"},
    {"c_add_money 1 2", "You are not in the editor"},
    {"c_get_scene_offset", "You are not in the scene"},
    {"c_set_scene_offset 1 2", "You are not in the scene"},
    {"c_export_monument mod plan", "You are not in the scene"},
    {"c_map_validation", "You are not in the scene"},
    {"c_buildings_price", "You are not in the scene."},
    {"c_recompute_pollamen", "You are not in the scene."},
    {"mod_init", "Usage: mod_init [mod_name]"},
    {"mod_update a b", "Usage: mod_upate [mod_name]"},
    {"mod_upload a b", "Usage: mod_upload [mod_name]"},
    {"mod_init one", ""},
    {"y_print_atlases", ""},
};

// Each command is echoed, then answered with at most one line.
void expect_answers(const Answer_Case* begin, const Answer_Case* end,
                    const std::function<Lines(const std::vector<std::string>&)>& run) {
  for (const Answer_Case* c = begin; c != end; ++c) {
    Lines expected{std::string("> ") + c->command};
    // An empty answer adds no line, so the echo alone is expected and any further output fails the
    // case.
    if (*c->answer) expected.push_back(c->answer);
    EXPECT_EQ(run({c->command}), expected) << c->command;
  }
}

TEST_F(Commands_Test, answers_with_no_map_running) {
  // expect_answers() is a free function and cannot call the fixture's run(), so it is handed over
  // in a lambda.
  auto runner = [this](const std::vector<std::string>& t) { return run(t); };
  expect_answers(std::begin(application_answers), std::end(application_answers), runner);
  expect_answers(std::begin(registered_answers), std::end(registered_answers), runner);
  EXPECT_FALSE(whale_->quit_);
}

TEST_F(Commands_Test, answers_on_a_running_map) {
  Tile_Scene map({1024, 768}, nullptr, false, 0.0f);
  Tile_Scene::instance_ = &map;
  EXPECT_EQ(run({"save_map city"}), (Lines{"> save_map city", "You are not in the editor."}));
  EXPECT_EQ(run({"c_add_money 5"}), (Lines{"> c_add_money 5", "You are not in the editor"}));
  // This command needs a running map but not the editor, unlike the two above it.
  EXPECT_EQ(run({"c_buildings_price"}), (Lines{"> c_buildings_price", "Total price 0 for 0 buildings."}));

  // The same map now counts as an editor map, so the commands get past that check and the answers
  // about their words can be seen.
  map.editor_ = true;
  // A number is read from the start of its word: "5k" is accepted as it begins with a digit, while
  // "lots" has no number to read.
  const Answer_Case cases[] = {
      {"c_add_money 1 2", "Wrong format."},
      {"c_add_money", "Wrong format."},
      {"c_add_money lots", "Wrong format."},
      {"c_add_money 5k", ""},
      {"c_set_scene_offset 1", "Wrong format."},
      {"c_set_scene_offset 1 y", "Wrong format."},
      {"c_fill_warhouses x", "Wrong format."},
      {"c_fill_warhouses 0 base::nothing", "Cannot find active goods atom with provided name."},
      {"resize_map a 0", "Offset in the wrong format."},
      {"resize_map 0 -100", "Result map size is too small. Each side must be > 10."},
      // No monument to export: that answer comes before the word count's.
      {"c_export_monument base tower", "Multiple or none monumenets in the scene."},
      {"c_export_monument base", "Multiple or none monumenets in the scene."},
  };
  expect_answers(std::begin(cases), std::end(cases), [this](const std::vector<std::string>& t) { return run(t); });
}

TEST_F(Commands_Test, mod_commands_reach_the_mod_manager) {
  std::vector<std::string> calls;
  var_hooks.mod_init = [&](const std::string& n) { calls.push_back("init " + n); };
  var_hooks.mod_update = [&](const std::string& n) { calls.push_back("update " + n); };
  var_hooks.mod_upload = [&](const std::string& n) { calls.push_back("upload " + n); };
  var_hooks.print_atlases = [&] { calls.push_back("atlases"); };
  run({"mod_init a", "mod_update b", "mod_upload c", "mod_upload", "y_print_atlases extra"});
  // Five commands make four calls: mod_upload without a name stops at its word count, while
  // y_print_atlases ignores the extra word.
  EXPECT_EQ(calls, (std::vector<std::string>{"init a", "update b", "upload c", "atlases"}));
}

// Both ends are allowed: 10 and 1000 pass, 9 and 1001 do not. A leading blank or plus sign and any
// text after the digits are accepted, so "400 tiles" reads as 400. A number too large for an int
// is answered as a wrong format, not as a size that is too big.
TEST(Map_Size, bounds_and_formats) {
  struct Case {
    const char* x;
    const char* y;
    bool ok;
    const char* error;
  } cases[] = {
      {"10", "10", true, ""},
      {" +250", "400 tiles", true, ""},
      {"9", "10", false, "Result map size is too small. Each side must be > 10."},
      {"10", "-10", false, "Result map size is too small. Each side must be > 10."},
      {"1000", "1000", true, ""},
      {"1001", "10", false, "Result map size is too big. Each side must be <= 1000."},
      {"ten", "10", false, "Size in the wrong format."},
      {"10", "99999999999", false, "Size in the wrong format."},
  };
  for (const auto& c : cases) {
    Z_Point size;
    std::string error;
    EXPECT_EQ(new_map_size(c.x, c.y, size, error), c.ok) << c.x << " " << c.y;
    EXPECT_EQ(error, c.error) << c.x << " " << c.y;
  }

  // The offsets are added to the map's size, which in y is two less than its tile count: 202 tiles
  // make 200, and -190 brings that to 10. The extreme offsets check that the sum does not wrap:
  // 100 + 2147483647 is past the int range and still has to be answered as too big.
  struct Resize_Case {
    Z_Point tiles;
    const char* dx;
    const char* dy;
    const char* error;
    Z_Point expected;
  } resizes[] = {
      {{100, 202}, "0", "0", "", {100, 200}},
      {{100, 202}, "-90", "-190", "", {10, 10}},
      {{100, 202}, "-91", "0", "Result map size is too small. Each side must be > 10.", {}},
      {{100, 202}, "2147483647", "0", "Result map size is too big. Each side must be <= 1000.", {}},
      {{100, 202}, "0", "-2147483648", "Result map size is too small. Each side must be > 10.", {}},
      {{100, 202}, "0", "x", "Offset in the wrong format.", {}},
  };
  for (const auto& c : resizes) {
    Z_Point size;
    std::string error;
    // An empty error text in the table stands for success, so the expected return value is worked
    // out from it.
    EXPECT_EQ(resized_map_size(c.tiles, c.dx, c.dy, size, error), *c.error == 0) << c.dx << " " << c.dy;
    EXPECT_EQ(error, c.error) << c.dx << " " << c.dy;
    // The resulting size is compared only on success; after a refusal nothing is asked of it.
    if (*c.error == 0) {
      EXPECT_EQ(size, c.expected);
    }
  }
}
}  // namespace
