// The folder a benchmark program writes into, and nowhere else: made fresh when the program starts,
// with HOME pointed into it, and removed with everything in it when the program ends.
#pragma once

#include <string>

namespace bench {

// The program's own folder (ending without "/"). The game's user folder (settings, saves, logs)
// falls inside it too, since HOME points there from before main.
const std::string& own_folder();

}  // namespace bench
