// The cloud record: a restore on a second device, the operator's gifts and change orders, and the
// uploads, played against a stand-in server.

#include "CloudFixture.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna::test {
namespace {

constexpr const char* kPass = "K7QM4RTX9P";

std::vector<nlohmann::json> Acks(const FakeCloud& cloud) {
  std::vector<nlohmann::json> out;
  for (const auto& w : cloud.writes)
    if (!w.stats.contains("Kart")) out.push_back(w.stats);
  return out;
}

TEST_F(Cloud, ASecondDeviceGetsTheProgressBackWithoutLosingItsOwnLead) {
  Account(kPass,
          {{"Kart", 12},
           {"Jeton", 900},
           {"Soru0", 30},
           {"Soru1", 2},
           {"Sandik0", 40},
           {"Sandik1", 10},
           {"FotoPerde", 4550},
           {"Satis", 0},
           {"Reklamsiz", 0},
           {"Dakika", 50},
           {"SeciliDil", 0}},
          false);
  Launch();
  G().VeriSet("soru1", 5, false);  // this device is further on in English
  G().veri.ekHarfler[0] = "ÖŞ";
  G().veri.extKelime[0] = "*KAR*";
  G().veri.ekHarfler[1] = "Z";
  OpenSavedGame(kEmail, "K7QM-4RTX-9P");

  EXPECT_EQ(G().VeriGet("kart"), 12);
  EXPECT_EQ(G().VeriGet("jeton"), 900);
  EXPECT_EQ(G().VeriGet("soru0"), 30);
  EXPECT_EQ(G().VeriGet("soru1"), 5);
  EXPECT_EQ(G().VeriGet("sandık0"), 40);
  EXPECT_FLOAT_EQ(G().veri.fotoPerde, 45.5f);  // hundredths of a hit unit
  EXPECT_EQ(G().veri.dakika, 50);
  // The Turkish question changed: its decoys and extra words went with the old one.
  EXPECT_EQ(G().veri.ekHarfler[0], "");
  EXPECT_EQ(G().veri.extKelime[0], "");
  EXPECT_EQ(G().veri.ekHarfler[1], "Z");
  EXPECT_EQ(Shown("txPopup0"), "KAYIT YÜKLENDİ");
  EXPECT_NE(Shown("txPopup1").find("12\nJeton: 900"), std::string::npos);
  EXPECT_FALSE(Visible("panelEMailKayit"));
  EXPECT_FALSE(Visible("panelAyarlar"));
  EXPECT_TRUE(Visible("panelMenu"));

  // Saved: the next launch starts from the restored record.
  Quit();
  Launch();
  EXPECT_EQ(G().VeriGet("kart"), 12);
  EXPECT_EQ(G().VeriGet("soru0"), 30);
}

// The curtain counts hit units broken (37 at the first card, up to the card's total): it goes up as
// units × 100 and comes back below the restored card's whole curtain.
TEST_F(Cloud, TheCurtainTravelsAsHundredthsOfAHitUnit) {
  Account(kPass, {{"Dakika", 0}}, true);
  Launch();
  D().Frames(6);
  G().veri.fotoPerde = 45.57f;
  G().veri.dakika = 10;
  B().SetStats(true);
  D().Frames(3);
  ASSERT_FALSE(cloud.FullUploads().empty());
  EXPECT_EQ(cloud.FullUploads().back().stats["FotoPerde"], 4557);

  for (const auto& [sent, card] : std::vector<std::pair<int, int>>{{99999999, 3}, {-5, 4}}) {
    Quit();
    Account(kPass, {{"Kart", card}, {"FotoPerde", sent}, {"Dakika", 1000 + card}}, true);
    Launch();
    D().Frames(6);
    const float total = PerdeToplam(KartPerde(G().kart, card));
    EXPECT_GE(G().veri.fotoPerde, 0.0f) << sent;
    EXPECT_LT(G().veri.fotoPerde, total) << sent;
    EXPECT_EQ(G().veri.fotoPerde, sent > 0 ? total - 1 : 0.0f) << sent;
  }
}

TEST_F(Cloud, AChestStaysWithTheQuestionItWasFilledOn) {
  struct Case {
    int deviceQuestion, deviceChest, cloudQuestion, cloudChest, question, chest;
  } cases[] = {
      {5, 80, 2, 10, 5, 80},  // the device is further on: its question and its chest stay
      {2, 80, 5, 10, 5, 10},  // the cloud is further on: both come from the cloud
      {5, 30, 5, 60, 5, 60},  // the same question: the fuller chest
      {5, 60, 5, 30, 5, 60},
  };
  for (const Case& c : cases) {
    Quit();
    world.data = MemoryFileSystem();
    WithStoredPrefs([](PreferenceStore& p) { p.SetInt("ilkDilSec", 1); });
    Account(kPass, {{"Soru1", c.cloudQuestion}, {"Sandik1", c.cloudChest}, {"Dakika", 50}}, false);
    Launch();
    G().VeriSet("soru1", c.deviceQuestion, false);
    G().VeriSet("sandık1", c.deviceChest, false);
    OpenSavedGame(kEmail, kPass);
    EXPECT_EQ(G().veri.dakika, 50) << "restored";
    EXPECT_EQ(G().VeriGet("soru1"), c.question) << c.deviceQuestion << "/" << c.cloudQuestion;
    EXPECT_EQ(G().VeriGet("sandık1"), c.chest) << c.deviceQuestion << "/" << c.cloudQuestion;
  }
}

TEST_F(Cloud, AStatisticTheServerDidNotSendIsNeverApplied) {
  Account(kPass, {{"Dakika", 100}}, false);
  Launch();
  G().VeriSet("soru0", 7, false);
  G().VeriSet("sandık0", 35, false);
  G().VeriSet("kart", 3, false);
  OpenSavedGame(kEmail, kPass);
  EXPECT_EQ(G().veri.dakika, 100);
  EXPECT_EQ(G().VeriGet("soru0"), 7);
  EXPECT_EQ(G().VeriGet("sandık0"), 35);
  EXPECT_EQ(G().VeriGet("kart"), 3);
  EXPECT_EQ(G().VeriGet("jeton"), 500);
  EXPECT_FALSE(Visible("panelPopup"));  // no more cards: no popup, but the restore closed the panels
  EXPECT_FALSE(Visible("panelEMailKayit"));
}

TEST_F(Cloud, NothingIsUploadedBeforeTheCloudRecordWasRead) {
  Account(kPass, {{"Kart", 40}, {"Dakika", 900}}, true);
  cloud.failing["/v1/statistics"] = 500;
  Launch();
  D().Frames(6);
  ASSERT_EQ(B().iBaglantiMod, 2);
  cloud.failing.clear();
  B().SetStats(true);
  D().Frames(3);
  EXPECT_TRUE(cloud.writes.empty());
  EXPECT_EQ(cloud.accounts[kEmail].stats["Kart"], 40);

  B().GetStats();
  D().Frames(3);
  B().SetStats(true);
  D().Frames(3);
  EXPECT_EQ(cloud.FullUploads().size(), 1u);

  // Without internet nothing is fetched or sent.
  world.device.online = false;
  size_t sent = world.http.sent.size();
  B().GetStats();
  B().SetStats(true);
  D().Frames(3);
  EXPECT_EQ(world.http.sent.size(), sent);
}

TEST_F(Cloud, OneUploadIsOnItsWayAtATimeAndTheNewestFollows) {
  Account(kPass, {{"Dakika", 0}}, true);
  cloud.Attach(world.http, 4);
  Launch();
  D().Frames(20);
  ASSERT_EQ(cloud.fetches, 1);
  for (int coins : {600, 700, 800}) {
    G().VeriSet("jeton", coins, false);
    B().SetStats(true);
    D().Frames(1);
  }
  auto posted = [&] {
    int n = 0;
    for (const HttpRequest& r : world.http.sent)
      n += r.url == std::string(kCloudUrl) + "/v1/statistics" && r.method == HttpMethod::Post;
    return n;
  };
  EXPECT_EQ(posted(), 1);
  D().Frames(20);
  auto uploads = cloud.FullUploads();
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].stats["Jeton"], 600);
  EXPECT_EQ(uploads[1].stats["Jeton"], 800);
  EXPECT_FALSE(B().YazmaBekliyorMu());
}

TEST_F(Cloud, AGiftIsPaidOnceAndSavedAtOnce) {
  Account(kPass, {{"Dakika", 0}}, true);
  cloud.accounts[kEmail].gift = 250;
  cloud.refuseGiftAcks = true;  // the acknowledgement does not get through this time
  Launch();
  D().Frames(10);
  EXPECT_EQ(Shown("txPopup0"), "HEDİYE JETON");
  EXPECT_EQ(Shown("txPopup3"), "+250");
  EXPECT_EQ(G().VeriGet("jeton"), 750);
  ASSERT_EQ(Acks(cloud).size(), 1u);
  EXPECT_EQ(Acks(cloud)[0], nlohmann::json({{"HediyeJeton", 0}}));
  EXPECT_EQ(cloud.accounts[kEmail].gift, 250);

  // Quitting at once loses nothing, and the next launch does not pay the same gift again.
  game.reset();
  cloud.refuseGiftAcks = false;
  Launch();
  D().Frames(10);
  EXPECT_EQ(G().VeriGet("jeton"), 750);
  EXPECT_FALSE(Visible("panelPopup"));
  EXPECT_EQ(cloud.accounts[kEmail].gift, 0);

  // A new gift is paid in full.
  cloud.accounts[kEmail].gift = 40;
  Quit();
  Launch();
  D().Frames(10);
  EXPECT_EQ(G().VeriGet("jeton"), 790);
  EXPECT_EQ(Shown("txPopup3"), "+40");
  for (const auto& w : cloud.FullUploads()) EXPECT_FALSE(w.stats.contains("HediyeJeton"));
}

TEST_F(Cloud, AChangeOrderAppliesTheOperatorsValuesAndLoadsTheLanguage) {
  Account(kPass, {{"SeciliDil", 1}, {"Jeton", 40}, {"Soru1", 3}, {"Kart", 9}, {"Dakika", 0}}, true);
  cloud.accounts[kEmail].change = 4301;  // language, the question, the coins (not the cards)
  WithStoredPrefs([](PreferenceStore& p) { p.SetInt("zlvsr1", Genel::SayiDonustur(2, true)); });
  Launch();
  G().veri.ekHarfler[1] = "Z";
  D().Frames(8);
  EXPECT_EQ(G().veri.dilNo, 1);
  EXPECT_EQ(G().soru.liste.front(), "QQ0");  // the English questions are loaded
  EXPECT_EQ(G().Yaz(3), "OK");
  EXPECT_EQ(G().VeriGet("jeton"), 40);
  EXPECT_EQ(G().VeriGet("soru"), 3);
  EXPECT_EQ(G().veri.ekHarfler[1], "");
  EXPECT_EQ(G().VeriGet("kart"), 0);
  EXPECT_FALSE(Visible("panelPopup"));
  EXPECT_TRUE(Acks(cloud).empty());

  // Three seconds later the order is acknowledged and the device's record goes up with its values.
  D().Seconds(3.2);
  ASSERT_EQ(Acks(cloud).size(), 1u);
  EXPECT_EQ(Acks(cloud)[0], nlohmann::json({{"Degisim", 0}}));
  ASSERT_EQ(cloud.FullUploads().size(), 1u);
  EXPECT_EQ(cloud.FullUploads()[0].stats["Jeton"], 40);
  EXPECT_EQ(cloud.accounts[kEmail].change, 0);

  Quit();
  Launch();
  EXPECT_EQ(G().veri.dilNo, 1);
  EXPECT_EQ(G().VeriGet("jeton"), 40);
}

}  // namespace
}  // namespace zelvuna::test
