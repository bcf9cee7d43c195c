// Lua text patterns, matched by a backtracking walk that charges its steps to the running state's
// instruction budget.
//
// How the walk works. A pattern is a sequence of items; an item is a single-character class ('.',
// a literal, "%a"-style class, or a "[...]" set) with an optional quantifier, or one of the special
// items: "(" and ")" open and close a capture, "()" records a position, "%b" a balanced pair, "%f"
// a frontier, "%1".."%9" repeat a capture, and a final "$" anchors at the end. `walk` consumes the
// subject item by item in a loop; it recurses only where a choice has to be undone later: at a
// capture boundary (so a failed continuation can reopen the capture), at '?' (try with the
// character, then without), and at '*', '+' and '-', which try every possible length in turn
// (longest first for the greedy two, shortest first for '-'). Every recursion shares one table of
// captures; a branch that fails restores what it changed. The recursion depth is capped, as the
// stock library caps it, so a long chain of quantifiers gives "pattern too complex" rather than
// exhausting the C stack.
//
// Why the budget. A pattern such as ".-.-.-.-b" over a long text tries a number of splits that grows
// with a power of the text's length, all inside one C call. Each step of the walk (an item tried, a
// character taken by a repetition) is counted, and every few thousand steps the count goes to the
// state's budget, one instruction per `steps_per_instruction` steps; when the budget is spent, the
// call fails with the error the instruction hook raises, and so does every later instruction of the
// file, which cannot catch its way past it.
//
// Errors raise a Lua error, which unwinds with longjmp: every frame below holds only plain data.
#include "data/z_lua_patterns.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <lua.hpp>

#include "data/z_lua.h"

namespace {
constexpr char esc = '%';
constexpr int max_captures = 32;
constexpr int max_depth = 200;
constexpr ptrdiff_t capture_open = -1;
constexpr ptrdiff_t capture_position = -2;
// A matcher step costs about what a Lua instruction costs, so each is charged as one.
constexpr long long steps_per_instruction = 1;
constexpr long long steps_per_charge = 4096;
// A plain search is charged one step per this many bytes it scans.
constexpr size_t scan_bytes_per_step = 16;

unsigned char uc(char c) { return static_cast<unsigned char>(c); }

struct Capture {
  const char* at;
  ptrdiff_t len;  // or capture_open / capture_position
};

// One call's matching state.
struct Pattern_Run {
  lua_State* L;
  const char* text;
  const char* text_end;
  const char* pattern_end;
  long long steps;
  int depth_left;
  int level;  // captures in use
  Capture captures[max_captures];
};

void begin_run(Pattern_Run& r, lua_State* L, const char* text, size_t text_len, const char* pattern,
               size_t pattern_len) {
  r.L = L;
  r.text = text;
  r.text_end = text + text_len;
  r.pattern_end = pattern + pattern_len;
  r.steps = 0;
  r.depth_left = max_depth;
  r.level = 0;
}

// A new attempt at another subject position.
void restart(Pattern_Run& r) {
  r.depth_left = max_depth;
  r.level = 0;
}

void count_steps(Pattern_Run& r, long long steps = 1) {
  r.steps += steps;
  if (r.steps < steps_per_charge) return;
  const long long instructions = r.steps / steps_per_instruction;
  r.steps -= instructions * steps_per_instruction;
  Z_Lua::charge_instructions(r.L, instructions);
}

bool in_class(unsigned char c, unsigned char cls) {
  int hit = 0;
  switch (std::tolower(cls)) {
    case 'a':
      hit = std::isalpha(c);
      break;
    case 'c':
      hit = std::iscntrl(c);
      break;
    case 'd':
      hit = std::isdigit(c);
      break;
    case 'g':
      hit = std::isgraph(c);
      break;
    case 'l':
      hit = std::islower(c);
      break;
    case 'p':
      hit = std::ispunct(c);
      break;
    case 's':
      hit = std::isspace(c);
      break;
    case 'u':
      hit = std::isupper(c);
      break;
    case 'w':
      hit = std::isalnum(c);
      break;
    case 'x':
      hit = std::isxdigit(c);
      break;
    case 'z':
      hit = c == 0;
      break;  // the zero byte: an old class the stock library still knows
    default:
      return cls == c;  // an escaped non-letter (or unknown letter) is itself
  }
  // An upper-case class letter is the complement.
  return std::isupper(cls) ? hit == 0 : hit != 0;
}

// The end of the single-character class starting at p.
const char* class_end(Pattern_Run& r, const char* p) {
  const char c = *p++;
  if (c == esc) {
    if (p == r.pattern_end) luaL_error(r.L, "malformed pattern (ends with '%%')");
    return p + 1;
  }
  if (c != '[') return p;
  if (p < r.pattern_end && *p == '^') ++p;
  // The first member is taken as it stands, so "[]]" and "[^]]" name ']'.
  do {
    if (p == r.pattern_end) luaL_error(r.L, "malformed pattern (missing ']')");
    if (*p++ == esc && p < r.pattern_end) ++p;
  } while (p == r.pattern_end || *p != ']');
  return p + 1;
}

// Whether c is in the set that opens at `open` ('[') and closes at `close` (']').
bool in_set(unsigned char c, const char* open, const char* close) {
  const char* p = open + 1;
  bool member = true;
  if (*p == '^') {
    member = false;
    ++p;
  }
  for (; p < close; ++p) {
    if (*p == esc) {
      ++p;
      if (in_class(c, uc(*p))) return member;
    } else if (p + 2 < close && p[1] == '-') {
      if (uc(p[0]) <= c && c <= uc(p[2])) return member;
      p += 2;
    } else if (uc(*p) == c) {
      return member;
    }
  }
  return !member;
}

// Whether the character at s (if any) matches the class p..ep.
bool single(const Pattern_Run& r, const char* s, const char* p, const char* ep) {
  if (s >= r.text_end) return false;
  const unsigned char c = uc(*s);
  switch (*p) {
    case '.':
      return true;
    case esc:
      return in_class(c, uc(p[1]));
    case '[':
      return in_set(c, p, ep - 1);
    default:
      return uc(*p) == c;
  }
}

const char* walk(Pattern_Run& r, const char* s, const char* p);

// Every recursion goes through here, so the depth cap covers them all.
const char* descend(Pattern_Run& r, const char* s, const char* p) {
  if (r.depth_left-- == 0) luaL_error(r.L, "pattern too complex");
  const char* end = walk(r, s, p);
  ++r.depth_left;
  return end;
}

const char* open_capture(Pattern_Run& r, const char* s, const char* p, ptrdiff_t kind) {
  if (r.level >= max_captures) luaL_error(r.L, "too many captures");
  r.captures[r.level] = Capture{s, kind};
  ++r.level;
  const char* end = descend(r, s, p);
  if (!end) --r.level;
  return end;
}

const char* close_capture(Pattern_Run& r, const char* s, const char* p) {
  int i = r.level - 1;
  while (i >= 0 && r.captures[i].len != capture_open) --i;
  if (i < 0) luaL_error(r.L, "invalid pattern capture");
  r.captures[i].len = s - r.captures[i].at;
  const char* end = descend(r, s, p);
  if (!end) r.captures[i].len = capture_open;
  return end;
}

// "%bxy": from an x to its matching y.
const char* balanced(Pattern_Run& r, const char* s, const char* p) {
  if (p + 1 >= r.pattern_end) luaL_error(r.L, "malformed pattern (missing arguments to '%%b')");
  if (s >= r.text_end || *s != p[0]) return nullptr;
  const char open = p[0];
  const char close = p[1];
  int depth = 1;
  while (++s < r.text_end) {
    count_steps(r);
    if (*s == close) {
      if (--depth == 0) return s + 1;
    } else if (*s == open) {
      ++depth;
    }
  }
  return nullptr;
}

// "%1".."%9": the text of an earlier, closed capture again.
const char* repeat_capture(Pattern_Run& r, const char* s, char digit) {
  const int i = digit - '1';
  if (i < 0 || i >= r.level || r.captures[i].len == capture_open) luaL_error(r.L, "invalid capture index %%%d", i + 1);
  const ptrdiff_t len = r.captures[i].len;
  if (len < 0) return nullptr;  // a position has no text to repeat
  count_steps(r, 1 + len / 16);
  if (r.text_end - s < len || std::memcmp(r.captures[i].at, s, static_cast<size_t>(len)) != 0) return nullptr;
  return s + len;
}

// '*' and '+': the longest run of the class first, then shorter ones.
const char* greedy(Pattern_Run& r, const char* s, const char* p, const char* ep) {
  ptrdiff_t n = 0;
  while (single(r, s + n, p, ep)) {
    ++n;
    count_steps(r);
  }
  for (; n >= 0; --n) {
    const char* end = descend(r, s + n, ep + 1);
    if (end) return end;
  }
  return nullptr;
}

// '-': the shortest run of the class first, then longer ones.
const char* lazy(Pattern_Run& r, const char* s, const char* p, const char* ep) {
  for (;;) {
    const char* end = descend(r, s, ep + 1);
    if (end) return end;
    if (!single(r, s, p, ep)) return nullptr;
    ++s;
  }
}

// Matches the pattern from p against the subject from s; the end of the match, or null.
const char* walk(Pattern_Run& r, const char* s, const char* p) {
  for (;;) {
    count_steps(r);
    if (p == r.pattern_end) return s;
    switch (*p) {
      case '(':
        if (p + 1 < r.pattern_end && p[1] == ')') return open_capture(r, s, p + 2, capture_position);
        return open_capture(r, s, p + 1, capture_open);
      case ')':
        return close_capture(r, s, p + 1);
      case '$':
        if (p + 1 == r.pattern_end) return s == r.text_end ? s : nullptr;
        break;  // a '$' elsewhere is a literal
      case esc: {
        const char kind = p + 1 < r.pattern_end ? p[1] : '\0';
        if (kind == 'b') {
          s = balanced(r, s, p + 2);
          if (!s) return nullptr;
          p += 4;
          continue;
        }
        if (kind == 'f') {
          p += 2;
          if (p >= r.pattern_end || *p != '[') luaL_error(r.L, "missing '[' after '%%f' in pattern");
          const char* ep = class_end(r, p);
          const unsigned char before = s == r.text ? '\0' : uc(s[-1]);
          const unsigned char here = s < r.text_end ? uc(*s) : '\0';
          if (in_set(before, p, ep - 1) || !in_set(here, p, ep - 1)) return nullptr;
          p = ep;
          continue;
        }
        if (std::isdigit(uc(kind))) {
          s = repeat_capture(r, s, kind);
          if (!s) return nullptr;
          p += 2;
          continue;
        }
        break;
      }
      default:
        break;
    }
    const char* ep = class_end(r, p);
    const char quantifier = ep < r.pattern_end ? *ep : '\0';
    if (!single(r, s, p, ep)) {
      // The quantifiers that accept no character let the walk go on without one.
      if (quantifier == '*' || quantifier == '?' || quantifier == '-') {
        p = ep + 1;
        continue;
      }
      return nullptr;
    }
    switch (quantifier) {
      case '?': {
        const char* end = descend(r, s + 1, ep + 1);
        if (end) return end;
        p = ep + 1;
        continue;
      }
      case '+':
        return greedy(r, s + 1, p, ep);
      case '*':
        return greedy(r, s, p, ep);
      case '-':
        return lazy(r, s, p, ep);
      default:
        ++s;
        p = ep;
        continue;
    }
  }
}

// Pushes capture i of a match s..e; with no captures, index 0 is the whole match.
void push_capture(Pattern_Run& r, int i, const char* s, const char* e) {
  if (i >= r.level) {
    if (i != 0) luaL_error(r.L, "invalid capture index %%%d", i + 1);
    lua_pushlstring(r.L, s, static_cast<size_t>(e - s));
    return;
  }
  const Capture& c = r.captures[i];
  if (c.len == capture_open) luaL_error(r.L, "unfinished capture");
  if (c.len == capture_position)
    lua_pushinteger(r.L, static_cast<lua_Integer>(c.at - r.text) + 1);
  else
    lua_pushlstring(r.L, c.at, static_cast<size_t>(c.len));
}

// Pushes every capture, or the whole match when there are none and s is given.
int push_captures(Pattern_Run& r, const char* s, const char* e) {
  const int n = (r.level == 0 && s) ? 1 : r.level;
  luaL_checkstack(r.L, n, "too many captures");
  for (int i = 0; i < n; ++i) push_capture(r, i, s, e);
  return n;
}

// A 1-based start position from an argument that may count from the end.
size_t start_position(lua_Integer pos, size_t len) {
  if (pos > 0) return static_cast<size_t>(pos);
  if (pos == 0 || pos < -static_cast<lua_Integer>(len)) return 1;
  return len + static_cast<size_t>(pos) + 1;
}

bool has_specials(const char* p, size_t len) {
  for (size_t i = 0; i < len; ++i)
    if (std::strchr("^$*+?.([%-", p[i]) && p[i] != '\0') return true;
  return false;
}

int find_or_match(lua_State* L, bool find) {
  size_t text_len = 0;
  size_t pattern_len = 0;
  const char* text = luaL_checklstring(L, 1, &text_len);
  const char* pattern = luaL_checklstring(L, 2, &pattern_len);
  const size_t init = start_position(luaL_optinteger(L, 3, 1), text_len) - 1;
  if (init > text_len) {
    luaL_pushfail(L);
    return 1;
  }
  Pattern_Run r;
  begin_run(r, L, text, text_len, pattern, pattern_len);
  if (find && (lua_toboolean(L, 4) || !has_specials(pattern, pattern_len))) {
    const auto* at = static_cast<const char*>(memmem(text + init, text_len - init, pattern, pattern_len));
    const size_t scanned = (at ? static_cast<size_t>(at - text) + pattern_len : text_len) - init;
    count_steps(r, static_cast<long long>(scanned / scan_bytes_per_step) + 1);
    if (!at) {
      luaL_pushfail(L);
      return 1;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(at - text) + 1);
    lua_pushinteger(L, static_cast<lua_Integer>(at - text + pattern_len));
    return 2;
  }
  const bool anchored = pattern_len > 0 && *pattern == '^';
  if (anchored) ++pattern;
  const char* from = text + init;
  do {
    restart(r);
    const char* end = descend(r, from, pattern);
    if (end) {
      if (!find) return push_captures(r, from, end);
      lua_pushinteger(L, static_cast<lua_Integer>(from - text) + 1);
      lua_pushinteger(L, static_cast<lua_Integer>(end - text));
      return push_captures(r, nullptr, nullptr) + 2;
    }
  } while (from++ < r.text_end && !anchored);
  luaL_pushfail(L);
  return 1;
}

int pattern_find(lua_State* L) { return find_or_match(L, true); }
int pattern_match(lua_State* L) { return find_or_match(L, false); }

// The position of a gmatch iteration, kept between calls in a userdata upvalue.
struct Gmatch_Position {
  size_t next;
  size_t last_end;
  bool has_last;
};

int gmatch_step(lua_State* L) {
  size_t text_len = 0;
  size_t pattern_len = 0;
  const char* text = lua_tolstring(L, lua_upvalueindex(1), &text_len);
  const char* pattern = lua_tolstring(L, lua_upvalueindex(2), &pattern_len);
  auto* at = static_cast<Gmatch_Position*>(lua_touserdata(L, lua_upvalueindex(3)));
  Pattern_Run r;
  begin_run(r, L, text, text_len, pattern, pattern_len);
  // Every position up to and including the end; an empty match right where the last one ended
  // is skipped, so the iteration always moves on.
  for (size_t from = at->next; from <= text_len; ++from) {
    restart(r);
    const char* end = descend(r, text + from, pattern);
    if (end && !(at->has_last && static_cast<size_t>(end - text) == at->last_end)) {
      at->next = at->last_end = static_cast<size_t>(end - text);
      at->has_last = true;
      return push_captures(r, text + from, end);
    }
  }
  return 0;
}

int pattern_gmatch(lua_State* L) {
  size_t text_len = 0;
  luaL_checklstring(L, 1, &text_len);
  luaL_checkstring(L, 2);
  size_t init = start_position(luaL_optinteger(L, 3, 1), text_len) - 1;
  if (init > text_len) init = text_len + 1;
  lua_settop(L, 2);
  auto* at = static_cast<Gmatch_Position*>(lua_newuserdatauv(L, sizeof(Gmatch_Position), 0));
  *at = Gmatch_Position{init, 0, false};
  lua_pushcclosure(L, gmatch_step, 3);
  return 1;
}

// A replacement text: "%0" is the whole match, "%1".."%9" the captures, "%%" a '%'.
void add_template(Pattern_Run& r, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = r.L;
  size_t len = 0;
  const char* t = lua_tolstring(L, 3, &len);
  const char* t_end = t + len;
  for (;;) {
    const auto* mark = static_cast<const char*>(std::memchr(t, esc, static_cast<size_t>(t_end - t)));
    if (!mark) break;
    luaL_addlstring(b, t, static_cast<size_t>(mark - t));
    const char d = mark + 1 < t_end ? mark[1] : '\0';
    if (d == esc) {
      luaL_addchar(b, esc);
    } else if (d == '0') {
      luaL_addlstring(b, s, static_cast<size_t>(e - s));
    } else if (std::isdigit(uc(d))) {
      push_capture(r, d - '1', s, e);
      luaL_tolstring(L, -1, nullptr);
      lua_remove(L, -2);
      luaL_addvalue(b);
    } else {
      luaL_error(L, "invalid use of '%c' in replacement string", esc);
    }
    t = mark + 2;
  }
  luaL_addlstring(b, t, static_cast<size_t>(t_end - t));
}

// Adds the replacement of the match s..e; false when it keeps the original text.
bool add_replacement(Pattern_Run& r, luaL_Buffer* b, const char* s, const char* e, int kind) {
  lua_State* L = r.L;
  if (kind == LUA_TFUNCTION) {
    lua_pushvalue(L, 3);
    const int n = push_captures(r, s, e);
    lua_call(L, n, 1);
  } else if (kind == LUA_TTABLE) {
    push_capture(r, 0, s, e);
    lua_gettable(L, 3);
  } else {
    add_template(r, b, s, e);
    return true;
  }
  if (!lua_toboolean(L, -1)) {  // nil or false keeps the match as it was
    lua_pop(L, 1);
    luaL_addlstring(b, s, static_cast<size_t>(e - s));
    return false;
  }
  if (!lua_isstring(L, -1)) luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  luaL_addvalue(b);
  return true;
}

int pattern_gsub(lua_State* L) {
  size_t text_len = 0;
  size_t pattern_len = 0;
  const char* text = luaL_checklstring(L, 1, &text_len);
  const char* pattern = luaL_checklstring(L, 2, &pattern_len);
  const int kind = lua_type(L, 3);
  const lua_Integer max_count = luaL_optinteger(L, 4, static_cast<lua_Integer>(text_len) + 1);
  luaL_argexpected(L, kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE, 3,
                   "string/function/table");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  Pattern_Run r;
  begin_run(r, L, text, text_len, pattern, pattern_len);
  const bool anchored = pattern_len > 0 && *pattern == '^';
  if (anchored) ++pattern;
  const char* s = text;
  const char* last_end = nullptr;
  lua_Integer count = 0;
  bool changed = false;
  while (count < max_count) {
    restart(r);
    const char* end = descend(r, s, pattern);
    if (end && end != last_end) {  // an empty match right after the last one is no new match
      ++count;
      changed = add_replacement(r, &b, s, end, kind) || changed;
      s = last_end = end;
    } else if (s < r.text_end) {
      luaL_addchar(&b, *s++);
    } else {
      break;
    }
    if (anchored) break;
  }
  if (!changed) {
    lua_pushvalue(L, 1);
  } else {
    luaL_addlstring(&b, s, static_cast<size_t>(r.text_end - s));
    luaL_pushresult(&b);
  }
  lua_pushinteger(L, count);
  return 2;
}

const luaL_Reg pattern_functions[] = {
    {"find", pattern_find}, {"match", pattern_match}, {"gmatch", pattern_gmatch},
    {"gsub", pattern_gsub}, {nullptr, nullptr},
};
}  // namespace

void install_lua_patterns(lua_State* L) { luaL_setfuncs(L, pattern_functions, 0); }
