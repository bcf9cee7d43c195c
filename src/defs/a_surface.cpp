// Surfaces. The class defaults alone make the built-in surfaces; properties from files are not read
// yet, so every key stays unread and the link pass warns about it.
#include "defs/a_surface.h"

A_Surface::A_Surface(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Surface::~A_Surface() = default;
bool A_Surface::load(Z_Lua& lua) { return Z_Atom::load(lua); }
