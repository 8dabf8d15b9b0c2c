// The menu's card gallery and the switching between the menu and the game screen, played through
// the real game: arrows, carousel steps, card taps, the card popup, Play, Menu, settings and quit.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "data/Kart.hpp"
#include "data/VeriSerializer.hpp"
#include "puzzle/Oyun.hpp"
#include "scenario/ScenarioFixture.hpp"

namespace zelvuna::test {
namespace {

constexpr const char* kGaleri = "panelGenel/panelMenu/goGaleri/";
constexpr const char* kSol = "panelGenel/panelMenu/goGaleri/btnKartSol";
constexpr const char* kSag = "panelGenel/panelMenu/goGaleri/btnKartSag";
constexpr const char* kPopup = "panelGenel/panelKartPopup";
constexpr const char* kPopupAciklama = "panelGenel/panelKartPopup/goKartPopupIcerik/txKartPopupAciklama";
constexpr const char* kPopupKapat = "panelGenel/panelKartPopup/goKartPopupIcerik/btnKartPopupKapat";
constexpr const char* kKapali = "sprites/kart_kapali";
constexpr const char* kGeri = "panelGenel/panelOyun/goUstBar/btnGeri";
constexpr int kToplam = 311;  // the cards of the layout
constexpr int kAdimKare = 5;  // a carousel step takes five frames
constexpr std::array<float, 7> kSlotX = {-810, -620, -360, 0, 360, 620, 810};

int Enc(int n) { return Genel::SayiDonustur(n, true); }

class Gallery : public Scenario {
 protected:
  // A returning player with `kartlar` cards opened; the gallery shows the card being played.
  void LaunchWithCards(int kartlar, int dil = 1) {
    WithStoredPrefs([](PreferenceStore& p) {
      p.SetInt("ilkDilSec", 1);
      p.SetInt("zlvversion", 34);
    });
    Veri v;
    v.kart = Enc(kartlar);
    v.aktifKart = Enc(kartlar);
    v.dilNo = dil;
    world.data.MakeDirectories(world.dataDir);
    ASSERT_TRUE(world.data.WriteAtomic(SavePath(), VeriSerilestir(v)));
    Launch();
    D().Frames(2);
    ASSERT_EQ(G().VeriGet("kart"), kartlar);
    ASSERT_EQ(Errors(), "");
  }

  Veri ReadSave() {
    auto bytes = world.data.ReadAll(SavePath(), 1 << 20);
    EXPECT_TRUE(bytes);
    auto r = VeriCoz(*bytes);
    EXPECT_TRUE(r.veri) << r.hata;
    return r.veri.value_or(Veri{});
  }

  int N() { return G().iMenuGorunenKartNo; }
  Node* Slot(int k) { return D().Find(std::string(kGaleri) + "imMenuKart" + std::to_string(k)); }
  Node* SlotPicture(int k) {
    return D().Find(std::string(kGaleri) + "imMenuKart" + std::to_string(k) + "/imMenuKartResim" + std::to_string(k));
  }
  std::string CardPicture(int b) {
    char ad[32];
    std::snprintf(ad, sizeof ad, "cards/kart%03d", KartResimNo(b, kToplam));
    return ad;
  }
  std::string Fact(int b) { return KartAciklama(G().kart, b, G().veri.dilNo, kToplam); }
  bool Heard(const std::string& clip) { return D().Sounds().CountOf(clip) > 0; }

  // Presses an arrow and lets the step run out.
  void Step(const char* arrow) {
    ASSERT_TRUE(D().Click(arrow));
    D().Frames(kAdimKare + 1);
  }

  // Every slot of the resting carousel for centre card n, with K cards opened.
  void ExpectGalleryAt(int n, int K) {
    SCOPED_TRACE("n=" + std::to_string(n) + " K=" + std::to_string(K));
    EXPECT_EQ(N(), n);
    for (int k = 0; k < 7; ++k) {
      SCOPED_TRACE("slot " + std::to_string(k));
      int b = n - 3 + k;
      EXPECT_EQ(Slot(k)->ActiveSelf(), k >= 3 || b >= 0);
      EXPECT_FLOAT_EQ(Slot(k)->LocalPosition().x, kSlotX[static_cast<size_t>(k)]);
      if (b < 0) continue;
      bool open = b < K;
      EXPECT_EQ(SlotPicture(k)->image->picture, open ? CardPicture(b) : kKapali);
      EXPECT_FLOAT_EQ(SlotPicture(k)->LocalScale().x, open ? 1.0f : 0.001f);
    }
    EXPECT_EQ(D().Text(std::string(kGaleri) + "goKartNo/txKartMenu"), n == 0 ? "?" : std::to_string(n));
    EXPECT_EQ(D().Text(std::string(kGaleri) + "btnKartSag/goSonraki/txSonrakiKartMenu"),
              std::to_string(std::min(n + 1, kToplam)));
  }
};

TEST_F(Gallery, TheNextCardBadgeNeverNamesACardBeyondTheCatalogue) {
  for (auto [cards, badge] : {std::pair{309, 310}, {310, 311}, {311, 311}, {320, 311}}) {
    Quit();
    LaunchWithCards(cards);
    EXPECT_EQ(D().Text(std::string(kGaleri) + "btnKartSag/goSonraki/txSonrakiKartMenu"), std::to_string(badge))
        << cards << " cards";
  }
}

// Walks the carousel from K down to 0 and back, checking every resting place and both guards.
TEST_F(Gallery, TheArrowsStepBetweenTheFirstCardAndTheOneBeingPlayed) {
  for (int K : {0, 5, 311}) {
    SCOPED_TRACE("K=" + std::to_string(K));
    Quit();
    world.dataDir = "/data/k" + std::to_string(K);
    LaunchWithCards(K);
    ExpectGalleryAt(K, K);

    D().Sounds().Clear();
    Step(kSag);  // already at the newest card
    EXPECT_EQ(N(), K);
    EXPECT_FALSE(Heard("Rüzgar"));

    int steps = std::min(K, 6);
    for (int i = 1; i <= steps; ++i) {
      Step(kSol);
      ExpectGalleryAt(K - i, K);
    }
    if (K <= 6) {
      D().Sounds().Clear();
      Step(kSol);  // at card 0
      ExpectGalleryAt(0, K);
      EXPECT_FALSE(Heard("Rüzgar"));
    }
    for (int i = steps - 1; i >= 0; --i) {
      Step(kSag);
      ExpectGalleryAt(K - i, K);
    }
    EXPECT_EQ(Heard("Rüzgar"), K > 0);
  }
}

TEST_F(Gallery, ACentreCardNotWonYetStartsTheGameAndAWonOneOpensItsPopup) {
  LaunchWithCards(0);
  EXPECT_EQ(D().Text(std::string(kGaleri) + "goKartNo/txKartMenu"), "?");
  ASSERT_TRUE(D().Click(*Slot(3)));
  EXPECT_TRUE(D().IsActive("panelGenel/panelOyun"));
  EXPECT_FALSE(D().IsActive("panelGenel/panelMenu"));
  EXPECT_FALSE(D().IsActive(kPopup));

  Quit();
  world.dataDir = "/data/three";
  LaunchWithCards(3);
  Step(kSol);
  ASSERT_TRUE(D().Click(*Slot(3)));
  EXPECT_TRUE(D().IsActive(kPopup));
  EXPECT_TRUE(G().popupVarMi);
  EXPECT_EQ(D().Text(kPopupAciklama), Fact(2));
  EXPECT_EQ(D().Find("panelGenel/panelKartPopup/goKartPopupIcerik/imKartPopupFoto")->image->picture, CardPicture(2));
  EXPECT_EQ(D().Text("panelGenel/panelKartPopup/goKartPopupIcerik/goKartPopupNo/txKartPopupGorunen"), "2");
  EXPECT_FALSE(D().IsActive("panelGenel/panelOyun"));

  ASSERT_TRUE(D().Click(kPopupKapat));
  EXPECT_FALSE(D().IsActive(kPopup));
  EXPECT_FALSE(G().popupVarMi);
}

TEST_F(Gallery, TheCardPopupShowsTheFactWithItsLineBreaks) {
  LaunchWithCards(1);
  Step(kSol);
  ASSERT_TRUE(D().Click(*Slot(3)));
  std::string shown = D().Text(kPopupAciklama);
  ASSERT_NE(Fact(0).find("   "), std::string::npos) << "card 0's English fact has a line break";
  EXPECT_EQ(shown.find("   "), std::string::npos);
  EXPECT_NE(shown.find('\n'), std::string::npos);
  EXPECT_EQ(D().Text("panelGenel/panelKartPopup/goKartPopupIcerik/goKartPopupNo/txKartPopupGorunen"), "?");
  // The card itself keeps it open; the backdrop around it closes it.
  ASSERT_TRUE(D().Click(kPopupAciklama));
  EXPECT_TRUE(D().IsActive(kPopup));
  D().PressAt({0, -1300});
  D().Release();
  EXPECT_FALSE(D().IsActive(kPopup));
}

TEST_F(Gallery, TappingTheRightNeighbourOpensItAndStepsTowardsIt) {
  LaunchWithCards(5);
  Step(kSol);
  Step(kSol);
  ASSERT_EQ(N(), 3);
  ASSERT_TRUE(D().Click(*Slot(4)));
  EXPECT_TRUE(D().IsActive(kPopup));
  EXPECT_EQ(D().Text(kPopupAciklama), Fact(4));
  D().Frames(kAdimKare + 1);
  ExpectGalleryAt(4, 5);
  EXPECT_TRUE(D().IsActive(kPopup));
  EXPECT_EQ(D().Text(kPopupAciklama), Fact(4));
}

TEST_F(Gallery, TwoPressesWithinAStepMakeOneStep) {
  LaunchWithCards(5);
  ASSERT_TRUE(D().Click(kSol));
  D().Frames(2);
  ASSERT_TRUE(D().Click(kSol));
  D().Frames(kAdimKare + 1);
  ExpectGalleryAt(4, 5);
  EXPECT_EQ(D().Sounds().CountOf("Rüzgar"), 1u);
}

// Mend: a tap on a neighbour while a step runs would open a card that is sliding away.
TEST_F(Gallery, NeighbourTapsWaitForARunningStep) {
  LaunchWithCards(5);
  ASSERT_TRUE(D().Click(kSol));
  ASSERT_TRUE(D().Click(*Slot(2)));
  EXPECT_FALSE(D().IsActive(kPopup));
  D().Frames(kAdimKare + 1);
  ExpectGalleryAt(4, 5);
  ASSERT_TRUE(D().Click(*Slot(2)));
  EXPECT_TRUE(D().IsActive(kPopup));
  EXPECT_EQ(D().Text(kPopupAciklama), Fact(3));
  D().Frames(kAdimKare + 1);
  ExpectGalleryAt(3, 5);
}

// Mend: card 0 has no left neighbour, and the centre never leaves 0 .. K.
TEST_F(Gallery, CardNumbersStayWithinTheWonCards) {
  LaunchWithCards(2);
  Step(kSol);
  Step(kSol);
  ASSERT_EQ(N(), 0);
  D().Sounds().Clear();
  G().KartPopupButon(-1);
  EXPECT_FALSE(D().IsActive(kPopup));
  EXPECT_TRUE(D().Sounds().Played().empty());

  // A right step started just before the counter drops (a restore) ends within the won cards.
  Step(kSag);
  Step(kSag);
  ASSERT_EQ(N(), 2);
  Step(kSol);
  ASSERT_TRUE(D().Click(kSag));
  G().VeriSet("kart", 0, false);
  D().Frames(kAdimKare + 1);
  ExpectGalleryAt(0, 0);
}

// Mend: every slot past the won cards shows the closed look, also the last one (card K + 3) and
// slots that showed won cards before the counter dropped.
TEST_F(Gallery, SlotsPastTheWonCardsShowTheClosedLook) {
  LaunchWithCards(5);
  for (int k = 3; k < 7; ++k) {
    EXPECT_EQ(SlotPicture(k)->image->picture, kKapali) << k;
    EXPECT_FLOAT_EQ(SlotPicture(k)->LocalScale().x, 0.001f) << k;
  }
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnPlay"));
  D().Seconds(2.5);
  G().VeriSet("kart", 2, false);
  ASSERT_TRUE(D().Click(kGeri));
  ExpectGalleryAt(2, 2);
}

TEST_F(Gallery, CountersAndGauges) {
  struct Case {
    int K;
    std::string opened, closed;
    float openedHeight, closedHeight;
  };
  for (const Case& c : {Case{0, "0", "311", 0, 933}, Case{100, "100", "211", 300, 633}, Case{311, "311", "0", 933, 0},
                        Case{320, "311", "0", 1000, 0}}) {
    SCOPED_TRACE("K=" + std::to_string(c.K));
    Quit();
    world.dataDir = "/data/k" + std::to_string(c.K);
    LaunchWithCards(c.K);
    const std::string sayac = "panelGenel/panelMenu/goKartSayac/";
    EXPECT_EQ(D().Text(sayac + "goAcik/txAcikKartSayi"), c.opened);
    EXPECT_EQ(D().Text(sayac + "goKapali/txKapaliKartSayi"), c.closed);
    Node* acik = D().Find(sayac + "goAcik/goAcikIbre/rtAcikKartIbre");
    Node* kapali = D().Find(sayac + "goKapali/goKapaliIbre/rtKapaliKartIbre");
    EXPECT_FLOAT_EQ(acik->Size().y, c.openedHeight);
    EXPECT_FLOAT_EQ(kapali->Size().y, c.closedHeight);
    EXPECT_FLOAT_EQ(acik->Size().x, 180);
    // Each gauge stands on its base.
    EXPECT_FLOAT_EQ(acik->LocalPosition().y, c.openedHeight / 2);
  }
}

TEST_F(Gallery, BeyondTheLastPictureTheCardsWrapAround) {
  LaunchWithCards(320);
  ExpectGalleryAt(320, 320);
  EXPECT_EQ(SlotPicture(2)->image->picture, "cards/kart007");  // card 319 = 319 mod 312
  Step(kSol);
  ASSERT_TRUE(D().Click(*Slot(3)));
  EXPECT_EQ(D().Text(kPopupAciklama), Fact(319 % 312));
}

TEST_F(Gallery, PlayAndBackToTheMenu) {
  LaunchWithCards(4);
  Step(kSol);
  D().Sounds().Clear();
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnPlay"));
  EXPECT_TRUE(Heard("Düğme"));
  EXPECT_TRUE(D().IsActive("panelGenel/panelOyun"));
  EXPECT_FALSE(D().IsActive("panelGenel/panelMenu"));
  D().Seconds(2.5);
  EXPECT_FLOAT_EQ(G().oyunKod->goSoru->LocalPosition().x, 0);
  EXPECT_FALSE(G().oyunKod->sKelime.empty());

  G().btnMarket->SetLocalScale({1, 1, 1});
  ASSERT_TRUE(D().Click(kGeri));
  EXPECT_TRUE(D().IsActive("panelGenel/panelMenu"));
  EXPECT_FALSE(D().IsActive("panelGenel/panelOyun"));
  EXPECT_FLOAT_EQ(G().btnMarket->LocalScale().x, 0.7f);
  ExpectGalleryAt(4, 4);
  EXPECT_TRUE(game->GetLog().Has("VERİ YAZ"));
}

// Mend: leaving the game screen pays the coins still flying before the record is written. The coin
// cover keeps a finger off the home button during a shower, so the call comes as from the
// platform's back key.
TEST_F(Gallery, BackToTheMenuLandsTheCoinsInFlightBeforeSaving) {
  LaunchWithCards(4);
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnPlay"));
  D().Seconds(2.5);
  int coins = G().VeriGet("jeton");
  G().JetonOlustur(10, 50, false, {0, 0, 0});
  D().Frames(2);
  ASSERT_FALSE(D().Click(kGeri) && D().IsActive("panelGenel/panelMenu")) << "the cover is up";
  G().MenuButon();
  EXPECT_TRUE(D().IsActive("panelGenel/panelMenu"));
  EXPECT_EQ(G().VeriGet("jeton"), coins + 50);
  EXPECT_EQ(Genel::SayiDonustur(ReadSave().jeton, false), coins + 50);
  EXPECT_FALSE(D().IsActive("panelGenel/goUcanJetonlar/goJetonPerde"));
}

TEST_F(Gallery, TheSettingsButtonOpensAndClosesTheSettings) {
  LaunchWithCards(3);
  D().Sounds().Clear();
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnAyarlar"));
  EXPECT_TRUE(D().IsActive("panelGenel/panelAyarlar"));
  EXPECT_TRUE(G().popupVarMi);
  EXPECT_TRUE(Heard("Düğme"));
  G().AyarlarButon();
  EXPECT_FALSE(D().IsActive("panelGenel/panelAyarlar"));
  EXPECT_FALSE(G().popupVarMi);

  // Closing the settings while the card popup is open leaves the overlay flag raised.
  Step(kSol);
  ASSERT_TRUE(D().Click(*Slot(3)));
  G().AyarlarButon();
  G().AyarlarButon();
  EXPECT_TRUE(D().IsActive(kPopup));
  EXPECT_TRUE(G().popupVarMi);
}

// Mend: quitting writes the record and the preferences first, with every coin in flight landed.
TEST_F(Gallery, QuitSavesBeforeTheProcessEnds) {
  LaunchWithCards(3);
  int coins = G().VeriGet("jeton");
  G().veri.fotoPerde = 21.5f;  // progress not written yet
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnKapat"));
  EXPECT_TRUE(world.device.quitRequested);
  EXPECT_TRUE(game->GetLog().Has("KAPAT BUTON"));
  EXPECT_EQ(ReadSave().fotoPerde, 21.5f);

  // Coins in flight land first (the call as from the back key: the cover is up over the button).
  G().JetonOlustur(10, 50, false, {0, 0, 0});
  D().Frames(2);
  G().KapatButon();
  EXPECT_EQ(Genel::SayiDonustur(ReadSave().jeton, false), coins + 50);

  // The next launch finds both, though this one ends as a kill would.
  Launch();
  EXPECT_EQ(G().VeriGet("jeton"), coins + 50);
  EXPECT_EQ(G().veri.fotoPerde, 21.5f);
}

}  // namespace
}  // namespace zelvuna::test
