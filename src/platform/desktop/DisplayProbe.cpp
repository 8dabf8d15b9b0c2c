#include "platform/desktop/DisplayProbe.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace zelvuna {

namespace {

constexpr int kX11BasePort = 6000;

// Connects without blocking and waits at most `timeoutMs` for the answer.
bool ConnectWithin(int family, int type, int protocol, const sockaddr* address, socklen_t length, int timeoutMs,
                   std::string& error) {
  int fd = socket(family, type, protocol);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
  bool ok = connect(fd, address, length) == 0;
  if (!ok && (errno == EINPROGRESS || errno == EAGAIN)) {
    pollfd p{fd, POLLOUT, 0};
    int ready = poll(&p, 1, timeoutMs);
    int soError = 0;
    socklen_t len = sizeof soError;
    if (ready == 0) {
      error = "no answer within " + std::to_string(timeoutMs) + " ms";
    } else if (ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0) {
      ok = soError == 0;
      if (!ok) error = std::strerror(soError);
    } else {
      error = std::strerror(errno);
    }
  } else if (!ok) {
    error = std::strerror(errno);
  }
  // The error text is made before this call, which could change errno.
  close(fd);
  return ok;
}

// This machine's server listens on /tmp/.X11-unix/X<number>, on Linux also under that name in the
// abstract namespace (a leading zero byte), which is what the X library tries first.
bool LocalServerAnswers(int number, int timeoutMs, std::string& error) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  for (bool abstract : {true, false}) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    size_t offset = abstract ? 1 : 0;
    std::memcpy(a.sun_path + offset, path.data(), path.size());
    // An abstract name counts its leading zero byte and has no end marker, while a file path
    // counts its closing zero. For X0, with 17 characters, both add 18 bytes to the offset of
    // sun_path.
    auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    if (ConnectWithin(AF_UNIX, SOCK_STREAM, 0, reinterpret_cast<const sockaddr*>(&a), length, timeoutMs, error))
      return true;
  }
  error = path + ": " + error;
  return false;
}

}  // namespace

bool TcpAnswers(const std::string& host, int port, int timeoutMs, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0) {
    error = host + ": " + gai_strerror(rc);
    return false;
  }
  bool ok = false;
  // Stops at the first address that answers. The time limit applies to each address separately and
  // not to the name lookup, so the whole call can take longer.
  for (addrinfo* a = found; a && !ok; a = a->ai_next)
    ok = ConnectWithin(a->ai_family, a->ai_socktype, a->ai_protocol, a->ai_addr, a->ai_addrlen, timeoutMs, error);
  freeaddrinfo(found);
  if (!ok) error = host + ":" + std::to_string(port) + ": " + error;
  return ok;
}

bool XServerAnswers(const std::string& display, int timeoutMs, std::string& error) {
  // [host]:number[.screen]; the host may be an IPv6 address, so the number follows the last colon.
  size_t colon = display.rfind(':');
  if (colon == std::string::npos) {
    error = "DISPLAY \"" + display + "\" names no X display";
    return false;
  }
  std::string host = display.substr(0, colon);
  // Other forms (a launchd socket path, DECnet's "host::0") are left to the X library.
  if (!host.empty() && (host.front() == '/' || host.back() == ':')) return true;
  // The lookup wants the bare address: "[::1]:0" leaves "[::1]" as the host, which becomes "::1".
  if (host.size() > 1 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  int number = 0;
  const char* first = display.data() + colon + 1;
  const char* last = display.data() + display.size();
  auto [end, ec] = std::from_chars(first, last, number);
  // Parsing stops at the first character that is no digit, so ":0.1" gives 0 and passes, while
  // ":0x" and ":" are refused. The limit of 59535 keeps the port, 6000 plus the number, within
  // 65535.
  if (ec != std::errc() || (end != last && *end != '.') || number < 0 || number > 59535) {
    error = "DISPLAY \"" + display + "\" names no X display";
    return false;
  }
  // ":1" goes to the local socket X1, while "host:1" goes to TCP port 6001.
  if (host.empty() || host == "unix") return LocalServerAnswers(number, timeoutMs, error);
  return TcpAnswers(host, kX11BasePort + number, timeoutMs, error);
}

namespace {

// How long a display on another host may take to answer before the game gives up on it.
constexpr int kDisplayTimeoutMs = 2000;

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

bool DisplayAvailable() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

bool DisplayAnswers(std::string& error) {
  if (Set("SDL_VIDEODRIVER") || Set("WAYLAND_DISPLAY") || !Set("DISPLAY")) return true;
  if (XServerAnswers(std::getenv("DISPLAY"), kDisplayTimeoutMs, error)) return true;
  error = "no X server: " + error;
  return false;
}

const char* DisplayServerDrivers() {
  if (Set("SDL_VIDEODRIVER")) return nullptr;
  return Set("WAYLAND_DISPLAY") ? "wayland,x11" : "x11";
}

}  // namespace zelvuna
