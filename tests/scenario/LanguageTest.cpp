/*
 * Switches the game between Turkish (language 0) and English (1) and checks what follows the
 * switch: scene texts, open overlays, interface texts and the word and question lists. A test
 * prepares the device language and the content options, calls Launch, then switches through the
 * language panel or by calling DilSecButon. The content options must be set before Launch, because
 * the first read happens there. When a read fails, the lists already in memory stay in use.
 */
#include "ScenarioFixture.hpp"
#include "data/DilKod.hpp"

namespace zelvuna::test {
namespace {

using Language = Scenario;

TEST_F(Language, SceneTextsBreakLinesOnlyWhenLongerThanTwentyCharacters) {
  world.device.language = "en";
  Launch();
  Node& root = D().GetEngine().GetScene().Root();
  Node& shortText = root.AddChild("short");
  shortText.text.emplace();
  shortText.AddBehaviour<DilKod>("yirmi   karakter tam", "exactly   twenty len");  // 20 characters each
  // 23 characters in English and 22 in Turkish, so the run of three spaces turns into a line
  // break. At exactly 20, as above, the spaces stay as written.
  Node& longText = root.AddChild("long");
  longText.text.emplace();
  longText.AddBehaviour<DilKod>("yirmi bir   karakterli", "twenty one   characters");
  EXPECT_EQ(shortText.text->text, "exactly   twenty len");
  EXPECT_EQ(longText.text->text, "twenty one\ncharacters");
  // Switching the language refreshes what is shown when the text is next activated.
  G().DilSecButon(0);
  longText.SetActive(false);
  longText.SetActive(true);
  EXPECT_EQ(longText.text->text, "yirmi bir\nkarakterli");
}

TEST_F(Language, SwitchingClosesEveryOverlayAndKeepsTheGameGoing) {
  Launch();
  D().Find("panelGenel/panelMarket")->SetActive(true);
  G().popupVarMi = true;
  ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnEnglish"));
  EXPECT_FALSE(D().IsActive("panelGenel/panelMarket"));
  EXPECT_FALSE(D().IsActive("panelGenel/panelDilSec"));
  EXPECT_FALSE(G().popupVarMi);
  EXPECT_TRUE(D().IsActive("panelGenel/panelMenu"));
  EXPECT_EQ(G().sYaz.at(3), "OK");
  EXPECT_EQ(G().sYaz.at(33), "");
  EXPECT_EQ(G().sYaz.at(40), "");
}

// The market is never opened here: its label is read while the panel is closed, so the switch has
// to reach inactive texts as well.
TEST_F(Language, TextsOutsideTheMenuTakeTheNewLanguageToo) {
  Launch();
  ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnEnglish"));
  const std::string mark = "panelGenel/panelMarket/rtMarketPopup/goPaket0/goFreeAdsAlindi/txFreeAdsAlindi";
  EXPECT_EQ(D().Text(mark), "OWNED");
  G().DilSecButon(0);
  EXPECT_EQ(D().Text(mark), "ALINDI");
}

TEST_F(Language, AMissingResourceKeepsThePreviousContentAndLogs) {
  // The files are taken out of the overlay and also listed as missing, so that the switch finds
  // neither of them.
  options.overlay.erase("content/en/sozluk.json");
  options.overlay.erase("content/en/sorular.json");
  options.missing = {"content/en/sozluk.json", "content/en/sorular.json"};
  world.device.language = "tr";
  Launch();
  ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnEnglish"));
  // The language number changes although the lists could not be read, so the record says English
  // while words and questions are still Turkish.
  EXPECT_EQ(G().veri.dilNo, 1);
  EXPECT_TRUE(game->GetLog().Has("SözlükDosyaOku-HATA"));
  EXPECT_TRUE(game->GetLog().Has("SoruDosyaOku-HATA"));
  EXPECT_TRUE(G().sozluk.GecerliMi("KEDİ"));  // the Turkish lists stay in use
  EXPECT_EQ(G().soru.liste.at(0), "SORU0");
  EXPECT_EQ(G().iToplamSoruSay, 5);
  EXPECT_EQ(G().sYaz.at(3), "OK");  // the interface texts still follow the switch
}

TEST_F(Language, ASwitchToALanguageWithoutTextsKeepsTheTextsAndLogs) {
  world.device.language = "en";
  Launch();
  // There is no language 7. The switch is logged as an error, the English texts stay, and the menu
  // is still shown.
  G().DilSecButon(7);
  EXPECT_TRUE(game->GetLog().Has("DilSeç - HATA"));
  EXPECT_EQ(G().sYaz.at(3), "OK");
  EXPECT_TRUE(D().IsActive("panelGenel/panelMenu"));
}

TEST_F(Language, AMalformedFileAtTheFirstReadLeavesThePlaceholders) {
  // One file breaks off in the middle of its JSON, the other is well formed but holds no
  // questions. Both count as failed reads, and with no earlier list to fall back on, the
  // placeholders remain.
  options.overlay["content/tr/sozluk.json"] = "{\"harf3\": [";
  options.overlay["content/tr/sorular.json"] = "[]";
  world.device.language = "tr";
  Launch();
  EXPECT_TRUE(game->GetLog().Has("SözlükDosyaOku-HATA"));
  EXPECT_TRUE(game->GetLog().Has("SoruDosyaOku-HATA"));
  EXPECT_EQ(G().sozluk.harf3, (std::vector<std::string>{"ğKelime", "ğAnlamı"}));
  EXPECT_EQ(G().soru.liste, (std::vector<std::string>{"BLUE", "A color"}));
}

}  // namespace
}  // namespace zelvuna::test
