// Cities of the trade map. A saved game keeps per-goods trade state sized and ordered by the four
// goods and limit lists, so only those enter the fingerprint; positions, prices, offers and the
// rest can change under an old save.
#include "defs/a_city.h"

#include <array>

#include "data/z_atom_system.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_ship_all.h"

A_City::A_City(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_City::~A_City() = default;

// Stops at the first key that fails to read. The plain read calls and the two hashed reference
// lists feed the fingerprint, so moving a key between the hashed and unhashed readers changes
// which saved games still match.
bool A_City::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_text_key(lua, "name", name_key_)) return false;
  if (!read_unhashed(lua, "position", position_, &Z_Lua::get_int_pair)) return false;
  if (!read_unhashed(lua, "label_position", label_position_, &Z_Lua::get_int_pair)) return false;
  if (!read_unhashed(lua, "label_alignment", label_alignment_, &Z_Lua::get_int_pair)) return false;
  if (!read_unhashed(lua, "control_point", control_point_, &Z_Lua::get_int_pair)) return false;
  if (!read_unhashed(lua, "home_bezier_offset", home_bezier_offset_, &Z_Lua::get_int_pair)) return false;
  if (!read_unhashed(lua, "this_bezier_offset", this_bezier_offset_, &Z_Lua::get_int_pair)) return false;
  if (!read_reference_list(lua, "export_goods", export_goods_names_)) return false;
  if (!read_reference_list(lua, "import_goods", import_goods_names_)) return false;
  if (!read(lua, "export_limits", export_limits_, &Z_Lua::get_positive_int_list)) return false;
  if (!read(lua, "import_limits", import_limits_, &Z_Lua::get_positive_int_list)) return false;
  if (!read_unhashed(lua, "export_prices", export_prices_, &Z_Lua::get_positive_int_list)) return false;
  if (!read_unhashed(lua, "import_prices", import_prices_, &Z_Lua::get_positive_int_list)) return false;
  // The offers may be left out; goods and counts are separate lists, and post_link refuses one
  // given without the other.
  if (!read_reference_list_unhashed(lua, "open_trade_goods", open_trade_goods_names_, false)) return false;
  if (!read_unhashed(lua, "open_trade_count", open_trade_count_, &Z_Lua::get_positive_int_list, false)) return false;
  // Both prestige bounds are optional and keep their initial -1 when the key is absent.
  if (!read_unhashed(lua, "min_prestige", min_prestige_, &Z_Lua::get_positive_int, false)) return false;
  if (!read_unhashed(lua, "max_prestige", max_prestige_, &Z_Lua::get_positive_int, false)) return false;
  if (!read_reference_unhashed(lua, "prestige_reached_event", prestige_reached_event_name_, false)) return false;
  if (!read_unhashed(lua, "trade_direction", trade_direction_name_, &Z_Lua::get_string)) return false;
  return read_reference_unhashed(lua, "trade_ship", trade_ship_name_, false);
}

// Turns the names kept by load into record pointers. The event and the ship go through
// link_optional because load accepts a city without them, so code using these two pointers has to
// allow for null.
bool A_City::link() {
  if (!Z_Atom::link()) return false;
  if (!link_atoms("export_goods", export_goods_names_, export_goods_)) return false;
  if (!link_atoms("import_goods", import_goods_names_, import_goods_)) return false;
  if (!link_atoms("open_trade_goods", open_trade_goods_names_, open_trade_goods_)) return false;
  if (!link_optional("prestige_reached_event", prestige_reached_event_name_, prestige_reached_event_)) return false;
  return link_optional("trade_ship", trade_ship_name_, trade_ship_);
}

// Later code walks goods, limits and prices with one index, so this is where a list that is too
// short or too long must be stopped. It needs the linked goods lists, whose sizes it compares.
bool A_City::post_link() {
  if (!Z_Atom::post_link()) return false;
  struct Pair {
    size_t first;
    size_t second;
    const char* first_key;
    const char* second_key;
  };
  // Export and import goods appear twice, once against limits and once against prices. Three
  // export goods with two prices fail on the second row and are reported as export_goods against
  // export_prices. A city without offers passes the last row with 0 against 0.
  const std::array<Pair, 5> pairs = {{
      {export_goods_.size(), export_limits_.size(), "export_goods", "export_limits"},
      {export_goods_.size(), export_prices_.size(), "export_goods", "export_prices"},
      {import_goods_.size(), import_limits_.size(), "import_goods", "import_limits"},
      {import_goods_.size(), import_prices_.size(), "import_goods", "import_prices"},
      {open_trade_goods_.size(), open_trade_count_.size(), "open_trade_goods", "open_trade_count"},
  }};
  for (const Pair& p : pairs) {
    if (p.first != p.second) {
      system_->error_arrays_size_mismatch(name_, p.first_key, p.second_key);
      return false;
    }
  }
  // The order is the encoding: the index found here is stored as trade_direction_, so reordering
  // the names would change the side each number means.
  static const std::array<const char*, 4> sides = {"north", "east", "south", "west"};
  for (size_t i = 0; i < sides.size(); ++i) {
    // The whole string must match, case included: "south" gives 2, while "South" matches nothing.
    if (trade_direction_name_ == sides[i]) {
      trade_direction_ = static_cast<int32_t>(i);
      return true;
    }
  }
  // Reached only when no side matched; trade_direction_ has not been assigned here and the record
  // is refused.
  system_->error_wrong_range(name_, "directions");
  return false;
}
