// Shrines, markets and shrines with a ship berth: the working buildings. A shrine offers slots for
// jobs, hires their workers from the population, runs them every tick in the game's employment
// order, keeps a store of goods with reservations for the walkers that carry them, shows its alert
// signs above its sprite and marks its stock on the goods layer.
#pragma once

#include <allegro5/color.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "buildings/anchorage.h"
#include "buildings/building.h"
#include "buildings/transport_container.h"
#include "catalogues/catalogue_tables.h"

class A_Build_Shrine;
class Agro;
class Building;
class A_Hero_All;
class Game;
class Hero;
class Tile_Scene;

// A field or pasture the shrine works, with its way length from the shrine.
struct Agro_Entry {
  Building* agro_ = nullptr;
  int32_t distance_ = 0;
};

// The upper bound of a transport distance, and the mark of a building without a way.
inline constexpr int32_t MAX_LEN = 536870911;
// How far beyond its footprint a shrine looks for transport partners, in tiles.
inline constexpr int32_t partner_reach = 7;
// The order in which a notice to the whole transport network reaches the storage buildings: the
// game's registries (shrines, warehouses, monument stores), each by building id.
bool in_registry_order(const Building* a, const Building* b);
// The most fields one farmer or pastures one shepherd works.
inline constexpr int32_t AGRO_COUNT = 18;
// The ticks a walker-sending job waits after its walker is gone before sending the next.
inline constexpr int32_t REST_TICKS = 16;

// A transport job's task: one unit of a goods from the source to the target, one end being the
// shrine. Exports go out to partners, imports come in from them.
enum Transport_Task_Type : int32_t { TTT_none = 0, TTT_export = 1, TTT_import = 2 };
struct Transport_Task {
  Building* source_ = nullptr;
  Building* target_ = nullptr;
  int32_t goods_ = -1;
  // For an import: the shrine's stock plus incoming units of the goods.
  int32_t score_ = -1;
  int32_t distance_ = -1;
  int32_t type_ = TTT_none;
};

// The alert kinds update_status_flags recomputes; 0 recomputes every one.
enum Shrine_Alert_Kind : int32_t {
  SAK_all = 0,
  SAK_employees = 1,
  SAK_route_missing = 2,
  SAK_route_changed = 3,
  SAK_agros = 4,
  SAK_imex = 5,
  SAK_path = 6,
  SAK_stopped = 8,
};

// The workers a job of the kind needs at the game's difficulty.
int32_t hero_workers(const A_Hero_All* kind);

class Shrine : public Building {
 public:
  Shrine(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);
  // Every slot must be empty by now: removal empties them.
  ~Shrine() override;

  void save(Z_Stream& stream) override;
  // A record that cannot be right fails the stream after one log line naming what is wrong.
  void load(Z_Stream& stream, std::vector<Load_Ref>& refs) override;
  bool test_equal(const Building& other) const override;
  // The goods layer's mark of the goods the map shows.
  void draw_info(Span span) override;
  void draw(Span span) override;
  void update_overlay_anchor() override;
  void rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) override;
  // A polluting shrine shows itself on the pollution layer; no shrine on the amenity layer.
  bool has_info_layer(int32_t layer) const override;
  Popup* create_popup() override;
  void on_add() override;
  void on_remove() override;

  // The store. Walkers fetching or delivering reserve first; the shrine's own jobs do not.
  bool available_storage_take(int32_t goods) override;
  bool can_take(int32_t goods) override;
  void alloc_reserve_out(int32_t goods) override;
  int32_t free_reserve_out(int32_t goods) override;
  void take(int32_t goods, int32_t place) override;
  void after_take(int32_t goods, int32_t place) override;
  bool available_storage_store(int32_t goods) override;
  bool can_store(int32_t goods) override;
  void alloc_reserve_in(int32_t goods) override;
  int32_t free_reserve_in(int32_t goods) override;
  void store(int32_t goods, int32_t place) override;
  void after_store(int32_t goods, int32_t place) override;
  bool below_target(int32_t) override { return true; }
  int32_t transport_id() override { return fast_id_; }
  bool is_storage() const override { return true; }

  A_Build_Shrine* shrine_atom() const;

  // One tick: pastures handed out when flagged, then every working job in slot order; the sprite
  // shows whether any of them worked.
  void update();
  // A new job of the kind's class for this shrine, not yet in a slot.
  Hero* make_hero(A_Hero_All* kind);
  // The kind's initial jobs, hired at once; producers without inputs start spread over their cycle.
  void create_heroes();
  // Installs a job in an empty slot (hiring its workers) or empties an occupied one (null).
  void set_hero(int32_t slot, Hero* hero);
  Hero* hero(int32_t slot) const;
  // The job of a slot, null for an empty slot or one outside the shrine.
  Hero* get_hero(int32_t slot) const;
  int32_t hero_index(const Hero* hero) const;
  // The stop button: stopping releases every job's workers, restarting hires them again.
  void set_stopped(bool value);
  // Recomputes the alerts of the kind (Shrine_Alert_Kind) and lays the signs again.
  void update_status_flags(int32_t kind);
  // Lays the signs of the flags (bit i for the i-th sign of the row); re_place lays the shown ones
  // again after the map turned.
  void update_status_icons(uint32_t flags, bool re_place);
  // Adds (or takes back) a job kind's share of the game's capacity statistics.
  void update_max_stats(const A_Hero_All* kind, bool added);
  // Adds (or takes back) the share of every job in the slots, as a restart (or a stop) does: the
  // jobs of a running shrine hold exactly this much of the capacity figures.
  void add_jobs_capacity(bool added);
  // Which goods the shrine makes, consumes and only stores, from its jobs, fields and pastures.
  void update_goods_roles();
  // A transport notice about the storage building of that transport id (Transport_Event_Type).
  void on_transport_event(int32_t type, int32_t building_id);
  // Measures every partner's way again after a road change: at once when forced, else on the
  // shrine's own tick of the 30-tick cycle and at the latest 31 ticks after the change.
  void refresh_transport_paths(bool force);
  // The most useful single-unit transport for a transport job, with both ends reserved.
  Transport_Task find_transport_task();
  // Why a transport job of this shrine finds nothing to carry, as its status says it: no store
  // within reach that takes or holds the goods, every such store full, what it fetches held only
  // by stores beyond its reach, or nothing to carry.
  catalogue::Locale_Text transport_wait_reason();
  // Whether a store that is not among the partners within reach holds the goods for a carrier.
  bool held_beyond_reach(int32_t goods, const std::vector<Building*>& partners) const;
  // The watered fields (pastures) the job is credited with: the jobs of its kind take blocks of
  // AGRO_COUNT in slot order.
  int32_t farmer_field_count(const Hero* farmer) const;
  int32_t shepherd_pasture_count(const Hero* shepherd) const;
  // A field or pasture joins the shrine's lists (nearest first, then by id), or leaves them; the
  // capacity statistics follow the blocks the farmers and shepherds are credited with.
  void attach_agro(Agro* agro);
  void detach_agro(Agro* agro);
  // Hands the watered pastures, grouped by kind, to the working shepherds, at most AGRO_COUNT each:
  // the largest group first, to the shepherd holding fewest.
  void distribute_pastures();
  // The index in the kind's 34 goods-layer marks for the all-goods id.
  int32_t info_texture_index(int32_t goods) const;
  // Marks a job that just started or stopped working: pastures handed out again, a farmer looks
  // for work again.
  void mark_working(Hero* hero);
  // Which of the seven signs are shown, bit i for the i-th sign of the row.
  uint32_t shown_alerts() const;
  // The signs in the order of their row.
  Z_Scene_Item* const* alert_slot(int32_t row) const;

  int32_t fast_id_ = -1;
  // What every tick reads stands together, so that a tick over many shrines reads few lines of each.
  std::vector<Hero*> heroes_;
  bool stopped_ = false;
  bool recompute_pastures_ = false;
  // The sprite shown: the working or the idle one.
  int32_t shown_masque_ = -1;
  std::vector<int32_t> storage_;
  std::vector<int32_t> storage_reserve_out_;
  std::vector<int32_t> storage_capacity_;
  std::vector<int32_t> storage_reserve_in_;
  std::vector<uint8_t> production_goods_;
  std::vector<uint8_t> consumption_goods_;
  std::vector<uint8_t> non_consumption_goods_;
  std::vector<int32_t> service_source_;
  std::vector<int32_t> import_goods_;
  std::vector<int32_t> export_goods_;
  std::vector<uint8_t> ready_to_store_;
  std::vector<uint8_t> ready_to_take_;
  std::vector<Agro_Entry> fields_;
  std::vector<Agro_Entry> pastures_;
  Z_Scene_Item* alert_path_ = nullptr;
  Z_Scene_Item* alert_employees_ = nullptr;
  Z_Scene_Item* alert_route_missing_ = nullptr;
  Z_Scene_Item* alert_agros_ = nullptr;
  Z_Scene_Item* alert_imex_ = nullptr;
  Z_Scene_Item* alert_route_changed_ = nullptr;
  Z_Scene_Item* alert_stopped_ = nullptr;
  // The changed-route alert as the record kept it (0 or 1), until the alerts are first set after
  // the read; -1 otherwise. Deciding it anew searches every route of every job.
  int8_t read_route_alert_ = -1;
  Z_Point info_anchor_;
  // The measured partners within reach, by transport id: way length (MAX_LEN while no way leads
  // there) and building.
  struct Partner_Way {
    int32_t fast_id = -1;
    int32_t distance = 0;
    Building* building = nullptr;
  };
  std::vector<Partner_Way> trans_data_;
  // The transport ids of standing storage buildings the shrine has not heard of (only a read
  // record names any), sorted. Every other standing one is heard of: within reach when in_reach_
  // holds it, out of reach otherwise. Both lists grow with the partners, not with the map.
  std::vector<int32_t> unseen_;
  // The transport ids within reach, in the order they came: what the notices to partners visit,
  // instead of every storage building of the map.
  std::vector<int32_t> in_reach_;
  // Partners that may give goods, and partners that may take them, nearest first.
  Transport_Container trans_take_data_;
  Transport_Container trans_store_data_;
  int32_t path_refresh_tick_ = -1;

  // The partner tables named by building ids, as the record holds them: transport ids are given in
  // the order buildings are made, which a read map does not repeat. Every storage building hears of
  // every other as it comes, so the tables list only the partners within reach and, should there be
  // any, the standing buildings the shrine has not heard of; every other standing storage building
  // is known to be out of reach. A record grows with the partners within reach, not with the square
  // of the map's storage buildings.
  struct Partner_Tables {
    struct Known {
      int32_t building_id;
      int32_t availability;
      // -1 when the partner has no measured way.
      int32_t distance;
      bool operator==(const Known&) const = default;
    };
    int32_t path_refresh_tick = -1;
    // Within reach; in a record of the older layout also those out of reach. By building id.
    std::vector<Known> known;
    // Standing storage buildings not heard of, by building id.
    std::vector<int32_t> unseen;
    // False for the older layout, in which a building not listed in `known` was not heard of.
    bool others_heard = true;
    // (way length, building id), nearest first, equal lengths in the order they came.
    std::vector<std::pair<int32_t, int32_t>> take;
    std::vector<std::pair<int32_t, int32_t>> store;
    bool operator==(const Partner_Tables&) const = default;
  };
  // The partners a way leads to, in building id order: the order in which they hear the shrine's
  // notices decides the order of their lists, and transport ids differ between a map and its
  // record read back.
  std::vector<Building*> reachable_partners() const;
  // The storage buildings within reach, in the order of the game's registries (shrines, warehouses,
  // monument stores, each by id): the order in which a notice to the whole network reaches them.
  std::vector<Building*> partners_in_reach() const;
  // The game is the one whose transport ids the shrine's tables use.
  Partner_Tables partner_tables(const Game& game) const;
  // Logs every difference from the other shrine's tables (each named through its own game).
  bool test_equal_partners(const Game& game, const Shrine& other, const Game& other_game) const;
  void write_partner_tables(Z_Stream& stream) const;
  // Reads the tables into read_partners_; false (logged) on a bad count or value.
  bool read_partner_tables(Z_Stream& stream);
  // The transport id of each storage building of the game by building id: what a read map's tables
  // name their partners by, made once for every shrine. A table indexed by id where the ids are
  // dense, as a game gives them; a sorted list where a record names ids far apart.
  struct Transport_Ids {
    // -1 for an id that is no storage building's.
    int32_t find(int32_t building_id) const;
    std::vector<int32_t> by_id;
    std::vector<std::pair<int32_t, int32_t>> sorted;
  };
  static Transport_Ids transport_ids(const Game& game);
  // Once every building of a read map is made: the tables read replace those the map rebuilt in
  // its load order. False (logged) when the record names a building that is no partner.
  bool restore_partner_tables(const Transport_Ids& ids);
  // The measured way to the partner of that transport id, null when there is none.
  const Partner_Way* partner_way(int32_t fast_id) const;
  Partner_Way* partner_way(int32_t fast_id);
  // The way length to the partner, MAX_LEN when it is not measured.
  int32_t way_to(int32_t fast_id) const;
  // What the shrine knows of the standing storage building of that transport id (0 out of reach,
  // 1 within reach, 2 not heard of).
  int32_t partner_availability(int32_t fast_id) const;
  std::unique_ptr<Partner_Tables> read_partners_;

 private:
  // After a field or pasture came or went: the jobs look again, the pastures are handed out again
  // and the goods the shrine works with follow.
  void agros_changed(const Tile_Scene& scene);
  // Hires (or releases) the job's workers; false when the population cannot cover them.
  bool hire(const Hero* hero);
  void release(const Hero* hero);
  // The threshold notices: room for exactly one unit appeared, or one unit became available.
  void announce_room();
  void announce_goods();
  Z_Scene_Item** alert_slot_mutable(int32_t row);
  // The shrine no longer hears of the partners within its reach (it is being removed).
  void leave_partners();
};

// A shrine that keeps one fishing ship and the berth it lies at.
class Shrine_Anchorage : public Shrine {
 public:
  Shrine_Anchorage(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);

  // The shrine's record, then ship_id_, then the berth counters.
  void save(Z_Stream& stream) override;
  void load(Z_Stream& stream, std::vector<Load_Ref>& refs) override;
  bool test_equal(const Building& other) const override;
  // The shrine's own removal; its fishing ship goes at the next tick.
  void on_remove() override;

  Anchorage anchorage_;
  // The fishing ship's id, -1 while it has none.
  int32_t ship_id_ = -1;
};
