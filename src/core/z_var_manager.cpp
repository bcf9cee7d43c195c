// Variable registry, vars.ini reading and writing, backup and restore.
#include "core/z_var_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_file_write.h"
#include "core/z_settings_text.h"

// Holds settings and console commands in one map keyed by name and moves variable values between
// that map, a text file and an in-memory copy. Loading and restoring both go through Z_Var::set,
// so values are validated again on the way in. Loading also decides whether a later save may
// write, so it has to run first, and a restore relies on a backup taken before it.
float fitted_ui_scale(float scale, Z_Point display) {
  if (!(scale > 1.0f) || display.x <= 0 || display.y <= 0) return scale;
  const float fit = std::min(static_cast<float>(display.x) / static_cast<float>(ui_board_size.x),
                             static_cast<float>(display.y) / static_cast<float>(ui_board_size.y));
  // Rounding down keeps the board inside the display: 1920x1080 gives the smaller of 1.523 and
  // 1.384, so a requested 2 becomes 1.384.
  const float thousandths = std::floor(fit * 1000.0f) / 1000.0f;
  return std::clamp(thousandths, 1.0f, scale);
}

void Z_Var_Manager::add(Z_Var& var) { registry_.emplace(var.name_, &var); }

void Z_Var_Manager::register_all() {
  for (Z_Var* var : registered_variables()) add(*var);
}

Z_Var* Z_Var_Manager::find(const std::string& name) const {
  auto it = registry_.find(name);
  return it == registry_.end() ? nullptr : it->second;
}

void Z_Var_Manager::load(const std::string& path) {
  std::string bytes;
  auto result = settings_text::read_file(path, bytes);
  // An unreadable file is kept for the player; a missing one is created at shut-down.
  may_save_ = result != settings_text::File_Read::unreadable;
  if (result != settings_text::File_Read::ok) return;

  for (const auto& words : settings_text::word_lines(bytes)) {
    std::string name = words.size() > 0 ? words[0] : std::string();
    std::string value = words.size() > 1 ? words[1] : std::string();
    if (name.empty() || value.empty()) continue;
    z_message() << name << value;
    Z_Var* var = find(name);
    if (var && !var->is_command()) var->set(value);
  }

  // Derived after the loop because the two variables may stand on any line of the file; an
  // override strictly between 0.49 and 2.6, such as 1.25, replaces the 1 or 2.
  v_ui_scale.set(v_ui_4k.int_value_ != 0 ? "2" : "1");
  if (v_ui_scale_override.float_value() > 0.49f && v_ui_scale_override.float_value() < 2.6f)
    v_ui_scale.set(v_ui_scale_override.value_);
}

std::string Z_Var_Manager::file_text() const {
  std::string out;
  for (const auto& [name, var] : registry_) {
    if (var->is_command()) continue;
    out += name;
    out += ' ';
    if (var->type_ == Z_Var::type_int) {
      out += std::to_string(var->int_value_);
    } else if (var->type_ == Z_Var::type_float) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%f", static_cast<double>(var->float_value()));
      out += buf;
    } else {
      out += var->value_;
    }
    out += '\n';
  }
  return out;
}

bool Z_Var_Manager::save(const std::string& path) {
  if (!may_save_) {
    z_warning() << "Settings file [" << path << "] was not read in this run; it is kept as it is.";
    return false;
  }
  return write_file_replacing(path, file_text(), "Z_Var_Manager::save");
}

void Z_Var_Manager::backup() {
  backup_.clear();
  for (const auto& [name, var] : registry_)
    if (!var->is_command()) backup_[name] = var->value_;
}

void Z_Var_Manager::restore() {
  for (const auto& [name, var] : registry_) {
    if (var->is_command()) continue;
    auto it = backup_.find(name);
    // A variable registered after the last backup has no entry and fails here.
    Z_ASSERT(it != backup_.end());
    // Skipping equal texts avoids running a validator for a value that did not change.
    if (it->second != var->value_) var->set(it->second);
  }
}
