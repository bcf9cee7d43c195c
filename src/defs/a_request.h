// Requests: the kinds of goods request that foreign cities hand the player from time to time, with
// how much, how often, from which population on, the time allowed and the two events shown.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Event;
class A_Goods;

class A_Request : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_request;
  A_Request(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Request() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  // The game draws a goods and two numbers from ranges these define; a request that leaves a
  // draw nothing to choose from is refused here rather than in the middle of a year.
  bool post_link() override;

  // One of these is asked for each time.
  std::vector<A_Goods*> request_goods_;
  std::vector<std::string> request_goods_names_;
  // The amount is drawn from amount_ - amount_tolerance_ to amount_ + amount_tolerance_ - 1.
  int32_t amount_ = 0;
  int32_t amount_tolerance_ = 0;
  int32_t population_threshold_ = 0;
  // Years the player has to deliver.
  int32_t time_limit_ = 0;
  // Years from scheduling to the request, drawn like the amount.
  int32_t frequency_ = 0;
  int32_t frequency_tolerance_ = 0;
  A_Event* event_ = nullptr;
  std::string event_name_;
  A_Event* event_failed_ = nullptr;
  std::string event_failed_name_;
};
