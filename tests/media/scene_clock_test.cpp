// The scene's fixed-step clock with a fake time source: the three speeds, the cap of ten ticks a
// frame with catch-up, restarting from -1, long runs, the warp variable's reset, and the order of
// the per-frame update.
#include <gtest/gtest.h>

#include <cmath>

#include "core/z_var.h"
#include "ui_test_support.h"

using namespace vm_test;

namespace {
struct Speed {
  float factor;
  int level;
  int per_second;
};
constexpr Speed speeds[] = {{1.0f, 1, 30}, {1.0f, 3, 90}, {4.0f, 3, 360}};

// The same clock in single precision: on short runs it gives what the double-precision one does.
struct Float_Clock {
  int counter = -1;
  int run(double now, float factor, int level) {
    const float step = 1.0f / (((v_warp.float_value() * 30.0f) * factor) * static_cast<float>(level));
    if (counter < 0) counter = static_cast<int>(now / static_cast<double>(step));
    int ticks = 0;
    for (int i = 0; i < 10 && now > static_cast<double>(static_cast<float>(counter) * step); ++i) {
      ++ticks;
      ++counter;
    }
    return ticks;
  }
};

class Scene_Clock : public Ui_Test {
 protected:
  // Restarts the clock at t0 (one tick runs), then counts the ticks of one second of 60 frames.
  int ticks_in_one_second(double t0, const Speed& speed) {
    scene().speed_factor_ = speed.factor;
    scene().speed_level_ = speed.level;
    scene().tick_counter_ = -1;
    now_ = t0;
    scene().update();
    const int start = scene().ticks;
    for (int k = 1; k <= 60; ++k) {
      now_ = t0 + k / 60.0;
      scene().update();
    }
    return scene().ticks - start;
  }
};
}  // namespace

TEST_F(Scene_Clock, runs_thirty_ninety_and_three_hundred_sixty_ticks_a_second) {
  for (double t0 : {12.3456, 1000.2571}) {
    for (const Speed& s : speeds) EXPECT_EQ(ticks_in_one_second(t0, s), s.per_second) << t0 << " " << s.per_second;
  }
}

TEST_F(Scene_Clock, keeps_its_rates_after_two_hundred_hours) {
  const double t0 = 200.0 * 3600.0 + 0.2571;
  for (const Speed& s : speeds) EXPECT_EQ(ticks_in_one_second(t0, s), s.per_second) << s.per_second;
  // A whole minute at normal speed, frame by frame.
  scene().speed_factor_ = 1.0f;
  scene().speed_level_ = 1;
  scene().tick_counter_ = -1;
  now_ = t0;
  scene().update();
  const int start = scene().ticks;
  for (int k = 1; k <= 3600; ++k) {
    now_ = t0 + k / 60.0;
    scene().update();
  }
  EXPECT_EQ(scene().ticks - start, 1800);
}

TEST_F(Scene_Clock, double_precision_gives_the_single_precision_results_on_short_runs) {
  for (const Speed& s : speeds) {
    scene().speed_factor_ = s.factor;
    scene().speed_level_ = s.level;
    scene().tick_counter_ = -1;
    Float_Clock reference;
    const double t0 = 12.3456;
    for (int k = 0; k <= 600; ++k) {
      now_ = t0 + k / 60.0;
      const int before = scene().ticks;
      scene().update();
      ASSERT_EQ(scene().ticks - before, reference.run(now_, s.factor, s.level)) << s.per_second << " frame " << k;
    }
  }
}

TEST_F(Scene_Clock, runs_at_most_ten_ticks_a_frame_and_catches_up) {
  scene().tick_counter_ = -1;
  now_ = 50.01;
  scene().update();
  EXPECT_EQ(scene().ticks, 1);
  // A stall of two seconds leaves 60 ticks to run: ten a frame until the count has caught up.
  now_ += 2.0;
  std::vector<int> per_frame;
  for (int k = 0; k < 10; ++k) {
    const int before = scene().ticks;
    scene().update();
    per_frame.push_back(scene().ticks - before);
    now_ += 1.0 / 60.0;
  }
  EXPECT_EQ(per_frame, (std::vector<int>{10, 10, 10, 10, 10, 10, 3, 0, 1, 0}));

  // 360 a second at 30 frames a second asks for 12 a frame: every frame runs exactly ten.
  scene().speed_factor_ = 4.0f;
  scene().speed_level_ = 3;
  scene().tick_counter_ = -1;
  scene().update();
  for (int k = 0; k < 5; ++k) {
    now_ += 1.0 / 30.0;
    const int before = scene().ticks;
    scene().update();
    EXPECT_EQ(scene().ticks - before, 10);
  }
}

TEST_F(Scene_Clock, a_counter_of_minus_one_restarts_from_the_present_with_one_tick) {
  now_ = 77.7;
  scene().tick_counter_ = -1;
  scene().update();
  // Far behind: a restart forgets the backlog.
  now_ = 177.71;
  scene().tick_counter_ = -1;
  const int before = scene().ticks;
  scene().update();
  EXPECT_EQ(scene().ticks - before, 1);
  EXPECT_EQ(scene().tick_counter_, static_cast<int>(std::floor(177.71 * 30.0)) + 1);

  // A tick that changes the speed stops the frame's loop; the next update restarts.
  int seen = 0;
  scene().on_tick = [&] {
    if (++seen == 1) scene().tick_counter_ = -1;
  };
  now_ += 1.0;
  const int mid = scene().ticks;
  scene().update();
  EXPECT_EQ(scene().ticks - mid, 1);
  EXPECT_EQ(scene().tick_counter_, -1);
  scene().update();
  EXPECT_EQ(scene().ticks - mid, 2);
  EXPECT_GT(scene().tick_counter_, 0);
}

TEST_F(Scene_Clock, an_extreme_warp_keeps_the_count_in_range) {
  v_warp.set("100000");
  now_ = 200.0 * 3600.0 + 0.2571;
  scene().tick_counter_ = -1;
  for (int k = 0; k < 5; ++k) {
    const int before = scene().ticks;
    scene().update();
    EXPECT_EQ(scene().ticks - before, k == 0 ? 1 : 10);
    EXPECT_GE(scene().tick_counter_, 0);
    now_ += 1.0 / 60.0;
  }
}

TEST_F(Scene_Clock, changing_the_warp_restarts_the_top_scene_clock) {
  scene().tick_counter_ = 500;
  v_warp.set("2.0");
  EXPECT_EQ(scene().tick_counter_, -1);
  scene().update();
  EXPECT_GT(scene().tick_counter_, 0);
  // Without a window nothing is reset and nothing fails.
  set_ui_window(nullptr);
  scene().tick_counter_ = 500;
  v_warp.set("1.0");
  EXPECT_EQ(scene().tick_counter_, 500);
  set_ui_window(&window_);
}

TEST_F(Scene_Clock, one_update_runs_the_clock_then_the_focus_then_the_services) {
  std::vector<std::string> order;
  struct Ticking : Z_Ui_Item {
    using Z_Ui_Item::Z_Ui_Item;
    bool mouse_up(Z_Mouse_Record&) override {
      ui_top_scene()->request_focus(this);
      return true;
    }
    void focus_tick() override { out->push_back("focus"); }
    std::vector<std::string>* out = nullptr;
  };
  auto ticking = std::make_unique<Ticking>(Z_Point{20, 20});
  ticking->add_texture_ref(colour_texture(10, 10, {1, 1, 1, 255}), {0, 0});
  ticking->out = &order;
  Z_Ui_Item* focused = scene().add_ui_item(std::move(ticking));
  click(25, 25);
  ASSERT_EQ(scene().focused_item(), focused);

  scene().on_tick = [&] { order.push_back("tick"); };
  Z_Scene::frame_services_ = [&] { order.push_back("services"); };
  now_ = 300.01;
  scene().tick_counter_ = -1;
  scene().update();
  EXPECT_EQ(order, (std::vector<std::string>{"tick", "focus", "services"}));
}
