// The words that go with the build tool: why a placement is refused, what a kind does that its
// preview only shows (where a pump pours, how far its water goes) and what the coloured range
// frames of a preview mean. The texts are the language's dynamic texts under "placing.".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class A_Build_All;
class A_Build_Irrig_Pump;
enum class Placement_Refusal;

// The text of a key in the current language, with "$TURN$" and "$COUNT$" filled in; the key
// itself without a language.
std::string placing_text(const std::string& key, int32_t count = 0);

// The key of the text that says why a placement of the kind is refused; empty for no refusal.
std::string refusal_key(const A_Build_All& atom, Placement_Refusal refusal);

// The channel tiles one pump of the kind fills along the content's first channel kind; 0 when the
// content has no channel kind or its water has no end.
int32_t pump_reach(const A_Build_Irrig_Pump& pump);

// What a pump does: where it may stand, where it pours and how it is turned, and how far its water
// goes.
std::vector<std::string> pump_lines(const A_Build_Irrig_Pump& pump);
