// Building kinds: the common base of every building record and its specialised kinds (paths,
// irrigation, shrines and markets, warehouses, fields and pastures, ports, bridges, decorations).
#pragma once

#include <allegro5/color.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/z_atom.h"
#include "core/z_point.h"

class A_Build_Agro;
class A_Field_Man;
class A_Goods;
class A_Goods_All;
class A_Grid;
class A_Hero_All;
class A_Menu;
class A_Pasture_Herd;
class A_Resident;
class A_House_Level;
class A_Ship_Fishing;
class A_Spread;

// The part every building kind shares: name, build-menu entry, price, footprint, one sprite per map
// rotation, subsoil pattern, minimap colour and context-menu image, and what is derived from them
// once linked (the building icon and, for shrines and houses, the information markers). No file
// creates plain A_Build_All records.
class A_Build_All : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_build_all;
  A_Build_All(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_All() override;
  std::string display_name() const override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;
  // The placement kind of the building's sprites: 0 one plain picture, 1 the sixteen neighbour
  // variants of paths and pastures, 2 those of channels with their water and wet forms, 3 the
  // irrigation bridge's four.
  virtual int32_t masque_variants() const;

  // The sprite and the first information marker of a rotation 0 NE, 1 SE, 2 SW, 3 NW; another
  // rotation is a failed check. Markers are -1 except for shrine and house kinds.
  int32_t masque(int32_t rotation) const;
  int32_t info_texture(int32_t rotation) const;
  // Whether the grid kind at a corner of the placed footprint supports the subsoil the pattern puts
  // there. The corner is in the footprint turned by the rotation (x up to its width, y up to its
  // height; rotations 1 and 3 exchange width and height).
  bool subsoil_allows(Z_Point corner, int32_t rotation, const A_Grid& grid) const;

  // Language key of the name.
  std::string name_key_;
  A_Menu* menu_parent_ = nullptr;
  std::string menu_parent_name_;
  A_Goods_All* menu_goods_ = nullptr;
  std::string menu_goods_name_;
  int32_t price_ = 0;
  int32_t y_offset_ = 0;
  // Footprint in tiles at rotation NE: x the width, y the height.
  Z_Point size_;
  bool hide_grass_ = false;
  bool no_blue_range_ = false;
  // Id in Game_Data::mode_flat_textures_, -1 for none.
  int32_t context_menu_texture_ = -1;
  std::array<int32_t, 4> masques_{-1, -1, -1, -1};
  std::array<int32_t, 4> info_textures_{-1, -1, -1, -1};
  // (height + 1) rows of (width + 1) corner characters, row after row.
  std::string subsoil_;
  ALLEGRO_COLOR minimap_color_{0.0f, 0.0f, 0.0f, 1.0f};
  // Id in Game_Data::mode_flat_textures_ of the picture drawn from the NE sprite.
  int32_t icon_texture_ = -1;
  // The rows as written, until post_link joins them into subsoil_.
  std::vector<std::string> subsoil_lines_;

 protected:
  // Checks some kinds add after the base: a piece the player never builds from a menu, and a
  // building of a single tile.
  bool check_not_menu_buildable();
  bool check_one_tile();
};

// A nature object on the map: the player may or may not remove it, or build over it for free.
class A_Build_Nature : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_nature;
  A_Build_Nature(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Nature() override;
  bool load(Z_Lua& lua) override;

  bool removable_ = false;
  bool build_free_ = false;
};

// One tile of a nature grid, placed by the terrain, never from a menu.
class A_Build_Nature_Grid : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_nature_grid;
  A_Build_Nature_Grid(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Nature_Grid() override;
  bool post_link() override;
};

// A path tile; its sprite variant follows its connections, and it may spread amenity around it.
class A_Build_Path : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_path;
  A_Build_Path(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Path() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;
  int32_t masque_variants() const override { return 1; }

  // Null for none.
  A_Spread* amenity_ = nullptr;
  std::string amenity_name_;
};

// A house kind: who lives there, the supply and immigration figures, and its levels in order.
class A_Build_House : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_house;
  A_Build_House(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_House() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  A_Resident* resident_ = nullptr;
  std::string resident_name_;
  // Added to the maximum-consumption statistics per accepted goods while the house stands.
  int32_t consumption_ = 0;
  // Stock limit per accepted goods, in hundreds of units.
  float capacity_ = 0.0f;
  // Residents one arriving immigrant brings.
  int32_t incoming_mult_ = 0;
  // The first level is the level of a new house.
  std::vector<A_House_Level*> levels_;
  std::vector<std::string> levels_names_;
};

// An irrigation channel tile.
class A_Build_Irrig : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_irrig;
  A_Build_Irrig(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Irrig() override;
  bool load(Z_Lua& lua) override;
  bool post_link() override;
  int32_t masque_variants() const override { return 2; }

  int32_t water_consumption_ = 0;
  int32_t water_power_ = 0;
};

// The tile where a path kind and a channel kind cross.
class A_Build_Irrig_Bridge : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_irrig_bridge;
  A_Build_Irrig_Bridge(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Irrig_Bridge() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;
  int32_t masque_variants() const override { return 3; }

  int32_t height_ = 0;
  A_Build_Path* path_ = nullptr;
  std::string path_name_;
  A_Build_Irrig* irrig_ = nullptr;
  std::string irrig_name_;
};

// A pump that feeds water into the channels.
class A_Build_Irrig_Pump : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_irrig_pump;
  A_Build_Irrig_Pump(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Irrig_Pump() override;
  bool load(Z_Lua& lua) override;
  bool post_link() override;
  // How many pieces of the channel kind one pump of this kind makes flowing along a channel of its
  // own: the piece whose cost uses up the last water still flows. 0 when the pieces cost nothing
  // and the water has no end.
  int32_t channel_reach(const A_Build_Irrig& channel) const;

  int32_t water_production_ = 0;
};

// The working building of the economy: its worker slots and the worker kinds that may fill them,
// its store, the fields and pastures it may own, its pollution, its rank for employment and its
// idle sprites. Markets and shrines with a ship berth are shrines too.
class A_Build_Shrine : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_shrine;
  A_Build_Shrine(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Shrine() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;
  // Rebuilds capacity_by_goods_ and storage_goods_ids_ for the goods ids of the active content.
  bool activate() override;

  // Appends what the shrine makes: the product of each production worker kind, then the crop of
  // each field kind and the products of each pasture kind; repeats are kept.
  void production_goods(std::vector<A_Goods*>& out) const;
  // The goods its worker kinds take from the store: a production kind's inputs, a service kind's
  // goods; repeats are kept.
  void consumption_goods(std::vector<A_Goods*>& out) const;
  // The idle sprite of a rotation 0 NE, 1 SE, 2 SW, 3 NW; another is a failed check.
  int32_t no_work_masque(int32_t rotation) const;

  // Each slot is made when the shrine is placed, so a count from a file is held far above any real
  // shrine's few workers rather than allowed to ask for gigabytes.
  static constexpr int32_t max_hero_slots = 100;
  int32_t max_heroes_ = 0;
  std::vector<A_Hero_All*> allowed_heroes_;
  std::vector<std::string> allowed_heroes_names_;
  // One entry per slot from the first; null for a slot that starts empty.
  std::vector<A_Hero_All*> initial_heroes_;
  std::vector<std::string> initial_heroes_names_;
  // Id in Game_Data::mode_flat_textures_.
  int32_t shield_ = 0;
  std::vector<A_Goods*> storage_goods_;
  std::vector<std::string> storage_goods_names_;
  std::vector<int32_t> storage_capacity_;
  std::vector<A_Build_Agro*> agros_;
  std::vector<std::string> agros_names_;
  // Null for none.
  A_Spread* pollution_ = nullptr;
  std::string pollution_name_;
  // Shrines take workers in ascending order of this.
  int32_t employment_index_ = 2147483647;
  int32_t no_work_masque_ = -1;
  int32_t no_work_masque_SE_ = -1;
  int32_t no_work_masque_SW_ = -1;
  int32_t no_work_masque_NW_ = -1;
  // Per material goods id: the store's capacity, 0 for goods not stored.
  std::vector<int32_t> capacity_by_goods_;
  // The goods id of each entry of storage_goods_, in order.
  std::vector<int32_t> storage_goods_ids_;
};

// A market: a shrine drawn from stalls, one per comb position showing an empty stall or the stall
// of a comb worker at work, and small figures at fixed places.
class A_Build_Market : public A_Build_Shrine {
 public:
  static constexpr int32_t type_id = AT_build_market;
  A_Build_Market(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Market() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  // The number of figure sprites of a rotation 0 NE, 1 SE, 2 SW, 3 NW; another is a failed check.
  int32_t char_masque_count(int32_t rotation) const;

  int32_t comb_size_ = 0;
  std::vector<A_Hero_All*> comb_heroes_;
  std::vector<std::string> comb_heroes_names_;
  // Per rotation, comb_size_ x (comb heroes + 1) stall sprites in blocks of comb_size_: block 0
  // the empty stalls, block k the stalls of comb hero k; position p of kind k is p + k x comb_size_.
  std::vector<int32_t> comb_masques_;
  std::vector<int32_t> comb_masques_SE_;
  std::vector<int32_t> comb_masques_SW_;
  std::vector<int32_t> comb_masques_NW_;
  std::vector<int32_t> char_masques_;
  std::vector<int32_t> char_masques_SE_;
  std::vector<int32_t> char_masques_SW_;
  std::vector<int32_t> char_masques_NW_;
  // One offset from the building's position per figure sprite of the same rotation.
  std::vector<Z_Point> char_offsets_;
  std::vector<Z_Point> char_offsets_SE_;
  std::vector<Z_Point> char_offsets_SW_;
  std::vector<Z_Point> char_offsets_NW_;
  // At most this many figures are shown.
  int32_t char_count_ = 0;
  // The 1-based position of each comb worker kind in comb_heroes_ (its first one).
  std::map<A_Hero_All*, int32_t, Z_Atom_Load_Order> comb_hero_index_;
};

// A warehouse the player builds: the goods it accepts, the capacity of one storage place for each,
// and where the places are drawn in every rotation.
class A_Build_Warehouse : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_warehouse;
  A_Build_Warehouse(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Warehouse() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;
  // Rebuilds capacity_by_goods_ for the goods ids of the active content.
  bool activate() override;

  // The storage places of a rotation 0 NE, 1 SE, 2 SW, 3 NW; another is a failed check.
  const std::vector<Z_Point>& positions(int32_t rotation) const;

  std::vector<Z_Point> positions_;
  std::vector<Z_Point> positions_SE_;
  std::vector<Z_Point> positions_SW_;
  std::vector<Z_Point> positions_NW_;
  std::vector<A_Goods*> storage_goods_;
  std::vector<std::string> storage_goods_names_;
  std::vector<int32_t> storage_capacity_;
  // Per goods id: what one storage place holds of it, 0 for goods not accepted.
  std::vector<int32_t> capacity_by_goods_;
};

// What fields and pastures share: the three looks of their button in the shrine's window, and the
// rule that they are placed only from there, never from a menu. Never created by itself.
class A_Build_Agro : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_agro;
  A_Build_Agro(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Agro() override;
  bool load(Z_Lua& lua) override;
  bool post_link() override;

  // Ids in Game_Data::mode_flat_textures_: normal, under the mouse, pressed.
  int32_t build_icon_ = 0;
  int32_t build_icon_h_ = 0;
  int32_t build_icon_p_ = 0;
};

// The field work of a month.
enum Month_Activity : int32_t {
  AM_sowning = 0,
  AM_growing = 1,
  AM_harvesting = 2,
  AM_idle = 3,
};

// A field: its crop, its calendar of field work, one sprite per state and rotation, and the
// workers shown while it is sown or harvested.
class A_Build_Field : public A_Build_Agro {
 public:
  static constexpr int32_t type_id = AT_build_field;
  // The states of a field on the map, in the order of state_masques_.
  enum State : int32_t { droughty = 0, watered, sown, growing, ripe, harvested, state_count };

  A_Build_Field(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Field() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  // The sprite of a state in a rotation 0 NE, 1 SE, 2 SW, 3 NW; another rotation is a failed check.
  int32_t state_masque(int32_t state, int32_t rotation) const;
  int32_t masque_droughty(int32_t rotation) const { return state_masque(droughty, rotation); }
  int32_t masque_watered(int32_t rotation) const { return state_masque(watered, rotation); }
  int32_t masque_sown(int32_t rotation) const { return state_masque(sown, rotation); }
  int32_t masque_growing(int32_t rotation) const { return state_masque(growing, rotation); }
  int32_t masque_ripe(int32_t rotation) const { return state_masque(ripe, rotation); }
  int32_t masque_harvested(int32_t rotation) const { return state_masque(harvested, rotation); }

  A_Goods* crop_ = nullptr;
  std::string crop_name_;
  std::vector<A_Field_Man*> sowing_men_;
  std::vector<std::string> sowing_men_names_;
  std::vector<A_Field_Man*> harvesting_men_;
  std::vector<std::string> harvesting_men_names_;
  // [state][rotation]; -1 while a rotation's key is absent, until post_link fills it.
  std::array<std::array<int32_t, 4>, state_count> state_masques_;
  // Entry m for month m + 1.
  std::array<int32_t, 12> month_activity_;
  // Per month, the length of the run of months with its activity (a run may cross the year's end).
  std::array<int32_t, 12> month_run_length_{};
  // Month numbers 1-12 as written.
  std::vector<int32_t> sowning_;
  std::vector<int32_t> growing_;
  std::vector<int32_t> harvesting_;
};

// A pasture: the goods it yields and the herd grazing on it.
class A_Build_Pasture : public A_Build_Agro {
 public:
  static constexpr int32_t type_id = AT_build_pasture;
  A_Build_Pasture(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Pasture() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;
  int32_t masque_variants() const override { return 1; }

  std::vector<A_Goods*> products_;
  std::vector<std::string> products_names_;
  A_Pasture_Herd* herd_ = nullptr;
  std::string herd_name_;
};

// The ship berths of a building for one rotation. Berth i uses entry i of each list.
struct Anchor_Set {
  // Tile steps {x, y} from the building's tile to each berth.
  std::vector<Z_Point> anchor_tiles_;
  // Pixel offset of a ship's sprite at each berth.
  std::vector<Z_Point> anchor_tiles_offset_;
  // Direction 0-7 of a ship lying at each berth.
  std::vector<int32_t> anchor_rotations_;
  // Tile steps to the tile ships sail to when they come to the building.
  Z_Point enter_tile_;
  // Direction of a ship that finds every berth taken.
  int32_t enter_rotation_ = 0;
  // Direction of a ship moving onto each berth.
  std::vector<int32_t> approach_rotations_;
};

// The berths of ports and of shrines that own a fishing ship, per building rotation.
class AI_Anchorage {
 public:
  // The tile of berth i of a building on tile `tile` in the rotation, its sprite offset, the tile
  // ships sail to, and the direction onto the berth. A rotation outside 0-3 is a failed check.
  Z_Point anchor_tile(Z_Point tile, int32_t rotation, size_t berth) const;
  Z_Point anchor_offset(int32_t rotation, size_t berth) const;
  Z_Point enter_tile(Z_Point tile, int32_t rotation) const;
  int32_t approach_rotation(int32_t rotation, size_t berth) const;
  // The number of berths in a rotation.
  size_t berth_count(int32_t rotation) const;
  const Anchor_Set& anchor_set(int32_t rotation) const;

  // Index 0 NE, 1 SE, 2 SW, 3 NW.
  std::array<Anchor_Set, 4> anchor_sets_;

 protected:
  // Reads the 24 berth keys; only the berth and enter tiles count in the fingerprint.
  bool load_anchorage(Z_Atom& atom, Z_Lua& lua);
  // Every berth of a rotation has its offset, direction and approach; with berths_everywhere each
  // rotation has at least one berth.
  bool check_anchorage(Z_Atom& atom, bool berths_everywhere) const;
};

// A port where trade ships call, and its reach for the warehouses around it.
class A_Build_Port : public A_Build_All, public AI_Anchorage {
 public:
  static constexpr int32_t type_id = AT_build_port;
  A_Build_Port(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Port() override;
  bool load(Z_Lua& lua) override;
  bool post_link() override;

  // Tiles around the footprint.
  int32_t warehouse_range_ = 0;
};

// A shrine that owns a fishing ship and gives it a berth.
class A_Build_Shrine_Anchorage : public A_Build_Shrine, public AI_Anchorage {
 public:
  static constexpr int32_t type_id = AT_build_shrine_anchorage;
  A_Build_Shrine_Anchorage(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Shrine_Anchorage() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  A_Ship_Fishing* ship_ = nullptr;
  std::string ship_name_;
};

// The site store of a monument under construction: the most it holds of each goods.
class A_Build_Mn_Warehouse : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_mn_warehouse;
  A_Build_Mn_Warehouse(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Mn_Warehouse() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;
  // Rebuilds capacity_by_goods_ for the goods ids of the active content.
  bool activate() override;

  std::vector<A_Goods*> storage_goods_;
  std::vector<std::string> storage_goods_names_;
  std::vector<int32_t> storage_capacity_;
  // Per goods id: the most the store holds of it, 0 for goods not listed.
  std::vector<int32_t> capacity_by_goods_;
};

// A building that adds nothing to the base.
class A_Build_Passive : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_passive;
  A_Build_Passive(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Passive() override;
};

// A decoration that may spread amenity and block pollution around it.
class A_Build_Decor : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_decor;
  A_Build_Decor(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Decor() override;
  bool load(Z_Lua& lua) override;
  bool link() override;

  // Null for none.
  A_Spread* amenity_ = nullptr;
  std::string amenity_name_;
  A_Spread* pollution_block_ = nullptr;
  std::string pollution_block_name_;
};

// The end piece of a bridge on a bank.
class A_Build_Bridge_Edge : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_bridge_edge;
  A_Build_Bridge_Edge(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Bridge_Edge() override;
  bool load(Z_Lua& lua) override;
  bool post_link() override;

  // Where walkers on the piece are drawn, above the water.
  int32_t height_ = 0;
};

// A plain span of a bridge.
class A_Build_Bridge_Fill : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_bridge_fill;
  A_Build_Bridge_Fill(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Bridge_Fill() override;
  bool load(Z_Lua& lua) override;
  bool post_link() override;

  int32_t height_ = 0;
};

// The centre span of a bridge, one tile wide, under which ships may sail where it lets them.
class A_Build_Bridge_Center : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_bridge_center;
  // A cover offset that was not given.
  static constexpr Z_Point no_offset{2147483647, 2147483647};

  A_Build_Bridge_Center(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Bridge_Center() override;
  bool load(Z_Lua& lua) override;
  bool post_link() override;

  // One entry per tile along the footprint's height.
  std::vector<int32_t> heights_;
  std::vector<bool> sail_free_tiles_;
  // Per rotation; a rotation without its key keeps no_offset and -1.
  std::array<Z_Point, 4> cover_offsets_{no_offset, no_offset, no_offset, no_offset};
  std::array<int32_t, 4> covers_{-1, -1, -1, -1};
};

// The bridge the player builds: the three piece kinds it is made of (the centre is optional).
class A_Build_Bridge : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_bridge;
  A_Build_Bridge(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Bridge() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  A_Build_Bridge_Edge* edge_ = nullptr;
  std::string edge_name_;
  A_Build_Bridge_Fill* fill_ = nullptr;
  std::string fill_name_;
  // Null when the bridge has no centre span.
  A_Build_Bridge_Center* center_ = nullptr;
  std::string center_name_;
};
