#pragma once
// Which web addresses the game may hand to the device's browser.

#include <string_view>

namespace zelvuna {

// True for an absolute http or https address with a host, made of valid UTF-8 without whitespace,
// control or invisible formatting characters. Anything else (other schemes, relative or local paths,
// an address with a space that a launcher could split) is never opened.
bool IsOpenableWebAddress(std::string_view url);

// True for a draft e-mail link ("mailto:" followed only by letters, digits, "-._~", percent-escapes
// and the "?", "=", "&", "@" of its parts): nothing in it can be read as anything but the draft.
bool IsOpenableMailLink(std::string_view link);

}  // namespace zelvuna
