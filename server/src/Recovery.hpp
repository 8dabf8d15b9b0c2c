#pragma once
// Password recovery: a mail with a single-use link (128 random bits, kept only as their hash, for an
// hour), and the reset that link leads to, which sets the new password and ends every session.

#include <string>
#include <string_view>

#include "Accounts.hpp"
#include "Mailer.hpp"
#include "RateLimits.hpp"
#include "Settings.hpp"
#include "storage/Storage.hpp"

namespace zelvuna::server {

enum class ResetResult { Done, BadToken, Mismatch, BadPassword, Failed };

class Recovery {
 public:
  Recovery(Storage& storage, const Settings& settings, Accounts::Clock clock, RateLimits& limits, Mailer& mailer);

  // Sends the recovery mail of the account of `email`, asked for from `address`.
  Outcome Request(std::string_view email, std::string_view address);
  // Ok for a live token, NotFound for an unknown, used or expired one, Failed when storage fails.
  StoreStatus Check(std::string_view token);
  ResetResult Reset(std::string_view token, std::string_view password, std::string_view again);

  // The mail that carries `link`.
  static MailMessage Mail(std::string_view to, std::string_view link);

 private:
  Storage& storage_;
  Settings settings_;
  Accounts::Clock clock_;
  RateLimits& limits_;
  Mailer& mailer_;
};

}  // namespace zelvuna::server
