// A foreign city of the mission's map as the running game keeps it: whether trade is open, the
// player's limits and this year's amounts, the moods that set its prices and its ship visits, and
// its open requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class A_City;
class A_Request;

// One open request of a city.
struct City_Request {
  A_Request* atom_ = nullptr;
  int32_t goods_ = -1;
  int32_t amount_ = 0;
  int32_t end_year_ = 0;
};

class City {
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

  int32_t id_ = 0;
  A_City* atom_ = nullptr;
  bool opened_ = false;
  bool prestige_reached_ = false;
  std::vector<int32_t> export_current_;
  std::vector<int32_t> export_limits_;
  std::vector<int32_t> import_current_;
  std::vector<int32_t> import_limits_;
  std::vector<int32_t> ship_ticks_;
  int32_t balance_ = 0;
  float prestige_mood_ = 0.0f;
  float request_mood_ = 0.0f;
  float trade_mood_ = 0.0f;
  float import_factor_ = 1.0f;
  float export_factor_ = 1.0f;
  int32_t tier_ = 2;
  std::map<int32_t, City_Request> requests_map_;
  int32_t request_id_ = 0;
};
