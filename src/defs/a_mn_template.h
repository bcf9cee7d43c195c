// Monument templates: finished monument designs offered in a build menu. The design lies in four
// plan files, one per rotation, in the defining content set; the record checks after linking that
// each of them belongs to its monument.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Menu;
class A_Mn;

class A_Mn_Template : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_template;
  A_Mn_Template(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Template() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;
  std::string display_name() const override { return name_key_; }

  // The language key of the template's name.
  std::string name_key_;
  A_Menu* menu_parent_ = nullptr;
  std::string menu_parent_name_;
  A_Mn* monument_ = nullptr;
  std::string monument_name_;
  // The plan's file name stem inside the monument's template folder.
  std::string template_name_;
  int32_t menu_icon_ = 0;
};
