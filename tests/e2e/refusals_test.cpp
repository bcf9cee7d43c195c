// Save commands from the command line that cannot be carried out: each is answered with its lines,
// the game keeps running, and a quit signal still ends it with the settings written.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "data/z_stream.h"
#include "game_run.h"
#include "support/test_home.h"

namespace {
std::string le_int(int32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return out;
}
}  // namespace

TEST(Game_Refusals, save_commands_are_answered_and_the_game_goes_on) {
  struct Case {
    std::vector<std::string> args;
    std::string echo;
    std::vector<std::string> answer;  // "%s" stands for the save folder
  };
  const Case cases[] = {
      {{"-load", "nosuch"},
       "<WARNING> > load nosuch ",
       {"<ERROR> [Z_Stream_Local::open_read] Cannot open file for read [%snosuch.zsf]",
        "<ERROR> [Z_Whale] Cannot open tile scene file stream."}},
      {{"-load", "old"},
       "<WARNING> > load old ",
       {"<ERROR> Cannot load map, map version is not compatible.",
        "<ERROR> Map version: 49, required version: " + std::to_string(map_record_version)}},
      {{"-quickload"}, "<WARNING> > quickload ", {"<ERROR> [Z_Whale::quickload] No valid quicksave position."}},
      {{"-save", "x"}, "<WARNING> > save x ", {"<ERROR> You are not in the scene."}},
      {{"-load", "../x"},
       "<WARNING> > load ../x ",
       {"<ERROR> Save name must be one word of letters, digits, '_' and '-'."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.echo);
    vm_e2e::Game_Home home;
    const std::string saves = home.config() + "save/";
    std::filesystem::create_directories(saves);
    // A save written by an older version: the first int is 49.
    vm_test::write_file(saves + "old.zsf", le_int(49) + le_int(6) + "1.0.9f" + le_int(1000) + le_int(2) + "m1");
    vm_test::write_file(home.config() + "vars.ini", vm_test::read_file(home.config() + "vars.ini") + "v_warp 2\n");

    vm_e2e::Game_Run run(home, c.args);
    std::vector<std::string> expected = {"Game initialized.", c.echo};
    for (std::string line : c.answer) {
      const size_t at = line.find("%s");
      if (at != std::string::npos) line.replace(at, 2, saves);
      expected.push_back(line);
    }
    ASSERT_TRUE(run.wait_for_line(expected.back()));
    // The loop runs on: the platform's first answers come with the first frame.
    ASSERT_TRUE(run.wait_for_line("<WARNING> [Gog_Manager::OnOperationalStateChanged] signed: 1, logged: 1"));
    EXPECT_TRUE(run.running());
    run.send_signal(SIGTERM);
    ASSERT_EQ(run.finish(), 0) << run.errors();
    std::string missing;
    EXPECT_TRUE(vm_e2e::lines_in_order(run.lines(), expected, &missing)) << missing;
    EXPECT_EQ(run.errors().find("Assertion triggered"), std::string::npos) << run.errors();
    EXPECT_NE(vm_test::read_file(home.config() + "vars.ini").find("\nv_warp 2.000000\n"), std::string::npos);
    // Nothing was written in place of the old save.
    EXPECT_EQ(vm_test::read_file(saves + "old.zsf").substr(0, 4), le_int(49));
  }
}
