// A monument's record in saves, mission maps, the undo history and construction-plan files, its
// reader (which trusts nothing it reads) and the comparison of the clone self-check.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "buildings/mn_warehouse.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "data/z_atom_types.h"
#include "data/z_stream.h"
#include "defs/a_goods_all.h"
#include "defs/a_mn.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"
#include "defs/a_mn_template.h"
#include "game/record_io.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "monuments/mn_bounds.h"
#include "monuments/mn_template.h"
#include "monuments/monument.h"
#include "sets/game_data.h"

namespace {
constexpr const char* reader = "Monument::load";
// The smallest entries, so that a count is bounded by what is left: a string is at least its
// length field.
constexpr size_t floor_entry_bytes = 8;
// Id, the name's length field, x, y and rotation: five fields of 4 bytes.
constexpr size_t piece_entry_bytes = 20;
// Name length, piece id, top, two colours and the detail count, six fields of 4 bytes; the details
// themselves are bounded by their own count. A field added to an entry in save must be added here
// too.
constexpr size_t part_entry_bytes = 24;
constexpr size_t detail_entry_bytes = 12;
constexpr size_t price_entry_bytes = 8;

template <class T>
T* active_atom(const std::string& name) {
  // Gives null when there is no game data, when no active atom has the name, or when the atom is
  // of another type. The type check is what makes the cast valid, and it lets the reader treat a
  // wrong kind of atom just like an unknown name.
  const Game_Data* data = Game_Data::instance_;
  Z_Atom* atom = data ? data->atom_system_.find_active_atom(name) : nullptr;
  return atom && atom->atom_inherits(T::type_id) ? static_cast<T*>(atom) : nullptr;
}

std::string address(const void* p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

// Goods are printed as addresses because the comparison itself is by pointer. One goods with
// amount 5 reads "V(1){ P{ <address>, 5 }, }\V".
std::string price_text(const std::vector<std::pair<A_Goods_All*, int32_t>>& price) {
  std::ostringstream out;
  out << "V(" << price.size() << "){ ";
  for (const auto& [goods, amount] : price) out << "P{ " << static_cast<const void*>(goods) << ", " << amount << " }, ";
  out << "}\\V";
  return out.str();
}

// One outer V holds a nested V for each tile's stack, so an empty stack still shows up as "V(0){
// }\V" and the tiles keep their places in the text.
std::string floors_text(const Monument::Floors_Grid& grid) {
  std::ostringstream out;
  out << "V(" << grid.size() << "){ ";
  for (const Monument::Floor_Stack& stack : grid) {
    out << "V(" << stack.size() << "){ ";
    for (const auto& [floor, top] : stack) out << "P{ " << static_cast<const void*>(floor) << ", " << top << " }, ";
    out << "}\\V, ";
  }
  out << "}\\V";
  return out.str();
}
}  // namespace

// A std::set iterates in ascending order, so equal sets give equal text: 5 and 2 come out as
// "S(2){ 2, 5, }\S".
std::string set_text(const std::set<int32_t>& values) {
  std::ostringstream out;
  out << "S(" << values.size() << "){ ";
  for (int32_t v : values) out << v << ", ";
  out << "}\\S";
  return out.str();
}

// The order of writes is the format, and load reads the same sequence back. The grids are written
// without their tile count, so the reading monument must already have floors_ and parts_ laid out
// for the same area.
void Monument::save(Z_Stream& stream) const {
  for (const Floor_Stack& stack : floors_) {
    stream.write_int(static_cast<int>(stack.size()));
    for (const auto& [floor, top] : stack) {
      stream.write_string(floor ? floor->name() : std::string());
      stream.write_int(top);
    }
  }
  // Pieces go before parts, since each part names its piece by id and load looks that id up at
  // once.
  stream.write_int(static_cast<int>(pieces_.size()));
  for (const auto& [id, record] : pieces_) {
    stream.write_int(record->id);
    stream.write_string(record->atom ? record->atom->name() : std::string());
    stream.write_int(record->pos.x);
    stream.write_int(record->pos.y);
    stream.write_int(record->rotation);
  }
  for (const Part_Stack& stack : parts_) {
    stream.write_int(static_cast<int>(stack.size()));
    // Only the top is stored; load gets the bottom back by subtracting the piece's height.
    for (const auto& [part, top] : stack) {
      stream.write_string(part.get_atom()->name());
      stream.write_int(part.piece()->id);
      stream.write_int(top);
      stream.write_int(part.color_a_);
      stream.write_int(part.color_b_);
      stream.write_int(static_cast<int>(part.details_.size()));
      for (const Mn_Piece_Detail& d : part.details_) {
        stream.write_int(d.slot);
        stream.write_string(d.detail->name());
        stream.write_int(d.rotation);
      }
    }
  }
  stream.write_int(static_cast<int>(heights_.size()));
  for (int32_t h : heights_) stream.write_int(h);
  // No count precedes these: the reader takes as many as its own used_goods_ holds.
  for (int32_t n : used_goods_) stream.write_int(n);
  stream.write_int(warehouse() ? warehouse_id_ : -1);
  // An empty name stands for no plan, and load then goes straight on to the finished flag.
  stream.write_string(tmpl_ && tmpl_->atom_ ? tmpl_->atom_->name() : std::string());
  if (tmpl_ && tmpl_->atom_) {
    stream.write_int(tmpl_->rotation_);
    stream.write_int(tmpl_->current_height_);
    stream.write_int(tmpl_->timer_);
    // Only the lengths of the queues are kept, not their contents. The plan is read again from its
    // atom on load, and reread_plan uses these counts to take up its progress.
    stream.write_int(static_cast<int>(tmpl_->floors_.size()));
    stream.write_int(static_cast<int>(tmpl_->pieces_.size()));
    stream.write_int(static_cast<int>(tmpl_->parts_.size()));
    stream.write_int(static_cast<int>(tool_price_.size()));
    for (const auto& [goods, amount] : tool_price_) {
      stream.write_int(goods ? goods->id() : -1);
      stream.write_int(amount);
    }
    // Padded with zeros to the length of used_goods_, because load reads exactly that many amounts
    // whatever the plan's own price list holds.
    for (size_t g = 0; g < used_goods_.size(); ++g) stream.write_int(g < tmpl_->price_.size() ? tmpl_->price_[g] : 0);
  }
  stream.write_bool(finished_);
}

// Reads what save wrote into a monument whose atom, position and area are already set and whose
// tiles it does not hold yet. Damaged structure ends the read through refuse_field, while lesser
// losses are tolerated: an unknown detail is dropped, a colour falls back to 0, a plan that cannot
// be resumed is given up.
bool Monument::load(Z_Stream& stream) {
  Tile_Scene* map = tscene();
  Z_ASSERT_AS(map, "tscene()");
  Game& game = map->game_;
  const Game_Data* data = Game_Data::instance_;
  const size_t goods_count = used_goods_.size();

  // Floors.
  for (Floor_Stack& stack : floors_) {
    const int n = stream.read_count(floor_entry_bytes);
    for (int e = 0; e < n && !stream.failed(); ++e) {
      const std::string name = stream.read_string();
      const int32_t top = stream.read_int();
      if (stream.failed()) break;
      A_Mn_Floor* floor = active_atom<A_Mn_Floor>(name);
      // The count is tested before pieces_[0] is touched, and that first piece's height is what
      // the top is checked against next.
      if (!floor || floor->pieces_.size() != A_Mn_Floor::piece_count || !floor->pieces_[0])
        return refuse_field(reader, "floors_");
      if (!mn_top_in_range(top, floor->pieces_[0]->height_)) return refuse_field(reader, "floors_ top");
      stack.push_back({floor, top});
    }
    if (stream.failed()) return refuse_field(reader, "floors_");
  }

  // Pieces.
  const int m = stream.read_count(piece_entry_bytes);
  for (int e = 0; e < m && !stream.failed(); ++e) {
    int32_t id = stream.read_int();
    const std::string name = stream.read_string();
    const Z_Point pos{stream.read_int(), stream.read_int()};
    const int32_t rotation = stream.read_int();
    if (stream.failed()) break;
    A_Mn_Piece* piece = active_atom<A_Mn_Piece>(name);
    if (!piece || piece->parts_.empty()) return refuse_field(reader, "pieces_");
    if (rotation < 0 || rotation > 3) return refuse_field(reader, "pieces_ rotation");
    // Apart from -1, an id must be one the game has already handed out. With max_piece_id_ at 10,
    // ids 1 to 9 pass and 10 is refused.
    if (id != -1 && (id < 1 || id >= game.max_piece_id_)) return refuse_field(reader, "pieces_ id");
    // The origin is bounded first, before the footprint is worked out from it; then each tile of
    // the footprint is checked in turn.
    if (!on_largest_map(pos)) return refuse_field(reader, "pieces_ position");
    for (Z_Point t : footprint_tiles(piece->size(rotation), pos))
      if (!in_monument_range(t)) return refuse_field(reader, "pieces_ position");
    // Taking the id from the game's counter keeps the new piece apart from those numbered before
    // it and after it.
    if (id == -1) id = game.max_piece_id_++;
    // The first piece with an id wins. A repeat is skipped only after all its fields were read, so
    // the stream stands at the next entry.
    if (pieces_.count(id)) continue;
    auto record = std::make_unique<Mn_Piece_Record>();
    *record = {piece, id, pos, rotation};
    pieces_[id] = std::move(record);
  }
  if (stream.failed()) return refuse_field(reader, "pieces_");

  // Parts. Every part of a piece stands on the piece's footprint, at one bottom.
  std::map<int32_t, int32_t> bottoms;
  // parts_ and area_ run in parallel: stack t belongs to the tile at area_[t].
  for (size_t t = 0; t < parts_.size(); ++t) {
    const int n = stream.read_count(part_entry_bytes);
    if (stream.failed()) return refuse_field(reader, "parts_");
    const Z_Point at = area_[t];
    // The inner area is claimed even where nothing stands; a tile outside it only when it carries
    // a part. A tile that already has a monument, this one included, is refused, so load cannot
    // run twice over the same ground.
    if (n > 0 || in_inner_area(at)) {
      Tile* tile = map->tile_at(at);
      if (!tile || tile->monument_) return refuse_field(reader, "parts_ tile");
      tile->set_monument(this);
    }
    for (int e = 0; e < n; ++e) {
      const std::string name = stream.read_string();
      const int32_t piece_id = stream.read_int();
      const int32_t top = stream.read_int();
      int32_t colour_a = stream.read_int();
      int32_t colour_b = stream.read_int();
      const int d = stream.read_count(detail_entry_bytes);
      if (stream.failed()) return refuse_field(reader, "parts_");
      A_Mn_Piece_Part* part_atom = active_atom<A_Mn_Piece_Part>(name);
      if (!part_atom) return refuse_field(reader, "parts_ atom");
      const auto it = pieces_.find(piece_id);
      if (it == pieces_.end()) return refuse_field(reader, "parts_ piece");
      Mn_Piece_Record* record = it->second.get();
      bool on_piece = false;
      for (Z_Point p : footprint_tiles(record->atom->size(record->rotation), record->pos)) on_piece |= p == at;
      if (!mn_top_in_range(top, record->atom->height_)) return refuse_field(reader, "parts_ top");
      const int32_t bottom = top - record->atom->height_;
      // emplace leaves an existing entry alone, so the first part of a piece fixes the bottom for
      // the rest. With a piece height of 4, a first top of 10 gives bottom 6; a later part of that
      // piece with top 11 gives 7 and is refused.
      const auto [known, fresh] = bottoms.emplace(piece_id, bottom);
      if (!on_piece || known->second != bottom) return refuse_field(reader, "parts_ position");
      // A colour outside the palette becomes 0 instead of failing the load; without an atom the
      // palette counts as empty and both colours become 0.
      const int32_t colours = atom_ ? static_cast<int32_t>(atom_->colors_real_.size()) : 0;
      if (colour_a < 0 || colour_a >= colours) colour_a = 0;
      if (colour_b < 0 || colour_b >= colours) colour_b = 0;
      Mn_Piece part(part_atom, atom_, record, at, bottom, this);
      part.color_a_ = colour_a;
      part.color_b_ = colour_b;
      for (int k = 0; k < d; ++k) {
        const int32_t slot = stream.read_int();
        const std::string detail_name = stream.read_string();
        const int32_t rotation = stream.read_int();
        if (stream.failed()) return refuse_field(reader, "parts_ details");
        // The piece's own turn is added to it: a turn outside 0-3 is no turn a detail takes.
        if (rotation < 0 || rotation > 3) return refuse_field(reader, "parts_ details rotation");
        A_Mn_Detail* detail = active_atom<A_Mn_Detail>(detail_name);
        // Dropped only after its three fields were read, so the next detail still starts in the
        // right place. The slot is checked here before it serves as an index.
        if (!detail || slot < 0 || static_cast<size_t>(slot) >= part_atom->detail_atoms_.size()) continue;
        const auto& accepted = part_atom->detail_atoms_[static_cast<size_t>(slot)];
        if (std::find(accepted.begin(), accepted.end(), detail) == accepted.end()) continue;
        part.set_detail(slot, detail, rotation);
      }
      // The details are set before the part is moved into its stack; after this line the local
      // part must not be used.
      parts_[t].emplace_back(std::move(part), top);
    }
  }

  // Levels: rebuilt from the parts below.
  const int c = stream.read_count(4);
  // The values are read only to move the stream past them.
  for (int k = 0; k < c; ++k) stream.read_int();
  if (stream.failed()) return refuse_field(reader, "heights_");

  // Counted on per unit paid and back per unit refunded, and subtracted from when a step is
  // undone: a count is a goods amount like what a plan owes, within the same bound either way.
  for (int32_t& n : used_goods_) n = stream.read_int();
  if (stream.failed()) return refuse_field(reader, "used_goods_");
  for (int32_t n : used_goods_)
    if (n < -max_mn_price || n > max_mn_price) return refuse_field(reader, "used_goods_");

  const int32_t store = stream.read_int();
  if (stream.failed()) return refuse_field(reader, "warehouse_");
  // Outside a map load the id is read and ignored, leaving warehouse_id_ as it was.
  if (store != -1 && map->is_loading()) {
    const auto found = game.mn_warehouses_.find(store);
    if (found == game.mn_warehouses_.end()) return refuse_field(reader, "warehouse_");
    // A site store serves one monument: a second claim would have two spend one stock.
    for (const auto& [id, other] : game.monuments_)
      if (other != this && other->warehouse_id_ == store) return refuse_field(reader, "warehouse_");
    warehouse_id_ = store;
  }

  const std::string plan = stream.read_string();
  if (stream.failed()) return refuse_field(reader, "tmpl_");
  if (!plan.empty()) {
    // A record with a plan is accepted only while a map loads.
    if (!map->is_loading()) return refuse_field(reader, "tmpl_");
    const int32_t rotation = stream.read_int();
    const int32_t height = stream.read_int();
    const int32_t timer = stream.read_int();
    const int32_t floors_left = stream.read_int();
    const int32_t pieces_left = stream.read_int();
    const int32_t parts_left = stream.read_int();
    const int p = stream.read_count(price_entry_bytes);
    if (stream.failed()) return refuse_field(reader, "tmpl_");
    if (rotation < 0 || rotation > 3) return refuse_field(reader, "tmpl_ rotation");
    // Only states a plan reaches: a timer within its step, no step begun before a level is chosen.
    if (timer < -1 || timer >= Mn_Template::step_period || (height == -1 && timer == 0))
      return refuse_field(reader, "tmpl_ timer");
    if (height < -1 || height > max_mn_height) return refuse_field(reader, "tmpl_ height");
    if (floors_left < 0 || pieces_left < 0 || parts_left < 0) return refuse_field(reader, "tmpl_ queues");
    // A plan whose queues ran dry has no level left: its last step set the level to -1. Only a
    // plan not started yet (timer -1) looks for its first level at its next tick.
    if (floors_left == 0 && pieces_left == 0 && parts_left == 0 && height != -1 && timer != -1)
      return refuse_field(reader, "tmpl_ queues");
    // Price and remaining goods wait in locals and reach the monument only once the plan has been
    // taken up, so a plan that fails leaves neither behind.
    std::vector<std::pair<A_Goods_All*, int32_t>> price;
    for (int k = 0; k < p; ++k) {
      const int32_t goods = stream.read_int();
      const int32_t amount = stream.read_int();
      if (stream.failed()) return refuse_field(reader, "tool_price_");
      // save writes the goods' id and this reads it as an index into all_goods_, so the two must
      // stay the same number.
      if (!data || goods < 0 || static_cast<size_t>(goods) >= data->all_goods_.size())
        return refuse_field(reader, "tool_price_");
      // A plan's step only ever takes goods; a negative amount would make every step payable.
      if (amount < 0 || amount > max_mn_price) return refuse_field(reader, "tool_price_");
      price.emplace_back(data->all_goods_[static_cast<size_t>(goods)], amount);
    }
    std::vector<int32_t> remaining(goods_count);
    for (int32_t& n : remaining) n = stream.read_int();
    if (stream.failed()) return refuse_field(reader, "tmpl_ price");
    for (int32_t n : remaining)
      if (n < -max_mn_price || n > max_mn_price) return refuse_field(reader, "tmpl_ price");
    A_Mn_Template* tmpl_atom = active_atom<A_Mn_Template>(plan);
    // The plan must belong to this monument's own atom. If it does not, the load still succeeds,
    // without a plan.
    if (tmpl_atom && tmpl_atom->monument_ == atom_) {
      // A plan file changed or gone since the save leaves the monument to go on by hand.
      if (reread_plan(tmpl_atom, rotation, height, timer, floors_left, pieces_left, parts_left)) {
        // From here on tmpl_ is set: reread_plan installs it before it returns true.
        update_range_tiles();
        tool_price_ = std::move(price);
        tmpl_->price_ = std::move(remaining);
      }
    } else {
      z_error() << "Cannot find monument template. Canceling template construction";
    }
  }

  finished_ = stream.read_bool();
  if (stream.failed()) return refuse_field(reader, "finished_");
  // Comes last, when floors and parts are all in place.
  rebuild_heights();
  return true;
}

// Logs each difference it finds instead of stopping at the first, so one run shows them all.
// Atoms, goods and floors are compared by address, which requires both monuments to share the same
// game data.
bool Monument::test_equal(const Monument& other) const {
  bool same = true;
  auto line = [&same](const char* literal, const std::string& a, const std::string& b) {
    z_error() << literal << a << b;
    same = false;
  };
  if (atom_ != other.atom_) line("TE: Monument::atom_ ", address(atom_), address(other.atom_));
  if (id_ != other.id_) line("TE: Monument::id_ ", std::to_string(id_), std::to_string(other.id_));
  if (pos_ != other.pos_) {
    z_error() << "TE: Monument::pos_ " << Z_Grid_Point{pos_.x, pos_.y} << Z_Grid_Point{other.pos_.x, other.pos_.y};
    same = false;
  }
  if (size_ != other.size_) {
    z_error() << "TE: Monument::size_ " << size_ << other.size_;
    same = false;
  }
  if (rotation_ != other.rotation_)
    line("TE: Monument::rotation_ ", std::to_string(rotation_), std::to_string(other.rotation_));
  if (heights_ != other.heights_) line("TE: Monument::heights_ ", set_text(heights_), set_text(other.heights_));
  if (tool_price_ != other.tool_price_)
    line("TE: Monument::tool_price_ ", price_text(tool_price_), price_text(other.tool_price_));
  if (floors_ != other.floors_) line("TE: Monument::floors_ ", floors_text(floors_), floors_text(other.floors_));
  if (parts_.size() != other.parts_.size())
    line("TE: Monument::parts_.size() ", std::to_string(parts_.size()), std::to_string(other.parts_.size()));
  // Stops at the shorter of the two, as a difference in size has already been logged; the stacks
  // inside are handled the same way.
  for (size_t i = 0; i < parts_.size() && i < other.parts_.size(); ++i) {
    const Part_Stack& a = parts_[i];
    const Part_Stack& b = other.parts_[i];
    if (a.size() != b.size())
      line("TE: Monument::parts_[i].size() ", std::to_string(a.size()), std::to_string(b.size()));
    for (size_t j = 0; j < a.size() && j < b.size(); ++j) {
      if (a[j].first.get_atom() != b[j].first.get_atom())
        line("TE: Monument::parts_[i][j].first.get_atom() ", address(a[j].first.get_atom()),
             address(b[j].first.get_atom()));
      const Mn_Piece_Record* pa = a[j].first.piece();
      const Mn_Piece_Record* pb = b[j].first.piece();
      // Records are compared by id, not by pointer, because each monument owns its own.
      if (pa && pb && pa->id != pb->id)
        line("TE_ID: Monument::parts_[i][j].first.piece() ", std::to_string(pa->id), std::to_string(pb->id));
      else if (pa && !pb)
        line("TE_ID: Monument::parts_[i][j].first.piece() ", std::to_string(pa->id), "NULL");
      else if (!pa && pb)
        line("TE_ID: Monument::parts_[i][j].first.piece() ", "NULL", std::to_string(pb->id));
      if (a[j].second != b[j].second)
        line("TE: Monument::parts_[i][j].second ", std::to_string(a[j].second), std::to_string(b[j].second));
    }
  }
  return same;
}

// A short header followed by the ordinary record. Needs atom_ to be set, which write_monument_file
// asserts before it calls this.
void Monument::write_plan_file(Z_Stream& stream) const {
  stream.write_string(atom_->name());
  stream.write_int(pos_.x);
  stream.write_int(pos_.y);
  stream.write_int(rotation_);
  save(stream);
}

// Must read the fields in the order write_plan_file writes them. On success the stream stands at
// the start of the record that load takes; the values are not checked for range here.
bool Monument::read_plan_header(Z_Stream& stream, Plan_Header& header) {
  header.monument = stream.read_string();
  header.pos.x = stream.read_int();
  header.pos.y = stream.read_int();
  header.rotation = stream.read_int();
  return !stream.failed();
}
