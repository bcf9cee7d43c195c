// The sandbox's text pattern functions against the stock Lua library: the same calls, in a state
// with our functions and in a plain state with the stock ones, must give the same values and the
// same error texts. Then the calls that only the budget can end, inside real definition files.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <lua.hpp>
#include <string>

#include "../support/test_home.h"
#include "data/z_lua.h"
#include "data/z_lua_patterns.h"
#include "data_test_support.h"

using namespace data_test;

namespace {
// Runs each call protected and writes what it gave as one line: "ok" or "error", then each value
// with its type. gmatch is run to its end (at most 40 rounds), each round's values in brackets.
constexpr const char* describe_script = R"(
local function describe(ok, ...)
  local out = { ok and "ok" or "error" }
  for i = 1, select("#", ...) do
    local v = select(i, ...)
    out[#out + 1] = type(v) .. ":" .. tostring(v)
  end
  return table.concat(out, "|")
end
function call(name, ...) return describe(pcall(string[name], ...)) end
function run(f) return describe(pcall(f)) end
function rounds(s, p, init)
  return describe(pcall(function()
    local out, it = {}, string.gmatch(s, p, init)
    for _ = 1, 40 do
      local got = table.pack(it())
      if got[1] == nil then break end
      local row = {}
      for i = 1, got.n do row[i] = type(got[i]) .. ":" .. tostring(got[i]) end
      out[#out + 1] = "[" .. table.concat(row, ",") .. "]"
    end
    return table.concat(out)
  end))
end
)";

// One state to compare: ours (the bounds of a Z_Lua and our pattern functions) or the stock one.
class Pattern_State {
 public:
  // Both kinds get the standard libraries, because the script needs pcall, select and table. Ours
  // then has its string table put on top of the stack for install_lua_patterns to fill, and popped
  // again so the stack stays balanced. Calls through the string metatable reach the replaced
  // functions too, since its __index is that same table.
  explicit Pattern_State(bool ours) {
    L_ = ours ? lua_.state() : luaL_newstate();
    luaL_openlibs(L_);
    if (ours) {
      lua_getglobal(L_, LUA_STRLIBNAME);
      install_lua_patterns(L_);
      lua_pop(L_, 1);
    }
    // The script has to load in both states, as `call`, `rounds` and `run` below look its
    // functions up as globals. They fetch string[name] at call time, so they use whatever
    // functions the table holds by then.
    EXPECT_EQ(luaL_dostring(L_, describe_script), LUA_OK);
    // Marks the state as one this object must close itself. The state taken from lua_ stays with
    // lua_, and closing it here as well would end it twice.
    if (!ours) stock_ = L_;
  }
  ~Pattern_State() {
    if (stock_) lua_close(stock_);
  }
  // A copy would hold the same stock_ pointer, and the second destructor would close a state that
  // is already gone.
  Pattern_State(const Pattern_State&) = delete;
  Pattern_State& operator=(const Pattern_State&) = delete;

  // Calls a global function of the script with texts (or nil for a null) and an optional number.
  std::string call(const char* fn, std::initializer_list<const char*> texts, const lua_Integer* init = nullptr,
                   bool plain = false) {
    // Drops the result of the call before, so states can be reused for thousands of calls without
    // the stack growing.
    lua_settop(L_, 0);
    lua_getglobal(L_, fn);
    int args = 0;
    // lua_pushstring turns a null into nil and stops at the first zero byte. Subjects or patterns
    // with zero bytes therefore have to go through `run`, where Lua itself builds the text.
    for (const char* t : texts) {
      lua_pushstring(L_, t);
      ++args;
    }
    // The number is the third argument of the string function. If `plain` is wanted without a
    // number, a nil has to hold that place, or the boolean would be taken for the start position
    // instead of the plain flag.
    if (init || plain) {
      if (init)
        lua_pushinteger(L_, *init);
      else
        lua_pushnil(L_);
      ++args;
    }
    if (plain) {
      lua_pushboolean(L_, 1);
      ++args;
    }
    // An error of the tested function is caught by pcall inside the script and comes back as text
    // starting with "error". A status other than LUA_OK here means the script's own function
    // failed, and `result` marks that with "failed: ".
    return result(lua_pcall(L_, args, 1, 0));
  }
  // Runs a chunk that returns a function for `run`.
  std::string run(const std::string& chunk) {
    lua_settop(L_, 0);
    lua_getglobal(L_, "run");
    // The chunk is pasted after `return`, so it must be an expression, and all the values it gives
    // are kept. Wrapping it in a function delays the work: the outer chunk only builds that
    // function, and the expression runs later under the pcall of `run`.
    if (luaL_loadstring(L_, ("return function() return " + chunk + " end").c_str()) != LUA_OK)
      return "does not compile: " + std::string(lua_tostring(L_, -1));
    // An unprotected call is enough, because the outer chunk does nothing but create the function.
    // That function becomes the single argument of `run`, which already lies below it on the
    // stack.
    lua_call(L_, 0, 1);
    return result(lua_pcall(L_, 1, 1, 0));
  }

 private:
  // Copies the text out before the next lua_settop can drop the Lua string that `text` points
  // into. A value that is no text or number gives a null pointer, shown as "(nil)".
  std::string result(int status) {
    const char* text = lua_tostring(L_, -1);
    return (status == LUA_OK ? "" : "failed: ") + std::string(text ? text : "(nil)");
  }
  Z_Lua lua_{luaL_newstate()};
  // The state that calls go to: a borrowed pointer, either lua_'s state or the one in stock_.
  lua_State* L_ = nullptr;
  // Set only for the stock kind; null tells the destructor that there is nothing to close.
  lua_State* stock_ = nullptr;
};

// One row of the table. The texts are plain C strings, so a row cannot hold a zero byte. A
// malformed pattern is a valid row, as the error text is then what gets compared.
struct Pattern_Case {
  const char* name;
  const char* subject;
  const char* pattern;
  // Start position as Lua counts it, from 1, with negative values counted from the end. On
  // "abcabc", -2 starts at the fifth character and -100 is pulled up to the first. On "abc", 4 is
  // just behind the last character and still matches an empty pattern, while 5 gives nil.
  lua_Integer init;
};

// clang-format off
const Pattern_Case pattern_cases[] = {
    {"literal",              "hello world", "o w", 1},
    {"literal_missing",      "hello world", "xyz", 1},
    {"empty_pattern",        "abc", "", 1},
    {"empty_subject",        "", "a*", 1},
    {"dot",                  "abc", "a.c", 1},
    {"class_alpha",          "12ab34", "%a+", 1},
    {"class_not_alpha",      "ab12cd", "%A+", 1},
    {"class_control",        "a\tb\x01", "%c+", 1},
    {"class_not_control",    "\t\tab\t", "%C+", 1},
    {"class_digit",          "abc123def", "%d+", 1},
    {"class_not_digit",      "123abc", "%D+", 1},
    {"class_graph",          "  a!b  ", "%g+", 1},
    {"class_not_graph",      "ab  \tcd", "%G+", 1},
    {"class_lower",          "ABcdEF", "%l+", 1},
    {"class_not_lower",      "abCDef", "%L+", 1},
    {"class_punct",          "ab,.;cd", "%p+", 1},
    {"class_not_punct",      ",,ab..", "%P+", 1},
    {"class_space",          "a \t\nb", "%s+", 1},
    {"class_not_space",      "  abc  ", "%S+", 1},
    {"class_upper",          "abCDef", "%u+", 1},
    {"class_not_upper",      "ABcdEF", "%U+", 1},
    {"class_alnum",          "..ab12..", "%w+", 1},
    {"class_not_alnum",      "ab..12", "%W+", 1},
    {"class_hex",            "xx1aFgg", "%x+", 1},
    {"class_not_hex",        "1agh2", "%X+", 1},
    {"escaped_punct",        "a.b%c", "%.b%%", 1},
    {"escaped_letter",       "zq", "%q", 1},
    {"zero_byte_class",      "zq", "%Z+", 1},
    {"set",                  "hello", "[lo]+", 1},
    {"set_range",            "abcxyz", "[b-y]+", 1},
    {"set_negated",          "aaabbbccc", "[^a]+", 1},
    {"set_with_class",       "ab12_x", "[%d_]+", 1},
    {"set_close_first",      "a]]b", "[]]+", 1},
    {"set_negated_close",    "]]ab", "[^]]+", 1},
    {"set_dash_last",        "a-b", "[a-]+", 1},
    {"set_escaped_close",    "x]y", "[%]]", 1},
    {"set_high_bytes",       "a\xe9\xff", "[\xe0-\xff]+", 1},
    {"star",                 "aaab", "a*", 1},
    {"star_none",            "bbb", "a*b", 1},
    {"plus",                 "baaac", "a+", 1},
    {"plus_none",            "bc", "a+", 1},
    {"lazy",                 "<a><b>", "<.->", 1},
    {"lazy_to_end",          "abc", "a.-$", 1},
    {"optional",             "color colour", "colou?r", 7},
    {"optional_backtracks",  "ab", "a?ab", 1},
    {"anchor_start",         "abcabc", "^abc", 1},
    {"anchor_start_misses",  "xabc", "^abc", 1},
    {"anchor_with_init",     "xabc", "^abc", 2},
    {"anchor_end",           "abcabc", "abc$", 1},
    {"dollar_inside",        "a$b", "a$b", 1},
    {"both_anchors",         "abc", "^%a+$", 1},
    {"caret_inside",         "a^b", "a^b", 1},
    {"captures",             "key = value", "(%w+)%s*=%s*(%w+)", 1},
    {"nested_captures",      "abcd", "((a)(b)c)", 1},
    {"position_capture",     "hello", "()ll()", 1},
    {"position_in_gsub",     "abab", "()b", 1},
    {"back_reference",       "say \"hi\" 'x'", "([\"'])(.-)%1", 1},
    {"back_reference_word",  "abab cdcd", "(%a%a)%1", 1},
    {"back_to_position",     "aa", "()%1", 1},
    {"balanced",             "f(a(b)c) d", "%b()", 1},
    {"balanced_unclosed",    "f(a(b c", "%b()", 1},
    {"balanced_same_chars",  "x|ab|y", "%b||", 1},
    {"frontier",             "THE (quick) fox", "%f[%a]%a+", 1},
    {"frontier_end",         "THE (quick) fox", "%a+%f[%A]", 5},
    {"frontier_at_start",    "word", "%f[%w]%w+", 1},
    {"init_middle",          "abcabc", "abc", 2},
    {"init_negative",        "abcabc", "b", -2},
    {"init_too_negative",    "abcabc", "b", -100},
    {"init_zero",            "abc", "a", 0},
    {"init_at_end",          "abc", "", 4},
    {"init_past_end",        "abc", "", 5},
    {"empty_matches",        "abc", "x*", 1},
    {"many_quantifiers",     "aaaaaaaaaaaaaaaaaaaab", "a*a*a*a*b", 1},
    {"ends_with_escape",     "abc", "abc%", 1},
    {"set_unclosed",         "abc", "[abc", 1},
    {"set_escape_unclosed",  "abc", "[a%", 1},
    {"balanced_no_args",     "abc", "%b(", 1},
    {"frontier_no_set",      "abc", "%fa", 1},
    {"bad_back_reference",   "abc", "(a)%2", 1},
    {"reference_to_open",    "abc", "(a%1)", 1},
    {"reference_zero",       "abc", "%0", 1},
    {"close_without_open",   "abc", "a)", 1},
    {"unfinished_capture",   "abc", "(a", 1},
};
// clang-format on
}  // namespace

// Every row through find (patterns and plain), match, gmatch and gsub with a replacement text.
TEST(Lua_Patterns, same_results_as_the_stock_library) {
  Pattern_State ours(true);
  Pattern_State stock(false);
  for (const auto& c : pattern_cases) {
    SCOPED_TRACE(c.name);
    const lua_Integer init = c.init;
    // Row init_middle, for example, searches "abcabc" for "abc" from 2 and gives
    // "ok|number:4|number:6" in both states.
    EXPECT_EQ(ours.call("call", {"find", c.subject, c.pattern}, &init),
              stock.call("call", {"find", c.subject, c.pattern}, &init));
    // With the plain flag the pattern is ordinary text. "a.c" is then not found in "abc", and a
    // malformed pattern such as "[abc" raises no error.
    EXPECT_EQ(ours.call("call", {"find", c.subject, c.pattern}, &init, true),
              stock.call("call", {"find", c.subject, c.pattern}, &init, true));
    // match returns the captures, or the whole match if there are none. Row position_capture gives
    // "ok|number:3|number:5", numbers and not texts, which the type in front of each value makes
    // visible.
    EXPECT_EQ(ours.call("call", {"match", c.subject, c.pattern}, &init),
              stock.call("call", {"match", c.subject, c.pattern}, &init));
    // Checks how the iterator moves on after an empty match. "x*" on "abc" must give four rounds,
    // one before each letter and one at the end, and must neither stop early nor stay in place.
    EXPECT_EQ(ours.call("rounds", {c.subject, c.pattern}, &init), stock.call("rounds", {c.subject, c.pattern}, &init));
    // No init here, because the fourth argument of gsub is the replacement limit. In a pattern
    // without captures %1 stands for the whole match, so row literal gives "hell<o w|o w>orld" and
    // a count of 1.
    EXPECT_EQ(ours.call("call", {"gsub", c.subject, c.pattern, "<%0|%1>"}),
              stock.call("call", {"gsub", c.subject, c.pattern, "<%0|%1>"}));
    // Leaves out the start to check the default of 1. Row anchor_with_init matches from 2 but
    // gives nil here, since "xabc" does not begin with "abc".
    EXPECT_EQ(ours.call("call", {"find", c.subject, c.pattern}), stock.call("call", {"find", c.subject, c.pattern}));
  }
}

// The three kinds of replacement, a count limit, the escapes of a replacement text, and calls made
// through the string metatable.
TEST(Lua_Patterns, replacements_and_method_calls_as_the_stock_library) {
  const struct {
    const char* name;
    // An expression, not a statement, so the gmatch loops sit in functions that are called on the
    // spot. The limit rows lie on both sides of the stock library's bounds: 33 captures where 32
    // are allowed, and 240 nested optional items against 150 where the matcher may go 200 levels
    // deep.
    const char* chunk;
  } cases[] = {
      {"text_captures", R"L(string.gsub("hello world", "(%w+) (%w+)", "%2 %1"))L"},
      {"text_percent", R"L(string.gsub("50", "%d+", "%0%%"))L"},
      {"text_position", R"L(string.gsub("abc", "()b", "[%1]"))L"},
      {"text_bad_escape", R"L(string.gsub("abc", "b", "%x"))L"},
      {"text_trailing_percent", R"L(string.gsub("abc", "b", "x%"))L"},
      {"text_bad_index", R"L(string.gsub("abc", "(b)", "%2"))L"},
      {"number_replacement", R"L(string.gsub("a1b", "%d", 7))L"},
      {"table", R"L(string.gsub("$name is $age", "%$(%w+)", { name = "Ann", age = 7 }))L"},
      {"table_missing_keeps", R"L(string.gsub("$a $b", "%$(%w+)", { a = "x" }))L"},
      {"table_false_keeps", R"L(string.gsub("$a", "%$(%w+)", { a = false }))L"},
      {"table_bad_value", R"L(string.gsub("$a", "%$(%w+)", { a = {} }))L"},
      {"table_whole_match", R"L(string.gsub("ab", "%a", { a = "1" }))L"},
      {"function", R"L(string.gsub("1 2 3", "%d", function(d) return d * 2 end))L"},
      {"function_captures", R"L(string.gsub("a=1, b=2", "(%w+)=(%w+)", function(k, v) return v .. k end))L"},
      {"function_position", R"L(string.gsub("abc", "()(%a)", function(p, c) return c .. p end))L"},
      {"function_nil_keeps", R"L(string.gsub("abc", "%a", function(c) if c == "b" then return "B" end end))L"},
      {"function_bad_value", R"L(string.gsub("abc", "%a", function() return true end))L"},
      {"function_error", R"L(string.gsub("abc", "%a", function() error("from the callback") end))L"},
      {"max_count", R"L(string.gsub("aaaa", "a", "b", 2))L"},
      {"max_count_zero", R"L(string.gsub("aaaa", "a", "b", 0))L"},
      {"anchored_gsub", R"L(string.gsub("aaa", "^a", "b"))L"},
      {"empty_matches_gsub", R"L(string.gsub("abc", "%d*", "-"))L"},
      {"bad_replacement_kind", R"L(string.gsub("abc", "a", true))L"},
      {"missing_replacement", R"L(string.gsub("abc", "a"))L"},
      {"too_many_captures", R"L(string.find("a", string.rep("(", 33) .. "a" .. string.rep(")", 33)))L"},
      {"too_complex", R"L(string.find(string.rep("a", 250), string.rep("a?", 240) .. "b"))L"},
      {"deep_but_allowed", R"L(string.find(string.rep("a", 150), string.rep("a?", 150) .. "$"))L"},
      {"zero_bytes", R"L(table.concat({string.find("a\0b", "%z")}, ",") .. string.gsub("a\0b\0", "%Z", "."))L"},
      {"zero_byte_in_pattern", R"L(string.find("x\0y\0z", "\0z"))L"},
      {"zero_byte_in_set", R"L(string.match("ab\0cd", "[%z]()"))L"},
      {"number_subject", R"L(string.find(12345, 34))L"},
      {"missing_pattern", R"L(string.find("abc"))L"},
      {"method_find", R"L(("a::b"):find("::", 1, true))L"},
      {"method_match", R"L(("key=value"):match("(%w+)=(%w+)"))L"},
      {"method_gsub", R"L(("a,b,c"):gsub(",", ";"))L"},
      {"method_gmatch",
       R"L((function() local n = 0 for w in ("one two three"):gmatch("%a+") do n = n + #w end return n end)())L"},
      {"gmatch_anchor_is_literal",
       R"L((function() local t = {} for w in ("^a^a"):gmatch("^a") do t[#t + 1] = w end return #t end)())L"},
  };
  Pattern_State ours(true);
  Pattern_State stock(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept in a variable because it is used twice: as the value to match, and to prove that the
    // chunk compiled.
    const std::string expected = stock.run(c.chunk);
    // Error texts that carry a position, as in function_error, can be compared whole, since both
    // states load the same wrapped chunk and so name it alike.
    EXPECT_EQ(ours.run(c.chunk), expected);
    // A chunk with a typing error would give the same complaint in both states and pass the
    // comparison above without testing anything.
    EXPECT_EQ(expected.find("does not compile"), std::string::npos) << expected;
  }
}

// Patterns that backtrack over a long text: only the budget ends them, with the budget's line for
// the file, in a fraction of the time the stock functions would take; a file catching the error
// fails all the same.
TEST(Lua_Patterns, backtracking_ends_at_the_budget) {
  const struct {
    const char* name;
    // Put behind a good atom in the file. The subjects hold no 'b', so every way of splitting the
    // text among the repeats is tried in vain. The plain search does not backtrack, but each round
    // scans 16,777,216 characters, so that work has to count as well.
    const char* text;
  } cases[] = {
      {"find", "local s = string.rep('a', 3e5)\nlocal x = string.find(s, '.-.-.-.-b')\n"},
      {"method_find", "local s = string.rep('a', 3e5)\nlocal x = s:find('.-.-.-.-b')\n"},
      {"match", "local s = string.rep('a', 3e5)\nlocal x = s:match('(.-)(.-)(.-)b')\n"},
      {"gmatch", "local s = string.rep('a', 3e5)\nfor x in s:gmatch('a*a*a*b') do end\n"},
      {"gsub", "local s = string.rep('a', 3e5)\nlocal x = s:gsub('.*.*.*b', '')\n"},
      {"metatable_index", "local s = string.rep('a', 3e5)\nlocal x = getmetatable('').__index.find(s, '.-.-.-.-b')\n"},
      {"caught_by_pcall", "local s = string.rep('a', 3e5)\nwhile true do pcall(string.find, s, '.-.-.-.-b') end\n"},
      {"caught_and_retried",
       "local s = string.rep('a', 3e5)\nfor i = 1, 10 do pcall(string.match, s, '.-.-.-.-b') end\natom 'y' { name = "
       "'y' }\n"},
      {"plain_find_in_a_loop", "local s = string.rep('a', 2^24)\nwhile true do s:find('b', 1, true) end\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends in a slash because the paths below are joined by plain addition, and the expected error
    // text is built from the same joined path. Each case gets a folder of its own.
    const std::string folder = vm_test::make_temp_dir(std::string("patterns_") + c.name) + "/set/";
    std::filesystem::create_directories(folder + "def");
    // Atom 'x' is defined before the slow call, so the empty registry checked at the end shows
    // that a failed file leaves nothing behind, not even records made before the failure.
    vm_test::write_file(folder + "def/things.lua", std::string("atom 'x' { name = 'x' }\n") + c.text);
    Z_Def_Sources sources;
    sources.mode_paths["set"] = folder;
    Log_Capture log;
    Registry reg;
    EXPECT_FALSE(reg.load_atoms<T_Thing>("def/things.lua", {"set"}, sources));
    // One error and no more, even in the cases whose pcall catches it and tries again. The
    // assertion also guards the access to the first entry that follows.
    ASSERT_EQ(log.errors().size(), 1u);
    // The text names the file but no line, so it is the same wherever in a pattern or loop the
    // budget ran out.
    EXPECT_EQ(log.errors()[0], "LUA error: " + folder + "def/things.lua: instruction budget of 50 million exceeded");
    // In caught_and_retried this covers atom 'y' too, which would be there if ten pcalls were
    // enough to get past the budget.
    EXPECT_TRUE(reg.atoms_.empty());
  }
}

// Our own library keeps finding names with a plain search, and a malformed pattern fails the file
// with the pattern's own text.
TEST(Lua_Patterns, definition_files_use_the_sandbox_functions) {
  const std::string folder = vm_test::make_temp_dir("patterns_in_files") + "/set/";
  std::filesystem::create_directories(folder + "def");
  // '::' stands at 5 to 6 in 'base::wheat', so the name becomes "5,6". gsub returns the new text
  // and the number of replacements; select(2, ...) picks the second, which is 2 for the two dots.
  vm_test::write_file(folder + "def/things.lua",
                      "local a, b = string.find('base::wheat', '::', 1, true)\n"
                      "atom 'x' { name = ('%d,%d'):format(a, b), price = select(2, ('a.b.c'):gsub('%.', '/')) }\n");
  // Lives across both loads. The inner block checks that it is still empty, so the single error
  // counted at the end must come from the second file.
  Log_Capture log;
  {
    Registry reg;
    Z_Def_Sources sources;
    sources.mode_paths["set"] = folder;
    ASSERT_TRUE(reg.load_atoms<T_Thing>("def/things.lua", {"set"}, sources));
    auto* x = static_cast<T_Thing*>(reg.find_atom("set::x"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->text_, "5,6");
    EXPECT_EQ(x->price_, 2);
    EXPECT_TRUE(log.errors().empty());
  }
  // Overwrites the same path, so the second load also depends on the changed content being read.
  vm_test::write_file(folder + "def/things.lua", "atom 'x' { name = ('abc'):match('[a') }\n");
  Registry reg;
  Z_Def_Sources sources;
  sources.mode_paths["set"] = folder;
  EXPECT_FALSE(reg.load_atoms<T_Thing>("def/things.lua", {"set"}, sources));
  ASSERT_EQ(log.errors().size(), 1u);
  // rfind with position 0 only looks at the very start, which makes this a "begins with" test.
  EXPECT_EQ(log.errors()[0].rfind("LUA error: ", 0), 0u);
  EXPECT_NE(log.errors()[0].find("malformed pattern (missing ']')"), std::string::npos) << log.errors()[0];
}

// Random patterns built from every kind of item, well-formed or not, over subjects that give them
// something to find: whatever the stock library gives, values or an error text, ours gives too.
TEST(Lua_Patterns, random_patterns_as_the_stock_library) {
  // Whole items next to broken pieces. Joined pieces can form new items: "%b" followed by "()" is
  // a valid balanced match, while "[" with no "]" after it is an unclosed set.
  const char* items[] = {"a", "b", ".",  "%a", "%d", "%s",   "%W",     "[ab]", "[^a]", "[a-c%d]", "*", "+", "-",  "?",
                         "(", ")", "()", "%1", "%2", "%b()", "%f[%a]", "^",    "$",    "%",       "[", "]", "%b", "%f"};
  const char* subjects[] = {"aab(b)a1 c", "", "((a)(b))", "abc abc 12", "  b a  "};
  Pattern_State ours(true);
  Pattern_State stock(false);
  // A fixed start value makes every run draw the same patterns, so a failure can be repeated.
  uint32_t seed = 12345;
  // The multiplication wraps at 32 bits, which is well defined for unsigned numbers. The lowest
  // bits of such a generator repeat after short cycles, so eight are shifted away before the
  // remainder is taken. The result is 0 to n - 1, and n must not be 0.
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string pattern;
    // n is drawn once in the loop's first part, giving 1 to 6 items; drawing it in the condition
    // would change the length on every step.
    for (uint32_t i = 0, n = 1 + next(6); i < n; ++i) pattern += items[next(std::size(items))];
    const char* subject = subjects[next(std::size(subjects))];
    // Gives -2 to 4, so starts from the end, at zero and past the end of the empty subject all
    // occur. The cast comes before the subtraction, because an unsigned 0 - 2 would become
    // 4294967294.
    const lua_Integer init = static_cast<lua_Integer>(next(7)) - 2;
    SCOPED_TRACE("pattern '" + pattern + "' on '" + subject + "' from " + std::to_string(init));
    EXPECT_EQ(ours.call("call", {"find", subject, pattern.c_str()}, &init),
              stock.call("call", {"find", subject, pattern.c_str()}, &init));
    // The limit of 40 rounds in the script bounds the output, even if an iterator kept returning
    // matches.
    EXPECT_EQ(ours.call("rounds", {subject, pattern.c_str()}, &init),
              stock.call("rounds", {subject, pattern.c_str()}, &init));
    EXPECT_EQ(ours.call("call", {"gsub", subject, pattern.c_str(), "%0-%1"}),
              stock.call("call", {"gsub", subject, pattern.c_str(), "%0-%1"}));
  }
}
