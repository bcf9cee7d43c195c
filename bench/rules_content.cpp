// Reading the rules content: the game's definition reader over every definition file of the base
// set, against the Lua interpreter running the same files in the same order in one plain state
// (the raw baseline, measured in the same run, iteration by iteration). Reports both times (min
// and median) and their ratio. Runs from build/bench, where the content is "../../data".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <lua.hpp>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "data/z_atom_system.h"
#include "data/z_def_files.h"
#include "data/z_lua.h"

namespace {
using bench::median;
using bench::seconds_since;
constexpr const char* base_set = "base";
constexpr const char* base_folder = "../../data/mods/base/";

// The definition reader as the content load runs it: one environment per file in the shared
// state, every record name read.
size_t read_with_game(const std::vector<std::string>& files) {
  Z_Def_Sources sources;
  sources.mode_paths[base_set] = base_folder;
  Z_Atom_System registry;
  size_t names = 0;
  for (const std::string& file : files) {
    Z_Lua lua;
    if (!lua.load_def_file(file, {base_set}, sources, registry)) std::abort();
    names += lua.get_string_table("atom_names").size();
  }
  return names;
}

// The raw baseline: one plain state runs the library scripts, the set's language file and every
// definition file once, in the same order.
size_t read_with_lua(const std::vector<std::string>& files) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  auto run = [L](const std::string& path) {
    if (luaL_dofile(L, path.c_str()) != LUA_OK) {
      std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
      std::abort();
    }
  };
  run(Z_Lua::lua_utils_path);
  run(Z_Lua::lua_atoms_path);
  luaL_dostring(L, "atom_active_mode = 'base'; atom_primary_lang = true");
  const std::string language = std::string(base_folder) + "locale/english.lua";
  if (std::filesystem::exists(language)) run(language);
  for (const std::string& file : files) run(base_folder + file);
  lua_getglobal(L, "atom_names");
  const size_t names = lua_istable(L, -1) ? lua_rawlen(L, -1) : 0;
  lua_close(L);
  return names;
}

void BM_rules_content_against_lua(benchmark::State& state) {
  std::vector<std::string> files;
  for (const Def_File& def : def_files())
    if (std::filesystem::exists(std::string(base_folder) + def.file)) files.push_back(def.file);
  if (files.empty()) {
    state.SkipWithError("no definition files: run from build/bench with the content generated");
    return;
  }
  std::vector<double> game, raw;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(read_with_lua(files));
    raw.push_back(seconds_since(start));
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(read_with_game(files));
    game.push_back(seconds_since(start));
    state.SetIterationTime(game.back());
  }
  const double game_min = *std::min_element(game.begin(), game.end());
  const double raw_min = *std::min_element(raw.begin(), raw.end());
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["game_ms_min"] = game_min * 1e3;
  state.counters["game_ms_median"] = median(game) * 1e3;
  state.counters["lua_ms_min"] = raw_min * 1e3;
  state.counters["lua_ms_median"] = median(raw) * 1e3;
  state.counters["ratio_min"] = game_min / raw_min;
  state.counters["ratio_median"] = median(game) / median(raw);
}
BENCHMARK(BM_rules_content_against_lua)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
