// Hands a web address, or a file or folder of the player's own, to the desktop's opener (xdg-open),
// as the link buttons of the menus need. Only web addresses and absolute paths of existing files
// and folders are handed over: the opener would as readily run a handler for any other scheme.
#pragma once

#include <sys/types.h>

#include <string>

// Whether the address is one the opener may be given: it begins with "http://" or "https://" and
// holds no control characters.
bool is_web_address(const std::string& address);

// Starts xdg-open with the address as its single argument (no shell in between) and returns its
// process id, or -1 after a log line when the address is refused or the opener cannot start.
// The caller reaps the child.
pid_t start_link_opener(const std::string& address);

// The same, with the child reaped in the background; a failure is logged and the game goes on.
void open_link_address(const std::string& address);

// Whether the path may be given to the opener as a place on this machine: absolute, without
// control characters, and naming an existing folder or regular file.
bool is_local_place(const std::string& path);

// Starts xdg-open with the path as its single argument and returns its process id, or -1 after a
// log line when the path is refused or the opener cannot start. The caller reaps the child.
pid_t start_place_opener(const std::string& path);

// The same, with the child reaped in the background.
void open_local_place(const std::string& path);
