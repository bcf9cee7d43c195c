// Prices, balance and the checked readers of a foreign city.
#include "game/city.h"

#include <tuple>

#include "data/game_data.h"
#include "data/z_stream.h"
#include "defs/a_city.h"
#include "defs/a_goods_all.h"
#include "defs/a_request.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "shell/z_check.h"
#include "shell/z_console.h"

namespace {
// The running game's difficulty; a city exists only inside a running map.
float difficulty() {
  Z_ASSERT(tscene());
  return tscene()->game_.difficulty_;
}
}  // namespace

City::City(int32_t id, A_City* atom) : id_(id), atom_(atom) {
  Z_ASSERT_AS(atom_, "atom_");
  export_current_.assign(atom_->export_goods_.size(), 0);
  export_limits_.assign(atom_->export_goods_.size(), 0);
  import_current_.assign(atom_->import_goods_.size(), 0);
  import_limits_.assign(atom_->import_goods_.size(), 0);
  recompute_prices();
}

void City::recompute_prices() {
  const float s = (request_mood_ + prestige_mood_) + trade_mood_;
  const float x = static_cast<float>(static_cast<int32_t>(s));
  import_factor_ = (1.0f - x / 500.0f) + 0.1f;
  export_factor_ = (x / 500.0f + 1.0f) - 0.1f;
  tier_ = x <= 25.0f ? 2 : x <= 50.0f ? 3 : x <= 75.0f ? 4 : 5;
  update_balance();
}

void City::update_balance() {
  int32_t balance = 0;
  for (size_t i = 0; i < export_limits_.size(); ++i) balance += export_price(i) * export_limits_[i];
  for (size_t i = 0; i < import_limits_.size(); ++i) balance -= import_price(i) * import_limits_[i];
  balance_ = balance;
}

int32_t City::export_goods(size_t idx) const {
  Z_ASSERT_AS(idx < atom_->export_goods_.size(), "idx < atom_->export_goods_.size()");
  return atom_->export_goods_[idx] ? atom_->export_goods_[idx]->id() : -1;
}

int32_t City::export_current(size_t idx) const {
  Z_ASSERT_AS(idx < export_current_.size(), "idx < export_current_.size()");
  return export_current_[idx];
}

int32_t City::export_limit(size_t idx) const {
  Z_ASSERT_AS(idx < export_limits_.size(), "idx < export_limits_.size()");
  return export_limits_[idx];
}

int32_t City::export_price(size_t idx) const {
  Z_ASSERT_AS(idx < atom_->export_prices_.size(), "idx < atom_->export_prices_.size()");
  const float price = static_cast<float>(atom_->export_prices_[idx]) * export_factor_ * (difficulty() * 0.5f + 1.0f);
  return static_cast<int32_t>(price);
}

int32_t City::import_goods(size_t idx) const {
  Z_ASSERT_AS(idx < atom_->import_goods_.size(), "idx < atom_->import_goods_.size()");
  return atom_->import_goods_[idx] ? atom_->import_goods_[idx]->id() : -1;
}

int32_t City::import_current(size_t idx) const {
  Z_ASSERT_AS(idx < import_current_.size(), "idx < import_current_.size()");
  return import_current_[idx];
}

int32_t City::import_limit(size_t idx) const {
  Z_ASSERT_AS(idx < import_limits_.size(), "idx < import_limits_.size()");
  return import_limits_[idx];
}

int32_t City::import_price(size_t idx) const {
  Z_ASSERT_AS(idx < atom_->import_prices_.size(), "idx < atom_->import_prices_.size()");
  const float price = static_cast<float>(atom_->import_prices_[idx]) * import_factor_ * (1.0f - difficulty() * 0.5f);
  return static_cast<int32_t>(price);
}

// ---- Record ----
namespace {
constexpr const char* city_reader = "City::load";
// A request's atom name, its goods, amount and end year.
constexpr size_t min_request_bytes = 16;
}  // namespace

void City_Store::save(Z_Stream& stream) const {
  stream.write_string(atom_name_);
  stream.write_int(static_cast<int>(atom_hash_));
  stream.write_bool(opened_);
  stream.write_bool(prestige_reached_);
  write_int_vector(stream, export_current_);
  write_int_vector(stream, export_limits_);
  write_int_vector(stream, import_current_);
  write_int_vector(stream, import_limits_);
  write_int_vector(stream, ship_ticks_);
  stream.write_int(static_cast<int>(requests_.size()));
  for (const City_Request& request : requests_) {
    stream.write_string(request.atom_ ? request.atom_->name() : std::string());
    stream.write_int(request.goods_);
    stream.write_int(request.amount_);
    stream.write_int(request.end_year_);
  }
  stream.write_float(prestige_mood_);
  stream.write_float(request_mood_);
  stream.write_float(trade_mood_);
}

bool City_Store::load(Z_Stream& stream, int32_t goods_count) {
  atom_name_ = stream.read_string();
  atom_hash_ = static_cast<uint32_t>(stream.read_int());
  opened_ = stream.read_bool();
  prestige_reached_ = stream.read_bool();
  if (stream.failed()) return refuse_field(city_reader, "atom_");
  if (!read_int_vector(stream, export_current_)) return refuse_field(city_reader, "export_current_");
  if (!read_int_vector(stream, export_limits_)) return refuse_field(city_reader, "export_limits_");
  if (!read_int_vector(stream, import_current_)) return refuse_field(city_reader, "import_current_");
  if (!read_int_vector(stream, import_limits_)) return refuse_field(city_reader, "import_limits_");
  if (!read_int_vector(stream, ship_ticks_)) return refuse_field(city_reader, "ship_ticks_");

  const int count = stream.read_count(min_request_bytes);
  if (stream.failed()) return refuse_field(city_reader, "requests_");
  requests_.clear();
  const Z_Atom_System* atoms = Game_Data::instance_ ? &Game_Data::instance_->atom_system_ : nullptr;
  for (int i = 0; i < count; ++i) {
    const std::string name = stream.read_string();
    City_Request request;
    request.goods_ = stream.read_int();
    request.amount_ = stream.read_int();
    request.end_year_ = stream.read_int();
    if (stream.failed()) return refuse_field(city_reader, "requests_");
    Z_Atom* atom = atoms ? atoms->find_active_atom(name) : nullptr;
    // A request whose definition or goods is gone can no longer be met; it is dropped.
    if (!atom || !atom->atom_inherits(AT_request)) continue;
    if (request.goods_ < 0 || request.goods_ >= goods_count) continue;
    request.atom_ = static_cast<A_Request*>(atom);
    requests_.push_back(request);
  }

  prestige_mood_ = stream.read_float();
  request_mood_ = stream.read_float();
  trade_mood_ = stream.read_float();
  if (stream.failed()) return refuse_field(city_reader, "moods");
  return true;
}

void City::save(Z_Stream& stream) const {
  City_Store store;
  store.atom_name_ = atom_->name();
  store.atom_hash_ = atom_->atom_hash();
  static_cast<City_State&>(store) = *this;
  for (const auto& [id, request] : requests_map_) store.requests_.push_back(request);
  store.save(stream);
}

bool City::take_store(const City_Store& store) {
  // Every reader of the slot vectors indexes them by the definition's slots.
  if (store.export_current_.size() != atom_->export_goods_.size()) return refuse_field(city_reader, "export_current_");
  if (store.export_limits_.size() != atom_->export_goods_.size()) return refuse_field(city_reader, "export_limits_");
  if (store.import_current_.size() != atom_->import_goods_.size()) return refuse_field(city_reader, "import_current_");
  if (store.import_limits_.size() != atom_->import_goods_.size()) return refuse_field(city_reader, "import_limits_");
  static_cast<City_State&>(*this) = store;
  requests_map_.clear();
  for (const City_Request& request : store.requests_)
    requests_map_[static_cast<int32_t>(requests_map_.size())] = request;
  request_id_ = static_cast<int32_t>(requests_map_.size());
  recompute_prices();
  return true;
}

bool City::test_equal(const City& other) const {
  bool same = true;
  if (id_ != other.id_) {
    same = false;
    z_error() << "TE: City::id_ " << id_ << " " << other.id_;
  }
  if (opened_ != other.opened_) {
    same = false;
    z_error() << "TE: City::opened_ " << opened_ << " " << other.opened_;
  }
  const auto vectors = {
      std::make_tuple("export_current_", &export_current_, &other.export_current_),
      std::make_tuple("export_limits_", &export_limits_, &other.export_limits_),
      std::make_tuple("import_current_", &import_current_, &other.import_current_),
      std::make_tuple("import_limits_", &import_limits_, &other.import_limits_),
  };
  for (const auto& [name, mine, theirs] : vectors) {
    if (*mine == *theirs) continue;
    same = false;
    z_error() << "TE: City::" << name << " " << vector_text(*mine).c_str() << " " << vector_text(*theirs).c_str();
  }
  return same;
}
