// Small readers and writers shared by the game's records: int vectors with bounded counts, a
// refusal line naming the bad field, and the value forms of the comparison lines.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

class Z_Stream;

void write_int_vector(Z_Stream& stream, const std::vector<int32_t>& values);
// Reads a count and that many ints; a count that cannot fit in what is left fails the stream.
// False when the stream has failed.
bool read_int_vector(Z_Stream& stream, std::vector<int32_t>& values);

// Logs "[<reader>] Bad record field: <field>." and returns false, so a reader can end with it.
bool refuse_field(const char* reader, const char* field);
// Logs the line of a refusal that names more than a field; returns false.
bool refuse_line(const std::string& line);
// How many refusals were logged so far: a reader whose part reports no result of its own (a
// building's record) tells by it whether that part refused.
int64_t refusals_logged();

// "V(3){ 1, 2, 3, }\V": the form of a vector in the comparison lines.
template <class T>
std::string vector_text(const std::vector<T>& values) {
  std::ostringstream out;
  out << "V(" << values.size() << "){ ";
  for (const T& v : values) out << v << ", ";
  out << "}\\V";
  return out.str();
}
