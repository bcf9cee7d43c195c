// File and Lua-text helpers of the content tool.
#include "content_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace content {

// Moves whole files between disk and memory, splits line tables into fields and builds the Lua
// text of definition files. read_table gets its bytes from read_file, and copy_file chains
// read_file into write_file. A Lua record is the text of lua_record_head, then entries built with
// lua_field and lua_quote, then lua_record_tail, which closes the table the head opened. Failures
// go through fail and come back as false.
void fail(const std::string& message) { std::cerr << "content: " << message << "\n"; }

bool make_dirs(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) {
    fail("cannot create folder " + path + ": " + ec.message());
    return false;
  }
  return true;
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::string tmp = path + ".tmp";
  {
    // The inner block closes the stream before the rename, and the flush makes a failed write show
    // in the stream state while it can still be reported.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      fail("cannot write " + tmp);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    fail("cannot rename " + tmp + " to " + path + ": " + ec.message());
    return false;
  }
  return true;
}

bool read_file(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fail("cannot read " + path);
    return false;
  }
  std::ostringstream s;
  // For an empty file this sets the fail bit of s, which does no harm: the result is an empty
  // string and true.
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

bool copy_file(const std::string& from, const std::string& to) {
  std::string bytes;
  return read_file(from, bytes) && write_file(to, bytes);
}

bool read_table(const std::string& path, bool tab_separated, std::vector<Table_Line>& lines) {
  std::string bytes;
  if (!read_file(path, bytes)) return false;
  std::istringstream in(bytes);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Files with CRLF line ends would otherwise leave a carriage return in the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    Table_Line t;
    t.number = number;
    if (tab_separated) {
      size_t start = 0;
      // Each tab ends a field, so empty fields are kept: "a", two tabs and "b" give "a", "" and
      // "b".
      for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        t.fields.push_back(line.substr(start, tab - start));
      t.fields.push_back(line.substr(start));
    } else {
      std::istringstream words(line);
      for (std::string w; words >> w;) t.fields.push_back(w);
      if (t.fields.empty()) continue;
    }
    lines.push_back(std::move(t));
  }
  return true;
}

std::string lua_quote(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          // Three digits keep a following digit apart: byte 1 before "2" becomes \0012, while \12
          // would mean byte 12. Bytes from 0x80 up pass through, so UTF-8 text stays as it is.
          std::snprintf(buf, sizeof buf, "\\%03u", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string lua_field(const std::string& key) {
  static const std::set<std::string> reserved = {"and",      "break",  "do",   "else", "elseif", "end",  "false", "for",
                                                 "function", "goto",   "if",   "in",   "local",  "nil",  "not",   "or",
                                                 "repeat",   "return", "then", "true", "until",  "while"};
  // Reserved words and keys with a leading digit need brackets: "end" becomes ["end"].
  bool plain = !key.empty() && !reserved.count(key) && !(key[0] >= '0' && key[0] <= '9');
  for (char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) plain = false;
  return plain ? key : "[" + lua_quote(key) + "]";
}

std::string lua_record_head(const std::string& comment, const std::string& record_name) {
  std::string q = lua_quote(record_name);
  // The comment must be a single line, since a line break would end the Lua comment early.
  return "-- " + comment + "\n-- Written by the content tool; edit the sources in content/ instead.\n\n" +
         "atom_names = { " + q + " }\natom_data = atom_data or {}\natom_data[" + q + "] = {\n";
}

std::string lua_record_tail() { return "}\n"; }

}  // namespace content
