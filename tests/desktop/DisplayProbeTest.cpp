#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/desktop/DisplayProbe.hpp"

namespace zelvuna {
namespace {

// A TCP port on this machine that listens (and never accepts), closed again at the end.
struct Listener {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  Listener() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) == 0 && listen(fd, 4) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
  }
  ~Listener() { close(fd); }
};

TEST(DisplayProbe, ADisplayAnswersOnlyWhenItsServerListens) {
  Listener open;
  ASSERT_GT(open.port, 0);
  std::string error;
  EXPECT_TRUE(TcpAnswers("127.0.0.1", open.port, 1000, error)) << error;
  int closedPort = open.port;
  {
    Listener other;  // a port that was free a moment ago, closed again
    closedPort = other.port;
  }
  EXPECT_FALSE(TcpAnswers("127.0.0.1", closedPort, 1000, error));
  EXPECT_NE(error.find("refused"), std::string::npos) << error;

  // Display numbers map to X's ports and sockets; no server listens on display 59000 here.
  for (const char* display : {":59000", "unix:59000.0", "localhost:59000", "nonsense", ":x"}) {
    error.clear();
    EXPECT_FALSE(XServerAnswers(display, 1000, error)) << display;
    EXPECT_FALSE(error.empty()) << display;
  }
}

}  // namespace
}  // namespace zelvuna
