// The objectives panel's counters against the mission's targets, as the top bar refreshes them.
#include "hud/hud_objectives.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogues/a_font.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_var.h"
#include "defs/a_goods_all.h"
#include "defs/a_house_level.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "game/mission_play_fixture.h"
#include "hud/hud_top.h"
#include "media/z_item_advanced.h"
#include "media/z_texture.h"
#include "monuments/monument.h"

namespace {
// Without a font at this path the assertion in SetUp fails, and gtest then skips the test's body.
constexpr const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A mission with one target of every kind, and every text style in one free font, so that the
// rows make their counters as in the game.
class Objectives_Panel : public Mission_Victory_Fixture {
 protected:
  void SetUp() override {
    Mission_Victory_Fixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the lines below would run on a half-made fixture.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    font_ = al_load_font(dejavu, 14, 0);
    ASSERT_NE(font_, nullptr);
    A_Font* styles = add<A_Font>("base::fonts");
    // Walks the pointers to members, so every style in the catalogue gets the same font and three
    // colours; the tests below expect counters at colours 1 and 2.
    for (Z_Font_Style A_Font::*member : A_Font::style_members) {
      (styles->*member).font_ = font_;
      (styles->*member).colors_ = {al_map_rgb(250, 250, 250), al_map_rgb(250, 40, 40), al_map_rgb(40, 250, 40)};
    }
    game_data_->font_atom_ = styles;
    bread_ = add<A_Goods>("base::bread");
    // The goods id is the index into warehouses_goods_, so bread's stock is entry 0 in the tests
    // below.
    bread_->goods_id_ = 0;
    level_ = add<A_House_Level>("base::hut.level");
    garden_ = add<A_Mn_Category>("base::garden");
    tomb_ = add<A_Mn_Category>("base::tomb");
    garden_kind_ = add<A_Mn>("base::mn.garden");
    garden_kind_->category_ = garden_;
    tomb_kind_ = add<A_Mn>("base::mn.tomb");
    tomb_kind_->category_ = tomb_;
  }
  // The font goes last, because the styles keep a plain pointer to it. It is still null when SetUp
  // stopped before loading it.
  void TearDown() override {
    Mission_Victory_Fixture::TearDown();
    if (font_) al_destroy_font(font_);
  }
  // Called before play(), as the panel's rows are made with the map. A population target of 0
  // still gets a row and counts as reached at once; a mission with its targets unset gets none.
  void every_target() {
    mission_->target_population_ = 0;
    mission_->target_money_ = 500;
    mission_->target_prestige_ = 100;
    // The atom and count lists run in parallel: entry 0 of one belongs to entry 0 of the other,
    // here 30 of bread.
    mission_->target_goods_atoms_ = {bread_};
    mission_->target_goods_counts_ = {30};
    mission_->target_level_atoms_ = {level_};
    mission_->target_level_counts_ = {2};
    mission_->target_monument_atoms_ = {garden_};
    mission_->target_monument_counts_ = {1};
  }
  HUD_Objectives& panel() { return *map_->hud_top_->objectives_; }
  // Puts a monument straight into the running game's table under its own id, so it is called after
  // play(). The finished flag is set by hand, without any building work.
  Monument* monument(A_Mn* kind, bool finished) {
    auto* m = new Monument(-1, kind, {1, 1}, 0);
    m->finished_ = finished;
    map_->game_.monuments_[m->id_] = m;
    return m;
  }
  // Joins text and colour into one string, so a single comparison covers both and a failure prints
  // both, as in "499 in colour 1".
  static std::string shown(const Z_Ui_Text_Item* counter) {
    return counter->text_ + " in colour " + std::to_string(counter->colour_);
  }
  ALLEGRO_FONT* font_ = nullptr;
  A_Goods* bread_ = nullptr;
  A_House_Level* level_ = nullptr;
  A_Mn_Category* garden_ = nullptr;
  A_Mn_Category* tomb_ = nullptr;
  A_Mn* garden_kind_ = nullptr;
  A_Mn* tomb_kind_ = nullptr;
};
}  // namespace

TEST_F(Objectives_Panel, every_counter_is_lit_once_its_target_is_reached) {
  every_target();
  Tile_Scene& map = play();
  // The stock list needs its entry for goods id 0 before the test writes to it.
  map.game_.warehouses_goods_.assign(1, 0);
  ASSERT_NE(panel().population_text_, nullptr);
  ASSERT_NE(panel().money_text_, nullptr);
  ASSERT_NE(panel().prestige_text_, nullptr);
  ASSERT_EQ(panel().goods_texts_.size(), 1u);
  ASSERT_EQ(panel().level_texts_.size(), 1u);
  ASSERT_EQ(panel().monument_texts_.size(), 1u);

  map.game_.money_ = 499;
  // The three parts add up to 50 + 49 + 0.9 = 99.9. The counter cuts this to 99 and stays unlit,
  // so a sum just short of 100 is not rounded up into a reached target.
  map.game_.monument_prestige_ = 50.0f;
  map.game_.population_prestige_ = 49.0f;
  map.game_.revenue_prestige_ = 0.9f;
  map.game_.warehouses_goods_[0] = 30;
  map.hud_top_->update();
  EXPECT_EQ(shown(panel().population_text_), "0 in colour 2") << "a target of 0 from the first tick";
  EXPECT_EQ(shown(panel().money_text_), "499 in colour 1") << "one below";
  EXPECT_EQ(shown(panel().prestige_text_), "99 in colour 1") << "99.9 against 100";
  EXPECT_EQ(shown(panel().goods_texts_[0]), "30 in colour 2") << "equal is reached";
  EXPECT_EQ(shown(panel().level_texts_[0]), "0 in colour 1");
  EXPECT_EQ(shown(panel().monument_texts_[0]), "0 in colour 1");
  EXPECT_FALSE(map.game_.victory_reached());

  // An unchanged counter is not drawn again; a changed colour is.
  const int money_renders = panel().money_text_->renders();
  map.hud_top_->update();
  EXPECT_EQ(panel().money_text_->renders(), money_renders);
  map.game_.money_ = 500;
  map.hud_top_->update();
  EXPECT_EQ(shown(panel().money_text_), "500 in colour 2");
}

TEST_F(Objectives_Panel, a_monument_counts_while_finished_and_of_its_category) {
  every_target();
  Tile_Scene& map = play();
  // Each monument fails one condition: the tomb is finished but of another category, the garden is
  // of the right category but unfinished. A count of 0 therefore shows that both conditions are
  // needed.
  monument(tomb_kind_, true);
  Monument* garden = monument(garden_kind_, false);
  map.hud_top_->update();
  EXPECT_EQ(shown(panel().monument_texts_[0]), "0 in colour 1") << "unfinished, or another category";
  garden->finished_ = true;
  map.hud_top_->update();
  EXPECT_EQ(shown(panel().monument_texts_[0]), "1 in colour 2");
  // The count is taken anew at each update and not added up, so it can fall again and the counter
  // loses its lit colour.
  garden->finished_ = false;
  map.hud_top_->update();
  EXPECT_EQ(shown(panel().monument_texts_[0]), "0 in colour 1") << "rebuilt: no longer counts";
}

// Every target but the house level is met at first, so that one row alone must hold back both the
// panel and the victory.
TEST_F(Objectives_Panel, the_panel_and_the_victory_check_agree) {
  every_target();
  Tile_Scene& map = play();
  map.game_.warehouses_goods_.assign(1, 30);
  map.game_.money_ = 500;
  map.game_.monument_prestige_ = 100.0f;
  map.game_.population_prestige_ = 0.0f;
  map.game_.revenue_prestige_ = 0.0f;
  monument(garden_kind_, true);
  // Refreshes the panel before reading it, then requires colour 2 of every counter. It reads the
  // three single counters without a null check, so it needs a mission with all those targets.
  const auto all_lit = [&] {
    map.hud_top_->update();
    HUD_Objectives& p = panel();
    bool lit = p.population_text_->colour_ == 2 && p.money_text_->colour_ == 2 && p.prestige_text_->colour_ == 2;
    for (const auto* list : {&p.goods_texts_, &p.level_texts_, &p.monument_texts_})
      for (const Z_Ui_Text_Item* counter : *list) lit = lit && counter->colour_ == 2;
    return lit;
  };
  EXPECT_FALSE(all_lit()) << "no houses at the level";
  EXPECT_FALSE(map.game_.victory_reached());
  // Changed after the rows were made: the panel and the victory check both read the count from the
  // mission each time. With no houses, 0 against 0 is reached.
  mission_->target_level_counts_ = {0};
  EXPECT_TRUE(all_lit());
  EXPECT_TRUE(map.game_.victory_reached());
}

TEST_F(Objectives_Panel, a_mission_without_targets_gives_the_frame_and_title_alone) {
  play();
  EXPECT_EQ(panel().population_text_, nullptr);
  EXPECT_EQ(panel().money_text_, nullptr);
  EXPECT_EQ(panel().prestige_text_, nullptr);
  EXPECT_TRUE(panel().goods_texts_.empty());
  EXPECT_TRUE(panel().level_texts_.empty());
  EXPECT_TRUE(panel().monument_texts_.empty());
  // On a screen 1920 wide the panel's left edge is at 1594.
  EXPECT_EQ(panel().position_, (Z_Point{1920 - 326, 48}));
  EXPECT_EQ(panel().layer_, -1);
}

TEST_F(Objectives_Panel, the_frame_stretches_its_middle_only_over_a_gap) {
  // Bitmaps made from here on live in system memory, so the textures need no display.
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  A_Ui_Texture* images = add<A_Ui_Texture>("base::ui");
  // Adds the texture and its size record together, because the returned index serves both lists;
  // they must stay the same length.
  const auto flat = [&](Z_Point size) {
    auto texture = std::make_unique<Z_Flat_Texture>();
    EXPECT_TRUE(texture->create(size));
    game_data_->flat_textures_.push_back(std::move(texture));
    game_data_->flat_meta_.push_back({"frame", size});
    return static_cast<int32_t>(game_data_->flat_textures_.size()) - 1;
  };
  images->hudt_obj_top = flat({240, 16});
  images->hudt_obj_middle = flat({240, 16});
  images->hudt_obj_bottom = flat({240, 16});
  images->hudt_obj_title = flat({240, 32});
  // Set before play(), since the frame is put together from these pictures when the map is made.
  game_data_->ui_texture_atom_ = images;
  // Of the frame's pieces only the stretched middle is a scaled item, so the cast picks it out and
  // leaves the top, bottom and title aside.
  const auto middles = [&] {
    std::vector<float> scales;
    for (const auto& child : panel().children_)
      if (const auto* scaled = dynamic_cast<const Z_Ui_Scaled_Item*>(child.get())) scales.push_back(scaled->scale_y_);
    return scales;
  };

  play();
  EXPECT_TRUE(middles().empty()) << "no rows: the bottom piece meets the top one";
  end_map();

  every_target();
  play();
  const std::vector<float> scales = middles();
  ASSERT_EQ(scales.size(), 1u);
  EXPECT_GT(scales[0], 0.0f);
  // The map goes before the catalogue its panel was built from is taken away.
  end_map();
  game_data_->ui_texture_atom_ = nullptr;
}

// With the 4K interface every layout number of the panel is doubled: its place, the rows' offset
// and the right margin, so the values and targets stay on the screen.
TEST_F(Objectives_Panel, at_scale_2_the_panel_its_rows_and_their_column_are_scaled) {
  every_target();
  // Sets the scale back in its destructor, so a failed assertion that leaves the test early does
  // not pass scale 2 on to later tests. It stands before play(), because the layout is worked out
  // when the map is made.
  struct Scale_2 {
    Scale_2() { v_ui_scale.set("2"); }
    ~Scale_2() { v_ui_scale.set("1"); }
  } scale;
  play();
  // This gives (1268, 96), and the money value below is then expected at 1268 + 2 * 250 = 1768.
  const Z_Point panel_at{1920 - 2 * 326, 2 * 48};
  EXPECT_EQ(panel().position_, panel_at);
  ASSERT_NE(panel().money_text_, nullptr);
  // The value ends where the target begins: at 350 - 90 in the rows, which stand 10 left.
  EXPECT_EQ(panel().money_text_->position_.x, panel_at.x + 2 * (-10 + 350 - 90));
  map_->hud_top_->update();
  const Z_Ui_Item* rows_item = nullptr;
  // The panel has no field for the item that holds its rows, so it is found as the child
  // containing the money counter.
  for (const auto& child : panel().children_)
    if (child->has_child(panel().money_text_)) rows_item = child.get();
  ASSERT_NE(rows_item, nullptr);
  const Z_Ui_Item& rows = *rows_item;
  EXPECT_EQ(rows.position_.x, panel_at.x - 2 * 10);
  // An empty rectangle would make the check of the right edge below say nothing.
  ASSERT_FALSE(rows.bounds_.empty());
  EXPECT_LE(rows.bounds_.right, 1920) << "no target stands off the screen";
}
