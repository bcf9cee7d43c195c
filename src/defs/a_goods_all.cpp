// Goods and services. No property is read yet: every key stays unread and the link pass warns about
// it.
#include "defs/a_goods_all.h"

A_Goods_All::A_Goods_All(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Goods_All::~A_Goods_All() = default;
bool A_Goods_All::load(Z_Lua& lua) { return Z_Atom::load(lua); }

A_Goods::A_Goods(Z_Atom_System* system, const std::string& name, int32_t type) : A_Goods_All(system, name, type) {}
A_Goods::~A_Goods() = default;
bool A_Goods::load(Z_Lua& lua) { return A_Goods_All::load(lua); }

A_Service::A_Service(Z_Atom_System* system, const std::string& name, int32_t type) : A_Goods_All(system, name, type) {}
A_Service::~A_Service() = default;
bool A_Service::load(Z_Lua& lua) { return A_Goods_All::load(lua); }
