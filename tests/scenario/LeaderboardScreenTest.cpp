// The desktop's game services over the game's server (answered by FakeHttp) and the game's own
// leaderboard screen: the device profile, the scores sent with its token, the rows drawn.

#include <algorithm>
#include <nlohmann/json.hpp>

#include "ScenarioFixture.hpp"
#include "services/RekorEkrani.hpp"
#include "services/RekorServis.hpp"
#include "services/ServerGameServices.hpp"

namespace zelvuna::test {
namespace {

using nlohmann::json;

// Plays the leaderboard button and panel against a scripted server and checks what is sent, in
// which order, and what the rows then show. SetUp registers answers for the profile, for the
// scores of both boards and for their pages, then launches the game in English. The handlers
// record what they receive in the fixture's lists, which the tests read back. From a fresh SetUp
// the first press signs in and the second opens the panel, so a test that needs the board must
// press twice. The LeaderboardPage tests at the end run no game and hand bodies straight to
// ParsePage.
constexpr const char* kServer = "http://127.0.0.1:8480";
constexpr const char* kButton = "panelGenel/panelMenu/btnRekor";
constexpr const char* kPanel = "panelGenel/panelRekor";
constexpr const char* kStatus = "panelGenel/panelRekor/goKutu/txDurum";

std::string Url(const std::string& path) { return std::string(kServer) + path; }
// Scores are posted to the same path without the query, so the query is what tells a read of a
// board from a post to it among the recorded requests.
std::string BoardUrl(const std::string& board) {
  return Url("/v1/leaderboards/" + board + "?top=" + std::to_string(ServerGameServices::kTopRows) +
             "&around=" + std::to_string(ServerGameServices::kAroundRows));
}
std::string Row(int i) { return "panelGenel/panelRekor/goKutu/goSatir" + std::to_string(i); }

json BoardRow(int rank, const std::string& name, int score, bool own = false) {
  return {{"rank", rank}, {"name", name}, {"score", score}, {"player", own}};
}

// The top ten of a board, and the rows around a player who stands at `place`.
std::string Board(int place) {
  // The score falls with the rank: place 14 has 1000 - 14 = 986. The player is "ME" in the rows
  // around but keeps the "P" name in the top, so a drawn name shows which list it came from. A
  // place below 3 would make ranks under 1.
  json top = json::array(), around = json::array();
  for (int r = 1; r <= 10; ++r) top.push_back(BoardRow(r, "P" + std::to_string(r), 1000 - r, r == place));
  for (int r = place - 2; r <= place + 2; ++r)
    around.push_back(BoardRow(r, r == place ? "ME" : "P" + std::to_string(r), 1000 - r, r == place));
  return json{{"top", top}, {"around", around}, {"player", BoardRow(place, "ME", 1000 - place, true)}}.dump();
}

class LeaderboardScreen : public Scenario {
 protected:
  void SetUp() override {
    options.settings.serverUrl = kServer;
    world.device.online = true;
    world.device.language = "en";
    world.http.ServeWith(Url("/v1/profiles"), [this](const HttpRequest& r) {
      json body = json::parse(r.body);
      profiles.push_back(body);
      std::string key = body["key"];
      // Plays the server's memory: the first key seen is kept and any other is refused with 401. A
      // test that fills profileKey beforehand makes the device's own key the wrong one.
      if (!profileKey.empty() && key != profileKey) return HttpResult{false, 401, R"({"error":"Invalid input"})", ""};
      profileKey = key;
      return HttpResult{true, 200, R"({"token":"tok-1","expiresAt":99})", ""};
    });
    for (const char* board : {"kart", "jeton"}) {
      // The board name is captured by value; a reference to the loop variable would dangle by the
      // time the request arrives.
      world.http.ServeWith(Url(std::string("/v1/leaderboards/") + board), [this, board](const HttpRequest& r) {
        scores.push_back({board, r});
        return HttpResult{true, 200, "{}", ""};
      });
      // Place 14 lies outside the top ten, so unless a test serves another page the rows need a
      // gap.
      world.http.ServeBody(BoardUrl(board), Board(14));
    }
    // The settings and the answers are in place before the launch, so a request made during
    // start-up is answered too.
    Launch();
    ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnEnglish"));
    // This 6 is the score that the kart board is later expected to receive.
    G().VeriSet("kart", 6, false);
  }

  // A press of the leaderboard button, and the frames its answers need.
  void Press() {
    // A failed ASSERT leaves only this helper, not the test that called it, so the tests check the
    // outcome again themselves.
    ASSERT_TRUE(D().Click(kButton));
    D().Frames(3);
  }
  void OpenScreen() {
    Press();
    Press();
    ASSERT_TRUE(D().IsActive(kPanel));
  }
  RekorEkrani& Screen() { return *G().engine().GetScene().FindFirst<RekorEkrani>(); }
  std::string Text(const std::string& path) { return D().Text(path); }

  struct Score {
    std::string board;
    // Held by value, so the headers and body can still be examined after the handler has returned.
    HttpRequest request;
  };
  std::vector<json> profiles;
  // Empty until a profile is first requested; while it is empty the fake accepts whatever key
  // comes.
  std::string profileKey;
  std::vector<Score> scores;
};

TEST_F(LeaderboardScreen, TheFirstPressCreatesTheProfileWhichLaterLaunchesSignInWith) {
  EXPECT_TRUE(profiles.empty()) << "no sign-in before the player asks for one";
  Press();
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0]["player"], G().veri.oyuncuID);
  std::string key = profiles[0]["key"];
  // 64 lower-case hexadecimal digits, that is 32 bytes. The same text must be in the credential
  // store, since the next launch has to send it again.
  EXPECT_EQ(key.size(), 64u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(world.credentials.Get(ServerGameServices::kKeyName), key);
  EXPECT_FALSE(D().IsActive(kPanel));
  EXPECT_TRUE(scores.empty()) << "not signed in when the first press reported";

  Press();
  EXPECT_TRUE(D().IsActive(kPanel));
  // One press reports both boards, kart before jeton, each with the token that the profile request
  // returned.
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[0].board, "kart");
  EXPECT_EQ(json::parse(scores[0].request.body)["score"], 6);
  EXPECT_EQ(scores[1].board, "jeton");
  for (const Score& s : scores)
    EXPECT_EQ(s.request.headers, (std::vector<std::pair<std::string, std::string>>{{"Authorization", "Bearer tok-1"}}));

  // The next launch signs in by itself with the same key, and the first press reports and opens.
  Quit();
  // The world outlives the game, so the stored key is still there. Two frames with no press are
  // enough for the second profile request.
  Launch();
  D().Frames(2);
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(profiles[1]["key"], key);
  // Emptied so that the count below covers this launch's press alone.
  scores.clear();
  Press();
  EXPECT_EQ(scores.size(), 2u);
  Press();
  EXPECT_TRUE(D().IsActive(kPanel));
  EXPECT_EQ(profiles.size(), 2u);
}

TEST_F(LeaderboardScreen, WithoutAServerOrAConnectionNothingIsSent) {
  // The first pass is online with no server address, the second has the address but no connection.
  for (bool offline : {false, true}) {
    // A world of its own: the fixture's has a server and a connection, and its requests would blur
    // the check.
    HeadlessWorld fresh;
    fresh.device.online = !offline;
    HeadlessOptions o = options;
    if (!offline) o.settings.serverUrl = "";
    HeadlessGame g(fresh, o);
    ASSERT_TRUE(g.Boot());
    g.GetGenel().rekorKod->RekorGoster();
    g.Driver().Frames(3);
    g.GetGenel().rekorKod->RekorGoster();
    g.Driver().Frames(3);
    EXPECT_FALSE(g.GetGenel().rekorKod->baglandiMi) << offline;
    // Requests to other hosts are allowed; only the game's server must stay untouched.
    for (const std::string& url : fresh.http.requests) EXPECT_EQ(url.find(kServer), std::string::npos) << url;
    // The key is not even created when there is nowhere to send it.
    EXPECT_FALSE(fresh.credentials.Get(ServerGameServices::kKeyName)) << offline;
  }
}

TEST_F(LeaderboardScreen, ARefusedKeyIsKeptAndTheSignInFails) {
  profileKey = std::string(64, 'a');  // the profile exists with another device's key
  Press();
  Press();
  EXPECT_FALSE(G().rekorKod->baglandiMi);
  EXPECT_FALSE(D().IsActive(kPanel));
  // Each press tries again, and both attempts must exist before their keys can be compared by
  // index.
  ASSERT_GE(profiles.size(), 2u);
  EXPECT_EQ(profiles[0]["key"], profiles[1]["key"]) << "one key per device, never a new one per attempt";
  EXPECT_TRUE(game->GetLog().Has("Rekor: the server refused this device's profile key"));
}

TEST_F(LeaderboardScreen, TheCardsBoardShowsTheTopAGapAndThePlayersPlaceHighlighted) {
  // The last argument holds the answer back for two polls, which leaves time to see the loading
  // state.
  world.http.ServeBody(BoardUrl("kart"), Board(14), 2);
  Press();
  // A bare click, not Press, whose frames would let the answer arrive before the state is checked.
  ASSERT_TRUE(D().Click(kButton));
  EXPECT_EQ(Screen().durum, RekorEkrani::Durum::Yukleniyor);
  EXPECT_EQ(Text(kStatus), "Loading...");
  EXPECT_FALSE(D().IsActive(Row(0)));
  D().Frames(4);
  EXPECT_EQ(Screen().durum, RekorEkrani::Durum::Hazir);
  EXPECT_FALSE(D().IsActive(kStatus));
  EXPECT_EQ(Text("panelGenel/panelRekor/goKutu/txSkorBaslik"), "CARDS");
  EXPECT_EQ(Text(Row(0) + "/txSira"), "1");
  EXPECT_EQ(Text(Row(9) + "/txAd"), "P10");
  // The top fills rows 0 to 9 and the gap takes row 10. After it a row's index is its rank less
  // one, so rank 14 is row 13.
  EXPECT_EQ(Text(Row(10) + "/txSira"), "• • •");
  // Ranks 12 to 16 follow the gap; the player's own (14) is highlighted and bold.
  EXPECT_EQ(Text(Row(11) + "/txSira"), "12");
  EXPECT_EQ(Text(Row(13) + "/txAd"), "ME");
  EXPECT_EQ(Text(Row(13) + "/txSkor"), "986");
  EXPECT_EQ(Text(Row(15) + "/txSira"), "16");
  Color own = D().Find(Row(13))->image->color, other = D().Find(Row(12))->image->color;
  EXPECT_NE(own, other);
  EXPECT_TRUE(D().Find(Row(13) + "/txAd")->text->bold);
  EXPECT_FALSE(D().Find(Row(12) + "/txAd")->text->bold);
  // A row around the player has the same colour as one in the top, so the highlight belongs to the
  // player's row alone.
  EXPECT_EQ(other, D().Find(Row(0))->image->color);
}

TEST_F(LeaderboardScreen, TheBoardIsReadOnlyOnceTheScoresJustSentHaveLanded) {
  Press();
  // From here both score posts are answered three polls late, while the board's page would be
  // ready at once.
  for (const char* board : {"kart", "jeton"})
    world.http.ServeWith(
        Url(std::string("/v1/leaderboards/") + board),
        [](const HttpRequest&) {
          return HttpResult{true, 200, "{}", ""};
        },
        3);
  // The position of the first request to the address, or the number of requests when there was
  // none.
  const auto sent = [&](const std::string& url) {
    return std::find(world.http.requests.begin(), world.http.requests.end(), url) - world.http.requests.begin();
  };
  // Drops the sign-in's requests, so positions count from this click.
  world.http.requests.clear();
  ASSERT_TRUE(D().Click(kButton));
  D().Frames(2);
  const auto total = static_cast<std::ptrdiff_t>(world.http.requests.size());
  EXPECT_EQ(sent(BoardUrl("kart")), total) << "not read while the scores are on their way";
  D().Frames(4);
  // jeton is the later of the two scores, so a read after it follows both. The comparison alone
  // would also hold with no read at all; the ready state below rules that out.
  EXPECT_LT(sent(Url("/v1/leaderboards/jeton")), sent(BoardUrl("kart")));
  EXPECT_EQ(Screen().durum, RekorEkrani::Durum::Hazir);
}

TEST_F(LeaderboardScreen, APlayerInTheTopIsHighlightedThereWithNoGap) {
  // Ranks 1 to 5 surround place 3 and are already in the top, so they are not drawn a second time:
  // ten rows and no eleventh.
  world.http.ServeBody(BoardUrl("kart"), Board(3));
  OpenScreen();
  D().Frames(2);
  EXPECT_EQ(Text(Row(2) + "/txAd"), "P3");
  EXPECT_NE(D().Find(Row(2))->image->color, D().Find(Row(1))->image->color);
  EXPECT_TRUE(D().IsActive(Row(9)));
  EXPECT_FALSE(D().IsActive(Row(10)));
}

TEST_F(LeaderboardScreen, TheCoinsTabReadsTheCoinsBoard) {
  world.http.ServeBody(
      BoardUrl("jeton"),
      json{{"top", {BoardRow(1, "Rich", 90000)}}, {"around", json::array()}, {"player", nullptr}}.dump());
  OpenScreen();
  ASSERT_TRUE(D().Click("panelGenel/panelRekor/goKutu/btnSekme1"));
  D().Frames(2);
  EXPECT_EQ(Screen().iSekme, 1);
  EXPECT_EQ(Text("panelGenel/panelRekor/goKutu/txSkorBaslik"), "COINS");
  EXPECT_EQ(Text(Row(0) + "/txAd"), "Rich");
  EXPECT_EQ(Text(Row(0) + "/txSkor"), "90000");
  // With one entry, no neighbours and no place for the player, the rows beyond the first stay
  // hidden.
  EXPECT_FALSE(D().IsActive(Row(1)));
}

TEST_F(LeaderboardScreen, AFailedReadShowsTheConnectionErrorInTheRecordsLanguage) {
  struct Case {
    int language;
    HttpResult answer;
    const char* line;
  };
  // A server error, no connection at all, and a successful answer whose rows are malformed must
  // all end in the same state.
  for (const Case& c : {Case{1, HttpResult{false, 500, R"({"error":"Server error"})", ""}, "Connection error"},
                        Case{0, HttpResult{false, 0, "", "could not connect"}, "Bağlantı hatası"},
                        Case{1, HttpResult{true, 200, R"({"top":[{"rank":"x"}],"around":[],"player":null})", ""},
                             "Connection error"}}) {
    // Changed in the record without a relaunch, so the message has to be looked up when it is
    // shown.
    G().veri.dilNo = c.language;
    world.http.Serve(BoardUrl("kart"), c.answer);
    OpenScreen();
    D().Frames(2);
    EXPECT_EQ(Screen().durum, RekorEkrani::Durum::Hata);
    EXPECT_EQ(Text(kStatus), c.line);
    EXPECT_TRUE(D().IsActive(kStatus));
    EXPECT_FALSE(D().IsActive(Row(0)));
    // Closed so that the next pass opens the panel and reads the board anew.
    Screen().CloseLeaderboard();
  }
}

TEST_F(LeaderboardScreen, TheCloseButtonClosesAndALateAnswerDrawsNothing) {
  world.http.ServeBody(BoardUrl("kart"), Board(14), 5);
  Press();
  ASSERT_TRUE(D().Click(kButton));
  ASSERT_TRUE(D().IsActive(kPanel));
  EXPECT_TRUE(G().popupVarMi);
  D().Sounds().Clear();
  ASSERT_TRUE(D().Click("panelGenel/panelRekor/goKutu/btnRekorKapat"));
  EXPECT_FALSE(D().IsActive(kPanel));
  EXPECT_FALSE(G().popupVarMi);
  EXPECT_EQ(D().Sounds().CountOf("Düğme"), 1u);
  // Eight frames outlast the five polls of delay, so the answer has come in by now.
  D().Frames(8);
  EXPECT_EQ(Screen().durum, RekorEkrani::Durum::Kapali);
  // Asks for the row's own flag: under a closed panel a row is not visible whatever its flag says.
  EXPECT_FALSE(D().Find(Row(0))->ActiveSelf());
}

// One bad row or a missing "player" entry refuses the whole page. Ranks start at 1, and the long
// score is 2^64 - 1, beyond what a signed 64-bit number holds.
TEST(LeaderboardPage, AnAnswerOfAnotherShapeIsNoBoard) {
  for (const char* body :
       {"", "[]", "{\"top\":[],\"around\":[]}", R"({"top":{},"around":[],"player":null})",
        R"({"top":[{"rank":0,"name":"a","score":1,"player":false}],"around":[],"player":null})",
        R"({"top":[{"rank":1,"name":7,"score":1,"player":false}],"around":[],"player":null})",
        R"({"top":[{"rank":1,"name":"a","score":18446744073709551615,"player":false}],"around":[],"player":null})",
        R"({"top":[],"around":[],"player":{"rank":1}})"})
    EXPECT_FALSE(ServerGameServices::ParsePage(body).ok) << body;
}

TEST(LeaderboardPage, LongNamesAndListsAreCut) {
  json top = json::array();
  // 41 characters with a two-byte letter at the end, in 30 rows: both limits are passed, and the
  // page is still accepted, only shortened.
  for (int r = 1; r <= 30; ++r) top.push_back(BoardRow(r, std::string(40, 'x') + "ğ", r));
  LeaderboardPage page =
      ServerGameServices::ParsePage(json{{"top", top}, {"around", json::array()}, {"player", nullptr}}.dump());
  ASSERT_TRUE(page.ok);
  EXPECT_EQ(page.top.size(), static_cast<size_t>(ServerGameServices::kTopRows));
  EXPECT_EQ(page.top[0].name, std::string(ServerGameServices::kMaxNameCharacters, 'x'));
  json shortName = {{"top", {BoardRow(1, "Çağrı", 5)}}, {"around", json::array()}, {"player", nullptr}};
  // Five characters in eight bytes of UTF-8 come through whole.
  EXPECT_EQ(ServerGameServices::ParsePage(shortName.dump()).top.at(0).name, "Çağrı");
}

// A name is drawn as plain text: controls, direction overrides and invisible joiners never reach
// the screen, and neither do broken bytes.
TEST(LeaderboardPage, ANameLosesWhatWouldChangeHowTheLineIsDrawn) {
  // As the server's JSON writes them: escapes for the controls, the override, the joiner, the isolate.
  for (const auto& [sent, shown] :
       std::vector<std::pair<std::string, std::string>>{{R"(ADMIN \u202E<b>official</b>)", "ADMIN <b>official</b>"},
                                                        {R"(Ay\u200Dşe\u2066\u0007\n)", "Ayşe"},
                                                        {"Çağrı", "Çağrı"}}) {
    // Joined as text, since dump() would escape the backslashes and the parser would then see
    // plain letters instead of control characters.
    const std::string body =
        R"({"top":[{"rank":1,"name":")" + sent + R"(","score":1,"player":false}],"around":[],"player":null})";
    const LeaderboardPage page = ServerGameServices::ParsePage(body);
    ASSERT_TRUE(page.ok) << sent;
    // Only the invisible characters go; the bold tags stay as ordinary letters.
    EXPECT_EQ(page.top.at(0).name, shown) << sent;
  }
}

}  // namespace
}  // namespace zelvuna::test
