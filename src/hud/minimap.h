// The minimap in the screen's lower right corner: one pixel per tile in a tile texture, drawn
// turned and enlarged into its picture, shaded outside the view, with its direction mark and zoom
// buttons. Holding a button on the picture moves the view there.
#pragma once

#include <allegro5/allegro.h>

#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

#include "media/z_item.h"
#include "media/z_item_button.h"

class Tile;
class Tile_Scene;
class Z_Flat_Texture;
class Z_Ui_Scaled_Item;

struct Z_Point_Hash {
  size_t operator()(Z_Point p) const {
    return std::hash<int64_t>()((static_cast<int64_t>(p.x) << 32) ^ static_cast<uint32_t>(p.y));
  }
};

class Minimap : public Z_Ui_Item, public Z_Action_Listener {
 public:
  static constexpr int layer = 104;
  // About two seconds of frames: how long a monument's run of construction steps is gathered.
  static constexpr int batched_refresh_frames = 120;

  // The zoom is the map's, which play chose before the minimap was made; no picture yet.
  explicit Minimap(Tile_Scene& map);
  ~Minimap() override;

  // Textures, decorations and buttons for the map's size, rotation and zoom; places the minimap in
  // the corner and draws every tile.
  void rebuild_texture();
  // Every tile into the tile texture; the picture follows at the next frame.
  void draw_all_tiles();
  // One tile on the map, blended into the texture's copy; uploaded by the caller.
  void put_tile_pixel(Z_Point tile);
  // The listed tiles, then the picture.
  void refresh();
  void place_view_frame();
  void place_direction_mark();

  bool mouse_held(Z_Mouse_Record& rec) override;
  bool mouse_up(Z_Mouse_Record& rec) override;
  bool mouse_down(Z_Mouse_Record& rec) override;
  void on_zoom_button(Z_Button_Action& action);

  Tile_Scene& map_;
  std::unique_ptr<Z_Flat_Texture> tiles_texture_;
  // The tile texture's pixels as RGBA bytes, blended here and written to the texture with one
  // write-only lock: reading a texture back costs more than all the blending.
  std::vector<uint8_t> tiles_copy_;
  std::unique_ptr<Z_Flat_Texture> picture_;
  std::unordered_set<Z_Point, Z_Point_Hash> dirty_tiles_;
  Z_Ui_Scaled_Item* cover_top_ = nullptr;
  Z_Ui_Scaled_Item* cover_bottom_ = nullptr;
  Z_Ui_Scaled_Item* cover_left_ = nullptr;
  Z_Ui_Scaled_Item* cover_right_ = nullptr;
  Z_Ui_Item* direction_mark_ = nullptr;
  Z_Point tiles_size_{0, 0};
  int row_offset_ = 0;
  float zoom_;
  Z_Point picture_size_{0, 0};
  // Frames until the next refresh; -1 while none is due.
  int refresh_countdown_ = -1;
  // Pictures drawn since the minimap was made (for tests).
  int refreshes_ = 0;

 private:
  void place_cover(Z_Ui_Scaled_Item* cover, bool shown, Z_Point at, Z_Point size);
  // Blends the colour over the copy's pixel as the default blender would over the texture's.
  void blend(Z_Point pixel, ALLEGRO_COLOR colour);
  void put_tile(const Tile& tile, Z_Point pixel);

  ALLEGRO_COLOR last_opaque_{0.0f, 0.0f, 0.0f, 0.0f};
  std::array<uint8_t, 4> last_opaque_bytes_{};
  // Writes the copy's rows top to bottom (inclusive) into the texture.
  void upload(int top, int bottom);
};
