// Key bindings: the key-name table, default and fixed bindings, binding and clearing, the copies of
// the settings screen, and controls.ini with its five reading errors and the kept bad file.
#include "core/z_signals.h"

#include <allegro5/keycodes.h>

#include <filesystem>
#include <stdexcept>

#include "../support/test_home.h"
#include "core_fixture.h"

namespace {
// Drives a signal table from reading controls.ini through binding keys to saving the file again.
// make() writes the given text, builds a table and runs init on it; the tests then look up signals
// by key or keys by signal, and compare saved files byte for byte. Dynamic bindings come from the
// file or the defaults and can be changed, while fixed ones such as Ctrl+Z stay in force beside
// them. init must run before save, since a table that never ran it refuses to write.
class Signals_Test : public Core_Var_Test {
 protected:
  // A signal table read from the given controls.ini text (no file when text is null).
  Z_Signals& make(const char* text) {
    path_ = vm_test::make_temp_dir("controls") + "/controls.ini";
    if (text) vm_test::write_file(path_, text);
    // Destroys the table of an earlier call, so a reference returned by that call is no longer
    // valid.
    signals_ = std::make_unique<Z_Signals>();
    // init returns true for a missing file and for one with reading errors too; in both cases the
    // defaults apply.
    EXPECT_TRUE(signals_->init(path_));
    return *signals_;
  }
  // VM_TEST_DATA_DIR has to be a string literal, because it is joined to the path by literal
  // concatenation.
  std::string default_file() { return vm_test::read_file(VM_TEST_DATA_DIR "/core/fixtures/default_controls.ini"); }

  std::string path_;
  std::unique_ptr<Z_Signals> signals_;
};

TEST_F(Signals_Test, key_names) {
  Z_Signals& s = make(nullptr);
  int named = 0;
  // Starts at -1 and runs past the mouse code 228, so codes outside the keyboard must be refused
  // without an error as well.
  for (int key = -1; key < 400; ++key) named += s.is_key_allowed(key);
  EXPECT_EQ(named, 92);
  struct Case {
    int key;
    const char* name;
  } cases[] = {
      {1, "A"},      {26, "Z"},    {28, "1"},    {36, "9"},       {37, "Num 0"},    {46, "Num 9"},
      {47, "F1"},    {58, "F12"},  {60, "~"},    {65, "("},       {69, "\""},       {70, "\\"},
      {75, "Space"}, {81, "PgDo"}, {85, "Down"}, {90, "Num Del"}, {215, "L Shift"}, {220, "Alt Gr"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.key_name(c.key), c.name) << c.key;
  for (int unnamed :
       std::initializer_list<int>{ALLEGRO_KEY_0, ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_ENTER, ALLEGRO_KEY_BACKSLASH2,
                                  ALLEGRO_KEY_PAD_ENTER, mouse_button_code(1), -1})
    EXPECT_FALSE(s.is_key_allowed(unnamed)) << unnamed;
  EXPECT_EQ(mouse_button_code(1), 228);
  // key_name throws for a code without a name, so a caller with an arbitrary code has to ask
  // is_key_allowed first.
  EXPECT_THROW(s.key_name(ALLEGRO_KEY_ESCAPE), std::runtime_error);
  EXPECT_EQ(s.signal_of("unclone"), Signal::unclone);
  EXPECT_EQ(s.signal_name(Signal::goods_9), "goods_9");
  EXPECT_EQ(static_cast<int>(Signal::unclone), 46);
}

TEST_F(Signals_Test, default_and_fixed_bindings) {
  Z_Signals& s = make(nullptr);
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_LEFT), Signal::move_left);
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_A), Signal::move_left);
  // A pair holds the first and the second slot, with -1 for an empty one. The bool given to bind
  // and clear picks the slot: false the first, true the second.
  EXPECT_EQ(s.keys_of(Signal::pause), (Z_Signals::Key_Pair{ALLEGRO_KEY_Q, ALLEGRO_KEY_SPACE}));
  EXPECT_EQ(s.keys_of(Signal::adv_objectives), (Z_Signals::Key_Pair{-1, -1}));
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_Y), Signal::none);

  // The second argument is the modifier being held, -1 for none. Undo accepts either Ctrl key, and
  // Z without one has no fixed signal.
  EXPECT_EQ(s.get_fixed(ALLEGRO_KEY_Z, ALLEGRO_KEY_LCTRL), Signal::undo);
  EXPECT_EQ(s.get_fixed(ALLEGRO_KEY_Z, ALLEGRO_KEY_RCTRL), Signal::undo);
  EXPECT_EQ(s.get_fixed(ALLEGRO_KEY_Y, ALLEGRO_KEY_RCTRL), Signal::redo);
  EXPECT_EQ(s.get_fixed(ALLEGRO_KEY_Z, -1), Signal::none);
  EXPECT_EQ(s.get_fixed(ALLEGRO_KEY_ESCAPE, -1), Signal::esc);
  EXPECT_EQ(s.get_fixed(ALLEGRO_KEY_ENTER, -1), Signal::enter);
  EXPECT_EQ(s.get_fixed(ALLEGRO_KEY_PAD_ENTER, -1), Signal::enter);

  // Rebinding "Z" dynamically leaves undo on Ctrl+Z.
  s.clear(Signal::menu_remove, false);
  // Z has to be free at this point, because bind throws on a key that another signal still holds.
  s.bind(Signal::clone, false, ALLEGRO_KEY_Z);
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_Z), Signal::clone);
  EXPECT_EQ(s.get_fixed(ALLEGRO_KEY_Z, ALLEGRO_KEY_LCTRL), Signal::undo);
}

TEST_F(Signals_Test, default_file_byte_for_byte) {
  Z_Signals& s = make(nullptr);
  EXPECT_TRUE(s.save(path_));
  EXPECT_EQ(vm_test::read_file(path_), default_file());
}

TEST_F(Signals_Test, bind_clear_and_the_settings_copies) {
  Z_Signals& s = make(nullptr);
  s.backup();
  s.bind(Signal::move_left, true, ALLEGRO_KEY_J);  // replaces "A" in the second slot
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_A), Signal::none);
  EXPECT_EQ(s.keys_of(Signal::move_left), (Z_Signals::Key_Pair{ALLEGRO_KEY_LEFT, ALLEGRO_KEY_J}));
  // Works because the bind of J above freed A; a key still in use would be refused.
  s.bind(Signal::tile_info, true, ALLEGRO_KEY_A);  // a new entry gets only the chosen slot
  EXPECT_EQ(s.keys_of(Signal::tile_info), (Z_Signals::Key_Pair{-1, ALLEGRO_KEY_A}));
  s.clear(Signal::pause, false);
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_Q), Signal::none);
  EXPECT_EQ(s.keys_of(Signal::pause), (Z_Signals::Key_Pair{-1, ALLEGRO_KEY_SPACE}));
  // Clearing the first slot of pause left Space in the second, so the key is still taken and bind
  // throws instead of moving it.
  EXPECT_THROW(s.bind(Signal::unclone, false, ALLEGRO_KEY_SPACE), std::runtime_error);
  lines();

  // Undoes every edit since backup(): A returns from tile_info to move_left, J is free again and Q
  // is back on pause.
  s.restore_backup();
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_A), Signal::move_left);
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_J), Signal::none);
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_Q), Signal::pause);

  s.clear(Signal::move_up, true);
  s.restore_defaults();
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_W), Signal::move_up);
}

TEST_F(Signals_Test, reading_a_file_replaces_the_bindings) {
  // A line is a signal name, an optional S for the second slot, and a key name in quotes. Words
  // after the key are dropped, a carriage return and blank lines are accepted, and three quotes in
  // a row name the quote key itself.
  Z_Signals& s = make(
      "pause \"Num 1\"\n"
      "move_left S \"L Shift\" extra\r\n"
      "\n"
      "quicksave \"\"\"\n"
      "menu_1 \"Alt Gr\"\n");
  // Each binding is echoed in the order of the file, with (S) marking the second slot.
  EXPECT_EQ(lines(),
            (Lines{"pause: \"Num 1\"", "move_left(S): \"L Shift\"", "quicksave: \"\"\"", "menu_1: \"Alt Gr\""}));
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_PAD_1), Signal::pause);
  EXPECT_EQ(s.keys_of(Signal::move_left), (Z_Signals::Key_Pair{-1, ALLEGRO_KEY_LSHIFT}));
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_QUOTE), Signal::quicksave);
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_LEFT), Signal::none);  // every other default is gone
  EXPECT_EQ(s.key2dynamic().size(), 4u);

  // The extra word is not written back.
  EXPECT_TRUE(s.save(path_));
  // The order of reading is not kept: pause came first in the file, yet move_left is written
  // first.
  EXPECT_EQ(vm_test::read_file(path_),
            "move_left S \"L Shift\"\npause \"Num 1\"\nquicksave \"\"\"\nmenu_1 \"Alt Gr\"\n");
}

TEST_F(Signals_Test, empty_file_leaves_no_dynamic_binding) {
  Z_Signals& s = make("\n\n");
  // A file of blank lines counts as read without error, so the defaults do not come back, no .bad
  // copy is made and saving writes an empty file.
  EXPECT_TRUE(s.key2dynamic().empty());
  EXPECT_EQ(s.get_fixed(ALLEGRO_KEY_ESCAPE, -1), Signal::esc);
  EXPECT_FALSE(vm_test::file_exists(path_ + ".bad"));
  EXPECT_TRUE(s.save(path_));
  EXPECT_EQ(vm_test::read_file(path_), "");
}

TEST_F(Signals_Test, reading_errors_keep_the_bad_file_and_the_defaults) {
  // The faulty line is echoed before the error is reported, so each expected list ends with that
  // echo and one message. The text in file is also what the .bad copy must hold.
  struct Case {
    const char* file;
    Lines expected;
  } cases[] = {
      {"move_left \"Left\"\nmove_right Right\n",
       {"move_left: \"Left\"", "move_right: Right ", "Cannot parse control config. Restoring default controls."}},
      {"pause \"Alt Gr x\"\n", {"pause: \"Alt Gr", "Cannot parse control config. Restoring default controls."}},
      {"pause\n", {"pause:  ", "Cannot parse control config. Restoring default controls."}},
      {"jump \"J\"\n", {"jump: \"J\"", "Unknown signal name [jump]. Restoring default controls."}},
      {"pause \"Enter\"\n", {"pause: \"Enter\"", "Unknown key name [Enter]. Restoring default controls."}},
      {"pause \"J\"\nmove_up S \"J\"\n",
       {"pause: \"J\"", "move_up(S): \"J\"", "Key [J] already assigned. Restoring default controls."}},
      {"pause \"J\"\npause \"K\"\n",
       {"pause: \"J\"", "pause: \"K\"", "Signal [pause] already assigned. Restoring default controls."}},
  };
  for (const auto& c : cases) {
    // Empties the capture, so that the comparison below sees just the echo and the error of this
    // file.
    lines();
    Z_Signals& s = make(c.file);
    EXPECT_EQ(lines(), c.expected) << c.file;
    EXPECT_EQ(vm_test::read_file(path_ + ".bad"), c.file);
    // Some cases bind J correctly before the faulty line. Finding it unbound shows that a failed
    // file is dropped as a whole and not merged with the defaults.
    EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_J), Signal::none) << c.file;
    EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_Q), Signal::pause) << c.file;
    // At shut-down the defaults replace the file; the player's version stays beside it.
    EXPECT_TRUE(s.save(path_));
    EXPECT_EQ(vm_test::read_file(path_), default_file());
    EXPECT_EQ(vm_test::read_file(path_ + ".bad"), c.file);
  }
}

TEST_F(Signals_Test, file_that_could_not_be_read_is_kept) {
  Z_Signals never_read;
  // Without init the table cannot know whether a player's file exists, so save returns false.
  EXPECT_FALSE(never_read.save(vm_test::make_temp_dir("never") + "/controls.ini"));
  lines();

  path_ = vm_test::make_temp_dir("controls_dir") + "/controls.ini";
  std::filesystem::create_directory(path_);
  // Built directly and not through make(), which would write a regular file at the path and expect
  // init to succeed.
  Z_Signals s;
  s.init(path_);
  EXPECT_EQ(lines(), Lines{"[Z_Stream_Local::open_read] Cannot open file for read [" + path_ + "]"});
  EXPECT_EQ(s.get_dynamic(ALLEGRO_KEY_Q), Signal::pause);
  // The defaults work in memory, but save still refuses, because what stands at the path could not
  // be read.
  EXPECT_FALSE(s.save(path_));
  EXPECT_TRUE(std::filesystem::is_directory(path_));
  lines();
}
}  // namespace
