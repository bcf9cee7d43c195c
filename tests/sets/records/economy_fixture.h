// A small economy on disk for the shrine, market, field, pasture and berth tests: a walker, a
// resident, four goods and a service, production and service workers, a field worker, a herd and
// ship kinds, with pictures of the widths the building footprints need.
#pragma once

#include <string>

#include "record_fixture.h"

namespace defs_test {

class Economy : public Record_Files {
 public:
  void SetUp() override {
    Record_Files::SetUp();
    picture("icon.png", 20, 20);
    // Each goods has an icon of its own width, so a panel shows which icon is which.
    int width = 21;
    for (const char* g : {"a", "b", "c", "d", "s"}) picture(std::string("icon_") + g + ".png", width++, 20);
    for (int f = 1; f <= 4; ++f) picture("walk_" + std::to_string(f) + ".png", 10, 10);
    // Sprites as wide as footprints of 1 x 1, 2 x 1 (or 1 x 2), 2 x 2 and 3 x 2 tiles.
    picture("w104.png", 104, 60);
    picture("w156.png", 156, 80);
    picture("w208.png", 208, 100);
    picture("w260.png", 260, 120);
    picture("w260b.png", 260, 121);
    picture("other104.png", 104, 61);
    // Pastures show one of sixteen neighbour variants.
    for (int v = 0; v < 16; ++v) {
      std::string bits;
      for (int b = 3; b >= 0; --b) bits += ((v >> b) & 1) ? '1' : '0';
      picture("p104_" + bits + ".png", 104, 60);
      picture("p208_" + bits + ".png", 208, 100);
    }
    load_economy();
  }

  // The records every building test links against.
  void load_economy() {
    ASSERT_TRUE(load(AT_walker, "walker.lua", "atom 'walker.w' { masque = { { 'walk_#.png', 1, 4 } } }\n"));
    ASSERT_TRUE(load(AT_resident, "resident.lua",
                     "atom 'res.r' { name = '@r', icon = 'icon.png', incoming = 'walker.w', leaving = 'walker.w' }\n"));
    std::string goods;
    for (const char* g : {"a", "b", "c", "d"})
      goods += std::string("atom 'goods.") + g + "' { name = '@g', icon = 'icon_" + g +
               ".png', icon_shadow = 'icon.png', icon_shadow_40 = 'icon.png',"
               " full_transport_walker = 'walker.w', empty_transport_walker = 'walker.w', storage_textures = {} }\n";
    ASSERT_TRUE(load(AT_goods, "goods_goods.lua", goods));
    ASSERT_TRUE(load(AT_service, "goods_service.lua",
                     "atom 'service.s' { name = '@s', icon = 'icon_s.png', icon_shadow = 'icon.png',"
                     " icon_shadow_40 = 'icon.png' }\n"));
    const std::string hero = "employees = 1, resident = 'res.r', portrait = 'icon.png', ";
    // a -> b, c -> d, b -> a: the last one uses what the first one makes.
    ASSERT_TRUE(load(AT_hero_production, "hero_production.lua",
                     "atom 'hero.ab' { " + hero + "product = 'goods.b', consumption = { 'goods.a' } }\n" +
                         "atom 'hero.cd' { " + hero + "product = 'goods.d', consumption = { 'goods.c' } }\n" +
                         "atom 'hero.ba' { " + hero + "product = 'goods.a', consumption = { 'goods.b' } }\n" +
                         "atom 'hero.make_c' { " + hero + "product = 'goods.c' }\n"));
    ASSERT_TRUE(load(AT_hero_service, "hero_service.lua",
                     "atom 'hero.priest' { " + hero + "walker = 'walker.w', provide = 'service.s' }\n" +
                         "atom 'hero.seller' { " + hero +
                         "walker = 'walker.w', provide = 'goods.c', consumption = 'goods.c' }\n"));
    ASSERT_TRUE(load(AT_hero_farmer, "hero_farmer.lua", "atom 'hero.farmer' { " + hero + "}\n"));
    ASSERT_TRUE(
        load(AT_field_man, "field_man.lua", "atom 'man.m' { masque = { { 'icon.png' } }, offset = { 0, 0 } }\n"));
    ASSERT_TRUE(load(AT_pasture_animal, "pasture_animal.lua",
                     "atom 'animal.a' { masque_idle_up = { { 'walk_#.png', 1, 4 } }, offset = { 1, 1 } }\n"));
    ASSERT_TRUE(load(AT_pasture_herd, "pasture_herd.lua",
                     "atom 'herd.h' { animals = { 'animal.a' }, animal_offsets = { { 0, 0 } }, animal_count = 1,"
                     " movement_speed = 0.1, movement_period = 10, idle_period = 10 }\n"));
    std::string skin = "atom 'skin.s' { ";
    for (const char* d : {"N", "NE", "E", "SE", "S", "SW", "W", "NW"})
      skin += std::string("masque_") + d + " = { { 'icon.png' } }, ";
    skin += "offsets = { {0,0}, {0,0}, {0,0}, {0,0}, {0,0}, {0,0}, {0,0}, {0,0} } }\n";
    ASSERT_TRUE(load(AT_ship_skin, "ship_skin.lua", skin));
    ASSERT_TRUE(load(AT_ship_fishing, "ship_fishing.lua",
                     "atom 'ship.fish' { skin_sea = 'skin.s', skin_anchorage = 'skin.s', skin_fishing = 'skin.s',"
                     " sea_time = 10, anchorage_time = 10, fishing_range = 3 }\n"));
    ASSERT_TRUE(load(AT_ship_trade, "ship_trade.lua",
                     "atom 'ship.trade' { skin_sea = 'skin.s', skin_anchorage = 'skin.s', anchorage_time = 10 }\n"));
  }

  // The keys every agro kind needs, for a 1 x 1 footprint.
  static std::string agro_keys(const std::string& size = "{ 1, 1 }", const std::string& sprite = "w104.png") {
    return "name = '@f', size = " + size + ", masque = { { '" + sprite + "' } }, masque_SE = { { '" + sprite +
           "' } }, build_icon = 'icon.png', build_icon_h = 'icon.png', build_icon_p = 'icon.png', ";
  }
  // A field with the given months and extra keys; every state has its NE sprite.
  static std::string field(const std::string& name, const std::string& months, const std::string& extra = "",
                           const std::string& size = "{ 1, 1 }", const std::string& sprite = "w104.png") {
    std::string text = "atom '" + name + "' { " + agro_keys(size, sprite) + months +
                       ", crop = 'goods.a', sowing_men = { 'man.m' }, harvesting_men = {}, ";
    for (const char* state : {"droughty", "watered", "sown", "growing", "ripe", "harvested"})
      text += std::string("masque_") + state + " = { { 'w104.png' } }, ";
    return text + extra + " }\n";
  }
  static std::string pasture(const std::string& name, const std::string& extra = "",
                             const std::string& size = "{ 1, 1 }", const std::string& sprite = "p104_?.png") {
    return "atom '" + name + "' { " + agro_keys(size, sprite) +
           "products = { 'goods.c', 'goods.b' }, herd = 'herd.h', " + extra + " }\n";
  }
  // A 1 x 1 shrine with the keys given after the compulsory ones.
  static std::string shrine_keys(const std::string& heroes, const std::string& extra,
                                 const std::string& size = "{ 1, 1 }", const std::string& sprite = "w104.png") {
    return "name = '@s', size = " + size + ", masque = { { '" + sprite + "' } }, masque_SE = { { '" + sprite +
           "' } }, max_heroes = 3, allowed_heroes = " + heroes +
           ", initial_heroes = {}, shield = 'icon.png', employment_index = 5, " + extra;
  }
  static std::string shrine(const std::string& name, const std::string& heroes, const std::string& extra = "",
                            const std::string& size = "{ 1, 1 }", const std::string& sprite = "w104.png") {
    return "atom '" + name + "' { " + shrine_keys(heroes, extra, size, sprite) + " }\n";
  }
};

}  // namespace defs_test
