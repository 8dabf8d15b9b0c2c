/*
 * Hands each mail to the relay if one is set up, and otherwise stores it in the outbox.
 */
#include "Mailer.hpp"

#include "ServerLog.hpp"

namespace zelvuna::server {

Mailer::Mailer(Storage& storage, const Settings& settings, Accounts::Clock clock)
    : storage_(storage), clock_(std::move(clock)) {
  // An empty setting leaves `relay_` unset, so mails go straight to the outbox.
  if (!settings.smtpRelay.empty()) {
    relay_.emplace(settings.smtpRelay, settings.smtpFrom);
  }
}

Delivery Mailer::Send(const MailMessage& mail, int64_t accountId, int64_t expiresAt) {
  if (relay_) {
    std::string error;
    if (relay_->Send(mail, error)) {
      return Delivery::Relayed;
    }
    // No return here: the refused mail falls through to the outbox below.
    ServerLog::Error("mail: the relay refused a mail (" + error + "); it stays in the outbox");
  }
  if (storage_.AddOutboxMail(mail.to, mail.subject, mail.body, clock_(), accountId, expiresAt) != StoreStatus::Ok) {
    return Delivery::Failed;
  }
  return Delivery::Queued;
}

}  // namespace zelvuna::server
