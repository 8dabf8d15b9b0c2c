/*
 * Holds the interface texts as two constant tables and hands them out by language number. Both
 * tables use the same index for the same text, so entry 30 is OYUNU KAYDET in one and SAVE GAME in
 * the other, and a change of order in one has to be made in the other. SYazTablosu picks a table,
 * and SYazListesi copies the pick into strings the caller may keep and change.
 */
#include "data/Diller.hpp"

namespace zelvuna {

namespace {

// clang-format off
constexpr std::array<std::string_view, kSYazBoyu> kTurkce{
    /*  0 */ "EUIOÜAİÖ",
    /*  1 */ "RTYPĞSDFGHJKLŞZCVBNMÇ",
    /*  2 */ "Ödülü Al",
    /*  3 */ "TAMAM",
    /*  4 */ "KAYDET",
    /*  5 */ "GÜNCELLE",
    /*  6 */ "Zelvuna",
    /*  7 */ "JETON ÖDÜLÜ",
    /*  8 */ "Eğlenceli ve Faydalı bir Kelime Oyunu\nTavsiye ederim",
    /*  9 */ "Zelvuna\nİlginç Bilgiler Kelime Oyunu",
    /* 10 */ "Resim &\nİlginç Bilgi",
    /* 11 */ "İPUCU ile aranan kelimenin bir harfini açabilirsin",
    /* 12 */ "ÇEKİÇ ile fazlalık olan bir harfi kırabilirsin",
    /* 13 */ "ROKET ile tuğlaları kırabilirsin",
    /* 14 */ "JETON Yetersiz !",
    /* 15 */ "50 Jeton\nkazanmak için reklam videosu izleyebilirsiniz",
    /* 16 */ "BAĞLANTI YOK\nİnternet bağlantınızı kontrol ediniz",
    /* 17 */ "VİDEO YÜKLENEMEDİ\n1 dakika sonra tekrar deneyiniz",
    /* 18 */ "REKLAMSIZ OYUN\n\nReklamlar kaldırıldı\nama eğer isterseniz Jeton kazanmak için Ödüllü Reklam izleyebilirsiniz",
    /* 19 */ "SATIN ALINDI",
    /* 20 */ "TEŞEKKÜRLER",
    /* 21 */ "OYUNU GÜNCELLE",
    /* 22 */ "TÜMÜ AÇILDI",
    /* 23 */ "Yeni ilginç bilgiler ve yeni kelimeler için oyunu güncelleyiniz\n\nGüncelleme\n29 Eylül'22 tarihinde hazır olacaktır",
    /* 24 */ "İLGİNÇ BİLGİ",
    /* 25 */ "KAYIT YÜKLENDİ",
    /* 26 */ "Daha ileri seviye olan önceki kaydınız oyuna uygulandı;\n\nSeviye: ",
    /* 27 */ "Jeton",
    /* 28 */ "HEDİYE JETON",
    /* 29 */ "KAYDET",
    /* 30 */ "OYUNU KAYDET",
    /* 31 */ "Oyundaki ilerlemenizi Ayarlar>Kaydet menüsünü kullanarak kaydedebilirsiniz\n",
    /* 32 */ "Eski versiyonu kullanıyorsunuz\n\nOyunu güncellemeniz gerekiyor\n",
    /* 33 */ "",
    /* 34 */ "",
    /* 35 */ "",
    /* 36 */ "",
    /* 37 */ "",
    /* 38 */ "",
    /* 39 */ "",
    /* 40 */ "",
};
// The size is fixed by kSYazBoyu: too many entries fail to compile, but too few compile and leave
// the last ones empty, so an entry dropped from the middle shifts the later texts without an
// error.
constexpr std::array<std::string_view, kSYazBoyu> kIngilizce{
    /*  0 */ "EUIOA",
    /*  1 */ "QWXRTYPSDFGHJKLZCVBNM",
    /*  2 */ "CLAIM",
    /*  3 */ "OK",
    /*  4 */ "SAVE",
    /*  5 */ "UPDATE",
    /*  6 */ "Zelvuna",
    /*  7 */ "FREE COINS",
    /*  8 */ "A Fun and Useful Word Game\nI think you should give it a try",
    /*  9 */ "Zelvuna\nWord Games",
    /* 10 */ "Picture &\nFun Fact",
    /* 11 */ "You can open a letter of the word with the HINT",
    /* 12 */ "You can break an extra letter with the HAMMER",
    /* 13 */ "You can break bricks with the ROCKET",
    /* 14 */ "Insufficient Coins !",
    /* 15 */ "You can watch an ad to get\n50 Coins",
    /* 16 */ "NO CONNECTION\nPlease check your internet connection",
    /* 17 */ "VIDEO FAULT\nPlease try again\n1 minute later",
    /* 18 */ "FREE ADS\n\nBanners and Interstitial Ads have been removed!",
    /* 19 */ "PURCHASED",
    /* 20 */ "THANKS",
    /* 21 */ "UPDATE GAME",
    /* 22 */ "ALL OPENED",
    /* 23 */ "Update for\nnew Fun Facts\n&new words",
    /* 24 */ "FUN FACT",
    /* 25 */ "BACKUP UPLOADED",
    /* 26 */ "The saved game is loaded;\n\nLevel: ",
    /* 27 */ "Coins",
    /* 28 */ "GIFT COINS",
    /* 29 */ "SAVE",
    /* 30 */ "SAVE GAME",
    /* 31 */ "You can save your game progress using the Settings>Save menu\n",
    /* 32 */ "You are using\nan old version\nof the game\n\nPlease update\n",
    /* 33 */ "",
    /* 34 */ "",
    /* 35 */ "",
    /* 36 */ "",
    /* 37 */ "",
    /* 38 */ "",
    /* 39 */ "",
    /* 40 */ "",
};
// clang-format on

}  // namespace

// The pointer leads to a constant with static lifetime, so callers may hold it. Unlike
// IkiDil::Sec, which falls back to English, another number gives nullptr here, which lets
// DilSecButon keep the texts it has.
const std::array<std::string_view, kSYazBoyu>* SYazTablosu(int dilNo) {
  if (dilNo == kDilTurkce) return &kTurkce;
  if (dilNo == kDilIngilizce) return &kIngilizce;
  return nullptr;
}

std::vector<std::string> SYazListesi(int dilNo) {
  const auto* tablo = SYazTablosu(dilNo);
  if (!tablo) return {};
  // The iterator pair selects the vector's range constructor, which builds one owning string per
  // view, so the list has kSYazBoyu entries, the empty ones included.
  return {tablo->begin(), tablo->end()};
}

}  // namespace zelvuna
