// A foreign city of the mission's map as the running game keeps it: whether trade is open, the
// player's limits and this year's amounts, the moods that set its prices and its ship visits, and
// its open requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class A_City;
class A_Event;
class A_Request;
class Z_Stream;

// One open request of a city.
struct City_Request {
  A_Request* atom_ = nullptr;
  int32_t goods_ = -1;
  int32_t amount_ = 0;
  int32_t end_year_ = 0;
};

// What a city's record carries over unchanged between the running city and its stored form.
struct City_State {
  bool opened_ = false;
  bool prestige_reached_ = false;
  std::vector<int32_t> export_current_;
  std::vector<int32_t> export_limits_;
  std::vector<int32_t> import_current_;
  std::vector<int32_t> import_limits_;
  std::vector<int32_t> ship_ticks_;
  float prestige_mood_ = 0.0f;
  float request_mood_ = 0.0f;
  float trade_mood_ = 0.0f;
};

// One city as its record holds it: written from a City, read back before the game decides whether
// the stored cities still match the map's.
struct City_Store : City_State {
  // Writes the record. Requests go out in the order given.
  void save(Z_Stream& stream) const;
  // Reads one record; requests whose definition is gone, is not a request or names no goods of the
  // current content are dropped, the rest are numbered again from 0. False, with one log line
  // naming the field, when the record is cut short or a count cannot be right.
  bool load(Z_Stream& stream, int32_t goods_count);

  std::string atom_name_;
  uint32_t atom_hash_ = 0;
  std::vector<City_Request> requests_;
};

// What the notice of a new request carries: the request, its id, the city's index, and copies of
// the goods and amount asked for, which the notice's text names.
struct Request_Notice {
  A_Request* request_ = nullptr;
  int32_t request_id_ = -1;
  int32_t city_ = -1;
  int32_t goods_ = -1;
  int32_t amount_ = 0;
};

// Opens an event notice of that kind on the running map; nothing without an event or a map.
void show_notice(A_Event* event, int type, const void* data);

// The most requests a city keeps open at once.
inline constexpr size_t max_city_requests = 3;

class City : public City_State {
 public:
  City(int32_t id, A_City* atom);

  // Prices, ship visits per year and balance from the moods.
  void recompute_prices();
  // Export earnings minus import costs at the player's limits.
  void update_balance();

  int32_t export_goods(size_t idx) const;
  int32_t export_current(size_t idx) const;
  int32_t export_limit(size_t idx) const;
  int32_t export_price(size_t idx) const;
  int32_t import_goods(size_t idx) const;
  int32_t import_current(size_t idx) const;
  int32_t import_limit(size_t idx) const;
  int32_t import_price(size_t idx) const;

  // The player's limit of a slot moves by delta, between 0 and the definition's limit; the game's
  // export or import capacity of the goods follows the real change.
  void change_export_limit(size_t idx, int32_t delta);
  void change_import_limit(size_t idx, int32_t delta);
  // One unit sold to the city by its ship: counted against the limit, paid into this year's income.
  void export_one(size_t idx);
  // One unit bought from the city by its ship: counted against the limit and in the game's imports.
  void import_one(size_t idx);
  // Trade with the city begins; the price is paid by whoever opens it. Opening twice is a failed
  // check.
  void open();
  // The city's part of a year change: expired requests go, the trade mood follows last year's
  // trade, prices follow the moods, the year's counts start again and its ship visits are drawn.
  void new_year();
  // Drops the requests whose last year has passed, each with its notice and a loss of mood.
  void expire_requests();
  // Answers an open request with goods from the warehouses; an id that is not open does nothing.
  void fulfil_request(int32_t id);

  void save(Z_Stream& stream) const;
  // Takes over a stored city whose definition matched; its slot vectors must fit the definition.
  // False, with one log line, when they do not.
  bool take_store(const City_Store& store);
  // Logs every difference from the other city; false when any.
  bool test_equal(const City& other) const;

  int32_t id_ = 0;
  A_City* atom_ = nullptr;
  int32_t balance_ = 0;
  float import_factor_ = 1.0f;
  float export_factor_ = 1.0f;
  int32_t tier_ = 2;
  std::map<int32_t, City_Request> requests_map_;
  int32_t request_id_ = 0;
};
