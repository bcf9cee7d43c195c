// The walker of a service job: it leaves its shrine, walks through the job's checkpoints in order
// and home again, and on every tile it steps onto hands one unit of the job's goods or service to
// each neighbouring house that takes it and has room, paid with one unit of the job's input from
// the shrine's store when the job has one.
#pragma once

#include "buildings/walker.h"

class Hero_Service;

class Service_Man : public Walker {
 public:
  Service_Man(int32_t id, A_Walker* atom);
  ~Service_Man() override;

  void save(Z_Stream& stream) const override;
  // Besides the walker's own checks, the job must be a service job of a shrine of the map and the
  // checkpoint one of its route.
  bool load(Z_Stream& stream) override;
  bool test_equal(const Walker& other) const override;
  bool arrive() override;
  void step() override;
  void path_lost() override;

  Hero_Service* hero_ = nullptr;
  // The checkpoint the walker heads for; the checkpoint count on the way home.
  int32_t checkpoint_ = 0;
};

// The map reader's maker of service walkers.
Walker* make_service_man(int32_t id, A_Walker* atom);
