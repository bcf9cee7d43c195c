// The entry-card lists: selection, keys, scrolling and list geometry on a list of fixture entries,
// then the campaign and mission lists over fixture campaigns: which missions are unlocked, their
// numbered titles and the way back.
#include "menus/menu_cms_scene.h"

#include "core/z_signals.h"
#include "core/z_var.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_mission.h"
#include "media/z_item_advanced.h"
#include "media/z_masque_var.h"
#include "menus/menu_board.h"
#include "menu_test_support.h"
#include "shell/z_whale.h"

using menu_test::Menu_Test;

namespace {

// A list of n entries whose back and open only count.
class Fixture_List : public Menu_Cms_Scene {
 public:
  Fixture_List(Z_Point size, int n, std::string sub, std::string description)
      : Menu_Cms_Scene(size), n_(n), sub_(std::move(sub)), description_(std::move(description)) {}
  void on_back(Z_Button_Action&) override { ++backs_; }
  void open_selected(Z_Button_Action&) override { ++opens_; }
  std::string title() const override { return "Entries"; }
  std::string subtitle() const override { return sub_; }
  int32_t entry_count() const override { return n_; }
  std::string entry_title(int32_t id) const override { return "Entry " + std::to_string(id); }
  std::string entry_description(int32_t) const override { return description_; }
  // No entry has a picture, so these tests cover the cards and the list without loading images.
  std::unique_ptr<Z_Flat_Texture> entry_picture(int32_t) const override { return nullptr; }

  int n_;
  std::string sub_;
  std::string description_;
  // The overrides make no request to the whale, so these counters are the only trace of a back or
  // an open.
  int backs_ = 0;
  int opens_ = 0;
};

class Cms_Test : public Menu_Test {
 protected:
  void TearDown() override {
    // The geometry test ends at scale 1.5. Without this reset, tests that run after it would be
    // laid out at that scale.
    v_ui_scale.set("1.0");
    Menu_Test::TearDown();
  }
  // The list is only shown here. The test calls init() itself, with the entry to select.
  Fixture_List& list(int n, const std::string& sub = "", const std::string& description = "") {
    return show<Fixture_List>(Z_Point{1920, 1080}, n, sub, description);
  }
  bool signal(Z_Scene& scene, Signal s) {
    int code = static_cast<int>(s);
    return scene.on_signal_up(code);
  }
  template <class T>
  T* add(const std::string& name) {
    EXPECT_TRUE(data().atom_system_.add_atom<T>(name));
    return static_cast<T*>(data().atom_system_.find_atom(name));
  }
  // A mission with a description of the title.
  A_Mission* mission(const std::string& name, const std::string& title) {
    // The description is an atom of its own, and the suffix keeps its name apart from the
    // mission's.
    A_Mission* m = add<A_Mission>(name);
    m->description_ = add<A_Description_Mission>(name + ".description");
    m->description_->title_ = title;
    return m;
  }
  // Mission names count from 1, as in "base::story.m4", while missions_ counts from 0, so m4 is at
  // index 3. The tests put these names into finished_missions_.
  A_Campaign* campaign(const std::string& name, int missions) {
    A_Campaign* c = add<A_Campaign>(name);
    for (int i = 1; i <= missions; ++i)
      c->missions_.push_back(mission(name + ".m" + std::to_string(i), "Mission " + std::to_string(i)));
    c->epilogue_ = add<A_Description_Epilogue>(name + ".epilogue");
    c->epilogue_->title_ = "Epilogue";
    return c;
  }
  // The list's background: the scaled item showing popup_background_b.
  const Z_Ui_Scaled_Item* list_background(const Menu_Cms_Scene& scene) {
    // The background is recognised by the texture's address, not by its size or place. The lookup
    // must therefore return the same texture the item refers to.
    const Z_Flat_Texture* image = lookup_flat_texture(images().popup_background_b);
    for (auto* item : menu_test::items_of<Z_Ui_Scaled_Item>(scene.ui_items()))
      if (!item->texture_refs_.empty() && item->texture_refs_[0] == image) return item;
    return nullptr;
  }
};

// The board's corner at scale 1.0. The list's view reaches from 150 + 171 = 321 down to 150 + 621
// = 771.
constexpr Z_Point board{330, 150};

TEST_F(Cms_Test, selection_keys_and_the_empty_list) {
  Fixture_List& three = list(3);
  // There is no entry 5 in a list of three, so the selection falls back to 0.
  three.init(5);
  EXPECT_EQ(three.selected_entry_, 0);
  ASSERT_EQ(three.entry_buttons_.size(), 3u);
  // The selected card shows key 0 and the others key 1. The checks after the moves expect the same
  // swap.
  EXPECT_EQ(three.entry_buttons_[0]->current_key(), 0);
  EXPECT_EQ(three.entry_buttons_[1]->current_key(), 1);
  // The selection does not wrap round: at either end the move returns false and changes nothing.
  EXPECT_FALSE(signal(three, Signal::move_up));
  EXPECT_EQ(three.selected_entry_, 0);
  signal(three, Signal::move_down);
  signal(three, Signal::move_down);
  EXPECT_EQ(three.selected_entry_, 2);
  EXPECT_FALSE(signal(three, Signal::move_down));
  EXPECT_EQ(three.selected_entry_, 2);
  EXPECT_EQ(three.entry_buttons_[2]->current_key(), 0);
  EXPECT_EQ(three.entry_buttons_[0]->current_key(), 1);

  Fixture_List& none = list(0);
  none.init(0);
  EXPECT_TRUE(none.entry_buttons_.empty());
  EXPECT_TRUE(none.picture_item_->bounds_.empty());
  signal(none, Signal::move_down);
  // selected_entry_ stays 0 although there is no entry 0.
  EXPECT_EQ(none.selected_entry_, 0);
  EXPECT_TRUE(signal(none, Signal::esc));
  // Enter reaches open_selected() even in an empty list, so an override cannot rely on a selected
  // entry being there.
  EXPECT_TRUE(signal(none, Signal::enter));
  EXPECT_EQ(none.backs_, 1);
  EXPECT_EQ(none.opens_, 1);
}

// The long description makes the cards tall enough for eight of them to outgrow the view.
// Selecting a card scrolls just far enough to show it with a margin of 16.
TEST_F(Cms_Test, a_card_below_the_view_scrolls_up_to_its_bottom_plus_16) {
  Fixture_List& tall = list(8, "", std::string(400, 'x') + " the end of a long description of the place");
  tall.init(0);
  const int view_bottom = board.y + 621;
  Z_Button* last = tall.entry_buttons_.back();
  // If the last card already fitted, nothing would scroll and the test would prove nothing.
  ASSERT_GT(last->bounds_.bottom, view_bottom);
  tall.select_entry(7);
  EXPECT_EQ(last->bounds_.bottom + 16, view_bottom);
  // The card before it is in view with both margins: selecting it moves nothing.
  Z_Button* before = tall.entry_buttons_[6];
  ASSERT_GE(before->bounds_.top - 16, board.y + 171);
  const int top = before->bounds_.top;
  tall.select_entry(6);
  EXPECT_EQ(before->bounds_.top, top);
  // Back to the first, above the view: its top minus 16 reaches the view's top.
  tall.select_entry(0);
  // The view's top is 321, so the first card's top ends at 337.
  EXPECT_EQ(tall.entry_buttons_[0]->bounds_.top - 16, board.y + 171);
}

// A subtitle moves the list down by 50 and takes 50 from its height, so the lower edge stays put:
// 171 + 450 = 221 + 400 = 621. At scale 1.5 the top is 171 * 1.5 = 256.5, cut to 256, and the
// height is 450 * 1.5 - 90 = 585.
TEST_F(Cms_Test, the_list_geometry_with_and_without_subtitle) {
  struct Case {
    const char* name;
    const char* scale;
    const char* subtitle;
    int top;
    int height;
    float factor_x;
    float factor_y;
    // Where the board stands on the 1080 high display.
    int board_y;
  };
  // At scale 1.5 the board (1170 high) gives up 90 of its height to the display, all of it from
  // the list.
  const Case cases[] = {{"no subtitle", "1.0", "", 171, 450, 470.0f / 8, 450.0f / 8, 540 - 390},
                        {"subtitle", "1.0", "The river", 221, 400, 470.0f / 8, 400.0f / 8, 540 - 390},
                        {"scale 1.5", "1.5", "", 256, 585, 705.0f / 12, 585.0f / 12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scale must be set before the list is built, since the layout is worked out with it.
    v_ui_scale.set(c.scale);
    Fixture_List& scene = list(2, c.subtitle);
    scene.init(0);
    const int board_y = c.board_y;
    EXPECT_EQ(scene.scroll_item_->view_height_, c.height);
    // top counts from the board's upper edge, so the board's own place is added: 150 + 171 = 321
    // in the first case, 0 + 256 in the last.
    EXPECT_EQ(scene.scroll_item_->position_.y, board_y + c.top);
    const Z_Ui_Scaled_Item* background = list_background(scene);
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(background->scale_x_, c.factor_x);
    EXPECT_FLOAT_EQ(background->scale_y_, c.factor_y);
  }
}

// The furthest finished mission decides, and gaps before it do not matter. With only the fourth
// finished, entries one to five are open; with the fifth finished, the epilogue follows as the
// sixth.
TEST_F(Cms_Test, a_campaign_unlocks_its_missions_one_after_the_other) {
  A_Campaign* c = campaign("base::story", 5);
  struct Case {
    const char* name;
    std::vector<std::string> finished;
    size_t entries;
    std::string last_title;
  };
  const Case cases[] = {{"none finished", {}, 1, "1) Mission 1"},
                        {"only the fourth", {"base::story.m4"}, 5, "5) Mission 5"},
                        {"the fifth", {"base::story.m5", "base::story.m1"}, 6, "Close: Epilogue"}};
  // The epilogue is listed under its label, not numbered as a sixth mission.
  texts().menu_ms_epilogue = "Close";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The set is replaced before the list is made, so nothing finished in one case carries over
    // into the next.
    whale().finished_missions_ = std::set<std::string>(k.finished.begin(), k.finished.end());
    Menu_Cms_Missions& scene = show<Menu_Cms_Missions>(Z_Point{1920, 1080}, c);
    scene.init(0);
    ASSERT_EQ(scene.descs_.size(), k.entries);
    EXPECT_EQ(scene.entry_title(static_cast<int32_t>(k.entries) - 1), k.last_title);
    EXPECT_EQ(scene.subtitle(), c->title_);
    // Opening the epilogue asks for its briefing, any other entry for the mission's.
    for (int32_t i = 0; i < static_cast<int32_t>(k.entries); ++i) {
      whale().request_ = code_none;
      scene.select_entry(i);
      Z_Button_Action none;
      scene.open_selected(none);
      // Indexes 0 to 4 are the five missions, so 5 can only be the epilogue, which is reached in
      // the last case alone.
      const bool epilogue = i == 5;
      EXPECT_EQ(whale().request_, epilogue ? code_epilogue : code_mission) << i;
      EXPECT_EQ(whale().request_atom_, epilogue ? static_cast<Z_Atom*>(c->epilogue_)
                                                : static_cast<Z_Atom*>(c->missions_[static_cast<size_t>(i)]));
    }
  }
}

// Years before the era are stored as negative numbers and shown without the sign. Equal years
// appear once. A span wholly before the era gets one "BC" at its end, and a span across the change
// has it after the first year only.
TEST_F(Cms_Test, a_period_follows_the_title_with_its_era_once) {
  texts().bc = "BC";
  A_Mission* m = mission("base::lone", "Harbour");
  struct Case {
    Z_Point period;
    bool in_title;
    std::string title;
  };
  const Case cases[] = {{{1200, 1200}, true, "1) Harbour (1200)"},
                        {{-2000, -1950}, true, "1) Harbour (2000 - 1950 BC)"},
                        {{-300, 200}, true, "1) Harbour (300 BC - 200)"},
                        {{-2000, -1950}, false, "1) Harbour"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    m->description_->period_ = c.period;
    m->description_->period_in_title_ = c.in_title;
    // With nullptr instead of a campaign the list holds the missions that belong to none, here
    // just the lone one.
    Menu_Cms_Missions& scenarios = show<Menu_Cms_Missions>(Z_Point{1920, 1080}, nullptr);
    ASSERT_EQ(scenarios.descs_.size(), 1u);
    EXPECT_EQ(scenarios.entry_title(0), c.title);
  }
}

TEST_F(Cms_Test, the_ways_back_and_a_mission_of_two_campaigns) {
  A_Campaign* first = campaign("base::first", 2);
  A_Campaign* second = campaign("base::second", 1);
  // The second campaign now lists its own mission and then the first campaign's second one.
  second->missions_.push_back(first->missions_[1]);
  A_Mission* lone = mission("base::lone", "Alone");
  Z_Button_Action none;

  Menu_Cms_Missions& of_second = show<Menu_Cms_Missions>(Z_Point{1920, 1080}, second);
  of_second.init(0);
  of_second.on_back(none);
  EXPECT_EQ(whale().request_, code_campaigns);
  // The second campaign has place 1 counting from 0, the same number that campaigns.init() takes
  // below to select it.
  EXPECT_EQ(whale().request_arg_, 1);

  Menu_Cms_Missions& scenarios = show<Menu_Cms_Missions>(Z_Point{1920, 1080}, nullptr);
  scenarios.init(0);
  // The shared mission belongs to the first campaign and is no scenario.
  EXPECT_EQ(first->missions_[1]->campaign(), first);
  // Missions of either campaign are left out, so only the lone one remains.
  EXPECT_EQ(scenarios.missions_, (std::vector<A_Mission*>{lone}));
  scenarios.on_back(none);
  EXPECT_EQ(whale().request_, code_main_menu);

  Menu_Cms_Campaigns& campaigns =
      show<Menu_Cms_Campaigns>(Z_Point{1920, 1080}, std::vector<A_Campaign*>{first, second});
  // Entry 1 is selected from the start, so enter must ask for the missions of the second campaign.
  campaigns.init(1);
  int esc = static_cast<int>(Signal::esc);
  EXPECT_TRUE(campaigns.on_signal_up(esc));
  EXPECT_EQ(whale().request_, code_main_menu);
  int enter = static_cast<int>(Signal::enter);
  EXPECT_TRUE(campaigns.on_signal_up(enter));
  EXPECT_EQ(whale().request_, code_missions);
  EXPECT_EQ(whale().request_atom_, second);
  EXPECT_EQ(whale().request_arg_, 0);
}

}  // namespace
