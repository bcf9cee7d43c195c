// The map's one current tool: what the player is about to build, remove or paint, with its
// previews. Data only for now; the tools act on it later.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "media/z_texture.h"
#include "monuments/mn_template.h"
#include "core/z_point.h"

class A_Build_All;
class Building;
class Mn_Template;
class Z_Atom;
class Z_Scene_Item;
class Z_Ui_Item;
class Z_Texture;

// What the monument and template tools show on the map: one cell item per area tile with the
// preview index it shows (7-10), the template's rotation mark, the marker that follows the mouse
// with its preview index (-1 hidden), and the cell pictures, owned.
struct Monument_Tool_View {
  std::vector<Z_Scene_Item*> cells_;
  std::vector<int32_t> cell_kinds_;
  Z_Scene_Item* rotation_mark_ = nullptr;
  // The interface image the rotation mark shows.
  const char* mark_image_ = nullptr;
  Z_Scene_Item* marker_ = nullptr;
  int32_t marker_kind_ = -1;
  // The last grid corner the held floor tool acted on; (-1, -1) after a press.
  Z_Point floor_corner_{-1, -1};
  std::vector<std::unique_ptr<Z_Texture>> pictures_;
};

struct Map_Tool {
  // 0 none, 1 build, 2 demolish, 3 grid painting, 4 service checkpoints, 5 caravan checkpoints,
  // 6 monument, 7 monument floor, 8 monument piece, 9 monument removal, 10 monument detail,
  // 11 monument part picker, 12 monument site store, 13 template, 14 map end.
  int32_t type_ = 0;
  // A building, grid, nature, monument or template record, by tool; borrowed from the content.
  Z_Atom* atom_ = nullptr;
  int32_t rotation_ = 0;
  Z_Point hover_{-1, -1};
  Z_Point preview_size_{-1, -1};
  // For the map-end tool: 0-3 the ground end of N, E, S, W, 4-7 the navy end.
  int32_t map_end_ = 0;
  std::array<const Z_Texture*, 26> previews_{};
  // The preview images the tool made itself (previews_ points at them).
  std::array<std::unique_ptr<Z_Flat_Texture>, 26> owned_previews_{};
  std::vector<Z_Scene_Item*> items_;
  // The range outlines made when a build tool is chosen or turned: they follow the mouse (the
  // first two) or stay at a building; shown only while the ranges are.
  std::vector<Z_Scene_Item*> range_items_;
  std::set<int32_t> tinted_;
  // The tool's overlay item in the scene's item list, and its count label (none yet).
  Z_Scene_Item* overlay_ = nullptr;
  Z_Ui_Item* count_label_ = nullptr;
  // The count label's text while it is shown.
  std::string count_text_;
  // The hint panel under the hovered tile (none without lines) and the lines it shows.
  Z_Ui_Item* hint_ = nullptr;
  std::vector<std::string> hint_lines_;
  // The template tool's plan, read for the tool's rotation; handed to the monument it places.
  std::unique_ptr<Mn_Template> tmpl_;
  Monument_Tool_View monument_;
};

// One position of a drag: where, turned how, and what (none for removals).
struct Placement {
  Z_Point pos;
  int32_t rotation = 0;
  A_Build_All* atom = nullptr;
};
