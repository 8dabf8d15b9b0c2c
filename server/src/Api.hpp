#pragma once
// The HTTP routes of the backend operations, JSON in and out. Errors answer {"error": message}.

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "Accounts.hpp"
#include "ClientAddress.hpp"
#include "Leaderboards.hpp"
#include "Mailer.hpp"
#include "Profiles.hpp"
#include "Purchases.hpp"
#include "RateLimits.hpp"
#include "Recovery.hpp"
#include "Router.hpp"
#include "Settings.hpp"

namespace zelvuna::server {

class Api {
 public:
  Api(Accounts& accounts, Storage& storage, const Settings& settings);
  // Adds the routes to `router`.
  void Install(Router& router);
  // The key the store signs its receipts with (not owned); without one the store sells nothing.
  void UseStoreKey(const StoreKey* key) { purchases_.UseKey(key); }
  // The largest request body the routes take; the transport refuses larger ones with 413.
  size_t MaxBodyBytes() const { return settings_.maxBodyBytes; }

 private:
  void Register(const httplib::Request& req, httplib::Response& res);
  void SignIn(const httplib::Request& req, httplib::Response& res);
  void SignOut(const httplib::Request& req, httplib::Response& res);
  void DisplayName(const httplib::Request& req, httplib::Response& res);
  void ContactEmail(const httplib::Request& req, httplib::Response& res);
  std::optional<std::pair<std::string, std::string>> Credentials(const httplib::Request& req, httplib::Response& res);
  void SetAccountText(const httplib::Request& req, httplib::Response& res, const char* field,
                      Outcome (Accounts::*set)(int64_t, std::string_view));
  void ReadStatistics(const httplib::Request& req, httplib::Response& res);
  void WriteStatistics(const httplib::Request& req, httplib::Response& res);
  void BoardDocument(const httplib::Request& req, httplib::Response& res);
  void HouseAdverts(const httplib::Request& req, httplib::Response& res);
  void SubmitScore(const httplib::Request& req, httplib::Response& res);
  void ReadLeaderboard(const httplib::Request& req, httplib::Response& res);
  void RequestRecovery(const httplib::Request& req, httplib::Response& res);
  void ResetForm(const httplib::Request& req, httplib::Response& res);
  void ResetPassword(const httplib::Request& req, httplib::Response& res);
  void ProfileSignIn(const httplib::Request& req, httplib::Response& res);
  // The sandbox store (Api.Store.cpp).
  void StoreProducts(const httplib::Request& req, httplib::Response& res);
  void StorePurchase(const httplib::Request& req, httplib::Response& res);
  void StoreFinish(const httplib::Request& req, httplib::Response& res);
  void StorePending(const httplib::Request& req, httplib::Response& res);
  void StoreEntitlements(const httplib::Request& req, httplib::Response& res);
  // The signed-in account of a store request: 0 without an Authorization header; nothing (answered
  // 401) for a token that is not a live session.
  std::optional<int64_t> StoreAccount(const httplib::Request& req, httplib::Response& res);

  // Every answer goes out through these: {"error": message} for a refusal, with Retry-After when it
  // has one, and 503 "Storage full" for a storage failure on a full disk.
  void Answer(httplib::Response& res, const Outcome& outcome,
              const nlohmann::json& body = nlohmann::json::object()) const;
  void Refuse(httplib::Response& res, int status, const std::string& message) const;
  std::optional<nlohmann::json> Body(const httplib::Request& req, httplib::Response& res);
  std::optional<int64_t> SignedIn(const httplib::Request& req, httplib::Response& res);
  // Like SignedIn, also for the session of a device profile.
  std::optional<int64_t> OnLeaderboards(const httplib::Request& req, httplib::Response& res);
  // The client's address, by the trusted-proxy setting.
  std::string Address(const httplib::Request& req) const;
  // Takes one event of each (key, limit) of the rate limits; false, with the 429 answered, when one
  // is over its limit.
  bool WithinLimits(httplib::Response& res, std::initializer_list<std::pair<std::string, int64_t>> limits);

  Accounts& accounts_;
  Storage& storage_;
  Leaderboards leaderboards_;
  Settings settings_;
  ClientAddress clientAddress_;
  RateLimits limits_;
  Mailer mailer_;
  Recovery recovery_;
  Profiles profiles_;
  Purchases purchases_;
};

}  // namespace zelvuna::server
