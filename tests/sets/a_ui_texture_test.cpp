// The interface-image record: the generated definition file loads whole; each kind of image
// follows its rule (flat pictures shared by file, zoom pictures and animations registered, paths
// tested and kept) and each failure gives its report and ends the load.
#include "catalogues/a_ui_texture.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "sets/game_data.h"
#include "data/z_def_files.h"
#include "core/z_var.h"
#include "support/log_capture.h"
#include "support/test_home.h"

using namespace catalogue;

namespace {
const std::string record_name = "::ui_textures";
const std::string sources = Game_Data::ui_sources_folder;

// A picture of one colour.
void write_picture(const std::string& path, int w, int h) {
  // The bitmap flags are a setting that outlives this call. They are switched to memory bitmaps,
  // which need no display, and put back straight after creation so that pictures loaded later are
  // not affected.
  const int flags = al_get_new_bitmap_flags();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* bmp = al_create_bitmap(w, h);
  al_set_new_bitmap_flags(flags);
  // A failed ASSERT leaves only this helper, not the test that called it; the test would go on
  // without the picture.
  ASSERT_NE(bmp, nullptr);
  ASSERT_TRUE(al_save_bitmap(path.c_str(), bmp));
  al_destroy_bitmap(bmp);
}

std::string error_line(const std::string& text) { return "2|" + text; }
}  // namespace

class Ui_Texture_Record : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
    v_ui_scale.set("1.0");
    dir_ = vm_test::make_temp_dir("ui_textures") + "/";
    // The definition is kept as text, and each load works on a changed copy of it. The path is
    // relative, so the tests have to run from the folder it is relative to.
    generated_ = vm_test::read_file(A_Ui_Texture::definition_file);
    ASSERT_FALSE(generated_.empty()) << "the content tool writes " << A_Ui_Texture::definition_file;
  }
  void TearDown() override { data_.clear(); }

  // Loads the generated definition with some properties changed afterwards (Lua assignments to
  // the record's table; nil removes one).
  bool load(const std::string& changes = "") {
    // A test may load several times, so a counter gives each copy its own file name.
    const std::string path = dir_ + "textures_" + std::to_string(++files_) + ".lua";
    // The changes run after the complete definition, so an assignment replaces the generated value
    // and the other properties stay valid.
    vm_test::write_file(path, generated_ + "\nlocal t = atom_data['" + record_name + "']\n" + changes);
    return data_.atom_system_.load_atom<A_Ui_Texture>(path);
  }
  // Null when the last load failed, because a record that fails is not kept.
  A_Ui_Texture* record() { return static_cast<A_Ui_Texture*>(data_.atom_system_.find_atom(record_name)); }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    // Keeps only the error lines, in the order they were written; information and warnings are
    // dropped.
    for (const auto& line : log_.lines())
      if (line.rfind("2|", 0) == 0) out.push_back(line);
    return out;
  }
  // A file name that reaches a picture of the temporary folder from the sources folder.
  std::string from_sources(const std::string& file) const {
    // Picture names are taken relative to the sources folder, so the way to the temporary folder
    // climbs out of it with ".." parts. The sources folder is made canonical first, since ".."
    // after a symbolic link would climb from the link's target.
    return std::filesystem::relative(dir_, std::filesystem::canonical(sources)).string() + "/" + file;
  }

  // Declared before data_ and so destroyed after it, which means lines written while the game data
  // is destroyed are still captured.
  vm_test::Log_Capture log_;
  Game_Data data_;
  std::string dir_;
  std::string generated_;
  int files_ = 0;
};

TEST_F(Ui_Texture_Record, a_new_record_holds_nothing) {
  // Constructed but never loaded, so what is checked here is the members' own starting values.
  A_Ui_Texture fresh(&data_.atom_system_, record_name, AT_ui_texture);
  int ids = 0, paths = 0, lists = 0;
  // The visitor gets members of three types: a number is the id of a picture or an animation, a
  // string is a path, and the rest are lists of paths. The type is chosen at compile time, as each
  // branch compiles only for its own type.
  fresh.for_each_image([&](int, auto& member) {
    using T = std::decay_t<decltype(member)>;
    if constexpr (std::is_same_v<T, int32_t>) {
      EXPECT_EQ(member, 0);
      ++ids;
    } else if constexpr (std::is_same_v<T, std::string>) {
      EXPECT_TRUE(member.empty());
      ++paths;
    } else {
      EXPECT_TRUE(member.empty());
      ++lists;
    }
  });
  // 871 flat pictures, 12 zoom pictures and 22 animations make 905 ids. With 59 paths and 5 lists
  // that is 969, the number of images the full load visits.
  EXPECT_EQ(ids, 871 + 12 + 22);
  EXPECT_EQ(paths, 59);
  EXPECT_EQ(lists, 5);
  EXPECT_TRUE(fresh.flat_texture_ids_.empty());
}

TEST_F(Ui_Texture_Record, the_generated_definition_loads_every_image) {
  ASSERT_TRUE(load());
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
  A_Ui_Texture* ui = record();
  ASSERT_NE(ui, nullptr);

  int images = 0;
  size_t flat_frames = 0, zoom_frames = 0;
  ui->for_each_image([&](int row, auto& member) {
    ++images;
    // The visitor's row number indexes the table of keys and kinds, so the order in which members
    // are visited must match the order of the table.
    const Ui_Texture_Row& r = ui_texture_rows[static_cast<size_t>(row)];
    using T = std::decay_t<decltype(member)>;
    if constexpr (std::is_same_v<T, int32_t>) {
      EXPECT_TRUE(not_nil(member)) << r.key;
      if (r.kind == Ui_Texture_Kind::masque) {
        const Ui_Masque& m = data_.table_record(member);
        EXPECT_EQ(m.zoom, r.zoom_frames) << r.key;
        // Only some animations have a fixed number of frames. A nil count in the table means that
        // any number is accepted, so there is nothing to compare.
        if (not_nil(r.count)) {
          EXPECT_EQ(m.count, r.count) << r.key;
        }
        (m.zoom ? zoom_frames : flat_frames) += static_cast<size_t>(m.count);
      }
    } else if constexpr (std::is_same_v<T, std::string>) {
      // Searching backwards from position 0 can match only at the start, so this tests that the
      // path begins with the sources folder.
      EXPECT_EQ(member.rfind(sources, 0), 0u) << r.key;
    } else {
      EXPECT_EQ(member.size(), static_cast<size_t>(r.count)) << r.key;
      for (const auto& path : member) EXPECT_EQ(path.rfind(sources, 0), 0u) << r.key;
    }
  });
  EXPECT_EQ(images, 969);
  // Every flat picture is registered once per file, every zoom picture and frame once per use.
  EXPECT_EQ(data_.flat_meta_.size(), ui->flat_texture_ids_.size() + flat_frames);
  // The 12 single zoom pictures plus all zoom frames, with no sharing between them even where
  // files repeat.
  EXPECT_EQ(data_.zoom_meta_.size(), 12u + zoom_frames);
  EXPECT_EQ(data_.ui_masques_.size(), 22u);
  EXPECT_EQ(data_.zoom_meta_[static_cast<size_t>(ui->range_serv_path)].name, sources + "range_serv_path.png");
  EXPECT_EQ(ui->info_gray, sources + "info_gray.png");
  // The list counts from 0 and the files from 1, so entry 10 is the eleventh and last marker.
  EXPECT_EQ(ui->info_red[10], sources + "info_red_11.png");
  EXPECT_TRUE(ui->unread_keys_.empty());
}

TEST_F(Ui_Texture_Record, start_up_step_keeps_the_record) {
  // The content makes the class known to the loaders for its type id.
  EXPECT_EQ(atom_factory(AT_ui_texture), &make_atom<A_Ui_Texture>);
  EXPECT_TRUE(data_.load_ui_textures(true));
  ASSERT_NE(data_.ui_texture_atom_, nullptr);
  EXPECT_EQ(data_.ui_texture_atom_->name(), record_name);
  EXPECT_EQ(data_.info_marker_paths().ghost, sources + "info_ghost.png");

  // After an earlier failed step the record loads but is not kept.
  data_.ui_texture_atom_ = nullptr;
  data_.atom_system_.clear();
  EXPECT_TRUE(data_.load_ui_textures(false));
  EXPECT_EQ(data_.ui_texture_atom_, nullptr);
}

TEST_F(Ui_Texture_Record, flat_pictures_are_shared_by_file_zoom_pictures_are_not) {
  ASSERT_TRUE(
      load("t.cursor_remove = 'cursor_base.png'\n"
           "t.range_carav_path = 'range_serv_path.png'\n"
           "t.popup_close = './cursor_base.png'\n"));
  A_Ui_Texture* ui = record();
  ASSERT_NE(ui, nullptr);
  // Ids are compared, not pictures: the second use of a flat file gets the id of the first, while
  // the same zoom file used twice is registered twice.
  EXPECT_EQ(ui->cursor_remove, ui->cursor_base);
  EXPECT_NE(ui->range_carav_path, ui->range_serv_path);
  EXPECT_EQ(data_.zoom_meta_[static_cast<size_t>(ui->range_carav_path)].name, sources + "range_serv_path.png");
  // The same file written another way is another file.
  EXPECT_NE(ui->popup_close, ui->cursor_base);
  // The sharing table is keyed by the file name exactly as the definition writes it, without the
  // sources folder. That is why "./cursor_base.png" gets an id of its own.
  EXPECT_EQ(ui->flat_texture_ids_.at("cursor_base.png"), ui->cursor_base);
}

TEST_F(Ui_Texture_Record, each_kind_reports_its_failure) {
  // The sizes differ by one pixel in width, enough for the two frames not to fit in one animation.
  write_picture(dir_ + "odd_1.png", 40, 40);
  write_picture(dir_ + "odd_2.png", 41, 40);
  const std::string odd = from_sources("odd_#.png");
  const std::string load_failed = error_line("Cannot load atom [" + record_name + "].");
  auto in_atom = [](const std::string& text) { return error_line(text + " in the atom [" + record_name + "]."); };
  // An unreadable picture gives two lines before the record's own: one from the texture that
  // failed to load and one from the game data that asked for it. The meta argument is the start of
  // the second line and differs by kind of image.
  auto cannot_read = [&](const std::string& path, const char* meta) {
    return std::vector<std::string>{error_line("[Z_Texture::preload] Cannot load texture [" + path + "]"),
                                    error_line(std::string(meta) + path + "]")};
  };
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* what;
    std::string changes;
    std::vector<std::string> errors;
  };
  // Each case changes one valid definition and lists the errors in the order they are written. The
  // load ends at the first bad property, so with two keys missing only one is reported. Sizes are
  // checked before files: 12 markers fail on the count, and the unreadable twelfth is never
  // opened. In animations # stands for the frame number counted from 1, so a count of 5 asks for
  // alert_path_5.png.
  const Case cases[] = {
      {"the first key missing", "t.intro_logo = nil", {in_atom("Missing compulsory property [intro_logo]")}},
      {"a path list missing", "t.info_blue = nil", {in_atom("Missing compulsory property [info_blue]")}},
      {"both of two keys missing: the first in load order is reported",
       "t.adva_requests_header = nil\nt.adva_switch_bg = nil",
       {in_atom("Missing compulsory property [adva_switch_bg]")}},
      {"a flat texture of the wrong form", "t.beta_label = {}", {in_atom("Wrong format of property [beta_label]")}},
      {"a flat texture that cannot be read", "t.beta_label = 'nope.png'",
       join(cannot_read(sources + "nope.png", "[Game_Data::meta_flat_texture] Cannot meta texture: ["),
            {in_atom("Cannot create flat texture [" + sources + "nope.png]")})},
      {"a zoom texture that cannot be read", "t.range_serv_path = 'nope.png'",
       join(cannot_read(sources + "nope.png", "[Game_Data::meta_zoom_texture] Cannot meta texture: ["),
            {in_atom("Cannot create zoom texture [" + sources + "nope.png]")})},
      {"a zoom texture named like a region",
       "t.range_serv_path = 'range__R__0,1,1,2,2.png'",
       {in_atom("Wrong range of property [range_serv_path]")}},
      {"a path that cannot be read", "t.main_logo = 'nope.png'",
       join(cannot_read(sources + "nope.png", "[Game_Data::test_texture] Cannot preload texture: ["),
            {in_atom("Cannot create flat texture [" + sources + "nope.png]")})},
      {"a list entry that cannot be read", "t.range_trans_corners[3] = 'nope.png'",
       join(cannot_read(sources + "nope.png", "[Game_Data::test_texture] Cannot preload texture: ["),
            {in_atom("Cannot create flat texture [" + sources + "nope.png]")})},
      {"a list of 10 markers", "t.info_red[11] = nil", {in_atom("Wrong format of property [info_red]")}},
      {"a list of 12 markers, not tested",
       "t.info_red[12] = 'nope.png'",
       {in_atom("Wrong format of property [info_red]")}},
      {"three corners", "t.range_trans_corners[4] = nil", {in_atom("Wrong format of property [range_trans_corners]")}},
      {"an animation with 7 of its 8 frames",
       "t.range_serv_range = { 'range_serv_range_#.png', 7 }",
       {in_atom("Wrong format of property [range_serv_range]")}},
      {"an animation of frame 0 only",
       "t.alert_employees = { 'alert_employees_#.png', 0 }",
       {in_atom("Wrong format of property [alert_employees]")}},
      {"an animation without # over two frames",
       "t.alert_imex = { 'alert_imex_1.png', 2 }",
       {in_atom("Texture [alert_imex] does not contain replace characted '#'"),
        in_atom("Cannot create UI masque [alert_imex]")}},
      {"an animation with a missing frame", "t.alert_path = { 'alert_path_#.png', 5 }",
       join(cannot_read(sources + "alert_path_5.png", "[Game_Data::meta_zoom_texture] Cannot meta texture: ["),
            {in_atom("Cannot create zoom texture [" + sources + "alert_path_5.png]"),
             in_atom("Cannot create UI masque [alert_path]")})},
      {"an animation of two sizes",
       "t.alert_stopped = { '" + odd + "', 2 }",
       {error_line("Masque [alert_stopped] in the atom [" + record_name + "] contains textures with different sizes."),
        in_atom("Cannot create UI masque [alert_stopped]")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log collects across loads, so without this the errors of earlier cases would be compared
    // again.
    log_.clear();
    EXPECT_FALSE(load(c.changes));
    EXPECT_EQ(record(), nullptr);
    std::vector<std::string> expected = c.errors;
    // Whatever the cause, the atom system adds this line last, after the reports of the record
    // itself.
    expected.push_back(load_failed);
    EXPECT_EQ(errors(), expected);
    // The atom system remembers that a load failed; this is reset so that the next case starts
    // without that mark.
    data_.atom_system_.clear_load_errors();
  }
}

TEST_F(Ui_Texture_Record, a_failure_stops_before_any_later_image) {
  // intro_logo comes first in load order, so the load ends before a single picture has been
  // registered. A later key would leave the pictures loaded ahead of it in these lists.
  ASSERT_FALSE(load("t.intro_logo = nil"));
  EXPECT_TRUE(data_.flat_meta_.empty());
  EXPECT_TRUE(data_.zoom_meta_.empty());

  // Animations that accept any number of frames load with seven.
  log_.clear();
  // Seven frames are refused for range_serv_range, which needs 8, but accepted here because
  // alert_employees has no fixed count. The frames come from the other animation's files, as a
  // property may name any picture.
  ASSERT_TRUE(load("t.alert_employees = { 'range_serv_range_#.png', 7 }"));
  EXPECT_EQ(data_.table_record(record()->alert_employees).count, 7);
}

TEST_F(Ui_Texture_Record, unknown_keys_are_warned_about_after_linking) {
  ASSERT_TRUE(load("t.zz_unused = 'x.png'\nt.__comment = 'kept quiet'"));
  // Both keys are recorded as unread, __comment too; it is left out only when the warnings are
  // written.
  EXPECT_EQ(record()->unread_keys_.size(), 2u);
  log_.clear();
  // Linking still succeeds: an unknown key is worth a warning at level 1 but does not make the
  // record unusable.
  EXPECT_TRUE(data_.atom_system_.link_atoms());
  EXPECT_EQ(log_.lines(),
            (std::vector<std::string>{"1|[Z_Atom::post_link] Unknwon member [zz_unused] defined in atom [" +
                                      record_name + "]."}));
}
