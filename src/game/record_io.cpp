// Shared pieces of the game's record readers and comparison lines.
#include "game/record_io.h"

#include "data/z_stream.h"
#include "core/z_console.h"

// Int vectors go out as a count and then the values, and are read back in that order; refusals of
// either form raise one shared counter.
void write_int_vector(Z_Stream& stream, const std::vector<int32_t>& values) {
  stream.write_int(static_cast<int>(values.size()));
  for (int32_t v : values) stream.write_int(v);
}

bool read_int_vector(Z_Stream& stream, std::vector<int32_t>& values) {
  const int count = stream.read_count(4);
  values.clear();
  // Tested before reserve, so a count that failed the stream never sizes an allocation; the
  // caller's old values are already gone by then.
  if (stream.failed()) return false;
  values.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) values.push_back(stream.read_int());
  return !stream.failed();
}

namespace {
int64_t refusals = 0;
}  // namespace

bool refuse_field(const char* reader, const char* field) {
  ++refusals;
  z_error() << "[" << reader << "] Bad record field: " << field << ".";
  return false;
}

bool refuse_line(const std::string& line) {
  ++refusals;
  z_error() << line;
  return false;
}

int64_t refusals_logged() { return refusals; }
