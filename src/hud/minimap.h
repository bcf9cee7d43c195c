// The minimap in the screen's lower right corner: one pixel per tile in a tile texture, drawn
// turned and enlarged into its picture, shaded outside the view, with its direction mark and zoom
// buttons. Holding a button on the picture moves the view there; a click too quick for a held
// report moves it once, on the release.
#pragma once

#include <allegro5/allegro.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "media/z_item.h"
#include "media/z_item_button.h"

class Tile;
class Tile_Scene;
class Z_Flat_Texture;
class Z_Ui_Scaled_Item;

// What blending one colour over a pixel of the tile texture's copy does to each byte, worked out
// once per colour so that a redraw of the whole map does no float arithmetic per tile. The bytes
// are those of the default blender (result = source + destination * (1 - source alpha), each channel
// clamped, as al_put_blended_pixel gives), computed in floats; an opaque source leaves nothing of
// the destination.
struct Minimap_Blend {
  explicit Minimap_Blend(ALLEGRO_COLOR colour);
  // One channel by the float formula: the source channel, the source's alpha, the byte below.
  static uint8_t channel(float source, float alpha, uint8_t destination);
  // Blends over four RGBA bytes; whether any of them changed.
  bool apply(uint8_t* pixel) const {
    const uint8_t before[4] = {pixel[0], pixel[1], pixel[2], pixel[3]};
    for (int i = 0; i < 4; ++i) pixel[i] = bytes_[static_cast<size_t>(i)][before[i]];
    return pixel[0] != before[0] || pixel[1] != before[1] || pixel[2] != before[2] || pixel[3] != before[3];
  }

  ALLEGRO_COLOR colour_;
  // By channel, then by the destination's byte.
  std::array<std::array<uint8_t, 256>, 4> bytes_;
};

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
  // Centres the map's view on the picture's point; false where the point is not on the picture.
  bool move_view_to(Z_Point screen);
  // The colour's bytes over any destination; the tile's ground and what lies on it each remember
  // the last they used (slot 0 and 1), since neighbouring tiles mostly share both.
  const Minimap_Blend& blend_for(ALLEGRO_COLOR colour, int slot);
  void place_cover(Z_Ui_Scaled_Item* cover, bool shown, Z_Point at, Z_Point size);
  // Blends the tile's colours into the copy's pixel; whether the pixel changed.
  bool put_tile(const Tile& tile, Z_Point pixel);
  // Writes the copy's rows top to bottom (inclusive) into the texture.
  void upload(int top, int bottom);

  struct Colour_Hash {
    size_t operator()(const std::array<uint32_t, 4>& bits) const;
  };
  // Keyed by the colour's bits, so that every colour, even one not equal to itself, is found.
  std::unordered_map<std::array<uint32_t, 4>, std::unique_ptr<Minimap_Blend>, Colour_Hash> blends_;
  const Minimap_Blend* last_blend_[2] = {nullptr, nullptr};
  // Set while the texture may differ from the copy (a new texture): the next full redraw writes
  // every row, not only the changed ones.
  bool upload_all_ = true;
  // A left press on the picture that no held report has followed yet.
  bool press_unheld_ = false;
};
