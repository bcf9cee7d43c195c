// The shrine's transport partners: which storage buildings lie within reach of its footprint, the
// length of the road way to each, and the two ordered lists of partners that may give or take
// goods, kept current from the notices the storage buildings send; and the choice of the next
// single-unit task for a transport job.
//
// A partner is measured once, when the shrine first hears of it, and again only after the road
// network changed. The re-measuring is spread over a 30-tick cycle by shrine id, so that one road
// edit does not make every shrine search every way on the same tick. A partner leaves a list when
// a task search finds nothing to do with it and comes back when it reports goods, room or new
// settings, so that the search does not revisit idle partners tick after tick.
#include <algorithm>

#include "buildings/mn_warehouse.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "game/game.h"
#include "game/path_cache.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "game/transport_event.h"

namespace {
// What a shrine knows of a storage building (partner_availability).
constexpr int32_t out_of_range = 0;
constexpr int32_t in_range = 1;
constexpr int32_t not_seen = 2;

// The way length the partner search uses; the searches are never stored, and the point list is
// kept between calls so that a search allocates nothing once it has grown.
int32_t way_length(const Shrine& shrine, const Building& partner) {
  static std::vector<Z_Point> points;
  points.clear();
  int32_t length = -1;
  tscene()->path_cache_.a_star(shrine.pos_, partner.pos_, shrine.id_, partner.id_, points, length, 0);
  return length < 0 || length >= MAX_LEN ? MAX_LEN : length;
}

Building* partner_building(const Game& game, int32_t fast_id) {
  Z_ASSERT_AS(fast_id >= 0 && static_cast<size_t>(fast_id) < game.fast_trans_id2building_.size(),
              "trans_building[it->second]");
  Building* building = game.fast_trans_id2building_[static_cast<size_t>(fast_id)];
  Z_ASSERT_AS(building, "trans_building[it->second]");
  return building;
}

bool by_fast_id(const Shrine::Partner_Way& way, int32_t fast_id) { return way.fast_id < fast_id; }

bool holds(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
}  // namespace

bool in_registry_order(const Building* a, const Building* b) {
  auto registry = [](const Building* building) {
    const int32_t type = building->atom_->atom_type();
    return type == AT_build_warehouse ? 1 : type == AT_build_mn_warehouse ? 2 : 0;
  };
  const int32_t ra = registry(a), rb = registry(b);
  return ra < rb || (ra == rb && a->id_ < b->id_);
}

const Shrine::Partner_Way* Shrine::partner_way(int32_t fast_id) const {
  const auto at = std::lower_bound(trans_data_.begin(), trans_data_.end(), fast_id, by_fast_id);
  return at != trans_data_.end() && at->fast_id == fast_id ? &*at : nullptr;
}

Shrine::Partner_Way* Shrine::partner_way(int32_t fast_id) {
  return const_cast<Partner_Way*>(std::as_const(*this).partner_way(fast_id));
}

int32_t Shrine::way_to(int32_t fast_id) const {
  const Partner_Way* way = partner_way(fast_id);
  return way ? way->distance : MAX_LEN;
}

int32_t Shrine::partner_availability(int32_t fast_id) const {
  if (holds(in_reach_, fast_id)) return in_range;
  if (fast_id == fast_id_ || std::binary_search(unseen_.begin(), unseen_.end(), fast_id)) return not_seen;
  const Game& game = tscene()->game_;
  const bool standing = fast_id >= 0 && static_cast<size_t>(fast_id) < game.fast_trans_id2building_.size() &&
                        game.fast_trans_id2building_[static_cast<size_t>(fast_id)];
  return standing ? out_of_range : not_seen;
}

void Shrine::on_transport_event(int32_t type, int32_t building_id) {
  if (building_id == fast_id_) return;
  Game& game = tscene()->game_;
  // A read map's tables come whole from its record once every building stands; what the buildings'
  // arrival would measure meanwhile is replaced anyway.
  if (game.partners_pending_) return;
  if (type == TET_building_added) {
    Z_ASSERT_AS(building_id >= 0, "event.building_id_ >= 0");
    // Heard of from now on; out of reach needs no entry.
    erase_sorted(unseen_, building_id);
    Z_ASSERT_AS(!holds(in_reach_, building_id), "trans_availability_[fast_id] == EMPTY");
    const Building* other = partner_building(game, building_id);
    if (!footprints_within_reach(pos_, size_, partner_reach, other->pos_, other->size_)) return;
    in_reach_.push_back(building_id);
    game.listen_transport(building_id, this);
  }
  if (type < 0 || type > TET_path_refresh) return;
  if (type != TET_building_removed && type != TET_roads_changed) {
    Z_ASSERT_AS(building_id >= 0, "event.building_id_ >= 0");
    if (!holds(in_reach_, building_id)) return;
  }
  auto distance = [this, building_id]() { return way_to(building_id); };
  auto enter_both = [this, building_id](int32_t d) {
    Z_ASSERT_AS(!trans_take_data_.t_contains(building_id), "! trans_take_data_.t_contains(fast_id)");
    Z_ASSERT_AS(!trans_store_data_.t_contains(building_id), "! trans_store_data_.t_contains(fast_id)");
    trans_take_data_.t_add(d, building_id);
    trans_store_data_.t_add(d, building_id);
  };
  auto leave_both = [this, building_id](int32_t d) {
    if (trans_take_data_.t_contains(building_id)) trans_take_data_.t_remove(d, building_id);
    if (trans_store_data_.t_contains(building_id)) trans_store_data_.t_remove(d, building_id);
  };
  switch (type) {
    case TET_building_added: {
      Z_ASSERT_AS(!partner_way(building_id), "! trans_data_[fast_id].second");
      Building* other = partner_building(game, building_id);
      const int32_t d = way_length(*this, *other);
      const auto at = std::lower_bound(trans_data_.begin(), trans_data_.end(), building_id, by_fast_id);
      trans_data_.insert(at, Partner_Way{building_id, d, other});
      if (d < MAX_LEN) enter_both(d);
      break;
    }
    case TET_building_removed:
      if (building_id < 0) break;
      if (const Partner_Way* way = partner_way(building_id)) {
        leave_both(way->distance);
        trans_data_.erase(trans_data_.begin() + (way - trans_data_.data()));
      }
      if (holds(in_reach_, building_id)) {
        std::erase(in_reach_, building_id);
        game.unlisten_transport(building_id, this);
      }
      erase_sorted(unseen_, building_id);
      break;
    case TET_goods_produced:
      if (distance() < MAX_LEN && !trans_take_data_.t_contains(building_id))
        trans_take_data_.t_add(distance(), building_id);
      break;
    case TET_goods_consumed:
      if (distance() < MAX_LEN && !trans_store_data_.t_contains(building_id))
        trans_store_data_.t_add(distance(), building_id);
      break;
    case TET_goods_changed:
      if (distance() < MAX_LEN) {
        if (!trans_take_data_.t_contains(building_id)) trans_take_data_.t_add(distance(), building_id);
        if (!trans_store_data_.t_contains(building_id)) trans_store_data_.t_add(distance(), building_id);
      }
      break;
    case TET_roads_changed:
      path_refresh_tick_ = game.running_frame_counter_;
      break;
    case TET_path_refresh: {
      Z_ASSERT_AS(partner_way(building_id), "trans_data_[fast_id].second");
      leave_both(distance());
      Building* other = partner_building(game, building_id);
      const int32_t d = way_length(*this, *other);
      *partner_way(building_id) = {building_id, d, other};
      if (d < MAX_LEN) enter_both(d);
      break;
    }
    default:
      break;
  }
}

void Shrine::refresh_transport_paths(bool force) {
  if (path_refresh_tick_ == -1) return;
  Game& game = tscene()->game_;
  if (!force) {
    const int32_t now = game.running_frame_counter_;
    if (now - path_refresh_tick_ <= 30 && now % 30 != id_ % 30) return;
  }
  // Only the partners within reach are measured; they go in the order of the game's registries.
  for (Building* partner : partners_in_reach()) on_transport_event(TET_path_refresh, partner->transport_id());
  path_refresh_tick_ = -1;
}

// Imports first: the nearest partner that can supply any goods the shrine consumes decides, and of
// its goods the one the shrine holds least of (counting what is on its way in) wins. Then exports:
// the nearest partner that takes any goods the shrine only stores, which replaces the import only
// when it is strictly nearer.
Transport_Task Shrine::find_transport_task() {
  refresh_transport_paths(false);
  Game& game = tscene()->game_;
  const std::vector<int32_t>& goods = shrine_atom()->storage_goods_ids_;
  if (!trans_take_data_.empty()) {
    std::fill(ready_to_store_.begin(), ready_to_store_.end(), 0);
    for (const int32_t g : goods) ready_to_store_[static_cast<size_t>(g)] = can_store(g) ? 1 : 0;
  }
  if (!trans_store_data_.empty()) {
    std::fill(ready_to_take_.begin(), ready_to_take_.end(), 0);
    for (const int32_t g : goods) ready_to_take_[static_cast<size_t>(g)] = can_take(g) ? 1 : 0;
  }
  Transport_Task task;
  auto checked_distance = [this](int32_t fast_id) {
    const int32_t d = way_to(fast_id);
    Z_ASSERT_AS(d > 0, "task.distance_ > 0");
    Z_ASSERT_AS(d < MAX_LEN, "task.distance_ < MAX_LEN");
    return d;
  };

  for (auto it = trans_take_data_.items_.begin(); it != trans_take_data_.items_.end();) {
    Building* partner = partner_building(game, it->second);
    bool matched = false;
    for (const int32_t g : import_goods_) {
      if (!partner->can_take(g) || !ready_to_store_[static_cast<size_t>(g)]) continue;
      const int32_t d = checked_distance(it->second);
      const int32_t score = storage_[static_cast<size_t>(g)] + storage_reserve_in_[static_cast<size_t>(g)];
      if (task.type_ == TTT_none || score < task.score_) task = {partner, this, g, score, d, TTT_import};
      matched = true;
    }
    if (matched) break;
    it = trans_take_data_.erase(it);
  }

  for (auto it = trans_store_data_.items_.begin(); it != trans_store_data_.items_.end();) {
    Building* partner = partner_building(game, it->second);
    bool matched = false;
    for (const int32_t g : export_goods_) {
      if (!partner->can_store(g) || !ready_to_take_[static_cast<size_t>(g)]) continue;
      const int32_t d = checked_distance(it->second);
      if (task.type_ == TTT_none || d < task.distance_) task = {this, partner, g, task.score_, d, TTT_export};
      matched = true;
      break;
    }
    if (matched) break;
    it = trans_store_data_.erase(it);
  }

  if (task.type_ != TTT_none) {
    task.source_->alloc_reserve_out(task.goods_);
    task.target_->alloc_reserve_in(task.goods_);
  }
  return task;
}

namespace {
// Whether a partner ever takes the goods in from a carrier, full or not: a warehouse that keeps
// the goods and lets carriers bring it, a site store that needs it, a shrine that uses it.
bool keeps_goods(Building& partner, int32_t g) {
  const int32_t type = partner.atom_->atom_type();
  if (type == AT_build_warehouse) {
    const auto& store = static_cast<const Warehouse&>(partner);
    if (store.max_storage(g) <= 0) return false;
    const int32_t local = static_cast<size_t>(g) < store.local_.size() ? store.local_[static_cast<size_t>(g)] : 0;
    return local != 2 && local != 3;
  }
  if (type == AT_build_mn_warehouse) return partner.can_store(g) || partner.available_storage_take(g);
  if (partner.atom_->atom_inherits(AT_build_shrine)) {
    const auto& shrine = static_cast<const Shrine&>(partner);
    return static_cast<size_t>(g) < shrine.consumption_goods_.size() &&
           shrine.consumption_goods_[static_cast<size_t>(g)];
  }
  return false;
}
}  // namespace

// Whether a store beyond the shrine's reach (a warehouse, or a shrine that gives it out) holds
// the goods for a carrier to take.
bool Shrine::held_beyond_reach(int32_t g, const std::vector<Building*>& partners) const {
  const Game& game = tscene()->game_;
  const auto in_reach = [&partners](const Building* b) {
    return std::find(partners.begin(), partners.end(), b) != partners.end();
  };
  for (const auto& [id, store] : game.warehouses_)
    if (!in_reach(store) && store->can_take(g)) return true;
  for (const auto& [id, shrine] : game.shrines_)
    if (shrine != this && !in_reach(shrine) && shrine->can_take(g)) return true;
  return false;
}

// The same partners and tests as the task search, read without changing its lists: goods ready to
// go out, or made here, wait on a store that keeps them; goods the shrine wants wait on a store
// that could hold them, or lie in stores beyond its reach while those within reach have none.
catalogue::Locale_Text Shrine::transport_wait_reason() {
  const std::vector<Building*> partners = reachable_partners();
  bool waits_for_room = false;
  bool waits_for_store = false;
  bool lies_beyond_reach = false;
  for (const int32_t g : export_goods_) {
    bool kept = false;
    bool room = false;
    for (Building* partner : partners) {
      kept = kept || keeps_goods(*partner, g);
      room = room || partner->can_store(g);
    }
    // What the shrine makes needs a store within reach before any is made: a farm waiting for
    // its harvest with no granary in reach says so.
    const bool made_here =
        static_cast<size_t>(g) < production_goods_.size() && production_goods_[static_cast<size_t>(g)];
    if (!can_take(g)) {
      if (made_here && !kept) waits_for_store = true;
      continue;
    }
    if (room) continue;
    if (kept)
      waits_for_room = true;
    else
      waits_for_store = true;
  }
  for (const int32_t g : import_goods_) {
    if (!can_store(g)) continue;
    bool kept = false;
    bool held = false;
    for (Building* partner : partners) {
      kept = kept || keeps_goods(*partner, g) || partner->can_take(g);
      held = held || partner->can_take(g);
    }
    if (!kept)
      waits_for_store = true;
    else if (!held && held_beyond_reach(g, partners))
      lies_beyond_reach = true;
  }
  if (waits_for_room) return catalogue::LT_transport_stores_full;
  if (waits_for_store) return catalogue::LT_transport_no_store;
  if (lies_beyond_reach) return catalogue::LT_transport_beyond_reach;
  return catalogue::LT_transport_nothing_to_do;
}

std::vector<Building*> Shrine::reachable_partners() const {
  std::vector<Building*> partners;
  for (const int32_t f : in_reach_)
    if (const Partner_Way* way = partner_way(f); way && way->distance < MAX_LEN) partners.push_back(way->building);
  std::sort(partners.begin(), partners.end(), [](const Building* a, const Building* b) { return a->id_ < b->id_; });
  return partners;
}

std::vector<Building*> Shrine::partners_in_reach() const {
  const Game& game = tscene()->game_;
  std::vector<Building*> partners;
  partners.reserve(in_reach_.size());
  for (const int32_t f : in_reach_) partners.push_back(partner_building(game, f));
  std::sort(partners.begin(), partners.end(), in_registry_order);
  return partners;
}

void Shrine::leave_partners() {
  Game& game = tscene()->game_;
  for (const int32_t f : in_reach_) game.unlisten_transport(f, this);
  in_reach_.clear();
}

namespace {
// The building of a transport id, null for a free one.
const Building* trans_building(const Game& game, int32_t fast_id) {
  return fast_id >= 0 && static_cast<size_t>(fast_id) < game.fast_trans_id2building_.size()
             ? game.fast_trans_id2building_[static_cast<size_t>(fast_id)]
             : nullptr;
}

bool by_building_id(const Shrine::Partner_Tables::Known& a, const Shrine::Partner_Tables::Known& b) {
  return a.building_id < b.building_id;
}
}  // namespace

Shrine::Partner_Tables Shrine::partner_tables(const Game& game) const {
  Partner_Tables tables;
  tables.path_refresh_tick = path_refresh_tick_;
  auto building_id = [&game](int32_t fast_id) {
    const Building* building = trans_building(game, fast_id);
    return building ? building->id_ : -1;
  };
  for (const int32_t f : in_reach_) {
    const Partner_Way* way = partner_way(f);
    tables.known.push_back({building_id(f), in_range, way ? way->distance : -1});
  }
  std::sort(tables.known.begin(), tables.known.end(), by_building_id);
  for (const int32_t f : unseen_)
    if (const Building* building = trans_building(game, f); building && game.exists_trans(building->id_))
      tables.unseen.push_back(building->id_);
  std::sort(tables.unseen.begin(), tables.unseen.end());
  for (const auto& [key, fast_id] : trans_take_data_.items_) tables.take.push_back({key, building_id(fast_id)});
  for (const auto& [key, fast_id] : trans_store_data_.items_) tables.store.push_back({key, building_id(fast_id)});
  return tables;
}

void Shrine::write_partner_tables(Z_Stream& stream) const {
  const Game& game = tscene()->game_;
  const Partner_Tables tables = partner_tables(game);
  stream.write_int(tables.path_refresh_tick);
  if (stream.record_version() >= partner_reach_record_version) {
    stream.write_int(static_cast<int32_t>(tables.known.size()));
    for (const Partner_Tables::Known& known : tables.known) {
      stream.write_int(known.building_id);
      stream.write_int(known.distance);
    }
    write_int_vector(stream, tables.unseen);
  } else {
    // The older layout names every storage building heard of, out of reach too.
    std::vector<Partner_Tables::Known> known = tables.known;
    for (size_t f = 0; f < game.fast_trans_id2building_.size(); ++f)
      if (const Building* b = game.fast_trans_id2building_[f];
          b && partner_availability(static_cast<int32_t>(f)) == out_of_range)
        known.push_back({b->id_, out_of_range, -1});
    std::sort(known.begin(), known.end(), by_building_id);
    stream.write_int(static_cast<int32_t>(known.size()));
    for (const Partner_Tables::Known& entry : known) {
      stream.write_int(entry.building_id);
      stream.write_int(entry.availability);
      stream.write_int(entry.distance);
    }
  }
  for (const auto* list : {&tables.take, &tables.store}) {
    stream.write_int(static_cast<int32_t>(list->size()));
    for (const auto& [key, id] : *list) {
      stream.write_int(key);
      stream.write_int(id);
    }
  }
}

bool Shrine::read_partner_tables(Z_Stream& stream) {
  constexpr const char* reader = "Shrine::load";
  auto tables = std::make_unique<Partner_Tables>();
  tables->path_refresh_tick = stream.read_int();
  const bool reach_only = stream.record_version() >= partner_reach_record_version;
  tables->others_heard = reach_only;
  const int32_t known = stream.read_count(reach_only ? 8 : 12);
  if (stream.failed() || tables->path_refresh_tick < -1) return refuse_field(reader, "path_refresh_tick_");
  // The counts were checked against the bytes left.
  tables->known.reserve(static_cast<size_t>(known));
  for (int32_t i = 0; i < known; ++i) {
    Partner_Tables::Known entry{stream.read_int(), in_range, 0};
    if (!reach_only) entry.availability = stream.read_int();
    entry.distance = stream.read_int();
    if (stream.failed() || entry.building_id < 1 ||
        (entry.availability != in_range && entry.availability != out_of_range) || entry.distance < -1 ||
        entry.distance > MAX_LEN)
      return refuse_field(reader, "trans_data_");
    tables->known.push_back(entry);
  }
  if (reach_only && !read_int_vector(stream, tables->unseen)) return refuse_field(reader, "trans_data_");
  for (auto* list : {&tables->take, &tables->store}) {
    const int32_t count = stream.read_count(8);
    if (stream.failed()) return refuse_field(reader, "trans_take_data_");
    list->reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const int32_t key = stream.read_int();
      const int32_t id = stream.read_int();
      if (stream.failed() || key < 0 || key >= MAX_LEN) return refuse_field(reader, "trans_take_data_");
      list->push_back({key, id});
    }
  }
  read_partners_ = std::move(tables);
  return true;
}

Shrine::Transport_Ids Shrine::transport_ids(const Game& game) {
  Transport_Ids ids;
  for (size_t f = 0; f < game.fast_trans_id2building_.size(); ++f)
    if (const Building* partner = game.fast_trans_id2building_[f])
      ids.sorted.emplace_back(partner->id_, static_cast<int32_t>(f));
  std::sort(ids.sorted.begin(), ids.sorted.end());
  // The table costs four bytes per id up to the largest: a record may give one building an id near
  // the id ceiling, which the list holds in eight bytes.
  constexpr size_t dense_ids_per_partner = 16;
  constexpr size_t dense_ids_always = size_t{1} << 16;
  const size_t span = ids.sorted.empty() ? 0 : static_cast<size_t>(std::max(ids.sorted.back().first, 0)) + 1;
  if (span <= dense_ids_per_partner * ids.sorted.size() + dense_ids_always) {
    ids.by_id.assign(span, -1);
    for (const auto& [id, f] : ids.sorted)
      if (id >= 0) ids.by_id[static_cast<size_t>(id)] = f;
    ids.sorted.clear();
  }
  return ids;
}

int32_t Shrine::Transport_Ids::find(int32_t building_id) const {
  if (sorted.empty())
    return building_id >= 0 && static_cast<size_t>(building_id) < by_id.size() ? by_id[static_cast<size_t>(building_id)]
                                                                                : -1;
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), std::pair{building_id, INT32_MIN});
  return it != sorted.end() && it->first == building_id ? it->second : -1;
}

bool Shrine::restore_partner_tables(const Transport_Ids& ids) {
  if (!read_partners_) return true;
  constexpr const char* reader = "Shrine::load";
  const std::unique_ptr<Partner_Tables> tables = std::move(read_partners_);
  Game& game = tscene()->game_;
  auto fast_id_of = [&ids, this](int32_t building_id) -> int32_t {
    return building_id == id_ ? -1 : ids.find(building_id);
  };
  const size_t size = game.fast_trans_id2building_.size();
  // Only what the tables name is looked at: every other standing building is heard of and out of
  // reach, unless the record is of the older layout, which lists every one heard of.
  std::vector<Partner_Way> data;
  std::vector<int32_t> reach;
  std::vector<int32_t> listed;
  data.reserve(tables->known.size());
  reach.reserve(tables->known.size());
  listed.reserve(tables->known.size());
  int32_t last_id = 0;
  for (const Partner_Tables::Known& known : tables->known) {
    const int32_t f = fast_id_of(known.building_id);
    // Listed by building id, each once.
    if (f < 0 || static_cast<size_t>(f) >= size || known.building_id <= last_id)
      return refuse_field(reader, "trans_data_");
    last_id = known.building_id;
    listed.push_back(f);
    if (known.availability == in_range) reach.push_back(f);
    if (known.distance >= 0) data.push_back({f, known.distance, game.fast_trans_id2building_[static_cast<size_t>(f)]});
  }
  std::sort(data.begin(), data.end(), [](const Partner_Way& a, const Partner_Way& b) { return a.fast_id < b.fast_id; });
  std::sort(listed.begin(), listed.end());
  std::vector<int32_t> unseen;
  if (!tables->others_heard) {
    for (size_t f = 0; f < size; ++f) {
      const auto id = static_cast<int32_t>(f);
      if (game.fast_trans_id2building_[f] && id != fast_id_ && !std::binary_search(listed.begin(), listed.end(), id))
        unseen.push_back(id);
    }
  }
  last_id = 0;
  for (const int32_t building_id : tables->unseen) {
    const int32_t f = fast_id_of(building_id);
    if (f < 0 || static_cast<size_t>(f) >= size || building_id <= last_id || holds(reach, f) ||
        std::binary_search(unseen.begin(), unseen.end(), f))
      return refuse_field(reader, "trans_data_");
    last_id = building_id;
    unseen.insert(std::lower_bound(unseen.begin(), unseen.end(), f), f);
  }
  Transport_Container take;
  Transport_Container store;
  for (auto [to, from] : {std::pair{&take, &tables->take}, std::pair{&store, &tables->store}}) {
    for (const auto& [key, building_id] : *from) {
      const int32_t f = fast_id_of(building_id);
      const auto way = std::lower_bound(data.begin(), data.end(), f, by_fast_id);
      // Only a measured partner is listed, at its way length.
      if (f < 0 || way == data.end() || way->fast_id != f || way->distance != key || to->t_contains(f))
        return refuse_field(reader, "trans_take_data_");
      to->t_add(key, f);
    }
  }
  path_refresh_tick_ = tables->path_refresh_tick;
  unseen_ = std::move(unseen);
  if (!unseen_.empty() || !tables->others_heard) game.partners_unseen_ = true;
  trans_data_ = std::move(data);
  leave_partners();
  in_reach_ = std::move(reach);
  for (const int32_t f : in_reach_) game.listen_transport(f, this);
  trans_take_data_ = std::move(take);
  trans_store_data_ = std::move(store);
  return true;
}

bool Shrine::test_equal_partners(const Game& game, const Shrine& other, const Game& other_game) const {
  const Partner_Tables mine = partner_tables(game);
  const Partner_Tables theirs = other.partner_tables(other_game);
  bool equal = true;
  if (mine.path_refresh_tick != theirs.path_refresh_tick) {
    z_error() << "TE: Shrine::path_refresh_tick_ " << mine.path_refresh_tick << " " << theirs.path_refresh_tick;
    equal = false;
  }
  auto list_text = [](const std::vector<std::pair<int32_t, int32_t>>& list) {
    std::string text = "V(" + std::to_string(list.size()) + "){ ";
    for (const auto& [key, id] : list) text += std::to_string(key) + ":" + std::to_string(id) + ", ";
    return text + "}\\V";
  };
  auto known_text = [](const std::vector<Partner_Tables::Known>& list) {
    std::string text = "V(" + std::to_string(list.size()) + "){ ";
    for (const auto& k : list)
      text += std::to_string(k.building_id) + ":" + std::to_string(k.availability) + ":" + std::to_string(k.distance) +
              ", ";
    return text + "}\\V";
  };
  if (mine.unseen != theirs.unseen) {
    std::string text;
    for (const auto* list : {&mine.unseen, &theirs.unseen}) {
      text += " V(" + std::to_string(list->size()) + "){ ";
      for (const int32_t id : *list) text += std::to_string(id) + ", ";
      text += "}\\V";
    }
    z_error() << "TE: Shrine::trans_availability_" << text;
    equal = false;
  }
  if (!(mine.known == theirs.known)) {
    z_error() << "TE: Shrine::trans_data_ " << known_text(mine.known) << " " << known_text(theirs.known);
    equal = false;
  }
  if (mine.take != theirs.take) {
    z_error() << "TE: Shrine::trans_take_data_ " << list_text(mine.take) << " " << list_text(theirs.take);
    equal = false;
  }
  if (mine.store != theirs.store) {
    z_error() << "TE: Shrine::trans_store_data_ " << list_text(mine.store) << " " << list_text(theirs.store);
    equal = false;
  }
  return equal;
}
