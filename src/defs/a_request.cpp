// Requests: every number and reference is part of the fingerprint, since a saved game's open
// requests were drawn from them.
#include "defs/a_request.h"

#include "data/z_atom_system.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"

// Reads a kind of goods request, resolves its goods and its two events, and refuses values from
// which no request could be drawn. The names read by load become pointers in link, and post_link
// checks the ranges last.
A_Request::A_Request(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Request::~A_Request() = default;

bool A_Request::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_reference_list(lua, "request_goods", request_goods_names_)) return false;
  if (!read(lua, "amount", amount_, &Z_Lua::get_positive_int)) return false;
  // Read as a plain integer, so zero and negative values get through here and are refused only in
  // post_link.
  if (!read(lua, "amount_tolerance", amount_tolerance_, &Z_Lua::get_int)) return false;
  if (!read(lua, "population_threshold", population_threshold_, &Z_Lua::get_int)) return false;
  if (!read(lua, "time_limit", time_limit_, &Z_Lua::get_positive_int)) return false;
  if (!read(lua, "frequency", frequency_, &Z_Lua::get_int)) return false;
  if (!read(lua, "frequency_tolerance", frequency_tolerance_, &Z_Lua::get_int)) return false;
  if (!read_reference(lua, "event", event_name_)) return false;
  return read_reference(lua, "event_failed", event_failed_name_);
}

bool A_Request::link() {
  if (!Z_Atom::link()) return false;
  if (!link_atoms("request_goods", request_goods_names_, request_goods_)) return false;
  if (!link_atom("event", event_name_, event_)) return false;
  return link_atom("event_failed", event_failed_name_, event_failed_);
}

bool A_Request::post_link() {
  if (!Z_Atom::post_link()) return false;
  // One goods is picked from this list for each request, so an empty list would leave the pick
  // without a candidate.
  if (request_goods_.empty()) {
    system_->error_array_empty(name_, "request_goods");
    return false;
  }
  // Both draws take a number modulo twice the tolerance.
  if (amount_tolerance_ < 1) {
    system_->error_wrong_range(name_, "amount_tolerance");
    return false;
  }
  // A tolerance of 0 would make the modulus zero, which is undefined in C++. With a frequency of 5
  // and a tolerance of 2 the modulus is 4, giving 3 to 6 years.
  if (frequency_tolerance_ < 1) {
    system_->error_wrong_range(name_, "frequency_tolerance");
    return false;
  }
  return true;
}
