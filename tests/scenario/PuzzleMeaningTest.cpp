// The meanings of the found words, played on the real game: a tap on a word of the extra-word
// list shows its meaning under the list, and the solved answer's meaning is one tap away on the
// question panel until the next answer. The meanings file is read only when first needed.

#include "PuzzleFixture.hpp"

namespace zelvuna::test {
namespace {

constexpr const char* kSandikSimgesi = "panelGenel/panelOyun/goUstBar/panelSandikAc5";
constexpr const char* kGiris = "panelGenel/panelOyun/panelExtraKelimeListesi/goListeKutu/imListeIc/btnExtraKelime";
constexpr const char* kCevapDugmesi = "panelGenel/panelOyun/goSoru/btnCevapAnlam";
constexpr const char* kListeKapat = "panelGenel/panelOyun/panelExtraKelimeListesi/goListeKutu/btnListeKapat";

class PuzzleMeaning : public Puzzle {
 protected:
  void SetUp() override {
    Puzzle::SetUp();
    options.overlay["content/tr/sozluk.json"] =
        R"({"harf3":["ARK","RAK"],"harf4":["ELMA","KALE"],"harf5":[],"harf6":[],"harf7":[],
            "harfSapkaAtilmis":[],"ayipKelimeler":["KEM"],"yanlisKelimeler":[]})";
    options.overlay["content/tr/anlamlar.json"] =
        R"({"anlamlar": ["ARK", "=KAR", "KAR", "Kışın yağan beyaz taneler", "KEDİ", "Miyavlayan ev hayvanı"]})";
  }

  std::string Text(const std::string& path) { return D().Find(path)->text->text; }
  std::string Meaning() { return O().txExtraKelimeAnlam->text->text; }
  bool Logged(const std::string& line) {
    for (auto& l : game->GetLog().Lines())
      if (l.text == line) return true;
    return false;
  }
};

TEST_F(PuzzleMeaning, ATappedWordOfTheListShowsItsMeaningAndAFormNamesItsLemma) {
  StartPlaying();
  ASSERT_EQ(O().sKelime, "KAR");
  ASSERT_TRUE(Spell("ARK"));
  D().Seconds(1);
  ASSERT_TRUE(Spell("RAK"));
  D().Seconds(1);
  ASSERT_TRUE(D().Click(kSandikSimgesi));
  // The newest word first, each an entry of its own; the plain list text only says when it is empty.
  EXPECT_EQ(Text(std::string(kGiris) + "0/txExtraKelime0"), "RAK");
  EXPECT_EQ(Text(std::string(kGiris) + "1/txExtraKelime1"), "ARK");
  EXPECT_FALSE(D().IsActive(std::string(kGiris) + "2"));
  EXPECT_FALSE(O().txExtraKelimeler->ActiveSelf());
  EXPECT_EQ(Meaning(), "");
  EXPECT_FALSE(Logged("AnlamDosyaOku=0")) << "read at start";

  D().Sounds().Clear();
  ASSERT_TRUE(D().Click(std::string(kGiris) + "1"));
  EXPECT_EQ(Meaning(), "ARK → kar: Kışın yağan beyaz taneler");
  EXPECT_TRUE(Heard("Düğme"));
  EXPECT_TRUE(Logged("AnlamDosyaOku=0"));
  ASSERT_TRUE(D().Click(std::string(kGiris) + "0"));
  EXPECT_EQ(Meaning(), "RAK: anlamı bilinmiyor");

  // Closed and opened again, the list starts without a meaning; after the answer it is empty.
  ASSERT_TRUE(D().Click(kListeKapat));
  ASSERT_TRUE(D().Click(kSandikSimgesi));
  EXPECT_EQ(Meaning(), "");
  ASSERT_TRUE(D().Click(kListeKapat));
  Solve();
  ASSERT_TRUE(D().Click(kSandikSimgesi));
  EXPECT_FALSE(D().IsActive(std::string(kGiris) + "0"));
  EXPECT_TRUE(O().txExtraKelimeler->ActiveSelf());
  EXPECT_EQ(O().txExtraKelimeler->text->text, "<  B O Ş  >");
}

TEST_F(PuzzleMeaning, TheSolvedAnswersMeaningIsOneTapAwayUntilTheNextAnswer) {
  StartPlaying();
  EXPECT_FALSE(D().IsActive(kCevapDugmesi));
  Solve();
  ASSERT_TRUE(D().IsActive(kCevapDugmesi));
  EXPECT_EQ(Text(std::string(kCevapDugmesi) + "/txCevapAnlamDugme"), "? KAR");
  ASSERT_TRUE(D().Click(kCevapDugmesi));
  EXPECT_TRUE(O().goCevapAnlam->ActiveSelf());
  EXPECT_EQ(O().txCevapAnlam->text->text, "KAR: Kışın yağan beyaz taneler");
  // The wheel still plays while it shows; a tap on it closes it.
  ASSERT_TRUE(D().Click(*O().goCevapAnlam));
  EXPECT_FALSE(O().goCevapAnlam->ActiveSelf());
  ASSERT_TRUE(D().Click(kCevapDugmesi));
  ASSERT_EQ(O().sKelime, "KEDİ");
  Solve();
  EXPECT_FALSE(O().goCevapAnlam->ActiveSelf());
  EXPECT_EQ(Text(std::string(kCevapDugmesi) + "/txCevapAnlamDugme"), "? KEDİ");
  ASSERT_TRUE(D().Click(kCevapDugmesi));
  EXPECT_EQ(O().txCevapAnlam->text->text, "KEDİ: Miyavlayan ev hayvanı");
}

// A language switch reads the other language's file at its first request, and back again.
TEST_F(PuzzleMeaning, ASwitchReadsTheOtherLanguagesMeaningsWhenFirstAsked) {
  StartPlaying();
  ASSERT_TRUE(G().KelimeAnlamiBul("ARK"));
  G().DilSecButon(1);
  EXPECT_FALSE(Logged("AnlamDosyaOku=1"));
  auto cats = G().KelimeAnlamiBul("CATS");
  ASSERT_TRUE(cats);
  EXPECT_EQ(cats->kok, "CAT");
  EXPECT_TRUE(Logged("AnlamDosyaOku=1"));
  EXPECT_FALSE(G().KelimeAnlamiBul("KEDİ"));
  G().DilSecButon(0);
  auto ark = G().KelimeAnlamiBul("ARK");
  ASSERT_TRUE(ark);
  EXPECT_EQ(ark->kok, "KAR");
}

// A meanings file that cannot be read costs the meanings, said once, and nothing else.
TEST_F(PuzzleMeaning, AnUnreadableMeaningsFileIsLoggedOnceAndTheWordsHaveNoMeaning) {
  options.overlay["content/tr/anlamlar.json"] = R"({"anlamlar": ["ARK", )";
  StartPlaying();
  ASSERT_TRUE(Spell("ARK"));
  D().Seconds(1);
  ASSERT_TRUE(D().Click(kSandikSimgesi));
  ASSERT_TRUE(D().Click(std::string(kGiris) + "0"));
  ASSERT_TRUE(D().Click(std::string(kGiris) + "0"));
  EXPECT_EQ(Meaning(), "ARK: anlamı bilinmiyor");
  int hatalar = 0;
  for (auto& l : game->GetLog().Lines()) hatalar += l.text == "AnlamDosyaOku-HATA" ? 1 : 0;
  EXPECT_EQ(hatalar, 1);
  ASSERT_TRUE(D().Click(kListeKapat));
  Solve();
  EXPECT_EQ(O().sKelime, "KEDİ");
}

}  // namespace
}  // namespace zelvuna::test
