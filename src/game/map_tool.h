// The map's one current tool: what the player is about to build, remove or paint, with its
// previews. Data only for now; the tools act on it later.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "shell/z_point.h"

class A_Build_All;
class Z_Scene_Item;
class Z_Texture;

struct Map_Tool {
  // 0 none, 1 build, 2 demolish, 3 grid painting, 4 service checkpoints, 5 caravan checkpoints,
  // 6 monument, 7 monument floor, 8 monument piece, 9 monument removal, 10 monument detail,
  // 11 monument part picker, 12 monument site store, 13 template, 14 map end.
  int32_t type_ = 0;
  A_Build_All* atom_ = nullptr;
  int32_t rotation_ = 0;
  Z_Point hover_{-1, -1};
  Z_Point preview_size_{-1, -1};
  std::array<const Z_Texture*, 26> previews_{};
  std::vector<Z_Scene_Item*> items_;
  std::set<int32_t> tinted_;
  // The tool's overlay item in the scene's item list, and its count label (none yet).
  Z_Scene_Item* overlay_ = nullptr;
  Z_Scene_Item* count_label_ = nullptr;
};
