/*
 * Finds a request's client by comparing addresses as 16-byte values. Trust turns the configured
 * entries into ranges and has to run before Of, since with no ranges the answer is the peer
 * itself. Of tests the peer, then walks the forwarded list from its right end and stops at the
 * first address outside the ranges. IPv4 is held in its IPv4-mapped IPv6 form, so one prefix
 * comparison serves both families.
 */
#include "ClientAddress.hpp"

#include <arpa/inet.h>

#include <charconv>

namespace zelvuna::server {

namespace {

// Ten zero bytes and two of 0xff, after which the four IPv4 bytes follow from index 12.
constexpr std::array<uint8_t, 12> kMappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
constexpr size_t kMaxAddressText = 64;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The 16 bytes of an IPv6 address, IPv4 written as IPv4-mapped.
std::optional<std::array<uint8_t, 16>> Bytes(std::string_view text) {
  if (text.empty() || text.size() > kMaxAddressText) {
    return std::nullopt;
  }
  // inet_pton needs a terminated string, which a string_view does not promise. The length check
  // above bounds this copy.
  const std::string terminated(text);
  std::array<uint8_t, 16> bytes{};
  in_addr v4{};
  if (inet_pton(AF_INET, terminated.c_str(), &v4) == 1) {
    std::copy(kMappedPrefix.begin(), kMappedPrefix.end(), bytes.begin());
    const auto* raw = reinterpret_cast<const uint8_t*>(&v4.s_addr);
    std::copy(raw, raw + 4, bytes.begin() + 12);
    return bytes;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, terminated.c_str(), &v6) == 1) {
    std::copy(v6.s6_addr, v6.s6_addr + 16, bytes.begin());
    return bytes;
  }
  return std::nullopt;
}

bool IsMapped(const std::array<uint8_t, 16>& bytes) {
  return std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), bytes.begin());
}

// Compares whole bytes first and then the top bits of one last byte: 108 bits are 13 full bytes
// and a mask of 0xf0. With 0 bits everything matches; more than 128 would run past the arrays.
bool SamePrefix(const std::array<uint8_t, 16>& a, const std::array<uint8_t, 16>& b, int bits) {
  for (size_t i = 0; bits > 0; ++i, bits -= 8) {
    const int mask = bits >= 8 ? 0xff : (0xff << (8 - bits)) & 0xff;
    if ((a[i] & mask) != (b[i] & mask)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> ClientAddress::Canonical(std::string_view text) {
  const auto bytes = Bytes(Trimmed(text));
  if (!bytes) {
    return std::nullopt;
  }
  std::array<char, INET6_ADDRSTRLEN> out{};
  if (IsMapped(*bytes)) {
    in_addr v4{};
    std::copy(bytes->begin() + 12, bytes->end(), reinterpret_cast<uint8_t*>(&v4.s_addr));
    inet_ntop(AF_INET, &v4, out.data(), out.size());
  } else {
    in6_addr v6{};
    std::copy(bytes->begin(), bytes->end(), v6.s6_addr);
    inet_ntop(AF_INET6, &v6, out.data(), out.size());
  }
  return std::string(out.data());
}

std::optional<ClientAddress::Range> ClientAddress::ParseRange(std::string_view text) {
  text = Trimmed(text);
  const size_t slash = text.find('/');
  const auto bytes = Bytes(text.substr(0, slash));
  if (!bytes) {
    return std::nullopt;
  }
  Range range{*bytes, 128};
  if (slash == std::string_view::npos) {
    return range;
  }
  const std::string_view bitsText = text.substr(slash + 1);
  int bits = -1;
  const auto [ptr, ec] = std::from_chars(bitsText.data(), bitsText.data() + bitsText.size(), bits);
  // An IPv4 range counts its bits within the last 32 of the mapped address.
  const int offset = IsMapped(*bytes) ? 96 : 0;
  if (bitsText.empty() || ec != std::errc() || ptr != bitsText.data() + bitsText.size() || bits < 0 ||
      bits + offset > 128) {
    return std::nullopt;
  }
  range.prefixBits = bits + offset;
  return range;
}

bool ClientAddress::Trust(const std::vector<std::string>& trusted, std::string& error) {
  // All or nothing: the old list goes first, and a bad entry also drops the ranges read before it.
  trusted_.clear();
  for (const std::string& entry : trusted) {
    const auto range = ParseRange(entry);
    if (!range) {
      error = "not an address or a CIDR range: " + entry;
      trusted_.clear();
      return false;
    }
    trusted_.push_back(*range);
  }
  return true;
}

bool ClientAddress::IsTrusted(std::string_view address) const {
  const auto bytes = Bytes(Trimmed(address));
  if (!bytes) {
    return false;
  }
  for (const Range& range : trusted_) {
    if (SamePrefix(*bytes, range.bytes, range.prefixBits)) {
      return true;
    }
  }
  return false;
}

std::string ClientAddress::Of(std::string_view peer, std::string_view forwardedFor) const {
  // A peer that does not parse is reported as its own text, cut to 64 characters; it is never
  // trusted, so the forwarded list is ignored.
  const std::string peerText = Canonical(peer).value_or(std::string(peer.substr(0, kMaxAddressText)));
  if (!IsTrusted(peer)) {
    return peerText;
  }
  // Right to left: each trusted proxy appended the address it was handed the request by.
  std::string_view rest = forwardedFor;
  std::optional<std::string> leftmost;
  while (!rest.empty()) {
    const size_t comma = rest.rfind(',');
    const std::string_view entry = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
    // Empty entries, as between two commas, are skipped; otherwise they would end the walk as text
    // that is no address.
    if (Trimmed(entry).empty()) {
      continue;
    }
    const auto address = Canonical(entry);
    if (!address) {
      // Not an address: nothing further left can be believed, and this is no client.
      return leftmost.value_or(peerText);
    }
    if (!IsTrusted(*address)) {
      return *address;
    }
    leftmost = address;
  }
  // Every hop was a trusted proxy: the request started at the first of them.
  return leftmost.value_or(peerText);
}

}  // namespace zelvuna::server
