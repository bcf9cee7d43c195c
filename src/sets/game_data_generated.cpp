// Pictures the content draws itself when an atlas builds them ("_Z_" names: building and
// house-level pictures, surface tiles, information markers), the footprint frame they are cut
// from, and the id tables of goods and residents.
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <charconv>

#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "core/z_text_utils.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_house_level.h"
#include "defs/a_resident.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Generated names are written by the registry itself, so a number that does not read is a fault
// of our own code.
int32_t name_int(const std::string& token) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  Z_ASSERT(error == std::errc() && end == token.data() + token.size());
  return value;
}

// The NE sprite of a building or house-level record; -1 before the record has one.
int32_t record_sprite(const A_Build_All& building) { return building.masque(0); }
int32_t record_sprite(const A_House_Level& level) { return level.masque(0); }

// Loads a marker picture and frames the footprint with it; a picture that cannot be loaded is
// left out (the load has logged it).
void draw_marker_picture(Z_Texture& target, const std::string& path, Z_Point footprint) {
  Z_Flat_Texture picture;
  if (path.empty() || !picture.load(path)) return;
  draw_footprint_frame(target, picture, footprint);
}
}  // namespace

// ---- Generated pictures ----

bool Game_Data::generate_ui_texture(const std::string& name, Z_Flat_Texture& target) {
  Z_ASSERT(starts_with(name, generated_texture_tag));
  const bool building = starts_with(name, "_Z_BUI");
  if (!building && !starts_with(name, "_Z_LUI")) return false;
  const std::vector<std::string> tokens = split(name, ',');
  Z_Atom* atom = tokens.size() > 1 ? atom_system_.find_atom(tokens[1]) : nullptr;
  Z_ASSERT(atom);
  const int32_t sprite =
      building ? record_sprite(*atom_cast<A_Build_All>(atom)) : record_sprite(*atom_cast<A_House_Level>(atom));
  if (is_nil(sprite)) {
    z_error() << "[Game_Data::generate_ui_texture] No sprite to draw [" << name << "]";
    return false;
  }
  return draw_masque_picture(sprite, target);
}

bool Game_Data::draw_masque_picture(int32_t masque, Z_Flat_Texture& target) {
  Z_ASSERT(masque >= 0 && static_cast<size_t>(masque) < masques_.size());
  const Mode_Masque& sprite = masques_[static_cast<size_t>(masque)];
  Z_ASSERT(!sprite.vars.empty());
  const int32_t first = masque_vars_[static_cast<size_t>(sprite.vars.front())].first;
  mode_zoom_meta(first);
  std::string path = mode_zoom_meta_[static_cast<size_t>(first)].name;
  // A base part with erased rectangles shows the whole picture here.
  const std::string erased = std::string(region_marker) + "0";
  if (const size_t at = path.find(erased); at != std::string::npos) path.erase(at);

  Z_Flat_Texture picture;
  if (!picture.load(path)) return false;
  target.set_as_target();
  al_draw_bitmap(picture.bitmap_, 0, 0, 0);
  reset_target_to_backbuffer();
  return true;
}

bool Game_Data::generate_texture(const std::string& name, Z_Zoom_Texture& target) {
  Z_ASSERT(starts_with(name, generated_texture_tag));
  if (starts_with(name, "_Z_SUR")) {
    const std::vector<std::string> tokens = split(name, ',');
    const bool pink = tokens.size() > 1 && tokens[1] == "pink";
    return draw_tile_diamond(target, pink ? al_map_rgba(255, 0, 255, 255) : al_map_rgba(255, 0, 0, 255));
  }
  if (!starts_with(name, "_Z_INFO")) return false;
  const std::vector<std::string> tokens = split(name, ',');
  Z_ASSERT_AS(tokens.size() == 5, "split.size() == 5");
  const Z_Point footprint(name_int(tokens[2]), name_int(tokens[3]));
  return draw_info_marker(target, footprint, name_int(tokens[4]), tokens[1]);
}

int32_t Game_Data::make_info_textures(Z_Point size, int32_t type) {
  // Markets and anchorages are shrines to the information layers, whatever their own type.
  int32_t kind = type;
  if (atom_system_.type_inherits(type, AT_build_shrine)) kind = AT_build_shrine;
  if (atom_system_.type_inherits(type, AT_build_house)) kind = AT_build_house;
  Z_ASSERT_AS((kind == AT_build_shrine) || (kind == AT_build_house),
              "(type == AT_build_shrine) || (type == AT_build_house)");
  const auto key = std::make_tuple(size.x, size.y, kind);
  if (auto it = info_texture_cache_.find(key); it != info_texture_cache_.end()) return it->second;

  // Computed wide: a footprint too large for an int makes a picture the atlas refuses cleanly.
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); };
  const int64_t sides = int64_t{size.x} + size.y;
  const Z_Point picture(clamp(sides * 52), clamp(sides * 26 + 81));
  const std::string suffix = "," + std::to_string(size.x) + "," + std::to_string(size.y) + ",";
  auto add_colour = [&](const char* colour) {
    for (int n = 0; n <= 10; ++n)
      add_mode_zoom_texture(std::string("_Z_INFO,") + colour + suffix + std::to_string(n), picture);
  };
  if (kind == AT_build_shrine) {
    add_colour("red");
    add_colour("green");
    add_colour("blue");
  } else {
    add_colour("yellow");
  }
  add_mode_zoom_texture("_Z_INFO,gray" + suffix + "0", picture);
  const int32_t first = static_cast<int32_t>(mode_zoom_meta_.size()) - (kind == AT_build_shrine ? 34 : 12);
  info_texture_cache_.emplace(key, first);
  return first;
}

Info_Marker_Paths Game_Data::info_marker_paths() const {
  Info_Marker_Paths paths;
  if (!ui_texture_atom_) return paths;
  paths.red = ui_texture_atom_->info_red;
  paths.green = ui_texture_atom_->info_green;
  paths.yellow = ui_texture_atom_->info_yellow;
  paths.blue = ui_texture_atom_->info_blue;
  paths.gray = ui_texture_atom_->info_gray;
  paths.ghost = ui_texture_atom_->info_ghost;
  return paths;
}

// ---- Drawing ----

bool draw_tile_diamond(Z_Texture& target, ALLEGRO_COLOR colour) {
  target.set_as_target();
  ALLEGRO_VERTEX v[4] = {};
  const float points[4][2] = {{0, 26}, {52, 0}, {104, 26}, {52, 52}};
  for (int i = 0; i < 4; ++i) {
    v[i].x = points[i][0];
    v[i].y = points[i][1];
    v[i].color = colour;
  }
  al_draw_prim(v, nullptr, nullptr, 0, 4, ALLEGRO_PRIM_TRIANGLE_FAN);
  reset_target_to_backbuffer();
  return true;
}

bool draw_info_marker(Z_Texture& target, Z_Point footprint, int32_t n, const std::string& colour,
                      const Info_Marker_Paths& paths) {
  if (colour == "gray") {
    draw_marker_picture(target, paths.gray, footprint);
  } else {
    const std::vector<std::string>* list = colour == "red"      ? &paths.red
                                           : colour == "green"  ? &paths.green
                                           : colour == "yellow" ? &paths.yellow
                                           : colour == "blue"   ? &paths.blue
                                                                : nullptr;
    if (list && n >= 0 && static_cast<size_t>(n) < list->size())
      draw_marker_picture(target, (*list)[static_cast<size_t>(n)], footprint);
    draw_marker_picture(target, paths.ghost, footprint);
  }
  reset_target_to_backbuffer();
  return true;
}

bool draw_info_marker(Z_Texture& target, Z_Point footprint, int32_t n, const std::string& colour) {
  Z_ASSERT(Game_Data::instance_);
  return draw_info_marker(target, footprint, n, colour, Game_Data::instance_->info_marker_paths());
}

// The frame is laid on the footprint's lattice: point (i, k) lies i steps up the right edge and k
// steps up the left edge from the bottom corner. Corners, edges and the interior each take their
// own cell of the source, so one 3 x 3 picture frames a footprint of any size.
std::vector<Footprint_Piece> footprint_pieces(Z_Point footprint) {
  const int w = footprint.x, h = footprint.y;
  std::vector<Footprint_Piece> out;
  auto add = [&](int i, int k, int c, int r) { out.push_back({{i, k}, {c, r}}); };
  add(w, h, 0, 1);
  for (int k = 1; k <= h - 1; ++k) add(w, k, 2, 0);
  for (int i = 1; i <= w - 1; ++i) add(i, h, 1, 1);
  add(w, 0, 1, 0);
  add(0, h, 2, 1);
  for (int i = 1; i <= w - 1; ++i) add(i, 0, 0, 0);
  for (int k = 1; k <= h - 1; ++k) add(0, k, 0, 2);
  add(0, 0, 1, 2);
  for (int i = 1; i <= w - 1; ++i)
    for (int k = 1; k <= h - 1; ++k) add(i, k, 2, 2);
  return out;
}

Z_Point footprint_piece_position(Z_Point lattice, Z_Point footprint, int32_t target_height, int32_t cell_height) {
  const int32_t bottom = target_height + 24 - cell_height;
  return {52 * (footprint.x - 1 - lattice.x + lattice.y), bottom - 26 * (lattice.x + lattice.y)};
}

void draw_footprint_frame(Z_Texture& target, const Z_Texture& source, Z_Point footprint) {
  Z_ASSERT(target.bitmap_ && source.bitmap_);
  const int pw = al_get_bitmap_width(source.bitmap_) / 3;
  const int ph = al_get_bitmap_height(source.bitmap_) / 3;
  const int height = al_get_bitmap_height(target.bitmap_);
  target.set_as_target();
  for (const Footprint_Piece& piece : footprint_pieces(footprint)) {
    const Z_Point at = footprint_piece_position(piece.lattice, footprint, height, ph);
    al_draw_bitmap_region(source.bitmap_, static_cast<float>(piece.cell.x * pw), static_cast<float>(piece.cell.y * ph),
                          static_cast<float>(pw), static_cast<float>(ph), static_cast<float>(at.x),
                          static_cast<float>(at.y), 0);
  }
  reset_target_to_backbuffer();
}

// ---- Goods and residents ----

int32_t Game_Data::index_goods(A_Goods_All* goods) {
  Z_ASSERT(goods);
  Z_ASSERT_AS(is_nil(goods->id()), "is_nil(goods->id())");
  all_goods_.push_back(goods);
  if (goods->atom_inherits(AT_goods)) {
    ++goods_only_count_;
    Z_ASSERT_AS(static_cast<size_t>(goods_only_count_) == all_goods_.size(), "goods_only_count_ == all_goods_.size()");
  }
  return static_cast<int32_t>(all_goods_.size()) - 1;
}

int32_t Game_Data::index_resident(A_Resident* resident) {
  Z_ASSERT(resident);
  all_residents_.push_back(resident);
  return static_cast<int32_t>(all_residents_.size()) - 1;
}

A_Goods_All* Game_Data::goods(int32_t id) const {
  Z_ASSERT_AS(id >= 0 && static_cast<size_t>(id) < all_goods_.size(), "id < all_goods_.size()");
  return all_goods_[static_cast<size_t>(id)];
}

Z_Flat_Texture* Game_Data::goods_texture(int32_t id) const {
  const int32_t texture = goods(id)->icon_shadow_;
  Z_ASSERT(texture >= 0 && static_cast<size_t>(texture) < mode_flat_textures_.size());
  return mode_flat_textures_[static_cast<size_t>(texture)].get();
}

A_Resident* Game_Data::resident(int32_t id) const {
  Z_ASSERT_AS(id >= 0 && static_cast<size_t>(id) < all_residents_.size(), "id < all_residents_.size()");
  return all_residents_[static_cast<size_t>(id)];
}
