// Briefing texts: the epilogue of a campaign and, built on it, the description of a mission.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_description.h"

A_Description_Epilogue::A_Description_Epilogue(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Description_Epilogue::~A_Description_Epilogue() = default;
bool A_Description_Epilogue::load(Z_Lua& lua) { return Z_Atom::load(lua); }

A_Description_Mission::A_Description_Mission(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Description_Epilogue(system, name, type) {}
A_Description_Mission::~A_Description_Mission() = default;
bool A_Description_Mission::load(Z_Lua& lua) { return A_Description_Epilogue::load(lua); }
