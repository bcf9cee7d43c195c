// The application object's whole life in one process on the test run's display: every start-up
// step, the first scene, the loop ended by a queued "exit", and the shut-down that destroys the
// scenes, saves the settings and leaves the console empty.
#include "shell/z_whale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "sets/game_data.h"
#include "media/z_audio_player.h"
#include "media/z_scene.h"
#include "menus/menu_scenes.h"
#include "shell/menu_hooks.h"
#include "platform/platform_manager.h"
#include "shell/z_window.h"
#include "support/gl_driver.h"
#include "support/start_up_steps.h"
#include "support/test_home.h"
#include "support/test_whale.h"
#include "support/text_lines.h"

namespace {
std::vector<std::string> console_lines() {
  std::vector<std::string> lines;
  for (const auto& e : whale_instance->console_->logs()) lines.push_back(e.text);
  return lines;
}

// Where a line first appears, or -1.
int index_of(const std::vector<std::string>& lines, const std::string& text) {
  auto it = std::find(lines.begin(), lines.end(), text);
  return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}
}  // namespace

TEST(Whale, start_up_run_and_shut_down) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  vm_test::Fresh_Home home;
  std::filesystem::create_directories(home.config());
  vm_test::write_file(home.config() + "vars.ini", "v_windowed 1\nv_resolution 800x600\nv_vsync 0\n");
  char program[] = "velmoria";
  char exit_arg[] = "-exit";
  char* argv[] = {program, exit_arg, nullptr};
  ASSERT_EQ(whale_instance, nullptr);
  whale_instance = new Z_Whale(2, argv);
  install_menu_builder(*whale_instance);
  Z_Whale& whale = *whale_instance;
  ASSERT_TRUE(whale.init());
  vm_test::keep_gl_driver_loaded();
  EXPECT_TRUE(whale.initialized_);
  ASSERT_TRUE(whale.window_ && whale.platform_manager_ && whale.platform_device_ && whale.audio_player_ &&
              whale.game_data_ && whale.mod_manager_);
  EXPECT_EQ(Game_Data::instance_, whale.game_data_.get());
  EXPECT_EQ(whale.window_->display_size(), (Z_Point{800, 600}));
  EXPECT_EQ(whale.console_->window_size(), (Z_Point{500, 300}));
  EXPECT_EQ(whale.console_->window_pos(), (Z_Point{0, 150}));
  EXPECT_TRUE(whale.audio_player_->initialised());
  // No ring and no progress yet.
  EXPECT_EQ(whale.autosave_next_id_, 0);
  EXPECT_EQ(whale.quicksave_next_id_, 0);
  EXPECT_EQ(whale.quicksave_last_id_, -1);

  const auto lines = console_lines();
  std::vector<std::string> steps = vm_test::start_up_step_lines;
  steps.push_back("Game initialized.");
  int previous = -1;
  for (const std::string& step : steps) {
    const int at = index_of(lines, step);
    ASSERT_GT(at, previous) << step;
    if (step != "Game initialized.") {
      EXPECT_EQ(lines[at - 1], "") << step;
    }
    previous = at;
  }
  // The mod manager's step has no line of its own; its empty line still comes before the data.
  const int data = index_of(lines, "Data initialization...");
  EXPECT_EQ(lines[data - 2], "");

  // "-exit" queues "exit": the main menu comes first behind the loading screen, and the loop ends
  // at the first event.
  whale.run();
  EXPECT_TRUE(whale.quit_);
  ASSERT_NE(whale.window_->get_scene(), nullptr);
  ASSERT_NE(whale.window_->get_bottom_scene(), nullptr);
  EXPECT_GE(index_of(console_lines(), "> exit "), 0);

  whale.shutdown();
  EXPECT_TRUE(whale.console_->logs().empty());
  EXPECT_FALSE(Z_Scene::frame_services_);
  EXPECT_FALSE(menu_hooks.return_to_bottom);
  EXPECT_EQ(whale.platform_manager_, nullptr);
  EXPECT_EQ(whale.mod_manager_, nullptr);
  delete whale_instance;
  whale_instance = nullptr;

  const std::string log = vm_test::read_file(home.config() + "vm_log.log");
  EXPECT_EQ(log.find("Allegro init initialization..."), std::string::npos);
  EXPECT_EQ(log.find("Console initialization..."), std::string::npos);
  // Each step line is followed, in the log file only, by the time since start.
  const size_t step = log.find(
      "\nGame version: 1.0.9g\nGit revision: 9c2ebef2ef\nSVN revision: 4695\n\nLocal files device "
      "initialization...\n(");
  ASSERT_NE(step, std::string::npos) << log;
  const size_t after =
      log.find(" ms since start)\n[Z_File_Device_Local] User save data directory structure created. [", step);
  ASSERT_NE(after, std::string::npos) << log;
  const std::string ms = log.substr(log.find("\n(", step + 1) + 2, after - log.find("\n(", step + 1) - 2);
  EXPECT_FALSE(ms.empty());
  EXPECT_EQ(ms.find_first_not_of("0123456789"), std::string::npos) << ms;
  // The loading screen went with the scenes, before the console closed.
  EXPECT_NE(log.find("\n<WARNING> Loading time: "), std::string::npos);
  EXPECT_NE(vm_test::read_file(home.config() + "vars.ini").find("\nv_resolution 800x600\n"), std::string::npos);
  EXPECT_TRUE(vm_test::file_exists(home.config() + "controls.ini"));
  EXPECT_EQ(vm_test::read_file(home.config() + "save/progress/missions.zpf"), std::string(4, '\0'));
}
