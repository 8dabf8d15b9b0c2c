/*
 * Carries out the storage operations with POSIX calls: whole-file reads, read-only mappings,
 * atomic replacement, listing and locks between programs. Reads open the file first and check the
 * opened descriptor, so what is checked is what is read. A write goes to a temporary file, is
 * flushed and closed, and only then renamed over the target, after which the directory is flushed.
 * Opens, reads, writes, flushes and lock waits that a signal interrupts are repeated.
 */
#include "platform/storage/DiskFileSystem.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zelvuna {

namespace {

// Closes the descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now and reports whether the close succeeded (a deferred write error shows up here).
  bool Close() {
    const int fd = fd_;
    // Cleared before the close so that the destructor does not close the number again, which by
    // then may belong to another file.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd = -1;
  do {
    // O_CLOEXEC keeps the descriptor out of programs started with exec, which could otherwise keep
    // a lock held after this one let go.
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteFully(int fd, std::span<const uint8_t> bytes) {
  // write may take fewer bytes than asked: of 100 bytes, a first call that takes 60 leaves 40 for
  // the next. Empty input makes no call and succeeds.
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool SyncRetrying(int fd) {
  int r = 0;
  do {
    r = ::fsync(fd);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes a rename or file creation in `dir` durable.
bool SyncDirectory(const std::string& dir) {
  Fd fd(OpenRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY));
  return fd.ok() && SyncRetrying(fd.get());
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool DiskFileSystem::Exists(const std::string& path) const {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::vector<uint8_t>> DiskFileSystem::ReadAll(const std::string& path, size_t maxBytes) const {
  // O_NONBLOCK lets the open of a FIFO without a writer return at once; the fstat check then
  // refuses it as not a regular file.
  Fd fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
  if (!fd.ok()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    // The file may have grown since fstat.
    if (static_cast<size_t>(n) > maxBytes - bytes.size()) return std::nullopt;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

namespace {
// Unmaps when the last holder of the bytes lets go.
class Mapping {
 public:
  Mapping(void* address, size_t length) : address_(address), length_(length) {}
  ~Mapping() { ::munmap(address_, length_); }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

 private:
  void* address_;
  size_t length_;
};
}  // namespace

std::optional<FileBytes> DiskFileSystem::Map(const std::string& path, size_t maxBytes) const {
  Fd fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
  if (!fd.ok()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto size = static_cast<uint64_t>(st.st_size);
  if (size > maxBytes) return std::nullopt;
  // mmap refuses a length of 0, so an empty file is answered with no mapping and no owner.
  if (size == 0) return FileBytes{};
  void* address = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
  // Some file systems cannot map; the base class then reads the file whole under the same limit.
  if (address == MAP_FAILED) return FileSystem::Map(path, maxBytes);
  // The mapping outlives the descriptor, which closes on return, and lasts until the last copy of
  // the owner is gone.
  auto held = std::make_shared<const Mapping>(address, static_cast<size_t>(size));
  return FileBytes{std::span<const uint8_t>(static_cast<const uint8_t*>(address), static_cast<size_t>(size)), held};
}

bool DiskFileSystem::WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) {
  if (path.empty() || path.back() == '/') return false;
  // mkostemp replaces the six X characters with a unique ending. The file lies beside the target
  // because rename works only within one file system.
  std::string temp = TemporaryPrefix(path) + std::string(kTemporarySuffixLength, 'X');
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.ok()) return false;
  // mkostemp creates the file for its owner alone, so the mode is widened to 0644. The flush must
  // precede the rename, or a power loss could leave the new name on contents that never reached
  // the disk.
  const bool written = WriteFully(fd.get(), bytes) && ::fchmod(fd.get(), 0644) == 0 && SyncRetrying(fd.get());
  // Close stands first so that the descriptor is closed even when the write failed.
  if (!fd.Close() || !written || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // The new contents are in place; a failed directory flush only weakens the power-loss guarantee.
  SyncDirectory(DirectoryOf(path));
  return true;
}

bool DiskFileSystem::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  SyncDirectory(DirectoryOf(to));
  return true;
}

bool DiskFileSystem::Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool DiskFileSystem::MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  // Create each prefix in turn; one that exists already is fine as long as it is a directory.
  for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
    const std::string prefix = pos == std::string::npos ? path : path.substr(0, pos);
    // For "/a/b" this makes "/a" and then "/a/b"; the search starts at 1 to skip the leading
    // slash.
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (pos == std::string::npos) break;
  }
  // mkdir reports EEXIST for a plain file of that name too, so the finished path is checked once
  // more.
  return IsDirectory(path);
}

std::vector<std::string> DiskFileSystem::List(const std::string& dir) const {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return names;
  const int dfd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    struct stat st {};
    // Links are not followed, so a symbolic link to a regular file is left out.
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return names;
}

namespace {
class FlockHold : public FileSystem::Lock {
 public:
  explicit FlockHold(int fd) : fd_(fd) {}
  ~FlockHold() override { ::close(fd_); }  // closing the descriptor lets go of the lock
  FlockHold(const FlockHold&) = delete;
  FlockHold& operator=(const FlockHold&) = delete;

 private:
  int fd_;
};
}  // namespace

std::unique_ptr<FileSystem::Lock> DiskFileSystem::LockExclusive(const std::string& path) {
  if (path.empty() || path.back() == '/') return nullptr;
  const std::string lockPath = path + ".lock";
  const int fd = OpenRetrying(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
  if (fd < 0) return nullptr;
  int r = 0;
  do {
    // Blocks until the other holders have let go. The lock file itself stays on the disk
    // afterwards.
    r = ::flock(fd, LOCK_EX);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FlockHold>(fd);
}

}  // namespace zelvuna
