// Broken records of the mission kinds (descriptions, events, requests, demands, prestige, cities,
// trade maps, missions, campaigns): each is added to a valid set and must give exactly its lines,
// at load, at linking or in the checks after linking, while the rest of the set stays sound.
#include <gtest/gtest.h>

#include "records_test_support.h"
#include "mission_set_fixture.h"

using namespace defs_test;
using mission_set::Keys;
using mission_set::Mission_Set;
using mission_set::with;

namespace {
// How far the added record gets. With fails_load a value, a format, a picture or a missing
// property is refused while the record is read. With fails_link a name is empty, leads to nothing
// or leads to a record of the wrong kind. With fails_post_link the references hold, but lists that
// belong together differ in size, a needed list is empty or a number is out of its range. The
// stage picks the closing line expected in the log and the checks made on the registry.
enum Stage { loads, fails_load, fails_link, fails_post_link };

// One record to add to the valid set, with the stage it reaches and the lines it gives. An empty
// report goes with "loads", where the log must hold no errors.
struct Row {
  const char* label;
  const char* file;
  // Most rows start from keys that load and change those under test through with(): a value
  // replaces the old one, std::nullopt leaves the key out. A description without city is refused
  // with "Missing compulsory property [city]", while an event without title still loads.
  Keys keys;
  Stage stage;
  // The record's own report; the folder of the set stands where "$" is written.
  std::vector<std::string> report;
};

// Only the first "$" is replaced, which is enough because no report line holds two. Nothing is put
// between the folder and the rest, so the folder must end with its own separator: with "set/" the
// text "[$gfx/none.png]" becomes "[set/gfx/none.png]".
std::string expand(const std::string& text, const std::string& folder) {
  const size_t at = text.find('$');
  // A line without "$" must be caught here: npos + 1 wraps to 0, and the joined result would be
  // the whole text twice with the folder in between.
  return at == std::string::npos ? text : text.substr(0, at) + folder + text.substr(at + 1);
}

// The record is added as "x", but messages and lookups use the name with its set in front. The
// table spells the same name out, so the two have to change together.
const std::string x_record = "base::x";
}  // namespace

// The complete error log is compared for each row, so a change in the wording, number or order of
// the messages shows here, and so does a check that moves from one stage to another.
TEST(Mission_Records, broken_records_give_their_lines) {
  using mission_set::campaign_keys;
  using mission_set::demand_keys;
  using mission_set::description_keys;
  using mission_set::epilogue_keys;
  using mission_set::event_keys;
  using mission_set::full_mission_keys;
  using mission_set::prestige_keys;
  using mission_set::quiet_city_keys;
  using mission_set::request_keys;
  using mission_set::trading_city_keys;
  // A trade map that is valid as it stands; the rows for map.lua replace one key of it. The values
  // are Lua source, which is why names and paths carry their own quotes inside the C++ string.
  const Keys map_keys = {{"map", "'gfx/trade_map.png'"}, {"home", "'home'"}, {"cities", "{ 'port' }"}};
  // This has to be a std::string: the rows write a literal + in, and two literals cannot be added.
  const std::string in = " in the atom [base::x].";

  // Rows with several faults fix the order of the checks, since only the first fault is reported.
  // A request is checked for empty goods, then amount_tolerance, then frequency_tolerance; a
  // prestige compares monuments before residents; a mission compares house levels before goods. A
  // report can use another name than the Lua key: trade_direction appears as directions, and
  // target_goods_atoms as target_goods_types. An empty name is refused for first_residents_event
  // but accepted for intro_event. A campaign's epilogue may be a mission's description, but a
  // mission refuses an epilogue as its description.
  const Row rows[] = {
      // Descriptions.
      {"a long description element without its marker",
       "description_mission.lua",
       with(description_keys(), {{"long_description", "{ '@first', 'second' }"}}),
       fails_load,
       {"Wrong format of property [long_description]" + in}},
      {"empty description lists",
       "description_mission.lua",
       with(description_keys(), {{"long_description", "{}"}, {"city_description", "{}"}}),
       loads,
       {}},
      {"a period of one number",
       "description_epilogue.lua",
       with(epilogue_keys(), {{"period", "{ 5 }"}}),
       fails_load,
       {"Wrong format of property [period]" + in}},
      {"a period of two zeros", "description_epilogue.lua", with(epilogue_keys(), {{"period", "{ 0, 0 }"}}), loads, {}},
      {"a missing description picture",
       "description_epilogue.lua",
       with(epilogue_keys(), {{"map", "'gfx/none.png'"}}),
       fails_load,
       {"[Z_Texture::preload] Cannot load texture [$gfx/none.png]",
        "[Game_Data::test_texture] Cannot preload texture: [$gfx/none.png]",
        "Cannot create mode flat texture [$gfx/none.png]" + in}},
      {"a missing victory picture",
       "description_mission.lua",
       with(description_keys(), {{"victory", "'gfx/none.png'"}}),
       fails_load,
       {"[Z_Texture::preload] Cannot load texture [$gfx/none.png]",
        "[Game_Data::test_texture] Cannot preload texture: [$gfx/none.png]",
        "Cannot create mode flat texture [$gfx/none.png]" + in}},
      {"a missing city name",
       "description_mission.lua",
       with(description_keys(), {{"city", std::nullopt}}),
       fails_load,
       {"Missing compulsory property [city]" + in}},

      // Events.
      {"a plain word among the buttons",
       "event.lua",
       with(event_keys(), {{"buttons", "{ '@ok', 'cancel' }"}}),
       fails_load,
       {"Wrong format of property [buttons]" + in}},
      {"an event without title or buttons",
       "event.lua",
       with(event_keys(), {{"title", std::nullopt}, {"buttons", "{}"}}),
       loads,
       {}},
      {"a title without its marker",
       "event.lua",
       with(event_keys(), {{"title", "'Hello'"}}),
       fails_load,
       {"Wrong format of property [title]" + in}},
      {"a missing event picture",
       "event.lua",
       with(event_keys(), {{"image", "'gfx/none.png'"}}),
       fails_load,
       {"[Z_Texture::preload] Cannot load texture [$gfx/none.png]",
        "[Game_Data::test_texture] Cannot preload texture: [$gfx/none.png]",
        "Cannot create mode flat texture [$gfx/none.png]" + in}},

      // Requests and demands.
      {"a request with no time",
       "request.lua",
       with(request_keys(), {{"time_limit", "0"}}),
       fails_load,
       {"Wrong range of property [time_limit]" + in}},
      {"a request scheduled at once from no population",
       "request.lua",
       with(request_keys(), {{"frequency", "0"}, {"population_threshold", "-5"}}),
       loads,
       {}},
      {"a request whose event is a city",
       "request.lua",
       with(request_keys(), {{"event", "'home'"}}),
       fails_link,
       {"Cannot link wrong type atom [event -> base::home]" + in}},
      {"a request asking for no goods",
       "request.lua",
       with(request_keys(), {{"request_goods", "{}"}}),
       fails_post_link,
       {"Array [request_goods] in the atom [base::x] cannot be empty."}},
      {"a request without amount tolerance",
       "request.lua",
       with(request_keys(), {{"amount_tolerance", "0"}}),
       fails_post_link,
       {"Wrong range of property [amount_tolerance]" + in}},
      {"a request with a negative frequency tolerance",
       "request.lua",
       with(request_keys(), {{"frequency_tolerance", "-1"}}),
       fails_post_link,
       {"Wrong range of property [frequency_tolerance]" + in}},
      {"a request broken three ways: the goods are reported first",
       "request.lua",
       with(request_keys(), {{"request_goods", "{}"}, {"amount_tolerance", "0"}, {"frequency_tolerance", "0"}}),
       fails_post_link,
       {"Array [request_goods] in the atom [base::x] cannot be empty."}},
      {"a request with both tolerances below 1",
       "request.lua",
       with(request_keys(), {{"amount_tolerance", "0"}, {"frequency_tolerance", "0"}}),
       fails_post_link,
       {"Wrong range of property [amount_tolerance]" + in}},
      {"a demand with an empty failure event",
       "demand.lua",
       with(demand_keys(), {{"event_failed", "''"}}),
       fails_link,
       {"Cannot link empty named atom [event_failed]" + in}},
      {"a demand of a service",
       "demand.lua",
       with(demand_keys(), {{"demand_goods", "'water'"}}),
       fails_link,
       {"Cannot link wrong type atom [demand_goods -> base::water]" + in}},
      {"a demand of no amount",
       "demand.lua",
       with(demand_keys(), {{"demand_amount", "0"}}),
       fails_load,
       {"Wrong range of property [demand_amount]" + in}},

      // Prestige.
      {"three categories with two weights",
       "prestige.lua",
       with(prestige_keys(), {{"monuments_atoms", "{ 'mnc.small', 'mnc.small', 'mnc.small' }"},
                              {"monuments_atoms_weights", "{ 1, 2 }"},
                              {"population_atoms_weights", "{}"}}),
       fails_post_link,
       {"Arrays [monuments_atoms] and [monuments_atoms_weights] must have the same size int the atom [base::x]."}},
      {"residents without weights",
       "prestige.lua",
       with(prestige_keys(), {{"population_atoms_weights", "{}"}}),
       fails_post_link,
       {"Arrays [population_atoms] and [population_atoms_weights] must have the same size int the atom [base::x]."}},
      {"no monuments at all",
       "prestige.lua",
       with(prestige_keys(), {{"monuments_atoms", "{}"}, {"monuments_atoms_weights", "{}"}}),
       loads,
       {}},
      {"a bar bound of 0",
       "prestige.lua",
       with(prestige_keys(), {{"ui_bound", "0"}}),
       fails_load,
       {"Wrong range of property [ui_bound]" + in}},
      {"a monument weight below zero",
       "prestige.lua",
       with(prestige_keys(), {{"monuments_atoms_weights", "{ -2.5 }"}}),
       fails_post_link,
       {"Wrong range of property [monuments_atoms_weights]" + in}},
      {"a resident weight below zero",
       "prestige.lua",
       with(prestige_keys(), {{"population_atoms_weights", "{ -0.5 }"}}),
       fails_post_link,
       {"Wrong range of property [population_atoms_weights]" + in}},
      {"a revenue weight below zero",
       "prestige.lua",
       with(prestige_keys(), {{"revenue_weight", "-0.1"}}),
       fails_post_link,
       {"Wrong range of property [revenue_weight]" + in}},
      {"a goods among the residents",
       "prestige.lua",
       with(prestige_keys(), {{"population_atoms", "{ 'wheat' }"}}),
       fails_link,
       {"Cannot link wrong type atom [population_atoms -> base::wheat]" + in}},

      // Cities and trade maps.
      {"a side written with a capital",
       "city.lua",
       with(quiet_city_keys("North"), {}),
       fails_post_link,
       {"Wrong range of property [directions]" + in}},
      {"no side",
       "city.lua",
       with(quiet_city_keys("north"), {{"trade_direction", std::nullopt}}),
       fails_load,
       {"Missing compulsory property [trade_direction]" + in}},
      {"three export goods, three limits, two prices",
       "city.lua",
       with(trading_city_keys(), {{"export_goods", "{ 'wheat', 'fish', 'wheat' }"}, {"export_limits", "{ 1, 2, 3 }"}}),
       fails_post_link,
       {"Arrays [export_goods] and [export_prices] must have the same size int the atom [base::x]."}},
      {"an opening offer without its count",
       "city.lua",
       with(trading_city_keys(), {{"open_trade_count", std::nullopt}}),
       fails_post_link,
       {"Arrays [open_trade_goods] and [open_trade_count] must have the same size int the atom [base::x]."}},
      {"no opening offer at all",
       "city.lua",
       with(trading_city_keys(), {{"open_trade_goods", std::nullopt}, {"open_trade_count", std::nullopt}}),
       loads,
       {}},
      {"a prestige threshold of 0",
       "city.lua",
       with(trading_city_keys(), {{"min_prestige", "0"}}),
       fails_load,
       {"Wrong range of property [min_prestige]" + in}},
      {"a service among the export goods",
       "city.lua",
       with(trading_city_keys(), {{"export_goods", "{ 'wheat', 'water' }"}}),
       fails_link,
       {"Cannot link wrong type atom [export_goods -> base::water]" + in}},
      {"a limit of 0",
       "city.lua",
       with(trading_city_keys(), {{"import_limits", "{ 0 }"}}),
       fails_load,
       {"Wrong range of property [import_limits]" + in}},
      {"a goods named with its set",
       "city.lua",
       with(trading_city_keys(), {{"import_goods", "{ 'base::fish' }"}}),
       loads,
       {}},
      {"a ship that is no trade ship",
       "city.lua",
       with(trading_city_keys(), {{"trade_ship", "'ev.city'"}}),
       fails_link,
       {"Cannot link wrong type atom [trade_ship -> base::ev.city]" + in}},
      {"an empty home",
       "map.lua",
       with(map_keys, {{"home", "''"}}),
       fails_link,
       {"Cannot link empty named atom [home]" + in}},
      {"no foreign city", "map.lua", with(map_keys, {{"cities", "{}"}}), loads, {}},
      {"a home that is an event",
       "map.lua",
       with(map_keys, {{"home", "'ev.city'"}}),
       fails_link,
       {"Cannot link wrong type atom [home -> base::ev.city]" + in}},
      {"a missing trade-map picture",
       "map.lua",
       with(map_keys, {{"map", "'gfx/none.png'"}}),
       fails_load,
       {"[Z_Texture::preload] Cannot load texture [$gfx/none.png]",
        "[Game_Data::test_texture] Cannot preload texture: [$gfx/none.png]",
        "Cannot create mode flat texture [$gfx/none.png]" + in}},

      // Missions and campaigns.
      {"a population objective of 0",
       "mission.lua",
       with(full_mission_keys(), {{"target_population", "0"}}),
       fails_load,
       {"Wrong range of property [target_population]" + in}},
      {"a negative money objective",
       "mission.lua",
       with(full_mission_keys(), {{"target_money", "-3"}}),
       fails_load,
       {"Wrong range of property [target_money]" + in}},
      {"two goods objectives and one count",
       "mission.lua",
       with(full_mission_keys(), {{"target_goods_atoms", "{ 'wheat', 'fish' }"}}),
       fails_post_link,
       {"Arrays [target_goods_types] and [target_goods_counts] must have the same size int the atom [base::x]."}},
      {"both objective pairs differ: the house levels are reported",
       "mission.lua",
       with(full_mission_keys(), {{"target_goods_atoms", "{ 'wheat', 'fish' }"}, {"target_level_counts", "{ 1, 2 }"}}),
       fails_post_link,
       {"Arrays [target_house_level_types] and [target_house_level_counts] must have the same size int the atom "
        "[base::x]."}},
      {"monument objectives without counts",
       "mission.lua",
       with(full_mission_keys(), {{"target_monument_counts", std::nullopt}}),
       fails_post_link,
       {"Arrays [target_monument_types] and [target_monument_counts] must have the same size int the atom "
        "[base::x]."}},
      {"an objective count of 0",
       "mission.lua",
       with(full_mission_keys(), {{"target_level_counts", "{ 0 }"}}),
       fails_load,
       {"Wrong range of property [target_level_counts]" + in}},
      {"an empty first-residents event",
       "mission.lua",
       with(full_mission_keys(), {{"first_residents_event", "''"}}),
       fails_link,
       {"Cannot link empty named atom [first_residents_event]" + in}},
      {"an empty intro event", "mission.lua", with(full_mission_keys(), {{"intro_event", "''"}}), loads, {}},
      {"an empty money event",
       "mission.lua",
       with(full_mission_keys(), {{"money_events", "{ '' }"}}),
       fails_link,
       {"Cannot link empty named atom [money_events]" + in}},
      {"an epilogue as a mission's description",
       "mission.lua",
       with(full_mission_keys(), {{"description", "'desc.end'"}}),
       fails_link,
       {"Cannot link wrong type atom [description -> base::desc.end]" + in}},
      {"a monument among the allowed buildings",
       "mission.lua",
       with(full_mission_keys(), {{"allowed_buildings", "{ 'statue', 'mn.x' }"}}),
       fails_link,
       {"Cannot link wrong type atom [allowed_buildings -> base::mn.x]" + in}},
      {"a missing prestige",
       "mission.lua",
       with(full_mission_keys(), {{"prestige", "'nope'"}}),
       fails_link,
       {"Cannot link non-existing atom [prestige -> base::nope]" + in}},
      {"base_mods that is not a list",
       "mission.lua",
       with(full_mission_keys(), {{"base_mods", "3"}}),
       fails_load,
       {"Wrong format of property [base_mods]" + in}},
      {"a mission's description as a campaign's epilogue",
       "campaign.lua",
       with(campaign_keys("{ 'm2' }"), {{"epilogue", "'desc.m2'"}}),
       loads,
       {}},
      {"a campaign without missions still links its epilogue",
       "campaign.lua",
       with(campaign_keys("{}"), {{"epilogue", "'nope'"}}),
       fails_link,
       {"Cannot link non-existing atom [epilogue -> base::nope]" + in}},
      {"a campaign listing an event",
       "campaign.lua",
       campaign_keys("{ 'm1', 'ev.first' }"),
       fails_link,
       {"Cannot link wrong type atom [missions -> base::ev.first]" + in}},
      {"a campaign title without its marker",
       "campaign.lua",
       with(campaign_keys("{}"), {{"title", "'Title'"}}),
       fails_load,
       {"Wrong format of property [title]" + in}},
  };

  for (const Row& row : rows) {
    // The rows share the lines below, so a failure needs the label to show which record it belongs
    // to.
    SCOPED_TRACE(row.label);
    // A new set for each row, because the added record has the same name each time and the fault
    // of one row must not reach the next.
    Mission_Set s;
    s.add(row.file, "x", row.keys);
    // The capture has to exist before the load, or the messages would be missed. At the end of the
    // row these objects go in reverse order, so the registry is destroyed before the game data and
    // the set it was loaded with.
    Log_Capture log;
    With_Game_Data data;
    Registry reg;
    // One call takes the set through loading, linking and the checks after linking, with one
    // answer for the whole set: a single refused record makes it false.
    const bool ok = s.load(data.data(), reg);
    // The rows that load mark where the rules end. A period of { 0, 0 } passes while { 5 } does
    // not; a frequency of 0 and a population_threshold of -5 pass while a time_limit of 0 does
    // not; a prestige without monuments passes because its two lists both have size 0.
    EXPECT_EQ(ok, row.stage == loads);
    std::vector<std::string> expected;
    // The folder is known only once the set exists, so the table holds "$" and the real path is
    // filled in here. It matters for the missing pictures, whose three lines each name the full
    // path.
    for (const auto& line : row.report) expected.push_back(expand(line, s.folder_));
    // The closing line comes after the record's own report, and the comparison below depends on
    // that order. A request with time_limit 0 expects "Wrong range of property [time_limit] in the
    // atom [base::x]." and then "Cannot load atom [base::x]."; a row that loads gets no closing
    // line.
    if (row.stage == fails_load) expected.push_back("Cannot load atom [" + x_record + "].");
    if (row.stage == fails_link) expected.push_back("Cannot link atom [" + x_record + "].");
    if (row.stage == fails_post_link) expected.push_back("Cannot post link atom [" + x_record + "].");
    // The lists must match as a whole, so an extra line from another record fails the row just as
    // a missing line does.
    EXPECT_EQ(log.errors(), expected);
    // What follows << is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.lines(1).empty()) << log.lines(1).front();
    // A record that failed its checks is still marked linked; the others are sound.
    if (row.stage == fails_post_link) {
      // The result is read through without a null check, so this also relies on the refused record
      // staying in the registry.
      EXPECT_TRUE(reg.find_atom(x_record)->linked_);
    }
    // A record that fails to load does not keep the others from being linked, so m1 is checked for
    // that stage too. Only after a failed link is nothing asserted about it.
    if (row.stage != fails_link) {
      EXPECT_TRUE(reg.find_atom("base::m1")->linked_);
    }
  }
}
