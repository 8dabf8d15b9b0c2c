#pragma once
// Editing the value of an input field as UTF-8: what typing and pasting append (whole characters, no
// control characters, up to a length in characters) and what Backspace removes (one whole character).

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvuna {

// The number of UTF-8 characters in `text` (continuation bytes are not counted).
size_t Utf8Length(std::string_view text);

// Appends the printable characters of `typed` to `value` while it holds fewer than `maxLength`
// characters. Control characters and broken UTF-8 are dropped. With `stopAtNewline` (a paste), a
// line break ends the appended text.
void AppendToField(std::string& value, std::string_view typed, size_t maxLength, bool stopAtNewline);

// Removes the last whole UTF-8 character of `value`; nothing when it is empty.
void RemoveLastCharacter(std::string& value);

}  // namespace zelvuna
