/*
 * Loads the Ed25519 receipt key from a file, or makes that file on first use, and signs messages
 * with it. The file holds the raw seed alone; Open derives both halves from it, so the same file
 * gives the same public key after every restart. libsodium must be initialised before Open is
 * called.
 */
#include "StoreKey.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zelvuna::server {

namespace {

constexpr size_t kSeedBytes = crypto_sign_SEEDBYTES;

std::string Hex(const unsigned char* bytes, size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

// Reads exactly `size` bytes; false when the file is shorter, longer or unreadable.
bool ReadExactly(int fd, unsigned char* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  // One more read must report the end of the file: 32 bytes pass, 33 do not.
  unsigned char extra = 0;
  return read(fd, &extra, 1) == 0;
}

bool WriteAll(int fd, const unsigned char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  // A key counts as written once it has reached the disk, as receipts signed with it depend on the
  // same seed being read later.
  return fsync(fd) == 0;
}

}  // namespace

std::string StoreKey::DefaultPath(const std::string& db) {
  // Matches by prefix, so both "postgres:" and "postgresql:" URLs give an empty path, while
  // "game.db" gives "game.db.store-key".
  if (db.rfind("postgres", 0) == 0) return {};
  return db + ".store-key";
}

std::optional<StoreKey> StoreKey::Open(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no store key file is named (--store-key FILE)";
    return std::nullopt;
  }
  std::array<unsigned char, kSeedBytes> seed{};
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    const bool ok = ReadExactly(fd, seed.data(), seed.size());
    close(fd);
    if (!ok) {
      sodium_memzero(seed.data(), seed.size());
      error = "the store key file " + path + " does not hold a key";
      return std::nullopt;
    }
  } else if (errno == ENOENT) {
    // Made only when missing, never over another file; readable by this user alone.
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // Also reached when another process made the file since the first open; that file is left
    // alone and the call fails.
    if (fd < 0) {
      error = "the store key file " + path + " cannot be made: " + std::strerror(errno);
      return std::nullopt;
    }
    randombytes_buf(seed.data(), seed.size());
    // The umask can take bits away from the mode given to open; fchmod sets it exactly, before any
    // of the seed is written.
    const bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, seed.data(), seed.size());
    close(fd);
    if (!ok) {
      // A partly written file left here would be refused as holding no key at the next start,
      // instead of being made anew.
      unlink(path.c_str());
      sodium_memzero(seed.data(), seed.size());
      error = "the store key file " + path + " cannot be written";
      return std::nullopt;
    }
  } else {
    error = "the store key file " + path + " cannot be read: " + std::strerror(errno);
    return std::nullopt;
  }
  StoreKey key;
  crypto_sign_seed_keypair(key.public_.data(), key.secret_.data(), seed.data());
  sodium_memzero(seed.data(), seed.size());
  return key;
}

// Ed25519 signing is deterministic: the same key and message give the same 128 hexadecimal
// characters.
std::string StoreKey::Sign(std::string_view message) const {
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), secret_.data());
  return Hex(signature.data(), signature.size());
}

std::string StoreKey::PublicHex() const { return Hex(public_.data(), public_.size()); }

}  // namespace zelvuna::server
