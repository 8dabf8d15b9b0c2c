/*
 * Creates private folders, replaces files through a synced temporary file, and reads files up to a
 * size limit. Failures come back as a false or empty result with a message built from errno.
 */
#include "platform/desktop/PrivateFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zelvuna {

namespace {

// Call it right after the failure, before another system call can change errno.
std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part of the bytes, so the loop goes on from where it stopped.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool MakePrivateDirectory(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no folder given";
    return false;
  }
  // Each missing level in turn, from the top.
  for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    std::string level = at == std::string::npos ? path : path.substr(0, at);
    // For "/a/b" this makes "/a", then "/a/b". An existing level is accepted whatever it is; the
    // stat below checks that the result is a folder.
    if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
      error = Reason("cannot make", level);
      return false;
    }
    if (at == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = path + " is not a folder";
    return false;
  }
  return true;
}

bool WritePrivateFile(const std::string& path, const std::string& bytes, std::string& error) {
  std::string temp = path + ".XXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a writable, terminated array.
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());  // made 0600
  if (fd < 0) {
    error = Reason("cannot create", temp);
    return false;
  }
  // Synced before the rename, so that the new name does not come to stand for data not yet on
  // disk.
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (!ok) error = Reason("cannot write", name.data());
  // A close can still report a failed write; an earlier error keeps its own message.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = Reason("cannot write", name.data());
  }
  if (ok && ::rename(name.data(), path.c_str()) != 0) {
    ok = false;
    error = Reason("cannot replace", path);
  }
  if (!ok) ::unlink(name.data());
  return ok;
}

std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes, std::string& error) {
  error.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) error = Reason("cannot open", path);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Reason("cannot read", path);
      break;
    }
    if (n == 0) break;
    // Checked before appending: with a limit of 4096, a file of 4096 bytes passes and one of 4097
    // fails.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      error = path + " is too long";
      break;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  // An empty file is a valid, empty result; only a message in `error` marks failure here.
  if (!error.empty()) return std::nullopt;
  return bytes;
}

}  // namespace zelvuna
