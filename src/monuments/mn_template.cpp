// Reading a construction plan (bounded: a plan file comes from a content set or a mod) and the
// construction tick that builds it on its monument, level by level, a paid step at a time.
#include "monuments/mn_template.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "data/z_atom_types.h"
#include "data/z_file_device_local.h"
#include "data/z_stream_file.h"
#include "defs/a_goods_all.h"
#include "defs/a_mn.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_group.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"
#include "defs/a_mn_template.h"
#include "monuments/mn_bounds.h"
#include "monuments/monument.h"
#include "sets/game_data.h"

namespace {
// The smallest entries of each list, so that a count is bounded by the bytes left.
constexpr size_t floor_entry_bytes = 8;
// An id, a name, x, y and a rotation make five fields; the sum fits four bytes for each, an empty
// name included. A field added to the file's entry must be added here too.
constexpr size_t piece_entry_bytes = 20;
// A name, a piece id, a top, two colours and the detail count: six fields. The details that follow
// are bounded by their own count.
constexpr size_t part_entry_bytes = 24;
constexpr size_t detail_entry_bytes = 12;

// Gives null when there is no game data, no active record of that name, or a record of another
// kind. The type test must come before the static_cast, which checks nothing itself.
template <class T>
T* active_atom(const std::string& name) {
  const Game_Data* data = Game_Data::instance_;
  Z_Atom* atom = data ? data->atom_system_.find_active_atom(name) : nullptr;
  return atom && atom->atom_inherits(T::type_id) ? static_cast<T*>(atom) : nullptr;
}

// Entries of one height are built floors first, then special pieces, then details.
template <class Entry>
bool by_level(const Entry& a, const Entry& b) {
  // Entries equal in both height and index compare as equal, so the stable sorts in read() keep
  // them in file order.
  return a.height_ != b.height_ ? a.height_ < b.height_ : a.global_idx_ < b.global_idx_;
}

// A null part or detail, or a slot outside the part's list, counts as not accepted. The reader
// uses this to skip details and front_placeable() to test the part that really stands on the
// monument.
bool accepts(const A_Mn_Piece_Part* part, int32_t slot, const A_Mn_Detail* detail) {
  if (!part || !detail || slot < 0 || static_cast<size_t>(slot) >= part->detail_atoms_.size()) return false;
  const auto& listed = part->detail_atoms_[static_cast<size_t>(slot)];
  return std::find(listed.begin(), listed.end(), detail) != listed.end();
}

// A colour outside the palette falls back to 0. Without a monument or its atom the palette counts
// as empty, so the result is 0 as well.
int32_t clip_colour(const Monument* monument, int32_t colour) {
  const size_t colours = monument && monument->atom_ ? monument->atom_->colors_real_.size() : 0;
  return colour < 0 || static_cast<size_t>(colour) >= colours ? 0 : colour;
}

// The step price of a detail: its group's part price, in the monument's cost order.
void set_detail_price(Monument* monument, const A_Mn_Detail* detail) {
  // A detail without a group adds no price, which leaves its step free.
  const A_Mn_Group* group = detail ? detail->group_detail_ : nullptr;
  if (!group) return;
  for (size_t i = 0; i < group->part_price_goods_.size() && i < group->part_price_amount_.size(); ++i)
    if (const A_Goods* goods = group->part_price_goods_[i])
      monument->add_tool_price(goods->id(), group->part_price_amount_[i]);
}
}  // namespace

// Grid rows are staggered, so the x step depends on whether y is even. Directions 0 and 2 undo
// each other, as do 1 and 3: from (4,2) direction 1 gives (5,3), and from there direction 3 gives
// (4,2) again.
Z_Point grid_neighbour(Z_Point corner, int32_t direction) {
  const bool even = corner.y % 2 == 0;
  switch (direction) {
    case 0:
      return even ? Z_Point{corner.x + 1, corner.y - 1} : Z_Point{corner.x, corner.y - 1};
    case 1:
      return even ? Z_Point{corner.x + 1, corner.y + 1} : Z_Point{corner.x, corner.y + 1};
    case 2:
      return even ? Z_Point{corner.x, corner.y + 1} : Z_Point{corner.x - 1, corner.y + 1};
    case 3:
      return even ? Z_Point{corner.x, corner.y - 1} : Z_Point{corner.x - 1, corner.y - 1};
    default:
      break;
  }
  Z_ASSERT_AS(false, "Invalid direction param.");
  return corner;
}

// The price table gets one zero per goods record because price() is indexed by goods id. Without
// game data it stays empty, and read() tries again to size it.
std::unique_ptr<Mn_Template> make_mn_template() {
  auto plan = std::make_unique<Mn_Template>();
  const Game_Data* data = Game_Data::instance_;
  plan->price_.assign(data ? data->all_goods_.size() : 0, 0);
  return plan;
}

// ---- Reading ----

bool Mn_Template::init(A_Mn_Template* atom, int32_t rotation) {
  Z_ASSERT_AS(atom && atom->monument_, "atom_->monument_");
  // A rotation outside 0-3 never reaches the device; it takes the same error path as a file that
  // cannot be opened.
  Z_File_Device_Local device;
  std::unique_ptr<Z_Stream_File> stream =
      rotation >= 0 && rotation <= 3 ? device.template_data_path(*atom, rotation) : nullptr;
  if (!stream) {
    z_error() << "[Mn_Template::init] Cannot open monument template stream. Atom: " << atom->name()
              << ", rotation: " << rotation;
    return false;
  }
  // Both members must be set before read(), which takes the monument from atom_ and copies the two
  // into the plan it builds.
  atom_ = atom;
  rotation_ = rotation;
  // The result is kept so that the stream is closed whether the plan was accepted or refused.
  const bool read_whole = read(*stream, atom->name() + " rotation " + std::to_string(rotation));
  stream->close();
  return read_whole;
}

// Every count is bounded by what is left of the stream, every name must be an active record of
// its kind and every position must lie in the footprint: a damaged or foreign file is refused
// whole, and the plan stays as it was.
bool Mn_Template::read(Z_Stream& stream, const std::string& name) {
  // Logs the reason and returns false, so each check below can refuse in a single return
  // statement.
  auto refuse = [&name](const char* reason) {
    z_error() << "[Mn_Template::init] Monument template [" << name << "] refused: " << reason << ".";
    return false;
  };
  Z_ASSERT_AS(atom_ && atom_->monument_, "atom_->monument_");
  // Everything is gathered in a local plan and moved into this object only at the very end, so no
  // return on the way can leave half-read queues behind.
  Mn_Template plan;
  plan.atom_ = atom_;
  plan.rotation_ = rotation_;
  plan.price_.assign(price_.size(), 0);
  if (plan.price_.empty() && Game_Data::instance_) plan.price_.assign(Game_Data::instance_->all_goods_.size(), 0);

  Monument::Plan_Header header;
  if (!Monument::read_plan_header(stream, header)) return refuse("the file ends early");
  if (header.rotation < 0 || header.rotation > 3) return refuse("rotation outside 0-3");
  // The front was a map position when the plan was written; every position in the file is taken
  // relative to it.
  if (!on_largest_map(header.pos)) return refuse("the front lies off the largest map");
  // The rotation in the file's header fixes the footprint's width and height and so the numbering
  // of its tiles. The rotation asked for in init() stays apart in rotation_ and only decides the
  // build order.
  plan.file_rotation_ = header.rotation;
  plan.size_ = Monument::area_of(atom_->monument_, header.rotation);
  const int32_t w = plan.size_.x, h = plan.size_.y;
  plan.parts_all_.assign(static_cast<size_t>(w * h), {});
  // The origin is the tile with the smallest column and row: from the front, w - 1 steps in
  // direction 6 and h - 1 in direction 0. set_position() repeats this walk, so an index computed
  // here finds the same tile on the map later.
  const Z_Point origin = to_manhattan_pos(tile_walk(tile_walk(header.pos, 6, w - 1), 0, h - 1));
  auto local_index = [&](Z_Point tile) {
    // Tiles are numbered row by row from the origin: with w = 3, column 2 of row 1 is 1 * 3 + 2 =
    // 5. Anything outside the footprint gives -1.
    const Z_Point m = to_manhattan_pos(tile);
    const int32_t c = m.x - origin.x, r = m.y - origin.y;
    return c < 0 || r < 0 || c >= w || r >= h ? -1 : r * w + c;
  };

  // Floors, per corner.
  for (int32_t n = 0; n < (w + 1) * (h + 1); ++n) {
    // Floors belong to grid corners, one more than the tiles each way: a 3 by 3 footprint has 16
    // lists, most of which may be empty.
    const int count = stream.read_count(floor_entry_bytes);
    for (int e = 0; e < count && !stream.failed(); ++e) {
      const std::string floor_name = stream.read_string();
      const int32_t top = stream.read_int();
      if (stream.failed()) break;
      A_Mn_Floor* floor = active_atom<A_Mn_Floor>(floor_name);
      if (!floor || floor->pieces_.empty() || !floor->pieces_[0]) return refuse("a floor name names no floor");
      // The file holds the top of a floor, the queues hold bottoms. A top of 5 with a first piece
      // 2 high is stored as 3.
      if (!mn_top_in_range(top, floor->pieces_[0]->height_))
        return refuse("a floor's top lies outside the monument's heights");
      plan.floors_.push_back({top - floor->pieces_[0]->height_, n, plan.corner_order(n), floor});
    }
    if (stream.failed()) return refuse("the floors end early");
  }

  // Pieces: every one is filed by id; the special ones are queued at their placing tile.
  std::map<int32_t, std::pair<A_Mn_Piece*, int32_t>> id2piece;
  const int m = stream.read_count(piece_entry_bytes);
  for (int e = 0; e < m && !stream.failed(); ++e) {
    const int32_t id = stream.read_int();
    const std::string piece_name = stream.read_string();
    // Braces evaluate their items from left to right, so x is read before y. Parentheses would
    // leave that order open.
    const Z_Point pos{stream.read_int(), stream.read_int()};
    const int32_t q = stream.read_int();
    if (stream.failed()) break;
    A_Mn_Piece* piece = active_atom<A_Mn_Piece>(piece_name);
    if (!piece || piece->parts_.empty()) return refuse("a piece name names no piece");
    if (q < 0 || q > 3) return refuse("rotation outside 0-3");
    // The position is bounded before the footprint is worked out from it; then each tile the piece
    // covers must lie inside the plan.
    if (!on_largest_map(pos)) return refuse("a piece lies outside the footprint");
    for (Z_Point t : footprint_tiles(piece->size(q), pos))
      if (local_index(t) < 0) return refuse("a piece lies outside the footprint");
    // When an id comes twice, the first piece keeps it. A second special piece with the same id
    // never receives a bottom from the parts, so the plan is refused further down.
    id2piece.emplace(id, std::make_pair(piece, q));
    // Other pieces are not queued: they stay in the map for the parts to look up and reach the
    // design through parts_all_.
    if (!piece->group_special_) continue;
    // Pieces that snap to a side are placed from another tile in rotations 0 and 3: with 4 parts
    // the tile moves 3 steps, with 1 part it stays. The moved tile can leave the footprint, hence
    // the second index check.
    Z_Point p = pos;
    const int32_t rows = static_cast<int32_t>(piece->parts_.size());
    if (piece->snap_side_ && q == 0) p = tile_walk(pos, 0, rows - 1);
    if (piece->snap_side_ && q == 3) p = tile_walk(pos, 6, rows - 1);
    const int32_t k = local_index(p);
    if (k < 0) return refuse("a piece lies outside the footprint");
    // Bottom and build order are not in the piece's own entry. Both stay at -1 until the parts
    // below supply them.
    plan.pieces_.push_back({id, -1, k, -1, q, piece});
  }
  if (stream.failed()) return refuse("the pieces end early");

  // Parts, per tile, with their colours and details.
  for (int32_t k = 0; k < w * h; ++k) {
    const int count = stream.read_count(part_entry_bytes);
    if (stream.failed()) return refuse("the parts end early");
    for (int e = 0; e < count; ++e) {
      const std::string part_name = stream.read_string();
      const int32_t piece_id = stream.read_int();
      const int32_t top = stream.read_int();
      const int32_t colour_a = stream.read_int();
      const int32_t colour_b = stream.read_int();
      const int d = stream.read_count(detail_entry_bytes);
      if (stream.failed()) return refuse("the parts end early");
      A_Mn_Piece_Part* part = active_atom<A_Mn_Piece_Part>(part_name);
      if (!part) return refuse("a part name names no part");
      const auto filed = id2piece.find(piece_id);
      // Parts refer to pieces by id, so the piece list has to be read in full before this loop.
      if (filed == id2piece.end()) return refuse("a part names a piece id that is not among the pieces");
      A_Mn_Piece* piece = filed->second.first;
      if (!mn_top_in_range(top, piece->height_)) return refuse("a part's top lies outside the monument's heights");
      const int32_t bottom = top - piece->height_;
      const auto special = std::find_if(plan.pieces_.begin(), plan.pieces_.end(),
                                        [piece_id](const Tmpl_Piece& p) { return p.id_ == piece_id; });
      if (special != plan.pieces_.end()) {
        // Each part of a special piece must give the same bottom, since the piece goes up in one
        // step at one height.
        if (special->height_ != -1 && special->height_ != bottom)
          return refuse("the parts of a special piece disagree on its bottom");
        special->height_ = bottom;
        // The piece takes the lowest order among its tiles, so its turn within a level comes with
        // the first tile it covers. Tiles of order 7, 4 and 5 give 4.
        const int32_t order = plan.tile_order(k);
        if (special->global_idx_ == -1 || special->global_idx_ > order) special->global_idx_ = order;
      }
      // The whole design is filed here, ordinary pieces included; build_floor() and
      // design_colours() look up their tiles in it.
      plan.parts_all_[static_cast<size_t>(k)].push_back({colour_a, colour_b, bottom, piece, filed->second.second});
      for (int j = 0; j < d; ++j) {
        // All three fields are read before any test, so a detail that is skipped still leaves the
        // stream at the next entry.
        const int32_t slot = stream.read_int();
        const std::string detail_name = stream.read_string();
        const int32_t rotation = stream.read_int();
        if (stream.failed()) return refuse("the details end early");
        if (rotation < 0 || rotation > 3) return refuse("rotation outside 0-3");
        // An unknown detail name gives null, which the slot test turns down. The detail is then
        // left out with its price, while an unknown part name refuses the whole plan.
        A_Mn_Detail* detail = active_atom<A_Mn_Detail>(detail_name);
        // A detail its slot does not take would be refused by the part when its step came.
        if (!accepts(part, slot, detail)) continue;
        plan.parts_.push_back({bottom, k, plan.tile_order(k), slot, detail, piece, rotation});
        if (detail->group_detail_)
          plan.add_price(&detail->group_detail_->part_price_goods_, &detail->group_detail_->part_price_amount_);
      }
      plan.add_price(part->price_goods_, part->price_amounts_);
    }
  }
  // A bottom still at -1 means no part named this piece, and there would be no height to place it
  // at.
  for (const Tmpl_Piece& p : plan.pieces_)
    if (p.height_ == -1) return refuse("a special piece has no part");

  // The tick looks only at the front of each queue, so the queues must be sorted by level before
  // any building starts.
  std::stable_sort(plan.floors_.begin(), plan.floors_.end(), by_level<Tmpl_Floor>);
  std::stable_sort(plan.pieces_.begin(), plan.pieces_.end(), by_level<Tmpl_Piece>);
  std::stable_sort(plan.parts_.begin(), plan.parts_.end(), by_level<Tmpl_Part>);
  // Counted while the queues are whole; they shrink as entries are built or left out, but this
  // total does not.
  plan.total_ = static_cast<int32_t>(plan.floors_.size() + plan.pieces_.size() + plan.parts_.size());
  *this = std::move(plan);
  return true;
}

// Either list may be null, and the shorter one sets the number of pairs. Goods that are null or
// whose id has no place in the price table are skipped.
void Mn_Template::add_price(const std::vector<A_Goods*>* goods, const std::vector<int32_t>* amounts) {
  if (!goods || !amounts) return;
  for (size_t i = 0; i < goods->size() && i < amounts->size(); ++i) {
    const A_Goods* g = (*goods)[i];
    if (!g || g->id() < 0 || static_cast<size_t>(g->id()) >= price_.size()) continue;
    price_[static_cast<size_t>(g->id())] += (*amounts)[i];
    price_goods_.insert(g->id());
  }
}

// The rank of a tile in the build order for rotation_. On a 3 by 3 plan, tile 1 (column 1, row 0)
// ranks 1, 3, 7 and 5 for rotations 0 to 3.
int32_t Mn_Template::tile_order(int32_t k) const {
  const int32_t w = size_.x, h = size_.y;
  const int32_t turned = h * (k % w) + (w - 1) - k / w;
  switch (rotation_) {
    case 1:
      return w * h - 1 - turned;
    case 2:
      return w * h - 1 - k;
    case 3:
      return turned;
    default:
      return k;
  }
}

// The same ranking over the corner grid, which is one wider and one higher: a 2 by 2 plan has 3 by
// 3 corners, so corner 1 ranks 1, 3, 7 and 5.
int32_t Mn_Template::corner_order(int32_t n) const {
  const int32_t w = size_.x + 1, h = size_.y + 1;
  const int32_t turned = h * (n % w) + (w - 1) - n / w;
  switch (rotation_) {
    case 1:
      return w * h - 1 - turned;
    case 2:
      return w * h - 1 - n;
    case 3:
      return turned;
    default:
      return n;
  }
}

// ---- Placing ----

void Mn_Template::set_position(Z_Point front) {
  // Call this after read(), which supplies the size and resets the position members. Both lists
  // are rebuilt from nothing, so the plan can be moved by calling it again.
  pos_ = front;
  area_.clear();
  corners_.clear();
  const int32_t w = size_.x, h = size_.y;
  // An unread plan has size -1 by -1 and keeps empty lists.
  if (w <= 0 || h <= 0) return;
  origin_ = to_manhattan_pos(tile_walk(tile_walk(front, 6, w - 1), 0, h - 1));
  Z_Point row = from_manhattan_pos(origin_);
  for (int32_t r = 0; r < h; ++r) {
    Z_Point pos = row;
    for (int32_t c = 0; c < w; ++c) {
      // Direction 2 must advance the column and direction 4 the row. Otherwise area_ would not
      // follow the numbering that read() gave the tiles.
      Z_ASSERT_AS(pos == from_manhattan_pos({origin_.x + c, origin_.y + r}), "pos == from_manhattan_pos({i, j})");
      area_.push_back(pos);
      pos = tile_step(pos, 2);
    }
    row = tile_step(row, 4);
  }
  const Z_Point first = area_.front();
  // The first corner has the first tile's coordinates on an even row and lies one further in x on
  // an odd one: tile (4,3) gives corner (5,3).
  Z_Point row_start = first.y % 2 != 0 ? Z_Point{first.x + 1, first.y} : first;
  // Both loops run one past the tile counts and go row by row, so a floor's local_idx_ is directly
  // an index into corners_.
  for (int32_t r = 0; r <= h; ++r) {
    Z_Point corner = row_start;
    for (int32_t c = 0; c <= w; ++c) {
      corners_.push_back(corner);
      corner = grid_neighbour(corner, 1);
    }
    row_start = grid_neighbour(row_start, 2);
  }
}

Z_Point Mn_Template::area(int32_t index) const {
  Z_ASSERT_AS(index >= 0 && static_cast<size_t>(index) < area_.size(), "idx < area_.size()");
  return area_[static_cast<size_t>(index)];
}

bool Mn_Template::part_at(int32_t index) const {
  Z_ASSERT_AS(index >= 0 && static_cast<size_t>(index) < parts_all_.size(), "idx < parts_all_.size()");
  return !parts_all_[static_cast<size_t>(index)].empty();
}

// The amount starts as the price of the whole design and falls as update() pays for steps.
int32_t Mn_Template::price(int32_t goods) const {
  Z_ASSERT_AS(goods >= 0 && static_cast<size_t>(goods) < price_.size(), "goods < price_.size()");
  return price_[static_cast<size_t>(goods)];
}

// ---- Progress ----

bool Mn_Template::restore_progress(int32_t current_height, int32_t timer, int32_t floors_left, int32_t pieces_left,
                                   int32_t parts_left) {
  // The counts are taken against freshly read, full queues. With 10 floors and 7 left, 3 are built
  // and entry 3 becomes the front.
  const int32_t built_floors = static_cast<int32_t>(floors_.size()) - floors_left;
  const int32_t built_pieces = static_cast<int32_t>(pieces_.size()) - pieces_left;
  const int32_t built_parts = static_cast<int32_t>(parts_.size()) - parts_left;
  if (floors_left < 0 || pieces_left < 0 || parts_left < 0 || built_floors < 0 || built_pieces < 0 || built_parts < 0)
    return false;
  // A plan that has begun always stands at the level of one of its queue fronts, or at -1 once
  // they ran dry: the construction tick builds the front at its level without looking again.
  auto front_at = [current_height](const auto& queue, size_t built) {
    return built < queue.size() && queue[built].height_ == current_height;
  };
  // A timer of -1 is exempt because a plan not yet begun looks for its first level in
  // prepare_step().
  if (timer != -1 && current_height != -1 && !front_at(floors_, static_cast<size_t>(built_floors)) &&
      !front_at(pieces_, static_cast<size_t>(built_pieces)) && !front_at(parts_, static_cast<size_t>(built_parts)))
    return false;
  // The step under way is a detail's when the last entry built, in build order, was one: within a
  // level floors come first, then pieces, then details.
  std::pair<int32_t, int32_t> last{INT32_MIN, -1};
  // Pairs compare by height first and then by kind. A floor and a detail both at 4 give (4,0) and
  // (4,2), so the detail wins; a piece at 6 gives (6,1) and beats both.
  if (built_floors > 0) last = std::max(last, {floors_[static_cast<size_t>(built_floors - 1)].height_, 0});
  if (built_pieces > 0) last = std::max(last, {pieces_[static_cast<size_t>(built_pieces - 1)].height_, 1});
  if (built_parts > 0) last = std::max(last, {parts_[static_cast<size_t>(built_parts - 1)].height_, 2});
  floors_.erase(floors_.begin(), floors_.begin() + built_floors);
  pieces_.erase(pieces_.begin(), pieces_.begin() + built_pieces);
  parts_.erase(parts_.begin(), parts_.begin() + built_parts);
  current_height_ = current_height;
  timer_ = timer;
  // The period matters only while a step is running. At timer 0 the next paid step sets its own.
  period_ = timer > 0 && last.second == 2 ? detail_period : step_period;
  return true;
}

// ---- The construction tick ----

bool Mn_Template::advance_height(Monument* monument) {
  for (;;) {
    // Stays on the current level while any queue has an entry there. Otherwise it climbs through
    // the monument's heights; getting the same height back means there is none above, and the
    // level becomes -1.
    if ((!floors_.empty() && floors_.front().height_ == current_height_) ||
        (!pieces_.empty() && pieces_.front().height_ == current_height_) ||
        (!parts_.empty() && parts_.front().height_ == current_height_))
      return true;
    const int32_t next = monument->next_height(current_height_);
    if (next == current_height_) {
      current_height_ = -1;
      return false;
    }
    current_height_ = next;
  }
}

// Finds the next entry and puts its cost on the monument. The choice of floor, then piece, then
// detail must match front_placeable(), drop_front() and update(), or the price paid would belong
// to another entry than the one built.
void Mn_Template::prepare_step(Monument* monument) {
  if (current_height_ == -1) return;
  if (!advance_height(monument)) {
    monument->clear_step_cost();
    return;
  }
  if (!floors_.empty() && floors_.front().height_ == current_height_) {
    const Tmpl_Floor& e = floors_.front();
    monument->preview_floor_cost(e.floor_, corners_.at(static_cast<size_t>(e.local_idx_)), e.height_);
  } else if (!pieces_.empty() && pieces_.front().height_ == current_height_) {
    preview_piece(monument);
  } else {
    // The detail's price is added good by good, so the cost of the previous step has to be cleared
    // first.
    monument->clear_step_cost();
    set_detail_price(monument, parts_.front().detail_);
  }
}

void Mn_Template::preview_piece(Monument* monument) {
  Z_ASSERT_AS(!pieces_.empty(), "! pieces_.empty()");
  const Tmpl_Piece& t = pieces_.front();
  // read() fills order and bottom from the piece's parts, so -1 here would mean an entry that did
  // not come through it.
  Z_ASSERT_AS(t.global_idx_ != -1, "not_nil(t.global_idx_)");
  Z_ASSERT_AS(t.height_ != -1, "not_nil(t.height_)");
  monument->preview_piece_cost(t.piece_, area_.at(static_cast<size_t>(t.local_idx_)), t.rotation_, t.height_);
}

bool Mn_Template::front_placeable(Monument* monument) const {
  if (!floors_.empty() && floors_.front().height_ == current_height_) {
    const Tmpl_Floor& e = floors_.front();
    return monument->can_place_floor(e.floor_, corners_.at(static_cast<size_t>(e.local_idx_)), e.height_);
  }
  if (!pieces_.empty() && pieces_.front().height_ == current_height_) {
    const Tmpl_Piece& e = pieces_.front();
    // Position and rotation are copies, so the queue entry keeps its planned values whatever the
    // call does with them.
    Z_Point pos = area_.at(static_cast<size_t>(e.local_idx_));
    int32_t rotation = e.rotation_;
    return monument->can_place_piece(e.piece_, pos, rotation, e.height_);
  }
  // With no floor or piece at this level, the entry must be a detail. The caller makes sure that
  // the level is not -1.
  const Tmpl_Part& e = parts_.front();
  const Z_Point tile = area_.at(static_cast<size_t>(e.local_idx_));
  if (!monument->in_monument_range(tile)) return false;
  // The monument files its parts by top, the plan by bottom: bottom 3 with a piece 2 high looks
  // for 5. The first part with that top decides.
  for (const Monument::Part_Entry& p : monument->parts_[static_cast<size_t>(monument->tile_index(tile))])
    if (p.second == e.height_ + e.piece_->height_) return accepts(p.first.get_atom(), e.slot_, e.detail_);
  return false;
}

// Removes the entry only. The level and the cost on the monument still belong to it until
// prepare_step() runs again.
void Mn_Template::drop_front() {
  if (!floors_.empty() && floors_.front().height_ == current_height_) {
    z_warning() << "[Mn_Template::update] Floor [" << floors_.front().floor_->name() << "] of monument template ["
                << atom_->name() << "] cannot be placed; it is left out.";
    floors_.erase(floors_.begin());
  } else if (!pieces_.empty() && pieces_.front().height_ == current_height_) {
    z_warning() << "[Mn_Template::update] Piece [" << pieces_.front().piece_->name() << "] of monument template ["
                << atom_->name() << "] cannot be placed; it is left out.";
    pieces_.erase(pieces_.begin());
  } else {
    z_warning() << "[Mn_Template::update] Detail [" << parts_.front().detail_->name() << "] of monument template ["
                << atom_->name() << "] has no part to take it; it is left out.";
    parts_.erase(parts_.begin());
  }
}

bool Mn_Template::update(Monument* monument) {
  Z_ASSERT_AS(monument, "monument");
  // The timer is -1 before the first tick, 0 when a step waits to be paid, and above 0 while one
  // runs. The first tick prepares a step and goes straight on to pay for it.
  if (timer_ == -1) {
    prepare_step(monument);
    timer_ = 0;
    if (current_height_ == -1) return false;
  } else if (timer_ == 0) {
    // Once update() has returned false the level is -1 and the timer 0, so a further call ends up
    // at this assertion.
    Z_ASSERT_AS(current_height_ != -1, "not_nil(current_height_) || (timer_ > 0)");
  }
  if (timer_ == 0) {
    // A step is paid before it is placed: an element that cannot go up (the map or the hand changed
    // the monument under the plan) is left out before anything is taken for it.
    while (current_height_ != -1 && !front_placeable(monument)) {
      drop_front();
      prepare_step(monument);
    }
    if (current_height_ == -1) {
      monument->clear_step_cost();
      return false;
    }
    // An unpaid step leaves the timer at 0, so the next tick tests the placing and tries to pay
    // again.
    if (!monument->pay_step_cost()) return true;
    // Must run before the next prepare_step(), which replaces the tool price with that of the
    // following entry.
    for (const auto& [goods, amount] : monument->tool_price_)
      if (goods && goods->id() >= 0 && static_cast<size_t>(goods->id()) < price_.size())
        price_[static_cast<size_t>(goods->id())] -= amount;
    bool detail = false;
    if (!floors_.empty() && floors_.front().height_ == current_height_) {
      build_floor(monument);
    } else if (!pieces_.empty() && pieces_.front().height_ == current_height_) {
      build_piece(monument);
    } else {
      build_part(monument);
      detail = true;
    }
    // Set from the step just built, because prepare_step() already moves on to the next one.
    period_ = detail ? detail_period : step_period;
    // The level may become -1 here while the last step still has its time to run; the return at
    // the end of the period then reports the plan as done.
    prepare_step(monument);
  }
  // The tick that builds counts as the first of the period, so the next step is due 150 ticks
  // later, or 15 after a detail.
  ++timer_;
  if (timer_ < period_) return true;
  // Ends the building mark that build_part() set, on every part of the monument.
  for (Monument::Part_Stack& stack : monument->parts_)
    for (Monument::Part_Entry& e : stack) e.first.build_start_ = -1;
  timer_ = 0;
  return current_height_ != -1;
}

void Mn_Template::design_colours(const Monument* monument, int32_t k, int32_t height, int32_t& a, int32_t& b) const {
  // Colour 0 is the answer for a tile outside the plan and for a bottom at which the design has no
  // part.
  a = b = 0;
  if (k < 0 || static_cast<size_t>(k) >= parts_all_.size()) return;
  for (const Tmpl_Tile_Part& p : parts_all_[static_cast<size_t>(k)])
    if (p.height_ == height) {
      a = clip_colour(monument, p.color_a_);
      b = clip_colour(monument, p.color_b_);
      return;
    }
}

void Mn_Template::build_floor(Monument* monument) {
  Z_ASSERT_AS(!floors_.empty(), "! floors_.empty()");
  const Tmpl_Floor e = floors_.front();
  const Z_Point corner = corners_.at(static_cast<size_t>(e.local_idx_));
  if (!monument->place_floor_tool(e.floor_, corner, e.height_)) return;
  const int32_t w = size_.x;
  // A floor corner touches up to four tiles. Those outside the monument are passed over, and the
  // others each get their own piece and colours from the design.
  for (int32_t i = 0; i < 4; ++i) {
    const Z_Point c = grid_corner_tile(corner, i);
    if (!monument->in_monument_range(c)) continue;
    const Z_Point m = to_manhattan_pos(c);
    const int32_t k = (m.x - origin_.x) + w * (m.y - origin_.y);
    if (k < 0 || static_cast<size_t>(k) >= parts_all_.size()) continue;
    const auto& design = parts_all_[static_cast<size_t>(k)];
    const auto found =
        std::find_if(design.begin(), design.end(), [&e](const Tmpl_Tile_Part& p) { return p.height_ == e.height_; });
    if (found != design.end()) {
      // The floor lays its own piece for the corners it has so far; the design may want another of
      // the same floor family there (the same place in some floor's list) or another turn of it.
      const Monument::Part_Stack& stack = monument->parts_[static_cast<size_t>(k)];
      // u is the place of the topmost piece in some floor's list, t that of the piece the design
      // wants. All floors of the monument are searched, since the two may stand in different
      // lists.
      int32_t u = -1, t = -1;
      const A_Mn_Piece* top = stack.empty() ? nullptr : stack.back().first.piece()->atom;
      for (const A_Mn_Floor* floor : monument->atom_->floors_) {
        if (!floor) continue;
        for (size_t j = 0; j < floor->pieces_.size(); ++j) {
          if (top && floor->pieces_[j] == top) u = static_cast<int32_t>(j);
          if (floor->pieces_[j] == found->piece_) t = static_cast<int32_t>(j);
        }
      }
      // Only a part on top of the stack and at this floor's bottom is replaced, and only by a
      // piece of one tile that does not snap to a side.
      const bool on_top = !stack.empty() && Monument::part_bottom(stack.back()) == e.height_;
      const Z_Point one = found->piece_->size(found->rotation_);
      if (u != -1 && t == u && on_top && one.x == 1 && one.y == 1 && !found->piece_->snap_side_)
        monument->place_piece_tool(found->piece_, area_.at(static_cast<size_t>(k)), found->rotation_, e.height_);
    }
    // Colours come after the possible replacement, so that they land on the part that stays. It is
    // found by its top, the floor's bottom plus the height of its first piece.
    int32_t a = 0, b = 0;
    design_colours(monument, k, e.height_, a, b);
    const int32_t top = e.height_ + e.floor_->pieces_[0]->height_;
    for (Monument::Part_Entry& p : monument->parts_[static_cast<size_t>(monument->tile_index(c))])
      if (p.second == top) {
        p.first.color_a_ = a;
        p.first.color_b_ = b;
        break;
      }
  }
  floors_.erase(floors_.begin());
}

void Mn_Template::build_piece(Monument* monument) {
  Z_ASSERT_AS(!pieces_.empty(), "! pieces_.empty()");
  const Tmpl_Piece t = pieces_.front();
  Z_ASSERT_AS(t.global_idx_ != -1, "not_nil(t.global_idx_)");
  Z_ASSERT_AS(t.height_ != -1, "not_nil(t.height_)");
  const Z_Point tile = area_.at(static_cast<size_t>(t.local_idx_));
  if (!monument->place_piece_tool(t.piece_, tile, t.rotation_, t.height_)) return;
  Z_ASSERT_AS(!monument->parts(tile, monument->parts_).empty(), "! monument->parts(area_[t.local_idx_]).empty()");
  // The new piece is on top of the stack at its placing tile, and its parts share one record.
  // Comparing that pointer with the top of each stack finds the other tiles it covers.
  const Mn_Piece_Record* record = monument->parts(tile, monument->parts_).back().first.piece();
  for (size_t k = 0; k < monument->parts_.size(); ++k) {
    Monument::Part_Stack& stack = monument->parts_[k];
    if (stack.empty() || stack.back().first.piece() != record) continue;
    int32_t a = 0, b = 0;
    design_colours(monument, static_cast<int32_t>(k), t.height_, a, b);
    stack.back().first.color_a_ = a;
    stack.back().first.color_b_ = b;
  }
  pieces_.erase(pieces_.begin());
}

void Mn_Template::build_part(Monument* monument) {
  Z_ASSERT_AS(!parts_.empty(), "! parts_.empty()");
  const Tmpl_Part e = parts_.front();
  const Z_Point tile = area_.at(static_cast<size_t>(e.local_idx_));
  // Finds the same part that front_placeable() accepted, by its top. The range test must come
  // first because the tile index is used to reach the stack.
  if (monument->in_monument_range(tile))
    for (Monument::Part_Entry& p : monument->parts_[static_cast<size_t>(monument->tile_index(tile))]) {
      if (p.second != e.height_ + e.piece_->height_) continue;
      monument->set_detail(&p.first, e.slot_, e.detail_, e.rotation_);
      // The dust stands on the part until the step ends.
      p.first.build_start_ = 0;
      p.first.place(tile, Monument::part_bottom(p));
      break;
    }
  // The entry leaves the queue even when no part matched, so the plan cannot stall on a detail.
  parts_.erase(parts_.begin());
}
