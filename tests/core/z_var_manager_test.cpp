// The variable registry's file, vars.ini: the default file byte for byte, reading with echo and
// validation, the derived interface scale, and files that must be kept.
#include <filesystem>
#include <stdexcept>

#include "../support/test_home.h"
#include "core_fixture.h"

namespace {
class Var_Manager_Test : public Core_Var_Test {
 protected:
  Z_Var_Manager& manager() { return *var_manager_; }
  std::string path_ = vm_test::make_temp_dir("vars") + "/vars.ini";
};

TEST_F(Var_Manager_Test, default_file_byte_for_byte) {
  manager().load(path_);  // no file yet: nothing is read, the file may be created
  EXPECT_TRUE(manager().save(path_));
  EXPECT_EQ(vm_test::read_file(path_), vm_test::read_file(VM_TEST_DATA_DIR "/core/fixtures/default_vars.ini"));
}

TEST_F(Var_Manager_Test, reading_echoes_and_validates_each_line) {
  vm_test::write_file(path_,
                      "v_warp 2.5\n"
                      "v_windowed 5\n"
                      "v_unknown 3\n"
                      "c_add_money 100\n"
                      "v_console\n"
                      "v_autosave_delay  90\n"
                      "v_lang polski extra words\r\n"
                      "v_quicksave_count 3\n"
                      "v_quicksave_count 7\n"
                      "v_autosave_delay 45abc\n"
                      "v_ui_scale 3.0\n"
                      "\n"
                      "v_active_mods ,local:my mod,");
  manager().load(path_);
  EXPECT_EQ(lines(), (Lines{"v_warp 2.5", "v_windowed 5", "Allowed values are: 0 and 1.", "v_unknown 3",
                            "c_add_money 100", "v_lang polski", "v_quicksave_count 3", "v_quicksave_count 7",
                            "v_autosave_delay 45abc", "v_ui_scale 3.0", "v_active_mods ,local:my"}));
  EXPECT_EQ(v_warp.float_value(), 2.5f);
  EXPECT_EQ(v_windowed.int_value_, 0);
  EXPECT_EQ(v_lang.value_, "polski");
  EXPECT_EQ(v_quicksave_count.int_value_, 7);
  EXPECT_EQ(v_autosave_delay.value_, "45abc");
  EXPECT_EQ(v_ui_scale.float_value(), 1.0f);
  // A text value is read only up to its first blank.
  EXPECT_EQ(v_active_mods.value_, ",local:my");

  // Integers are written back as plain numbers; a text with a blank is written whole.
  v_active_mods.set(",local:my mod,");
  ASSERT_TRUE(manager().save(path_));
  const std::string text = vm_test::read_file(path_);
  EXPECT_NE(text.find("\nv_autosave_delay 45\n"), std::string::npos);
  EXPECT_NE(text.find("v_active_mods ,local:my mod,\n"), std::string::npos);
  EXPECT_NE(text.find("\nv_warp 2.500000\n"), std::string::npos);
}

TEST_F(Var_Manager_Test, ui_scale_is_derived_after_reading) {
  struct Case {
    const char* ui_4k;
    const char* override_text;
    float expected;
  } cases[] = {
      {"1", "-1.0", 2.0f}, {"0", "-1.0", 1.0f}, {"0", "1.5", 1.5f},   {"1", "1.5", 1.5f},
      {"0", "0.49", 1.0f}, {"1", "2.6", 2.0f},  {"0", "2.59", 2.59f}, {"1", "nan", 2.0f},
  };
  for (const auto& c : cases) {
    vm_test::reset_core_variables();
    vm_test::write_file(path_, std::string("v_ui_4k ") + c.ui_4k + "\nv_ui_scale_override " + c.override_text + "\n");
    manager().load(path_);
    EXPECT_EQ(v_ui_scale.float_value(), c.expected) << c.ui_4k << " " << c.override_text;
  }

  // Without a file the scale keeps its value even when v_ui_4k is set.
  vm_test::reset_core_variables();
  v_ui_4k.set("1");
  manager().load(vm_test::make_temp_dir("no_vars") + "/vars.ini");
  EXPECT_EQ(v_ui_scale.float_value(), 1.0f);
}

// The board of 1260 x 780 at the scale must fit the display: a large interface is lowered to the
// largest scale in thousandths that fits, never below 1, and a scale of 1 or less is kept.
TEST(Fitted_Ui_Scale, a_large_interface_is_lowered_until_the_board_fits_the_display) {
  struct Case {
    const char* name;
    float scale;
    Z_Point display;
    float expected;
  } cases[] = {
      {"large at 2560 x 1440", 2.0f, {2560, 1440}, 1.846f},
      {"large at 3840 x 2160", 2.0f, {3840, 2160}, 2.0f},
      {"large at 1920 x 1080", 2.0f, {1920, 1080}, 1.384f},
      {"large on a wide short display", 2.0f, {5120, 1440}, 1.846f},
      {"large at 1280 x 720 stays at 1", 2.0f, {1280, 720}, 1.0f},
      {"normal at 1280 x 720", 1.0f, {1280, 720}, 1.0f},
      {"small asked stays small", 0.75f, {800, 600}, 0.75f},
      {"1.5 at 2560 x 1440", 1.5f, {2560, 1440}, 1.5f},
      {"no display", 2.0f, {0, 0}, 2.0f},
  };
  for (const auto& c : cases) {
    const float fitted = fitted_ui_scale(c.scale, c.display);
    EXPECT_NEAR(fitted, c.expected, 1e-6f) << c.name;
    if (fitted > 1.0f && c.display.y > 0) {
      EXPECT_LE(static_cast<int>(static_cast<float>(ui_board_size.x) * fitted), c.display.x) << c.name;
      EXPECT_LE(static_cast<int>(static_cast<float>(ui_board_size.y) * fitted), c.display.y) << c.name;
    }
  }
}

TEST_F(Var_Manager_Test, restore_without_backup_is_a_failed_check) {
  EXPECT_THROW(manager().restore(), std::runtime_error);
  lines();
}

TEST_F(Var_Manager_Test, file_that_could_not_be_read_is_kept) {
  // Never read in this run (start-up failed before): not written.
  EXPECT_FALSE(manager().save(path_));
  EXPECT_FALSE(vm_test::file_exists(path_));

  // A folder in the file's place exists but cannot be read.
  std::filesystem::create_directory(path_);
  lines();
  manager().load(path_);
  EXPECT_EQ(lines(), Lines{"[Z_Stream_Local::open_read] Cannot open file for read [" + path_ + "]"});
  EXPECT_FALSE(manager().save(path_));
  EXPECT_TRUE(std::filesystem::is_directory(path_));
  lines();

  // A file that was read is written even when later start-up steps failed.
  std::filesystem::remove(path_);
  vm_test::write_file(path_, "v_console 1\n");
  manager().load(path_);
  EXPECT_TRUE(manager().save(path_));
  EXPECT_NE(vm_test::read_file(path_).find("v_console 1\n"), std::string::npos);
}
}  // namespace
