#include "platform/desktop/UrlOpener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string_view>
#include <thread>

#include "platform/engine/WebAddress.hpp"

extern char** environ;

namespace zelvuna {

namespace {

bool Launch(const std::string& url, std::string& error) {
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself, so strerror takes rc and not errno.
  if (rc != 0) {
    error = std::string("xdg-open could not start: ") + std::strerror(rc);
    return false;
  }
  // The launcher hands the address on and exits; reap it off the main thread so no zombie is left.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

bool OpenInBrowser(const std::string& url, std::string& error) {
  if (!IsOpenableWebAddress(url)) {
    error = "not an http or https address";
    return false;
  }
  return Launch(url, error);
}

bool OpenLink(const std::string& link, std::string& error) {
  if (IsOpenableMailLink(link)) return Launch(link, error);
  return OpenInBrowser(link, error);
}

}  // namespace zelvuna
