/*
 * Turns a MailMessage into wire text and sends it through libcurl in one blocking call. Send
 * checks both addresses, lets Wire build the headers and body, and has libcurl pull the result
 * piece by piece through ReadUpload. A relay object keeps just its URL and sender, and each Send
 * uses a fresh curl handle.
 */
#include "SmtpRelay.hpp"

#include <curl/curl.h>
#include <sodium.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>

namespace zelvuna::server {

namespace {

constexpr long kConnectTimeoutSeconds = 5;
constexpr long kTimeoutSeconds = 20;

struct Upload {
  std::string_view data;
  size_t sent = 0;
};

// libcurl calls this until it has the whole mail; `sent` remembers the position between calls.
// With 100 bytes left and room for 64 it returns 64, then 36, then 0, which marks the end.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const size_t room = size * count;
  const size_t n = std::min(room, upload->data.size() - upload->sent);
  std::copy_n(upload->data.data() + upload->sent, n, buffer);
  upload->sent += n;
  return n;
}

// A header value outside ASCII as an RFC 2047 encoded word.
std::string EncodedWord(std::string_view text) {
  // Control characters fail this test as well, so a line break in a subject ends up inside the
  // base64 and cannot start another header.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7f;
  });
  if (ascii) {
    return std::string(text);
  }
  std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.find('\0'));
  return "=?UTF-8?B?" + out + "?=";
}

// Only printable ASCII without spaces or angle brackets goes into an address header.
bool PlainAddress(std::string_view address) {
  // A comma would separate two recipients in a header, so it is refused along with the brackets.
  return !address.empty() && std::all_of(address.begin(), address.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f && c != '<' && c != '>' && c != ',';
  });
}

std::string Rfc5322Date(long long unixTime) {
  const auto t = static_cast<std::time_t>(unixTime);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

// curl_global_init must run before the first handle is made and should not run in two threads at
// once; call_once covers both.
void InitialiseCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

SmtpRelay::SmtpRelay(std::string url, std::string from) : url_(std::move(url)), from_(std::move(from)) {}

bool SmtpRelay::ValidUrl(std::string_view url) {
  const bool scheme = url.rfind("smtp://", 0) == 0 || url.rfind("smtps://", 0) == 0;
  return scheme && url.size() > 8 && url.size() < 512 &&
         std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

std::string SmtpRelay::Wire(const MailMessage& mail, long long unixTime) const {
  std::string wire = "Date: " + Rfc5322Date(unixTime) + "\r\nFrom: <" + from_ + ">\r\nTo: <" + mail.to +
                     ">\r\nSubject: " + EncodedWord(mail.subject) +
                     "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                     "Content-Transfer-Encoding: 8bit\r\n\r\n";
  // Dropping CR and writing CRLF for LF gives the same line ending whether the body used "\n" or
  // "\r\n".
  for (const char c : mail.body) {
    if (c == '\n') {
      wire += "\r\n";
    } else if (c != '\r') {
      wire += c;
    }
  }
  return wire + "\r\n";
}

bool SmtpRelay::Send(const MailMessage& mail, std::string& error) const {
  // Has to come before Wire, which copies both addresses into the headers unchecked.
  if (!PlainAddress(mail.to) || !PlainAddress(from_)) {
    error = "an address cannot be written into the mail";
    return false;
  }
  InitialiseCurl();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    error = "the mail library could not start";
    return false;
  }
  const std::string wire = Wire(mail, static_cast<long long>(std::time(nullptr)));
  // Views `wire` without copying it, so `wire` must stay alive and unchanged until the transfer
  // ends.
  Upload upload{wire};
  const std::string from = "<" + from_ + ">";
  const std::string to = "<" + mail.to + ">";
  // libcurl does not copy this list, so it is freed after the transfer and before the result is
  // examined, which covers success and failure alike.
  curl_slist* recipients = curl_slist_append(nullptr, to.c_str());
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url_.c_str());
  // Holds libcurl to the mail protocols, whatever scheme the URL carries.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(h, CURLOPT_READDATA, &upload);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(wire.size()));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  // Bounds the whole transfer, connecting included, so a stalled relay holds the calling thread
  // for about 20 seconds at most.
  curl_easy_setopt(h, CURLOPT_TIMEOUT, kTimeoutSeconds);
  // Keeps libcurl from using signals for its timeouts, which does not suit a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  const CURLcode result = curl_easy_perform(h);
  curl_slist_free_all(recipients);
  if (result != CURLE_OK) {
    error = curl_easy_strerror(result);
    return false;
  }
  return true;
}

}  // namespace zelvuna::server
