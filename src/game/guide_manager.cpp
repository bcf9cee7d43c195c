// The tutorial guide's driver: pages, triggers, markers, the placing rule and the guide's record.
#include "game/guide_manager.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "buildings/agro.h"
#include "buildings/building.h"
#include "buildings/hero.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "catalogues/a_audio.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "data/z_atom_types.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_grid.h"
#include "defs/a_guide.h"
#include "defs/a_hero_all.h"
#include "defs/a_mission.h"
#include "game/map_hooks.h"
#include "game/map_screens.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "game/mission_objectives.h"
#include "game/popup.h"
#include "media/z_masque_var.h"
#include "media/z_scene.h"
#include "platform/platform_manager.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_var.h"

namespace {
// Each refusal in load passes this label together with the name of the field it stopped at.
constexpr const char* reader = "Guide_Manager::load";
// The scrolled pixels a camera page asks for, summed over both ways: 250 pixels one way and 150
// back make 400 and complete the page.
constexpr int32_t scroll_goal = 400;
// The smallest position list (its count) and position (two ints).
constexpr size_t list_bytes = 4;
// Both sizes must follow what save writes: one int for a list's count, two ints for a position. If
// save writes more per entry, these grow with it.
constexpr size_t point_bytes = 8;

// Looked up afresh at each call. The result may be null, so callers test it before reaching for
// the atoms, goods or sounds.
Game_Data* data() { return Game_Data::instance_; }

// The number k of a building page: a whole decimal number, nothing else.
bool parse_index(const std::string& text, int32_t& out) {
  // Nine digits at the most keep the value inside int32_t: 999999999 fits, while ten digits might
  // not. On a refusal `out` keeps its old value.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  out = std::atoi(text.c_str());
  return true;
}

// The building kind a guide building names, among all records; null when it names none.
const A_Build_All* building_named(const std::string& name) {
  // The name comes from content and may belong to an atom of another kind, so the type is checked
  // before the static_cast.
  Z_Atom* atom = data() ? data()->atom_system_.find_atom(name) : nullptr;
  return atom && atom->atom_inherits(AT_build_all) ? static_cast<const A_Build_All*>(atom) : nullptr;
}

// The frame of "guide_area" for the tile (i, j) of a w x h footprint; -1 inside it.
int32_t marker_frame(int32_t i, int32_t j, int32_t w, int32_t h) {
  // The frame depends on which edges of the footprint the tile touches. For 2 x 2, (0,0) gives 2,
  // (0,1) gives 1, (1,0) gives 3 and (1,1) gives 4. For 3 x 3, (1,0) gives 7, (1,2) gives 5 and
  // the centre (1,1) gives -1.
  if (w == 1 && h == 1) return 0;
  // Chooses among three frames along one line of tiles: its first tile, its last tile, or one
  // between. The 1 x 1 case is gone by now, so first and last are different tiles whenever this
  // runs.
  auto pick = [](int32_t k, int32_t last, int32_t first_frame, int32_t last_frame, int32_t between) {
    return k == 0 ? first_frame : (k == last ? last_frame : between);
  };
  // Footprints one tile wide have frames of their own, since such a tile is an edge on two
  // opposite sides. They must be sorted out before the tests for the outer columns below, which
  // would otherwise catch them.
  if (w == 1) return pick(j, h - 1, 11, 9, 14);
  if (h == 1) return pick(i, w - 1, 10, 12, 13);
  if (i == 0) return pick(j, h - 1, 2, 1, 6);
  if (i == w - 1) return pick(j, h - 1, 3, 4, 8);
  // The two outer columns have returned already, corners included, so only middle columns reach
  // these last tests.
  if (j == 0) return 7;
  if (j == h - 1) return 5;
  return -1;
}

// The next entry of a list filled in place: the one after the `used` ones, added when the list
// ends there.
template <class T>
T& next_entry(std::vector<T>& list, size_t& used) {
  // Growing the list may move its entries, so the returned reference holds only until the next
  // call on the same list. Once the loop is done the caller must cut the list to `used`, or old
  // entries stay at its end.
  if (used == list.size()) list.emplace_back();
  return list[used++];
}

}  // namespace

void Guide_Manager::map_facts(Guide_Facts& facts) {
  // Filled in place, entry by entry: the vectors and names of the last tick's facts are reused.
  size_t warehouses = 0, shrines = 0;
  // Without a scene both counts stay 0, and the resizes at the end empty the lists.
  if (Tile_Scene* map = tscene()) {
    Game& game = map->game_;
    for (const auto& [id, warehouse] : game.warehouses()) {
      // An empty slot takes no entry, so the facts stay dense and their count is the number of
      // real warehouses.
      if (!warehouse) continue;
      Guide_Facts::Warehouse_Facts& f = next_entry(facts.warehouses, warehouses);
      f.local = warehouse->local_;
      f.quota = warehouse->quota_;
    }
    for (const auto& [id, shrine] : game.shrines()) {
      if (!shrine) continue;
      Guide_Facts::Shrine_Facts& f = next_entry(facts.shrines, shrines);
      f.id = shrine->id_;
      // A reused entry may still hold another shrine's values. Every field is therefore assigned,
      // and a missing atom writes an empty kind instead of leaving the old name.
      f.kind = shrine->get_atom() ? shrine->get_atom()->name() : std::string();
      f.anchor = shrine->pos_;
      // Jobs are reused in the same way, with a count that starts again for each shrine.
      size_t jobs = 0;
      for (const Hero* hero : shrine->heroes_) {
        if (!hero || !hero->get_atom()) continue;
        Guide_Facts::Job_Facts& job = next_entry(f.jobs, jobs);
        job.kind = hero->get_atom()->name();
        job.checkpoints = hero->checkpoints_;
      }
      // Cuts off jobs left from an earlier reading: with three entries kept and two heroes now,
      // the third goes.
      f.jobs.resize(jobs);
      f.storage = shrine->storage_;
      // Fields and pastures are counted together; the "fields_pastures" row compares this sum with
      // 36.
      f.agros = static_cast<int32_t>(shrine->fields_.size() + shrine->pastures_.size());
    }
  }
  // Drops the entries beyond those filled this time, such as a warehouse that has since gone.
  facts.warehouses.resize(warehouses);
  facts.shrines.resize(shrines);
}

// row_met gathers its facts through this pointer, so another source can stand in for the map. With
// a null pointer row_met works on empty facts.
void (*Guide_Manager::facts_)(Guide_Facts&) = Guide_Manager::map_facts;

Guide_Marker::Guide_Marker(Z_Point tile, int32_t frame)
    : Z_Pulse_Scene_Item(grid_to_scene(tile)), tile_(tile), frame_(frame) {}

const std::map<std::string, std::string>& Guide_Manager::mission_guide_map() {
  // Mission name to guide name. A mission that is not listed simply has no guide: first_run
  // returns without an error. A listed guide that the content lacks is reported.
  static const std::map<std::string, std::string> guides{{"base::mission.vl.1", "::guide.mission.vl.1"},
                                                         {"base::mission.vl.2", "::guide.mission.vl.2"},
                                                         {"base::mission.vl.3", "::guide.mission.vl.3"},
                                                         {"base::mission.vl.4", "::guide.mission.vl.4"},
                                                         {"base::mission.vl.5", "::guide.mission.vl.5"}};
  return guides;
}

void Guide_Manager::first_run() {
  Tile_Scene* map = tscene();
  if (!map || !map->mission_) return;
  const auto it = mission_guide_map().find(map->mission_->name());
  if (it == mission_guide_map().end()) return;
  Z_Atom* atom = data() ? data()->atom_system_.find_atom(it->second) : nullptr;
  if (!atom || !atom->atom_inherits(AT_guide)) {
    z_error() << "[Guide_Manager::first_run] Cannot find related guide atom: " << it->second;
    return;
  }
  // The pages' positions are those of the unturned map; a map saved turned cannot follow them.
  if (map->rotation() != 0) {
    z_error() << "[Guide_Manager::first_run] The map is turned; the guide " << it->second
              << " needs it unturned and does not start.";
    return;
  }
  // The state changes only from here on, after the last check, so a start that fails leaves the
  // manager as it was.
  atom_ = static_cast<A_Guide*>(atom);
  step_ = 0;
  counter_ = 0;
  finished_ = false;
  // The positions and tiles are working copies: rotate rewrites them as the map turns, while the
  // atom keeps the unturned ones.
  positions_.clear();
  // A null building still adds an empty list, so that index k means the same in positions_ and in
  // guide_buildings_.
  for (const A_Guide_Building* building : atom_->guide_buildings_)
    positions_.push_back(building ? building->positions_ : std::vector<Z_Point>{});
  tiles_ = atom_->tiles_;
  // Comes after the step, positions and tiles are set, because the markers are made from them.
  refresh_markers();
  log_page();
}

const std::string* Guide_Manager::trigger() const {
  // Covers both a guide that is not running and a step outside the pages. The callers rely on a
  // null result for either.
  if (!atom_ || step_ < 0 || static_cast<size_t>(step_) >= atom_->steps_.size()) return nullptr;
  const Guide_Step& page = atom_->steps_[static_cast<size_t>(step_)];
  // Only the last entry of a page can be its trigger, and only when it is a "co" element. A "co"
  // placed earlier in the page may give the window a button, but it is not what the page waits
  // for.
  if (page.empty() || page.back().first != "co") return nullptr;
  // The pointer leads into the atom's own page and is no copy.
  return &page.back().second;
}

bool Guide_Manager::is_step(const std::string& name) const {
  const std::string* t = trigger();
  return t && *t == name;
}

int32_t Guide_Manager::step_count() const {
  // The result is the number k of the guide building the current page asks for, or -1 on other
  // pages. With three guide buildings, trigger "2" gives 2, while "3" and "farm_window" give -1.
  // Callers use k as an index, so the upper bound is checked here.
  const std::string* t = trigger();
  int32_t k = -1;
  if (!t || !parse_index(*t, k)) return -1;
  return k < static_cast<int32_t>(atom_->guide_buildings_.size()) ? k : -1;
}

void Guide_Manager::next_step(bool sound) {
  const int32_t k = step_count();
  // Leaving the page of the last guide building lifts the placing rule: with three buildings that
  // is the page whose trigger is "2". It must be read before step_ moves on, since step_count
  // looks at the current page.
  if (k != -1 && atom_ && k + 1 == static_cast<int32_t>(atom_->guide_buildings_.size())) finished_ = true;
  // Past the last page there is nothing left to show: the guide ends as its exit button ends it,
  // rather than leaving an empty window on the screen and holding the victory back.
  if (atom_ && step_ + 1 >= static_cast<int32_t>(atom_->steps_.size())) {
    if (sound && data() && data()->audio_atom_)
      play_ui_sample(data()->audio_sample(data()->audio_atom_->guide_next_phase_));
    // step_ still points at the last page here. exit grants the achievement only in that case, so
    // the step must not be advanced first.
    exit();
    return;
  }
  step_ += 1;
  // One counter serves key presses, scrolled pixels and placed buildings, so a new page has to
  // start from zero.
  counter_ = 0;
  // The marks first: the window is placed clear of them.
  refresh_markers();
  // The window may not exist, as the guide's state can move on without one.
  if (Tile_Scene* map = tscene(); map && map->guide_item_) map->refresh_guide_item();
  log_page();
  if (sound && data() && data()->audio_atom_)
    play_ui_sample(data()->audio_sample(data()->audio_atom_->guide_next_phase_));
}

void Guide_Manager::count_step(const std::string& name, int32_t limit) {
  if (!is_step(name)) return;
  counter_ += 1;
  // The limit must be passed, not reached: with a limit of 1 the second call completes the page.
  if (counter_ > limit) next_step(true);
}

void Guide_Manager::on_camera_move(int32_t pixels, int32_t kind) {
  static const char* const names[] = {"move_keys", "move_edge", "move_middle"};
  // `kind` indexes the names above. Movement of one kind does not count on a page that asks for
  // another, and a number outside 0 to 2 is ignored.
  if (kind < 0 || kind > 2 || !is_step(names[kind])) return;
  // The sign is dropped, so scrolling to and fro adds up instead of cancelling out.
  counter_ += std::abs(pixels);
  if (counter_ >= scroll_goal) next_step(true);
}

void Guide_Manager::on_speed_keys() { count_step("speed_keys", 1); }

void Guide_Manager::on_building_placed() {
  // Only a page that asks for a guide building counts here. Neither the kind nor the place is
  // looked at; that test belongs to allows_placing.
  const int32_t k = step_count();
  if (k == -1 || static_cast<size_t>(k) >= positions_.size()) return;
  counter_ += 1;
  // A page with three positions is completed by the third building. The counter is at least 1
  // here, so a page with an empty list is not completed this way.
  if (counter_ == static_cast<int32_t>(positions_[static_cast<size_t>(k)].size())) next_step(true);
}

void Guide_Manager::on_placed(const std::string& kind) {
  const std::string* t = trigger();
  // The first six characters are the word and its space, and all that follows must equal the kind.
  // The size test refuses a trigger that names no kind.
  if (t && t->size() > 6 && t->compare(0, 6, "place ") == 0 && t->compare(6, std::string::npos, kind) == 0)
    next_step(true);
}

void Guide_Manager::on_window_opened(const Building* building) {
  // Tells of the moment of opening. update puts the same question about a window that already
  // stands open.
  const std::string* t = trigger();
  if (t && window_met(*t, building)) next_step(true);
}

namespace {
bool has_job_named(const Shrine& shrine, std::string_view kind) {
  // Heroes may be null or lack an atom; such entries count as no job.
  return std::any_of(shrine.heroes_.begin(), shrine.heroes_.end(),
                     [kind](const Hero* h) { return h && h->get_atom() && h->get_atom()->name() == kind; });
}
bool kind_named(const Building* building, std::string_view kind) {
  return building && building->get_atom() && building->get_atom()->name() == kind;
}
}  // namespace

bool Guide_Manager::window_met(const std::string& t, const Building* building) const {
  // Leaves early for the other triggers, before the scene is fetched or a building is cast.
  if (t != "farm_window" && t != "granary_window" && t != "bakery_window") return false;
  Tile_Scene* map = tscene();
  if (!map || !building) return false;
  if (t == "farm_window") {
    // A farm at work: its farmer hired and a field of its own with water.
    const auto* farm = dynamic_cast<const Shrine*>(building);
    if (!farm || !has_job_named(*farm, "base::hero.farmer")) return false;
    return std::any_of(farm->fields_.begin(), farm->fields_.end(), [](const Agro_Entry& e) {
      // One field that is not droughty is enough. An entry that is no Field is passed over.
      const auto* field = dynamic_cast<const Field*>(e.agro_);
      return field && field->state_ != Field::droughty;
    });
  }
  if (t == "granary_window") {
    // A granary that the carrier of a farm reaches.
    if (!kind_named(building, "base::warehouse.granary")) return false;
    // Farmer and carrier must belong to the same shrine. The nearness is measured between the two
    // footprints, sizes included, so a large farm reaches from its edge and not merely from its
    // anchor tile.
    for (const auto& [id, shrine] : map->game_.shrines()) {
      if (!shrine || !has_job_named(*shrine, "base::hero.farmer") ||
          !has_job_named(*shrine, "base::hero.transport.carrier"))
        continue;
      if (footprints_within_reach(shrine->pos_, shrine->size_, partner_reach, building->pos_, building->size_))
        return true;
    }
    return false;
  }
  // A bakery whose carrier fetches its wheat and takes its bread away.
  const auto* bakery = dynamic_cast<const Shrine*>(building);
  // The kind and a hired carrier are what is tested; the goods moved so far play no part.
  return bakery && kind_named(bakery, "base::shrine.bakery") &&
         has_job_named(*bakery, "base::hero.transport.carrier");
}

void Guide_Manager::exit() {
  Tile_Scene* map = tscene();
  // Only a guide left from its last page earns the achievement. Leaving on an earlier page ends
  // the guide all the same, but skips this block.
  if (atom_ && !atom_->steps_.empty() && step_ == static_cast<int32_t>(atom_->steps_.size()) - 1 && map &&
      map->mission_ && map_hooks.platform_manager) {
    Platform_Manager& platform = *map_hooks.platform_manager;
    const auto& achievements = platform.campaign_achievements();
    const auto it = achievements.find(map->mission_->name());
    // A mission without an entry in the campaign's list unlocks nothing.
    if (it != achievements.end()) {
      platform.unlock_achievement(platform.achievement_key(it->second), it->second);
      bool all = true;
      // The mission's own achievement is unlocked first, so that it can count in this check.
      // Number 18 follows only when 13 to 17 are all unlocked; a single one missing holds it back.
      for (int32_t index = 13; index <= 17; ++index)
        if (!platform.is_achievement_unlocked(platform.achievement_key(index))) all = false;
      if (all) platform.unlock_achievement(platform.achievement_key(18), 18);
    }
  }
  // Must come before atom_ is cleared, because the message takes the guide's name from it.
  if (atom_ && map && !map->is_clone_) z_message() << ("Guide ended: " + atom_->name());
  // Cleared before the window goes: remove_guide_item asserts that no guide is running any more.
  atom_ = nullptr;
  if (map && map->guide_item_) map->remove_guide_item();
}

void Guide_Manager::log_page() const {
  // A clone runs the same guide beside its source; only the source's pages are told.
  Tile_Scene* map = tscene();
  const std::string* t = trigger();
  if (!atom_ || !map || map->is_clone_) return;
  // Steps count from 0 and the message from 1, so step 0 of twelve pages reads "page 1 of 12". A
  // page without a trigger shows "-".
  z_message() << ("Guide page " + std::to_string(step_ + 1) + " of " + std::to_string(atom_->steps_.size()) + ": " +
                  (t ? *t : std::string("-")));
}

// The rule holds from the guide's start until the page of its last building is left, also on the
// pages between that ask for no building. A guide without buildings does not limit placing.
bool Guide_Manager::limits_placing() const { return atom_ && !atom_->guide_buildings_.empty() && !finished_; }

bool Guide_Manager::allows_placing(const A_Build_All* atom, Z_Point pos) const {
  const int32_t k = step_count();
  // A page that asks for no guide building allows no place at all; limits_placing tells whether
  // the rule applies.
  if (k == -1 || !atom || static_cast<size_t>(k) >= positions_.size()) return false;
  const auto& list = positions_[static_cast<size_t>(k)];
  // The place must be exactly one of the page's anchors, as rotate has last turned them. A
  // neighbouring tile is refused.
  if (std::find(list.begin(), list.end(), pos) == list.end()) return false;
  const A_Guide_Building* building = atom_->guide_buildings_[static_cast<size_t>(k)];
  // Either of two names is accepted for the same page. The markers, in contrast, take their size
  // from building_ alone.
  return building && (atom->name() == building->building_ || atom->name() == building->building_secondary_);
}

int32_t Guide_Manager::goods_id(const std::string& name) {
  // The index found here is the one the facts' storage, local and quota lists are read with.
  if (data())
    for (size_t i = 0; i < data()->all_goods_.size(); ++i)
      if (data()->all_goods_[i] && data()->all_goods_[i]->name() == name) return static_cast<int32_t>(i);
  // A content error, not a program error: the page waits for good, and says why once.
  if (logged_pages_.insert({atom_, step_}).second)
    z_error() << "[Guide_Manager::update] The goods " << name << " of the guide page " << step_
              << " are not in the content; the page cannot be completed.";
  return -1;
}

bool Guide_Manager::circuit_reaches_every_house(const Guide_Facts::Shrine_Facts& shrine,
                                                const Guide_Facts::Job_Facts& job) const {
  Tile_Scene* map = tscene();
  // A route without checkpoints does not count, whatever houses stand near the shrine.
  if (!map || job.checkpoints.empty()) return false;
  // Looked up with a view of the job's name, so that a string for the key is made only when the
  // entry is new.
  auto found = circuits_.find(std::pair<int32_t, std::string_view>{shrine.id, job.kind});
  if (found == circuits_.end()) found = circuits_.emplace(std::pair{shrine.id, job.kind}, Circuit{}).first;
  Circuit& kept = found->second;
  // The path search is costly and this is asked at each update of the page. The kept answer stands
  // while the building id counter, the number of buildings, the map's rotation, the anchor and the
  // checkpoints are what they were when it was found.
  if (kept.next_building_id == map->game_.max_building_id_ && kept.buildings == map->game_.buildings_.size() &&
      kept.rotation == map->rotation() && kept.anchor == shrine.anchor && kept.checkpoints == job.checkpoints)
    return kept.reaches;
  // The key values are stored before the search, with `reaches` at false until the houses have
  // been counted.
  kept = {map->game_.max_building_id_,
          map->game_.buildings_.size(),
          map->rotation(),
          shrine.anchor,
          job.checkpoints,
          false};
  std::vector<Z_Point> way;
  int32_t length = -1;
  std::vector<Z_Point> stops;
  // The circuit starts and ends at the shrine. Two checkpoints give four stops and so three legs.
  stops.push_back(shrine.anchor);
  stops.insert(stops.end(), job.checkpoints.begin(), job.checkpoints.end());
  stops.push_back(shrine.anchor);
  for (size_t k = 0; k + 1 < stops.size(); ++k) {
    // The shrine's id goes only with the ends that lie on the shrine itself: the start of the
    // first leg and the end of the last. With four stops that is user_a at k = 0 and user_b at k =
    // 2; a stop at a checkpoint gets -1.
    const int32_t user_a = k == 0 ? shrine.id : -1;
    const int32_t user_b = k + 2 == stops.size() ? shrine.id : -1;
    map->path_cache_.a_star(stops[k], stops[k + 1], user_a, user_b, way, length, Path_Cache::every_road_tile);
  }
  // A set, since one house usually touches several tiles of the way and must count once.
  std::set<const Building*> reached;
  for (Z_Point p : way)
    for (int32_t d = 0; d < 8; ++d) {
      const Tile* tile = map->tile_at(tile_step(p, d));
      if (tile && tile->building_ && tile->building_->get_atom()->atom_type() == AT_build_house)
        reached.insert(tile->building_);
    }
  // Comparing the counts is enough, because the set holds different houses. On a map without
  // houses both are 0, and the circuit counts as complete.
  kept.reaches = reached.size() == map->game_.houses_.size();
  return kept.reaches;
}

bool Guide_Manager::row_met(const std::string& t) {
  // Only the rows below read the buildings; the others never gather them.
  static const std::set<std::string> fact_rows = {
      "ware_config_1",   "service_milk_bread", "1bread_1milk", "checkpoints", "fields_pastures",
      "ware_wheat_milk", "ware_capacity",      "market_route"};
  // update asks at each call, whatever the page waits for, so gathering the facts has to be
  // avoided for the other triggers.
  if (fact_rows.count(t) == 0) return false;
  // Kept between calls so that map_facts can refill the same vectors and strings.
  Guide_Facts& facts = facts_read_;
  if (facts_)
    facts_(facts);
  else
    facts = {};
  // An index outside the list reads as 0, so a list shorter than the goods needs no special case
  // in the rows below.
  auto at = [](const std::vector<int32_t>& v, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0;
  };
  auto has_job = [](const Guide_Facts::Shrine_Facts& s, const char* kind) {
    return std::any_of(s.jobs.begin(), s.jobs.end(), [kind](const auto& j) { return j.kind == kind; });
  };
  if (t == "ware_config_1") {
    // Exactly two warehouses, each keeping one of the first two goods and giving out the other.
    if (!data() || data()->all_goods_.size() < 2) {
      if (logged_pages_.insert({atom_, step_}).second)
        z_error() << "[Guide_Manager::update] The guide page " << step_
                  << " needs two goods, which the content does not hold; the page cannot be completed.";
      return false;
    }
    // A third warehouse fails the page even when two of them are set as asked.
    if (facts.warehouses.size() != 2) return false;
    const auto& a = facts.warehouses[0].local;
    const auto& b = facts.warehouses[1].local;
    // Both assignments are tried. For i = 0 it takes a = {0, 3} and b = {3, 0}; for i = 1 the same
    // with a and b exchanged. Two warehouses with equal settings fail both.
    for (int32_t i : {0, 1})
      if (at(a, i) == 0 && at(a, 1 - i) == 3 && at(b, i) == 3 && at(b, 1 - i) == 0) return true;
    return false;
  }
  if (t == "service_milk_bread") {
    // Both services must be hired in one shrine; two shrines with one each do not count.
    return std::any_of(facts.shrines.begin(), facts.shrines.end(), [&](const auto& s) {
      return has_job(s, "base::hero.service.bread") && has_job(s, "base::hero.service.milk");
    });
  }
  if (t == "1bread_1milk") {
    const int32_t bread = goods_id("base::goods.bread");
    const int32_t milk = goods_id("base::goods.milk");
    if (bread == -1 || milk == -1) return false;
    // One of each in the same storage is enough.
    return std::any_of(facts.shrines.begin(), facts.shrines.end(),
                       [&](const auto& s) { return at(s.storage, bread) >= 1 && at(s.storage, milk) >= 1; });
  }
  if (t == "checkpoints") {
    for (const auto& s : facts.shrines) {
      // Reset for each shrine, so that bread from one and milk from another do not add up.
      bool bread = false;
      bool milk = false;
      for (const auto& job : s.jobs) {
        // Once one circuit is good, further jobs of that kind in this shrine skip the path search.
        if (job.kind == "base::hero.service.bread" && !bread) bread = circuit_reaches_every_house(s, job);
        if (job.kind == "base::hero.service.milk" && !milk) milk = circuit_reaches_every_house(s, job);
      }
      if (bread && milk) return true;
    }
    return false;
  }
  if (t == "market_route") {
    // A market whose seller has a route of at least one point.
    return std::any_of(facts.shrines.begin(), facts.shrines.end(), [](const auto& s) {
      return s.kind == "base::market.bazaar" && std::any_of(s.jobs.begin(), s.jobs.end(), [](const auto& job) {
               // rfind from position 0 matches only at the start, so this asks whether the kind
               // begins with the service prefix.
               return job.kind.rfind("base::hero.service.", 0) == 0 && !job.checkpoints.empty();
             });
    });
  }
  if (t == "fields_pastures") {
    // Two shrines must have 36 each: 36 and 36 pass, 50 and 35 do not.
    return std::count_if(facts.shrines.begin(), facts.shrines.end(), [](const auto& s) { return s.agros >= 36; }) >= 2;
  }
  if (t == "ware_wheat_milk") {
    const int32_t wheat = goods_id("base::goods.wheat");
    const int32_t milk = goods_id("base::goods.milk");
    if (wheat == -1 || milk == -1) return false;
    // Services are no warehouse's business: only the goods proper have settings.
    const int32_t goods =
        data() ? static_cast<int32_t>(std::min<size_t>(data()->goods_only_count_, data()->all_goods_.size())) : 0;
    return std::any_of(facts.warehouses.begin(), facts.warehouses.end(), [&](const auto& w) {
      // The whole row of settings must match: 0 for wheat and milk, 3 for the rest. One other
      // goods with a different value fails the warehouse.
      for (int32_t g = 0; g < goods; ++g)
        if (at(w.local, g) != (g == wheat || g == milk ? 0 : 3)) return false;
      return true;
    });
  }
  if (t == "ware_capacity") {
    const int32_t wheat = goods_id("base::goods.wheat");
    const int32_t milk = goods_id("base::goods.milk");
    if (wheat == -1 || milk == -1) return false;
    return std::any_of(facts.warehouses.begin(), facts.warehouses.end(),
                       [&](const auto& w) { return at(w.quota, wheat) == 28 && at(w.quota, milk) == 8; });
  }
  return false;
}

void Guide_Manager::update() {
  const std::string* t = trigger();
  // On a page without a trigger nothing below runs, so the objectives are not looked at there
  // either.
  if (!t) return;
  const std::string name = *t;
  // The page that waits for the mission's objectives: the guide then ends and the victory follows.
  if (name == "objectives") {
    const Tile_Scene* map = tscene();
    if (map && mission_objectives_met(map->game_)) next_step(true);
    return;
  }
  // The objectives met on an earlier page: the victory waits for the guide's end, and the window
  // says so rather than holding it in silence.
  if (Tile_Scene* map = tscene()) {
    const bool met = mission_objectives_met(map->game_);
    // The window is rebuilt only when the answer changes, not at each update. The flag can also
    // fall back to false, and the window then loses its notice again.
    if (met != objectives_met_) {
      objectives_met_ = met;
      if (map->guide_item_) map->refresh_guide_item();
    }
  }
  // A window page is met as well by the window standing open while its building becomes as asked.
  if (const Tile_Scene* map = tscene(); map && map->popup_ && window_met(name, map->popup_->source())) {
    next_step(true);
    // Returns because the guide has moved on: `name` is the old page's trigger, and testing it
    // once more could skip a page.
    return;
  }
  if (row_met(name)) next_step(true);
}

void Guide_Manager::add_marker(Z_Point tile, int32_t frame) {
  Tile_Scene* map = tscene();
  if (!map) return;
  auto marker = std::make_unique<Guide_Marker>(tile, frame);
  marker->layer_ = 9500000;
  Game_Data* d = data();
  // Without the picture the marker is still added below. It then shows nothing, but the window's
  // placing still keeps count of it.
  if (d && d->ui_texture_atom_ && d->ui_texture_atom_->guide_area > 0) {
    const Ui_Masque& masque = d->table_record(d->ui_texture_atom_->guide_area);
    // Frames count from the masque's first texture: with first 40, frame 3 is texture 43. The test
    // below keeps a frame past the masque's count from picking up a foreign texture.
    const int32_t index = masque.first + frame;
    if (masque.first >= 0 && frame < masque.count) {
      const Z_Texture* picture = masque.zoom ? lookup_zoom_texture(index) : lookup_flat_texture(index);
      if (picture) marker->add_texture_ref(picture, {0, 0});
    }
  }
  // The scene takes the marker over. markers_ holds plain pointers to it, which delete_markers
  // must use up before they are replaced.
  markers_.push_back(map->add_scene_item(std::move(marker)));
}

void Guide_Manager::delete_markers() {
  Tile_Scene* map = tscene();
  // Without a scene there is nothing to delete from, and the pointers are merely forgotten.
  for (Z_Scene_Item* marker : markers_)
    if (map) map->delete_scene_item(marker);
  markers_.clear();
}

void Guide_Manager::refresh_markers() {
  // The old marks go first, or each refresh would lay a second set over them. The three creators
  // test the page themselves and add nothing when it is not theirs, so they can be called for any
  // page.
  delete_markers();
  create_building_markers();
  create_tile_markers();
  create_ground_markers();
}

void Guide_Manager::create_building_markers() {
  const int32_t k = step_count();
  if (k == -1 || static_cast<size_t>(k) >= positions_.size()) return;
  const A_Guide_Building* building = atom_->guide_buildings_[static_cast<size_t>(k)];
  const A_Build_All* kind = building ? building_named(building->building_) : nullptr;
  // Without a known kind there is no footprint to outline, so the page gets no building marks.
  if (!kind) return;
  const int32_t w = kind->size_.x;
  const int32_t h = kind->size_.y;
  // The markers keep the unturned footprint's shape: the page's positions are laid out for it.
  for (Z_Point p : positions_[static_cast<size_t>(k)])
    for (int32_t i = 0; i < w; ++i)
      for (int32_t j = 0; j < h; ++j) {
        const int32_t frame = marker_frame(i, j, w, h);
        // Tile (i, j) lies i steps in direction 6 and then j steps in direction 0 from the anchor.
        // A 3 x 3 building gets eight marks, as its centre has no frame.
        if (frame != -1) add_marker(tile_walk(tile_walk(p, 6, i), 0, j), frame);
      }
}

void Guide_Manager::create_tile_markers() {
  if (!is_step("checkpoints")) return;
  // These tiles stand alone, hence frame 0, the one for a single tile.
  for (Z_Point tile : tiles_) add_marker(tile, 0);
}

void Guide_Manager::create_ground_markers() {
  Tile_Scene* map = tscene();
  if (!map || !atom_ || step_ < 0 || static_cast<size_t>(step_) >= atom_->steps_.size()) return;
  // A page may hold several "mk" entries; each names a ground and is searched for over the whole
  // grid.
  for (const auto& [element, ground] : atom_->steps_[static_cast<size_t>(step_)]) {
    if (element != "mk") continue;
    // The map as it stands, turned or not: the four tiles around each such corner are marked as
    // one square of two by two, from the tile below the corner.
    for (int32_t y = 0; y < map->grid_y_; ++y)
      for (int32_t x = 0; x < map->grid_x_; ++x) {
        const A_Grid* kind = map->grid_at({x, y}).atom_;
        if (!kind || kind->name() != ground) continue;
        const Z_Point below = grid_corner_tile({x, y}, 2);
        for (int32_t i = 0; i < 2; ++i)
          for (int32_t j = 0; j < 2; ++j) {
            const Z_Point tile = tile_walk(tile_walk(below, 6, i), 0, j);
            // At the map's edge only the tiles that exist are marked, so the square may be
            // incomplete. A 2 x 2 footprint has no inside, so the frame needs no test for -1.
            if (map->tile_at(tile)) add_marker(tile, marker_frame(i, j, 2, 2));
          }
      }
  }
}

void Guide_Manager::rotate(const std::vector<Z_Point>& table, int32_t old_width, int32_t turn) {
  if (!atom_) return;
  Tile_Scene* map = tscene();
  const int32_t rotation = map ? map->rotation() : 0;
  auto remap = [&](Z_Point p) {
    // The table is indexed row by row in the old map's width: with width 100 the tile (5, 2) is
    // entry 205. The product is formed in 64 bits so that it cannot overflow, and a position
    // outside the table stays as it is.
    const int64_t index = static_cast<int64_t>(old_width) * p.y + p.x;
    return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)] : p;
  };
  // Each list needs the size of its own building, so the loop stays within both arrays.
  for (size_t k = 0; k < positions_.size() && k < atom_->guide_buildings_.size(); ++k) {
    const A_Guide_Building* building = atom_->guide_buildings_[k];
    const A_Build_All* kind = building ? building_named(building->building_) : nullptr;
    if (!kind) continue;
    for (Z_Point& p : positions_[k]) {
      p = remap(p);
      // The remapped tile is the old anchor, which after a turn is another corner of the
      // footprint. The walk leads to the corner that now serves as anchor. For a 3 x 2 building
      // and a positive turn that is one step in direction 2 at an even rotation and two at an odd
      // one. A 1 x 1 building does not move.
      if (turn > 0)
        p = tile_walk(p, 2, (rotation % 2 != 0 ? kind->size_.x : kind->size_.y) - 1);
      else
        p = tile_walk(p, 4, (rotation % 2 != 0 ? kind->size_.y : kind->size_.x) - 1);
    }
  }
  // Single tiles have no footprint, so the table alone is enough.
  for (Z_Point& tile : tiles_) tile = remap(tile);
  // The markers were made from the old positions and have to be made anew.
  refresh_markers();
}

void Guide_Manager::save(Z_Stream& stream) const {
  // An empty name stands for no running guide. The order of all the writes below is the record's
  // format, and load must read in the same order.
  stream.write_string(atom_ ? atom_->name() : std::string());
  stream.write_int(step_);
  stream.write_int(counter_);
  stream.write_bool(finished_);
  // The positions are written as they stand, turned with the map, and not as the atom lists them.
  stream.write_int(static_cast<int>(positions_.size()));
  for (const auto& list : positions_) {
    stream.write_int(static_cast<int>(list.size()));
    for (Z_Point p : list) {
      stream.write_int(p.x);
      stream.write_int(p.y);
    }
  }
  stream.write_int(static_cast<int>(tiles_.size()));
  for (Z_Point p : tiles_) {
    stream.write_int(p.x);
    stream.write_int(p.y);
  }
}

bool Guide_Manager::load(Z_Stream& stream) {
  const std::string name = stream.read_string();
  if (stream.failed()) return refuse_field(reader, "guide_");
  // From here on members are replaced as they are read, so a later refusal leaves the manager
  // partly filled.
  atom_ = nullptr;
  if (!name.empty()) {
    Z_Atom* atom = data() ? data()->atom_system_.find_atom(name) : nullptr;
    // A guide that the content no longer knows, or a name that belongs to another kind of atom,
    // refuses the record.
    if (!atom || !atom->atom_inherits(AT_guide)) return refuse_field(reader, "guide_");
    atom_ = static_cast<A_Guide*>(atom);
  }
  step_ = stream.read_int();
  counter_ = stream.read_int();
  finished_ = stream.read_bool();
  if (stream.failed() || step_ < 0) return refuse_field(reader, "step_");
  // The counter counts on by ticks, scrolled pixels or marked places.
  if (!ticks_within(counter_)) return refuse_field(reader, "counter_");
  Tile_Scene* map = tscene();
  // Without a scene there is no map to compare with, and any position passes.
  auto on_map = [map](Z_Point p) { return !map || map->tile_at(p) != nullptr; };
  const int lists = stream.read_count(list_bytes);
  if (stream.failed()) return refuse_field(reader, "positions_");
  // Each list belongs to one guide building: another number cannot be this guide's.
  if (atom_ && static_cast<size_t>(lists) != atom_->guide_buildings_.size()) return refuse_field(reader, "positions_");
  positions_.assign(static_cast<size_t>(lists), {});
  for (auto& list : positions_) {
    // The count is checked before the list is sized by it, so a failed read does not lead to a
    // large allocation.
    const int count = stream.read_count(point_bytes);
    if (stream.failed()) return refuse_field(reader, "positions_");
    list.resize(static_cast<size_t>(count));
    for (Z_Point& p : list) {
      p.x = stream.read_int();
      p.y = stream.read_int();
      if (stream.failed() || !on_map(p)) return refuse_field(reader, "positions_");
    }
  }
  const int tiles = stream.read_count(point_bytes);
  if (stream.failed()) return refuse_field(reader, "tiles_");
  tiles_.resize(static_cast<size_t>(tiles));
  for (Z_Point& p : tiles_) {
    p.x = stream.read_int();
    p.y = stream.read_int();
    if (stream.failed() || !on_map(p)) return refuse_field(reader, "tiles_");
  }
  // A game saved with its guide past the last page (as a guide once ended) has no guide left.
  if (atom_ && static_cast<size_t>(step_) >= atom_->steps_.size()) atom_ = nullptr;
  // Markers are not part of the record, so they are made again from the loaded page. With no guide
  // left this only clears the old ones.
  refresh_markers();
  return true;
}

bool Guide_Manager::test_equal(const Guide_Manager& other) const {
  // Goes through all the compared members even after a difference, so that one run reports each of
  // them.
  bool same = true;
  auto ints = [&same](const char* member, int32_t a, int32_t b) {
    if (a == b) return;
    z_error() << "TE: Guide_Manager::" << member << " " << a << " " << b;
    same = false;
  };
  // Atoms are compared by address, which means the very same guide atom.
  if (atom_ != other.atom_) {
    z_error() << "TE: Guide_Manager::atom_ " << (atom_ ? atom_->name() : "nullptr") << " "
              << (other.atom_ ? other.atom_->name() : "nullptr");
    same = false;
  }
  ints("step_", step_, other.step_);
  ints("counter_", counter_, other.counter_);
  ints("finished_", finished_, other.finished_);
  if (positions_ != other.positions_) {
    z_error() << "TE: Guide_Manager::positions_";
    same = false;
  }
  if (tiles_ != other.tiles_) {
    z_error() << "TE: Guide_Manager::tiles_";
    same = false;
  }
  return same;
}

namespace {
// In unscaled pixels, like the other sizes of the window: at a UI scale of 1.5 it becomes 600.
constexpr int32_t window_width = 400;
// Over the bars and the minimap, which it never hides at its home place on a full-HD screen.
constexpr int32_t guide_layer = 108;
constexpr int32_t right_button = 229;
}  // namespace

// The player moves the window by its face; what is pressed on it never reaches the map below.
Guide_Item::Guide_Item(Z_Point screen) : Z_Ui_Item({0, 0}), screen_(screen) {
  layer_ = guide_layer;
  draggable_ = true;
}

// Passing false asks for a fresh place, without holding on to the present one.
Z_Point Guide_Item::home(Z_Point size) const { return guide_window_place(place_input(size), position_, false); }

Guide_Place_Input Guide_Item::place_input(Z_Point size) const {
  const float s = static_cast<float>(v_ui_scale.float_value());
  // Gathers in screen pixels what guide_window_place must weigh: open windows, marked places and
  // the bars and panels.
  Guide_Place_Input in;
  in.screen = screen_;
  in.size = size;
  in.margin = static_cast<int>(8.0f * s);
  const Tile_Scene* map = tscene();
  // Without a scene the screen, size and margin are still valid, and the lists stay empty.
  if (!map) return in;
  const Z_Bounds screen{0, 0, screen_.x, screen_.y};
  // Widened before the multiplication, so that a large screen cannot overflow an int.
  const long long screen_area = static_cast<long long>(screen_.x) * screen_.y;
  if (map->popup_) in.windows.push_back(map->popup_->bounds_);
  if (map->screens_) in.windows.push_back(map->screens_->adviser_bounds());
  // A marked place as the camera shows it: the tile's diamond and a building's height above it.
  for (const Z_Scene_Item* marker : map->guide_manager_.markers_) {
    if (!marker) continue;
    const Z_Point p = marker->position_;
    // The box reaches 52 to either side of the marker's position, 78 above and 26 below, in scene
    // units. The camera's offset and zoom then turn the two corners into screen pixels.
    const Z_Point a = map->scene_to_screen({p.x - 52, p.y - 78});
    const Z_Point b = map->scene_to_screen({p.x + 52, p.y + 26});
    const Z_Bounds box{a.x, a.y, b.x, b.y};
    // Marks that the camera does not show are left out, since the window cannot hide them.
    if (shared_area(box, screen) > 0) in.marks.push_back(box);
  }
  // The bars and panels, piece by piece: a bar's bounds span the empty screen between its parts. A
  // messages' line comes and goes, and a piece as large as half the screen is a backdrop that no
  // place escapes.
  auto add_panel = [&](const Z_Bounds& b) {
    const long long shown = shared_area(b, screen);
    // On a screen of 1920 x 1080 a piece that shows 1036800 pixels or more is left out.
    if (shown > 0 && shown * 2 < screen_area) in.panels.push_back(b);
  };
  // The lambda gets itself as an argument in order to recurse. An item without children, or one at
  // the depth limit, counts with its whole bounds. Otherwise its own pictures and its children
  // count one by one.
  auto add_pieces = [&](auto& self, const Z_Ui_Item& item, int depth) -> void {
    if (item.children_.empty() || depth == 0) {
      add_panel(item.bounds_);
      return;
    }
    for (const Z_Ui_Item::Draw_Entry& entry : item.draw_list_) {
      const Z_Point at = item.position_ + item.align_offset_ + entry.offset;
      const Z_Point size = texture_size(item.texture_of(entry));
      add_panel({at.x, at.y, at.x + size.x, at.y + size.y});
    }
    for (const auto& child : item.children_)
      if (child) self(self, *child, depth - 1);
  };
  for (const auto& item : map->ui_items()) {
    const Z_Ui_Item* raw = item.get();
    // The window must not flee itself, and the popup is already listed among the windows.
    if (!raw || raw == this || raw == map->popup_) continue;
    // The build tool's hint follows the pointer and changes with every tile: the window never
    // flees it.
    if (raw == map->tool_.hint_) continue;
    if (std::any_of(map->messages_.begin(), map->messages_.end(), [&](const auto& m) { return m.first == raw; }))
      continue;
    add_pieces(add_pieces, *raw, 4);
  }
  return in;
}

Guide_Item::Place_Key Guide_Item::place_key() const {
  // Holds what makes follow think again: page, marks, camera, popup and adviser. Bars and panels
  // are not in it, so a change in them alone does not move the window.
  Place_Key key;
  const Tile_Scene* map = tscene();
  if (!map) return key;
  key.step = map->guide_manager_.step_;
  key.marks = map->guide_manager_.markers_.size();
  key.offset = map->offset_;
  key.zoom = map->zoom_;
  key.popup = map->popup_;
  if (map->popup_) key.popup_bounds = map->popup_->bounds_;
  if (map->screens_) key.adviser_bounds = map->screens_->adviser_bounds();
  return key;
}

void Guide_Item::stand_at(Z_Point at, Z_Point size) {
  // The first placing counts as a move even if the place happens to equal the starting position,
  // so that the line below is written then too.
  const bool moved_now = !(at == position_) || !built_;
  if (!(at == position_)) move(at - position_);
  position_ = at;
  // Set on each call, because a rebuilt page may change its size without moving.
  bounds_ = {at.x, at.y, at.x + size.x, at.y + size.y};
  if (!moved_now) return;
  // Tests and players' reports find the window by this line.
  z_message() << ("Guide window at " + std::to_string(at.x) + "," + std::to_string(at.y) + " to " +
                  std::to_string(at.x + size.x) + "," + std::to_string(at.y + size.y));
}

void Guide_Item::follow() {
  // Nothing is moved before the first build, nor while the player holds the window: {-1, -1} in
  // drag_start_ means that no press is under way.
  if (!built_ || bounds_.empty() || !(drag_start_ == Z_Point{-1, -1})) return;
  const Place_Key key = place_key();
  if (key == key_) return;
  // New marks call for a fresh place. If only the camera or a window changed, the present place is
  // kept where it can be.
  const bool new_marks = key.step != key_.step || key.marks != key_.marks;
  // Stored before the decision, so that a player's place that stays is not weighed again until
  // something changes.
  key_ = key;
  const Z_Point size{bounds_.right - bounds_.left, bounds_.bottom - bounds_.top};
  const Guide_Place_Input in = place_input(size);
  if (player_placed_) {
    // The player's place holds while it covers no window.
    const Z_Bounds here{position_.x, position_.y, position_.x + size.x, position_.y + size.y};
    bool covers = false;
    for (const Z_Bounds& w : in.windows) covers = covers || shared_area(here, w) > 0;
    if (!covers) return;
    // Once a window has driven it off, the guide window is placed by the rule again and does not
    // return to the player's spot.
    player_placed_ = false;
  }
  stand_at(guide_window_place(in, position_, !new_marks), size);
}

namespace {
// The lines of the text wrapped at the width in the style; one line of 20 pixels per 56
// characters without a font.
std::vector<std::string> wrapped(const std::string& text, const Z_Font_Style* style, int32_t width) {
  std::vector<std::string> out;
  if (!style || !style->font_) {
    // A text of 120 characters gives rows of 56, 56 and 8. An empty text still gives one row, so
    // the page keeps its height.
    for (size_t at = 0; at < text.size(); at += 56) out.push_back(text.substr(at, 56));
    if (out.empty()) out.push_back("");
    return out;
  }
  // Allegro hands the callback a line that is not ended by a null character, so it is copied by
  // its size. Returning true asks for the next line.
  al_do_multiline_text(
      style->font_, static_cast<float>(width), text.c_str(),
      [](int, const char* line, int size, void* extra) {
        static_cast<std::vector<std::string>*>(extra)->emplace_back(line, static_cast<size_t>(size));
        return true;
      },
      &out);
  return out;
}

// A page that only asks the player to look at an adviser page waits on its key or button, and
// the player who knows the page already passes it with Skip rather than keep it on the screen.
bool only_looks(const std::string& trigger) {
  return trigger == "open_map" || trigger == "open_city" || trigger == "open_stats";
}

int32_t line_height(const Z_Font_Style* style) {
  // The 20 pixels match the row height that `wrapped` assumes without a font, so layout and
  // wrapping agree.
  return style && style->font_ ? al_get_font_line_height(style->font_) : 20;
}
}  // namespace

void Guide_Item::build() {
  const float s = static_cast<float>(v_ui_scale.float_value());
  // Scales and cuts off the fraction: at a UI scale of 1.5, 55 becomes 82.
  auto px = [s](int32_t v) { return static_cast<int32_t>(static_cast<float>(v) * s); };
  // `y` is the top of the next piece, measured from the window's corner. Each piece below moves it
  // on, and at the end it gives the height.
  int32_t y = px(55);
  button_ = 0;
  lines_.clear();
  const Game_Data* d = data();
  const Z_Font_Style* text_style = d && d->font_atom_ ? &d->font_atom_->guide_text : nullptr;
  const Z_Font_Style* task_style = d && d->font_atom_ ? &d->font_atom_->guide_task : nullptr;
  const Guide_Manager& guide = tscene()->guide_manager_;
  const A_Guide* atom = guide.atom();
  const bool page = atom && guide.step_ >= 0 && static_cast<size_t>(guide.step_) < atom->steps_.size();
  // Objectives met before the guide's end: the victory waits for the guide, so every page offers
  // its end in place of going on.
  const bool met = page && guide.objectives_met_;
  const auto add_button = [&](const std::string& value) {
    // button_ is 0 for no button, 1 for going on and 2 for ending the guide; mouse_up chooses its
    // action by it.
    button_ = value == "exit" ? 2 : 1;
    button_bounds_ = {px(100), y + px(14), px(300), y + px(54)};
    const std::string* label = nullptr;
    // Any value other than "exit" or "continue" gets the Skip label, which covers the pages that
    // only ask to look at something. Without a locale the button is there but has no words.
    if (d && d->locale_)
      label = value == "exit" ? &d->locale_->guide_exit
                              : (value == "continue" ? &d->locale_->guide_continue : &d->locale_->guide_skip);
    if (label) lines_.push_back({*label, task_style, {px(200), y + px(24)}, true});
    y += px(82);
  };
  if (page) {
    for (const auto& [element, value] : atom->steps_[static_cast<size_t>(guide.step_)]) {
      if (element == "tx" || element == "ta") {
        const bool task = element == "ta";
        const Z_Font_Style* style = task ? task_style : text_style;
        const std::vector<std::string> rows = wrapped(guide_text(value), style, px(340));
        // A task starts 6 pixels lower and takes 16 in all where text takes 10, so 10 remain below
        // either of them.
        int32_t row_y = task ? y + px(6) : y;
        for (const std::string& row : rows) {
          // Text starts at 30 and is 340 wide, which leaves 30 on the right of the 400. Tasks are
          // centred on 200, the middle.
          lines_.push_back({row, style, {task ? px(200) : px(30), row_y}, task});
          row_y += line_height(style);
        }
        const int32_t height = static_cast<int32_t>(rows.size()) * line_height(style);
        y += height + (task ? px(16) : px(10));
      } else if (element == "co" && (value == "exit" || (!met && (value == "continue" || value == "skip" ||
                                                                  (button_ == 0 && only_looks(value)))))) {
        // An exit button is offered in any case. The others appear only while the objectives are
        // not met, and a page that only asks to look gets Skip just when it has no button yet.
        add_button(value);
      }
    }
  }
  if (met) {
    const std::vector<std::string> rows = wrapped(guide_text("guide.objectives_met"), task_style, px(340));
    for (const std::string& row : rows) {
      lines_.push_back({row, task_style, {px(200), y}, true});
      y += line_height(task_style);
    }
    y += px(10);
    // A page that already has its exit button gets no second one.
    if (button_ != 2) add_button("exit");
  }
  const int32_t height = page ? y + px(8) : px(55);
  const Z_Point size{px(window_width), height};
  // A new page is placed afresh; the same page, grown or shrunk, stays where it is while that hides
  // nothing more, and always inside the screen.
  const bool new_page = !built_ || placed_step_ != guide.step_;
  if (new_page) player_placed_ = false;
  placed_step_ = guide.step_;
  // Taken before the placing, so that the next follow sees nothing new and leaves the window
  // alone.
  key_ = place_key();
  Z_Point at;
  if (player_placed_) {
    // A window larger than the screen would give a negative upper bound, which std::clamp does not
    // allow; the max with 0 puts it at the corner instead.
    at = {std::clamp(position_.x, 0, std::max(0, screen_.x - size.x)),
          std::clamp(position_.y, 0, std::max(0, screen_.y - size.y))};
  } else {
    at = guide_window_place(place_input(size), position_, !new_page);
  }
  // The exit button is drawn by the window; a bare item over it carries what the button does. It is
  // added before the window stands at its place, which moves it along and sets the window's bounds.
  if (exit_tip_) remove_child(exit_tip_);
  exit_tip_ = nullptr;
  if (button_ == 2) {
    auto tip = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
    tip->bounds_ = button_bounds_;
    tip->set_tooltip(d && d->locale_ ? d->locale_->tooltip_guide_exit : std::string());
    exit_tip_ = add_child(std::move(tip));
  }
  stand_at(at, size);
  // Set after stand_at, which reads it to recognise the first placing.
  built_ = true;
}

void Guide_Item::draw() {
  // Without a display there is nothing to draw on, although the layout works all the same.
  if (!al_get_current_display() || bounds_.empty()) return;
  const Game_Data* d = data();
  const Z_Texture* background =
      d && d->ui_texture_atom_ ? lookup_flat_texture(d->ui_texture_atom_->popup_background_b) : nullptr;
  const float l = static_cast<float>(bounds_.left), t = static_cast<float>(bounds_.top);
  const float r = static_cast<float>(bounds_.right), b = static_cast<float>(bounds_.bottom);
  if (background && background->bitmap_) {
    ALLEGRO_BITMAP* bitmap = background->bitmap_;
    al_draw_scaled_bitmap(bitmap, 0, 0, static_cast<float>(al_get_bitmap_width(bitmap)),
                          static_cast<float>(al_get_bitmap_height(bitmap)), l, t, r - l, b - t, 0);
  } else {
    al_draw_filled_rectangle(l, t, r, b, al_map_rgb(200, 180, 140));
  }
  if (button_ != 0)
    al_draw_filled_rectangle(l + static_cast<float>(button_bounds_.left), t + static_cast<float>(button_bounds_.top),
                             l + static_cast<float>(button_bounds_.right),
                             t + static_cast<float>(button_bounds_.bottom), al_map_rgb(120, 90, 50));
  for (const Text_Line& line : lines_) {
    // A line without a font still took its height in build, but cannot be drawn.
    if (!line.style || !line.style->font_) continue;
    al_draw_text(line.style->font_, line.style->colors_[0], l + static_cast<float>(line.at.x),
                 t + static_cast<float>(line.at.y), line.centred ? ALLEGRO_ALIGN_CENTRE : ALLEGRO_ALIGN_LEFT,
                 line.text.c_str());
  }
}

bool Guide_Item::mouse_down(Z_Mouse_Record& rec) {
  // Remembers where the press began. mouse_up tells a drag from a click by it, and follow keeps
  // still until then.
  drag_start_ = position_;
  Z_Ui_Item::mouse_down(rec);
  return true;
}

bool Guide_Item::mouse_held(Z_Mouse_Record&) { return true; }

// Dragged, the window stays whole on the screen.
void Guide_Item::drag(Z_Mouse_Record& rec) {
  const Z_Point size{bounds_.right - bounds_.left, bounds_.bottom - bounds_.top};
  // The record's third and fourth fields are added to the position as the distance moved.
  const Z_Point to{std::clamp(position_.x + rec.third, 0, std::max(0, screen_.x - size.x)),
                   std::clamp(position_.y + rec.fourth, 0, std::max(0, screen_.y - size.y))};
  if (!(to == position_)) move(to - position_);
}

bool Guide_Item::mouse_up(Z_Mouse_Record& rec) {
  Guide_Manager& guide = tscene()->guide_manager_;
  if (!(drag_start_ == Z_Point{-1, -1})) {
    // A window brought back to the exact spot where it was pressed counts as clicked, not dragged.
    const bool dragged = !(position_ == drag_start_);
    drag_start_ = {-1, -1};
    // Set before next_step, because the rebuild for the new page clears it again and places the
    // window afresh.
    if (dragged) player_placed_ = true;
    if (dragged && guide.is_step("move_guide")) guide.next_step(true);
  }
  if (rec.third != right_button) {
    // The button's bounds are relative to the window's corner, so the pointer is brought into the
    // same terms.
    const Z_Point local{rec.x - bounds_.left, rec.y - bounds_.top};
    if (button_ != 0 && button_bounds_.contains(local.x, local.y)) {
      // Either action may remove this window from the scene, so the function returns right after
      // it without touching the item again.
      if (button_ == 1)
        on_continue();
      else
        on_exit();
      return true;
    }
    // The base class still gets the release, but its answer is overridden: the event stays with
    // the window.
    return Z_Ui_Item::mouse_up(rec) || true;
  }
  // The right button acts only on the page that asks for it. There it moves the guide on and sends
  // the window to a fresh place.
  if (guide.is_step("close_guide")) {
    guide.next_step(true);
    const Z_Point size{bounds_.right - bounds_.left, bounds_.bottom - bounds_.top};
    player_placed_ = false;
    stand_at(home(size), size);
  }
  return true;
}

// Passes false, so the page turns without next_step's sample. On the last page this ends the
// guide, just as the exit button does.
void Guide_Item::on_continue() { tscene()->guide_manager_.next_step(false); }

void Guide_Item::on_exit() { tscene()->guide_manager_.exit(); }

void Tile_Scene::create_guide_item() {
  // Only one guide window may stand at a time. It is not laid out here: that is done by
  // refresh_guide_item, and until then follow does nothing.
  Z_ASSERT_AS(!guide_item_, "! guide_item_");
  guide_item_ = add_ui_item_as(std::make_unique<Guide_Item>(size_));
}

void Tile_Scene::remove_guide_item() {
  Z_ASSERT_AS(guide_item_, "guide_item_");
  // The guide must have ended first; exit clears the atom before it calls this.
  Z_ASSERT_AS(!guide_manager_.atom(), "! guide_manager_.atom()");
  Guide_Item* item = guide_item_;
  // Cleared before the item is removed, so that nothing running during the removal finds a window
  // that is going away.
  guide_item_ = nullptr;
  remove_ui_item(item);
}

void Tile_Scene::refresh_guide_item() {
  Z_ASSERT_AS(guide_item_, "guide_item_");
  // Rebuilds the whole page from the manager's present state, so the callers first bring the step,
  // marks and flags up to date.
  guide_item_->build();
}
