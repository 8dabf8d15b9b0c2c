#pragma once
// Plays the real game headless on a small, fixed content set.

#include <gtest/gtest.h>

#include <memory>

#include "HeadlessGame.hpp"

namespace zelvuna::test {

// A few words and questions per language; enough for start-up and language switches.
inline std::map<std::string, std::string> SmallContent(int turkishQuestions = 5, int englishQuestions = 4) {
  auto questions = [](const char* answerStem, int n) {
    std::string s = "{\"liste\": [";
    for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + "\"" + answerStem + std::to_string(i) + "\",\"clue\"";
    return s + "]}";
  };
  return {
      {"content/tr/sozluk.json", R"({"harf3":["KAR","ÇAY"],"harf4":["KEDİ"],"harf5":["KALEM"],"harf6":[],"harf7":[],
          "harfSapkaAtilmis":["KÂR","KAR"],"ayipKelimeler":["KÖTÜ"],"yanlisKelimeler":["HERKEZ","*HERKES"]})"},
      {"content/tr/sorular.json", questions("SORU", turkishQuestions)},
      {"content/en/sozluk.json", R"({"harf3":["CAT","DOG"],"harf4":["BLUE"],"harf5":[],"harf6":[],"harf7":[],
          "harfSapkaAtilmis":[],"ayipKelimeler":[],"yanlisKelimeler":[]})"},
      {"content/en/sorular.json", questions("QQ", englishQuestions)},
  };
}

class Scenario : public ::testing::Test {
 protected:
  static HeadlessOptions Options() {
    HeadlessOptions o;
    o.overlay = SmallContent();
    o.seed = 7;
    return o;
  }

  HeadlessWorld world;
  HeadlessOptions options = Options();

  std::unique_ptr<HeadlessGame> game;

  // Starts the game (the next launch, when one ran before on the same device).
  HeadlessGame& Launch() {
    game.reset();
    game = std::make_unique<HeadlessGame>(world, options);
    EXPECT_TRUE(game->Boot()) << Errors();
    return *game;
  }
  void Quit() { game.reset(); }

  Genel& G() { return game->GetGenel(); }
  HeadlessDriver& D() { return game->Driver(); }
  PreferenceStore& P() { return game->Prefs(); }

  // Preferences as a previous version left them, written before the game starts.
  template <class F>
  void WithStoredPrefs(F write) {
    Log log;
    world.data.MakeDirectories(world.dataDir);
    PreferenceStore prefs(world.data, FileSystem::Join(world.dataDir, Game::kPreferenceFile), log);
    write(prefs);
    prefs.Flush();
  }

  std::string SavePath() const { return FileSystem::Join(world.dataDir, Genel::kVeriDosyaAdi); }

  std::string Errors() {
    std::string all;
    if (game)
      for (auto& l : game->GetLog().Lines())
        if (l.level == LogLevel::Error) all += l.text + "\n";
    return all;
  }
};

}  // namespace zelvuna::test
