/*
 * Stores, finds and clears secrets through libsecret's blocking calls, each item being identified
 * by the data directory and the secret's name. Each operation puts a Deadline on the stack, whose
 * watchdog thread cancels the call if it runs too long, and it then turns the resulting GError
 * into a log line and a plain failure. Nothing is cached here, so a Get asks the service again.
 */
#include "platform/desktop/SecretServiceStore.hpp"

#include <libsecret/secret.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

namespace zelvuna {

namespace {

// Reading and writing may have to wait for the player to unlock the keyring; probing never does.
constexpr std::chrono::milliseconds kCallDeadline{10000};

// Static, so the pointer stays valid for every call. Zeroing the struct matters: libsecret reads
// the attributes up to the first one without a name.
const SecretSchema* Schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "org.zelvuna.Secret";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0].name = "store";
    s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    s.attributes[1].name = "name";
    s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return s;
  }();
  return &schema;
}

// A cancellable that a watchdog cancels once the deadline has passed, ending the call it was given.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds limit) : cancellable_(g_cancellable_new()) {
    // Started in the constructor's body, when the mutex, the condition and the flag the thread
    // uses already exist. The predicate covers a stray wake-up as well as a call that finishes
    // before the thread begins to wait; the cancel happens only if the limit passes with
    // `finished_` still false.
    watchdog_ = std::thread([this, limit] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!done_.wait_for(lock, limit, [this] { return finished_; })) g_cancellable_cancel(cancellable_);
    });
  }
  // Ends the wait early, so a quick call does not sit out its whole limit.
  ~Deadline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    // The thread may still be cancelling, so it has to end before the cancellable is released.
    watchdog_.join();
    g_object_unref(cancellable_);
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
  GCancellable* Cancellable() const { return cancellable_; }

 private:
  GCancellable* cancellable_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread watchdog_;
};

// The reason of a failed call (never a secret), and the error freed.
std::string Reason(GError*& error) {
  // The message is copied before the error owning it is freed. A call can fail without setting an
  // error, hence the fallback text.
  std::string why = error && error->message ? error->message : "unknown error";
  g_clear_error(&error);
  return why;
}

// The path serves as a lookup key, so different spellings of one folder must give the same string,
// or stored secrets would seem lost. Run from /home/p, "data/../save" becomes /home/p/save if no
// links are involved. The folder need not exist yet; if resolving fails, the path is used as
// given.
std::string AbsoluteStore(const std::string& dataDir) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(dataDir, ec), ec);
  return ec ? dataDir : p.string();
}

}  // namespace

SecretServiceStore::SecretServiceStore(std::string dataDir, Log& log) : store_(AbsoluteStore(dataDir)), log_(log) {}

bool SecretServiceStore::Reachable(std::chrono::milliseconds deadline) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // With no bus named there is nothing to ask, so this returns without starting a watchdog.
  if (!bus || !*bus) return false;
  Deadline limit(deadline);
  GError* error = nullptr;
  // A name nothing is stored under: the service answers without asking the player anything.
  gchar* found =
      secret_password_lookup_sync(Schema(), limit.Cancellable(), &error, "store", store_.c_str(), "name", "", nullptr);
  if (found) secret_password_free(found);
  // Finding nothing is the expected answer and sets no error; what counts is that the service
  // replied.
  if (!error) return true;
  log_.Info("secrets: no Secret Service (" + Reason(error) + ")");
  return false;
}

// A missing secret and a failed call both give nullopt, but only the failure is logged.
std::optional<std::string> SecretServiceStore::Get(const std::string& name) const {
  Deadline limit(kCallDeadline);
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(Schema(), limit.Cancellable(), &error, "store", store_.c_str(), "name",
                                             name.c_str(), nullptr);
  if (error) {
    log_.Error("secrets: " + name + " not read from the Secret Service: " + Reason(error));
    return std::nullopt;
  }
  if (!found) return std::nullopt;
  std::string secret = found;
  secret_password_free(found);  // wipes it
  return secret;
}

bool SecretServiceStore::Set(const std::string& name, const std::string& secret) {
  Deadline limit(kCallDeadline);
  GError* error = nullptr;
  // The label is what keyring programs show the player; lookups go by the two attributes. Storing
  // again under the same attributes replaces the old item.
  const std::string label = "Zelvuna " + name;
  gboolean ok =
      secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                 limit.Cancellable(), &error, "store", store_.c_str(), "name", name.c_str(), nullptr);
  if (ok && !error) return true;
  log_.Error("secrets: " + name + " not saved in the Secret Service: " + Reason(error));
  return false;
}

void SecretServiceStore::Remove(const std::string& name) {
  Deadline limit(kCallDeadline);
  GError* error = nullptr;
  secret_password_clear_sync(Schema(), limit.Cancellable(), &error, "store", store_.c_str(), "name", name.c_str(),
                             nullptr);
  // The call's return value is also false when no item matched, so only the error tells a real
  // failure.
  if (error) log_.Error("secrets: " + name + " not removed from the Secret Service: " + Reason(error));
}

}  // namespace zelvuna
