// A new player's first six questions played as one scripted session through the program: the
// tutorial hand, the three booster intros, the reward-ad button, every booster bought once, the
// chest filled with extra words and collected.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "HeadlessGame.hpp"
#include "ScriptRun.hpp"
#include "puzzle/Harfler.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The answer of question 5. The script does not spell it, so question 5 stays open while the extra
// words fill the chest; for the same reason Anagrams leaves this word out.
constexpr const char* kLastAnswer = "KALEMLİ";

// Seven-letter words of the last answer's letters (twenty of them fill the chest from 0).
std::vector<std::string> Anagrams(size_t count) {
  // One string per letter: İ takes two bytes in UTF-8, and permuting single bytes would tear it
  // apart.
  std::vector<std::string> letters = {"A", "E", "K", "L", "L", "M", "İ"};
  // next_permutation steps upward from the current order, so the walk has to begin at the sorted
  // one. The two equal L's give no repeated word, because swapping them is not a new arrangement.
  std::sort(letters.begin(), letters.end());
  std::vector<std::string> out;
  do {
    std::string w;
    for (const auto& l : letters) w += l;
    if (w != kLastAnswer) out.push_back(w);
  } while (out.size() < count && std::next_permutation(letters.begin(), letters.end()));
  return out;
}

// The packaged tree with the Turkish questions and words of this session; everything else linked.
class TutorialLadder : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path source = SourceAssetRoot();
    root = fs::path(tree.Path()) / "root";
    // tr is a real directory and its neighbours are links, so the two files written below land in
    // the temporary tree and not in the source. The links also need root and content to exist
    // first.
    fs::create_directories(root / "content" / "tr");
    fs::create_directory_symlink(source / "assets", root / "assets");
    for (const auto& entry : fs::directory_iterator(source / "content"))
      if (entry.path().filename() != "tr")
        fs::create_directory_symlink(entry.path(), root / "content" / entry.path().filename());
    // Answers and clues take turns in one flat list: question n has its answer at entry 2n, so
    // kLastAnswer at entry 10 belongs to question 5.
    json questions = {{"liste",
                       {"GÖZ", "Görme organımız", "KEDİ", "Miyavlayan ev hayvanı", "ARI", "Bal yapan böcek", "SÜT",
                        "İneğin verdiği beyaz içecek", "ÇAY", "Demlenerek içilen sıcak içecek", kLastAnswer,
                        "Kalemi olan", "KAR", "Kışın yağan beyaz taneler"}}};
    // harf7 holds the same twenty words that the script spells later. Anagrams gives the same
    // result on each call, so the two stay in step.
    json words = {{"harf3", {"DİK", "KİL"}},        {"harf4", json::array()},
                  {"harf5", json::array()},         {"harf6", json::array()},
                  {"harf7", Anagrams(20)},          {"harfSapkaAtilmis", json::array()},
                  {"ayipKelimeler", json::array()}, {"yanlisKelimeler", json::array()}};
    // The unnamed stream closes at the end of its statement, so the file is complete before the
    // session reads it.
    std::ofstream(root / "content" / "tr" / "sorular.json") << questions.dump();
    std::ofstream(root / "content" / "tr" / "sozluk.json") << words.dump();
  }

  // Plays the script on this fixture's asset root and returns the JSON lines. A bad status does
  // not stop the test, so the caller has to check the number of lines before indexing.
  std::vector<json> Session(const std::string& script) {
    test::Outcome r = test::Session(data.Path(), script, {"--assets", root.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.lines;
  }

  // GoogleTest builds a new fixture for each test, so the session starts on a new data directory,
  // as a new player would.
  TempDir tree, data;
  fs::path root;
};

using test::Coins;
using test::Shown;
int Chest(const json& dump) { return dump["counters"]["sandık"].get<int>(); }

TEST_F(TutorialLadder, ANewPlayersFirstSixQuestions) {
  // Each node and each dump gives one output line in script order: 8 nodes and 6 dumps make the 14
  // lines. Adding or removing one shifts the out[] indexes below.
  std::string script = R"(
wait 1
click @DilSecButon:0
wait 1
click @PlayButon
wait 3
# question 0: the hand traces the answer over the caption; no boosters yet
node goParmak
node goOgretim
node goKaristirButon
spell GÖZ
wait 8
spell KEDİ
wait 8
# question 2: intro 1 points at the hint; shuffle (free) and hint (50)
node txBilgiBalon
click @KaristirButon
wait 1
click @IpucuButon
wait 2
dump
spell ARI
wait 8
# the first card opens: its reward flies in (+100)
click @KartOdulToplaButon:0
wait 5
# question 3 has decoys: intro 2 points at the hammer (45)
node txBilgiBalon
dump
click @CekicButon
wait 3
dump
spell SÜT
wait 8
# question 4: intro 3 points at the rocket (35)
node txBilgiBalon
click @RoketButon
wait 3
dump
spell ÇAY
wait 8
# question 5: the reward-ad button pops up a few seconds into the question
node goReklamButon
wait 8
node goReklamButon
)";
  // Twenty seven-letter extra words: 5 chest points each, 100 in all.
  for (const std::string& w : Anagrams(20)) script += "spell " + w + "\nwait 0.3\n";
  script += "wait 6\ndump\nclick @SandikOduluAlButon\nwait 6\ndump\n";

  std::vector<json> out = Session(script);
  // Fatal, because the checks below index up to out[13].
  ASSERT_EQ(out.size(), 14u);
  EXPECT_TRUE(out[0]["active"]);  // the hand
  EXPECT_TRUE(out[1]["active"]);  // the tutorial caption
  EXPECT_FALSE(out[2]["active"]) << "no shuffle before question 2";

  EXPECT_EQ(out[3]["text"], "İPUCU ile aranan kelimenin bir harfini açabilirsin");
  EXPECT_EQ(Coins(out[4]), 500 - 50);
  EXPECT_EQ(out[4]["question"]["boxes"], json({"", "R", ""})) << "the hint opens the middle letter";

  EXPECT_EQ(out[5]["text"], "ÇEKİÇ ile fazlalık olan bir harfi kırabilirsin");
  EXPECT_EQ(Coins(out[6]), 500 - 50 + 100) << "the card's reward";
  const std::string decoys = out[6]["record"]["ekHarfler"][0];
  ASSERT_EQ(HarfSayisi(decoys), 2u);
  EXPECT_EQ(Coins(out[7]), 500 - 50 + 100 - 45);
  // With two decoys, losing the last one leaves just the first letter.
  EXPECT_EQ(out[7]["record"]["ekHarfler"][0], HarfleriAyir(decoys)[0]) << "the hammer breaks the last decoy";

  EXPECT_EQ(out[8]["text"], "ROKET ile tuğlaları kırabilirsin");
  EXPECT_EQ(Coins(out[9]), 500 - 50 + 100 - 45 - 35);
  // The rocket does not end the question, so number 4 is still the current one.
  EXPECT_EQ(out[9]["question"]["no"], 4);

  EXPECT_FALSE(out[10]["active"]) << "not at once";
  EXPECT_TRUE(out[11]["active"]);

  const json& full = out[12];
  EXPECT_EQ(Chest(full), 100);
  EXPECT_TRUE(Shown(full, "panelSandikAc0")) << "the full chest opens";
  EXPECT_TRUE(Shown(full, "panelSandikAc4")) << "with its collect button";
  const json& collected = out[13];
  EXPECT_EQ(Chest(collected), 0);
  // 470 coins before the chest is collected, 570 after.
  EXPECT_EQ(Coins(collected), 500 - 50 + 100 - 45 - 35 + 100);
  EXPECT_FALSE(Shown(collected, "panelSandikAc0"));
}

}  // namespace
}  // namespace zelvuna
