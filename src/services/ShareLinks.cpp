/*
 * Builds share links by appending percent-encoded text to fixed prefixes; a mail body first goes
 * through the line-break step, and no state is kept between calls.
 */
#include "services/ShareLinks.hpp"

namespace zelvuna {

namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Lone LFs become CR LF; CR LF pairs stay as they are.
std::string MailLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Where char is signed, bytes above 0x7F would be negative and index kHex out of range.
    auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string MailLink(std::string_view subject, std::string_view body) {
  // Line breaks are converted before encoding, while still raw bytes: a lone LF ends up as %0D%0A.
  return "mailto:?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(MailLineBreaks(body));
}

std::string MessagingLink(std::string_view text) { return "https://wa.me/?text=" + PercentEncode(text); }

}  // namespace zelvuna
