// The site store: its goods tables, the transport protocol it answers, its record and self-check.
#include "buildings/mn_warehouse.h"

#include <map>

#include "buildings/transport_man.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "game/popup.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "game/transport_event.h"
#include "media/z_scene.h"
#include "monuments/mn_warehouse_popup.h"
#include "monuments/monument.h"
#include "sets/game_data.h"

namespace {
constexpr const char* reader = "Mn_Warehouse::load";

// Without game data the count is 0 and a store's tables start empty.
size_t goods_kinds() {
  const Game_Data* data = Game_Data::instance_;
  return data ? data->all_goods_.size() : 0;
}
}  // namespace

Mn_Warehouse::Mn_Warehouse(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : Building(id, atom, position, rotation) {
  atom_cast<A_Build_Mn_Warehouse>(atom_);
  transport_id_ = tscene()->game_.alloc_transport_id(this);
  const size_t n = goods_kinds();
  storage_.assign(n, 0);
  storage_reserve_in_.assign(n, 0);
  allowed_.assign(n, true);
  storage_max_.assign(n, 0);
  // Each maximum starts at the capacity, so a new store asks for all its kind lists until the
  // player lowers it; goods of capacity 0 get no room.
  for (size_t g = 0; g < n; ++g) storage_max_[g] = capacity(static_cast<int32_t>(g));
  tint_ = {1.0f, 1.0f, 1.0f, 1.0f};
  created_time_ = ui_now();
}

// on_remove sets the transport id to -1 and the alert to null, so what it has given back is not
// given back again here.
Mn_Warehouse::~Mn_Warehouse() {
  if (!tscene()) return;
  if (transport_id_ >= 0) tscene()->game_.free_transport_id(transport_id_);
  if (alert_) tscene()->delete_scene_item(alert_);
}

A_Build_Mn_Warehouse* Mn_Warehouse::store_atom() const { return static_cast<A_Build_Mn_Warehouse*>(atom_); }

int32_t Mn_Warehouse::capacity(int32_t goods) const { return at(store_atom()->capacity_by_goods_, goods); }

// Writing grows a short table with zeros, while reading through at() gives 0 for a missing entry
// and leaves the table alone. The reference holds only until the same table grows again.
int32_t& Mn_Warehouse::entry(std::vector<int32_t>& table, int32_t goods) {
  Z_ASSERT_AS(goods >= 0, "goods >= 0");
  if (static_cast<size_t>(goods) >= table.size()) table.resize(static_cast<size_t>(goods) + 1, 0);
  return table[static_cast<size_t>(goods)];
}

// ---- Record ----

void Mn_Warehouse::save(Z_Stream& stream) {
  // load reads the fields in this same order: stock, maxima, reservations, then the flags behind
  // their own count.
  write_int_vector(stream, storage_);
  write_int_vector(stream, storage_max_);
  write_int_vector(stream, storage_reserve_in_);
  stream.write_int(static_cast<int32_t>(allowed_.size()));
  for (bool flag : allowed_) stream.write_bool(flag);
}

void Mn_Warehouse::load(Z_Stream& stream, std::vector<Load_Ref>&) {
  const size_t n = goods_kinds();
  // Reads one table. Its length must equal the goods count because goods ids index it, and a
  // negative entry is refused.
  auto ints = [&](std::vector<int32_t>& values, const char* field) {
    if (!read_int_vector(stream, values) || values.size() != n) return refuse_field(reader, field);
    for (int32_t v : values)
      if (v < 0) return refuse_field(reader, field);
    return true;
  };
  // The || stops at the first refused table, so nothing more is read from a stream that is no
  // longer in step.
  if (!ints(storage_, "storage_") || !ints(storage_max_, "storage_max_") ||
      !ints(storage_reserve_in_, "storage_reserve_in_"))
    return;
  const int32_t count = stream.read_count(1);
  if (stream.failed() || static_cast<size_t>(count) != n) {
    refuse_field(reader, "allowed_");
    return;
  }
  allowed_.clear();
  for (int32_t k = 0; k < count; ++k) allowed_.push_back(stream.read_bool());
  if (stream.failed()) {
    refuse_field(reader, "allowed_");
    return;
  }
  // Negative maxima were refused above, so only the upper bound is left to check.
  for (size_t g = 0; g < n; ++g)
    if (storage_max_[g] > capacity(static_cast<int32_t>(g))) {
      refuse_field(reader, "storage_max_");
      return;
    }
}

bool Mn_Warehouse::test_equal(const Building& other_building) const {
  const auto* other = dynamic_cast<const Mn_Warehouse*>(&other_building);
  if (!other) {
    z_error() << "TE: Mn_Warehouse::kind ";
    return false;
  }
  // A difference clears the flag but does not end the comparison, so one run logs each table that
  // differs.
  bool equal = true;
  auto compare = [&equal](const char* name, const auto& a, const auto& b) {
    if (a == b) return;
    z_error() << "TE: Mn_Warehouse::" << name << " " << vector_text(a) << " " << vector_text(b);
    equal = false;
  };
  compare("storage_", storage_, other->storage_);
  compare("storage_max_", storage_max_, other->storage_max_);
  compare("storage_reserve_in_", storage_reserve_in_, other->storage_reserve_in_);
  compare("allowed_", std::vector<int32_t>(allowed_.begin(), allowed_.end()),
          std::vector<int32_t>(other->allowed_.begin(), other->allowed_.end()));
  // The base comparison runs before the results are joined, so its differences are logged even
  // when a table already differs.
  const bool base = Building::test_equal(other_building);
  return base && equal;
}

std::string mn_warehouse_record_fault(const Game& game) {
  // Both maps are keyed by store id and goods id; only the incoming promises are compared here.
  std::map<std::pair<int32_t, int32_t>, int32_t> promised_in, promised_out;
  count_transport_reservations(game, promised_in, promised_out);
  for (const auto& [id, store] : game.mn_warehouses_) {
    for (size_t g = 0; g < store->storage_.size(); ++g) {
      const auto goods = static_cast<int32_t>(g);
      // With capacity 10, stock 8 and 3 reserved, 11 > 10 is a fault. The sum is made in 64 bits
      // because large values from a record could overflow an int.
      if (static_cast<int64_t>(store->stock(goods)) + store->reserved(goods) > store->capacity(goods))
        return "storage_reserve_in_";
      // A store without an entry has no walker on its way, so its reservation must be 0.
      const auto it = promised_in.find({id, goods});
      if (store->reserved(goods) != (it == promised_in.end() ? 0 : it->second)) return "storage_reserve_in_";
    }
  }
  return {};
}

// ---- On the map ----

void Mn_Warehouse::rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) {
  Building::rotate(remap, old_width, turn);
  // The alert is laid out again once the base class has turned the building; it stays shown or
  // hidden as it was.
  update_overlay_sprite(&alert_, alert_ != nullptr, true);
}

Popup* Mn_Warehouse::create_popup() {
  // Selected within a second of being placed or loaded, the store opens nothing: the click that
  // placed it must not open its window.
  if (ui_now() - created_time_ < 1.0) return nullptr;
  return new Mn_Warehouse_Popup(this, tscene()->mn_warehouse_columns_);
}

void Mn_Warehouse::on_add() {
  Tile_Scene* map = tscene();
  // The notice carries the transport id taken in the constructor.
  map->game_.notify_transport(TET_building_added, transport_id_, nullptr);
  update_overlay_sprite(&alert_, !Tile_Scene::has_road_access(this), false);
}

void Mn_Warehouse::on_remove() {
  Tile_Scene* map = tscene();
  Game& game = map->game_;
  // While the whole map is being cleared, none of the bookkeeping below is done; the destructor
  // still gives back the transport id and the alert.
  if (game.clearing_) return;
  // The stock lost with the building is booked as removed, goods by goods.
  for (size_t g = 0; g < storage_.size(); ++g) game.count_flow(Game::GF_removed, static_cast<int32_t>(g), storage_[g]);
  // The notice must go out before the id is freed, as it names the store by that id. The -1
  // afterwards keeps the destructor from freeing it a second time.
  game.notify_transport(TET_building_removed, transport_id_, nullptr);
  game.free_transport_id(transport_id_);
  transport_id_ = -1;
  for (const auto& [mn_id, monument] : game.monuments_)
    if (monument->warehouse_id_ == id_) monument->warehouse_id_ = -1;
  // The monument's window shows whether it has a store: it is rebuilt between ticks.
  if (const Popup* window = map->popup(); window && (window->monument() || window->monument_tmpl()))
    map->reopen_popup_requested_ = true;
  if (alert_) {
    map->delete_scene_item(alert_);
    alert_ = nullptr;
  }
}

// ---- Transport ----

void Mn_Warehouse::notice_room(int32_t goods) {
  // Equality, not "at least one", limits the notice to the step from full to one free unit. With
  // maximum 10 and 2 reserved, stock falling to 7 gives 8 == 8 and a notice; falling on to 6 gives
  // 8 against 7 and none, since there was room already.
  if (maximum(goods) - reserved(goods) == stock(goods) + 1)
    tscene()->game_.notify_transport(TET_goods_consumed, transport_id_, nullptr);
}

void Mn_Warehouse::take(int32_t goods, int32_t) {
  Z_ASSERT_AS(available_storage_take(goods), "available_storage_take(goods)");
  // The unit must be gone before notice_room looks, or the new room would not show.
  --entry(storage_, goods);
  notice_room(goods);
}

bool Mn_Warehouse::can_store(int32_t goods) {
  const bool allowed =
      goods >= 0 && static_cast<size_t>(goods) < allowed_.size() && allowed_[static_cast<size_t>(goods)];
  // The player's maximum and the flag must both agree; an id outside the flag table is refused.
  return allowed && available_storage_store(goods);
}

void Mn_Warehouse::alloc_reserve_in(int32_t goods) {
  Z_ASSERT_AS(available_storage_store(goods), "available_storage_store(goods)");
  // A reservation uses up room at once, so several walkers on their way cannot together be
  // promised more than the maximum.
  ++entry(storage_reserve_in_, goods);
}

int32_t Mn_Warehouse::free_reserve_in(int32_t goods) {
  int32_t& reserved_in = entry(storage_reserve_in_, goods);
  Z_ASSERT_AS(reserved_in > 0, "storage_reserve_in_[goods] > 0");
  --reserved_in;
  // The store keeps no separate places: the answer is 0 each time, and store and take ignore the
  // place they are given.
  return 0;
}

// The unit's own reservation must be freed before this call. With capacity 10, stock 9 and that
// reservation still counted, there is no room under the maximum and 9 + 1 < 10 fails, so the check
// would stop a valid delivery.
void Mn_Warehouse::store(int32_t goods, int32_t) {
  // A delivery reserved before the player lowered the maximum still arrives below it: the unit is
  // taken beyond the room, as long as the capacity holds it, so a promise never fails a check.
  Z_ASSERT_AS(available_storage_store(goods) || stock(goods) + reserved(goods) < capacity(goods),
              "available_storage_store(goods)");
  ++entry(storage_, goods);
}

void Mn_Warehouse::after_store(int32_t goods, int32_t) { notice_room(goods); }

void Mn_Warehouse::change_max(int32_t goods, int32_t delta) {
  int32_t& max = entry(storage_max_, goods);
  const int32_t old_max = max;
  // The sum is made in 64 bits so that a large delta cannot overflow before it is brought back
  // into 0 to capacity.
  int64_t next = static_cast<int64_t>(old_max) + delta;
  if (next <= 0) next = 0;
  if (next > capacity(goods)) next = capacity(goods);
  max = static_cast<int32_t>(next);
  const int32_t held = reserved(goods) + stock(goods);
  // Tells the shrines only when the store was full before and is not now. With 4 units held,
  // raising the maximum from 4 to 9 sends the notice; raising it from 6 to 9 does not, as there
  // was room already. Lowering it below 4 keeps the goods and makes the room negative.
  if (held >= old_max && held < max) tscene()->game_.notify_transport(TET_goods_consumed, transport_id_, nullptr);
}

// Reserved units still count, so a refund cannot take the space of a promised delivery: with
// capacity 10, stock 6 and 2 reserved, 2 units fit whatever the maximum is.
bool Mn_Warehouse::mn_available_store(int32_t goods) { return capacity(goods) - reserved(goods) - stock(goods) > 0; }

void Mn_Warehouse::mn_store(int32_t goods) {
  Z_ASSERT_AS(mn_available_store(goods), "mn_available_store(goods)");
  // Stock only grows here, so no room appears that the shrines would need to hear of.
  ++entry(storage_, goods);
}
