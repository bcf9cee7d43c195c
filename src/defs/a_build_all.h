// Building kinds: the common base of every building record and its specialised kinds (paths,
// irrigation, shrines and markets, warehouses, fields and pastures, ports, bridges, decorations).
#pragma once

#include <allegro5/color.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/z_atom.h"
#include "shell/z_point.h"

class A_Goods;
class A_Goods_All;
class A_Menu;
class A_Resident;
class A_House_Level;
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

  int32_t water_production_ = 0;
};

class A_Build_Shrine : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_shrine;
  A_Build_Shrine(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Shrine() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Market : public A_Build_Shrine {
 public:
  static constexpr int32_t type_id = AT_build_market;
  A_Build_Market(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Market() override;
  bool load(Z_Lua& lua) override;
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

class A_Build_Agro : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_agro;
  A_Build_Agro(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Agro() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Field : public A_Build_Agro {
 public:
  static constexpr int32_t type_id = AT_build_field;
  A_Build_Field(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Field() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Pasture : public A_Build_Agro {
 public:
  static constexpr int32_t type_id = AT_build_pasture;
  A_Build_Pasture(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Pasture() override;
  bool load(Z_Lua& lua) override;
  int32_t masque_variants() const override { return 1; }
};

class A_Build_Port : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_port;
  A_Build_Port(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Port() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Shrine_Anchorage : public A_Build_Shrine {
 public:
  static constexpr int32_t type_id = AT_build_shrine_anchorage;
  A_Build_Shrine_Anchorage(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Shrine_Anchorage() override;
  bool load(Z_Lua& lua) override;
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
