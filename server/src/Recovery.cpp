/*
 * Carries a password recovery from the request to the new password. Request applies the limits,
 * finds the account, stores the hash of a fresh token and mails the link holding the plain token.
 * Check tells whether such a token is still live, and Reset starts with it before spending time on
 * the password hash. Storage then decides about the token once more when the password is set.
 */
#include "Recovery.hpp"

#include <algorithm>

#include "Secrets.hpp"
#include "ServerLog.hpp"

namespace zelvuna::server {

namespace {

constexpr size_t kRecoveryTokenBytes = 16;
constexpr size_t kMinResetPasswordCharacters = 10;

// Counts code points, not bytes, by skipping UTF-8 continuation bytes (binary 10xxxxxx). "şifre"
// is 6 bytes but counts as 5, since the second byte of "ş" is passed over.
size_t Characters(std::string_view utf8) {
  return static_cast<size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string AccountKey(int64_t accountId) { return "recovery-account:" + std::to_string(accountId); }
std::string AddressKey(std::string_view address) { return "recovery-address:" + std::string(address); }

}  // namespace

Recovery::Recovery(Storage& storage, const Settings& settings, Accounts::Clock clock, RateLimits& limits,
                   Mailer& mailer)
    : storage_(storage), settings_(settings.Sanitised()), clock_(std::move(clock)), limits_(limits), mailer_(mailer) {}

// The link appears twice, once for each language. The hour in both texts is fixed wording that
// matches the default recoveryTokenSeconds of 3600.
MailMessage Recovery::Mail(std::string_view to, std::string_view link) {
  const std::string url(link);
  return MailMessage{
      std::string(to), "Zelvuna: şifre yenileme / password reset",
      "Merhaba,\n\n"
      "Zelvuna hesabınızın şifresini yenilemek için bir istek aldık. Yeni şifrenizi bir saat içinde bu "
      "bağlantıdan oluşturabilirsiniz:\n\n" +
          url +
          "\n\nBu isteği siz yapmadıysanız bu e-postayı dikkate almayın; şifreniz değişmez.\n\n"
          "Hello,\n\n"
          "We were asked to reset the password of your Zelvuna account. You can choose a new password at "
          "this link within one hour:\n\n" +
          url + "\n\nIf you did not ask for this, ignore this mail; your password stays as it is.\n"};
}

Outcome Recovery::Request(std::string_view emailSent, std::string_view address) {
  const std::string email = Accounts::NormaliseEmail(emailSent);
  if (!Accounts::ValidEmail(email)) {
    return Outcome{400, "Invalid input: email address"};
  }
  // Taken before the account is looked up, so requests for unknown addresses count too.
  if (Outcome limited = limits_.Take(AddressKey(address), settings_.recoveriesPerAddress); !limited.Ok()) {
    return limited;
  }
  Account account;
  const StoreStatus found = storage_.FindAccount(email, account);
  if (found == StoreStatus::NotFound) {
    return Outcome{404, "User not found"};
  }
  if (found != StoreStatus::Ok) {
    return Outcome{500, "Server error"};
  }
  // Limits the mails to one account even when the requests come from many addresses. A refusal
  // here does not give back the event already counted for the address.
  if (Outcome limited = limits_.Take(AccountKey(account.id), settings_.recoveriesPerAccount); !limited.Ok()) {
    return limited;
  }
  const std::string token = Secrets::NewRecoveryToken();
  const int64_t expiresAt = clock_() + settings_.recoveryTokenSeconds;
  // The hash must be stored before the mail leaves, or a link opened at once would find no token.
  if (storage_.AddRecoveryToken(Secrets::TokenHash(token), account.id, expiresAt) != StoreStatus::Ok) {
    return Outcome{500, "Server error"};
  }
  // The token is hexadecimal, so it needs no escaping in the query.
  const std::string link = settings_.publicUrl + "/reset?token=" + token;
  const std::string which = "account " + std::to_string(account.id);
  switch (mailer_.Send(Mail(account.email, link), account.id, expiresAt)) {
    case Delivery::Relayed:
      ServerLog::Info("recovery: mail sent through the relay for " + which);
      return {};
    // A queued mail counts as success for the caller, because the outbox keeps it.
    case Delivery::Queued:
      ServerLog::Info("recovery: mail queued in the outbox for " + which);
      return {};
    case Delivery::Failed:
      break;
  }
  ServerLog::Error("recovery: the mail for " + which + " could not be kept");
  return Outcome{500, "Server error"};
}

StoreStatus Recovery::Check(std::string_view token) {
  // 16 bytes are written as 32 hexadecimal digits; text of another shape gets the same answer as
  // an unknown token, without a storage call.
  if (!Secrets::TokenShape(token, kRecoveryTokenBytes)) {
    return StoreStatus::NotFound;
  }
  int64_t accountId = 0;
  return storage_.RecoveryTokenAccount(Secrets::TokenHash(token), clock_(), accountId);
}

ResetResult Recovery::Reset(std::string_view token, std::string_view password, std::string_view again) {
  switch (Check(token)) {
    case StoreStatus::Ok:
      break;
    case StoreStatus::NotFound:
      return ResetResult::BadToken;
    default:
      return ResetResult::Failed;
  }
  // The game makes passwords of 10 characters; one chosen here is no shorter. (Sign-in still takes
  // the six digits of older accounts.)
  if (Characters(password) < kMinResetPasswordCharacters || !Accounts::ValidPassword(password)) {
    return ResetResult::BadPassword;
  }
  // Compared after the password rules, so a short password that also differs from its repeat is
  // reported as BadPassword.
  if (password != again) {
    return ResetResult::Mismatch;
  }
  const auto hash = Secrets::HashPassword(password, settings_.passwordCost);
  if (!hash) {
    ServerLog::Error("recovery: password hashing failed");
    return ResetResult::Failed;
  }
  int64_t accountId = 0;
  // The token is passed again with a fresh time, since Check only read it and its answer may have
  // aged while the password was hashed.
  switch (storage_.ResetPassword(Secrets::TokenHash(token), clock_(), *hash, accountId)) {
    case StoreStatus::Ok:
      ServerLog::Info("recovery: new password set for account " + std::to_string(accountId) +
                      "; its sessions are ended");
      return ResetResult::Done;
    case StoreStatus::NotFound:
      // Another request used the token in the meantime.
      return ResetResult::BadToken;
    default:
      return ResetResult::Failed;
  }
}

}  // namespace zelvuna::server
