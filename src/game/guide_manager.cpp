// The guide's record inside the map record.
#include "game/guide_manager.h"

#include <string>

#include "data/game_data.h"
#include "data/z_atom_types.h"
#include "data/z_stream.h"
#include "defs/a_guide.h"
#include "game/record_io.h"

namespace {
constexpr const char* reader = "Guide_Manager::load";
}  // namespace

void Guide_Manager::save(Z_Stream& stream) const {
  stream.write_string(guide_ ? guide_->name() : std::string());
  stream.write_int(page_);
  stream.write_int(counter_);
  stream.write_bool(finished_);
  stream.write_int(0);
  stream.write_int(0);
}

bool Guide_Manager::load(Z_Stream& stream) {
  const std::string name = stream.read_string();
  if (stream.failed()) return refuse_field(reader, "guide_");
  guide_ = nullptr;
  if (!name.empty()) {
    Z_Atom* atom = Game_Data::instance_ ? Game_Data::instance_->atom_system_.find_active_atom(name) : nullptr;
    if (!atom || !atom->atom_inherits(AT_guide)) return refuse_field(reader, "guide_");
    guide_ = static_cast<A_Guide*>(atom);
  }
  page_ = stream.read_int();
  counter_ = stream.read_int();
  finished_ = stream.read_bool();
  if (stream.failed() || page_ < 0) return refuse_field(reader, "step_");
  // The lists are read past: their pages arrive with the guide's own driver.
  const int lists = stream.read_count(4);
  for (int i = 0; i < lists && !stream.failed(); ++i) {
    const int pairs = stream.read_count(8);
    for (int k = 0; k < pairs && !stream.failed(); ++k) {
      stream.read_int();
      stream.read_int();
    }
  }
  if (stream.failed()) return refuse_field(reader, "positions_");
  const int tiles = stream.read_count(8);
  for (int k = 0; k < tiles && !stream.failed(); ++k) {
    stream.read_int();
    stream.read_int();
  }
  if (stream.failed()) return refuse_field(reader, "tiles_");
  return true;
}
