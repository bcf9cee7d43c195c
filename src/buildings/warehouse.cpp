// The warehouse: its storage places and their reservations, the notices it sends when units or
// room become available, the pictures of its filled places, the editor's fill, and its record.
#include "buildings/warehouse.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "buildings/port.h"
#include "buildings/shrine.h"
#include "buildings/transport_man.h"
#include "sets/game_data.h"
#include "data/z_atom_types.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "game/record_io.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "game/transport_event.h"
#include "media/z_item_scene.h"
#include "media/z_texture.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
int32_t goods_table_size() { return Game_Data::instance_ ? std::max(0, Game_Data::instance_->goods_only_count_) : 0; }

std::string places_text(const std::vector<Warehouse::Place>& places) {
  std::ostringstream out;
  out << "V(" << places.size() << "){ ";
  for (const Warehouse::Place& p : places) out << "P{ " << p.first << ", " << p.second << " }, ";
  out << "}\\V";
  return out.str();
}

void write_places(Z_Stream& stream, const std::vector<Warehouse::Place>& places) {
  stream.write_int(static_cast<int>(places.size()));
  for (const Warehouse::Place& p : places) {
    stream.write_int(p.first);
    stream.write_int(p.second);
  }
}

void read_places(Z_Stream& stream, std::vector<Warehouse::Place>& places) {
  const int count = stream.read_count(8);
  places.clear();
  if (stream.failed()) return;
  places.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int32_t goods = stream.read_int();
    const int32_t units = stream.read_int();
    places.emplace_back(goods, units);
  }
}
}  // namespace

Warehouse::Warehouse(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : Building(id, atom, position, rotation) {
  atom_cast<A_Build_Warehouse>(atom_);
  transport_id_ = tscene()->game_.alloc_transport_id(this);
  const size_t places = warehouse_atom()->positions_.size();
  storage_.assign(places, {0, 0});
  storage_reserve_in_.assign(places, {0, 0});
  storage_reserve_out_.assign(places, {0, 0});
  const size_t goods = static_cast<size_t>(goods_table_size());
  goods_count_.assign(goods, 0);
  local_.assign(goods, 0);
  caravan_.assign(goods, 0);
  quota_.assign(goods, 0);
  for (size_t g = 0; g < goods; ++g) quota_[g] = max_storage(static_cast<int32_t>(g)) * static_cast<int32_t>(places);
}

Warehouse::~Warehouse() {
  if (!tscene()) return;
  if (transport_id_ >= 0) tscene()->game_.free_transport_id(transport_id_);
  if (alert_) tscene()->delete_scene_item(alert_);
}

A_Build_Warehouse* Warehouse::warehouse_atom() const { return static_cast<A_Build_Warehouse*>(atom_); }

int32_t Warehouse::max_storage(int32_t goods) const {
  const std::vector<int32_t>& table = warehouse_atom()->capacity_by_goods_;
  if (goods < 0 || static_cast<size_t>(goods) >= table.size()) return 0;
  return table[static_cast<size_t>(goods)];
}

int32_t Warehouse::setting(const std::vector<int32_t>& table, int32_t goods) {
  if (goods < 0 || static_cast<size_t>(goods) >= table.size()) return 0;
  return table[static_cast<size_t>(goods)];
}

void Warehouse::notify(int32_t type) { tscene()->game_.notify_transport(type, transport_id_, nullptr); }

// ---------------------------------------------------------------------------------------------
// Storage places. Every choice among places breaks ties by the lowest index, so that the same
// state always picks the same place. Reservations are counts per place: the place a unit is
// finally taken from or stored into need not be the one that was counted when it was promised.

bool Warehouse::available_storage_take(int32_t goods) {
  if (max_storage(goods) <= 0) return false;
  for (size_t p = 0; p < storage_.size(); ++p)
    if (storage_[p].first == goods && storage_[p].second - storage_reserve_out_[p].second > 0) return true;
  return false;
}

bool Warehouse::can_take(int32_t goods) {
  const int32_t local = setting(local_, goods);
  if (local == 1 || local == 3) return false;
  return available_storage_take(goods);
}

int32_t Warehouse::takeable_units(int32_t goods) {
  int32_t units = 0;
  for (size_t p = 0; p < storage_.size(); ++p)
    if (storage_[p].first == goods) units += std::max(storage_[p].second - storage_reserve_out_[p].second, 0);
  return units;
}

void Warehouse::alloc_reserve_out(int32_t goods) {
  Z_ASSERT_AS(max_storage(goods) > 0, "Z_Atom_Cast<AT_build_warehouse>::cast(atom_)->max_storage_[goods] > 0");
  int32_t best = -1;
  int32_t best_left = 0;
  for (size_t p = 0; p < storage_.size(); ++p) {
    if (storage_[p].first != goods) continue;
    const int32_t left = storage_[p].second - storage_reserve_out_[p].second;
    if (left > 0 && (best < 0 || left < best_left)) {
      best = static_cast<int32_t>(p);
      best_left = left;
    }
  }
  if (best < 0) Z_ASSERT_MSG("Try alloc reserve out, but without success");
  storage_reserve_out_[static_cast<size_t>(best)].first = goods;
  ++storage_reserve_out_[static_cast<size_t>(best)].second;
}

int32_t Warehouse::free_reserve_out(int32_t goods) {
  Z_ASSERT_AS(max_storage(goods) > 0, "Z_Atom_Cast<AT_build_warehouse>::cast(atom_)->max_storage_[goods] > 0");
  int32_t best = -1;
  for (size_t p = 0; p < storage_.size(); ++p) {
    if (storage_[p].first != goods || storage_reserve_out_[p].second <= 0) continue;
    if (best < 0 || storage_[p].second < storage_[static_cast<size_t>(best)].second) best = static_cast<int32_t>(p);
  }
  if (best < 0) Z_ASSERT_MSG("Try free reserve out, but without success");
  --storage_reserve_out_[static_cast<size_t>(best)].second;
  return best;
}

void Warehouse::take(int32_t goods, int32_t place) {
  Z_ASSERT_AS(max_storage(goods) > 0, "atom_ware->max_storage_[goods] > 0");
  Z_ASSERT_AS(place >= 0 && place < place_count(), "position < storage_.size()");
  Place& at = storage_[static_cast<size_t>(place)];
  Z_ASSERT_AS(at.second > 0, "storage_[position].second > 0");
  Z_ASSERT_AS(at.first == goods, "storage_[position].first == goods");
  --at.second;
  --goods_count_[static_cast<size_t>(goods)];
  tscene()->game_.add_warehouse_goods(goods, -1);
  notify_room(goods, place);
  update_storage_textures();
}

void Warehouse::after_take(int32_t, int32_t place) {
  Z_ASSERT_AS(place >= 0 && place < place_count(), "position < storage_.size()");
  const size_t p = static_cast<size_t>(place);
  if (storage_[p].second - storage_reserve_out_[p].second == 1) notify(TET_goods_produced);
}

// A place with room for exactly one more unit has just turned from full to free; an empty place
// without promised arrivals may now take any goods. Both tests may hold at once (a place of one).
void Warehouse::notify_room(int32_t goods, int32_t place) {
  const size_t p = static_cast<size_t>(place);
  if (max_storage(goods) - storage_reserve_in_[p].second - storage_[p].second == 1) notify(TET_goods_consumed);
  if (storage_reserve_in_[p].second == 0 && storage_[p].second == 0) notify(TET_goods_consumed);
}

bool Warehouse::can_receive(size_t p, int32_t goods) const {
  const Place& held = storage_[p];
  const Place& in = storage_reserve_in_[p];
  return (held.first == goods || held.second == 0) && (in.first == goods || in.second == 0) &&
         in.second + held.second < max_storage(goods);
}

bool Warehouse::available_storage_store(int32_t goods) {
  if (max_storage(goods) <= 0) return false;
  for (size_t p = 0; p < storage_.size(); ++p)
    if (can_receive(p, goods)) return true;
  return false;
}

bool Warehouse::can_store(int32_t goods) {
  const int32_t local = setting(local_, goods);
  return below_target(goods) && local != 2 && local != 3 && available_storage_store(goods);
}

// Units on their way in count against the quota: otherwise every porter sent while one unit short
// would find the quota met on arrival.
bool Warehouse::below_target(int32_t goods) {
  int32_t coming = 0;
  for (const Place& in : storage_reserve_in_)
    if (in.first == goods) coming += in.second;
  return setting(goods_count_, goods) + coming < setting(quota_, goods);
}

void Warehouse::alloc_reserve_in(int32_t goods) {
  Z_ASSERT_AS(max_storage(goods) > 0, "atom_ware->max_storage_[goods] > 0");
  int32_t best = -1;
  int32_t best_room = 0;
  for (size_t p = 0; p < storage_.size(); ++p) {
    if (!can_receive(p, goods)) continue;
    const int32_t room = max_storage(goods) - storage_[p].second - storage_reserve_in_[p].second;
    if (best < 0 || room < best_room) {
      best = static_cast<int32_t>(p);
      best_room = room;
    }
  }
  if (best < 0) Z_ASSERT_MSG("Try alloc reserve in, but without success");
  storage_reserve_in_[static_cast<size_t>(best)].first = goods;
  ++storage_reserve_in_[static_cast<size_t>(best)].second;
}

int32_t Warehouse::free_reserve_in(int32_t goods) {
  int32_t best = -1;
  for (size_t p = 0; p < storage_.size(); ++p) {
    const Place& held = storage_[p];
    const Place& in = storage_reserve_in_[p];
    if (!(held.first == goods || held.second == 0) || in.first != goods || in.second <= 0) continue;
    if (best < 0 || held.second > storage_[static_cast<size_t>(best)].second) best = static_cast<int32_t>(p);
  }
  if (best < 0) Z_ASSERT_MSG("Try free reserve in, but without success");
  --storage_reserve_in_[static_cast<size_t>(best)].second;
  return best;
}

void Warehouse::store(int32_t goods, int32_t place) {
  Z_ASSERT_AS(max_storage(goods) > 0, "atom_ware->max_storage_[goods] > 0");
  Z_ASSERT_AS(place >= 0 && place < place_count(), "position < storage_.size()");
  Place& at = storage_[static_cast<size_t>(place)];
  Z_ASSERT_AS(at.second < max_storage(goods), "storage_[position].second < atom_ware->max_storage_[goods]");
  at.first = goods;
  ++at.second;
  ++goods_count_[static_cast<size_t>(goods)];
  tscene()->game_.add_warehouse_goods(goods, 1);
  if (at.second - storage_reserve_out_[static_cast<size_t>(place)].second == 1) notify(TET_goods_produced);
  update_storage_textures();
}

void Warehouse::after_store(int32_t goods, int32_t place) {
  Z_ASSERT_AS(place >= 0 && place < place_count(), "position < storage_.size()");
  notify_room(goods, place);
}

// ---------------------------------------------------------------------------------------------
// Pictures: each filled place shows its goods' picture for the count it holds, standing on the
// place's offset from the top left of the building's sprite.

void Warehouse::update_storage_textures() {
  Z_ASSERT_AS(rotation_ >= 0 && rotation_ <= 3, "Wrong rotation.");
  const std::vector<Z_Point>& offsets = warehouse_atom()->positions(rotation_);
  storage_sprites_.clear();
  const Game_Data* data = Game_Data::instance_;
  for (size_t p = 0; p < storage_.size() && p < offsets.size(); ++p) {
    const int32_t units = storage_[p].second;
    if (units <= 0) continue;
    const int32_t goods = storage_[p].first;
    Z_ASSERT_AS(data && goods >= 0 && static_cast<size_t>(goods) < data->all_goods_.size() &&
                    data->all_goods_[static_cast<size_t>(goods)]->atom_inherits(AT_goods),
                "DATA().get_goods(storage_[pos].first)->atom_inherits(AT_goods)");
    const auto* kind = static_cast<const A_Goods*>(data->all_goods_[static_cast<size_t>(goods)]);
    Z_ASSERT_AS(static_cast<size_t>(units - 1) < kind->storage_textures_.size(),
                "(storage_[pos].second - 1) < storage_textures.size()");
    const int32_t texture = kind->storage_textures_[static_cast<size_t>(units - 1)];
    const Z_Point size = data->mode_zoom_meta(texture);
    storage_sprites_.push_back(
        {texture, {form_.position_.x + offsets[p].x - size.x / 2, form_.position_.y + offsets[p].y - size.y}});
  }
}

void Warehouse::draw(Span span) {
  // Only the building takes the mark; the goods in its places show as they are.
  draw_sprite(span, tint_);
  if (span.first >= span.second) return;
  const Game_Data* data = Game_Data::instance_;
  if (!data) return;
  for (const Storage_Sprite& sprite : storage_sprites_) {
    if (sprite.texture_ < 0 || static_cast<size_t>(sprite.texture_) >= data->mode_zoom_textures_.size()) continue;
    const Z_Texture* texture = data->mode_zoom_textures_[static_cast<size_t>(sprite.texture_)].get();
    if (!texture || !texture->bitmap_) continue;
    const int width = al_get_bitmap_width(texture->bitmap_);
    const int c0 = std::max(0, span.first - sprite.position_.x);
    const int c1 = std::min(width, span.second - sprite.position_.x);
    if (c0 >= c1) continue;
    al_draw_bitmap_region(texture->bitmap_, static_cast<float>(c0), 0.0f, static_cast<float>(c1 - c0),
                          static_cast<float>(al_get_bitmap_height(texture->bitmap_)),
                          static_cast<float>(sprite.position_.x + c0 - scene_offset.x),
                          static_cast<float>(sprite.position_.y - scene_offset.y), 0);
  }
}

void Warehouse::rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) {
  Building::rotate(remap, old_width, turn);
  if (alert_) update_overlay_sprite(&alert_, true, true);
}

Popup* Warehouse::create_popup() {
  Tile_Scene& map = *tscene();
  return map.screens_->warehouse_window(this, map.warehouse_columns_).release();
}

void Warehouse::on_add() {
  notify(TET_building_added);
  Tile_Scene& scene = *tscene();
  for (const auto& [id, port] : scene.game_.ports_) port->link_warehouse(this);
  if (!scene.is_loading()) update_overlay_sprite(&alert_, !Tile_Scene::has_road_access(this), false);
}

void Warehouse::on_remove() {
  Game& game = tscene()->game_;
  if (game.clearing_) return;
  for (const Place& place : storage_) {
    if (place.second <= 0) continue;
    game.add_warehouse_goods(place.first, -place.second);
    game.count_flow(Game::GF_removed, place.first, place.second);
  }
  for (const auto& [id, shrine] : game.caravan_shrines_) shrine->update_status_flags(SAK_imex);
  for (const auto& [id, port] : game.ports_) port->unlink_warehouse(this);
  notify(TET_building_removed);
  game.free_transport_id(transport_id_);
  transport_id_ = -1;
  if (alert_) {
    tscene()->delete_scene_item(alert_);
    alert_ = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// The editor's fill: empty, then store one unit at a time of a goods drawn from the candidates
// until none has room left. The draws come from the game's generator, so the same map and the same
// generator state give the same warehouses.

void Warehouse::fill_all(const std::vector<int32_t>& goods, int32_t kinds) {
  const int32_t table = goods_table_size();
  for (int32_t g = 0; g < table; ++g) {
    while (available_storage_take(g)) {
      alloc_reserve_out(g);
      const int32_t place = free_reserve_out(g);
      take(g, place);
    }
  }
  Z_Randomizer& random = tscene()->game_.randomizer_;
  std::vector<int32_t> others;
  for (int32_t g = 0; g < table; ++g)
    if (std::find(goods.begin(), goods.end(), g) == goods.end()) others.push_back(g);
  random_shuffle(others, random);
  std::vector<int32_t> chosen = goods;
  while (static_cast<int32_t>(chosen.size()) < kinds && !others.empty()) {
    chosen.push_back(others.back());
    others.pop_back();
  }
  while (!chosen.empty()) {
    const size_t i = static_cast<size_t>(random_mod(random, static_cast<uint32_t>(chosen.size())));
    const int32_t h = chosen[i];
    if (available_storage_store(h)) {
      alloc_reserve_in(h);
      const int32_t place = free_reserve_in(h);
      store(h, place);
    } else {
      chosen.erase(chosen.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Record. The reader bounds only what it computes with at once (the units it sums, the quotas);
// whether the rest can be right is checked once the whole map is in (warehouse_record_fault), since
// the totals and the walkers come from elsewhere.

void Warehouse::save(Z_Stream& stream) {
  write_int_vector(stream, local_);
  write_int_vector(stream, caravan_);
  write_places(stream, storage_);
  write_places(stream, storage_reserve_in_);
  write_places(stream, storage_reserve_out_);
  write_int_vector(stream, quota_);
}

void Warehouse::load(Z_Stream& stream, std::vector<Load_Ref>&) {
  if (!read_int_vector(stream, local_)) return;
  if (!read_int_vector(stream, caravan_)) return;
  read_places(stream, storage_);
  read_places(stream, storage_reserve_in_);
  read_places(stream, storage_reserve_out_);
  if (!read_int_vector(stream, quota_) || stream.failed()) return;
  // The units held are summed per goods here, before the whole map is checked: a place holds no
  // more than its goods' capacity.
  for (const Place& place : storage_)
    if (place.second > max_storage(place.first)) {
      refuse_field("Warehouse::load", "storage_");
      return;
    }
  goods_count_.assign(static_cast<size_t>(goods_table_size()), 0);
  for (const Place& place : storage_)
    if (place.first >= 0 && static_cast<size_t>(place.first) < goods_count_.size() && place.second > 0)
      goods_count_[static_cast<size_t>(place.first)] += place.second;
  // A quota is set in steps of a place's capacity between none and every place: a saved one is
  // held there, as the window would hold it.
  const int64_t places = static_cast<int64_t>(warehouse_atom()->positions_.size());
  for (size_t g = 0; g < quota_.size(); ++g)
    quota_[g] =
        static_cast<int32_t>(std::clamp<int64_t>(quota_[g], 0, int64_t{max_storage(static_cast<int32_t>(g))} * places));
  // Only "neither" survives a reload; the one-sided settings are not offered by the window.
  for (int32_t& local : local_)
    if (local != 3) local = 0;
}

bool Warehouse::test_equal(const Building& other_building) const {
  const auto* other = dynamic_cast<const Warehouse*>(&other_building);
  if (!other) {
    z_error() << "TE: Warehouse::kind ";
    return false;
  }
  bool equal = true;
  auto places = [&equal](const char* name, const std::vector<Place>& a, const std::vector<Place>& b) {
    if (a == b) return;
    z_error() << "TE: Warehouse::" << name << " " << places_text(a) << " " << places_text(b);
    equal = false;
  };
  auto ints = [&equal](const char* name, const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    if (a == b) return;
    z_error() << "TE: Warehouse::" << name << " " << vector_text(a) << " " << vector_text(b);
    equal = false;
  };
  places("storage_", storage_, other->storage_);
  places("storage_reserve_in_", storage_reserve_in_, other->storage_reserve_in_);
  places("storage_reserve_out_", storage_reserve_out_, other->storage_reserve_out_);
  ints("local_", local_, other->local_);
  ints("caravan_", caravan_, other->caravan_);
  return Building::test_equal(other_building) && equal;
}

namespace {
// Whether one place's stock and promises could have come from play: a count within what a place
// holds of its goods, arrivals only of a goods the place may take and within the room left,
// departures only of the goods it holds and no more than it holds.
const char* place_fault(const Warehouse& w, size_t p, int32_t goods_table) {
  const Warehouse::Place& held = w.storage_[p];
  const Warehouse::Place& in = w.storage_reserve_in_[p];
  const Warehouse::Place& out = w.storage_reserve_out_[p];
  for (const auto& [field, place] :
       {std::pair{"storage_", held}, {"storage_reserve_in_", in}, {"storage_reserve_out_", out}})
    if (place.first < 0 || place.first >= goods_table || place.second < 0) return field;
  if (held.second > w.max_storage(held.first)) return "storage_";
  if (in.second > 0) {
    if (held.second > 0 && in.first != held.first) return "storage_reserve_in_";
    if (static_cast<int64_t>(in.second) + held.second > w.max_storage(in.first)) return "storage_reserve_in_";
  }
  if (out.second > held.second || (out.second > 0 && out.first != held.first)) return "storage_reserve_out_";
  return nullptr;
}
}  // namespace

std::string warehouse_record_fault(const Game& game) {
  const int32_t goods_table = goods_table_size();
  std::map<std::pair<int32_t, int32_t>, int32_t> promised_in, promised_out;
  count_transport_reservations(game, promised_in, promised_out);
  auto promised = [](const std::map<std::pair<int32_t, int32_t>, int32_t>& table, int32_t building, int32_t goods) {
    const auto it = table.find({building, goods});
    return it == table.end() ? 0 : it->second;
  };
  std::vector<int64_t> totals(static_cast<size_t>(goods_table), 0);
  for (const auto& [id, w] : game.warehouses_) {
    const size_t goods = static_cast<size_t>(goods_table);
    if (w->local_.size() != goods || w->caravan_.size() != goods || w->quota_.size() != goods) return "goods count";
    const size_t places = w->warehouse_atom()->positions_.size();
    if (w->storage_.size() != places || w->storage_reserve_in_.size() != places ||
        w->storage_reserve_out_.size() != places)
      return "place count";
    std::vector<int64_t> in(goods, 0), out(goods, 0);
    for (size_t p = 0; p < places; ++p) {
      if (const char* fault = place_fault(*w, p, goods_table)) return fault;
      totals[static_cast<size_t>(w->storage_[p].first)] += w->storage_[p].second;
      in[static_cast<size_t>(w->storage_reserve_in_[p].first)] += w->storage_reserve_in_[p].second;
      out[static_cast<size_t>(w->storage_reserve_out_[p].first)] += w->storage_reserve_out_[p].second;
    }
    // Every promise belongs to a transport walker on its way that names this warehouse.
    for (int32_t g = 0; g < goods_table; ++g)
      if (in[static_cast<size_t>(g)] != promised(promised_in, id, g) ||
          out[static_cast<size_t>(g)] != promised(promised_out, id, g))
        return "reservations";
  }
  // The shrines' promises likewise.
  for (const auto& [id, shrine] : game.shrines_) {
    const size_t goods = std::min(shrine->storage_reserve_in_.size(), shrine->storage_reserve_out_.size());
    for (size_t g = 0; g < goods; ++g)
      if (shrine->storage_reserve_in_[g] != promised(promised_in, id, static_cast<int32_t>(g)) ||
          shrine->storage_reserve_out_[g] != promised(promised_out, id, static_cast<int32_t>(g)))
        return "reservations";
  }
  if (game.warehouses_goods_.size() != totals.size()) return "warehouses_goods_";
  for (size_t g = 0; g < totals.size(); ++g)
    if (game.warehouses_goods_[g] != totals[g]) return "warehouses_goods_";
  return {};
}
