// The clone self-check: the running map is saved into memory and read into a second scene, which
// then ticks in lockstep with it; after every tick the two are compared member by member, so
// anything a save loses or any step that is not deterministic shows at once.
#include <memory>

#include "buildings/agro.h"
#include "buildings/building.h"
#include "buildings/port.h"
#include "buildings/ship.h"
#include "buildings/shrine.h"
#include "buildings/walker.h"
#include "data/z_stream.h"
#include "data/z_stream_memory.h"
#include "game/tile_scene.h"
#include "monuments/monument.h"
#include "core/z_check.h"
#include "core/z_console.h"

bool Tile_Scene::skip_content_sections(Z_Stream& stream) {
  stream.read_string();
  const int atoms = stream.read_count(9);
  for (int i = 0; i < atoms && !stream.failed(); ++i) {
    stream.read_string();
    stream.read_int();
    stream.read_bool();
  }
  const int sets = stream.read_count(4);
  for (int i = 0; i < sets && !stream.failed(); ++i) stream.read_string();
  stream.read_int();
  const int goods = stream.read_count(4);
  for (int i = 0; i < goods && !stream.failed(); ++i) stream.read_string();
  stream.read_int();
  return !stream.failed();
}

void Tile_Scene::clone() {
  Z_ASSERT_AS(!is_clone_, "! is_clone_");
  unclone();
  Z_Stream_Memory stream;
  stream.open_write();
  save(stream);
  stream.close();
  stream.open_read();
  Z_ASSERT_AS(skip_content_sections(stream), "skip_content_sections(stream)");

  instance_ = nullptr;
  // Built as the source was: a clone made before the first tick applies the same difficulty.
  clone_ = std::make_unique<Tile_Scene>(size_, mission_, editor_, start_difficulty_);
  clone_->is_clone_ = true;
  clone_frames_ = 0;
  clone_->start_common();
  const bool loaded = clone_->load(stream);
  if (loaded) clone_->begin_play(true);
  clone_->game_.randomizer_ = game_.randomizer_;
  clone_->game_.paused_ = game_.paused_;
  copy_unsaved_state(*clone_);
  instance_ = this;
  if (!loaded) {
    // The running map wrote a record it cannot read back: that is a fault of the save itself.
    z_warning() << "Clone frames: " << clone_frames_;
    Z_ASSERT_MSG("Clone scene is not equal.");
  }
  z_warning() << "Cloning successful.";
  if (!test_equal(*clone_)) {
    z_warning() << "Clone frames: " << clone_frames_;
    Z_ASSERT_MSG("Clone scene is not equal.");
  }
}

namespace {
// Calls take(clone's object, source's object) for every object of the source that the clone has
// under the same id.
template <class T, class Take>
void take_from_source(Game::Registry<T>& clone, const Game::Registry<T>& source, Take take) {
  for (const auto& [id, mine] : source) {
    const auto it = clone.find(id);
    if (it != clone.end()) take(*it->second, *mine);
  }
}
}  // namespace

void Tile_Scene::copy_unsaved_state(Tile_Scene& clone) const {
  // Speeds are drawn when a walker or ship is made and are not saved: the clone's walkers,
  // followers and ships would move at other speeds than the source's. Herds, transport partner
  // tables and the berth orders, which every claim shuffles further, are not saved either.
  take_walker_speeds(clone.game_, game_);
  take_from_source(clone.game_.ships_, game_.ships_, [](Ship& mine, const Ship& source) { mine.speed_ = source.speed_; });
  take_from_source(clone.game_.ports_, game_.ports_,
                   [](Port& mine, const Port& source) { mine.anchorage_.order_ = source.anchorage_.order_; });
  take_from_source(clone.game_.shrine_anchorages_, game_.shrine_anchorages_,
                   [](Shrine_Anchorage& mine, const Shrine_Anchorage& source) {
                     mine.anchorage_.order_ = source.anchorage_.order_;
                   });
  take_transport_partners(clone.game_, game_);
  take_shown_sprites(clone.game_, game_);
  // The herds were drawn again when the clone began to play: it takes the source's.
  take_from_source(clone.game_.pastures_, game_.pastures_, [](Pasture& mine, const Pasture& source) {
    mine.animals_ = source.animals_;
    mine.move_countdown_ = source.move_countdown_;
  });
}

void Tile_Scene::unclone() {
  if (!clone_) {
    z_warning() << "No clone to destroy.";
    return;
  }
  Tile_Scene* source = instance_;
  instance_ = clone_.get();
  clone_->reset();
  clone_.reset();
  z_warning() << "Clone destroyed.";
  instance_ = source;
}

void Tile_Scene::tick_clone(bool paused) {
  if (!clone_) return;
  // The clone follows the source's pause: a notice or panel the source shows pauses only it.
  clone_->game_.paused_ = paused;
  instance_ = clone_.get();
  clone_->tick();
  instance_ = this;
  ++clone_frames_;
  if (!test_equal(*clone_)) {
    z_warning() << "Clone frames: " << clone_frames_;
    Z_ASSERT_MSG("Clone scene is not equal.");
  }
}

bool Tile_Scene::test_equal(const Tile_Scene& other) const {
  bool same = game_.test_equal(other.game_);

  if (grid_.size() != other.grid_.size()) {
    z_error() << "Grid count does not match.";
    same = false;
  }
  for (size_t i = 0; i < grid_.size() && i < other.grid_.size(); ++i)
    same = grid_[i].test_equal(other.grid_[i]) && same;

  if (tiles_.size() != other.tiles_.size()) {
    z_error() << "Tiles count does not match.";
    same = false;
  }
  for (size_t i = 0; i < tiles_.size() && i < other.tiles_.size(); ++i)
    same = tiles_[i]->test_equal(*other.tiles_[i]) && same;

  if (game_.buildings_.size() != other.game_.buildings_.size()) {
    z_error() << "Buildings count does not match.";
    same = false;
  }
  for (const auto& [id, building] : game_.buildings_) {
    auto it = other.game_.buildings_.find(id);
    if (it == other.game_.buildings_.end()) {
      z_error() << "Cannot find Building with id: " << id;
      same = false;
    } else if (it->second->atom_ != building->atom_) {
      z_error() << "Buildings atoms don't match, id: " << id;
      same = false;
    } else {
      same = building->test_equal(*it->second) && same;
    }
  }

  if (game_.walkers_.size() != other.game_.walkers_.size()) {
    z_error() << "Walkers count does not match.";
    same = false;
  }
  for (const auto& [id, walker] : game_.walkers_) {
    auto it = other.game_.walkers_.find(id);
    if (it == other.game_.walkers_.end()) {
      z_error() << "Cannot find Walker with id: " << id;
      same = false;
    } else if (it->second->walker_class() != walker->walker_class() || it->second->atom_ != walker->atom_) {
      z_error() << "Walkers classed don't match, id: " << id;
      same = false;
    } else {
      same = walker->test_equal(*it->second) && same;
    }
  }

  if (game_.monuments_.size() != other.game_.monuments_.size()) {
    z_error() << "Monuments count does not match.";
    same = false;
  }
  for (const auto& [id, monument] : game_.monuments_) {
    const auto it = other.game_.monuments_.find(id);
    if (it == other.game_.monuments_.end()) {
      z_error() << "Cannot find Monument with id: " << id;
      same = false;
    } else {
      same = monument->test_equal(*it->second) && same;
    }
  }

  if (game_.ships_.size() != other.game_.ships_.size()) {
    z_error() << "Ships count does not match.";
    same = false;
  }
  for (const auto& [id, ship] : game_.ships_) {
    const auto it = other.game_.ships_.find(id);
    if (it == other.game_.ships_.end()) {
      z_error() << "Cannot find Ship with id: " << id;
      same = false;
    } else if (it->second->atom_ != ship->atom_) {
      z_error() << "Ships atoms don't match, id: " << id;
      same = false;
    } else {
      same = ship->test_equal(*it->second) && same;
    }
  }
  return same;
}
