// The content singleton's life: start-up content, the content-set load with its fallback without
// mods, the per-scene unload, and the statistics. The steps of the texture registry and of the
// catalogue records live in their own files (game_data_textures, game_data_generated,
// game_data_catalogues); the order of start-up is kept here.
#include "sets/game_data.h"

#include <algorithm>

#include "catalogues/a_ui_texture.h"
#include "sets/mod_manager.h"
#include "data/z_def_files.h"
#include "defs/a_goods_all.h"
#include "defs/a_grid.h"
#include "defs/a_guide.h"
#include "defs/a_mn.h"
#include "defs/a_resident.h"
#include "defs/a_surface.h"
#include "defs/a_tutorial.h"
#include "defs/definition_classes.h"
#include "media/z_item.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_var.h"

Game_Data* Game_Data::instance_ = nullptr;

size_t Game_Data::goods_count() {
  return instance_ ? static_cast<size_t>(std::max(0, instance_->goods_only_count_)) : 0;
}
size_t Game_Data::all_goods_count() { return instance_ ? instance_->all_goods_.size() : 0; }
size_t Game_Data::resident_count() { return instance_ ? instance_->all_residents_.size() : 0; }

namespace {
// Every registered record of a class's type or a descendant, in registry order.
template <class T>
std::vector<T*> atoms_of(const Z_Atom_System& system) {
  std::vector<T*> out;
  for (const auto& a : system.atoms_)
    if (a->atom_inherits(T::type_id)) out.push_back(static_cast<T*>(a.get()));
  return out;
}
}  // namespace

Game_Data::Game_Data() {
  Z_ASSERT_AS(!instance_, "! instance_");
  instance_ = this;
  register_definition_classes();
  register_catalogue_classes();
  set_record_host(this);
  set_catalogue_host(this);
  var_hooks.print_atlases = [this] { print_atlases(); };
  var_hooks.registry_atom_count = [this] { return atom_count(); };
  // Interface items find the start-up textures and sprite sizes by id through these.
  texture_lookup.flat = [this](int id) -> const Z_Flat_Texture* {
    return id >= 0 && static_cast<size_t>(id) < flat_textures_.size() ? flat_textures_[static_cast<size_t>(id)].get()
                                                                      : nullptr;
  };
  texture_lookup.zoom = [this](int id) -> const Z_Texture* {
    return id >= 0 && static_cast<size_t>(id) < zoom_textures_.size() ? zoom_textures_[static_cast<size_t>(id)].get()
                                                                      : nullptr;
  };
  texture_lookup.mode_zoom_size = [this](int id) { return mode_zoom_meta(id); };
  texture_lookup.masque = [this](int index) -> const Mode_Masque* {
    return index >= 0 && static_cast<size_t>(index) < masques_.size() ? &masques_[static_cast<size_t>(index)] : nullptr;
  };
  texture_lookup.masque_var = [this](int index) -> Z_Masque_Var* {
    return index >= 0 && static_cast<size_t>(index) < masque_vars_.size() ? &masque_vars_[static_cast<size_t>(index)]
                                                                          : nullptr;
  };
}

Game_Data::~Game_Data() {
  // Textures are sub-bitmaps of the atlas pages, which the members below would destroy first.
  release_start_up_media();
  // A destructor must not throw: a wrong instance is reported and left alone.
  if (instance_ != this) {
    report_assertion(Z_CHECK_STR(__FILE__), Z_CHECK_STR(__LINE__), "instance_ == this");
    return;
  }
  instance_ = nullptr;
  if (record_host() == this) set_record_host(nullptr);
  if (catalogue_host() == this) set_catalogue_host(nullptr);
  var_hooks.print_atlases = nullptr;
  var_hooks.registry_atom_count = nullptr;
  texture_lookup = {};
  ui_assets = {};
}

Mod_Manager& Game_Data::mod_manager() const {
  Z_ASSERT(mod_manager_);
  return *mod_manager_;
}

// ---- Start-up content ----

bool Game_Data::init() {
  bool result = true;
  result = set_atlas_sides() && result;
  result = find_languages() && result;
  result = load_languages() && result;
  choose_languages();
  result = load_ui_textures(result) && result;
  result = load_fonts(result) && result;
  result = load_audio(result) && result;
  result = load_tutorials() && result;
  result = load_guides() && result;
  log_missing_locale_keys();

  z_message() << "Total non-mode atoms: " << atom_count();
  z_message();

  if (!fill_atlases()) {
    z_error() << "[Game_Data::init] Cannot fill atlases.";
    return false;
  }
  // The toolkit draws and plays its own images, styles, texts and sounds from here on.
  hand_over_ui_assets(*this);
  // Everything loaded so far survives a reload of the content sets.
  atom_system_.set_cut_mark();
  mod_manager().load_mods();
  return result;
}

bool Game_Data::load_tutorials() {
  bool ok = atom_system_.load_file_atoms<A_Tutorial>(tutorial_file);
  tutorials_ = atoms_of<A_Tutorial>(atom_system_);
  return ok;
}

bool Game_Data::load_guides() {
  bool ok = atom_system_.load_file_atoms<A_Guide>(guide_file);
  ok = atom_system_.load_file_atoms<A_Guide_Building>(guide_building_file) && ok;
  ok = link_start_up_atoms() && ok;
  return ok;
}

// Linking runs the language records' post-link too, which collects the missing interface texts.
bool Game_Data::link_start_up_atoms() { return atom_system_.link_atoms(); }

void Game_Data::clear() {
  ui_assets = {};
  locale_ = nullptr;
  default_locale_ = nullptr;
  release_start_up_media();
  ui_texture_atom_ = nullptr;
  fonts_.clear();
  font_atom_ = nullptr;
  audio_samples_.clear();
  audio_atom_ = nullptr;
  // The borrowed lists would dangle once the registry is empty.
  empty_surface_ = nullptr;
  red_surface_ = nullptr;
  red_grid_ = nullptr;
  tutorials_.clear();
  all_goods_.clear();
  all_residents_.clear();
  goods_only_count_ = 0;
  atom_system_.clear();
}

void Game_Data::add_missing_locale_key(const std::string& key) { missing_locale_keys_.insert(key); }

// ---- Content sets ----

Z_Def_Sources Game_Data::def_sources() const {
  Z_Def_Sources sources;
  sources.mode_paths = mode_path_mapping_;
  sources.language = v_lang.value_;
  sources.locale_verbose = v_locale_verbose.int_value_ != 0;
  return sources;
}

const std::string& Game_Data::mode_path(const std::string& set) const {
  auto it = mode_path_mapping_.find(set);
  Z_ASSERT(it != mode_path_mapping_.end());
  return it->second;
}

const std::string* Game_Data::set_folder(const std::string& set) const {
  auto it = mode_path_mapping_.find(set);
  return it == mode_path_mapping_.end() ? nullptr : &it->second;
}

std::vector<std::string> Game_Data::loaded_set_names() const {
  std::vector<std::string> out;
  for (const auto& entry : mode_path_mapping_) out.push_back(entry.first);
  return out;
}

void Game_Data::add_built_in_terrain() {
  atom_system_.add_atom<A_Surface>("__empty_surface");
  atom_system_.add_atom<A_Surface>("__red_surface");
  std::vector<A_Surface*> surfaces = atoms_of<A_Surface>(atom_system_);
  Z_ASSERT(surfaces.size() == 2);

  const Built_In_Masque pink = make_built_in_surface_masque("_Z_SUR,pink");
  const Built_In_Masque red = make_built_in_surface_masque("_Z_SUR,red");
  empty_surface_ = surfaces[0];
  red_surface_ = surfaces[1];
  for (auto [surface, masque] : {std::pair{empty_surface_, pink}, std::pair{red_surface_, red}}) {
    surface->masque_ = masque.masque;
    if (not_nil(masque.texture)) surface->mode_zoom_ranges_.emplace_back(masque.texture, masque.texture);
    surface->Z_Atom::post_link();
  }
  // Opaque black until activation measures the picture (the set activates every built-in record).
  red_surface_->average_color_ = ALLEGRO_COLOR{0.0f, 0.0f, 0.0f, 1.0f};

  atom_system_.add_atom<A_Grid>("_red_grid");
  std::vector<A_Grid*> grids = atoms_of<A_Grid>(atom_system_);
  Z_ASSERT(grids.size() == 1);
  red_grid_ = grids[0];
  red_grid_->Z_Atom::post_link();
}

void Game_Data::add_built_in_atoms(std::vector<Z_Atom*>& atoms) const {
  std::vector<Z_Atom*> missing;
  for (Z_Atom* atom :
       {static_cast<Z_Atom*>(empty_surface_), static_cast<Z_Atom*>(red_surface_), static_cast<Z_Atom*>(red_grid_)})
    if (atom && std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) missing.push_back(atom);
  atoms.insert(atoms.begin(), missing.begin(), missing.end());
}

bool Game_Data::load_mode(bool skip_mods) {
  mode_path_mapping_.clear();
  for (const auto& set : fixed_sets) mode_path_mapping_[set.name] = set.folder;

  add_built_in_terrain();

  const std::vector<std::string> sets = mode_list(skip_mods);
  if (!skip_mods)
    for (const Mod_Entry& mod : mod_manager().active_mods_) mode_path_mapping_[mod.name] = mod.folder;

  bool defs_ok = load_defs(sets);
  bool links_ok = atom_system_.link_atoms();
  if (!defs_ok || !links_ok) return false;

  Z_ASSERT_AS(!atom_system_.has_load_errors(), "! atom_system_.has_load_errors()");
  link_masque_vars();
  for (A_Mn* mn : atoms_of<A_Mn>(atom_system_)) mn->collect_dependencies();
  log_texture_stats();
  return true;
}

std::vector<std::string> Game_Data::mode_list(bool skip_mods) const {
  std::vector<std::string> sets = {"base"};
  if (v_walker_size.value_ == "small") sets.push_back("base_walker66");
  if (v_no_grid.int_value_ != 0) sets.push_back("base_nogrid");
  if (v_no_carpet.int_value_ != 0) sets.push_back("base_nocarpet");
  if (!skip_mods) {
    // The first mod of the active list is loaded last, so it has the final word.
    const std::vector<Mod_Entry>& mods = mod_manager().active_mods_;
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) sets.push_back(it->name);
  }
  return sets;
}

bool Game_Data::load_defs(const std::vector<std::string>& sets) {
  const Z_Def_Sources sources = def_sources();
  const auto files = def_files();
  bool ok = true;
  for (const Def_File& def : files) {
    ok = load_def_file_step(atom_system_, def, sets, sources) && ok;
    unload_mode();
    // The bar never reaches its end here: the atlas fill of the first scene continues it.
    if (loading_progress_) loading_progress_(static_cast<float>(def.step - 1) / static_cast<float>(files.size()));
  }
  return ok;
}

bool Game_Data::load_mods() {
  if (load_mode(false)) return true;

  z_error();
  z_error() << "--------";
  z_error() << "--- Active mods contains errors. Skipping mods.";
  z_error() << "--------";

  atom_system_.clear_load_errors();
  mods_skipped_ = true;
  if (set_menu_notice_) set_menu_notice_(2);
  unload_mode();
  forget_mode_textures();
  // The built-in terrain records go with the rest; the retry registers them anew.
  empty_surface_ = nullptr;
  red_surface_ = nullptr;
  red_grid_ = nullptr;
  atom_system_.cut_to_mark();
  return load_mode(true);
}

void Game_Data::unload_mode() {
  release_mode_textures();
  for (A_Goods_All* goods : all_goods_) goods->goods_id_ = -1;
  all_goods_.clear();
  goods_only_count_ = 0;
  for (A_Resident* resident : all_residents_) resident->resident_id_ = -1;
  all_residents_.clear();
  atom_system_.clear_active_atoms();
}

void Game_Data::log_texture_stats() {
  const Texture_Stats s = texture_stats();
  z_message();
  z_warning() << "Textures stats";
  z_message() << "Total flat textures count: " << s.flat_textures;
  z_message() << "Atlas flat bitmaps count: " << s.flat_pages;
  z_message();
  z_message() << "Total zoom textures count: " << s.zoom_textures;
  z_message() << "Atlas zoom bitmaps count: " << s.zoom_pages;
  z_message();
  z_message() << "Total mode flat textures count: " << s.mode_flat_textures;
  z_message() << "Atlas mode flat bitmaps count: " << s.mode_flat_pages;
  z_message();
  z_message() << "Total mode zoom textures count: " << s.mode_zoom_textures;
  z_message() << "Atlas mode zoom bitmaps count: " << s.mode_zoom_pages;
  z_message();
  z_message() << "Total mode masque count: " << s.masques;
  z_message();
  z_message() << "Total atoms: " << atom_count();
}

void Game_Data::print_atlases() {
  z_message() << "Printing atlases...";
  print_atlas_pages();
  z_message() << "Atlases printed.";
}
