// A reference to one definition, kept by the game for each started demand: the goods it names and
// the amount it asks.
#pragma once

#include <cstdint>

class A_Demand;

struct Z_Atom_Ref {
  // The goods id of the demand's goods.
  int32_t index() const;
  // The amount the demand asks.
  int32_t value() const;

  A_Demand* atom_ = nullptr;
};
