// The running map's global access point and the map scene's outer shape.
#include "game/tile_scene.h"

#include <algorithm>
#include <vector>

#include "data/game_data.h"
#include "data/z_stream.h"
#include "defs/a_goods_all.h"
#include "defs/a_mission.h"
#include "shell/z_check.h"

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

void Tile_Scene::save(Z_Stream& stream) { save_content_sections(stream); }

void Tile_Scene::save_content_sections(Z_Stream& stream) const {
  Z_ASSERT(Game_Data::instance_);
  const Game_Data& data = *Game_Data::instance_;
  stream.write_string(mission_ ? mission_->name() : std::string());

  const std::vector<Z_Atom*>& active = data.atom_system_.active_atoms_;
  std::vector<std::string> sets;
  stream.write_int(static_cast<int>(active.size()));
  for (const Z_Atom* atom : active) {
    const bool used = uses_atom(atom);
    stream.write_string(atom->name());
    stream.write_int(static_cast<int>(atom->atom_hash()));
    stream.write_bool(used);
    const size_t cut = atom->name().find("::");
    const std::string set = cut == std::string::npos ? std::string() : atom->name().substr(0, cut);
    if (used && !set.empty() && std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
  }
  stream.write_int(static_cast<int>(sets.size()));
  for (const std::string& set : sets) stream.write_string(set);

  stream.write_int(data.goods_only_count_);
  stream.write_int(static_cast<int>(data.all_goods_.size()));
  for (const A_Goods_All* goods : data.all_goods_) stream.write_string(goods->name());
  stream.write_int(static_cast<int>(data.all_residents_.size()));
}

void Tile_Scene::fill_resize_lists(Resize_Grids&, Resize_Builds&, Resize_Parents&) const {}

void Tile_Scene::show_message(const std::string&) {}

void Tile_Scene::set_paused(bool paused) { paused_ = paused; }

bool Tile_Scene::uses_atom(const Z_Atom*) const { return true; }

void Tile_Scene::reset() {
  Z_Scene::reset();
  if (instance_ == this) instance_ = nullptr;
}
