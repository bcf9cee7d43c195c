// The briefing: the difficulty step and its labels, the map choice by the map files a mission has
// on the disk (written to a fixture content folder), the start with its difficulty, a start that
// fails, files that vanish before the click, and the ways back and to the credits.
#include "menus/menu_mission_scene.h"

#include <allegro5/allegro_font.h>

#include <filesystem>

#include "core/z_signals.h"
#include "data/z_file_device.h"
#include "data/z_file_device_local.h"
#include "data/z_stream.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_mission.h"
#include "menu_test_support.h"
#include "shell/z_whale.h"
#include "support/test_home.h"

using menu_test::centre;
using menu_test::Menu_Test;

namespace {

// Fixture with a small campaign of three missions and an epilogue, whose map files a test writes
// to or removes from a temporary folder. The tests build a scene for one mission, drive it by
// signals and clicks, and read the outcome from the request fields of the whale. Since a start
// takes its mission from the file's header, a file may name another mission than the one briefed,
// and this shows which file was opened.
class Briefing : public Menu_Test {
 protected:
  void SetUp() override {
    Menu_Test::SetUp();
    folder_ = vm_test::make_temp_dir("briefing_set") + "/";
    // Names starting with "fix::" belong to this folder, so the map files of fix::m1 are looked
    // for under its maps/story.
    data().mode_path_mapping_["fix"] = folder_;
    // The device has to be there before write_map is called, which opens its files through it.
    whale().local_device_ = std::make_unique<Z_File_Device_Local>();
    texts().menu_ms_play_button = "Play";
    texts().menu_ms_credits_button = "Credits";
    texts().menu_ms_diff_difficulty = "Difficulty";
    texts().menu_ms_diff_easy = "Easy";
    texts().menu_ms_diff_normal = "Normal";
    texts().menu_ms_diff_employees = "Workers";
    texts().menu_ms_diff_import_price = "Imports";
    texts().menu_ms_diff_export_price = "Exports";
    story_ = add<A_Campaign>("fix::story");
    for (int i = 1; i <= 3; ++i) {
      const std::string name = "fix::m" + std::to_string(i);
      A_Mission* m = add<A_Mission>(name);
      m->description_ = add<A_Description_Mission>(name + ".description");
      m->description_->title_ = "Mission " + std::to_string(i);
      // The order of this list matters: the scene sends a mission's index in it when it goes back,
      // and brief counts on m1 being at index 0.
      story_->missions_.push_back(m);
    }
    story_->epilogue_ = add<A_Description_Epilogue>("fix::story.epilogue");
    story_->epilogue_->title_ = "The end";
    std::filesystem::create_directories(folder_ + "maps/story");
  }

  template <class T>
  T* add(const std::string& name) {
    // The cast below relies on the atom having just been added as a T, so the name must be a new
    // one.
    EXPECT_TRUE(data().atom_system_.add_atom<T>(name));
    return static_cast<T*>(data().atom_system_.find_atom(name));
  }
  std::string map_file(int mission, bool city) {
    return folder_ + "maps/story/m" + std::to_string(mission) + (city ? ".city" : ".empty") + ".zsf";
  }
  // A map file whose header names the mission: the start reads no further, so the mission it
  // names tells which file was opened.
  void write_map(const std::string& path, const std::string& names) {
    auto stream = whale().local_device_->open_write(path);
    // A failed ASSERT leaves just this helper, not the test that called it. ASSERT also needs a
    // function returning void, which is why the helper returns nothing.
    ASSERT_TRUE(stream);
    // The order of these writes is the layout of the header: version, a string, a number, then the
    // mission's name. Changing it would make the start read the wrong fields.
    stream->write_int(supported_map_version);
    stream->write_string("test");
    stream->write_int(0);
    stream->write_string(names);
    stream->close();
  }
  // Missions are counted from 1 here, to match the names m1 to m3 and map_file; the list itself
  // counts from 0.
  Menu_Mission_Scene& brief(int mission) {
    A_Mission* m = story_->missions_[static_cast<size_t>(mission - 1)];
    return show<Menu_Mission_Scene>(Z_Point{1920, 1080}, m, m->description_);
  }
  bool signal(Z_Scene& scene, Signal s) {
    int code = static_cast<int>(s);
    return scene.on_signal_up(code);
  }
  // The widths of the labels right-aligned on the button's normal look, top to bottom.
  std::vector<int> modifier_widths(const Z_Button& button) {
    const Z_Ui_Item* look = button.states_[0].normal;
    std::vector<int> out;
    for (size_t i = 4; i < look->draw_list_.size(); i += 2)
      out.push_back(texture_size(look->texture_of(look->draw_list_[i])).x);
    return out;
  }
  int width(const char* text) { return al_get_text_width(styles().menu_ms_choice.font_, text); }

  std::string folder_;
  A_Campaign* story_ = nullptr;
};

TEST_F(Briefing, play_opens_the_difficulty_step_once) {
  Menu_Mission_Scene& scene = brief(1);
  EXPECT_TRUE(scene.board_->has_child(scene.play_button_));
  EXPECT_TRUE(signal(scene, Signal::enter));
  EXPECT_FALSE(scene.board_->has_child(scene.play_button_));
  ASSERT_NE(scene.easy_button_, nullptr);
  ASSERT_NE(scene.normal_button_, nullptr);
  // The signal is handled once. In the difficulty step there is no play button left to press, so
  // the scene reports it as not handled and picks no difficulty by itself.
  EXPECT_FALSE(signal(scene, Signal::enter));
  // Easy changes the three modifiers by -10%, -5% and +5%, top to bottom; normal leaves all of
  // them at +0%.
  EXPECT_EQ(modifier_widths(*scene.easy_button_), (std::vector<int>{width("-10%"), width("-5%"), width("+5%")}));
  EXPECT_EQ(modifier_widths(*scene.normal_button_), (std::vector<int>{width("+0%"), width("+0%"), width("+0%")}));
  // The button carries 1 for easy and 0 for normal, while the request made later carries the
  // difficulty itself, 0.1 or 0.
  EXPECT_EQ(scene.easy_button_->action_.value, 1);
  EXPECT_EQ(scene.normal_button_->action_.value, 0);
}

TEST_F(Briefing, the_map_files_decide_between_starting_and_the_map_choice) {
  struct Case {
    const char* name;
    bool empty_file;
    bool city_file;
    bool easy;
    // What the difficulty click leads to: the map choice, or the mission named by the file
    // started (empty: nothing started).
    bool choice;
    std::string started;
    float difficulty;
  };
  // The briefed mission is m1, the city file names m2 and the empty map names m3. With one file
  // the difficulty click starts it directly, with both it leads to the choice, and with none it
  // leaves the difficulty buttons in place.
  const Case cases[] = {
      {"only the city, easy", false, true, true, false, "fix::m2", 0.1f},
      {"only the empty map, normal", true, false, false, false, "fix::m3", 0.0f},
      {"both, easy", true, true, true, true, "", 0.0f},
      {"none", false, false, true, false, "", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files left by the case before would change the outcome, so both are removed first. Removing
    // a file that is not there is no error.
    std::filesystem::remove(map_file(1, true));
    std::filesystem::remove(map_file(1, false));
    if (c.city_file) write_map(map_file(1, true), "fix::m2");
    if (c.empty_file) write_map(map_file(1, false), "fix::m3");
    whale().request_ = code_none;
    Menu_Mission_Scene& scene = brief(1);
    signal(scene, Signal::enter);
    Z_Button* pressed = c.easy ? scene.easy_button_ : scene.normal_button_;
    click(scene, centre(pressed->bounds_));
    EXPECT_EQ(scene.empty_button_ != nullptr, c.choice);
    // The map choice replaces the difficulty buttons, and their pointers become null. A test must
    // therefore not use easy_button_ after a click that led to the choice.
    EXPECT_EQ(scene.easy_button_ == nullptr, c.choice);
    if (c.started.empty()) {
      EXPECT_EQ(whale().request_, code_none);
    } else {
      EXPECT_EQ(whale().request_, code_mission_map);
      EXPECT_EQ(whale().request_atom_, data().atom_system_.find_atom(c.started));
      EXPECT_EQ(whale().request_difficulty_, c.difficulty);
      EXPECT_EQ(whale().request_arg_, 0);
    }
  }
  // With both files the empty-map button starts the empty map at the easy difficulty, the city
  // button the city at the normal one.
  write_map(map_file(1, true), "fix::m2");
  write_map(map_file(1, false), "fix::m3");
  for (const bool city : {false, true}) {
    SCOPED_TRACE(city);
    whale().request_ = code_none;
    Menu_Mission_Scene& scene = brief(1);
    signal(scene, Signal::enter);
    // The difficulty is picked first and has to be kept until a map is chosen. The two rounds
    // cross the choices, easy with the empty map and normal with the city, so a lost difficulty or
    // swapped buttons would show.
    click(scene, centre((city ? scene.normal_button_ : scene.easy_button_)->bounds_));
    ASSERT_NE(scene.city_button_, nullptr);
    click(scene, centre((city ? scene.city_button_ : scene.empty_button_)->bounds_));
    EXPECT_EQ(whale().request_, code_mission_map);
    EXPECT_EQ(whale().request_atom_, data().atom_system_.find_atom(city ? "fix::m2" : "fix::m3"));
    EXPECT_EQ(whale().request_difficulty_, city ? normal_difficulty : 0.1f);
  }
}

// Each step of the start has a heading, and each of its buttons says in a tooltip what it means;
// the map buttons carry a line of words under their name.
TEST_F(Briefing, the_difficulty_and_map_choices_have_a_heading_and_say_what_they_mean) {
  texts().menu_ms_diff_title = "Choose the difficulty";
  texts().menu_ms_diff_tooltip_easy = "Fewer workers";
  texts().menu_ms_diff_tooltip_normal = "As made";
  texts().menu_ms_choice_title = "Choose how to start";
  texts().menu_ms_choice_empty_words = "From nothing";
  texts().menu_ms_choice_city_words = "Ready";
  texts().menu_ms_choice_tooltip_empty = "Bare map";
  texts().menu_ms_choice_tooltip_city = "Standing city";
  write_map(map_file(1, true), "fix::m2");
  write_map(map_file(1, false), "fix::m3");
  Menu_Mission_Scene& scene = brief(1);
  EXPECT_EQ(scene.choice_title_, nullptr);
  signal(scene, Signal::enter);
  ASSERT_NE(scene.choice_title_, nullptr);
  // The width is kept before the click below, because choice_title_ then points to the heading of
  // the next step. A different width shows that the text has changed.
  const int difficulty_heading = scene.choice_title_->bounds_.width();
  EXPECT_GT(difficulty_heading, 0);
  EXPECT_LE(scene.choice_title_->bounds_.bottom, scene.easy_button_->bounds_.top) << "above the buttons";
  struct Tip {
    const char* name;
    Z_Button* button;
    std::string text;
  };
  for (const Tip& tip :
       {Tip{"easy", scene.easy_button_, "Fewer workers"}, Tip{"normal", scene.normal_button_, "As made"}}) {
    SCOPED_TRACE(tip.name);
    // The lookup at the button's centre must return the button itself, which is the item that
    // holds the tooltip text.
    EXPECT_EQ(Z_Ui_Item::find_tooltip_item_at(tip.button, centre(tip.button->bounds_)), tip.button);
    EXPECT_EQ(tip.button->tooltip_text_, tip.text);
  }

  click(scene, centre(scene.easy_button_->bounds_));
  ASSERT_NE(scene.empty_button_, nullptr);
  ASSERT_NE(scene.choice_title_, nullptr);
  EXPECT_NE(scene.choice_title_->bounds_.width(), difficulty_heading) << "the heading of the map choice";
  size_t headings = 0;
  // Each comparison adds 0 or 1, so the sum is the number of times the current heading is among
  // the board's children.
  for (const auto& child : scene.board_->children_) headings += child.get() == scene.choice_title_;
  EXPECT_EQ(headings, 1u);
  for (const Tip& tip :
       {Tip{"empty", scene.empty_button_, "Bare map"}, Tip{"city", scene.city_button_, "Standing city"}}) {
    SCOPED_TRACE(tip.name);
    EXPECT_EQ(tip.button->tooltip_text_, tip.text);
    // The name and the words under it.
    EXPECT_EQ(tip.button->states_[0].normal->draw_list_.size(), 3u);
  }
}

TEST_F(Briefing, vanished_files_and_a_refused_start_leave_the_scene_as_it_was) {
  // Both files must exist while the difficulty is clicked, or the scene would start at once
  // instead of showing the map buttons. They are deleted after that, so the click on a button
  // finds nothing.
  write_map(map_file(2, true), "fix::m2");
  write_map(map_file(2, false), "fix::m2");
  Menu_Mission_Scene& scene = brief(2);
  signal(scene, Signal::enter);
  click(scene, centre(scene.easy_button_->bounds_));
  ASSERT_NE(scene.empty_button_, nullptr);
  std::filesystem::remove(map_file(2, true));
  std::filesystem::remove(map_file(2, false));
  whale_.clear();
  click(scene, centre(scene.empty_button_->bounds_));
  EXPECT_EQ(whale().request_, code_none);
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"[Menu_Mission_Scene] No map file of mission [fix::m2] is left to start."}));

  // A file that is no map: the start is refused with its line, the buttons stay usable.
  {
    auto stream = whale().local_device_->open_write(map_file(2, true));
    // The file starts with a string where the header has its version number, so it is refused
    // while the header is read.
    stream->write_string("no map");
    stream->close();
  }
  whale_.clear();
  click(scene, centre(scene.city_button_->bounds_));
  EXPECT_EQ(whale().request_, code_none);
  EXPECT_FALSE(lines().empty());
  write_map(map_file(2, true), "fix::m2");
  // The same button of the same scene works once a valid file is in place: a refused start must
  // neither remove the buttons nor block a second try.
  click(scene, centre(scene.city_button_->bounds_));
  EXPECT_EQ(whale().request_, code_mission_map);
}

TEST_F(Briefing, back_to_the_mission_list_and_on_to_the_credits) {
  signal(brief(3), Signal::esc);
  EXPECT_EQ(whale().request_, code_missions);
  EXPECT_EQ(whale().request_atom_, story_);
  // The index counts from 0, so mission 3 is sent as 2, which lets the list open at the mission
  // just left.
  EXPECT_EQ(whale().request_arg_, 2);

  // This mission is in no campaign, so there is no atom to go back to and the index falls back to
  // 0.
  A_Mission* lone = add<A_Mission>("fix::lone");
  lone->description_ = add<A_Description_Mission>("fix::lone.description");
  signal(show<Menu_Mission_Scene>(Z_Point{1920, 1080}, lone, lone->description_), Signal::esc);
  EXPECT_EQ(whale().request_, code_missions);
  EXPECT_EQ(whale().request_atom_, nullptr);
  EXPECT_EQ(whale().request_arg_, 0);

  // The epilogue is shown with a null mission and its description alone. It goes back to the index
  // after the last mission, 3 here.
  Menu_Mission_Scene& epilogue = show<Menu_Mission_Scene>(Z_Point{1920, 1080}, nullptr, story_->epilogue_);
  EXPECT_TRUE(signal(epilogue, Signal::esc));
  EXPECT_EQ(whale().request_, code_missions);
  EXPECT_EQ(whale().request_atom_, story_);
  EXPECT_EQ(whale().request_arg_, 3);
  // In the epilogue the play button leads to the credits instead of the difficulty step, and the
  // request carries the epilogue's description.
  click(epilogue, centre(epilogue.play_button_->bounds_));
  EXPECT_EQ(whale().request_, code_credits);
  EXPECT_EQ(whale().request_atom_, story_->epilogue_);
  EXPECT_TRUE(whale().requested_atoms_.empty());
}

}  // namespace
