// Pictures for the display tests: one-colour zoom pictures for the tables the game draws from, and
// a building drawn alone into a picture of its own, to read what it drew.
#pragma once

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>

#include "buildings/building.h"
#include "media/z_item_scene.h"
#include "media/z_texture.h"

namespace vm_test {
// A zoom picture of the size filled with one colour.
inline std::unique_ptr<Z_Zoom_Texture> one_colour_zoom_picture(Z_Point size, ALLEGRO_COLOR colour) {
  auto texture = std::make_unique<Z_Zoom_Texture>();
  EXPECT_TRUE(texture->allocate(size));
  ALLEGRO_BITMAP* previous = al_get_target_bitmap();
  al_set_target_bitmap(texture->bitmap_);
  al_clear_to_color(colour);
  al_set_target_bitmap(previous);
  return texture;
}

// Draws the building whole on black into a 640 x 480 picture, its sprite's top left at (100, 100),
// then calls read(picture, offset): a scene point p stands at p - offset in the picture. The scene
// offset and the drawing target are put back after.
template <class Read>
void draw_alone(Building& building, Read&& read) {
  ALLEGRO_BITMAP* target = al_create_bitmap(640, 480);
  ALLEGRO_BITMAP* previous = al_get_target_bitmap();
  al_set_target_bitmap(target);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  const Z_Point saved = scene_offset;
  scene_offset = building.form_.position_ - Z_Point{100, 100};
  building.draw({-100000, 100000});
  read(target, scene_offset);
  scene_offset = saved;
  al_set_target_bitmap(previous);
  al_destroy_bitmap(target);
}
}  // namespace vm_test
