// Walking the road: routes of corner points, the tile-by-tile step, planning anew when the road
// ahead goes, the screen points with bridge heights, the per-tick tile registration, the record,
// the clone comparison and the map's turn; and the followers that walk the master's tiles later.
#include "buildings/walker.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "buildings/building.h"
#include "buildings/building_kinds.h"
#include "sets/game_data.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_walker.h"
#include "game/game.h"
#include "game/record_io.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "game/z_randomizer.h"
#include "media/z_masque_var.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "Walker::load";

// The centre of the tile's diamond moved by the figure's offset.
Z_Point screen_point(Z_Point tile, Z_Point offset) {
  // Odd rows sit half a tile, 52 pixels, to the right. Tile (3, 5) with offset (10, 40) gives x =
  // 7 * 52 + 52 - 10 = 406 and y = 130 + 26 - 40 = 116. The abs matters for a tile one row above
  // the map: -1 % 2 is -1 in C++, which would shift that row to the left.
  return {(2 * tile.x + std::abs(tile.y % 2)) * 52 + 52 - offset.x, tile.y * 26 + 26 - offset.y};
}

int32_t origin_x(Z_Point tile) { return (2 * tile.x + std::abs(tile.y % 2)) * 52; }

Z_Point midpoint(Z_Point a, Z_Point c) {
  // The cast cuts toward zero, so the result leans toward a: from 0 to 5 it gives 2, from 5 to 0
  // it gives 3. Swapping the arguments can move the point by a pixel.
  return {a.x + static_cast<int32_t>(static_cast<float>(c.x - a.x) * 0.5f),
          a.y + static_cast<int32_t>(static_cast<float>(c.y - a.y) * 0.5f)};
}

bool on_map(Z_Point p) { return tscene()->tile_at(p) != nullptr; }

// The edge direction in which p lies next to a map tile; -1 when it is on the map or farther out.
// A walker whose last corner lies on the map's border announces the tile beyond it as its next
// one, and its followers queue that tile.
int32_t border_direction(Z_Point p, Z_Point* inner) {
  if (on_map(p)) return -1;
  for (int32_t d = 0; d < 8; d += 2) {
    // Stepping back against d finds the inner neighbour, so p lies in direction d from it. Only
    // the four even directions are tried, the ones walkers step in, and the first hit wins.
    const Z_Point q = tile_step(p, (d + 4) % 8);
    if (on_map(q)) {
      *inner = q;
      return d;
    }
  }
  return -1;
}

bool near_map(Z_Point p) {
  Z_Point inner;
  return on_map(p) || border_direction(p, &inner) != -1;
}

Z_Point table_point(const std::vector<Z_Point>& table, int32_t stride, Z_Point p) {
  // The table is row by row. The product is taken in 64 bits so that a wild y can't overflow
  // before the check below, whose index test also bounds y from above.
  const int64_t index = int64_t{p.y} * stride + p.x;
  Z_ASSERT_AS(p.x >= 0 && p.y >= 0 && p.x < stride && index < static_cast<int64_t>(table.size()), "remap position");
  return table[static_cast<size_t>(index)];
}

// The table holds map tiles only; a tile just beyond the border turns with its neighbour inside.
Z_Point remap_point(const std::vector<Z_Point>& table, int32_t stride, int32_t turn, Z_Point p) {
  Z_Point inner;
  const int32_t d = border_direction(p, &inner);
  if (d == -1) return table_point(table, stride, p);
  // One turn of the map is two of the eight directions. The added 8 keeps the remainder from going
  // negative: d = 0 with turn -1 gives (0 - 2 + 8) % 8 = 6. A point farther out than one tile gets
  // d = -1 above and fails the assertion in table_point.
  return tile_step(table_point(table, stride, inner), (d + 2 * turn + 8) % 8);
}

void write_point(Z_Stream& stream, Z_Point p) {
  stream.write_int(p.x);
  stream.write_int(p.y);
}

Z_Point read_point(Z_Stream& stream) {
  const int32_t x = stream.read_int();
  const int32_t y = stream.read_int();
  return {x, y};
}

std::string grid_text(Z_Point p) {
  std::ostringstream out;
  out << "ZGP{" << p.x << "," << p.y << "}";
  return out.str();
}

std::string screen_text(Z_Point p) {
  std::ostringstream out;
  out << "ZP{" << p.x << "," << p.y << "}";
  return out.str();
}

std::string points_text(const std::vector<Z_Point>& points) {
  std::ostringstream out;
  out << "V(" << points.size() << "){ ";
  for (const Z_Point p : points) out << screen_text(p) << ", ";
  out << "}\\V";
  return out.str();
}

std::string deque_text(const std::deque<Z_Point>& points) {
  std::ostringstream out;
  out << "D(" << points.size() << "){ ";
  for (const Z_Point p : points) out << grid_text(p) << ", ";
  out << "}\\D";
  return out.str();
}

// How far a figure on the tile is raised by the bridge under it, and whether that is a bridge deck
// drawn over the figures behind it.
struct Lift {
  int32_t height = 0;
  bool bridge = false;
};

Lift bridge_lift(Z_Point pos) {
  const int32_t way = tscene()->tile_way(pos);
  // The sign is tested before the flag, since a negative value has high bits set and could pass
  // the mask by chance.
  if (way <= 0 || !(way & Tile_Scene::tile_way_lift)) return {};
  const Tile* tile = tscene()->tile_at(pos);
  if (!tile || !tile->building_ || !tile->building_->atom_) return {};
  const Building* building = tile->building_;
  switch (building->atom_->atom_type()) {
    case AT_build_irrig_bridge:
      // This kind raises the figure but does not count as a deck, so on_bridge_ stays off and the
      // middle point is not raised with the ends.
      return {static_cast<const A_Build_Irrig_Bridge*>(building->atom_)->height_, false};
    case AT_build_bridge_edge:
      return {static_cast<const A_Build_Bridge_Edge*>(building->atom_)->height_, true};
    case AT_build_bridge_fill:
      return {static_cast<const A_Build_Bridge_Fill*>(building->atom_)->height_, true};
    case AT_build_bridge_center: {
      const auto* bridge = static_cast<const Bridge_High*>(building);
      const auto* centre = static_cast<const A_Build_Bridge_Center*>(building->atom_);
      // The centre piece spans several tiles with a height for each. A tile without an entry gets
      // height 0 but still counts as a deck.
      const int32_t index = bridge->tile_index(pos);
      const int32_t height = index >= 0 && static_cast<size_t>(index) < centre->heights_.size()
                                 ? centre->heights_[static_cast<size_t>(index)]
                                 : 0;
      return {height, true};
    }
    default:
      return {};
  }
}
}  // namespace

Walker::Walker(int32_t id, A_Walker* atom, int32_t walker_class) : id_(id), walker_class_(walker_class) {
  Z_ASSERT_AS(tscene(), "tscene()");
  Game& game = tscene()->game_;
  // Keeps the counter one above the highest id seen. Followers are built with id -1, which gives 0
  // here and so uses up no id.
  game.max_walker_id_ = std::max(game.max_walker_id_, id + 1);
  set_atom(atom);
}

Walker::~Walker() {
  Z_ASSERT_AS(!current_tiles_[0], "! current_tiles_[0]");
  Z_ASSERT_AS(!current_tiles_[1], "! current_tiles_[1]");
  Z_ASSERT_AS(!current_tiles_[2], "! current_tiles_[2]");
  // Each follower runs this same destructor, so its tiles must have been cleared as well before
  // the master goes.
  delete_slaves();
}

// Followers all carry id -1, so they answer with their master's id.
int32_t Walker::draw_id() const { return master_ ? master_->id_ : id_; }

bool Walker::arrive() {
  delete_flag_ = true;
  return true;
}

void Walker::set_atom(A_Walker* atom) {
  // Setting the same look again must change nothing: going on would draw another speed and move
  // the game's generator forward.
  if (!atom || atom == atom_) return;
  if (!slaves_.empty()) {
    // Equal offsets mean the followers can keep their places in the line and only change their
    // looks. The comparison needs the old atom, so atom_ is replaced only after this block.
    if (atom_ && atom_->slave_offsets_ == atom->slave_offsets_) {
      Z_ASSERT_AS(slaves_.size() == atom->slave_walkers_.size(), "slaves_.size() == atom->slave_walkers_.size()");
      for (size_t i = 0; i < slaves_.size(); ++i) slaves_[i]->set_atom(atom->slave_walkers_[i]);
    } else {
      // New followers come with the next start.
      delete_slaves();
    }
  }
  atom_ = atom;
  // The look draws from the map's generator of looks, the speed from the game's.
  masque_form_.set_masque(atom->masque_, false);
  // Each real change of look takes a draw from the game's generator, also for followers and also
  // in the constructor while a record is being read. The number and order of these calls therefore
  // affect later draws.
  speed_ = draw_speed(tscene()->game_.randomizer_, atom->speed_, atom->speed_tolerance_);
}

void Walker::delete_slaves() {
  for (Walker_Slave* slave : slaves_) delete slave;
  slaves_.clear();
}

void Walker::create_slaves() {
  if (!atom_) return;
  const size_t count = std::min(atom_->slave_walkers_.size(), atom_->slave_offsets_.size());
  for (size_t i = 0; i < count; ++i) {
    // The added 1 makes a follower with offset 0 start on the first follow() call, and one with
    // offset 2 on the third. Its queue begins with the master's tile, so pos_ must be right before
    // this is called.
    auto* slave = new Walker_Slave(pos_, atom_->slave_walkers_[i], atom_->slave_offsets_[i] + 1);
    slave->master_ = this;
    slave->rank_ = static_cast<int32_t>(i) + 1;
    slaves_.push_back(slave);
  }
}

// Cuts each queue back to the master's present tile, dropping the straight-on tile announced
// before a turn. With the master on A and a queue of A, B, the B goes and the repeated A is
// ignored by push_step; the new next tile is then queued by next_tile.
void Walker::notify_slaves() {
  for (Walker_Slave* slave : slaves_) {
    while (!slave->deque_.empty() && !(slave->deque_.back() == pos_)) slave->deque_.pop_back();
    slave->push_step(pos_);
  }
}

// Puts the walker on the first corner of path_ and registers it on the tiles at once. The tiles of
// the last registration must therefore be cleared before, and the caller must not register again
// in the same tick.
void Walker::start_path() {
  Z_ASSERT_AS(!path_.empty(), "! path_.empty()");
  // path_progress_ is the index of the last corner reached, and -1 before the first. advance_path
  // below raises it to 0, so a path of a single point counts as finished from the start.
  path_progress_ = -1;
  pos_ = next_ = path_[0];
  // The master restarts at progress 0, so its old progress is taken off the followers too and the
  // distance between them stays: 0.25 and 0.75 become 0 and 0.5.
  for (Walker_Slave* slave : slaves_) slave->tile_progress_ -= tile_progress_;
  delete_flag_ = false;
  tile_progress_ = 1.0f;
  direction_ = 0;
  advance_path();
  // advance_path has already announced a next tile. Going back to the first corner lets new
  // followers start there, or lets notify_slaves trim the queues to it, before next_tile announces
  // the way ahead again.
  pos_ = next_ = path_[0];
  if (slaves_.empty())
    create_slaves();
  else
    notify_slaves();
  pos_ = next_;
  tile_progress_ -= 1.0f;
  next_tile();
  register_visible();
}

void Walker::advance_path() {
  const int32_t k = path_progress_;
  path_progress_ = k + 1;
  const int32_t before = direction_;
  // k + 2 is the corner after the one just reached. At the last corner there is none, so the
  // direction stays and next_ becomes the tile beyond the end, which may lie just off the map.
  if (static_cast<size_t>(k + 2) < path_.size())
    direction_ = tile_quadrant_direction(pos_, path_[static_cast<size_t>(k + 2)]) / 2;
  // Without this the followers would walk onto the tile straight ahead before turning; they have
  // to turn on the corner itself.
  if (direction_ != before) notify_slaves();
  next_tile();
}

void Walker::next_tile() {
  // direction_ counts the four walking directions from 0 to 3, tile_step counts eight, hence the
  // factor 2.
  next_ = tile_step(pos_, 2 * direction_);
  update_screen_points();
  for (Walker_Slave* slave : slaves_) slave->push_step(next_);
}

void Walker::move() {
  if (!wait_flag_) {
    tile_progress_ += speed_;
    // Followers move at the master's speed, not at the one drawn for them, and before the master
    // steps. The tile they need now was queued in an earlier tick.
    for (Walker_Slave* slave : slaves_) slave->follow(speed_);
    if (tile_progress_ >= 1.0f) {
      pos_ = next_;
      tile_progress_ -= 1.0f;
      // The tile straight ahead is announced first, even on a corner. If pos_ is the next corner,
      // advance_path below turns and takes that announcement back from the followers.
      next_tile();
      step();
      const size_t corner = static_cast<size_t>(path_progress_ + 1);
      if (corner < path_.size() && pos_ == path_[corner]) advance_path();

      const int32_t ahead = tscene()->tile_way(next_);
      // Plans anew only when the tile ahead has a way value without the road flag; a negative
      // value does not trigger it. On the last corner next_ lies past the goal and does not
      // matter.
      if (static_cast<size_t>(path_progress_ + 1) != path_.size() && ahead >= 0 &&
          !(ahead & Tile_Scene::tile_way_road)) {
        std::vector<Z_Point> points;
        tscene()->path_cache_.find_path(pos_, end_, path_user_a_, path_user_b_, &points, nullptr, 0);
        if (points.empty()) {
          path_lost();
        } else {
          // The old followers go first, so that start_path finds none and makes new ones at the
          // present tile instead of trimming queues of the old road.
          delete_slaves();
          start_ = pos_;
          path_ = std::move(points);
          start_path();
        }
        // start_path has already registered the walker, and a second registration would hit the
        // assertions in register_tiles. After path_lost the walker is not registered in this tick.
        return;
      }
    }
  } else if (wait()) {
    return;
  }
  // True from arrive() means there is nothing left to register: the walker is done, or, as in the
  // transport walker, a new leg was started and start_path registered it.
  if (static_cast<size_t>(path_progress_ + 1) == path_.size() && arrive()) return;
  register_visible();
}

void Walker::update_screen_points() {
  Z_ASSERT_AS(not_nil(direction_), "not_nil(direction_)");
  const Z_Point offset = atom_ ? atom_->offsets_[static_cast<size_t>(direction_)] : Z_Point{};
  prog_a_ = screen_point(pos_, offset);
  prog_c_ = screen_point(next_, offset);
  // The middle is taken before the bridge heights. Going from y 100 to a deck of height 20 at y
  // 126, the figure sinks to 113 in the first half and climbs to 106 in the second, so the rise
  // begins halfway.
  prog_b_ = midpoint(prog_a_, prog_c_);
  on_bridge_ = false;
  const Lift from = bridge_lift(pos_);
  const Lift to = bridge_lift(next_);
  prog_a_.y -= from.height;
  prog_c_.y -= to.height;
  on_bridge_ = from.bridge || to.bridge;
  // Between two deck tiles the middle is taken again from the raised ends; otherwise the figure
  // would dip to ground level halfway.
  if (from.bridge && to.bridge) prog_b_ = midpoint(prog_a_, prog_c_);
}

Z_Point Walker::draw_point() const {
  const float t = tile_progress_;
  auto along = [](Z_Point a, Z_Point b, float share) {
    return Z_Point{a.x + static_cast<int32_t>(static_cast<float>(b.x - a.x) * share),
                   a.y + static_cast<int32_t>(static_cast<float>(b.y - a.y) * share)};
  };
  if (t <= 0.5f) return along(prog_a_, prog_b_, 2.0f * t);
  return along(prog_b_, prog_c_, (t - 0.5f) * 2.0f);
}

void Walker::register_tiles() {
  Z_ASSERT_AS(!current_tiles_[0], "! current_tiles_[0]");
  Z_ASSERT_AS(!current_tiles_[1], "! current_tiles_[1]");
  Z_ASSERT_AS(!current_tiles_[2], "! current_tiles_[2]");
  const Z_Point p = draw_point();
  masque_form_.position_ = p;
  const int32_t width =
      masque_form_.masque_var_ ? lookup_mode_zoom_size(masque_form_.masque_var_->first).x : placeholder_width;
  const int32_t e = p.x + width;

  // The picture is cut along the walking diagonal into slices, each drawn with its tile.
  const int32_t g = direction_ % 2 == 0 ? 1 : 0;
  // The division must round down, as the picture may start left of the tile. With p.x = 500,
  // direction 0 and a tile origin of 520, -20 / 52 gives -1, less g is -2, so the first slice
  // belongs two tiles back.
  const auto h = static_cast<int32_t>(floor_div(p.x - origin_x(pos_), 52)) - g;
  const int32_t l = g == 1 ? 0 : 2;
  const Z_Point first = h > 0 ? tile_walk(pos_, l, h) : tile_walk(pos_, g == 1 ? 4 : 6, -h);
  const Z_Point second = tile_step(first, l);
  const Z_Point third = tile_step(second, l);
  // Continuing that example, the first tile starts at 416 and its slice ends at 416 + 104 = 520. A
  // picture 60 wide ends at 560, so it is cut into 500 to 520 and 520 to 560, and the third slice
  // is empty.
  const int32_t s1 = std::min(e, origin_x(first) + (g == 1 ? 104 : 52));
  const int32_t s2 = std::min(e, s1 + 52);

  size_t slot = 0;
  auto add = [&](Z_Point at, int32_t x0, int32_t x1) {
    Tile* tile = tscene()->tile_at(at);
    if (!tile) return;
    tile->add_walker(this, {x0, x1});
    // A slice off the map takes no slot, so the used slots stay packed at the front.
    current_tiles_[slot++] = tile;
  };
  add(first, p.x, s1);
  if (s1 < s2) add(second, s1, s2);
  // The third slice takes all that is left, however wide the picture is.
  if (s2 < e) add(third, s2, e);
  if (slot > 0) tscene()->game_.walkers_on_tiles_.push_back(this);
}

void Walker::register_visible() {
  // Each figure is held by the tiles only while it stands in the drawn range: a follower of a
  // master in view may stand outside it, and the other way round.
  const Visible_Range& v = tscene()->visible_;
  const auto in_view = [&v](Z_Point p) { return p.x >= v.left && p.x <= v.right && p.y >= v.top && p.y <= v.bottom; };
  // A follower still waiting has no tile of its own yet and is skipped. Followers enter the tile
  // lists before their master.
  for (Walker_Slave* slave : slaves_)
    if (slave->delay_ <= 0 && in_view(slave->pos_)) slave->register_tiles();
  if (in_view(pos_)) register_tiles();
}

void Walker::clear_own_tiles() {
  // This empties the tile's whole list, including entries of other walkers that share it. Those
  // walkers keep their own pointers to the tile until they are cleared themselves.
  for (Tile*& tile : current_tiles_) {
    if (tile) tile->walkers_.clear();
    tile = nullptr;
  }
}

void Walker::clear_current_tiles() {
  // Out of the game's walker pass: the game's list of walkers on tiles forgets them too, so that
  // they may be deleted at once.
  std::vector<Walker*>& listed = tscene()->game_.walkers_on_tiles_;
  clear_own_tiles();
  std::erase(listed, this);
  for (Walker_Slave* slave : slaves_) {
    slave->clear_own_tiles();
    std::erase(listed, slave);
  }
}

void Walker::remap(const std::vector<Z_Point>& table, int32_t stride, int32_t turn) {
  for (Z_Point& p : path_) p = remap_point(table, stride, turn, p);
  start_ = remap_point(table, stride, turn, start_);
  end_ = remap_point(table, stride, turn, end_);
  pos_ = remap_point(table, stride, turn, pos_);
  next_ = remap_point(table, stride, turn, next_);
  // One turn is one of the four walking directions; the 4 keeps direction 0 with turn -1 at 3.
  // Positions and direction must all be turned before the screen points are worked out, and
  // draw_point reads those points.
  direction_ = (turn + direction_ + 4) % 4;
  update_screen_points();
  masque_form_.position_ = draw_point();
  for (Walker_Slave* slave : slaves_) slave->remap(table, stride, turn);
}

namespace {
std::map<int32_t, Walker_Maker>& walker_makers() {
  // Makers are registered from constructors of static objects in other source files, whose order
  // is not fixed. A local static is built on first use, so the map exists whichever of them runs
  // first.
  static std::map<int32_t, Walker_Maker> makers;
  return makers;
}
}  // namespace

void set_walker_maker(int32_t walker_class, Walker_Maker maker) {
  if (maker)
    walker_makers()[walker_class] = maker;
  else
    walker_makers().erase(walker_class);
}

Walker_Maker walker_maker(int32_t walker_class) {
  // Followers are not made through the table: their master builds them while reading its own
  // record.
  if (walker_class == WC_slave) return nullptr;
  const auto found = walker_makers().find(walker_class);
  return found == walker_makers().end() ? nullptr : found->second;
}

// The order of the fields must match load_fields exactly. A walker marked for deletion writes the
// flag alone, and derived classes have to stop at the same point.
void Walker::save(Z_Stream& stream) const {
  stream.write_bool(delete_flag_);
  if (delete_flag_) return;
  stream.write_bool(wait_flag_);
  write_point(stream, start_);
  write_point(stream, end_);
  stream.write_int(path_user_a_);
  stream.write_int(path_user_b_);
  write_point(stream, pos_);
  write_point(stream, next_);
  stream.write_int(direction_);
  stream.write_int(path_progress_);
  stream.write_float(tile_progress_);
  // load_fields tests the same version before reading the speed; the two conditions must change
  // together, or the fields after it are read out of place.
  if (stream.record_version() >= drawn_state_record_version) stream.write_float(speed_);
  stream.write_bool(on_bridge_);
  write_point(stream, prog_a_);
  write_point(stream, prog_b_);
  write_point(stream, prog_c_);
  stream.write_int(static_cast<int32_t>(path_.size()));
  for (const Z_Point p : path_) write_point(stream, p);
  stream.write_int(static_cast<int32_t>(slaves_.size()));
  for (const Walker_Slave* slave : slaves_) {
    stream.write_string(slave->atom_ ? slave->atom_->name() : std::string());
    slave->save(stream);
  }
}

bool Walker::load_fields(Z_Stream& stream) {
  delete_flag_ = stream.read_bool();
  if (stream.failed()) return refuse_field(reader, "delete_flag_");
  if (delete_flag_) return true;
  wait_flag_ = stream.read_bool();
  start_ = read_point(stream);
  end_ = read_point(stream);
  path_user_a_ = stream.read_int();
  path_user_b_ = stream.read_int();
  pos_ = read_point(stream);
  next_ = read_point(stream);
  direction_ = stream.read_int();
  path_progress_ = stream.read_int();
  tile_progress_ = stream.read_float();
  // An older record kept no speed: the one drawn when the walker was made stays.
  if (stream.record_version() >= drawn_state_record_version) {
    speed_ = stream.read_float();
    if (stream.failed() || !speed_within(speed_)) return refuse_field(reader, "speed_");
  }
  on_bridge_ = stream.read_bool();
  prog_a_ = read_point(stream);
  prog_b_ = read_point(stream);
  prog_c_ = read_point(stream);
  // Where the figure is drawn between its tiles: the tiles it is cut into are walked from it.
  for (const Z_Point p : {prog_a_, prog_b_, prog_c_})
    if (!scene_point_within(p)) return refuse_field(reader, "prog_");
  const int32_t points = stream.read_count(8);
  path_.clear();
  for (int32_t i = 0; i < points && !stream.failed(); ++i) path_.push_back(read_point(stream));
  if (stream.failed()) return refuse_field(reader, "path_");

  const int32_t count = stream.read_count(4);
  if (stream.failed()) return refuse_field(reader, "slaves_");
  // Followers are those of the walker's kind, all of them or none yet: a change of look relies on it.
  const std::vector<A_Walker*>* kinds = atom_ ? &atom_->slave_walkers_ : nullptr;
  if (count != 0 && (!kinds || static_cast<size_t>(count) != kinds->size())) return refuse_field(reader, "slaves_");
  delete_slaves();
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = stream.read_string();
    if (stream.failed()) return refuse_field(reader, "slaves_");
    Z_Atom* found = Game_Data::instance_ ? Game_Data::instance_->atom_system_.find_atom(name) : nullptr;
    if (!found || !found->atom_inherits(AT_walker)) {
      z_error() << "[" << reader << "] Unknown follower walker: \"" << name.c_str() << "\".";
      return false;
    }
    // The order counts too: the i-th follower must be the i-th of the walker's kind, because
    // set_atom and create_slaves pair them by index.
    if (found != (*kinds)[static_cast<size_t>(i)]) return refuse_field(reader, "slaves_");
    auto* slave = new Walker_Slave({-1, -1}, static_cast<A_Walker*>(found), -1);
    slave->master_ = this;
    slave->rank_ = i + 1;
    // The follower is handed to the list before its record is read, so a refused record still
    // leaves it owned and deleted with its master.
    slaves_.push_back(slave);
    if (!slave->load(stream)) return false;
  }
  return true;
}

bool Walker::check_master() const {
  // direction_ picks an entry of the atom's offsets, so it has to be in range before the walker
  // moves.
  if (direction_ < 0 || direction_ > 3) return refuse_field(reader, "direction_");
  if (path_.empty()) return refuse_field(reader, "path_");
  // -1 is the lowest value that works: move() adds 1 and turns the sum into an unsigned index.
  if (path_progress_ < -1 || path_progress_ >= static_cast<int32_t>(path_.size()))
    return refuse_field(reader, "path_progress_");
  if (!tile_progress_within(tile_progress_)) return refuse_field(reader, "tile_progress_");
  if (!on_map(pos_)) return refuse_field(reader, "pos_");
  if (!near_map(next_)) return refuse_field(reader, "next_");
  if (!on_map(start_)) return refuse_field(reader, "start_");
  if (!on_map(end_)) return refuse_field(reader, "end_");
  for (const Z_Point p : path_)
    if (!on_map(p)) return refuse_field(reader, "path_");
  return true;
}

// Followers don't come through here. Walker_Slave::load calls load_fields itself, since
// check_master demands a path and a follower has only its queue.
bool Walker::load(Z_Stream& stream) {
  if (!load_fields(stream)) return false;
  if (delete_flag_) return true;
  return check_master();
}

// Reports each difference rather than stopping at the first, so one run shows all members that
// drifted apart. For a deleted walker only the flag counts, as nothing else is in its record.
bool Walker::test_equal(const Walker& other) const {
  bool same = true;
  auto differ = [&same](const char* member, const std::string& mine, const std::string& theirs) {
    same = false;
    z_error() << "TE: Walker::" << member << " " << mine.c_str() << " " << theirs.c_str();
  };
  auto ints = [&](const char* member, int64_t a, int64_t b) {
    if (a != b) differ(member, std::to_string(a), std::to_string(b));
  };
  auto grid = [&](const char* member, Z_Point a, Z_Point b) {
    if (!(a == b)) differ(member, grid_text(a), grid_text(b));
  };
  auto screen = [&](const char* member, Z_Point a, Z_Point b) {
    if (!(a == b)) differ(member, screen_text(a), screen_text(b));
  };

  ints("delete_flag_", delete_flag_, other.delete_flag_);
  if (delete_flag_) return same;
  ints("wait_flag_", wait_flag_, other.wait_flag_);
  if (path_ != other.path_) differ("path_", points_text(path_), points_text(other.path_));
  grid("start_", start_, other.start_);
  grid("end_", end_, other.end_);
  ints("path_user_a_", path_user_a_, other.path_user_a_);
  ints("path_user_b_", path_user_b_, other.path_user_b_);
  grid("pos_", pos_, other.pos_);
  grid("next_", next_, other.next_);
  screen("prog_a_", prog_a_, other.prog_a_);
  screen("prog_b_", prog_b_, other.prog_b_);
  screen("prog_c_", prog_c_, other.prog_c_);
  // The comparison is exact, without tolerance. NaN counts as a difference even when both sides
  // hold it.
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
  ints("path_progress_", path_progress_, other.path_progress_);
  ints("direction_", direction_, other.direction_);
  if (slaves_.size() != other.slaves_.size()) {
    same = false;
    z_error() << "TE: Walker::slaves_.size() " << static_cast<int>(slaves_.size()) << " "
              << static_cast<int>(other.slaves_.size());
  }
  // When the counts differ, the followers both sides have are still compared, for the sake of the
  // log.
  for (size_t i = 0; i < slaves_.size() && i < other.slaves_.size(); ++i)
    if (!slaves_[i]->test_equal(*other.slaves_[i])) same = false;
  return same;
}

Walker_Slave::Walker_Slave(Z_Point pos, A_Walker* atom, int32_t delay) : Walker(-1, atom, WC_slave), delay_(delay) {
  deque_.push_back(pos);
  // A full tile of progress makes follow() take a step as soon as the wait is over, which sets
  // pos_ for the first time.
  tile_progress_ = 1.0f;
}

Walker_Slave::~Walker_Slave() = default;

void Walker_Slave::push_step(Z_Point point) {
  // Only a repeat of the last tile still to walk is dropped. The tile being entered counts only
  // while nothing is queued after it: a master that turned back announces that tile again later,
  // and that later visit is a step of its own.
  const Z_Point last = deque_.empty() ? next_ : deque_.back();
  // With an empty queue and next_ at B, a second B is dropped; with C queued after B, the B is
  // added as a way back.
  if (point == last) return;
  deque_.push_back(point);
}

// A follower with delay 2 and the queue A, B only counts down in the first call. In the second it
// takes A as next_, moves onto it at once, heads for B and adds the speed. The start therefore
// needs two queued tiles.
void Walker_Slave::follow(float speed) {
  if (delay_ >= 2) {
    delay_ -= 1;
    return;
  }
  if (delay_ == 1) {
    delay_ = 0;
    Z_ASSERT_AS(!deque_.empty(), "! deque_.empty()");
    next_ = deque_.front();
    deque_.pop_front();
  }
  // The test comes before the speed is added, unlike in Walker::move. At 0.9 and speed 0.2 the
  // follower stays at 1.1 while the master wraps to 0.1 and queues a tile; in the next tick the
  // follower takes it and both stand at 0.3.
  if (tile_progress_ >= 1.0f) {
    pos_ = next_;
    Z_ASSERT_AS(!deque_.empty(), "! deque_.empty()");
    next_ = deque_.front();
    deque_.pop_front();
    direction_ = tile_quadrant_direction(pos_, next_) / 2;
    // Works out the follower's screen points for the new tile. A follower has no followers, so
    // nothing is queued further.
    next_tile();
    tile_progress_ -= 1.0f;
  }
  tile_progress_ += speed;
}

void Walker_Slave::remap(const std::vector<Z_Point>& table, int32_t stride, int32_t turn) {
  for (Z_Point& p : deque_) p = remap_point(table, stride, turn, p);
  // While it waits, only the queue holds real tiles. Position and direction may still have their
  // unset values, which must not reach the table or the offsets.
  if (delay_ > 0) return;
  if (pos_.x != -1 && pos_.y != -1) pos_ = remap_point(table, stride, turn, pos_);
  next_ = remap_point(table, stride, turn, next_);
  direction_ = (turn + direction_ + 4) % 4;
  update_screen_points();
  masque_form_.position_ = draw_point();
}

void Walker_Slave::save(Z_Stream& stream) const {
  Walker::save(stream);
  stream.write_int(delay_);
  stream.write_int(static_cast<int32_t>(deque_.size()));
  for (const Z_Point p : deque_) write_point(stream, p);
}

bool Walker_Slave::load(Z_Stream& stream) {
  // A follower's record goes on after a set flag: its own fields follow the base record.
  if (!load_fields(stream)) return false;
  delay_ = stream.read_int();
  const int32_t count = stream.read_count(8);
  deque_.clear();
  for (int32_t i = 0; i < count && !stream.failed(); ++i) deque_.push_back(read_point(stream));
  if (stream.failed()) return refuse_field(reader, "deque_");

  // A follower still waiting keeps its first values in the fields it has not used yet.
  const bool waiting = delay_ > 0;
  const bool initial_direction = waiting && direction_ == -1;
  if (!initial_direction && (direction_ < 0 || direction_ > 3)) return refuse_field(reader, "direction_");
  if (!tile_progress_within(tile_progress_)) return refuse_field(reader, "tile_progress_");
  const Z_Point unset{-1, -1};
  if (!near_map(pos_) && !(waiting && pos_ == unset)) return refuse_field(reader, "pos_");
  if (!near_map(next_) && !(waiting && next_ == unset)) return refuse_field(reader, "next_");
  for (const Z_Point p : deque_)
    if (!near_map(p)) return refuse_field(reader, "deque_");
  // Between two ticks a follower in step may have taken every queued tile; it takes the next one
  // only once its progress reaches a whole tile, and by then its master has queued one.
  if (!waiting && deque_.empty() && tile_progress_ >= 1.0f) return refuse_field(reader, "deque_");
  if (!slaves_.empty()) return refuse_field(reader, "slaves_");
  return true;
}

bool Walker_Slave::test_equal(const Walker& other) const {
  // The base comparison takes any walker, so the type is checked first: delay_ and deque_ exist
  // only in followers.
  const auto* slave = dynamic_cast<const Walker_Slave*>(&other);
  if (!slave) {
    z_error() << "TE: Walker_Slave:: not a follower";
    return false;
  }
  bool same = true;
  if (delay_ != slave->delay_) {
    same = false;
    z_error() << "TE: Walker_Slave::delay_ " << delay_ << " " << slave->delay_;
  }
  if (deque_ != slave->deque_) {
    same = false;
    z_error() << "TE: Walker_Slave::deque_ " << deque_text(deque_).c_str() << " " << deque_text(slave->deque_).c_str();
  }
  if (!Walker::test_equal(other)) same = false;
  return same;
}
