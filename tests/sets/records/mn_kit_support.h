// A monument construction kit written as definition files of a fixture content set, loaded into a
// fresh content singleton: the kit every monument test starts from and changes a little.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sets/game_data.h"
#include "data/picture_test_support.h"
#include "data/z_def_files.h"
#include "data/z_stream_memory.h"
#include "records_test_support.h"

namespace mn_kit {

// Definition file ("monument.lua") -> its text.
using Files = std::map<std::string, std::string>;

// The records the kit refers to but does not own: goods, a build-menu entry, a site store and a
// spread profile.
inline Files neighbours() {
  std::string goods;
  for (const char* name : {"goods.stone", "goods.wood", "goods.clay"})
    goods += std::string("atom '") + name +
             "' { name = '@g', icon = 'icon.png', icon_shadow = 'icon.png', icon_shadow_40 = 'icon.png',"
             " full_transport_walker = 'walker.carrier', empty_transport_walker = 'walker.carrier',"
             " storage_textures = {} }\n";
  return {
      {"walker.lua", "atom 'walker.carrier' { masque = { { 'walker_#.png', 8 } } }\n"},
      {"goods_goods.lua", goods},
      {"menu.lua",
       "atom 'menu.mn' { name = '@menu', icon_default = 'icon.png', icon_hover = 'icon.png',"
       " icon_active = 'icon.png' }\n"},
      {"build_mn_warehouse.lua",
       "atom 'store' { name = '@store', size = { 1, 1 }, masque = { { 'ground.png' } },"
       " storage_goods = { 'goods.stone' }, storage_capacity = { 10 } }\n"},
      {"spread.lua", "atom 'spread.mn' { a = 2, b = 2, c = 4, ui_power = 2 }\n"},
  };
}

// Groups of the four types, a detail, parts with colour overlays and a detail slot, five one-tile
// floor pieces sharing one part, a 3 x 2 special piece, two floors of two size groups with equal
// prices, a category, a monument and its template.
inline Files base_kit() {
  Files f = neighbours();
  f["monument_group.lua"] =
      "atom 'mng.size1' { name = '@g.size1', icon = 'icon.png', part_price_goods = { 'goods.stone' },\n"
      "  part_price_amount = { 2 }, type = 'floor_size' }\n"
      "atom 'mng.size2' { name = '@g.size2', icon = 'icon.png', part_price_goods = { 'goods.stone' },\n"
      "  part_price_amount = { 2 }, type = 'floor_size' }\n"
      "atom 'mng.variant' { name = '@g.variant', icon = 'icon.png', type = 'floor_variant' }\n"
      "atom 'mng.special' { name = '@g.special', icon = 'icon.png', part_price_goods = { 'goods.stone', 'goods.wood' "
      "},\n"
      "  part_price_amount = { 1, 3 }, type = 'piece_special' }\n"
      "atom 'mng.detail' { name = '@g.detail', icon = 'icon.png', type = 'detail' }\n";
  f["monument_detail.lua"] =
      "atom 'mnd.flag' { masque = { { 'd0.png' } }, masque_SE = { { 'd1.png' } }, masque_SW = { { 'd2.png' } },\n"
      "  masque_NW = { { 'd3.png' } }, fixed_rotation = false, origin = { { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 8 } },\n"
      "  group_detail = 'mng.detail' }\n"
      "atom 'mnd.lamp' { masque = { { 'd0.png' } }, masque_SE = { { 'd1.png' } }, masque_SW = { { 'd2.png' } },\n"
      "  masque_NW = { { 'd3.png' } }, fixed_rotation = true, origin = { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 } },\n"
      "  group_detail = 'mng.size1' }\n";
  std::string parts =
      "atom 'mnpp.tile' { masque = { { 'p.png' } }, masque_SE = { { 'p.png' } }, masque_SW = { { 'p.png' } },\n"
      "  masque_NW = { { 'p.png' } }, color_a_masque = { { 'ca.png' } }, color_a_masque_SE = { { 'ca.png' } },\n"
      "  color_b_masque_SW = { { 'cb.png' } },\n"
      "  detail_atoms = { { 'mnd.flag', 'mnd.lamp' } }, detail_slots = { { { 0, 1 }, { 2, 3 }, { 4, 5 }, { 6, 7 } } "
      "},\n"
      "  detail_uppers = { true }, detail_pins_hidden = { { false, false, true, false } } }\n";
  for (int i = 0; i < 6; ++i)
    parts += "atom 'mnpp." + std::to_string(i) +
             "' { masque = { { 'p.png' } }, masque_SE = { { 'p.png' } }, masque_SW = { { 'p.png' } },"
             " masque_NW = { { 'p.png' } } }\n";
  f["monument_piece_part.lua"] = parts;
  std::string pieces;
  for (int i = 1; i <= 5; ++i)
    pieces += "atom 'mnp.f" + std::to_string(i) + "' { parts = { { 'mnpp.tile' } }, height = 2 }\n";
  pieces +=
      "atom 'mnp.big' { parts = { { 'mnpp.0', 'mnpp.1', 'mnpp.2' }, { 'mnpp.3', 'mnpp.4', 'mnpp.5' } }, height = 1,\n"
      "  snap_side = 'mng.size1', snap_side_opposite = 'mng.size2', group_special = 'mng.special' }\n";
  f["monument_piece.lua"] = pieces;
  f["monument_floor.lua"] =
      "atom 'mnf.one' { pieces = { 'mnp.f1', 'mnp.f2', 'mnp.f3', 'mnp.f4', 'mnp.f5' }, group_size = 'mng.size1',\n"
      "  group_variant = 'mng.variant' }\n"
      "atom 'mnf.two' { pieces = { 'mnp.f5', 'mnp.f4', 'mnp.f3', 'mnp.f2', 'mnp.f1' }, group_size = 'mng.size2',\n"
      "  group_variant = 'mng.variant' }\n";
  f["monument_category.lua"] =
      "atom 'mnc.small' { name = '@c.small', max_size = { 4, 3 }, min_size = { 3, 3 }, objective_parts = 5,\n"
      "  objective_height = 2, objective_piece_groups = { 'mng.special' }, objective_piece_amount = { 1 },\n"
      "  prestige_icon = 'icon.png' }\n";
  f["monument.lua"] =
      "atom 'mn.x' { name = '@mn.x', menu_parent = 'menu.mn', warehouse = 'store', minimap_color = '#102030',\n"
      "  menu_icon = 'icon.png', finished_image = 'finished.png', finished_name = '@mn.x.done',\n"
      "  finished_text = '@mn.x.text', category = 'mnc.small', floors = { 'mnf.one', 'mnf.two' },\n"
      "  specials = { 'mnp.big' }, details = { 'mnd.flag' }, construction_masque = { { 'ground.png' } },\n"
      "  dust_masque = { { 'dust_#.png', 3 } }, amenity = 'spread.mn', colors_real = { '#ff0000', '#00ff00' },\n"
      "  colors_icon = { '#800000', '#008000' }, allowed_size2height_atoms = { 'mng.size1', 'mng.size2' },\n"
      "  allowed_size2height_values = { 1, 2 } }\n";
  f["monument_template.lua"] =
      "atom 'mnt.x' { name = '@mnt.x', menu_parent = 'menu.mn', monument = 'mn.x', template_name = 'steps',\n"
      "  menu_icon = 'icon.png' }\n";
  return f;
}

// The bytes of a plan file whose first string is the owner, followed by a little of the plan.
inline std::string plan_bytes(const std::string& owner) {
  Z_Stream_Memory s;
  s.open_write();
  s.write_string(owner);
  s.write_int(3);
  s.write_string("rest of the plan");
  return s.bytes();
}

// Plan contents of the four rotations; nullopt leaves a rotation's file out.
using Plans = std::array<std::optional<std::string>, 4>;
inline Plans plans_of(const std::string& owner) {
  return {plan_bytes(owner), plan_bytes(owner), plan_bytes(owner), plan_bytes(owner)};
}

// One content set on disk: its folder with the kit's pictures, definition files and plans.
struct Set {
  std::string name;
  Files files;
  // Plan files by "monument short name/stem".
  std::map<std::string, Plans> plans;
};

// A fresh content singleton that loads, links and post-links content sets, with the log kept.
class Kit_Load {
 public:
  Kit_Load() {
    al_init();
    al_init_image_addon();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  }
  ~Kit_Load() { data_.clear(); }

  // The folder of a set, made on first use.
  std::string folder(const std::string& set) {
    auto it = folders_.find(set);
    if (it != folders_.end()) return it->second;
    const std::string dir = vm_test::make_temp_dir("mnkit_" + set) + "/";
    write_pictures(dir);
    return folders_[set] = dir;
  }

  // True when every set loaded and every record linked and post-linked without an error line.
  bool load(const std::vector<Set>& sets) {
    Z_Def_Sources sources;
    std::vector<std::string> names;
    for (const Set& set : sets) {
      const std::string dir = folder(set.name);
      for (const auto& [file, text] : set.files) defs_test::put_file(dir + "def/" + file, text);
      for (const auto& [where, plans] : set.plans)
        for (int r = 0; r < 4; ++r)
          if (plans[r]) defs_test::put_file(dir + "mn_templates/" + where + std::to_string(r) + ".zmf", *plans[r]);
      sources.mode_paths[set.name] = dir;
      data_.mode_path_mapping_[set.name] = dir;
      names.push_back(set.name);
    }
    bool ok = true;
    for (const Def_File& row : def_files()) ok = load_def_file_step(data_.atom_system_, row, names, sources) && ok;
    ok = data_.atom_system_.link_atoms() && ok;
    return ok && log_.errors().empty();
  }
  // The base kit with its four plans, changed by the caller.
  bool load_base(const Files& files = base_kit(), const Plans& plans = plans_of("base::mn.x")) {
    return load({{"base", files, {{"mn.x/steps", plans}}}});
  }

  template <class T>
  T* find(const std::string& name) {
    return atom_cast<T>(data_.atom_system_.find_atom(name));
  }
  Z_Atom* atom(const std::string& name) { return data_.atom_system_.find_atom(name); }
  std::vector<std::string> errors() const { return log_.errors(); }
  bool logged(const std::string& line) const {
    for (const auto& l : log_.errors())
      if (l == line) return true;
    return false;
  }
  Game_Data& data() { return data_; }

  // The kit's pictures; a set that holds the kit beside other records writes them too.
  static void write_pictures(const std::string& dir) {
    using data_test::write_picture;
    write_picture(dir + "icon.png", 20, 20);
    write_picture(dir + "finished.png", 64, 48);
    write_picture(dir + "p.png", 104, 60);
    write_picture(dir + "wide.png", 105, 60);
    write_picture(dir + "ca.png", 104, 60, {200, 0, 0, 255});
    write_picture(dir + "cb.png", 104, 60, {0, 200, 0, 255});
    for (int r = 0; r < 4; ++r) write_picture(dir + "d" + std::to_string(r) + ".png", 10 + r, 12);
    write_picture(dir + "ground.png", 104, 52);
    for (int i = 1; i <= 3; ++i) write_picture(dir + "dust_" + std::to_string(i) + ".png", 104, 52);
    for (int i = 1; i <= 8; ++i) write_picture(dir + "walker_" + std::to_string(i) + ".png", 12, 20);
  }

 private:

  data_test::Log_Capture log_;
  Game_Data data_;
  std::map<std::string, std::string> folders_;
};

// The base kit with text appended to some of its files.
inline Files with_appended(const Files& appended) {
  Files f = base_kit();
  for (const auto& [file, text] : appended) f[file] += text;
  return f;
}
inline Files with_appended(const std::string& file, const std::string& text) { return with_appended({{file, text}}); }

}  // namespace mn_kit
