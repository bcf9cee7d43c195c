// Scene items: pictures that live in the world of the map (route highlights, tile markers,
// building previews, overlays). They are placed in world pixels and drawn shifted by the camera
// offset; the scene keeps them sorted by layer and the map draws them with its world.
#pragma once

#include <allegro5/allegro.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/z_item.h"
#include "core/z_point.h"

class Z_Texture;
struct Ui_Masque;

// The world pixel shown at the screen's top-left corner; the map sets it when its camera moves.
extern Z_Point scene_offset;

class Z_Scene_Item : public Z_Item {
 public:
  struct Draw_Entry {
    int index = 0;
    Z_Point offset;
  };

  explicit Z_Scene_Item(Z_Point position = {});
  ~Z_Scene_Item() override;

  std::unique_ptr<Z_Tooltip_Item> create_tooltip(Z_Point p) override;
  virtual void draw();
  // The world rectangle the item answers for; empty for the plain item.
  virtual Z_Bounds bounds() const;
  bool has_tooltip() const override;

  void add_texture(std::unique_ptr<Z_Texture> texture, Z_Point offset);
  void add_texture_ref(const Z_Texture* texture, Z_Point offset);
  void clear_textures();
  const Z_Texture* texture_of(const Draw_Entry& entry) const;

  Z_Point position_;
  std::vector<std::unique_ptr<Z_Texture>> textures_;
  std::vector<const Z_Texture*> texture_refs_;
  std::vector<Draw_Entry> draw_list_;
  int layer_ = 0;
  bool visible_ = true;
};

// Marks a tile; the grid position and height belong to its owner.
class Z_Tile_Item : public Z_Scene_Item {
 public:
  using Z_Scene_Item::Z_Scene_Item;

  int grid_x_ = 0;
  int grid_y_ = 0;
  int height_ = 0;
};

// Red, green and blue of the pulse at a frame counter: green runs 55 -> 166 -> 55 over 30 ticks.
struct Z_Pulse_Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Z_Pulse_Rgb&) const = default;
};
Z_Pulse_Rgb pulse_rgb(int frame_counter);

// Drawn tinted by a colour that pulses with the running game's frame counter.
class Z_Pulse_Scene_Item : public Z_Scene_Item {
 public:
  using Z_Scene_Item::Z_Scene_Item;
  void draw() override;

  // The running game's frame counter; 0 while no game runs.
  static std::function<int()> frame_counter_;
};

// Each picture rotated about its own centre.
class Z_Rotation_Scene_Item : public Z_Scene_Item {
 public:
  using Z_Scene_Item::Z_Scene_Item;
  void draw() override;

  float angle_ = 0.0f;
};

// An animated interface image in the world, with an optional plain-text tooltip.
class Z_Masque_Scene_Item : public Z_Scene_Item {
 public:
  using Z_Scene_Item::Z_Scene_Item;
  void draw() override;
  Z_Bounds bounds() const override;
  bool has_tooltip() const override { return !tooltip_text_.empty(); }
  std::unique_ptr<Z_Tooltip_Item> create_tooltip(Z_Point p) override;

  const Ui_Masque* masque_ = nullptr;
  std::string tooltip_text_;
};

// Draws the bitmap rotated about its centre so that the centre lands on the world point.
void draw_rotated(const Z_Texture& texture, Z_Point world, float angle);
