// The texts the map shows, read from the player's language.
#include "game/map_start.h"

#include "catalogues/a_locale.h"
#include "sets/game_data.h"

// The member pointer picks the text from the loaded locale; key serves the fallback alone, so "ok"
// would give "@ok".
std::string interface_text(std::string A_Locale::*text, const char* key) {
  const A_Locale* locale = Game_Data::instance_ ? Game_Data::instance_->locale_ : nullptr;
  return locale ? locale->*text : std::string("@") + key;
}

// Unlike interface_text, the fallback adds no "@".
std::string dynamic_interface_text(const std::string& key) {
  const A_Locale* locale = Game_Data::instance_ ? Game_Data::instance_->locale_ : nullptr;
  return locale ? locale->dynamic_text(key) : key;
}
