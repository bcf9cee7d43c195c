// The supply panel of a shrine kind: its lines (what the workers use, make and hand out, and what
// the fields and pastures yield), the goods icons in ascending goods id in one column, and the side
// picture of one, two or three lines; a shrine kind with nothing to list shows an empty panel.
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "sets/records/economy_fixture.h"
#include "defs/a_goods_all.h"
#include "game/game_tooltips.h"
#include "media/ui_window_double.h"
#include "media/z_font.h"
#include "media/z_item_tooltip.h"
#include "media/z_scene.h"
#include "media/z_texture.h"

using namespace defs_test;

namespace {

constexpr const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Supply_Panel : public Economy {
 protected:
  void SetUp() override {
    Economy::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(load(AT_build_field, "build_field.lua", field("f", "sowning = {}, growing = {}, harvesting = {}")));
    ASSERT_TRUE(load(AT_build_pasture, "build_pasture.lua", pasture("p")));
    const std::string all =
        "storage_goods = { 'goods.a', 'goods.b', 'goods.c', 'goods.d' }, "
        "storage_capacity = { 1, 1, 1, 1 }";
    ASSERT_TRUE(load(AT_build_shrine, "build_shrine.lua",
                     shrine("s.one", "{ 'hero.make_c' }", all) + shrine("s.two", "{ 'hero.ab' }", all) +
                         shrine("s.three", "{ 'hero.cd', 'hero.priest' }", all) +
                         shrine("s.order", "{ 'hero.cd', 'hero.ab', 'hero.farmer' }", all) +
                         shrine("s.farm", "{ 'hero.farmer' }", all + ", agros = { 'p', 'f' }") +
                         shrine("s.none", "{}")));
    ASSERT_TRUE(link()) << error_list();
    std::vector<Z_Atom*> set;
    for (const char* name : {"goods.a", "goods.b", "goods.c", "goods.d", "service.s", "f", "p", "s.one", "s.two",
                             "s.three", "s.order", "s.farm", "s.none"})
      set.push_back(atom<Z_Atom>(name));
    ASSERT_TRUE(activate(set));

    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    style_.font_ = Z_Font::load(fonts_, dejavu, 14);
    ASSERT_NE(style_.font_, nullptr);
    style_.colors_ = {al_map_rgb(250, 250, 250), al_map_rgb(250, 40, 40), al_map_rgb(40, 250, 40)};
    ui_assets.tooltip = &style_;
    ui_assets.tooltip_hud_build_consumes = "Uses:";
    ui_assets.tooltip_hud_build_produces = "Makes a lot of:";
    ui_assets.tooltip_hud_build_supplies = "Hands out:";
    for (int i = 0; i < 4; ++i) {
      pictures_.push_back(std::make_unique<Z_Flat_Texture>());
      ASSERT_TRUE(pictures_.back()->create({30 + i, 40 + i}));
    }
    ui_assets.popup_background_tooltip = pictures_[0].get();
    ui_assets.hudb_tooltip_side_1 = pictures_[1].get();
    ui_assets.hudb_tooltip_side_2 = pictures_[2].get();
    ui_assets.hudb_tooltip_side_3 = pictures_[3].get();
    install_game_tooltips();
    // Items live in a scene; the panel is placed against the scene's lower edge.
    set_ui_window(&window_);
    window_.set_scene(std::make_unique<Z_Scene>(Z_Point{800, 600}));
  }
  void TearDown() override {
    source_.reset();
    if (window_.get_scene()) window_.destroy_scene();
    set_ui_window(nullptr);
    game_tooltip_builder = nullptr;
    ui_assets = {};
    fonts_.clear();
    Economy::TearDown();
  }

  // The panel an item of type 7 naming the shrine kind shows.
  std::unique_ptr<Z_Tooltip_Item> panel(const std::string& shrine) {
    source_ = std::make_unique<Z_Ui_Item>(Z_Point{40, 300});
    source_->add_texture_ref(pictures_[0].get(), {0, 0});
    source_->tooltip_type_ = 7;
    source_->tooltip_text_ = "base::" + shrine;
    return build_item_tooltip(*source_, {50, 310});
  }
  const Z_Flat_Texture* icon(const std::string& goods) {
    return data().mode_flat_textures_[static_cast<size_t>(atom<A_Goods_All>(goods)->icon_)].get();
  }
  // The children of a panel that hold lines: neither the background nor the side picture.
  static std::vector<const Z_Ui_Item*> lines(const Z_Tooltip_Item& t) {
    std::vector<const Z_Ui_Item*> out;
    for (const auto& c : t.children_)
      if (c->layer_ != -1 && !c->textures_.empty()) out.push_back(c.get());
    return out;
  }
  static const Z_Ui_Item* side_picture(const Z_Tooltip_Item& t) {
    for (const auto& c : t.children_)
      if (c->layer_ != -1 && c->textures_.empty() && c->texture_refs_.size() == 1) return c.get();
    return nullptr;
  }
  // Where the first icon of a line starts.
  static int first_icon_x(const Z_Ui_Item& line) {
    for (const auto& entry : line.draw_list_)
      if (entry.index >= Z_Ui_Item::ref_index_base) return entry.offset.x;
    return -1;
  }

  Z_Font_Cache fonts_;
  Z_Font_Style style_;
  std::vector<std::unique_ptr<Z_Flat_Texture>> pictures_;
  vm_test::Test_Ui_Window window_;
  std::unique_ptr<Z_Ui_Item> source_;
};

}  // namespace

TEST_F(Supply_Panel, lines_follow_the_non_empty_sets) {
  struct Row {
    const char* shrine;
    std::vector<std::vector<std::string>> icons;  // per line, in order
    int side;
  };
  const Row rows[] = {
      {"s.one", {{"goods.c"}}, 1},
      {"s.two", {{"goods.a"}, {"goods.b"}}, 2},
      {"s.three", {{"goods.c"}, {"goods.d"}, {"service.s"}}, 3},
      // Icons in ascending goods id, whatever the order of the workers.
      {"s.order", {{"goods.a", "goods.c"}, {"goods.b", "goods.d"}}, 2},
      // A pasture adds each of its products, a field its crop.
      {"s.farm", {{"goods.a", "goods.b", "goods.c"}}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shrine);
    auto t = panel(row.shrine);
    const auto found = lines(*t);
    ASSERT_EQ(found.size(), row.icons.size());
    for (size_t i = 0; i < found.size(); ++i) {
      std::vector<const Z_Flat_Texture*> expected;
      for (const std::string& g : row.icons[i]) expected.push_back(icon(g));
      EXPECT_EQ(found[i]->texture_refs_, expected) << i;
      EXPECT_EQ(first_icon_x(*found[i]), first_icon_x(*found[0])) << i;
    }
    const Z_Ui_Item* side = side_picture(*t);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->texture_refs_[0], pictures_[static_cast<size_t>(row.side)].get());
    // The picture hangs 20 pixels left of the panel, its bottom 3 pixels below the panel's, and
    // the panel's bottom lies 183 pixels above the scene's lower edge.
    EXPECT_EQ(side->bounds_.left, t->bounds_.left);
    EXPECT_EQ(t->bounds_.bottom, 600 - 183);
    const auto background =
        std::find_if(t->children_.begin(), t->children_.end(), [](const auto& c) { return c->layer_ == -1; });
    ASSERT_NE(background, t->children_.end());
    EXPECT_EQ(side->bounds_.left, (*background)->bounds_.left - 20);
    EXPECT_EQ(side->bounds_.bottom, (*background)->bounds_.bottom + 3);
  }
}

TEST_F(Supply_Panel, the_icon_column_starts_after_the_widest_label) {
  auto t = panel("s.three");
  const auto found = lines(*t);
  ASSERT_EQ(found.size(), 3u);
  const int widest = al_get_text_width(style_.font_, "Makes a lot of:");
  // Labels start at 0; the first icon follows the widest label by 4 pixels and the usual gap of 2.
  EXPECT_EQ(first_icon_x(*found[1]), widest + 4 + 2);
}

TEST_F(Supply_Panel, a_shrine_kind_with_nothing_to_list_shows_an_empty_panel) {
  auto t = panel("s.none");
  EXPECT_TRUE(t->children_.empty());
  EXPECT_TRUE(t->bounds_.empty());
}

TEST_F(Supply_Panel, the_named_kind_must_be_an_active_shrine) {
  EXPECT_THROW(panel("nothing"), std::runtime_error);
  source_ = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  source_->add_texture_ref(pictures_[0].get(), {0, 0});
  source_->tooltip_type_ = 7;
  source_->tooltip_text_ = "base::goods.a";
  try {
    build_item_tooltip(*source_, {0, 0});
    ADD_FAILURE() << "no failed check";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("code: atom->atom_inherits(AT_build_shrine)"), std::string::npos) << e.what();
  }
}
