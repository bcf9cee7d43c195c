// The transport walker: carries one unit between its shrine and a partner in three phases (not
// started, out, home). It gives back every reservation it still holds on a standing building when
// anything goes wrong, and a unit already taken is lost when its consumer is gone.
#pragma once

#include <map>
#include <utility>

#include "buildings/walker.h"
#include "catalogues/catalogue_tables.h"

class Building;
class Game;
class Hero_Transport;
class Shrine;

class Transport_Man : public Walker {
 public:
  Transport_Man(int32_t id, A_Walker* atom);
  // It may only go once it holds no reservation on a standing building.
  ~Transport_Man() override;

  void save(Z_Stream& stream) const override;
  // Besides the walker's own checks: the shrine and the job must be of the map, the job a transport
  // job, and the buildings named must stand.
  bool load(Z_Stream& stream) override;
  bool test_equal(const Walker& other) const override;
  bool arrive() override;
  void path_lost() override;

  // Starts the next leg: out to the partner, or home.
  void step_phase();
  // Hands a carried unit in at the consumer, or gives back what is still reserved on buildings that
  // still stand.
  void cancel();
  // The job's status while the walker is out, and the goods it shows (-1 for none).
  catalogue::Locale_Text status_key(int32_t& goods) const;

  Shrine* base_ = nullptr;
  int32_t phase_ = 0;
  Building* prod_ = nullptr;
  int32_t prod_id_ = -1;
  Building* cons_ = nullptr;
  int32_t cons_id_ = -1;
  int32_t goods_ = -1;
  int32_t task_type_ = 0;
  Hero_Transport* hero_ = nullptr;

 private:
  // The way from here (or from home at the start) to the target, and on success the leg started
  // with the given look.
  bool read_record(Z_Stream& stream);
  bool start_leg(Z_Point from, Z_Point to, int32_t user_b, bool full);
  void deliver();
};

// The reservations the live transport walkers hold, by (building id, goods id).
void count_transport_reservations(const Game& game, std::map<std::pair<int32_t, int32_t>, int32_t>& in,
                                  std::map<std::pair<int32_t, int32_t>, int32_t>& out);

// The map reader's maker of transport walkers.
Walker* make_transport_man(int32_t id, A_Walker* atom);
