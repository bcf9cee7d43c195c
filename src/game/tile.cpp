// Tiles and grid corners: the ground and grass a tile shows, its links to what stands on it, and
// the clone comparison of both.
#include "game/tile.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "buildings/building.h"
#include "buildings/walker.h"
#include "sets/game_data.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_grass.h"
#include "defs/a_grid.h"
#include "defs/a_grid_nature.h"
#include "defs/a_surface.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "monuments/monument.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
// The kind that stands for a corner when the ground is chosen.
const A_Grid* surface_class(const A_Grid* grid) {
  // A kind without a representative stands for itself, and a null kind stays null.
  return grid && grid->surface_representant_ ? grid->surface_representant_ : grid;
}

bool hides_grass(const Tile* tile) {
  return tile && tile->building_ && tile->building_->atom_ && tile->building_->atom_->hide_grass_;
}

// Whether every tile around the corner exists and holds a building that hides the grass.
bool corner_covered(const Tile_Scene& scene, Z_Point corner) {
  for (int k = 0; k < 4; ++k)
    if (!hides_grass(scene.tile_at(grid_corner_tile(corner, k)))) return false;
  return true;
}

// The first grass of the list for the levels; the transition it is shown with goes to `transition`.
const A_Grass* find_grass(const std::vector<A_Grass*>& list, int mask, int w1, int w2, int& transition) {
  for (const A_Grass* g : list) {
    if (!g) continue;
    const int a = g->transition_.x;
    const int b = g->transition_.y;
    // With all four corners at one level the grass's second level is not looked at.
    if (mask == 15 && a == w1) {
      transition = 15;
      return g;
    }
    if (mask != 15 && a == w1 && b == w2) {
      transition = mask;
      return g;
    }
    // A grass made for the same two levels the other way round serves with the complement mask.
    // With w1 = 2 on corners 0 and 1 (mask 3) and w2 = 0, a grass of transition (0, 2) is shown
    // with 15 - 3 = 12.
    if (mask != 15 && a == w2 && b == w1) {
      transition = 15 - mask;
      return g;
    }
  }
  return nullptr;
}

// Links are compared by the ids of what they point to, not by address, so two clones' own copies
// of a building count as equal. One null against an object differs even if that object's id is 0.
// The flag is only ever cleared, so calls can share it.
template <class T>
void te_ids(const char* member, const T* mine, const T* theirs, bool& same) {
  const int a = mine ? mine->id_ : 0;
  const int b = theirs ? theirs->id_ : 0;
  if (!mine && !theirs) return;
  if (mine && theirs && a == b) return;
  same = false;
  z_error line;
  line << "TE_ID: Tile::" << member << " ";
  if (mine && theirs)
    line << a << " " << b;
  else if (mine)
    line << a << " NULL";
  else
    line << "NULL " << b;
}

std::string atom_text(const void* atom) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%p", atom);
  return buffer;
}
}  // namespace

Z_Point tile_bottom_vertex(Z_Point tile) {
  // Odd rows stand 52 pixels further right: tile (3, 5) gives x = 52 * (6 + 1 + 1) = 416 and y =
  // 26 * 7 = 182. Testing against 0 also catches negative odd rows, where the remainder is -1.
  const int32_t parity = tile.y % 2 != 0 ? 1 : 0;
  return {52 * (2 * tile.x + parity + 1), 26 * (tile.y + 2)};
}

Tile::Tile(int32_t x, int32_t y, int32_t index) : index_(index), pos_(x, y) {}

// The tile does not own the building, monument or walkers it points to, so none of them is deleted
// here.
Tile::~Tile() = default;

void Tile::update_grass() {
  Tile_Scene& scene = *tscene();
  const Game_Data& data = *Game_Data::instance_;
  const A_Grid* k[4];
  for (int c = 0; c < 4; ++c) k[c] = surface_class(scene.grid_at_corner(pos_, c).atom_);

  // Corner 0 sets the first kind, so bit 0 of the mask is always set and 15 means one kind all
  // round. Kinds A, B, B, A give mask 1 + 8 = 9 with B as second.
  const A_Grid* first = k[0];
  const A_Grid* second = nullptr;
  int mask = 0;
  bool mixed = false;
  bool red = false;
  for (int c = 0; c < 4; ++c) {
    if (k[c] == first) {
      mask += 1 << c;
    } else if (!second) {
      second = k[c];
    } else if (k[c] != second) {
      mixed = true;
    }
    if (k[c] && k[c] == data.red_grid_) red = true;
  }

  A_Surface* chosen = nullptr;
  if (!mixed) {
    for (A_Surface* s : scene.active_surfaces_) {
      // The first fitting surface wins, so the list's order matters. A transition fits either way
      // round: mask 9 takes type 9 from first to second, or type 6 from second to first, as 15 - 6
      // = 9.
      if (mask == 15) {
        if (s->grid_ == first && !s->transition_grid_) chosen = s;
      } else if ((s->grid_ == first && s->transition_grid_ == second && s->transition_type_ == mask) ||
                 (s->grid_ == second && s->transition_grid_ == first && 15 - s->transition_type_ == mask)) {
        chosen = s;
      }
      if (chosen) break;
    }
  }
  if (!chosen) chosen = data.empty_surface_;
  // Applied last, because a red corner overrides even an exact match.
  if (red) chosen = data.red_surface_;
  Z_ASSERT_AS(chosen, "surface");

  atom_ = chosen;
  ground_form_.set_masque(chosen->masque_, true);
  ground_form_.set_position_bottom_left(tile_bottom_vertex(pos_));
}

// The tile's water is the highest raw corner level. The levels with covered corners counted as dry
// steer only the choice of an ending grass.
void Tile::update_transition() {
  Tile_Scene& scene = *tscene();
  const bool hide = hides_grass(this);

  // The four corners' levels, read straight from the grid: this runs for every tile of the map
  // after each water spread. Corner c of the tile lies where tile_grid_corner puts it.
  int w[4];
  {
    // Odd rows shift the upper and lower corners one column right: tile (3, 5) has corners (4, 5),
    // (4, 6), (4, 7) and (3, 6), tile (3, 4) has (3, 4), (4, 5), (3, 6) and (3, 5).
    const int32_t p = pos_.y % 2 != 0 ? 1 : 0;
    const Z_Point corner[4] = {{pos_.x + p, pos_.y}, {pos_.x + 1, pos_.y + 1}, {pos_.x + p, pos_.y + 2}, {pos_.x, pos_.y + 1}};
    for (int c = 0; c < 4; ++c) {
      Z_ASSERT_AS(corner[c].x >= 0 && corner[c].y >= 0 && corner[c].x < scene.grid_x_ && corner[c].y < scene.grid_y_,
                  "grid corner inside the grid");
      const Grid& cell = scene.grid_[static_cast<size_t>(corner[c].y) * static_cast<size_t>(scene.grid_x_) +
                                     static_cast<size_t>(corner[c].x)];
      Z_ASSERT_AS(cell.current_water_ >= 0, "current_water_ >= 0");
      w[c] = cell.current_water_;
    }
  }
  const int w1 = w[0];
  int w2 = w1;
  // A flag of its own, since w2 starts as a real level and cannot show by its value whether a
  // second one was met.
  bool have_w2 = false;
  bool mixed = false;
  int mask = 0;
  int maxw = w[0];
  for (int c = 0; c < 4; ++c) {
    if (w[c] == w1) {
      mask += 1 << c;
    } else if (!have_w2) {
      w2 = w[c];
      have_w2 = true;
    } else if (w[c] != w2) {
      mixed = true;
    }
    maxw = std::max(maxw, w[c]);
  }

  int wet = 0;
  // Levels are never negative, so -1 can mark that no corner has been counted yet.
  int minw = -1;
  for (int c = 0; c < 4; ++c) {
    int counted = w[c];
    if (hide && corner_covered(scene, tile_grid_corner(pos_, c))) counted = 0;
    if (counted > 0) wet += 1 << c;
    minw = minw < 0 ? counted : std::min(minw, counted);
  }

  // The building hears only of crossings of zero: 0 to 3 activates it, 3 to 0 deactivates it, 1 to
  // 3 says nothing. One placed on a tile that is already wet gets no call from here until the
  // water crosses zero.
  const int old = water_;
  water_ = maxw;
  if (building_) {
    if (old == 0 && maxw > 0) building_->set_active(true);
    if (old > 0 && maxw == 0) building_->set_active(false);
  }

  const A_Grass* grass = nullptr;
  int transition = 0;
  if (atom_ && !mixed && !hide) grass = find_grass(atom_->grass_, mask, w1, w2, transition);
  // The fallback when no plain grass was found, as with three levels or under a hiding building;
  // it needs one corner counted dry and another wet. Levels 3, 1, 0, 1 on an open tile take the
  // ending of transition (3, 0) with wet = 1 + 2 + 8 = 11.
  if (atom_ && !grass && minw == 0 && maxw > 0 && wet != 0) {
    for (const A_Grass* g : atom_->grass_ending_) {
      if (g && g->transition_.y == 0 && g->transition_.x == maxw) {
        grass = g;
        transition = wet;
        break;
      }
    }
  }

  // An empty form removes the overlay of an earlier call. The old colour may stay, as the ground
  // passes use it only when the form has a masque.
  if (!grass) {
    grass_form_ = Z_Masque_Form();
    return;
  }
  Z_ASSERT_AS(transition > 0, "transition > 0");
  Z_ASSERT_AS(transition >= 0, "transition >= 0");
  Z_ASSERT_AS(transition <= 15, "transition <= 15");
  // Transitions run from 1 to 15 and the pictures from 0, so a full tile needs a fifteenth
  // picture.
  const size_t at = static_cast<size_t>(transition - 1);
  Z_ASSERT_AS(at < grass->masques_.size(), "transition <= masques_.size()");
  grass_form_.set_masque(grass->masques_[at], true);
  grass_form_.set_position_bottom_left(tile_bottom_vertex(pos_));
  // The colour list may be shorter than the pictures; the tile then keeps the colour it had.
  if (at < grass->average_colors_.size()) grass_color_ = grass->average_colors_[at];
}

void Tile::add_walker(Walker* walker, Span span) {
  Z_ASSERT_AS(span.first <= span.second, "range.x <= range.y");
  Z_ASSERT(walker);
  // Followers carry no id of their own: they stand right after their master, in their list order.
  const auto key = [](const Walker* w) { return std::pair{w->draw_id(), w->draw_rank()}; };
  // The search relies on the list being sorted by these keys already, so a key must not change
  // while its walker is listed. Among keys (4, 0), (4, 1), (7, 0) a new (4, 2) lands before (7,
  // 0); equal keys keep their order of arrival.
  const auto after = std::upper_bound(
      walkers_.begin(), walkers_.end(), key(walker),
      [&key](const std::pair<int32_t, int32_t>& k, const Walker_Entry& e) { return k < key(e.walker); });
  walkers_.insert(after, Walker_Entry{walker, span});
}

void Tile::set_monument(Monument* monument) {
  // A monument is not replaced in place: the link must be reset before another is set.
  Z_ASSERT_AS(!monument_, "! monument_");
  monument_ = monument;
}

void Tile::reset_monument() {
  Z_ASSERT_AS(monument_, "monument_");
  monument_ = nullptr;
}

bool Tile::test_equal(const Tile& other) const {
  // No early return, so one call logs each field that differs. The ground record is compared by
  // address; walkers, pollution, amenity and the sprite forms are not compared.
  bool same = true;
  if (atom_ != other.atom_) {
    same = false;
    z_error() << "TE: Tile::atom_ " << atom_text(atom_) << " " << atom_text(other.atom_);
  }
  te_ids("building_", building_, other.building_, same);
  if (!(building_render_size_ == other.building_render_size_)) {
    same = false;
    z_error() << "TE: Tile::building_render_size_ " << building_render_size_ << " " << other.building_render_size_;
  }
  if (!(pos_ == other.pos_)) {
    same = false;
    z_error() << "TE: Tile::pos_ " << Z_Grid_Point(pos_.x, pos_.y) << " " << Z_Grid_Point(other.pos_.x, other.pos_.y);
  }
  if (water_ != other.water_) {
    same = false;
    z_error() << "TE: Tile::water_ " << water_ << " " << other.water_;
  }
  te_ids("monument_", monument_, other.monument_, same);
  return same;
}

int32_t Grid::current_water() const {
  Z_ASSERT_AS(current_water_ >= 0, "current_water_ >= 0");
  return current_water_;
}

bool Grid::test_equal(const Grid& other) const {
  bool same = true;
  if (atom_ != other.atom_) {
    same = false;
    z_error() << "TE: Grid::atom_ " << atom_text(atom_) << " " << atom_text(other.atom_);
  }
  if (current_water_ != other.current_water_) {
    same = false;
    z_error() << "TE: Grid::current_water_ " << current_water_ << " " << other.current_water_;
  }
  if (nature_ != other.nature_) {
    same = false;
    z_error() << "TE: Grid::nature_ " << atom_text(nature_) << " " << atom_text(other.nature_);
  }
  return same;
}

bool Grid::load(Z_Stream& stream, const std::function<Z_Atom*(const std::string&)>& find) {
  constexpr const char* reader = "Grid::load";
  const std::string kind = stream.read_string();
  // Stored before the stream is checked, so a refused cell can be left partly changed.
  current_water_ = stream.read_int();
  const std::string nature = stream.read_string();
  if (stream.failed()) return refuse_field(reader, "cell");
  auto lookup = [&find](const std::string& name) {
    return find ? find(name) : Game_Data::instance_->atom_system_.find_active_atom(name);
  };
  Z_Atom* atom = lookup(kind);
  // The kind must be tested before the static_cast, which does no check of its own.
  if (!atom || !atom->atom_inherits(AT_grid)) return refuse_field(reader, "atom_");
  atom_ = static_cast<A_Grid*>(atom);
  if (current_water_ < 0) return refuse_field(reader, "current_water_");
  // Cleared first, so that an empty name also removes a nature the cell held before.
  nature_ = nullptr;
  if (nature.empty()) return true;
  Z_Atom* found = lookup(nature);
  if (!found || !found->atom_inherits(AT_grid_nature)) return refuse_field(reader, "nature_");
  nature_ = static_cast<A_Grid_Nature*>(found);
  return true;
}
