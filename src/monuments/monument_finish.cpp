// A monument's objectives, its finishing (achievements, amenity) and rebuild, the end of its plan,
// and its export as a construction plan of four files.
#include <allegro5/allegro.h>

#include <array>
#include <string>

#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_file_write.h"
#include "core/z_text_utils.h"
#include "data/z_stream_local.h"
#include "data/z_stream_memory.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_template.h"
#include "defs/z_map_paths.h"
#include "game/map_hooks.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "monuments/mn_template.h"
#include "monuments/monument.h"
#include "platform/platform_manager.h"

namespace {
constexpr int32_t achievement_architect = 19;
constexpr int32_t achievement_tower = 20;
constexpr int32_t achievement_garden = 21;
// The height objective's value from which the temple counts as the tower.
constexpr int32_t tower_height = 15;
}  // namespace

int32_t Monument::objective_count() const {
  const A_Mn_Category* category = atom_ ? atom_->category_ : nullptr;
  return 3 + (category ? static_cast<int32_t>(category->objective_piece_amount_.size()) : 0);
}

int32_t Monument::objective_value(int32_t index, bool required) const {
  const A_Mn_Category* category = atom_ ? atom_->category_ : nullptr;
  Z_ASSERT_AS(category, "atom_->category_");
  Z_ASSERT_AS(index >= 0 && index < objective_count(), "index < objectives");
  if (required) {
    switch (index) {
      case 0:
        return category->min_size_.x * category->min_size_.y;
      case 1:
        return category->objective_height_;
      case 2:
        return category->objective_parts_;
      default:
        return category->objective_piece_amount_[static_cast<size_t>(index - 3)];
    }
  }
  switch (index) {
    case 0:
      return inner_tiles_;
    case 1:
      return *heights_.rbegin() / height_step_;
    case 2:
      return parts_count_;
    default: {
      const size_t k = static_cast<size_t>(index - 3);
      return k < group_counts_.size() ? group_counts_[k] : 0;
    }
  }
}

bool Monument::objectives_fulfilled() const {
  // A plan still at work holds the monument back; one whose queues ran dry between steps does not.
  if (tmpl_ && (tmpl_->timer_ != 0 || !tmpl_->floors_.empty() || !tmpl_->pieces_.empty() || !tmpl_->parts_.empty()))
    return false;
  for (int32_t i = 0; i < objective_count(); ++i)
    if (objective_value(i, false) < objective_value(i, true)) return false;
  return true;
}

void Monument::drop_template() {
  Z_ASSERT_AS(tmpl_, "tmpl_");
  tmpl_.reset();
  for (Part_Stack& stack : parts_)
    for (Part_Entry& e : stack) e.first.build_start_ = -1;
}

bool Monument::reread_plan(A_Mn_Template* atom, int32_t rotation, int32_t current_height, int32_t timer,
                           int32_t floors_left, int32_t pieces_left, int32_t parts_left) {
  std::unique_ptr<Mn_Template> plan = make_mn_template();
  bool read = atom && plan->init(atom, rotation);
  if (read) {
    plan->set_position(pos_);
    read = plan->area_.size() == area_.size() &&
           plan->restore_progress(current_height, timer, floors_left, pieces_left, parts_left);
  }
  if (!read) {
    z_error() << "[Monument::reread_plan] Monument template [" << (atom ? atom->name() : std::string())
              << "] cannot take up its progress; the monument goes on without it.";
    if (tmpl_) drop_template();
    clear_step_cost();
    return false;
  }
  tmpl_ = std::move(plan);
  return true;
}

void Monument::finish() {
  const bool was_finished = finished_;
  finished_ = true;
  Tile_Scene* map = tscene();
  if (map && map->popup() && (map->popup()->monument() == this || map->popup()->monument_tmpl() == this))
    map->reopen_popup_requested_ = true;
  // Asked at every finish: the platform keeps what it already has. A clone leaves the
  // achievements to its source.
  if (map && !map->is_clone_ && map_hooks.platform_manager && atom_) {
    Platform_Manager& platform = *map_hooks.platform_manager;
    auto unlock = [&platform](int32_t index) { platform.unlock_achievement(platform.achievement_key(index), index); };
    if (!tmpl_) unlock(achievement_architect);
    if (atom_->name() == garden_atom_name) unlock(achievement_garden);
    if (atom_->name() == temple_atom_name && objective_value(1, false) >= tower_height) unlock(achievement_tower);
  }
  if (!was_finished) apply_amenity(1);
}

void Monument::start_rebuild() {
  const bool was_finished = finished_;
  tmpl_.reset();
  finished_ = false;
  Tile_Scene* map = tscene();
  Z_ASSERT_AS(map && map->popup(), "tscene().popup()");
  Z_ASSERT_AS(map->popup()->monument_finished() == this, "tscene().popup()->monument_finished() == this");
  map->reopen_popup_requested_ = true;
  if (was_finished) apply_amenity(-1);
}

// Each file is the monument after one more quarter turn of the map. The four are written beside
// their targets and renamed over them only once all four are whole, so a failure part way never
// leaves a plan whose files disagree.
bool Monument::write_monument_file(const std::string& set, const std::string& plan) {
  if (!objectives_fulfilled()) {
    z_error() << "Only monument with fullfilled objectives can be exported";
    return false;
  }
  Tile_Scene* map = tscene();
  Z_ASSERT_AS(map, "tscene()");
  Z_ASSERT_AS(atom_, "atom_");
  const std::string folder = monument_template_directory(*atom_, set);
  if (folder.empty()) return false;
  std::array<std::string, 4> files;
  for (int32_t i = 0; i < 4; ++i) {
    files[static_cast<size_t>(i)] = monument_template_file(*atom_, set, plan, i);
    if (files[static_cast<size_t>(i)].empty()) return false;
  }
  std::array<Z_File_Replacer, 4> writers;
  for (size_t i = 0; i < writers.size(); ++i) {
    if (!al_make_directory(native_path(folder).c_str()))
      z_error() << "[Z_File_Device_Local::write_monument_file] Cannot create directory structure for monument "
                   "templates file.";
    else if (!writers[i].open(files[i]))
      // The file device's own line names the file before the export says it stops.
      Z_Stream_Local::log_open_write_failure(files[i]);
    if (!writers[i].is_open()) {
      z_error() << "Unable to open monument teplate stream for writing";
      return false;
    }
    Z_Stream_Memory bytes;
    bytes.open_write();
    write_plan_file(bytes);
    bytes.close();
    writers[i].write(bytes.bytes().data(), bytes.bytes().size());
    map->rotate_map(1);
  }
  for (Z_File_Replacer& writer : writers)
    if (!writer.commit("Monument::write_monument_file")) return false;
  z_warning() << "Monument exported.";
  return true;
}
