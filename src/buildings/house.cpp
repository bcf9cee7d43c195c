#include "buildings/house.h"

#include "defs/a_build_all.h"

A_Build_House* House::house_atom() const { return atom_cast<A_Build_House>(atom_); }
