/*
 * Registers accounts, signs them in and out, and reads and merges their statistics, giving each
 * result as an Outcome for the client. SignIn and Reregister share one order of calls: take an
 * attempt, verify the password, then either forgive the attempt or lock a key that is full. A
 * session is stored under the hash of its token, and Authenticate and SignOut hash the token they
 * receive to find it. ReadStatistics hands out the operator's gifts and change order, and a later
 * WriteStatistics acknowledges them.
 */
#include "Accounts.hpp"

#include <algorithm>

#include "OperatorOrders.hpp"
#include "RateLimits.hpp"
#include "Secrets.hpp"
#include "ServerLog.hpp"
#include "StatBounds.hpp"
#include "Unicode.hpp"

namespace zelvuna::server {

namespace {

// The client looks for these words in the messages.
constexpr const char* kInvalidEmail = "Invalid input: email address";
constexpr const char* kInvalidPassword = "Invalid input: password";
constexpr const char* kWrongCredentials = "Invalid input: wrong email or password";
constexpr const char* kEmailTaken = "Email address not available";
constexpr const char* kUserNotFound = "User not found";
constexpr const char* kLocked = "Too many failed sign-ins; try again later";
constexpr const char* kNotSignedIn = "Not signed in";
constexpr const char* kStorageFailed = "Server error";

constexpr size_t kMaxEmailBytes = 254;
constexpr size_t kMinPasswordBytes = 6;
constexpr size_t kMaxPasswordBytes = 128;
constexpr size_t kMaxDisplayNameLetters = 24;

Outcome Fail(int status, std::string message) { return Outcome{status, std::move(message)}; }
Outcome StorageFailure() { return Fail(500, kStorageFailed); }

// Refuses ASCII control characters only. The cast matters where char is signed: a UTF-8 byte such
// as 0xC3 would be negative there and be taken for a control character.
bool Printable(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

// The prefixes keep the kinds of key apart, so failed sign-ins from an address and registrations
// from the same address are counted separately.
std::string AccountKey(std::string_view email) { return "account:" + std::string(email); }
std::string AddressKey(std::string_view address) { return "address:" + std::string(address); }
std::string RegistrationKey(std::string_view address) { return "register-address:" + std::string(address); }

}  // namespace

// The members are initialised in the order the class declares them, so settings_ and clock_ are
// ready when limits_ is built. It must be given clock_, as the parameter has been moved from by
// then.
Accounts::Accounts(Storage& storage, const Settings& settings, Clock clock)
    : storage_(storage),
      settings_(settings.Sanitised()),
      clock_(std::move(clock)),
      limits_(std::make_unique<RateLimits>(storage, clock_, settings_.rateWindowSeconds)) {}

// Defined here, where RateLimits is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
Accounts::~Accounts() = default;

// Addresses are stored as sent with ASCII letters made lower-case, as they always were, and found
// by that form or else by their Unicode case-folded form (see Storage::FindAccount).
std::string Accounts::NormaliseEmail(std::string_view email) {
  std::string out(email);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

namespace {

// A domain of at least two labels, none empty ("b" and "b." and "a..b" are no domain).
bool ValidDomain(std::string_view domain) {
  const size_t dot = domain.find('.');
  // back() needs a text that is not empty, which the dot found before it guarantees. A leading dot
  // gives position 0 and is refused.
  return dot != std::string_view::npos && dot > 0 && domain.back() != '.' &&
         domain.find("..") == std::string_view::npos;
}

}  // namespace

bool Accounts::ValidMailbox(std::string_view email) {
  // Exactly one @ with something on both sides, so "a@b" is the shortest that passes. Spaces are
  // looked for separately because Printable lets them through.
  const size_t at = email.find('@');
  return email.size() >= 3 && email.size() <= kMaxEmailBytes && at != std::string_view::npos && at > 0 &&
         at + 1 < email.size() && email.find('@', at + 1) == std::string_view::npos && Printable(email) &&
         email.find(' ') == std::string_view::npos;
}

bool Accounts::ValidEmail(std::string_view email) {
  // ValidMailbox has to come first: it guarantees the @ whose position the substr relies on.
  return ValidMailbox(email) && ValidDomain(email.substr(email.find('@') + 1));
}

bool Accounts::ValidPassword(std::string_view password) {
  // The lengths are in bytes, not characters: a letter that takes two bytes in UTF-8 counts as
  // two.
  return password.size() >= kMinPasswordBytes && password.size() <= kMaxPasswordBytes && Printable(password);
}

Outcome Accounts::Register(std::string_view emailSent, std::string_view password, std::string_view address) {
  const std::string email = NormaliseEmail(emailSent);
  if (!ValidEmail(email)) {
    return Fail(400, kInvalidEmail);
  }
  if (!ValidPassword(password)) {
    return Fail(400, kInvalidPassword);
  }
  // Taken after the checks of the input, so a mistyped address or password uses up none of the
  // allowance, and before the lookup and the costly hashing, so a limited caller causes neither.
  if (Outcome limited = limits_->Take(RegistrationKey(address), settings_.registrationsPerAddress); !limited.Ok()) {
    return limited;
  }
  Account existing;
  const StoreStatus found = storage_.FindAccount(email, existing);
  if (found == StoreStatus::Ok) {
    return Reregister(existing, password, address);
  }
  if (found != StoreStatus::NotFound) {
    return StorageFailure();
  }
  const auto hash = Secrets::HashPassword(password, settings_.passwordCost);
  if (!hash) {
    ServerLog::Error("register: password hashing failed");
    return StorageFailure();
  }
  switch (storage_.CreateAccount(email, *hash, clock_())) {
    case StoreStatus::Ok:
      ServerLog::Info("register: new account");
      return {};
    // The lookup above found no account, but another request may have created it since; the
    // storage decides which of the two wins.
    case StoreStatus::Conflict:
      return Fail(409, kEmailTaken);
    default:
      return StorageFailure();
  }
}

AttemptKey Accounts::AccountAttempts(std::string_view email) const {
  return AttemptKey{AccountKey(email), settings_.accountFailureLimit};
}

AttemptKey Accounts::AddressAttempts(std::string_view address) const {
  return AttemptKey{AddressKey(address), settings_.addressFailureLimit};
}

Outcome Accounts::TakeAttempt(const std::vector<AttemptKey>& keys, int64_t now) {
  int64_t retryAt = 0;
  // The third argument is the start of the window: with now at 10000 and a window of 900 seconds
  // it is 9100.
  switch (storage_.TakeSignInAttempt(keys, now, now - settings_.failureWindowSeconds, retryAt)) {
    case StoreStatus::Ok:
      return {};
    case StoreStatus::Conflict:
      // At least one second, since a retryAfter of 0 means that none applies and Api would then
      // send no Retry-After at all.
      return Outcome{429, kLocked, std::max<int64_t>(retryAt - now, 1)};
    default:
      return StorageFailure();
  }
}

void Accounts::LockWhenFull(const AttemptKey& key, int64_t now) {
  int64_t count = 0;
  // If the count cannot be read, no lock is set and the caller still gives its own refusal. With a
  // limit of 5, a count of 4 returns here and a count of 5 goes on to the lock.
  if (storage_.CountFailures(key.key, now - settings_.failureWindowSeconds, count) != StoreStatus::Ok ||
      count < key.limit) {
    return;
  }
  // The lock is set before the failures are cleared. The other way round, there would be a moment
  // with neither, in which further guesses could be admitted. Clearing them lets the count start
  // afresh once the lock has run out.
  storage_.SetLock(key.key, now + settings_.lockSeconds);
  storage_.ClearFailures(key.key);
  ServerLog::Info("sign-in: locked after repeated failures");
}

void Accounts::Forgive(const AttemptKey& account, const AttemptKey& address, int64_t now) {
  storage_.ClearFailures(account.key);
  // Only one failure is taken back for the address, while those of the account all go. Otherwise
  // somebody could sign in to an account of their own now and then to wipe out the guesses made at
  // others from the same address.
  storage_.ForgiveFailure(address.key, now);
}

// Call this only with a password that has just been verified, since the stored hash is replaced by
// one of this text. A failure is not reported: the old hash stays in place and the sign-in goes
// on.
void Accounts::RehashIfCheaper(const Account& account, std::string_view password) {
  if (!Secrets::NeedsRehash(account.passwordHash, settings_.passwordCost)) {
    return;
  }
  const auto hash = Secrets::HashPassword(password, settings_.passwordCost);
  if (hash && storage_.SetPasswordHash(account.id, *hash) == StoreStatus::Ok) {
    ServerLog::Info("sign-in: password hash renewed at the current cost");
  }
}

// A registration of a taken e-mail says whether its password is right, so it is held to the sign-in
// lockout: refused while locked, and a wrong password counts as a failure.
Outcome Accounts::Reregister(const Account& existing, std::string_view password, std::string_view address) {
  const int64_t now = clock_();
  // Keyed by the stored e-mail, as in SignIn, so that guesses made through registration and
  // through sign-in add up under one key.
  const AttemptKey account = AccountAttempts(existing.email);
  const AttemptKey from = AddressAttempts(address);
  if (Outcome taken = TakeAttempt({account, from}, now); !taken.Ok()) {
    return taken;
  }
  if (Secrets::VerifyPassword(existing.passwordHash, password)) {
    Forgive(account, from, now);
    // Success gives no session; the player still has to sign in.
    return {};
  }
  LockWhenFull(account, now);
  LockWhenFull(from, now);
  return Fail(409, kEmailTaken);
}

Outcome Accounts::SignIn(std::string_view emailSent, std::string_view password, std::string_view address,
                         Session& out) {
  const std::string email = NormaliseEmail(emailSent);
  // Only an empty or overlong password is refused here. One below the registration minimum goes on
  // to be verified, and counts as an attempt like any other wrong password.
  if (!ValidEmail(email) || password.empty() || password.size() > kMaxPasswordBytes) {
    return Fail(400, kWrongCredentials);
  }
  const int64_t now = clock_();
  const AttemptKey from = AddressAttempts(address);
  Account account;
  const StoreStatus found = storage_.FindAccount(email, account);
  if (found != StoreStatus::Ok && found != StoreStatus::NotFound) {
    return StorageFailure();
  }
  // Counted by the account found, however its address was written.
  const AttemptKey attempts = AccountAttempts(account.email);
  // The attempt is counted before the password is checked: however many guesses arrive at once, on
  // however many servers, no more are checked than the limits allow.
  if (Outcome taken = TakeAttempt(found == StoreStatus::Ok ? std::vector{attempts, from} : std::vector{from}, now);
      !taken.Ok()) {
    return taken;
  }
  if (found == StoreStatus::NotFound) {
    // Asking for unknown e-mails counts as failing, so trying out one after another ends in a lock
    // of the address.
    LockWhenFull(from, now);
    return Fail(404, kUserNotFound);
  }
  if (!Secrets::VerifyPassword(account.passwordHash, password)) {
    LockWhenFull(attempts, now);
    LockWhenFull(from, now);
    return Fail(401, kWrongCredentials);
  }
  Forgive(attempts, from, now);
  RehashIfCheaper(account, password);
  // The caller gets the token itself, while the storage is given only its hash; the token cannot
  // be looked up again later.
  Session session{Secrets::NewToken(), now + settings_.sessionSeconds};
  if (storage_.AddSession(Secrets::TokenHash(session.token), account.id, session.expiresAt) != StoreStatus::Ok) {
    return StorageFailure();
  }
  // Set only once the session is stored, so on any failure the caller's session is left as it was.
  out = std::move(session);
  return {};
}

Outcome Accounts::Authenticate(std::string_view token, int64_t& accountId) {
  // The cap on the length keeps a huge header from being hashed and looked up.
  if (token.empty() || token.size() > 128) {
    return Fail(401, kNotSignedIn);
  }
  switch (storage_.SessionAccount(Secrets::TokenHash(token), clock_(), accountId)) {
    case StoreStatus::Ok:
      return {};
    case StoreStatus::NotFound:
      return Fail(401, kNotSignedIn);
    default:
      return StorageFailure();
  }
}

Outcome Accounts::SignOut(std::string_view token) {
  int64_t accountId = 0;
  // Checked first so that a token without a live session gets a 401; the deletion below treats a
  // missing session as success.
  if (Outcome live = Authenticate(token, accountId); !live.Ok()) {
    return live;
  }
  switch (storage_.DeleteSession(Secrets::TokenHash(token))) {
    case StoreStatus::Ok:
    case StoreStatus::NotFound:  // ended by another request meanwhile
      return {};
    default:
      return StorageFailure();
  }
}

Outcome Accounts::SetDisplayName(int64_t accountId, std::string_view name) {
  // Empty: no name (the boards show "Player").
  if (!name.empty() && !Unicode::PlainName(name, kMaxDisplayNameLetters)) {
    return Fail(400, "Invalid input: a display name is 1 to 24 letters, digits, spaces and -_.'");
  }
  return storage_.SetDisplayName(accountId, name) == StoreStatus::Ok ? Outcome{} : StorageFailure();
}

Outcome Accounts::SetContactEmail(int64_t accountId, std::string_view emailSent) {
  const std::string email = NormaliseEmail(emailSent);
  if (!ValidEmail(email)) {
    return Fail(400, kInvalidEmail);
  }
  return storage_.SetContactEmail(accountId, email) == StoreStatus::Ok ? Outcome{} : StorageFailure();
}

Outcome Accounts::ReadStatistics(int64_t accountId, std::string_view session, StatisticMap& out) {
  int64_t gifts = 0;
  ChangeOrder order;
  bool pending = true;
  if (storage_.ReadStatisticsAndPending(accountId, out, pending) != StoreStatus::Ok) {
    return StorageFailure();
  }
  // Most fetches find nothing of the operator's, and so never wait for the writer.
  if (!pending) {
    return {};
  }
  if (storage_.DeliverGifts(accountId, session, gifts) != StoreStatus::Ok) {
    return StorageFailure();
  }
  // The order delivered is the one acknowledged later: an order the operator changes after this read
  // stays pending until it has been read too.
  const StoreStatus found = storage_.DeliverChangeOrder(accountId, order);
  if (found != StoreStatus::Ok && found != StoreStatus::NotFound) {
    return StorageFailure();
  }
  // Laid over the values just read, so the player sees gifts and order in this same answer.
  // NotFound above only means that there is no order, which is passed on as null.
  OperatorOrders::Overlay(out, gifts, found == StoreStatus::Ok ? &order : nullptr);
  return {};
}

Outcome Accounts::WriteStatistics(int64_t accountId, const StatisticValues& sent, std::string_view session) {
  // One bad value refuses the whole write, before anything is stored.
  if (std::string refusal = StatBounds::Check(sent); !refusal.empty()) {
    return Fail(400, std::move(refusal));
  }
  const int64_t now = clock_();
  // The lambda holds sent and now by reference, so it may be used only while MergeStatistics runs.
  // The new values are worked out from the current ones the storage passes in, not from an earlier
  // read.
  const auto merge = [&](const StatisticMap& current) { return StatBounds::Apply(sent, current, now); };
  if (storage_.MergeStatistics(accountId, now, merge) != StoreStatus::Ok) {
    return StorageFailure();
  }
  // A write of the operator's values alone acknowledges what the player fetched.
  if (StatBounds::FullUpload(sent)) {
    return {};
  }
  // Runs after the merge, so a failed merge leaves the gifts unacknowledged. One write may carry
  // both names and then acknowledges the gifts and the order.
  if (sent.count("HediyeJeton") > 0 && storage_.AcknowledgeGifts(accountId, session) != StoreStatus::Ok) {
    return StorageFailure();
  }
  if (sent.count("Degisim") > 0) {
    const StoreStatus acknowledged = storage_.AcknowledgeChangeOrder(accountId, now);
    // Nothing left to acknowledge is no failure, so a client that repeats its write still gets a
    // success.
    if (acknowledged != StoreStatus::Ok && acknowledged != StoreStatus::NotFound) {
      return StorageFailure();
    }
  }
  return {};
}

}  // namespace zelvuna::server
