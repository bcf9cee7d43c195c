// Foreign cities of the trade map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Goods;

class A_City : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_city;
  A_City(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_City() override;
  bool load(Z_Lua& lua) override;

  // Export slot i: goods, the highest limit the player may set, the base price; the same for imports.
  std::vector<A_Goods*> export_goods_;
  std::vector<A_Goods*> import_goods_;
  std::vector<int32_t> export_limits_;
  std::vector<int32_t> import_limits_;
  std::vector<int32_t> export_prices_;
  std::vector<int32_t> import_prices_;
};
