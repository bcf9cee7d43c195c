// Fields and pastures: the button looks they share, the field's calendar of work and its state
// sprites, and the pasture's products and herd.
#include <string>

#include "data/record_host.h"
#include "data/z_atom_system.h"
#include "defs/a_build_all.h"
#include "defs/a_field_man.h"
#include "defs/a_goods_all.h"
#include "defs/a_pasture_herd.h"

namespace {

// The state keys in the order of the field's states.
constexpr const char* state_keys[A_Build_Field::state_count] = {
    "masque_droughty", "masque_watered", "masque_sown", "masque_growing", "masque_ripe", "masque_harvested"};
// Indexed by rotation and appended to a state key, so state 2 in rotation 1 is read from
// masque_sown_SE. The width check in A_Build_Field::post_link uses the same table to name a sprite
// in its error.
constexpr const char* rotation_suffixes[4] = {"", "_SE", "_SW", "_NW"};

}  // namespace

// ---- Shared by fields and pastures ----

A_Build_Agro::A_Build_Agro(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Agro::~A_Build_Agro() = default;

bool A_Build_Agro::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  if (!read_mode_flat_texture(lua, "build_icon", build_icon_)) return false;
  if (!read_mode_flat_texture(lua, "build_icon_h", build_icon_h_)) return false;
  return read_mode_flat_texture(lua, "build_icon_p", build_icon_p_);
}

// The player places fields and pastures from the shrine's window only.
bool A_Build_Agro::post_link() {
  // The base goes first and the rest is skipped if it fails. The menu check works on the linked
  // menu parent, so this has to run after link.
  if (!A_Build_All::post_link()) return false;
  if (!check_not_menu_buildable()) return false;
  // The id stays -1 when the record gives no context_menu_texture, so any other value means the
  // record asked for an entry.
  if (context_menu_texture_ != -1) {
    system_->report_error("This type of building cannot be in context menu [" + name_ + "].");
    return false;
  }
  return true;
}

// ---- Fields ----

A_Build_Field::A_Build_Field(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_Agro(system, name, type) {
  // The header gives neither array an initial value. Idle must stand in every month before
  // post_link, which takes it to mean that no list has claimed the month yet.
  for (auto& rotations : state_masques_) rotations.fill(-1);
  month_activity_.fill(AM_idle);
}
A_Build_Field::~A_Build_Field() = default;

bool A_Build_Field::load(Z_Lua& lua) {
  if (!A_Build_Agro::load(lua)) return false;
  // The three lists are only held to positive numbers here; post_link checks the upper bound of 12
  // and any clash between them.
  if (!read(lua, "sowning", sowning_, &Z_Lua::get_positive_int_list)) return false;
  if (!read(lua, "growing", growing_, &Z_Lua::get_positive_int_list)) return false;
  if (!read(lua, "harvesting", harvesting_, &Z_Lua::get_positive_int_list)) return false;
  if (!read_reference(lua, "crop", crop_name_)) return false;
  if (!read_reference_list_unhashed(lua, "sowing_men", sowing_men_names_)) return false;
  if (!read_reference_list_unhashed(lua, "harvesting_men", harvesting_men_names_)) return false;
  for (int32_t state = 0; state < state_count; ++state) {
    std::array<int32_t, 4>& rotations = state_masques_[static_cast<size_t>(state)];
    rotations.fill(-1);
    for (int32_t r = 0; r < 4; ++r) {
      const std::string key = std::string(state_keys[state]) + rotation_suffixes[r];
      // Only the NE key is demanded, through r == 0. A turned sprite that is absent leaves its -1
      // for post_link to fill.
      if (!read_masque(lua, key, rotations[static_cast<size_t>(r)], 0, r == 0)) return false;
    }
  }
  return true;
}

bool A_Build_Field::link() {
  if (!A_Build_Agro::link()) return false;
  if (!link_atom("crop", crop_name_, crop_)) return false;
  if (!link_atoms("sowing_men", sowing_men_names_, sowing_men_)) return false;
  return link_atoms("harvesting_men", harvesting_men_names_, harvesting_men_);
}

bool A_Build_Field::post_link() {
  if (!A_Build_Agro::post_link()) return false;
  // The fixed sprite width tested below holds only for a footprint of one tile, so the size is
  // settled first.
  if (!check_one_tile()) return false;

  // The base post_link has already asserted that a record host exists, so the pointer can be
  // dereferenced here.
  const Record_Host& data = *record_host();
  for (int32_t state = 0; state < state_count; ++state) {
    std::array<int32_t, 4>& rotations = state_masques_[static_cast<size_t>(state)];
    // This must come before the width check: a rotation still at -1 would turn into a huge index
    // into the sprite table.
    fill_rotations(rotations, -1);
    for (int32_t r = 0; r < 4; ++r) {
      // 104 is the base's width rule for a single tile, (1 + 1) * 52. The base tests only its own
      // masque sprites, so the state sprites need this test of their own.
      if (data.masques()[static_cast<size_t>(rotations[static_cast<size_t>(r)])].size.x != 104) {
        system_->error_masque_width(name_, std::string(state_keys[state]) + rotation_suffixes[r] + "_");
        return false;
      }
    }
  }

  // Every month has at most one activity.
  const std::pair<const std::vector<int32_t>*, Month_Activity> lists[] = {
      {&sowning_, AM_sowning}, {&growing_, AM_growing}, {&harvesting_, AM_harvesting}};
  for (const auto& [months, activity] : lists)
    for (int32_t month : *months) {
      // The range is tested first because month - 1 is used as an index. A month already claimed
      // is refused even when the same list repeats it, so {3, 3} fails just as two lists sharing
      // month 3 do. As claims stay in the array, this check expects to run once per record.
      if (month < 1 || month > 12 || month_activity_[static_cast<size_t>(month - 1)] != AM_idle) {
        system_->error_months(name_);
        return false;
      }
      month_activity_[static_cast<size_t>(month - 1)] = activity;
    }

  // The year runs sowing, growing, harvesting, rest and round again; a month keeps the activity
  // of the month before or takes the next one of that cycle.
  for (size_t m = 0; m < 12; ++m) {
    const int32_t now = month_activity_[m];
    const int32_t next = month_activity_[(m + 1) % 12];
    // The enum values follow the cycle, so (now + 1) % 4 is the next activity and idle (3) leads
    // back to sowing (0). Sowing straight to harvesting (0 to 2) fails, and so does harvesting
    // straight to sowing (2 to 0). December is compared with January through the % 12.
    if (next != now && next != (now + 1) % 4) {
      system_->error_months(name_);
      return false;
    }
  }

  // Run lengths. The walk starts at a month that begins a run, so that the run crossing the end of
  // the year is counted whole.
  size_t start = 12;
  // m + 11 is the month before m, written so that the unsigned index never goes below zero.
  for (size_t m = 0; m < 12 && start == 12; ++m)
    if (month_activity_[m] != month_activity_[(m + 11) % 12]) start = m;
  // No month differs from the one before it, so a single activity fills the whole year. The walk
  // below needs a boundary to start from.
  if (start == 12) {
    month_run_length_.fill(12);
    return true;
  }
  size_t run_begin = 0;
  // Offsets count from start. With sowing in months 3-4, growing in 5-8, harvesting in 9-10 and
  // the rest idle, start is 2 and runs close at steps 2, 6, 8 and 12. The last one writes 4 to
  // months 11, 12, 1 and 2.
  for (size_t step = 1; step <= 12; ++step) {
    const size_t month = (start + step) % 12;
    // Step 12 has come back to the start month and always falls through, which closes the last
    // run.
    if (step < 12 && month_activity_[month] == month_activity_[(start + run_begin) % 12]) continue;
    const int32_t length = static_cast<int32_t>(step - run_begin);
    for (size_t k = run_begin; k < step; ++k) month_run_length_[(start + k) % 12] = length;
    run_begin = step;
  }
  return true;
}

int32_t A_Build_Field::state_masque(int32_t state, int32_t rotation) const {
  Z_ASSERT((state >= 0) && (state < state_count));
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "(rotation >= 0) && (rotation <= 3)");
  return state_masques_[static_cast<size_t>(state)][static_cast<size_t>(rotation)];
}

// ---- Pastures ----

A_Build_Pasture::A_Build_Pasture(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_Agro(system, name, type) {}
A_Build_Pasture::~A_Build_Pasture() = default;

bool A_Build_Pasture::load(Z_Lua& lua) {
  if (!A_Build_Agro::load(lua)) return false;
  if (!read_reference_list(lua, "products", products_names_)) return false;
  return read_reference(lua, "herd", herd_name_);
}

bool A_Build_Pasture::link() {
  if (!A_Build_Agro::link()) return false;
  if (!link_atoms("products", products_names_, products_)) return false;
  // The herd is linked by name like the products, so load must have stored both before link runs.
  return link_atom("herd", herd_name_, herd_);
}

bool A_Build_Pasture::post_link() {
  if (!A_Build_Agro::post_link()) return false;
  return check_one_tile();
}
