// Small helpers of the content tool: folders, whole-file writes, the line tables in content/, and
// Lua text for the definition files it writes.
#pragma once

#include <string>
#include <vector>

namespace content {

// Creates the folder and its parents; false (after a message) when that fails.
bool make_dirs(const std::string& path);
// Writes through a temporary file and a rename, so a reader never sees half a file.
bool write_file(const std::string& path, const std::string& bytes);
bool read_file(const std::string& path, std::string& bytes);
bool copy_file(const std::string& from, const std::string& to);

// One table line: its number in the file and its fields.
struct Table_Line {
  int number = 0;
  std::vector<std::string> fields;
};
// Reads a table file: "#" lines and blank lines are skipped; fields are split at runs of blanks,
// or at single tabs when `tab_separated` (the last field then keeps its blanks).
bool read_table(const std::string& path, bool tab_separated, std::vector<Table_Line>& lines);

// A Lua string literal holding the bytes unchanged.
std::string lua_quote(const std::string& text);
// The key as a Lua table field name: plain when it is a name, else in brackets.
std::string lua_field(const std::string& key);
// The start of a single-record definition file: names the record and opens its table.
std::string lua_record_head(const std::string& comment, const std::string& record_name);
std::string lua_record_tail();

// Prints "content: " and the message to the error output.
void fail(const std::string& message);

}  // namespace content
