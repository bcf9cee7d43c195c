// Shared pieces of the data-layer tests: a console that keeps the log lines, fixture paths and a
// few test-only record classes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/z_atom_system.h"
#include "core/z_console.h"

namespace data_test {

// Installs a console for the test's lifetime, so log lines can be read; the console before it is
// put back.
class Log_Capture {
 public:
  Log_Capture() : console_(std::make_unique<Z_Console>()), previous_(Z_Console::instance_) {
    Z_Console::instance_ = console_.get();
  }
  ~Log_Capture() {
    Z_Console::instance_ = previous_;
    console_->shutdown();
  }
  Log_Capture(const Log_Capture&) = delete;
  Log_Capture& operator=(const Log_Capture&) = delete;
  // Lines of one type (0 message, 1 warning, 2 error), or of every type with -1.
  std::vector<std::string> lines(int type = -1) const {
    std::vector<std::string> out;
    for (const auto& e : console_->logs())
      if (type < 0 || e.type == type) out.push_back(e.text);
    return out;
  }
  std::vector<std::string> errors() const { return lines(2); }
  void clear() { console_->shutdown(); }

 private:
  std::unique_ptr<Z_Console> console_;
  Z_Console* previous_;
};

// The folder of a fixture content set, ending in "/".
inline std::string fixture_set(const std::string& name) {
  return std::string(VM_TEST_DATA_DIR) + "/data/fixtures/" + name + "/";
}
inline std::string fixture_file(const std::string& name) {
  return std::string(VM_TEST_DATA_DIR) + "/data/fixtures/" + name;
}

// Sources naming every fixture set by its folder name.
inline Z_Def_Sources fixture_sources(const std::vector<std::string>& sets, const std::string& language = "english") {
  Z_Def_Sources s;
  for (const auto& set : sets) s.mode_paths[set] = fixture_set(set);
  s.language = language;
  return s;
}

// A record with a compulsory text "name", an optional int "price", an optional reference "other"
// (to another T_Thing) and an optional reference list "refs".
class T_Thing : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_goods;
  static inline int constructed = 0;
  static inline int post_links = 0;

  T_Thing(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) { ++constructed; }

  bool load(Z_Lua& lua) override {
    if (!Z_Atom::load(lua)) return false;
    if (!read(lua, "name", text_, &Z_Lua::get_string)) return false;
    if (!read(lua, "price", price_, &Z_Lua::get_int, false)) return false;
    if (!read_reference(lua, "other", other_name_, false)) return false;
    if (!read_reference_list(lua, "refs", ref_names_, false)) return false;
    return true;
  }
  bool link() override { return link_atom("other", other_name_, other_, false); }
  bool post_link() override {
    ++post_links;
    return Z_Atom::post_link();
  }

  std::string text_;
  int32_t price_ = -1;
  std::string other_name_;
  std::vector<std::string> ref_names_;
  T_Thing* other_ = nullptr;
};

// A record whose only property is a compulsory reference to a T_Thing.
class T_Pointer : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_service;
  using Z_Atom::Z_Atom;
  bool link() override { return link_atom("other", other_name_, other_, true); }
  std::string other_name_;
  T_Thing* other_ = nullptr;
};

// A small building tree for the type tests.
class T_Build_All : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_build_all;
  using Z_Atom::Z_Atom;
};
class T_Build_Agro : public T_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_agro;
  using T_Build_All::T_Build_All;
};
class T_Build_Field : public T_Build_Agro {
 public:
  static constexpr int32_t type_id = AT_build_field;
  using T_Build_Agro::T_Build_Agro;
};
class T_Build_Pasture : public T_Build_Agro {
 public:
  static constexpr int32_t type_id = AT_build_pasture;
  using T_Build_Agro::T_Build_Agro;
};
class T_Build_Shrine : public T_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_shrine;
  using T_Build_All::T_Build_All;
};
class T_Build_Market : public T_Build_Shrine {
 public:
  static constexpr int32_t type_id = AT_build_market;
  using T_Build_Shrine::T_Build_Shrine;
};
class T_Description_Epilogue : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_description_epilogue;
  using Z_Atom::Z_Atom;
};
class T_Description_Mission : public T_Description_Epilogue {
 public:
  static constexpr int32_t type_id = AT_description_mission;
  using T_Description_Epilogue::T_Description_Epilogue;
};

// A registry that is cleared before it is destroyed, as its owner does.
struct Registry : Z_Atom_System {
  ~Registry() override { clear(); }
};

}  // namespace data_test
