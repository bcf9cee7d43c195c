#include "buildings/house.h"

#include <algorithm>
#include <string>

#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "data/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_house_level.h"
#include "game/tile_scene.h"
#include "game/tiles_geometry_impl.h"

namespace {
struct Alert_Look {
  const Ui_Masque* masque = nullptr;
  std::string text;
};

Alert_Look alert_look(bool road) {
  Alert_Look look;
  const Game_Data* data = Game_Data::instance_;
  if (data && data->ui_texture_atom_)
    look.masque =
        &data->table_record(road ? data->ui_texture_atom_->alert_path : data->ui_texture_atom_->alert_pollamen);
  if (data && data->current_locale())
    look.text = data->current_locale()->text(road ? catalogue::LT_alert_path : catalogue::LT_alert_pollamen);
  return look;
}

void delete_alert(Z_Scene_Item** slot) {
  if (*slot && tscene()) tscene()->delete_scene_item(*slot);
  *slot = nullptr;
}
}  // namespace

House::~House() = default;

A_Build_House* House::house_atom() const { return atom_cast<A_Build_House>(atom_); }

A_House_Level* House::current_level() const {
  const std::vector<A_House_Level*>& levels = house_atom()->levels_;
  if (current_level_id_ < 0 || static_cast<size_t>(current_level_id_) >= levels.size()) return nullptr;
  return levels[static_cast<size_t>(current_level_id_)];
}

bool House::pollamen_failed() const {
  const A_House_Level* level = current_level();
  if (!level) return false;
  return (level->max_pollution_ >= 0.0f && pollution_ > level->max_pollution_) ||
         (level->min_amenity_ >= 0.0f && amenity_ < level->min_amenity_);
}

void House::update_status_icons(int32_t bits, bool replace) {
  const bool want_road = replace ? path_alert_ != nullptr : (bits & 1) != 0;
  const bool want_pollamen = replace ? pollamen_alert_ != nullptr : (bits & 2) != 0;
  if (!replace && want_road == (path_alert_ != nullptr) && want_pollamen == (pollamen_alert_ != nullptr)) return;
  if (!want_road) delete_alert(&path_alert_);
  if (!want_pollamen) delete_alert(&pollamen_alert_);
  if (!want_road && !want_pollamen) return;

  const Alert_Look road = alert_look(true);
  const Alert_Look pollamen = alert_look(false);
  const auto size_of = [](const Alert_Look& look) { return look.masque ? look.masque->size : Z_Point{0, 0}; };
  int32_t width = 0, height = 0;
  if (want_road) {
    width += size_of(road).x;
    height = std::max(height, size_of(road).y);
  }
  if (want_pollamen) {
    width += size_of(pollamen).x;
    height = std::max(height, size_of(pollamen).y);
  }
  const int32_t sprite_width = form_.masque_ ? form_.masque_->size.x : 0;
  Z_Point at{form_.position_.x + sprite_width / 2 - width / 2, form_.position_.y - height};
  if (want_road) attach_overlay(&path_alert_, at, 0, road.masque, road.text);
  if (want_pollamen) attach_overlay(&pollamen_alert_, at, 1, pollamen.masque, pollamen.text);
}

void House::on_add() {
  pollution_ = 0.0f;
  amenity_ = 2147483648.0f;
  for (Z_Point pos : footprint_tiles(size_, pos_))
    if (const Tile* tile = tscene()->tile_at(pos)) {
      pollution_ = std::max(pollution_, tile->pollution_);
      amenity_ = std::min(amenity_, tile->amenity_);
    }
}

void House::on_remove() {
  delete_alert(&path_alert_);
  delete_alert(&pollamen_alert_);
}
