// Ships and their skins. No ship key counts in the fingerprint: ships are rebuilt from the kinds
// whenever a game loads, so their look and pace may change between versions.
#include "defs/a_ship_all.h"

#include "data/z_atom_system.h"

// Loads ship skins and the ship kinds that use them, and checks that each can be drawn and can
// move. The trade and fishing kinds extend a common base: their load runs the base load first,
// then reads their own keys, and both inherit the base's speed checks. A skin answers lookups by
// direction number, for which its offsets must hold one entry per direction.
A_Ship_Skin::A_Ship_Skin(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Ship_Skin::~A_Ship_Skin() = default;

bool A_Ship_Skin::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  // Pairs each key with the address of its field, so one loop fills all eight; a failed read
  // leaves the later fields at 0.
  const std::pair<const char*, int32_t*> sprites[] = {
      {"masque_N", &masque_north_},       {"masque_NE", &masque_north_east_}, {"masque_E", &masque_east_},
      {"masque_SE", &masque_south_east_}, {"masque_S", &masque_south_},       {"masque_SW", &masque_south_west_},
      {"masque_W", &masque_west_},        {"masque_NW", &masque_north_west_},
  };
  for (const auto& [key, out] : sprites)
    if (!read_masque(lua, key, *out, 0)) return false;
  return read_unhashed(lua, "offsets", offsets_, &Z_Lua::get_int_pair_list);
}

bool A_Ship_Skin::post_link() {
  if (!Z_Atom::post_link()) return false;
  // offset() indexes this list directly by direction, so a shorter list would leave some
  // directions without an entry.
  if (offsets_.size() != direction_count) {
    system_->error_wrong_format(name_, "offsets");
    return false;
  }
  return true;
}

int32_t A_Ship_Skin::masque(int32_t direction) const {
  // The fields start at north but direction numbers start at north-east, so the mapping is spelled
  // out: direction 0 gives masque_north_east_, and 7 wraps round to masque_north_.
  switch (direction) {
    case 0:
      return masque_north_east_;
    case 1:
      return masque_east_;
    case 2:
      return masque_south_east_;
    case 3:
      return masque_south_;
    case 4:
      return masque_south_west_;
    case 5:
      return masque_west_;
    case 6:
      return masque_north_west_;
    case 7:
      return masque_north_;
    default:
      Z_ASSERT_MSG("Wrong rotation.");
  }
}

Z_Point A_Ship_Skin::offset(int32_t direction) const {
  Z_ASSERT_AS(direction >= 0, "rotation >= 0");
  Z_ASSERT_AS(direction <= 7, "rotation <= 7");
  // Holds for directions 0 to 7 once post_link has accepted the skin; it catches a lookup on one
  // that was not checked.
  Z_ASSERT(static_cast<size_t>(direction) < offsets_.size());
  return offsets_[static_cast<size_t>(direction)];
}

A_Ship_All::A_Ship_All(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Ship_All::~A_Ship_All() = default;

bool A_Ship_All::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_reference_unhashed(lua, "skin_sea", skin_sea_name_)) return false;
  if (!read_reference_unhashed(lua, "skin_anchorage", skin_anchorage_name_)) return false;
  // Optional, like the tolerance below: without the key the default of 0.1 stays, which is about
  // ten ticks for each step.
  if (!read_unhashed(lua, "speed", speed_, &Z_Lua::get_float, false)) return false;
  return read_unhashed(lua, "speed_tolerance", speed_tolerance_, &Z_Lua::get_float, false);
}

bool A_Ship_All::link() {
  if (!link_atom("skin_sea", skin_sea_name_, skin_sea_)) return false;
  return link_atom("skin_anchorage", skin_anchorage_name_, skin_anchorage_);
}

bool A_Ship_All::post_link() {
  if (!Z_Atom::post_link()) return false;
  // The negated form also refuses NaN, which would pass a plain test for speed_ <= 0.
  if (!(speed_ > 0.0f)) {
    system_->error_wrong_range(name_, "speed");
    return false;
  }
  // Zero is allowed and 1 is not, so the default 0.05 passes while 1.0 is refused; NaN fails both
  // comparisons and is refused too.
  if (!(speed_tolerance_ >= 0.0f && speed_tolerance_ < 1.0f)) {
    system_->error_wrong_range(name_, "speed_tolerance");
    return false;
  }
  return true;
}

A_Ship_Trade::A_Ship_Trade(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Ship_All(system, name, type) {}
A_Ship_Trade::~A_Ship_Trade() = default;

bool A_Ship_Trade::load(Z_Lua& lua) {
  if (!A_Ship_All::load(lua)) return false;
  return read_unhashed(lua, "anchorage_time", anchorage_time_, &Z_Lua::get_positive_int);
}

A_Ship_Fishing::A_Ship_Fishing(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Ship_All(system, name, type) {}
A_Ship_Fishing::~A_Ship_Fishing() = default;

bool A_Ship_Fishing::load(Z_Lua& lua) {
  if (!A_Ship_All::load(lua)) return false;
  if (!read_reference_unhashed(lua, "skin_fishing", skin_fishing_name_)) return false;
  if (!read_unhashed(lua, "sea_time", sea_time_, &Z_Lua::get_positive_int)) return false;
  if (!read_unhashed(lua, "anchorage_time", anchorage_time_, &Z_Lua::get_positive_int)) return false;
  if (!read_unhashed(lua, "fishing_range", fishing_range_, &Z_Lua::get_positive_int)) return false;
  // The limit is a compile-time constant and needs no linked record, so it can be checked while
  // loading. A range equal to the limit is still accepted.
  if (fishing_range_ > max_fishing_range) {
    system_->error_wrong_range(name_, "fishing_range");
    return false;
  }
  return true;
}

bool A_Ship_Fishing::link() {
  // The base links the sea and anchorage skins; leaving this call out would keep both pointers
  // null.
  if (!A_Ship_All::link()) return false;
  return link_atom("skin_fishing", skin_fishing_name_, skin_fishing_);
}
