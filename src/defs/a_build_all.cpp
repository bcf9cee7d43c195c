// Building kinds: the common base of every building record and its specialised kinds (paths,
// irrigation, shrines and markets, warehouses, fields and pastures, ports, bridges, decorations).
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_build_all.h"

A_Build_All::A_Build_All(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Build_All::~A_Build_All() = default;
bool A_Build_All::load(Z_Lua& lua) { return Z_Atom::load(lua); }
int32_t A_Build_All::masque(int32_t rotation) const {
  return rotation >= 0 && rotation < 4 ? masques_[static_cast<size_t>(rotation)] : -1;
}

A_Build_Nature::A_Build_Nature(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Nature::~A_Build_Nature() = default;
bool A_Build_Nature::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Nature_Grid::A_Build_Nature_Grid(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Nature_Grid::~A_Build_Nature_Grid() = default;
bool A_Build_Nature_Grid::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Path::A_Build_Path(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Path::~A_Build_Path() = default;
bool A_Build_Path::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_House::A_Build_House(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_House::~A_Build_House() = default;
bool A_Build_House::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Irrig::A_Build_Irrig(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Irrig::~A_Build_Irrig() = default;
bool A_Build_Irrig::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Irrig_Bridge::A_Build_Irrig_Bridge(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Irrig_Bridge::~A_Build_Irrig_Bridge() = default;
bool A_Build_Irrig_Bridge::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Irrig_Pump::A_Build_Irrig_Pump(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Irrig_Pump::~A_Build_Irrig_Pump() = default;
bool A_Build_Irrig_Pump::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Shrine::A_Build_Shrine(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Shrine::~A_Build_Shrine() = default;
bool A_Build_Shrine::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Market::A_Build_Market(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_Shrine(system, name, type) {}
A_Build_Market::~A_Build_Market() = default;
bool A_Build_Market::load(Z_Lua& lua) { return A_Build_Shrine::load(lua); }

A_Build_Warehouse::A_Build_Warehouse(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Warehouse::~A_Build_Warehouse() = default;
bool A_Build_Warehouse::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Agro::A_Build_Agro(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Agro::~A_Build_Agro() = default;
bool A_Build_Agro::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Field::A_Build_Field(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_Agro(system, name, type) {}
A_Build_Field::~A_Build_Field() = default;
bool A_Build_Field::load(Z_Lua& lua) { return A_Build_Agro::load(lua); }

A_Build_Pasture::A_Build_Pasture(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_Agro(system, name, type) {}
A_Build_Pasture::~A_Build_Pasture() = default;
bool A_Build_Pasture::load(Z_Lua& lua) { return A_Build_Agro::load(lua); }

A_Build_Port::A_Build_Port(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Port::~A_Build_Port() = default;
bool A_Build_Port::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Shrine_Anchorage::A_Build_Shrine_Anchorage(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_Shrine(system, name, type) {}
A_Build_Shrine_Anchorage::~A_Build_Shrine_Anchorage() = default;
bool A_Build_Shrine_Anchorage::load(Z_Lua& lua) { return A_Build_Shrine::load(lua); }

A_Build_Mn_Warehouse::A_Build_Mn_Warehouse(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Mn_Warehouse::~A_Build_Mn_Warehouse() = default;
bool A_Build_Mn_Warehouse::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Passive::A_Build_Passive(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Passive::~A_Build_Passive() = default;
bool A_Build_Passive::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Decor::A_Build_Decor(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Decor::~A_Build_Decor() = default;
bool A_Build_Decor::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Bridge_Edge::A_Build_Bridge_Edge(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Bridge_Edge::~A_Build_Bridge_Edge() = default;
bool A_Build_Bridge_Edge::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Bridge_Fill::A_Build_Bridge_Fill(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Bridge_Fill::~A_Build_Bridge_Fill() = default;
bool A_Build_Bridge_Fill::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Bridge_Center::A_Build_Bridge_Center(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Bridge_Center::~A_Build_Bridge_Center() = default;
bool A_Build_Bridge_Center::load(Z_Lua& lua) { return A_Build_All::load(lua); }

A_Build_Bridge::A_Build_Bridge(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Bridge::~A_Build_Bridge() = default;
bool A_Build_Bridge::load(Z_Lua& lua) { return A_Build_All::load(lua); }
