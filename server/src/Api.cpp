#include "Api.hpp"

#include "JsonBody.hpp"
#include "ServerLog.hpp"

namespace zelvuna::server {

namespace {

constexpr const char* kJson = "application/json";

void Answer(httplib::Response& res, const Outcome& outcome, const nlohmann::json& body = nlohmann::json::object()) {
  res.status = outcome.status;
  if (outcome.Ok()) {
    res.set_content(body.dump(), kJson);
  } else {
    res.set_content(nlohmann::json{{"error", outcome.message}}.dump(), kJson);
  }
}

void Refuse(httplib::Response& res, int status, const std::string& message) { Answer(res, Outcome{status, message}); }

std::string BearerToken(const httplib::Request& req) {
  constexpr std::string_view kPrefix = "Bearer ";
  const std::string header = req.get_header_value("Authorization");
  return header.rfind(kPrefix, 0) == 0 ? header.substr(kPrefix.size()) : std::string();
}

}  // namespace

Api::Api(Accounts& accounts, const Settings& settings) : accounts_(accounts), settings_(settings.Sanitised()) {}

void Api::Install(httplib::Server& server) {
  server.set_payload_max_length(settings_.maxBodyBytes);
  server.set_read_timeout(10);
  server.set_write_timeout(10);
  const auto route = [this](void (Api::*handler)(const httplib::Request&, httplib::Response&)) {
    return [this, handler](const httplib::Request& req, httplib::Response& res) { (this->*handler)(req, res); };
  };
  server.Post("/v1/register", route(&Api::Register));
  server.Post("/v1/signin", route(&Api::SignIn));
  server.Post("/v1/display-name", route(&Api::DisplayName));
  server.Post("/v1/contact-email", route(&Api::ContactEmail));
  server.Get("/v1/statistics", route(&Api::ReadStatistics));
  server.Post("/v1/statistics", route(&Api::WriteStatistics));
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    ServerLog::Error("http: a request failed unexpectedly");
    Refuse(res, 500, "Server error");
  });
}

std::optional<nlohmann::json> Api::Body(const httplib::Request& req, httplib::Response& res) {
  std::string error;
  auto body = JsonBody::Parse(req.body, settings_.maxBodyBytes, settings_.maxJsonDepth, error);
  if (!body) {
    Refuse(res, 400, error);
  }
  return body;
}

std::optional<int64_t> Api::SignedIn(const httplib::Request& req, httplib::Response& res) {
  int64_t accountId = 0;
  const Outcome outcome = accounts_.Authenticate(BearerToken(req), accountId);
  if (!outcome.Ok()) {
    Answer(res, outcome);
    return std::nullopt;
  }
  return accountId;
}

void Api::Register(const httplib::Request& req, httplib::Response& res) {
  const auto body = Body(req, res);
  if (!body) {
    return;
  }
  const auto email = JsonBody::Text(*body, "email");
  const auto password = JsonBody::Text(*body, "password");
  if (!email || !password) {
    return Refuse(res, 400, "Invalid input: email and password are required");
  }
  Answer(res, accounts_.Register(*email, *password));
}

void Api::SignIn(const httplib::Request& req, httplib::Response& res) {
  const auto body = Body(req, res);
  if (!body) {
    return;
  }
  const auto email = JsonBody::Text(*body, "email");
  const auto password = JsonBody::Text(*body, "password");
  if (!email || !password) {
    return Refuse(res, 400, "Invalid input: email and password are required");
  }
  Session session;
  const Outcome outcome = accounts_.SignIn(*email, *password, req.remote_addr, session);
  Answer(res, outcome, {{"token", session.token}, {"expiresAt", session.expiresAt}});
}

void Api::DisplayName(const httplib::Request& req, httplib::Response& res) {
  const auto account = SignedIn(req, res);
  const auto body = account ? Body(req, res) : std::nullopt;
  if (!body) {
    return;
  }
  const auto name = JsonBody::Text(*body, "name");
  if (!name) {
    return Refuse(res, 400, "Invalid input: name is required");
  }
  Answer(res, accounts_.SetDisplayName(*account, *name));
}

void Api::ContactEmail(const httplib::Request& req, httplib::Response& res) {
  const auto account = SignedIn(req, res);
  const auto body = account ? Body(req, res) : std::nullopt;
  if (!body) {
    return;
  }
  const auto email = JsonBody::Text(*body, "email");
  if (!email) {
    return Refuse(res, 400, "Invalid input: email is required");
  }
  Answer(res, accounts_.SetContactEmail(*account, *email));
}

void Api::ReadStatistics(const httplib::Request& req, httplib::Response& res) {
  const auto account = SignedIn(req, res);
  if (!account) {
    return;
  }
  StatisticMap stored;
  const Outcome outcome = accounts_.ReadStatistics(*account, stored);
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
  const auto values = JsonBody::Statistics(*body, "statistics");
  if (!values) {
    return Refuse(res, 400, "Invalid input: statistics must be an object of 32-bit integers");
  }
  Answer(res, accounts_.WriteStatistics(*account, *values));
}

}  // namespace zelvuna::server
