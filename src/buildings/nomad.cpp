// Immigrants and leaving residents: moving in on arrival with the notices of the first and the
// returning residents, turning back from a full house, the record and the clone comparison.
#include "buildings/nomad.h"

#include <string>

#include "buildings/house.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_mission.h"
#include "defs/a_resident.h"
#include "game/game.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "Nomad::load";

// The map reader knows nomads as soon as the buildings' library is linked in.
const bool registered = [] {
  set_walker_maker(WC_nomad, &Nomad::make);
  return true;
}();
}  // namespace

Z_Point first_ground_end() {
  for (const Z_Point end : tscene()->ground_ends_)
    if (end.x != -1) return end;
  return {-1, -1};
}

// Naming registered counts as a use of a flag that exists only for the work its initializer does.
Nomad::Nomad(int32_t id, A_Walker* atom) : Walker(id, atom, WC_nomad) { (void)registered; }

Nomad::~Nomad() = default;

Walker* Nomad::make(int32_t id, A_Walker* atom) { return new Nomad(id, atom); }

// The house is kept as an id and looked up at each use, so the nomad holds no pointer that could
// outlive the house.
House* Nomad::own_house() const {
  Game& game = tscene()->game_;
  const auto it = game.houses_.find(house_id_);
  Z_ASSERT_AS(it != game.houses_.end(), "it != tscene().game_.houses().end()");
  return it->second;
}

void Nomad::vanish() {
  // A house must never list a walker that the next tick deletes.
  if (stage_ == STAGE_IN) {
    Game& game = tscene()->game_;
    // Unlike own_house, this lookup accepts a missing house, since the walker has to go either
    // way.
    const auto it = game.houses_.find(house_id_);
    if (it != game.houses_.end()) {
      std::vector<Nomad*>& list = it->second->nomads_;
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) {
          // Called only when the house really lists this walker; the loop ends at once because the
          // call may change the list it runs over.
          it->second->nomad_arrived(this);
          break;
        }
    }
  }
  delete_flag_ = true;
}

// Callers first make sure that a ground end is set, and take the nomad off its house's list.
void Nomad::turn_back() {
  const Z_Point end = first_ground_end();
  std::vector<Z_Point> way;
  tscene()->path_cache_.find_path(pos_, end, -1, -1, &way, nullptr, 0);
  if (way.empty()) {
    delete_flag_ = true;
    return;
  }
  // From here on the nomad counts as leaving, so its next arrival or lost path simply deletes it.
  // The two path users become -1 to match the search above, and the path must be in place before
  // start_path.
  stage_ = STAGE_OUT;
  start_ = pos_;
  end_ = end;
  path_user_a_ = -1;
  path_user_b_ = -1;
  path_ = std::move(way);
  start_path();
}

bool Nomad::arrive() {
  // Without a ground end the nomad goes before moving in, even if it has just reached its house.
  if (first_ground_end().x == -1) {
    vanish();
    return true;
  }
  if (stage_ != STAGE_IN) {
    Z_ASSERT_AS(stage_ == STAGE_OUT, "stage_ == STAGE_OUT");
    delete_flag_ = true;
    return true;
  }
  House* house = own_house();
  // Comes before the capacity is looked at, so the house no longer lists the nomad whether it
  // moves in or turns back.
  house->nomad_arrived(this);
  int32_t moved_in = 0;
  // One immigrant brings up to incoming_mult_ residents, as far as they fit: with 8 of 10 places
  // taken and a factor of 4, two move in and the other two are dropped. Only when none fits does
  // the nomad turn back.
  for (int32_t k = 0; k < house->house_atom()->incoming_mult_ && house->occupants_ < house->capacity_; ++k) {
    ++house->occupants_;
    ++moved_in;
  }
  if (moved_in == 0) {
    turn_back();
    return true;
  }

  Tile_Scene& map = *tscene();
  Game& game = map.game_;
  const A_Resident* resident = house->house_atom()->resident_;
  // The checks below compare the total with these residents already in it.
  game.add_population(moved_in, resident ? resident->id() : 0);
  if (!map.is_editor()) {
    const A_Mission* mission = map.mission_;
    // A total equal to moved_in means nobody lived on the map before this arrival. The tick is
    // then set, so the notice does not come again.
    if (game.first_residents_tick_ == -1 && game.total_population_ == moved_in) {
      if (mission && mission->first_residents_event_)
        map.add_floating_item(mission->first_residents_event_, 0, nullptr);
      game.first_residents_tick_ = game.running_frame_counter_;
    }
    // max_population_ holds the highest total seen by arrivals until -2 ends the watch. With a
    // peak of 50, a fall to 40 and 4 moving in, 44 is not above 50: the returning notice is given
    // and the -2 keeps it from being repeated.
    if (game.max_population_ != -2) {
      if (game.total_population_ > game.max_population_) {
        game.max_population_ = game.total_population_;
      } else {
        if (mission && mission->returning_residents_event_)
          map.add_floating_item(mission->returning_residents_event_, 2, nullptr);
        game.max_population_ = -2;
      }
    }
  }
  delete_flag_ = true;
  return true;
}

void Nomad::path_lost() {
  if (first_ground_end().x == -1) {
    vanish();
    return;
  }
  if (stage_ != STAGE_IN) {
    Z_ASSERT_AS(stage_ == STAGE_OUT, "stage_ == STAGE_OUT");
    delete_flag_ = true;
    return;
  }
  // Taken off the list first, because turn_back may mark the nomad for deletion and a house must
  // not keep it.
  own_house()->nomad_arrived(this);
  turn_back();
}

void Nomad::save(Z_Stream& stream) const {
  Walker::save(stream);
  // A nomad marked for deletion writes only the walker's fields; load stops at the same point, or
  // the stream would fall out of step.
  if (delete_flag_) return;
  stream.write_int(house_id_);
  stream.write_int(stage_);
}

bool Nomad::load(Z_Stream& stream) {
  if (!load_fields(stream)) return false;
  if (delete_flag_) return true;
  house_id_ = stream.read_int();
  stage_ = stream.read_int();
  if (stream.failed()) return refuse_field(reader, "house_id_");
  // Only the two known stages pass, as arrive and path_lost take any stage but STAGE_IN to be
  // STAGE_OUT.
  if (stage_ != STAGE_IN && stage_ != STAGE_OUT) return refuse_field(reader, "stage_");
  return check_master();
}

bool Nomad::test_equal(const Walker& other_walker) const {
  Z_ASSERT_AS(other_walker.walker_class() == WC_nomad, "other_->walker_class() == WC_nomad");
  const auto& other = static_cast<const Nomad&>(other_walker);
  bool same = true;
  if (delete_flag_ != other.delete_flag_) {
    same = false;
    z_error() << "TE: Nomad::delete_flag_ " << static_cast<int>(delete_flag_) << " "
              << static_cast<int>(other.delete_flag_);
  }
  // House and stage are not saved for a deleted nomad, so a copy read back may differ in them and
  // they are not compared.
  if (delete_flag_) return same;
  if (house_id_ != other.house_id_) {
    same = false;
    z_error() << "TE: Nomad::house_id_ " << house_id_ << " " << other.house_id_;
  }
  if (stage_ != other.stage_) {
    same = false;
    z_error() << "TE: Nomad::stage_ " << stage_ << " " << other.stage_;
  }
  return Walker::test_equal(other) && same;
}
