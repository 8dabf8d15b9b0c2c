/*
 * Runs CheckAssetContent over the repository's pictures and sounds, over a folder that does not
 * exist and over damaged copies, and checks both its result and its report. A damaged copy is a
 * temporary tree of links, built again for each test. The test swaps single links for bad files or
 * for links to the wrong picture, runs the check and looks for the lines it should print. The
 * repository is only read, which holds as long as a link is removed before anything is written
 * under its name.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "ContentCheckAssets.hpp"

namespace zelvuna {
namespace {

namespace fs = std::filesystem;

// Adjacent string literals are joined at compile time, so ZELVUNA_SOURCE_DIR has to be defined as
// a quoted literal.
const std::string kAssets = ZELVUNA_SOURCE_DIR "/assets";

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The pictures and sounds in the repository are complete and load.
TEST(ContentAssets, CommittedAssetsPass) {
  std::ostringstream out;
  const bool ok = CheckAssetContent(kAssets, out);
  EXPECT_TRUE(ok) << out.str();
  EXPECT_NE(out.str().find("assets: 312 of 312 card pictures, 5 brick pictures, the locked-card back"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("assets: 33 sound sources: 32 effects"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("asset content: OK"), std::string::npos);
}

TEST(ContentAssets, MissingFolderFailsWithoutCrashing) {
  std::ostringstream out;
  EXPECT_FALSE(CheckAssetContent(ZELVUNA_SOURCE_DIR "/no-such-assets-dir", out));
  // Both lines must appear: failing to read the sound table does not keep the check from reporting
  // the cards, nor the other way round.
  EXPECT_NE(out.str().find("sounds/sounds.json: cannot be read"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("cards/kart000.png: cannot be loaded"), std::string::npos) << out.str();
}

// A copy of the committed assets (as links) with one fault of every kind the check knows.
class BrokenAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test cases may run side by side in separate processes: the name keeps them apart.
    root_ = fs::temp_directory_path() / ("zelvuna-assets-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process number may have left, since
    // create_symlink fails on a name that already exists.
    fs::remove_all(root_);
    for (const char* folder : {"cards", "bricks", "sprites", "sounds"}) {
      fs::create_directories(root_ / folder);
      for (const auto& file : fs::directory_iterator(fs::path(kAssets) / folder))
        fs::create_symlink(file.path(), root_ / folder / file.path().filename());
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  // The link has to go first: opening it for writing would follow it and overwrite the committed
  // file.
  void Replace(const std::string& relative, const std::string& bytes) {
    fs::remove(root_ / relative);
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  // target is relative to the committed assets, not to the temporary tree.
  void LinkTo(const std::string& relative, const std::string& target) {
    fs::remove(root_ / relative);
    fs::create_symlink(fs::path(kAssets) / target, root_ / relative);
  }

  fs::path root_;
};

// Three cards give one violation each, perde3 gives two (size and alpha channel) and seven sound
// sources give one each: 3 + 2 + 7 = 12.
TEST_F(BrokenAssets, EveryFaultIsReportedWithItsFile) {
  fs::remove(root_ / "cards/kart311.png");
  LinkTo("cards/kart005.png", "bricks/perde1.png");
  Replace("cards/kart007.png", "not a picture");
  LinkTo("bricks/perde3.png", "cards/kart000.png");

  std::ifstream in(fs::path(kAssets) / "sounds/sounds.json");
  nlohmann::json table = nlohmann::json::parse(in);
  table[0]["file"] = "sec0.wav";  // a short effect where the music belongs
  table[2]["name"] = "Ekstra";
  table[6]["loop"] = true;
  table[9]["file"] = "../bricks/perde1.png";
  table[10].erase("aliases");
  table[12]["file"] = "no-such-sound.wav";
  Replace("sounds/kirilma.wav", "RIFF....WAVE");
  Replace("sounds/sounds.json", table.dump());

  std::ostringstream out;
  EXPECT_FALSE(CheckAssetContent(root_.string(), out));
  const std::string text = out.str();
  const char* expected[] = {
      "cards/kart311.png: cannot be loaded",
      "cards/kart005.png: is 120x120, not 1080x600",
      "cards/kart007.png: cannot be loaded",
      "bricks/perde3.png: is 1080x600, not 120x120",
      "bricks/perde3.png: has no alpha channel",
      "source 0: the music lasts",
      "source 1: sounds/kirilma.wav cannot be loaded",
      "source 2: is named \"Ekstra\", not \"Extra\"",
      "source 6: an effect must not loop",
      "source 9: file \"../bricks/perde1.png\" is not a plain file name",
      "source 10: must also answer to \"Extra Harf\"",
      "source 12: sounds/no-such-sound.wav cannot be loaded",
      "asset content: 12 violation(s)",
  };
  for (const char* line : expected) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The search is case-sensitive, so the closing "violation(s)" line does not add to the count.
  EXPECT_EQ(Count(text, "VIOLATION"), 12u) << text;
}

TEST_F(BrokenAssets, ShortTableIsReported) {
  std::ifstream in(fs::path(kAssets) / "sounds/sounds.json");
  nlohmann::json table = nlohmann::json::parse(in);
  // Dropping the last entry leaves sources 0 to 31 at their numbers, so the length is what
  // changes.
  table.erase(table.size() - 1);
  Replace("sounds/sounds.json", table.dump());
  std::ostringstream out;
  EXPECT_FALSE(CheckAssetContent(root_.string(), out));
  EXPECT_NE(out.str().find("lists 32 sources, not 33"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace zelvuna
