/*
 * Turns the pastures of a shrine into goods, at most two kinds at a time. add_pasture derives the
 * production entries from the products of all pastures held; update then works from those entries
 * alone, letting each one's progress grow by its rate and storing a unit when it reaches 1. The
 * pastures and the entries must therefore be changed together. Records carry both: the entries are
 * read back directly, while the pastures come as ids that link resolves later. shuffle_pastures is
 * separate from production and only spreads the animals over the pastures.
 */
#include "buildings/hero_shepherd.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "buildings/agro.h"
#include "buildings/shrine.h"
#include "sets/game_data.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_pasture_herd.h"
#include "game/z_randomizer.h"
#include "game/game.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "Hero_Shepherd::load";

// A herd yields goods, never a service: the store takes goods ids only.
bool goods_id_known(int32_t goods) {
  // -1 marks an unused production entry. Without loaded game data it is the only value accepted.
  if (goods == -1) return true;
  const Game_Data* data = Game_Data::instance_;
  return data && goods >= 0 && goods < data->goods_only_count_ &&
         static_cast<size_t>(goods) < data->all_goods_.size();
}

// std::to_string prints six decimals, so two values that differ further down look the same in the
// log line.
std::string production_text(const std::array<Hero_Shepherd::Production, 2>& entries) {
  std::string text = "A(2){ ";
  for (const auto& e : entries)
    text += "T{ " + std::to_string(e.goods_) + ", " + std::to_string(e.progress_) + ", " + std::to_string(e.rate_) +
            " }, ";
  return text + "}\\A";
}
}  // namespace

void Hero_Shepherd::save(Z_Stream& stream) const {
  Hero::save(stream);
  stream.write_int(static_cast<int>(pastures_.size()));
  for (const Pasture* pasture : pastures_) stream.write_int(pasture->id_);
  // Both entries are written, used or not, so the record needs no count for them.
  for (const Production& entry : production_) {
    stream.write_int(entry.goods_);
    stream.write_float(entry.progress_);
    stream.write_float(entry.rate_);
  }
}

bool Hero_Shepherd::load(Z_Stream& stream, std::vector<Load_Ref>& refs, int32_t slot) {
  if (!Hero::load(stream, refs, slot)) return false;
  const int32_t count = stream.read_int();
  // The count is checked before the loop, so a damaged one cannot make it read on through the
  // stream.
  if (stream.failed() || count < 0 || count > AGRO_COUNT) return refuse_field(reader, "pastures_");
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = stream.read_int();
    // A repeated id would put one pasture in the list twice, which add_pasture and link also rule
    // out.
    if (stream.failed() || std::find(ids.begin(), ids.end(), id) != ids.end()) return refuse_field(reader, "pastures_");
    ids.push_back(id);
  }
  for (Production& entry : production_) {
    entry.goods_ = stream.read_int();
    entry.progress_ = stream.read_float();
    entry.rate_ = stream.read_float();
    if (stream.failed() || !goods_id_known(entry.goods_) || !std::isfinite(entry.progress_) ||
        !std::isfinite(entry.rate_))
      return refuse_field(reader, "production_");
  }
  // The pasture links are queued only after the production entries have passed their checks.
  for (int32_t id : ids) refs.push_back({PLT_hero, shrine_->id_, slot, PLT_pasture, id});
  return true;
}

// Appends the pasture directly: add_pasture would rebuild the entries and set the loaded progress
// back to 0.
bool Hero_Shepherd::link(const Load_Ref& ref) {
  auto& pastures = tscene()->game_.pastures();
  const auto it = pastures.find(ref.target_id_);
  if (ref.target_ != PLT_pasture || it == pastures.end() || has_pasture(it->second))
    return refuse_field("Hero_Shepherd::link", "pastures_");
  // The production entries were read with the record.
  pastures_.push_back(it->second);
  return true;
}

bool Hero_Shepherd::test_equal(const Hero& other_hero) const {
  const auto& other = static_cast<const Hero_Shepherd&>(other_hero);
  bool equal = true;
  if (pastures_.size() != other.pastures_.size()) {
    z_error() << "TE: Hero_Shepherd::pastures_.size() " << pastures_.size() << " " << other.pastures_.size();
    equal = false;
  }
  if (production_ != other.production_) {
    z_error() << "TE: Hero_Shepherd::production_ " << production_text(production_) << " "
              << production_text(other.production_);
    equal = false;
  }
  return Hero::test_equal(other_hero) && equal;
}

// Returns true when at least one entry moved on in this tick; an entry that waits for room does
// not count.
bool Hero_Shepherd::update() {
  Game& game = tscene()->game_;
  bool working = false;
  for (Production& entry : production_) {
    if (entry.goods_ == -1) continue;
    entry.progress_ = entry.progress_ + entry.rate_;
    if (entry.progress_ >= 1.0f) {
      // The skip leaves progress_ at 1 or more, so the unit is tried again next tick.
      if (!shrine_->available_storage_store(entry.goods_)) continue;
      shrine_->store(entry.goods_, 0);
      game.count_flow(Game::GF_made, entry.goods_);
      // Set to 0 rather than lowered by 1, so progress beyond 1 is not carried into the next unit.
      entry.progress_ = 0.0f;
      if (static_cast<size_t>(entry.goods_) < game.stats_production_.size())
        game.stats_production_[static_cast<size_t>(entry.goods_)] += 1;
    }
    working = true;
  }
  return working;
}

catalogue::Locale_Text Hero_Shepherd::status_key() const {
  if (pastures_.empty()) return catalogue::LT_shepherd_nothing_to_do;
  // After a tick, progress of 1 or more means the unit found no room, because storing it would
  // have reset it to 0. No question to the store is needed.
  if (production_[0].progress_ >= 1.0f) return catalogue::LT_shepherd_full_storage;
  return catalogue::LT_shepherd_working;
}

bool Hero_Shepherd::has_pasture(const Pasture* pasture) const {
  return std::find(pastures_.begin(), pastures_.end(), pasture) != pastures_.end();
}

// Rebuilds both entries from scratch, so units in progress start again at 0. The pasture must be
// new to the job, and the list must still have room.
void Hero_Shepherd::add_pasture(Pasture* pasture) {
  Z_ASSERT_AS(!has_pasture(pasture), "! shepherd_has_pasture(pasture)");
  Z_ASSERT_AS(pastures_.size() < static_cast<size_t>(AGRO_COUNT), "pastures_.size() < AGRO_COUNT");
  pastures_.push_back(pasture);
  production_ = {};
  std::map<int32_t, float> counts;
  for (const Pasture* p : pastures_)
    for (const A_Goods* goods : static_cast<const A_Build_Pasture*>(p->atom_)->products_)
      if (goods && goods->id() >= 0) counts[goods->id()] += 1.0f;
  size_t entry = 0;
  // The map is ordered by goods id, so with more than two products the two lowest ids get the
  // entries and the rest yield nothing.
  for (const auto& [goods, count] : counts) {
    if (count == 0.0f) continue;
    if (entry == production_.size()) break;
    production_[entry].goods_ = goods;
    // One pasture gives 1 / 18 * 0.0025, about 0.000139 a tick or some 7200 ticks a unit; two with
    // the same product need about 3600.
    production_[entry].rate_ = count / 18.0f * 0.005f * 0.5f;
    production_[entry].progress_ = 0.0f;
    ++entry;
  }
}

void Hero_Shepherd::remove_pasture(const Pasture* pasture) {
  const auto it = std::find(pastures_.begin(), pastures_.end(), pasture);
  if (it == pastures_.end()) return;
  pastures_.erase(it);
  // The entries must go with the last pasture, since update does not look at pastures_ and would
  // keep producing.
  if (pastures_.empty()) production_ = {};
}

// Drops the pointers only; the pastures themselves are not deleted here.
void Hero_Shepherd::clear_pastures() {
  pastures_.clear();
  production_ = {};
}

// Gives each pasture a whole number of animals although the herd's average may be a fraction.
// Neighbours in the list of the same kind form a run, and the fraction is shared out within that
// run.
void Hero_Shepherd::shuffle_pastures() {
  if (pastures_.empty()) return;
  Z_Randomizer& random = tscene()->game_.randomizer_;
  size_t begin = 0;
  while (begin < pastures_.size()) {
    size_t end = begin + 1;
    while (end < pastures_.size() && pastures_[end]->atom_ == pastures_[begin]->atom_) ++end;
    // The run is a copy, so shuffling decides who gets the extra animals without changing the
    // order of pastures_.
    std::vector<Pasture*> run(pastures_.begin() + static_cast<std::ptrdiff_t>(begin),
                              pastures_.begin() + static_cast<std::ptrdiff_t>(end));
    random_shuffle(run, random);
    const A_Pasture_Herd* herd = static_cast<const A_Build_Pasture*>(run.front()->atom_)->herd_;
    // A pasture kind without a herd counts 0 animals, and random_herd is still called with 0.
    const float c = herd ? herd->animal_count_ : 0.0f;
    const float whole = std::floor(c);
    const float part = c - whole;
    const float n = static_cast<float>(run.size());
    for (size_t i = 0; i < run.size(); ++i) {
      // With an average of 2.5 and 5 pastures, n * part is 2.5, which exceeds i = 0, 1 and 2:
      // three pastures get 3 animals and two get 2.
      const bool extra = n * part > static_cast<float>(i);
      run[i]->random_herd(static_cast<int32_t>(whole) + (extra ? 1 : 0));
    }
    begin = end;
  }
}
