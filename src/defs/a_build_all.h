// Building kinds: the common base of every building record and its specialised kinds (paths,
// irrigation, shrines and markets, warehouses, fields and pastures, ports, bridges, decorations).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shell/z_point.h"

class A_Resident;

#include "data/z_atom.h"

class A_Build_All : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_build_all;
  A_Build_All(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_All() override;
  bool load(Z_Lua& lua) override;

  // The sprite's masque for a map rotation 0-3.
  int32_t masque(int32_t rotation) const;

  // Display text key of the building's name (Z_Atom::name_ is the full record name).
  std::string name_key_;
  int32_t y_offset_ = 0;
  Z_Point size_;
  bool hide_grass_ = false;
  int32_t context_menu_texture_ = -1;
  std::array<int32_t, 4> masques_{-1, -1, -1, -1};
};

class A_Build_Nature : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_nature;
  A_Build_Nature(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Nature() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Nature_Grid : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_nature_grid;
  A_Build_Nature_Grid(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Nature_Grid() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Path : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_path;
  A_Build_Path(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Path() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_House : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_house;
  A_Build_House(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_House() override;
  bool load(Z_Lua& lua) override;

  // The resident kind living in houses of this kind.
  A_Resident* resident_ = nullptr;
};

class A_Build_Irrig : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_irrig;
  A_Build_Irrig(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Irrig() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Irrig_Bridge : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_irrig_bridge;
  A_Build_Irrig_Bridge(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Irrig_Bridge() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Irrig_Pump : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_irrig_pump;
  A_Build_Irrig_Pump(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Irrig_Pump() override;
  bool load(Z_Lua& lua) override;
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

class A_Build_Warehouse : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_warehouse;
  A_Build_Warehouse(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Warehouse() override;
  bool load(Z_Lua& lua) override;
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

class A_Build_Mn_Warehouse : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_mn_warehouse;
  A_Build_Mn_Warehouse(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Mn_Warehouse() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Passive : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_passive;
  A_Build_Passive(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Passive() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Decor : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_decor;
  A_Build_Decor(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Decor() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Bridge_Edge : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_bridge_edge;
  A_Build_Bridge_Edge(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Bridge_Edge() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Bridge_Fill : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_bridge_fill;
  A_Build_Bridge_Fill(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Bridge_Fill() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Bridge_Center : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_bridge_center;
  A_Build_Bridge_Center(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Bridge_Center() override;
  bool load(Z_Lua& lua) override;
};

class A_Build_Bridge : public A_Build_All {
 public:
  static constexpr int32_t type_id = AT_build_bridge;
  A_Build_Bridge(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Build_Bridge() override;
  bool load(Z_Lua& lua) override;
};
