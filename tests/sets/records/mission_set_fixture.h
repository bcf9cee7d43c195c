// A small valid content set for the mission records: a campaign of two missions and a scenario with
// their descriptions and epilogue, events, a trade map with a home city and two foreign cities,
// a request, a demand, prestige weights, and the goods, residents, buildings, terrain, trade ship and
// monument kit they name. Tests change a key of one record, add a record, then write the set as
// definition files with its pictures and plans and load it like the game does.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sets/game_data.h"
#include "data/picture_test_support.h"
#include "data/z_atom_system.h"
#include "data/z_def_files.h"
#include "defs/definition_classes.h"
#include "mn_kit_support.h"
#include "support/test_home.h"

namespace mission_set {

// Keys of one record in writing order, each with its value as Lua text.
using Keys = std::vector<std::pair<std::string, std::string>>;

struct Record {
  std::string file;
  std::string name;
  Keys keys;
};

// Pictures the set's records name, relative to the set's folder, with their sizes: a one-tile
// building's sprite is two tiles wide, and a walker has four frames.
struct Picture {
  const char* name;
  int width;
  int height;
};
inline const std::vector<Picture>& pictures() {
  static const std::vector<Picture> list = {
      {"gfx/description.png", 8, 8}, {"gfx/victory.png", 8, 8},    {"gfx/event.png", 8, 8},
      {"gfx/trade_map.png", 8, 8},   {"gfx/campaign.png", 8, 8},   {"gfx/icon.png", 16, 16},
      {"gfx/walker_1.png", 12, 20},  {"gfx/walker_2.png", 12, 20}, {"gfx/walker_3.png", 12, 20},
      {"gfx/walker_4.png", 12, 20},  {"gfx/statue.png", 104, 60},  {"gfx/level.png", 104, 60},
      {"gfx/ship.png", 40, 30}};
  return list;
}

inline Keys epilogue_keys() {
  return {{"title", "'@desc.title'"},
          {"period", "{ -3000, -2950 }"},
          {"period_in_title", "true"},
          {"map", "'gfx/description.png'"},
          {"short_description", "'@desc.short'"},
          {"long_description", "{ '@desc.long.1', '@desc.long.2' }"}};
}

inline Keys description_keys() {
  Keys keys = epilogue_keys();
  keys.insert(keys.end(),
              {{"city", "'@desc.city'"}, {"city_description", "{ '@desc.city.1' }"}, {"victory", "'gfx/victory.png'"}});
  return keys;
}

inline Keys event_keys() {
  return {{"image", "'gfx/event.png'"},
          {"title", "'@event.title'"},
          {"text", "'@event.text'"},
          {"buttons", "{ '@event.ok' }"}};
}

// A city that trades nothing and opens without an offer.
inline Keys quiet_city_keys(const std::string& direction) {
  return {{"name", "'@city.name'"},
          {"position", "{ 100, 200 }"},
          {"label_position", "{ 100, 220 }"},
          {"label_alignment", "{ 0, 1 }"},
          {"control_point", "{ 0, 0 }"},
          {"home_bezier_offset", "{ 0, 0 }"},
          {"this_bezier_offset", "{ 0, 0 }"},
          {"export_goods", "{}"},
          {"import_goods", "{}"},
          {"export_limits", "{}"},
          {"import_limits", "{}"},
          {"export_prices", "{}"},
          {"import_prices", "{}"},
          {"trade_direction", "'" + direction + "'"}};
}

inline Keys trading_city_keys() {
  return {{"name", "'@city.port'"},
          {"position", "{ 300, 80 }"},
          {"label_position", "{ 300, 100 }"},
          {"label_alignment", "{ -1, 0 }"},
          {"control_point", "{ 200, 40 }"},
          {"home_bezier_offset", "{ 4, -2 }"},
          {"this_bezier_offset", "{ -4, 2 }"},
          {"export_goods", "{ 'wheat', 'fish' }"},
          {"import_goods", "{ 'fish' }"},
          {"export_limits", "{ 100, 50 }"},
          {"import_limits", "{ 20 }"},
          {"export_prices", "{ 10, 12 }"},
          {"import_prices", "{ 15 }"},
          {"open_trade_goods", "{ 'wheat' }"},
          {"open_trade_count", "{ 30 }"},
          {"min_prestige", "100"},
          {"max_prestige", "400"},
          {"prestige_reached_event", "'ev.city'"},
          {"trade_direction", "'east'"},
          {"trade_ship", "'ship'"}};
}

inline Keys request_keys() {
  return {{"request_goods", "{ 'wheat', 'fish' }"},
          {"amount", "50"},
          {"amount_tolerance", "10"},
          {"population_threshold", "200"},
          {"time_limit", "2"},
          {"frequency", "3"},
          {"frequency_tolerance", "1"},
          {"event", "'ev.request'"},
          {"event_failed", "'ev.request.failed'"}};
}

inline Keys demand_keys() {
  return {{"demand_goods", "'fish'"}, {"demand_amount", "40"},  {"delay", "2"},
          {"duration", "1"},          {"event", "'ev.demand'"}, {"event_failed", "'ev.demand.failed'"}};
}

inline Keys prestige_keys() {
  return {{"monuments_atoms", "{ 'mnc.small' }"},
          {"monuments_atoms_weights", "{ 2.5 }"},
          {"population_atoms", "{ 'people' }"},
          {"population_atoms_weights", "{ 0.5 }"},
          {"revenue_weight", "0.1"},
          {"ui_bound", "1000"}};
}

// The compulsory keys of a mission only.
inline Keys plain_mission_keys(const std::string& description) {
  return {{"description", "'" + description + "'"},
          {"first_residents_event", "'ev.first'"},
          {"leaving_residents_event", "'ev.leaving'"},
          {"returning_residents_event", "'ev.returning'"},
          {"no_path_residents_event", "'ev.no_path'"},
          {"map", "'trade'"},
          {"prestige", "'prestige'"},
          {"requests", "{}"},
          {"demands", "{}"},
          {"base_mods", "{ 'base' }"},
          {"allowed_buildings", "{ 'statue' }"},
          {"allowed_monuments", "{}"},
          {"allowed_templates", "{}"}};
}

// Every key a mission reads.
inline Keys full_mission_keys() {
  return {{"description", "'desc.m1'"},
          {"first_residents_event", "'ev.first'"},
          {"leaving_residents_event", "'ev.leaving'"},
          {"returning_residents_event", "'ev.returning'"},
          {"no_path_residents_event", "'ev.no_path'"},
          {"intro_event", "'ev.intro'"},
          {"money_events", "{ 'ev.money' }"},
          {"map", "'trade'"},
          {"prestige", "'prestige'"},
          {"requests", "{ 'request' }"},
          {"demands", "{ 'demand' }"},
          {"base_mods", "{ 'base' }"},
          {"allowed_buildings", "{ 'statue' }"},
          {"allowed_monuments", "{ 'mn.x' }"},
          {"allowed_templates", "{ 'mnt.x' }"},
          {"target_population", "500"},
          {"target_level_atoms", "{ 'hut' }"},
          {"target_level_counts", "{ 10 }"},
          {"target_goods_atoms", "{ 'wheat' }"},
          {"target_goods_counts", "{ 200 }"},
          {"target_monument_atoms", "{ 'mnc.small' }"},
          {"target_monument_counts", "{ 1 }"}};
}

inline Keys campaign_keys(const std::string& missions) {
  return {{"title", "'@campaign.title'"},
          {"description", "'@campaign.text'"},
          {"title_map", "'gfx/campaign.png'"},
          {"missions", missions},
          {"epilogue", "'desc.end'"}};
}

// Keys with some values replaced or added (in place, or at the end), or removed with nullopt.
inline Keys with(Keys keys, const std::vector<std::pair<std::string, std::optional<std::string>>>& changes) {
  for (const auto& [key, value] : changes) {
    auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& kv) { return kv.first == key; });
    if (!value) {
      if (it != keys.end()) keys.erase(it);
    } else if (it != keys.end()) {
      it->second = *value;
    } else {
      keys.emplace_back(key, *value);
    }
  }
  return keys;
}

class Mission_Set {
 public:
  Mission_Set() {
    add("description_epilogue.lua", "desc.end", epilogue_keys());
    for (const char* name : {"desc.m1", "desc.m2", "desc.scenario"})
      add("description_mission.lua", name, description_keys());
    for (const char* name : {"ev.first", "ev.leaving", "ev.returning", "ev.no_path", "ev.intro", "ev.request",
                             "ev.request.failed", "ev.demand", "ev.demand.failed", "ev.city"})
      add("event.lua", name, event_keys());
    add("event.lua", "ev.money", with(event_keys(), {{"params", "{ 500 }"}}));
    // Records of the other kinds, with what they read.
    add("walker.lua", "walker", {{"masque", "{ { 'gfx/walker_#.png', 4 } }"}});
    const Keys icons = {
        {"icon", "'gfx/icon.png'"}, {"icon_shadow", "'gfx/icon.png'"}, {"icon_shadow_40", "'gfx/icon.png'"}};
    Keys goods = {{"name", "'@goods'"}};
    goods.insert(goods.end(), icons.begin(), icons.end());
    Keys service = goods;
    goods.insert(
        goods.end(),
        {{"full_transport_walker", "'walker'"}, {"empty_transport_walker", "'walker'"}, {"storage_textures", "{}"}});
    add("goods_goods.lua", "wheat", goods);
    add("goods_goods.lua", "fish", goods);
    add("goods_service.lua", "water", service);
    add("resident.lua", "people",
        {{"name", "'@people'"}, {"icon", "'gfx/icon.png'"}, {"incoming", "'walker'"}, {"leaving", "'walker'"}});
    add("house_level.lua", "hut",
        {{"name", "'@hut'"},
         {"residents", "4"},
         {"stock", "{ 'wheat' }"},
         {"masque", "{ { 'gfx/level.png' } }"},
         {"shield", "'gfx/icon.png'"}});
    add("build_passive.lua", "statue",
        {{"name", "'@statue'"}, {"size", "{ 1, 1 }"}, {"masque", "{ { 'gfx/statue.png' } }"}});
    add("grid.lua", "grass", {{"name", "'@grass'"}, {"supported_subsoils", "'G'"}});
    Keys skin;
    for (const char* side : {"N", "NE", "E", "SE", "S", "SW", "W", "NW"})
      skin.emplace_back(std::string("masque_") + side, "{ { 'gfx/ship.png' } }");
    skin.emplace_back("offsets", "{ {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0} }");
    add("ship_skin.lua", "ship.skin", skin);
    add("ship_trade.lua", "ship",
        {{"skin_sea", "'ship.skin'"}, {"skin_anchorage", "'ship.skin'"}, {"anchorage_time", "100"}});
    // The monument category, monument and template come from the monument kit written beside.

    add("city.lua", "home", quiet_city_keys("north"));
    add("city.lua", "port", trading_city_keys());
    add("city.lua", "town", quiet_city_keys("south"));
    add("map.lua", "trade", {{"map", "'gfx/trade_map.png'"}, {"home", "'home'"}, {"cities", "{ 'port', 'town' }"}});
    add("prestige.lua", "prestige", prestige_keys());
    add("request.lua", "request", request_keys());
    add("demand.lua", "demand", demand_keys());
    add("mission.lua", "m1", full_mission_keys());
    add("mission.lua", "m2", plain_mission_keys("desc.m2"));
    add("mission.lua", "scenario", plain_mission_keys("desc.scenario"));
    add("campaign.lua", "campaign", campaign_keys("{ 'm1', 'm2' }"));
  }

  // Adds a record after the others of its file.
  void add(const std::string& file, const std::string& name, Keys keys) {
    records_.push_back({file, name, std::move(keys)});
  }
  Record& record(const std::string& name) {
    auto it = std::find_if(records_.begin(), records_.end(), [&](const Record& r) { return r.name == name; });
    if (it == records_.end()) throw std::runtime_error("no record " + name);
    return *it;
  }
  void change(const std::string& name, const std::vector<std::pair<std::string, std::optional<std::string>>>& keys) {
    Record& r = record(name);
    r.keys = with(r.keys, keys);
  }

  // The definition files and the pictures, in a fresh folder beside the monument kit with its plan
  // files; returns the folder (ending in "/").
  std::string write() const {
    const std::string folder = vm_test::make_temp_dir("mission_set") + "/";
    mn_kit::Files files = mn_kit::base_kit();
    for (const Record& r : records_) {
      std::string& text = files[r.file];
      text += "atom '" + r.name + "' {";
      for (size_t i = 0; i < r.keys.size(); ++i) text += (i ? ", " : " ") + r.keys[i].first + " = " + r.keys[i].second;
      text += " }\n";
    }
    for (const auto& [file, text] : files) defs_test::put_file(folder + "def/" + file, text);
    const mn_kit::Plans plans = mn_kit::plans_of("base::mn.x");
    for (int r = 0; r < 4; ++r)
      defs_test::put_file(folder + "mn_templates/mn.x/steps" + std::to_string(r) + ".zmf", *plans[r]);
    al_init();
    al_init_image_addon();
    mn_kit::Kit_Load::write_pictures(folder);
    std::filesystem::create_directories(folder + "gfx");
    for (const Picture& p : pictures()) data_test::write_picture(folder + p.name, p.width, p.height);
    return folder;
  }

  // Writes the set as the content set "base" of the content singleton and loads it into the
  // registry; true when every file loaded and every record linked and passed its checks.
  bool load(Game_Data& data, Z_Atom_System& registry) {
    folder_ = write();
    data.mode_path_mapping_["base"] = folder_;
    register_definition_classes();
    Z_Def_Sources sources;
    sources.mode_paths["base"] = folder_;
    bool ok = true;
    for (const Def_File& row : def_files()) ok = load_def_file_step(registry, row, {"base"}, sources) && ok;
    return registry.link_atoms() && ok;
  }

  std::vector<Record> records_;
  std::string folder_;
};

}  // namespace mission_set
