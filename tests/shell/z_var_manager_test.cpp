// The variable registry with the application's commands in name order, and backup and restore
// against a running map.
#include <filesystem>
#include <stdexcept>

#include "../support/test_home.h"
#include "whale_fixture.h"

namespace {
class Var_Manager_Test : public Whale_Test {
 protected:
  Z_Var_Manager& manager() { return *whale_->var_manager_; }
  std::string path_ = vm_test::make_temp_dir("vars") + "/vars.ini";
};

TEST_F(Var_Manager_Test, registry_holds_variables_and_commands_in_name_order) {
  const auto& reg = manager().registry();
  EXPECT_EQ(reg.size(), 61u);
  EXPECT_EQ(reg.begin()->first, "c_add_money");
  EXPECT_EQ(manager().find("v_ui_scale"), nullptr);
  EXPECT_EQ(manager().find("g_mn_free"), nullptr);
  EXPECT_EQ(manager().find("v_warp"), &v_warp);
  EXPECT_EQ(manager().find("y_print_atlases"), &y_print_atlases);

  // A name that is already registered keeps its first entry.
  Z_Var other("v_warp", Z_Var::type_int, "3");
  manager().add(other);
  EXPECT_EQ(manager().find("v_warp"), &v_warp);
  EXPECT_EQ(reg.size(), 61u);
}

TEST_F(Var_Manager_Test, backup_and_restore) {
  manager().backup();
  v_warp.set("3");
  v_lang.set("polski");
  v_windowed.set("1");
  lines();
  manager().restore();
  EXPECT_EQ(v_warp.value_, "1.0");
  EXPECT_EQ(v_lang.value_, "english");
  EXPECT_EQ(v_windowed.int_value_, 0);
  EXPECT_EQ(lines(), Lines{});

  // Validation runs again: a backed-up value that is now refused stays as it is.
  v_editor_ships.set("0");
  manager().backup();
  v_editor_ships.set("1");
  Tile_Scene map({1024, 768}, nullptr, false, 0.0f);
  Tile_Scene::instance_ = &map;
  manager().restore();
  EXPECT_EQ(v_editor_ships.int_value_, 1);
  EXPECT_EQ(lines(), Lines{"You are not in the editor."});
}

}  // namespace
