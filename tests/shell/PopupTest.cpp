// The shared popup, the warning bubble, the settings' toggles, named sounds and the pulse, played
// through the real game.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "scenario/ScenarioFixture.hpp"
#include "shell/UcanJeton.hpp"

namespace zelvuna::test {
namespace {

// Runs the launched game and opens its overlays either by direct calls on the game object or by
// clicks on node paths, then reads back scene nodes, the coin count, stored preferences and the
// record of sounds. Popups starts the game in its SetUp and clears that record, so a test's counts
// begin with its own actions. Coins reach the player by flying, so game time has to pass before a
// balance is compared. Tests of what is kept quit and start again inside one test. Pulse builds on
// the same fixture and follows one label's scale frame by frame.
constexpr const char* kPopup = "panelGenel/panelPopup";
constexpr const char* kButton = "panelGenel/panelPopup/goIcerik/btnPopup";
constexpr const char* kClose = "panelGenel/panelPopup/goIcerik/btnKapat";
constexpr const char* kContent = "panelGenel/panelPopup/goIcerik";
constexpr const char* kBubble = "panelGenel/goIkazBalon";
// Index 0 switches the sound effects, 1 the music and 2 the reminders.
constexpr const char* kToggle[3] = {"panelGenel/panelAyarlar/imToggle0", "panelGenel/panelAyarlar/imToggle1",
                                    "panelGenel/panelAyarlar/imToggle2"};
constexpr Vec2 kBackground{0, 1200};  // above the popup's card

class Popups : public Scenario {
 protected:
  // The device is set up before Start, so the game comes up with this language and with a
  // connection.
  void SetUp() override {
    world.device.language = "tr";
    world.device.online = true;
    Start();
  }
  // Also called after Quit for a second launch, so the language panel is clicked only if it is
  // showing.
  void Start() {
    Launch();
    if (D().IsActive("panelGenel/panelDilSec")) D().Click("panelGenel/panelDilSec/goKutu/btnTurkce");
    // Let the start-up settle before clearing, or sounds of the launch and of the language click
    // would be counted in the tests.
    D().Seconds(0.5);
    D().Sounds().Clear();
  }

  int Coins() { return G().VeriGet("jeton"); }
  // The list also holds coins at rest, so the ones in flight are counted rather than the list's
  // size.
  int CoinsFlying() {
    return static_cast<int>(std::count_if(G().ucanJetonKodlar.begin(), G().ucanJetonKodlar.end(),
                                          [](const UcanJeton* j) { return j->UcuyorMu(); }));
  }
  // The 1 puts the amount on the reward line and shows goOdul. The false leaves out the close
  // button, which lets the background act as the button.
  void Claim(const std::string& amount) { G().PopupGoster("JETON ÖDÜLÜ", amount, G().sYaz.at(2), 1, false); }
  // Press and release fall in separate frames, so the game sees a press first and its release a
  // frame later.
  void TapBackground() {
    D().PressAt(kBackground);
    D().Frames(1);
    D().Release();
    D().Frames(1);
  }
  // Counts plays since the last Clear, so clear just before the action being measured.
  size_t Heard(const std::string& clip) { return D().Sounds().CountOf(clip); }
  std::string Picture(const char* path) { return D().Find(path)->image->picture; }
  void OpenSettings() {
    G().AyarlarButon();
    ASSERT_TRUE(D().IsActive("panelGenel/panelAyarlar"));
    D().Sounds().Clear();
  }
};

// ---- Popups ----

TEST_F(Popups, AClaimSendsItsAmountAsTenOrTwentyCoinsAndPaysOnce) {
  struct Row {
    const char* amount;
    int value, coins;
  };
  // The number of coins doubles somewhere above 100: +100 still sends 10, +110 sends 20. The row
  // of 110 also covers a share that is not whole, 110 / 20 = 5.5, where the balance must still
  // rise by exactly 110.
  for (const Row& r :
       {Row{"+10", 10, 10}, Row{"+50", 50, 10}, Row{"+100", 100, 10}, Row{"+110", 110, 20}, Row{"+200", 200, 20}}) {
    int before = Coins();
    Claim(r.amount);
    EXPECT_EQ(D().Text("panelGenel/panelPopup/goIcerik/txPopup3"), r.amount);
    EXPECT_EQ(D().Text("panelGenel/panelPopup/goIcerik/txPopup1"), "");
    EXPECT_TRUE(D().IsActive("panelGenel/panelPopup/goIcerik/goOdul"));
    // A reward popup draws its card at 0.8 of full size; a plain one uses 1.0.
    EXPECT_FLOAT_EQ(D().Find(kContent)->LocalScale().x, 0.8f);
    ASSERT_TRUE(D().Click(kButton)) << r.amount;
    EXPECT_FALSE(D().IsActive(kPopup));
    // Count the coins before any time passes; after the six seconds below they have all landed.
    EXPECT_EQ(CoinsFlying(), r.coins) << r.amount;
    G().PopupButon();  // a second press of a closed popup
    G().PopupKapat(false);
    D().Seconds(6);
    EXPECT_EQ(Coins(), before + r.value) << r.amount;
    EXPECT_EQ(CoinsFlying(), 0);
    EXPECT_FALSE(G().popupVarMi);
  }
}

TEST_F(Popups, ARewardLineThatIsNoAmountClosesWithoutPayingOrSound) {
  // An amount is one plus sign and then one to nine plain digits. The rows break this in turn: no
  // plus, no digit, nothing at all, a second sign, a trailing letter, a leading space, ten digits
  // and a full-width five.
  for (const char* line : {"50", "+", "", "++5", "+-5", "+5a", " +5", "+1234567890", "+５"}) {
    int before = Coins();
    Claim(line);
    // Cleared after the popup opens, so that just the button's effects are judged; the check after
    // three seconds also catches a late sound.
    D().Sounds().Clear();
    ASSERT_TRUE(D().Click(kButton)) << line;
    EXPECT_FALSE(D().IsActive(kPopup)) << line;
    EXPECT_FALSE(G().popupVarMi) << line;
    EXPECT_EQ(CoinsFlying(), 0) << line;
    D().Seconds(3);
    EXPECT_EQ(Coins(), before) << line;
    EXPECT_TRUE(D().Sounds().Played().empty()) << line;
  }
  // Nine digits are still an amount.
  Claim("+000000007");
  // Reading the balance with the popup already open is fine, as showing a claim pays nothing by
  // itself. The leading zeros are dropped, so +000000007 pays 7, and nine digits stay within a
  // 32-bit int.
  int before = Coins();
  ASSERT_TRUE(D().Click(kButton));
  D().Seconds(6);
  EXPECT_EQ(Coins(), before + 7);
}

TEST_F(Popups, ANoticeOfCoinsAlreadyAddedCelebratesAndClosesEverything) {
  int before = Coins();
  // Opened beneath the popup to show that this button closes the other overlays as well, unlike a
  // plain popup's.
  G().panelAyarlar->SetActive(true);
  // Same kind and same form of amount as a claim, but these 500 coins are in the balance already.
  // The button must therefore play the sounds and particles while no coin flies and the balance
  // stays put.
  G().PopupGoster("SATIN ALINDI", "+500", G().sYaz.at(3), 1, false);
  ASSERT_TRUE(D().Click(kButton));
  EXPECT_EQ(CoinsFlying(), 0);
  EXPECT_EQ(Heard("Jeton Kazan"), 1u);
  EXPECT_EQ(Heard("Jeton"), 1u);
  EXPECT_TRUE(G().psJetonSayi->particles->playing);
  EXPECT_FALSE(D().IsActive("panelGenel/panelAyarlar"));
  EXPECT_FALSE(D().IsActive(kPopup));
  EXPECT_FALSE(G().popupVarMi);
  D().Seconds(3);
  EXPECT_EQ(Coins(), before);
}

TEST_F(Popups, APlainPopupShowsItsTextAndPlacesItsButtonByTheCloseButton) {
  G().PopupGoster("BAŞLIK", "metin", "TAMAM", 0, false);
  EXPECT_TRUE(G().popupVarMi);
  EXPECT_EQ(D().Text("panelGenel/panelPopup/goIcerik/txPopup0"), "BAŞLIK");
  EXPECT_EQ(D().Text("panelGenel/panelPopup/goIcerik/txPopup1"), "metin");
  EXPECT_EQ(D().Text("panelGenel/panelPopup/goIcerik/txPopup3"), "");
  EXPECT_FALSE(D().IsActive("panelGenel/panelPopup/goIcerik/goOdul"));
  EXPECT_FALSE(D().IsActive(kClose));
  // Full size again, so a plain popup does not inherit the 0.8 of a reward popup.
  EXPECT_FLOAT_EQ(D().Find(kContent)->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(D().Find(kButton)->LocalPosition().x, 0);
  EXPECT_FLOAT_EQ(D().Find(kButton)->LocalPosition().y, -700);

  // Shown over the popup that is still open: the close button appears and the main button moves
  // from x = 0 to x = 200 to make room for it.
  G().PopupGoster("BAŞLIK", "metin", "TAMAM", 0, true);
  EXPECT_TRUE(D().IsActive(kClose));
  EXPECT_FLOAT_EQ(D().Find(kButton)->LocalPosition().x, 200);
  D().Sounds().Clear();
  ASSERT_TRUE(D().Click(kButton));
  EXPECT_EQ(Heard("Düğme"), 1u);
  EXPECT_FALSE(D().IsActive(kPopup));
  EXPECT_FALSE(G().popupVarMi);
}

TEST_F(Popups, TheBackgroundActsAsTheButtonOnlyWhenThereIsNoCloseButton) {
  G().PopupGoster("BAŞLIK", "metin", "TAMAM", 0, true);
  TapBackground();
  EXPECT_TRUE(D().IsActive(kPopup)) << "a popup with a close button closes only by its buttons";
  ASSERT_TRUE(D().Click(kClose));
  EXPECT_FALSE(D().IsActive(kPopup));

  // The misspelt-word kind: no close button, so the background closes it; the card itself does not.
  G().PopupGoster("İMLA HATASI", "metin", "TAMAM", 0, false);
  // The click has to land on the card and stop there; if it fell through to the background, the
  // popup would close.
  ASSERT_TRUE(D().Click(kContent));
  EXPECT_TRUE(D().IsActive(kPopup));
  D().Sounds().Clear();
  TapBackground();
  EXPECT_FALSE(D().IsActive(kPopup));
  EXPECT_EQ(Heard("Düğme"), 1u);
  EXPECT_FALSE(G().popupVarMi);

  // A claim pays from the background too, once.
  int before = Coins();
  Claim("+50");
  TapBackground();
  // This tap comes after the popup has closed. If it paid again, the balance would rise by 100
  // instead of 50.
  TapBackground();
  D().Seconds(6);
  EXPECT_EQ(Coins(), before + 50);
}

// A claim is never lost unpaid: whatever overwrites or closes it pays it first.
TEST_F(Popups, AClaimOverwrittenOrClosedOtherwiseIsPaidFirst) {
  struct Row {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; the game is
    // handed to them as an argument.
    void (*act)(Genel&);
  };
  // The gift popup carries a +20 of its own, yet the balance must rise by 70 and not 90:
  // PopupKapat(false) below closes the gift without paying it.
  for (const Row& r :
       {Row{"a gift popup", [](Genel& g) { g.PopupGoster("HEDİYE JETON", "+20", "TAMAM", 1, false); }},
        Row{"the update request", [](Genel& g) { g.PopupGoster("OYUNU GÜNCELLE", "x", "GÜNCELLE", 0, true); }},
        Row{"closing every overlay", [](Genel& g) { g.PopupKapat(true); }},
        Row{"the market", [](Genel& g) { g.MarketButon(false); }},
        Row{"a language switch", [](Genel& g) { g.DilSecButon(0); }}}) {
    int before = Coins();
    Claim("+70");
    r.act(G());
    // Checked with no frame in between, so the claim is paid inside the call that replaces or
    // closes it and not at some later update.
    EXPECT_EQ(CoinsFlying(), 10) << r.what;
    G().PopupKapat(false);  // nothing is paid twice
    D().Seconds(6);
    EXPECT_EQ(Coins(), before + 70) << r.what;
  }
}

TEST_F(Popups, AClaimStillOpenWhenTheGameEndsIsPaidAndSaved) {
  int before = Coins();
  Claim("+90");
  // No frame runs between the claim and the shutdown, so no coin can have landed. The 90 has to be
  // added and stored by the shutdown itself for the second launch to find it.
  game->GetGame().Shutdown();
  Quit();
  Start();
  EXPECT_EQ(Coins(), before + 90);
}

// ---- The overlay flag ----

TEST_F(Popups, TheOverlayFlagStaysWhileAnotherOverlayIsOpen) {
  // The message panel is an overlay of its own; a popup closed over it leaves the flag up.
  G().sMesaj[1] = "7";
  G().MesajVarButon(false);
  ASSERT_TRUE(D().IsActive("panelGenel/goMesaj/panelMesajVar"));
  EXPECT_TRUE(G().popupVarMi);
  G().PopupGoster("BAŞLIK", "metin", "TAMAM", 0, false);
  G().PopupButon();  // the message panel lies over the popup
  EXPECT_FALSE(D().IsActive(kPopup));
  EXPECT_TRUE(G().popupVarMi);
  // The argument true closes the message panel where false opened it. With no overlay left, the
  // flag falls.
  G().MesajVarButon(true);
  EXPECT_FALSE(G().popupVarMi);

  // So is the warning bubble.
  G().IkazBalonGoster("dikkat");
  G().PopupGoster("BAŞLIK", "metin", "TAMAM", 0, false);
  ASSERT_TRUE(D().Click(kButton));
  EXPECT_TRUE(G().popupVarMi);
  EXPECT_TRUE(D().IsActive(kBubble));
}

TEST_F(Popups, TheWarningBubbleShowsItsTextUntilTapped) {
  G().IkazBalonGoster("BAĞLANTI YOK");
  EXPECT_TRUE(D().IsActive(kBubble));
  EXPECT_EQ(D().Text("panelGenel/goIkazBalon/goBalon/txIkaz"), "BAĞLANTI YOK");
  EXPECT_TRUE(G().popupVarMi);
  EXPECT_EQ(Heard("Geçersiz"), 1u);
  D().Seconds(5);
  EXPECT_TRUE(D().IsActive(kBubble)) << "it stays until closed";
  ASSERT_TRUE(D().Click("panelGenel/goIkazBalon/goBalon"));
  EXPECT_FALSE(D().IsActive(kBubble));
  EXPECT_FALSE(G().popupVarMi);
}

TEST_F(Popups, LeavingTheMarketShortOfCoinsOffersTheAdvertOtherwiseNot) {
  // The argument decides what closing the market leaves behind. With true the advert balloon comes
  // up, and as it is an overlay itself, popupVarMi stays up with it; with false both are down.
  for (bool notice : {false, true}) {
    G().MarketButon(notice);
    ASSERT_TRUE(D().IsActive("panelGenel/panelMarket"));
    G().PopupKapat(true);
    EXPECT_FALSE(D().IsActive("panelGenel/panelMarket")) << notice;
    EXPECT_EQ(G().goReklamBalon->ActiveSelf(), notice) << notice;
    EXPECT_EQ(G().popupVarMi, notice) << notice;
    G().PopupKapat(false);
  }
}

// ---- The toggles ----

TEST_F(Popups, EveryToggleStartsOnWithNothingStored) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Picture(kToggle[i]), "sprites/anahtar_acik") << i;
  EXPECT_TRUE(G().sesAcikMi && G().muzikAcikMi && G().bildirimAcikMi);
  // Start has already cleared the record, so this asks what is playing now and not what was
  // started.
  EXPECT_TRUE(D().Sounds().IsPlaying("Fon"));
}

TEST_F(Popups, TheSettingsShowWhatIsOffAndWhichLanguageIsOn) {
  const std::string box = "panelGenel/panelAyarlar/goKutu/";
  auto struck = [&](const char* icon) { return D().IsActive(box + icon + "/imKapali"); };
  auto ticked = [&](const char* button) { return D().IsActive(box + button + "/imSecili"); };
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnAyarlar"));
  EXPECT_FALSE(struck("imSesIkon"));
  EXPECT_FALSE(struck("imMuzikIkon"));
  EXPECT_TRUE(ticked("btnTurkce"));
  EXPECT_FALSE(ticked("btnEnglish"));
  ASSERT_TRUE(D().Click(kToggle[0]));
  ASSERT_TRUE(D().Click(kToggle[1]));
  EXPECT_TRUE(struck("imSesIkon"));
  EXPECT_TRUE(struck("imMuzikIkon"));
  // An icon at rest has a red channel of exactly 1, so one channel is enough to tell that it is
  // tinted.
  EXPECT_NE(D().Find(box + "imSesIkon")->image->color.r, 1.0f) << "greyed";
  // Just the effects go back on; the music stays off to the end, where the last check needs it.
  ASSERT_TRUE(D().Click(kToggle[0]));
  EXPECT_FALSE(struck("imSesIkon"));
  EXPECT_EQ(D().Find(box + "imSesIkon")->image->color.r, 1.0f);

  ASSERT_TRUE(D().Click(box + "btnEnglish"));
  // Opened anew from the menu after the language switch, so the ticks and the struck icon are
  // those of a fresh opening.
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnAyarlar"));
  EXPECT_TRUE(ticked("btnEnglish"));
  EXPECT_FALSE(ticked("btnTurkce"));
  EXPECT_TRUE(struck("imMuzikIkon")) << "kept across the switch";
}

TEST_F(Popups, TheSoundToggleClicksOnceEachWayAndSilencesEffectsButNotMusic) {
  OpenSettings();
  ASSERT_TRUE(D().Click(kToggle[0]));
  EXPECT_EQ(Heard("Düğme"), 1u) << "before the change";
  EXPECT_FALSE(G().sesAcikMi);
  // The default of -1 tells a stored 0 from a key that was not written.
  EXPECT_EQ(P().GetInt("ses", -1), 0);
  EXPECT_EQ(Picture(kToggle[0]), "sprites/anahtar_kapali");
  G().SesCal("Jeton");
  G().SesCal("Düğme");
  // The single entry is the toggle's own click; the two calls above add nothing while effects are
  // off.
  EXPECT_EQ(D().Sounds().Played().size(), 1u);
  EXPECT_TRUE(D().Sounds().IsPlaying("Fon"));

  // Kept for the next launch.
  Quit();
  Start();
  EXPECT_FALSE(G().sesAcikMi);
  EXPECT_EQ(Picture(kToggle[0]), "sprites/anahtar_kapali");
  OpenSettings();
  ASSERT_TRUE(D().Click(kToggle[0]));
  // Switching off clicks while effects are still on, switching on clicks once they are on again.
  // The order of click and change differs by direction, or one of the two would be silent.
  EXPECT_EQ(Heard("Düğme"), 1u) << "after the change";
  EXPECT_EQ(P().GetInt("ses", -1), 1);
  EXPECT_EQ(Picture(kToggle[0]), "sprites/anahtar_acik");
}

TEST_F(Popups, TheMusicToggleStopsAndStartsTheMusicWithoutRestartingIt) {
  OpenSettings();
  ASSERT_TRUE(D().Click(kToggle[1]));
  EXPECT_FALSE(D().Sounds().IsPlaying("Fon"));
  EXPECT_EQ(P().GetInt("muzik", -1), 0);
  EXPECT_EQ(Picture(kToggle[1]), "sprites/anahtar_kapali");
  EXPECT_EQ(Heard("Düğme"), 1u);
  // Asking for the music by name must respect its setting, or any caller could bring it back.
  G().SesCal("Fon");
  EXPECT_EQ(Heard("Fon"), 0u) << "music off stays off";

  ASSERT_TRUE(D().Click(kToggle[1]));
  EXPECT_TRUE(D().Sounds().IsPlaying("Fon"));
  EXPECT_EQ(Heard("Fon"), 1u);
  EXPECT_EQ(Picture(kToggle[1]), "sprites/anahtar_acik");
  // Music already playing goes on: no second start from any of these.
  G().SesCal("Fon");
  // An index that belongs to no toggle; it must not start the music a second time.
  G().ToggleButon(99);
  EXPECT_EQ(Heard("Fon"), 1u);

  // Without effects the music still follows its own setting.
  ASSERT_TRUE(D().Click(kToggle[0]));
  ASSERT_TRUE(D().Click(kToggle[1]));
  EXPECT_FALSE(D().Sounds().IsPlaying("Fon"));
}

TEST_F(Popups, TheReminderToggleClicksOnceAndSwitchesTheReminders) {
  OpenSettings();
  ASSERT_TRUE(D().Click(kToggle[2]));
  EXPECT_EQ(Heard("Düğme"), 1u);
  EXPECT_FALSE(G().bildirimAcikMi);
  EXPECT_EQ(P().GetInt("bildirim", -1), 0);
  EXPECT_EQ(Picture(kToggle[2]), "sprites/anahtar_kapali");

  // What the reminders stored is painted at the next launch, whatever value it holds.
  P().SetInt("bildirim", 7);
  // Written directly to the preferences, so it is flushed before the game quits.
  P().Flush();
  Quit();
  Start();
  EXPECT_FALSE(G().bildirimAcikMi);
  EXPECT_EQ(Picture(kToggle[2]), "sprites/anahtar_kapali");
}

// ---- Named sounds ----

TEST_F(Popups, EveryNameOfTheSoundTableAndNoOtherPlays) {
  std::ifstream in(SourceAssetRoot() + "/assets/sounds/sounds.json");
  auto table = nlohmann::json::parse(in);
  // Guards against a table read short; this count has to follow when a sound is added or removed.
  ASSERT_EQ(table.size(), 33u);
  for (const auto& source : table) {
    std::string clip = source["name"];
    std::vector<std::string> names{clip};
    // An alias plays its entry's clip, so the record is expected to hold the main name whichever
    // name was asked for.
    for (const auto& alias : source.value("aliases", nlohmann::json::array())) names.push_back(alias);
    for (const std::string& name : names) {
      // The music is already playing and is not started twice, so it would leave no entry in the
      // record.
      if (name == "Fon") continue;
      D().Sounds().Clear();
      G().SesCal(name);
      EXPECT_EQ(D().Sounds().Played(), std::vector<std::string>{clip}) << name;
    }
  }
  // The lookup is exact: a lower-case first letter or a trailing space is enough to make a name
  // unknown, and an unknown name is silent.
  for (const char* name : {"Seç8", "Havaifişek5", "Çokiyi3", "jeton", "Jeton ", "Extra harf", ""}) {
    D().Sounds().Clear();
    G().SesCal(name);
    EXPECT_TRUE(D().Sounds().Played().empty()) << name;
  }
}

// ---- The pulse ----

class Pulse : public Popups {
 protected:
  Node& Target() { return *D().Find("panelGenel/panelMenu/txVersion"); }
  // Three different values, none of them 1, so swapped axes or a reset to full size would show.
  static constexpr Vec3 kRest{0.7f, 0.6f, 0.5f};
  void Rest() { Target().SetLocalScale(kRest); }
  void ExpectRest() {
    EXPECT_FLOAT_EQ(Target().LocalScale().x, kRest.x);
    EXPECT_FLOAT_EQ(Target().LocalScale().y, kRest.y);
    EXPECT_FLOAT_EQ(Target().LocalScale().z, kRest.z);
  }
  // The largest scale reached within `seconds`.
  Vec3 Peak(double seconds) {
    Vec3 peak = Target().LocalScale();
    for (double t = 0; t < seconds; t += D().FrameSeconds()) {
      D().Frames(1);
      peak.x = std::max(peak.x, Target().LocalScale().x);
      peak.y = std::max(peak.y, Target().LocalScale().y);
    }
    return peak;
  }
};

TEST_F(Pulse, EachKindGrowsByItsStepsAndRestsWhereItStarted) {
  struct Row {
    int kind;
    float grow_x, grow_y;
    size_t invalid;
  };
  // The growth multiplies the rest scale. Kind 0 peaks at 0.7 * 1.35 = 0.945 in x and 0.6 * 1.2 =
  // 0.72 in y. Kind 2 grows like kind 1 but also plays Geçersiz twice.
  for (const Row& r : {Row{0, 1.35f, 1.2f, 0}, Row{1, 1.15f, 1.15f, 0}, Row{2, 1.15f, 1.15f, 2}}) {
    Rest();
    D().Sounds().Clear();
    G().StartRoutine(G().EfektBuyutKucult(&Target(), r.kind));
    Vec3 peak = Peak(1.5);
    EXPECT_NEAR(peak.x, kRest.x * r.grow_x, 1e-4) << r.kind;
    EXPECT_NEAR(peak.y, kRest.y * r.grow_y, 1e-4) << r.kind;
    ExpectRest();
    EXPECT_EQ(Heard("Geçersiz"), r.invalid) << r.kind;
    EXPECT_FALSE(G().efektBKaktifMi);
  }
}

TEST_F(Pulse, GuardedPulsesNeverOverlapAndWidePulsesAlwaysRun) {
  Rest();
  G().StartRoutine(G().EfektBuyutKucult(&Target(), 1));
  // The flag is up before any frame has run, so a second guarded pulse is refused even within the
  // same frame.
  EXPECT_TRUE(G().efektBKaktifMi);
  D().Frames(2);
  size_t running = G().RunningRoutines();
  G().StartRoutine(G().EfektBuyutKucult(&Target(), 2));
  EXPECT_EQ(G().RunningRoutines(), running) << "a second guarded pulse does nothing";
  // Wide pulses overlapping on the same object: it still comes back to where it rested.
  G().StartRoutine(G().EfektBuyutKucult(&Target(), 0));
  D().Frames(3);
  // Starts while the label is already enlarged. A pulse that took the present scale as its rest
  // would leave the label too big at the end.
  G().StartRoutine(G().EfektBuyutKucult(&Target(), 0));
  D().Seconds(1.5);
  ExpectRest();
  EXPECT_FALSE(G().efektBKaktifMi);
}

TEST_F(Pulse, APulseCutShortRestoresTheScaleAndLetsTheNextOneRun) {
  Rest();
  RoutineId id = G().StartRoutine(G().EfektBuyutKucult(&Target(), 1));
  D().Frames(3);
  // Makes sure the label has really grown, or the restoring below would prove nothing.
  ASSERT_GT(Target().LocalScale().x, kRest.x);
  // No frame follows before the checks: stopping must itself put back the scale and lower the
  // flag. A flag left up would block later guarded pulses.
  G().StopRoutine(id);
  ExpectRest();
  EXPECT_FALSE(G().efektBKaktifMi);
  G().StartRoutine(G().EfektBuyutKucult(&Target(), 1));
  EXPECT_TRUE(G().efektBKaktifMi) << "the next guarded pulse runs";
  D().Seconds(1);
  ExpectRest();
}

}  // namespace
}  // namespace zelvuna::test
