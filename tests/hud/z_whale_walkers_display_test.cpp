// The base set's walkers on its mission maps, drawn with the content tool's pictures on a real
// display (Xvfb in the test run): each figure's own colour shows on its road tile in every turn of
// the map and at the nearest and farthest zoom, a caravan's donkey trails it, and a figure passes
// behind a hut walking down but in front of it walking up or on a bridge deck. Skipped without a
// display.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/walker.h"
#include "core/tiles_geometry_impl.h"
#include "data/z_atom_system.h"
#include "defs/a_walker.h"
#include "game/tile.h"
#include "media/z_masque_var.h"
#include "sets/game_data.h"
#include "shell/base_set_display_fixture.h"

namespace {
// What the content tool draws for a figure: one flat colour, solid where the body is (a person's
// coat below the arm, an animal's round body), given as shares of the picture's size.
struct Figure_Look {
  int r = 0, g = 0, b = 0;
  float body_y = 0.6f;
  bool matches(int red, int green, int blue) const {
    return std::abs(red - r) <= 2 && std::abs(green - g) <= 2 && std::abs(blue - b) <= 2;
  }
};

// The base set's walker and animal pictures as the picture list describes them, by file stem.
std::map<std::string, Figure_Look> base_figure_looks() {
  std::map<std::string, Figure_Look> looks;
  std::ifstream list(std::string(VM_SOURCE_DIR) + "/content/art/pictures.txt");
  EXPECT_TRUE(list.good());
  std::string line, set;
  while (std::getline(list, line)) {
    std::istringstream words(line);
    std::string kind, file, w, h, colour;
    if (!(words >> kind)) continue;
    if (kind == "set") {
      words >> set;
      continue;
    }
    if (set != "base" || (kind != "walker" && kind != "animal")) continue;
    words >> file >> w >> h >> colour;
    const std::string prefix = "gfx/walker/", suffix = "_#.png";
    if (file.rfind(prefix, 0) != 0 || file.size() < prefix.size() + suffix.size()) continue;
    const std::string stem = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
    const long rgb = std::strtol(colour.c_str(), nullptr, 16);
    looks[stem] = {static_cast<int>(rgb >> 16 & 255), static_cast<int>(rgb >> 8 & 255), static_cast<int>(rgb & 255),
                   kind == "animal" ? 0.55f : 0.6f};
  }
  return looks;
}

// The file stem of a base walker's pictures: its record's short name after "walker.".
std::string stem_of(const A_Walker* kind) { return kind->name().substr(std::string("base::walker.").size()); }

class Walkers_On_Screen : public Map_Sequence_Display {
 protected:
  void SetUp() override {
    Map_Sequence_Display::SetUp();
    // The pointer of the X server the tests share is wherever another test left it: a map tile
    // under it would be drawn hovered. The map reads a pointer far off the screen instead.
    ui_services.mouse_position = [] { return Z_Point{-10000, -10000}; };
  }
  void TearDown() override {
    ui_services.mouse_position = nullptr;
    drop_walkers();
    Map_Sequence_Display::TearDown();
  }

  // The walker records of the base set, each active on the running map (a failure names any that
  // is not), in load order.
  std::vector<A_Walker*> base_walkers() {
    std::vector<A_Walker*> kinds;
    Z_Atom_System& atoms = whale_->game_data_->atom_system_;
    for (const auto& atom : atoms.atoms_) {
      if (atom->atom_type() != AT_walker || atom->name().rfind("base::", 0) != 0) continue;
      auto* active = dynamic_cast<A_Walker*>(atoms.find_active_atom(atom->name()));
      EXPECT_NE(active, nullptr) << atom->name() << " is not active on the map";
      if (active && std::find(kinds.begin(), kinds.end(), active) == kinds.end()) kinds.push_back(active);
    }
    return kinds;
  }

  // A walker of the kind setting out from one tile to the next, standing at the first tile's centre.
  void walk(A_Walker* kind, Z_Point from, Z_Point to) {
    walkers_.push_back(std::make_unique<Walker>(map()->game_.max_walker_id_, kind, WC_nomad));
    walkers_.back()->path_ = {from, to};
    walkers_.back()->start_path();
  }
  // Every walker in the tiles its picture crosses. A tile's list is emptied whole, as the game's
  // walker pass does, so all leave before any registers.
  void register_walkers() {
    for (auto& w : walkers_) w->clear_current_tiles();
    for (auto& w : walkers_) w->register_tiles();
  }
  void drop_walkers() {
    for (auto& w : walkers_) w->clear_current_tiles();
    walkers_.clear();
  }

  // One frame of the map at the zoom, centred on the scene point, without the interface.
  void frame_at(float zoom, Z_Point centre) {
    Tile_Scene& m = *map();
    m.zoom_ = zoom;
    m.center_on(centre);
    m.visible_ = m.compute_visible();
    al_set_target_backbuffer(display_);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    m.draw();
  }
  // Where the body of the walker's picture lies in the scene.
  static Z_Point body_of(const Walker& w, const Figure_Look& look) {
    const Z_Point size = lookup_mode_zoom_size(w.masque_form_.masque_var_->first);
    return w.masque_form_.position_ +
           Z_Point{size.x / 2, static_cast<int32_t>(static_cast<float>(size.y) * look.body_y)};
  }
  bool shows(Z_Point scene, const Figure_Look& look) {
    const Rgb seen = pixel(map()->scene_to_screen(scene));
    return look.matches(seen.r, seen.g, seen.b);
  }

  // The share of the screen pixels of a scene rectangle that show the colour; the parts of the
  // rectangle off the screen count as not showing it.
  double share_of(Z_Point from, Z_Point size, const Figure_Look& look) {
    ALLEGRO_BITMAP* back = al_get_backbuffer(display_);
    const Z_Point a = map()->scene_to_screen(from), b = map()->scene_to_screen(from + size);
    const int w = al_get_bitmap_width(back), h = al_get_bitmap_height(back);
    if (!al_lock_bitmap(back, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY)) return 0.0;
    int64_t hits = 0;
    for (int y = std::max(a.y, 0); y < std::min(b.y, h); ++y)
      for (int x = std::max(a.x, 0); x < std::min(b.x, w); ++x) {
        unsigned char r = 0, g = 0, bl = 0;
        al_unmap_rgb(al_get_pixel(back, x, y), &r, &g, &bl);
        if (look.matches(r, g, bl)) ++hits;
      }
    al_unlock_bitmap(back);
    const int64_t all = int64_t{b.x - a.x} * (b.y - a.y);
    return all > 0 ? static_cast<double>(hits) / static_cast<double>(all) : 0.0;
  }

  // The third mission's map, paused so that no tick takes the walkers off their tiles, without the
  // interface, which would cover the map.
  Tile_Scene* open_map() {
    step({"preview_map base::mission.vl.3 city"});
    Tile_Scene* m = map();
    EXPECT_NE(m, nullptr);
    if (!m) return nullptr;
    m->game_.set_paused(true);
    m->ui_hidden_ = true;
    return m;
  }
  // The road from the west edge runs through open land in two rows joined edge to edge: along it
  // a walker goes up to the right, then down to the right, in turn. Its first `count` tiles' roads.
  std::vector<Building*> road(size_t count) {
    std::vector<Building*> roads;
    for (Z_Point p = {2, 20}; roads.size() < count; p = tile_step(p, p.y % 2 == 0 ? 0 : 2)) {
      const Tile* tile = map()->tile_at(p);
      const bool road_tile = tile && tile->building_ && tile->building_->atom_->name() == "base::path.road";
      EXPECT_TRUE(road_tile) << p.x << "," << p.y;
      if (!road_tile) break;
      roads.push_back(tile->building_);
    }
    return roads;
  }

  std::vector<std::unique_ptr<Walker>> walkers_;
};
}  // namespace

TEST_F(Walkers_On_Screen,
       every_base_walker_shows_its_colour_on_the_road_in_each_turn_at_the_nearest_and_farthest_zoom) {
  ASSERT_NE(display_, nullptr);
  ASSERT_NE(open_map(), nullptr);
  Tile_Scene& m = *map();
  const std::map<std::string, Figure_Look> looks = base_figure_looks();
  // Every walker record of the base set is active on this mission's map.
  const std::vector<A_Walker*> kinds = base_walkers();
  ASSERT_FALSE(kinds.empty());
  const std::vector<Building*> road = this->road(kinds.size() + 1);
  ASSERT_EQ(road.size(), kinds.size() + 1);
  // The farm north of the road, to see that the map turned: its picture (312 x 200, about a sixth
  // of it in the farm's colour c0a030) shows at its new place on screen and leaves the old one.
  Building* farm = m.tile_at({34, 10})->building_;
  ASSERT_NE(farm, nullptr);
  const Z_Point farm_at_start = farm->pos_;
  const Figure_Look farm_look{0xc0, 0xa0, 0x30};
  const Z_Point farm_size{312, 200};

  for (int32_t turn = 0; turn < 4; ++turn) {
    if (turn > 0) {
      const Z_Point before = farm->pos_;
      const Z_Point picture_before = farm->form_.position_;
      drop_walkers();
      m.rotate_map(1);
      ASSERT_EQ(m.rotation(), turn);
      EXPECT_NE(farm->pos_, before);
      EXPECT_EQ(m.tile_at(farm->pos_)->building_, farm);
      frame_at(2.0f, picture_before + Z_Point{156, 100});
      EXPECT_LT(share_of(picture_before, farm_size, farm_look), 0.02) << "turn " << turn;
    }
    frame_at(1.0f, farm->form_.position_ + Z_Point{156, 100});
    EXPECT_GT(share_of(farm->form_.position_, farm_size, farm_look), 0.12) << "turn " << turn;
    for (size_t i = 0; i < kinds.size(); ++i) walk(kinds[i], road[i]->pos_, road[i + 1]->pos_);
    register_walkers();
    for (const float zoom : {0.5f, 2.0f}) {
      for (size_t i = 0; i < kinds.size(); ++i) {
        const std::string stem = stem_of(kinds[i]);
        SCOPED_TRACE(testing::Message() << stem << ", turn " << turn << ", zoom " << zoom);
        ASSERT_TRUE(looks.count(stem));
        const Walker& w = *walkers_[i];
        ASSERT_NE(w.masque_form_.masque_var_, nullptr);
        const Z_Point body = body_of(w, looks.at(stem));
        frame_at(zoom, body);
        EXPECT_TRUE(shows(body, looks.at(stem)));
      }
    }
  }
  // Off the tiles, no figure's colour is left on the road.
  std::vector<Z_Point> bodies;
  for (size_t i = 0; i < kinds.size(); ++i) bodies.push_back(body_of(*walkers_[i], looks.at(stem_of(kinds[i]))));
  drop_walkers();
  for (size_t i = 0; i < kinds.size(); ++i) {
    frame_at(1.0f, bodies[i]);
    EXPECT_FALSE(shows(bodies[i], looks.at(stem_of(kinds[i])))) << kinds[i]->name();
  }
  // Four quarter turns bring the map back.
  m.rotate_map(1);
  EXPECT_EQ(m.rotation(), 0);
  EXPECT_EQ(farm->pos_, farm_at_start);
}

TEST_F(Walkers_On_Screen, a_caravan_s_donkey_trails_it_along_the_road_and_both_are_drawn) {
  ASSERT_NE(display_, nullptr);
  ASSERT_NE(open_map(), nullptr);
  Tile_Scene& m = *map();
  const std::map<std::string, Figure_Look> looks = base_figure_looks();
  auto* caravan_kind =
      dynamic_cast<A_Walker*>(whale_->game_data_->atom_system_.find_active_atom("base::walker.caravan"));
  ASSERT_NE(caravan_kind, nullptr);
  const std::vector<Building*> roads = road(12);
  ASSERT_EQ(roads.size(), 12u);
  std::vector<Z_Point> route;
  for (const Building* r : roads) route.push_back(r->pos_);

  // The whole map in view, so that the caravan and its follower register wherever they walk.
  m.visible_ = {0, 0, m.tile_x_ - 1, m.tile_y_ - 1, m.tile_y_ - 1};
  walkers_.push_back(std::make_unique<Walker>(m.game_.max_walker_id_, caravan_kind, WC_nomad));
  Walker& caravan = *walkers_.back();
  caravan.path_ = route;
  caravan.start_path();
  // Ticks of the walker pass: every figure leaves its tiles, then moves and registers again.
  for (int32_t tick = 0; tick < 40; ++tick) {
    caravan.clear_current_tiles();
    caravan.move();
  }
  ASSERT_EQ(caravan.slaves_.size(), 1u);
  const Walker_Slave& donkey = *caravan.slaves_.front();
  EXPECT_LE(donkey.delay_, 0);
  ASSERT_NE(donkey.current_tiles_[0], nullptr);
  // The donkey walks the caravan's route, not ahead of it.
  const auto at = [&](Z_Point p) { return std::find(route.begin(), route.end(), p) - route.begin(); };
  EXPECT_LT(at(donkey.pos_), static_cast<std::ptrdiff_t>(route.size()));
  EXPECT_LE(at(donkey.pos_), at(caravan.pos_));

  // Each figure's colour shows within its picture, though the two may overlap.
  const auto box = [](const Walker& w) { return lookup_mode_zoom_size(w.masque_form_.masque_var_->first); };
  const Z_Point donkey_at = donkey.masque_form_.position_, caravan_at = caravan.masque_form_.position_;
  frame_at(1.0f, donkey_at);
  EXPECT_GT(share_of(donkey_at, box(donkey), looks.at("donkey")), 0.05);
  EXPECT_GT(share_of(caravan_at, box(caravan), looks.at("caravan")), 0.05);
  const Z_Point donkey_box = box(donkey);
  drop_walkers();
  frame_at(1.0f, donkey_at);
  EXPECT_EQ(share_of(donkey_at, donkey_box, looks.at("donkey")), 0.0);
}

TEST_F(Walkers_On_Screen, a_walker_on_a_hut_tile_is_behind_it_walking_down_and_in_front_walking_up) {
  ASSERT_NE(display_, nullptr);
  ASSERT_NE(open_map(), nullptr);
  Tile_Scene& m = *map();
  const std::map<std::string, Figure_Look> looks = base_figure_looks();
  auto* settler = dynamic_cast<A_Walker*>(whale_->game_data_->atom_system_.find_active_atom("base::walker.peasant_in"));
  ASSERT_NE(settler, nullptr);
  const Figure_Look& look = looks.at("peasant_in");

  struct Case {
    const char* name;
    int32_t direction;
    bool in_front;
  };
  const Case cases[] = {
      {"upper right", 0, true},
      {"lower right", 1, false},
      {"lower left", 2, false},
      {"upper left", 3, true},
  };
  // The figure is cut at its tile's middle column; the pixel looked at lies in the half that the
  // tile itself draws, with its building: right of the middle walking along the rows' diagonal
  // (up right or down left), left of it walking across.
  const auto probe = [&](const Walker& w, int32_t direction) {
    const Z_Point tile_middle = grid_to_scene(w.pos_) + Z_Point{52, 0};
    const Z_Point body = body_of(w, look);
    return Z_Point{tile_middle.x + (direction % 2 == 0 ? 2 : -2), body.y};
  };
  // On open land every figure shows; on the front tile of a hut the ones walking towards the
  // viewer pass behind it.
  const Z_Point at{24, 26};
  for (const bool hut : {false, true}) {
    if (hut) ASSERT_NE(m.build(atom("base::house.peasant"), at, 0, -1), nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (hut ? " on the hut" : " on open land"));
      walk(settler, at, tile_step(at, 2 * c.direction));
      register_walkers();
      ASSERT_EQ(walkers_.back()->direction_, c.direction);
      const Z_Point p = probe(*walkers_.back(), c.direction);
      frame_at(1.0f, p);
      EXPECT_EQ(shows(p, look), !hut || c.in_front);
      drop_walkers();
    }
  }
}

TEST_F(Walkers_On_Screen, a_walker_on_a_bridge_deck_walking_down_is_drawn_in_front_of_the_bridge) {
  ASSERT_NE(display_, nullptr);
  step({"preview_map base::mission.scenario.harbour city"});
  ASSERT_NE(map(), nullptr);
  Tile_Scene& m = *map();
  m.game_.set_paused(true);
  m.ui_hidden_ = true;
  const std::map<std::string, Figure_Look> looks = base_figure_looks();
  auto* settler = dynamic_cast<A_Walker*>(whale_->game_data_->atom_system_.find_active_atom("base::walker.peasant_in"));
  ASSERT_NE(settler, nullptr);
  const Figure_Look& look = looks.at("peasant_in");

  // The tiles of the high bridge that draw its picture, each with the ways down from it whose
  // figure half drawn with that tile lies within the bridge's strip there.
  struct Way {
    Z_Point deck;
    int32_t down;
  };
  std::vector<Way> ways;
  for (int32_t y = 0; y < m.tile_y_; ++y)
    for (int32_t x = 0; x < m.tile_x_; ++x) {
      const Tile* tile = m.tile_at({x, y});
      if (!tile->building_ || tile->building_->atom_->name().rfind("base::bridge.", 0) != 0 ||
          tile->building_render_size_.x == -1)
        continue;
      for (const int32_t d : {1, 2}) {
        const int32_t column = grid_to_scene({x, y}).x + 52 + (d % 2 == 0 ? 2 : -2);
        if (column >= tile->building_render_size_.x && column < tile->building_render_size_.y)
          ways.push_back({{x, y}, d});
      }
    }
  ASSERT_FALSE(ways.empty()) << "no tile of the bridge draws it";

  // Where a figure walking down off the deck would pass behind the bridge's picture, the same
  // figure on the deck is drawn in front of it.
  int32_t covered = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(testing::Message() << way.deck.x << "," << way.deck.y << " direction " << way.down);
    walk(settler, way.deck, tile_step(way.deck, 2 * way.down));
    register_walkers();
    Walker& w = *walkers_.back();
    ASSERT_TRUE(w.on_bridge_);
    const Z_Point p{grid_to_scene(way.deck).x + 52 + (way.down % 2 == 0 ? 2 : -2), body_of(w, look).y};
    w.on_bridge_ = false;
    frame_at(1.0f, p);
    if (!shows(p, look)) {
      ++covered;
      w.on_bridge_ = true;
      frame_at(1.0f, p);
      EXPECT_TRUE(shows(p, look));
    }
    drop_walkers();
  }
  EXPECT_GT(covered, 0) << "the bridge's picture covers no figure walking down";
}
