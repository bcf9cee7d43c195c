/*
 * Runs a shrine's farm land: fields that pass through a year of sowing and harvest, and pastures
 * whose animals rest, change pose and walk to neighbours. Loading takes two steps: load checks the
 * values and queues the shrine link, and resolve_shrine connects the two later. A field changes
 * state through water (set_active), the farmer's calls to work and the turn of the month
 * (new_month), which share state_ and work_progress_. A herd comes from random_herd or load;
 * update_animals then moves it and count_down_idle changes its poses. Random draws come from the
 * game's generator, so their order matters.
 */
#include "buildings/agro.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "buildings/hero_farmer.h"
#include "buildings/hero_shepherd.h"
#include "buildings/shrine.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_field_man.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_pasture_herd.h"
#include "game/z_randomizer.h"
#include "game/game.h"
#include "game/load_ref.h"
#include "game/record_io.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* agro_reader = "Agro::load";
constexpr const char* field_reader = "Field::load";

// The month of the running year, 0-11.
int32_t current_month() { return tscene()->game_.day_ / 300; }

// A field without a crop gives -1, which place_worker takes as a reason to show no field hand.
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
  // Only the ids are queued, since the shrine may not have been read yet; shrine_ stays null until
  // resolve_shrine runs.
  refs.push_back({PLT_agro, id_, 0, PLT_shrine, shrine});
}

// Refuses a target of another kind, an id that no shrine has, and a second link for land that
// already has its shrine. The link itself is left to the shrine's attach_agro; shrine_ is not set
// here.
bool Agro::resolve_shrine(const Load_Ref& ref) {
  Game& game = tscene()->game_;
  const auto it = game.shrines().find(ref.target_id_);
  if (ref.target_ != PLT_shrine || it == game.shrines().end() || shrine_)
    return refuse_field(agro_reader, "shrine_");
  it->second->attach_agro(this);
  return true;
}

// The caller must pass a building of the same class, as the cast is unchecked. Shrines are
// compared by id, not by pointer, so that land from two separately loaded games can match.
bool Agro::test_equal(const Building& other_building) const {
  const auto& other = static_cast<const Agro&>(other_building);
  bool equal = true;
  const bool same = (shrine_ == nullptr) == (other.shrine_ == nullptr) && (!shrine_ || shrine_->id_ == other.shrine_->id_);
  if (!same) {
    z_error() << "TE_ID: Agro::shrine_ " << (shrine_ ? std::to_string(shrine_->id_) + " " : std::string("NULL "))
              << (other.shrine_ ? std::to_string(other.shrine_->id_) : std::string(" NULL"));
    equal = false;
  }
  // The base comparison stands left of equal so that it still runs, and logs its own differences,
  // after a mismatch here.
  return Building::test_equal(other_building) && equal;
}

void Agro::on_remove() {
  Tile_Scene& scene = *tscene();
  // Land without a shrine is accepted only during loading, when it can be removed before its link
  // was resolved.
  Z_ASSERT_AS(shrine_ || scene.is_loading(), "shrine_ || tscene().is_loading()");
  if (!scene.game_.clearing_ && shrine_) shrine_->detach_agro(this);
}

// ---- Field ----

Field::Field(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : Agro(id, atom, position, rotation) {
  // Without a scene or a tile the field starts dry. For a field read from a record, load
  // overwrites this state afterwards.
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
  // load returns nothing, so a refusal in the base class is noticed by comparing the number of
  // logged refusals before and after.
  const int64_t refused = refusals_logged();
  Agro::load(stream, refs);
  if (refusals_logged() != refused) return;
  state_ = stream.read_int();
  work_progress_ = stream.read_float();
  if (stream.failed() || state_ < droughty || state_ > harvested) {
    refuse_field(field_reader, "state_");
    return;
  }
  // A NaN would fail the test against 1 in work and finish the job at once, and minus infinity
  // would never finish it.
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

// Building::rotate has to come first because the hand is placed from pos_. place_worker also draws
// again, so a turn of the map may show another hand and advances the generator.
void Field::rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) {
  Building::rotate(remap, old_width, turn);
  if (farmer_) place_worker();
}

void Field::on_remove() {
  if (!tscene()->game_.clearing_ && farmer_) send_farmer_away();
  Agro::on_remove();
}

// Water lifts only a dry field to watered; one already sown or ripe keeps its state. Losing the
// water resets any state to droughty, and the progress of a half-done job goes with it.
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

// Must be called only while the field is watered in a sowing month or ripe in a harvesting month.
// crop is written only when a harvest finishes; after a sowing it keeps the caller's value.
bool Field::work(int32_t& crop) {
  const A_Build_Field& kind = *field_atom();
  const int32_t month = current_month();
  // The longer the month's run, the slower the work: a run length of 3 gives a share of 4 and a
  // step of about 0.021, so the job ends on the 48th call; a run length of 1 ends it on the 16th.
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
  // The next job on this field starts from zero; the surplus above 1 is dropped.
  work_progress_ = 0.0f;
  return true;
}

void Field::attach_farmer(Hero_Farmer* farmer) {
  Z_ASSERT_AS(!farmer_, "! farmer_");
  farmer_ = farmer;
  place_worker();
}

// Clears the field's side only; the farmer's own field_ pointer is untouched. Use send_farmer_away
// when both sides have to let go.
void Field::detach_farmer() {
  Z_ASSERT_AS(farmer_, "farmer_");
  farmer_ = nullptr;
  worker_form_ = Z_Masque_Form{};
}

void Field::send_farmer_away() {
  if (!farmer_) return;
  // The farmer's pointer is cleared first, because detach_farmer sets farmer_ to null.
  farmer_->field_ = nullptr;
  detach_farmer();
}

// Picks a random hand from the sowing list of a watered field or the harvesting list of a ripe
// one. In other states, or with an empty list, the form stays without a masque and no random
// number is drawn.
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
  // Odd rows are shifted right by half a tile, 52 pixels. A field at (3, 5) gives x = (6 + 1) * 52
  // = 364 and y = 7 * 26 = 182, before the hand's own offset.
  const int32_t parity = pos_.y % 2 != 0 ? 1 : 0;
  worker_form_.set_position_bottom_left(
      {(2 * pos_.x + parity) * 52 + man->offset_.x, (pos_.y + 2) * 26 + man->offset_.y});
}

// Only the exact pairs below count, so two months of the same activity change nothing. A field
// sown in time becomes growing, then ripe, and after harvest watered again. A dry field ignores
// the months. The result is also true for an unsown watered field, which keeps its state but loses
// its farmer and progress.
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
  // Directions 0, 2, 4 and 6 set the bits 8, 4, 2 and 1. Joined neighbours at 0 and 4 give frame
  // 10, and a pasture standing alone gives 0.
  frame_ = 0;
  for (const int32_t d : {0, 2, 4, 6}) {
    const Tile* tile = tscene()->tile_at(tile_step(pos_, d));
    const Building* other = tile ? tile->building_ : nullptr;
    if (other && other->get_atom()->atom_type() == AT_build_pasture && static_cast<const Pasture*>(other)->shrine_ == shrine_)
      frame_ |= 1 << (3 - d / 2);
  }
}

void Pasture::set_active(bool) {
  // Only sets a mark on the shrine; nothing is handed out in this call.
  if (shrine_) shrine_->recompute_pastures_ = true;
}

// ---- Herds ----

namespace {
// Null for a kind of pasture without a herd; random_herd and count_down_idle do nothing then.
const A_Pasture_Herd* herd_of(const Building& pasture) {
  return static_cast<const A_Build_Pasture*>(pasture.get_atom())->herd_;
}

// An added, dropped or reordered draw shifts the random numbers that later callers get.
uint32_t draw_random() { return tscene()->game_.randomizer_(); }

// A negative result means that the kind has no picture for the pose. Pose 0 is the fallback and is
// not tested for that.
int32_t masque_of_pose(const A_Pasture_Animal& kind, int32_t pose) {
  switch (pose) {
    case 1:
      return kind.masque_down_;
    case 2:
      return kind.masque_idle_down_;
    case 3:
      return kind.masque_up_;
    default:
      return kind.masque_idle_up_;
  }
}
}  // namespace

namespace {
constexpr const char* pasture_reader = "Pasture::load";
// kind, from, to, progress, facing, countdown, pose.
constexpr size_t animal_record_bytes = 4 + 8 + 8 + 4 + 4 + 4 + 4;
}  // namespace

// The version test must match the one in load, or the reader loses its place in the stream. form,
// sort_y and span are not written, as set_animal_state rebuilds them from the other members.
void Pasture::save(Z_Stream& stream) {
  Agro::save(stream);
  if (stream.record_version() < drawn_state_record_version) return;
  stream.write_int(move_countdown_);
  stream.write_int(static_cast<int32_t>(animals_.size()));
  for (const Grazing_Animal& animal : animals_) {
    stream.write_int(animal.kind);
    for (const Z_Point p : {animal.from, animal.to}) {
      stream.write_int(p.x);
      stream.write_int(p.y);
    }
    stream.write_float(animal.progress);
    stream.write_int(animal.facing);
    stream.write_int(animal.countdown);
    stream.write_int(animal.pose);
  }
}

void Pasture::load(Z_Stream& stream, std::vector<Load_Ref>& refs) {
  const int64_t refused = refusals_logged();
  Agro::load(stream, refs);
  if (refusals_logged() != refused || stream.record_version() < drawn_state_record_version) return;
  move_countdown_ = stream.read_int();
  // animal_record_bytes is 36 and has to follow what save writes for each animal.
  const int32_t count = stream.read_count(animal_record_bytes);
  if (stream.failed() || move_countdown_ < -1) {
    refuse_field(pasture_reader, "move_countdown_");
    return;
  }
  const A_Pasture_Herd* herd = herd_of(*this);
  // Without a herd the number of kinds is 0, so any animal in the record is refused before
  // set_animal_state would use the null herd.
  const int32_t kinds = herd ? static_cast<int32_t>(herd->animals_.size()) : 0;
  animals_.clear();
  for (int32_t i = 0; i < count; ++i) {
    Grazing_Animal animal;
    animal.kind = stream.read_int();
    // Values in braces are evaluated from left to right, so x is read before y, as save wrote
    // them. Arguments of an ordinary function call would not guarantee that order.
    animal.from = {stream.read_int(), stream.read_int()};
    animal.to = {stream.read_int(), stream.read_int()};
    animal.progress = stream.read_float();
    animal.facing = stream.read_int();
    animal.countdown = stream.read_int();
    const int32_t pose = stream.read_int();
    // A walking animal crosses from one map tile to another; the masque and the picture position
    // are looked up by kind, pose and facing.
    const bool walking = animal.progress >= 0.0f;
    // One bad animal discards the whole herd. The ends of the walk are checked only for a walking
    // animal, since a resting one does not use them.
    if (stream.failed() || animal.kind < 0 || animal.kind >= kinds || !std::isfinite(animal.progress) ||
        animal.facing < 0 || animal.facing > 3 || pose < 0 || pose > 3 || animal.countdown < -1 ||
        (walking && (!tscene()->tile_at(animal.from) || !tscene()->tile_at(animal.to)))) {
      animals_.clear();
      refuse_field(pasture_reader, "animals_");
      return;
    }
    animals_.push_back(animal);
    set_animal_state(animals_.back(), pose);
  }
}

bool Pasture::test_equal(const Building& other_building) const {
  const auto& other = static_cast<const Pasture&>(other_building);
  bool equal = true;
  if (move_countdown_ != other.move_countdown_) {
    z_error() << "TE: Pasture::move_countdown_ " << move_countdown_ << " " << other.move_countdown_;
    equal = false;
  }
  if (animals_.size() != other.animals_.size()) {
    z_error() << "TE: Pasture::animals_.size() " << animals_.size() << " " << other.animals_.size();
    equal = false;
  }
  // Runs to the shorter list, so herds of different size are still compared without reading past
  // an end.
  for (size_t i = 0; i < std::min(animals_.size(), other.animals_.size()); ++i) {
    const Grazing_Animal& a = animals_[i];
    const Grazing_Animal& b = other.animals_[i];
    auto ints = [&](const char* member, int32_t x, int32_t y) {
      if (x == y) return;
      z_error() << "TE: Pasture::animals_[" << i << "]." << member << " " << x << " " << y;
      equal = false;
    };
    ints("kind", a.kind, b.kind);
    ints("from.x", a.from.x, b.from.x);
    ints("from.y", a.from.y, b.from.y);
    ints("to.x", a.to.x, b.to.x);
    ints("to.y", a.to.y, b.to.y);
    ints("facing", a.facing, b.facing);
    ints("countdown", a.countdown, b.countdown);
    ints("pose", a.pose, b.pose);
    if (a.progress != b.progress) {
      z_error() << "TE: Pasture::animals_[" << i << "].progress " << a.progress << " " << b.progress;
      equal = false;
    }
  }
  return Agro::test_equal(other_building) && equal;
}

// Shuffles the kinds and takes the first ones, so each kind comes at most once and a count above
// the number of kinds is cut. Animals are appended, so animals_ should be empty beforehand.
// remove_animal and the walks rely on one animal per kind.
void Pasture::random_herd(int32_t count) {
  const A_Pasture_Herd* herd = herd_of(*this);
  if (!herd) return;
  // Drawn before the count is looked at: update_animals returns while the countdown is -1, so an
  // empty pasture without one could never bring in an animal that walks to it.
  if (herd->movement_period_ > 0)
    move_countdown_ = static_cast<int32_t>(draw_random() % static_cast<uint32_t>(herd->movement_period_));
  if (count <= 0) return;
  std::vector<int32_t> kinds;
  for (size_t k = 0; k < herd->animals_.size(); ++k) kinds.push_back(static_cast<int32_t>(k));
  random_shuffle(kinds, tscene()->game_.randomizer_);
  const size_t n = std::min(kinds.size(), static_cast<size_t>(count));
  for (size_t k = 0; k < n; ++k) {
    const auto facing = static_cast<int32_t>(draw_random() % 4u);
    add_idle_animal(kinds[k], facing);
  }
}

void Pasture::add_idle_animal(int32_t kind, int32_t facing) {
  const A_Pasture_Herd& herd = *herd_of(*this);
  Grazing_Animal animal;
  animal.kind = kind;
  animal.facing = facing;
  // A herd that never changes pose still takes its draw.
  const uint32_t r = draw_random();
  // An idle period of 40 gives 20 to 59 ticks.
  animal.countdown = herd.idle_period_ > 0
                         ? static_cast<int32_t>(r % static_cast<uint32_t>(herd.idle_period_)) + herd.idle_period_ / 2
                         : -1;
  animals_.push_back(animal);
  // The new animal starts in one of the two idle poses. If its kind lacks idle down,
  // set_animal_state falls back to idle up.
  set_animal_state(animals_.back(), draw_random() % 2u == 0 ? 0 : 2);
  sort_animals();
}

void Pasture::add_walking_animal(int32_t kind, Z_Point from, Z_Point to) {
  Grazing_Animal animal;
  animal.kind = kind;
  animal.progress = 0.0f;
  animal.from = from;
  animal.to = to;
  // Edge neighbours lie in the even directions 0, 2, 4 and 6, so halving gives a facing from 0 to
  // 3.
  animal.facing = tile_neighbour_direction(from, to) / 2;
  animals_.push_back(animal);
  set_animal_state(animals_.back(), 0);
  sort_animals();
}

void Pasture::remove_animal(int32_t kind) {
  const auto it = std::find_if(animals_.begin(), animals_.end(), [kind](const Grazing_Animal& a) { return a.kind == kind; });
  Z_ASSERT_AS(it != animals_.end(), "it != animals_.end()");
  animals_.erase(it);
}

// The masque follows from progress first: a walking animal gets the walk masque and pose is
// ignored. A resting one takes the pose asked for, or 0 when its kind has no masque for it.
void Pasture::set_animal_state(Grazing_Animal& animal, int32_t pose) {
  const A_Pasture_Animal& kind = *herd_of(*this)->animals_[static_cast<size_t>(animal.kind)];
  int32_t masque = kind.masque_idle_up_;
  if (animal.progress >= 0.0f) {
    masque = kind.masque_walk_;
  } else {
    animal.pose = 0;
    if (pose != 0 && masque_of_pose(kind, pose) >= 0) {
      masque = masque_of_pose(kind, pose);
      animal.pose = pose;
    }
  }
  animal.form.set_masque(masque, false);
  set_animal_masque(animal);
}

void Pasture::set_animal_masque(Grazing_Animal& animal) {
  const A_Pasture_Herd& herd = *herd_of(*this);
  const A_Pasture_Animal& kind = *herd.animals_[static_cast<size_t>(animal.kind)];
  const Z_Point herd_offset = static_cast<size_t>(animal.kind) < herd.animal_offsets_.size()
                                  ? herd.animal_offsets_[static_cast<size_t>(animal.kind)]
                                  : Z_Point{};
  if (animal.progress < 0.0f) {
    animal.form.position_ = grid_to_scene(pos_) + herd_offset - kind.offset_;
    animal.span = {-1, -1};
  } else {
    const Z_Point a = grid_to_scene(animal.from);
    const Z_Point b = grid_to_scene(animal.to);
    // Walks in a straight line between the two tiles: with b.x - a.x = 52 and progress 0.5 the
    // animal stands 26 pixels along. The cast cuts off fractions.
    const Z_Point walked{static_cast<int32_t>(static_cast<float>(b.x - a.x) * animal.progress),
                         static_cast<int32_t>(static_cast<float>(b.y - a.y) * animal.progress)};
    animal.form.position_ = a + walked + herd_offset - kind.offset_;
    const int32_t left = grid_to_scene(pos_).x;
    const Z_Point other = animal.from == pos_ ? animal.to : animal.from;
    // Both pastures hold a copy of the walking animal, and each draws only its share of the
    // columns. The one in the lower row, or in the same row, takes its full 104 columns, the upper
    // one a half of 52.
    if (pos_.y >= other.y) {
      animal.span = {left, left + 104};
    } else {
      // An arriving animal faces away from the neighbour it left, so its facing is turned round: 0
      // becomes 2, the right half, and 3 becomes 1, the left half.
      const int32_t f = animal.from == pos_ ? animal.facing : std::abs(animal.facing - 2);
      animal.span = f < 2 ? Building::Span{left, left + 52} : Building::Span{left + 52, left + 104};
    }
  }
  animal.sort_y = animal.form.position_.y;
}

// Animals further down the screen are drawn later, over the others; equal heights keep their
// order. Sorting moves the elements, so references into animals_ don't hold across it.
void Pasture::sort_animals() {
  std::stable_sort(animals_.begin(), animals_.end(),
                   [](const Grazing_Animal& a, const Grazing_Animal& b) { return a.sort_y < b.sort_y; });
}

const Hero* Pasture::find_shepherd() const {
  if (!shrine_) return nullptr;
  for (const Hero* job : shrine_->heroes_)
    if (job && job->get_atom()->atom_inherits(AT_hero_shepherd) && static_cast<const Hero_Shepherd*>(job)->has_pasture(this))
      return job;
  return nullptr;
}

// First moves the walking animals, then counts down to the next departure. The arrival test comes
// before the step, so an animal that reaches 1 is still shown there and is settled on the next
// tick.
void Pasture::update_animals() {
  if (move_countdown_ == -1) return;
  const A_Pasture_Herd& herd = *herd_of(*this);
  struct Note {
    int32_t kind;
    bool stays;
    int32_t facing;
  };
  std::vector<Note> notes;
  bool walking = false;
  for (Grazing_Animal& animal : animals_) {
    if (animal.progress < 0.0f) continue;
    walking = true;
    if (animal.progress >= 1.0f) {
      // Arrivals are only noted here, because removing and adding animals would break the running
      // loop. The copy in the pasture it left is dropped, and the one at the goal becomes a
      // resting animal.
      notes.push_back({animal.kind, animal.to == pos_, animal.facing});
      continue;
    }
    animal.progress += herd.movement_speed_;
    set_animal_masque(animal);
  }
  for (const Note& note : notes) {
    remove_animal(note.kind);
    if (note.stays) add_idle_animal(note.kind, note.facing);
  }
  if (walking) sort_animals();

  move_countdown_ -= 1;
  if (move_countdown_ > 0) return;
  const int32_t period = herd.movement_period_;
  Z_ASSERT_AS(period > 0, "period > 0");
  // Drawn anew even when no animal can leave, and before the search. A period of 100 gives 50 to
  // 149 ticks. It also replaces the -1 that a countdown of 0 has just reached, which would
  // otherwise stop the herd for good.
  move_countdown_ = static_cast<int32_t>(draw_random() % static_cast<uint32_t>(period)) + period / 2;
  const Hero* shepherd = find_shepherd();
  struct Candidate {
    Pasture* to;
    int32_t kind;
  };
  std::vector<Candidate> kept;
  for (const int32_t d : {0, 2, 4, 6}) {
    const Tile* tile = tscene()->tile_at(tile_step(pos_, d));
    Building* other = tile ? tile->building_ : nullptr;
    // The neighbour must have the same atom, not just be a pasture, because kind is an index into
    // that atom's herd list.
    if (!other || other->get_atom() != atom_) continue;
    auto* neighbour = static_cast<Pasture*>(other);
    // Two pastures without a shepherd both give null and count as matching.
    if (neighbour->find_shepherd() != shepherd) continue;
    for (const Grazing_Animal& animal : animals_) {
      if (animal.progress >= 0.0f || herd.animals_[static_cast<size_t>(animal.kind)]->masque_walk_ < 0) continue;
      // Walking animals count as well, so a kind already on its way there is not sent twice.
      const bool there = std::any_of(neighbour->animals_.begin(), neighbour->animals_.end(),
                                     [&](const Grazing_Animal& a) { return a.kind == animal.kind; });
      if (there) continue;
      // Keeps only candidates for the neighbours with the fewest animals. With herds of 3, 2 and 2
      // the first neighbour's entries are cleared by the second, and the third's are added to
      // them. A neighbour open to more kinds has more entries and so a better chance.
      if (!kept.empty()) {
        const size_t last = kept.back().to->animals_.size();
        if (neighbour->animals_.size() > last) continue;
        if (neighbour->animals_.size() < last) kept.clear();
      }
      kept.push_back({neighbour, animal.kind});
    }
  }
  if (kept.empty()) return;
  const Candidate chosen = kept[draw_random() % static_cast<uint32_t>(kept.size())];
  add_walking_animal(chosen.kind, pos_, chosen.to->pos_);
  // The neighbour gets its own copy with the same ends, and each pasture moves its copy by itself.
  chosen.to->add_walking_animal(chosen.kind, pos_, chosen.to->pos_);
  // The pasture now holds this kind twice, so the test on progress picks the resting one and
  // leaves the new walker. The search has to follow the insertion, which may move the elements.
  const auto resting = std::find_if(animals_.begin(), animals_.end(), [&](const Grazing_Animal& a) {
    return a.kind == chosen.kind && a.progress < 0.0f;
  });
  if (resting != animals_.end()) animals_.erase(resting);
}

void Pasture::count_down_idle() {
  const A_Pasture_Herd* herd = herd_of(*this);
  if (!herd) return;
  for (Grazing_Animal& animal : animals_) {
    if (animal.progress >= 0.0f) continue;
    if (animal.countdown > 0) {
      animal.countdown -= 1;
      continue;
    }
    // A countdown of -1 stays as it is, so such an animal keeps its pose.
    if (animal.countdown != 0 || herd->idle_period_ <= 0) continue;
    const A_Pasture_Animal& kind = *herd->animals_[static_cast<size_t>(animal.kind)];
    // The cycle idle-up, down, idle-down, up, skipping the poses the kind lacks.
    int32_t next = animal.pose;
    for (int32_t step = 1; step <= 4; ++step) {
      const int32_t pose = (animal.pose + step) % 4;
      if (pose == 0 || masque_of_pose(kind, pose) >= 0) {
        next = pose;
        break;
      }
    }
    set_animal_state(animal, next);
    // Poses 1 and 3 are movements and last as long as their frames: 10 frames set the countdown to
    // 9, and the pose changes ten calls later. They take no random draw, unlike the idle poses.
    if (next == 1 || next == 3) {
      animal.form.set_frame(-1);
      animal.countdown = std::max(0, animal.form.frame_count() - 1);
    } else {
      animal.countdown =
          static_cast<int32_t>(draw_random() % static_cast<uint32_t>(herd->idle_period_)) + herd->idle_period_ / 2;
    }
  }
}

void Pasture::draw(Span span) {
  Building::draw(span);
  for (const Grazing_Animal& animal : animals_) {
    // A resting animal is drawn whole, even beyond the columns asked for; a walking one only where
    // those columns overlap its own share.
    if (animal.span.first < 0) {
      draw_form_row_columns(animal.form, animal.facing, {INT32_MIN / 2, INT32_MAX / 2});
    } else {
      draw_form_row_columns(animal.form, animal.facing,
                            {std::max(span.first, animal.span.first), std::min(span.second, animal.span.second)});
    }
  }
}

void Pasture::rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) {
  const auto turned = [&](Z_Point p) {
    // remap is indexed by the position before the turn, so the old map width is needed: with width
    // 10 the tile (3, 2) is entry 23. A position outside the table stays as it is.
    const size_t index = static_cast<size_t>(old_width) * static_cast<size_t>(p.y) + static_cast<size_t>(p.x);
    return index < remap.size() ? remap[index] : p;
  };
  Building::rotate(remap, old_width, turn);
  for (Grazing_Animal& animal : animals_) {
    animal.from = turned(animal.from);
    animal.to = turned(animal.to);
    // Adding 4 keeps the remainder from going negative: facing 0 with a turn of -1 gives 3.
    animal.facing = (animal.facing + turn + 4) % 4;
    // Comes after both ends and pos_ have been turned, since the columns depend on comparing from
    // with pos_.
    set_animal_masque(animal);
  }
}
