/*
 * Keeps all secrets in a map in memory, filled from an encrypted file on first use and written
 * back whole after a change. The file is a plain marker, a nonce, and then the authenticated
 * ciphertext of the encoded map; the key lives in a file of its own. Get, Set and Remove call Load
 * first, because saving an unloaded map would replace the stored secrets with almost nothing.
 * Buffers that held plain secrets are overwritten before they are released where the code is done
 * with them.
 */
#include "platform/desktop/SealedFileStore.hpp"

#include <sodium.h>

#include <cstdint>
#include <string_view>

#include "platform/desktop/PrivateFile.hpp"

namespace zelvuna {

namespace {

// These 8 bytes stand unencrypted at the front, so a foreign file is told apart before any
// decryption.
constexpr std::string_view kMagic = "ZVSEAL1\n";
constexpr const char* kSealedName = "/secrets.sealed";
constexpr const char* kKeyName = "/secrets.key";
// A sealed file holds a few short secrets; anything far larger is not one of ours.
constexpr size_t kMaxSealedBytes = 1 << 20;

// The plain form: for each secret, its name and its value, each as a 4-byte length and the bytes.
void PutField(std::string& out, const std::string& field) {
  // The length goes out lowest byte first whatever the machine: 300 becomes 2C 01 00 00.
  const auto n = static_cast<uint32_t>(field.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((n >> shift) & 0xFF));
  out += field;
}

// Cuts one field off the front of `in`. On false `in` may already have lost its length bytes, so
// the caller has to give up on the whole input.
bool TakeField(std::string_view& in, std::string& field) {
  if (in.size() < 4) return false;
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i)
    n |= static_cast<uint32_t>(static_cast<unsigned char>(in[static_cast<size_t>(i)])) << (8 * i);
  in.remove_prefix(4);
  // Checked against what is left, so a bad length cannot make the field reach past the end.
  if (n > in.size()) return false;
  field.assign(in.substr(0, n));
  in.remove_prefix(n);
  return true;
}

std::string Encode(const std::map<std::string, std::string>& secrets) {
  std::string out;
  for (const auto& [name, secret] : secrets) {
    PutField(out, name);
    PutField(out, secret);
  }
  return out;
}

// Empty input is a valid store with no secrets, and a repeated name keeps its last value. On
// false, the entries read before the break stay in `secrets`; Load clears them.
bool Decode(std::string_view in, std::map<std::string, std::string>& secrets) {
  std::string name, secret;
  while (!in.empty()) {
    if (!TakeField(in, name) || !TakeField(in, secret)) return false;
    secrets[name] = secret;
  }
  sodium_memzero(secret.data(), secret.size());
  return true;
}

void Wipe(std::string& s) {
  // Overwrites before clearing, since clear alone leaves the bytes in memory. An ordinary memset
  // could be optimised away here.
  if (!s.empty()) sodium_memzero(s.data(), s.size());
  s.clear();
}

bool SodiumReady() {
  // sodium_init returns 1 when the library was already set up, so only a negative result is a
  // failure.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

// The paths are built from the members because the parameters have been moved from by then. That
// relies on the header declaring the two folders before the paths.
SealedFileStore::SealedFileStore(std::string dataDir, std::string configDir, Log& log)
    : dataDir_(std::move(dataDir)),
      configDir_(std::move(configDir)),
      sealedPath_(dataDir_ + kSealedName),
      keyPath_(configDir_ + kKeyName),
      log_(log) {}

SealedFileStore::~SealedFileStore() {
  for (auto& [name, secret] : secrets_) Wipe(secret);
  if (key_) Wipe(*key_);
}

void SealedFileStore::Load() const {
  if (loaded_) return;
  // Set before reading, so a failed load is neither retried nor logged again.
  loaded_ = true;
  std::string error;
  // A key file of any other length is treated like a missing one, and the next save makes a new
  // key.
  if (auto key = ReadSmallFile(keyPath_, crypto_secretbox_KEYBYTES, error);
      key && key->size() == crypto_secretbox_KEYBYTES)
    key_ = std::move(*key);
  std::optional<std::string> sealed = ReadSmallFile(sealedPath_, kMaxSealedBytes, error);
  if (!sealed) {
    if (!error.empty()) log_.Error("secrets: " + error + "; starting with none");
    return;
  }
  // The ciphertext starts after 8 marker bytes and 24 nonce bytes, at offset 32. With the 16-byte
  // tag, the smallest acceptable file is 48 bytes; the size check below keeps the subtraction for
  // `plain` from wrapping around.
  const size_t head = kMagic.size() + crypto_secretbox_NONCEBYTES;
  const char* why = nullptr;
  if (!SodiumReady()) {
    why = "no crypto library";
  } else if (!key_) {
    why = "its key is missing";
  } else if (sealed->size() < head + crypto_secretbox_MACBYTES || sealed->compare(0, kMagic.size(), kMagic) != 0) {
    why = "it is damaged";
  } else {
    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed->data());
    std::string plain(sealed->size() - head - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), bytes + head, sealed->size() - head,
                                   bytes + kMagic.size(), reinterpret_cast<const unsigned char*>(key_->data())) != 0)
      why = "it is damaged or sealed with another key";
    else if (!Decode(plain, secrets_))
      why = "it is damaged";
    Wipe(plain);
  }
  if (why) {
    // Decode may have added some entries before it failed, and half a store must not be used.
    secrets_.clear();
    log_.Error("secrets: " + sealedPath_ + " cannot be opened (" + why + "); starting with none");
  }
}

std::optional<std::string> SealedFileStore::Get(const std::string& name) const {
  Load();
  auto it = secrets_.find(name);
  if (it == secrets_.end()) return std::nullopt;
  return it->second;
}

bool SealedFileStore::Set(const std::string& name, const std::string& secret) {
  Load();
  std::string& slot = secrets_[name];
  // The old value is overwritten first, since the assignment might move to a new buffer or leave
  // the tail of a longer secret behind. If saving then fails, Get still returns the new value for
  // this run.
  Wipe(slot);
  slot = secret;
  return Save();
}

void SealedFileStore::Remove(const std::string& name) {
  Load();
  auto it = secrets_.find(name);
  if (it == secrets_.end()) return;
  Wipe(it->second);
  secrets_.erase(it);
  Save();
}

bool SealedFileStore::EnsureKey(std::string& error) {
  if (key_) return true;
  if (!SodiumReady()) {
    error = "no crypto library";
    return false;
  }
  std::string key(crypto_secretbox_KEYBYTES, '\0');
  crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
  if (!MakePrivateDirectory(configDir_, error) || !WritePrivateFile(keyPath_, key, error)) {
    Wipe(key);
    return false;
  }
  // Adopted only once it is on disk; a file sealed under an unsaved key could not be opened in the
  // next run.
  key_ = std::move(key);
  return true;
}

bool SealedFileStore::Save() {
  std::string error;
  if (!EnsureKey(error) || !MakePrivateDirectory(dataDir_, error)) {
    log_.Error("secrets: not saved: " + error);
    return false;
  }
  std::string plain = Encode(secrets_);
  std::string sealed(kMagic);
  // One secret "a" with value "xyz" encodes to 4+1+4+3 = 12 bytes, giving 8+24+16+12 = 60 in all.
  sealed.resize(kMagic.size() + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  auto* bytes = reinterpret_cast<unsigned char*>(sealed.data());
  unsigned char* nonce = bytes + kMagic.size();
  // Using a nonce twice under the same key would expose how the two contents relate, so each save
  // draws a new one.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce, reinterpret_cast<const unsigned char*>(key_->data()));
  // Wiped before the write, so both outcomes below are covered.
  Wipe(plain);
  if (!WritePrivateFile(sealedPath_, sealed, error)) {
    log_.Error("secrets: not saved: " + error);
    return false;
  }
  return true;
}

}  // namespace zelvuna
