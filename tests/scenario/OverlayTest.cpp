// Overlays reachable from the start-up prompts: whatever a player opens and closes there, in any
// order, the wheel answers afterwards.

#include "PuzzleFixture.hpp"
#include "platform/headless/RecordingStore.hpp"

namespace zelvuna::test {
namespace {

constexpr const char* kPrompt = "panelGenel/panelPopup";
constexpr const char* kMail = "panelGenel/panelEMailKayit";

class StartupPrompt : public Puzzle {
 protected:
  void SetUp() override {
    Puzzle::SetUp();
    options.store = &store;
  }
  // A player who bought coins: the next launch asks them to save the game.
  void BuyCoinsAndRelaunch() {
    Launch();
    ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnTurkce"));
    store.InitializedAll();
    ASSERT_TRUE(D().Click("panelGenel/goOrtakButonlar/btnMarket"));
    ASSERT_TRUE(store.Deliver({"satis4", "t1", false}));
    D().Seconds(3);
    Quit();
    store = RecordingStore();
    Launch();
    D().Seconds(0.5);
    ASSERT_TRUE(D().IsActive(kPrompt)) << "the save prompt shows";
  }
  RecordingStore store;
};

TEST_F(StartupPrompt, EveryWayThroughTheSavePromptLeavesTheWheelAnswering) {
  const std::string save = std::string(kMail) + "/goKutu/";
  struct Way {
    const char* name;
    std::vector<std::string> clicks;
  };
  const Way ways[] = {
      {"closed", {std::string(kPrompt) + "/goIcerik/btnKapat"}},
      {"save, back, close",
       {std::string(kPrompt) + "/goIcerik/btnPopup", save + "btnEMailKayitKapat", save + "btnEMailKayitKapat"}},
      {"save, a short e-mail, back, open, back, close",
       {std::string(kPrompt) + "/goIcerik/btnPopup", save + "goKaydet/btnEMailKaydet", save + "btnEMailKayitKapat",
        save + "goKaydetAc/btnKayitliOyunuAc", save + "btnEMailKayitKapat", save + "btnEMailKayitKapat"}},
      {"save, back, save again, back, close",
       {std::string(kPrompt) + "/goIcerik/btnPopup", save + "btnEMailKayitKapat", save + "goKaydetAc/btnOyunuKaydet",
        save + "btnEMailKayitKapat", save + "btnEMailKayitKapat"}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Quit();
    world = HeadlessWorld();
    world.device.language = "tr";
    world.device.online = true;
    BuyCoinsAndRelaunch();
    for (const std::string& c : way.clicks) {
      ASSERT_TRUE(D().Click(c)) << c;
      D().Seconds(0.3);
    }
    EXPECT_FALSE(D().IsActive(kPrompt));
    EXPECT_FALSE(D().IsActive(kMail));
    Play();
    int question = G().VeriGet("soru");
    ASSERT_TRUE(Spell(O().sKelime)) << O().sKelime;
    D().Seconds(7);
    EXPECT_EQ(G().VeriGet("soru"), question + 1) << "the answer was judged";
    // Typed letters answer too.
    for (const std::string& letter : HarfleriAyir(O().sKelime)) D().Key({KeyKind::Text, letter});
    D().Key({KeyKind::Return, {}});
    D().Seconds(7);
    EXPECT_EQ(G().VeriGet("soru"), question + 2) << "the typed answer was judged";
  }
}

}  // namespace
}  // namespace zelvuna::test
