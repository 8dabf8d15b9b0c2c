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
  Delivery Send(const MailMessage& mail);

 private:
  Storage& storage_;
  std::optional<SmtpRelay> relay_;
  Accounts::Clock clock_;
};

}  // namespace zelvuna::server
