// Extra words, the treasure chest and the flying coins, played on the real game: words spelled on
// the wheel send chest coins, a full chest opens, collecting it sends a coin shower to the counter.

#include <functional>
#include <map>

#include "PuzzleFixture.hpp"
#include "services/ReklamKod.hpp"
#include "shell/UcanJeton.hpp"

namespace zelvuna::test {
namespace {

constexpr const char* kSandikSimgesi = "panelGenel/panelOyun/goUstBar/panelSandikAc5";
constexpr const char* kTopla = "panelGenel/panelOyun/panelSandikAc0/panelSandikAc4/btnSandikTopla";
constexpr const char* kListeKapat = "panelGenel/panelOyun/panelExtraKelimeListesi/goListeKutu/btnListeKapat";

class PuzzleChest : public Puzzle {
 protected:
  void SetUp() override {
    Puzzle::SetUp();
    options.overlay["content/tr/sorular.json"] =
        SoruDosyasi({{"KAR", "Yağar"}, {"KARE", "Dört köşe"}, {"KALEM", "Yazar"}, {"KAPI", "Açılır"}});
    options.overlay["content/tr/sozluk.json"] =
        R"({"harf3":["KEL","ARK"],"harf4":["ELMA","KALE"],"harf5":["MELAK"],"harf6":[],"harf7":["KARTALI"],
            "harfSapkaAtilmis":["MÂL","MAL"],"ayipKelimeler":["KEM"],"yanlisKelimeler":["LAMEK","*KALEM"]})";
  }

  void Questions(const std::vector<SoruCifti>& sorular) {
    options.overlay["content/tr/sorular.json"] = SoruDosyasi(sorular);
  }

  int Chest() { return G().VeriGet("sandık"); }
  int Coins() { return G().VeriGet("jeton"); }
  void SetChest(int n) {
    G().VeriSet("sandık", n, false);
    O().UIGuncelle();
  }
  int Flying() {
    int n = 0;
    for (UcanJeton* j : G().ucanJetonKodlar) n += j->UcuyorMu() ? 1 : 0;
    return n;
  }
  // Frames until `done` holds; false after `seconds` without it.
  bool Until(const std::function<bool()>& done, double seconds = 6) {
    for (int f = 0; f < static_cast<int>(seconds * 40); ++f) {
      if (done()) return true;
      D().Frames(1);
    }
    return done();
  }
  void LandAll() {
    ASSERT_TRUE(Until([&] { return Flying() == 0; }));
  }
  bool PanelShown() { return O().SandikPaneliAcikMi(); }
  float BannerX() { return O().panelSandikAc[6]->LocalPosition().x; }
};

// The bar is 50 units empty and 700 full; a stored value outside 0..100 stays within those.
TEST_F(PuzzleChest, TheChestBarStaysInItsFrameWhateverTheStoredValue) {
  StartPlaying();
  for (auto [stored, width] :
       std::vector<std::pair<int, float>>{{0, 50}, {37, 290.5f}, {100, 700}, {-7, 50}, {250, 700}}) {
    SetChest(stored);
    EXPECT_FLOAT_EQ(O().rtExtraKelimeIbre->Size().x, width) << stored;
  }
}

TEST_F(PuzzleChest, TheListKeepsTheNewestWordFirstAndSavesOnEveryCall) {
  StartPlaying();
  O().ExtraKelimeListesiGuncelle("KAR");
  EXPECT_EQ(G().veri.extKelime[0], "*KAR*");
  EXPECT_EQ(O().txExtraKelimeler->text->text, "KAR");
  O().ExtraKelimeListesiGuncelle("ARK");
  EXPECT_EQ(G().veri.extKelime[0], "*ARK**KAR*");
  EXPECT_EQ(P().GetString("extklm0"), "*ARK**KAR*");
  EXPECT_EQ(O().txExtraKelimeler->text->text, "ARK\nKAR");

  // Two letters add nothing, but the list is redrawn and the record written.
  G().veri.extKelime[0] = "*KEL*";
  O().txExtraKelimeler->text->text = "";
  O().ExtraKelimeListesiGuncelle("KE");
  EXPECT_EQ(G().veri.extKelime[0], "*KEL*");
  EXPECT_EQ(O().txExtraKelimeler->text->text, "KEL");
  EXPECT_EQ(P().GetString("zlvextraklm0"), "*KEL*");

  // The empty list, in each language.
  O().ExtraKelimeListesiGuncelle("#Sıfırla");
  EXPECT_EQ(P().GetString("extklm0"), "");
  EXPECT_EQ(O().txExtraKelimeler->text->text, "<  B O Ş  >");
  G().DilSecButon(1);
  O().ExtraKelimeListesiGuncelle("");
  EXPECT_EQ(O().txExtraKelimeler->text->text, "<  E M P T Y  >");
}

TEST_F(PuzzleChest, AnExtraWordPaysOnceAQuestionAndAgainAfterTheAnswer) {
  StartPlaying();
  ASSERT_EQ(O().sKelime, "KAR");
  int jeton = Coins();
  D().Sounds().Clear();
  ASSERT_TRUE(Spell("ARK"));
  EXPECT_EQ(G().veri.extKelime[0], "*ARK*");
  EXPECT_TRUE(Heard("Puff"));
  EXPECT_TRUE(Heard("Extra"));
  EXPECT_TRUE(O().psHarfPatlama[8]->particles->playing);
  EXPECT_FALSE(O().goCevap->ActiveSelf());
  EXPECT_FALSE(O().secimMi);
  // One chest coin flies from the word; the point arrives with it.
  EXPECT_EQ(Flying(), 1);
  EXPECT_EQ(Chest(), 0);
  D().Seconds(0.4);
  EXPECT_LT(BannerX(), 700);  // the banner slides in
  LandAll();
  EXPECT_EQ(Chest(), 1);
  EXPECT_EQ(O().txSandik->text->text, "1%");
  EXPECT_TRUE(Heard("Jeton"));
  EXPECT_TRUE(G().psSandik->particles->playing);
  EXPECT_EQ(Coins(), jeton);
  D().Seconds(2);
  EXPECT_EQ(BannerX(), 700);

  // Again in the same question: two pulses with their sound, the banner, and nothing paid.
  D().Sounds().Clear();
  ASSERT_TRUE(Spell("ARK"));
  EXPECT_EQ(Flying(), 0);
  D().Seconds(0.4);
  EXPECT_LT(BannerX(), 700);
  D().Seconds(2);
  EXPECT_EQ(D().Sounds().CountOf("Geçersiz"), 2);
  EXPECT_FALSE(Heard("Extra"));
  EXPECT_EQ(Chest(), 1);
  EXPECT_EQ(G().veri.extKelime[0], "*ARK*");

  // The answer empties the list; in the next question the word pays again.
  Solve();
  ASSERT_EQ(O().sKelime, "KARE");
  EXPECT_EQ(G().veri.extKelime[0], "");
  ASSERT_TRUE(Spell("ARK"));
  LandAll();
  EXPECT_EQ(Chest(), 2);
}

TEST_F(PuzzleChest, ALongerWordSendsLengthLessTwoCoinsSpreadAlongTheWord) {
  Questions({{"KARTALIM", "Kuşum"}});
  StartPlaying();
  ASSERT_EQ(O().sKelime, "KARTALIM");
  ASSERT_TRUE(Drag("KARTALI"));
  Vec3 cevap = O().goCevap->WorldPosition();
  D().Release();
  ASSERT_EQ(Flying(), 5);
  // Chest coins come from the back of the pool, each waiting 0.15 s more, 0.35 world units apart.
  for (int k = 0; k < 5; ++k) {
    UcanJeton* j = G().ucanJetonKodlar[G().ucanJetonKodlar.size() - 1 - static_cast<size_t>(k)];
    EXPECT_TRUE(j->UcuyorMu()) << k;
    EXPECT_TRUE(j->sandikaMi) << k;
    EXPECT_EQ(j->psHedef, G().psSandik) << k;
    EXPECT_NEAR(j->ffBekle, 0.15f * static_cast<float>(k), 0.021f) << k;  // a tick may have passed
    EXPECT_NEAR(j->node().WorldPosition().x, cevap.x + (35.0f * static_cast<float>(k) - 105.0f), 6) << k;
  }
  LandAll();
  EXPECT_EQ(Chest(), 5);
}

TEST_F(PuzzleChest, AtNinetyEightAFiveLetterWordFillsAndOpensTheChestOnce) {
  Questions({{"KALEM", "Yazar"}, {"KAR", "Yağar"}});
  StartPlaying();
  SetChest(98);
  D().Sounds().Clear();
  ASSERT_TRUE(Spell("MELAK"));
  ASSERT_EQ(Flying(), 3);
  ASSERT_TRUE(Until([&] { return Chest() == 99; }));
  EXPECT_FALSE(PanelShown());
  ASSERT_TRUE(Until([&] { return Chest() == 100; }));
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(G().popupVarMi);
  EXPECT_EQ(Flying(), 1);  // the third coin is still on its way
  LandAll();
  EXPECT_EQ(Chest(), 100);

  // The opening as it ends: dimmed, the chest open at the centre with its rays, the reward, the buttons.
  ASSERT_TRUE(Until([&] { return !O().SandikAciliyorMu(); }));
  EXPECT_EQ(D().Sounds().CountOf("Alkış"), 1);
  const auto& p = O().panelSandikAc;
  EXPECT_NEAR(p[0]->image->color.a, 230.0f / 255, 1e-3);
  EXPECT_FALSE(p[1]->ActiveSelf());
  EXPECT_FLOAT_EQ(p[1]->LocalScale().x, 4);
  EXPECT_NEAR(p[1]->LocalPosition().x, 0, 1e-3);
  EXPECT_NEAR(p[1]->LocalPosition().y, 0, 1e-3);
  EXPECT_TRUE(p[2]->ActiveSelf());
  EXPECT_FLOAT_EQ(p[2]->LocalScale().x, 5.2f);
  EXPECT_TRUE(p[3]->ActiveSelf());
  EXPECT_EQ(D().Text("panelGenel/panelOyun/panelSandikAc0/panelSandikAc3/txSandikOdul"), "+100");
  EXPECT_TRUE(D().IsActive(kTopla));
  EXPECT_FLOAT_EQ(p[4]->LocalScale().x, 1);
  EXPECT_TRUE(Heard("Jeton Kazan"));
  // The wheel takes nothing while the chest is open.
  EXPECT_FALSE(O().HarfAlabilirMi());
}

TEST_F(PuzzleChest, CollectingPaysAHundredInTwentyCoinsOfFiveUnderTheCover) {
  StartPlaying();
  SetChest(99);
  ASSERT_TRUE(Spell("ARK"));
  ASSERT_TRUE(Until([&] { return PanelShown() && !O().SandikAciliyorMu(); }));
  int jeton = Coins();
  D().Sounds().Clear();
  ASSERT_TRUE(D().Click(kTopla));
  O().SandikOduluAlButon();  // a second tap finds the chest closed
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(G().popupVarMi);
  EXPECT_EQ(Chest(), 0);
  EXPECT_EQ(O().txSandik->text->text, "0%");
  EXPECT_EQ(D().Sounds().CountOf("Jeton Kazan"), 1);
  EXPECT_TRUE(G().goJetonPerde->ActiveSelf());
  ASSERT_EQ(Flying(), 20);
  EXPECT_EQ(G().ucanJetonKodlar[0]->ffBekle, 0);
  EXPECT_NEAR(G().ucanJetonKodlar[19]->ffBekle, 1.9f, 1e-4);

  // Every landing adds its coin's share; the cover lifts with coin 9 while 10 to 19 still fly.
  std::vector<int> adimlar;
  bool perdeKalkti = false;
  for (int f = 0; f < 400 && Flying() > 0; ++f) {
    int once = Coins();
    D().Frames(1);
    if (Coins() != once) adimlar.push_back(Coins() - once);
    if (!perdeKalkti && !G().goJetonPerde->ActiveSelf()) {
      perdeKalkti = true;
      EXPECT_FALSE(G().ucanJetonlar[9]->ActiveSelf());
      EXPECT_TRUE(G().ucanJetonlar[19]->ActiveSelf());
    }
  }
  EXPECT_TRUE(perdeKalkti);
  EXPECT_EQ(Coins(), jeton + 100);
  int toplam = 0;
  for (int a : adimlar) toplam += a;
  EXPECT_EQ(toplam, 100);
  EXPECT_EQ(D().Sounds().CountOf("Jeton"), 20);
  EXPECT_EQ(O().txJeton->text->text, std::to_string(jeton + 100));
  // The counter was saved when the cover lifted.
  EXPECT_EQ(G().VeriGet("jeton"), jeton + 100);
}

TEST_F(PuzzleChest, ShowersSplitTheirTotalExactly) {
  struct Dus {
    int adet, toplam, pay, son;
  };
  const Dus dusler[] = {{20, 100, 5, 5},   {10, 50, 5, 5}, {10, 10, 1, 1},
                        {20, 200, 10, 10}, {3, 10, 5, 0},  {1, 7, 0, 7}};
  StartPlaying();
  for (const Dus& d : dusler) {
    int jeton = Coins();
    G().JetonOlustur(d.adet, d.toplam, false, {0, 0, 0});
    ASSERT_EQ(Flying(), d.adet) << d.adet << "/" << d.toplam;
    for (int i = 0; i < d.adet - 1; ++i) EXPECT_EQ(G().ucanJetonKodlar[static_cast<size_t>(i)]->iDeger, d.pay);
    EXPECT_EQ(G().ucanJetonKodlar[static_cast<size_t>(d.adet - 1)]->iDeger, d.son);
    LandAll();
    EXPECT_EQ(Coins(), jeton + d.toplam) << d.adet << "/" << d.toplam;
    EXPECT_FALSE(G().goJetonPerde->ActiveSelf()) << d.adet << "/" << d.toplam;
  }
}

// ---- Mends ----

TEST_F(PuzzleChest, AChestLeftFullOpensWhenTheGameIsEnteredOrACoinLands) {
  StartPlaying();
  G().MenuButon();
  SetChest(100);  // the player left during an opening
  Play();
  EXPECT_TRUE(PanelShown());
  ASSERT_TRUE(Until([&] { return !O().SandikAciliyorMu(); }));
  ASSERT_TRUE(D().Click(kTopla));
  LandAll();

  // Full with no opening running: the next chest coin opens it, and only one opening runs.
  SetChest(100);
  ASSERT_FALSE(PanelShown());
  D().Sounds().Clear();
  ASSERT_TRUE(Spell("ARK"));
  LandAll();
  EXPECT_TRUE(PanelShown());
  O().DoluSandigiAc();
  G().MenuButon();
  Play();
  D().Seconds(4);
  EXPECT_EQ(D().Sounds().CountOf("Alkış"), 1);
  EXPECT_EQ(Chest(), 100);
}

TEST_F(PuzzleChest, TheChestPaysOnlyFromItsOpenPanel) {
  StartPlaying();
  ReklamKod& reklam = *O().reklamKod;
  int jeton = Coins();
  // Closed chest: neither the collect nor the advert does anything.
  O().SandikOduluAlButon();
  O().SandikReklamButon();
  EXPECT_FALSE(O().SandikReklamOdulu());
  EXPECT_EQ(Flying(), 0);
  EXPECT_EQ(reklam.odulIstekleri[1], 0);

  G().MenuButon();
  SetChest(100);
  Play();
  O().SandikOduluAlButon();  // still opening
  EXPECT_EQ(Flying(), 0);
  ASSERT_TRUE(Until([&] { return !O().SandikAciliyorMu(); }));
  world.device.online = true;  // an advert request counts only online
  ASSERT_TRUE(D().Click("panelGenel/panelOyun/panelSandikAc0/panelSandikAc4/btnSandikReklam"));
  EXPECT_EQ(reklam.odulIstekleri[1], 1);
  G().PopupKapat(false);  // no advert service answered: its warning goes
  EXPECT_TRUE(PanelShown());
  // The advert pays: the chest empties and closes, once.
  EXPECT_TRUE(O().SandikReklamOdulu());
  EXPECT_FALSE(O().SandikReklamOdulu());
  O().SandikOduluAlButon();
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(G().popupVarMi);
  EXPECT_EQ(Chest(), 0);
  EXPECT_EQ(Flying(), 0);
  EXPECT_EQ(Coins(), jeton);
}

TEST_F(PuzzleChest, TheListButtonOpensOverNothingAndClosesOnlyItsOwnPanel) {
  StartPlaying();
  ASSERT_TRUE(Spell("ARK"));
  ASSERT_TRUE(D().Click(kSandikSimgesi));
  EXPECT_TRUE(O().panelExtraKelimeListesi->ActiveSelf());
  EXPECT_EQ(O().txExtraKelimeler->text->text, "ARK");
  EXPECT_TRUE(G().popupVarMi);
  ASSERT_TRUE(D().Click(kListeKapat));
  EXPECT_FALSE(O().panelExtraKelimeListesi->ActiveSelf());
  EXPECT_FALSE(G().popupVarMi);

  // Under another popup the button opens nothing.
  G().PopupGoster("T", "x", "OK", 0, false);
  O().ExtraKelimeListesiButon();
  EXPECT_FALSE(O().panelExtraKelimeListesi->ActiveSelf());
  EXPECT_TRUE(G().popupVarMi);
  G().PopupKapat(false);

  // Closing the list leaves a popup that came up over it, and the wheel stays blocked.
  ASSERT_TRUE(D().Click(kSandikSimgesi));
  G().PopupGoster("T", "x", "OK", 0, false);
  O().ExtraKelimeListesiButon();
  EXPECT_FALSE(O().panelExtraKelimeListesi->ActiveSelf());
  EXPECT_TRUE(G().panelPopup[0]->ActiveSelf());
  EXPECT_TRUE(G().popupVarMi);
  EXPECT_EQ(G().PopupDurumu(), G().popupVarMi);
}

TEST_F(PuzzleChest, ChestCoinsTakeIdleCoinsAndAReusedCoinPaysFirst) {
  Questions({{"KALEM", "Yazar"}});
  StartPlaying();
  int jeton = Coins();
  ASSERT_TRUE(Spell("MELAK"));
  std::vector<UcanJeton*> sandiga;
  for (UcanJeton* j : G().ucanJetonKodlar)
    if (j->UcuyorMu()) sandiga.push_back(j);
  ASSERT_EQ(sandiga.size(), 3u);
  // A shower takes idle coins: the chest coins fly on unchanged.
  G().JetonOlustur(20, 100, false, {0, 0, 0});
  std::vector<UcanJeton*> dus(G().ucanJetonKodlar.begin(), G().ucanJetonKodlar.begin() + 20);
  for (UcanJeton* j : sandiga) EXPECT_TRUE(j->UcuyorMu() && j->sandikaMi);
  // And so do chest coins: the shower flies on unchanged.
  O().ExtraKelimeOde("KALE");
  for (UcanJeton* j : dus) EXPECT_TRUE(j->UcuyorMu() && !j->sandikaMi);
  EXPECT_EQ(Flying(), 25);

  // More than the pool holds: the coins that must be reused land first, so every value arrives.
  G().JetonOlustur(20, 200, false, {0, 0, 0});
  G().JetonOlustur(10, 50, false, {0, 0, 0});
  LandAll();
  EXPECT_EQ(Coins(), jeton + 350);
  EXPECT_EQ(Chest(), 5);
  EXPECT_FALSE(G().goJetonPerde->ActiveSelf());
}

TEST_F(PuzzleChest, QuittingLandsTheCoinsInFlight) {
  StartPlaying();
  int jeton = Coins();
  ASSERT_TRUE(Spell("ARK"));
  G().JetonOlustur(20, 100, false, {0, 0, 0});
  D().Frames(2);
  game->GetGame().Shutdown();
  Launch();
  EXPECT_EQ(G().VeriGet("jeton"), jeton + 100);
  EXPECT_EQ(G().VeriGet("sandık"), 1);
}

TEST_F(PuzzleChest, SwitchingTheLanguageShowsTheOtherLanguagesChestAndList) {
  StartPlaying();
  ASSERT_TRUE(Spell("ARK"));
  LandAll();
  G().MenuButon();
  G().VeriSet("sandık1", 37, false);
  G().veri.extKelime[1] = "*TREE*";
  G().DilSecButon(1);
  Play();
  EXPECT_EQ(O().txSandik->text->text, "37%");
  ASSERT_TRUE(D().Click(kSandikSimgesi));
  EXPECT_EQ(O().txExtraKelimeler->text->text, "TREE");
  EXPECT_EQ(O().txExtraKelimeYuzde->text->text, "37%");
  ASSERT_TRUE(D().Click(kListeKapat));
  G().MenuButon();
  G().DilSecButon(0);
  Play();
  EXPECT_EQ(O().txSandik->text->text, "1%");
  ASSERT_TRUE(D().Click(kSandikSimgesi));
  EXPECT_EQ(O().txExtraKelimeler->text->text, "ARK");
}

}  // namespace
}  // namespace zelvuna::test
