// The user's folders: everything the game writes for the player lives under
// "KorrowinGames/Velmoria/" in the documents folder that the windowing library reports.
#pragma once

#include <initializer_list>
#include <string>

// The documents folder ending with "/"; empty (with a log line) when there is none, including
// before the windowing library is initialised.
std::string documents_folder_path();
// The documents folder plus components, rendered with "/" and a trailing "/"; empty when the
// documents folder is missing, after `error_line` is logged.
std::string user_folder(std::initializer_list<const char*> components, const char* error_line);
// The configuration folder (the game's own folder in the documents folder), ending with "/".
std::string config_folder_path();
