// The loading screen: shown on top while a scene is built beneath it. Loading blocks the window
// loop, so the loaders' progress reports make it draw itself and flip the display at once. When the
// loading is over it hands over to the scene below at the next frame, or, when it waits, at the
// first released key or mouse button.
#pragma once

#include <memory>

#include "media/z_scene.h"

class Z_Flat_Texture;

class Menu_Loading_Scene : public Z_Scene {
 public:
  Menu_Loading_Scene(Z_Point size, bool wait_for_key);
  // Logs how long the screen was shown.
  ~Menu_Loading_Scene() override;

  void draw() override;
  void update() override;
  bool on_mouse_up(Z_Mouse_Record& rec) override;
  bool on_key_up(Z_Key_Record& rec) override;

  // Redraws the whole picture with the bar filled to the fraction and shows it, when the
  // fraction grew by at least a tenth since the last redraw.
  void update_progress(float fraction) override;

  float last_progress() const { return last_progress_; }
  int redraws() const { return redraws_; }
  const Z_Flat_Texture* background() const { return background_.get(); }
  Z_Point bar_position() const { return bar_pos_; }
  Z_Point progress_position() const { return progress_pos_; }
  Z_Point label_position() const { return label_pos_; }
  // The full width of the fill, 530 at scale 1.
  int fill_width() const;

 private:
  void on_release();
  // The background, the bar filled to the fraction and its two end caps.
  void draw_bar(float fraction) const;

  bool wait_for_key_;
  float last_progress_ = -1.0f;
  int redraws_ = 0;
  std::unique_ptr<Z_Flat_Texture> background_;
  std::unique_ptr<Z_Flat_Texture> bar_;
  std::unique_ptr<Z_Flat_Texture> progress_;
  std::unique_ptr<Z_Flat_Texture> left_end_;
  std::unique_ptr<Z_Flat_Texture> right_end_;
  std::unique_ptr<Z_Flat_Texture> label_;
  // A background taller than the display was reduced to it as it was decoded: it is drawn at its
  // own size from reduced_x_, while the layout keeps the scale of the picture.
  bool background_reduced_ = false;
  int reduced_x_ = 0;
  float background_scale_ = 1.0f;
  int background_x_ = 0;
  Z_Point bar_pos_;
  Z_Point progress_pos_;
  Z_Point left_end_pos_;
  Z_Point right_end_pos_;
  Z_Point label_pos_;
  double start_time_ = 0.0;
};
