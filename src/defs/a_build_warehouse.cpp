// Warehouses and monument site stores: the goods they accept with a capacity each, turned into a
// table by goods id whenever the active content is set up, and the warehouse's storage places.
#include <algorithm>

#include "data/record_host.h"
#include "data/z_atom_system.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"

namespace {
// Per goods id of the active content, the capacity listed for it (a later entry for the same goods
// wins), 0 for the others.
std::vector<int32_t> capacity_table(const std::vector<A_Goods*>& goods, const std::vector<int32_t>& capacity) {
  // The table is sized from the host's count of material goods, so this can only run while the
  // active content is being set up and the host exists.
  Z_ASSERT(record_host());
  std::vector<int32_t> table(static_cast<size_t>(record_host()->goods_only_count()), 0);
  // Entries pair by index and the shorter list ends the loop; both callers have already refused
  // lists of unequal length in post_link.
  for (size_t i = 0; i < goods.size() && i < capacity.size(); ++i) {
    // A goods holds -1 until its own activate has run, so the goods have to be activated before
    // any store that lists them, or the assertion below fires. With four material goods, ids 2 and
    // 0 listed with capacities 8 and 4 give the table {4, 0, 8, 0}.
    const int32_t id = goods[i]->id();
    Z_ASSERT_AS(id >= 0 && static_cast<size_t>(id) < table.size(), "goods id of an active material good");
    table[static_cast<size_t>(id)] = capacity[i];
  }
  return table;
}
}  // namespace

A_Build_Warehouse::A_Build_Warehouse(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Warehouse::~A_Build_Warehouse() = default;

// The position lists are read unhashed and stay out of the fingerprint, while the goods and their
// capacities enter it. The three turned lists may be absent, and post_link then fills them.
bool A_Build_Warehouse::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  if (!read_unhashed(lua, "positions", positions_, &Z_Lua::get_int_pair_list)) return false;
  if (!read_unhashed(lua, "positions_SE", positions_SE_, &Z_Lua::get_int_pair_list, false)) return false;
  if (!read_unhashed(lua, "positions_SW", positions_SW_, &Z_Lua::get_int_pair_list, false)) return false;
  if (!read_unhashed(lua, "positions_NW", positions_NW_, &Z_Lua::get_int_pair_list, false)) return false;
  if (!read_reference_list(lua, "storage_goods", storage_goods_names_, false)) return false;
  return read(lua, "storage_capacity", storage_capacity_, &Z_Lua::get_positive_int_list, false);
}

bool A_Build_Warehouse::link() {
  if (!A_Build_All::link()) return false;
  return link_atoms("storage_goods", storage_goods_names_, storage_goods_);
}

// Runs after link, because it follows the resolved goods pointers to count their storage pictures.
bool A_Build_Warehouse::post_link() {
  if (!A_Build_All::post_link()) return false;
  // Has to come before the loop below, which indexes storage_capacity_ by the position in
  // storage_goods_ without a bounds check of its own.
  if (storage_goods_.size() != storage_capacity_.size()) {
    system_->error_arrays_size_mismatch(name_, "storage_goods", "storage_capacity");
    return false;
  }
  // A place holding n units is drawn with the goods' n-th storage picture; the first listing of a
  // goods decides what is checked.
  std::vector<A_Goods*> seen;
  for (size_t i = 0; i < storage_goods_.size(); ++i) {
    A_Goods* goods = storage_goods_[i];
    if (std::find(seen.begin(), seen.end(), goods) != seen.end()) continue;
    seen.push_back(goods);
    // A capacity of 8 needs at least 8 pictures, since entry 7 draws the full place; 7 pictures
    // are refused, extra ones are accepted.
    if (goods->storage_textures_.size() < static_cast<size_t>(storage_capacity_[i])) {
      system_->report_error("Missing goods storage texture for such capacity in the atom [" + name_ + "].");
      return false;
    }
  }
  if (positions_SE_.empty()) positions_SE_ = positions_;
  if (positions_SW_.empty()) positions_SW_ = positions_;
  // Falls back to the SE list and not to positions_, so it must follow the SE fallback above: a
  // record with only positions gets the same list four times, one that adds positions_SE uses it
  // for NW too.
  if (positions_NW_.empty()) positions_NW_ = positions_SE_;
  const std::pair<const std::vector<Z_Point>*, const char*> turned[] = {
      {&positions_SE_, "positions_SE"}, {&positions_SW_, "positions_SW"}, {&positions_NW_, "positions_NW"}};
  for (const auto& [list, key] : turned) {
    // A place index has to be valid in every rotation. SE is checked first, so a wrong length that
    // NW copied from it is reported under positions_SE.
    if (list->size() != positions_.size()) {
      system_->error_arrays_size_mismatch(name_, "positions", key);
      return false;
    }
  }
  return true;
}

// Builds the whole table anew, so no goods id from an earlier activation survives in it.
bool A_Build_Warehouse::activate() {
  if (!A_Build_All::activate()) return false;
  capacity_by_goods_ = capacity_table(storage_goods_, storage_capacity_);
  return true;
}

// Hands out a reference to the record's own list, without a copy. Rotations run from 0 to 3, and
// the default branch stands for 3 once the assertion has passed.
const std::vector<Z_Point>& A_Build_Warehouse::positions(int32_t rotation) const {
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "Wrong rotation.");
  switch (rotation) {
    case 0:
      return positions_;
    case 1:
      return positions_SE_;
    case 2:
      return positions_SW_;
    default:
      return positions_NW_;
  }
}

A_Build_Mn_Warehouse::A_Build_Mn_Warehouse(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Mn_Warehouse::~A_Build_Mn_Warehouse() = default;

// Unlike in the plain warehouse, both lists must be given here.
bool A_Build_Mn_Warehouse::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  if (!read_reference_list(lua, "storage_goods", storage_goods_names_)) return false;
  return read(lua, "storage_capacity", storage_capacity_, &Z_Lua::get_positive_int_list);
}

bool A_Build_Mn_Warehouse::link() {
  if (!A_Build_All::link()) return false;
  return link_atoms("storage_goods", storage_goods_names_, storage_goods_);
}

// Checks the list lengths but no storage pictures, and there are no positions to fill in.
bool A_Build_Mn_Warehouse::post_link() {
  if (!A_Build_All::post_link()) return false;
  if (!check_not_menu_buildable()) return false;
  if (storage_goods_.size() != storage_capacity_.size()) {
    system_->error_arrays_size_mismatch(name_, "storage_goods", "storage_capacity");
    return false;
  }
  return true;
}

// Needs the listed goods to be active already, as capacity_table reads their ids.
bool A_Build_Mn_Warehouse::activate() {
  if (!A_Build_All::activate()) return false;
  capacity_by_goods_ = capacity_table(storage_goods_, storage_capacity_);
  return true;
}
