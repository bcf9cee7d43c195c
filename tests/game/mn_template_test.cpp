// Construction plans on the map: a design read from its plan files and built step by step, the
// reader's refusals, the plan's progress through saves and turns, completion with its
// achievements and the export that writes a design's four files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>

#include "buildings/mn_warehouse.h"
#include "data/z_stream_memory.h"
#include "defs/a_goods_all.h"
#include "defs/a_spread.h"
#include "game/map_hooks.h"
#include "monuments_map_fixture.h"
#include "platform/platform_manager.h"

namespace {
// The platform's achievements in the order they were asked for.
class Listing_Platform : public Platform_Manager {
 public:
  bool storage_supported() override { return false; }
  bool workshop_supported() override { return false; }
  void set_stat(const std::string&, int) override {}
  int get_stat(const std::string&) override { return 0; }
  // Keys and indices are stored side by side and repeats are kept, so a test can see when the game
  // asks twice for the same achievement.
  void unlock_achievement(const std::string& key, int index) override {
    keys_asked_.push_back(key);
    indices_.push_back(index);
  }
  // Nothing counts as unlocked, so the answer of the platform gives the game no reason to skip a
  // request.
  bool is_achievement_unlocked(const std::string&) override { return false; }
  std::vector<std::string> keys_asked_;
  std::vector<int> indices_;
};

// It counts the lines that contain the text, so a test can ask for exactly one warning without
// fixing the rest of its wording.
int count_lines(const std::vector<std::string>& lines, const std::string& part) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

// The base fixture gets a priced detail, a site store and a recording platform, so that a plan can
// pay for its steps. The helpers have an order: a test writes its plan file first, because
// planned() reads it.
class Mn_Template_Map : public Monuments_Map {
 protected:
  void SetUp() override {
    Monuments_Map::SetUp();
    // One goods kind for the detail's price; the map is made again so that its tables know it.
    stone_ = add<A_Goods>("base::goods.stone");
    // The id is the list's size before the push, which makes it the index of the goods in
    // all_goods_.
    stone_->goods_id_ = static_cast<int32_t>(game_data_->all_goods_.size());
    game_data_->all_goods_.push_back(stone_);
    decor_ = add<A_Mn_Group>("base::mng.decor");
    // Goods and amounts are parallel lists: entry 0 of both says that one detail of this group
    // costs 4 stone.
    decor_->part_price_goods_ = {stone_};
    decor_->part_price_amount_ = {4};
    flag_->group_detail_ = decor_;
    store_kind_ = kind<A_Build_Mn_Warehouse>("base::site.store", {1, 1});
    std::vector<Z_Atom*> atoms = active_kit();
    atoms.push_back(stone_);
    atoms.push_back(decor_);
    atoms.push_back(store_kind_);
    activate(atoms);
    // The list is indexed by goods and has a single entry, which is enough because stone is the
    // only kind.
    store_kind_->capacity_by_goods_ = {400};
    end_map();
    new_map({20, 40});
    platform_.init();
    // The hook is a global pointer to a member of this fixture, so TearDown has to clear it before
    // the fixture is destroyed.
    map_hooks.platform_manager = &platform_;
  }
  void TearDown() override {
    map_hooks.platform_manager = nullptr;
    game_data_->all_goods_.clear();
    Monuments_Map::TearDown();
  }
  // One floor at a corner of the design's middle tile, and a flag on the first part it made.
  void floor_and_flag(Monument& m) {
    m.place_floor_tool(floor_, tile_grid_corner(m.area_[6], 0), 0);
    // Only the first stack with a part in it gets the flag. The break keeps the design at exactly
    // one detail.
    for (Monument::Part_Stack& stack : m.parts_)
      if (!stack.empty()) {
        stack.back().first.set_detail(0, flag_, 0);
        break;
      }
  }
  // A monument at the usual place that takes over a plan read for its rotation; its site store
  // holds stone enough for every step.
  Monument* planned(int32_t rotation = 0) {
    Monument* m = map_->create_monument(mn_, at_ij(0, 0), rotation, -1);
    // The monument's current piece list is pointed at its own pieces before the plan starts to
    // build.
    m->cur_pieces_ = &m->pieces_;
    auto* store = static_cast<Mn_Warehouse*>(map_->build(store_kind_, at_ij(2, 2), 0, -1));
    // ASSERT cannot be used in a function that returns a value, so the null case is reported here
    // and guarded by the condition that follows.
    EXPECT_NE(store, nullptr);
    if (store) {
      m->set_warehouse(store);
      store->storage_ = {400};
    }
    m->tmpl_ = make_mn_template();
    // The plan for this rotation is read from its file here, so a test that has not called
    // write_plan first fails at this line.
    EXPECT_TRUE(m->tmpl_->init(plan_, rotation));
    // The plan was read without knowing where this monument stands, and it takes the place over
    // before its first step.
    m->tmpl_->set_position(m->pos_);
    return m;
  }
  // Details hang on parts and parts lie in stacks, one stack per tile, so the sum goes through
  // both levels.
  static size_t details(const Monument& m) {
    size_t n = 0;
    for (const auto& stack : m.parts_)
      for (const auto& e : stack) n += e.first.details_.size();
    return n;
  }

  A_Goods* stone_ = nullptr;
  A_Mn_Group* decor_ = nullptr;
  A_Build_Mn_Warehouse* store_kind_ = nullptr;
  Listing_Platform platform_;
};

// The expected run is one long step of 150 ticks for the floor and one short step of 15 for the
// flag. Ticks 1 to 150 are the first, 151 to 165 the second, and the last of them ends the plan.
TEST_F(Mn_Template_Map, one_floor_and_one_detail_take_a_long_and_a_short_step_then_the_game_finishes_it) {
  write_plan([this](Monument& d) { floor_and_flag(d); });
  Monument* m = planned();
  ASSERT_EQ(m->tmpl_->floors_.size(), 1u);
  ASSERT_EQ(m->tmpl_->parts_.size(), 1u);
  // The total counts elements, here one floor and one detail, and not the parts the floor is made
  // of.
  EXPECT_EQ(m->tmpl_->total_, 2);
  EXPECT_EQ(m->tmpl_->price(stone_->id()), 4) << "the flag's group price";
  // The result is true while the plan goes on and false at the tick that ends it.
  auto tick = [&] { return m->tmpl_->update(m); };
  // Tick 1 pays and lays the floor; its parts rise, also on a map whose tick counter is still at 0
  // (a build start of 0 would mean a part under dust that does not rise).
  ASSERT_EQ(map_->game_.running_frame_counter_, 0);
  EXPECT_TRUE(tick());
  // An element leaves its list when its step begins, not when the step is over.
  EXPECT_TRUE(m->tmpl_->floors_.empty());
  EXPECT_EQ(m->tmpl_->period_, 150);
  EXPECT_EQ(details(*m), 0u);
  int32_t rising = 0;
  for (const auto& stack : m->parts_)
    for (const auto& e : stack) rising += e.first.build_start_ > 0;
  EXPECT_GT(rising, 0);
  // The detail's price is asked for the next step.
  ASSERT_EQ(m->tool_price_.size(), 1u);
  EXPECT_EQ(m->tool_price_[0].second, 4);
  // Tick 1 started the timer, and the 149 ticks here complete the 150 of the floor's step, after
  // which the timer is back at 0 and the next element may start.
  for (int t = 2; t <= 150; ++t) ASSERT_TRUE(tick()) << t;
  EXPECT_EQ(m->tmpl_->timer_, 0);
  // The value -1 marks a part that has finished rising.
  for (const auto& stack : m->parts_)
    for (const auto& e : stack) EXPECT_EQ(e.first.build_start_, -1);
  // Tick 151 pays the flag and sets it under dust.
  EXPECT_TRUE(tick());
  EXPECT_EQ(details(*m), 1u);
  EXPECT_EQ(m->tmpl_->period_, 15);
  // The price covers what is still to be built, so it falls to 0 as soon as the last detail is
  // paid.
  EXPECT_EQ(m->tmpl_->price(stone_->id()), 0);
  // These 13 ticks and tick 151 make 14 of the step's 15. The last one is left to the game's own
  // update, because finishing the monument is the game's work and not the plan's.
  for (int t = 152; t <= 164; ++t) ASSERT_TRUE(tick()) << t;
  // Tick 165 ends the plan through the game, which drops it and finishes the monument.
  map_->game_.update_monuments();
  EXPECT_EQ(m->tmpl_, nullptr);
  EXPECT_TRUE(m->finished_);
  EXPECT_EQ(platform_.keys_asked_, std::vector<std::string>{"architect"});
}

// With no elements there is no step to wait for, so the first update already reports the end and
// the game finishes the monument.
TEST_F(Mn_Template_Map, an_empty_design_finishes_at_its_first_tick) {
  write_plan();
  Monument* m = planned();
  EXPECT_EQ(m->tmpl_->total_, 0);
  map_->game_.update_monuments();
  EXPECT_EQ(m->tmpl_, nullptr);
  EXPECT_TRUE(m->finished_);
}

TEST_F(Mn_Template_Map, a_level_builds_floors_then_pieces_then_details_and_rotation_2_walks_backwards) {
  write_plan([this](Monument& d) { build_design(d); });
  // Rotations 0 and 2 share the same footprint and differ only in the direction in which the tiles
  // are walked.
  for (int32_t rotation : {0, 2}) {
    std::unique_ptr<Mn_Template> plan = make_mn_template();
    ASSERT_TRUE(plan->init(plan_, rotation));
    ASSERT_EQ(plan->floors_.size(), 2u);
    ASSERT_EQ(plan->pieces_.size(), 1u);
    ASSERT_EQ(plan->parts_.size(), 3u);
    const int32_t w = plan->size_.x, h = plan->size_.y;
    // Details of one level follow the tiles' build order: forwards at rotation 0, backwards at 2.
    for (size_t k = 1; k < plan->parts_.size(); ++k) {
      if (rotation == 0) EXPECT_LT(plan->parts_[k - 1].local_idx_, plan->parts_[k].local_idx_);
      if (rotation == 2) EXPECT_GT(plan->parts_[k - 1].local_idx_, plan->parts_[k].local_idx_);
      // At rotation 2 the global index mirrors the local one. On 5 x 4 tiles local index 12
      // becomes 20 - 1 - 12 = 7, so global indices rise along the list at both rotations.
      EXPECT_EQ(plan->parts_[k].global_idx_,
                rotation == 0 ? plan->parts_[k].local_idx_ : w * h - 1 - plan->parts_[k].local_idx_);
    }
  }
  Monument* m = planned();
  std::vector<std::string> order;
  for (int step = 0; step < 6; ++step) {
    const size_t f = m->tmpl_->floors_.size(), p = m->tmpl_->pieces_.size();
    m->tmpl_->update(m);
    // Each update starts one element and takes it out of its list, so the list that became shorter
    // tells the kind. If neither floors nor pieces shrank, it was a detail.
    order.push_back(m->tmpl_->floors_.size() < f ? "floor" : m->tmpl_->pieces_.size() < p ? "piece" : "detail");
    // Setting the timer to 0 skips the wait, and the next update starts the next element at once.
    m->tmpl_->timer_ = 0;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"floor", "floor", "piece", "detail", "detail", "detail"}));
  EXPECT_EQ(details(*m), 3u);
}

TEST_F(Mn_Template_Map, an_element_that_cannot_go_up_is_dropped_with_a_warning_and_not_paid) {
  write_plan([this](Monument& d) { floor_and_flag(d); });
  Monument* m = planned();
  // These 150 ticks are the whole step of the floor, so the flag is the next element due.
  for (int t = 1; t <= 150; ++t) ASSERT_TRUE(m->tmpl_->update(m));
  // The floor taken away by hand leaves the flag nothing to stand on.
  ASSERT_TRUE(m->remove_tool(tile_grid_corner(m->area_[6], 0), m->area_[6], 0));
  // The flag's support must really be gone, or the update below would simply place it.
  ASSERT_EQ(m->parts_count_, 0);
  lines();
  // The dropped flag was the last element, so the plan ends in the same update that gives the
  // warning.
  EXPECT_FALSE(m->tmpl_->update(m));
  const auto log = lines();
  EXPECT_EQ(count_lines(log, "[Mn_Template::update] Detail [base::mnd.flag]"), 1) << ::testing::PrintToString(log);
  EXPECT_EQ(m->tmpl_->price(stone_->id()), 4) << "nothing paid for it";
  EXPECT_TRUE(m->tool_price_.empty());
}

// ---- Reading ----

// A plan file written field by field, so that each corruption is one edit of a sound file.
struct Plan_Writer {
  struct Detail {
    int32_t slot;
    std::string name;
    int32_t rotation;
  };
  struct Part {
    int32_t tile;
    std::string name;
    int32_t piece;
    int32_t top;
    std::vector<Detail> details;
  };
  struct Piece {
    int32_t id;
    std::string name;
    Z_Point pos;
    int32_t rotation;
  };
  std::string monument = "base::mn.obelisk";
  Z_Point pos;
  int32_t rotation = 0;
  Z_Point size{5, 4};
  std::map<int32_t, std::vector<std::pair<std::string, int32_t>>> floors;
  std::vector<Piece> pieces;
  std::vector<Part> parts;
  // The fields go out in the order the reader takes them: the header, the floors corner by corner,
  // the pieces, then the parts tile by tile. Nothing in the stream marks a field, so a change of
  // order here would shift everything after it.
  std::string bytes() const {
    Z_Stream_Memory s;
    s.open_write();
    s.write_string(monument);
    s.write_int(pos.x);
    s.write_int(pos.y);
    s.write_int(rotation);
    // Floors belong to corners, of which a 5 x 4 footprint has 6 x 5 = 30. Each corner writes its
    // count, even when it is 0, because the position in the file is the only thing that names the
    // corner.
    for (int32_t n = 0; n < (size.x + 1) * (size.y + 1); ++n) {
      const auto it = floors.find(n);
      s.write_int(it == floors.end() ? 0 : static_cast<int>(it->second.size()));
      if (it != floors.end())
        for (const auto& [name, top] : it->second) {
          s.write_string(name);
          s.write_int(top);
        }
    }
    s.write_int(static_cast<int>(pieces.size()));
    for (const Piece& p : pieces) {
      s.write_int(p.id);
      s.write_string(p.name);
      s.write_int(p.pos.x);
      s.write_int(p.pos.y);
      s.write_int(p.rotation);
    }
    // Parts are filed by tile, so the flat list is gathered again for each of the 20 tiles. Parts
    // on one tile keep their order from the list, and a part with a tile number outside the
    // footprint would be left out.
    for (int32_t k = 0; k < size.x * size.y; ++k) {
      std::vector<const Part*> here;
      for (const Part& p : parts)
        if (p.tile == k) here.push_back(&p);
      s.write_int(static_cast<int>(here.size()));
      for (const Part* p : here) {
        s.write_string(p->name);
        s.write_int(p->piece);
        s.write_int(p->top);
        s.write_int(0);
        s.write_int(1);
        s.write_int(static_cast<int>(p->details.size()));
        for (const Detail& d : p->details) {
          s.write_int(d.slot);
          s.write_string(d.name);
          s.write_int(d.rotation);
        }
      }
    }
    s.close();
    return s.bytes();
  }
};

TEST_F(Mn_Template_Map, a_bad_plan_file_is_refused_with_one_line_naming_it_and_never_a_failed_check) {
  const Z_Point front = at_ij(0, 0);
  // The big piece at the front tile covers plan tiles 12-14 and 17-19 of the 5 x 4 footprint.
  Plan_Writer sound;
  // The design's front is the tile its piece stands on, which lets the rows below move one without
  // the other.
  sound.pos = front;
  // The top of 18 is the lowest this floor can have: a row below lowers it to 17 and expects a
  // refusal.
  sound.floors[0] = {{"base::mn.floor.stone", 18}};
  sound.pieces = {{1, "base::mnp.big", front, 0}};
  for (int32_t k : {12, 13, 14, 17, 18, 19})
    sound.parts.push_back(
        {k, "base::mnpp.big0", 1, 10,
         k == 19 ? std::vector<Plan_Writer::Detail>{{0, "base::mnd.flag", 1}} : std::vector<Plan_Writer::Detail>{}});
  {
    // The unedited file has to be accepted first. Otherwise a row could be refused for a fault
    // that all of them share.
    Mn_Template plan;
    plan.atom_ = plan_;
    Z_Stream_Memory s;
    s.open_write();
    s.bytes() = sound.bytes();
    s.close();
    s.open_read();
    ASSERT_TRUE(plan.read(s, "sound")) << ::testing::PrintToString(lines());
    EXPECT_EQ(plan.floors_.size(), 1u);
    ASSERT_EQ(plan.pieces_.size(), 1u);
    // The file holds no height for a piece. The reader works it out from the tops of the piece's
    // parts, here 10 for all six.
    EXPECT_EQ(plan.pieces_[0].height_, 0);
    // Six parts are filed, but the plan lists only the one that carries a detail, since the other
    // five come with their piece.
    EXPECT_EQ(plan.parts_.size(), 1u);
  }
  // Each edit works on a copy, so the rows cannot affect one another.
  auto edited = [&](auto edit) {
    Plan_Writer w = sound;
    edit(w);
    return w.bytes();
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } rows[] = {
      {"header rotation 4", edited([](Plan_Writer& w) { w.rotation = 4; }), "rotation outside 0-3"},
      {"piece rotation -1", edited([](Plan_Writer& w) { w.pieces[0].rotation = -1; }), "rotation outside 0-3"},
      {"detail rotation 9", edited([](Plan_Writer& w) { w.parts.back().details[0].rotation = 9; }),
       "rotation outside 0-3"},
      {"a floor of no floor", edited([](Plan_Writer& w) { w.floors[0][0].first = "base::mnp.big"; }),
       "a floor name names no floor"},
      {"a piece of no piece", edited([](Plan_Writer& w) { w.pieces[0].name = "base::nothing"; }),
       "a piece name names no piece"},
      {"a part of no part", edited([](Plan_Writer& w) { w.parts[0].name = "base::mn.floor.stone"; }),
       "a part name names no part"},
      {"a piece id not filed", edited([](Plan_Writer& w) { w.parts[0].piece = 7; }), "a part names a piece id"},
      {"a special piece with no part", edited([](Plan_Writer& w) { w.parts.clear(); }), "a special piece has no part"},
      {"parts apart", edited([](Plan_Writer& w) { w.parts[2].top = 30; }), "the parts of a special piece disagree"},
      {"a piece off the footprint", edited([](Plan_Writer& w) { w.pieces[0].pos = tile_step(w.pos, 2); }),
       "a piece lies outside the footprint"},
      // Positions and heights at the ends of an int: the reader walks from the front and takes
      // bottoms from tops before it compares anything.
      {"front x at the lowest int", edited([](Plan_Writer& w) { w.pos.x = INT32_MIN; }),
       "the front lies off the largest map"},
      {"front y at the lowest int", edited([](Plan_Writer& w) { w.pos.y = INT32_MIN; }),
       "the front lies off the largest map"},
      {"front x at the highest int", edited([](Plan_Writer& w) { w.pos.x = INT32_MAX; }),
       "the front lies off the largest map"},
      {"a piece at the lowest int", edited([](Plan_Writer& w) { w.pieces[0].pos = {INT32_MIN, INT32_MIN}; }),
       "a piece lies outside the footprint"},
      {"a floor's top at the lowest int", edited([](Plan_Writer& w) { w.floors[0][0].second = INT32_MIN; }),
       "a floor's top lies outside the monument's heights"},
      {"a floor's top below its own height", edited([](Plan_Writer& w) { w.floors[0][0].second = 17; }),
       "a floor's top lies outside the monument's heights"},
      {"a part's top near the lowest int", edited([](Plan_Writer& w) { w.parts[0].top = -2147483643; }),
       "a part's top lies outside the monument's heights"},
      {"a part's top above the highest level", edited([](Plan_Writer& w) { w.parts[0].top = max_mn_height + 1; }),
       "a part's top lies outside the monument's heights"},
  };
  // The stream is filled through its byte buffer between opening and closing it for writing, then
  // opened again for reading. The lambda is for refused input only: it expects all three lists to
  // be empty, so nothing read before the refusal may be left behind.
  auto read = [&](const std::string& bytes, bool& ok) {
    Mn_Template plan;
    plan.atom_ = plan_;
    Z_Stream_Memory s;
    s.open_write();
    s.bytes() = bytes;
    s.close();
    s.open_read();
    ok = plan.read(s, "base::mn.template.obelisk rotation 0");
    EXPECT_TRUE(plan.floors_.empty() && plan.pieces_.empty() && plan.parts_.empty());
  };
  for (const auto& row : rows) {
    lines();
    // It starts as true, so a read that throws before it can answer does not pass for a refusal.
    bool ok = true;
    EXPECT_NO_THROW(read(row.bytes, ok)) << row.name;
    EXPECT_FALSE(ok) << row.name;
    const auto log = lines();
    // The count matters as much as the text: a second line would mean that the reader went on
    // after it had found the fault.
    EXPECT_EQ(log.size(), 1u) << row.name << ::testing::PrintToString(log);
    EXPECT_TRUE(any_line_has(log,
                             "[Mn_Template::init] Monument template [base::mn.template.obelisk rotation 0] "
                             "refused: " +
                                 std::string(row.reason)))
        << row.name << ::testing::PrintToString(log);
  }
  // Cut at every offset: one line each, never a failed check.
  const std::string whole = sound.bytes();
  // The cuts run from the empty file to one byte short of the whole, which is left out because it
  // is the sound file accepted above.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    lines();
    bool ok = true;
    EXPECT_NO_THROW(read(whole.substr(0, cut), ok)) << cut;
    EXPECT_FALSE(ok) << cut;
    EXPECT_EQ(lines().size(), 1u) << cut;
  }
}

TEST_F(Mn_Template_Map, a_missing_plan_file_clears_the_template_tool_with_its_line) {
  lines();
  // No plan was written in this test, so taking the tool up finds no file. The tool is then
  // dropped altogether and not kept with an empty template.
  map_->set_tool(13, plan_);
  EXPECT_EQ(map_->tool_.tmpl_, nullptr);
  EXPECT_EQ(map_->tool_.type_, 0);
  EXPECT_TRUE(any_line_has(lines(),
                           "[Mn_Template::init] Cannot open monument template stream. Atom: "
                           "base::mn.template.obelisk, rotation: 0"));
  std::unique_ptr<Mn_Template> plan = make_mn_template();
  // Read directly, without the tool, the plan reports the failure by its result, and the message
  // names the rotation that was asked for.
  EXPECT_FALSE(plan->init(plan_, 2));
  EXPECT_TRUE(any_line_has(lines(), "Atom: base::mn.template.obelisk, rotation: 2"));
}

// ---- Progress through saves and turns ----

TEST_F(Mn_Template_Map, a_save_or_a_turn_during_a_detail_step_runs_on_like_the_source) {
  write_plan([this](Monument& d) { floor_and_flag(d); });
  Monument* m = planned();
  // The 150 ticks of the floor and 2 of the flag leave the plan inside the short step, with timer
  // 2 of 15.
  for (int t = 1; t <= 152; ++t) ASSERT_TRUE(m->tmpl_->update(m));
  ASSERT_EQ(m->tmpl_->period_, 15);
  ASSERT_EQ(m->tmpl_->timer_, 2);
  // A quarter turn and back keeps the step's length.
  map_->rotate_map(1);
  ASSERT_NE(m->tmpl_, nullptr);
  EXPECT_EQ(m->tmpl_->period_, 15);
  // Each turn reads the plan again for the new rotation, so the plan is reached through the
  // monument after each turn and no pointer to it is kept.
  map_->rotate_map(-1);
  ASSERT_NE(m->tmpl_, nullptr);
  EXPECT_EQ(m->tmpl_->period_, 15);
  // A loaded game takes the detail step's length up again, and saves the same bytes (from a map
  // read once: a fresh map saves counters that reading settles).
  ASSERT_TRUE(read_map(save_map())) << ::testing::PrintToString(lines());
  const std::string bytes = save_map();
  ASSERT_TRUE(read_map(bytes)) << ::testing::PrintToString(lines());
  // Loading replaces the map and its monuments, so the monument is looked up again and the earlier
  // pointer must not be used from here on.
  Monument* read = map_->game_.monuments_.begin()->second;
  ASSERT_NE(read->tmpl_, nullptr);
  EXPECT_EQ(read->tmpl_->period_, 15);
  EXPECT_TRUE(save_map() == bytes);
  int ticks = 0;
  while (read->tmpl_->update(read)) ++ticks;
  EXPECT_EQ(ticks, 12) << "ticks 153 to 164 run on, 165 ends";
}

// The save does not carry the design itself, which is read again from the plan file. A missing or
// changed file must therefore cost only the plan and not the saved game.
TEST_F(Mn_Template_Map, a_save_whose_plan_file_is_gone_or_too_short_goes_on_without_a_plan) {
  const std::string folder = write_plan([this](Monument& d) { floor_and_flag(d); });
  planned();
  // The bytes are saved while the full design is still on disk, and both rows load these same
  // bytes.
  const std::string bytes = save_map();
  const struct {
    const char* name;
    std::function<void()> change;
  } rows[] = {
      {"file gone", [&] { std::filesystem::remove(folder + "obelisk0.zmf"); }},
      {"shorter design", [&] { write_plan(); }},
  };
  for (const auto& row : rows) {
    // The row before has removed or replaced the file, so every row starts from the full design
    // again.
    write_plan([this](Monument& d) { floor_and_flag(d); });
    row.change();
    lines();
    bool read = false;
    EXPECT_NO_THROW(read = read_map(bytes)) << row.name;
    EXPECT_TRUE(read) << row.name;
    const auto log = lines();
    EXPECT_EQ(count_lines(log, "[Monument::reread_plan]"), 1) << row.name << ::testing::PrintToString(log);
    EXPECT_EQ(map_->game_.monuments_.begin()->second->tmpl_, nullptr) << row.name;
  }
  // A turn whose plan file for the new rotation is gone goes on the same way.
  write_plan([this](Monument& d) { floor_and_flag(d); });
  ASSERT_TRUE(read_map(bytes));
  // File 0 is left in place and the load above succeeds. Only the turn to rotation 1 needs the
  // file that is now gone.
  std::filesystem::remove(folder + "obelisk1.zmf");
  lines();
  EXPECT_NO_THROW(map_->rotate_map(1));
  EXPECT_EQ(map_->game_.monuments_.begin()->second->tmpl_, nullptr);
  EXPECT_EQ(count_lines(lines(), "[Monument::reread_plan]"), 1);
}

// ---- Objectives and completion ----

TEST_F(Mn_Template_Map, the_height_objective_decides_the_tower_and_each_finish_asks_again) {
  auto* temple = add<A_Mn>("base::mn.temple.13");
  temple->category_ = category_;
  auto* garden = add<A_Mn>("base::mn.garden");
  garden->category_ = category_;
  std::vector<Z_Atom*> atoms = active_kit();
  atoms.insert(atoms.end(), {stone_, decor_, temple, garden});
  activate(atoms);
  const struct {
    A_Mn* atom;
    int32_t top;
    std::vector<int> indices;
  } rows[] = {{temple, 29, {19}}, {temple, 30, {19, 20}}, {garden, 0, {19, 21}}};
  for (const auto& row : rows) {
    Monument* m = map_->create_monument(row.atom, at_ij(0, 0), 0, -1);
    m->heights_ = {0, row.top};
    m->height_step_ = 2;
    platform_.indices_.clear();
    m->finish();
    EXPECT_EQ(platform_.indices_, row.indices) << row.atom->name() << " " << row.top;
    // The monument keeps no record of what it asked for, so a second finish sends the same
    // requests and the recorded list doubles.
    m->finish();
    EXPECT_EQ(platform_.indices_.size(), 2 * row.indices.size()) << "a second finish asks again";
    // The monument is taken away because the next row puts its own on the same tiles.
    map_->remove_monument(m, false);
  }
  EXPECT_EQ(platform_.keys_asked_.back(), "one_of_the_seven");
}

TEST_F(Mn_Template_Map, amenity_comes_with_the_first_finish_and_goes_only_with_a_finished_rebuild) {
  auto* spread = add<A_Spread>("base::spread.garden");
  spread->profile_ = {4.0f, 2.0f};
  mn_->amenity_ = spread;
  std::vector<Z_Atom*> atoms = active_kit();
  atoms.insert(atoms.end(), {stone_, decor_, spread});
  activate(atoms);
  Monument* m = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  // The amenity is given to the tiles in the monument's range, so the range is worked out before
  // the first finish.
  m->update_range_tiles();
  const Z_Point inner = at_ij(-2, -1);
  auto amenity = [&] { return map_->tile_at(inner)->amenity_; };
  m->finish();
  // The amount is kept for comparison and not written as a number, so the test does not depend on
  // how the profile is applied to this tile.
  const float once = amenity();
  EXPECT_GT(once, 0.0f);
  m->finish();
  EXPECT_EQ(amenity(), once) << "a second finish adds none";
  // The rebuild comes from the finished window, which is asked to make way for the monument's own.
  auto* window = map_->add_ui_item_as(std::make_unique<Mn_Finished_Popup>(m, Z_Point{1500, 600}));
  // The window is made the map's open popup by hand, since start_rebuild asks for a reopen of the
  // window that is showing.
  map_->popup_ = window;
  m->start_rebuild();
  EXPECT_FALSE(m->finished_);
  EXPECT_TRUE(map_->reopen_popup_requested_);
  EXPECT_EQ(amenity(), 0.0f);
  // The first rebuild has already taken the amenity back. Taking it again would push the tile
  // below 0.
  m->start_rebuild();
  EXPECT_EQ(amenity(), 0.0f) << "an unfinished rebuild takes none back";
  mn_->amenity_ = nullptr;
}

TEST_F(Mn_Template_Map, a_plan_not_started_holds_the_objectives_back_and_one_run_dry_does_not) {
  category_->min_size_ = {0, 0};
  write_plan();
  Monument* m = planned();
  EXPECT_EQ(m->objective_count(), 3) << "no piece amounts asked";
  // The timer has three cases: -1 before the first step, 0 between steps, and above 0 inside a
  // step. With an empty design only 0 lets the objectives count as fulfilled.
  EXPECT_EQ(m->tmpl_->timer_, -1);
  EXPECT_FALSE(m->objectives_fulfilled());
  m->tmpl_->timer_ = 0;
  EXPECT_TRUE(m->objectives_fulfilled());
  m->tmpl_->timer_ = 3;
  EXPECT_FALSE(m->objectives_fulfilled());
}

// ---- Export ----

class Mn_Export : public Mn_Template_Map {
 protected:
  // An export needs fulfilled objectives, so the smallest size and the piece groups asked for are
  // cleared. The folder is only named here and not created, because a later test checks that a
  // refused export leaves none.
  void SetUp() override {
    Mn_Template_Map::SetUp();
    category_->min_size_ = {0, 0};
    category_->objective_piece_groups_.clear();
    monument_ = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
    monument_->cur_pieces_ = &monument_->pieces_;
    floor_and_flag(*monument_);
    folder_ = base_folder_ + "mn_templates/mn.obelisk/";
  }
  std::string file(int32_t i) const { return folder_ + "tower" + std::to_string(i) + ".zmf"; }
  Monument* monument_ = nullptr;
  std::string folder_;
};

TEST_F(Mn_Export, four_files_one_per_turn_and_the_map_ends_as_it_began) {
  // The record is taken before the export, as the export turns the map and the comparison needs
  // the monument as it stood.
  const std::string record_before = [&] {
    Z_Stream_Memory s;
    s.open_write();
    monument_->write_plan_file(s);
    s.close();
    return s.bytes();
  }();
  lines();
  ASSERT_TRUE(monument_->write_monument_file("base", "tower"));
  EXPECT_TRUE(any_line_has(lines(), "Monument exported."));
  // One turn follows each of the four files, and four quarter turns bring the map back to rotation
  // 0.
  EXPECT_EQ(map_->rotation_, 0);
  EXPECT_EQ(vm_test::read_file(file(0)), record_before) << "file 0 is the monument as it stands";
  for (int32_t i = 0; i < 4; ++i) {
    Z_Stream_Memory s;
    s.open_write();
    s.bytes() = vm_test::read_file(file(i));
    s.close();
    s.open_read();
    Monument::Plan_Header header;
    ASSERT_TRUE(Monument::read_plan_header(s, header)) << i;
    EXPECT_EQ(header.monument, "base::mn.obelisk");
    EXPECT_EQ(header.rotation, i) << "the map's turns";
    // Each file is written under a temporary name first, and a complete export leaves none of
    // these behind.
    EXPECT_FALSE(std::filesystem::exists(file(i) + ".tmp"));
  }
  // Read back as a plan, each file holds the one floor and the one flag.
  plan_->template_name_ = "tower";
  for (int32_t i = 0; i < 4; ++i) {
    std::unique_ptr<Mn_Template> plan = make_mn_template();
    ASSERT_TRUE(plan->init(plan_, i)) << i;
    EXPECT_EQ(plan->floors_.size(), 1u);
    EXPECT_EQ(plan->parts_.size(), 1u);
  }
}

TEST_F(Mn_Export, a_refused_export_writes_nothing_and_a_failed_one_keeps_the_old_files) {
  // Objectives unmet: nothing written, the map unturned.
  category_->min_size_ = {3, 2};
  lines();
  EXPECT_FALSE(monument_->write_monument_file("base", "tower"));
  EXPECT_TRUE(any_line_has(lines(), "Only monument with fullfilled objectives can be exported"));
  EXPECT_FALSE(std::filesystem::exists(folder_));
  // The objectives are met again, so the refusals below can only come from the names.
  category_->min_size_ = {0, 0};
  // Names that cannot make a path.
  EXPECT_FALSE(monument_->write_monument_file("nope", "tower"));
  EXPECT_TRUE(any_line_has(lines(), "[monument_template_directory] Content set [nope] is not loaded."));
  // This name would lead out of the design's folder, so it is refused before any path is made from
  // it.
  EXPECT_FALSE(monument_->write_monument_file("base", "../x"));
  EXPECT_TRUE(any_line_has(lines(), "[monument_template_file] Name [../x] cannot be part of a file path."));
  EXPECT_FALSE(std::filesystem::exists(folder_));
  EXPECT_EQ(map_->rotation_, 0);
  // A folder in the way of the third temporary file: the older four stay whole.
  std::filesystem::create_directories(folder_);
  for (int32_t i = 0; i < 4; ++i) vm_test::write_file(file(i), "old" + std::to_string(i));
  // A folder that bears the temporary file's name cannot be opened as a file, which makes the
  // export fail at its third file.
  std::filesystem::create_directories(file(2) + ".tmp");
  EXPECT_FALSE(monument_->write_monument_file("base", "tower"));
  // The file device names the file it could not open, then the export says it stops.
  const std::vector<std::string> log = lines();
  const auto device = std::find_if(log.begin(), log.end(), [&](const std::string& line) {
    return line.find("[Z_Stream_Local::open_write] Cannot open file for write [" + file(2) + "]") != std::string::npos;
  });
  ASSERT_NE(device, log.end()) << ::testing::PrintToString(log);
  ASSERT_NE(std::next(device), log.end());
  EXPECT_NE(std::next(device)->find("Unable to open monument teplate stream for writing"), std::string::npos);
  // Temporary files 0 and 1 were already complete when the third failed, and still the old files
  // are whole. None may be replaced before all four are written, or the set would mix two designs.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(vm_test::read_file(file(i)), "old" + std::to_string(i));
  // The temporary files written before the failure are removed again.
  EXPECT_FALSE(std::filesystem::exists(file(0) + ".tmp"));
  EXPECT_FALSE(std::filesystem::exists(file(1) + ".tmp"));
  EXPECT_EQ(map_->rotation_, 2) << "turned once per file written";
}

TEST(Grid_Neighbour, steps_by_the_row_parity_and_refuses_a_fifth_direction) {
  // Directions 0 and 3 go one row up, 1 and 2 one row down. On an even row 0 and 1 raise x by one
  // and 2 and 3 keep it. On an odd row 0 and 1 keep x and 2 and 3 lower it, so (4, 7) in direction
  // 2 gives (3, 8).
  const struct {
    Z_Point from;
    int32_t direction;
    Z_Point to;
  } rows[] = {{{4, 6}, 0, {5, 5}}, {{4, 6}, 1, {5, 7}}, {{4, 6}, 2, {4, 7}}, {{4, 6}, 3, {4, 5}},
              {{4, 7}, 0, {4, 6}}, {{4, 7}, 1, {4, 8}}, {{4, 7}, 2, {3, 8}}, {{4, 7}, 3, {3, 6}}};
  for (const auto& row : rows) EXPECT_EQ(grid_neighbour(row.from, row.direction), row.to) << row.direction;
  // Directions end at 3, and the first number beyond them must throw and not return some tile.
  EXPECT_ANY_THROW(grid_neighbour({4, 6}, 4));
}
}  // namespace
