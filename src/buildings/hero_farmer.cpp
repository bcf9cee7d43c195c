/*
 * Runs a farm job around one field at a time: the farmer calls the field's work each tick until it
 * is done, then takes the first free field that the month allows to be sown or harvested. When
 * none fits, active_ goes off and update looks for no work until request_refresh turns it on
 * again. The tie is two-sided: field_ here and the farmer kept by the field change together
 * through attach_farmer and detach_farmer, and a field that has a farmer is passed over. In a
 * record the field is an id, which load queues and link turns back into a pointer.
 */
#include "buildings/hero_farmer.h"

#include <algorithm>
#include <string>

#include "buildings/agro.h"
#include "buildings/shrine.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "game/game.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "Hero_Farmer::load";

// Gives -1 for a field kind without a crop; callers test for that before they ask the store for
// room.
int32_t crop_of(const Field& field) {
  const A_Goods* crop = field.field_atom()->crop_;
  return crop ? crop->id() : -1;
}
}  // namespace

void Hero_Farmer::save(Z_Stream& stream) const {
  Hero::save(stream);
  stream.write_int(field_ ? field_->id_ : -1);
  stream.write_bool(active_);
  stream.write_int(harvest_count_);
}

bool Hero_Farmer::load(Z_Stream& stream, std::vector<Load_Ref>& refs, int32_t slot) {
  if (!Hero::load(stream, refs, slot)) return false;
  const int32_t field = stream.read_int();
  active_ = stream.read_bool();
  harvest_count_ = stream.read_int();
  // -1 is the one negative id allowed: it means no field, and then no link is queued.
  if (stream.failed() || field < -1) return refuse_field(reader, "field_");
  if (harvest_count_ != 0 && harvest_count_ != 1) return refuse_field(reader, "harvest_count_");
  if (field >= 0) refs.push_back({PLT_hero, shrine_->id_, slot, PLT_field, field});
  return true;
}

bool Hero_Farmer::link(const Load_Ref& ref) {
  auto& fields = tscene()->game_.fields();
  const auto it = fields.find(ref.target_id_);
  // A field is worked by one farmer at a time, and only by one of its own shrine.
  if (ref.target_ != PLT_field || it == fields.end() || field_ || it->second->farmer_)
    return refuse_field("Hero_Farmer::link", "field_");
  // Only a field waiting to be sown or harvested is worked.
  if (it->second->state_ != Field::watered && it->second->state_ != Field::ripe)
    return refuse_field("Hero_Farmer::link", "field_");
  field_ = it->second;
  field_->attach_farmer(this);
  return true;
}

bool Hero_Farmer::test_equal(const Hero& other_hero) const {
  const auto& other = static_cast<const Hero_Farmer&>(other_hero);
  bool equal = true;
  const bool same = (field_ == nullptr) == (other.field_ == nullptr) && (!field_ || field_->id_ == other.field_->id_);
  if (!same) {
    z_error() << "TE_ID: Hero_Farmer::field_ " << (field_ ? std::to_string(field_->id_) + " " : std::string("NULL "))
              << (other.field_ ? std::to_string(other.field_->id_) : std::string(" NULL"));
    equal = false;
  }
  if (active_ != other.active_) {
    z_error() << "TE: Hero_Farmer::active_ " << active_ << " " << other.active_;
    equal = false;
  }
  return Hero::test_equal(other_hero) && equal;
}

// While the game is clearing, neither the field nor field_ is touched.
void Hero_Farmer::release() {
  if (tscene()->game_.clearing_ || !field_) return;
  field_->refresh_graphics();
  field_->detach_farmer();
  field_ = nullptr;
}

bool Hero_Farmer::update() {
  const bool has_fields = !shrine_->fields_.empty();
  if (!active_) return has_fields;
  Game& game = tscene()->game_;
  if (field_) {
    int32_t crop = -1;
    // crop stays -1 unless work sets it, and only an id of 0 or more counts as a harvest below.
    if (field_->work(crop)) {
      field_->refresh_graphics();
      field_->detach_farmer();
      field_ = nullptr;
      if (crop >= 0) {
        harvest_count_ += 1;
        // The count goes 0, 1, and at 2 falls back to 0 within the same tick, which is why load
        // accepts only 0 and 1. The unit is of the crop harvested last.
        if (harvest_count_ == 2) {
          // Two harvested fields make one unit; a unit without room is lost.
          if (shrine_->available_storage_store(crop)) {
            shrine_->store(crop, 0);
            game.count_flow(Game::GF_made, crop);
            if (static_cast<size_t>(crop) < game.stats_production_.size())
              game.stats_production_[static_cast<size_t>(crop)] += 1;
          }
          harvest_count_ = 0;
        }
      }
    }
  }
  // Not an else: a farmer who has just finished a field looks for the next one in the same tick.
  // The first work call on it comes a tick later.
  if (!field_) {
    // Day 650 gives month 2. The result indexes month_activity_ directly, so day_ must stay within
    // the months that table covers.
    const int32_t month = game.day_ / 300;
    for (const Agro_Entry& entry : shrine_->fields_) {
      auto* field = static_cast<Field*>(entry.agro_);
      if (field->farmer_) continue;
      const int32_t am = field->field_atom()->month_activity_[static_cast<size_t>(month)];
      const bool sow = field->state_ == Field::watered && am == AM_sowning;
      // Room is asked for before the harvest starts, and the crop test comes first so that -1
      // never reaches the store.
      const bool harvest = field->state_ == Field::ripe && am == AM_harvesting && crop_of(*field) >= 0 &&
                           shrine_->available_storage_store(crop_of(*field));
      if (!sow && !harvest) continue;
      field_ = field;
      field->attach_farmer(this);
      field->refresh_graphics();
      break;
    }
    if (!field_) active_ = false;
  }
  return !shrine_->fields_.empty();
}

catalogue::Locale_Text Hero_Farmer::status_key() const {
  if (field_ && crop_of(*field_) >= 0 && field_->state_ == Field::watered) return catalogue::LT_farmer_sowning;
  if (field_ && field_->state_ == Field::ripe) return catalogue::LT_farmer_harvesting;
  // Without water no field is ever sown: the farmer says so instead of waiting for a crop.
  const std::vector<Agro_Entry>& fields = shrine_->fields_;
  // all_of is true for an empty list, so the test for emptiness keeps a shrine without fields from
  // reporting a lack of water.
  const bool dry = !fields.empty() && std::all_of(fields.begin(), fields.end(), [](const Agro_Entry& entry) {
    return static_cast<const Field*>(entry.agro_)->state_ == Field::droughty;
  });
  return dry ? catalogue::LT_farmer_no_water : catalogue::LT_farmer_waiting;
}

// Ignored during loading, so active_ keeps the value read from the record.
void Hero_Farmer::request_refresh() {
  if (!tscene()->is_loading()) active_ = true;
}

float Hero_Farmer::field_progress() const {
  Z_ASSERT_AS(field_, "field_");
  return std::min(field_->work_progress_, 1.0f);
}
