#pragma once
// Hands a plain-text mail to an SMTP relay through libcurl. The only part of the server that speaks
// SMTP.

#include <string>
#include <string_view>

namespace zelvuna::server {

struct MailMessage {
  std::string to;
  std::string subject;  // UTF-8; encoded for the header here
  std::string body;     // UTF-8 plain text, lines separated by "\n"
};

class SmtpRelay {
 public:
  // `url` is "smtp://host:port" or "smtps://host:port"; `from` the sender's address.
  SmtpRelay(std::string url, std::string from);
  // True when the relay accepted the mail; otherwise false, with a reason that never holds the URL
  // or the mail in `error`.
  bool Send(const MailMessage& mail, std::string& error) const;
  // The mail as it goes on the wire: headers and body, lines ending in CRLF.
  std::string Wire(const MailMessage& mail, long long unixTime) const;
  // True for the relay URLs this accepts.
  static bool ValidUrl(std::string_view url);

 private:
  std::string url_;
  std::string from_;
};

}  // namespace zelvuna::server
