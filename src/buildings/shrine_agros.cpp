// The shrine's fields and pastures: two lists ordered by distance from the shrine's footprint, of
// which the farmers and shepherds are credited in blocks of AGRO_COUNT, nearest first.
#include <algorithm>

#include "buildings/agro.h"
#include "buildings/hero.h"
#include "buildings/hero_shepherd.h"
#include "buildings/shrine.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "game/game.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_types.h"
#include "core/z_check.h"

namespace {
// The callers handle whatever is not a field as a pasture, and detach_agro casts it to Pasture*,
// so only these two kinds may be attached.
bool is_field(const Building* agro) { return agro->get_atom()->atom_type() == AT_build_field; }

// Adds x to the capacity of every goods the field or pasture yields that has a goods id.
void add_agro_capacity(Game& game, const Building* agro, float x) {
  const A_Build_All* atom = agro->get_atom();
  if (atom->atom_type() == AT_build_field) {
    const A_Goods* crop = static_cast<const A_Build_Field*>(atom)->crop_;
    if (crop && crop->id() >= 0) game.add_stats_max_production(crop->id(), x);
    return;
  }
  if (atom->atom_type() != AT_build_pasture) return;
  for (const A_Goods* product : static_cast<const A_Build_Pasture*>(atom)->products_)
    if (product && product->id() >= 0) game.add_stats_max_production(product->id(), x);
}

// A position without a tile counts as dry.
bool watered(const Building* agro) {
  const Tile* tile = tscene()->tile_at(agro->pos_);
  return tile && tile->water_ > 0;
}

// The credited watered agros of the job among the jobs of its kind, in slot order.
int32_t credited(const std::vector<Hero*>& heroes, const std::vector<Agro_Entry>& agros, const Hero* job,
                 int32_t kind) {
  // The watered agros are dealt out in slot order, up to AGRO_COUNT to a job. With AGRO_COUNT + 2
  // watered fields the first farmer gets AGRO_COUNT, the second 2 and a third 0.
  int32_t left = static_cast<int32_t>(
      std::count_if(agros.begin(), agros.end(), [](const Agro_Entry& e) { return watered(e.agro_); }));
  for (const Hero* h : heroes) {
    if (!h || !h->get_atom()->atom_inherits(kind)) continue;
    const int32_t taken = std::min(left, AGRO_COUNT);
    if (h == job) return taken;
    left -= taken;
  }
  // Reached only when the job is not in the shrine's slots or not of the asked kind, which callers
  // must rule out.
  Z_ASSERT_MSG("Cannot happend.");
  return 0;
}
}  // namespace

int32_t Shrine::farmer_field_count(const Hero* farmer) const {
  Z_ASSERT_AS(farmer, "farmer");
  return credited(heroes_, fields_, farmer, AT_hero_farmer);
}

int32_t Shrine::shepherd_pasture_count(const Hero* shepherd) const {
  Z_ASSERT_AS(shepherd, "shepherd");
  return credited(heroes_, pastures_, shepherd, AT_hero_shepherd);
}

namespace {
// The agros the jobs of the list's kind are credited with: AGRO_COUNT per job, none while stopped.
int32_t credited_width(const Shrine& shrine, bool fields) {
  // A width of 0 makes attach_agro and detach_agro leave the capacity alone. Otherwise it counts
  // list positions, dry agros included, and may exceed the length of the list.
  if (shrine.stopped_) return 0;
  const int32_t kind = fields ? AT_hero_farmer : AT_hero_shepherd;
  const auto jobs = std::count_if(shrine.heroes_.begin(), shrine.heroes_.end(),
                                  [kind](const Hero* h) { return h && h->get_atom()->atom_type() == kind; });
  return AGRO_COUNT * static_cast<int32_t>(jobs);
}
}  // namespace

void Shrine::agros_changed(const Tile_Scene& scene) {
  for (Hero* job : heroes_)
    if (job) job->request_refresh();
  if (!scene.is_loading()) {
    recompute_pastures_ = true;
    update_status_flags(SAK_agros);
  }
  // The roles are derived from fields_ and pastures_, so the list must be edited before this is
  // called.
  update_goods_roles();
}

void Shrine::attach_agro(Agro* agro) {
  Tile_Scene& scene = *tscene();
  Game& game = scene.game_;
  // The footprint's corner opposite pos_: size - 1 steps along each side, as pos_ is itself the
  // first tile.
  const Z_Point a1 = tile_walk(tile_walk(pos_, 6, size_.x - 1), 0, size_.y - 1);
  const int32_t distance = tile_rect_step_count(Tile_Rect{a1, pos_}, agro->pos_);
  const bool field = is_field(agro);
  std::vector<Agro_Entry>& list = field ? fields_ : pastures_;
  // Equal distances are ordered by id, so who is credited does not depend on the order in which
  // agros were attached.
  const auto at = std::upper_bound(list.begin(), list.end(), Agro_Entry{agro, distance},
                                   [](const Agro_Entry& a, const Agro_Entry& b) {
                                     return a.distance_ < b.distance_ ||
                                            (a.distance_ == b.distance_ && a.agro_->id_ < b.agro_->id_);
                                   });
  // Taken before the insertion, which may invalidate the iterator.
  const auto position = static_cast<int32_t>(at - list.begin());
  list.insert(at, Agro_Entry{agro, distance});

  if (!scene.is_loading()) {
    const int32_t w = credited_width(*this, field);
    // The list already holds the new agro. If w is 10 and there are now 8 entries, all are
    // credited and none is displaced. With 12 entries and the new one at position 3, the agro
    // pushed from 9 to 10 loses its 0.5.
    if (w >= static_cast<int32_t>(list.size())) {
      add_agro_capacity(game, agro, 0.5f);
    } else if (position < w) {
      add_agro_capacity(game, agro, 0.5f);
      // The agro at position w has dropped out of the credited blocks.
      add_agro_capacity(game, list[static_cast<size_t>(w)].agro_, -0.5f);
    }
  }
  Z_ASSERT_AS(!agro->shrine_, "! shrine_");
  agro->shrine_ = this;
  agros_changed(scene);
}

void Shrine::detach_agro(Agro* agro) {
  Tile_Scene& scene = *tscene();
  Game& game = scene.game_;
  const bool field = is_field(agro);
  std::vector<Agro_Entry>& list = field ? fields_ : pastures_;
  const auto it = std::find_if(list.begin(), list.end(), [agro](const Agro_Entry& e) { return e.agro_ == agro; });
  Z_ASSERT_AS(it != list.end(), field ? "it != fields_.end()" : "it != pastures_.end()");
  const auto position = static_cast<int32_t>(it - list.begin());
  list.erase(it);

  const int32_t w = credited_width(*this, field);
  // Mirrors attach_agro, with the length after the removal. If w is 10 and 9 entries remain,
  // nothing can replace the removed agro. If 11 remain and it stood at position 3, the agro that
  // moved from 10 to 9 gains 0.5.
  if (static_cast<int32_t>(list.size()) < w) {
    add_agro_capacity(game, agro, -0.5f);
  } else if (position < w) {
    add_agro_capacity(game, agro, -0.5f);
    // The agro now at position w - 1 has moved into the credited blocks.
    add_agro_capacity(game, list[static_cast<size_t>(w - 1)].agro_, 0.5f);
  }
  // A removed pasture leaves its shepherd at once: a save before the next distribution must not
  // name it.
  if (!field)
    for (Hero* job : heroes_)
      if (job && job->get_atom()->atom_inherits(AT_hero_shepherd))
        static_cast<Hero_Shepherd*>(job)->remove_pasture(static_cast<Pasture*>(agro));
  agros_changed(scene);
}

void Shrine::distribute_pastures() {
  std::vector<Hero_Shepherd*> working;
  for (Hero* job : heroes_) {
    if (!job || !job->get_atom()->atom_inherits(AT_hero_shepherd)) continue;
    auto* shepherd = static_cast<Hero_Shepherd*>(job);
    // Shepherds that are not working are emptied too, but get nothing below.
    shepherd->clear_pastures();
    if (shepherd->working_) working.push_back(shepherd);
  }
  // Watered pastures grouped by kind, the kinds in order of first appearance.
  for (const Agro_Entry& entry : pastures_) static_cast<Pasture*>(entry.agro_)->animals_.clear();
  std::vector<std::vector<Pasture*>> groups;
  std::vector<const A_Build_All*> kinds;
  for (const Agro_Entry& entry : pastures_) {
    if (!watered(entry.agro_)) continue;
    const auto k = std::find(kinds.begin(), kinds.end(), entry.agro_->get_atom());
    if (k == kinds.end()) {
      kinds.push_back(entry.agro_->get_atom());
      groups.push_back({static_cast<Pasture*>(entry.agro_)});
    } else {
      groups[static_cast<size_t>(k - kinds.begin())].push_back(static_cast<Pasture*>(entry.agro_));
    }
  }
  // Comes after the clearing, so that without water or workers no old assignment remains. The
  // front() calls below need both lists non-empty.
  if (groups.empty() || working.empty()) return;
  for (auto& group : groups)
    std::stable_sort(group.begin(), group.end(), [](const Pasture* a, const Pasture* b) {
      const Z_Point ma = to_manhattan_pos(a->pos_);
      const Z_Point mb = to_manhattan_pos(b->pos_);
      return ma.x < mb.x || (ma.x == mb.x && ma.y < mb.y);
    });
  // Each round gives the shepherd with the fewest pastures a batch from the largest group; ties go
  // to the earlier slot and the earlier kind. Were AGRO_COUNT 4, with two shepherds and groups of
  // 5 and 2, the first would take 4 of the 5, the second the 2 and then the 1 left over.
  for (;;) {
    Hero_Shepherd* fewest = working.front();
    for (Hero_Shepherd* s : working)
      if (s->pastures_.size() < fewest->pastures_.size()) fewest = s;
    std::vector<Pasture*>* largest = &groups.front();
    for (auto& group : groups)
      if (group.size() > largest->size()) largest = &group;
    // If even the shepherd with the fewest is full, all are; if the largest group is empty, all
    // are.
    if (fewest->pastures_.size() >= static_cast<size_t>(AGRO_COUNT) || largest->empty()) break;
    while (fewest->pastures_.size() < static_cast<size_t>(AGRO_COUNT) && !largest->empty()) {
      fewest->add_pasture(largest->back());
      largest->pop_back();
    }
  }
  for (Hero* job : heroes_)
    if (job && job->get_atom()->atom_inherits(AT_hero_shepherd)) static_cast<Hero_Shepherd*>(job)->shuffle_pastures();
}
