// Every map made in this program shows its bars, windows and adviser, as the application's maps
// do: the screens are installed once before the first test and removed after the last.
#include <gtest/gtest.h>

#include "hud/hud_screens.h"

namespace {
class HUD_Screens_Environment : public testing::Environment {
 public:
  void SetUp() override { HUD_Screens::install(); }
  void TearDown() override { HUD_Screens::uninstall(); }
};

testing::Environment* const screens_environment = testing::AddGlobalTestEnvironment(new HUD_Screens_Environment);
}  // namespace
