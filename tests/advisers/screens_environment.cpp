// The maps of these tests show their bars, windows and adviser, as the application's maps do.
#include <gtest/gtest.h>

#include "hud/hud_screens.h"

namespace {
class Screens_Environment : public testing::Environment {
 public:
  void SetUp() override { HUD_Screens::install(); }
  void TearDown() override { HUD_Screens::uninstall(); }
};

testing::Environment* const environment = testing::AddGlobalTestEnvironment(new Screens_Environment);
}  // namespace
