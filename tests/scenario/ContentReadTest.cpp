// The content files at start: the first-launch language choice and the start sequence both ask for
// the current language's files, and each is read once; the shipped dictionary comes from the binary
// form the build made beside it, and a word list it was not made from is read from its JSON.

#include <algorithm>

#include "ScenarioFixture.hpp"

namespace zelvuna::test {
namespace {

using ContentRead = Scenario;

size_t Count(const Log& log, std::string_view text) {
  return static_cast<size_t>(
      std::count_if(log.Lines().begin(), log.Lines().end(), [&](const LogLine& l) { return l.text == text; }));
}

constexpr std::string_view kFallback =
    "SözlükDosyaOku: content/tr/sozluk.bin: binary word list made from another text; reading content/tr/sozluk.json";

TEST_F(ContentRead, TheShippedDictionaryIsReadFromItsBinaryForm) {
  options.overlay.erase("content/tr/sozluk.json");
  options.overlay.erase("content/tr/sorular.json");
  world.device.language = "tr";
  Launch();
  EXPECT_EQ(Count(game->GetLog(), "SözlükDosyaOku=0"), 2u);  // both requests keep their log line
  EXPECT_EQ(Count(game->GetLog(), "SoruDosyaOku=0"), 2u);
  EXPECT_FALSE(game->GetLog().HasPrefix("SözlükDosyaOku: content/tr/sozluk.bin")) << "no usable binary form";
  EXPECT_TRUE(G().sozluk.GecerliMi("KEDİ"));
  EXPECT_FALSE(G().sozluk.GecerliMi("KEDI"));
  EXPECT_GT(G().iToplamSoruSay, 4000);
}

TEST_F(ContentRead, AWordListTheBinaryWasNotMadeFromIsReadOnceFromItsJson) {
  world.device.language = "tr";
  Launch();
  EXPECT_EQ(Count(game->GetLog(), std::string(kFallback)), 1u);
  EXPECT_TRUE(G().sozluk.GecerliMi("KALEM"));
  EXPECT_FALSE(G().sozluk.GecerliMi("KEDİLER"));  // a word of the shipped list, not of this one
}

TEST_F(ContentRead, AFileThatCannotBeReadIsTriedOnceAndReportedAtEachRequest) {
  options.overlay["content/tr/sozluk.json"] = "{\"harf3\": [";
  world.device.language = "tr";
  Launch();
  EXPECT_EQ(Count(game->GetLog(), "SözlükDosyaOku-HATA"), 2u);
  EXPECT_EQ(Count(game->GetLog(), std::string(kFallback)), 1u);
  EXPECT_EQ(G().sozluk.harf3, (std::vector<std::string>{"ğKelime", "ğAnlamı"}));
}

}  // namespace
}  // namespace zelvuna::test
