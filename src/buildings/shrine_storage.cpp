// The shrine's store: one count per goods with room from its kind, reservations for the walkers
// that fetch and deliver, the roles of its goods (made, consumed, only stored) and the notices it
// gives its transport partners when a unit or a place has just become free.
#include <algorithm>

#include "buildings/hero.h"
#include "buildings/shrine.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "game/game.h"
#include "game/tile_scene.h"
#include "core/z_check.h"

namespace {
// Only the size of storage_ is checked, yet the index is used on the reservation, capacity and
// role tables too, so these must be at least as long.
size_t at(const std::vector<int32_t>& table, int32_t goods) {
  Z_ASSERT_AS(goods >= 0 && static_cast<size_t>(goods) < table.size(), "goods < storage_.size()");
  return static_cast<size_t>(goods);
}

// Unlike at, this ignores an id outside the table.
void mark(std::vector<uint8_t>& table, int32_t goods, uint8_t value) {
  if (goods >= 0 && static_cast<size_t>(goods) < table.size()) table[static_cast<size_t>(goods)] = value;
}

// Transport notice kinds.
constexpr int32_t goods_produced = 2;
constexpr int32_t goods_consumed = 3;
}  // namespace

bool Shrine::available_storage_take(int32_t goods) {
  const size_t g = at(storage_, goods);
  return storage_[g] - storage_reserve_out_[g] > 0;
}

// Goods that a job of the shrine consumes are not offered to carriers, however many are in stock.
bool Shrine::can_take(int32_t goods) {
  const size_t g = at(storage_, goods);
  return non_consumption_goods_[g] != 0 && available_storage_take(goods);
}

void Shrine::alloc_reserve_out(int32_t goods) {
  Z_ASSERT_AS(available_storage_take(goods), "available_storage_take(goods)");
  storage_reserve_out_[static_cast<size_t>(goods)] += 1;
}

int32_t Shrine::free_reserve_out(int32_t goods) {
  const size_t g = at(storage_, goods);
  Z_ASSERT_AS(storage_reserve_out_[g] > 0, "storage_reserve_out_[goods] > 0");
  storage_reserve_out_[g] -= 1;
  return 0;
}

// The caller's own reservation is not released here. With one unit in stock and that one reserved,
// the assertion fails unless free_reserve_out has been called first.
void Shrine::take(int32_t goods, int32_t) {
  Z_ASSERT_AS(available_storage_take(goods), "available_storage_take(goods)");
  const size_t g = static_cast<size_t>(goods);
  storage_[g] -= 1;
  // Room of exactly 1 after the removal means there was none before. With capacity 10, 2 units on
  // their way in and stock going from 8 to 7, the room goes from 0 to 1.
  if (storage_capacity_[g] - storage_reserve_in_[g] - storage_[g] == 1) announce_room();
}

// Looks at what the take has left: a stock of 4 with 3 reserved leaves one free unit and sends the
// notice.
void Shrine::after_take(int32_t goods, int32_t) {
  const size_t g = at(storage_, goods);
  if (storage_[g] - storage_reserve_out_[g] == 1) {
    refresh_transport_paths(true);
    tscene()->game_.notify_transport(goods_produced, fast_id_, this);
  }
}

bool Shrine::available_storage_store(int32_t goods) {
  const size_t g = at(storage_, goods);
  return storage_capacity_[g] - storage_reserve_in_[g] - storage_[g] > 0;
}

// The role and stopped_ are tested only here. available_storage_store and store ignore them, so a
// delivery already reserved can still be put in after the shrine stops.
bool Shrine::can_store(int32_t goods) {
  const size_t g = at(storage_, goods);
  return consumption_goods_[g] != 0 && !stopped_ && available_storage_store(goods);
}

void Shrine::alloc_reserve_in(int32_t goods) {
  Z_ASSERT_AS(available_storage_store(goods), "available_storage_store(goods)");
  storage_reserve_in_[static_cast<size_t>(goods)] += 1;
}

int32_t Shrine::free_reserve_in(int32_t goods) {
  const size_t g = at(storage_, goods);
  Z_ASSERT_AS(storage_reserve_in_[g] > 0, "storage_reserve_in_[goods] > 0");
  storage_reserve_in_[g] -= 1;
  return 0;
}

// As with take, a reserved place must be released first: capacity 10, stock 9 and 1 reserved leave
// no room, and the assertion fails.
void Shrine::store(int32_t goods, int32_t) {
  Z_ASSERT_AS(available_storage_store(goods), "available_storage_store(goods)");
  const size_t g = static_cast<size_t>(goods);
  storage_[g] += 1;
  // One unreserved unit after the addition means there was none before.
  if (storage_[g] - storage_reserve_out_[g] == 1) announce_goods();
}

void Shrine::after_store(int32_t goods, int32_t) {
  const size_t g = at(storage_, goods);
  if (storage_capacity_[g] - storage_reserve_in_[g] == storage_[g] + 1) {
    refresh_transport_paths(true);
    tscene()->game_.notify_transport(goods_consumed, fast_id_, this);
  }
}

// Partners hear only of the crossing of the threshold, not of every unit.
void Shrine::announce_room() {
  // reachable_partners filters by the measured way lengths, so a pending road change has to be
  // worked in first.
  refresh_transport_paths(true);
  for (Building* partner : reachable_partners()) tscene()->game_.goods_event(goods_consumed, this, partner);
}

void Shrine::announce_goods() {
  refresh_transport_paths(true);
  for (Building* partner : reachable_partners()) tscene()->game_.goods_event(goods_produced, this, partner);
}

// Rebuilds every role from the kind, the jobs and the attached agros, so calling it again is
// harmless and a job or agro that has gone leaves no trace.
void Shrine::update_goods_roles() {
  std::fill(production_goods_.begin(), production_goods_.end(), 0);
  std::fill(consumption_goods_.begin(), consumption_goods_.end(), 0);
  std::fill(non_consumption_goods_.begin(), non_consumption_goods_.end(), 0);
  std::fill(service_source_.begin(), service_source_.end(), -1);
  const A_Build_Shrine& kind = *shrine_atom();
  // All stored goods start as only stored; the jobs below then take out what they consume. Running
  // this after them would offer consumed goods to carriers again.
  for (const int32_t g : kind.storage_goods_ids_) mark(non_consumption_goods_, g, 1);

  const auto consumed = [this](int32_t g) {
    mark(consumption_goods_, g, 1);
    mark(non_consumption_goods_, g, 0);
  };
  for (const Hero* hero : heroes_) {
    if (!hero) continue;
    switch (hero->get_atom()->atom_type()) {
      case AT_hero_production: {
        const auto* job = static_cast<const A_Hero_Production*>(hero->get_atom());
        if (job->product_) mark(production_goods_, job->product_->id(), 1);
        for (const A_Goods* input : job->consumption_) consumed(input->id());
        break;
      }
      case AT_hero_service: {
        const auto* job = static_cast<const A_Hero_Service*>(hero->get_atom());
        if (!job->provide_) break;
        const int32_t provided = job->provide_->id();
        if (provided < 0 || static_cast<size_t>(provided) >= service_source_.size()) break;
        // A service draws on the goods it provides unless its job consumes another. A job
        // providing goods 7 and consuming goods 12 ends with 12 in entry 7; without consumption
        // the entry holds 7. If two jobs provide the same goods, the later slot decides.
        service_source_[static_cast<size_t>(provided)] = provided;
        if (job->consumption_) {
          consumed(job->consumption_->id());
          service_source_[static_cast<size_t>(provided)] = job->consumption_->id();
        }
        break;
      }
      default:
        break;
    }
  }
  // Every attached agro counts here, whether or not it is watered or credited to a job.
  for (const Agro_Entry& field : fields_) {
    const auto* crop = static_cast<const A_Build_Field*>(field.agro_->atom_)->crop_;
    if (crop) mark(production_goods_, crop->id(), 1);
  }
  for (const Agro_Entry& pasture : pastures_)
    for (const A_Goods* product : static_cast<const A_Build_Pasture*>(pasture.agro_->atom_)->products_)
      if (product) mark(production_goods_, product->id(), 1);

  // Splits the kind's goods for find_transport_task, keeping their order: consumed ones are
  // fetched, the rest, including goods made here, are sent out.
  import_goods_.clear();
  export_goods_.clear();
  for (const int32_t g : kind.storage_goods_ids_) {
    const bool imported = g >= 0 && static_cast<size_t>(g) < consumption_goods_.size() &&
                          consumption_goods_[static_cast<size_t>(g)] != 0;
    (imported ? import_goods_ : export_goods_).push_back(g);
  }
}
