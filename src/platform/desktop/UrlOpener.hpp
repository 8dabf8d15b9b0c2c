#pragma once
// Opens a web address in the desktop's browser through `xdg-open`, started with an argument vector
// (no shell ever sees the address). Only addresses that IsOpenableWebAddress accepts are opened.

#include <string>

namespace zelvuna {

// False, with the reason in `error`, when the address is refused or the launcher cannot start.
bool OpenInBrowser(const std::string& url, std::string& error);

// True for a draft e-mail link ("mailto:" followed only by letters, digits, "-._~", percent-escapes
// and the "?", "=", "&", "@" of its parts): nothing in it can be read as anything but the draft.
bool IsOpenableMailLink(const std::string& link);

// A link the game opens: a web address (as OpenInBrowser) or a draft e-mail link, handed to
// `xdg-open` the same way. False, with the reason in `error`, when it is refused or cannot start.
bool OpenLink(const std::string& link, std::string& error);

}  // namespace zelvuna
