// Scene requests and the scene switch. Scenes are never replaced from inside a scene: a request is
// recorded, and the window loop performs it at the start of the next event. Opening a saved map
// passes through here too: its content is compared with the active content before anything is
// built, so an incompatible file is refused with a notice instead of breaking the map.
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "sets/game_data.h"
#include "data/z_stream_file.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_goods_all.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_surface.h"
#include "game/tile_scene.h"
#include "media/z_scene.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

namespace {
// The content set of a full name: the text before its first "::", empty when it has none.
std::string set_of(const std::string& full_name) {
  const size_t at = full_name.find("::");
  return at == std::string::npos ? std::string() : full_name.substr(0, at);
}

const char* const incompatible = "Current active atoms are not compatible with active atoms used the scene. ";
}  // namespace

// ---- Requests ----

void Z_Whale::request_scene(int32_t code, int32_t loading_mode) {
  request_ = code;
  loading_mode_ = loading_mode;
  requested_atoms_.clear();
}

void Z_Whale::request_campaigns(int32_t mode) {
  request_scene(code_campaigns);
  request_arg_ = mode;
  for (const auto& atom : game_data_->atom_system_.atoms_)
    if (atom->atom_type() == AT_campaign) requested_atoms_.push_back(atom.get());
}

void Z_Whale::request_missions(A_Campaign* campaign, int32_t mode) {
  request_scene(code_missions);
  request_atom_ = campaign;
  request_arg_ = mode;
  if (campaign)
    requested_atoms_.assign(campaign->missions_.begin(), campaign->missions_.end());
  else
    default_mode_atoms(requested_atoms_);
}

void Z_Whale::request_mission(A_Mission* mission) {
  request_scene(code_mission);
  request_atom_ = mission;
  if (Z_Atom* atom = game_data_->atom_system_.find_atom(mission->name())) requested_atoms_.push_back(atom);
}

void Z_Whale::request_epilogue(A_Description_Epilogue* epilogue) {
  request_scene(code_epilogue);
  request_atom_ = epilogue;
  if (Z_Atom* atom = game_data_->atom_system_.find_atom(epilogue->name())) requested_atoms_.push_back(atom);
}

void Z_Whale::default_mode_atoms(std::vector<Z_Atom*>& out) {
  for (const auto& atom : game_data_->atom_system_.atoms_)
    if (atom->atom_type() == AT_mission && !static_cast<A_Mission*>(atom.get())->campaign()) out.push_back(atom.get());
}

// ---- The switch ----

void Z_Whale::open_main_menu() {
  if (menu_builder_.open_main_menu) menu_builder_.open_main_menu(*this);
}

bool Z_Whale::activate_requested_atoms() {
  Z_Atom_System& atoms = game_data_->atom_system_;
  game_data_->add_built_in_atoms(requested_atoms_);
  if (v_force_atoms_reload.int_value_ == 0 && requested_atoms_ == atoms.active_atoms_) return true;
  game_data_->unload_mode();
  atoms.set_active_atoms(std::move(requested_atoms_));
  requested_atoms_.clear();
  bool ok = game_data_->fill_mode_atlases(atoms.active_atoms_, loading_mode_ != loading_none);
  for (size_t i = 0; ok && i < atoms.active_atoms_.size(); ++i) ok = atoms.active_atoms_[i]->activate();
  if (ok) {
    atoms.index_active_atoms();
    return true;
  }
  z_error() << "Cannot set active atoms";
  request_ = code_main_menu;
  game_data_->unload_mode();
  return false;
}

void Z_Whale::switch_scene() {
  if (return_to_bottom_) {
    if (window_->get_scene()) window_->destroy_scene();
    Z_ASSERT_AS(!window_->get_scene(), "! get_scene()");
    Z_ASSERT_AS(window_->get_bottom_scene(), "get_bottom_scene()");
    window_->set_scene(window_->release_bottom_scene());
  } else {
    if (request_ == code_none) return;
    // The load, save and settings screens open over a running map and keep it below.
    const bool keep_map = window_->get_scene() && window_->get_scene()->is_game_scene() &&
                          (request_ == code_load_screen || request_ == code_save_screen || request_ == code_settings);
    if (window_->get_bottom_scene()) window_->destroy_bottom_scene();
    if (window_->get_scene()) {
      if (keep_map)
        window_->set_bottom_scene(window_->release_scene());
      else
        window_->destroy_scene();
    }
    if (loading_mode_ != loading_none && menu_builder_.loading_screen)
      window_->set_scene(menu_builder_.loading_screen(window_->display_size(), loading_mode_ == loading_may_wait));

    switch (request_) {
      case code_saved_game:
      case code_mission_map:
      case code_new_map:
      case code_campaigns:
      case code_missions:
      case code_mission:
      case code_epilogue:
        activate_requested_atoms();
        break;
      case code_main_menu:
        game_data_->unload_mode();
        break;
      default:
        break;
    }
    game_data_->log_texture_stats();
    build_requested_scene();
  }
  return_to_bottom_ = false;
  request_ = code_none;
  loading_mode_ = loading_none;
  // A saved map that was not built (another request won, or the content failed) is let go.
  if (scene_stream_) {
    scene_stream_->close();
    scene_stream_.reset();
  }
  window_->drain_events();
  window_->clear_held_codes();

  if (load_rules_after_switch_) {
    load_rules_after_switch_ = false;
    game_data_->load_mods();
    // Input given during the load is discarded like input given during the switch.
    window_->drain_events();
    window_->clear_held_codes();
  }
}

void Z_Whale::build_requested_scene() {
  const Z_Point size = window_->display_size();
  switch (request_) {
    case code_saved_game:
      load_scene(std::move(scene_stream_), atom_cast<A_Mission>(request_atom_), false, normal_difficulty);
      break;
    case code_mission_map:
      load_scene(std::move(scene_stream_), atom_cast<A_Mission>(request_atom_), request_arg_ != 0, request_difficulty_);
      break;
    case code_new_map: {
      Z_ASSERT_AS(window_->get_scene(), "window_->get_scene()");
      std::unique_ptr<Tile_Scene> map =
          Tile_Scene::make(size, atom_cast<A_Mission>(request_atom_), true, normal_difficulty);
      Tile_Scene* built = map.get();
      window_->set_bottom_scene(std::move(map));
      built->init_empty(new_map_size_, resize_grids_, resize_builds_, resize_parents_);
      resize_grids_.clear();
      resize_builds_.clear();
      resize_parents_.clear();
      break;
    }
    default:
      // Every other code is a menu's; the menus check it.
      if (menu_builder_.build_menu) menu_builder_.build_menu(*this);
      break;
  }
}

// ---- Opening a saved map ----

void Z_Whale::refuse_scene(const std::string& reason, const std::vector<std::string>& details) {
  z_error() << "Cannot load scene.";
  z_error() << reason;
  for (const std::string& line : details) z_error() << line;
  menu_notice_ = notice_incompatible;
  open_main_menu();
}

bool Z_Whale::load_scene(std::unique_ptr<Z_Stream_File> stream, A_Mission* mission, bool editor, float difficulty) {
  Z_ASSERT(stream);
  Z_Stream& in = *stream;
  const auto damaged = [&] {
    refuse_scene("[Z_Whale::load_scene] The scene file is damaged.", {});
    stream->close();
    return false;
  };

  // The records the map was made with: fingerprint and whether the map used each. Kept in file
  // order, so the first missing record reported is the first one the file names.
  struct Saved_Atom {
    std::string name;
    uint32_t hash = 0;
    bool used = false;
    bool matched = false;
  };
  std::vector<Saved_Atom> saved;
  std::map<std::string, size_t> saved_index;
  // Each entry takes at least a name length, a fingerprint and a flag.
  const int atom_count = in.read_count(9);
  for (int i = 0; i < atom_count && !in.failed(); ++i) {
    Saved_Atom entry;
    entry.name = in.read_string();
    entry.hash = static_cast<uint32_t>(in.read_int());
    entry.used = in.read_bool();
    saved_index.emplace(entry.name, saved.size());
    saved.push_back(std::move(entry));
  }

  std::vector<std::string> sets;
  const int set_count = in.read_count(4);
  for (int i = 0; i < set_count && !in.failed(); ++i) sets.push_back(in.read_string());
  if (in.failed()) return damaged();

  missing_sets_.clear();
  const std::vector<std::string> loaded = game_data_->loaded_set_names();
  for (const std::string& set : sets) {
    if (std::find(loaded.begin(), loaded.end(), set) != loaded.end()) continue;
    missing_sets_.push_back(set);
    menu_notice_ = notice_missing_sets;
  }
  // The main menu lists the sets the save needs; nothing is logged.
  if (!missing_sets_.empty()) {
    open_main_menu();
    stream->close();
    return false;
  }

  const int goods_only = in.read_int();
  const int goods_all = in.read_count(4);
  if (in.failed()) return damaged();
  const int current_all = static_cast<int>(game_data_->all_goods_.size());
  if (goods_only != game_data_->goods_only_count_ || goods_all != current_all) {
    refuse_scene(std::string(incompatible) + "[goods count not equal: ]",
                 {"Goods only, current: " + std::to_string(game_data_->goods_only_count_) +
                      ", in scene: " + std::to_string(goods_only),
                  "Goods all, current: " + std::to_string(current_all) + ", in scene: " + std::to_string(goods_all)});
    stream->close();
    return false;
  }
  for (int i = 0; i < goods_all; ++i) {
    const std::string name = in.read_string();
    if (in.failed()) return damaged();
    const std::string& current = game_data_->all_goods_[static_cast<size_t>(i)]->name();
    if (name != current) {
      refuse_scene(std::string(incompatible) + "[goods not equal: ]", {"Current: " + current + ", in scene: " + name});
      stream->close();
      return false;
    }
  }

  const int residents = in.read_int();
  if (in.failed()) return damaged();
  const int current_residents = static_cast<int>(game_data_->all_residents_.size());
  if (residents != current_residents) {
    refuse_scene(
        std::string(incompatible) + "[residents count not equal: ]",
        {"Residents, current: " + std::to_string(current_residents) + ", in scene: " + std::to_string(residents)});
    stream->close();
    return false;
  }

  for (const Z_Atom* atom : game_data_->atom_system_.active_atoms_) {
    auto it = saved_index.find(atom->name());
    if (it == saved_index.end()) continue;
    Saved_Atom& entry = saved[it->second];
    if (entry.used && entry.hash != atom->atom_hash()) {
      refuse_scene(std::string(incompatible) + "[hashes not equal: ]", {"Atom name: " + atom->name()});
      stream->close();
      return false;
    }
    entry.matched = true;
  }
  for (const Saved_Atom& entry : saved) {
    // A name the file lists twice counts as matched when either entry was.
    if (!entry.used || saved[saved_index[entry.name]].matched) continue;
    refuse_scene(std::string(incompatible) + "[missing atoms: ]", {"Atom name: " + entry.name});
    stream->close();
    return false;
  }

  Z_ASSERT_AS(window_->get_scene(), "window_->get_scene()");
  std::unique_ptr<Tile_Scene> map = Tile_Scene::make(window_->display_size(), mission, editor, difficulty);
  Tile_Scene* built = map.get();
  window_->set_bottom_scene(std::move(map));
  built->start_common();
  if (!built->load(in) || in.failed()) {
    window_->destroy_bottom_scene();
    return damaged();
  }
  built->begin_play(true);
  stream->close();
  return true;
}

// ---- The records a mission's map needs ----

void Z_Whale::collect_mission_atoms(std::vector<Z_Atom*>& out, A_Mission* mission) {
  Z_ASSERT(mission);
  const Z_Atom_System& system = game_data_->atom_system_;
  std::vector<Z_Atom*> start;
  for (Z_Atom* fixed : {static_cast<Z_Atom*>(game_data_->red_grid_), static_cast<Z_Atom*>(game_data_->empty_surface_),
                        static_cast<Z_Atom*>(game_data_->red_surface_)})
    if (fixed) start.push_back(fixed);
  const auto& sets = mission->base_mods_;
  for (int32_t type : {AT_grid, AT_grid_nature, AT_build_nature_grid, AT_surface}) {
    for (const auto& atom : system.atoms_) {
      if (atom->atom_type() != type) continue;
      if (std::find(sets.begin(), sets.end(), set_of(atom->name())) != sets.end()) start.push_back(atom.get());
    }
  }
  if (Z_Atom* own = system.find_atom(mission->name())) start.push_back(own);

  // The closure over the links: every pass collects what the whole set links to, and the walk
  // stops once a pass adds nothing, so a record that links to itself cannot make it loop.
  std::set<Z_Atom*, Z_Atom_Load_Order> all(start.begin(), start.end());
  z_message();
  z_message() << "Collecting mission atoms...";
  while (true) {
    std::set<Z_Atom*, Z_Atom_Load_Order> linked;
    for (Z_Atom* atom : all) linked.insert(atom->links_.begin(), atom->links_.end());
    z_message() << "All: " << all.size() << ", new: " << linked.size();
    if (linked.empty()) break;
    const size_t before = all.size();
    all.insert(linked.begin(), linked.end());
    if (all.size() == before) break;
  }
  out.insert(out.end(), all.begin(), all.end());
}
