// A mission map of the base set, started by the application at 1280 x 720, 1920 x 1080 and
// 2560 x 1440 with the large interface, and every kind of window opened on it: each visible item
// of the bars, the minimap, the open build panel and each window lies inside the display, a
// window's title and close button stay clear of the top bar, and a text shortened to its place
// carries its whole text in a tooltip.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/hero.h"
#include "buildings/mn_warehouse.h"
#include "buildings/shrine.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_var.h"
#include "defs/a_hero_all.h"
#include "game/map_screens.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "hud/hud_bottom.h"
#include "hud/hud_screens.h"
#include "hud/hud_top.h"
#include "hud/shrine_popup.h"
#include "hud/z_item_event.h"
#include "media/z_item_advanced.h"
#include "media/z_item_button.h"
#include "monuments/monument.h"
#include "screen_fit_checks.h"
#include "sets/game_data.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"
#include "whale_app_fixture.h"

// Named, as the test folder is built as one unit with the other screen tests.
namespace map_screens_fit {

struct Screen_Size {
  const char* name;
  Z_Point size;
};

bool outside(const Z_Bounds& b, Z_Point screen, bool top_open = false) {
  return !b.empty() && (b.left < 0 || (!top_open && b.top < 0) || b.right > screen.x || b.bottom > screen.y);
}

// Whether the text is a figure: digits with their signs, slashes and percent marks.
bool figure(const std::string& text) {
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c != '/' && c != '%' && c != '+' && c != '-' && c != ' ' && c != ',' && c != '.' && c != 'x')
      return false;
  }
  return digit;
}

// What of the item's tree breaks the screen's rules: an item outside the display (a parent only
// through its own children is named by them; a scrolled list by its band), a text shortened with
// an ellipsis that carries no tooltip, and in a window a figure without a tooltip.
// The top bar's drawers fold up above the screen's top edge, their pull tabs showing: in the bar
// only the top edge is open.
void collect_faults(const Z_Ui_Item& item, const std::string& path, Z_Point screen, std::vector<std::string>& out,
                    bool window = false, bool top_open = false) {
  window = window || dynamic_cast<const Popup*>(&item) != nullptr;
  top_open = top_open || dynamic_cast<const HUD_Top*>(&item) != nullptr;
  if (Tile_Scene::parked(&item)) return;
  const Z_Bounds& b = item.bounds_;
  const bool scroll = dynamic_cast<const Z_Ui_Scroll_Item*>(&item) != nullptr;
  if (outside(b, screen, top_open)) {
    bool child_outside = false;
    for (const auto& child : item.children_) child_outside = child_outside || outside(child->bounds_, screen, top_open);
    if (!child_outside || scroll) {
      std::ostringstream line;
      line << path << " outside: (" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
      out.push_back(line.str());
    }
  }
  if (const auto* text = dynamic_cast<const Z_Ui_Text_Item*>(&item)) {
    const std::string& t = text->text_;
    const bool cut = t.size() >= 3 && t.compare(t.size() - 3, 3, "...") == 0;
    const bool tipped = !item.tooltip_text_.empty() || item.tooltip_type_ != 0;
    if (text->shown_ == 2 && cut && !tipped) out.push_back(path + " cut without a tooltip: \"" + t + "\"");
    if (window && figure(t) && !tipped) out.push_back(path + " a figure without a tooltip: \"" + t + "\"");
  }
  if (scroll) return;
  for (size_t i = 0; i < item.children_.size(); ++i)
    collect_faults(*item.children_[i], path + "/" + std::to_string(i), screen, out, window, top_open);
}

bool overlap(const Z_Bounds& a, const Z_Bounds& b) {
  return !a.empty() && !b.empty() && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string shown(const Z_Bounds& b) {
  std::ostringstream line;
  line << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
  return line.str();
}

bool draws_texture(const Z_Ui_Item& item) {
  for (const auto& e : item.draw_list_)
    if (item.texture_of(e)) return true;
  for (const auto& c : item.children_)
    if (draws_texture(*c)) return true;
  return false;
}

// The screen rectangles of an item's own pictures of the given kinds, its children's included
// (a stretched picture by the child's bounds).
void pictures_of(const Z_Ui_Item& item, const std::vector<const Z_Flat_Texture*>& kinds, std::vector<Z_Bounds>& out) {
  const auto wanted = [&](const Z_Flat_Texture* t) {
    return t && std::find(kinds.begin(), kinds.end(), t) != kinds.end();
  };
  if (dynamic_cast<const Z_Ui_Scaled_Item*>(&item)) {
    for (const auto& e : item.draw_list_)
      if (wanted(item.texture_of(e))) {
        out.push_back(item.bounds_);
        break;
      }
  } else {
    for (const auto& e : item.draw_list_) {
      const Z_Flat_Texture* t = item.texture_of(e);
      if (!wanted(t)) continue;
      const Z_Point size = texture_size(t);
      const Z_Point p = item.position_ + item.align_offset_ + e.offset;
      out.push_back({p.x, p.y, p.x + size.x - 1, p.y + size.y - 1});
    }
  }
  for (const auto& c : item.children_) pictures_of(*c, kinds, out);
}

// What of a building window's layout hides something: the lower section's backdrop open over a
// column of its width; an icon of the lower section over another, over a figure, over the chain
// bar or over a divider; an icon of a job card over a figure or a bar of that card.
std::vector<std::string> shrine_window_faults(const Shrine_Popup& window, const std::string& what) {
  using popup_parts::image;
  std::vector<std::string> out;
  if (!window.bottom_bar_ || !window.storage_panel_) return {what + ": no lower section"};
  const Z_Ui_Item& bar = *window.bottom_bar_;
  const int left = window.position_.x;
  const int right = left + window.size_.x;
  std::vector<Z_Bounds> backdrop;
  pictures_of(bar,
              {image(&A_Ui_Texture::shr_ornt_left), image(&A_Ui_Texture::shr_ornt_middle),
               image(&A_Ui_Texture::shr_ornt_right)},
              backdrop);
  for (int x = left; x < right; ++x) {
    bool covered = false;
    for (const Z_Bounds& b : backdrop) covered = covered || (b.left <= x && x <= b.right);
    if (!covered) {
      out.push_back(what + ": the lower section is open at x " + std::to_string(x));
      break;
    }
  }

  // The lower section's icons: the shield, the field button, the cells and the toggles.
  std::vector<const Z_Ui_Item*> icons;
  std::vector<const Z_Ui_Item*> figures;
  for (const auto& c : bar.children_)
    if (dynamic_cast<const Z_Button*>(c.get())) icons.push_back(c.get());
  std::vector<Z_Bounds> bars;
  pictures_of(bar,
              {ui_assets.popup_ribbon_bottom_left, ui_assets.popup_ribbon_bottom_right, ui_assets.popup_ribbon_bottom},
              bars);
  const std::vector<const Z_Flat_Texture*> chain{image(&A_Ui_Texture::shr_chain_left),
                                                 image(&A_Ui_Texture::shr_chain_middle),
                                                 image(&A_Ui_Texture::shr_chain_right)};
  pictures_of(bar, chain, bars);
  for (const auto& c : window.storage_panel_->children_) {
    if (dynamic_cast<const Z_Ui_Text_Item*>(c.get()))
      figures.push_back(c.get());
    else if (c->layer_ >= 0 && draws_texture(*c))
      icons.push_back(c.get());
    else
      pictures_of(*c, chain, bars);
  }
  const auto check = [&](const std::vector<const Z_Ui_Item*>& some, const std::vector<Z_Bounds>& under,
                         const std::string& where) {
    for (size_t i = 0; i < some.size(); ++i) {
      for (const Z_Bounds& b : under)
        if (overlap(some[i]->bounds_, b))
          out.push_back(what + where + ": icon " + shown(some[i]->bounds_) + " over a bar " + shown(b));
      for (const Z_Ui_Item* f : figures)
        if (overlap(some[i]->bounds_, f->bounds_))
          out.push_back(what + where + ": icon " + shown(some[i]->bounds_) + " over a figure " + shown(f->bounds_));
      for (size_t j = i + 1; j < some.size(); ++j)
        if (overlap(some[i]->bounds_, some[j]->bounds_))
          out.push_back(what + where + ": icon " + shown(some[i]->bounds_) + " over icon " + shown(some[j]->bounds_));
    }
  };
  check(icons, bars, " lower section");

  // The job cards: the figures and the progress bars against every icon of the card.
  for (const Shrine_Popup_Slot* slot : window.slots_) {
    std::vector<Z_Bounds> card_icons;
    figures.clear();
    bars.clear();
    for (const auto& c : slot->children_) {
      const Z_Ui_Item* item = c.get();
      if (const auto* t = dynamic_cast<const Z_Ui_Text_Item*>(item)) {
        if (figure(t->text_)) figures.push_back(item);
        continue;
      }
      if (item == slot->background_ || item == slot->action_overlay_ || item == slot->hatch_overlay_ ||
          item == slot->progress_back_2_ || !draws_texture(*item) || c == slot->children_.front())
        continue;
      if (item == slot->progress_bar_ || item == slot->progress_bar_2_) {
        bars.push_back(item->bounds_);
        continue;
      }
      bool back = false;
      for (const auto& e : item->draw_list_)
        back = back || item->texture_of(e) == image(&A_Ui_Texture::card_progress_back);
      if (back) {
        bars.push_back(item->bounds_);
        continue;
      }
      // The card's body: the portrait, the stripes and arrows the card is drawn on, and the marks
      // of its goods and flags, which count as icons.
      if (slot->hatch_overlay_ && item->has_child(slot->hatch_overlay_)) {
        const std::vector<const Z_Flat_Texture*> grounds{
            image(&A_Ui_Texture::card_stripe), image(&A_Ui_Texture::card_stripe_short),
            image(&A_Ui_Texture::card_emp_back), image(&A_Ui_Texture::card_cons_arrow),
            image(&A_Ui_Texture::card_cons_arrow_short)};
        std::vector<const Z_Flat_Texture*> marks;
        for (size_t e = 1; e < item->draw_list_.size(); ++e) {
          const Z_Flat_Texture* t = item->texture_of(item->draw_list_[e]);
          if (t && std::find(grounds.begin(), grounds.end(), t) == grounds.end()) marks.push_back(t);
        }
        for (const auto& e : item->draw_list_) {
          if (&e == &item->draw_list_.front()) continue;
          const Z_Flat_Texture* t = item->texture_of(e);
          if (!t || std::find(marks.begin(), marks.end(), t) == marks.end()) continue;
          const Z_Point size = texture_size(t);
          const Z_Point p = item->position_ + item->align_offset_ + e.offset;
          card_icons.push_back({p.x, p.y, p.x + size.x - 1, p.y + size.y - 1});
        }
        continue;
      }
      card_icons.push_back(item->bounds_);
    }
    // Only the icons against the bars and figures: a card's own pictures may stand on each other.
    for (const Z_Bounds& icon : card_icons) {
      for (const Z_Bounds& b : bars)
        if (overlap(icon, b))
          out.push_back(what + " card " + std::to_string(slot->index_) + ": icon " + shown(icon) + " over a bar " +
                        shown(b));
      for (const Z_Ui_Item* f : figures)
        if (overlap(icon, f->bounds_))
          out.push_back(what + " card " + std::to_string(slot->index_) + ": icon " + shown(icon) + " over a figure \"" +
                        static_cast<const Z_Ui_Text_Item*>(f)->text_ + "\" " + shown(f->bounds_));
    }
  }
  return out;
}

using screen_fit::joined;

class Map_Screens_Fit : public Whale_App_Test, public ::testing::WithParamInterface<Screen_Size> {
 protected:
  std::string vars() const override {
    const Screen_Size& s = GetParam();
    return "v_windowed 1\nv_resolution " + std::to_string(s.size.x) + "x" + std::to_string(s.size.y) +
           "\nv_vsync 0\nv_loading_wait 0\nv_ui_4k 1\n";
  }
  // The map's bars, minimap and windows are the interface library's.
  void SetUp() override {
    HUD_Screens::install();
    Whale_App_Test::SetUp();
  }
  void TearDown() override {
    Whale_App_Test::TearDown();
    HUD_Screens::uninstall();
    v_ui_scale.set("1");
  }

  // The mission on screen, its opening notices answered.
  Tile_Scene* start(const std::string& mission) {
    whale().queue_command("preview_map " + mission + " city");
    whale().process_commands();
    whale().switch_scene();
    window().draw_frame();
    whale().switch_scene();
    Tile_Scene* map = tscene();
    if (!map) return nullptr;
    map->tick();
    answer_notices(*map);
    map->tick();
    return map;
  }
  // The notices the game raised meanwhile, answered as the player would.
  static void answer_notices(Tile_Scene& map) {
    for (Z_Ui_Item_With_Update* item : std::vector<Z_Ui_Item_With_Update*>(map.floating_items_))
      if (Z_Item_Event* notice = as_event(item)) notice->on_button(0);
  }

  // What of the map's screen breaks the rules, named with what is open.
  std::vector<std::string> faults(Tile_Scene& map, const std::string& what) {
    answer_notices(map);
    window().draw_frame();
    shoot(what);
    std::vector<std::string> out;
    const Z_Point screen = window().display_size();
    for (size_t i = 0; i < map.ui_items().size(); ++i)
      collect_faults(*map.ui_items()[i], what + " " + std::to_string(i), screen, out);
    for (const std::string& cut : screen_fit::cut_texts(map, screen)) out.push_back(what + " cut: " + cut);
    return out;
  }

  // A picture of the frame, where a run asks for them (VM_TEST_SHOTS names the folder).
  void shoot(const std::string& what) {
    const char* folder = std::getenv("VM_TEST_SHOTS");
    if (!folder) return;
    std::string name = std::string(folder) + "/" + GetParam().name + "_" + what + ".png";
    for (char& c : name)
      if (c == ' ' || c == ':') c = '_';
    if (std::system(("import -window root '" + name + "'").c_str()) != 0) ADD_FAILURE() << "no picture " << name;
  }

  void click(Z_Point at) {
    time_ += 1.0;
    for (ALLEGRO_EVENT_TYPE type :
         {ALLEGRO_EVENT_MOUSE_AXES, ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, ALLEGRO_EVENT_MOUSE_BUTTON_UP}) {
      ALLEGRO_EVENT e{};
      e.type = type;
      e.mouse.x = at.x;
      e.mouse.y = at.y;
      e.mouse.button = 1;
      e.mouse.timestamp = time_;
      window().handle_event(e);
      time_ += 0.05;
    }
  }
  static Z_Point middle(const Z_Bounds& b) { return {(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

  Building* build(Tile_Scene& map, const char* kind, Z_Point at) {
    auto* atom = dynamic_cast<A_Build_All*>(whale().game_data_->atom_system_.find_atom(kind));
    EXPECT_NE(atom, nullptr) << kind;
    if (!atom) return nullptr;
    EXPECT_NE(map.free2build(atom, at, 0), 0) << kind;
    return map.build(atom, at, 0, -1);
  }

  double time_ = 100.0;
};

TEST_P(Map_Screens_Fit, the_map_screen_and_each_window_lie_inside_the_display) {
  ASSERT_EQ(window().display_size(), GetParam().size);
  EXPECT_GE(v_ui_scale.float_value(), 1.0f);
  Tile_Scene* map = start("base::mission.vl.2");
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(faults(*map, "hud").empty()) << joined(faults(*map, "hud"));

  ASSERT_NE(map->hud_bottom_, nullptr);
  for (int icon = 0; icon < 6; ++icon) {
    map->hud_bottom_->click_icon(icon);
    const std::string what = "build panel " + std::to_string(icon);
    const std::vector<std::string> out = faults(*map, what);
    EXPECT_TRUE(out.empty()) << joined(out);
    map->hud_bottom_->close_menus();
  }

  // One building of each kind with a window, along the road.
  struct Placed {
    const char* kind;
    Z_Point at;
  } placed[] = {
      {"base::house.peasant", {4, 18}},        {"base::shrine.farm", {8, 18}},
      {"base::warehouse.granary", {12, 18}},   {"base::warehouse.store", {15, 18}},
      {"base::shrine.temple", {18, 23}},       {"base::market.bazaar", {21, 18}},
      {"base::shrine.bakery", {4, 23}},        {"base::shrine.grainhouse", {8, 23}},
      {"base::shrine.caravanserai", {12, 23}}, {"base::irrig.pump", {15, 23}},
  };
  map->game_.set_paused(false);
  std::vector<Building*> buildings;
  for (const Placed& p : placed) buildings.push_back(build(*map, p.kind, p.at));
  for (int t = 0; t < 200; ++t) map->tick();
  const int top = map->screens_ ? map->screens_->top_bar_bottom() : 0;
  for (size_t i = 0; i < buildings.size(); ++i) {
    Building* building = buildings[i];
    if (!building) continue;
    map->open_building_popup(building);
    Popup* window = map->popup();
    if (!window) continue;
    const std::string what = placed[i].kind + 6;
    std::vector<std::string> out = faults(*map, what);
    if (window->close_button_ && window->close_button_->bounds_.top < top)
      out.push_back(what + ": the close button lies under the top bar");
    EXPECT_TRUE(out.empty()) << joined(out);
    if (auto* shrine_window = dynamic_cast<Shrine_Popup*>(window)) {
      out = shrine_window_faults(*shrine_window, what);
      EXPECT_TRUE(out.empty()) << joined(out);
      // The usual statuses of a job read whole on the two lines of its card, without a tooltip.
      for (Shrine_Popup_Slot* slot : shrine_window->slots_) {
        if (!slot->status_text_ || !slot->status_text_2_) continue;
        const std::string statuses[] = {"Waiting for the crop to ripen", "The stores within reach are full",
                                        "No route to the city", "Nothing to distribute"};
        for (const std::string& status : statuses) {
          slot->show_status(status);
          const std::string second = slot->status_text_2_->text_;
          EXPECT_EQ(slot->status_text_->text_ + (second.empty() ? "" : " " + second), status) << what;
          EXPECT_TRUE(slot->status_text_->tooltip_text_.empty()) << what << ": " << status;
        }
        slot->refresh_values();
        break;
      }
      // A shrine's job with a route: its card in the editing of the route.
      for (Shrine_Popup_Slot* slot : shrine_window->slots_) {
        if (!slot->plus_button_) continue;
        click(middle(slot->plus_button_->bounds_));
        out = faults(*map, what + " route");
        EXPECT_TRUE(out.empty()) << joined(out);
        map->set_tool(0, nullptr);
        break;
      }
      // Every empty slot given a job of the first kind it allows, with its first goods.
      for (Shrine_Popup_Slot* slot : shrine_window->slots_) {
        if (slot->hero_) continue;
        A_Hero_All* kind = nullptr;
        for (A_Hero_All* allowed : slot->shrine_->shrine_atom()->allowed_heroes_)
          if (allowed && !kind) kind = allowed;
        if (!kind) continue;
        int32_t goods = -1;
        if (const auto* caravan = dynamic_cast<const A_Hero_Caravan*>(kind); caravan && !caravan->goods_.empty())
          goods = caravan->goods_[0]->id();
        slot->hire_hero(kind, goods);
        slot->refill();
      }
      shrine_window->update();
      out = faults(*map, what + " hired");
      const std::vector<std::string> hired = shrine_window_faults(*shrine_window, what + " hired");
      out.insert(out.end(), hired.begin(), hired.end());
      EXPECT_TRUE(out.empty()) << joined(out);
      for (Shrine_Popup_Slot* slot : shrine_window->slots_) {
        if (!slot->hero_) continue;
        slot->remove_hero();
        slot->refill();
      }
    }
    map->close_popup();
  }
}

TEST_P(Map_Screens_Fit, the_monument_and_site_store_windows_lie_inside_the_display) {
  Tile_Scene* map = start("base::mission.scenario.garden");
  ASSERT_NE(map, nullptr);
  ASSERT_FALSE(map->game_.monuments().empty());
  for (const auto& [id, monument] : map->game_.monuments()) {
    map->open_monument_popup(monument);
    ASSERT_NE(map->popup(), nullptr);
    const std::vector<std::string> out = faults(*map, "monument " + std::to_string(id));
    EXPECT_TRUE(out.empty()) << joined(out);
    map->close_popup();
    map->set_tool(0, nullptr);
  }
  for (const auto& [id, store] : map->game_.mn_warehouses_) {
    map->open_building_popup(store);
    if (!map->popup()) continue;
    const std::vector<std::string> out = faults(*map, "site store " + std::to_string(id));
    EXPECT_TRUE(out.empty()) << joined(out);
    map->close_popup();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Map_Screens_Fit,
                         ::testing::Values(Screen_Size{"1280x720", {1280, 720}}, Screen_Size{"1920x1080", {1920, 1080}},
                                           Screen_Size{"2560x1440", {2560, 1440}}),
                         [](const ::testing::TestParamInfo<Screen_Size>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == 'x') c = '_';
                           return name;
                         });

}  // namespace map_screens_fit
