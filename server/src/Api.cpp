/*
 * Maps the HTTP routes to the account, leaderboard, store, recovery and profile services and
 * writes their outcomes as JSON, plain text or the reset page. A handler usually runs through
 * helpers such as SignedIn, Body and WithinLimits, each of which writes the refusal itself when it
 * fails, so the handler must then return without answering again. Answer is the common way out for
 * JSON and turns a storage failure into a 503 when the storage is full. The limiter is shared with
 * recovery and profiles, and all services take their time from Accounts.
 */
#include "Api.hpp"

#include <charconv>
#include <limits>

#include "Adverts.hpp"
#include "BoardDocuments.hpp"
#include "JsonBody.hpp"
#include "ResetPage.hpp"
#include "Secrets.hpp"
#include "ServerLog.hpp"

namespace zelvuna::server {

namespace {

constexpr const char* kJson = "application/json";
constexpr int64_t kStatisticsWindowSeconds = 60;

void Write(httplib::Response& res, const Outcome& outcome, const nlohmann::json& body) {
  res.status = outcome.status;
  // The body is used only on success, so handlers may pass one that is half filled or holds an
  // empty token; a refusal never shows it.
  if (outcome.Ok()) {
    res.set_content(body.dump(), kJson);
    return;
  }
  nlohmann::json refusal{{"error", outcome.message}};
  // Sent twice, as the standard header and in the body, for clients that read only the JSON. An
  // outcome with 0 gets neither.
  if (outcome.retryAfter > 0) {
    res.set_header("Retry-After", std::to_string(outcome.retryAfter));
    refusal["retryAfter"] = outcome.retryAfter;
  }
  res.set_content(refusal.dump(), kJson);
}

// A count from the query string, or `fallback` when it is absent; nullopt when it is not a number.
std::optional<int64_t> QueryCount(const httplib::Request& req, const char* name, int64_t fallback) {
  if (!req.has_param(name)) {
    return fallback;
  }
  const std::string text = req.get_param_value(name);
  int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be the number: "12a" stops at the letter and "" has no digits, so both
  // are refused, as are "-1" and a value too large for 64 bits.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

std::string BearerToken(const httplib::Request& req) {
  constexpr std::string_view kPrefix = "Bearer ";
  const std::string header = req.get_header_value("Authorization");
  // Searching backwards from position 0 tests the start of the header only. The match is exact, so
  // "bearer x" gives an empty token, which Authenticate answers with a 401.
  return header.rfind(kPrefix, 0) == 0 ? header.substr(kPrefix.size()) : std::string();
}

}  // namespace

// A storage failure for want of space says so (503), so the client knows to come back later.
void Api::Answer(httplib::Response& res, const Outcome& outcome, const nlohmann::json& body) const {
  if (outcome.status == 500 && storage_.Full()) {
    return Write(res, Outcome{503, "Storage full"}, body);
  }
  Write(res, outcome, body);
}

void Api::Refuse(httplib::Response& res, int status, const std::string& message) const {
  Answer(res, Outcome{status, message});
}

// The clock lambdas hold accounts by reference, so it must outlive this object and every service
// built here.
Api::Api(Accounts& accounts, Storage& storage, const Settings& settings)
    : accounts_(accounts),
      storage_(storage),
      leaderboards_(storage, [&accounts] { return accounts.Now(); }),
      settings_(settings.Sanitised()),
      limits_(
          storage, [&accounts] { return accounts.Now(); }, settings_.rateWindowSeconds),
      mailer_(storage, settings_, [&accounts] { return accounts.Now(); }),
      recovery_(
          storage, settings_, [&accounts] { return accounts.Now(); }, limits_, mailer_),
      profiles_(
          storage, settings_, [&accounts] { return accounts.Now(); }, limits_),
      purchases_(storage, [&accounts] { return accounts.Now(); }) {
  std::string error;
  // A bad entry does not stop the server from starting; it is logged and construction goes on.
  if (!clientAddress_.Trust(settings_.trustedProxies, error)) {
    ServerLog::Error("settings: no proxy is trusted, since one entry is " + error);
  }
}

void Api::Install(Router& router) {
  // Turns a member function into the plain callable the router takes. The callable holds this, so
  // the Api must stay alive, and at the same place, for as long as the router may call it.
  const auto route = [this](void (Api::*handler)(const httplib::Request&, httplib::Response&)) {
    return [this, handler](const httplib::Request& req, httplib::Response& res) { (this->*handler)(req, res); };
  };
  router.Post("/v1/register", "/v1/register", route(&Api::Register));
  router.Post("/v1/signin", "/v1/signin", route(&Api::SignIn));
  router.Post("/v1/signout", "/v1/signout", route(&Api::SignOut));
  router.Post("/v1/display-name", "/v1/display-name", route(&Api::DisplayName));
  router.Post("/v1/contact-email", "/v1/contact-email", route(&Api::ContactEmail));
  router.Get("/v1/statistics", "/v1/statistics", route(&Api::ReadStatistics));
  router.Post("/v1/statistics", "/v1/statistics", route(&Api::WriteStatistics));
  // The first text is the pattern to match, the second the route's fixed label, with ":board" in
  // place of the name. The handlers read the name as matches[1]; here it can only be 1 to 16
  // lower-case letters.
  router.Post(R"(/v1/leaderboards/([a-z]{1,16}))", "/v1/leaderboards/:board", route(&Api::SubmitScore));
  router.Get(R"(/v1/leaderboards/([a-z]{1,16}))", "/v1/leaderboards/:board", route(&Api::ReadLeaderboard));
  router.Post("/v1/recovery", "/v1/recovery", route(&Api::RequestRecovery));
  router.Post("/v1/profiles", "/v1/profiles", route(&Api::ProfileSignIn));
  router.Get("/v1/store/products", "/v1/store/products", route(&Api::StoreProducts));
  router.Post("/v1/store/purchases", "/v1/store/purchases", route(&Api::StorePurchase));
  router.Post("/v1/store/finish", "/v1/store/finish", route(&Api::StoreFinish));
  router.Post("/v1/store/pending", "/v1/store/pending", route(&Api::StorePending));
  router.Post("/v1/store/entitlements", "/v1/store/entitlements", route(&Api::StoreEntitlements));
  router.Get("/ads", "/ads", route(&Api::HouseAdverts));
  router.Get("/reset", "/reset", route(&Api::ResetForm));
  router.Post("/reset", "/reset", route(&Api::ResetPassword));
  router.Get(std::string(BoardDocuments::kPathPrefix) + R"(([0-9]{1,3}))",
             std::string(BoardDocuments::kPathPrefix) + ":lang", route(&Api::BoardDocument));
  // Touches no storage, so it tells only that the process answers, even while the database is
  // down; /readyz is the one that asks the database.
  router.Get("/healthz", "/healthz", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok\n", "text/plain; charset=utf-8");
  });
  router.Get("/readyz", "/readyz", [this](const httplib::Request&, httplib::Response& res) {
    // Any read that reaches the database tells whether it answers.
    std::string document;
    // Only Failed means not ready. NotFound is an answer as well: the database was reached and has
    // no document for language 0.
    const bool ready = storage_.BoardDocument(0, document) != StoreStatus::Failed;
    res.status = ready ? 200 : 503;
    res.set_content(ready ? "ready\n" : "the database does not answer\n", "text/plain; charset=utf-8");
  });
}

// On nullopt the 400 has already been written, so the caller must only return.
std::optional<nlohmann::json> Api::Body(const httplib::Request& req, httplib::Response& res) {
  std::string error;
  auto body = JsonBody::Parse(req.body, settings_.maxBodyBytes, settings_.maxJsonDepth, error);
  if (!body) {
    Refuse(res, 400, error);
  }
  return body;
}

// Like Body, it answers by itself when it returns nullopt.
std::optional<int64_t> Api::SignedIn(const httplib::Request& req, httplib::Response& res) {
  int64_t accountId = 0;
  const Outcome outcome = accounts_.Authenticate(BearerToken(req), accountId);
  if (!outcome.Ok()) {
    Answer(res, outcome);
    return std::nullopt;
  }
  return accountId;
}

std::optional<int64_t> Api::OnLeaderboards(const httplib::Request& req, httplib::Response& res) {
  int64_t accountId = 0;
  const std::string token = BearerToken(req);
  Outcome outcome = accounts_.Authenticate(token, accountId);
  // Only a 401 leads on to the profiles: the token is no live account session but may be one of a
  // profile. A storage failure is reported as it is, not hidden behind a second lookup.
  if (outcome.status == 401) {
    outcome = profiles_.Authenticate(token, accountId);
  }
  if (!outcome.Ok()) {
    Answer(res, outcome);
    return std::nullopt;
  }
  return accountId;
}

std::string Api::Address(const httplib::Request& req) const {
  std::string forwarded;
  const size_t count = req.get_header_value_count("X-Forwarded-For");
  for (size_t i = 0; i < count; ++i) {
    // Repeated headers are joined in the order they came, as in AccessLog::Line: "a" and "b, c"
    // become "a,b, c". The order matters, since each proxy adds its entry at the end.
    forwarded += (i > 0 ? "," : "") + req.get_header_value("X-Forwarded-For", i);
  }
  return clientAddress_.Of(req.remote_addr, forwarded);
}

bool Api::WithinLimits(httplib::Response& res, std::initializer_list<std::pair<std::string, int64_t>> limits) {
  for (const auto& [key, limit] : limits) {
    // The keys are tried in the order given and the first refusal ends the loop, so the later keys
    // are not charged for that request.
    if (Outcome limited = limits_.Take(key, limit); !limited.Ok()) {
      Answer(res, limited);
      return false;
    }
  }
  return true;
}

// The e-mail and password of a register or sign-in body; nothing (the answer given) when either is missing.
std::optional<std::pair<std::string, std::string>> Api::Credentials(const httplib::Request& req,
                                                                    httplib::Response& res) {
  const auto body = Body(req, res);
  if (!body) {
    return std::nullopt;
  }
  const auto email = JsonBody::Text(*body, "email");
  const auto password = JsonBody::Text(*body, "password");
  if (!email || !password) {
    Refuse(res, 400, "Invalid input: email and password are required");
    return std::nullopt;
  }
  return std::pair{*email, *password};
}

void Api::Register(const httplib::Request& req, httplib::Response& res) {
  // Address works out the client behind a proxy; the registration limit and the lockout are
  // counted by it.
  if (const auto c = Credentials(req, res)) Answer(res, accounts_.Register(c->first, c->second, Address(req)));
}

void Api::SignIn(const httplib::Request& req, httplib::Response& res) {
  const auto c = Credentials(req, res);
  if (!c) {
    return;
  }
  Session session;
  const Outcome outcome = accounts_.SignIn(c->first, c->second, Address(req), session);
  // Built even when the sign-in failed; the empty token is then dropped by Write.
  Answer(res, outcome, {{"token", session.token}, {"expiresAt", session.expiresAt}});
}

void Api::SignOut(const httplib::Request& req, httplib::Response& res) {
  Answer(res, accounts_.SignOut(BearerToken(req)));
}

// A signed-in player sets one text of the account, named `field` in the body.
void Api::SetAccountText(const httplib::Request& req, httplib::Response& res, const char* field,
                         Outcome (Accounts::*set)(int64_t, std::string_view)) {
  const auto account = SignedIn(req, res);
  // The body is parsed only for a signed-in caller. Without this condition a bad body would
  // overwrite the 401 already written.
  const auto body = account ? Body(req, res) : std::nullopt;
  if (!body) {
    return;
  }
  const auto text = JsonBody::Text(*body, field);
  if (!text) {
    return Refuse(res, 400, std::string("Invalid input: ") + field + " is required");
  }
  // Calls the setter passed in by DisplayName or ContactEmail; the checks of the text itself are
  // made there.
  Answer(res, (accounts_.*set)(*account, *text));
}

void Api::DisplayName(const httplib::Request& req, httplib::Response& res) {
  SetAccountText(req, res, "name", &Accounts::SetDisplayName);
}

void Api::ContactEmail(const httplib::Request& req, httplib::Response& res) {
  SetAccountText(req, res, "email", &Accounts::SetContactEmail);
}

void Api::ReadStatistics(const httplib::Request& req, httplib::Response& res) {
  const auto account = SignedIn(req, res);
  if (!account) {
    return;
  }
  StatisticMap stored;
  // The token's hash names the session to which gifts are delivered. WriteStatistics must pass the
  // same hash, or its acknowledgement would not match what was delivered here.
  const Outcome outcome = accounts_.ReadStatistics(*account, Secrets::TokenHash(BearerToken(req)), stored);
  // Made an object explicitly: a default json value is null, and a player without statistics would
  // get null instead of {}.
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [name, statistic] : stored) {
    values[name] = statistic.value;
  }
  Answer(res, outcome, {{"statistics", values}});
}

void Api::WriteStatistics(const httplib::Request& req, httplib::Response& res) {
  const auto account = SignedIn(req, res);
  const auto body = account ? Body(req, res) : std::nullopt;
  if (!body) {
    return;
  }
  // Charged before the statistics are looked at, so malformed uploads count too. The account comes
  // first, then the address, and the first refusal ends the request.
  for (const auto& [key, limit] :
       {std::pair{"statistics-account:" + std::to_string(*account), settings_.statisticsWritesPerMinute},
        std::pair{"statistics-address:" + Address(req), settings_.statisticsWritesPerAddressPerMinute}}) {
    if (Outcome limited = limits_.TakeHere(key, limit, kStatisticsWindowSeconds); !limited.Ok()) {
      return Answer(res, limited);
    }
  }
  const auto values = JsonBody::Statistics(*body, "statistics");
  if (!values) {
    return Refuse(res, 400, "Invalid input: statistics must be an object of 32-bit integers");
  }
  Answer(res, accounts_.WriteStatistics(*account, *values, Secrets::TokenHash(BearerToken(req))));
}

void Api::BoardDocument(const httplib::Request& req, httplib::Response& res) {
  const std::string number = req.matches.size() > 1 ? req.matches[1].str() : std::string();
  // Stays at -1 when there are no digits to read, which the range check below turns into a 404.
  // The route admits at most three digits, so the number cannot overflow.
  int64_t language = -1;
  std::from_chars(number.data(), number.data() + number.size(), language);
  std::string document;
  const bool known = language >= 0 && language < BoardDocuments::kLanguages;
  StoreStatus found = known ? storage_.BoardDocument(language, document) : StoreStatus::NotFound;
  // A language of the game with nothing published gets a document that says so.
  if (known && found == StoreStatus::NotFound) {
    document = BoardDocuments::NoMessage();
    found = StoreStatus::Ok;
  }
  if (found == StoreStatus::Ok) {
    res.set_content(document, "text/plain; charset=utf-8");
    return;
  }
  res.status = found == StoreStatus::NotFound ? 404 : 500;
  res.set_content(found == StoreStatus::NotFound ? "No message\n" : "Server error\n", "text/plain; charset=utf-8");
}

// The house adverts of a language (?lang=0 or 1), for anyone: they hold nothing private.
void Api::HouseAdverts(const httplib::Request& req, httplib::Response& res) {
  const std::string lang = req.has_param("lang") ? req.get_param_value("lang") : std::string();
  // A missing lang is an empty text here and is refused; there is no default language.
  if (lang != "0" && lang != "1") {
    Refuse(res, 400, "Invalid input: lang is 0 or 1");
    return;
  }
  std::vector<Advert> all;
  if (storage_.ListAdverts(all) != StoreStatus::Ok) {
    Refuse(res, 500, "Server error");
    return;
  }
  Answer(res, Outcome{}, Adverts::ForLanguage(all, lang == "0" ? 0 : 1));
}

void Api::SubmitScore(const httplib::Request& req, httplib::Response& res) {
  const auto account = OnLeaderboards(req, res);
  const auto body = account ? Body(req, res) : std::nullopt;
  if (!body) {
    return;
  }
  const auto score = body->find("score");
  // Fractions are refused, and so is 5.0, which JSON parses as a floating-point number. Values
  // above the signed maximum, from 9223372036854775808 on, are held as unsigned and would change
  // when read as int64_t below. Negative numbers pass this check.
  if (score == body->end() || !score->is_number_integer() ||
      (score->is_number_unsigned() &&
       score->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))) {
    return Refuse(res, 400, "Invalid input: score must be a whole number");
  }
  // Taken once the score is known to be well formed, so a bad body costs the player nothing.
  if (!WithinLimits(res, {{"score-player:" + std::to_string(*account), settings_.scoresPerPlayer},
                          {"score-address:" + Address(req), settings_.scoresPerAddress}})) {
    return;
  }
  Answer(res, leaderboards_.Submit(req.matches[1].str(), *account, score->get<int64_t>()));
}

void Api::ReadLeaderboard(const httplib::Request& req, httplib::Response& res) {
  const auto account = OnLeaderboards(req, res);
  if (!account) {
    return;
  }
  const auto top = QueryCount(req, "top", Leaderboards::kDefaultTop);
  const auto around = QueryCount(req, "around", Leaderboards::kDefaultAround);
  // Only a value that is present and malformed is refused; a missing one has already become the
  // default.
  if (!top || !around) {
    return Refuse(res, 400, "Invalid input: top and around must be whole numbers");
  }
  nlohmann::json board;
  // Both counts are passed on as sent, with no upper bound applied in this handler.
  const Outcome outcome = leaderboards_.Read(req.matches[1].str(), *account, *top, *around, board);
  Answer(res, outcome, board);
}

void Api::RequestRecovery(const httplib::Request& req, httplib::Response& res) {
  const auto body = Body(req, res);
  if (!body) {
    return;
  }
  const auto email = JsonBody::Text(*body, "email");
  if (!email) {
    return Refuse(res, 400, "Invalid input: email is required");
  }
  // The address goes along because recovery shares the limiter and has to know who is asking.
  Answer(res, recovery_.Request(*email, Address(req)));
}

void Api::ProfileSignIn(const httplib::Request& req, httplib::Response& res) {
  const auto body = Body(req, res);
  if (!body) {
    return;
  }
  const auto player = JsonBody::Text(*body, "player");
  const auto key = JsonBody::Text(*body, "key");
  if (!player || !key) {
    return Refuse(res, 400, "Invalid input: player and key are required");
  }
  Session session;
  // The session it fills has the same shape as that of SignIn, and its token is accepted by
  // OnLeaderboards, but not by SignedIn, which asks Accounts alone.
  const Outcome outcome = profiles_.SignIn(*player, *key, Address(req), session);
  Answer(res, outcome, {{"token", session.token}, {"expiresAt", session.expiresAt}});
}

void Api::ResetForm(const httplib::Request& req, httplib::Response& res) {
  const std::string token = req.get_param_value("token");
  switch (recovery_.Check(token)) {
    case StoreStatus::Ok:
      // The page is given the token because ResetPassword reads it from the posted form and not
      // from the link.
      return ResetPage::Form(res, token, "");
    case StoreStatus::NotFound:
      return ResetPage::Invalid(res);
    default:
      return ResetPage::Failed(res);
  }
}

void Api::ResetPassword(const httplib::Request& req, httplib::Response& res) {
  // The form's fields, from the body (the query string is not read: a link must not set a password).
  httplib::Params form;
  // Splits the form body into fields and decodes them. It belongs to the library's internal
  // namespace, so check this call when httplib is updated.
  httplib::detail::parse_query_text(req.body, form);
  const auto field = [&form](const char* name) {
    const auto found = form.find(name);
    // A missing field becomes an empty text, so an incomplete form takes the same path through
    // Reset as one left blank.
    return found != form.end() ? found->second : std::string();
  };
  const std::string token = field("token");
  switch (recovery_.Reset(token, field("password"), field("password2"))) {
    case ResetResult::Done:
      return ResetPage::Done(res);
    case ResetResult::BadToken:
      return ResetPage::Invalid(res);
    case ResetResult::BadPassword:
      // The form comes back with the same token, so the player can correct the password without
      // asking for a new link; a bad token ends at the Invalid page instead.
      return ResetPage::Form(
          res, token, "Şifre en az 10, en çok 128 karakter olmalı / The password must have 10 to 128 characters", 400);
    case ResetResult::Mismatch:
      return ResetPage::Form(res, token, "İki şifre aynı değil / The two passwords differ", 400);
    // Listed without a default, so the compiler can warn when a new result is not handled; such a
    // value would also end at the Failed page.
    case ResetResult::Failed:
      break;
  }
  ResetPage::Failed(res);
}

}  // namespace zelvuna::server
