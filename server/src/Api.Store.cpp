// The sandbox store's routes.

#include "Api.hpp"

#include "JsonBody.hpp"
#include "Secrets.hpp"

namespace zelvuna::server {

// Three results: 0 for a caller without an Authorization header, the account's id for a live
// session, and nullopt once SignedIn has written its refusal. A header with a dead token is
// therefore refused and not treated as a caller without an account.
std::optional<int64_t> Api::StoreAccount(const httplib::Request& req, httplib::Response& res) {
  if (!req.has_header("Authorization")) return int64_t{0};
  return SignedIn(req, res);
}

void Api::StoreProducts(const httplib::Request& req, httplib::Response& res) {
  // Only the exact text "0" chooses language 0; a missing or different value gives 1, where
  // HouseAdverts would refuse it.
  const int64_t language = req.has_param("lang") && req.get_param_value("lang") == "0" ? 0 : 1;
  Answer(res, Outcome{}, Purchases::Catalogue(language));
}

void Api::StorePurchase(const httplib::Request& req, httplib::Response& res) {
  const auto body = Body(req, res);
  if (!body) return;
  // The session and the fields are checked before the limits, so a malformed request uses up none
  // of the purchase allowance.
  const auto account = StoreAccount(req, res);
  if (!account) return;
  const auto device = JsonBody::Text(*body, "device");
  const auto product = JsonBody::Text(*body, "product");
  if (!device || !product) return Answer(res, {400, "Invalid input: device and product are required"});
  // Keyed by the device key's hash: the key itself is the device's secret.
  if (!WithinLimits(res, {{"purchase-device:" + Secrets::TokenHash(*device), settings_.purchasesPerDevice},
                          {"purchase-address:" + Address(req), settings_.purchasesPerAddress}})) {
    return;
  }
  // Stays null unless Buy fills it; on a refusal the answer holds the error and leaves the receipt
  // out.
  nlohmann::json receipt;
  const Outcome outcome = purchases_.Buy(*device, *account, *product, receipt);
  Answer(res, outcome, receipt);
}

void Api::StoreFinish(const httplib::Request& req, httplib::Response& res) {
  const auto body = Body(req, res);
  if (!body) return;
  const auto device = JsonBody::Text(*body, "device");
  const auto transaction = JsonBody::Text(*body, "transaction");
  if (!device || !transaction) return Answer(res, {400, "Invalid input: device and transaction are required"});
  // No session is asked for here or in StorePending: the device key in the body is what identifies
  // the caller.
  Answer(res, purchases_.Finish(*device, *transaction));
}

void Api::StorePending(const httplib::Request& req, httplib::Response& res) {
  const auto body = Body(req, res);
  if (!body) return;
  const auto device = JsonBody::Text(*body, "device");
  if (!device) return Answer(res, {400, "Invalid input: device is required"});
  nlohmann::json out;
  const Outcome outcome = purchases_.Pending(*device, out);
  Answer(res, outcome, out);
}

void Api::StoreEntitlements(const httplib::Request& req, httplib::Response& res) {
  const auto body = Body(req, res);
  if (!body) return;
  const auto account = StoreAccount(req, res);
  if (!account) return;
  const auto device = JsonBody::Text(*body, "device");
  if (!device) return Answer(res, {400, "Invalid input: device is required"});
  // Both the device and the account are passed on, with 0 as the account when no session was sent.
  nlohmann::json out;
  const Outcome outcome = purchases_.Entitlements(*device, *account, out);
  Answer(res, outcome, out);
}

}  // namespace zelvuna::server
