// Requests: timed asks of goods with their rewards.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Request : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_request;
  A_Request(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Request() override;
  bool load(Z_Lua& lua) override;
};
