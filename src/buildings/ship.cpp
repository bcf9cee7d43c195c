// The ship's stage machine, its route following with the screen points, berth claims, the tile that
// draws it, the turn of the map and its record.
#include "buildings/ship.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "buildings/anchorage.h"
#include "buildings/building.h"
#include "buildings/hero.h"
#include "buildings/port.h"
#include "buildings/shrine.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_ship_all.h"
#include "game/record_io.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
// Moves a ship in a loop of legs: choose_target fills a route, advance_stage carries the ship
// along it by at most one tile a tick, and next_stage passes it on to an open target or to a berth
// that it claims, enters and leaves, after which next_path_step opens the next leg. The picture is
// placed apart from the grid position, by tile_progress_ between two screen points that depend on
// direction_. An anchorage is kept as a building id and looked up at each use, so a vanished
// building sends the ship to plan again. Each tick registers the ship with a tile, and clear_tile
// must undo that before the next tick.
constexpr const char* reader = "Ship::load";

// The screen step between neighbouring tiles, by direction.
constexpr Z_Point screen_steps[8] = {{52, -26}, {104, 0}, {52, 26}, {0, 52}, {-52, 26}, {-104, 0}, {-52, -26}, {0, -52}};

Game& running_game() {
  Z_ASSERT_AS(tscene(), "tscene()");
  return tscene()->game_;
}

// The set follows the building's present rotation, so a slot index valid before a turn of the map
// may have no entry afterwards.
const Anchor_Set& anchor_set_of(const Anchorage& anchorage) {
  return anchorage.anchor_data_->anchor_set(anchorage.building_->rotation_);
}

// Without a scene no tile counts as on the map, so load refuses the record instead of asserting.
bool on_map(Z_Point p) { return tscene() && tscene()->tile_at(p); }
}  // namespace

std::string ship_grid_text(Z_Point p) {
  std::ostringstream out;
  out << "ZGP{" << p.x << "," << p.y << "}";
  return out.str();
}

std::string ship_screen_text(Z_Point p) {
  std::ostringstream out;
  out << "ZP{" << p.x << "," << p.y << "}";
  return out.str();
}

// The pointer leads into the building itself, so callers fetch it afresh each tick and handle
// null.
Anchorage* find_anchorage(int32_t building_id) {
  Game& game = running_game();
  if (const auto it = game.shrine_anchorages_.find(building_id); it != game.shrine_anchorages_.end())
    return &it->second->anchorage_;
  if (const auto it = game.ports_.find(building_id); it != game.ports_.end()) return &it->second->anchorage_;
  return nullptr;
}

Ship::Ship(int32_t id, A_Ship_All* atom) : atom_(atom) {
  Z_ASSERT_AS(atom_, "atom");
  Game& game = running_game();
  // With the counter at 7, an id of -1 yields 7 and leaves 8; a saved id of 12 is kept and moves
  // the counter to 13, so later new ships cannot collide with read ones.
  id_ = id == -1 ? game.max_ship_id_ : id;
  game.max_ship_id_ = std::max(game.max_ship_id_, id_ + 1);
  skin_ = atom_->skin_sea_;
  show(skin_, 0);
  masque_form_.position_ = {0, 0};
  // This draws from the game's own randomizer, so making a ship advances that sequence even when
  // load replaces the speed afterwards.
  speed_ = draw_speed(game.randomizer_, atom_->speed_, atom_->speed_tolerance_);
}

// The tile's list holds a bare pointer to the ship, which must be gone before the ship is.
Ship::~Ship() { clear_tile(); }

void Ship::show(const A_Ship_Skin* skin, int32_t direction) {
  // Without a skin the form keeps the picture it had.
  if (!skin) return;
  masque_form_.set_masque(skin->masque(direction == -1 ? 0 : direction), false);
}

void Ship::next_path_step(Z_Point start, Z_Point first_offset) {
  pos_ = start;
  first_offset_ = first_offset;
  // The position is set before the target is chosen, so the choice can start from it. When there
  // is no next leg the ship is only flagged here, and its stage and route are not reset.
  if (!choose_target()) {
    delete_flag_ = true;
    return;
  }
  Z_ASSERT_AS(!target_.path_.empty(), "! target_.path_.empty()");
  // The leg starts as if a step onto the start tile had just been completed: the next sailing tick
  // takes path_[0] as reached and either heads for path_[1] or, on a route of one tile, ends the
  // leg at once.
  next_ = pos_;
  path_progress_ = 0;
  tile_progress_ = 1.0f;
  direction_ = -1;
  stage_ = STAGE_SAILING;
}

// A missing anchorage returns false here, because next_stage deals with that case. On true the
// stage has already changed, so the caller must return without touching the old one.
bool Ship::left_lost_berth(Anchorage* anchorage) {
  if (!anchorage || anchorage->slot_in_rotation(slot_)) return false;
  anchorage->free_slot(slot_);
  next_path_step(pos_, {0, 0});
  return true;
}

void Ship::advance_stage() {
  Z_ASSERT_AS(stage_ != STAGE_NONE, "not_nil(stage_)");
  const Visible_Range& view = tscene()->visible_;
  // Registration comes before the move, so the picture shows the state the previous tick left.
  // Ships outside the view keep sailing but join no tile's list.
  if (pos_.x >= view.left && pos_.x <= view.right && pos_.y >= view.top && pos_.y <= view.bottom) register_tile();

  switch (stage_) {
    case STAGE_SAILING: {
      float step = speed_;
      // The factors even out the screen speed of the straight directions: a sideways step is 104
      // points and an upright one 52, and 104 * 0.447 and 52 * 0.894 both give about 46.5 points
      // per unit of speed. The slanting directions take the full step.
      if (direction_ == 1 || direction_ == 5)
        step *= 0.44721153f;
      else if (direction_ == 3 || direction_ == 7 || direction_ == -1)
        step *= 0.8944231f;
      tile_progress_ += step;
      if (tile_progress_ < 1.0f) return;
      pos_ = next_;
      // On a route of 5 tiles the leg ends when progress 4 is completed; this test also keeps the
      // index below inside the route.
      if (static_cast<size_t>(path_progress_) + 1 == target_.path_.size()) {
        next_stage();
        return;
      }
      path_progress_ += 1;
      next_ = target_.path_[static_cast<size_t>(path_progress_)];
      // Subtracting keeps the surplus: a progress of 1.03 starts the next tile at 0.03, so no
      // distance is lost at tile borders.
      tile_progress_ -= 1.0f;
      const int32_t before = direction_;
      direction_ = tile_line_direction(pos_, next_);
      // The direction must be set first, as screen_point reads it. The offset of the berth just
      // left counts for this one step, so the picture starts where the ship lay and glides back
      // onto the route.
      render_pos_ = screen_point(pos_) + first_offset_;
      first_offset_ = {0, 0};
      // With the direction unchanged the skin offset is unchanged too, so the end point just moves
      // on by one step and the picture can stay. The test for 0 or more guards the table index.
      if (direction_ == before && direction_ >= 0) {
        render_next_ = render_next_ + screen_steps[direction_];
      } else {
        render_next_ = screen_point(next_);
        skin_ = atom_->skin_sea_;
        show(skin_, direction_);
      }
      return;
    }
    case STAGE_AT_TARGET:
      if (at_target()) next_stage();
      return;
    case STAGE_ENTERING: {
      if (left_lost_berth(find_anchorage(target_.anchorage_id_))) return;
      // Entering ignores the ship's speed and takes about twenty ticks.
      tile_progress_ += 0.05f;
      if (tile_progress_ >= 1.0f) next_stage();
      return;
    }
    case STAGE_ANCHORED: {
      Anchorage* anchorage = find_anchorage(target_.anchorage_id_);
      if (left_lost_berth(anchorage)) return;
      // The null test comes first, so at_anchorage is never given a missing anchorage; next_stage
      // then plans a new leg.
      if (!anchorage || at_anchorage(anchorage)) next_stage();
      return;
    }
    default:
      Z_ASSERT_MSG("Wrong stage.");
  }
}

void Ship::next_stage() {
  switch (stage_) {
    case STAGE_SAILING: {
      // The ship stays on the last route tile, and at_target is asked from the next tick on.
      if (target_.anchorage_id_ == -1) {
        stage_ = STAGE_AT_TARGET;
        return;
      }
      Anchorage* anchorage = find_anchorage(target_.anchorage_id_);
      // A port turned with the map to where it has no berth cannot take the ship: it plans again
      // rather than wait for a berth that never frees.
      if (!anchorage || anchor_set_of(*anchorage).anchor_tiles_.empty()) {
        next_path_step(pos_, {0, 0});
        return;
      }
      const Anchor_Set& set = anchor_set_of(*anchorage);
      slot_ = anchorage->claim_slot(running_game().randomizer_);
      if (slot_ == -1) {
        // Every berth is taken: the ship waits at the end of its route and asks again next tick.
        direction_ = set.enter_rotation_;
        skin_ = atom_->skin_anchorage_;
        show(skin_, direction_);
        // The stage is still sailing and path_progress_ still marks the last tile, so full
        // progress brings the next tick straight back to the claim. It also holds the picture at
        // the end point.
        tile_progress_ = 1.0f;
        return;
      }
      const auto s = static_cast<size_t>(slot_);
      const Building* building = anchorage->building_;
      // The direction has to change before the two screen points are worked out, since both depend
      // on it. The berth's own offset is added to the end point only.
      direction_ = set.approach_rotations_[s];
      next_ = anchorage->anchor_data_->anchor_tile(building->pos_, building->rotation_, s);
      render_pos_ = screen_point(pos_);
      render_next_ = screen_point(next_) + set.anchor_tiles_offset_[s];
      skin_ = atom_->skin_sea_;
      show(skin_, direction_);
      stage_ = STAGE_ENTERING;
      tile_progress_ = 0.0f;
      return;
    }
    case STAGE_AT_TARGET:
      next_path_step(pos_, {0, 0});
      return;
    case STAGE_ENTERING: {
      Anchorage* anchorage = find_anchorage(target_.anchorage_id_);
      if (!anchorage) {
        next_path_step(pos_, {0, 0});
        return;
      }
      direction_ = anchor_set_of(*anchorage).anchor_rotations_[static_cast<size_t>(slot_)];
      skin_ = atom_->skin_anchorage_;
      show(skin_, direction_);
      // The berth tile becomes the ship's position, from which the next leg will start.
      pos_ = next_;
      stage_ = STAGE_ANCHORED;
      return;
    }
    case STAGE_ANCHORED: {
      Anchorage* anchorage = find_anchorage(target_.anchorage_id_);
      if (!anchorage) {
        next_path_step(pos_, {0, 0});
        return;
      }
      const auto s = static_cast<size_t>(slot_);
      Z_ASSERT_AS(anchorage->slots_[s] != 0, "slots_[slot] != 0");
      // The berth is given up before next_path_step chooses a target, so it already counts as free
      // during that choice. Its offset is passed on for the first step of the new leg.
      anchorage->slots_[s] = 0;
      next_path_step(pos_, anchor_set_of(*anchorage).anchor_tiles_offset_[s]);
      return;
    }
    default:
      Z_ASSERT_MSG("Wrong stage.");
  }
}

// Puts the skin's offset point on the point 52 right and 26 down from the tile's origin. With
// origin (1000, 500) and offset (40, 30) the result is (1012, 496). Callers must set direction_
// first.
Z_Point Ship::screen_point(Z_Point tile) const {
  const Z_Point origin = grid_to_scene(tile);
  if (direction_ == -1) return origin;
  Z_ASSERT_AS(direction_ >= 0, "rotation >= 0");
  Z_ASSERT_AS(direction_ <= 7, "rotation <= 7");
  // The sea skin's offsets place every skin the ship shows.
  const Z_Point offset = atom_->skin_sea_->offset(direction_);
  return {origin.x + 52 - offset.x, origin.y + 26 - offset.y};
}

void Ship::place_picture() {
  const Z_Point d = render_next_ - render_pos_;
  masque_form_.position_ = {render_pos_.x + static_cast<int32_t>(static_cast<float>(d.x) * tile_progress_),
                            render_pos_.y + static_cast<int32_t>(static_cast<float>(d.y) * tile_progress_)};
}

void Ship::register_tile() {
  Z_ASSERT_AS(!current_tile_, "! current_tile_");
  // The ship belongs to the tile it is nearer to: the one it leaves below half progress, the one
  // it enters from there on.
  Tile* tile = tscene()->tile_at(tile_progress_ < 0.5f ? pos_ : next_);
  if (tile) {
    current_tile_ = tile;
    // Ships sailing away from the viewer are drawn behind those further along, the others in
    // front; equal progress keeps the order of arrival.
    const bool descending = direction_ == -1 || direction_ == 0 || direction_ == 1 || direction_ >= 6;
    std::vector<const void*>& items = tile->scene_items_;
    auto it = items.begin();
    for (; it != items.end(); ++it) {
      // The list holds untyped pointers, so what is entered must be exactly a Ship pointer, as it
      // is below, for this cast to hold.
      const float other = static_cast<const Ship*>(*it)->tile_progress_;
      if (descending ? other < tile_progress_ : other > tile_progress_) break;
    }
    items.insert(it, this);
  }
  place_picture();
}

void Ship::draw() const {
  const int32_t everything = 1 << 30;
  // The column range is wide enough to cut nothing off. False means there was no picture to draw,
  // and the diamond stands in.
  if (draw_form_columns(masque_form_, {-everything, everything})) return;
  const bool held = al_is_bitmap_drawing_held();
  // Allegro allows only bitmap and text drawing while drawing is held, so the hold is lifted for
  // the polygon and restored afterwards.
  if (held) al_hold_bitmap_drawing(false);
  const Z_Point c = masque_form_.position_ - scene_offset;
  const float x = static_cast<float>(c.x), y = static_cast<float>(c.y);
  // The corners run bottom, right, top, left, the anti-clockwise order Allegro expects with y
  // pointing down.
  const float v[8] = {x, y + 13.0f, x + 26.0f, y, x, y - 13.0f, x - 26.0f, y};
  al_draw_filled_polygon(v, 4, al_map_rgb(ship_placeholder_rgb[0], ship_placeholder_rgb[1], ship_placeholder_rgb[2]));
  if (held) al_hold_bitmap_drawing(true);
}

void Ship::clear_tile() {
  if (current_tile_) std::erase(current_tile_->scene_items_, static_cast<const void*>(this));
  current_tile_ = nullptr;
}

Z_Point Ship::remapped(const std::vector<Z_Point>& table, int32_t stride, Z_Point p) {
  const int64_t index = static_cast<int64_t>(p.y) * stride + p.x;
  // With a stride of 100 the tile (3, 2) reads entry 203. The test of x against the stride matters
  // because (100, 2) would otherwise read entry 300, which belongs to (0, 3).
  if (p.x < 0 || p.y < 0 || p.x >= stride || index >= static_cast<int64_t>(table.size())) return p;
  return table[static_cast<size_t>(index)];
}

void Ship::remap(const std::vector<Z_Point>& table, int32_t stride, int32_t turn) {
  if (delete_flag_) return;
  // Only the tiles are replaced; their number and order stay, so path_progress_ remains valid.
  for (Z_Point& p : target_.path_) p = remapped(table, stride, p);
  pos_ = remapped(table, stride, pos_);
  next_ = remapped(table, stride, next_);
  render_pos_ = screen_point(pos_);
  render_next_ = screen_point(next_);
  if (direction_ != -1) direction_ = turned(direction_, turn);
  show(skin_, direction_);
  place_picture();
}

// The order and the version condition must match load exactly, as the record carries no field
// names. A deleted ship's record is its flag alone.
void Ship::save(Z_Stream& stream) const {
  stream.write_bool(delete_flag_);
  if (delete_flag_) return;
  stream.write_int(direction_);
  stream.write_int(path_progress_);
  stream.write_float(tile_progress_);
  if (stream.record_version() >= drawn_state_record_version) stream.write_float(speed_);
  stream.write_int(static_cast<int>(target_.path_.size()));
  for (const Z_Point p : target_.path_) {
    stream.write_int(p.x);
    stream.write_int(p.y);
  }
  stream.write_int(target_.anchorage_id_);
  stream.write_int(stage_);
  stream.write_int(slot_);
  for (const Z_Point p : {pos_, next_, render_pos_, render_next_, first_offset_}) {
    stream.write_int(p.x);
    stream.write_int(p.y);
  }
  stream.write_string(skin_ ? skin_->name() : std::string());
}

// A false return can leave the ship partly filled, so it must not be used then.
bool Ship::load(Z_Stream& stream, const std::function<Z_Atom*(const std::string&)>& find) {
  delete_flag_ = stream.read_bool();
  if (stream.failed()) return false;
  if (delete_flag_) return true;
  direction_ = stream.read_int();
  path_progress_ = stream.read_int();
  tile_progress_ = stream.read_float();
  // An older record kept no speed: the one drawn when the ship was made stays.
  const bool speed_saved = stream.record_version() >= drawn_state_record_version;
  const float speed = speed_saved ? stream.read_float() : speed_;
  // Values read from a failed stream mean nothing, so each group is tested for failure before it
  // is judged.
  if (stream.failed()) return false;
  if (direction_ < -1 || direction_ > 7) return refuse_field(reader, "direction_");
  if (!tile_progress_within(tile_progress_)) return refuse_field(reader, "tile_progress_");
  if (!speed_within(speed)) return refuse_field(reader, "speed_");
  speed_ = speed;
  const int count = stream.read_count(8);
  if (stream.failed()) return false;
  target_.path_.clear();
  target_.path_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int32_t x = stream.read_int();
    const int32_t y = stream.read_int();
    target_.path_.push_back({x, y});
  }
  target_.anchorage_id_ = stream.read_int();
  stage_ = stream.read_int();
  slot_ = stream.read_int();
  for (Z_Point* p : {&pos_, &next_, &render_pos_, &render_next_, &first_offset_}) {
    p->x = stream.read_int();
    p->y = stream.read_int();
  }
  const std::string skin_name = stream.read_string();
  if (stream.failed()) return false;
  if (stage_ < STAGE_SAILING || stage_ > STAGE_ANCHORED) return refuse_field(reader, "stage_");
  // Where the ship is drawn between its tiles, and the offset its first step keeps.
  for (const Z_Point p : {render_pos_, render_next_, first_offset_})
    if (!scene_point_within(p)) return refuse_field(reader, "render_pos_");
  // This also refuses an empty route, since progress 0 is not below size 0; the sailing stage
  // relies on it when it indexes the route.
  if (path_progress_ < 0 || static_cast<size_t>(path_progress_) >= target_.path_.size())
    return refuse_field(reader, "path_progress_");
  for (const Z_Point p : target_.path_)
    if (!on_map(p)) return refuse_field(reader, "path_");
  if (!on_map(pos_) || !on_map(next_)) return refuse_field(reader, "pos_");
  // A berth is held only while entering or lying in it; the anchorage is checked once the
  // buildings are read.
  if (slot_ < -1 || ((stage_ == STAGE_ENTERING || stage_ == STAGE_ANCHORED) && slot_ == -1))
    return refuse_field(reader, "slot_");
  Z_Atom* skin = skin_name.empty() ? nullptr : find(skin_name);
  if (!skin || !skin->atom_inherits(AT_ship_skin)) return refuse_field(reader, "skin_");
  skin_ = static_cast<const A_Ship_Skin*>(skin);
  // The picture is not in the record and is rebuilt from skin and direction; its position follows
  // at the next place_picture.
  show(skin_, direction_);
  return true;
}

bool Ship::test_equal(const Ship& other) const {
  bool same = true;
  auto differ = [&same](const char* member, const std::string& mine, const std::string& theirs) {
    same = false;
    // A berth of 2 against none reads "TE: Ship::slot_ 2 -1".
    z_error() << "TE: Ship::" << member << " " << mine << " " << theirs;
  };
  auto ints = [&](const char* member, int64_t a, int64_t b) {
    if (a != b) differ(member, std::to_string(a), std::to_string(b));
  };
  auto grid = [&](const char* member, Z_Point a, Z_Point b) {
    if (!(a == b)) differ(member, ship_grid_text(a), ship_grid_text(b));
  };
  auto screen = [&](const char* member, Z_Point a, Z_Point b) {
    if (!(a == b)) differ(member, ship_screen_text(a), ship_screen_text(b));
  };
  ints("delete_flag_", delete_flag_, other.delete_flag_);
  // Two deleted ships are equal whatever else they hold, matching the record, which keeps only the
  // flag.
  if (delete_flag_) return same;
  ints("id_", id_, other.id_);
  ints("direction_", direction_, other.direction_);
  ints("path_progress_", path_progress_, other.path_progress_);
  // Floats must match exactly, and NaN counts as a difference even against NaN.
  if (tile_progress_ != other.tile_progress_ || std::isnan(tile_progress_) || std::isnan(other.tile_progress_)) {
    std::ostringstream mine, theirs;
    mine << tile_progress_;
    theirs << other.tile_progress_;
    differ("tile_progress_", mine.str(), theirs.str());
  }
  if (speed_ != other.speed_ || std::isnan(speed_) || std::isnan(other.speed_)) {
    std::ostringstream mine, theirs;
    mine << speed_;
    theirs << other.speed_;
    differ("speed_", mine.str(), theirs.str());
  }
  if (target_.path_ != other.target_.path_)
    differ("target_.path_", grid_points_text(target_.path_), grid_points_text(other.target_.path_));
  ints("target_.anchorage_id_", target_.anchorage_id_, other.target_.anchorage_id_);
  ints("stage_", stage_, other.stage_);
  ints("slot_", slot_, other.slot_);
  grid("pos_", pos_, other.pos_);
  grid("next_", next_, other.next_);
  screen("render_pos_", render_pos_, other.render_pos_);
  screen("render_next_", render_next_, other.render_next_);
  screen("first_offset_", first_offset_, other.first_offset_);
  if (skin_ != other.skin_)
    differ("skin_", skin_ ? skin_->name() : std::string("NULL"), other.skin_ ? other.skin_->name() : std::string("NULL"));
  return same;
}
