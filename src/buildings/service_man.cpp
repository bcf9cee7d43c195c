// The service walker's round: serving the houses beside each tile, the legs through the
// checkpoints and home, its record with the checks that tie it to its job, and the comparison.
#include "buildings/service_man.h"

#include <array>

#include "buildings/hero_service.h"
#include "buildings/house.h"
#include "buildings/shrine.h"
#include "sets/game_data.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "game/game.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "Service_Man::load";

struct Registration {
  Registration() { set_walker_maker(WC_service_man, make_service_man); }
} registration;

bool goods_is_service(int32_t goods) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || goods < 0 || static_cast<size_t>(goods) >= data->all_goods_.size()) return false;
  const A_Goods_All* atom = data->all_goods_[static_cast<size_t>(goods)];
  return atom && atom->atom_type() == AT_service;
}
}  // namespace

Walker* make_service_man(int32_t id, A_Walker* atom) { return new Service_Man(id, atom); }

Service_Man::Service_Man(int32_t id, A_Walker* atom) : Walker(id, atom, WC_service_man) {}

Service_Man::~Service_Man() = default;

void Service_Man::step() {
  if (!hero_) return;
  Tile_Scene& scene = *tscene();
  // The houses beside the tile, in direction order, from the map's list of one house pointer per
  // tile (null where no house stands). On a large map the houses and their stock lie apart in
  // memory: each wave of reads is asked for whole before any of it is used, so that the waits
  // overlap; the list's eight entries are read before any is tested.
  __builtin_prefetch(&hero_->provide_);
  std::array<House*, 8> houses;
  for (int32_t d = 0; d < 8; ++d)
    houses[static_cast<size_t>(d)] = static_cast<House*>(scene.tile_house(tile_step(pos_, d)));
  size_t count = 0;
  for (House* house : houses) {
    if (!house) continue;
    __builtin_prefetch(&house->atom_);
    __builtin_prefetch(&house->accepted_mask_);
    houses[count++] = house;
  }
  if (count == 0) return;
  const int32_t g = hero_->provide_;
  const int32_t c = hero_->input_;
  Shrine* shrine = hero_->shrine_;
  // The houses that take the goods, and their stock of it.
  size_t taking = 0;
  for (size_t k = 0; k < count; ++k) {
    House* house = houses[k];
    if (!house->accepts(g) || static_cast<size_t>(g) >= house->storage_.size()) continue;
    __builtin_prefetch(&house->storage_[static_cast<size_t>(g)]);
    houses[taking++] = house;
  }
  for (size_t k = 0; k < taking; ++k) {
    House* house = houses[k];
    float& stock = house->storage_[static_cast<size_t>(g)];
    if (stock + 100.0f > house->house_atom()->capacity_ * 100.0f) continue;
    if (c != -1) {
      // An empty store ends the serving of this tile; the walker tries again on the next one.
      if (!shrine->available_storage_take(c)) return;
      shrine->take(c, 0);
      scene.game_.count_flow(Game::GF_used, c);
    }
    stock += 100.0f;
    if (c != -1 && goods_is_service(g)) {
      std::vector<int32_t>& consumed = scene.game_.stats_consumption_;
      if (static_cast<size_t>(c) < consumed.size()) consumed[static_cast<size_t>(c)] += 1;
    }
  }
}

bool Service_Man::arrive() {
  const int32_t k = checkpoint_;
  const int32_t n = static_cast<int32_t>(hero_->checkpoints_.size());
  checkpoint_ = k + 1;
  Tile_Scene& scene = *tscene();
  if (k + 1 > n) {
    hero_->release_walker();
    return true;
  }
  const bool home = k + 1 == n;
  const Z_Point target = home ? hero_->shrine_->pos_ : hero_->checkpoints_[static_cast<size_t>(k + 1)];
  const int32_t user_a = home ? hero_->shrine_->id_ : -1;
  std::vector<Z_Point> way;
  scene.path_cache_.find_path(pos_, target, user_a, -1, &way, nullptr, 0);
  if (way.empty()) {
    hero_->release_walker();
    return true;
  }
  start_ = pos_;
  end_ = target;
  path_user_a_ = user_a;
  path_user_b_ = -1;
  path_ = std::move(way);
  start_path();
  return true;
}

void Service_Man::path_lost() {
  if (hero_)
    hero_->release_walker();
  else
    delete_flag_ = true;
}

void Service_Man::save(Z_Stream& stream) const {
  Walker::save(stream);
  if (delete_flag_) return;
  stream.write_int(checkpoint_);
  stream.write_int(hero_->shrine_->id_);
  stream.write_int(hero_->shrine_->hero_index(hero_));
}

bool Service_Man::load(Z_Stream& stream) {
  if (!Walker::load(stream)) return false;
  if (delete_flag_) return true;
  checkpoint_ = stream.read_int();
  const int32_t shrine_id = stream.read_int();
  const int32_t slot = stream.read_int();
  if (stream.failed()) return refuse_field(reader, "job");
  const auto& shrines = tscene()->game_.shrines_;
  const auto sit = shrines.find(shrine_id);
  if (sit == shrines.end()) return refuse_field(reader, "shrine");
  Hero* hero = sit->second->get_hero(slot);
  if (!hero) return refuse_field(reader, "job slot");
  if (hero->get_atom()->atom_type() != AT_hero_service) return refuse_field(reader, "job kind");
  hero_ = static_cast<Hero_Service*>(hero);
  if (checkpoint_ < 0 || checkpoint_ > static_cast<int32_t>(hero_->checkpoints_.size()))
    return refuse_field(reader, "checkpoint_");
  return true;
}

bool Service_Man::test_equal(const Walker& other_walker) const {
  Z_ASSERT_AS(other_walker.walker_class() == WC_service_man, "other_->walker_class() == WC_service_man");
  const auto& other = static_cast<const Service_Man&>(other_walker);
  bool equal = true;
  if (delete_flag_ != other.delete_flag_) {
    z_error() << "TE: Service_Man::delete_flag_ " << delete_flag_ << " " << other.delete_flag_;
    equal = false;
  }
  if (delete_flag_) return equal;
  if (checkpoint_ != other.checkpoint_) {
    z_error() << "TE: Service_Man::checkpoint_ " << checkpoint_ << " " << other.checkpoint_;
    equal = false;
  }
  if (!same_job("Service_Man", hero_, other.hero_)) equal = false;
  return Walker::test_equal(other_walker) && equal;
}
