// The save rings read from the save folders at start-up, and the missions progress file kept as
// the union of the local and the cloud copy.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "data/z_file_device_platform.h"
#include "platform/platform_sdk_storage.h"
#include "platform/platform_gog_manager.h"
#include "support/test_home.h"
#include "support/test_whale.h"
#include "content_fixture.h"
#include "whale_fixture.h"

namespace {

// The header and mission name of a save, all that the save lists read.
std::string save_header(int32_t time) { return le_int(50) + le_string("1.0.9g") + le_int(time) + le_string("base::m"); }

// A count followed by length-prefixed names in the order given. Nothing is sorted here, so a
// caller can write a file out of order or state the exact order it expects back.
std::string progress_bytes(const std::vector<std::string>& names) {
  std::string out = le_int(static_cast<int32_t>(names.size()));
  for (const auto& n : names) out += le_string(n);
  return out;
}

class Whale_Saves : public Whale_Test {
 protected:
  void SetUp() override {
    Whale_Test::SetUp();
    al_init();
    // Both devices work on folders of this test: the local one on home_, the platform one on a
    // temporary folder standing for the cloud.
    whale_->local_device_ = std::make_unique<Z_File_Device_Local>();
    ASSERT_TRUE(whale_->local_device_->init());
    // The slash matters, because the paths below are appended to cloud_ as plain text.
    cloud_ = vm_test::make_temp_dir("cloud") + "/";
    platform_sdk::set_storage_root(cloud_);
    whale_->platform_manager_ = std::make_unique<Platform_Gog_Manager>();
    whale_->platform_device_ = std::make_unique<Z_File_Device_Platform>();
    lines();
  }
  // The next test of the program finds the client's own storage, not this test's cloud folder.
  void TearDown() override {
    platform_sdk::clear_storage_root();
    Whale_Test::TearDown();
  }
  std::string local_saves() { return home_.config() + "save/"; }
  std::string local_progress() { return home_.config() + "save/progress/missions.zpf"; }
  std::string cloud_progress() { return cloud_ + "GOG/save/progress/missions.zpf"; }

  // Being a member, it exists before SetUp runs and goes only after TearDown, so the folder
  // outlasts the devices' use of it.
  vm_test::Fresh_Home home_;
  std::string cloud_;
};
}  // namespace

TEST_F(Whale_Saves, rings_continue_after_the_newest_save) {
  struct Save {
    const char* name;
    int32_t time;
  };
  // A quick_last of -1 means that no save of the ring was found, and the next id is then 0.
  struct Case {
    const char* label;
    std::vector<Save> saves;
    int auto_count, quick_count;
    int32_t auto_next, quick_last, quick_next;
  };
  // The next id is the newest id plus one, modulo the count: 7 in a ring of 4 gives 8 % 4 = 0, and
  // 12 in a ring of 15 gives 13. Newest goes by the time in the header, so autosave_0 at 200 beats
  // autosave_2 at 100 and the next is 1. For 2147483647 in a ring of 3 the remainder 1 is taken
  // before adding, which gives 2 without overflow.
  const Case cases[] = {
      {"none", {}, 3, 3, 0, -1, 0},
      {"newest wins over higher", {{"autosave_2", 100}, {"autosave_0", 200}}, 3, 3, 1, -1, 0},
      {"full quick ring wraps", {{"quicksave_0", 1}, {"quicksave_1", 2}, {"quicksave_2", 3}}, 3, 3, 0, 2, 0},
      {"numbers beyond the ring stay", {{"autosave_5", 1}, {"quicksave_7", 1}}, 3, 4, 0, 7, 0},
      {"no digit, a sign or an overflow is skipped",
       {{"autosave_1", 1}, {"autosave_x", 2}, {"autosave_-4", 3}, {"autosave_99999999999", 4}, {"autosave_ 3", 5}},
       5,
       3,
       2,
       -1,
       0},
      {"digits up to the first other character", {{"quicksave_12abc", 1}}, 3, 15, 0, 12, 13},
      {"largest int wraps without overflow", {{"quicksave_2147483647", 1}}, 3, 3, 0, 2147483647, 2},
      {"a count below one counts as one", {{"autosave_4", 1}, {"quicksave_4", 1}}, -3, 1, 0, 4, 0},
      {"frame saves and other names are not in a ring", {{"framesave_3", 9}, {"city", 10}}, 3, 3, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Saves left from the case before would take part in the search for the newest.
    std::filesystem::remove_all(local_saves());
    std::filesystem::create_directories(local_saves());
    for (const Save& s : c.saves) vm_test::write_file(local_saves() + s.name + ".zsf", save_header(s.time));
    v_autosave_count.set(std::to_string(c.auto_count));
    v_quicksave_count.set(std::to_string(c.quick_count));
    // Makes sure that the setting holds the raw value, -3 included, so raising it to one is the
    // work of init_save_slots.
    ASSERT_EQ(v_autosave_count.int_value_, c.auto_count);
    ASSERT_EQ(v_quicksave_count.int_value_, c.quick_count);
    whale_->init_save_slots();
    EXPECT_EQ(whale_->autosave_next_id_, c.auto_next);
    EXPECT_EQ(whale_->quicksave_last_id_, c.quick_last);
    EXPECT_EQ(whale_->quicksave_next_id_, c.quick_next);
  }
}

TEST_F(Whale_Saves, rings_come_from_the_cloud_when_asked) {
  std::filesystem::create_directories(local_saves());
  vm_test::write_file(local_saves() + "quicksave_1.zsf", save_header(1));
  std::filesystem::create_directories(cloud_ + "GOG/save");
  vm_test::write_file(cloud_ + "GOG/save/quicksave_4.zsf", save_header(1));
  // Large enough that neither id wraps: after 4 comes 5 % 10 = 5.
  v_quicksave_count.set("10");
  whale_->init_save_slots();
  EXPECT_EQ(whale_->quicksave_last_id_, 1);
  v_quick_auto_cloud.set("1");
  EXPECT_EQ(whale_->quick_auto_device_type(), device_platform);
  whale_->init_save_slots();
  // The same call now reads the other folder and replaces the ids found before.
  EXPECT_EQ(whale_->quicksave_last_id_, 4);
  EXPECT_EQ(whale_->quicksave_next_id_, 5);
  // A device number outside the known ones throws instead of giving back some default device.
  EXPECT_THROW(whale_->get_device(2), std::runtime_error);
}

TEST_F(Whale_Saves, progress_is_the_union_of_both_copies_written_in_order) {
  // Both files are out of order and share base::m1, so the checks below cover sorting and the
  // removal of doubles as well as the union.
  vm_test::write_file(local_progress(), progress_bytes({"base::m2", "base::m1"}));
  std::filesystem::create_directories(cloud_ + "GOG/save/progress");
  vm_test::write_file(cloud_progress(), progress_bytes({"base::m3", "base::m1"}));
  whale_->load_missions_progress();
  EXPECT_EQ(whale_->finished_missions_, (std::set<std::string>{"base::m1", "base::m2", "base::m3"}));

  whale_->finished_missions_.insert("mod::m0");
  whale_->save_missions_progress();
  // The set's order is the file's order, which puts "mod::m0" last. Each copy also gains the names
  // that only the other one had.
  const std::string expected = progress_bytes({"base::m1", "base::m2", "base::m3", "mod::m0"});
  EXPECT_EQ(vm_test::read_file(local_progress()), expected);
  EXPECT_EQ(vm_test::read_file(cloud_progress()), expected);
}

// A damaged copy gives every name read before the damage; its bytes are kept beside it as
// "missions.zpf.bad" and shut-down writes the union of what could be read.
TEST_F(Whale_Saves, a_damaged_progress_copy_is_kept_and_loses_no_name) {
  // base::c comes from the undamaged cloud copy and so is in every result. In "cut_name" the
  // second name claims 8 bytes and has 4, so only base::m1 is kept from the local file. In
  // "huge_count" even the whole name "x" is not taken: a count that cannot be right rejects the
  // file before its names.
  struct Case {
    const char* name;
    std::string bytes;
    std::set<std::string> read;
  } cases[] = {
      {"cut_name", le_int(2) + le_string("base::m1") + le_int(8) + "base", {"base::m1", "base::c"}},
      {"one_name_short", le_int(2) + le_string("base::m1"), {"base::m1", "base::c"}},
      {"huge_count", le_int(1000000) + le_string("x"), {"base::c"}},
      {"negative_count", le_int(-1), {"base::c"}},
      {"long_name", le_int(1) + le_int(500) + "base::m1", {"base::c"}},
      {"no_count", "ab", {"base::c"}},
  };
  std::filesystem::create_directories(cloud_ + "GOG/save/progress");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written again for each case, because the save at the end of a pass puts the union into the
    // cloud copy too; base::m1 would otherwise reach the cases that must not have it.
    vm_test::write_file(cloud_progress(), progress_bytes({"base::c"}));
    // An old ".bad" file must not stand in for the one this case has to make.
    std::filesystem::remove(local_progress() + ".bad");
    whale_->finished_missions_.clear();
    vm_test::write_file(local_progress(), c.bytes);
    lines();
    whale_->load_missions_progress();
    EXPECT_EQ(whale_->finished_missions_, c.read);
    const Lines logged = lines();
    EXPECT_NE(
        std::find(logged.begin(), logged.end(),
                  "[Z_Whale::load_missions_progress] Cannot read missions progress file [" + local_progress() + "]."),
        logged.end());
    // The copy must match byte for byte, as the save below replaces the damaged file itself.
    EXPECT_EQ(vm_test::read_file(local_progress() + ".bad"), c.bytes);
    whale_->save_missions_progress();
    // A set iterates in sorted order, the same order in which the progress file is written.
    const std::vector<std::string> names(c.read.begin(), c.read.end());
    EXPECT_EQ(vm_test::read_file(local_progress()), progress_bytes(names));
  }
}

// A progress file that exists but cannot be opened (a pipe, no read permission) is never written
// over; the other device's copy still is.
TEST_F(Whale_Saves, an_unreadable_progress_copy_is_left_as_it_is) {
  struct Case {
    const char* name;
    bool needs_non_root;
  } cases[] = {{"pipe", false}, {"no_permission", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_non_root && geteuid() == 0) continue;  // root reads any file
    std::filesystem::remove(local_progress());
    if (std::string(c.name) == "pipe") {
      // Opening a pipe for reading normally blocks until a writer comes, so a load that simply
      // opened this path would hang the test.
      ASSERT_EQ(mkfifo(local_progress().c_str(), 0600), 0);
    } else {
      vm_test::write_file(local_progress(), progress_bytes({"base::m1"}));
      std::filesystem::permissions(local_progress(), std::filesystem::perms::none);
    }
    whale_->finished_missions_.clear();
    whale_->load_missions_progress();
    // A name the file lacks, so that a write to it would show in the bytes compared below.
    whale_->finished_missions_.insert("base::m2");
    whale_->save_missions_progress();
    struct stat st {};
    // lstat looks at the path without opening it, which works for the pipe and for the file
    // without permissions alike.
    ASSERT_EQ(lstat(local_progress().c_str(), &st), 0);
    if (std::string(c.name) == "pipe") {
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
    } else {
      // Read permission comes back only after the save, just so the test can look inside; base::m2
      // must not be there.
      std::filesystem::permissions(local_progress(), std::filesystem::perms::owner_read);
      EXPECT_EQ(vm_test::read_file(local_progress()), progress_bytes({"base::m1"}));
    }
    // The ".bad" copy is for bytes that were read and found damaged; here nothing could be read.
    EXPECT_FALSE(vm_test::file_exists(local_progress() + ".bad"));
    std::filesystem::remove(local_progress());
  }
}

// No load comes before this save, so the set knows nothing of the names on disk and writing it
// could lose them. The save must therefore leave the local file alone and not create a cloud one.
TEST_F(Whale_Saves, progress_not_read_is_not_written) {
  vm_test::write_file(local_progress(), "kept as it is");
  whale_->finished_missions_.insert("base::m1");
  whale_->save_missions_progress();
  EXPECT_EQ(vm_test::read_file(local_progress()), "kept as it is");
  EXPECT_FALSE(vm_test::file_exists(cloud_progress()));
}
