// The clone self-check: the running map is saved into memory and read into a second scene, which
// then ticks in lockstep with it; after every tick the two are compared member by member, so
// anything a save loses or any step that is not deterministic shows at once.
//
// What the record holds, and why the clone is nothing but the record.
//
// A save must be the whole game: a player who saves, loads and plays on has to get the very game
// they would have had without saving. So the record holds everything the simulation reads from
// one tick to the next: the game's generator in its text form, every object's fields, and also
// what was once drawn from the generator and would come out differently if drawn again: the
// walkers', followers' and ships' speeds, the herds on the pastures with their move countdown,
// the berth claim orders that every claim shuffles further, and the shrines' transport partner
// tables, whose order is the map's history (named by building ids, since transport ids follow
// the order in which a map makes its buildings, and a read map makes them in type order).
//
// Nothing of the running game may be drawn anew at load. Reading a record builds objects through
// their constructors, and those draw (a speed, a herd for an older record); the generator is read
// first and put back when play begins, so those draws are thrown away and the fields they filled
// are then overwritten from the record. What is only seen (sprite alternatives and frames, a
// market's figures) draws from the scene's generator of looks, which is neither saved nor
// compared, so a picture chosen anew can never move the game's numbers. Registries iterate in id
// order, and orders that depend on how a map was built (shrines of equal employment rank) break
// their ties by building id, which a read map keeps.
//
// The clone is therefore the saved bytes read into a second scene and nothing else: copying
// anything from the source would hide exactly the loss the check is there to find.
//
// A new field joins three places together, in the same order: the object's save, its load (read
// only when the stream's record version has it, with the value an older record gets drawn or
// derived as before) and its test_equal, which logs the first differing member of each object
// with a "TE:" line. Raising the record version and keeping a reader for the one before is what
// keeps players' saves and the baked mission maps loading.
#include <memory>

#include "buildings/building.h"
#include "buildings/ship.h"
#include "buildings/shrine.h"
#include "buildings/walker.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "data/z_stream.h"
#include "data/z_stream_memory.h"
#include "game/tile_scene.h"
#include "monuments/monument.h"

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
  // The record holds the generator, and a read map plays on from it. The pause is the player's,
  // not the game's: the clone takes the source's at every tick of the lockstep.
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
  // Each scene names a shrine's partners through its own transport ids: they are compared here,
  // where both games are at hand.
  for (const auto& [id, shrine] : game_.shrines_) {
    const auto it = other.game_.shrines_.find(id);
    if (it != other.game_.shrines_.end()) same = shrine->test_equal_partners(game_, *it->second, other.game_) && same;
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
