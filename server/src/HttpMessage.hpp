#pragma once
// HTTP/1.x on the wire: the request head (request line and headers) read into httplib's plain Request
// as its own server would fill it, and an answer written out with its status line and length. No
// sockets here: the event loop hands in bytes and takes bytes back.

#include <httplib.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvuna::server {

struct HeadLimits {
  size_t maxHeadBytes = 16 * 1024;  // request line and headers together
  size_t maxTargetBytes = 8 * 1024;
  size_t maxHeaders = 100;
};

// What the head of a request says about the rest of it.
struct RequestHead {
  int error = 0;  // an HTTP status to answer with (and close) when the head is unusable, else 0
  std::string reason;
  size_t contentLength = 0;
  bool keepAlive = true;  // by the version and the Connection header
  bool expectsContinue = false;
};

class HttpMessage {
 public:
  // Where the head ends (just past its blank line) within `buffer`, or npos while it is incomplete.
  static size_t HeadEnd(std::string_view buffer);
  // Fills method, target, path, params, version and headers of `req` from `head` (the bytes up to
  // HeadEnd). A body of Transfer-Encoding is refused: every client of ours sends a length.
  static RequestHead ParseHead(std::string_view head, const HeadLimits& limits, httplib::Request& req);
  // The whole answer: status line, `res`'s headers, Content-Length and Connection, and the body
  // (none for HEAD and for statuses that have none).
  static std::string Serialise(const httplib::Request& req, const httplib::Response& res, bool keepAlive);
  // A short plain answer made here, not by a handler (400, 408, 413, 431, 503...).
  static std::string Refusal(int status, std::string_view text);
  static const char* Reason(int status);
};

}  // namespace zelvuna::server
