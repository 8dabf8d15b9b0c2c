// A reward earned is paid exactly once, however the game ends: quit from the menu, or killed with
// nothing written on the way ou Each row stops the game at one moment and checks the next launch.

#include <functional>

#include "PuzzleFixture.hpp"

namespace zelvuna::test {
namespace {

constexpr const char* kChestCollect = "panelGenel/panelOyun/panelSandikAc0/panelSandikAc4/btnSandikTopla";

enum class Ending { Quit, Kill };

class Reward : public Puzzle {
 protected:
  // Closed as the platform closes it: in flight lands, the record is written.
  void QuitGame() {
    game->GetGame().Shutdown();
    Quit();
  }
  // Killed: the disk keeps only what was written before this instant.
  void KillGame() {
    MemoryFileSystem disk = world.data;
    Quit();
    world.data = disk;
  }
  void End(Ending e) { e == Ending::Quit ? QuitGame() : KillGame(); }

  int Coins() { return G().VeriGet("jeton"); }
  int Chest() { return G().VeriGet("sandık"); }
  bool Until(const std::function<bool()>& done, double seconds = 12) {
    for (int f = 0; f < static_cast<int>(seconds * 40); ++f) {
      if (done()) return true;
      D().Frames(1);
    }
    return done();
  }
  int OpenBoxes() {
    int n = 0;
    for (const std::string& b : ShownBoxes()) n += b.empty() ? 0 : 1;
    return n;
  }

  // The card's last brick breaks and the card opens, ready to collec
  void OpenCard() {
    StartPlaying();
    G().veri.fotoPerde = 45;
    G().MenuButon();
    Play();
    ASSERT_TRUE(Spell(O().sKelime));
    ASSERT_TRUE(Until([&] { return O().panelKartGoster[3]->ActiveInHierarchy() && O().KartPaneliAcikMi(); }));
    D().Seconds(3);
  }
  // At question q (boosters shown), decoys `ek`, `coins` to spend.
  void AtQuestion(int q, const std::string& ek, int coins) {
    StartPlaying();
    G().VeriSet("kart", 3, false);
    G().veri.fotoPerde = 0;
    G().VeriSet("soru", q, false);
    G().veri.ekHarfler[0] = ek;
    G().veri.acikHarfSay = 0;
    G().VeriSet("jeton", coins, false);
    G().MenuButon();
    Play();
  }
};

TEST_F(Reward, EveryRewardIsPaidOnceWhereverTheGameIsQuitOrKilled) {
  struct Row {
    const char* moment;
    std::function<void(int& coins)> reach;  // coins: what the player holds before the reward
    std::function<void(int coins)> check;   // on the next launch
  };
  const Row rows[] = {
      {"card panel open",
       [this](int& coins) {
         OpenCard();
         coins = Coins();
       },
       [this](int coins) {
         EXPECT_EQ(Coins(), coins + 100);
         EXPECT_EQ(G().VeriGet("kart"), 1);
       }},
      {"card collected 0.5 s ago",
       [this](int& coins) {
         OpenCard();
         coins = Coins();
         ASSERT_TRUE(D().Click(*O().panelKartGoster[3]->FindDeep("btnKartTopla")));
         D().Seconds(0.5);
         ASSERT_LT(Coins(), coins + 100) << "coins still fly";
       },
       [this](int coins) { EXPECT_EQ(Coins(), coins + 100); }},
      {"chest collected 0.5 s ago",
       [this](int& coins) {
         StartPlaying();
         G().VeriSet("sandık", 99, false);
         ASSERT_TRUE(Spell("ARK"));
         ASSERT_TRUE(Until([&] { return O().SandikPaneliAcikMi() && !O().SandikAciliyorMu(); }));
         coins = Coins();
         ASSERT_TRUE(D().Click(kChestCollect));
         D().Seconds(0.5);
         ASSERT_LT(Coins(), coins + 100) << "coins still fly";
       },
       [this](int coins) {
         EXPECT_EQ(Coins(), coins + 100);
         EXPECT_EQ(Chest(), 0);
       }},
      {"extra word's coins in flight",
       [this](int& coins) {
         StartPlaying();
         coins = Coins();
         ASSERT_TRUE(Spell("ARK"));
         D().Frames(2);
         ASSERT_EQ(Chest(), 0) << "its chest coin still flies";
       },
       [this](int) {
         EXPECT_EQ(Chest(), 1);
         EXPECT_EQ(G().veri.extKelime[0], "*ARK*");
         // Listed: spelled again it only pulses, and the point is not paid twice.
         Play();
         ASSERT_TRUE(Spell("ARK"));
         D().Seconds(3);
         EXPECT_EQ(Chest(), 1);
       }},
      {"hammer in flight",
       [this](int& coins) {
         AtQuestion(3, "PT", 1000);
         coins = 1000;
         ASSERT_TRUE(D().Click(*O().goCekicButon));
         D().Frames(1);
         ASSERT_TRUE(O().goCekic->ActiveSelf());
       },
       [this](int coins) {
         // Charged only for a blow that struck.
         EXPECT_TRUE((Coins() == coins - 45 && G().veri.ekHarfler[0] == "P") ||
                     (Coins() == coins && G().veri.ekHarfler[0] == "PT"))
             << Coins() << " " << G().veri.ekHarfler[0];
       }},
      {"hint in flight",
       [this](int& coins) {
         AtQuestion(2, "", 1000);
         coins = 1000;
         ASSERT_TRUE(D().Click(*O().goIpucuButon));
         D().Frames(1);
         ASSERT_TRUE(O().goUcanIpucu->ActiveSelf());
       },
       [this](int coins) {
         EXPECT_EQ(Coins(), coins - 50);
         Play();
         EXPECT_EQ(OpenBoxes(), 1) << "one paid hint, one letter";
       }},
  };
  for (const Row& row : rows)
    for (Ending ending : {Ending::Quit, Ending::Kill}) {
      SCOPED_TRACE(std::string(row.moment) + (ending == Ending::Quit ? ", quit" : ", killed"));
      Quit();
      world = HeadlessWorld();
      world.device.language = "tr";
      int coins = 0;
      row.reach(coins);
      End(ending);
      Launch();
      row.check(coins);
      // Paid once: the launch after that pays nothing more.
      int paid = Coins(), chest = Chest();
      QuitGame();
      Launch();
      EXPECT_EQ(Coins(), paid);
      EXPECT_EQ(Chest(), chest);
    }
}

TEST_F(Reward, AHintInFlightThenTheMenuAndPlayOpensOneLetter) {
  StartPlaying();
  G().VeriSet("kart", 3, false);
  G().veri.fotoPerde = 0;
  G().VeriSet("soru", 2, false);
  G().veri.acikHarfSay = 0;
  G().MenuButon();
  Play();
  ASSERT_TRUE(D().Click(*O().goIpucuButon));
  D().Frames(1);
  ASSERT_TRUE(O().goUcanIpucu->ActiveSelf());
  ASSERT_TRUE(D().Click("panelGenel/panelOyun/goUstBar/btnGeri"));
  Play();
  D().Seconds(2);
  int open = 0;
  for (const std::string& b : ShownBoxes()) open += b.empty() ? 0 : 1;
  EXPECT_EQ(open, 1);
  EXPECT_EQ(G().veri.acikHarfSay, 1);
}

}  // namespace
}  // namespace zelvuna::test
