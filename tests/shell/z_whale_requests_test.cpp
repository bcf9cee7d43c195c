// Scene requests with content: the screens of every code, a running map kept below the load, save
// and settings screens, content activated only when it changes, the fall-back to the main menu
// when it cannot be activated, and new editor maps and mission maps.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "core/z_signals.h"
#include "menus/menu_authors.h"
#include "menus/menu_cms_scene.h"
#include "menus/menu_intro.h"
#include "menus/menu_loading_scene.h"
#include "menus/menu_ls_scene.h"
#include "menus/menu_main_scene.h"
#include "menus/menu_mission_scene.h"
#include "menus/menu_mod_manager.h"
#include "menus/menu_settings.h"

namespace {
// A campaign that counts its activations and may refuse them.
struct Counting_Atom : A_Campaign {
  using A_Campaign::A_Campaign;
  bool activate() override {
    ++activations;
    return !refuse;
  }
  static int activations;
  static bool refuse;
};
int Counting_Atom::activations = 0;
bool Counting_Atom::refuse = false;

class Requests : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    Counting_Atom::activations = 0;
    Counting_Atom::refuse = false;
  }
  template <class T>
  T* top() {
    return dynamic_cast<T*>(window().get_scene());
  }
  // A running map on top, as after a load and the loading screen's hand-over.
  Tile_Scene* run_map() {
    window().set_scene(Tile_Scene::make(window().display_size(), mission_, false, normal_difficulty));
    Tile_Scene* map = static_cast<Tile_Scene*>(window().get_scene());
    map->start_common();
    return map;
  }
};
}  // namespace

TEST_F(Requests, screens_that_need_no_content) {
  struct Case {
    int32_t code;
    std::function<bool(Z_Scene*)> is;
  };
  const Case cases[] = {
      {code_main_menu, [](Z_Scene* s) { return dynamic_cast<Menu_Main_Scene*>(s); }},
      {code_intro, [](Z_Scene* s) { return dynamic_cast<Menu_Intro*>(s); }},
      {code_load_screen,
       [](Z_Scene* s) {
         auto* m = dynamic_cast<Menu_Ls_Load*>(s);
         return m && m->initialised();
       }},
      {code_save_screen,
       [](Z_Scene* s) {
         auto* m = dynamic_cast<Menu_Ls_Save*>(s);
         return m && m->initialised();
       }},
      {code_settings,
       [](Z_Scene* s) {
         auto* m = dynamic_cast<Menu_Settings*>(s);
         return m && m->initialised();
       }},
      {code_mod_manager,
       [](Z_Scene* s) {
         auto* m = dynamic_cast<Menu_Mod_Manager*>(s);
         return m && m->initialised();
       }},
      {code_credits,
       [](Z_Scene* s) {
         auto* m = dynamic_cast<Menu_Authors*>(s);
         return m && m->epilogue() == nullptr;
       }},
  };
  whale_->game_data_->atom_system_.set_active_atoms({grid_});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    whale_->request_atom_ = nullptr;
    whale_->request_scene(c.code);
    whale_->switch_scene();
    EXPECT_TRUE(c.is(window().get_scene()));
    EXPECT_EQ(window().get_bottom_scene(), nullptr);
    // Only the main menu drops the active content.
    EXPECT_EQ(whale_->game_data_->atom_system_.active_atoms_.empty(), c.code == code_main_menu);
    whale_->game_data_->atom_system_.set_active_atoms({grid_});
  }
  // Screens with their own content go on top without a loading screen.
  whale_->request_scene(code_credits, loading_never_waits);
  EXPECT_THROW(whale_->switch_scene(), std::runtime_error);
}

TEST_F(Requests, a_running_map_stays_below_the_load_save_and_settings_screens) {
  for (int32_t code : {code_load_screen, code_save_screen, code_settings}) {
    SCOPED_TRACE(code);
    Tile_Scene* map = run_map();
    whale_->request_scene(code);
    whale_->switch_scene();
    EXPECT_EQ(window().get_bottom_scene(), map);
    EXPECT_EQ(tscene(), map);
    // Escape goes back to the map without rebuilding it (the save lists hear it as the bound
    // signal, the settings answer the key's release).
    if (auto* list = dynamic_cast<Menu_Ls_Scene*>(window().get_scene())) {
      int esc = static_cast<int>(Signal::esc);
      list->on_signal_up(esc);
    } else {
      Z_Key_Record escape{ALLEGRO_KEY_ESCAPE};
      window().get_scene()->on_key_down(escape);
      window().get_scene()->on_key_up(escape);
    }
    EXPECT_TRUE(whale_->return_to_bottom_);
    whale_->switch_scene();
    EXPECT_EQ(window().get_scene(), map);
    EXPECT_EQ(window().get_bottom_scene(), nullptr);
    window().destroy_scene();
  }
  // Any other screen, the main menu included, ends the map.
  for (int32_t code : {code_main_menu, code_mod_manager, code_credits}) {
    SCOPED_TRACE(code);
    map_calls_.clear();
    run_map();
    whale_->request_scene(code);
    whale_->switch_scene();
    EXPECT_EQ(window().get_bottom_scene(), nullptr);
    EXPECT_EQ(tscene(), nullptr);
    EXPECT_EQ(map_calls_.back(), "reset");
    window().destroy_scene();
  }
  // Without a map below, the screens' back action asks for the main menu.
  whale_->request_scene(code_settings);
  whale_->switch_scene();
  Z_Key_Record escape{ALLEGRO_KEY_ESCAPE};
  window().get_scene()->on_key_up(escape);
  EXPECT_FALSE(whale_->return_to_bottom_);
  EXPECT_EQ(whale_->request_, code_main_menu);
}

TEST_F(Requests, content_is_activated_only_when_it_changes) {
  auto* first = add<Counting_Atom>("base::c1");
  auto* second = add<Counting_Atom>("base::c2");
  whale_->request_campaigns(1);
  EXPECT_EQ(whale_->requested_atoms_, (std::vector<Z_Atom*>{first, second}));
  whale_->switch_scene();
  auto* menu = top<Menu_Cms_Campaigns>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->selected_entry_, 1);
  EXPECT_EQ(menu->campaigns_, (std::vector<A_Campaign*>{first, second}));
  EXPECT_EQ(Counting_Atom::activations, 2);
  EXPECT_EQ(whale_->game_data_->atom_system_.find_active_atom("base::c2"), second);

  whale_->request_campaigns(3);
  whale_->switch_scene();
  EXPECT_EQ(Counting_Atom::activations, 2);
  v_force_atoms_reload.set("1");
  whale_->request_campaigns(3);
  whale_->switch_scene();
  EXPECT_EQ(Counting_Atom::activations, 4);
}

TEST_F(Requests, content_that_cannot_be_activated_falls_back_to_the_main_menu) {
  add<Counting_Atom>("base::c1");
  Counting_Atom::refuse = true;
  whale_->request_campaigns(0);
  whale_->switch_scene();
  EXPECT_TRUE(top<Menu_Main_Scene>());
  EXPECT_TRUE(whale_->game_data_->atom_system_.active_atoms_.empty());
  const Lines logged = lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "Cannot set active atoms"), logged.end());

  // A saved map whose content fails goes the same way, and its stream is let go.
  put_save("city", bytes_of(m1_save()));
  ASSERT_TRUE(whale_->open_save_file("city", device_local));
  whale_->requested_atoms_.push_back(whale_->game_data_->atom_system_.find_atom("base::c1"));
  window().destroy_scene();
  whale_->switch_scene();
  EXPECT_TRUE(dynamic_cast<Menu_Loading_Scene*>(window().get_scene()));
  EXPECT_TRUE(dynamic_cast<Menu_Main_Scene*>(window().get_bottom_scene()));
  EXPECT_EQ(whale_->scene_stream_, nullptr);
  EXPECT_TRUE(map_calls_.empty());
}

TEST_F(Requests, mission_lists_and_briefings) {
  auto* campaign = add<A_Campaign>("base::story");
  A_Mission* m2 = add<A_Mission>("base::m2");
  campaign->missions_ = {m2};
  EXPECT_EQ(m2->campaign(), campaign);
  EXPECT_EQ(mission_->campaign(), nullptr);

  whale_->request_missions(campaign, 1);
  EXPECT_EQ(whale_->requested_atoms_, (std::vector<Z_Atom*>{m2}));
  whale_->switch_scene();
  ASSERT_TRUE(top<Menu_Cms_Missions>());
  EXPECT_EQ(top<Menu_Cms_Missions>()->campaign_, campaign);
  // Nothing finished: the first mission alone, so the value 1 selects entry 0.
  EXPECT_EQ(top<Menu_Cms_Missions>()->missions_, (std::vector<A_Mission*>{m2}));
  EXPECT_EQ(top<Menu_Cms_Missions>()->selected_entry_, 0);

  // Without a campaign: the missions of none.
  whale_->request_missions(nullptr, 0);
  EXPECT_EQ(whale_->requested_atoms_, (std::vector<Z_Atom*>{mission_}));
  whale_->switch_scene();
  EXPECT_EQ(top<Menu_Cms_Missions>()->campaign_, nullptr);
  EXPECT_EQ(top<Menu_Cms_Missions>()->missions_, (std::vector<A_Mission*>{mission_}));

  whale_->request_mission(mission_);
  EXPECT_EQ(whale_->requested_atoms_, (std::vector<Z_Atom*>{mission_}));
  whale_->switch_scene();
  ASSERT_TRUE(top<Menu_Mission_Scene>());
  EXPECT_EQ(top<Menu_Mission_Scene>()->mission_, mission_);
  EXPECT_EQ(top<Menu_Mission_Scene>()->description_, description_);

  // The epilogue's briefing leads to the credits with the same description.
  whale_->request_epilogue(description_);
  whale_->switch_scene();
  ASSERT_TRUE(top<Menu_Mission_Scene>());
  EXPECT_EQ(top<Menu_Mission_Scene>()->mission_, nullptr);
  int enter = static_cast<int>(Signal::enter);
  EXPECT_TRUE(window().get_scene()->on_signal_up(enter));
  EXPECT_EQ(whale_->request_, code_credits);
  whale_->switch_scene();
  ASSERT_TRUE(top<Menu_Authors>());
  EXPECT_EQ(top<Menu_Authors>()->epilogue(), description_);
}

TEST_F(Requests, new_editor_maps) {
  struct Case {
    const char* command;
    const char* answer;
  };
  const Case refused[] = {
      {"new_map base::nope 20 20", "Cannot find mission atom."},
      {"new_map base::grass 20 20", "Mission atom is of the wrong type."},
      {"new_map base::m1 x 20", "Size in the wrong format."},
      {"new_map base::m1 9 10", "Result map size is too small. Each side must be > 10."},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(run({c.command}), (Lines{std::string("> ") + c.command, c.answer}));
    EXPECT_EQ(whale_->request_, code_none);
  }
  run({"new_map base::m1 10 12 -f"});
  EXPECT_EQ(whale_->request_, code_new_map);
  EXPECT_EQ(whale_->new_map_size_, (Z_Point{10, 12}));
  EXPECT_EQ(whale_->requested_atoms_, m1_atoms());
  whale_->switch_scene();
  EXPECT_TRUE(dynamic_cast<Menu_Loading_Scene*>(window().get_scene()));
  // The new map starts itself first and begins play last.
  EXPECT_EQ(map_calls_, (Lines{"made base::m1 editor 0.000000", "init_empty 10x12", "start_common", "begin_play 0"}));
  ASSERT_NE(tscene(), nullptr);
  EXPECT_TRUE(tscene()->editor_);

  // Resizing asks for a new map of the new size with the same mission: the map of 10 x 12 has 14
  // rows with its two border rows, and the request counts without them.
  whale_->return_to_bottom_ = true;
  whale_->switch_scene();
  run({"resize_map 5 2"});
  EXPECT_EQ(whale_->commands_, (std::vector<std::string>{"new_map base::m1 15 14 -f"}));
}

TEST_F(Requests, mission_maps_open_from_their_content_set) {
  // base::m1 belongs to no campaign: its maps are in maps/_scenarios/ of the base set.
  std::filesystem::create_directories(base_folder_ + "maps/_scenarios");
  vm_test::write_file(base_folder_ + "maps/_scenarios/m1.city.zsf", bytes_of(m1_save()));
  EXPECT_FALSE(whale_->start_mission(mission_, false, false, normal_difficulty));
  EXPECT_EQ(whale_->request_, code_none);

  ASSERT_TRUE(whale_->start_mission(mission_, true, false, 2.0f));
  EXPECT_EQ(whale_->request_, code_mission_map);
  EXPECT_EQ(whale_->request_arg_, 0);
  EXPECT_EQ(whale_->request_difficulty_, 2.0f);
  EXPECT_EQ(whale_->loading_mode_, loading_may_wait);
  whale_->switch_scene();
  EXPECT_EQ(map_calls_, (Lines{"made base::m1 2.000000", "start_common", "load 23130", "begin_play 1"}));
  window().destroy_scene();
  window().destroy_bottom_scene();

  // The editor only at the normal difficulty; "edit_map" asks for exactly that.
  EXPECT_THROW(whale_->start_mission(mission_, true, true, 1.0f), std::runtime_error);
  whale_->scene_stream_.reset();
  map_calls_.clear();
  run({"edit_map base::m1 city"});
  EXPECT_EQ(whale_->request_arg_, 1);
  whale_->switch_scene();
  EXPECT_EQ(map_calls_.front(), "made base::m1 editor 0.000000");

  // A content set named for the maps that is not loaded is answered, not a failed check.
  mission_->map_mod_override_ = "gone";
  lines();
  EXPECT_FALSE(whale_->start_mission(mission_, true, false, normal_difficulty));
  EXPECT_EQ(lines(), (Lines{"[mission_map_path] Content set [gone] of mission [base::m1] is not loaded."}));
}
