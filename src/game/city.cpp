// Prices, balance and the checked readers of a foreign city.
#include "game/city.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "sets/game_data.h"
#include "data/z_stream.h"
#include "defs/a_city.h"
#include "defs/a_goods_all.h"
#include "defs/a_request.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
// The running game; a city exists only inside a running map.
Game& running_game() {
  // Prices, limits and trade counts all reach the game through here. Even the constructor does so
  // once the definition has trade slots, because it prices them; the tile scene must therefore
  // exist first.
  Z_ASSERT(tscene());
  return tscene()->game_;
}

float difficulty() { return running_game().difficulty_; }

// A slot's limit moved by delta within 0 and the definition's limit; the capacity of the goods
// follows the real change.
int32_t moved_limit(int32_t old, int32_t delta, int32_t atom_limit) {
  // Added in 64 bits so that a large delta cannot overflow. With old 10 and a definition limit of
  // 15, a delta of 10 gives 15 and a delta of -20 gives 0.
  const int64_t wanted = std::min<int64_t>(int64_t{old} + delta, atom_limit);
  return static_cast<int32_t>(std::max<int64_t>(wanted, 0));
}

// How far last year's trade of one side went towards the definition's limits: a slot whose
// definition allows nothing adds nothing.
float trade_share(const std::vector<int32_t>& current, const std::vector<int32_t>& atom_limits) {
  // Shares are measured against the definition's limits, not the city's current ones: 5 traded of
  // 20 adds 0.25, even if the city's limit stands at 5. The caller divides the sum by the number
  // of slots.
  float sum = 0.0f;
  for (size_t i = 0; i < current.size() && i < atom_limits.size(); ++i)
    if (atom_limits[i] != 0) sum += static_cast<float>(current[i]) / static_cast<float>(atom_limits[i]);
  return sum;
}
}  // namespace

void show_notice(A_Event* event, int type, const void* data) {
  // A null event is normal, for instance when an expired request has no failure event; nothing is
  // shown then.
  if (event && tscene()) tscene()->add_floating_item(event, type, data);
}

// The slot vectors take their lengths from the definition's goods lists, so one index means the
// same slot in all of them. Limits start at 0, which rules out trade until they are raised. The
// vectors must be sized before recompute_prices, which walks them for the balance. The definition
// is only pointed to and must outlive the city.
City::City(int32_t id, A_City* atom) : id_(id), atom_(atom) {
  Z_ASSERT_AS(atom_, "atom_");
  export_current_.assign(atom_->export_goods_.size(), 0);
  export_limits_.assign(atom_->export_goods_.size(), 0);
  import_current_.assign(atom_->import_goods_.size(), 0);
  import_limits_.assign(atom_->import_goods_.size(), 0);
  recompute_prices();
}

// Derives both price factors, the tier and the balance from the three moods, so it has to follow
// every change of a mood. A sum of 50.7 is cut to 50, which gives both factors about 1.0 and tier
// 3. At 0 the import factor is about 1.1 and the export factor 0.9; at 100 they have changed
// places.
void City::recompute_prices() {
  const float s = (request_mood_ + prestige_mood_) + trade_mood_;
  const float x = static_cast<float>(static_cast<int32_t>(s));
  import_factor_ = (1.0f - x / 500.0f) + 0.1f;
  export_factor_ = (x / 500.0f + 1.0f) - 0.1f;
  // The bounds belong to the lower tier: 25 gives 2 and 26 gives 3. new_year uses the tier as the
  // number of ship visits.
  tier_ = x <= 25.0f ? 2 : x <= 50.0f ? 3 : x <= 75.0f ? 4 : 5;
  update_balance();
}

// The balance assumes that each limit is used up, whatever was traded so far. An export limit of
// 10 at price 12 and an import limit of 5 at price 8 give 120 - 40 = 80.
void City::update_balance() {
  int32_t balance = 0;
  for (size_t i = 0; i < export_limits_.size(); ++i) balance += export_price(i) * export_limits_[i];
  for (size_t i = 0; i < import_limits_.size(); ++i) balance -= import_price(i) * import_limits_[i];
  balance_ = balance;
}

int32_t City::export_goods(size_t idx) const {
  Z_ASSERT_AS(idx < atom_->export_goods_.size(), "idx < atom_->export_goods_.size()");
  // A slot without goods gives -1, which the methods that index the game's statistics reject by
  // assertion.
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
  // A positive difficulty raises this price and lowers the import price. Base 100, factor 0.9 and
  // difficulty 0.5 give 112.5, which is cut to 112.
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
  // The difficulty works the other way round here: base 100, factor 1.1 and difficulty 0.5 give
  // 82.5, cut to 82.
  const float price = static_cast<float>(atom_->import_prices_[idx]) * import_factor_ * (1.0f - difficulty() * 0.5f);
  return static_cast<int32_t>(price);
}

// Keeps the city's limit and the game-wide capacity of the goods in step. The capacity moves by
// the change that was really made, not by delta: with old 10, delta 10 and a definition limit of
// 15 it grows by 5. The slot must have goods.
void City::change_export_limit(size_t idx, int32_t delta) {
  const int32_t old = export_limit(idx);
  Z_ASSERT_AS(idx < atom_->export_limits_.size(), "idx < atom_->export_limits_.size()");
  const int32_t now = moved_limit(old, delta, atom_->export_limits_[idx]);
  std::vector<int32_t>& capacity = running_game().stats_max_export_;
  const int32_t goods = export_goods(idx);
  Z_ASSERT_AS(goods >= 0 && static_cast<size_t>(goods) < capacity.size(), "goods < stats_max_export_.size()");
  capacity[static_cast<size_t>(goods)] += now - old;
  Z_ASSERT_AS(capacity[static_cast<size_t>(goods)] >= 0, "stats_max_export_[goods] >= 0");
  export_limits_[idx] = now;
  // The balance is built from the limits, so it would be stale without this; the price factors do
  // not depend on them.
  update_balance();
}

// Mirrors change_export_limit for the import side, with its own capacity list. A higher import
// limit lowers the balance.
void City::change_import_limit(size_t idx, int32_t delta) {
  const int32_t old = import_limit(idx);
  Z_ASSERT_AS(idx < atom_->import_limits_.size(), "idx < atom_->import_limits_.size()");
  const int32_t now = moved_limit(old, delta, atom_->import_limits_[idx]);
  std::vector<int32_t>& capacity = running_game().stats_max_import_;
  const int32_t goods = import_goods(idx);
  Z_ASSERT_AS(goods >= 0 && static_cast<size_t>(goods) < capacity.size(), "goods < stats_max_import_.size()");
  capacity[static_cast<size_t>(goods)] += now - old;
  Z_ASSERT_AS(capacity[static_cast<size_t>(goods)] >= 0, "stats_max_import_[goods] >= 0");
  import_limits_[idx] = now;
  update_balance();
}

// Books one unit sold. The caller must have made sure that the slot has room left under its limit;
// the count is back at 0 after new_year.
void City::export_one(size_t idx) {
  Z_ASSERT_AS(export_current(idx) < export_limit(idx), "export_current_[idx] < export_limits_[idx]");
  export_current_[idx] += 1;
  Game& game = running_game();
  Z_ASSERT_AS(!game.revenue_.empty(), "! revenue_.empty()");
  // The revenue goes to the last entry of the list at the price of this moment, so a later change
  // of mood does not alter it.
  game.revenue_.back() += export_price(idx);
  const int32_t goods = export_goods(idx);
  Z_ASSERT_AS(goods >= 0 && static_cast<size_t>(goods) < game.stats_export_.size(), "goods < stats_export_.size()");
  game.stats_export_[static_cast<size_t>(goods)] += 1;
}

// Counts one unit bought, in the slot and in the game's statistics. Unlike export_one it moves no
// money.
void City::import_one(size_t idx) {
  Z_ASSERT_AS(import_current(idx) < import_limit(idx), "import_current_[idx] < import_limits_[idx]");
  import_current_[idx] += 1;
  Game& game = running_game();
  const int32_t goods = import_goods(idx);
  Z_ASSERT_AS(goods >= 0 && static_cast<size_t>(goods) < game.stats_import_.size(), "goods < stats_import_.size()");
  game.stats_import_[static_cast<size_t>(goods)] += 1;
}

// May be called once only. From then on new_year judges the city by its trade instead of letting
// its trade mood fade.
void City::open() {
  Z_ASSERT_AS(!opened_, "! opened_");
  opened_ = true;
}

// The order matters. Requests expire first because they lower a mood, the trade mood is judged
// before the counts are cleared, and the prices are recomputed before the ship visits because
// those depend on the new tier.
void City::new_year() {
  expire_requests();

  if (!opened_) {
    trade_mood_ = std::max(trade_mood_ - 1.0f, 0.0f);
  } else if (const size_t slots = export_current_.size() + import_current_.size(); slots > 0) {
    // A city without slots has nothing to judge the year by and keeps its mood.
    const float s = trade_share(export_current_, atom_->export_limits_) +
                    trade_share(import_current_, atom_->import_limits_);
    // A year with every slot traded up to the definition's limit adds 0.5. With two slots, one
    // full and one half used, the sum is 1.5 and the mood gains 0.375.
    const float a = s / static_cast<float>(slots) * 0.5f + trade_mood_;
    trade_mood_ = a >= 30.0f ? 30.0f : a <= 0.0f ? 0.0f : a;
  }

  recompute_prices();
  std::fill(export_current_.begin(), export_current_.end(), 0);
  std::fill(import_current_.begin(), import_current_.end(), 0);

  // One visit in each of tier_ equal parts of the year.
  Game& game = running_game();
  // The tiers 2 to 5 all divide 3600 evenly. With tier 4 a part is 900 ticks and the third visit
  // falls in 1800 to 2699, as long as random_mod stays below its argument. The ticks thus come out
  // in rising order, which City_Store::load insists on.
  ship_ticks_.clear();
  const int32_t part = 3600 / tier_;
  for (int32_t i = 0; i < tier_; ++i) ship_ticks_.push_back(game.random_mod(static_cast<uint32_t>(part)) + i * part);
}

void City::expire_requests() {
  const int32_t year = running_game().year_;
  bool expired = false;
  for (auto it = requests_map_.begin(); it != requests_map_.end();) {
    // A request lasts through its end year: one that ends in year 10 expires when the year is 11.
    if (it->second.end_year_ >= year) {
      ++it;
      continue;
    }
    // Fetched before the erase, which destroys the request that leads to it.
    A_Event* failed = it->second.atom_ ? it->second.atom_->event_failed_ : nullptr;
    it = requests_map_.erase(it);
    expired = true;
    show_notice(failed, 7, this);
    // Taken once per expired request and stopped at 0, so three of them bring a mood of 25 down to
    // 0.
    request_mood_ = std::max(request_mood_ - 10.0f, 0.0f);
  }
  // Without an expired request the moods are unchanged, so neither prices nor screens need a
  // refresh.
  if (!expired) return;
  recompute_prices();
  if (tscene()) tscene()->screens_->requests_changed();
}

// An unknown id is ignored, for example that of a request which has expired meanwhile.
void City::fulfil_request(int32_t id) {
  const auto it = requests_map_.find(id);
  if (it == requests_map_.end()) return;
  // Must come before the erase, since the goods and the amount are read from the entry.
  running_game().take_from_warehouses(it->second.goods_, it->second.amount_);
  requests_map_.erase(it);
  // The reward equals the loss for an expired request, but stops at 40, the same top that load
  // accepts.
  request_mood_ = std::min(request_mood_ + 10.0f, 40.0f);
  recompute_prices();
  if (tscene()) tscene()->screens_->requests_changed();
}

// ---- Record ----
namespace {
// Shared by City_Store::load and City::take_store, so refusals from both stages are reported under
// one name.
constexpr const char* city_reader = "City::load";
// A request's atom name, its goods, amount and end year.
constexpr size_t min_request_bytes = 16;
}  // namespace

// The order of the fields is the format: load reads them back in exactly this sequence, so a
// change here needs the same change there.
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
    // A request without a definition is written with an empty name, so that the record keeps its
    // shape.
    stream.write_string(request.atom_ ? request.atom_->name() : std::string());
    stream.write_int(request.goods_);
    stream.write_int(request.amount_);
    stream.write_int(request.end_year_);
  }
  stream.write_float(prestige_mood_);
  stream.write_float(request_mood_);
  stream.write_float(trade_mood_);
}

// Fills the store only and leaves the living city alone. A refused read can leave the store half
// filled, so it must not be passed on to take_store then. Values are checked here as far as the
// stream and goods_count allow; comparison with the city's definition is left to take_store.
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
  // Visits are ticks of one year, kept in the order they come.
  for (size_t i = 0; i < ship_ticks_.size(); ++i)
    if (ship_ticks_[i] < 0 || ship_ticks_[i] >= 3600 || (i > 0 && ship_ticks_[i] < ship_ticks_[i - 1]))
      return refuse_field(city_reader, "ship_ticks_");

  const int count = stream.read_count(min_request_bytes);
  if (stream.failed() || static_cast<size_t>(count) > max_city_requests) return refuse_field(city_reader, "requests_");
  requests_.clear();
  // Without game data no definition can be found, so the requests are read and then dropped.
  const Z_Atom_System* atoms = Game_Data::instance_ ? &Game_Data::instance_->atom_system_ : nullptr;
  for (int i = 0; i < count; ++i) {
    // All fields of a request are read before it may be dropped, otherwise the next one would
    // start at the wrong place in the stream.
    const std::string name = stream.read_string();
    City_Request request;
    request.goods_ = stream.read_int();
    request.amount_ = stream.read_int();
    request.end_year_ = stream.read_int();
    // A request for less than nothing would give its mood away.
    if (stream.failed() || request.amount_ < 0 || request.end_year_ < -1000000 || request.end_year_ > 1000000)
      return refuse_field(city_reader, "requests_");
    Z_Atom* atom = atoms ? atoms->find_active_atom(name) : nullptr;
    // A request whose definition or goods is gone can no longer be met; it is dropped.
    if (!atom || !atom->atom_inherits(AT_request)) continue;
    // Goods ids run from 0 to goods_count - 1. One outside that range costs the request, not the
    // whole load.
    if (request.goods_ < 0 || request.goods_ >= goods_count) continue;
    request.atom_ = static_cast<A_Request*>(atom);
    requests_.push_back(request);
  }

  prestige_mood_ = stream.read_float();
  request_mood_ = stream.read_float();
  trade_mood_ = stream.read_float();
  if (stream.failed()) return refuse_field(city_reader, "moods");
  // Prices truncate the moods' sum to an int; each mood keeps to its range.
  auto within = [](float mood, float top) { return std::isfinite(mood) && mood >= 0.0f && mood <= top; };
  // The three tops add up to 100, which keeps both price factors between about 0.9 and 1.1.
  if (!within(prestige_mood_, 30.0f)) return refuse_field(city_reader, "prestige_mood_");
  if (!within(request_mood_, 40.0f)) return refuse_field(city_reader, "request_mood_");
  if (!within(trade_mood_, 30.0f)) return refuse_field(city_reader, "trade_mood_");
  return true;
}

// Goes through a City_Store so that the format is written in one place. The ids of the requests
// are not stored, only their order.
void City::save(Z_Stream& stream) const {
  City_Store store;
  store.atom_name_ = atom_->name();
  store.atom_hash_ = atom_->atom_hash();
  static_cast<City_State&>(store) = *this;
  for (const auto& [id, request] : requests_map_) store.requests_.push_back(request);
  store.save(stream);
}

// Takes over a store that has been read, provided it fits this city's definition. All checks come
// before the first assignment, so a refused store leaves the city as it was.
bool City::take_store(const City_Store& store) {
  // Every reader of the slot vectors indexes them by the definition's slots.
  if (store.export_current_.size() != atom_->export_goods_.size()) return refuse_field(city_reader, "export_current_");
  if (store.export_limits_.size() != atom_->export_goods_.size()) return refuse_field(city_reader, "export_limits_");
  if (store.import_current_.size() != atom_->import_goods_.size()) return refuse_field(city_reader, "import_current_");
  if (store.import_limits_.size() != atom_->import_goods_.size()) return refuse_field(city_reader, "import_limits_");
  // A limit beyond the definition's would make the next change take capacity that was never given.
  auto limits_fit = [](const std::vector<int32_t>& limits, const std::vector<int32_t>& atom_limits) {
    // With a definition limit of 15, a stored 15 passes while 16 or -1 is refused.
    for (size_t i = 0; i < limits.size(); ++i)
      if (limits[i] < 0 || i >= atom_limits.size() || limits[i] > atom_limits[i]) return false;
    return true;
  };
  auto counts_fit = [](const std::vector<int32_t>& counts) {
    return std::all_of(counts.begin(), counts.end(), [](int32_t n) { return n >= 0; });
  };
  if (!counts_fit(store.export_current_)) return refuse_field(city_reader, "export_current_");
  if (!limits_fit(store.export_limits_, atom_->export_limits_)) return refuse_field(city_reader, "export_limits_");
  if (!counts_fit(store.import_current_)) return refuse_field(city_reader, "import_current_");
  if (!limits_fit(store.import_limits_, atom_->import_limits_)) return refuse_field(city_reader, "import_limits_");
  // Copies the fields that city and store share through their common base; the requests are kept
  // in different containers and follow separately.
  static_cast<City_State&>(*this) = store;
  requests_map_.clear();
  for (const City_Request& request : store.requests_)
    requests_map_[static_cast<int32_t>(requests_map_.size())] = request;
  // Requests stored under the ids 3 and 7 come back as 0 and 1, and this becomes 2, one past the
  // highest id in use.
  request_id_ = static_cast<int32_t>(requests_map_.size());
  // The factors, the tier and the balance are not in the stream and have to be derived from the
  // moods and limits just taken.
  recompute_prices();
  return true;
}

// Logs each difference it finds instead of stopping at the first, so one run shows all the fields
// that differ.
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
  // Holds pointers, so the vectors are compared without being copied.
  const auto vectors = {
      std::make_tuple("export_current_", &export_current_, &other.export_current_),
      std::make_tuple("export_limits_", &export_limits_, &other.export_limits_),
      std::make_tuple("import_current_", &import_current_, &other.import_current_),
      std::make_tuple("import_limits_", &import_limits_, &other.import_limits_),
  };
  const auto more_vectors = {
      std::make_tuple("ship_ticks_", &ship_ticks_, &other.ship_ticks_),
  };
  for (const auto& list : {vectors, more_vectors})
    for (const auto& [name, mine, theirs] : list) {
      if (*mine == *theirs) continue;
      same = false;
      z_error() << "TE: City::" << name << " " << vector_text(*mine).c_str() << " " << vector_text(*theirs).c_str();
    }
  const auto moods = {
      std::make_tuple("prestige_mood_", prestige_mood_, other.prestige_mood_),
      std::make_tuple("request_mood_", request_mood_, other.request_mood_),
      std::make_tuple("trade_mood_", trade_mood_, other.trade_mood_),
  };
  // Compared exactly, with no tolerance: a mood has to survive saving and loading unchanged.
  for (const auto& [name, mine, theirs] : moods) {
    if (mine == theirs) continue;
    same = false;
    z_error() << "TE: City::" << name << " " << mine << " " << theirs;
  }
  if (prestige_reached_ != other.prestige_reached_) {
    same = false;
    z_error() << "TE: City::prestige_reached_ " << prestige_reached_ << " " << other.prestige_reached_;
  }
  // Reading numbers the requests again, so a clone's ids differ: they are compared by content in
  // id order.
  bool requests_same = requests_map_.size() == other.requests_map_.size();
  // The loop runs only if the sizes are equal, which keeps b from passing its end. Ids 4 and 9
  // here match 0 and 1 there when the contents agree in that order.
  for (auto a = requests_map_.begin(), b = other.requests_map_.begin();
       requests_same && a != requests_map_.end(); ++a, ++b)
    requests_same = a->second.atom_ == b->second.atom_ && a->second.goods_ == b->second.goods_ &&
                    a->second.amount_ == b->second.amount_ && a->second.end_year_ == b->second.end_year_;
  if (!requests_same) {
    same = false;
    z_error() << "TE: City::requests_map_ " << static_cast<int>(requests_map_.size()) << " "
              << static_cast<int>(other.requests_map_.size());
  }
  return same;
}
