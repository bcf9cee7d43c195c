// The content singleton: start-up with the installed files, the content-set list and its layering,
// progress, the built-in terrain records, the fallback without broken mods, the per-scene unload
// and the shut-down clearing.
#include "sets/game_data.h"

#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "sets/mod_manager.h"
#include "defs/a_goods_all.h"
#include "defs/a_grid.h"
#include "defs/a_resident.h"
#include "defs/a_surface.h"
#include "mod_test_support.h"

using namespace mod_test;

namespace {
void reset_set_variables() {
  v_walker_size.value_ = "small";
  v_no_grid.value_ = "0";
  v_no_grid.int_value_ = 0;
  v_no_carpet.value_ = "0";
  v_no_carpet.int_value_ = 0;
}

// A record of a mod that needs no picture and names no other record: prestige weights.
std::string plain_record(const std::string& name) {
  return "atom '" + name +
         "' { monuments_atoms = {}, monuments_atoms_weights = {}, population_atoms = {}, "
         "population_atoms_weights = {}, revenue_weight = 0, ui_bound = 1 }\n";
}
}  // namespace

class Game_Data_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_set_variables();
    init_text_addons();
    // Start-up builds the interface pictures into atlas pages (memory bitmaps without a display).
    ASSERT_TRUE(al_init_image_addon());
    ASSERT_TRUE(al_init_primitives_addon());
    owner().mod_manager_ = std::make_unique<Mod_Manager>();
    owner().game_data_ = std::make_unique<Game_Data>();
    owner().game_data_->mod_manager_ = owner().mod_manager_.get();
    data().loading_progress_ = [this](float p) { progress_.push_back(p); };
    data().set_menu_notice_ = [this](int n) { notice_ = n; };
  }
  void TearDown() override {
    owner().game_data_->clear();
    owner().game_data_.reset();
    owner().mod_manager_.reset();
    reset_set_variables();
  }

  mod_test::Content_Owner& owner() { return owner_; }
  Game_Data& data() { return *owner().game_data_; }
  Mod_Manager& mods() { return *owner().mod_manager_; }
  std::vector<std::string> lines() { return disk_.console_.lines(); }
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const auto& e : disk_.console_.console().logs())
      if (e.type == 2) out.push_back(e.text);
    return out;
  }
  // The position of a line in the log, or -1.
  int line_index(const std::string& text) {
    const auto all = lines();
    auto it = std::find(all.begin(), all.end(), text);
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
  }
  // A user mod holding one definition file.
  std::string mod_with_def(const std::string& name, const std::string& def_file, const std::string& def_text) {
    const std::string folder = disk_.user_mod(name, mod_lua(name));
    put_file(folder + "def/" + def_file, def_text);
    return folder;
  }

  Mods_On_Disk disk_;
  mod_test::Content_Owner owner_;
  std::vector<float> progress_;
  int notice_ = 0;
};

TEST_F(Game_Data_Test, start_up_with_the_installed_files) {
  EXPECT_EQ(Game_Data::instance_, &data());
  EXPECT_TRUE(data().init());
  // Without an audio player the samples stay empty, one line each; nothing else is an error.
  const auto error_lines = errors();
  EXPECT_EQ(error_lines.size(), 9u);
  for (const auto& line : error_lines) EXPECT_NE(line.find("because audio is not initialized."), std::string::npos);
  const int total = line_index("Total non-mode atoms: " + std::to_string(data().atom_count()));
  ASSERT_GE(total, 0);
  EXPECT_EQ(lines()[total + 1], "");
  EXPECT_GT(line_index("Loading mods configurations..."), total);
  EXPECT_EQ(data().atom_system_.cut_mark_, data().atom_count());
  EXPECT_EQ(data().tutorials_.size(), 11u);
  EXPECT_EQ(v_active_mods.value_, ",");
  // A second content singleton is a programming error.
  EXPECT_THROW(Game_Data(), std::runtime_error);
  EXPECT_EQ(Game_Data::instance_, &data());
}

TEST_F(Game_Data_Test, rules_content_of_the_base_set) {
  ASSERT_TRUE(data().init());
  const int start_up = data().atom_count();
  disk_.console_.clear();
  EXPECT_TRUE(data().load_mods());
  EXPECT_FALSE(data().mods_skipped_);
  EXPECT_TRUE(errors().empty());

  // Progress after file k of 62 is (k - 1) / 62: it starts at 0 and never reaches the end.
  ASSERT_EQ(progress_.size(), 62u);
  EXPECT_EQ(progress_.front(), 0.0f);
  EXPECT_EQ(progress_.back(), 61.0f / 62.0f);
  EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));

  // The built-in terrain records.
  ASSERT_NE(data().empty_surface_, nullptr);
  ASSERT_NE(data().red_surface_, nullptr);
  ASSERT_NE(data().red_grid_, nullptr);
  EXPECT_EQ(data().empty_surface_->name(), "__empty_surface");
  EXPECT_EQ(data().red_surface_->name(), "__red_surface");
  EXPECT_EQ(data().red_grid_->name(), "_red_grid");
  EXPECT_TRUE(data().empty_surface_->linked_ && data().red_surface_->linked_ && data().red_grid_->linked_);
  const ALLEGRO_COLOR black = data().red_surface_->average_color_;
  EXPECT_EQ(black.r + black.g + black.b, 0.0f);
  EXPECT_EQ(black.a, 1.0f);
  // The base set's own records come after the built-in ones.
  EXPECT_GT(data().atom_count(), start_up + 3);
  EXPECT_NE(data().atom_system_.find_atom("base::goods.wheat"), nullptr);
  // The built-in surfaces show generated one-tile pictures, registered first.
  ASSERT_GT(data().mode_zoom_meta_.size(), 2u);
  EXPECT_EQ(data().mode_zoom_meta_[0].size, Z_Point(104, 52));
  EXPECT_EQ(data().empty_surface_->mode_zoom_ranges_, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));
  const Mode_Masque& pink = data().masques_[static_cast<size_t>(data().empty_surface_->masque_)];
  EXPECT_EQ(pink.vars, std::vector<int>{0});
  EXPECT_EQ(pink.size, Z_Point(104, 52));
  EXPECT_EQ(pink.variant_count, 1);
  EXPECT_EQ(pink.last, 0);
  EXPECT_EQ(data().masque_vars_[1].first, 1);
  EXPECT_EQ(data().masque_vars_[1].offset, Z_Point(-1, -1));
  // The start-up tables are built: every interface picture has its texture.
  ASSERT_NE(data().ui_texture_atom_, nullptr);
  EXPECT_EQ(std::count(data().flat_textures_.begin(), data().flat_textures_.end(), nullptr), 0);
  EXPECT_EQ(std::count(data().zoom_textures_.begin(), data().zoom_textures_.end(), nullptr), 0);

  // Every fixed set has a folder, whether or not it was loaded.
  EXPECT_EQ(data().loaded_set_names(),
            (std::vector<std::string>{"base", "base_nocarpet", "base_nogrid", "base_walker66"}));
  EXPECT_EQ(data().mode_path("base"), "../../data/mods/base/");
  EXPECT_THROW(data().mode_path("nowhere"), std::runtime_error);

  const int stats = line_index("Textures stats");
  ASSERT_GE(stats, 0);
  EXPECT_EQ(lines()[stats + 1], "Total flat textures count: " + std::to_string(data().flat_textures_.size()));
  EXPECT_EQ(lines()[stats + 2], "Atlas flat bitmaps count: " + std::to_string(data().flat_atlas_.pages().size()));
  EXPECT_EQ(lines()[stats + 10], "Total mode zoom textures count: " + std::to_string(data().mode_zoom_meta_.size()));
  EXPECT_EQ(lines().back(), "Total atoms: " + std::to_string(data().atom_count()));
}

TEST_F(Game_Data_Test, content_set_list_follows_the_settings) {
  struct Case {
    const char* walker_size;
    int no_grid;
    int no_carpet;
    std::vector<std::string> sets;
  };
  const Case cases[] = {
      {"small", 0, 0, {"base", "base_walker66"}},
      {"big", 0, 0, {"base"}},
      {"Small", 0, 0, {"base"}},
      {"big", 1, 0, {"base", "base_nogrid"}},
      {"small", 1, 1, {"base", "base_walker66", "base_nogrid", "base_nocarpet"}},
      {"big", 0, 1, {"base", "base_nocarpet"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.walker_size);
    v_walker_size.value_ = c.walker_size;
    v_no_grid.int_value_ = c.no_grid;
    v_no_carpet.int_value_ = c.no_carpet;
    EXPECT_EQ(data().mode_list(false), c.sets);
  }
  // The first active mod is the last layer.
  v_walker_size.value_ = "big";
  v_no_grid.int_value_ = 0;
  v_no_carpet.int_value_ = 0;
  for (const char* name : {"a", "b", "c"}) mods().active_mods_.push_back({name, "/x/", mod_type_local, 0, nullptr});
  EXPECT_EQ(data().mode_list(false), (std::vector<std::string>{"base", "c", "b", "a"}));
  EXPECT_EQ(data().mode_list(true), (std::vector<std::string>{"base"}));
}

TEST_F(Game_Data_Test, active_mods_are_layered_last_to_first) {
  for (const char* name : {"a", "b", "c"}) mod_with_def(name, "prestige.lua", plain_record("r"));
  v_active_mods.value_ = ",local:a,local:b,local:c,";
  ASSERT_TRUE(data().init());
  disk_.console_.clear();
  ASSERT_TRUE(data().load_mods());
  EXPECT_TRUE(errors().empty());
  Z_Atom* a = data().atom_system_.find_atom("a::r");
  Z_Atom* b = data().atom_system_.find_atom("b::r");
  Z_Atom* c = data().atom_system_.find_atom("c::r");
  ASSERT_TRUE(a && b && c);
  EXPECT_LT(c->index_, b->index_);
  EXPECT_LT(b->index_, a->index_);
  EXPECT_EQ(data().mode_path("a"), disk_.user_mods_ + "a/");
  EXPECT_EQ(data().loaded_set_names(),
            (std::vector<std::string>{"a", "b", "base", "base_nocarpet", "base_nogrid", "base_walker66", "c"}));
}

TEST_F(Game_Data_Test, broken_mods_are_skipped_and_the_content_reloaded) {
  mod_with_def("good", "prestige.lua", plain_record("r"));
  mod_with_def("broken", "city.lua", "atom 'm' {\n");
  v_active_mods.value_ = ",local:broken,local:good,";
  ASSERT_TRUE(data().init());
  const int start_up = data().atom_count();
  disk_.console_.clear();
  EXPECT_TRUE(data().load_mods());

  const auto errs = errors();
  // The broken file stops every set's copy of it, so the base records that link to its records
  // report that too before the retry.
  ASSERT_GE(errs.size(), 5u) << ::testing::PrintToString(errs);
  EXPECT_EQ(errs[0].rfind("LUA error: ", 0), 0u) << errs[0];
  for (size_t i = 1; i + 4 < errs.size(); ++i) EXPECT_EQ(errs[i].rfind("Cannot link ", 0), 0u) << errs[i];
  EXPECT_EQ(std::vector<std::string>(errs.end() - 4, errs.end()),
            (std::vector<std::string>{"", "--------", "--- Active mods contains errors. Skipping mods.", "--------"}));

  EXPECT_TRUE(data().mods_skipped_);
  EXPECT_EQ(notice_, 2);
  EXPECT_FALSE(data().atom_system_.has_load_errors());
  // Nothing of either mod survives, and the built-in records are there once more.
  EXPECT_EQ(data().atom_system_.find_atom("good::r"), nullptr);
  const auto& atoms = data().atom_system_.atoms_;
  for (size_t i = static_cast<size_t>(start_up); i < atoms.size(); ++i) {
    const std::string& name = atoms[i]->name();
    EXPECT_TRUE(name.rfind("base", 0) == 0 || name.rfind("_", 0) == 0) << name;
  }
  EXPECT_NE(data().atom_system_.find_atom("base::goods.wheat"), nullptr);
  ASSERT_NE(data().empty_surface_, nullptr);
  EXPECT_EQ(data().atom_system_.find_atom("__empty_surface"), data().empty_surface_);
  // The retry starts the mode tables afresh: the built-in tiles get ids 0 and 1 again.
  ASSERT_GT(data().mode_zoom_meta_.size(), 2u);
  EXPECT_EQ(data().mode_zoom_meta_[0].name, "_Z_SUR,pink");
  EXPECT_EQ(data().mode_zoom_meta_[1].name, "_Z_SUR,red");
  EXPECT_GT(data().masques_.size(), 2u);
  EXPECT_EQ(data().empty_surface_->masque_, 0);
  EXPECT_EQ(data().red_surface_->masque_, 1);
  EXPECT_EQ(data().red_surface_->mode_zoom_ranges_, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
  const auto sets = data().loaded_set_names();
  EXPECT_EQ(std::count(sets.begin(), sets.end(), "good") + std::count(sets.begin(), sets.end(), "broken"), 0);
  // Both attempts reported their progress.
  EXPECT_EQ(progress_.size(), 124u);
  EXPECT_EQ(lines().back(), "Total atoms: " + std::to_string(data().atom_count()));
}

TEST_F(Game_Data_Test, a_definition_error_in_a_mod_also_skips_the_mods) {
  // Two definition files of one mod name the same record.
  mod_with_def("twice", "prestige.lua", plain_record("x"));
  put_file(disk_.user_mods_ + "twice/def/description_epilogue.lua", "atom 'x' {}\n");
  v_active_mods.value_ = ",local:twice,";
  ASSERT_TRUE(data().init());
  disk_.console_.clear();
  EXPECT_TRUE(data().load_mods());
  EXPECT_TRUE(data().mods_skipped_);
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "Cannot load atom [twice::x], because there is already loaded atom with the same name.", "",
                          "--------", "--- Active mods contains errors. Skipping mods.", "--------"}));
  EXPECT_EQ(data().atom_system_.find_atom("twice::x"), nullptr);
}

TEST_F(Game_Data_Test, unload_mode_drops_the_active_tables) {
  mod_with_def("m", "goods_goods.lua", "");
  v_active_mods.value_ = ",local:m,";
  ASSERT_TRUE(data().init());
  ASSERT_TRUE(data().load_mods());
  // Records with their class defaults stand for a loaded goods and resident kind.
  ASSERT_TRUE(data().atom_system_.add_atom<A_Goods>("m::wheat"));
  ASSERT_TRUE(data().atom_system_.add_atom<A_Resident>("m::people"));
  auto* wheat = atom_cast<A_Goods_All>(data().atom_system_.find_atom("m::wheat"));
  auto* people = atom_cast<A_Resident>(data().atom_system_.find_atom("m::people"));
  ASSERT_TRUE(wheat && people);
  wheat->goods_id_ = 0;
  data().all_goods_.push_back(wheat);
  data().goods_only_count_ = 1;
  people->resident_id_ = 0;
  data().all_residents_.push_back(people);
  data().atom_system_.set_active_atoms({wheat, people});
  data().atom_system_.index_active_atoms();

  data().unload_mode();
  EXPECT_EQ(wheat->id(), -1);
  EXPECT_EQ(people->id(), -1);
  EXPECT_TRUE(data().all_goods_.empty());
  EXPECT_TRUE(data().all_residents_.empty());
  EXPECT_EQ(data().goods_only_count_, 0);
  EXPECT_TRUE(data().atom_system_.active_atoms_.empty());
  EXPECT_EQ(data().atom_system_.find_active_atom("m::wheat"), nullptr);
}

TEST_F(Game_Data_Test, console_hooks_and_shut_down) {
  ASSERT_TRUE(data().init());
  const int start_up = data().atom_count();
  ASSERT_TRUE(data().load_mods());
  EXPECT_EQ(var_hooks.registry_atom_count(), data().atom_count());
  EXPECT_GT(data().atom_count(), start_up + 3);
  // Without pages the dump writes no file into the working folder, only its two lines.
  data().release_start_up_media();
  disk_.console_.clear();
  ASSERT_TRUE(var_hooks.print_atlases);
  var_hooks.print_atlases();
  EXPECT_EQ(lines(), (std::vector<std::string>{"Printing atlases...", "Atlases printed."}));

  data().clear();
  EXPECT_EQ(data().atom_count(), 0);
  EXPECT_EQ(data().empty_surface_, nullptr);
  EXPECT_EQ(data().red_grid_, nullptr);
  EXPECT_EQ(data().locale_, nullptr);

  owner().game_data_.reset();
  EXPECT_EQ(Game_Data::instance_, nullptr);
  EXPECT_FALSE(var_hooks.print_atlases);
  owner().game_data_ = std::make_unique<Game_Data>();  // TearDown clears it
}
