// A running editor map with hand-made building kinds: every kind has the grass grid's subsoil at
// each corner and the meadow's one-picture sprite in every rotation.
#pragma once

#include <string>

#include "buildings/building.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "core/geometry_test_util.h"
#include "game/map_fixture.h"

class Building_Test : public Map_Test {
 protected:
  void SetUp() override {
    Map_Test::SetUp();
    grid_->supported_subsoils_ = "g";
  }
  template <class T>
  T* kind(const std::string& name, Z_Point size = {1, 1}, int32_t price = 0) {
    T* k = add<T>(name);
    k->size_ = size;
    k->price_ = price;
    k->name_key_ = name + ".key";
    k->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
    k->subsoil_.assign(static_cast<size_t>((size.x + 1) * (size.y + 1)), 'g');
    return k;
  }
  Tile& tile(Z_Point p) { return *map_->tile_at(p); }
  Building* at(Z_Point p) { return map_->tile_at(p)->building_; }
  // A mission map in play rather than the editor's.
  Tile_Scene& new_play_map(Z_Point size) {
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, false, 0.0f);
    map_->init_empty(size, {}, {}, {});
    return *map_;
  }

  // The map counts as being read until play begins.
  class Loading {
   public:
    explicit Loading(Tile_Scene& scene) : scene_(scene), begun_(scene.play_begun_) { scene.play_begun_ = false; }
    ~Loading() { scene_.play_begun_ = begun_; }

   private:
    Tile_Scene& scene_;
    bool begun_;
  };
};
