#pragma once
// Whether the X server that a DISPLAY value names answers, found out within a bounded time and
// before SDL tries: connecting to a host that drops the packets would otherwise hang the start for
// minutes, and the X library leaks what it had set up when no server is there.

#include <string>

namespace zelvuna {

// True when the server that `display` names (this machine's, ":0", or another host's, "host:0")
// accepts a connection within `timeoutMs`; false (with the reason in `error`) otherwise.
bool XServerAnswers(const std::string& display, int timeoutMs, std::string& error);

// Whether a TCP connection to host:port can be made within `timeoutMs`.
bool TcpAnswers(const std::string& host, int port, int timeoutMs, std::string& error);

// True when a display is named in the environment (DISPLAY or WAYLAND_DISPLAY).
bool DisplayAvailable();
// False (with the reason in `error`) when the X server DISPLAY names does not answer in time.
bool DisplayAnswers(std::string& error);
// The SDL video drivers to ask for: only the display servers, since without one SDL would settle for
// drawing off screen, a window nobody sees. Null when the user chose SDL_VIDEODRIVER.
const char* DisplayServerDrivers();

}  // namespace zelvuna
