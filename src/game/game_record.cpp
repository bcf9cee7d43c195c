// The game's record in a saved map: writing it, reading it back with the fix-ups that let an older
// save follow the current content, and the member-by-member comparison the clone check relies on.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>

#include "buildings/shrine.h"
#include "core/z_console.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_city.h"
#include "defs/a_demand.h"
#include "defs/a_goods_all.h"
#include "defs/a_request.h"
#include "defs/a_tutorial.h"
#include "game/game.h"
#include "game/map_start.h"
#include "game/record_io.h"
#include "sets/game_data.h"

namespace {
// Passed to each refuse_field call in the loading code, so that a refusal names its reader along
// with the field.
constexpr const char* reader = "Game::load";
// The smallest city record: name count, hash, two flags, five empty vectors, no requests, moods.
constexpr size_t min_city_bytes = 4 + 4 + 1 + 1 + 5 * 4 + 4 + 3 * 4;
// x, y, house name count, a, b.
constexpr size_t min_house_record_bytes = 20;
// index, end year, demand name count.
constexpr size_t min_demand_bytes = 12;
// Ticks of a year count from 0, so day_ runs from 0 to 3599.
constexpr int32_t ticks_per_year = 3600;
// Far beyond any game played, and far enough below the int limit that counting on never wraps.
constexpr int32_t max_record_id = 1 << 30;
// Holds on both sides of zero, and leaves sums such as year_ + 1 far from the int limit.
constexpr int32_t max_record_year = 1000000;

// Both ends are allowed, and so is the -1 that stands for no scheduled request.
bool year_within(int32_t year) { return year >= -max_record_year && year <= max_record_year; }
// A tick of the game's frame counter, or -1 for none.
bool frame_within(int32_t frame) { return frame == -1 || ticks_within(frame); }

// Null while no game data is loaded, so callers test the result before looking anything up.
const Z_Atom_System* atoms() { return Game_Data::instance_ ? &Game_Data::instance_->atom_system_ : nullptr; }

// A null definition is written as an empty name, which active_of_type turns back into null; having
// no next request thus survives saving and loading.
std::string atom_name(const Z_Atom* atom) { return atom ? atom->name() : std::string(); }

// Active definition of the type, or null.
Z_Atom* active_of_type(const std::string& name, int32_t type) {
  // An empty name is not looked up at all.
  Z_Atom* atom = atoms() && !name.empty() ? atoms()->find_active_atom(name) : nullptr;
  // The callers cast the result to a definition class without a check of their own. A name that
  // now belongs to another type has to come back as null here, or that cast would be wrong.
  return atom && atom->atom_inherits(type) ? atom : nullptr;
}

// Writes the count and then the names, the layout read_tutorials expects. Names are stored because
// pointers mean nothing in the next run.
void write_tutorials(Z_Stream& stream, const std::vector<A_Tutorial*>& list) {
  stream.write_int(static_cast<int>(list.size()));
  for (const A_Tutorial* tutorial : list) stream.write_string(atom_name(tutorial));
}

// Tutorials are looked up among every loaded definition, so that one of a content set switched
// off since still counts as read when it comes back.
bool read_tutorials(Z_Stream& stream, std::vector<A_Tutorial*>& list, const char* field) {
  // Four bytes is the smallest entry, the length of an empty name.
  const int count = stream.read_count(4);
  if (stream.failed()) return refuse_field(reader, field);
  // Cleared only once the count has been read. A refusal further down leaves the list with the
  // tutorials found up to then.
  list.clear();
  for (int i = 0; i < count; ++i) {
    const std::string name = stream.read_string();
    if (stream.failed()) return refuse_field(reader, field);
    Z_Atom* atom = atoms() ? atoms()->find_atom(name) : nullptr;
    // One unknown name refuses the whole record, unlike houses and demands, whose unknown entries
    // are dropped. The type test also has to precede the cast below.
    if (!atom || !atom->atom_inherits(AT_tutorial)) return refuse_field(reader, field);
    list.push_back(static_cast<A_Tutorial*>(atom));
  }
  return true;
}

// Fixes one order for saving, loading and comparing. The record stores these lists by position
// alone, so moving or inserting an entry changes the format and needs the same change in
// statistics_names. The pointers lead into the game itself, which lets load fill the lists through
// them.
std::vector<std::vector<int32_t>*> statistics(Game& game) {
  return {&game.stats_production_,
          &game.stats_consumption_,
          &game.stats_import_,
          &game.stats_export_,
          &game.stats_max_production_,
          &game.stats_max_consumption_,
          &game.stats_max_import_,
          &game.stats_max_export_,
          &game.stats_last_production_,
          &game.stats_last_consumption_,
          &game.stats_last_import_,
          &game.stats_last_export_,
          &game.stats_last_max_production_,
          &game.stats_last_max_consumption_,
          &game.stats_last_max_import_,
          &game.stats_last_max_export_};
}
// Matched to statistics() by index: entry 6 is stats_max_import_ in both. A list added there
// without a name here would make load and test_equal read past the end.
constexpr const char* statistics_names[16] = {
    "stats_production_",          "stats_consumption_",          "stats_import_",          "stats_export_",
    "stats_max_production_",      "stats_max_consumption_",      "stats_max_import_",      "stats_max_export_",
    "stats_last_production_",     "stats_last_consumption_",     "stats_last_import_",     "stats_last_export_",
    "stats_last_max_production_", "stats_last_max_consumption_", "stats_last_max_import_", "stats_last_max_export_"};

// Shows addresses, not names, which fits the comparison in test_equal: it too compares the
// pointers.
template <class T>
std::string pointers_text(const std::vector<T*>& list) {
  std::vector<const void*> addresses(list.begin(), list.end());
  return vector_text(addresses);
}

std::string address_text(const void* p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

// For messages only; the record uses the randomizer's own text() instead. The words 5 and 9 give
// "5 9 ", with a space at the end.
std::string words_text(const Z_Randomizer& random) {
  std::string out;
  for (uint32_t word : random.state_words()) out += std::to_string(word) + " ";
  return out;
}
}  // namespace

// The fields carry no names or tags, so their order is the format: load has to read the same types
// in the same sequence. A field added, removed or moved here without the same step there shifts
// everything after it.
void Game::save(Z_Stream& stream) const {
  write_int_vector(stream, population_);
  write_int_vector(stream, employees_);
  write_int_vector(stream, need_employees_);
  stream.write_int(day_);
  stream.write_int(year_);
  stream.write_int(money_);
  stream.write_int(max_building_id_);
  stream.write_int(max_walker_id_);
  stream.write_int(max_monument_id_);
  stream.write_int(max_piece_id_);
  stream.write_int(max_ship_id_);
  stream.write_int(running_frame_counter_);
  stream.write_bool(victory_noted_);
  stream.write_int(house_iterator_offset_);
  stream.write_int(house_last_nomads_);
  stream.write_int(first_residents_tick_);
  stream.write_int(last_leaving_tick_);
  stream.write_int(max_population_);
  stream.write_int(no_path_noticed_);
  stream.write_int(money_event_index_);
  stream.write_bool(start_pending_);
  stream.write_int(start_year_);
  stream.write_float(difficulty_);
  write_int_vector(stream, warehouses_goods_);
  write_tutorials(stream, read_tutorials_);
  write_tutorials(stream, active_tutorials_);
  // The state of the randomizer goes into the record, so that the draws after loading continue the
  // sequence instead of starting a new one.
  stream.write_string(randomizer_.text());

  stream.write_int(static_cast<int>(cities_.size()));
  // Cities are written in list order, since load pairs each record with the city at the same
  // position.
  for (const City& city : cities_) city.save(stream);

  stream.write_int(static_cast<int>(house_records_.size()));
  for (const auto& [pos, entry] : house_records_) {
    stream.write_int(pos.first);
    stream.write_int(pos.second);
    // An entry without a definition gets an empty name, and load then drops it.
    stream.write_string(atom_name(entry.atom_));
    stream.write_int(entry.a_);
    stream.write_int(entry.b_);
  }

  stream.write_int(next_request_year_);
  stream.write_int(next_request_tick_);
  // The request is stored by name and looked up again on loading; its year and tick only count if
  // that succeeds.
  stream.write_string(atom_name(next_request_));

  stream.write_int(static_cast<int>(demands_.size()));
  for (const auto& [index, demand] : demands_) {
    // The index is the demand's position in the mission's list, as update_demands sets it, and not
    // a running number.
    stream.write_int(index);
    stream.write_int(demand.end_year_);
    stream.write_string(atom_name(demand.atom_.atom_));
  }

  write_int_vector(stream, revenue_);
  // statistics() hands out writable pointers and so needs a game that is not const; here they are
  // only read.
  for (std::vector<int32_t>* stats : statistics(const_cast<Game&>(*this))) write_int_vector(stream, *stats);
}

namespace {
// Whether each goods' capacity equals the sum of the cities' limits of that goods on one side.
bool capacities_match(const std::vector<City>& cities, bool exports, const std::vector<int32_t>& capacity) {
  // Added up in 64 bits, so that large limits cannot wrap into a matching sum. If two cities allow
  // 15 and 10 of goods 3, the capacity at index 3 has to be exactly 25.
  std::vector<int64_t> sums(capacity.size(), 0);
  for (const City& city : cities) {
    const std::vector<A_Goods*>& goods = exports ? city.atom_->export_goods_ : city.atom_->import_goods_;
    const std::vector<int32_t>& limits = exports ? city.export_limits_ : city.import_limits_;
    for (size_t i = 0; i < goods.size() && i < limits.size(); ++i) {
      // A null goods gets -1 and is handled like an id outside the list.
      const int32_t id = goods[i] ? goods[i]->id() : -1;
      if (id < 0 || static_cast<size_t>(id) >= sums.size()) {
        // A limit on goods that have no place in the capacities could never be part of them, so it
        // counts as a mismatch. A limit of 0 adds nothing and is passed over.
        if (limits[i] != 0) return false;
        continue;
      }
      sums[static_cast<size_t>(id)] += limits[i];
    }
  }
  // Goods that no city trades on this side have a sum of 0, so their capacity must be 0 too.
  for (size_t i = 0; i < sums.size(); ++i)
    if (sums[i] != capacity[i]) return false;
  return true;
}
}  // namespace

// Reads what save wrote, in the same order, and stops at the first field it refuses. Members are
// overwritten as they are read, so a refused game is partly old and partly new and must not be
// played on. The cities have to exist already, because their records are only taken over into
// cities_, and the content must be loaded for names to be found.
bool Game::load(Z_Stream& stream) {
  // This flag is not in the record; resetting it keeps the value from before the load from
  // carrying over.
  staffing_settled_ = false;
  if (!read_int_vector(stream, population_)) return refuse_field(reader, "population_");
  // Summed in 64 bits: a sum that wrapped could meet a population goal with no one housed.
  int64_t people = 0;
  for (int32_t count : population_) {
    // Refused one by one, because a negative count could hide an excessive one in the sum.
    if (count < 0) return refuse_field(reader, "population_");
    people += count;
  }
  if (people > max_record_people) return refuse_field(reader, "population_");
  if (!read_int_vector(stream, employees_)) return refuse_field(reader, "employees_");
  if (!read_int_vector(stream, need_employees_)) return refuse_field(reader, "need_employees_");

  day_ = stream.read_int();
  if (stream.failed() || day_ < 0 || day_ >= ticks_per_year) return refuse_field(reader, "day_");
  year_ = stream.read_int();
  if (stream.failed() || !year_within(year_)) return refuse_field(reader, "year_");
  // Any balance is accepted, debts included.
  money_ = stream.read_int();
  // Each counter is the next id to give: an id below 1 is none, and one near the int limit would
  // wrap and give two objects one id. The readers of the objects refuse a stored id not below it.
  const std::pair<int32_t*, const char*> counters[] = {{&max_building_id_, "max_building_id_"},
                                                       {&max_walker_id_, "max_walker_id_"},
                                                       {&max_monument_id_, "max_monument_id_"},
                                                       {&max_piece_id_, "max_piece_id_"},
                                                       {&max_ship_id_, "max_ship_id_"}};
  for (const auto& [counter, field] : counters) {
    *counter = stream.read_int();
    if (stream.failed() || *counter < 1 || *counter > max_record_id) return refuse_field(reader, field);
  }
  running_frame_counter_ = stream.read_int();
  // This counter always has a value, so it lacks the -1 that frame_within allows for the ticks
  // below.
  if (stream.failed() || !ticks_within(running_frame_counter_)) return refuse_field(reader, "running_frame_counter_");
  victory_noted_ = stream.read_bool();
  if (stream.failed()) return refuse_field(reader, "victory_noted_");
  house_iterator_offset_ = stream.read_int();
  if (stream.failed() || house_iterator_offset_ < 0) return refuse_field(reader, "house_iterator_offset_");
  house_last_nomads_ = stream.read_int();
  if (stream.failed() || !frame_within(house_last_nomads_)) return refuse_field(reader, "house_last_nomads_");
  first_residents_tick_ = stream.read_int();
  if (stream.failed() || !frame_within(first_residents_tick_)) return refuse_field(reader, "first_residents_tick_");
  last_leaving_tick_ = stream.read_int();
  if (stream.failed() || !frame_within(last_leaving_tick_)) return refuse_field(reader, "last_leaving_tick_");
  // This value and the next three have no range check of their own; if the stream ends among them,
  // the refusal names start_year_.
  max_population_ = stream.read_int();
  no_path_noticed_ = stream.read_int();
  money_event_index_ = stream.read_int();
  start_pending_ = stream.read_bool();
  start_year_ = stream.read_int();
  if (stream.failed() || !year_within(start_year_)) return refuse_field(reader, "start_year_");
  // Prices divide by 1 - difficulty and are cut to whole coins, and the first tick expects the
  // normal difficulty: a game runs between the normal and the easy one.
  difficulty_ = stream.read_float();
  // Written as a negated range on purpose: a NaN fails both comparisons, so the negation refuses
  // it, while testing for too low or too high would let it through.
  if (stream.failed() || !(difficulty_ >= normal_difficulty && difficulty_ <= easy_difficulty) ||
      (start_pending_ && difficulty_ != NORMAL_DIFF))
    return refuse_field(reader, "difficulty_");

  if (!read_int_vector(stream, warehouses_goods_)) return refuse_field(reader, "warehouses_goods_");
  // These lists are indexed by resident or goods id, so they must fit the current content. With
  // four residents saved and five defined now, the fifth starts at 0; surplus entries are cut off.
  population_.resize(Game_Data::resident_count(), 0);
  employees_.resize(Game_Data::resident_count(), 0);
  need_employees_.resize(Game_Data::resident_count(), 0);
  warehouses_goods_.resize(Game_Data::goods_count(), 0);

  // The helper has already reported the field, so the refusal is only passed on.
  if (!read_tutorials(stream, read_tutorials_, "read_tutorials_")) return false;
  if (!read_tutorials(stream, active_tutorials_, "active_tutorials_")) return false;

  const std::string text = stream.read_string();
  if (stream.failed() || !randomizer_.read_text(text)) return refuse_field(reader, "randomizer_");

  const int city_count = stream.read_count(min_city_bytes);
  if (stream.failed()) return refuse_field(reader, "cities_");
  // All city records are read before any is taken over. The stream then stands at the house
  // records even when the cities do not match, and no city is changed until the whole list has
  // been compared.
  std::vector<City_Store> stores(static_cast<size_t>(city_count));
  for (City_Store& store : stores)
    if (!store.load(stream, static_cast<int32_t>(Game_Data::goods_count()))) return false;
  bool compatible = true;
  // Compared by position and definition hash. Three records for five cities are compatible if the
  // first three hashes match, and the last two cities keep their state; five records for four
  // cities are not.
  for (size_t i = 0; i < stores.size() && compatible; ++i)
    compatible = i < cities_.size() && stores[i].atom_hash_ == cities_[i].atom_->atom_hash();
  if (!compatible) {
    // A mismatch does not refuse the save: the cities stay as they were, and loading goes on.
    z_error() << "[Game::load] Loaded cities are not compatible with cities data. Trade is not loaded.";
  } else {
    for (size_t i = 0; i < stores.size(); ++i)
      if (!cities_[i].take_store(stores[i])) return false;
  }

  const int house_count = stream.read_count(min_house_record_bytes);
  if (stream.failed()) return refuse_field(reader, "house_records_");
  house_records_.clear();
  for (int i = 0; i < house_count; ++i) {
    // All five values are read before the entry can be dropped, so the next one starts at the
    // right place.
    const int32_t x = stream.read_int();
    const int32_t y = stream.read_int();
    const std::string name = stream.read_string();
    House_Record entry;
    entry.a_ = stream.read_int();
    entry.b_ = stream.read_int();
    if (stream.failed()) return refuse_field(reader, "house_records_");
    entry.atom_ = static_cast<A_Build_House*>(active_of_type(name, AT_build_house));
    // A house whose definition is gone or switched off is forgotten. If a position appears twice,
    // the later entry wins.
    if (entry.atom_) house_records_[{x, y}] = entry;
  }

  next_request_year_ = stream.read_int();
  next_request_tick_ = stream.read_int();
  const std::string next = stream.read_string();
  // A tick of -1 means that none is scheduled; otherwise it must be a tick that day_ can reach.
  if (stream.failed() || !year_within(next_request_year_) || next_request_tick_ < -1 ||
      next_request_tick_ >= ticks_per_year)
    return refuse_field(reader, "next_request_");
  next_request_ = static_cast<A_Request*>(active_of_type(next, AT_request));
  // When the request is no longer available, its date has to go as well. The year -1 lets
  // schedule_request draw a new one, and the tick -1 never equals day_, so update_requests cannot
  // reach its assert with a null request.
  if (!next_request_) {
    next_request_year_ = -1;
    next_request_tick_ = -1;
  }

  const int demand_count = stream.read_count(min_demand_bytes);
  if (stream.failed()) return refuse_field(reader, "demands_");
  demands_.clear();
  for (int i = 0; i < demand_count; ++i) {
    const int32_t index = stream.read_int();
    Demand_Entry entry;
    entry.end_year_ = stream.read_int();
    const std::string name = stream.read_string();
    if (stream.failed() || !year_within(entry.end_year_)) return refuse_field(reader, "demands_");
    entry.atom_.atom_ = static_cast<A_Demand*>(active_of_type(name, AT_demand));
    // Demands without an active definition are dropped; the others keep their index, so gaps may
    // remain.
    if (entry.atom_.atom_) demands_[index] = entry;
  }

  // The current year's income is the last entry; at most four years are kept. Income and the
  // statistics are counted on through the year.
  const auto all_units = [](const std::vector<int32_t>& values) {
    return std::all_of(values.begin(), values.end(), units_within);
  };
  // An empty list is refused because current_revenue asserts that there is a last entry to return.
  if (!read_int_vector(stream, revenue_) || revenue_.empty() || revenue_.size() > 4 || !all_units(revenue_))
    return refuse_field(reader, "revenue_");
  const std::vector<std::vector<int32_t>*> stats = statistics(*this);
  for (size_t i = 0; i < stats.size(); ++i)
    if (!read_int_vector(stream, *stats[i]) || !all_units(*stats[i])) return refuse_field(reader, statistics_names[i]);
  // The limits these sum were not taken over.
  if (!compatible) {
    // Only the two capacities are cleared; the other fourteen lists keep what was saved.
    std::fill(stats_max_import_.begin(), stats_max_import_.end(), 0);
    std::fill(stats_max_export_.begin(), stats_max_export_.end(), 0);
  }
  // Has to come before the capacity check, which takes the list's size as the range of valid goods
  // ids. Goods added since the save start at 0.
  for (std::vector<int32_t>* s : stats) s->resize(Game_Data::all_goods_count(), 0);
  // The capacities are the sums of the cities' limits; a smaller one would go below zero when a
  // limit is lowered.
  if (compatible) {
    if (!capacities_match(cities_, true, stats_max_export_)) return refuse_field(reader, "stats_max_export_");
    if (!capacities_match(cities_, false, stats_max_import_)) return refuse_field(reader, "stats_max_import_");
  }
  return true;
}

// Does not stop at the first difference but logs each one it finds, so a single run shows all of
// them. True means that the members named here match.
bool Game::test_equal(const Game& other) const {
  bool same = true;
  auto differ = [&same](const char* member, const std::string& mine, const std::string& theirs) {
    same = false;
    z_error() << "TE: Game::" << member << " " << mine.c_str() << " " << theirs.c_str();
  };
  // The 64-bit parameters take the int members as well as victory_noted_, which arrives as 0 or 1.
  auto ints = [&](const char* member, int64_t a, int64_t b) {
    if (a != b) differ(member, std::to_string(a), std::to_string(b));
  };
  // Length counts too: a list with an extra 0 at its end is a difference.
  auto vectors = [&](const char* member, const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    if (a != b) differ(member, vector_text(a), vector_text(b));
  };
  // Compares pointers in list order, so the same tutorials in another order differ.
  auto tutorials = [&](const char* member, const std::vector<A_Tutorial*>& a, const std::vector<A_Tutorial*>& b) {
    if (a != b) differ(member, pointers_text(a), pointers_text(b));
  };

  ints("day_", day_, other.day_);
  ints("year_", year_, other.year_);
  vectors("population_", population_, other.population_);
  ints("money_", money_, other.money_);
  vectors("employees_", employees_, other.employees_);
  vectors("need_employees_", need_employees_, other.need_employees_);
  ints("max_building_id_", max_building_id_, other.max_building_id_);
  ints("max_walker_id_", max_walker_id_, other.max_walker_id_);
  ints("max_monument_id_", max_monument_id_, other.max_monument_id_);
  ints("max_piece_id_", max_piece_id_, other.max_piece_id_);
  ints("max_ship_id_", max_ship_id_, other.max_ship_id_);
  vectors("warehouses_goods_", warehouses_goods_, other.warehouses_goods_);
  ints("running_frame_counter_", running_frame_counter_, other.running_frame_counter_);
  ints("house_iterator_offset_", house_iterator_offset_, other.house_iterator_offset_);
  ints("house_last_nomads_", house_last_nomads_, other.house_last_nomads_);
  ints("victory_noted_", victory_noted_, other.victory_noted_);
  // Two games with equal members but different randomizer states would drift apart at the next
  // draw.
  if (!(randomizer_ == other.randomizer_))
    differ("randomizer_", words_text(randomizer_), words_text(other.randomizer_));
  tutorials("read_tutorials_", read_tutorials_, other.read_tutorials_);
  tutorials("active_tutorials_", active_tutorials_, other.active_tutorials_);
  tutorials("waiting_tutorials_", waiting_tutorials_, other.waiting_tutorials_);
  if (cities_.size() != other.cities_.size()) {
    same = false;
    z_error() << "TE: Game::cities_.size() " << cities_.size() << " " << other.cities_.size();
  }
  // After a difference in size, the cities both games have are still compared.
  for (size_t i = 0; i < cities_.size() && i < other.cities_.size(); ++i) {
    if (cities_[i].test_equal(other.cities_[i])) continue;
    same = false;
    z_error() << "TE: Game::cities_[" << i << "] " << address_text(&cities_[i]).c_str() << " "
              << address_text(&other.cities_[i]).c_str();
  }
  ints("no_path_noticed_", no_path_noticed_, other.no_path_noticed_);
  // The employment order decides who gets workers first; shrines are named by id.
  auto shrine_ids = [](const std::vector<Shrine*>& shrines) {
    std::vector<int32_t> ids;
    ids.reserve(shrines.size());
    // Keeps the list order, so ids 4, 7 against 7, 4 are reported as a difference. The entries
    // must not be null.
    for (const Shrine* shrine : shrines) ids.push_back(shrine->id_);
    return ids;
  };
  vectors("sorted_shrines_", shrine_ids(sorted_shrines_), shrine_ids(other.sorted_shrines_));
  const std::vector<std::vector<int32_t>*> mine = statistics(const_cast<Game&>(*this));
  const std::vector<std::vector<int32_t>*> theirs = statistics(const_cast<Game&>(other));
  // Both lists come from statistics(), so one index means the same member in either game and in
  // the names.
  for (size_t i = 0; i < mine.size(); ++i) vectors(statistics_names[i], *mine[i], *theirs[i]);
  return same;
}
