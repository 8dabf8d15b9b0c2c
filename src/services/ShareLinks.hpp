#pragma once
// The links the desktop share provider opens: an e-mail draft and the messaging app's web link.
// Every text in them is percent-encoded, so nothing in a shared text can change what a link does.

#include <string>
#include <string_view>

namespace zelvuna {

// The messaging app the share requests name as their target.
inline constexpr const char* kMessagingApp = "com.whatsapp";

// Every byte but the unreserved ones (letters, digits, "-._~") as %XX.
std::string PercentEncode(std::string_view text);
// "mailto:?subject=...&body=...", the body's line breaks as CR LF (as mail wants them).
std::string MailLink(std::string_view subject, std::string_view body);
// "https://wa.me/?text=..."
std::string MessagingLink(std::string_view text);

}  // namespace zelvuna
