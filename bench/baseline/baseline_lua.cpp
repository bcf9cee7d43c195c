// Raw baseline: one plain Lua state runs the library scripts and then every other Lua file of the
// content once, in name order (a file that fails on its own is simply passed over).
#include <cstdio>
#include <lua.hpp>

#include "content_files.h"

int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : "../../data";
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  int failed = 0;
  auto run = [&](const std::string& path) {
    if (luaL_dofile(L, path.c_str()) != LUA_OK) ++failed;
    lua_settop(L, 0);
  };
  run(data + "/lua/lua_utils.lua");
  run(data + "/lua/lua_atoms.lua");
  luaL_dostring(L, "atom_active_mode = ''; atom_primary_lang = true");
  size_t count = 2;
  for (const std::string& path : content_files(data, ".lua")) {
    if (path.find("/lua/lua_") != std::string::npos) continue;
    run(path);
    ++count;
  }
  lua_close(L);
  std::printf("%zu Lua files, %d passed over\n", count, failed);
  return 0;
}
