// Start-up of the application object as far as it goes yet: the windowing library, the console
// with its log file, the local files device; and shut-down emptying the console.
#include "shell/z_whale.h"

#include <gtest/gtest.h>

#include "support/test_home.h"
#include "support/test_whale.h"

TEST(Whale, start_up_steps_and_log_file) {
  vm_test::Fresh_Home home;
  ASSERT_EQ(whale_instance, nullptr);
  whale_instance = new Z_Whale(0, nullptr);
  ASSERT_TRUE(whale_instance->init());
  std::vector<std::string> lines;
  for (const auto& e : whale_instance->console_->logs()) lines.push_back(e.text);
  const std::vector<std::string> expected_head = {"",
                                                  "Allegro init initialization...",
                                                  "",
                                                  "Console initialization...",
                                                  "Game version: 1.0.9g",
                                                  "Git revision: 9c2ebef2ef",
                                                  "SVN revision: 4695",
                                                  "",
                                                  "Local files device initialization..."};
  ASSERT_GE(lines.size(), expected_head.size() + 5);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected_head.size()), expected_head);
  // After the five folder lines come the settings steps.
  const std::vector<std::string> expected_tail = {"", "Vars loading...", "", "Controls loading..."};
  EXPECT_EQ(std::vector<std::string>(lines.end() - expected_tail.size(), lines.end()), expected_tail);
  whale_instance->shutdown();
  EXPECT_TRUE(whale_instance->console_->logs().empty());
  delete whale_instance;
  whale_instance = nullptr;

  // The lines before the log file was opened reach only the list and standard output.
  const std::string log = vm_test::read_file(home.config() + "vm_log.log");
  EXPECT_EQ(log.find("Allegro init initialization..."), std::string::npos);
  EXPECT_EQ(log.find("Console initialization..."), std::string::npos);
  EXPECT_NE(log.find("\nGame version: 1.0.9g\nGit revision: 9c2ebef2ef\nSVN revision: 4695\n\nLocal files device "
                     "initialization...\n[Z_File_Device_Local] User save data directory structure created. ["),
            std::string::npos)
      << log;
}
