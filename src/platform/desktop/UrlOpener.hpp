#pragma once
// Opens a web address in the desktop's browser through `xdg-open`, started with an argument vector
// (no shell ever sees the address). Only addresses that IsOpenableWebAddress accepts are opened.

#include <string>

namespace zelvuna {

// False, with the reason in `error`, when the address is refused or the launcher cannot start.
bool OpenInBrowser(const std::string& url, std::string& error);

}  // namespace zelvuna
