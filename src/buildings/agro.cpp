#include "buildings/agro.h"

#include <cmath>

#include "buildings/hero_farmer.h"
#include "buildings/shrine.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_field_man.h"
#include "defs/a_goods_all.h"
#include "game/game.h"
#include "game/load_ref.h"
#include "game/record_io.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "game/tiles_geometry_impl.h"
#include "shell/z_check.h"
#include "shell/z_console.h"

namespace {
constexpr const char* agro_reader = "Agro::load";
constexpr const char* field_reader = "Field::load";

// The month of the running year, 0-11.
int32_t current_month() { return tscene()->game_.day_ / 300; }

int32_t crop_id(const A_Build_Field* atom) { return atom->crop_ ? atom->crop_->id() : -1; }
}  // namespace

// ---- Agro ----

void Agro::save(Z_Stream& stream) {
  Z_ASSERT_AS(shrine_, "shrine_");
  stream.write_int(shrine_->id_);
}

void Agro::load(Z_Stream& stream, std::vector<Load_Ref>& refs) {
  const int32_t shrine = stream.read_int();
  if (stream.failed() || shrine < 0) {
    refuse_field(agro_reader, "shrine_");
    return;
  }
  refs.push_back({PLT_agro, id_, 0, PLT_shrine, shrine});
}

bool Agro::resolve_shrine(const Load_Ref& ref) {
  Game& game = tscene()->game_;
  const auto it = game.shrines().find(ref.target_id_);
  if (ref.target_ != PLT_shrine || it == game.shrines().end() || shrine_)
    return refuse_field(agro_reader, "shrine_");
  it->second->attach_agro(this);
  return true;
}

bool Agro::test_equal(const Building& other_building) const {
  const auto& other = static_cast<const Agro&>(other_building);
  bool equal = true;
  const bool same = (shrine_ == nullptr) == (other.shrine_ == nullptr) && (!shrine_ || shrine_->id_ == other.shrine_->id_);
  if (!same) {
    z_error() << "TE_ID: Agro::shrine_ " << (shrine_ ? std::to_string(shrine_->id_) + " " : std::string("NULL "))
              << (other.shrine_ ? std::to_string(other.shrine_->id_) : std::string(" NULL"));
    equal = false;
  }
  return Building::test_equal(other_building) && equal;
}

void Agro::on_remove() {
  Tile_Scene& scene = *tscene();
  Z_ASSERT_AS(shrine_ || scene.is_loading(), "shrine_ || tscene().is_loading()");
  if (!scene.game_.clearing_ && shrine_) shrine_->detach_agro(this);
}

// ---- Field ----

Field::Field(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : Agro(id, atom, position, rotation) {
  const Tile* tile = tscene() ? tscene()->tile_at(pos_) : nullptr;
  state_ = tile && tile->water_ > 0 ? watered : droughty;
}

A_Build_Field* Field::field_atom() const { return static_cast<A_Build_Field*>(atom_); }

void Field::save(Z_Stream& stream) {
  Agro::save(stream);
  stream.write_int(state_);
  stream.write_float(work_progress_);
}

void Field::load(Z_Stream& stream, std::vector<Load_Ref>& refs) {
  const int64_t refused = refusals_logged();
  Agro::load(stream, refs);
  if (refusals_logged() != refused) return;
  state_ = stream.read_int();
  work_progress_ = stream.read_float();
  if (stream.failed() || state_ < droughty || state_ > harvested) {
    refuse_field(field_reader, "state_");
    return;
  }
  if (!std::isfinite(work_progress_)) refuse_field(field_reader, "work_progress_");
}

bool Field::test_equal(const Building& other_building) const {
  const auto& other = static_cast<const Field&>(other_building);
  bool equal = true;
  if (state_ != other.state_) {
    z_error() << "TE: Field::state_ " << state_ << " " << other.state_;
    equal = false;
  }
  if (work_progress_ != other.work_progress_) {
    z_error() << "TE: Field::work_progress_ " << work_progress_ << " " << other.work_progress_;
    equal = false;
  }
  return Agro::test_equal(other_building) && equal;
}

void Field::draw(Span span) {
  Building::draw(span);
  if (worker_form_.masque_) draw_form_columns(worker_form_, span);
}

void Field::refresh_graphics() { place_form(field_atom()->state_masque(state_, rotation_)); }

void Field::rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) {
  Building::rotate(remap, old_width, turn);
  if (farmer_) place_worker();
}

void Field::on_remove() {
  if (!tscene()->game_.clearing_ && farmer_) send_farmer_away();
  Agro::on_remove();
}

void Field::set_active(bool is_watered) {
  if (is_watered) {
    if (state_ == droughty) state_ = watered;
  } else {
    state_ = droughty;
    if (farmer_) send_farmer_away();
    work_progress_ = 0.0f;
  }
  refresh_graphics();
}

bool Field::work(int32_t& crop) {
  const A_Build_Field& kind = *field_atom();
  const int32_t month = current_month();
  const float share = 12.0f / static_cast<float>(kind.month_run_length_[static_cast<size_t>(month)]);
  const float step = share * 0.0052499995f;
  work_progress_ = work_progress_ + step;
  if (work_progress_ < 1.0f) return false;
  const int32_t am = kind.month_activity_[static_cast<size_t>(month)];
  switch (state_) {
    case watered:
      Z_ASSERT_AS(am == AM_sowning, "am == AM_sowning");
      state_ = sown;
      break;
    case ripe:
      Z_ASSERT_AS(am == AM_harvesting, "am == AM_harvesting");
      state_ = harvested;
      crop = crop_id(&kind);
      break;
    default:
      Z_ASSERT_MSG("Work on field with wrong state");
  }
  work_progress_ = 0.0f;
  return true;
}

void Field::attach_farmer(Hero_Farmer* farmer) {
  Z_ASSERT_AS(!farmer_, "! farmer_");
  farmer_ = farmer;
  place_worker();
}

void Field::detach_farmer() {
  Z_ASSERT_AS(farmer_, "farmer_");
  farmer_ = nullptr;
  worker_form_ = Z_Masque_Form{};
}

void Field::send_farmer_away() {
  if (!farmer_) return;
  farmer_->field_ = nullptr;
  detach_farmer();
}

void Field::place_worker() {
  const A_Build_Field& kind = *field_atom();
  const std::vector<A_Field_Man*>* men = nullptr;
  if (crop_id(&kind) >= 0) {
    if (state_ == watered && !kind.sowing_men_.empty()) men = &kind.sowing_men_;
    if (state_ == ripe && !kind.harvesting_men_.empty()) men = &kind.harvesting_men_;
  }
  worker_form_ = Z_Masque_Form{};
  if (!men) return;
  const uint32_t draw = tscene()->game_.randomizer_();
  const A_Field_Man* man = (*men)[draw % static_cast<uint32_t>(men->size())];
  worker_form_.set_masque(man->masque_, false);
  const int32_t parity = pos_.y % 2 != 0 ? 1 : 0;
  worker_form_.set_position_bottom_left(
      {(2 * pos_.x + parity) * 52 + man->offset_.x, (pos_.y + 2) * 26 + man->offset_.y});
}

bool Field::new_month(int32_t ended, int32_t begun) {
  const bool sowing_ends = ended == AM_sowning && begun == AM_growing;
  const bool growing_ends = ended == AM_growing && begun == AM_harvesting;
  const bool harvest_ends = ended == AM_harvesting && begun == AM_idle;
  switch (state_) {
    case watered:
      // Not sown in time: the sowing starts again next year.
      if (!sowing_ends) return false;
      if (farmer_) send_farmer_away();
      work_progress_ = 0.0f;
      break;
    case sown:
      if (!sowing_ends) return false;
      state_ = growing;
      break;
    case growing:
      if (!growing_ends) return false;
      state_ = ripe;
      break;
    case ripe:
      // Not harvested in time: the crop is lost.
      if (!harvest_ends) return false;
      if (farmer_) send_farmer_away();
      work_progress_ = 0.0f;
      state_ = watered;
      break;
    case harvested:
      if (!harvest_ends) return false;
      state_ = watered;
      break;
    default:
      return false;
  }
  refresh_graphics();
  return true;
}

// ---- Pasture ----

void Pasture::refresh_graphics() {
  frame_ = 0;
  for (const int32_t d : {0, 2, 4, 6}) {
    const Tile* tile = tscene()->tile_at(tile_step(pos_, d));
    const Building* other = tile ? tile->building_ : nullptr;
    if (other && other->get_atom()->atom_type() == AT_build_pasture && static_cast<const Pasture*>(other)->shrine_ == shrine_)
      frame_ |= 1 << (3 - d / 2);
  }
}

void Pasture::set_active(bool) {
  if (shrine_) shrine_->recompute_pastures_ = true;
}
