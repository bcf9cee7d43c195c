// Houses: levels and their limits, the stock they consume on each visit, rising and falling, the
// immigrants they call and the residents they send away, their alerts and information mark, the
// record and the clone comparison.
#include "buildings/house.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "buildings/nomad.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_house_level.h"
#include "defs/a_mission.h"
#include "defs/a_resident.h"
#include "game/record_io.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "House::load";

// How a sign looks: its picture and its text. Without loaded game data the masque stays null and
// the text empty, and update_status_icons() then counts the sign as 0 by 0.
struct Alert_Look {
  const Ui_Masque* masque = nullptr;
  std::string text;
};

enum class Alert { road, pollamen, no_way };

// The no-way sign is the road sign with its own text: both say the house lacks its way in.
Alert_Look alert_look(Alert alert) {
  Alert_Look look;
  const Game_Data* data = Game_Data::instance_;
  if (data && data->ui_texture_atom_)
    look.masque = &data->table_record(alert == Alert::pollamen ? data->ui_texture_atom_->alert_pollamen
                                                               : data->ui_texture_atom_->alert_path);
  if (data && data->current_locale())
    look.text = data->current_locale()->text(alert == Alert::road       ? catalogue::LT_alert_path
                                             : alert == Alert::pollamen ? catalogue::LT_alert_pollamen
                                                                        : catalogue::LT_alert_no_way);
  return look;
}

// Takes the address of the member so that the pointer is cleared along with the item; a second
// call then does nothing. Without a scene only the pointer is dropped.
void delete_alert(Z_Scene_Item** slot) {
  if (*slot && tscene()) tscene()->delete_scene_item(*slot);
  *slot = nullptr;
}

// A negative limit means the level sets none, and a value exactly on the limit still passes: with
// a max_pollution_ of 5, pollution 5 holds and 5.1 fails. A null level does not fail.
bool level_fails(const A_House_Level* level, float pollution, float amenity) {
  if (!level) return false;
  return (level->max_pollution_ >= 0.0f && pollution > level->max_pollution_) ||
         (level->min_amenity_ >= 0.0f && level->min_amenity_ > amenity);
}

bool lists(const A_House_Level* level, int32_t goods) {
  if (!level) return false;
  for (const A_Goods_All* g : level->stock_)
    if (g && g->id() == goods) return true;
  return false;
}

Game& game() { return tscene()->game_; }

// The frame counter as the downgrade counter keeps it.
int32_t counter_frame() { return game().running_frame_counter_ % downgrade_period; }

// The house's share of the maximum-consumption figures for one goods, and for what its service
// consumes in turn.
void add_max_consumption(int32_t goods, int32_t amount) {
  Game& g = game();
  g.add_stats_max_consumption(goods, static_cast<float>(amount));
  // Follows one step only: the input's own input is not looked up. -1 means the goods consumes
  // nothing in turn.
  if (goods >= 0 && static_cast<size_t>(goods) < g.service_inputs_.size()) {
    const int32_t input = g.service_inputs_[static_cast<size_t>(goods)];
    if (input != -1) g.add_stats_max_consumption(input, static_cast<float>(amount));
  }
}

// A rise counts the stock of the level that becomes the next one, a fall takes back the stock of
// the level that stops being the next one: whole lists, so a goods two levels list counts twice.
void add_level_stock(const A_House_Level* level, int32_t amount) {
  if (!level) return;
  for (const A_Goods_All* goods : level->stock_)
    if (goods) add_max_consumption(goods->id(), amount);
}

// Marks the goods ids a house on that level takes in: those of every level up to it and of the
// next one.
void mark_accepted(const std::vector<A_House_Level*>& levels, int32_t level_id, std::vector<uint8_t>& marks) {
  // The old marks are cleared, so the caller only has to size the vector; ids beyond that size are
  // dropped. For level 0 this marks the lists of levels 0 and 1, and at the top level the missing
  // next one is skipped.
  std::fill(marks.begin(), marks.end(), 0);
  auto mark = [&marks](const A_House_Level* level) {
    for (const A_Goods_All* g : level->stock_)
      if (g && g->id() >= 0 && static_cast<size_t>(g->id()) < marks.size()) marks[static_cast<size_t>(g->id())] = 1;
  };
  for (int32_t i = 0; i <= level_id + 1 && static_cast<size_t>(i) < levels.size(); ++i)
    mark(levels[static_cast<size_t>(i)]);
}
}  // namespace

House::House(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : Building(id, atom, position, rotation) {
  consumption_ = house_atom()->consumption_;
  // Both vectors need their full size before set_level(), because recompute_accepted_goods() marks
  // only ids that fit in accepted_goods_.
  storage_.assign(Game_Data::all_goods_count(), 0.0f);
  accepted_goods_.assign(Game_Data::all_goods_count(), 0);
  set_level();
  update_overlay_anchor();
}

House::~House() = default;

A_Build_House* House::house_atom() const { return atom_cast<A_Build_House>(atom_); }

bool House::pollamen_failed() const { return level_fails(current_level_, pollution_, amenity_); }

// Derives everything that hangs on current_level_id_: both level pointers, the picture, the
// accepted goods and the capacities. It must run after each change of the id, and the id must be
// within the list, as the code below uses current_level_ unchecked.
void House::set_level() {
  const std::vector<A_House_Level*>& levels = house_atom()->levels_;
  current_level_ = current_level_id_ >= 0 && static_cast<size_t>(current_level_id_) < levels.size()
                       ? levels[static_cast<size_t>(current_level_id_)]
                       : nullptr;
  Z_ASSERT_AS(current_level_, "current_level_");
  next_level_ = static_cast<size_t>(current_level_id_) + 1 < levels.size()
                    ? levels[static_cast<size_t>(current_level_id_) + 1]
                    : nullptr;
  const int32_t masque = current_level_->masque(rotation_);
  if (masque >= 0) place_form(masque);
  // A level of another height: the signs stand on the new picture's top.
  update_status_icons(0, true);
  recompute_accepted_goods();
  capacity_ = 0;
  // Each level's residents_ is what that level adds, so the capacity is a running sum. With levels
  // adding 4, 6 and 10, a house on level 1 holds 10 and would hold 20 after rising.
  for (int32_t i = 0; i <= current_level_id_; ++i) capacity_ += levels[static_cast<size_t>(i)]->residents_;
  next_capacity_ = capacity_ + (next_level_ ? next_level_->residents_ : 0);
}

// Keeps three forms of the same set in step: flags by goods id, the ids in ascending order, and a
// bit mask. The mask covers only ids 0 to 63; a higher id is found only in the other two.
void House::recompute_accepted_goods() {
  mark_accepted(house_atom()->levels_, current_level_id_, accepted_goods_);
  accepted_goods_only_.clear();
  accepted_mask_ = 0;
  for (size_t g = 0; g < accepted_goods_.size(); ++g) {
    if (!accepted_goods_[g]) continue;
    accepted_goods_only_.push_back(static_cast<int32_t>(g));
    if (g < 64) accepted_mask_ |= uint64_t{1} << g;
  }
}

// Levels 0 and 1 go through marks, so a goods both of them list counts once here. From level 2 up
// to the next level whole lists are added, just as level_up() adds them one rise at a time: a
// house on level 2 adds the lists of levels 2 and 3.
void House::add_consumption_share() {
  const std::vector<A_House_Level*>& levels = house_atom()->levels_;
  std::vector<uint8_t> first(accepted_goods_.size(), 0);
  mark_accepted(levels, 0, first);
  for (size_t goods = 0; goods < first.size(); ++goods)
    if (first[goods]) add_max_consumption(static_cast<int32_t>(goods), consumption_);
  for (int32_t k = 2; k <= current_level_id_ + 1 && static_cast<size_t>(k) < levels.size(); ++k)
    add_level_stock(levels[static_cast<size_t>(k)], consumption_);
}

// One round of the house's life: it consumes, then rises or falls, then may call an immigrant. The
// order matters, as a goods used up now can already cost the level in the same visit.
void House::visit() {
  Game& g = game();
  // 5/6 in single precision: a consumption of 6 takes exactly 5 points.
  const float used = static_cast<float>(consumption_) * 0.8333333f;
  for (const int32_t goods : accepted_goods_only_) {
    float& stock = storage_[static_cast<size_t>(goods)];
    if (!(stock > 0.0f)) continue;
    const float old = stock;
    stock = old - used;
    // Stock is kept in hundredths of a unit, and the statistics count a unit when the stock drops
    // below a full hundred or runs out. With 5 points used, 203 to 198 counts one, while 198 to
    // 193 counts none.
    if (stock <= 0.0f || static_cast<int32_t>(stock) / 100 != static_cast<int32_t>(old) / 100) {
      if (static_cast<size_t>(goods) < g.stats_consumption_.size()) ++g.stats_consumption_[static_cast<size_t>(goods)];
      // Clamped to exactly 0 because evolve() compares with 0 to find an empty goods.
      if (stock <= 0.0f) stock = 0.0f;
    }
  }

  // Called after the loop has ended, as a change of level rebuilds accepted_goods_only_.
  evolve();

  // The time of the last immigrant is shared by the whole city, so after one is sent no house
  // calls another for 30 frames. A try that sends nobody leaves the time alone, and the next house
  // visited may try at once.
  if (g.running_frame_counter_ >= g.house_last_nomads_ + 30) {
    const int32_t sent = send_nomads();
    if (sent == 2) {
      g.house_last_nomads_ = g.running_frame_counter_;
      g.no_path_noticed_ = 0;
      no_way_noticed_ = false;
      // Only an immigrant really sent clears the sign. A result of 0, a house with no room, says
      // nothing about the way and leaves the sign as it is.
      mark_cut_off(false);
    } else if (sent == 1 && !path_alert_) {
      // A house on a road the newcomers cannot reach from any ground end: its sign stays until
      // one reaches it.
      mark_cut_off(true);
      if (!g.no_path_noticed_ && !no_way_noticed_) {
        // Once a house: the city's flag falls whenever another house is reached, and a notice for
        // the same lost house after every new hut would only pause the game again. The notice
        // keeps a pointer to the house's tile, which the game outlives.
        Tile_Scene& map = *tscene();
        if (map.mission_ && map.mission_->no_path_residents_event_) {
          g.no_path_notice_pos_ = pos_;
          map.add_floating_item(map.mission_->no_path_residents_event_, 3, &g.no_path_notice_pos_);
        }
        g.no_path_noticed_ = 1;
        no_way_noticed_ = true;
      }
    }
  }
}

// Checks in a fixed order: missing goods, then pollution and amenity, then the chance to rise,
// with at most one step of level per call. It also returns true when level_down() was called on
// level 0, where nothing changes.
bool House::evolve() {
  Game& g = game();
  // A goods on the next level's list may be empty without a fall, since it is what the house still
  // gathers in order to rise.
  for (const int32_t goods : accepted_goods_only_)
    if (storage_[static_cast<size_t>(goods)] == 0.0f && !lists(next_level_, goods)) {
      level_down();
      // Must leave at once: level_down() rebuilds the vector this loop is walking.
      return true;
    }

  const int32_t frame = counter_frame();
  // The road sign itself records that the house lacks access, so its presence is passed back to
  // keep it.
  const int32_t road_bit = path_alert_ ? 1 : 0;
  if (pollamen_failed()) {
    int32_t c = downgrade_counter_;
    // The counter packs two values: the starting frame times 10, plus the visits left in the last
    // digit. A first failure at frame 12 gives 128 and stores 127; seven more failing visits bring
    // it to 120, whose last digit 0 makes the house fall.
    if (c == -1) c = frame * 10 + 8;
    downgrade_counter_ = c - 1;
    if ((c - 1) % 10 != 0) {
      if (!g.clearing_) update_status_icons(2 | road_bit, false);
    } else {
      level_down();
      // The level below may fail too, and on level 0 nothing has changed. The countdown then
      // starts again with 7 visits left, the same value a first failure stores.
      if (pollamen_failed()) {
        downgrade_counter_ = frame * 10 + 7;
        if (!g.clearing_) update_status_icons(2 | (path_alert_ ? 1 : 0), false);
      }
      return true;
    }
  } else if (downgrade_counter_ != -1) {
    // One good visit drops the whole countdown; a later failure starts again from the beginning.
    downgrade_counter_ = -1;
    if (!g.clearing_) update_status_icons(road_bit, false);
  }

  if (!next_level_) return false;
  // Rising takes some stock of each goods on the next level's list, however little. An empty entry
  // in the list blocks the rise, while an empty list asks for nothing.
  for (const A_Goods_All* goods : next_level_->stock_) {
    const int32_t id = goods ? goods->id() : -1;
    if (id < 0 || static_cast<size_t>(id) >= storage_.size() || storage_[static_cast<size_t>(id)] == 0.0f) return false;
  }
  // The next level's own limits are tested before rising, so the house does not climb into a level
  // that it would at once begin to lose.
  if (level_fails(next_level_, pollution_, amenity_)) return false;
  level_up();
  return true;
}

namespace {
// Shared end of a rise and a fall, run once set_level() has settled the new level. The countdown
// belonged to the old level and is dropped, which is why evolve() writes a new one only after
// level_down() returns.
void after_level_change(House& house) {
  Game& g = game();
  house.downgrade_counter_ = -1;
  if (!g.clearing_) house.update_status_icons((house.pollamen_failed() ? 2 : 0) | (house.path_alert_ ? 1 : 0), false);
  g.reindex_house(house, false);
  g.update_population_prestige();
  Tile_Scene& map = *tscene();
  if (map.popup_ && map.popup_->source() == &house) map.popup_->refresh_picture();
}
}  // namespace

void House::level_up() {
  Z_ASSERT_AS(next_level_, "current_level_");
  const std::vector<A_House_Level*>& levels = house_atom()->levels_;
  current_level_id_ += 1;
  current_level_ = next_level_;
  next_level_ = static_cast<size_t>(current_level_id_) + 1 < levels.size()
                    ? levels[static_cast<size_t>(current_level_id_) + 1]
                    : nullptr;
  set_level();
  // set_level() has moved next_level_ on, so this adds the list that has just come within reach: a
  // rise from level 1 to 2 adds the list of level 3. At the top next_level_ is null and nothing is
  // added.
  add_level_stock(next_level_, consumption_);
  after_level_change(*this);
}

void House::level_down() {
  // Level 0 has nothing below it: the call returns without touching stock figures, occupants or
  // counter.
  if (current_level_id_ <= 0) return;
  // Must run before the id changes, while next_level_ is still the level that goes out of reach. A
  // fall from 2 to 1 takes back the list of level 3, the mirror of level_up().
  add_level_stock(next_level_, -consumption_);
  current_level_id_ -= 1;
  set_level();
  // Those above the new capacity leave: 17 occupants in a house that shrinks from 20 to 10 lose 7.
  // The population drops by 7 here, and a single walker stands for them all.
  if (occupants_ > capacity_) {
    const int32_t excess = occupants_ - capacity_;
    occupants_ = capacity_;
    const A_Resident* resident = house_atom()->resident_;
    game().add_population(-excess, resident ? resident->id() : 0);
    send_emigrant();
  }
  after_level_change(*this);
}

// Returns 0 when the house needs nobody, 1 when no ground end has a way to it, and 2 when an
// immigrant has set out. visit() relies on these values for its timing and its sign.
int32_t House::send_nomads() {
  const A_Build_House* atom = house_atom();
  // Immigrants on their way count as if they had moved in, incoming_mult_ residents each. With a
  // capacity of 20, 11 occupants and two nomads at 4 each, 19 is below 20 and one more is called.
  if (atom->incoming_mult_ * static_cast<int32_t>(nomads_.size()) + occupants_ >= capacity_) return 0;

  Tile_Scene& map = *tscene();
  int32_t best = -1;
  int32_t best_length = 0;
  for (int32_t k = 0; k < 4; ++k) {
    const Z_Point end = map.ground_ends_[k];
    if (end.x == -1) continue;
    std::vector<Z_Point> way;
    int32_t length = -1;
    map.path_cache_.find_path(end, pos_, id_, -1, &way, &length, 0);
    if (way.empty()) continue;
    Z_ASSERT_AS(length != -1, "not_nil(length)");
    // Keeps the shortest way; of two equally long ones the lower ground end wins.
    if (best == -1 || length < best_length) {
      best = k;
      best_length = length;
    }
  }
  if (best == -1) return 1;

  std::vector<Z_Point> way;
  // The search kept only the index and length of the best way, so the route itself is asked for
  // again.
  map.path_cache_.find_path(map.ground_ends_[best], pos_, id_, -1, &way, nullptr, 0);
  Z_ASSERT_AS(!way.empty(), "! path.empty()");
  Game& g = map.game_;
  auto* nomad = new Nomad(g.max_walker_id_, atom->resident_ ? atom->resident_->incoming_ : nullptr);
  nomad->house_id_ = id_;
  nomad->stage_ = Nomad::STAGE_IN;
  nomad->start_ = map.ground_ends_[best];
  nomad->end_ = pos_;
  nomad->path_user_a_ = id_;
  nomad->path_user_b_ = -1;
  nomad->path_ = std::move(way);
  // While listed here the nomad takes up room in the check above, until nomad_arrived() removes
  // it. The list does not own it: the game's walkers_ does.
  nomads_.push_back(nomad);
  g.walkers_[nomad->id_] = nomad;
  nomad->start_path();
  return 2;
}

void House::send_emigrant() {
  Tile_Scene& map = *tscene();
  Game& g = map.game_;
  const int32_t frame = g.running_frame_counter_;
  if (!map.is_editor()) {
    // The time is renewed at each departure, not at each notice, so a steady stream of leavers is
    // announced once. With departures at frames 0, 3000 and 6000 only the first brings a notice.
    if (g.last_leaving_tick_ == -1 || frame - g.last_leaving_tick_ > 3600) {
      if (map.mission_ && map.mission_->leaving_residents_event_) {
        // The notice keeps a pointer to where the residents left; the game outlives the house.
        g.leaving_notice_pos_ = pos_;
        map.add_floating_item(map.mission_->leaving_residents_event_, 1, &g.leaving_notice_pos_);
      }
    }
    g.last_leaving_tick_ = frame;
  }

  // Takes the first ground end that can be reached, not the nearest. If there is none, no walker
  // appears, though level_down() has already taken the residents off the population.
  for (int32_t k = 0; k < 4; ++k) {
    const Z_Point end = map.ground_ends_[k];
    if (end.x == -1) continue;
    std::vector<Z_Point> way;
    map.path_cache_.find_path(pos_, end, id_, -1, &way, nullptr, 0);
    if (way.empty()) continue;
    const A_Resident* resident = house_atom()->resident_;
    auto* nomad = new Nomad(g.max_walker_id_, resident ? resident->leaving_ : nullptr);
    // The emigrant belongs to no house and is not put into nomads_, so it takes up no room there
    // and walks on if the house is removed.
    nomad->house_id_ = 0;
    nomad->stage_ = Nomad::STAGE_OUT;
    nomad->start_ = pos_;
    nomad->end_ = end;
    nomad->path_user_a_ = id_;
    nomad->path_user_b_ = -1;
    nomad->path_ = std::move(way);
    nomad->start_path();
    g.walkers_[nomad->id_] = nomad;
    return;
  }
}

// The last entry takes the freed place, so the order of nomads_ is not kept. The nomad must be in
// the list; the occupants are not changed here.
void House::nomad_arrived(Nomad* nomad) {
  auto it = std::find(nomads_.begin(), nomads_.end(), nomad);
  Z_ASSERT_AS(it != nomads_.end(), "it != nomads_.end()");
  *it = nomads_.back();
  nomads_.pop_back();
}

// Gives the share of the countdown still left, from 1 down towards 0, or -1 when none runs. It
// assumes 30 frames between visits and slides smoothly within them. For counter 127, begun at
// frame 12, frame 13 gives phase 0 and 7/7, and frame 28 gives phase 15 and 6.5/7, about 0.93.
float House::downgrade_progress() const {
  if (downgrade_counter_ == -1) return -1.0f;
  const int32_t c = downgrade_counter_;
  // A counter made before the frame counter wrapped past the period still gives its phase.
  int32_t phase = (counter_frame() - c / 10 - 1) % 30;
  if (phase < 0) phase += 30;
  return (1.0f - static_cast<float>(phase) / 30.0f + static_cast<float>(c % 10 - 1)) / 7.0f;
}

// Bit 1 asks for the road sign and bit 2 for the pollamen sign; the no-way sign follows from
// cut_off_. With replace set the bits are ignored and the signs already shown are placed anew, for
// when the picture or position has changed.
void House::update_status_icons(int32_t bits, bool replace) {
  const bool want_road = replace ? path_alert_ != nullptr : (bits & 1) != 0;
  const bool want_pollamen = replace ? pollamen_alert_ != nullptr : (bits & 2) != 0;
  // Whether newcomers reach a house is asked only of one with road access: a house that loses its
  // access shows the road sign, and one that gains it is asked again on its next visit.
  if (!replace && want_road) cut_off_ = false;
  const bool want_way = replace ? way_alert_ != nullptr : cut_off_ && !want_road;
  // Nothing to do when the signs shown are already the ones wanted; only replace forces them to be
  // placed again.
  if (!replace && want_road == (path_alert_ != nullptr) && want_pollamen == (pollamen_alert_ != nullptr) &&
      want_way == (way_alert_ != nullptr))
    return;
  if (!want_road) delete_alert(&path_alert_);
  if (!want_way) delete_alert(&way_alert_);
  if (!want_pollamen) delete_alert(&pollamen_alert_);
  if (!want_road && !want_way && !want_pollamen) return;

  // One look serves both signs, because the no-way sign is wanted only where the road sign is not.
  const Alert_Look road = alert_look(want_road ? Alert::road : Alert::no_way);
  const Alert_Look pollamen = alert_look(Alert::pollamen);
  const auto size_of = [](const Alert_Look& look) { return look.masque ? look.masque->size : Z_Point{0, 0}; };
  // The signs stand side by side, so widths add up and the tallest sets the height: 40 by 30 and
  // 50 by 36 need a box of 90 by 36.
  int32_t width = 0, height = 0;
  if (want_road || want_way) {
    width += size_of(road).x;
    height = std::max(height, size_of(road).y);
  }
  if (want_pollamen) {
    width += size_of(pollamen).x;
    height = std::max(height, size_of(pollamen).y);
  }
  Z_Point at = sign_corner({width, height});
  if (want_road) attach_overlay(&path_alert_, at, 0, road.masque, road.text);
  if (want_way) attach_overlay(&way_alert_, at, 2, road.masque, road.text);
  if (want_pollamen) attach_overlay(&pollamen_alert_, at, 1, pollamen.masque, pollamen.text);
}

// The flag is kept apart from the sign, so it is set even while the map is being cleared and no
// sign is drawn. The other two signs are passed back as they stand.
void House::mark_cut_off(bool cut_off) {
  if (cut_off_ == cut_off) return;
  cut_off_ = cut_off;
  if (!game().clearing_) update_status_icons((path_alert_ ? 1 : 0) | (pollamen_alert_ ? 2 : 0), false);
}

// Picks the information mark: 0 for empty, 1 to 10 for how full the stock is, and 11 for a goods
// the house does not take.
int32_t House::info_mark(int32_t goods) const {
  if (!accepts(goods)) return 11;
  const float room = house_atom()->capacity_ * 100.0f;
  // A kind without stock room has nothing to fill: its mark stays empty rather than dividing by 0.
  if (!(room > 0.0f)) return 0;
  // Rounded up, so that any stock at all shows. With a capacity_ of 5 the room is 500 points: 1
  // point gives mark 1, and 260 points give 5.2 and so mark 6. Stock above the room stays at 10.
  const float ratio = std::ceil(storage_[static_cast<size_t>(goods)] / room * 10.0f);
  if (!(ratio > 0.0f)) return 0;
  return ratio >= 10.0f ? 10 : static_cast<int32_t>(ratio);
}

void House::draw_info(Span span) {
  const int32_t base = atom_->info_texture(rotation_);
  Z_ASSERT_AS(base != -1, "not_nil(info_texture)");
  // The mark is an offset from base, so the twelve textures must lie one after another in the
  // order info_mark() uses.
  const Z_Texture* texture = lookup_zoom_texture(base + info_mark(tscene()->info_layer_));
  if (!texture || !texture->bitmap_) return;
  const int width = al_get_bitmap_width(texture->bitmap_);
  // Turns the span into columns of the texture, so that only the part inside it is drawn. With the
  // anchor at 100, a width of 50 and a span from 120 to 200, columns 20 to 49 are drawn.
  const int c0 = std::max(0, span.first - overlay_anchor_.x);
  const int c1 = std::min(width, span.second - overlay_anchor_.x);
  if (c0 >= c1) return;
  al_draw_bitmap_region(texture->bitmap_, static_cast<float>(c0), 0.0f, static_cast<float>(c1 - c0),
                        static_cast<float>(al_get_bitmap_height(texture->bitmap_)),
                        static_cast<float>(overlay_anchor_.x + c0 - scene_offset.x),
                        static_cast<float>(overlay_anchor_.y - scene_offset.y), 0);
}

void House::draw(Span span) {
  if (span.first >= span.second) return;
  if (!draw_form_span_tinted(form_, 0, span, tint_)) draw_building_placeholder(*this, span);
}

void House::update_overlay_anchor() {
  const int32_t base = atom_->info_texture(rotation_);
  const int32_t height = base >= 0 ? lookup_mode_zoom_size(base).y : 0;
  // Odd rows are shifted by half a tile, 52 pixels; abs() is there because -3 % 2 is -1. For
  // position (3, 5) and size 2 the left edge is (1 + 6 - 2 + 1) * 52 = 312, and the bottom edge is
  // 7 * 26 = 182, from which the mark's height is taken.
  overlay_anchor_ = {(std::abs(pos_.y % 2) + 2 * pos_.x - size_.x + 1) * 52, (pos_.y + 2) * 26 - height};
}

void House::rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) {
  // The base turns first, as the level's picture is then chosen by rotation_. The signs come last
  // because they stand on that picture.
  Building::rotate(remap, old_width, turn);
  const int32_t masque = current_level_->masque(rotation_);
  if (masque >= 0) place_form(masque);
  refresh_graphics();
  update_status_icons(0, true);
}

Popup* House::create_popup() {
  // The guide page that waits for a house's window moves on as the window opens.
  if (Tile_Scene* map = tscene(); map && map->guide_manager_.is_step("open_house")) map->guide_manager_.next_step(true);
  return tscene()->screens_->house_window(this).release();
}

void House::on_add() {
  Tile_Scene& map = *tscene();
  if (!map.is_loading()) add_consumption_share();
  pollution_ = 0.0f;
  // Starts above any likely amenity so that the first tile sets the minimum. The house takes its
  // worst tiles: pollution 0 and 3 with amenity 8 and 2 give 3 and 2. Tiles off the map are
  // skipped.
  amenity_ = 2147483648.0f;
  for (Z_Point pos : footprint_tiles(size_, pos_))
    if (const Tile* tile = map.tile_at(pos)) {
      pollution_ = std::max(pollution_, tile->pollution_);
      amenity_ = std::min(amenity_, tile->amenity_);
    }
  if (!map.game_.clearing_)
    update_status_icons((Tile_Scene::has_road_access(this) ? 0 : 1) | (pollamen_alert_ ? 2 : 0), false);
}

void House::on_remove() {
  Game& g = game();
  // Immigrants still on their way are called off. They are only flagged, since the game deletes
  // its walkers itself.
  for (Nomad* nomad : nomads_) nomad->delete_flag_ = true;
  nomads_.clear();
  // The residents simply leave the population figure; no emigrant is sent for a removed house.
  if (occupants_ > 0) {
    const A_Resident* resident = house_atom()->resident_;
    g.add_population(-occupants_, resident ? resident->id() : 0);
  }
  if (!g.clearing_)
    for (const int32_t goods : accepted_goods_only_) add_max_consumption(goods, -consumption_);
  // The signs are scene items of their own and the destructor does not remove them, so they have
  // to go here.
  delete_alert(&path_alert_);
  delete_alert(&way_alert_);
  delete_alert(&pollamen_alert_);
}

// load() reads the fields back in exactly this order. The stock is written without a count, as its
// length is the number of goods in the game data. Capacity and accepted goods are left out because
// set_level() derives them from the level id.
void House::save(Z_Stream& stream) {
  stream.write_int(static_cast<int32_t>(nomads_.size()));
  for (const Nomad* nomad : nomads_) stream.write_int(nomad->id_);
  stream.write_int(current_level_id_);
  stream.write_int(occupants_);
  stream.write_int(downgrade_counter_);
  for (const float stock : storage_) stream.write_float(stock);
}

void House::load(Z_Stream& stream, std::vector<Load_Ref>& refs) {
  // A value the house cannot take is logged and makes the map refuse the file.
  const int32_t count = stream.read_count(4);
  for (int32_t i = 0; i < count && !stream.failed(); ++i) {
    Load_Ref ref;
    ref.source_ = PLT_house;
    ref.source_id_ = id_;
    ref.target_ = PLT_nomad;
    ref.target_id_ = stream.read_int();
    // The walkers are known here only by id; link_nomads() later finds and checks each one.
    refs.push_back(ref);
  }
  const int32_t level = stream.read_int();
  if (stream.failed()) return;
  // Must be checked before set_level(), which needs an id within the list.
  if (level < 0 || static_cast<size_t>(level) >= house_atom()->levels_.size()) {
    refuse_field(reader, "current_level_id_");
    return;
  }
  current_level_id_ = level;
  // The level is set here without the reindex_house() call that a rise or fall makes, so the index
  // of houses is marked as out of date.
  game().houses_indexed_ = false;
  set_level();
  occupants_ = stream.read_int();
  downgrade_counter_ = stream.read_int();
  for (float& stock : storage_) stock = stream.read_float();
  if (stream.failed()) return;
  if (occupants_ < 0 || occupants_ > max_record_people) {
    refuse_field(reader, "occupants_");
    return;
  }
  if (downgrade_counter_ < -1) {
    refuse_field(reader, "downgrade_counter_");
    return;
  }
  // A NaN is neither above 0 nor equal to 0, so visit() would never use it up and evolve() would
  // take it as stock in hand for ever.
  for (const float stock : storage_)
    if (!std::isfinite(stock)) {
      refuse_field(reader, "storage_");
      return;
    }
}

bool House::link_nomads(const Load_Ref& item) {
  if (item.target_ != PLT_nomad) return refuse_field(reader, "nomad link");
  Game& g = game();
  const auto it = g.walkers_.find(item.target_id_);
  // The class is tested before the cast below, since the id in the record could belong to another
  // kind of walker.
  if (it == g.walkers_.end() || it->second->walker_class() != WC_nomad) return refuse_field(reader, "nomad link");
  auto* nomad = static_cast<Nomad*>(it->second);
  // Only an immigrant on its way here may be listed, and once: the house would otherwise keep a
  // walker that the game deletes.
  if (nomad->delete_flag_ || nomad->stage_ != Nomad::STAGE_IN || nomad->house_id_ != id_ ||
      std::find(nomads_.begin(), nomads_.end(), nomad) != nomads_.end())
    return refuse_field(reader, "nomad link");
  nomads_.push_back(nomad);
  return true;
}

// Goes on after a difference so that one run logs them all. The other building must be a House, as
// the cast does not check it.
bool House::test_equal(const Building& other_building) const {
  const auto& other = static_cast<const House&>(other_building);
  bool same = true;
  auto differ = [&same](const char* member, const std::string& mine, const std::string& theirs) {
    same = false;
    z_error() << "TE: House::" << member << " " << mine.c_str() << " " << theirs.c_str();
  };
  auto ints = [&](const char* member, int64_t a, int64_t b) {
    if (a != b) differ(member, std::to_string(a), std::to_string(b));
  };
  ints("nomads_.size()", static_cast<int64_t>(nomads_.size()), static_cast<int64_t>(other.nomads_.size()));
  // Compares only as far as both lists reach; a difference in length has been logged above. The
  // order counts too, as entries are compared place by place.
  for (size_t i = 0; i < nomads_.size() && i < other.nomads_.size(); ++i) {
    const Nomad* a = nomads_[i];
    const Nomad* b = other.nomads_[i];
    if (a && b) {
      if (!a->test_equal(*b)) differ("nomads_[i]", std::to_string(i), std::to_string(i));
      if (a->id_ != b->id_) {
        same = false;
        z_error() << "TE_ID: House::nomads_[i] " << a->id_ << " " << b->id_;
      }
    } else if (a || b) {
      same = false;
      if (a)
        z_error() << "TE_ID: House::nomads_[i] " << a->id_ << " NULL";
      else
        z_error() << "TE_ID: House::nomads_[i] NULL " << b->id_;
    }
  }
  ints("current_level_id_", current_level_id_, other.current_level_id_);
  auto names = [&](const char* member, const A_House_Level* a, const A_House_Level* b) {
    const std::string an = a ? a->name() : "NULL";
    const std::string bn = b ? b->name() : "NULL";
    if (an != bn) differ(member, an, bn);
  };
  names("current_level_", current_level_, other.current_level_);
  names("next_level_", next_level_, other.next_level_);
  ints("occupants_", occupants_, other.occupants_);
  if (storage_ != other.storage_) differ("storage_", vector_text(storage_), vector_text(other.storage_));
  if (accepted_goods_ != other.accepted_goods_) {
    const std::vector<int32_t> a(accepted_goods_.begin(), accepted_goods_.end());
    const std::vector<int32_t> b(other.accepted_goods_.begin(), other.accepted_goods_.end());
    differ("accepted_goods_", vector_text(a), vector_text(b));
  }
  if (accepted_goods_only_ != other.accepted_goods_only_)
    differ("accepted_goods_only_", vector_text(accepted_goods_only_), vector_text(other.accepted_goods_only_));
  // The base comparison stands before same, so it runs and logs even when the house already
  // differs.
  return Building::test_equal(other) && same;
}
