// The "Audio tuning" window drawn in a Dear ImGui context without a display: its plot data, and
// the ambient-with-music slider that writes the variable back every frame.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "../core/core_fixture.h"
#include "media/z_audio_player.h"

namespace {

// Draws the tuning window in hand-driven frames and checks what that does to the player's mix
// state and to the ambient-with-music variable. The fixture adds an ImGui context to the variable
// set-up, `frames` runs complete frames on the test's one player, and the cases then read the
// histories, the parameters or the variable. The context must exist before the first frame.
class Audio_Tuning_Test : public Core_Var_Test {
 protected:
  void SetUp() override {
    Core_Var_Test::SetUp();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0f, 1024.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    // Asking for the pixels builds the font atlas. No renderer backend does it here, and NewFrame
    // needs a built atlas.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  void TearDown() override {
    ImGui::DestroyContext();
    Core_Var_Test::TearDown();
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      ImGui::NewFrame();
      player_.draw_tuning_window();
      ImGui::Render();
    }
  }

  Z_Audio_Player player_;
};

TEST_F(Audio_Tuning_Test, PlotsKeepTheLastThreeHundredFrames) {
  frames(2);
  EXPECT_EQ(player_.mix().target_history().size(), 10u);
  EXPECT_EQ(player_.mix().gain_history().size(), 10u);
  // Two frames gave 10 values, five a frame. After 312 frames there would be 1560, but only 300 *
  // 5 = 1500 stay.
  frames(310);
  EXPECT_EQ(player_.mix().target_history().size(), 1500u);
  EXPECT_EQ(player_.mix().gain_history().size(), 1500u);
}

TEST_F(Audio_Tuning_Test, AmbientWithMusicSliderKeepsTheVolume) {
  // 0.53 and 0.59 times 100 fall just below the integer in single precision.
  for (const char* volume : {"0", "25", "53", "59", "100"}) {
    v_audio_awm_volume.set(volume);
    frames(5);
    // The text may carry decimals, so it is compared up to the point. Without a point, find gives
    // npos and substr takes the whole text.
    EXPECT_EQ(v_audio_awm_volume.value_.substr(0, v_audio_awm_volume.value_.find('.')), volume);
    EXPECT_EQ(std::to_string(v_audio_awm_volume.int_value_), volume);
  }
  EXPECT_TRUE(lines().empty());
}

TEST_F(Audio_Tuning_Test, WindowLeavesTheMixingValuesAsTheyAre) {
  player_.set_mix_params(Audio_Mix_Params{0.3f, 0.4f, 0.6f, 2.0f, 3.0f, 5.0f});
  player_.mix().shares_ = Ambient_Shares{0.1f, 0.2f, 0.3f, 0.4f, true};
  frames(3);
  const Audio_Mix_Params& p = player_.mix().params_;
  EXPECT_FLOAT_EQ(p.city_bound, 0.3f);
  EXPECT_FLOAT_EQ(p.agro_bound, 0.4f);
  EXPECT_FLOAT_EQ(p.nature_bound, 0.6f);
  EXPECT_FLOAT_EQ(p.distance_weight, 2.0f);
  EXPECT_FLOAT_EQ(p.ambient_mix_speed, 3.0f);
  EXPECT_TRUE(player_.mix().shares_.port_detected);
}

TEST_F(Audio_Tuning_Test, NoContextNoWindow) {
  ImGuiContext* context = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(nullptr);
  player_.draw_tuning_window();
  // DestroyContext in TearDown acts on the current context, so it has to be put back.
  ImGui::SetCurrentContext(context);
  EXPECT_TRUE(player_.mix().target_history().empty());
}

}  // namespace
