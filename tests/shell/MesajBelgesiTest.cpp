// The message-board document read from untrusted text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/MesajBelgesi.hpp"

namespace zelvuna {
namespace {

// A body with the given fields joined by the separator.
std::string Govde(const std::vector<std::string>& alanlar, const std::string& satirSonu = "\n") {
  std::string s;
  // The separator is a line end followed by ==, put before each field but the first, so the fields
  // a and b give a, a line end, then ==b.
  for (size_t i = 0; i < alanlar.size(); ++i) s += (i ? satirSonu + "==" : "") + alanlar[i];
  return s;
}

// The tests change these fields by position: 0 holds the flags, 1 the message number, 2 and 3 the
// title and text, 6 the link, 7 the card limit and 8 the version. The zeros from 9 on may be
// missing.
std::vector<std::string> IyiAlanlar() {
  return {"Mesaj:VAR - Link:VAR",
          "0013",
          "Yeni sorular",
          "Yüz yeni soru geldi, hemen oynamaya başla!",
          "Haberler sitemizde",
          "OKU",
          "https://zelvuna.example/haber",
          "30",
          "34",
          "0",
          "0",
          "0",
          "0",
          "0"};
}

std::string Belge(const std::string& govde) { return "önce#BASLANGIC#" + govde + "#BiTiS#sonra"; }

TEST(MesajBelgesi, TheBodyIsWhatStandsBetweenTheFirstMarkers) {
  std::string govde = Govde(IyiAlanlar());
  BelgeGovdesi b = GovdeAyir(Belge(govde) + "#BASLANGIC#ikinci#BiTiS#");
  ASSERT_EQ(b.durum, GovdeDurumu::Tamam);
  EXPECT_EQ(b.govde, govde);
}

TEST(MesajBelgesi, BrokenDocumentsAreToldApart) {
  // 120 letters satisfy the minimum for the whole text on their own, so a row padded with them
  // fails for the reason it names.
  const std::string uzun(120, 'x');
  const std::string ayracli = "Mesaj:VAR\n==" + std::string(60, 'y');
  // Bolme1 stands for a text that is too short or lacks a marker, SiraHata for markers in the
  // wrong order, Bolme2 for a body that is too short or has no separator. Where one marker sits
  // inside the other, the start marker fills positions 0 to 10 and the end marker is found at 10:
  // they share a # and leave no body between them.
  struct Case {
    const char* what;
    std::string metin;
    GovdeDurumu durum;
  } cases[] = {
      {"empty", "", GovdeDurumu::Bolme1},
      {"no start marker", uzun + "\n==" + "#BiTiS#", GovdeDurumu::Bolme1},
      {"no end marker", "#BASLANGIC#" + ayracli + uzun, GovdeDurumu::Bolme1},
      {"whole text under 101 letters", "#BASLANGIC#" + std::string(40, 'y') + "\n==" + "#BiTiS#", GovdeDurumu::Bolme1},
      // 101 letters but far more bytes: lengths are letters, not bytes.
      {"short in letters, long in bytes",
       "#BASLANGIC#Mesaj\n==" + std::string() + "ŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞ" + "#BiTiS#", GovdeDurumu::Bolme1},
      {"end marker before the start", "#BiTiS#" + uzun + "#BASLANGIC#" + ayracli, GovdeDurumu::SiraHata},
      {"end marker inside the start marker", "#BASLANGIC#BiTiS#" + uzun, GovdeDurumu::SiraHata},
      {"body of 80 letters without a separator", "#BASLANGIC#" + std::string(80, 'y') + "#BiTiS#" + uzun,
       GovdeDurumu::Bolme2},
      {"body under 51 letters", "#BASLANGIC#a\n==b#BiTiS#" + uzun, GovdeDurumu::Bolme2},
      {"body of 80 letters with separators", "#BASLANGIC#" + std::string(70, 'y') + "\n==1\n==2#BiTiS#" + uzun,
       GovdeDurumu::Tamam},
  };
  for (const Case& c : cases) EXPECT_EQ(GovdeAyir(c.metin).durum, c.durum) << c.what;
}

TEST(MesajBelgesi, AGoodBodyGivesItsFieldsAndNumbers) {
  MesajAlanlari m = AlanlariAyir(Govde(IyiAlanlar()));
  ASSERT_EQ(m.durum, AlanDurumu::Tamam);
  EXPECT_EQ(m.alanlar, IyiAlanlar());
  EXPECT_EQ(m.mesajNo, 13);
  EXPECT_EQ(m.kartLimit, 30);
  EXPECT_EQ(m.versiyon, 34);
}

TEST(MesajBelgesi, CrlfLineEndsReadAsLf) {
  std::vector<std::string> alanlar = IyiAlanlar();
  alanlar.back() = "0\r\n";  // the line end before the end marker
  MesajAlanlari m = AlanlariAyir(Govde(alanlar, "\r\n"));
  ASSERT_EQ(m.durum, AlanDurumu::Tamam);
  EXPECT_EQ(m.alanlar[2], "Yeni sorular");
  EXPECT_EQ(m.alanlar[6], "https://zelvuna.example/haber");
  EXPECT_EQ(m.mesajNo, 13);
}

TEST(MesajBelgesi, MissingUnusedFieldsKeepTheirDefaultsAndExtraOnesAreDropped) {
  std::vector<std::string> dokuz = IyiAlanlar();
  // Nine fields are the fewest accepted, since the version is the ninth.
  dokuz.resize(9);
  MesajAlanlari m = AlanlariAyir(Govde(dokuz));
  ASSERT_EQ(m.durum, AlanDurumu::Tamam);
  ASSERT_EQ(m.alanlar.size(), kMesajAlanSayisi);
  EXPECT_EQ(m.alanlar[13], "0");

  std::vector<std::string> cok = IyiAlanlar();
  cok.resize(40, "fazla");
  EXPECT_EQ(AlanlariAyir(Govde(cok)).alanlar.size(), kMesajAlanSayisi);
}

TEST(MesajBelgesi, ShownTextsAreCutAtALetterButTheLinkNeverIs) {
  std::vector<std::string> alanlar = IyiAlanlar();
  // Only one letter of room is left, so one of the three Ğ fits. It takes two bytes in UTF-8, and
  // a cut counted in bytes would split it.
  alanlar[3] = std::string(kMesajAlanAzamiHarf - 1, 'a') + "ĞĞĞ";
  // A shortened link would lead to a different page, so all 3024 characters must come through.
  alanlar[6] = "https://zelvuna.example/" + std::string(3000, 'p');
  MesajAlanlari m = AlanlariAyir(Govde(alanlar));
  ASSERT_EQ(m.durum, AlanDurumu::Tamam);
  EXPECT_EQ(m.alanlar[3], std::string(kMesajAlanAzamiHarf - 1, 'a') + "Ğ");
  EXPECT_EQ(m.alanlar[6], alanlar[6]);
}

TEST(MesajBelgesi, ShownTextsLoseTheirControlCharactersButKeepTheirLineBreaks) {
  std::vector<std::string> alanlar = IyiAlanlar();
  // The length is given because a plain literal would end at the first NUL. 19 also takes in the
  // literal's closing NUL, which is dropped like the other.
  alanlar[2] = std::string("Yeni\0 bölüm\x1b[31m", 19) + "!";
  alanlar[3] = "Bir\tiki\r\nüç";
  MesajAlanlari m = AlanlariAyir(Govde(alanlar));
  ASSERT_EQ(m.durum, AlanDurumu::Tamam);
  EXPECT_EQ(m.alanlar[2], "Yeni bölüm[31m!");
  EXPECT_EQ(m.alanlar[3], "Bir iki\nüç");
}

TEST(MesajBelgesi, TextsForTheLogAreOneEscapedLineOfBoundedLength) {
  struct Case {
    std::string in, out;
  };
  // Each control character becomes visible text, and the backslash is doubled so that an escape
  // can't be confused with the same letters in the input. The C1 literal is split in two because
  // the hex escape would otherwise swallow the digits 31.
  const Case cases[] = {
      {"Mesaj:VAR\n==13", "Mesaj:VAR\\n==13"},
      {"a\r\nERROR forged", "a\\r\\nERROR forged"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"C1 \xc2\x9b" "31m", "C1 \\u009b31m"},
      {"back\\slash", "back\\\\slash"},
      {"Türkçe ĞÜŞİÖÇ", "Türkçe ĞÜŞİÖÇ"},
  };
  for (const Case& c : cases) EXPECT_EQ(GunlukIcin(c.in), c.out) << c.in;
  std::string uzun;
  for (int i = 0; i < 55190 / 2; ++i) uzun += "ğ\n";
  std::string satir = GunlukIcin(uzun);
  EXPECT_EQ(satir.find('\n'), std::string::npos);
  // The cap counts input letters before escaping. Of the 200 kept, 100 are ğ and 100 are line
  // breaks written as two characters: 100 + 200 = 300, plus three dots.
  EXPECT_EQ(MesajHarfSayisi(satir), kGunlukAzamiHarf / 2 * 3 + 3) << "200 letters, each line break as two, and ...";
  EXPECT_EQ(satir.substr(satir.size() - 3), "...");
  EXPECT_EQ(GunlukIcin(std::string(kGunlukAzamiHarf, 'x')), std::string(kGunlukAzamiHarf, 'x')) << "not cut at the cap";
}

TEST(MesajBelgesi, BodiesThatCannotBeReadAreRejected) {
  auto with = [](size_t i, std::string v) {
    std::vector<std::string> a = IyiAlanlar();
    a[i] = std::move(v);
    return Govde(a);
  };
  std::vector<std::string> sekiz = IyiAlanlar();
  sekiz.resize(8);
  // Makes the body long enough that the missing ninth field is what gets it rejected.
  sekiz[2] = std::string(100, 'u');
  struct Case {
    const char* what;
    std::string govde;
    AlanDurumu durum;
  } cases[] = {
      {"80 letters with separators", std::string(70, 'y') + "\n==1\n==2", AlanDurumu::BolmeHata},
      {"no Mesaj:", with(0, "Link:VAR"), AlanDurumu::BolmeHata},
      {"no Link:", with(0, "Mesaj:VAR"), AlanDurumu::BolmeHata},
      {"eight fields", Govde(sekiz), AlanDurumu::VeriHata},
      {"message number not a number", with(1, "on üç"), AlanDurumu::VeriHata},
      {"card threshold beyond 32 bits", with(7, "99999999999"), AlanDurumu::VeriHata},
      {"version empty", with(8, ""), AlanDurumu::VeriHata},
      {"version with a fraction", with(8, "34.5"), AlanDurumu::VeriHata},
  };
  for (const Case& c : cases) EXPECT_EQ(AlanlariAyir(c.govde).durum, c.durum) << c.what;
}

TEST(MesajBelgesi, NumbersAreReadAsAnOperatorWritesThem) {
  // Blanks and line ends around the number, one sign and leading zeros are accepted, and 0013 is
  // decimal 13, not octal. 2147483647 is the largest 32-bit int; one more gives no value instead
  // of wrapping around.
  struct Case {
    const char* metin;
    std::optional<int> deger;
  } cases[] = {
      {"0013", 13}, {" 35 \r\n", 35}, {"+7", 7},          {"-2", -2},  {"2147483647", 2147483647},
      {"", {}},     {"   ", {}},      {"2147483648", {}}, {"+-1", {}}, {"1 2", {}},
      {"0x10", {}}, {"12a", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(MesajSayisi(c.metin), c.deger) << '"' << c.metin << '"';
}

}  // namespace
}  // namespace zelvuna
