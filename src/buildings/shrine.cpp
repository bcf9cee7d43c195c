// The shrine's life: construction, its jobs and their workers, the tick, stopping, the capacity
// statistics, the alert signs, drawing, the record and the comparison with a clone.
#include "buildings/shrine.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "buildings/hero.h"
#include "buildings/hero_caravan.h"
#include "buildings/hero_farmer.h"
#include "buildings/hero_service.h"
#include "buildings/hero_shepherd.h"
#include "buildings/hero_transport.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_resident.h"
#include "game/game.h"
#include "game/record_io.h"
#include "game/tile.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "media/z_texture.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "Shrine::load";
// Written in place of a job's name for an empty slot, so that the jobs after it return to their
// own slots.
constexpr const char* no_hero = "__NO_HERO__";

// An empty slot gives -1, which lets the searches below compare types without testing for null
// first.
int32_t type_of(const Hero* hero) { return hero ? hero->get_atom()->atom_type() : -1; }

void activate_job_tutorial(const char* name) { tscene()->game_.activate_tutorial(name); }

// The seven signs in the order of their row: the alert kind that recomputes each, its interface
// image and its tooltip.
struct Alert_Row {
  int32_t kind;
  // A pointer to a member: the table names the field, and alert_masque reads it from the interface
  // atom in use at that time.
  int32_t A_Ui_Texture::*masque;
  catalogue::Locale_Text text;
};
constexpr int32_t alert_rows = 7;
// The row number is also the bit in the alert flags and the index in alert_slot, so a change of
// order here must be made there too.
const Alert_Row alert_table[alert_rows] = {
    {SAK_path, &A_Ui_Texture::alert_path, catalogue::LT_alert_path},
    {SAK_employees, &A_Ui_Texture::alert_employees, catalogue::LT_alert_employees},
    {SAK_route_changed, &A_Ui_Texture::alert_route_changed, catalogue::LT_alert_route_changed},
    {SAK_route_missing, &A_Ui_Texture::alert_route_missing, catalogue::LT_alert_route_missing},
    {SAK_agros, &A_Ui_Texture::alert_agros, catalogue::LT_alert_agros},
    {SAK_imex, &A_Ui_Texture::alert_imex, catalogue::LT_alert_imex},
    {SAK_stopped, &A_Ui_Texture::alert_stopped, catalogue::LT_alert_stopped},
};

// Null while the game data or its interface atom is not there; callers that use the size must test
// for it.
const Ui_Masque* alert_masque(int32_t row) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || !data->ui_texture_atom_) return nullptr;
  return &data->table_record(data->ui_texture_atom_->*(alert_table[row].masque));
}

std::string alert_text(int32_t row) {
  const Game_Data* data = Game_Data::instance_;
  return data && data->current_locale() ? data->current_locale()->text(alert_table[row].text) : std::string();
}

// The vector is accepted only with exactly one entry per goods, since the rest of the shrine
// indexes it without further checks.
bool read_sized(Z_Stream& stream, std::vector<int32_t>& values, size_t size) {
  return read_int_vector(stream, values) && values.size() == size;
}

// The count is compared with the expected size before any mark is read, so a wrong record cannot
// make the vector grow.
bool read_marks(Z_Stream& stream, std::vector<uint8_t>& values, size_t size) {
  const int count = stream.read_count(1);
  values.clear();
  if (stream.failed() || static_cast<size_t>(count) != size) return false;
  for (int i = 0; i < count; ++i) values.push_back(static_cast<uint8_t>(stream.read_char()));
  return !stream.failed();
}

// Writes the count and then one char per mark, the form read_marks expects.
void write_marks(Z_Stream& stream, const std::vector<uint8_t>& values) {
  stream.write_int(static_cast<int>(values.size()));
  for (uint8_t v : values) stream.write_char(static_cast<char>(v));
}

template <class T>
bool compare_vector(const char* name, const std::vector<T>& a, const std::vector<T>& b) {
  // Returns the result and prints both vectors on a difference; the name is only for the message.
  if (a == b) return true;
  // Marks are bytes and are widened to int so that they can be shown as numbers.
  if constexpr (std::is_same_v<T, uint8_t>) {
    z_error() << "TE: Shrine::" << name << " " << vector_text(std::vector<int>(a.begin(), a.end())) << " "
              << vector_text(std::vector<int>(b.begin(), b.end()));
  } else {
    z_error() << "TE: Shrine::" << name << " " << vector_text(a) << " " << vector_text(b);
  }
  return false;
}
}  // namespace

// Workers a job needs after the difficulty's discount, rounded down: 10 employees at difficulty
// 0.25 give 7.5 and so 7. Both hire and release compute it anew, so their numbers match only while
// the difficulty stays the same.
int32_t hero_workers(const A_Hero_All* kind) {
  const float difficulty = tscene() ? tscene()->game_.difficulty_ : 0.0f;
  return static_cast<int32_t>((1.0f - difficulty) * static_cast<float>(kind->employees_));
}

Shrine::Shrine(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : Building(id, atom, position, rotation) {
  const A_Build_Shrine& kind = *atom_cast<A_Build_Shrine>(atom_);
  // The transport id is held until on_remove or the destructor gives it back.
  fast_id_ = tscene()->game_.alloc_transport_id(this);
  // The goods vectors get their full length here and can then be indexed by goods id.
  const size_t goods = Game_Data::goods_count();
  for (std::vector<int32_t>* v : {&storage_, &storage_capacity_, &storage_reserve_in_, &storage_reserve_out_})
    v->assign(goods, 0);
  for (std::vector<uint8_t>* v :
       {&production_goods_, &consumption_goods_, &non_consumption_goods_, &ready_to_store_, &ready_to_take_})
    v->assign(goods, 0);
  // This table is sized by the count of all goods, not of the stored ones, and -1 means that no
  // source is set.
  service_source_.assign(Game_Data::all_goods_count(), -1);
  // The number of slots is fixed from here on; an empty slot is null, and a negative maximum gives
  // none.
  heroes_.assign(static_cast<size_t>(std::max(0, kind.max_heroes_)), nullptr);
  // Goods beyond the kind's own capacity list keep a capacity of 0.
  for (size_t g = 0; g < goods && g < kind.capacity_by_goods_.size(); ++g)
    storage_capacity_[g] = kind.capacity_by_goods_[g];
  shown_masque_ = atom_->masque(rotation_);
  update_overlay_anchor();
}

Shrine::~Shrine() {
  // The jobs must have been taken out before, as on_remove does through set_hero; the destructor
  // deletes none.
  for (const Hero* hero : heroes_) Z_ASSERT_AS(!hero, "! hero");
  if (tscene()) leave_partners();
  // on_remove sets the id to -1 after freeing it, so it is not freed a second time here.
  if (fast_id_ >= 0 && tscene()) tscene()->game_.free_transport_id(fast_id_);
}

A_Build_Shrine* Shrine::shrine_atom() const { return static_cast<A_Build_Shrine*>(atom_); }

// Computes where the info layer's image is drawn. Without image data the height stays 0.
void Shrine::update_overlay_anchor() {
  int32_t height = 0;
  const Game_Data* data = Game_Data::instance_;
  const int32_t first = atom_->info_texture(rotation_);
  if (data && first >= 0 && static_cast<size_t>(first) < data->mode_zoom_meta_.size())
    height = data->mode_zoom_meta(first).y;
  const int32_t parity = pos_.y % 2 != 0 ? 1 : 0;
  // Odd rows lie one step of 52 further right. For position (5, 3), width 2 and height 60 the
  // parity is 1, x is (10 + 1 - 2 + 1) * 52 = 520 and y is 5 * 26 - 60 = 70.
  info_anchor_ = {(2 * pos_.x + parity - size_.x + 1) * 52, (pos_.y + 2) * 26 - height};
}

// ---- Jobs ----

Hero* Shrine::make_hero(A_Hero_All* kind) {
  Z_ASSERT_AS(kind, "atom");
  // The atom's type picks the class, and the caller owns the new job. A new kind of job needs a
  // case here, in the type range that load accepts and, where it has statistics or signs, in
  // update_max_stats and set_hero.
  switch (kind->atom_type()) {
    case AT_hero_transport:
      return new Hero_Transport(kind, this);
    case AT_hero_production:
      return new Hero_Production(kind, this);
    case AT_hero_service:
      return new Hero_Service(kind, this);
    case AT_hero_farmer:
      return new Hero_Farmer(kind, this);
    case AT_hero_shepherd:
      return new Hero_Shepherd(kind, this);
    case AT_hero_caravan:
      return new Hero_Caravan(kind, this);
    default:
      Z_ASSERT_MSG("Wrong type");
  }
}

// For callers that know the slot exists: a bad number is an assertion failure, while get_hero
// answers it with null. Both return null for an empty slot.
Hero* Shrine::hero(int32_t slot) const {
  Z_ASSERT_AS(slot >= 0 && static_cast<size_t>(slot) < heroes_.size(), "id < heroes_.size()");
  return heroes_[static_cast<size_t>(slot)];
}

Hero* Shrine::get_hero(int32_t slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= heroes_.size()) return nullptr;
  return heroes_[static_cast<size_t>(slot)];
}

int32_t Shrine::hero_index(const Hero* hero) const {
  const auto it = std::find(heroes_.begin(), heroes_.end(), hero);
  // A null pointer would match the first empty slot, so it is refused even when the search finds
  // something.
  if (it == heroes_.end() || !hero) Z_ASSERT_MSG("Hero not in shrine");
  return static_cast<int32_t>(it - heroes_.begin());
}

// Returns whether the job has its workers. A kind without a resident type needs none and can work
// at once.
bool Shrine::hire(const Hero* hero) {
  const A_Hero_All* kind = hero->get_atom();
  const int32_t resident = kind->resident_ ? kind->resident_->id() : -1;
  if (resident < 0) return true;
  return tscene()->game_.hire_employees(hero_workers(kind), resident);
}

// Gives back what hire asked for and does nothing for a kind without a resident type.
void Shrine::release(const Hero* hero) {
  const A_Hero_All* kind = hero->get_atom();
  const int32_t resident = kind->resident_ ? kind->resident_->id() : -1;
  if (resident >= 0) tscene()->game_.release_employees(hero_workers(kind), resident);
}

// Called after working_ has changed in either direction. Pastures are only marked for
// redistribution, which the next update carries out.
void Shrine::mark_working(Hero* hero) {
  if (hero->get_atom()->atom_inherits(AT_hero_shepherd)) recompute_pastures_ = true;
  if (hero->get_atom()->atom_inherits(AT_hero_farmer)) static_cast<Hero_Farmer*>(hero)->active_ = true;
}

// Fills the slots of a newly placed shrine from its kind. A null entry leaves its slot empty, and
// entries beyond the last slot are dropped.
void Shrine::create_heroes() {
  const std::vector<A_Hero_All*>& initial = shrine_atom()->initial_heroes_;
  for (size_t i = 0; i < initial.size() && i < heroes_.size(); ++i) {
    if (!initial[i]) continue;
    Hero* job = make_hero(initial[i]);
    set_hero(static_cast<int32_t>(i), job);
    // A job that found no workers keeps its progress as it is.
    if (!job->working_ || !job->get_atom()->atom_inherits(AT_hero_production)) continue;
    auto* producer = static_cast<Hero_Production*>(job);
    if (!producer->production_atom()->consumption_.empty()) continue;
    // Producers without inputs start spread over the first or second half of their cycle.
    const uint32_t r = tscene()->game_.randomizer_();
    // With r % 10 = 7, slot 0 starts at 0.35 and slot 1 at 0.35 + 0.5 = 0.85, so two neighbouring
    // producers do not deliver together.
    producer->progress_ = static_cast<float>(r % 10) / 20.0f + 0.5f * static_cast<float>(i % 2);
  }
}

// Fills an empty slot with a job or empties a filled one with null; replacing a job takes two
// calls. The shrine owns the job from here on and deletes it when the slot is emptied.
void Shrine::set_hero(int32_t slot, Hero* job) {
  Z_ASSERT_AS(slot >= 0 && static_cast<size_t>(slot) < heroes_.size(), "id < heroes_.size()");
  // Copies of the roles before the change, compared further down so that the transport is told
  // only when a role really changed.
  const std::vector<uint8_t> production = production_goods_;
  const std::vector<uint8_t> consumption = consumption_goods_;
  const std::vector<uint8_t> non_consumption = non_consumption_goods_;
  Hero* old = heroes_[static_cast<size_t>(slot)];
  // The kind is taken now because the old job is deleted before the statistics and signs need it.
  A_Hero_All* kind = old ? old->get_atom() : job ? job->get_atom() : nullptr;
  if (old) {
    Z_ASSERT_AS(!job, "! hero");
    // A stopped shrine gave back its workers in set_stopped, so releasing them again would count
    // them twice.
    if (!stopped_) release(old);
    old->release();
    // A caravan's load goes with its job.
    if (old->get_atom()->atom_type() == AT_hero_caravan && !tscene()->game_.clearing_) {
      const auto* caravan = static_cast<const Hero_Caravan*>(old);
      if (caravan->goods_in_hand_ > 0 && not_nil(caravan->goods_atom_))
        tscene()->game_.count_flow(Game::GF_removed, caravan->goods_atom(), caravan->goods_in_hand_);
    }
    delete old;
  } else {
    Z_ASSERT_AS(job, "hero");
    // A job whose workers cannot be hired still takes its slot, with working_ left false. In a
    // stopped shrine nobody is hired until it starts again.
    if (!stopped_ && hire(job) && !job->working_) {
      job->working_ = true;
      mark_working(job);
    }
  }
  // The slot must be written before the steps below, because the roles, the statistics and the
  // signs are worked out from heroes_.
  heroes_[static_cast<size_t>(slot)] = job;

  Game& game = tscene()->game_;
  // While the whole map is being cleared, the derived state is not worth updating.
  if (game.clearing_) return;
  update_goods_roles();
  if (production != production_goods_ || consumption != consumption_goods_ ||
      non_consumption != non_consumption_goods_)
    game.notify_transport(4, fast_id_, this);
  recompute_pastures_ = true;
  refresh_graphics();
  Z_ASSERT_AS(kind, "atom");
  // A stopped shrine has no share in the capacity statistics; add_jobs_capacity enters its jobs
  // when it restarts.
  if (!stopped_) update_max_stats(kind, job != nullptr);
  // Only the signs that this kind of job can change are recomputed.
  switch (kind->atom_type()) {
    case AT_hero_transport:
      activate_job_tutorial("transport");
      break;
    case AT_hero_production:
      activate_job_tutorial("production");
      break;
    case AT_hero_service:
      update_status_flags(SAK_route_missing);
      update_status_flags(SAK_route_changed);
      break;
    case AT_hero_farmer:
      activate_job_tutorial("farmer");
      update_status_flags(SAK_agros);
      break;
    case AT_hero_shepherd:
      activate_job_tutorial("shepherd");
      update_status_flags(SAK_agros);
      break;
    case AT_hero_caravan:
      update_status_flags(SAK_imex);
      update_status_flags(SAK_route_missing);
      update_status_flags(SAK_route_changed);
      break;
    default:
      break;
  }
}

// Stops or restarts the shrine. The value must differ from the present one, or workers and
// statistics would be booked twice.
void Shrine::set_stopped(bool value) {
  Z_ASSERT_AS(value != stopped_, "value != stopped_");
  stopped_ = value;
  for (Hero* job : heroes_) {
    if (!job) continue;
    if (value) {
      // Workers are given back for each job in a slot, whether it was working or not, as set_hero
      // does when it empties a slot.
      release(job);
      if (job->working_) {
        job->working_ = false;
        // mark_working comes after the change of working_, so that a shepherd's pastures are
        // shared out again.
        mark_working(job);
        job->release();
      }
    } else if (hire(job) && !job->working_) {
      job->working_ = true;
      mark_working(job);
    }
  }
  // The capacity statistics count running shrines only, so the jobs are taken out or put back as a
  // whole.
  add_jobs_capacity(!value);
  update_status_flags(SAK_stopped);
  // Only a restart sends goods events, two for each partner that can be reached.
  if (!value) {
    Game& game = tscene()->game_;
    for (Building* partner : reachable_partners()) {
      game.goods_event(2, this, partner);
      game.goods_event(3, this, partner);
    }
  }
}

void Shrine::add_jobs_capacity(bool added) {
  // The statistics of the farmers and shepherds depend on how many of them stand in the slots, so
  // the slots are emptied or refilled one by one.
  std::vector<Hero*> jobs = heroes_;
  if (!added) {
    // With three farmers the counts left are 2, 1 and 0, so the groups of fields starting at 2 *
    // AGRO_COUNT, AGRO_COUNT and 0 are each taken off once.
    for (size_t i = 0; i < jobs.size(); ++i) {
      if (!jobs[i]) continue;
      heroes_[i] = nullptr;
      update_max_stats(jobs[i]->get_atom(), false);
    }
  } else {
    // Going up from empty slots, the counts become 1, 2 and 3 and the same groups are added in
    // rising order.
    std::fill(heroes_.begin(), heroes_.end(), nullptr);
    for (size_t i = 0; i < jobs.size(); ++i) {
      if (!jobs[i]) continue;
      heroes_[i] = jobs[i];
      update_max_stats(jobs[i]->get_atom(), true);
    }
  }
  // The slots were emptied for counting only; the jobs themselves stay through a stop.
  heroes_ = jobs;
}

// Adds or takes off the greatest output and use of one job. heroes_ must already show the change,
// because the farmer and shepherd case counts the slots.
void Shrine::update_max_stats(const A_Hero_All* kind, bool added) {
  Z_ASSERT_AS(kind, "atom");
  Game& game = tscene()->game_;
  // The sign lets one formula serve both directions, so that a removal cancels exactly what was
  // added.
  const float s = added ? 1.0f : -1.0f;
  const auto count_of = [this](int32_t type) {
    return static_cast<int32_t>(
        std::count_if(heroes_.begin(), heroes_.end(), [type](const Hero* h) { return type_of(h) == type; }));
  };
  switch (kind->atom_type()) {
    case AT_hero_production: {
      const auto* job = static_cast<const A_Hero_Production*>(kind);
      if (job->product_) game.add_stats_max_production(job->product_->id(), 4.5f * s);
      for (const A_Goods* input : job->consumption_) game.add_stats_max_consumption(input->id(), 4.5f * s);
      break;
    }
    case AT_hero_service: {
      const auto* job = static_cast<const A_Hero_Service*>(kind);
      // A job may provide something that is not a service; that is left out of the statistics.
      if (job->provide_ && job->provide_->atom_type() == AT_service)
        game.add_stats_max_production(job->provide_->id(), 1.0f * s);
      break;
    }
    case AT_hero_farmer:
    case AT_hero_shepherd: {
      const bool farmer = kind->atom_type() == AT_hero_farmer;
      const int32_t b = count_of(kind->atom_type());
      if (added) Z_ASSERT_AS(b > 0, farmer ? "farmers_count > 0" : "shepherds_count > 0");
      const std::vector<Agro_Entry>& agros = farmer ? fields_ : pastures_;
      // Picks the group of fields or pastures that belongs to the last job. Adding the second
      // farmer gives b = 2 and first = AGRO_COUNT; removing one of two leaves b = 1 and again
      // first = AGRO_COUNT.
      const int32_t first = added ? (b - 1) * AGRO_COUNT : b * AGRO_COUNT;
      // The list may be shorter than the jobs could tend, so the last group can be partly filled
      // or empty.
      for (int32_t k = first; k < first + AGRO_COUNT && static_cast<size_t>(k) < agros.size(); ++k) {
        const A_Build_All* agro = agros[static_cast<size_t>(k)].agro_->atom_;
        if (farmer) {
          const A_Goods* crop = static_cast<const A_Build_Field*>(agro)->crop_;
          if (crop) game.add_stats_max_production(crop->id(), 0.5f * s);
        } else {
          for (const A_Goods* product : static_cast<const A_Build_Pasture*>(agro)->products_)
            if (product) game.add_stats_max_production(product->id(), 0.5f * s);
        }
      }
      break;
    }
    default:
      break;
  }
}

// ---- The tick ----

void Shrine::update() {
  // Changes only set the mark, so several of them before a tick cost one distribution. It runs
  // before the jobs are updated, which then work with the new sharing.
  if (recompute_pastures_) {
    distribute_pastures();
    recompute_pastures_ = false;
  }
  bool busy = false;
  // job->update() stands before busy in the expression, so each working job gets its tick even
  // after one has reported work.
  for (Hero* job : heroes_)
    if (job && job->working_) busy = job->update() || busy;
  // A kind without an idle sprite shows its working one all the time.
  const int32_t idle = shrine_atom()->no_work_masque(rotation_);
  const int32_t masque = busy || idle < 0 ? atom_->masque(rotation_) : idle;
  // The sprite is placed only when it changes; the signs are then placed again, since they sit
  // relative to the building's image.
  if (masque != shown_masque_) {
    place_form(masque);
    shown_masque_ = masque;
    update_status_icons(0, true);
  }
}

// ---- Alerts ----

Z_Scene_Item* const* Shrine::alert_slot(int32_t row) const {
  // The order must be that of alert_table, because both are indexed by the same row.
  Z_Scene_Item* const* slots[alert_rows] = {&alert_path_,  &alert_employees_, &alert_route_changed_,
                                            &alert_route_missing_, &alert_agros_, &alert_imex_,
                                            &alert_stopped_};
  return slots[row];
}

// The cast is sound because this method is not const, so the members behind the pointer may be
// changed.
Z_Scene_Item** Shrine::alert_slot_mutable(int32_t row) { return const_cast<Z_Scene_Item**>(alert_slot(row)); }

// The scene items themselves are the record of what is shown; no separate flags are kept. Signs in
// rows 0 and 6 give 1 + 64 = 65.
uint32_t Shrine::shown_alerts() const {
  uint32_t flags = 0;
  for (int32_t row = 0; row < alert_rows; ++row)
    if (*alert_slot(row)) flags |= 1u << row;
  return flags;
}

// Recomputes the signs of one kind, or of all with SAK_all. It starts from the flags shown now, so
// rows of other kinds keep their state.
void Shrine::update_status_flags(int32_t kind) {
  if (tscene()->game_.clearing_) return;
  uint32_t flags = shown_alerts();
  for (int32_t row = 0; row < alert_rows; ++row) {
    const int32_t alert = alert_table[row].kind;
    if (kind != SAK_all && kind != alert) continue;
    bool show = false;
    switch (alert) {
      case SAK_path:
        show = !Tile_Scene::has_road_access(this);
        break;
      case SAK_employees:
        // In a stopped shrine the jobs are idle because of the stop, so missing workers are not
        // reported.
        show = !stopped_ && std::any_of(heroes_.begin(), heroes_.end(), [](const Hero* h) { return h && !h->working_; });
        break;
      case SAK_route_missing:
        // Only service and caravan jobs follow checkpoints, so only they can lack a route.
        show = std::any_of(heroes_.begin(), heroes_.end(), [](const Hero* h) {
          const int32_t t = type_of(h);
          return (t == AT_hero_service || t == AT_hero_caravan) && h->checkpoints_.empty();
        });
        break;
      case SAK_route_changed:
        // After a load the saved state of the sign is used once in place of a fresh check; setting
        // it to -1 makes later calls compute again.
        if (read_route_alert_ >= 0) {
          show = read_route_alert_ == 1;
          read_route_alert_ = -1;
          break;
        }
        show = std::any_of(heroes_.begin(), heroes_.end(), [](const Hero* h) {
          const int32_t t = type_of(h);
          return (t == AT_hero_service || t == AT_hero_caravan) && !h->route_up_to_date();
        });
        break;
      case SAK_agros:
        // Farmers without any field or shepherds without any pasture raise the sign; one field or
        // pasture is enough to clear it.
        show = std::any_of(heroes_.begin(), heroes_.end(), [this](const Hero* h) {
          return (type_of(h) == AT_hero_farmer && fields_.empty()) ||
                 (type_of(h) == AT_hero_shepherd && pastures_.empty());
        });
        break;
      case SAK_imex:
        // A stop that neither gives nor takes the caravan's goods; a job without goods is passed over.
        show = std::any_of(heroes_.begin(), heroes_.end(), [](const Hero* h) {
          if (type_of(h) != AT_hero_caravan) return false;
          const auto* caravan = static_cast<const Hero_Caravan*>(h);
          return std::any_of(h->checkpoints_.begin(), h->checkpoints_.end(),
                             [caravan](Z_Point p) { return caravan->checkpoint_refuses(p); });
        });
        break;
      case SAK_stopped:
        show = stopped_;
        break;
      default:
        break;
    }
    if (show)
      flags |= 1u << row;
    else
      flags &= ~(1u << row);
  }
  update_status_icons(flags, false);
}

// With re_place the shown signs are only placed anew and the flags passed in are ignored.
// Otherwise the signs no longer wanted are deleted first and the wanted ones attached.
void Shrine::update_status_icons(uint32_t flags, bool re_place) {
  if (re_place) {
    flags = shown_alerts();
  } else {
    // Nothing changed, so the items can stay as they are.
    if (flags == shown_alerts()) return;
    for (int32_t row = 0; row < alert_rows; ++row) {
      Z_Scene_Item** slot = alert_slot_mutable(row);
      // The pointer must become null with the deletion, since shown_alerts reads it as the sign's
      // state.
      if ((flags & (1u << row)) == 0 && *slot) {
        tscene()->delete_scene_item(*slot);
        *slot = nullptr;
      }
    }
  }
  if (flags == 0) return;
  int32_t width = 0, tallest = 0;
  for (int32_t row = 0; row < alert_rows; ++row) {
    const Ui_Masque* masque = alert_masque(row);
    if (!masque) continue;
    // The height is taken over all rows but the width over the shown ones: the row keeps its
    // height when signs come and go, while its width follows their number.
    tallest = std::max(tallest, masque->size.y);
    if (flags & (1u << row)) width += masque->size.x;
  }
  Z_Point at = sign_corner({width, tallest});
  for (int32_t row = 0; row < alert_rows; ++row)
    if (flags & (1u << row)) attach_overlay(alert_slot_mutable(row), at, row, alert_masque(row), alert_text(row));
}

// ---- Map life ----

void Shrine::on_add() {
  Tile_Scene& scene = *tscene();
  scene.game_.notify_transport(0, fast_id_, this);
  // On a loading map the jobs come from the record, and creating the initial ones would fill the
  // slots twice.
  if (!scene.is_loading()) {
    // The goods it only stores are its exports from the start, as a read shrine's are, even
    // while no job has come to work there yet.
    update_goods_roles();
    create_heroes();
  }
  update_status_flags(SAK_path);
}

void Shrine::on_remove() {
  // The jobs go first, while the fields and pastures are still listed, because set_hero takes
  // their share off the statistics by way of those lists.
  for (size_t i = 0; i < heroes_.size(); ++i)
    if (heroes_[i]) set_hero(static_cast<int32_t>(i), nullptr);
  Tile_Scene& scene = *tscene();
  Game& game = scene.game_;
  // The transport is told before the id is freed, as the id could otherwise already belong to
  // another building.
  game.notify_transport(1, fast_id_, nullptr);
  leave_partners();
  if (fast_id_ >= 0) game.free_transport_id(fast_id_);
  fast_id_ = -1;
  game.employees_pending_ = true;
  // When the whole map is cleared, only the lists are emptied here and nothing is counted as
  // removed.
  if (game.clearing_) {
    fields_.clear();
    pastures_.clear();
  } else {
    // The jobs went first, so a unit a porter had in hand for this shrine is counted here too.
    for (size_t g = 0; g < storage_.size(); ++g)
      game.count_flow(Game::GF_removed, static_cast<int32_t>(g), storage_[g]);
    // Each field or pasture leaves the lists as it is removed, so the walk goes over copies.
    const std::vector<Agro_Entry> fields = fields_;
    const std::vector<Agro_Entry> pastures = pastures_;
    for (const Agro_Entry& entry : fields) scene.remove_building(entry.agro_, true);
    for (const Agro_Entry& entry : pastures) scene.remove_building(entry.agro_, true);
  }
  // Checks that each removed field or pasture has taken itself out of the lists.
  Z_ASSERT_AS(fields_.empty(), "fields_.empty()");
  Z_ASSERT_AS(pastures_.empty(), "pastures_.empty()");
  // The signs are separate scene items, so they have to be deleted along with the shrine.
  for (int32_t row = 0; row < alert_rows; ++row) {
    Z_Scene_Item** slot = alert_slot_mutable(row);
    if (*slot) scene.delete_scene_item(*slot);
    *slot = nullptr;
  }
}

void Shrine::rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) {
  Building::rotate(remap, old_width, turn);
  // The remembered sprite must be that of the new rotation. It is the working one here; the next
  // update changes it if the shrine is idle.
  shown_masque_ = atom_->masque(rotation_);
  update_status_icons(0, true);
}

// The shrine has a layer of its own only for pollution, and only if its kind pollutes.
bool Shrine::has_info_layer(int32_t layer) const {
  Z_ASSERT_AS(layer != static_cast<int32_t>(Info_Layer::none), "layer != Info_Layer::none");
  return layer == static_cast<int32_t>(Info_Layer::pollution) && shrine_atom()->pollution_ != nullptr;
}

// Ownership of the window passes to the caller.
Popup* Shrine::create_popup() { return tscene()->screens_->shrine_window(this).release(); }

// ---- Drawing ----

int32_t Shrine::info_texture_index(int32_t goods) const {
  // Fill level from 0 to 10, rounded up so that a single unit is already visible: 1 of 100 gives
  // 1, 41 of 100 gives 5 and 100 of 100 gives 10. A capacity of 0 returns early and avoids the
  // division.
  const auto fill = [this](int32_t g) {
    const size_t i = static_cast<size_t>(g);
    if (storage_capacity_[i] <= 0) return 0;
    const float f = std::ceil(static_cast<float>(storage_[i]) / static_cast<float>(storage_capacity_[i]) * 10.0f);
    return std::clamp(static_cast<int32_t>(f), 0, 10);
  };
  const bool material = goods >= 0 && static_cast<size_t>(goods) < storage_.size();
  // A service is looked up first. Its image shows the stock of the goods it draws on, from 22 to
  // 32; a source that is no stored goods shows the full 32.
  if (goods >= 0 && static_cast<size_t>(goods) < service_source_.size()) {
    const int32_t s = service_source_[static_cast<size_t>(goods)];
    if (s != -1) return s >= 0 && static_cast<size_t>(s) < storage_.size() ? 22 + fill(s) : 32;
  }
  if (material && storage_capacity_[static_cast<size_t>(goods)] > 0) {
    // Consumed goods use images 0 to 10 and produced ones 11 to 21. Goods that are both count as
    // consumed, because that test comes first.
    if (consumption_goods_[static_cast<size_t>(goods)]) return fill(goods);
    if (production_goods_[static_cast<size_t>(goods)]) return 11 + fill(goods);
  }
  // The image for goods this shrine has no part in.
  return 33;
}

void Shrine::draw(Span span) { draw_sprite(span, tint_); }

void Shrine::draw_info(Span span) {
  const int32_t first = atom_->info_texture(rotation_);
  Z_ASSERT_AS(first >= 0, "not_nil(info_texture)");
  const Game_Data* data = Game_Data::instance_;
  const int32_t id = first + info_texture_index(tscene()->info_layer_);
  const Z_Texture* texture = data && static_cast<size_t>(id) < data->mode_zoom_textures_.size()
                                 ? data->mode_zoom_textures_[static_cast<size_t>(id)].get()
                                 : nullptr;
  // Without an image for this state the building is drawn in its ordinary form, so it does not
  // vanish from the layer.
  if (!texture || !texture->bitmap_) {
    Building::draw(span);
    return;
  }
  const int width = al_get_bitmap_width(texture->bitmap_);
  // Cuts the image to the columns of the span. With the anchor at 100, a width of 104 and a span
  // from 150 to 300, c0 is 50 and c1 is min(104, 200) = 104, so columns 50 to 103 are drawn.
  const int c0 = std::max(0, span.first - info_anchor_.x);
  const int c1 = std::min(width, span.second - info_anchor_.x);
  // An image wholly outside the span leaves no columns.
  if (c0 >= c1) return;
  al_draw_bitmap_region(texture->bitmap_, static_cast<float>(c0), 0.0f, static_cast<float>(c1 - c0),
                        static_cast<float>(al_get_bitmap_height(texture->bitmap_)),
                        static_cast<float>(info_anchor_.x + c0 - scene_offset.x),
                        static_cast<float>(info_anchor_.y - scene_offset.y), 0);
}

// ---- Record ----

void Shrine::save(Z_Stream& stream) {
  // The order here is the order in load. Goods roles are not written, since load derives them from
  // the jobs.
  write_int_vector(stream, storage_);
  write_int_vector(stream, storage_reserve_in_);
  write_int_vector(stream, storage_reserve_out_);
  write_marks(stream, ready_to_store_);
  write_marks(stream, ready_to_take_);
  for (const Hero* job : heroes_) {
    if (!job) {
      stream.write_string(no_hero);
      continue;
    }
    // The name comes before the job's own record because load needs it to create an object of the
    // right class.
    stream.write_string(job->get_atom()->name());
    job->save(stream);
  }
  stream.write_bool(recompute_pastures_);
  stream.write_bool(stopped_);
  // Whether the idle sprite is shown: it follows the jobs' work at the last tick, which is not
  // saved, so a read map must show the same one.
  stream.write_bool(shown_masque_ >= 0 && shown_masque_ != atom_->masque(rotation_));
  // The partner tables hold the order of the map's history, which a read map cannot rebuild.
  if (stream.record_version() >= drawn_state_record_version) write_partner_tables(stream);
  // Written only for record versions that know the field; load makes the same test, so both stay
  // in step on older ones.
  if (stream.record_version() >= route_alert_record_version) stream.write_bool(alert_route_changed_ != nullptr);
}

void Shrine::load(Z_Stream& stream, std::vector<Load_Ref>& refs) {
  // Names the refused field; the return beside each call is what ends the loading.
  const auto refuse = [](const char* field) { refuse_field(reader, field); };
  const size_t goods = Game_Data::goods_count();
  if (!read_sized(stream, storage_, goods)) return refuse("storage_");
  if (!read_sized(stream, storage_reserve_in_, goods)) return refuse("storage_reserve_in_");
  if (!read_sized(stream, storage_reserve_out_, goods)) return refuse("storage_reserve_out_");
  // With 3 units stored, 4 reserved to go out are refused; with a capacity of 10, 8 stored and 3
  // reserved to come in are refused as 11. The sum is made in 64 bits so that large numbers from a
  // record cannot overflow.
  for (size_t g = 0; g < goods; ++g) {
    // Every reservation stands for a unit or a place that exists.
    if (storage_[g] < 0 || storage_reserve_in_[g] < 0 || storage_reserve_out_[g] < 0 ||
        storage_[g] - storage_reserve_out_[g] < 0 ||
        static_cast<int64_t>(storage_[g]) + storage_reserve_in_[g] > storage_capacity_[g])
      return refuse("storage_");
  }
  if (!read_marks(stream, ready_to_store_, goods)) return refuse("ready_to_store_");
  if (!read_marks(stream, ready_to_take_, goods)) return refuse("ready_to_take_");
  for (size_t slot = 0; slot < heroes_.size(); ++slot) {
    const std::string name = stream.read_string();
    if (stream.failed()) return refuse("heroes_");
    if (name == no_hero) continue;
    Z_Atom* atom = Game_Data::instance_->atom_system_.find_active_atom(name);
    // The range test relies on the job types lying together from transport to caravan, and it
    // keeps unknown ones away from the assertion in make_hero.
    if (!atom || !atom->atom_inherits(AT_hero_all) || atom->atom_type() < AT_hero_transport ||
        atom->atom_type() > AT_hero_caravan) {
      refuse_line(std::string("[") + reader + "] Unknown job: " + name);
      return;
    }
    Hero* job = make_hero(static_cast<A_Hero_All*>(atom));
    // The job enters its slot before its record is read, so that it has an owner even if reading
    // fails.
    heroes_[slot] = job;
    // The job's reader names what it refuses.
    if (!job->load(stream, refs, static_cast<int32_t>(slot))) return;
  }
  recompute_pastures_ = stream.read_bool();
  stopped_ = stream.read_bool();
  if (stream.failed()) return refuse("stopped_");
  const bool idle_shown = stream.read_bool();
  if (stream.failed()) return refuse("shown_masque_");
  // A kind that lost its idle sprite since the save shows its working one.
  const int32_t idle = shrine_atom()->no_work_masque(rotation_);
  // The constructor set the working sprite, so only a saved idle state needs a change.
  if (idle_shown && idle >= 0 && idle != shown_masque_) {
    place_form(idle);
    shown_masque_ = idle;
  }
  if (stream.record_version() >= drawn_state_record_version && !read_partner_tables(stream)) return;
  if (stream.record_version() >= route_alert_record_version) {
    const bool route_alert = stream.read_bool();
    if (stream.failed()) return refuse("alert_route_changed_");
    // Kept for the first recomputation of this sign in update_status_flags, which then forgets it.
    read_route_alert_ = route_alert ? 1 : 0;
  }
  // Comes last because the roles depend on the jobs read above.
  update_goods_roles();
}

bool Shrine::test_equal(const Building& other_building) const {
  // The cast needs a shrine on the other side; the caller has to pair the buildings.
  const auto& other = static_cast<const Shrine&>(other_building);
  bool equal = true;
  // Runs to the end of the longer list, so a job that exists on one side only is reported.
  for (size_t i = 0; i < heroes_.size() || i < other.heroes_.size(); ++i) {
    const Hero* a = i < heroes_.size() ? heroes_[i] : nullptr;
    const Hero* b = i < other.heroes_.size() ? other.heroes_[i] : nullptr;
    if (a && b) {
      // The atoms are compared first: two jobs of different kinds are unequal without their own
      // comparison being called.
      if (a->get_atom() != b->get_atom() || !a->test_equal(*b)) {
        z_error() << "TE: Shrine::heroes at " << static_cast<int>(i) << " NOT " << "NOT";
        equal = false;
      }
    } else if (a || b) {
      z_error() << "TE: Shrine::heroes at " << static_cast<int>(i) << (a ? " NOT " : " NULL ") << (b ? "NOT" : "NULL");
      equal = false;
    }
  }
  // compare_vector stands before equal in each of these lines, so later vectors are still compared
  // and printed after a first difference.
  equal = compare_vector("storage_", storage_, other.storage_) && equal;
  equal = compare_vector("storage_reserve_in_", storage_reserve_in_, other.storage_reserve_in_) && equal;
  equal = compare_vector("storage_reserve_out_", storage_reserve_out_, other.storage_reserve_out_) && equal;
  equal = compare_vector("production_goods_", production_goods_, other.production_goods_) && equal;
  equal = compare_vector("consumption_goods_", consumption_goods_, other.consumption_goods_) && equal;
  equal = compare_vector("non_consumption_goods_", non_consumption_goods_, other.non_consumption_goods_) && equal;
  equal = compare_vector("import_goods_", import_goods_, other.import_goods_) && equal;
  equal = compare_vector("export_goods_", export_goods_, other.export_goods_) && equal;
  equal = compare_vector("ready_to_store_", ready_to_store_, other.ready_to_store_) && equal;
  equal = compare_vector("ready_to_take_", ready_to_take_, other.ready_to_take_) && equal;
  if (shown_masque_ != other.shown_masque_) {
    z_error() << "TE: Shrine::shown_masque_ " << shown_masque_ << " " << other.shown_masque_;
    equal = false;
  }
  if (recompute_pastures_ != other.recompute_pastures_) {
    z_error() << "TE: Shrine::recompute_pastures_ " << recompute_pastures_ << " " << other.recompute_pastures_;
    equal = false;
  }
  if (fields_.size() != other.fields_.size()) {
    z_error() << "TE: Shrine::fields_.size() " << fields_.size() << " " << other.fields_.size();
    equal = false;
  }
  if (pastures_.size() != other.pastures_.size()) {
    z_error() << "TE: Shrine::pastures_.size() " << pastures_.size() << " " << other.pastures_.size();
    equal = false;
  }
  // Different sizes were reported above, so only the entries both sides have are compared.
  for (size_t i = 0; i < std::min(fields_.size(), other.fields_.size()); ++i)
    equal = fields_[i].agro_->test_equal(*other.fields_[i].agro_) && equal;
  for (size_t i = 0; i < std::min(pastures_.size(), other.pastures_.size()); ++i)
    equal = pastures_[i].agro_->test_equal(*other.pastures_[i].agro_) && equal;
  // The base comparison also runs whatever the result so far.
  return Building::test_equal(other_building) && equal;
}
