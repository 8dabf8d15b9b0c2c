#pragma once
// Opens a web address in the desktop's browser through `xdg-open`, started with an argument vector
// (no shell ever sees the address). Only addresses that IsOpenableWebAddress accepts are opened.

#include <string>

#include "platform/engine/WebAddress.hpp"

namespace zelvuna {

// False, with the reason in `error`, when the address is refused or the launcher cannot start.
bool OpenInBrowser(const std::string& url, std::string& error);

// A link the game opens: a web address (as OpenInBrowser) or a draft e-mail link, handed to
// `xdg-open` the same way. False, with the reason in `error`, when it is refused or cannot start.
bool OpenLink(const std::string& link, std::string& error);

}  // namespace zelvuna
