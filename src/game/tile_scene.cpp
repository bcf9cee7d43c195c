// The running map's global access point and the map scene's outer shape.
#include "game/tile_scene.h"

#include "data/z_stream.h"

Tile_Scene* Tile_Scene::instance_ = nullptr;
Tile_Scene::Factory Tile_Scene::factory_;

Tile_Scene* tscene() { return Tile_Scene::instance_; }

std::unique_ptr<Tile_Scene> Tile_Scene::make(Z_Point size, A_Mission* mission, bool editor, float difficulty) {
  if (factory_) return factory_(size, mission, editor, difficulty);
  return std::make_unique<Tile_Scene>(size, mission, editor, difficulty);
}

Tile_Scene::Tile_Scene(Z_Point size, A_Mission* mission, bool editor, float difficulty)
    : Z_Scene(size), mission_(mission), editor_(editor), difficulty_(difficulty) {}

Tile_Scene::~Tile_Scene() {
  if (instance_ == this) instance_ = nullptr;
}

void Tile_Scene::init_empty(Z_Point size, const Resize_Grids&, const Resize_Builds&, const Resize_Parents&) {
  tiles_ = size;
  start_common();
}

void Tile_Scene::start_common() { instance_ = this; }

bool Tile_Scene::load(Z_Stream& stream) { return !stream.failed(); }

void Tile_Scene::begin_play(bool) {}

void Tile_Scene::save(Z_Stream&) {}

void Tile_Scene::show_message(const std::string&) {}

void Tile_Scene::set_paused(bool paused) { paused_ = paused; }

bool Tile_Scene::uses_atom(const Z_Atom*) const { return true; }

void Tile_Scene::reset() {
  Z_Scene::reset();
  if (instance_ == this) instance_ = nullptr;
}
