#pragma once
// Sends the server's mails: through the SMTP relay when a setting names one, else (and whenever the
// relay fails) into the outbox in the database, where `admin outbox` shows them to the operator.

#include <optional>

#include "Accounts.hpp"
#include "Settings.hpp"
#include "SmtpRelay.hpp"
#include "storage/Storage.hpp"

namespace zelvuna::server {

enum class Delivery { Relayed, Queued, Failed };

class Mailer {
 public:
  Mailer(Storage& storage, const Settings& settings, Accounts::Clock clock);
  // A mail the relay does not take waits in the outbox for `accountId` until `expiresAt`, when the
  // link it holds stops working.
  Delivery Send(const MailMessage& mail, int64_t accountId, int64_t expiresAt);

 private:
  Storage& storage_;
  std::optional<SmtpRelay> relay_;
  Accounts::Clock clock_;
};

}  // namespace zelvuna::server
