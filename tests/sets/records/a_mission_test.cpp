// Campaigns and missions with everything they name, loaded from definition files: the whole set
// links without an error line, each record holds what its keys say, the campaign lookups follow
// the mission lists, and fingerprints cover exactly the keys a saved game depends on.
#include "defs/a_mission.h"

#include <gtest/gtest.h>

#include <array>

#include "defs/a_build_all.h"
#include "defs/a_campaign.h"
#include "defs/a_city.h"
#include "defs/a_demand.h"
#include "defs/a_description.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_house_level.h"
#include "defs/a_map.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_template.h"
#include "defs/a_prestige.h"
#include "defs/a_request.h"
#include "defs/a_resident.h"
#include "defs/a_ship_all.h"
#include "records_test_support.h"
#include "mission_set_fixture.h"

using namespace defs_test;
using mission_set::Mission_Set;

namespace {

// A loaded set with its content singleton and registry.
struct Loaded {
  // The registry is declared after the log and the content singleton, so it is destroyed before
  // them.
  Log_Capture log;
  With_Game_Data data;
  Registry reg;
  bool ok = false;
  // The set is taken by value, so loading works on a copy and a caller can load the same
  // Mission_Set again. The result is kept in ok because a constructor cannot return it; tests
  // check it before they use any record.
  explicit Loaded(Mission_Set set) { ok = set.load(data.data(), reg); }
  template <class T>
  T* get(const std::string& short_name) {
    return atom_cast<T>(reg.find_atom("base::" + short_name));
  }
};

// The CRC-32 of the standard (reflected 0xEDB88320), computed bit by bit.
class Crc {
 public:
  // Calls add up: no length or separator goes in, so two strings in a row count the same as their
  // concatenation. The expected values below depend on this when they list names one after
  // another.
  Crc& bytes(const std::string& s) {
    for (unsigned char c : s) {
      crc_ ^= c;
      // The mask in the bracket is all ones when the lowest bit is set and zero otherwise, so the
      // polynomial is applied only for a 1 shifted out.
      for (int i = 0; i < 8; ++i) crc_ = (crc_ >> 1) ^ (0xEDB88320u & (0u - (crc_ & 1u)));
    }
    return *this;
  }
  // Four bytes, low byte first: 500 adds F4 01 00 00. The cast to unsigned gives a negative number
  // its two's complement bytes, so -1 adds four times FF.
  Crc& int32(int32_t v) {
    std::string le(4, '\0');
    for (int i = 0; i < 4; ++i) le[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return bytes(le);
  }
  // The final inversion is applied to the returned value alone; crc_ keeps its running state.
  uint32_t value() const { return ~crc_; }

 private:
  uint32_t crc_ = 0xFFFFFFFFu;
};

// Name and type: where every fingerprint starts.
Crc identity(const std::string& name, int32_t type) { return Crc().bytes(name).int32(type); }

}  // namespace

TEST(Mission_Set, links_without_an_error_line_and_holds_what_its_keys_say) {
  // The braces matter: with round brackets this line would declare a function instead of an
  // object.
  Loaded set{Mission_Set()};
  ASSERT_TRUE(set.ok) << (set.log.errors().empty() ? "" : set.log.errors().front());
  EXPECT_TRUE(set.log.errors().empty());
  // The streamed front() is evaluated only when the expectation fails, and then there is a line to
  // show.
  EXPECT_TRUE(set.log.lines(1).empty()) << set.log.lines(1).front();

  // Picture keys are stored as full paths, so the expected values below put the content set's
  // folder in front of them. Text keys are compared without it.
  const std::string folder = set.data.data().mode_path("base");
  auto* m1 = set.get<A_Mission>("m1");
  auto* campaign = set.get<A_Campaign>("campaign");
  ASSERT_TRUE(m1 && campaign);

  // The description and the epilogue.
  auto* description = m1->description_;
  // References are compared as pointers: the member must be the very object the registry holds
  // under that name, not an equal copy.
  ASSERT_EQ(description, set.get<A_Description_Mission>("desc.m1"));
  EXPECT_EQ(description->title_, "desc.title");
  EXPECT_EQ(description->period_, Z_Point(-3000, -2950));
  EXPECT_TRUE(description->period_in_title_);
  EXPECT_EQ(description->map_, folder + "gfx/description.png");
  EXPECT_EQ(description->short_description_, "desc.short");
  EXPECT_EQ(description->long_description_, (std::vector<std::string>{"desc.long.1", "desc.long.2"}));
  EXPECT_EQ(description->city_, "desc.city");
  EXPECT_EQ(description->city_description_, (std::vector<std::string>{"desc.city.1"}));
  EXPECT_EQ(description->victory_, folder + "gfx/victory.png");

  EXPECT_EQ(campaign->title_, "campaign.title");
  EXPECT_EQ(campaign->description_, "campaign.text");
  EXPECT_EQ(campaign->title_map_, folder + "gfx/campaign.png");
  // The order of the list is kept, and next_mission() relies on it.
  EXPECT_EQ(campaign->missions_, (std::vector<A_Mission*>{m1, set.get<A_Mission>("m2")}));
  EXPECT_EQ(campaign->epilogue_, set.get<A_Description_Epilogue>("desc.end"));

  // Events and the money event's number.
  auto* money = set.get<A_Event>("ev.money");
  EXPECT_EQ(money->image_, folder + "gfx/event.png");
  EXPECT_EQ(money->title_, "event.title");
  EXPECT_EQ(money->text_, "event.text");
  EXPECT_EQ(money->buttons_, (std::vector<std::string>{"event.ok"}));
  EXPECT_EQ(money->params_, (std::vector<int32_t>{500}));

  // Every reference of the mission, in its member.
  EXPECT_EQ(m1->first_residents_event_, set.get<A_Event>("ev.first"));
  EXPECT_EQ(m1->leaving_residents_event_, set.get<A_Event>("ev.leaving"));
  EXPECT_EQ(m1->returning_residents_event_, set.get<A_Event>("ev.returning"));
  EXPECT_EQ(m1->no_path_residents_event_, set.get<A_Event>("ev.no_path"));
  EXPECT_EQ(m1->intro_event_, set.get<A_Event>("ev.intro"));
  EXPECT_EQ(m1->money_events_, (std::vector<A_Event*>{money}));
  EXPECT_EQ(m1->map_, set.get<A_Map>("trade"));
  EXPECT_EQ(m1->prestige_, set.get<A_Prestige>("prestige"));
  EXPECT_EQ(m1->requests_, (std::vector<A_Request*>{set.get<A_Request>("request")}));
  EXPECT_EQ(m1->demands_, (std::vector<A_Demand*>{set.get<A_Demand>("demand")}));
  EXPECT_EQ(m1->base_mods_, (std::vector<std::string>{"base"}));
  EXPECT_TRUE(m1->map_mod_override_.empty());
  EXPECT_EQ(m1->allowed_buildings_, (std::vector<A_Build_All*>{set.get<A_Build_All>("statue")}));
  EXPECT_EQ(m1->allowed_monuments_, (std::vector<A_Mn*>{set.get<A_Mn>("mn.x")}));
  EXPECT_EQ(m1->allowed_templates_, (std::vector<A_Mn_Template*>{set.get<A_Mn_Template>("mnt.x")}));
  EXPECT_EQ(m1->target_population_, 500);
  // A target of -1 means that none is set, the same value the plain mission m2 shows for its
  // population below.
  EXPECT_EQ(m1->target_money_, -1);
  EXPECT_EQ(m1->target_prestige_, -1);
  // Targets are kept as two lists that belong together by index: entry 0 of the atoms goes with
  // entry 0 of the counts, here 10 for 'hut', 200 for 'wheat' and 1 for 'mnc.small'.
  EXPECT_EQ(m1->target_level_atoms_, (std::vector<A_House_Level*>{set.get<A_House_Level>("hut")}));
  EXPECT_EQ(m1->target_level_counts_, (std::vector<int32_t>{10}));
  EXPECT_EQ(m1->target_goods_atoms_, (std::vector<A_Goods*>{set.get<A_Goods>("wheat")}));
  EXPECT_EQ(m1->target_goods_counts_, (std::vector<int32_t>{200}));
  EXPECT_EQ(m1->target_monument_atoms_, (std::vector<A_Mn_Category*>{set.get<A_Mn_Category>("mnc.small")}));
  EXPECT_EQ(m1->target_monument_counts_, (std::vector<int32_t>{1}));
  // Besides the typed member, a linked atom is also entered in links_; the money event stands for
  // the rest here.
  EXPECT_TRUE(m1->links_.count(money));

  // A mission without the optional keys keeps its defaults.
  auto* m2 = set.get<A_Mission>("m2");
  EXPECT_EQ(m2->intro_event_, nullptr);
  EXPECT_TRUE(m2->money_events_.empty());
  EXPECT_EQ(m2->target_population_, -1);
  EXPECT_TRUE(m2->target_goods_atoms_.empty());

  // The trade map and its cities.
  auto* map = m1->map_;
  EXPECT_EQ(map->map_, folder + "gfx/trade_map.png");
  EXPECT_EQ(map->home_, set.get<A_City>("home"));
  auto* port = set.get<A_City>("port");
  auto* town = set.get<A_City>("town");
  // The home city has a member of its own and is not repeated among the cities.
  EXPECT_EQ(map->cities_, (std::vector<A_City*>{port, town}));
  EXPECT_EQ(port->name_key_, "city.port");
  EXPECT_EQ(port->position_, Z_Point(300, 80));
  EXPECT_EQ(port->label_position_, Z_Point(300, 100));
  EXPECT_EQ(port->label_alignment_, Z_Point(-1, 0));
  EXPECT_EQ(port->control_point_, Z_Point(200, 40));
  EXPECT_EQ(port->home_bezier_offset_, Z_Point(4, -2));
  EXPECT_EQ(port->this_bezier_offset_, Z_Point(-4, 2));
  auto* wheat = set.get<A_Goods>("wheat");
  auto* fish = set.get<A_Goods>("fish");
  // Goods, limits and prices are matched by index, with exports and imports apart: wheat is
  // exported with limit 100 at price 10, fish with 50 at 12, while the import side has fish with
  // 20 at 15.
  EXPECT_EQ(port->export_goods_, (std::vector<A_Goods*>{wheat, fish}));
  EXPECT_EQ(port->import_goods_, (std::vector<A_Goods*>{fish}));
  EXPECT_EQ(port->export_limits_, (std::vector<int32_t>{100, 50}));
  EXPECT_EQ(port->import_limits_, (std::vector<int32_t>{20}));
  EXPECT_EQ(port->export_prices_, (std::vector<int32_t>{10, 12}));
  EXPECT_EQ(port->import_prices_, (std::vector<int32_t>{15}));
  EXPECT_EQ(port->open_trade_goods_, (std::vector<A_Goods*>{wheat}));
  EXPECT_EQ(port->open_trade_count_, (std::vector<int32_t>{30}));
  EXPECT_EQ(port->min_prestige_, 100);
  EXPECT_EQ(port->max_prestige_, 400);
  EXPECT_EQ(port->prestige_reached_event_, set.get<A_Event>("ev.city"));
  EXPECT_EQ(port->trade_ship_, set.get<A_Ship_Trade>("ship"));
  // The definition file gives the side as a word, such as 'west', and the record keeps a number.
  // The three cities cover the three values 0, 1 and 2.
  EXPECT_EQ(port->trade_direction_, 1);
  EXPECT_EQ(map->home_->trade_direction_, 0);
  EXPECT_EQ(town->trade_direction_, 2);
  // A city without the optional keys: -1 for the prestige bounds and null for the event and the
  // ship.
  EXPECT_EQ(town->min_prestige_, -1);
  EXPECT_EQ(town->max_prestige_, -1);
  EXPECT_EQ(town->prestige_reached_event_, nullptr);
  EXPECT_EQ(town->trade_ship_, nullptr);

  // Requests, demands and prestige.
  auto* request = set.get<A_Request>("request");
  EXPECT_EQ(request->request_goods_, (std::vector<A_Goods*>{wheat, fish}));
  EXPECT_EQ(request->amount_, 50);
  EXPECT_EQ(request->amount_tolerance_, 10);
  EXPECT_EQ(request->population_threshold_, 200);
  EXPECT_EQ(request->time_limit_, 2);
  EXPECT_EQ(request->frequency_, 3);
  EXPECT_EQ(request->frequency_tolerance_, 1);
  EXPECT_EQ(request->event_, set.get<A_Event>("ev.request"));
  EXPECT_EQ(request->event_failed_, set.get<A_Event>("ev.request.failed"));
  auto* demand = set.get<A_Demand>("demand");
  EXPECT_EQ(demand->demand_goods_, fish);
  EXPECT_EQ(demand->demand_amount_, 40);
  EXPECT_EQ(demand->delay_, 2);
  EXPECT_EQ(demand->duration_, 1);
  EXPECT_EQ(demand->event_, set.get<A_Event>("ev.demand"));
  EXPECT_EQ(demand->event_failed_, set.get<A_Event>("ev.demand.failed"));
  auto* prestige = m1->prestige_;
  EXPECT_EQ(prestige->monument_categories_, (std::vector<A_Mn_Category*>{set.get<A_Mn_Category>("mnc.small")}));
  EXPECT_EQ(prestige->monuments_atoms_weights_, (std::vector<float>{2.5f}));
  EXPECT_EQ(prestige->residents_, (std::vector<A_Resident*>{set.get<A_Resident>("people")}));
  EXPECT_EQ(prestige->population_atoms_weights_, (std::vector<float>{0.5f}));
  // 0.1 has no exact binary form, so it is compared with a tolerance; the weights 2.5 and 0.5
  // above are exact and can be compared as they are.
  EXPECT_FLOAT_EQ(prestige->revenue_weight_, 0.1f);
  EXPECT_EQ(prestige->ui_bound_, 1000);
}

TEST(Mission_Set, campaign_and_next_mission_follow_the_mission_lists) {
  Mission_Set s;
  for (const char* name : {"m3", "m4"}) s.add("mission.lua", name, mission_set::plain_mission_keys("desc.m2"));
  // The second campaign repeats m3 and also lists m2, which the first campaign already has, so
  // both kinds of duplicate are covered by one list.
  s.add("campaign.lua", "later", mission_set::campaign_keys("{ 'm3', 'm2', 'm3', 'm4' }"));
  Loaded set{s};
  ASSERT_TRUE(set.ok) << (set.log.errors().empty() ? "" : set.log.errors().front());
  auto* first = set.get<A_Campaign>("campaign");
  auto* later = set.get<A_Campaign>("later");
  struct Row {
    const char* label;
    const char* mission;
    A_Campaign* campaign;
    const char* next;
  };
  // Going by the second list, m2 would be followed by m3, but it belongs to the first campaign and
  // is last there, so its next mission is null. For m3 the place at index 0 counts, and m2 at
  // index 1 follows; counting the later place would give m4.
  const Row rows[] = {
      {"first of its campaign", "m1", first, "m2"},
      {"listed by two campaigns: the first loaded holds it, and it is last there", "m2", first, nullptr},
      {"listed twice: the entry after its first place", "m3", later, "m2"},
      {"last of its campaign", "m4", later, nullptr},
      {"a scenario", "scenario", nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    auto* mission = set.get<A_Mission>(row.mission);
    EXPECT_EQ(mission->campaign(), row.campaign);
    // A null name in the row stands for "no next mission", so null itself is expected and no
    // lookup is made.
    EXPECT_EQ(mission->next_mission(), row.next ? set.get<A_Mission>(row.next) : nullptr);
  }
}

TEST(Mission_Set, fingerprints_cover_what_saved_games_depend_on) {
  // The fingerprint of one record of a set loaded on its own.
  auto hash = [](const Mission_Set& s, const std::string& name) -> uint32_t {
    // Each call loads a whole set into new objects, so two fingerprints never come from the same
    // registry and the set passed in is left as it was.
    Loaded set{s};
    EXPECT_TRUE(set.ok) << (set.log.errors().empty() ? "" : set.log.errors().front());
    Z_Atom* atom = set.reg.find_atom("base::" + name);
    EXPECT_NE(atom, nullptr) << name;
    // The lambda returns a value, so the ASSERT macros, which return nothing, cannot be used here.
    // A missing record is reported above and gives 0 instead of a null access.
    return atom ? atom->atom_hash() : 0u;
  };
  const Mission_Set base;

  // Computed from the bytes: name, type, then the fingerprinted values.
  EXPECT_EQ(hash(base, "desc.m1"), 0xE345039Cu);
  // The literal is checked against the loaded record and against the helper, so a mistake made
  // alike in both would still be caught.
  EXPECT_EQ(identity("base::desc.m1", AT_description_mission).value(), 0xE345039Cu);
  EXPECT_EQ(hash(base, "ev.first"), identity("base::ev.first", AT_event).value());
  // The params are the only addition to name and type. The event ev.first above matches on name
  // and type alone.
  EXPECT_EQ(hash(base, "ev.money"), identity("base::ev.money", AT_event).int32(500).value());
  EXPECT_EQ(hash(base, "demand"), identity("base::demand", AT_demand).value());
  EXPECT_EQ(hash(base, "prestige"), identity("base::prestige", AT_prestige).value());
  // After name and type come the export goods, the import goods, the export limits and the import
  // limits, in that order. Goods go in by full name, so fish appears twice, once from each side.
  // Prices are left out.
  EXPECT_EQ(hash(base, "port"), identity("base::port", AT_city)
                                    .bytes("base::wheat")
                                    .bytes("base::fish")
                                    .bytes("base::fish")
                                    .int32(100)
                                    .int32(50)
                                    .int32(20)
                                    .value());
  // The missions go in by full name in list order, followed by the epilogue.
  EXPECT_EQ(
      hash(base, "campaign"),
      identity("base::campaign", AT_campaign).bytes("base::m1").bytes("base::m2").bytes("base::desc.end").value());
  EXPECT_EQ(hash(base, "trade"),
            identity("base::trade", AT_map).bytes("base::home").bytes("base::port").bytes("base::town").value());
  Crc request = identity("base::request", AT_request).bytes("base::wheat").bytes("base::fish");
  // In order: amount, its tolerance, population threshold, time limit, frequency and its
  // tolerance. int32() changes the object in place, so the chain on the next line goes on from
  // here.
  for (int32_t v : {50, 10, 200, 2, 3, 1}) request.int32(v);
  EXPECT_EQ(hash(base, "request"), request.bytes("base::ev.request").bytes("base::ev.request.failed").value());

  // Changed keys: the record's fingerprint stays or moves as the keys' role says.
  struct Row {
    const char* label;
    const char* record;
    // The keys to replace, each with its new Lua source, so a text value needs its own quotes
    // inside the string. std::nullopt gives a key no value.
    std::vector<std::pair<std::string, std::optional<std::string>>> keys;
    bool changes;
  };
  // Each changed set must still load and link, because hash() expects that. The new values
  // therefore name pictures, goods and events that the set already has, such as 'gfx/victory.png'
  // or 'ev.first'. Swapping two entries of a list counts as a change where the list is
  // fingerprinted, since the checksum depends on byte order.
  const Row rows[] = {
      {"every key of a description",
       "desc.m1",
       {{"title", "'@other'"},
        {"period", "{ 0, 0 }"},
        {"period_in_title", "false"},
        {"map", "'gfx/victory.png'"},
        {"short_description", "'@x'"},
        {"long_description", "{}"},
        {"city", "'@y'"},
        {"city_description", "{}"},
        {"victory", "'gfx/event.png'"}},
       false},
      {"an event's title", "ev.money", {{"title", std::nullopt}}, false},
      {"an event's text, picture and buttons",
       "ev.money",
       {{"text", "'@t'"}, {"image", "'gfx/victory.png'"}, {"buttons", "{}"}},
       false},
      {"an event's params", "ev.money", {{"params", "{ 501 }"}}, true},
      {"a city's price", "port", {{"export_prices", "{ 11, 12 }"}}, false},
      {"a city's position and route", "port", {{"position", "{ 1, 1 }"}, {"control_point", "{ 0, 0 }"}}, false},
      {"a city's offers, prestige, event, side and ship",
       "port",
       {{"open_trade_goods", std::nullopt},
        {"open_trade_count", std::nullopt},
        {"min_prestige", std::nullopt},
        {"prestige_reached_event", std::nullopt},
        {"trade_direction", "'west'"},
        {"trade_ship", std::nullopt}},
       false},
      {"a city's limit", "port", {{"export_limits", "{ 100, 51 }"}}, true},
      {"the order of a city's export goods", "port", {{"export_goods", "{ 'fish', 'wheat' }"}}, true},
      {"a campaign's texts and picture",
       "campaign",
       {{"title", "'@t'"}, {"description", "'@d'"}, {"title_map", "'gfx/event.png'"}},
       false},
      {"the order of a campaign's missions", "campaign", {{"missions", "{ 'm2', 'm1' }"}}, true},
      {"every key of a demand",
       "demand",
       {{"demand_goods", "'wheat'"},
        {"demand_amount", "1"},
        {"delay", "9"},
        {"duration", "9"},
        {"event", "'ev.first'"},
        {"event_failed", "'ev.first'"}},
       false},
      {"a request's number", "request", {{"population_threshold", "201"}}, true},
      {"a prestige weight", "prestige", {{"revenue_weight", "7"}, {"ui_bound", "5"}}, false},
      {"a mission's objective", "m1", {{"target_population", "501"}}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Built anew for each row, so the changes of one row do not carry over into the next.
    Mission_Set changed;
    changed.change(row.record, row.keys);
    // The comparison works both ways: a key that should count must move the fingerprint, and one
    // that should not must leave it equal. A wrong entry in either direction fails.
    EXPECT_EQ(hash(changed, row.record) != hash(base, row.record), row.changes);
  }
}
