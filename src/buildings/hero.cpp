// What every job has: its record, comparison, checkpoints and route, and its status text.
#include "buildings/hero.h"

#include <algorithm>
#include <sstream>

#include "buildings/shrine.h"
#include "catalogues/a_locale.h"
#include "sets/game_data.h"
#include "data/z_stream.h"
#include "defs/a_hero_all.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "Hero::load";

bool read_points(Z_Stream& stream, std::vector<Z_Point>& points) {
  const int count = stream.read_count(8);
  points.clear();
  // Tested before the count is used, so a failed read never sizes the vector; the list is then
  // left empty.
  if (stream.failed()) return false;
  points.assign(static_cast<size_t>(count), Z_Point{-1, -1});
  for (Z_Point& p : points) {
    p.x = stream.read_int();
    p.y = stream.read_int();
  }
  // One test after the loop covers all the coordinates. On failure the list may hold meaningless
  // points, so the caller must refuse it.
  return !stream.failed();
}

void write_points(Z_Stream& stream, const std::vector<Z_Point>& points) {
  stream.write_int(static_cast<int>(points.size()));
  for (const Z_Point p : points) {
    stream.write_int(p.x);
    stream.write_int(p.y);
  }
}
}  // namespace

std::string grid_points_text(const std::vector<Z_Point>& points) {
  std::ostringstream out;
  // The single point 3,4 comes out as V(1){ ZGP{3,4}, }\V, with the comma kept after the last
  // point.
  out << "V(" << points.size() << "){ ";
  for (const Z_Point p : points) out << "ZGP{" << p.x << "," << p.y << "}, ";
  out << "}\\V";
  return out.str();
}

const catalogue::Status_Label& status_label(catalogue::Locale_Text key) {
  // Static because the function returns a reference: the empty label must outlive the call. It
  // also serves when no game data or locale is loaded.
  static const catalogue::Status_Label none;
  const Game_Data* data = Game_Data::instance_;
  const A_Locale* locale = data ? data->current_locale() : nullptr;
  if (!locale) return none;
  // The position of the key in the source list is the index of its label in the locale, so the two
  // lists must keep the same order and length.
  for (size_t i = 0; i < catalogue::status_label_sources.size(); ++i)
    if (catalogue::status_label_sources[i] == key) return locale->status_labels_[i];
  return none;
}

Hero::Hero(A_Hero_All* atom, Shrine* shrine) : atom_(atom), shrine_(shrine) {}

Hero::~Hero() = default;

void Hero::save(Z_Stream& stream) const {
  // load reads these three in the same order; a change here needs the same change there.
  write_points(stream, checkpoints_);
  stream.write_bool(working_);
  write_points(stream, route_);
}

bool Hero::load(Z_Stream& stream, std::vector<Load_Ref>&, int32_t) {
  // Every point is a tile of the map: a turn of the map looks each one up.
  auto on_map = [](const std::vector<Z_Point>& points) {
    return std::all_of(points.begin(), points.end(), [](Z_Point p) { return tscene()->tile_at(p) != nullptr; });
  };
  // The map test runs only after a complete read. An empty list passes it, so a job without
  // checkpoints loads.
  if (!read_points(stream, checkpoints_) || !on_map(checkpoints_)) return refuse_field(reader, "checkpoints_");
  working_ = stream.read_bool();
  if (!read_points(stream, route_) || !on_map(route_)) return refuse_field(reader, "route_");
  return true;
}

// The base job has no references to resolve, so any link that reaches it is refused.
bool Hero::link(const Load_Ref&) { return refuse_field(reader, "link kind"); }

bool Hero::test_equal(const Hero& other) const {
  bool equal = true;
  if (working_ != other.working_) {
    z_error() << "TE: Hero::working_ " << working_ << " " << other.working_;
    equal = false;
  }
  if (checkpoints_ != other.checkpoints_) {
    z_error() << "TE: Hero::checkpoints_ " << grid_points_text(checkpoints_) << " "
              << grid_points_text(other.checkpoints_);
    equal = false;
  }
  const bool same_shrine =
      (shrine_ == nullptr) == (other.shrine_ == nullptr) && (!shrine_ || shrine_->id_ == other.shrine_->id_);
  if (!same_shrine) {
    auto id = [](const Shrine* s) { return s ? std::to_string(s->id_) : std::string("NULL"); };
    z_error() << "TE_ID: Hero::shrine_ " << id(shrine_) << " " << id(other.shrine_);
    equal = false;
  }
  return equal;
}

// The argument is not used here. The job must have a shrine.
void Hero::notify_shrine(bool) {
  shrine_->update_status_flags(SAK_route_missing);
  shrine_->update_status_flags(SAK_imex);
}

const catalogue::Status_Label& Hero::status_text() const { return status_label(status_key()); }

void Hero::pop_checkpoint() {
  Z_ASSERT_AS(checkpoints_.size() > 0, "checkpoints_.size() > 0");
  checkpoints_.pop_back();
  // Comes after the removal so that the shrine's flags are worked out from the shortened list.
  notify_shrine(true);
}

void Hero::update_route() { route_ = compute_route(); }

// Computes the whole route again and leaves route_ unchanged, so asking costs as much as updating.
bool Hero::route_up_to_date() const { return compute_route() == route_; }

bool same_job(const char* owner, const Hero* mine, const Hero* other) {
  if (mine && other) {
    const int32_t a = mine->shrine_->id_, b = other->shrine_->id_;
    // A job is identified by its shrine's id and its slot there, not by its address. Slot 0
    // against slot 1 of shrine 12 counts as different and logs 12 12 0 1.
    const int32_t ia = mine->shrine_->hero_index(mine), ib = other->shrine_->hero_index(other);
    if (a == b && ia == ib) return true;
    z_error() << "TE_ID: " << owner << "::hero_ " << a << " " << b << " " << ia << " " << ib;
    return false;
  }
  if (!mine && !other) return true;
  z_error() << "TE_ID: " << owner << "::hero_ " << (mine ? "NOT " : "NULL ") << (other ? "NOT" : " NULL");
  return false;
}
