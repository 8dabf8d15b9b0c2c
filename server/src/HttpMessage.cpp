/*
 * Turns the bytes of a request head into a filled httplib Request and a RequestHead verdict, and a
 * response back into bytes. ParseHead takes the request line, then the headers, then the framing
 * fields, and the first failure ends the parse with a non-zero `error`. Callers find the head's
 * end with HeadEnd first and pass just those bytes. Handler answers and refusals both leave
 * through Serialise, so their framing is decided in one place. Nothing is remembered between
 * calls.
 */
#include "HttpMessage.hpp"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

namespace zelvuna::server {

namespace {

bool TokenChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// The empty check is needed because all_of is true for an empty range.
bool IsToken(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), TokenChar); }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char above 127 may be.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// True when the comma-separated header value lists `word` (any case).
bool Lists(std::string_view value, std::string_view word) {
  while (!value.empty()) {
    const size_t comma = value.find(',');
    // With no comma left, substr(0, npos) is the whole rest, so the last word is compared before
    // the loop ends.
    if (EqualsNoCase(Trimmed(value.substr(0, comma)), word)) return true;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return false;
}

// Builds a fresh head, so assigning it over a partly filled one also discards a length read
// earlier.
RequestHead Bad(int status, std::string reason) {
  RequestHead head;
  head.error = status;
  head.reason = std::move(reason);
  head.keepAlive = false;
  return head;
}

// "GET /path?query HTTP/1.1" into method, target, path, params and version.
bool ParseRequestLine(std::string_view line, const HeadLimits& limits, httplib::Request& req, RequestHead& out) {
  // The outer two spaces bound the target: in "GET /a HTTP/1.1" they are at 3 and 6, leaving two
  // characters from 4. No space at all, or a single one, makes both searches agree.
  const size_t first = line.find(' ');
  const size_t last = line.rfind(' ');
  if (first == std::string_view::npos || first == last) {
    out = Bad(400, "Malformed request line");
    return false;
  }
  const std::string_view method = line.substr(0, first);
  const std::string_view target = line.substr(first + 1, last - first - 1);
  const std::string_view version = line.substr(last + 1);
  // Surplus spaces end up in the target: "GET /a b HTTP/1.1" gives "/a b", which is refused here.
  if (!IsToken(method) || target.empty() || target.find(' ') != std::string_view::npos) {
    out = Bad(400, "Malformed request line");
    return false;
  }
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    out = Bad(505, "HTTP version not supported");
    return false;
  }
  if (target.size() > limits.maxTargetBytes) {
    out = Bad(414, "URI too long");
    return false;
  }
  if (target.front() != '/') {
    out = Bad(400, "The target must be a path");
    return false;
  }
  req.method = std::string(method);
  req.version = std::string(version);
  req.target = std::string(target);
  // The split comes before decoding, so an escaped question mark stays in the path: "/a%3Fb?x=1"
  // gives path "/a?b" and x=1. A plus sign in the path is kept as it is.
  const size_t question = target.find('?');
  req.path = httplib::detail::decode_url(std::string(target.substr(0, question)), false);
  if (question != std::string_view::npos) {
    httplib::detail::parse_query_text(std::string(target.substr(question + 1)), req.params);
  }
  // Only the version's default; ReadFraming may override it from the Connection header.
  out.keepAlive = version == "HTTP/1.1";
  return true;
}

bool ParseHeader(std::string_view line, httplib::Request& req) {
  const size_t colon = line.find(':');
  // The token rule also refuses a space before the colon and a continuation line that starts with
  // a blank.
  if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return false;
  const std::string_view value = Trimmed(line.substr(colon + 1));
  // Lines are cut at CRLF pairs, so a lone CR or LF can still be inside. The explicit length 3
  // keeps the NUL in the set.
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
  // Repeated names are kept as separate entries, which lets ReadFraming compare every
  // Content-Length.
  req.headers.emplace(std::string(line.substr(0, colon)), std::string(value));
  return true;
}

// Content-Length, Transfer-Encoding, Connection and Expect.
void ReadFraming(const httplib::Request& req, RequestHead& out) {
  if (req.has_header("Transfer-Encoding")) {
    out = Bad(501, "Transfer-Encoding is not supported; send Content-Length");
    return;
  }
  const size_t lengths = req.get_header_value_count("Content-Length");
  for (size_t i = 0; i < lengths; ++i) {
    const std::string text = req.get_header_value("Content-Length", i);
    size_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits that fit a size_t, so "-1", "5x" and "5, 5" all fail. Repeated
    // headers pass only when their numbers agree; with no header the length stays 0.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() ||
        (i > 0 && value != out.contentLength)) {
      out = Bad(400, "Bad Content-Length");
      return;
    }
    out.contentLength = value;
  }
  const std::string connection = req.get_header_value("Connection");
  if (Lists(connection, "close")) out.keepAlive = false;
  if (Lists(connection, "keep-alive")) out.keepAlive = true;
  out.expectsContinue = EqualsNoCase(req.get_header_value("Expect"), "100-continue");
}

}  // namespace

size_t HttpMessage::HeadEnd(std::string_view buffer) {
  const size_t end = buffer.find("\r\n\r\n");
  // npos is returned untouched, since adding 4 would wrap it to 3.
  return end == std::string_view::npos ? end : end + 4;
}

RequestHead HttpMessage::ParseHead(std::string_view head, const HeadLimits& limits, httplib::Request& req) {
  // The event loop checks the size only while a head is incomplete, so one that arrives complete
  // but too large is caught here.
  if (head.size() > limits.maxHeadBytes) return Bad(431, "Request headers too large");
  RequestHead out;
  // Relies on `head` holding at least one CRLF, as anything HeadEnd delimits does.
  size_t lineEnd = head.find("\r\n");
  if (!ParseRequestLine(head.substr(0, lineEnd), limits, req, out)) return out;
  size_t count = 0;
  for (size_t start = lineEnd + 2; start < head.size(); start = lineEnd + 2) {
    lineEnd = head.find("\r\n", start);
    if (lineEnd == start || lineEnd == std::string_view::npos) break;  // the blank line
    // Counts before comparing: with a limit of 100, the 101st header is refused.
    if (++count > limits.maxHeaders) return Bad(431, "Too many headers");
    if (!ParseHeader(head.substr(start, lineEnd - start), req)) return Bad(400, "Malformed header");
  }
  // Needs all headers in `req`; on failure it replaces `out` with the error, so one return serves
  // both outcomes.
  ReadFraming(req, out);
  return out;
}

const char* HttpMessage::Reason(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      // Unlisted statuses borrow a phrase from their range: 206 gives "OK", 422 "Bad Request", 502
      // "Internal Server Error".
      return status < 400 ? "OK" : status < 500 ? "Bad Request" : "Internal Server Error";
  }
}

std::string HttpMessage::Serialise(const httplib::Request& req, const httplib::Response& res, bool keepAlive) {
  // Keeps the status line at three digits; a value such as -1 goes out as 500.
  const int status = res.status < 100 || res.status > 999 ? 500 : res.status;
  const bool noBody = req.method == "HEAD" || status == 204 || status == 304;
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  for (const auto& [name, value] : res.headers) {
    // These three are written below from the actual body and `keepAlive`; passing a handler's own
    // through could duplicate or contradict them.
    if (EqualsNoCase(name, "Content-Length") || EqualsNoCase(name, "Connection") ||
        EqualsNoCase(name, "Transfer-Encoding")) {
      continue;
    }
    out += name + ": " + value + "\r\n";
  }
  // HEAD still announces the body's size: "hello" gives Content-Length: 5 with no bytes after the
  // blank line.
  if (status != 204 && status != 304) out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
  out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (!noBody) out += res.body;
  return out;
}

std::string HttpMessage::Refusal(int status, std::string_view text) {
  // The blank request's method is not HEAD, so the JSON body is written even when the refused
  // request was one.
  httplib::Request req;
  httplib::Response res;
  res.status = status;
  res.set_content(nlohmann::json{{"error", std::string(text)}}.dump(), "application/json");
  return Serialise(req, res, false);
}

}  // namespace zelvuna::server
