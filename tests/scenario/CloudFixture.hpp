/*
 * Answers the game's cloud requests from accounts held in memory and drives the backup panel as a
 * player would. The fixture routes the cloud address to FakeCloud before launch; its helpers then
 * press buttons and fill fields, and the requests that result arrive in FakeCloud::Answer once
 * frames run. Tests prepare accounts, failures or refusals beforehand and afterwards read the
 * recorded requests and the texts on screen. A sign-in's token carries the account's address,
 * which is how later requests find their account.
 */
#pragma once
// The cloud backup played on the real game headless, against a small stand-in for the game's
// server that keeps accounts and statistics the way the real one does.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ScenarioFixture.hpp"
#include "services/BulutKod.hpp"

namespace zelvuna::test {

// Both the routes served here and the server address given to the game are built on this, so the
// two cannot drift apart.
constexpr const char* kCloudUrl = "http://cloud.test";

// Accounts by e-mail; every request is answered from them and recorded.
class FakeCloud {
 public:
  // `stats` holds what the device uploaded. `gift` and `change` are kept apart because the server
  // side sets them; they are reported only while above zero, and an acknowledgement resets them.
  struct Account {
    std::string password;
    std::map<std::string, int> stats;
    int gift = 0;
    int change = 0;  // the pending change order's code
  };
  struct Write {
    std::string email;
    nlohmann::json stats;
  };

  std::map<std::string, Account> accounts;
  // Bodies are recorded before failures and refusals are looked up, so a request that is made to
  // fail still counts here.
  std::vector<nlohmann::json> registrations;  // request bodies, in order
  std::vector<nlohmann::json> signIns;
  std::vector<nlohmann::json> recoveries;
  std::vector<Write> writes;
  // Counts only the statistics reads that reached an account; a failed, refused or unauthorised
  // one leaves it as it was.
  int fetches = 0;
  // Answers that fail on purpose: route → status (0 for no answer at all).
  std::map<std::string, int> failing;
  // Refusals on purpose: route → (status, the answer's body).
  std::map<std::string, std::pair<int, nlohmann::json>> refusals;
  // Gift acknowledgements refused (the server unreachable just then).
  bool refuseGiftAcks = false;

  // The handlers keep a pointer to this object, so it has to outlive their use by `http`.
  // `delayPolls` is passed on to each route alike.
  void Attach(FakeHttp& http, int delayPolls = 0) {
    for (const char* route :
         {"/v1/register", "/v1/signin", "/v1/recovery", "/v1/display-name", "/v1/contact-email", "/v1/statistics"}) {
      // A copy of the route for the handler to own, since the loop variable is gone by the time a
      // request comes.
      std::string r = route;
      http.ServeWith(
          std::string(kCloudUrl) + r, [this, r](const HttpRequest& q) { return Answer(r, q); }, delayPolls);
    }
  }

  // A write that contains "Kart" is a full upload. Acknowledgements, which carry only the gift or
  // the change, are left out.
  std::vector<Write> FullUploads() const {
    std::vector<Write> out;
    for (const Write& w : writes)
      if (w.stats.contains("Kart")) out.push_back(w);
    return out;
  }

 private:
  static HttpResult Reply(int status, nlohmann::json body) {
    HttpResult r;
    r.status = status;
    // Any status from 200 to 299 counts as success: 204 / 100 is 2, 404 / 100 is 4.
    r.ok = status / 100 == 2;
    r.body = body.dump();
    return r;
  }
  static HttpResult Error(int status, const std::string& message) { return Reply(status, {{"error", message}}); }

  // Turns "Bearer T-a@b" into "a@b" by cutting the 9 characters of the prefix. A missing or
  // different header gives an empty address, which Answer then looks up like any other.
  std::string Bearer(const HttpRequest& q) const {
    for (auto& [name, value] : q.headers)
      if (name == "Authorization" && value.rfind("Bearer T-", 0) == 0) return value.substr(9);
    return "";
  }

  // The order matters: record the request, then apply a planned failure, then a planned refusal,
  // and only then act on the accounts. A planned failure therefore leaves the accounts unchanged
  // and wins over a refusal for the same route.
  HttpResult Answer(const std::string& route, const HttpRequest& q) {
    nlohmann::json body = nlohmann::json::parse(q.body.empty() ? "{}" : q.body, nullptr, false);
    std::string email = body.value("email", "");
    std::string password = body.value("password", "");
    if (route == "/v1/register") registrations.push_back(body);
    if (route == "/v1/signin") signIns.push_back(body);
    if (route == "/v1/recovery") recoveries.push_back(body);
    if (auto f = failing.find(route); f != failing.end()) {
      // Status 0 stands for no answer: the result carries an error text and no status or body from
      // a server.
      if (f->second == 0) {
        HttpResult none;
        none.error = "timed out";
        return none;
      }
      return Error(f->second, "Internal error");
    }
    if (auto r = refusals.find(route); r != refusals.end()) return Reply(r->second.first, r->second.second);
    if (route == "/v1/register") {
      if (email.find('@') == std::string::npos) return Error(400, "Invalid input: email");
      auto it = accounts.find(email);
      // The same address with the same password is accepted again, which lets a repeated
      // registration succeed; only a different password is a conflict.
      if (it != accounts.end() && it->second.password != password) return Error(409, "Email address not available");
      accounts[email].password = password;
      return Reply(200, nlohmann::json::object());
    }
    if (route == "/v1/signin") {
      auto it = accounts.find(email);
      if (it == accounts.end()) return Error(404, "User not found");
      if (it->second.password != password) return Error(401, "Invalid input: wrong password");
      return Reply(200, {{"token", "T-" + email}, {"expiresAt", 0}});
    }
    if (route == "/v1/recovery") {
      if (!accounts.count(email)) return Error(404, "User not found");
      return Reply(200, nlohmann::json::object());
    }
    // From here on a session is required, and the account comes from the token, not from an
    // address in the body.
    auto it = accounts.find(Bearer(q));
    if (it == accounts.end()) return Error(401, "Invalid input: no session");
    Account& a = it->second;
    if (route != "/v1/statistics") return Reply(200, nlohmann::json::object());
    if (q.method == HttpMethod::Get) {
      ++fetches;
      // Works on a copy, so the gift and the change reach the answer without becoming part of the
      // stored statistics.
      nlohmann::json stats(a.stats);
      if (a.gift > 0) stats["HediyeJeton"] = a.gift;
      if (a.change > 0) stats["Degisim"] = a.change;
      return Reply(200, {{"statistics", stats}});
    }
    const nlohmann::json& sent = body["statistics"];
    // Recorded before the values are applied, so an acknowledgement refused below still appears in
    // the writes.
    writes.push_back({it->first, sent});
    bool full = sent.contains("Kart");
    for (auto& [name, value] : sent.items()) {
      if (name == "HediyeJeton" || name == "Degisim") {
        if (full) continue;  // a full upload never touches the operator's values
        // Returns in the middle of the loop: the gift stays pending and will be reported by the
        // next read, while values handled before it are already applied.
        if (name == "HediyeJeton" && refuseGiftAcks) return Error(503, "Unavailable");
        (name == "HediyeJeton" ? a.gift : a.change) = 0;
        continue;
      }
      a.stats[name] = value.get<int>();
    }
    return Reply(200, nlohmann::json::object());
  }
};

// Each test gets its own FakeCloud wired into the headless world. Accounts and failures are set up
// before Launch when the sign-in at start-up should meet them.
class Cloud : public Scenario {
 protected:
  static constexpr const char* kEmail = "oyuncu@example.com";

  void SetUp() override {
    options.settings.serverUrl = kCloudUrl;
    world.device.online = true;
    cloud.Attach(world.http);
    WithStoredPrefs([](PreferenceStore& p) { p.SetInt("ilkDilSec", 1); });
  }

  // An account on the server, and its credentials stored on this device when `stored`.
  void Account(const std::string& password, std::map<std::string, int> stats, bool stored) {
    cloud.accounts[kEmail] = {password, std::move(stats), 0, 0};
    // Without `stored` the account exists only on the server, as if made on another device. With
    // it, the address goes to the preferences and the password to the credential store, and the
    // next launch signs in by itself.
    if (!stored) return;
    WithStoredPrefs([](PreferenceStore& p) { p.SetString("kaEMail", kEmail); });
    world.credentials.Set("kaPass", password);
  }

  // Looked up afresh on each call, so it stays right after a relaunch. The game has to be running.
  BulutKod& B() { return *D().GetEngine().GetScene().FindFirst<BulutKod>(); }

  // Clicks the topmost shown button bound to `handler`.
  void Tap(const std::string& handler) {
    // Each match replaces the one before, so the last one in the walk remains, which is the one
    // drawn on top.
    Node* found = nullptr;
    std::function<void(Node&)> walk = [&](Node& n) {
      if (n.button && n.button->action == handler && n.ActiveInHierarchy()) found = &n;
      for (auto& c : n.Children()) walk(*c);
    };
    walk(D().GetEngine().GetScene().Root());
    ASSERT_NE(found, nullptr) << "no shown button runs " << handler;
    ASSERT_TRUE(D().Click(*found));
  }
  void Type(const std::string& field, const std::string& text) {
    Node* n = D().GetEngine().GetScene().Root().FindDeep(field);
    ASSERT_TRUE(n && n->inputField) << field;
    // Sets the text directly without key events, so it works on a field whose panel is not shown.
    n->inputField->text = text;
  }
  // Returns the text even while the node is hidden, so a message can be checked behind a closed
  // panel. A missing node gives an empty string, the same as an empty label.
  std::string Shown(const std::string& name) {
    Node* n = D().GetEngine().GetScene().Root().FindDeep(name);
    return n && n->text ? n->text->text : "";
  }
  bool Visible(const std::string& name) {
    Node* n = D().GetEngine().GetScene().Root().FindDeep(name);
    // A node inside a hidden panel counts as not visible, even if it is active itself.
    return n && n->ActiveInHierarchy();
  }

  // From the settings' save entry to the open sub-panel, and a sign-in with what is typed.
  void OpenSavedGame(const std::string& email, const std::string& password) {
    Tap("AyarlarButon");
    Tap("EMailOyunKayitButon");
    Tap("KayitliOyunuAcButon");
    Type("inEMailAc", email);
    Type("inSifre", password);
    Tap("EMailKayitAcButon");
    // Runs the sign-in and what follows it to the end. Register below stops right after the press,
    // so its tests can act while the answer is still on its way.
    D().Frames(12);
  }
  void Register(const std::string& email) {
    Tap("AyarlarButon");
    Tap("EMailOyunKayitButon");
    Tap("OyunuKaydetButon");
    Type("inEMailKaydet", email);
    Tap("EMailKaydetButon");
  }

  FakeCloud cloud;
};

}  // namespace zelvuna::test
