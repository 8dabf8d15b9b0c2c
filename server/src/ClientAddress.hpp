#pragma once
// Which address a request comes from. It is the socket's peer, unless that peer is a trusted proxy:
// then it is the right-most X-Forwarded-For entry that is not itself a trusted proxy (the entries to
// its left are whatever the client chose to send).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvuna::server {

class ClientAddress {
 public:
  // `trusted` holds exact addresses ("10.0.0.7", "fd00::1") and CIDR ranges ("10.0.0.0/8"); false,
  // with the bad entry in `error`, when one does not parse.
  bool Trust(const std::vector<std::string>& trusted, std::string& error);
  // `forwardedFor` is every X-Forwarded-For header of the request, joined by commas.
  std::string Of(std::string_view peer, std::string_view forwardedFor) const;
  // An address in its canonical text (IPv4-mapped IPv6 as IPv4), or nullopt when it is none.
  static std::optional<std::string> Canonical(std::string_view text);
  // True when `address` is one of the trusted proxies.
  bool IsTrusted(std::string_view address) const;

 private:
  struct Range {
    std::array<uint8_t, 16> bytes{};  // IPv4 as IPv4-mapped IPv6
    int prefixBits = 128;
  };
  static std::optional<Range> ParseRange(std::string_view text);

  std::vector<Range> trusted_;
};

}  // namespace zelvuna::server
