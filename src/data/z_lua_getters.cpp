// Typed property getters: each evaluates one property of one record, checks the value's shape and
// converts it. They are the rules of the definition-file format for values; they never report, the
// record's load turns a status into a definition error. Reads of tables use lua_next (raw), and a
// number's text is taken from a copy so that a key being walked is never converted in place.
// Every element copied out is charged to the file's copy ceiling first: a file can name one table
// or text from thousands of places for the price of one, and each of those becomes a copy here.
#include <cmath>
#include <lua.hpp>

#include "data/z_lua.h"

namespace {
// Turns the value that push_property leaves at stack index 1 into a C++ value, then goes through
// done, which empties the stack so that the next read finds its value at index 1 again. Tables go
// to the readers in the unnamed namespaces, which share walk: it hands over one entry at a time
// and stops at the first refused one, so a list output keeps the entries read before it. Text
// copies pass through text_at and list growth through room, and both draw on the same copy
// ceiling. Most readers answer true or false and the getter picks the status; read_ints sets the
// status itself, since it tells a wrong type from a wrong value.
bool text_at(lua_State* L, int idx, std::string& out) { return Z_Lua::copy_text(L, idx, out); }

// Room for one more element of the given size in an output list.
bool room(lua_State* L, size_t bytes) { return Z_Lua::charge_copy(L, bytes); }

// Integer conversion: a value without an exact integer reading gives 0; the result keeps the low
// 32 bits.
int32_t integer_at(lua_State* L, int idx) {
  // Lua also converts numeric text here, so "12" gives 12 and 3.0 gives 3, while 3.5 has no exact
  // integer reading and gives 0. Callers that must refuse non-numbers check lua_isnumber first,
  // because a 0 from here does not tell the two cases apart.
  lua_Integer v = lua_tointegerx(L, idx, nullptr);
  // Going through the unsigned types makes the cut to 32 bits a plain wrap-around: 4294967301
  // becomes 5 and 4294967295 becomes -1.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Truncation toward zero; a value outside the int range (or not a number at all) is refused rather
// than converted, since the conversion would be undefined.
bool truncated_at(lua_State* L, int idx, int32_t& out) {
  // The double keeps the fraction for the range test below, so that -2147483648.9, which truncates
  // to the smallest int, still passes.
  double d = static_cast<double>(lua_tonumberx(L, idx, nullptr));
  // Written as a negated "inside" test because NaN fails both comparisons and is refused this way.
  // Both bounds are exclusive: 2147483647.9 passes and becomes 2147483647, while 2147483648 does
  // not.
  if (!(d > -2147483649.0 && d < 2147483648.0)) return false;
  out = static_cast<int32_t>(d);
  return true;
}

// A value that is not a number would read as 0, so the callers check lua_isnumber beforehand.
float float_at(lua_State* L, int idx) { return static_cast<float>(lua_tonumberx(L, idx, nullptr)); }

// Walks the table at an absolute index in traversal order; f(key, value) gets absolute indices
// and returns false to stop. Whatever f pushes is dropped after each entry.
template <class F>
bool walk(lua_State* L, int table, F f) {
  // A nil key asks lua_next for the first entry. The pushes made here are the reason the table
  // index must be absolute: a relative one would point at something else from now on.
  lua_pushnil(L);
  while (lua_next(L, table)) {
    // lua_next has pushed the key and then the value, so the key is one below the top and the
    // value is at key + 1.
    int key = lua_gettop(L) - 1;
    bool go_on = f(key, key + 1);
    // Removes the value and whatever f left behind but keeps the key, which the next lua_next call
    // needs to find its place.
    lua_settop(L, key);
    if (!go_on) {
      // On an early stop the key has to go too. When the walk runs out, lua_next has already
      // popped it, so both exits leave the stack at its starting height and walks can be nested.
      lua_settop(L, key - 1);
      return false;
    }
  }
  return true;
}

// A table of tables: every element must be a table, read into a new inner list by read(L, index, list).
template <class T, class Read>
bool read_nested(lua_State* L, std::vector<std::vector<T>>& out, Read read) {
  // The outer table is taken from index 1, so this works only directly on the property's value.
  // Outer keys are not examined.
  return walk(L, 1, [&](int, int element) {
    if (!lua_istable(L, element) || !room(L, sizeof(std::vector<T>))) return false;
    // The inner list joins the output before it is filled, so an element that fails half way
    // leaves its partly filled list as the last one. The reference to out.back() holds during the
    // read because nothing is added to the outer list meanwhile.
    out.emplace_back();
    return read(L, element, out.back());
  });
}

// The same colour values as al_map_rgba, without needing the library to be set up.
ALLEGRO_COLOR map_rgba(int r, int g, int b, int a) {
  return ALLEGRO_COLOR{static_cast<float>(r / 255.0), static_cast<float>(g / 255.0), static_cast<float>(b / 255.0),
                       static_cast<float>(a / 255.0)};
}

// Returns 0 to 15, or -1 for a character that is not a hexadecimal digit; both letter cases are
// accepted.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One two-character group: it must begin with a hexadecimal digit; reading stops at the first
// character that is not one.
bool hex_group(const std::string& s, size_t at, int& out) {
  // Reads s[at] and s[at + 1] without a bounds check, relying on the length test in parse_colour.
  int first = hex_digit(s[at]);
  if (first < 0) return false;
  int second = hex_digit(s[at + 1]);
  // A lone first digit counts as the whole value: "7f" gives 127, but "7g" gives 7.
  out = second < 0 ? first : first * 16 + second;
  return true;
}

// "#rrggbb" or "#rrggbbaa"; the first character is not examined.
bool parse_colour(const std::string& s, int& r, int& g, int& b, int& a) {
  // These two lengths keep every group inside the text: the last group starts at 5 of 7 characters
  // or at 7 of 9. For example "#ff8000" gives 255, 128, 0 and the default alpha 255. On a failure
  // some of the outputs may already be set, so the caller drops them all.
  if (s.size() != 7 && s.size() != 9) return false;
  a = 255;
  if (!hex_group(s, 1, r) || !hex_group(s, 3, g) || !hex_group(s, 5, b)) return false;
  if (s.size() == 9 && !hex_group(s, 7, a)) return false;
  return true;
}

// Reads a colour text and optionally multiplies red, green and blue by alpha. out is written only
// on success. lua_isstring also accepts numbers, whose text is parsed like any other: the number
// 1234567 has seven characters, loses the first one and gives 35, 69, 103.
bool colour_at(lua_State* L, int idx, bool premultiply, ALLEGRO_COLOR& out) {
  if (!lua_isstring(L, idx)) return false;
  // Only a text of colour length is worth copying.
  if (lua_type(L, idx) == LUA_TSTRING) {
    // This is the full length in bytes, whereas the copy ends at the first NUL, so parse_colour
    // still has to check the length of what was copied. Numbers skip this test because lua_rawlen
    // gives 0 for them.
    const size_t length = lua_rawlen(L, idx);
    if (length != 7 && length != 9) return false;
  }
  std::string text;
  if (!text_at(L, idx, text)) return false;
  int r, g, b, a;
  if (!parse_colour(text, r, g, b, a)) return false;
  if (premultiply) {
    // Allegro's default blending expects colours already multiplied by alpha. Results are
    // truncated: 200 with alpha 128 becomes 100, and alpha 255 changes nothing.
    float factor = static_cast<float>(a) / 255.0f;
    r = static_cast<int>(static_cast<float>(r) * factor);
    g = static_cast<int>(static_cast<float>(g) * factor);
    b = static_cast<int>(static_cast<float>(b) * factor);
  }
  out = map_rgba(r, g, b, a);
  return true;
}

// Number keys and number values, integer conversion.
bool read_ints(lua_State* L, int table, std::vector<int32_t>& out, bool positive, Prop_Status& status) {
  // Set before the walk because the callers pass an uninitialised status, and an empty table,
  // whose walk calls nothing, has to count as a valid empty list.
  status = PS_ok;
  return walk(L, table, [&](int key, int value) {
    if (!lua_isnumber(L, key) || !lua_isnumber(L, value)) {
      status = PS_wrong_format;
      return false;
    }
    // The sign test looks at the converted value, so with positive set 0.5 is refused as 0. The
    // list {3, 0, 7} then stops at the second entry with PS_wrong_range and leaves 3 in out.
    int32_t v = integer_at(L, value);
    if (positive && v <= 0) {
      status = PS_wrong_range;
      return false;
    }
    if (!room(L, sizeof(int32_t))) return false;
    out.push_back(v);
    return true;
  });
}

// Only real booleans are accepted, although Lua would treat other values as true in a condition.
// The charge comes last in the test, so a refused entry costs nothing.
bool read_bools(lua_State* L, int table, std::vector<bool>& out) {
  return walk(L, table, [&](int key, int value) {
    if (!lua_isnumber(L, key) || lua_type(L, value) != LUA_TBOOLEAN || !room(L, 1)) return false;
    out.push_back(lua_toboolean(L, value) != 0);
    return true;
  });
}

// number_keys is set for flat lists and makes a named key a format error; for inner lists of
// get_string_lists the keys are ignored. Numbers are accepted as values and arrive as their text,
// so 5 gives "5".
bool read_texts(lua_State* L, int table, std::vector<std::string>& out, bool number_keys) {
  return walk(L, table, [&](int key, int value) {
    std::string text;
    if ((number_keys && !lua_isnumber(L, key)) || !lua_isstring(L, value) || !text_at(L, value, text)) return false;
    out.push_back(std::move(text));
    return true;
  });
}

// A table of tables of exactly two numbers, truncating conversion; keys are not examined.
bool read_int_pairs(lua_State* L, int table, std::vector<Z_Point>& out) {
  return walk(L, table, [&](int, int element) {
    if (!lua_istable(L, element)) return false;
    // The two slots are filled in traversal order, whatever the keys are.
    int32_t v[2] = {0, 0};
    int count = 0;
    bool ok = walk(L, element, [&](int, int value) {
      // The count is tested before v[count] is touched, so a third value ends the walk instead of
      // writing past the array. The fraction is cut off here, {1.9, -1.9} giving 1 and -1, whereas
      // read_int_pair uses integer_at, which turns 1.9 into 0.
      if (!lua_isnumber(L, value) || count >= 2 || !truncated_at(L, value, v[count])) return false;
      ++count;
      return true;
    });
    if (!ok || count != 2 || !room(L, sizeof(Z_Point))) return false;
    out.push_back(Z_Point(v[0], v[1]));
    return true;
  });
}

// Accepts a table whose elements are tables of exactly two texts; numbers count as texts. A pair
// is added only once both halves are read, so out never holds half a pair.
bool read_string_pairs(lua_State* L, int table, std::vector<std::pair<std::string, std::string>>& out) {
  return walk(L, table, [&](int, int element) {
    if (!lua_istable(L, element)) return false;
    std::string v[2];
    int count = 0;
    bool ok = walk(L, element, [&](int, int value) {
      // As in read_int_pairs, the count has to be tested before v[count] is used.
      if (!lua_isstring(L, value) || count >= 2 || !text_at(L, value, v[count])) return false;
      ++count;
      return true;
    });
    if (!ok || count != 2) return false;
    out.emplace_back(std::move(v[0]), std::move(v[1]));
    return true;
  });
}

// One sprite layer: a non-empty file name pattern, then up to two frame numbers and any number of
// sub-rectangles of four numbers, in any order.
bool read_layer(lua_State* L, int table, Lua_Masque_Layer& out) {
  // Counts entries in traversal order, not by their Lua keys, which are not looked at.
  int position = 0;
  int numbers = 0;
  int32_t frame[2] = {0, 0};
  bool ok = walk(L, table, [&](int, int value) {
    ++position;
    if (position == 1) {
      // Whatever comes first is the file name, even a number, which becomes its text and is not
      // counted as a frame.
      if (!lua_isstring(L, value) || !text_at(L, value, out.filename)) return false;
      return !out.filename.empty();
    }
    // Tested before the table case; numeric text also passes lua_isnumber, so a later "5" counts
    // as a frame number. A third number is refused before it could be stored past frame[1].
    if (lua_isnumber(L, value)) {
      if (numbers >= 2) return false;
      frame[numbers++] = integer_at(L, value);
      return true;
    }
    if (lua_istable(L, value)) {
      std::vector<int32_t> rect;
      bool rect_ok = walk(L, value, [&](int, int v) {
        if (!lua_isnumber(L, v) || rect.size() >= 4) return false;
        rect.push_back(integer_at(L, v));
        return true;
      });
      // The charge covers the list object and its four ints. It can wait until the rectangle is
      // complete because the walk stops it from growing beyond four.
      if (!rect_ok || rect.size() != 4 || !room(L, sizeof(rect) + 4 * sizeof(int32_t))) return false;
      out.rects.push_back(std::move(rect));
      return true;
    }
    return false;
  });
  // An empty table ends its walk successfully without a file name, so it is refused separately.
  if (!ok || position == 0) return false;
  // The count of numbers decides the range: none means the single frame 1, {name, 4} means 1 to 4,
  // and {name, 0, 3} means 0 to 3. Frame 0 can therefore be reached only by giving both ends;
  // {name, 0} is refused.
  if (numbers == 0) {
    out.start = 1;
    out.end = 1;
  } else if (numbers == 1) {
    if (frame[0] < 1) return false;
    out.start = 1;
    out.end = frame[0];
  } else {
    if (frame[0] < 0 || frame[1] < frame[0]) return false;
    out.start = frame[0];
    out.end = frame[1];
  }
  return true;
}

bool read_layers(lua_State* L, int table, std::vector<Lua_Masque_Layer>& out) {
  // Notes whether the walk met an entry, since an empty list of layers is an error here, unlike
  // the empty lists of numbers or texts.
  bool any = false;
  bool ok = walk(L, table, [&](int, int element) {
    any = true;
    if (!lua_istable(L, element) || !room(L, sizeof(Lua_Masque_Layer))) return false;
    // Read into a local first, so a layer that fails is dropped whole and out keeps only complete
    // layers.
    Lua_Masque_Layer layer;
    if (!read_layer(L, element, layer)) return false;
    out.push_back(std::move(layer));
    return true;
  });
  return ok && any;
}
}  // namespace

// A property set to false still exists; only nil or an expression that fails counts as absent. The
// result is kept in a local because done has to empty the stack before the return.
bool Z_Lua::exists(const std::string& atom, const std::string& path) {
  bool found = push_property(atom, path);
  done(PS_ok);
  return found;
}

Prop_Status Z_Lua::get_bool(const std::string& atom, const std::string& path, bool& out) {
  if (!push_property(atom, path)) return done(PS_missing);
  // No conversion takes place: 1 or "true" is a format error.
  if (lua_type(state_, 1) != LUA_TBOOLEAN) return done(PS_wrong_format);
  out = lua_toboolean(state_, 1) != 0;
  return done(PS_ok);
}

Prop_Status Z_Lua::get_int(const std::string& atom, const std::string& path, int32_t& out) {
  if (!push_property(atom, path)) return done(PS_missing);
  if (!lua_isnumber(state_, 1)) return done(PS_wrong_format);
  // A fraction is not refused: 2.5 passes the number test and arrives as 0 with PS_ok, as
  // described at integer_at.
  out = integer_at(state_, 1);
  return done(PS_ok);
}

Prop_Status Z_Lua::get_positive_int(const std::string& atom, const std::string& path, int32_t& out) {
  if (!push_property(atom, path)) return done(PS_missing);
  if (!lua_isnumber(state_, 1)) return done(PS_wrong_format);
  // Written before the range test, so on PS_wrong_range the caller can see the refused value, for
  // instance to name it.
  out = integer_at(state_, 1);
  return done(out <= 0 ? PS_wrong_range : PS_ok);
}

Prop_Status Z_Lua::get_float(const std::string& atom, const std::string& path, float& out) {
  if (!push_property(atom, path)) return done(PS_missing);
  if (!lua_isnumber(state_, 1)) return done(PS_wrong_format);
  out = float_at(state_, 1);
  return done(PS_ok);
}

Prop_Status Z_Lua::get_string(const std::string& atom, const std::string& path, std::string& out) {
  if (!push_property(atom, path)) return done(PS_missing);
  if (!lua_isstring(state_, 1)) return done(PS_wrong_format);
  std::string text;
  // By this point the type is right, so a failure can only be the copy ceiling, which is answered
  // as PS_missing.
  if (!text_at(state_, 1, text)) return done(PS_missing);
  out = std::move(text);
  return done(PS_ok);
}

namespace {
// Reads the table at index 1 as exactly two numbers under number keys. One value, three values or
// a named key all fail, and out is written only when both values are in.
bool read_int_pair(lua_State* L, bool positive, Z_Point& out) {
  if (!lua_istable(L, 1)) return false;
  int32_t v[2] = {0, 0};
  int count = 0;
  bool ok = walk(L, 1, [&](int key, int value) {
    if (!lua_isnumber(L, key) || !lua_isnumber(L, value) || count >= 2) return false;
    v[count] = integer_at(L, value);
    if (positive && v[count] <= 0) return false;
    ++count;
    return true;
  });
  if (!ok || count != 2) return false;
  out = Z_Point(v[0], v[1]);
  return true;
}
}  // namespace

Prop_Status Z_Lua::get_int_pair(const std::string& atom, const std::string& path, Z_Point& out) {
  if (!push_property(atom, path)) return done(PS_missing);
  return done(read_int_pair(state_, false, out) ? PS_ok : PS_wrong_format);
}

// A zero or negative number makes read_int_pair answer plain false, so it is reported as
// PS_wrong_format here, while get_positive_int gives PS_wrong_range.
Prop_Status Z_Lua::get_positive_int_pair(const std::string& atom, const std::string& path, Z_Point& out) {
  if (!push_property(atom, path)) return done(PS_missing);
  return done(read_int_pair(state_, true, out) ? PS_ok : PS_wrong_format);
}

Prop_Status Z_Lua::get_int_list(const std::string& atom, const std::string& path, std::vector<int32_t>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  if (!lua_istable(state_, 1)) return done(PS_wrong_format);
  Prop_Status status;
  read_ints(state_, 1, out, false, status);
  return done(status);
}

Prop_Status Z_Lua::get_positive_int_list(const std::string& atom, const std::string& path, std::vector<int32_t>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  if (!lua_istable(state_, 1)) return done(PS_wrong_format);
  Prop_Status status;
  read_ints(state_, 1, out, true, status);
  return done(status);
}

Prop_Status Z_Lua::get_float_list(const std::string& atom, const std::string& path, std::vector<float>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  lua_State* L = state_;
  if (!lua_istable(L, 1)) return done(PS_wrong_format);
  bool ok = walk(L, 1, [&](int key, int value) {
    // The checks run from left to right, so room is charged only for an entry that is about to be
    // added.
    if (!lua_isnumber(L, key) || !lua_isnumber(L, value) || !room(L, sizeof(float))) return false;
    out.push_back(float_at(L, value));
    return true;
  });
  return done(ok ? PS_ok : PS_wrong_format);
}

Prop_Status Z_Lua::get_bool_list(const std::string& atom, const std::string& path, std::vector<bool>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  if (!lua_istable(state_, 1)) return done(PS_wrong_format);
  return done(read_bools(state_, 1, out) ? PS_ok : PS_wrong_format);
}

Prop_Status Z_Lua::get_bool_lists(const std::string& atom, const std::string& path,
                                  std::vector<std::vector<bool>>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  lua_State* L = state_;
  if (!lua_istable(L, 1)) return done(PS_wrong_format);
  // The inner list arrives as auto&, which lets read_nested take its element type from out.
  bool ok = read_nested(L, out, [](lua_State* l, int i, auto& v) { return read_bools(l, i, v); });
  return done(ok ? PS_ok : PS_wrong_format);
}

Prop_Status Z_Lua::get_string_list(const std::string& atom, const std::string& path, std::vector<std::string>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  if (!lua_istable(state_, 1)) return done(PS_wrong_format);
  return done(read_texts(state_, 1, out, true) ? PS_ok : PS_wrong_format);
}

Prop_Status Z_Lua::get_string_lists(const std::string& atom, const std::string& path,
                                    std::vector<std::vector<std::string>>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  lua_State* L = state_;
  if (!lua_istable(L, 1)) return done(PS_wrong_format);
  // Passing false lets the inner tables have named keys; get_string_list passes true and refuses
  // them.
  bool ok = read_nested(L, out, [](lua_State* l, int i, auto& v) { return read_texts(l, i, v, false); });
  return done(ok ? PS_ok : PS_wrong_format);
}

Prop_Status Z_Lua::get_int_pair_list(const std::string& atom, const std::string& path, std::vector<Z_Point>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  if (!lua_istable(state_, 1)) return done(PS_wrong_format);
  // Each number here is truncated toward zero and has to fit an int, a different conversion from
  // the one get_int_pair applies to a single pair.
  return done(read_int_pairs(state_, 1, out) ? PS_ok : PS_wrong_format);
}

Prop_Status Z_Lua::get_int_pair_lists(const std::string& atom, const std::string& path,
                                      std::vector<std::vector<Z_Point>>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  lua_State* L = state_;
  if (!lua_istable(L, 1)) return done(PS_wrong_format);
  bool ok = read_nested(L, out, [](lua_State* l, int i, auto& v) { return read_int_pairs(l, i, v); });
  return done(ok ? PS_ok : PS_wrong_format);
}

Prop_Status Z_Lua::get_string_pair_list(const std::string& atom, const std::string& path,
                                        std::vector<std::pair<std::string, std::string>>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  if (!lua_istable(state_, 1)) return done(PS_wrong_format);
  return done(read_string_pairs(state_, 1, out) ? PS_ok : PS_wrong_format);
}

Prop_Status Z_Lua::get_string_pair_lists(const std::string& atom, const std::string& path,
                                         std::vector<std::vector<std::pair<std::string, std::string>>>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  lua_State* L = state_;
  if (!lua_istable(L, 1)) return done(PS_wrong_format);
  bool ok = read_nested(L, out, [](lua_State* l, int i, auto& v) { return read_string_pairs(l, i, v); });
  return done(ok ? PS_ok : PS_wrong_format);
}

Prop_Status Z_Lua::get_record_list(const std::string& atom, const std::string& path,
                                   std::vector<Lua_Masque_Layer>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  if (!lua_istable(state_, 1)) return done(PS_wrong_format);
  return done(read_layers(state_, 1, out) ? PS_ok : PS_wrong_format);
}

Prop_Status Z_Lua::get_record_lists(const std::string& atom, const std::string& path,
                                    std::vector<std::vector<Lua_Masque_Layer>>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  lua_State* L = state_;
  if (!lua_istable(L, 1)) return done(PS_wrong_format);
  // Walks the outer table itself rather than through read_nested because an empty outer table has
  // to be refused as well. read_layers refuses the empty inner ones.
  bool any = false;
  bool ok = walk(L, 1, [&](int, int element) {
    any = true;
    // sizeof does not evaluate its operand, so out.back() is not called here while out is still
    // empty.
    if (!lua_istable(L, element) || !room(L, sizeof(out.back()))) return false;
    out.emplace_back();
    return read_layers(L, element, out.back());
  });
  return done(ok && any ? PS_ok : PS_wrong_format);
}

Prop_Status Z_Lua::get_pattern_range(const std::string& atom, const std::string& path, Lua_Frame_Range& out) {
  if (!push_property(atom, path)) return done(PS_missing);
  lua_State* L = state_;
  if (!lua_istable(L, 1)) return done(PS_wrong_format);
  // Collected in a local, so out stays as it was unless the whole range is accepted.
  Lua_Frame_Range range;
  int32_t a = 0, b = 0;
  int position = 0;
  bool ok = walk(L, 1, [&](int, int value) {
    ++position;
    switch (position) {
      case 1:
        if (!lua_isstring(L, value) || !text_at(L, value, range.filename)) return false;
        return !range.filename.empty();
      case 2:
        if (!lua_isnumber(L, value)) return false;
        a = integer_at(L, value);
        // Zero passes at this point because a third entry may follow and make it the start of a
        // range; the check after the walk refuses it when it stands alone.
        return a >= 0;
      case 3:
        if (!lua_isnumber(L, value)) return false;
        b = integer_at(L, value);
        return b >= a;
      default:
        // A fourth entry of any type makes the whole range a format error.
        return false;
    }
  });
  if (!ok || position == 0) return done(PS_wrong_format);
  // position now equals the number of entries: {name} gives frame 1 only, {name, 5} gives 1 to 5,
  // and {name, 3, 7} gives 3 to 7.
  if (position == 1) {
    range.start = 1;
    range.end = 1;
  } else if (position == 2) {
    if (a < 1) return done(PS_wrong_format);
    range.start = 1;
    range.end = a;
  } else {
    range.start = a;
    range.end = b;
  }
  out = std::move(range);
  return done(PS_ok);
}

Prop_Status Z_Lua::get_font_record(const std::string& atom, const std::string& path, Lua_Font_Record& out) {
  if (!push_property(atom, path)) return done(PS_missing);
  lua_State* L = state_;
  if (!lua_istable(L, 1)) return done(PS_wrong_format);
  int position = 0;
  bool ok = walk(L, 1, [&](int key, int value) {
    ++position;
    // Entries are file, size and one to three colours, so a sixth is refused. This limit also
    // keeps the starting slot computed below from going negative.
    if (!lua_isnumber(L, key) || position > 5) return false;
    if (position == 1) return lua_isstring(L, value) && text_at(L, value, out.file);
    if (position == 2) {
      if (!lua_isnumber(L, value)) return false;
      int32_t size = integer_at(L, value);
      if (size <= 0) return false;
      out.size = size;
      return true;
    }
    ALLEGRO_COLOR c;
    // Font colours are kept without multiplying by alpha, unlike those of get_colour and
    // get_colour_list. With three colours the first ends in slot 2, the second in slot 1 and the
    // third in slot 0; a single colour fills all three slots.
    if (!colour_at(L, value, false, c)) return false;
    // The first colour fills slots 2, 1, 0; the second 1, 0; the third 0.
    for (int slot = 5 - position; slot >= 0; --slot) out.colours[slot] = c;
    return true;
  });
  // At least one colour is required, so a record with just a file and a size is a format error.
  return done(ok && position >= 3 ? PS_ok : PS_wrong_format);
}

Prop_Status Z_Lua::get_colour(const std::string& atom, const std::string& path, ALLEGRO_COLOR& out) {
  if (!push_property(atom, path)) return done(PS_missing);
  ALLEGRO_COLOR c;
  // The value is checked inside colour_at, so a wrong type, a wrong length and a bad digit all
  // give the same status.
  if (!colour_at(state_, 1, true, c)) return done(PS_wrong_format);
  out = c;
  return done(PS_ok);
}

Prop_Status Z_Lua::get_colour_list(const std::string& atom, const std::string& path, std::vector<ALLEGRO_COLOR>& out) {
  out.clear();
  if (!push_property(atom, path)) return done(PS_missing);
  lua_State* L = state_;
  if (!lua_istable(L, 1)) return done(PS_wrong_format);
  bool ok = walk(L, 1, [&](int, int value) {
    ALLEGRO_COLOR c;
    // The colour is charged on top of the text that colour_at copied to read it. Keys are not
    // examined, so named entries are accepted too.
    if (!colour_at(L, value, true, c) || !room(L, sizeof(c))) return false;
    out.push_back(c);
    return true;
  });
  return done(ok ? PS_ok : PS_wrong_format);
}
