/*
 * Signs the device's profile in to the leaderboard server and uses the resulting token to report
 * scores and read boards. Requests go out through Send, which remembers them so that the
 * destructor can cancel what is left. One sign-in runs at a time and its callers wait together in
 * waiting_. A read without a session signs in first, and a read asked for while reports are
 * unanswered waits for them, so that the board can include the new scores. A 401 to a report or a
 * read drops the token but keeps the stored key, which lets the next read sign in again.
 */
#include "services/ServerGameServices.hpp"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/SecureRandom.hpp"

namespace zelvuna {

namespace {

constexpr size_t kMaxProfileName = 32;
constexpr size_t kMaxTokenLength = 512;
constexpr int kUnauthorised = 401;

using nlohmann::json;

bool HexKey(const std::string& key) {
  // Each key byte is two hex digits, and only lower-case ones are accepted.
  return key.size() == 2 * ServerGameServices::kKeyBytes &&
         std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A token goes into a header line: only the characters of a bearer token are taken.
bool TokenValid(const std::string& token) {
  // Spaces and line breaks are not in the set, so a token can't end its header line and begin
  // another.
  return !token.empty() && token.size() <= kMaxTokenLength && std::all_of(token.begin(), token.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~+/=").find(c) != std::string_view::npos;
  });
}

// The first `characters` characters of UTF-8 text.
std::string Cut(const std::string& text, size_t characters) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character; any other byte starts one. For "aşk" cut to
    // 2, 'a' starts at byte 0, 'ş' at 1 and 'k' at 3; at 'k' two characters have been seen, so
    // bytes 0 to 2 are kept.
    bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts && seen++ == characters) return text.substr(0, i);
  }
  return text;
}

// Characters that would change how the rest of a line is drawn (controls, direction marks and
// overrides, invisible joiners), which a name never needs.
bool Denetim(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x061C || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

// A name from the server drawn as plain text: broken UTF-8 and the characters above are left out.
std::string DuzAd(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the sequence; 0 marks a stray continuation byte or an
    // invalid lead. For 'ş' (C5 9F) n is 2, c starts as 5, and the second byte makes it (5 << 6) |
    // 0x1F = 0x15F.
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    bool ok = n > 0 && i + n <= text.size();
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; ok && k < n; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      ok = (d & 0xC0) == 0x80;
      c = (c << 6) | (d & 0x3F);
    }
    if (ok && !Denetim(c)) out.append(text, i, n);
    // After a broken sequence only one byte is skipped, so a valid character right behind it is
    // still found.
    i += ok ? n : 1;
  }
  return out;
}

std::optional<LeaderboardRow> ParseRow(const json& j) {
  if (!j.is_object()) return std::nullopt;
  auto rank = j.find("rank"), name = j.find("name"), score = j.find("score"), own = j.find("player");
  if (rank == j.end() || !rank->is_number_integer() || name == j.end() || !name->is_string() || score == j.end() ||
      !score->is_number_integer() || own == j.end() || !own->is_boolean())
    return std::nullopt;
  // An unsigned number beyond int64 would wrap: it is refused with the rest of the answer.
  if (rank->is_number_unsigned() && rank->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  if (score->is_number_unsigned() && score->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  // The name is cleaned before it is cut, so characters that are left out don't use up its length
  // and Cut sees only whole sequences.
  LeaderboardRow row{rank->get<int64_t>(), Cut(DuzAd(name->get<std::string>()), ServerGameServices::kMaxNameCharacters),
                     score->get<int64_t>(), own->get<bool>()};
  if (row.rank < 1) return std::nullopt;
  return row;
}

// One malformed row fails the whole list. Rows beyond `most` are still checked but not kept, so an
// overlong answer is shortened rather than refused.
bool ParseRows(const json& j, const char* key, size_t most, std::vector<LeaderboardRow>& rows) {
  auto list = j.find(key);
  if (list == j.end() || !list->is_array()) return false;
  for (const json& item : *list) {
    std::optional<LeaderboardRow> row = ParseRow(item);
    if (!row) return false;
    if (rows.size() < most) rows.push_back(*row);
  }
  return true;
}

// The request paths begin with a slash, which would be doubled if the address kept its own.
std::string Trimmed(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

}  // namespace

ServerGameServices::ServerGameServices(Http& http, CredentialStore& credentials, const Device& device, Log& log,
                                       std::string serverUrl)
    : http_(http), credentials_(credentials), device_(device), log_(log), serverUrl_(Trimmed(std::move(serverUrl))) {}

ServerGameServices::~ServerGameServices() {
  // What is still on its way would answer a game that has gone.
  for (HttpRequestId id : inFlight_) http_.Cancel(id);
}

void ServerGameServices::Send(const HttpRequest& request, Http::Callback done) {
  // The callback needs the id that http_.Send returns only after the callback has been built, so
  // both share a holder that is filled afterwards.
  auto id = std::make_shared<HttpRequestId>(0);
  *id = http_.Send(request, [this, id, done = std::move(done)](const HttpResult& result) {
    inFlight_.erase(*id);
    done(result);
  });
  inFlight_.insert(*id);
}

bool ServerGameServices::ProfileNameValid(const std::string& id) {
  return !id.empty() && id.size() <= kMaxProfileName && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

bool ServerGameServices::Reachable() const { return !serverUrl_.empty() && device_.InternetReachable(); }

std::string ServerGameServices::StoredKey() const {
  std::optional<std::string> key = credentials_.Get(kKeyName);
  // A stored value that isn't a well-formed key counts as no key, so Activate stays idle and a
  // sign-in by the player creates a new one.
  return key && HexKey(*key) ? *key : std::string();
}

void ServerGameServices::Activate() {
  // Only a device that has a profile already signs in by itself; the first sign-in is the player's.
  if (Reachable() && !StoredKey().empty()) StartSignIn(false);
}

void ServerGameServices::SignIn(SignInCallback done) {
  if (IsSignedIn()) {
    if (done) done(SignInStatus::Success);
    return;
  }
  if (!Reachable()) {
    log_.Info(serverUrl_.empty() ? "Rekor: no game server" : "Rekor: no connection");
    if (done) done(SignInStatus::Failed);
    return;
  }
  // Queued before the sign-in starts, because StartSignIn can fail at once and FinishSignIn
  // answers only those already waiting. If a sign-in is running, the caller simply shares its
  // result.
  if (done) waiting_.push_back(std::move(done));
  if (!signingIn_) StartSignIn(true);
}

void ServerGameServices::StartSignIn(bool createKey) {
  // Without a playerId function the id is empty, which ProfileNameValid refuses, so the sign-in
  // fails before a key is created.
  std::string id = playerId ? playerId() : std::string();
  if (!ProfileNameValid(id)) {
    log_.Error("Rekor: the player identity cannot name a profile");
    return FinishSignIn(SignInStatus::Failed);
  }
  std::string key = StoredKey();
  if (key.empty()) {
    if (!createKey) return FinishSignIn(SignInStatus::Failed);
    key = SecureHex(kKeyBytes);
    // Kept before it is sent: a sign-in whose answer is lost is retried with the same key.
    if (!credentials_.Set(kKeyName, key)) {
      log_.Error("Rekor: the device key could not be stored");
      return FinishSignIn(SignInStatus::Failed);
    }
  }
  // Set only once a request is certain to go out; the early failures above leave it false, so a
  // later SignIn can try again.
  signingIn_ = true;
  HttpRequest request;
  request.url = serverUrl_ + "/v1/profiles";
  request.method = HttpMethod::Post;
  request.body = json{{"player", id}, {"key", key}}.dump();
  Send(request, [this](const HttpResult& result) { SignInAnswered(result); });
}

void ServerGameServices::SignInAnswered(const HttpResult& result) {
  // Cleared before the waiting callbacks run, so that one of them can start a new sign-in.
  signingIn_ = false;
  if (!result.ok) {
    if (result.status == kUnauthorised)
      log_.Error("Rekor: the server refused this device's profile key");
    else
      log_.Info("Rekor: sign-in failed (" + (result.status ? std::to_string(result.status) : result.error) + ")");
    return FinishSignIn(SignInStatus::Failed);
  }
  json answer = json::parse(result.body, nullptr, false);
  // A body that is not a JSON object gives end() here and so takes the same path as an object
  // without a token.
  auto token = answer.is_object() ? answer.find("token") : answer.end();
  if (token == answer.end() || !token->is_string() || !TokenValid(token->get<std::string>())) {
    log_.Error("Rekor: the sign-in answer holds no token");
    return FinishSignIn(SignInStatus::Failed);
  }
  // Stored before the callbacks run, because a read that waited for this sign-in sends its request
  // from there and needs the token.
  token_ = token->get<std::string>();
  log_.Info("Rekor: signed in");
  FinishSignIn(SignInStatus::Success);
}

void ServerGameServices::FinishSignIn(SignInStatus status) {
  // The list is emptied first: a callback may call SignIn again, and its new entry must neither
  // disturb this loop nor be answered with the old status.
  std::vector<SignInCallback> waiting = std::exchange(waiting_, {});
  for (SignInCallback& done : waiting) done(status);
}

HttpRequest ServerGameServices::Authorised(const std::string& path) const {
  HttpRequest request;
  request.url = serverUrl_ + path;
  request.headers.push_back({"Authorization", "Bearer " + token_});
  return request;
}

void ServerGameServices::TokenRefused() {
  token_.clear();
  log_.Info("Rekor: the profile's session ended");
}

void ServerGameServices::ReportScore(int64_t value, const std::string& leaderboard, ReportCallback done) {
  // A report never starts a sign-in; without a session, a board or a connection it is answered
  // false and not kept for later.
  if (!IsSignedIn() || leaderboard.empty() || !Reachable()) {
    if (done) done(false);
    return;
  }
  HttpRequest request = Authorised("/v1/leaderboards/" + leaderboard);
  request.method = HttpMethod::Post;
  request.body = json{{"score", value}}.dump();
  ++reportsInFlight_;
  Send(request, [this, done = std::move(done)](const HttpResult& result) {
    // The token is dropped before `done` runs, so the caller already sees the ended session.
    // Settling comes last, so waiting reads start after the report's caller has been told.
    if (result.status == kUnauthorised) TokenRefused();
    if (done) done(result.ok);
    ReportSettled();
  });
}

void ServerGameServices::ReportSettled() {
  // With two reports out, the first answer lowers the count to 1 and returns; the second brings it
  // to 0 and releases the reads. Failed reports count as well, so a read is not held back by them.
  if (--reportsInFlight_ > 0) return;
  reportsInFlight_ = 0;
  // Moved out before running, since a read puts itself back in readsAfterReports_ if a new report
  // has begun meanwhile.
  std::vector<std::function<void()>> reads = std::move(readsAfterReports_);
  readsAfterReports_.clear();
  for (const auto& read : reads) read();
}

void ServerGameServices::ShowLeaderboard(const std::string& leaderboard) {
  if (showScreen) showScreen(leaderboard);
}

void ServerGameServices::ReadLeaderboard(const std::string& leaderboard, PageCallback done) {
  if (!done) return;
  if (leaderboard.empty() || !Reachable()) return done(LeaderboardPage{});
  if (!IsSignedIn()) {
    // A session that ended (or a sign-in still on its way): the device's profile signs in again first.
    if (StoredKey().empty()) return done(LeaderboardPage{});
    // A key exists at this point, so the sign-in reuses that profile. The session is checked along
    // with the status, because a retry without one would only ask for another sign-in.
    return SignIn([this, leaderboard, done](SignInStatus status) {
      if (status == SignInStatus::Success && IsSignedIn())
        ReadLeaderboard(leaderboard, done);
      else
        done(LeaderboardPage{});
    });
  }
  if (reportsInFlight_ > 0) {
    readsAfterReports_.push_back([this, leaderboard, done] { ReadLeaderboard(leaderboard, done); });
    return;
  }
  HttpRequest request = Authorised("/v1/leaderboards/" + leaderboard + "?top=" + std::to_string(kTopRows) +
                                   "&around=" + std::to_string(kAroundRows));
  Send(request, [this, done](const HttpResult& result) {
    // This read still ends as a failed page; it is the next one that signs in again.
    if (result.status == kUnauthorised) TokenRefused();
    if (!result.ok) {
      log_.Info("Rekor: board read failed (" + (result.status ? std::to_string(result.status) : result.error) + ")");
      return done(LeaderboardPage{});
    }
    LeaderboardPage page = ParsePage(result.body);
    if (!page.ok) log_.Error("Rekor: the board's answer is not a board");
    done(page);
  });
}

LeaderboardPage ServerGameServices::ParsePage(const std::string& body) {
  LeaderboardPage page;
  json j = json::parse(body, nullptr, false);
  if (!j.is_object()) return page;
  // The second list may hold kAroundRows on each side and the player's own row, so 2 a side would
  // allow 5.
  if (!ParseRows(j, "top", kTopRows, page.top) || !ParseRows(j, "around", 2 * kAroundRows + 1, page.around)) return {};
  auto player = j.find("player");
  if (player == j.end()) return {};
  // The "player" entry must be present, but null is accepted and leaves page.player empty;
  // anything else has to be a valid row.
  if (!player->is_null()) {
    page.player = ParseRow(*player);
    if (!page.player) return {};
  }
  // Set only after every part has parsed, so a page marked ok is complete and each failure above
  // returns one that isn't.
  page.ok = true;
  return page;
}

}  // namespace zelvuna
