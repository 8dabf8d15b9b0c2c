// The message board played through the real game: the document comes from a small web server on
// this machine through the real web client, and the player sees (or does not see) the message.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "PlayCommand.hpp"
#include "platform/desktop/CurlHttp.hpp"
#include "scenario/ScenarioFixture.hpp"
#include "services/ReklamKod.hpp"
#include "shell/BoardServer.hpp"
#include "shell/MesajBelgesi.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna::test {
namespace {

// Plays the message board end to end: a local BoardServer serves a document, the game fetches it
// through CurlHttp, and the tests look at the panel, the log and the preferences. Doc, Body and
// Document build what is served, so a test names only the fields it changes. The answer must be
// served and the player prepared before the launch, since the game asks for the board as it
// starts. Further down, Links checks which addresses the game agrees to open, and the BoardSession
// tests run the command-line player on a script.
constexpr const char* kPanel = "panelGenel/goMesaj/panelMesajVar";
constexpr const char* kIcerik = "panelGenel/goMesaj/panelMesajVar/goIcerik";
constexpr const char* kLinkPart = "panelGenel/goMesaj/panelMesajVar/goIcerik/goMesajLinkVar";
constexpr const char* kLinkButton = "panelGenel/goMesaj/panelMesajVar/goIcerik/goMesajLinkVar/btnMesajLink";
constexpr const char* kPopupTitle = "panelGenel/panelPopup/goIcerik/txPopup0";
constexpr const char* kLink = "https://zelvuna.example/haber/yeni-bolum";

// The parts of a document that tests vary; the defaults give message 13 with a link, shown to
// players with at least one card. Designated initialisers must name the members in this order, so
// moving a member can break calls such as the one with no and version.
struct Doc {
  int no = 13;
  std::string flags = "Mesaj:VAR - Link:VAR";
  int limit = 0;
  int version = 0;
  std::string link = kLink;
};

// Writes fourteen fields in the order the game reads them: the card limit is the eighth and the
// version the ninth. The five closing zeros fill the places that tests leave alone.
std::string Body(const Doc& d) {
  return d.flags + "\n==" + std::to_string(d.no) + "\n==Yeni bölüm\n==Yüz yeni soru geldi, hemen oynamaya başla!" +
         "\n==Ayrıntılar sitemizde\n==OKU\n==" + d.link + "\n==" + std::to_string(d.limit) +
         "\n==" + std::to_string(d.version) + "\n==0\n==0\n==0\n==0\n==0";
}

std::string Document(const Doc& d) { return "#BASLANGIC#" + Body(d) + "#BiTiS#"; }

class Board : public Scenario {
 protected:
  // The options are read at launch, so the client and the local prefix are set here, before any
  // test starts the game. Without a running server there is nothing to fetch, and the assertion
  // ends the test at once.
  void SetUp() override {
    ASSERT_TRUE(server.Running());
    options.http = &http;
    options.settings.messageBoardPrefix = server.Prefix();
    world.device.online = true;
  }
  // The game goes before the client and the server it may still be talking to.
  void TearDown() override { Quit(); }

  // Static, because it is called while the fixture's own members are still being constructed.
  static CurlHttpOptions ClientOptions() {
    CurlHttpOptions o;
    o.timeoutSeconds = 1;  // the game's is 15 s; a short one keeps the slow-answer case quick
    o.waitMilliseconds = 25;
    return o;
  }

  // A player of the Turkish board with this many cards, on a fresh device.
  void Player(int cards) {
    world.data = MemoryFileSystem();
    // Stores the state of a player who has already picked a language, so the picker does not hold
    // the message back. The card count is stored in converted form, which SayiDonustur makes when
    // given true.
    WithStoredPrefs([&](PreferenceStore& p) {
      p.SetInt("ilkDilSec", 1);
      p.SetInt("zlvkrt", Genel::SayiDonustur(cards, true));
    });
  }

  // Launches and plays frames until the board's answer has been read.
  void LaunchAndRead() {
    Launch();
    ReadBoard();
  }
  void ReadBoard() {
    // The server answers in real time while the game runs on played frames, so the limit is taken
    // from the wall clock. Failed answers write DATA-AL as well, which lets the failure tests wait
    // here too. The two frames afterwards give the game time to show what it has read.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!game->GetLog().Has("DATA-AL") && std::chrono::steady_clock::now() < until) D().Frames(1);
    ASSERT_TRUE(game->GetLog().Has("DATA-AL")) << "the board never answered";
    D().Frames(2);
  }

  bool Shown() { return D().IsActive(kPanel); }

  // The server is declared before the client, so it is destroyed after it. Both go before the base
  // class and its game, which is why TearDown has to quit the game first.
  BoardServer server;
  CurlHttp http{ClientOptions()};
};

TEST_F(Board, ANewMessageShowsOnceAndANewerNumberShowsAgain) {
  server.ServeDocument(0, Document({}));
  Player(3);
  LaunchAndRead();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(D().Text(std::string(kIcerik) + "/txMsjBaslik"), "Yeni bölüm");
  EXPECT_EQ(D().Text(std::string(kIcerik) + "/txMsjAciklama"), "Yüz yeni soru geldi, hemen oynamaya başla!");
  EXPECT_EQ(D().Text(std::string(kLinkPart) + "/txMsjLinkBaslik"), "Ayrıntılar sitemizde");
  EXPECT_EQ(D().Text(std::string(kLinkButton) + "/txMsjLinkButon"), "OKU");
  EXPECT_TRUE(D().IsActive(kLinkPart));
  EXPECT_TRUE(game->GetLog().Has("MSJ= " + GunlukIcin(Body({}))));
  EXPECT_TRUE(game->GetLog().Has("MsjNo Yeni:13 - Eski:0"));
  EXPECT_EQ(P().GetInt("msjno"), 13);
  EXPECT_EQ(P().GetInt("msjgoster"), 261223);
  EXPECT_EQ(G().iMesajGosterKartLimit, 0);

  D().Sounds().Clear();
  ASSERT_TRUE(D().Click(std::string(kIcerik) + "/btnMesajKapat"));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(D().Sounds().Played(), std::vector<std::string>{"Düğme"});

  Quit();
  // Player is not called again, so the stored number 13 survives the restart and the same document
  // counts as already seen.
  LaunchAndRead();
  EXPECT_FALSE(Shown()) << "the same number again";
  EXPECT_TRUE(game->GetLog().Has("MsjNo Yeni:13 - Eski:13"));

  Quit();
  server.ServeDocument(0, Document({.no = 14}));
  LaunchAndRead();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(P().GetInt("msjno"), 14);
}

TEST_F(Board, OnlyPlayersWithMoreCardsThanTheThresholdSeeTheMessage) {
  server.ServeDocument(0, Document({.limit = 5}));
  // The count must be greater than the threshold, not equal to it: with a limit of 5, five cards
  // see nothing and six see the message.
  for (auto [cards, shown] : {std::pair{0, false}, {5, false}, {6, true}, {30, true}}) {
    Quit();
    // Each round gets a fresh device; otherwise the message number stored by one player would hide
    // the message from the next.
    Player(cards);
    LaunchAndRead();
    EXPECT_EQ(Shown(), shown) << cards << " cards";
    EXPECT_EQ(G().iMesajGosterKartLimit, 5);
  }
}

TEST_F(Board, WithoutMesajVarNothingShows) {
  server.ServeDocument(0, Document({.flags = "Mesaj:YOK - Link:VAR"}));
  Player(3);
  LaunchAndRead();
  EXPECT_FALSE(Shown());
  // The default of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(P().GetInt("msjno", -1), -1);
}

TEST_F(Board, TheLinkPartShowsOnlyForLinkVarAndItsButtonOpensTheLink) {
  server.ServeDocument(0, Document({.flags = "Mesaj:VAR - Link:YOK"}));
  Player(3);
  LaunchAndRead();
  ASSERT_TRUE(Shown());
  EXPECT_FALSE(D().IsActive(kLinkPart));
  EXPECT_EQ(D().Text(std::string(kIcerik) + "/txMsjBaslik"), "Yeni bölüm");

  Quit();
  // The earlier launch has stored number 13, so a higher one is needed for the panel to open
  // again.
  server.ServeDocument(0, Document({.no = 20}));
  LaunchAndRead();
  ASSERT_TRUE(D().IsActive(kLinkPart));
  D().Sounds().Clear();
  ASSERT_TRUE(D().Click(kLinkButton));
  EXPECT_EQ(world.device.openedUrls, std::vector<std::string>{kLink});
  EXPECT_FALSE(Shown());
  EXPECT_EQ(D().Sounds().Played(), std::vector<std::string>{"Düğme"});
}

TEST_F(Board, ALinkThatIsNoWebAddressIsRefused) {
  for (std::string bad : {"javascript:alert(1)", "file:///home/player/.ssh/id_rsa", "https://a.example/x y",
                          "-oProxyCommand=x https://a.example"}) {
    Quit();
    server.ServeDocument(0, Document({.link = bad}));
    Player(3);
    LaunchAndRead();
    ASSERT_TRUE(D().Click(kLinkButton)) << bad;
    EXPECT_TRUE(world.device.openedUrls.empty()) << bad;
    EXPECT_TRUE(game->GetLog().HasPrefix("URL AÇ - geçersiz adres reddedildi: ")) << bad;
    EXPECT_FALSE(Shown()) << bad;
  }
}

TEST_F(Board, AnOlderVersionIsAskedToUpdateAtEveryLaunchOnceItHasACard) {
  // Message number 0 is not newer than the 0 a fresh device starts with, so no message gets in the
  // way and the popup can only come from the version. The running game counts as 34: a board that
  // names 35 asks for the update, and one that names 34 does not.
  server.ServeDocument(0, Document({.no = 0, .version = 35}));
  Player(0);
  LaunchAndRead();
  EXPECT_FALSE(G().popupVarMi) << "no card yet";

  for (int launch = 0; launch < 2; ++launch) {
    Quit();
    Player(1);
    LaunchAndRead();
    ASSERT_TRUE(G().popupVarMi) << "launch " << launch;
    EXPECT_EQ(D().Text(kPopupTitle), "OYUNU GÜNCELLE");
    EXPECT_EQ(D().Text("panelGenel/panelPopup/goIcerik/txPopup1"), G().sYaz.at(32));
    EXPECT_EQ(D().Text("panelGenel/panelPopup/goIcerik/btnPopup/txPopup2"), "GÜNCELLE");
    EXPECT_TRUE(D().IsActive("panelGenel/panelPopup/goIcerik/btnKapat"));
  }
  ASSERT_TRUE(D().Click("panelGenel/panelPopup/goIcerik/btnPopup"));
  EXPECT_EQ(world.device.openedUrls, std::vector<std::string>{Settings{}.zelvunaStore.android});
  EXPECT_FALSE(G().popupVarMi);

  Quit();
  server.ServeDocument(0, Document({.no = 0, .version = 34}));
  LaunchAndRead();
  EXPECT_FALSE(G().popupVarMi) << "this version is current";
}

TEST_F(Board, TheUpdateRequestWaitsUntilTheStartUpPromptIsClosed) {
  server.ServeDocument(0, Document({.no = 0, .version = 35}));
  Player(31);  // more than thirty cards and no account: the save prompt comes at start
  LaunchAndRead();
  EXPECT_EQ(D().Text(kPopupTitle), "OYUNU KAYDET") << "overwritten by the update request";
  ASSERT_TRUE(D().Click("panelGenel/panelPopup/goIcerik/btnKapat"));
  // Nothing is clicked in these frames; the waiting request must come up by itself once the first
  // popup is gone.
  D().Frames(2);
  EXPECT_TRUE(G().popupVarMi);
  EXPECT_EQ(D().Text(kPopupTitle), "OYUNU GÜNCELLE");
}

TEST_F(Board, EveryFailureWritesItsLineAndShowsNothing) {
  const std::string pad(120, '.');
  std::string eightFields = "#BASLANGIC#Mesaj:VAR - Link:VAR" + pad;
  // The flags and seven more make eight fields, one fewer than the minimum; the padding keeps the
  // body long enough for the field count to matter.
  for (int i = 0; i < 7; ++i) eightFields += "\n==1";
  eightFields += "#BiTiS#";
  std::string badNumber = Document({});
  // Five characters are replaced: the line end, the two equals signs and 13. The rest of the
  // document stays valid.
  badNumber.replace(badNumber.find("\n==13"), 5, "\n==on üç");
  // An answer holds the status, the body and the delay in seconds; a delay of 3 outlasts the
  // client's timeout of 1. The rows go deeper step by step, from the transfer through the markers
  // and the body to the fields, and each names the log line that tells its stage.
  struct Case {
    const char* what;
    BoardServer::Answer answer;
    const char* line;
  } cases[] = {
      {"not found", {404, Document({}), 0}, "DATA-AL Webden okuma HATASI"},
      {"server error", {503, "", 0}, "DATA-AL Webden okuma HATASI"},
      {"slower than the timeout", {200, Document({}), 3}, "DATA-AL Webden okuma HATASI"},
      {"larger than the cap",
       {200, Document({}) + std::string(Http::kMaxBodyBytes, ' '), 0},
       "DATA-AL Webden okuma HATASI"},
      {"no markers", {200, pad + Body({}), 0}, "Data Bölme HATA-1"},
      {"no end marker", {200, "#BASLANGIC#" + Body({}), 0}, "Data Bölme HATA-1"},
      {"body without separators",
       {200, "#BASLANGIC#" + std::string(80, 'x') + "#BiTiS#" + pad, 0},
       "Data Bölme HATA-2"},
      {"markers out of order", {200, "#BiTiS#" + pad + "#BASLANGIC#" + Body({}), 0}, "DATA-AL - HATASI"},
      {"body of 80 letters with separators",
       {200, "#BASLANGIC#Mesaj:VAR Link:VAR" + std::string(45, 'x') + "\n==1\n==2#BiTiS#" + pad, 0},
       "Mesaj Bölme HATA"},
      {"fewer than nine fields", {200, eightFields, 0}, "MESAJ VERİ ÇEK - HATASI"},
      {"a number that is not one", {200, badNumber, 0}, "MESAJ VERİ ÇEK - HATASI"},
  };
  for (const Case& c : cases) {
    Quit();
    server.ServeDocument(0, "");
    server.Serve("/2024/zlv_android_0", c.answer);
    Player(40);
    LaunchAndRead();
    EXPECT_TRUE(game->GetLog().Has(c.line)) << c.what;
    EXPECT_FALSE(Shown()) << c.what;
    // 999 is the limit the game holds until a document has been read, so a failure must not leave
    // a half-read value behind.
    EXPECT_EQ(G().iMesajGosterKartLimit, 999) << c.what;
    EXPECT_FALSE(game->GetLog().HasPrefix("MsjNo Yeni:")) << c.what;
    // Some failures come only after the body has been found and logged. Even then the fields must
    // keep their defaults, so no part of a rejected message can be shown.
    if (game->GetLog().HasPrefix("MSJ= ")) {
      EXPECT_EQ(G().sMesaj, MesajVarsayilanlari()) << c.what;
    }
  }
}

TEST_F(Board, AHostileDocumentLogsOneEscapedBoundedLineAndShowsItsTitleWithoutControls) {
  // The explicit 17 bytes carry the title past its embedded NUL; a plain literal would end after
  // the first word.
  std::string title = std::string("Yeni\0 bölüm\x1b[2J", 17);
  std::string text = std::string(55190, 'x') + "\nDATA-AL Webden okuma HATASI";
  // Nine fields, just enough to be accepted, so the message really is shown and logged rather than
  // turned away early.
  std::string body = "Mesaj:VAR - Link:YOK\n==13\n==" + title + "\n==" + text +
                     "\n==a\n==b\n==https://zelvuna.example/\n==0\n==0";
  server.ServeDocument(0, "#BASLANGIC#" + body + "#BiTiS#");
  Player(3);
  LaunchAndRead();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(D().Text(std::string(kIcerik) + "/txMsjBaslik"), "Yeni bölüm[2J");
  int msj = 0;
  for (const LogLine& l : game->GetLog().Lines()) {
    // The set of forbidden characters is given with its length of 4 because its last member is a
    // NUL.
    EXPECT_EQ(l.text.find_first_of(std::string("\n\r\x1b\0", 4)), std::string::npos) << "a raw control in the log";
    if (l.text.rfind("MSJ= ", 0) == 0) {
      ++msj;
      EXPECT_LT(l.text.size(), 500u);
      EXPECT_EQ(l.text, "MSJ= " + GunlukIcin(body));
    }
  }
  EXPECT_EQ(msj, 1);
  // The message text contains this very line after a line break. Were the break written raw, the
  // log would seem to report a failed download.
  EXPECT_FALSE(game->GetLog().Has("DATA-AL Webden okuma HATASI")) << "the document forged a line";
}

TEST_F(Board, ASlowAnswerComesWhileTheGameGoesOn) {
  server.Serve("/2024/zlv_android_0", {200, Document({}), 0.4});
  Player(3);
  Launch();
  // Four frames pass long before the answer, which takes 0.4 s, so the next check sees a game
  // still waiting for the board.
  D().Frames(4);
  EXPECT_FALSE(game->GetLog().Has("DATA-AL"));
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnPlay")) << "the menu answers meanwhile";
  ReadBoard();
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(D().IsActive("panelGenel/panelOyun"));
}

TEST_F(Board, QuittingWhileTheBoardIsSlowDropsTheRequest) {
  server.Serve("/2024/zlv_android_0", {200, Document({}), 0.5});
  Player(3);
  Launch();
  D().Frames(2);
  EXPECT_EQ(http.InFlight(), 1u);
  Quit();
  EXPECT_EQ(http.InFlight(), 0u);
  for (int i = 0; i < 40; ++i) http.Poll();  // an answer arriving now has nowhere to go
}

TEST_F(Board, AMessageThatCannotBeReadClosesItsPanel) {
  server.ServeDocument(0, Document({}));
  Player(3);
  LaunchAndRead();
  // Spoils the number after the document was read properly, so the error has to be caught while
  // the panel is being filled.
  G().sMesaj[1] = "on üç";
  G().MesajVarButon(false);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(game->GetLog().Has("Mesaj Okuma Hatası"));
}

TEST_F(Board, OfflineNothingIsFetched) {
  server.ServeDocument(0, Document({}));
  world.device.online = false;
  Player(3);
  Launch();
  D().Seconds(1);
  EXPECT_EQ(server.Hits("/2024/zlv_android_0"), 0);
  EXPECT_FALSE(game->GetLog().Has("DATA-AL"));
}

TEST_F(Board, TheEnglishBoardIsFetchedForEnglishPlayers) {
  server.ServeDocument(1, Document({.no = 2}));
  Player(3);
  Launch();
  G().DilSecButon(1);
  // Writes the chosen language to storage; the next launch takes the board's address from it, with
  // 1 at the end for English.
  G().VeriYaz();
  Quit();
  LaunchAndRead();
  EXPECT_EQ(G().sMesajYolu, server.Prefix() + "1");
  EXPECT_TRUE(Shown());
}

// At a first start the news waits under the language picker and then speaks the chosen language.
TEST_F(Board, AtTheFirstStartTheNewsComesAfterTheLanguageIsPicked) {
  // A new player has 0 cards and must have more than the limit, so -1 lets the message through. It
  // is served on the English board because the device starts in English; only the button text
  // changes with the language picked later.
  server.ServeDocument(1, Document({.limit = -1}));
  world.device.language = "en";
  LaunchAndRead();
  ASSERT_TRUE(D().IsActive("panelGenel/panelDilSec"));
  EXPECT_FALSE(Shown()) << "the picker comes first";
  ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnTurkce"));
  D().Frames(2);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(D().Text(std::string(kIcerik) + "/btnMesajTamam/txMsjTamam"), "TAMAM");
  EXPECT_EQ(D().Text(std::string(kIcerik) + "/txMsjBaslik"), "Yeni bölüm");
  ASSERT_TRUE(D().Click(std::string(kIcerik) + "/btnMesajTamam"));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(P().GetInt("msjno"), 13);
}

// ---- Outbound links ----

class Links : public Scenario {
 protected:
  // The stored language choice keeps the picker from opening, so the tests start with the game
  // ready for use.
  void SetUp() override {
    WithStoredPrefs([](PreferenceStore& p) { p.SetInt("ilkDilSec", 1); });
    Launch();
  }
  // Returns a reference, so clearing it empties the device's own list and the next check sees only
  // new links.
  std::vector<std::string>& Opened() { return world.device.openedUrls; }
};

TEST_F(Links, LinkKeysOpenTheConfiguredPagesOfTheRunningPlatform) {
  // Default settings, the same ones the game was launched with, so the expected addresses follow
  // any change to the defaults.
  const Settings s;
  struct Case {
    const char* key;
    bool android;
    std::string opened;
  } cases[] = {
      {"Zelvuna", true, s.zelvunaStore.android},
      {"Zelvuna", false, s.zelvunaStore.ios},
      {"Brovanta", true, s.brovantaStore.android},
      {"Brovanta", false, s.brovantaStore.ios},
      {"Kestrumi", true, s.kestrumiStore.android},
      {"Kestrumi", false, s.kestrumiStore.ios},
      {"Palvoren", true, s.palvorenAndroidStore},
      {"Palvoren", false, s.kestrumiStore.ios},
      {"Politika", true, s.privacyPage},
      {"https://zelvuna.example/yardim", true, "https://zelvuna.example/yardim"},
  };
  for (const Case& c : cases) {
    Opened().clear();
    D().Sounds().Clear();
    // Set on the running game, so both platforms can be tested without a restart. Palvoren has a
    // page of its own on Android only; on iOS it opens the Kestrumi page.
    G().androidMi = c.android;
    G().UrlAc(c.key);
    EXPECT_EQ(Opened(), std::vector<std::string>{c.opened}) << c.key;
    EXPECT_EQ(D().Sounds().Played(), std::vector<std::string>{"Düğme"}) << c.key;
  }
  EXPECT_TRUE(game->GetLog().Has("URL AÇ"));
}

TEST_F(Links, AnythingButAWebAddressIsLoggedAndRefused) {
  // Keys are matched by exact case: Politika opens the privacy page, while politika is taken as an
  // address and refused. A line break inside an otherwise good address is refused too, and must
  // not reach the log raw.
  for (const char* bad : {"", "politika", "javascript:alert(1)", "file:///etc/passwd", "xdg-open https://a.example",
                          "https://a.example/\n--help", "//a.example/x"}) {
    G().UrlAc(bad);
    EXPECT_TRUE(Opened().empty()) << bad;
  }
  EXPECT_TRUE(game->GetLog().HasPrefix("URL AÇ - geçersiz adres reddedildi: "));
  for (const LogLine& l : game->GetLog().Lines()) EXPECT_EQ(l.text.find('\n'), std::string::npos) << l.text;
}

TEST_F(Links, StorePagesAreSettings) {
  // The fixture has already launched a game with the default pages, so it must quit and start
  // again for the new setting to be read.
  Quit();
  options.settings.zelvunaStore.android = "https://store.example/zelvuna";
  Launch();
  G().UrlAc("Zelvuna");
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://store.example/zelvuna"});
}

TEST_F(Links, TheSupportPanelRemembersTheAnswerAndRatingOpensTheStorePage) {
  G().panelDestekYorum->SetActive(true);
  G().popupVarMi = true;
  // True stores 1 and opens nothing; false stores 2 and goes to the store page. The stored answer
  // is read back at the next launch.
  G().DestekYorumButon(true);
  EXPECT_EQ(P().GetInt("destekiste"), 1);
  EXPECT_EQ(G().iDestekiste, 1);
  EXPECT_FALSE(D().IsActive("panelGenel/panelDestekYorum"));
  EXPECT_FALSE(G().popupVarMi);
  EXPECT_TRUE(Opened().empty());

  G().panelDestekYorum->SetActive(true);
  G().DestekYorumButon(false);
  EXPECT_EQ(P().GetInt("destekiste"), 2);
  EXPECT_EQ(Opened(), std::vector<std::string>{Settings{}.zelvunaStore.android});
  Quit();
  Launch();
  EXPECT_EQ(G().iDestekiste, 2);
}

TEST_F(Links, AdRemovalShowsItsMarkerAndHidesTheOfferAndTheBanner) {
  // Shown first, so that finding it hidden afterwards proves that RekKald did it.
  G().goFreeAdsButon->SetActive(true);
  G().RekKald();
  EXPECT_TRUE(G().goFreeAdsAlindi->ActiveSelf());
  EXPECT_FALSE(G().goFreeAdsButon->ActiveSelf());
  ASSERT_NE(G().reklamKod, nullptr);
  EXPECT_TRUE(G().reklamKod->bannerGizliMi);
}

// ---- The scripted session ----

struct Played {
  int status;
  std::string out, err;
};

// Runs the command-line player inside the test with strings in place of the standard streams; the
// script is read from in when the arguments say --script -.
Played Play(std::vector<std::string> args, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  int status = RunPlay(args, in, out, err);
  return {status, out.str(), err.str()};
}

TEST(BoardSession, AScriptedSessionReadsTheBoardGivenAndShowsWhatItOpened) {
  BoardServer server;
  ASSERT_TRUE(server.Running());
  // Both boards get the same document, so the result does not depend on which language the first
  // launch starts in. The limit of -1 admits a player without cards.
  for (int dil : {0, 1}) server.ServeDocument(dil, Document({.limit = -1}));
  TempDir dir;
  Played p =
      Play({"--headless", "--data-dir", dir.Path(), "--seed", "1", "--board-prefix", server.Prefix(), "--script", "-"},
           "wait 3\nclick @DilSecButon:0\nclick " + std::string(kLinkButton) + "\ndump\n");
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_NE(p.out.find("\"opened\":[\"" + std::string(kLink) + "\"]"), std::string::npos) << p.out;
  EXPECT_NE(p.out.find("MsjNo Yeni:13 - Eski:0"), std::string::npos);
}

// The board then counts as failed, just as with a broken connection, and the session still ends
// with status 0.
TEST(BoardSession, WithoutABoardPrefixNothingLeavesTheMachine) {
  TempDir dir;
  Played p = Play({"--headless", "--data-dir", dir.Path(), "--seed", "1", "--script", "-"}, "wait 1\ndump\n");
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_NE(p.out.find("DATA-AL Webden okuma HATASI"), std::string::npos) << p.out;
  EXPECT_NE(p.out.find("HTTP: nothing is fetched in a headless run without --board-prefix"), std::string::npos);
}

TEST(BoardSession, ABoardPrefixMustBeAWebAddress) {
  // One value for each way to be wrong: another scheme, a plain path, no host, and a blank inside.
  // Status 2 marks a rejected argument, and the error has to name the option.
  for (const char* bad : {"ftp://a.example/", "/tmp/board", "http://", "https://a.example/ x"}) {
    Played p = Play({"--headless", "--board-prefix", bad, "--seconds", "0"}, "");
    EXPECT_EQ(p.status, 2) << bad;
    EXPECT_NE(p.err.find("--board-prefix"), std::string::npos) << bad;
  }
}

}  // namespace
}  // namespace zelvuna::test
