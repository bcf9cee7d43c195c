// Shrines and markets: worker slots and kinds, the store, owned fields and pastures, pollution,
// employment rank and idle sprites, the checks that every handled goods has room and none is both
// made and used, the per-goods tables the running shrine reads, and the market's stalls and figures.
#include <algorithm>
#include <string>

#include "data/record_host.h"
#include "data/z_atom_system.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_spread.h"

namespace {

// Takes shrine and market kinds through load, link, post_link and activate, and a step that fails
// returns false at once. The order matters: load keeps atoms as names, link turns the names into
// pointers, post_link follows those pointers to check the content and fill in omitted sprites, and
// activate builds tables by goods id from the checked lists. The market runs the shrine's load,
// link and post_link before its own part. Sprites per rotation are held in the order plain, SE,
// SW, NW, which rotations 0 to 3 index.
constexpr const char* no_work_keys[4] = {"no_work_masque", "no_work_masque_SE", "no_work_masque_SW",
                                         "no_work_masque_NW"};

// Compares pointers, so two goods are equal only when they are the same linked atom.
bool contains(const std::vector<A_Goods*>& list, const A_Goods* goods) {
  return std::find(list.begin(), list.end(), goods) != list.end();
}

// The width every sprite of a building's footprint has; computed wide, as content chooses the size.
int64_t footprint_width(Z_Point size) { return (int64_t{size.x} + size.y) * 52; }

// The number must be a real index: the cast would turn an unset -1 into a huge one, so post_link
// fills in omitted sprites before it measures any.
int64_t sprite_width(int32_t masque) { return record_host()->masques()[static_cast<size_t>(masque)].size.x; }

}  // namespace

// ---- Shrines ----

A_Build_Shrine::A_Build_Shrine(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Shrine::~A_Build_Shrine() = default;

bool A_Build_Shrine::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  if (!read(lua, "max_heroes", max_heroes_, &Z_Lua::get_positive_int)) return false;
  // Checked at load, so later steps can rely on max_heroes_ staying within max_hero_slots.
  if (max_heroes_ > max_hero_slots) {
    system_->error_wrong_range(name_, "max_heroes");
    return false;
  }
  if (!read_reference_list(lua, "allowed_heroes", allowed_heroes_names_)) return false;
  if (!read_reference_list_unhashed(lua, "initial_heroes", initial_heroes_names_)) return false;
  if (!read_mode_flat_texture(lua, "shield", shield_)) return false;
  // Goods and capacities are parallel lists: entry i of one belongs to entry i of the other. Both
  // may be left out, and post_link compares their lengths.
  if (!read_reference_list(lua, "storage_goods", storage_goods_names_, false)) return false;
  if (!read(lua, "storage_capacity", storage_capacity_, &Z_Lua::get_positive_int_list, false)) return false;
  if (!read_reference_list(lua, "agros", agros_names_, false)) return false;
  if (!read_reference_unhashed(lua, "pollution", pollution_name_, false)) return false;
  if (!read_unhashed(lua, "employment_index", employment_index_, &Z_Lua::get_int)) return false;
  const int32_t scheme = masque_variants();
  // Same order as no_work_keys, so key r lands in the field of rotation r. The keys are optional;
  // a field still at -1 gets its sprite in post_link.
  int32_t* idle[4] = {&no_work_masque_, &no_work_masque_SE_, &no_work_masque_SW_, &no_work_masque_NW_};
  for (size_t r = 0; r < 4; ++r)
    if (!read_masque(lua, no_work_keys[r], *idle[r], scheme, false)) return false;
  return true;
}

bool A_Build_Shrine::link() {
  if (!A_Build_All::link()) return false;
  if (!link_atoms("allowed_heroes", allowed_heroes_names_, allowed_heroes_)) return false;
  // An empty name is a slot that starts without a worker.
  if (!link_atoms("initial_heroes", initial_heroes_names_, initial_heroes_, true)) return false;
  if (!link_atoms("storage_goods", storage_goods_names_, storage_goods_)) return false;
  if (!link_atoms("agros", agros_names_, agros_)) return false;
  return link_atom("pollution", pollution_name_, pollution_, false);
}

// Appends to the list without clearing it, and the same goods may appear more than once. Each cast
// is guarded by the atom_inherits test before it. It needs the pointers set by link, so it cannot
// be used during load.
void A_Build_Shrine::production_goods(std::vector<A_Goods*>& out) const {
  for (A_Hero_All* hero : allowed_heroes_)
    if (hero->atom_inherits(AT_hero_production)) out.push_back(static_cast<A_Hero_Production*>(hero)->product_);
  for (A_Build_Agro* agro : agros_) {
    if (agro->atom_inherits(AT_build_field)) {
      out.push_back(static_cast<A_Build_Field*>(agro)->crop_);
    } else if (agro->atom_inherits(AT_build_pasture)) {
      const auto& products = static_cast<A_Build_Pasture*>(agro)->products_;
      out.insert(out.end(), products.begin(), products.end());
    }
  }
}

// Appends like production_goods, but looks at workers only, since fields and pastures add no
// inputs here. A production worker gives a whole list, a service worker at most one goods.
void A_Build_Shrine::consumption_goods(std::vector<A_Goods*>& out) const {
  for (A_Hero_All* hero : allowed_heroes_) {
    if (hero->atom_inherits(AT_hero_production)) {
      const auto& inputs = static_cast<A_Hero_Production*>(hero)->consumption_;
      out.insert(out.end(), inputs.begin(), inputs.end());
    } else if (hero->atom_inherits(AT_hero_service)) {
      // A null pointer here means a service that uses up no goods, so nothing is added.
      if (A_Goods* goods = static_cast<A_Hero_Service*>(hero)->consumption_) out.push_back(goods);
    }
  }
}

bool A_Build_Shrine::post_link() {
  if (!A_Build_All::post_link()) return false;
  // activate walks the goods list and reads the capacity at the same index, so a shorter capacity
  // list would be read past its end.
  if (storage_goods_.size() != storage_capacity_.size()) {
    system_->error_arrays_size_mismatch(name_, "storage_goods", "storage_capacity");
    return false;
  }
  // Slots that start empty count too: with max_heroes 2, a list of one worker and two empty names
  // has three entries and is refused.
  if (initial_heroes_.size() > static_cast<size_t>(max_heroes_)) {
    system_->report_error("Number of initial heroes in the atom [" + name_ + "] exceeds max heroes count.");
    return false;
  }
  for (A_Hero_All* hero : initial_heroes_) {
    // Null entries are the slots without a worker; they are skipped, as they have no kind to look
    // for.
    if (hero && std::find(allowed_heroes_.begin(), allowed_heroes_.end(), hero) == allowed_heroes_.end()) {
      system_->report_error("Initial hero in the atom [" + name_ + "] is not allowed.");
      return false;
    }
  }

  // Everything the workers and the fields and pastures handle passes through the store.
  std::vector<A_Goods*> needed;
  // Collects inputs and products together. Repeats do no harm because each entry is only looked up
  // in the store, and the first one without room is the one reported.
  for (A_Hero_All* hero : allowed_heroes_) {
    if (hero->atom_inherits(AT_hero_production)) {
      const auto* production = static_cast<A_Hero_Production*>(hero);
      needed.insert(needed.end(), production->consumption_.begin(), production->consumption_.end());
      needed.push_back(production->product_);
    } else if (hero->atom_inherits(AT_hero_service)) {
      if (A_Goods* goods = static_cast<A_Hero_Service*>(hero)->consumption_) needed.push_back(goods);
    }
  }
  for (A_Build_Agro* agro : agros_) {
    if (agro->atom_inherits(AT_build_field)) {
      needed.push_back(static_cast<A_Build_Field*>(agro)->crop_);
    } else if (agro->atom_inherits(AT_build_pasture)) {
      const auto& products = static_cast<A_Build_Pasture*>(agro)->products_;
      needed.insert(needed.end(), products.begin(), products.end());
    }
  }
  for (A_Goods* goods : needed) {
    if (!contains(storage_goods_, goods)) {
      system_->error_missing_storage(name_, goods->name());
      return false;
    }
  }

  // A goods both made and used here would feed the shrine from itself.
  std::vector<A_Goods*> consumed;
  consumption_goods(consumed);
  std::vector<A_Goods*> produced;
  production_goods(produced);
  // The test covers the shrine as a whole, not one worker at a time: if one worker makes flour and
  // another turns flour into bread, flour is in both lists and the kind is refused.
  for (A_Goods* goods : produced) {
    if (contains(consumed, goods)) {
      system_->error_production_consumption(name_, goods->name());
      return false;
    }
  }
  // Goods from fields and pastures are only produced, so workers of such a shrine must need no
  // goods at all.
  if (!agros_.empty() && !consumed.empty()) {
    system_->report_error("Shrine with agros buildings cannot have any consumption goods in the atom [" + name_ + "]");
    return false;
  }

  // The order of these four lines matters, as SW copies the plain sprite and NW the SE one after
  // those are settled. With no idle keys, a 3x3 shrine uses masques_[0] in all rotations, while a
  // 2x3 one uses masques_[0], masques_[1], masques_[0], masques_[1].
  if (no_work_masque_ == -1) no_work_masque_ = masques_[0];
  if (no_work_masque_SE_ == -1) no_work_masque_SE_ = size_.x == size_.y ? no_work_masque_ : masques_[1];
  if (no_work_masque_SW_ == -1) no_work_masque_SW_ = no_work_masque_;
  if (no_work_masque_NW_ == -1) no_work_masque_NW_ = no_work_masque_SE_;
  const int32_t idle[4] = {no_work_masque_, no_work_masque_SE_, no_work_masque_SW_, no_work_masque_NW_};
  // Sprites filled in by default are measured as well. A 2x3 footprint needs a width of (2 + 3) *
  // 52 = 260.
  for (size_t r = 0; r < 4; ++r) {
    if (sprite_width(idle[r]) != footprint_width(size_)) {
      system_->error_masque_width(name_, no_work_keys[r]);
      return false;
    }
  }
  return true;
}

// Turns the parallel lists into a table with one capacity per goods id, where 0 means not stored,
// and a list of stored ids in content order. With 10 goods and ids 7 and 2 holding 100 and 50,
// entries 7 and 2 get those values, the other eight stay 0, and the id list is 7, 2. Both are
// reset first, so a repeated call does not pile up entries.
bool A_Build_Shrine::activate() {
  const Record_Host& data = *record_host();
  capacity_by_goods_.assign(static_cast<size_t>(data.goods_only_count()), 0);
  storage_goods_ids_.clear();
  for (size_t i = 0; i < storage_goods_.size(); ++i) {
    const int32_t id = storage_goods_[i]->id();
    // The id is used as an index on the next line, so it must lie within the range that
    // goods_only_count() gives.
    Z_ASSERT(id >= 0 && static_cast<size_t>(id) < capacity_by_goods_.size());
    capacity_by_goods_[static_cast<size_t>(id)] = storage_capacity_[i];
    storage_goods_ids_.push_back(id);
  }
  return true;
}

// Meaningful after post_link, which replaces every -1; the rotation must be 0 to 3 as it indexes
// the array directly.
int32_t A_Build_Shrine::no_work_masque(int32_t rotation) const {
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "(rotation >= 0) && (rotation <= 3)");
  const int32_t idle[4] = {no_work_masque_, no_work_masque_SE_, no_work_masque_SW_, no_work_masque_NW_};
  return idle[rotation];
}

// ---- Markets ----

A_Build_Market::A_Build_Market(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_Shrine(system, name, type) {}
A_Build_Market::~A_Build_Market() = default;

bool A_Build_Market::load(Z_Lua& lua) {
  if (!A_Build_Shrine::load(lua)) return false;
  if (!read(lua, "comb_size", comb_size_, &Z_Lua::get_positive_int)) return false;
  if (!read_reference_list(lua, "comb_heroes", comb_heroes_names_)) return false;
  const int32_t scheme = masque_variants();
  if (!read_masque_list(lua, "comb_masques", comb_masques_, scheme)) return false;
  // A square market looks the same turned by a quarter; any other needs its SE stalls.
  if (!read_masque_list(lua, "comb_masques_SE", comb_masques_SE_, scheme, size_.x != size_.y)) return false;
  // SW and NW stalls are optional even for a market that is not square, because post_link borrows
  // the plain and SE lists for them.
  if (!read_masque_list(lua, "comb_masques_SW", comb_masques_SW_, scheme, false)) return false;
  if (!read_masque_list(lua, "comb_masques_NW", comb_masques_NW_, scheme, false)) return false;
  if (!read_masque_list(lua, "char_masques", char_masques_, 0, false)) return false;
  if (!read_masque_list(lua, "char_masques_SE", char_masques_SE_, 0, false)) return false;
  if (!read_masque_list(lua, "char_masques_SW", char_masques_SW_, 0, false)) return false;
  if (!read_masque_list(lua, "char_masques_NW", char_masques_NW_, 0, false)) return false;
  if (!read_unhashed(lua, "char_offsets", char_offsets_, &Z_Lua::get_int_pair_list, false)) return false;
  if (!read_unhashed(lua, "char_offsets_SE", char_offsets_SE_, &Z_Lua::get_int_pair_list, false)) return false;
  if (!read_unhashed(lua, "char_offsets_SW", char_offsets_SW_, &Z_Lua::get_int_pair_list, false)) return false;
  if (!read_unhashed(lua, "char_offsets_NW", char_offsets_NW_, &Z_Lua::get_int_pair_list, false)) return false;
  return read_unhashed(lua, "char_count", char_count_, &Z_Lua::get_int, false);
}

bool A_Build_Market::link() {
  if (!A_Build_Shrine::link()) return false;
  return link_atoms("comb_heroes", comb_heroes_names_, comb_heroes_);
}

// Fills in the lists of omitted rotations before checking them, so borrowed lists pass through the
// same tests as given ones.
bool A_Build_Market::post_link() {
  if (!A_Build_Shrine::post_link()) return false;
  // load demands the SE key unless the market is square, so this copy serves square markets. NW
  // must come after SE, since it copies the list that SE ends up with.
  if (comb_masques_SE_.empty()) comb_masques_SE_ = comb_masques_;
  if (comb_masques_SW_.empty()) comb_masques_SW_ = comb_masques_;
  if (comb_masques_NW_.empty()) comb_masques_NW_ = comb_masques_SE_;
  // Figures of a rotation without sprites of its own take the sprites and places of another.
  if (char_masques_SE_.empty()) {
    // Sprites and places move as a pair to keep their lengths equal; places given for a rotation
    // without sprites are overwritten.
    char_masques_SE_ = char_masques_;
    char_offsets_SE_ = char_offsets_;
  }
  if (char_masques_SW_.empty()) {
    char_masques_SW_ = char_masques_;
    char_offsets_SW_ = char_offsets_;
  }
  if (char_masques_NW_.empty()) {
    char_masques_NW_ = char_masques_SE_;
    char_offsets_NW_ = char_offsets_SE_;
  }

  // Pairs each list with the name used in error reports; the width and count checks both walk this
  // table.
  const std::pair<const char*, const std::vector<int32_t>*> stalls[] = {{"comb_masques_", &comb_masques_},
                                                                        {"comb_masques_SE_", &comb_masques_SE_},
                                                                        {"comb_masques_SW_", &comb_masques_SW_},
                                                                        {"comb_masques_NW_", &comb_masques_NW_}};
  for (const auto& [key, list] : stalls)
    for (int32_t masque : *list)
      if (sprite_width(masque) != footprint_width(size_)) {
        system_->error_masque_width(name_, key);
        return false;
      }

  if (comb_heroes_.empty()) {
    system_->error_array_empty(name_, "comb_heroes");
    return false;
  }
  // Numbering starts at 1, so no kind has index 0. This matches the sprite count below, which
  // allows one group more than there are kinds.
  for (size_t i = 0; i < comb_heroes_.size(); ++i)
    comb_hero_index_.emplace(comb_heroes_[i], static_cast<int32_t>(i) + 1);

  // Counted wide: a huge comb size must fail this check, not wrap around to pass it.
  const int64_t required = (static_cast<int64_t>(comb_heroes_.size()) + 1) * comb_size_;
  // With three comb heroes and a comb size of 4, every rotation needs (3 + 1) * 4 = 16 sprites, no
  // more and no fewer.
  for (const auto& [key, list] : stalls)
    if (static_cast<int64_t>(list->size()) != required) {
      system_->error_market_masque_count(name_, key);
      return false;
    }

  // Each figure sprite needs its own place. Two empty lists match, so a market without figures
  // passes.
  const std::tuple<const char*, const char*, const std::vector<int32_t>*, const std::vector<Z_Point>*> figures[] = {
      {"char_masques_", "char_offsets_", &char_masques_, &char_offsets_},
      {"char_masques_SE_", "char_offsets_SE_", &char_masques_SE_, &char_offsets_SE_},
      {"char_masques_SW_", "char_offsets_SW_", &char_masques_SW_, &char_offsets_SW_},
      {"char_masques_NW_", "char_offsets_NW_", &char_masques_NW_, &char_offsets_NW_}};
  for (const auto& [sprites_key, offsets_key, sprites, offsets] : figures)
    if (sprites->size() != offsets->size()) {
      system_->error_arrays_size_mismatch(name_, sprites_key, offsets_key);
      return false;
    }
  return true;
}

// After post_link a rotation without figures of its own gives the count of the list it borrowed.
// This is the number of sprites, not the separately loaded char_count_.
int32_t A_Build_Market::char_masque_count(int32_t rotation) const {
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "(rotation >= 0) && (rotation <= 3)");
  const std::vector<int32_t>* lists[4] = {&char_masques_, &char_masques_SE_, &char_masques_SW_, &char_masques_NW_};
  return static_cast<int32_t>(lists[rotation]->size());
}
