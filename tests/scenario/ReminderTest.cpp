// The daily reminders, played on the real game with the device's notifications recorded: the series
// and its texts, the once-a-day rule, the settings toggle, and what is stored.

#include <algorithm>
#include <string>
#include <vector>

#include "ScenarioFixture.hpp"
#include "services/BildirimKod.hpp"

namespace zelvuna::test {
namespace {

constexpr const char* kToggle = "panelGenel/panelAyarlar/imToggle2";
constexpr int64_t kSaat = 3600;

class Reminders : public Scenario {
 protected:
  // A player past the first launch's language picker (the first test plays that launch).
  void SetUp() override { PastThePicker(); }
  void PastThePicker() {
    WithStoredPrefs([](PreferenceStore& p) { p.SetInt("ilkDilSec", 1); });
  }
  RecordingNotifications& R() { return world.reminders; }
  std::string DayKey() { return P().GetString("bldrmtrh", "(absent)"); }
  // The schedule calls since the previous look, as "initialise", "cancel all" and "schedule".
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> out;
    for (const auto& c : R().calls) out.push_back(c.what);
    R().calls.clear();
    return out;
  }
  // Clicks the settings' reminders toggle; gives how often the button click was heard for it.
  size_t ClickToggle() {
    G().PopupKapat(false);  // the first start's language chooser
    G().AyarlarButon();
    const size_t before = D().Sounds().CountOf("Düğme");
    EXPECT_TRUE(D().Click(kToggle));
    return D().Sounds().CountOf("Düğme") - before;
  }
  void ExpectWholeSeries(const std::string& title, const std::string& text) {
    const int64_t saat[] = {24, 48, 96, 168, 240, 360, 480, 600};
    ASSERT_EQ(R().pending.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
      const Notification& n = R().pending[i];
      EXPECT_EQ(n.delaySeconds, saat[i] * kSaat) << i;
      EXPECT_EQ(n.repeatSeconds, i == 7 ? 12 * kSaat : 0) << i;
      EXPECT_EQ(n.title, title) << i;
      EXPECT_EQ(n.text, text) << i;
      EXPECT_EQ(n.data, "Opened Notification") << i;
    }
  }
  const std::vector<std::string> kRebuild = {"initialise", "cancel all", "schedule", "schedule", "schedule",
                                             "schedule",   "schedule",   "schedule", "schedule", "schedule"};
};

TEST_F(Reminders, TheFirstStartOfADaySchedulesTheWholeSeriesInThePlayersLanguage) {
  struct Case {
    const char* systemLanguage;
    int chosen;
    const char* title;
    const char* text;
  };
  const Case turkish{"tr", 0, "ZLV - İlginç Bilgiler", "Hadi biraz beyin çalıştıralım :-)"};
  const Case english{"en", 1, "Zelvuna (ZLV)", "Gear up for a brain workout!"};
  // The language picker decides, not the device: an English phone whose player picks Turkish too.
  for (const Case& c : {turkish, english, Case{"en", 0, turkish.title, turkish.text}}) {
    Quit();
    world = {};
    world.device.language = c.systemLanguage;
    Launch();
    D().Frames(20);
    EXPECT_TRUE(TakeCalls().empty()) << "nothing before the language is chosen";
    ASSERT_TRUE(D().Click(std::string("panelGenel/panelDilSec/goKutu/") + (c.chosen == 0 ? "btnTurkce" : "btnEnglish")));
    D().Frames(2);
    EXPECT_EQ(TakeCalls(), kRebuild) << c.systemLanguage;
    ExpectWholeSeries(c.title, c.text);
    EXPECT_EQ(DayKey(), "23 / 12 / 2026");
    EXPECT_TRUE(G().bildirimAcikMi);
  }
  // The next launch has no picker: the series (were it due) follows the stored language at once.
  Quit();
  PastThePicker();
  WithStoredPrefs([](PreferenceStore& p) { p.SetString("bldrmtrh", "boş"); });
  Launch();
  EXPECT_EQ(TakeCalls(), kRebuild);
  ExpectWholeSeries(turkish.title, turkish.text);
}

TEST_F(Reminders, ASecondStartOnTheSameDaySchedulesNothingAndTheNextDayRebuilds) {
  Launch();
  TakeCalls();
  Quit();
  world.device.now.hour = 23;
  Launch();
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(R().pending.size(), 8u) << "the series of the morning stays";
  Quit();
  world.device.now = {2027, 1, 1, 0, 5, 0};
  Launch();
  EXPECT_EQ(TakeCalls(), kRebuild);
  EXPECT_EQ(DayKey(), "01 / 01 / 2027");
}

TEST_F(Reminders, TheToggleCancelsEverythingAndSwitchingBackOnTheSameDayRebuildsAtOnce) {
  Launch();
  TakeCalls();
  EXPECT_EQ(ClickToggle(), 1u) << "one click; the drop sound is not in the table";
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"cancel all"});
  EXPECT_TRUE(R().pending.empty());
  EXPECT_FALSE(G().bildirimAcikMi);
  EXPECT_EQ(P().GetInt("bildirim", -1), 0);
  EXPECT_EQ(DayKey(), "boş");
  EXPECT_EQ(D().Find(kToggle)->image->picture, "sprites/anahtar_kapali");
  EXPECT_TRUE(game->GetLog().Has("Bildirim Buton"));

  // Off: a start schedules nothing and leaves the day key as it is.
  Quit();
  Launch();
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(DayKey(), "boş");
  EXPECT_FALSE(G().bildirimAcikMi);

  // On again, the same day, after a change of language: rebuilt at once in the new language.
  G().DilSecButon(1);
  ClickToggle();
  EXPECT_EQ(TakeCalls(), kRebuild);
  ExpectWholeSeries("Zelvuna (ZLV)", "Gear up for a brain workout!");
  EXPECT_EQ(P().GetInt("bildirim", -1), 1);
  EXPECT_EQ(DayKey(), "23 / 12 / 2026");
  EXPECT_EQ(D().Find(kToggle)->image->picture, "sprites/anahtar_acik");
}

TEST_F(Reminders, ASeriesCutShortLeavesTheDayKeySoTheNextStartBuildsItAgain) {
  R().failAfter = 3;
  Launch();
  EXPECT_EQ(R().pending.size(), 3u);
  EXPECT_EQ(DayKey(), "(absent)");
  Quit();
  R().failAfter = -1;
  Launch();
  ExpectWholeSeries("ZLV - İlginç Bilgiler", "Hadi biraz beyin çalıştıralım :-)");
  EXPECT_EQ(DayKey(), "23 / 12 / 2026");
}

TEST_F(Reminders, StoredValuesOfAnotherVersionAreReadSafely) {
  struct Case {
    int bildirim;
    const char* key;
    bool schedules;
  };
  for (const Case& c : {Case{7, "23 / 12 / 2026 junk", false}, Case{-1, "", false}, Case{1, "", true},
                        Case{1, "99 / 99 / 9999", true}, Case{1, "23 / 12 / 2026", false}}) {
    Quit();
    world = {};
    WithStoredPrefs([&](PreferenceStore& p) {
      p.SetInt("ilkDilSec", 1);
      p.SetInt("bildirim", c.bildirim);
      p.SetString("bldrmtrh", c.key);
    });
    Launch();
    EXPECT_EQ(!R().pending.empty(), c.schedules) << c.bildirim << " " << c.key;
    EXPECT_EQ(G().bildirimAcikMi, c.bildirim == 1) << c.bildirim;
    EXPECT_EQ(DayKey(), c.schedules ? "23 / 12 / 2026" : c.key);
  }
}

TEST_F(Reminders, ADeviceThatCanNeverPostSaysSoInBothLanguagesInPlaceOfTheSwitch) {
  R().canPost = false;
  Launch();
  G().PopupKapat(false);
  G().AyarlarButon();
  D().Frames(2);
  const Node* label = D().Find("panelGenel/panelAyarlar/goKutu/txBildirim");
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(D().Find(kToggle)->ActiveInHierarchy());
  const std::string first = label->text->text;
  G().DilSecButon(G().veri.dilNo == 0 ? 1 : 0);
  G().AyarlarButon();
  D().Frames(2);
  std::vector<std::string> shown = {first, label->text->text};
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown,
            (std::vector<std::string>{"Bu tarayıcı hatırlatma gönderemez", "This browser can't send reminders"}));
  EXPECT_TRUE(TakeCalls().empty());
}

}  // namespace
}  // namespace zelvuna::test
