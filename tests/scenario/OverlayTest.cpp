// Overlays reachable from the start-up prompts: whatever a player opens and closes there, in any
// order, the wheel answers afterwards.

#include "PuzzleFixture.hpp"
#include "platform/headless/RecordingStore.hpp"

namespace zelvuna::test {
namespace {

constexpr const char* kPrompt = "panelGenel/panelPopup";
constexpr const char* kMail = "panelGenel/panelEMailKayit";
constexpr const char* kMessage = "panelGenel/goMesaj/panelMesajVar";
constexpr const char* kBoard = "http://127.0.0.1:9/board/";

// The message board's news, shown at start-up over everything else.
std::string News() {
  return "#BASLANGIC#Mesaj:VAR - Link:VAR\n==13\n==Yeni bölüm\n==Yüz yeni soru geldi\n==Ayrıntılar\n==OKU\n=="
         "https://zelvuna.example/haber\n==0\n==0\n==0\n==0\n==0\n==0\n==0#BiTiS#";
}

class StartupPrompt : public Puzzle {
 protected:
  void SetUp() override {
    Puzzle::SetUp();
    options.store = &store;
    options.settings.messageBoardPrefix = kBoard;
  }
  // A tap where the player sees the button: it must be on top there.
  void Tap(const std::string& path) {
    Node* n = D().Find(path);
    ASSERT_NE(n, nullptr) << path;
    ASSERT_TRUE(n->ActiveInHierarchy()) << path;
    ASSERT_EQ(Input::HitTest(D().GetEngine().GetScene(), n->WorldPosition().XY()), n) << path << " is covered";
    ASSERT_TRUE(D().Click(*n));
    D().Seconds(0.3);
  }
  // Tabs until the focus ring stands on the named button.
  bool TabTo(const std::string& name) {
    Input& input = D().GetEngine().GetInput();
    for (int i = 0; i < 30; ++i) {
      Node* ringed = input.RingedButton(D().GetEngine().GetScene());
      if (ringed && ringed->name == name) return true;
      D().Key({KeyKind::Tab, {}});
    }
    return false;
  }
  // A player who bought coins: the next launch asks them to save the game (and shows the board's
  // news after `newsAfterPolls` polls of the web client, when that is not negative).
  void BuyCoinsAndRelaunch(int newsAfterPolls = -1) {
    Launch();
    ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnTurkce"));
    store.InitializedAll();
    ASSERT_TRUE(D().Click("panelGenel/goOrtakButonlar/btnMarket"));
    ASSERT_TRUE(store.Deliver({"satis4", "t1", false}));
    D().Seconds(3);
    G().VeriSet("kart", 1, false);  // the board's news is for players with a card
    game->GetGame().Shutdown();
    Quit();
    store = RecordingStore();
    if (newsAfterPolls >= 0) world.http.ServeBody(std::string(kBoard) + "0", News(), newsAfterPolls);
    Launch();
    D().Seconds(0.5);
    ASSERT_TRUE(D().IsActive(kPrompt)) << "the save prompt shows";
  }
  RecordingStore store;
};

TEST_F(StartupPrompt, EveryWayThroughTheSavePromptLeavesTheWheelAnswering) {
  const std::string save = std::string(kMail) + "/goKutu/";
  const std::string prompt = std::string(kPrompt) + "/goIcerik/";
  const std::string news = std::string(kMessage) + "/goIcerik/";
  const std::string escape = "Escape";  // a step from the keyboard
  struct Way {
    const char* name;
    int newsAfterPolls;  // -1: no news
    std::vector<std::string> steps;
  };
  const Way ways[] = {
      {"closed", -1, {prompt + "btnKapat"}},
      {"save, back, close", -1, {prompt + "btnPopup", save + "btnEMailKayitKapat", save + "btnEMailKayitKapat"}},
      {"save, a short e-mail, back, open, back, close",
       -1,
       {prompt + "btnPopup", save + "goKaydet/btnEMailKaydet", save + "btnEMailKayitKapat",
        save + "goKaydetAc/btnKayitliOyunuAc", save + "btnEMailKayitKapat", save + "btnEMailKayitKapat"}},
      {"save, back, save again, back, close",
       -1,
       {prompt + "btnPopup", save + "btnEMailKayitKapat", save + "goKaydetAc/btnOyunuKaydet",
        save + "btnEMailKayitKapat", save + "btnEMailKayitKapat"}},
      {"the news closed, then the prompt", 0, {news + "btnMesajKapat", prompt + "btnKapat"}},
      {"the news read, then save, back, close",
       0,
       {news + "btnMesajTamam", prompt + "btnPopup", save + "btnEMailKayitKapat", save + "btnEMailKayitKapat"}},
      {"save, the news comes over the backup panel and is closed, back, close",
       40,
       {prompt + "btnPopup", "wait", news + "btnMesajKapat", save + "btnEMailKayitKapat", save + "btnEMailKayitKapat"}},
      {"from the keyboard: the news, then save, back, close", 0, {escape, "Tab:btnPopup", "Return", escape, escape}},
      {"from the keyboard: closed", -1, {escape}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Quit();
    world = HeadlessWorld();
    world.device.language = "tr";
    world.device.online = true;
    BuyCoinsAndRelaunch(way.newsAfterPolls);
    if (way.newsAfterPolls == 0) {
      ASSERT_TRUE(D().IsActive(kMessage)) << "the news shows over the prompt";
    }
    for (const std::string& step : way.steps) {
      if (step == escape) {
        D().Key({KeyKind::Escape, {}});
      } else if (step == "Return") {
        D().Key({KeyKind::Return, {}});
      } else if (step == "wait") {
        D().Seconds(2);
      } else if (step.starts_with("Tab:")) {
        ASSERT_TRUE(TabTo(step.substr(4)));
      } else {
        Tap(step);
        continue;
      }
      D().Seconds(0.3);
    }
    EXPECT_FALSE(D().IsActive(kMessage));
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
