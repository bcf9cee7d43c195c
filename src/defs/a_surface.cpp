// Surfaces, and the average colour the minimap paints for a surface or a grass.
#include "defs/a_surface.h"

#include "data/record_host.h"
#include "defs/a_grass.h"
#include "defs/a_grid.h"
#include "media/z_texture.h"

// Only fully opaque pixels count: the transparent margin of a diamond picture and its soft edge
// would otherwise pull every colour towards black. The count starts at one, which keeps the
// division safe for a picture without any opaque pixel.
Average_Rgb average_opaque_rgb(ALLEGRO_BITMAP* bitmap) {
  Average_Rgb sum;
  if (!bitmap) return sum;
  if (!al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY)) return sum;
  const int w = al_get_bitmap_width(bitmap);
  const int h = al_get_bitmap_height(bitmap);
  uint64_t r = 0, g = 0, b = 0;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      unsigned char pr, pg, pb, pa;
      al_unmap_rgba(al_get_pixel(bitmap, x, y), &pr, &pg, &pb, &pa);
      if (pa != 255) continue;
      r += pr;
      g += pg;
      b += pb;
      ++sum.n;
    }
  al_unlock_bitmap(bitmap);
  sum.r = static_cast<uint32_t>(r / sum.n);
  sum.g = static_cast<uint32_t>(g / sum.n);
  sum.b = static_cast<uint32_t>(b / sum.n);
  return sum;
}

ALLEGRO_BITMAP* masque_first_bitmap(int32_t masque) {
  const Record_Host* host = record_host();
  if (!host || masque < 0 || static_cast<size_t>(masque) >= host->masques().size()) return nullptr;
  const Mode_Masque& sprite = host->masques()[static_cast<size_t>(masque)];
  if (sprite.vars.empty()) return nullptr;
  return host->mode_zoom_bitmap(host->masque_vars()[static_cast<size_t>(sprite.vars.front())].first);
}

A_Surface::A_Surface(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Surface::~A_Surface() = default;

bool A_Surface::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_reference_unhashed(lua, "grid", grid_name_)) return false;
  if (!read_masque(lua, "masque", masque_, 0)) return false;
  if (!read_reference_unhashed(lua, "transition_grid", transition_grid_name_, false)) return false;
  // The corner pattern matters only for a transition, so it is compulsory only there.
  if (lua.exists(name_, "transition_type") || !transition_grid_name_.empty()) {
    if (!read_unhashed(lua, "transition_type", transition_type_, &Z_Lua::get_positive_int)) return false;
  }
  if (!read_reference_list_unhashed(lua, "grass", grass_names_, false)) return false;
  return read_reference_list_unhashed(lua, "grass_ending", grass_ending_names_, false);
}

namespace {

// An empty name links to nothing and is left out: the map reads every entry as a grass.
bool link_grasses(Z_Atom& atom, const std::string& key, std::vector<std::string>& names, std::vector<A_Grass*>& out) {
  out.clear();
  for (std::string& name : names) {
    if (name.empty()) continue;
    A_Grass* grass = nullptr;
    if (!atom.link_atom(key, name, grass)) return false;
    out.push_back(grass);
  }
  names.clear();
  return true;
}

}  // namespace

bool A_Surface::link() {
  if (!link_atom("grid", grid_name_, grid_)) return false;
  if (!link_atom("transition_grid", transition_grid_name_, transition_grid_, false)) return false;
  if (!link_grasses(*this, "grass", grass_names_, grass_)) return false;
  return link_grasses(*this, "grass_ending", grass_ending_names_, grass_ending_);
}

bool A_Surface::activate() {
  const Average_Rgb rgb = average_opaque_rgb(masque_first_bitmap(masque_));
  average_color_ = al_map_rgba(static_cast<unsigned char>(rgb.r), static_cast<unsigned char>(rgb.g),
                               static_cast<unsigned char>(rgb.b), 255);
  return true;
}
