// The server's reader of request heads on arbitrary bytes: it never fails, a head it accepts has a
// path target, a known version and a length, and any request it fills can be answered.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "HttpMessage.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zelvuna::server;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t end = HttpMessage::HeadEnd(bytes);
  if (end != std::string_view::npos && (end > size || bytes.substr(end - 4, 4) != "\r\n\r\n")) __builtin_trap();
  httplib::Request req;
  const RequestHead head = HttpMessage::ParseHead(bytes.substr(0, end == std::string_view::npos ? size : end),
                                                  HeadLimits{}, req);
  if (head.error == 0) {
    if (req.target.empty() || req.target.front() != '/') __builtin_trap();
    if (req.version != "HTTP/1.1" && req.version != "HTTP/1.0") __builtin_trap();
    if (req.method.empty()) __builtin_trap();
  } else if (head.error < 400 || head.error > 599 || head.keepAlive) {
    __builtin_trap();
  }
  httplib::Response res;
  res.status = 200;
  res.set_content(std::string(bytes.substr(0, 64)), "text/plain");
  if (HttpMessage::Serialise(req, res, head.keepAlive).rfind("HTTP/1.1 200 OK\r\n", 0) != 0) __builtin_trap();
  return 0;
}
