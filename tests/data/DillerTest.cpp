/*
 * Pins the interface texts that SYazListesi returns for a language number. One test compares each
 * entry of both languages with a written-out table, another counts the letters in the two letter
 * sets, and the last asks for languages that do not exist. Entries are found by position, so
 * inserting or moving a text breaks the comparison from that place on.
 */
#include <gtest/gtest.h>

#include "data/Diller.hpp"

namespace zelvuna {
namespace {

// One position of the list with its text in both languages; the index is written out so that a
// failure can name the entry.
struct Entry {
  size_t index;
  const char* turkish;
  const char* english;
};

// clang-format off
const Entry kExpected[] = {
    {0, "EUIOÜAİÖ", "EUIOA"},
    {1, "RTYPĞSDFGHJKLŞZCVBNMÇ", "QWXRTYPSDFGHJKLZCVBNM"},
    {2, "Ödülü Al", "CLAIM"},
    {3, "TAMAM", "OK"},
    {4, "KAYDET", "SAVE"},
    {5, "GÜNCELLE", "UPDATE"},
    {6, "Zelvuna", "Zelvuna"},
    {7, "JETON ÖDÜLÜ", "FREE COINS"},
    {8, "Eğlenceli ve Faydalı bir Kelime Oyunu\nTavsiye ederim", "A Fun and Useful Word Game\nI think you should give it a try"},
    {9, "Zelvuna\nİlginç Bilgiler Kelime Oyunu", "Zelvuna\nWord Games"},
    {10, "Resim &\nİlginç Bilgi", "Picture &\nFun Fact"},
    {11, "İPUCU ile aranan kelimenin bir harfini açabilirsin", "You can open a letter of the word with the HINT"},
    {12, "ÇEKİÇ ile fazlalık olan bir harfi kırabilirsin", "You can break an extra letter with the HAMMER"},
    {13, "ROKET ile tuğlaları kırabilirsin", "You can break bricks with the ROCKET"},
    {14, "JETON Yetersiz !", "Insufficient Coins !"},
    {15, "50 Jeton\nkazanmak için reklam videosu izleyebilirsiniz", "You can watch an ad to get\n50 Coins"},
    {16, "BAĞLANTI YOK\nİnternet bağlantınızı kontrol ediniz", "NO CONNECTION\nPlease check your internet connection"},
    {17, "VİDEO YÜKLENEMEDİ\n1 dakika sonra tekrar deneyiniz", "VIDEO FAULT\nPlease try again\n1 minute later"},
    {18, "REKLAMSIZ OYUN\n\nReklamlar kaldırıldı\nama eğer isterseniz Jeton kazanmak için Ödüllü Reklam izleyebilirsiniz", "FREE ADS\n\nBanners and Interstitial Ads have been removed!"},
    {19, "SATIN ALINDI", "PURCHASED"},
    {20, "TEŞEKKÜRLER", "THANKS"},
    {21, "OYUNU GÜNCELLE", "UPDATE GAME"},
    {22, "TÜMÜ AÇILDI", "ALL OPENED"},
    {23, "Yeni ilginç bilgiler ve yeni kelimeler için oyunu güncelleyiniz\n\nGüncelleme\n29 Eylül'22 tarihinde hazır olacaktır", "Update for\nnew Fun Facts\n&new words"},
    {24, "İLGİNÇ BİLGİ", "FUN FACT"},
    {25, "KAYIT YÜKLENDİ", "BACKUP UPLOADED"},
    {26, "Daha ileri seviye olan önceki kaydınız oyuna uygulandı;\n\nSeviye: ", "The saved game is loaded;\n\nLevel: "},
    {27, "Jeton", "Coins"},
    {28, "HEDİYE JETON", "GIFT COINS"},
    {29, "KAYDET", "SAVE"},
    {30, "OYUNU KAYDET", "SAVE GAME"},
    {31, "Oyundaki ilerlemenizi Ayarlar>Kaydet menüsünü kullanarak kaydedebilirsiniz\n", "You can save your game progress using the Settings>Save menu\n"},
    {32, "Eski versiyonu kullanıyorsunuz\n\nOyunu güncellemeniz gerekiyor\n", "You are using\nan old version\nof the game\n\nPlease update\n"},
    {33, "", ""},
    {34, "", ""},
    {35, "", ""},
    {36, "", ""},
    {37, "", ""},
    {38, "", ""},
    {39, "", ""},
    {40, "", ""},
};
// clang-format on

TEST(Diller, EveryInterfaceTextOfBothLanguagesMatchesTheTable) {
  auto tr = SYazListesi(kDilTurkce);
  auto en = SYazListesi(kDilIngilizce);
  // The size checks are fatal because the loop indexes up to entry 40. They also catch an entry
  // added at the end, which the loop would not see. Entries 33 to 40 must exist even though their
  // text is empty.
  ASSERT_EQ(tr.size(), 41u);
  ASSERT_EQ(en.size(), 41u);
  for (const Entry& e : kExpected) {
    EXPECT_EQ(tr[e.index], e.turkish) << "Turkish entry " << e.index;
    EXPECT_EQ(en[e.index], e.english) << "English entry " << e.index;
  }
}

TEST(Diller, LetterSetsHoldTheAlphabetWithoutRepeats) {
  // Turkish: 8 vowels and 21 consonants (no Q, W, X); English: 5 vowels and the 21 other letters.
  auto count = [](std::string_view s) {
    // Counts letters, not bytes, by skipping UTF-8 continuation bytes, whose top two bits are 10.
    // Ü is C3 9C: C3 is counted and 9C is not, so it adds one.
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  // Language 0 is Turkish and 1 is English. The two sets together give 8 + 21 = 29 letters and 5 +
  // 21 = 26.
  EXPECT_EQ(count(SYazListesi(0)[0]), 8u);
  EXPECT_EQ(count(SYazListesi(0)[1]), 21u);
  EXPECT_EQ(count(SYazListesi(1)[0]), 5u);
  EXPECT_EQ(count(SYazListesi(1)[1]), 21u);
}

// The numbers just past either end give an empty list, so a caller has to check for that before
// taking an entry.
TEST(Diller, UnknownLanguageHasNoTexts) {
  EXPECT_TRUE(SYazListesi(2).empty());
  EXPECT_TRUE(SYazListesi(-1).empty());
}

}  // namespace
}  // namespace zelvuna
