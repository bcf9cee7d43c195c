// The state of one running mission: calendar, money, population and workforce, per-goods tables,
// foreign cities, statistics, tutorial and notice bookkeeping, the generator of every random draw,
// and the registries through which it owns every building, walker, ship and monument of the map.
// It lives inside the map scene and is reached through tscene()->game_.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/city.h"
#include "game/definition_table.h"
#include "game/id_registry.h"
#include "game/storage_cells.h"
#include "game/z_atom_ref.h"
#include "game/z_randomizer.h"
#include "core/z_point.h"

class A_Build_All;
class A_Build_House;
class A_House_Level;
class A_Mn_Category;
class A_Resident;
class A_Request;
class A_Tutorial;
class Building;
class Bridge_High;
class Bridge_Low;
class Decor;
class Field;
class House;
class Irrig;
class Irrig_Bridge;
class Irrig_Pump;
class Market;
class Mn_Warehouse;
class Monument;
class Nature;
class Nature_Grid;
class Passive;
class Pasture;
class Path;
class Port;
class Ship;
class Shrine;
class Shrine_Anchorage;
class Walker;
class Warehouse;
class Z_Stream;

// The difficulty of a normal game.
inline constexpr float NORMAL_DIFF = 0.0f;

class Game {
 public:
  // A started demand: the definition and the year in which it ends.
  struct Demand_Entry {
    Z_Atom_Ref atom_;
    int32_t end_year_ = 0;
  };
  // A house entry of a saved record, written back unchanged.
  struct House_Record {
    int32_t a_ = 0;
    int32_t b_ = 0;
    A_Build_House* atom_ = nullptr;
  };
  struct Level_Average {
    float average_ = 0.0f;
    int32_t count_ = 0;
  };

  template <class T>
  using Registry = std::map<int32_t, T*>;

  Game();
  // Objects are deleted by clear(); a game destroyed with buildings left is a failed check.
  virtual ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The start of every map, before any building exists or a record is read.
  void init();
  // Removes and deletes every building, walker, ship and monument; the map is being torn down.
  void clear();

  // Takes a building out of its kind's registry and the registry of all buildings.
  void unregister_building(Building* building);
  void remove_monument(Monument* monument);
  // One construction step of every monument that has a construction plan.
  void update_monuments();
  // Registration of the kinds that share a registry: channel pieces (water spread requested),
  // fields and pastures, and shrines with markets and shrines with a berth, which also take
  // their place in the employment order after every shrine of the same or a lower index.
  void register_irrig(Building* building);
  void register_agro(Building* building);
  void register_shrine(Shrine* shrine);
  // A change of money by the amount; it stops at the int limits instead of wrapping around.
  void add_money(int32_t amount);
  // Tells the shrines of a change in the transport network: the notice kind, the transport id of
  // the building it concerns (-1 for the whole network) and the shrine to re-plan, if one.
  void notify_transport(int32_t type, int32_t building_id, Building* target);
  // The storage buildings whose footprint may lie within a shrine's reach of the building's, in
  // the order of the registries (shrines, warehouses, monument stores, each by id).
  std::vector<Building*> storage_near(const Building& building);
  // A shrine's stock crossed the threshold of one unit or one place: the target partner hears it
  // when it is a shrine, and the source hears back about the target.
  void goods_event(int32_t type, Shrine* source, Building* target);
  // The shrines that have the storage building of a transport id within reach, in id order: the
  // only ones a notice about its goods concerns. Kept by the shrines as partners come and go.
  void listen_transport(int32_t fast_id, Shrine* shrine);
  void unlisten_transport(int32_t fast_id, Shrine* shrine);
  // Every notice passed to notify_transport, in the order sent; tests listen here.
  std::function<void(int32_t type, int32_t building_id, Building* target)> transport_listener_;

  // Workers of a resident id for one job: hiring fails (and asks for a redistribution) when the
  // population cannot cover them; releasing while some job of the kind is short asks for one too.
  bool hire_employees(int32_t n, int32_t resident);
  void release_employees(int32_t n, int32_t resident);
  // Shares the population out among every job, shrine by shrine in employment order.
  void redistribute_employees();

  bool exists_trans(int32_t building_id) const;
  City& city(size_t idx);

  // Dense ids by which storage buildings name one another; a released id is handed out again, the
  // smallest first.
  int32_t alloc_transport_id(Building* building);
  void free_transport_id(int32_t id);

  // A draw taken modulo n (unsigned) handed out as an int.
  int32_t random_mod(uint32_t n);

  // Pauses or resumes the game; the top bar shows the new speed.
  void set_paused(bool paused);

  // ---- Victory, mission start and tutorials ----
  // Whether every objective the mission sets holds now; never while a guide runs or for a mission
  // without objectives.
  bool victory_reached() const;
  // Once a map, outside the editor: the objectives met end the mission in victory (achievement,
  // victory panel, finished missions, progress file).
  void check_victory();
  // Sorts the tutorial pages at the start of play into read, shown and waiting ones.
  void start_mission();
  // Every waiting tutorial page of the trigger comes up, the last waiting one first.
  void activate_tutorial(const std::string& name);

  // One tick of the simulation: the flagged recomputations, then (unless paused) the calendar and
  // everything that lives on the map, last the play clock and the autosave clock.
  void update();
  // The walkers' step of a tick: all leave their tiles, then the flagged ones go and the rest move.
  void update_walkers();
  // Takes every walker and follower listed on tiles since the last call off them: only those that
  // stood in view were listed, so a large city with few in view clears few.
  void clear_walker_tiles();
  // Every ship leaves its tile; then flagged ships are deleted and the others take one step.
  void update_ships();
  // The month `ended` (0-11) gives way to `begun`.
  virtual void new_month(int32_t ended, int32_t begun);
  virtual void new_year();

  // The game record of a saved map.
  void save(Z_Stream& stream) const;
  // Reads the record into a game made and initialised for the same mission. Sizes follow the
  // current content; requests, demands, house entries and the next request whose definitions are
  // gone are dropped; stored cities that no longer match the map's leave trade as it starts. False,
  // with one log line naming the field, when the record is cut short or a value cannot be right.
  bool load(Z_Stream& stream);
  // Logs every difference from the other game; false when any.
  bool test_equal(const Game& other) const;

  // ---- Population and houses ----
  // Residents of the kind arrived (delta > 0) or left; the workforce is shared out again next tick.
  void add_population(int32_t delta, int32_t resident_id);
  int32_t population(int32_t resident_id) const;
  // One thirtieth of the houses, in id order, are visited per tick; a cycle starts every 30 ticks.
  void update_houses();
  // Counts the houses per kind and level, and each kind's average level, in load order of the kinds.
  void index_houses();
  // The same index after one house came, changed level or went (`gone`, already out of houses_):
  // only that house's count and its kind's average change, so that a house costs what it touches.
  // An index that missed a change (houses read or made while no play runs) is counted whole.
  void reindex_house(House& house, bool gone);
  // Starts the house cycle again from the first house (a house came or went in play).
  void restart_house_cycle();
  int32_t houses_at_level(const A_House_Level* level) const;
  // The finished monuments whose kind belongs to the category: what a monument objective counts,
  // for the victory check and the objectives panel alike.
  int32_t finished_monuments_of(const A_Mn_Category* category) const;
  // The average level fraction of the houses of that resident kind; 0 when it has none.
  float house_level_factors(const A_Resident* resident) const;
  // The warehouses' stock of a goods changed by n; the total never falls below 0.
  void add_warehouse_goods(int32_t goods, int32_t n);
  // Takes up to n units of the goods out of the warehouses, in id order of the warehouses.
  void take_from_warehouses(int32_t goods, int32_t n);
  // The units of the goods that the warehouses giving it out (`can_take`) hold: what a price paid
  // in goods can draw on. A warehouse that keeps the goods for local use does not pay.
  int32_t payable_units(int32_t goods);
  // Pays n units of the goods out of those warehouses, in id order. When they hold fewer than n,
  // nothing is taken and the answer is false: a price is paid whole or not at all.
  bool pay_from_warehouses(int32_t goods, int32_t n);

  // ---- Statistics ----
  // The capacity figures count twice the rate, so that half units show.
  void add_stats_max_production(int32_t goods, float x);
  void add_stats_max_consumption(int32_t goods, float x);
  // The capacity figures the map's houses and running shrines hold, counted by the rules that
  // count them in play; the game's own figures are left as they are.
  struct Capacity_Figures {
    std::vector<int32_t> production;
    std::vector<int32_t> consumption;
  };
  Capacity_Figures capacity_from_buildings();
  // Why a read map's capacity figures cannot be right, as the field a refusal names; empty when
  // they can. Production is exactly what the jobs hold; consumption is at least what the houses
  // and jobs hold (a house taken away may leave some behind). A figure below that would fall below
  // zero when a building goes.
  std::string capacity_record_fault();
  // The average yearly export income over the completed years kept.
  int32_t average_revenue() const;

  // Prestige: the sum of the monument, population and revenue terms; each term is recomputed by
  // its update, which then lets every city's prestige mood follow.
  float city_prestige() const;
  void update_population_prestige();
  // Every tick: one finished monument counts once for each category entry of the mission.
  void update_monument_prestige();
  void update_revenue_prestige();
  void update_city_prestige();
  // Every tick: a city not yet open shows itself once the prestige reaches its threshold.
  void announce_cities();
  // Every tick: spends the trade ship visits due today.
  void spawn_ships();
  // This year's export income.
  int32_t current_revenue() const;

  // Requests and demands of the mission, at year changes and every tick.
  void schedule_request();
  void update_requests();
  void update_demands();
  // Tells the player of the demands and requests whose time runs out: at the start of a demand's
  // last year, and three months before the end of the last year of a demand or a request. Shows
  // nothing on a map without screens and changes nothing in the game.
  void warn_due_dates(int32_t months_left);
  static constexpr int32_t due_warning_months = 3;
  // Answers a started demand with goods from the warehouses.
  void fulfil_demand(int32_t index);

  Registry<Building>& buildings() { return buildings_; }
  Id_Registry<House>& houses() { return houses_; }
  Registry<Shrine>& shrines() { return shrines_; }
  Registry<Building>& agros() { return agros_; }
  Registry<Field>& fields() { return fields_; }
  Registry<Pasture>& pastures() { return pastures_; }
  Registry<Warehouse>& warehouses() { return warehouses_; }
  Id_Registry<Walker>& walkers() { return walkers_; }
  Registry<Ship>& ships() { return ships_; }
  Registry<Monument>& monuments() { return monuments_; }

  int32_t max_building_id_ = 1;
  int32_t max_walker_id_ = 1;
  int32_t max_monument_id_ = 1;
  int32_t max_piece_id_ = 1;
  int32_t max_ship_id_ = 1;

  bool clearing_ = false;
  Z_Randomizer randomizer_;

  std::vector<int32_t> warehouses_goods_;
  std::vector<Shrine*> sorted_shrines_;
  std::vector<int32_t> employees_;
  std::vector<int32_t> need_employees_;
  std::vector<int32_t> population_;
  int32_t total_population_ = 0;
  int32_t money_ = 0;
  std::vector<int32_t> revenue_;
  std::vector<int32_t> stats_production_;
  std::vector<int32_t> stats_consumption_;
  std::vector<int32_t> stats_import_;
  std::vector<int32_t> stats_export_;
  std::vector<int32_t> stats_max_production_;
  std::vector<int32_t> stats_max_consumption_;
  std::vector<int32_t> stats_max_import_;
  std::vector<int32_t> stats_max_export_;
  std::vector<int32_t> stats_last_production_;
  std::vector<int32_t> stats_last_consumption_;
  std::vector<int32_t> stats_last_import_;
  std::vector<int32_t> stats_last_export_;
  std::vector<int32_t> stats_last_max_production_;
  std::vector<int32_t> stats_last_max_consumption_;
  std::vector<int32_t> stats_last_max_import_;
  std::vector<int32_t> stats_last_max_export_;
  std::vector<int32_t> service_inputs_;

  // Units that entered or left the goods ledger (what the stores hold and walkers and caravans
  // carry), by the rule that moved them, since this map was made or read. Not saved: the ledger is
  // what is saved; these only let a check tell a rule's move from a lost unit.
  enum Goods_Flow { GF_made, GF_used, GF_bought, GF_sold, GF_removed, GF_count };
  std::vector<int64_t> goods_flows_[GF_count];
  void count_flow(int32_t flow, int32_t goods, int32_t n = 1);

  // Registries in id order. buildings_, walkers_, ships_ and monuments_ own their objects.
  Registry<Building> buildings_;
  Id_Registry<House> houses_;
  Registry<Warehouse> warehouses_;
  Registry<Field> fields_;
  Registry<Building> irrigs_;
  Registry<Path> paths_;
  Registry<Irrig_Bridge> irrig_bridges_;
  Registry<Shrine> shrines_;
  Registry<Shrine> caravan_shrines_;
  Registry<Market> markets_;
  Registry<Nature> natures_;
  Registry<Irrig_Pump> pumps_;
  Registry<Building> agros_;
  Registry<Pasture> pastures_;
  Registry<Nature_Grid> nature_grids_;
  Registry<Port> ports_;
  Registry<Shrine_Anchorage> shrine_anchorages_;
  Registry<Mn_Warehouse> mn_warehouses_;
  Registry<Passive> passives_;
  Registry<Decor> decors_;
  Registry<Bridge_Low> low_bridges_;
  Registry<Bridge_High> high_bridges_;
  Registry<Monument> monuments_;
  Id_Registry<Walker> walkers_;
  // The walkers and followers that registered on tiles since the last clear_walker_tiles.
  std::vector<Walker*> walkers_on_tiles_;
  Registry<Ship> ships_;

  int32_t day_ = 0;
  int32_t year_ = 0;
  std::vector<City> cities_;
  bool water_pending_ = false;
  bool employees_pending_ = false;
  // Whether the jobs are staffed as a share of the workers would staff them: true from a share
  // on, as long as every change since was counted in employees_ and need_employees_. A map read
  // from a record, or built before its first share, may have jobs that no count holds.
  bool staffing_settled_ = false;
  bool shrines_pending_ = false;
  bool pollution_pending_ = false;
  bool paused_ = false;
  bool victory_noted_ = false;
  bool start_pending_ = true;
  int32_t start_year_ = -1;
  float difficulty_ = NORMAL_DIFF;
  int32_t running_frame_counter_ = 0;
  double played_time_ = 0.0;
  double clock_start_ = -1.0;
  double last_autosave_time_ = -1.0;

  // Where the house cycle stands: the id of the house it visits next, or none once it has passed
  // the last. An id, not an iterator, so that houses may come and go around it.
  static constexpr int32_t house_cycle_end = std::numeric_limits<int32_t>::max();
  int32_t house_next_id_ = house_cycle_end;
  // Counts the restarts, so that a pass over the houses sees one made under it.
  int32_t house_cycle_restarts_ = 0;
  int32_t house_quota_ = 0;
  int32_t house_iterator_offset_ = 0;
  int32_t house_last_nomads_ = 0;

  std::vector<A_Tutorial*> shown_tutorials_;
  std::vector<A_Tutorial*> read_tutorials_;
  std::vector<A_Tutorial*> active_tutorials_;
  std::vector<A_Tutorial*> waiting_tutorials_;
  int32_t first_residents_tick_ = -1;
  int32_t last_leaving_tick_ = -1;
  int32_t max_population_ = -1;
  int32_t no_path_noticed_ = 0;
  // Where the last residents left from, for the leaving notice; the notice outlives the house.
  Z_Point leaving_notice_pos_{-1, -1};
  // The tile of the house the no-way notice tells of.
  Z_Point no_path_notice_pos_{-1, -1};
  int32_t money_event_index_ = 0;

  Definition_Table<A_Build_House, Level_Average> level_averages_;
  Definition_Table<A_Build_House, std::vector<int32_t>> houses_by_level_;
  // Whether houses_by_level_ counts every house of houses_ at the level it now has.
  bool houses_indexed_ = false;
  // Kept in (x, y) order of the grid position.
  std::map<std::pair<int32_t, int32_t>, House_Record> house_records_;
  // By resident id, that is in the residents' load order.
  std::map<int32_t, std::vector<A_Build_House*>> house_atoms_by_resident_;
  float population_prestige_ = -1.0f;
  float monument_prestige_ = -1.0f;
  float revenue_prestige_ = -1.0f;
  std::vector<A_Build_All*> context_buildings_;

  int32_t next_request_tick_ = -1;
  int32_t next_request_year_ = -1;
  A_Request* next_request_ = nullptr;
  std::map<int32_t, Demand_Entry> demands_;
  // What the notices of new requests point at; kept while the map runs.
  std::deque<Request_Notice> request_notices_;
  // While a record that holds the shrines' partner tables is read: the shrines leave transport
  // notices unheard, since the tables read replace what they would build.
  bool partners_pending_ = false;
  // Once a read record named storage buildings some shrine had not heard of: a building's removal
  // is then told to every shrine, not only to those that have it within reach.
  bool partners_unseen_ = false;
  // The standing storage buildings by area: a new one is told to the shrines near it only. Filed
  // afresh whenever their number differs from the registries' (after a read, a clear or a turn).
  Storage_Cells storage_cells_;
  // Ordered so that the smallest free id is handed out first.
  std::set<int32_t> free_trans_ids_;
  std::vector<Building*> fast_trans_id2building_;
  std::vector<std::vector<Shrine*>> trans_listeners_;
};
