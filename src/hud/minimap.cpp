// The minimap: its tile texture, the turned picture, the shading around the view, the direction
// mark, the zoom buttons and the drag that moves the view.
#include "hud/minimap.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "buildings/building.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_var.h"
#include "defs/a_build_all.h"
#include "defs/a_mn.h"
#include "defs/a_surface.h"
#include "game/minimap_geometry.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "monuments/monument.h"
#include "sets/game_data.h"

namespace {
constexpr double root2 = 1.4142135623730951;
// Not quite an eighth of a turn: the picture's pixels land where the view frame expects them.
constexpr float picture_angle = 0.785375f;

const A_Ui_Texture* images() { return Game_Data::instance_ ? Game_Data::instance_->ui_texture_atom_ : nullptr; }

// An interface image of the record, or none while the record is not loaded.
const Z_Flat_Texture* image(int32_t A_Ui_Texture::*which) {
  const A_Ui_Texture* record = images();
  return record ? lookup_flat_texture(record->*which) : nullptr;
}

float ui_scale() { return v_ui_scale.float_value(); }

int scaled(int length) { return static_cast<int>(static_cast<float>(length) * ui_scale()); }

Z_Point scaled(Z_Point p) { return {scaled(p.x), scaled(p.y)}; }

std::unique_ptr<Z_Ui_Scaled_Item> scaled_item(Z_Point at, const Z_Flat_Texture* texture, float sx, float sy) {
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  if (texture) item->add_texture_ref(texture, {0, 0});
  item->scale_x_ = sx;
  item->scale_y_ = sy;
  item->update_bounds();
  return item;
}

float ratio(int length, const Z_Flat_Texture* texture, bool across) {
  const Z_Point size = texture_size(texture);
  const int side = across ? size.x : size.y;
  return side > 0 ? static_cast<float>(length) / static_cast<float>(side) : 1.0f;
}

const ALLEGRO_COLOR magenta{1.0f, 0.0f, 1.0f, 1.0f};
}  // namespace

Minimap::Minimap(Tile_Scene& map) : Z_Ui_Item({0, 0}), map_(map), zoom_(map.minimap_zoom_) {
  layer_ = layer;
  if (!minimap_zoom_valid(zoom_)) zoom_ = automatic_minimap_zoom({map.tile_x_, map.tile_y_}, ui_scale());
}

Minimap::~Minimap() {
  // The children's draw lists borrow nothing of ours, but the item's own list borrows the picture.
  clear_textures();
}

void Minimap::rebuild_texture() {
  const Z_Point tiles{map_.tile_x_, map_.tile_y_};
  tiles_size_ = minimap_tiles_size(tiles);
  row_offset_ = tiles.x - 1;
  {
    // One texel per tile, sampled nearest when drawn enlarged.
    // Kept in the copy's own byte order, so that an upload is a copy of rows.
    const int flags = al_get_new_bitmap_flags();
    const int format = al_get_new_bitmap_format();
    al_set_new_bitmap_flags(flags & ~(ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR));
    al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
    // Without the graphics library (a benchmark of the simulation) there is nothing to draw into.
    tiles_texture_ = al_is_system_installed() ? std::make_unique<Z_Flat_Texture>() : nullptr;
    if (tiles_texture_ && !tiles_texture_->create({std::max(1, tiles_size_.x), std::max(1, tiles_size_.y)}))
      tiles_texture_.reset();
    al_set_new_bitmap_flags(flags);
    al_set_new_bitmap_format(format);
    // The copy starts transparent black; the first full redraw writes all of it to the new texture.
    upload_all_ = true;
    tiles_copy_.assign(tiles_texture_ ? static_cast<size_t>(tiles_size_.x) * static_cast<size_t>(tiles_size_.y) * 4 : 0,
                       0);
  }
  picture_size_ = minimap_picture_size(tiles, zoom_, ui_scale());

  clear_textures();
  remove_all_children();
  direction_mark_ = nullptr;

  picture_ = al_is_system_installed() ? std::make_unique<Z_Flat_Texture>() : nullptr;
  if (picture_ && !picture_->create({std::max(1, picture_size_.x), std::max(1, picture_size_.y)})) picture_.reset();
  if (picture_) add_texture_ref(picture_.get(), {0, 0});

  const Z_Flat_Texture* cover = image(&A_Ui_Texture::mmap_cover);
  cover_top_ = add_child_as(scaled_item({0, 0}, cover, 1.0f, 1.0f));
  cover_bottom_ = add_child_as(scaled_item({0, 0}, cover, 1.0f, 1.0f));
  cover_left_ = add_child_as(scaled_item({0, 0}, cover, 1.0f, 1.0f));
  cover_right_ = add_child_as(scaled_item({0, 0}, cover, 1.0f, 1.0f));

  const Z_Flat_Texture* horizontal = image(&A_Ui_Texture::mmap_horizontal);
  add_child(scaled_item(Z_Point{0, scaled(-6)}, horizontal, ratio(picture_size_.x, horizontal, true), 1.0f));
  const Z_Flat_Texture* vertical = image(&A_Ui_Texture::mmap_vertical);
  add_child(scaled_item(Z_Point{scaled(-6), 0}, vertical, 1.0f, ratio(picture_size_.y, vertical, false)));
  add_child(make_texture_item(scaled({-19, -18}), image(&A_Ui_Texture::mmap_corner)));

  struct Zoom_Button {
    Z_Point at;
    int step;
    int32_t A_Ui_Texture::*normal;
    int32_t A_Ui_Texture::*hover;
    int32_t A_Ui_Texture::*pressed;
  };
  const Zoom_Button buttons[] = {
      {{-13, -14}, 1, &A_Ui_Texture::mmap_resize_up, &A_Ui_Texture::mmap_resize_up_h, &A_Ui_Texture::mmap_resize_up_p},
      {{-13, 3},
       -1,
       &A_Ui_Texture::mmap_resize_down,
       &A_Ui_Texture::mmap_resize_down_h,
       &A_Ui_Texture::mmap_resize_down_p},
  };
  for (const Zoom_Button& b : buttons) {
    const Z_Flat_Texture* normal = image(b.normal);
    const Z_Flat_Texture* hover = image(b.hover);
    const Z_Flat_Texture* pressed = image(b.pressed);
    std::unique_ptr<Z_Button> button;
    if (normal && hover && pressed) {
      button = make_button(scaled(b.at), normal, hover, pressed);
    } else {
      // Without the interface images the button keeps its place and handler but shows nothing.
      button = std::make_unique<Z_Button>(scaled(b.at));
      button->add_state_full(2, std::make_unique<Z_Ui_Item>(Z_Point{0, 0}), std::make_unique<Z_Ui_Item>(Z_Point{0, 0}),
                             std::make_unique<Z_Ui_Item>(Z_Point{0, 0}));
    }
    button->layer_ = 1;
    button->action_.id = b.step;
    button->click_listener_ = this;
    button->click_handler_ = action_handler<Minimap, &Minimap::on_zoom_button>();
    add_child(std::move(button));
  }

  // The picture fills the screen's lower right corner; the frame and buttons stick out above and
  // to the left.
  const Z_Point screen = map_.size();
  move(Z_Point{screen.x - picture_size_.x, screen.y - picture_size_.y} - position_);

  place_view_frame();
  place_direction_mark();
  draw_all_tiles();
}

void Minimap::place_cover(Z_Ui_Scaled_Item* cover, bool shown, Z_Point at, Z_Point size) {
  if (!cover) return;
  if (!shown) {
    hide_child(cover, true);
    return;
  }
  const float unit = static_cast<float>(std::max(1, scaled(8)));
  cover->scale_x_ = static_cast<float>(size.x) / unit;
  cover->scale_y_ = static_cast<float>(size.y) / unit;
  show_child(cover, true);
  cover->move(position_ + at - cover->position_);
  cover->update_bounds();
}

void Minimap::place_view_frame() {
  clear_textures();
  if (picture_) add_texture_ref(picture_.get(), {0, 0});

  const Minimap_World world = minimap_world({map_.tile_x_, map_.tile_y_}, map_.rotation(), map_.is_editor());
  const double sx = static_cast<double>(picture_size_.x) / static_cast<double>(world.right - world.left);
  const double sy = static_cast<double>(picture_size_.y) / static_cast<double>(world.bottom - world.top);
  const double c = root2 * static_cast<double>(zoom_);
  const double f = static_cast<double>(map_.zoom_);
  const Z_Point screen = map_.size();
  const int left = static_cast<int>(map_.offset_.x * sx - static_cast<int>(c * 0.5));
  const int top = static_cast<int>(map_.offset_.y * sy - static_cast<int>(c));
  const int right = static_cast<int>(screen.x * f * sx + left);
  const int bottom = static_cast<int>(screen.y * f * sy + top);
  const int w = picture_size_.x;
  const int h = picture_size_.y;

  // The shading stays on the picture: a view reaching past the map's edge (or a view larger than
  // the whole map) shades nothing beyond it.
  const int t = std::clamp(top, 0, h), b = std::clamp(bottom, 0, h);
  const int l = std::clamp(left, 0, w), r = std::clamp(right, 0, w);
  place_cover(cover_top_, t > 0, {0, 0}, {w, t});
  place_cover(cover_bottom_, b < h, {0, b}, {w, h - b});
  place_cover(cover_left_, l > 0 && b > t, {0, t}, {l, b - t});
  place_cover(cover_right_, r < w && b > t, {r, t}, {w - r, b - t});
  update_bounds();
}

void Minimap::place_direction_mark() {
  if (direction_mark_) remove_child(direction_mark_);
  direction_mark_ = nullptr;
  update_bounds();
  if (bounds_.empty()) return;

  // The extent relative to the picture's top-left corner.
  const int left = bounds_.left - position_.x;
  const int top = bounds_.top - position_.y;
  const int right = bounds_.right - position_.x;
  const int bottom = bounds_.bottom - position_.y;
  using Member = int32_t A_Ui_Texture::*;
  const Member marks[4] = {&A_Ui_Texture::hudb_mmap_dir_up, &A_Ui_Texture::hudb_mmap_dir_right,
                           &A_Ui_Texture::hudb_mmap_dir_down, &A_Ui_Texture::hudb_mmap_dir_left};
  const int rotation = ((map_.rotation() % 4) + 4) % 4;
  const Z_Flat_Texture* mark = image(marks[rotation]);
  const Z_Point size = texture_size(mark);
  // Where the mark's anchor lies, then its top-left corner from the anchor.
  Z_Point at;
  switch (rotation) {
    case 0:
      at = {(right - left) / 2 - size.x / 2, 0};
      break;
    case 1:
      at = {right - size.x, (bottom - top) / 2 - size.y / 2};
      break;
    case 2:
      at = {(right - left) / 2 - size.x / 2, bottom - size.y};
      break;
    default:
      at = {0, (bottom - top) / 2 - size.y / 2};
      break;
  }
  direction_mark_ = add_child(make_texture_item(at, mark));
}

uint8_t Minimap_Blend::channel(float source, float alpha, uint8_t destination) {
  if (alpha >= 1.0f) return static_cast<uint8_t>(std::clamp(source, 0.0f, 1.0f) * 255.0f);
  const float keep = 1.0f - alpha;
  return static_cast<uint8_t>(std::clamp(source + static_cast<float>(destination) / 255.0f * keep, 0.0f, 1.0f) *
                              255.0f);
}

Minimap_Blend::Minimap_Blend(ALLEGRO_COLOR colour) : colour_(colour) {
  const float source[4] = {colour.r, colour.g, colour.b, colour.a};
  for (size_t i = 0; i < 4; ++i)
    for (int d = 0; d < 256; ++d)
      bytes_[i][static_cast<size_t>(d)] = channel(source[i], colour.a, static_cast<uint8_t>(d));
}

size_t Minimap::Colour_Hash::operator()(const std::array<uint32_t, 4>& bits) const {
  uint64_t h = 0x9e3779b97f4a7c15ull;
  for (const uint32_t b : bits) h = (h ^ b) * 0x100000001b3ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

const Minimap_Blend& Minimap::blend_for(ALLEGRO_COLOR colour, int slot) {
  std::array<uint32_t, 4> bits;
  static_assert(sizeof(bits) == sizeof(colour));
  std::memcpy(bits.data(), &colour, sizeof(colour));
  const Minimap_Blend*& last = last_blend_[slot];
  if (last && std::memcmp(&last->colour_, &colour, sizeof(colour)) == 0) return *last;
  auto found = blends_.find(bits);
  if (found == blends_.end()) {
    // Content has a few hundred colours at most; a map that somehow shows more starts over rather
    // than growing without end.
    if (blends_.size() >= 4096) {
      blends_.clear();
      last_blend_[0] = last_blend_[1] = nullptr;
    }
    found = blends_.emplace(bits, std::make_unique<Minimap_Blend>(colour)).first;
  }
  last = found->second.get();
  return *last;
}

bool Minimap::put_tile(const Tile& tile, Z_Point pixel) {
  uint8_t* at =
      &tiles_copy_[(static_cast<size_t>(pixel.y) * static_cast<size_t>(tiles_size_.x) + static_cast<size_t>(pixel.x)) *
                   4];
  bool changed = blend_for(tile.atom_ ? tile.atom_->average_color_ : magenta, 0).apply(at);
  if (tile.building_) {
    changed |= blend_for(tile.building_->get_atom()->minimap_color_, 1).apply(at);
  } else if (tile.monument_ && tile.monument_->atom_) {
    changed |= blend_for(tile.monument_->atom_->minimap_color_, 1).apply(at);
  } else if (tile.grass_form_.masque_var_ && tile.grass_color_.a >= 0.01f) {
    changed |= blend_for(tile.grass_color_, 1).apply(at);
  }
  return changed;
}

void Minimap::upload(int top, int bottom) {
  if (!tiles_texture_ || top > bottom) return;
  ALLEGRO_BITMAP* bitmap = tiles_texture_->bitmap_;
  const int rows = bottom - top + 1;
  ALLEGRO_LOCKED_REGION* region = al_lock_bitmap_region(bitmap, 0, top, tiles_size_.x, rows,
                                                        ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
  if (!region) return;
  const size_t row_bytes = static_cast<size_t>(tiles_size_.x) * 4;
  for (int y = 0; y < rows; ++y)
    std::memcpy(static_cast<uint8_t*>(region->data) + static_cast<ptrdiff_t>(y) * region->pitch,
                &tiles_copy_[static_cast<size_t>(top + y) * row_bytes], row_bytes);
  al_unlock_bitmap(bitmap);
}

void Minimap::draw_all_tiles() {
  refresh_countdown_ = 1;
  if (!tiles_texture_) return;
  // Every tile owns its own pixel, so the order of the walk does not matter: row by row, as the
  // tiles lie in memory. Only the rows whose bytes changed go to the texture: after a water spread
  // most of the map looks as it did.
  const int32_t w = map_.tile_x_, h = map_.tile_y_;
  int top = tiles_size_.y, bottom = -1;
  if (!tiles_copy_.empty() && map_.tiles_.size() == static_cast<size_t>(w) * static_cast<size_t>(h)) {
    Tile* const* tiles = map_.tiles_.data();
    const size_t count = map_.tiles_.size();
    // The tiles are separate objects larger than a cache line; fetching a few ahead hides most of
    // the wait for them.
    constexpr size_t ahead = 8;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const size_t index = static_cast<size_t>(y * w + x);
        if (index + ahead < count && tiles[index + ahead]) {
          // From the ground's kind to the monument: at most three lines.
          const Tile* next = tiles[index + ahead];
          __builtin_prefetch(&next->atom_);
          __builtin_prefetch(&next->grass_color_);
          __builtin_prefetch(&next->monument_);
        }
        const Tile* tile = tiles[index];
        if (!tile) continue;
        const Z_Point pixel = minimap_tile_pixel({x, y}, w);
        if (put_tile(*tile, pixel)) {
          top = std::min(top, pixel.y);
          bottom = std::max(bottom, pixel.y);
        }
      }
  }
  if (upload_all_) {
    top = 0;
    bottom = tiles_size_.y - 1;
    upload_all_ = false;
  }
  upload(top, bottom);
}

void Minimap::refresh() {
  if (!dirty_tiles_.empty() && tiles_texture_ && !tiles_copy_.empty()) {
    int top = tiles_size_.y, bottom = -1;
    for (Z_Point p : dirty_tiles_) {
      const Tile* tile = map_.tile_at(p);
      if (!tile) continue;
      const Z_Point pixel = minimap_tile_pixel(p, map_.tile_x_);
      if (put_tile(*tile, pixel)) {
        top = std::min(top, pixel.y);
        bottom = std::max(bottom, pixel.y);
      }
    }
    upload(top, bottom);
  }
  dirty_tiles_.clear();
  if (!tiles_texture_ || !picture_) return;
  // The picture is not cleared: the turned texture covers everything the covers leave in view.
  picture_->set_as_target();
  const float scale = zoom_ * ui_scale();
  const double c = root2 * static_cast<double>(zoom_) * 0.25;
  al_draw_scaled_rotated_bitmap(tiles_texture_->bitmap_, static_cast<float>(tiles_size_.x / 2),
                                static_cast<float>(tiles_size_.y / 2), static_cast<float>(picture_size_.x / 2 - c),
                                static_cast<float>(picture_size_.y / 2 - c), scale, scale, picture_angle, 0);
  reset_target_to_backbuffer();
  ++refreshes_;
}

bool Minimap::move_view_to(Z_Point screen) {
  if (picture_size_.x <= 0 || picture_size_.y <= 0) return false;
  const double fx = static_cast<double>(screen.x - position_.x) / picture_size_.x;
  const double fy = static_cast<double>(screen.y - position_.y) / picture_size_.y;
  // The frame and the buttons stand left of and above the picture: not a place on the map.
  if (fx < 0.0 || fy < 0.0) return false;
  const Minimap_World world = minimap_world({map_.tile_x_, map_.tile_y_}, map_.rotation(), map_.is_editor());
  map_.center_on({static_cast<int>((world.right - world.left) * fx + world.left),
                  static_cast<int>((world.bottom - world.top) * fy + world.top)});
  return true;
}

bool Minimap::mouse_held(Z_Mouse_Record& rec) {
  if (offer_to_children(&Z_Ui_Item::mouse_held, rec)) return true;
  if (!move_view_to({rec.x, rec.y})) return false;
  if (rec.third == left_button_code) press_unheld_ = false;
  return true;
}

bool Minimap::mouse_up(Z_Mouse_Record& rec) {
  const bool unheld = rec.third == left_button_code && std::exchange(press_unheld_, false);
  if (offer_to_children(&Z_Ui_Item::mouse_up, rec)) return true;
  // Press and release both handled before the window's next held report, as a quick click on a
  // busy machine is: the release moves the view as one held report would have.
  if (unheld) move_view_to({rec.x, rec.y});
  return true;
}

bool Minimap::mouse_down(Z_Mouse_Record& rec) {
  press_unheld_ = false;
  if (offer_to_children(&Z_Ui_Item::mouse_down, rec)) return true;
  press_unheld_ = rec.third == left_button_code;
  return true;
}

void Minimap::on_zoom_button(Z_Button_Action& action) {
  const float zoom = static_cast<float>(action.id) * 0.5f + zoom_;
  if (zoom < minimap_zoom_min || zoom > minimap_zoom_button_max) return;
  zoom_ = zoom;
  map_.minimap_zoom_ = zoom;
  // Rebuilding retires this button; the toolkit keeps it alive until the click is handled.
  rebuild_texture();
}
