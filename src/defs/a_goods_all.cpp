// Goods and services: names, icons, the transport walkers and storage pictures of material goods,
// and the goods id each record takes when the active content is set up.
#include "defs/a_goods_all.h"

#include "data/record_host.h"
#include "defs/a_walker.h"

A_Goods_All::A_Goods_All(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Goods_All::~A_Goods_All() = default;

// Returns the language key itself, not translated text.
std::string A_Goods_All::display_name() const { return name_key_; }

bool A_Goods_All::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_text_key(lua, "name", name_key_)) return false;
  if (!read_mode_flat_texture(lua, "icon", icon_)) return false;
  if (!read_mode_flat_texture(lua, "icon_shadow", icon_shadow_)) return false;
  if (!read_mode_flat_texture(lua, "icon_shadow_40", icon_shadow_40_)) return false;
  return true;
}

// Expects the id to be unset, so a record cannot be activated twice in a row without its id being
// cleared in between.
bool A_Goods_All::activate() {
  Z_ASSERT_AS(is_nil(goods_id_), "is_nil(goods_id_)");
  Z_ASSERT(record_host());
  // The id depends on the order in which records are activated. Material goods come before
  // services, which keeps their ids below goods_only_count(), the size of the warehouses' capacity
  // tables.
  goods_id_ = record_host()->index_goods(this);
  return true;
}

A_Goods::A_Goods(Z_Atom_System* system, const std::string& name, int32_t type) : A_Goods_All(system, name, type) {}
A_Goods::~A_Goods() = default;

// Both walkers must be named, but stay out of the fingerprint. The number of storage pictures
// limits the capacity a warehouse may list for this goods.
bool A_Goods::load(Z_Lua& lua) {
  if (!A_Goods_All::load(lua)) return false;
  if (!read_reference_unhashed(lua, "full_transport_walker", full_transport_walker_name_)) return false;
  if (!read_reference_unhashed(lua, "empty_transport_walker", empty_transport_walker_name_)) return false;
  if (!read_mode_zoom_textures(lua, "storage_textures", storage_textures_)) return false;
  return true;
}

// Resolves both walker names; either one failing makes the whole link fail.
bool A_Goods::link() {
  if (!A_Goods_All::link()) return false;
  if (!link_atom("full_transport_walker", full_transport_walker_name_, full_transport_walker_)) return false;
  return link_atom("empty_transport_walker", empty_transport_walker_name_, empty_transport_walker_);
}

A_Service::A_Service(Z_Atom_System* system, const std::string& name, int32_t type) : A_Goods_All(system, name, type) {}
A_Service::~A_Service() = default;
