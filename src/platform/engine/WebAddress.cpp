/*
 * Decides from the bytes alone whether a string may be opened as a web address or as a mail draft.
 * The web check goes in a fixed order: the scheme, then the whole string decoded code point by
 * code point, then the host and port cut out between the scheme and the first delimiter. The mail
 * check shares none of those helpers and goes by a short list of ASCII characters.
 */
#include "platform/engine/WebAddress.hpp"

#include <cstdint>
#include <cstring>
#include <optional>

namespace zelvuna {

namespace {

// Folds only `s`, and only its ASCII letters, so `prefix` must already be lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The code point at `i` (moving `i` past it); nothing for a malformed or overlong sequence.
std::optional<uint32_t> NextCodePoint(std::string_view s, size_t& i) {
  auto b = static_cast<uint8_t>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
  if (extra < 0) return std::nullopt;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 following bytes. E2
  // 80 A6 starts as 0x2, grows to 0x80 and ends as 0x2026.
  uint32_t cp = b & (0x3Fu >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return std::nullopt;
    auto c = static_cast<uint8_t>(s[i++]);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (c & 0x3Fu);
  }
  // Least value for each count of following bytes: E0 80 AF decodes to 0x2F, below 0x800, so this
  // longer spelling of "/" is refused.
  constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

// Spaces, controls and the invisible characters that turn or hide text.
bool Unprintable(uint32_t cp) {
  return cp <= 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD || cp == 0x1680 || cp == 0x180E ||
         (cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) ||
         cp == 0x3000 || cp == 0xFEFF;
}

// Bytes of multi-byte characters pass here, because the caller has already checked the decoded
// text.
bool HostLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '%' || static_cast<uint8_t>(c) >= 0x80;
}

bool Digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The host and port part: a name or an [IPv6] literal, then an optional port.
bool GoodAuthority(std::string_view authority) {
  // Cuts at the last "@", so the first colon in "user:pw@host:80" is not taken for the start of
  // the port.
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    for (char c : authority.substr(1, close - 1))
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'))
        return false;
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return false;
    port = rest.empty() ? rest : rest.substr(1);
  } else {
    size_t colon = authority.find(':');
    std::string_view host = authority.substr(0, colon);
    if (host.empty()) return false;
    for (char c : host)
      if (!HostLetter(c)) return false;
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  return port.size() <= 5 && Digits(port);
}

}  // namespace

bool IsOpenableWebAddress(std::string_view url) {
  size_t start = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
  if (start == 0) return false;
  for (size_t i = 0; i < url.size();) {
    std::optional<uint32_t> cp = NextCodePoint(url, i);
    if (!cp || Unprintable(*cp)) return false;
  }
  std::string_view rest = url.substr(start);
  return GoodAuthority(rest.substr(0, rest.find_first_of("/?#\\")));
}

namespace {

bool MailLinkCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::strchr("-._~%?=&@", c) != nullptr;
}

bool HexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

bool IsOpenableMailLink(std::string_view link) {
  constexpr std::string_view kScheme = "mailto:";
  if (!link.starts_with(kScheme)) return false;
  for (size_t i = kScheme.size(); i < link.size(); ++i) {
    char c = link[i];
    // strchr also matches the null that ends its list, so a null byte has to be refused first.
    if (c == '\0' || !MailLinkCharacter(c)) return false;
    if (c == '%' && (i + 2 >= link.size() || !HexDigit(link[i + 1]) || !HexDigit(link[i + 2]))) return false;
  }
  return true;
}

}  // namespace zelvuna
