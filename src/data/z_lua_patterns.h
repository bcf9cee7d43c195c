// The text pattern functions of the definition sandbox (find, match, gmatch, gsub). The stock ones
// run inside C, where the instruction hook never fires, so a file could stall start-up for minutes
// with a pattern that backtracks over a long text; these count their work against the budget of the
// state that runs them and otherwise behave as the stock ones do.
#pragma once

struct lua_State;

// Replaces find, match, gmatch and gsub in the table on top of the stack.
void install_lua_patterns(lua_State* L);
