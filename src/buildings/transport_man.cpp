// The transport walker's legs and arrivals, what it gives back when a task fails, its record with
// the checks that tie it to its job and its buildings, and the comparison.
#include "buildings/transport_man.h"

#include "buildings/hero_transport.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "sets/game_data.h"
#include "data/z_atom_types.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "game/game.h"
#include "game/path_cache.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "Transport_Man::load";

struct Registration {
  Registration() { set_walker_maker(WC_transport_man, make_transport_man); }
} registration;

const A_Goods* goods_atom(int32_t goods) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || goods < 0 || static_cast<size_t>(goods) >= data->all_goods_.size()) return nullptr;
  const A_Goods_All* atom = data->all_goods_[static_cast<size_t>(goods)];
  return atom && atom->atom_inherits(AT_goods) ? static_cast<const A_Goods*>(atom) : nullptr;
}

// A building's id as the record names it: -1 once the walker let go of it or it is gone.
int32_t held_id(const Game& game, const Building* building, int32_t id) {
  return building && game.exists_trans(id) ? building->id_ : -1;
}

}  // namespace

Walker* make_transport_man(int32_t id, A_Walker* atom) { return new Transport_Man(id, atom); }

Transport_Man::Transport_Man(int32_t id, A_Walker* atom) : Walker(id, atom, WC_transport_man) {}

Transport_Man::~Transport_Man() {
  if (!tscene()) return;
  const Game& game = tscene()->game_;
  Z_ASSERT_AS(!prod_ || !game.exists_trans(prod_id_), "(! prod_) || (! game_.exists_trans(prod_id_))");
  Z_ASSERT_AS(!cons_ || !game.exists_trans(cons_id_), "(! cons_) || (! game_.exists_trans(cons_id_))");
}

bool Transport_Man::start_leg(Z_Point from, Z_Point to, int32_t user_b, bool full) {
  std::vector<Z_Point> way;
  tscene()->path_cache_.find_path(from, to, base_->id_, user_b, &way, nullptr, Path_Cache::prefer_roads);
  if (way.empty()) return false;
  const A_Goods* goods = goods_atom(goods_);
  Z_ASSERT_AS(goods, "DATA().get_goods(goods_)->atom_inherits(AT_goods)");
  start_ = from;
  end_ = to;
  path_user_a_ = base_->id_;
  path_user_b_ = user_b;
  path_ = std::move(way);
  set_atom(full ? goods->full_transport_walker_ : goods->empty_transport_walker_);
  start_path();
  return true;
}

void Transport_Man::step_phase() {
  Z_ASSERT_AS(task_type_ != TTT_none, "Wrong TTT");
  Game& game = tscene()->game_;
  const Z_Point home = base_->pos_;
  if (task_type_ == TTT_export) {
    if (phase_ == 0) {
      game.walkers_[id_] = this;
      if (!start_leg(home, cons_->pos_, cons_->id_, true)) {
        path_lost();
        return;
      }
      prod_->take(goods_, prod_->free_reserve_out(goods_));
      prod_ = nullptr;
      phase_ = 1;
    } else if (phase_ == 1) {
      if (!start_leg(pos_, home, -1, false)) {
        path_lost();
        return;
      }
      phase_ = 2;
    } else {
      Z_ASSERT_MSG("Wrong transport man phase");
    }
  } else if (task_type_ == TTT_import) {
    if (phase_ == 0) {
      game.walkers_[id_] = this;
      if (!start_leg(home, prod_->pos_, prod_->id_, false)) {
        path_lost();
        return;
      }
      phase_ = 1;
    } else if (phase_ == 1) {
      if (!start_leg(pos_, home, -1, true)) {
        path_lost();
        return;
      }
      phase_ = 2;
    } else {
      Z_ASSERT_MSG("Wrong trasport man phase");
    }
  }
}

// The room was promised when the walker set out, so the unit goes in whatever the player changed
// on the way (a lower quota, local transport turned off): turning it away would lose it. A site
// store is the exception: standing at a maximum the player lowered, it lets the unit go.
void Transport_Man::deliver() {
  const int32_t place = cons_->free_reserve_in(goods_);
  if (cons_->atom_->atom_type() != AT_build_mn_warehouse || cons_->below_target(goods_)) cons_->store(goods_, place);
  cons_ = nullptr;
}

bool Transport_Man::arrive() {
  Z_ASSERT_AS(task_type_ != TTT_none, "Wrong TTT");
  Game& game = tscene()->game_;
  if (task_type_ == TTT_export) {
    if (phase_ == 1) {
      if (!game.exists_trans(cons_id_)) {
        path_lost();
        return true;
      }
      deliver();
      step_phase();
    } else if (phase_ == 2) {
      path_lost();
    } else {
      Z_ASSERT_MSG("Wrong transport man phase");
    }
  } else if (task_type_ == TTT_import) {
    if (phase_ == 1) {
      if (!game.exists_trans(prod_id_)) {
        path_lost();
        return true;
      }
      prod_->take(goods_, prod_->free_reserve_out(goods_));
      prod_ = nullptr;
      step_phase();
    } else if (phase_ == 2) {
      deliver();
      path_lost();
    } else {
      Z_ASSERT_MSG("Wrong trasport man phase");
    }
  }
  return true;
}

// A unit in hand is never dropped: the consumer holds room for it, so a walker whose job ends or
// whose way is cut on the way there hands it in at once. Without a unit, the promises are given back.
void Transport_Man::cancel() {
  const Game& game = tscene()->game_;
  if (!prod_ && cons_ && phase_ >= 1) {
    if (game.exists_trans(cons_id_)) {
      deliver();
      return;
    }
    // The consumer was removed under the walker: the unit goes with it.
    tscene()->game_.count_flow(Game::GF_removed, goods_);
  }
  if (prod_ && game.exists_trans(prod_id_)) {
    prod_->after_take(goods_, prod_->free_reserve_out(goods_));
  }
  prod_ = nullptr;
  if (cons_ && game.exists_trans(cons_id_)) {
    cons_->after_store(goods_, cons_->free_reserve_in(goods_));
  }
  cons_ = nullptr;
}

void Transport_Man::path_lost() {
  if (!hero_) {
    delete_flag_ = true;
    return;
  }
  cancel();
  Z_ASSERT_AS(hero_->transport_man_ == this, "transport_man_");
  hero_->release_walker();
}

catalogue::Locale_Text Transport_Man::status_key(int32_t& goods) const {
  Z_ASSERT_AS(task_type_ != TTT_none, "Wrong TTT");
  goods = -1;
  if (task_type_ == TTT_export) {
    if (phase_ == 2) return catalogue::LT_transport_returning;
    goods = goods_;
    return catalogue::LT_transport_exporting;
  }
  if (task_type_ == TTT_import) {
    goods = goods_;
    return catalogue::LT_transport_importing;
  }
  return catalogue::LT_transport_nothing_to_do;
}

void Transport_Man::save(Z_Stream& stream) const {
  Walker::save(stream);
  if (delete_flag_) return;
  const Game& game = tscene()->game_;
  stream.write_int(base_->id_);
  stream.write_int(phase_);
  stream.write_int(held_id(game, prod_, prod_id_));
  stream.write_int(prod_id_);
  stream.write_int(held_id(game, cons_, cons_id_));
  stream.write_int(cons_id_);
  stream.write_int(goods_);
  stream.write_int(task_type_);
  stream.write_int(hero_->shrine_->id_);
  stream.write_int(hero_->shrine_->hero_index(hero_));
}

bool Transport_Man::load(Z_Stream& stream) {
  if (read_record(stream)) return true;
  // A refused record holds nothing: the walker is dropped with the map.
  prod_ = nullptr;
  cons_ = nullptr;
  hero_ = nullptr;
  return false;
}

bool Transport_Man::read_record(Z_Stream& stream) {
  if (!Walker::load(stream)) return false;
  if (delete_flag_) return true;
  const int32_t base = stream.read_int();
  phase_ = stream.read_int();
  const int32_t prod = stream.read_int();
  prod_id_ = stream.read_int();
  const int32_t cons = stream.read_int();
  cons_id_ = stream.read_int();
  goods_ = stream.read_int();
  task_type_ = stream.read_int();
  const int32_t job_shrine = stream.read_int();
  const int32_t slot = stream.read_int();
  if (stream.failed()) return refuse_field(reader, "record");
  Game& game = tscene()->game_;
  const auto sit = game.shrines_.find(base);
  if (sit == game.shrines_.end()) return refuse_field(reader, "base_");
  base_ = sit->second;
  if (task_type_ != TTT_export && task_type_ != TTT_import) return refuse_field(reader, "task_type_");
  // A walker under way is out or on its way home; phase 0 never outlives the tick it began in.
  if (phase_ != 1 && phase_ != 2) return refuse_field(reader, "phase_");
  if (!goods_atom(goods_)) return refuse_field(reader, "goods_");
  // The named ends must stand and keep goods; the shrine's own end is the job's shrine.
  auto end_of = [&game](int32_t id, Building*& out) {
    out = nullptr;
    if (id == -1) return true;
    const auto bit = game.buildings_.find(id);
    if (bit == game.buildings_.end() || !bit->second->is_storage()) return false;
    out = bit->second;
    return true;
  };
  if (!end_of(prod, prod_) || (prod_ && prod != prod_id_)) return refuse_field(reader, "prod_");
  if (!end_of(cons, cons_) || (cons_ && cons != cons_id_)) return refuse_field(reader, "cons_");
  // What is still held follows from the task and the phase: an export has taken its unit at the
  // start and holds the consumer until it delivers; an import holds the producer until the pickup
  // and the shrine until it is home.
  const bool shrine_end = task_type_ == TTT_export ? prod_id_ == base : cons_id_ == base;
  if (!shrine_end) return refuse_field(reader, "task_type_");
  if (prod_ && (task_type_ == TTT_export || phase_ != 1)) return refuse_field(reader, "prod_");
  if (cons_ && task_type_ == TTT_export && phase_ != 1) return refuse_field(reader, "cons_");
  const auto jit = game.shrines_.find(job_shrine);
  if (jit == game.shrines_.end() || jit->second != base_) return refuse_field(reader, "hero_");
  Hero* hero = jit->second->get_hero(slot);
  if (!hero || hero->get_atom()->atom_type() != AT_hero_transport) return refuse_field(reader, "hero_");
  hero_ = static_cast<Hero_Transport*>(hero);
  if (!atom_) return refuse_field(reader, "atom_");
  return true;
}

bool Transport_Man::test_equal(const Walker& other_walker) const {
  Z_ASSERT_AS(other_walker.walker_class() == WC_transport_man, "other_->walker_class() == WC_transport_man");
  const auto& other = static_cast<const Transport_Man&>(other_walker);
  bool equal = true;
  if (delete_flag_ != other.delete_flag_) {
    z_error() << "TE: Transport_Man::delete_flag_ " << delete_flag_ << " " << other.delete_flag_;
    return false;
  }
  if (delete_flag_) return true;
  const Game& game = tscene()->game_;
  // Buildings by id; one the walker let go of, or that is gone, reads as none.
  auto ids = [&equal](const char* name, int32_t a, int32_t b) {
    if (a == b) return;
    z_error() << "TE_ID: Transport_Man::" << name << " " << (a < 0 ? std::string("NULL") : std::to_string(a)) << " "
              << (b < 0 ? std::string("NULL") : std::to_string(b));
    equal = false;
  };
  auto ints = [&equal](const char* name, int32_t a, int32_t b) {
    if (a == b) return;
    z_error() << "TE: Transport_Man::" << name << " " << a << " " << b;
    equal = false;
  };
  ids("base_", base_ ? base_->id_ : -1, other.base_ ? other.base_->id_ : -1);
  ints("phase_", phase_, other.phase_);
  ids("prod_", held_id(game, prod_, prod_id_), held_id(game, other.prod_, other.prod_id_));
  ints("prod_id_", prod_id_, other.prod_id_);
  ids("cons_", held_id(game, cons_, cons_id_), held_id(game, other.cons_, other.cons_id_));
  ints("cons_id_", cons_id_, other.cons_id_);
  ints("goods_", goods_, other.goods_);
  ints("task_type_", task_type_, other.task_type_);
  if (!same_job("Transport_Man", hero_, other.hero_)) equal = false;
  return Walker::test_equal(other_walker) && equal;
}

void count_transport_reservations(const Game& game, std::map<std::pair<int32_t, int32_t>, int32_t>& in,
                                  std::map<std::pair<int32_t, int32_t>, int32_t>& out) {
  for (const auto& [id, walker] : game.walkers_) {
    if (walker->walker_class() != WC_transport_man || walker->delete_flag_) continue;
    const auto* man = static_cast<const Transport_Man*>(walker);
    if (man->prod_ && game.exists_trans(man->prod_id_)) out[{man->prod_id_, man->goods_}] += 1;
    if (man->cons_ && game.exists_trans(man->cons_id_)) in[{man->cons_id_, man->goods_}] += 1;
  }
}
