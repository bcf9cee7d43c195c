// The start-up steps that load the catalogue records, run in a small installation of their own: the
// test works from <temp>/build/bin, whose "../../data" holds copies of the generated language, style,
// sound and interface-image files (which a test may replace) and links to the generated fonts,
// pictures, sounds and scripts.
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "catalogues/a_audio.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/catalogue_tables.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "media/z_audio_mix.h"
#include "media/z_item.h"
#include "mod_test_support.h"

using namespace mod_test;
namespace fs = std::filesystem;

namespace {

// The keys of the installation's dynamic texts (guides and tutorial pages): a language that lacks
// them has them listed as missing once the guides and pages look them up.
// The guides' and tutorial pages' keys that their records name: every "guide." and "tutorial." key
// of the English dynamic texts but the one the guide's window reads itself, which no record names.
// The other keys (the map's warnings, the build tool's "placing." lines) are looked up only when
// shown.
std::set<std::string> dynamic_keys() {
  // A line's key is the text before its first tab; a line without a tab is kept whole. The set is
  // sorted, which lets a test compare it directly with `missing_locale_keys_` and walk it in key
  // order.
  std::set<std::string> keys;
  std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/locale/english_dynamic.txt");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("guide.", 0) == 0 || line.rfind("tutorial.", 0) == 0) keys.insert(line.substr(0, line.find('\t')));
  keys.erase("guide.objectives_met");
  return keys;
}

// Each test prepares the installation's files, runs `init()` and then inspects the records and the
// log. A test that needs several start-ups calls `TearDown()` and `SetUp()` itself at the end of
// each round; the framework's own `TearDown()` then closes the last one.
class Catalogue_Start_Up : public ::testing::Test {
 protected:
  void SetUp() override {
    init_text_addons();
    // Start-up builds the interface pictures into atlas pages (memory bitmaps without a display).
    ASSERT_TRUE(al_init_image_addon());
    ASSERT_TRUE(al_init_primitives_addon());
    // Resolved while the working directory is still the original one. After the change of
    // directory below, the same relative path leads to the temporary data instead.
    installed_ = fs::absolute("../../data");
    previous_cwd_ = fs::current_path();
    // The copies and links below throw if their target already exists, so a repeated `SetUp()`
    // needs a directory without leftovers from the round before.
    root_ = vm_test::make_temp_dir("install");
    data_ = root_ + "/data/";
    fs::create_directories(root_ + "/build/bin");
    fs::create_directories(data_ + "locale");
    fs::create_directories(data_ + "ui/def");
    fs::create_directories(data_ + "audio/def");
    // These folders are shared with the real installation, so a test must not write through them.
    // The links inside `ui` and `audio` need those parents, which the calls above have created.
    for (const char* linked : {"lua", "general", "mods", "ui/fonts", "ui/sources", "audio/resources"})
      fs::create_directory_symlink(installed_ / linked, data_ + linked);
    // Real copies, because tests overwrite or delete these files and the installed ones must stay
    // as they are.
    fs::copy_file(installed_ / "locale/english.lua", data_ + "locale/english.lua");
    fs::copy_file(installed_ / "ui/def/fonts.lua", data_ + "ui/def/fonts.lua");
    fs::copy_file(installed_ / "ui/def/textures.lua", data_ + "ui/def/textures.lua");
    fs::copy_file(installed_ / "audio/def/audio.lua", data_ + "audio/def/audio.lua");
    // From here on the relative "../../data" that start-up reads means `root_`/data.
    fs::current_path(root_ + "/build/bin");

    // The settings are globals that outlive the fixture, so they are put to known values before a
    // test and again after it.
    v_lang.value_ = "english";
    v_locale_verbose.int_value_ = 0;
    owner().mod_manager_ = std::make_unique<Mod_Manager>();
    owner().game_data_ = std::make_unique<Game_Data>();
    // A plain pointer: the owner keeps the manager alive, and `TearDown()` therefore destroys the
    // game data before the manager.
    owner().game_data_->mod_manager_ = owner().mod_manager_.get();
    // Set before any `init()`, so the hand-over of the sound values is caught here. The values are
    // copied, which lets a test read them after the call.
    content().set_audio_params_ = [this](const Audio_Mix_Params& mix, const Audio_Tracks& tracks) {
      ++audio_handovers_;
      mix_ = mix;
      tracks_ = tracks;
    };
  }
  // The order matters: the content is cleared while the manager still exists, then both are
  // destroyed, and only then is the working directory restored, so that the next `SetUp()` finds
  // the installation again.
  void TearDown() override {
    owner().game_data_->clear();
    owner().game_data_.reset();
    owner().mod_manager_.reset();
    fs::current_path(previous_cwd_);
    v_lang.value_ = "english";
    v_locale_verbose.int_value_ = 0;
  }

  mod_test::Content_Owner& owner() { return owner_; }
  Game_Data& content() { return *owner().game_data_; }
  // Texts of one log type in the order they were logged. `errors()` asks for type 2 and
  // `any_warning_with()` for type 1.
  std::vector<std::string> lines(int type) {
    std::vector<std::string> out;
    for (const auto& e : disk_.console_.console().logs())
      if (e.type == type) out.push_back(e.text);
    return out;
  }
  // Error lines other than those of samples that cannot load on a machine without audio.
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const auto& line : lines(2))
      if (line.find("because audio is not initialized.") == std::string::npos) out.push_back(line);
    return out;
  }
  bool any_warning_with(const std::string& part) {
    const auto warnings = lines(1);
    return std::any_of(warnings.begin(), warnings.end(),
                       [&](const std::string& w) { return w.find(part) != std::string::npos; });
  }
  // A language file "::<name>" with a text for every key but the ones left out, plus extra fields.
  void write_language(const std::string& name, const std::vector<std::string>& left_out,
                      const std::string& extra = "") {
    // `extra` goes in first, straight after the opening brace, so it must be complete Lua fields
    // that end with a comma. A key such as diag_yes in "german" gets the text 'diag_yes in
    // german'.
    std::string text =
        "atom_names = { '::" + name + "' }\natom_data = atom_data or {}\natom_data['::" + name + "'] = {\n" + extra;
    // Starts after the style override: that entry is no ordinary text, and writing one for it
    // would name a style file. A test that wants it passes it in `extra`.
    for (int i = catalogue::LT_font_def_override + 1; i < catalogue::locale_text_count; ++i) {
      const std::string key = catalogue::locale_text_keys[i];
      if (std::find(left_out.begin(), left_out.end(), key) == left_out.end())
        text += "  " + key + " = '" + key + " in " + name + "',\n";
    }
    put_file(data_ + "locale/" + name + ".lua", text + "}\n");
  }
  // Reads the installed file, not the copy, so a test gets the generated text even after it has
  // replaced its own file.
  std::string installed_text(const std::string& file) { return vm_test::read_file((installed_ / file).string()); }

  Mods_On_Disk disk_;
  mod_test::Content_Owner owner_;
  fs::path installed_;
  fs::path previous_cwd_;
  std::string root_;
  std::string data_;
  // Not reset by `SetUp()`: it counts over all the start-ups of one test.
  int audio_handovers_ = 0;
  Audio_Mix_Params mix_;
  Audio_Tracks tracks_;
};

}  // namespace

// Follows one complete start-up from the language through styles and sounds to the hand-over, then
// checks that `clear()` undoes it.
TEST_F(Catalogue_Start_Up, english_alone_is_the_current_language_and_every_record_is_kept) {
  v_locale_verbose.int_value_ = 1;
  ASSERT_TRUE(content().init());
  EXPECT_TRUE(errors().empty());
  EXPECT_FALSE(any_warning_with("Unknwon member"));
  EXPECT_EQ(content().languages_, std::vector<std::string>{"english"});

  ASSERT_NE(content().locale_, nullptr);
  EXPECT_EQ(content().locale_->name(), "::english");
  // English is the language others fall back to, so when it is the current one there is no
  // separate fallback record.
  EXPECT_EQ(content().default_locale_, nullptr);
  EXPECT_TRUE(content().missing_locale_keys_.empty());
  // The current language's labels are measured in the card style.
  const A_Locale& english = *content().locale_;
  EXPECT_EQ(english.status_labels_[0].full, english.hero_no_employees);
  EXPECT_EQ(english.status_labels_[10].full, english.farmer_waiting);
  for (const auto& label : english.status_labels_) EXPECT_FALSE(label.shortened.empty());

  ASSERT_NE(content().font_atom_, nullptr);
  EXPECT_NE(content().font_atom_->card_activity.font_, nullptr);
  EXPECT_FALSE(content().fonts_.fonts_.empty());

  // The sound record: its samples in the sample table, its values handed to the audio player.
  const A_Audio* audio = content().audio_atom_;
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(content().audio_samples_.size(), 9u);
  EXPECT_NE(content().audio_sample(audio->release_generic_), nullptr);
  EXPECT_EQ(content().audio_sample(audio->intro_)->sample_, nullptr);  // no audio in tests
  // Nine samples have the ids 0 to 8, so 9 is the first id past the end and -1 the last one before
  // the start. Both must throw rather than return null.
  EXPECT_THROW(content().audio_sample(9), std::runtime_error);
  EXPECT_THROW(content().audio_sample(-1), std::runtime_error);
  EXPECT_EQ(audio_handovers_, 1);
  EXPECT_EQ(mix_.city_bound, audio->city_bound_);
  EXPECT_EQ(mix_.music_pause, audio->music_pause_);
  EXPECT_EQ(tracks_.menu_track, audio->menu_track_);
  EXPECT_EQ(tracks_.ambient_tracks[ambient_nature], audio->nature_tracks_);

  // The toolkit's own images, styles, texts and sounds are handed over; clearing takes them back.
  EXPECT_NE(ui_assets.cursor_base, nullptr);
  EXPECT_NE(ui_assets.popup_background_tooltip, nullptr);
  // Compares addresses: the toolkit points into the style record itself, so the pointer has to be
  // reset when that record goes.
  EXPECT_EQ(ui_assets.tooltip, &content().font_atom_->tooltip);
  EXPECT_EQ(ui_assets.tooltip_adva_header_user_limit, english.tooltip_adva_header_user_limit);
  EXPECT_EQ(ui_assets.release_generic, content().audio_sample(audio->release_generic_));

  // A key without a text comes back as the key itself.
  EXPECT_EQ(content().locale_dynamic_text("guide.none"), "guide.none");
  // `TearDown()` clears once more, so `clear()` must also work on content that is already empty.
  // The checks after it no longer use the record pointers taken above.
  content().clear();
  EXPECT_EQ(ui_assets.cursor_base, nullptr);
  EXPECT_EQ(ui_assets.tooltip, nullptr);
  EXPECT_TRUE(content().fonts_.fonts_.empty());
  EXPECT_TRUE(content().audio_samples_.empty());
  EXPECT_EQ(content().font_atom_, nullptr);
  EXPECT_EQ(content().audio_atom_, nullptr);
}

TEST_F(Catalogue_Start_Up, a_second_language_falls_back_to_english) {
  fs::copy_file(std::string(VM_TEST_DATA_DIR) + "/catalogues/fixtures/locale/french.lua", data_ + "locale/french.lua");
  v_lang.value_ = "french";
  ASSERT_TRUE(content().init());
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(content().languages_, (std::vector<std::string>{"english", "french"}));
  ASSERT_NE(content().locale_, nullptr);
  ASSERT_NE(content().default_locale_, nullptr);
  const A_Locale& french = *content().locale_;
  const A_Locale& english = *content().default_locale_;
  EXPECT_EQ(french.name(), "::french");
  EXPECT_EQ(english.name(), "::english");
  EXPECT_EQ(french.hero_stopped, "Arrêté");
  EXPECT_EQ(french.hero_no_employees, english.hero_no_employees);
  EXPECT_EQ(french.format_int(12345), "12 345");
  // Of 499 texts the fixture supplies 7, so 492 fall back to English; the dynamic keys the French
  // file lacks are added to those.
  EXPECT_EQ(content().missing_locale_keys_.size(), 499u - 7u + dynamic_keys().size());
  EXPECT_EQ(content().locale_dynamic_text("guide.welcome"), "Bienvenue");
  // Labels belong to the current language only.
  EXPECT_EQ(french.status_labels_[1].full, "Arrêté");
  for (const auto& label : english.status_labels_) EXPECT_TRUE(label.full.empty());
}

// The set of missing keys must be the same in both rounds; the verbose setting decides only
// whether they are written to the log.
TEST_F(Catalogue_Start_Up, missing_texts_are_listed_when_asked_for) {
  for (int verbose : {0, 1}) {
    SCOPED_TRACE(verbose);
    write_language("german", {"month_3", "hero_stopped", "diag_no"});
    v_lang.value_ = "german";
    v_locale_verbose.int_value_ = verbose;
    disk_.console_.clear();
    ASSERT_TRUE(content().init());
    std::set<std::string> missing = dynamic_keys();
    missing.insert({"diag_no", "hero_stopped", "month_3"});
    EXPECT_EQ(content().missing_locale_keys_, missing);
    EXPECT_EQ(content().locale_->hero_stopped, content().default_locale_->hero_stopped);

    // Type and text are joined into one string, so a single comparison checks both, and the order
    // of lines of different types as well.
    std::vector<std::string> all;
    for (const auto& e : disk_.console_.console().logs()) all.push_back(std::to_string(e.type) + "|" + e.text);
    const std::string header = "2|[Game_Data::init] Missing localization for general strings, atom: german:";
    auto it = std::find(all.begin(), all.end(), header);
    if (verbose == 0) {
      EXPECT_EQ(it, all.end());
    } else {
      ASSERT_NE(it, all.end());
      // One error line per key, in key order, then an empty line.
      std::vector<std::string> expected;
      for (const std::string& key : missing) expected.push_back("2|" + key);
      expected.push_back("0|");
      // The header and the expected lines must all fit before the end of the log, otherwise the
      // slice taken below would run past it.
      ASSERT_GE(all.end() - it, static_cast<long>(expected.size()) + 1);
      EXPECT_EQ(std::vector<std::string>(it + 1, it + 1 + static_cast<long>(expected.size())), expected);
    }
    TearDown();
    SetUp();
  }
}

// First an unknown language, which leaves English as the current one, then no language file at
// all, where a built-in record takes over. Start-up succeeds both times.
TEST_F(Catalogue_Start_Up, language_choice_without_the_chosen_file_or_without_any_file) {
  v_lang.value_ = "klingon";
  ASSERT_TRUE(content().init());
  ASSERT_NE(content().locale_, nullptr);
  EXPECT_EQ(content().locale_->name(), "::english");
  EXPECT_EQ(content().default_locale_, nullptr);
  TearDown();
  SetUp();

  fs::remove(data_ + "locale/english.lua");
  ASSERT_TRUE(content().init());
  EXPECT_TRUE(content().languages_.empty());
  ASSERT_NE(content().locale_, nullptr);
  EXPECT_EQ(content().locale_->name(), "_empty_locale");
  EXPECT_EQ(content().default_locale_, nullptr);
  EXPECT_EQ(content().locale_->diag_yes, "@diag_yes");
  EXPECT_EQ(content().missing_locale_keys_.size(), 499u + dynamic_keys().size());
  EXPECT_NE(content().font_atom_, nullptr);
}

TEST_F(Catalogue_Start_Up, style_file_named_by_the_language) {
  std::string big = installed_text("ui/def/fonts.lua");
  // The 7 is the length of "::fonts". The search resumes at the replaced spot, and the loop still
  // ends because "::big_fonts" does not contain "::fonts".
  for (size_t at = big.find("::fonts"); at != std::string::npos; at = big.find("::fonts", at))
    big.replace(at, 7, "::big_fonts");
  put_file(data_ + "ui/def/big.lua", big);
  struct Case {
    const char* name;
    const char* record;
    bool complaint;
  };
  // Only a plain name of an existing file is accepted. "../def/big.lua" leads to the same file as
  // the first case, yet it is refused with a complaint; an empty name selects the default
  // silently.
  const Case cases[] = {
      {"big.lua", "::big_fonts", false},
      {"nowhere.lua", "::fonts", true},
      {"../def/big.lua", "::fonts", true},
      {"", "::fonts", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_language("custom", {}, std::string("  font_def_override = '") + c.name + "',\n");
    v_lang.value_ = "custom";
    disk_.console_.clear();
    ASSERT_TRUE(content().init());
    ASSERT_NE(content().font_atom_, nullptr);
    EXPECT_EQ(content().font_atom_->name(), c.record);
    const std::string line = std::string("[Game_Data::init] Font def override '../../data/ui/def/") + c.name +
                             "' does not exists. Using the default one...";
    EXPECT_EQ(errors(), c.complaint ? std::vector<std::string>{line} : std::vector<std::string>{});
    TearDown();
    SetUp();
  }
}

TEST_F(Catalogue_Start_Up, a_broken_style_file_fails_start_up_without_touching_a_missing_font) {
  struct Case {
    const char* what;
    std::string text;
    std::string first_error;
  };
  const std::string generated = installed_text("ui/def/fonts.lua");
  // Two cases append an assignment to the generated file, which runs after the record is built and
  // so spoils exactly one property. The middle one does not parse at all.
  const Case cases[] = {
      {"missing style", generated + "atom_data['::fonts'].card_activity = nil\n",
       "Missing compulsory property [card_activity] in the atom [::fonts]."},
      {"not Lua", "atom_data = {", "LUA error: "},
      {"missing font file", generated + "atom_data['::fonts'].hud_top_goods[1] = 'None.ttf'\n",
       "[Z_Font::load] Cannot load font [../../data/ui/fonts/None.ttf]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_file(data_ + "ui/def/fonts.lua", c.text);
    disk_.console_.clear();
    EXPECT_FALSE(content().init());
    const auto errs = errors();
    ASSERT_FALSE(errs.empty());
    // Only the start of the first error is compared, since the rest of a Lua message depends on
    // the interpreter.
    EXPECT_EQ(errs[0].rfind(c.first_error, 0), 0u) << errs[0];
    EXPECT_EQ(content().font_atom_, nullptr);
    // The later files were still read and the link pass still ran, but nothing was kept.
    EXPECT_EQ(content().audio_atom_, nullptr);
    EXPECT_EQ(audio_handovers_, 0);
    EXPECT_EQ(content().audio_samples_.size(), 9u);
    ASSERT_NE(content().locale_, nullptr);
    EXPECT_TRUE(content().locale_->linked_);
    // Labels are measured in the card style, so without a style record they are not filled in.
    for (const auto& label : content().locale_->status_labels_) EXPECT_TRUE(label.full.empty());
    TearDown();
    SetUp();
  }
}

// Unlike a broken style file, this costs only the sound record: styles and measured labels are
// still in place although `init()` returns false.
TEST_F(Catalogue_Start_Up, a_broken_sound_file_fails_start_up) {
  put_file(data_ + "audio/def/audio.lua",
           installed_text("audio/def/audio.lua") + "atom_data['::audio'].victory = { 'x' }\n");
  EXPECT_FALSE(content().init());
  EXPECT_EQ(errors(), (std::vector<std::string>{"Wrong format of property [victory] in the atom [::audio].",
                                                "Cannot load atom [::audio]."}));
  EXPECT_EQ(content().audio_atom_, nullptr);
  EXPECT_EQ(audio_handovers_, 0);
  EXPECT_NE(content().font_atom_, nullptr);
  EXPECT_FALSE(content().locale_->status_labels_[0].full.empty());
}
