// Recommending the game: the share text of each method in both languages, the one-at-a-time
// guard, and the desktop's own chooser (clipboard, e-mail draft, messaging link) behind the buttons.

#include <algorithm>

#include "ScenarioFixture.hpp"
#include "data/VeriSerializer.hpp"
#include "platform/headless/RecordingShareSheet.hpp"
#include "services/Paylas.hpp"
#include "services/ShareLinks.hpp"

namespace zelvuna::test {
namespace {

// The number beside a path is the argument that PaylasButon takes for the same share, so a test
// can press the button or call the method directly and expect the same request.
constexpr const char* kMenuShare = "panelGenel/panelMenu/btnPaylas";                                  // method 0
constexpr const char* kMenuMessaging = "panelGenel/panelMenu/goWPBtnKart";                            // method 2
constexpr const char* kCardShare = "panelGenel/panelKartPopup/goKartPopupIcerik/btnKartPopupPaylas";  // 1
constexpr const char* kCardMessaging = "panelGenel/panelKartPopup/goKartPopupIcerik/btnKartPopupWP";  // 3
constexpr const char* kLeft = "panelGenel/panelMenu/goGaleri/btnKartSol";
constexpr const char* kCentreCard = "panelGenel/panelMenu/goGaleri/imMenuKart3";
constexpr const char* kChooser = "panelGenel/panelPaylas";
constexpr const char* kCopy = "panelGenel/panelPaylas/goKutu/btnPaylasKopyala";
constexpr const char* kEmail = "panelGenel/panelPaylas/goKutu/btnPaylasEPosta";
constexpr const char* kMessaging = "panelGenel/panelPaylas/goKutu/btnPaylasMesaj";
constexpr const char* kClose = "panelGenel/panelPaylas/goKutu/btnPaylasKapat";

// The text the Part fixes, around the configured store pages.
std::string Expected(bool turkish, const std::string& fact, bool withFact) {
  // The store pages come from a default-constructed Settings, so the text matches only while the
  // game under test runs with the same defaults.
  Settings s;
  // withFact is separate from the fact being empty. With an empty fact the text still opens with
  // the heading and then three line breaks: one after the heading and two after the missing fact.
  std::string text = withFact ? std::string(turkish ? "İLGİNÇ BİLGİ" : "FUN FACT") + "\n" + fact + "\n\n" : "";
  text += turkish ? "Zelvuna\nİlginç Bilgiler Kelime Oyunu" : "Zelvuna\nWord Games";
  text += "\n\nAndroid:\n " + s.zelvunaStore.android + "\n\nios - iPhone:\n " + s.zelvunaStore.ios + "\n\n";
  text += turkish ? "Eğlenceli ve Faydalı bir Kelime Oyunu\nTavsiye ederim"
                  : "A Fun and Useful Word Game\nI think you should give it a try";
  return text;
}

class Sharing : public Scenario {
 protected:
  // A returning player with three opened cards, in the menu, in the language given.
  void Start(bool turkish) {
    // Any running game is ended before the world changes under it. Each language has its own data
    // directory, so the second pass of a two-language test does not start on the first one's save.
    Quit();
    world.dataDir = turkish ? "/data/tr" : "/data/en";
    // These two values make the player a returning one: with ilkDilSec at 1 the language chooser
    // stays closed, where it would otherwise cover the menu, and the current version number leaves
    // no older save to migrate.
    WithStoredPrefs([](PreferenceStore& p) {
      p.SetInt("ilkDilSec", 1);
      p.SetInt("zlvversion", Genel::kVersiyonNo);
    });
    Veri v;
    // The save holds card counts in converted form, so the 3 has to go through SayiDonustur; a
    // plain 3 would not stand for three cards.
    v.kart = Genel::SayiDonustur(3, true);
    v.aktifKart = v.kart;
    v.dilNo = turkish ? 0 : 1;
    // The directory has to exist before the save is written, and the save before Launch, which
    // reads it. A fatal assertion here leaves only Start, not the test that called it.
    world.data.MakeDirectories(world.dataDir);
    ASSERT_TRUE(world.data.WriteAtomic(SavePath(), VeriSerilestir(v)));
    Launch();
    D().Frames(2);
    ASSERT_EQ(Errors(), "");
  }
  // The card popup of an opened card: its fun fact is on screen.
  std::string OpenCard() {
    // EXPECT is used because gtest's fatal assertions need a function that returns void. The
    // second of game time lets the gallery move after the left press, before the card in the
    // centre is pressed.
    EXPECT_TRUE(D().Click(kLeft));
    D().Seconds(1);
    EXPECT_TRUE(D().Click(kCentreCard));
    EXPECT_TRUE(D().IsActive("panelGenel/panelKartPopup"));
    // The fact is read from the screen, so the expected text follows whichever fact the game
    // chose.
    return D().Text(Paylas::kIlgincBilgiYolu);
  }
  // Counts over the whole log of the running game, so a test that shares several times compares
  // with a count taken earlier.
  int ResultLines() {
    auto& lines = game->GetLog().Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [](const LogLine& l) { return l.text.starts_with("Share result: "); }));
  }
  // The whole line must match. A result without an app therefore ends in "selected app: " with its
  // trailing space.
  bool Logged(const std::string& text) {
    for (auto& l : game->GetLog().Lines())
      if (l.text == text) return true;
    return false;
  }
};

// With the platform's share sheet: what each method hands it.
class SharingOnSheet : public Sharing {
 protected:
  // The sheet goes into the options before a test calls Start, because the game receives them when
  // it is launched.
  void SetUp() override { options.shareSheet = &sheet; }
  RecordingShareSheet sheet;
};

TEST_F(SharingOnSheet, EachMethodSharesThePartsTextInBothLanguages) {
  for (bool turkish : {true, false}) {
    SCOPED_TRACE(turkish ? "Turkish" : "English");
    // One sheet serves both languages; without this the second pass would compare its cases with
    // the first pass's requests.
    sheet.requests.clear();
    Start(turkish);
    ASSERT_TRUE(D().Click(kMenuShare));
    ASSERT_TRUE(D().Click(kMenuMessaging));
    // With no fun fact on the card view, the heading and its line breaks still go out.
    D().Find(Paylas::kIlgincBilgiYolu)->text->text.clear();
    // Called directly because the card popup is not open yet and its button cannot be pressed. The
    // frame that follows lets the one-at-a-time guard lapse, or the next share would be ignored.
    G().paylasKod->PaylasButon(1);
    D().Frames(1);
    std::string fact = OpenCard();
    // An empty fact would make the last two cases equal to the cleared one and prove nothing.
    ASSERT_FALSE(fact.empty());
    ASSERT_TRUE(D().Click(kCardShare));
    ASSERT_TRUE(D().Click(kCardMessaging));

    struct Case {
      std::string text;
      std::string target;
    };
    // The order is that of the shares above: methods 0, 2, 1 with the fact cleared, 1 and 3. Only
    // the messaging methods name a target app.
    const Case cases[] = {{Expected(turkish, "", false), ""},
                          {Expected(turkish, "", false), kMessagingApp},
                          {Expected(turkish, "", true), ""},  // the heading, a break, nothing, two breaks
                          {Expected(turkish, fact, true), ""},
                          {Expected(turkish, fact, true), kMessagingApp}};
    // Fatal, since the loop below indexes the requests by case number.
    ASSERT_EQ(sheet.requests.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(sheet.requests[i].subject, "Zelvuna") << i;
      EXPECT_EQ(sheet.requests[i].text, cases[i].text) << i;
      EXPECT_EQ(sheet.requests[i].target, cases[i].target) << i;
    }
  }
}

TEST_F(SharingOnSheet, OnlyTheSheetsResultIsLoggedAndASecondPressInTheSameFrameIsIgnored) {
  Start(false);
  ASSERT_TRUE(D().Click(kMenuMessaging));
  sheet.Finish("Shared", kMessagingApp);  // method 2 logs no result (its callback only hears a failure)
  // No frame runs between the two calls, so the first one wins. Of the two requests in total, one
  // is the earlier messaging click, and the empty target of the other shows that it came from
  // method 0.
  G().paylasKod->PaylasButon(0);
  G().paylasKod->PaylasButon(2);
  D().Frames(1);
  ASSERT_EQ(sheet.requests.size(), 2u);
  EXPECT_EQ(sheet.requests[1].target, "");
  // Still none: the messaging result went unlogged, and the sheet has not yet answered method 0.
  EXPECT_EQ(ResultLines(), 0);
  EXPECT_TRUE(sheet.Finish("Shared", "org.mail"));
  EXPECT_TRUE(Logged("Share result: Shared, selected app: org.mail"));
  // The guard only bridges the frame: the next press shares again.
  ASSERT_TRUE(D().Click(kMenuShare));
  EXPECT_EQ(sheet.requests.size(), 3u);
}

// The desktop's chooser, drawn in the game.
class SharingOnDesktop : public Sharing {};

TEST_F(SharingOnDesktop, TheChooserCopiesMailsAndMessagesTheText) {
  Start(true);
  const std::string text = Expected(true, "", false);
  struct Case {
    const char* button;
    std::vector<std::string> opened;
    std::vector<std::string> copied;
    const char* result;
  };
  // Each way out of the chooser leaves its own trace: a copied text, an opened link or nothing.
  // The four result lines differ, so a line logged by an earlier case cannot satisfy a later one.
  const Case cases[] = {
      {kCopy, {}, {text}, "Share result: Shared, selected app: clipboard"},
      {kEmail, {MailLink("Zelvuna", text)}, {}, "Share result: Shared, selected app: mailto"},
      {kMessaging, {MessagingLink(text)}, {}, "Share result: Shared, selected app: com.whatsapp"},
      {kClose, {}, {}, "Share result: NotShared, selected app: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // One game runs through all the cases. The recorded links and texts are cleared each time,
    // while the log and the sound counts keep growing and are compared with their earlier values.
    world.device.openedUrls.clear();
    world.clipboard.texts.clear();
    int before = ResultLines();
    const size_t clicks = D().Sounds().CountOf("Düğme");
    ASSERT_TRUE(D().Click(kMenuShare));
    ASSERT_TRUE(D().IsActive(kChooser));
    ASSERT_TRUE(D().Click(c.button));
    EXPECT_FALSE(D().IsActive(kChooser));
    EXPECT_EQ(D().Sounds().CountOf("Düğme"), clicks + 2) << "the share button and the chooser's both click";
    EXPECT_EQ(world.device.openedUrls, c.opened);
    EXPECT_EQ(world.clipboard.texts, c.copied);
    EXPECT_EQ(ResultLines(), before + 1);
    EXPECT_TRUE(Logged(c.result));
  }
}

TEST_F(SharingOnDesktop, TheMessagingMethodsOpenTheirLinkWithoutTheChooser) {
  Start(false);
  ASSERT_TRUE(D().Click(kMenuMessaging));
  std::string fact = OpenCard();
  ASSERT_TRUE(D().Click(kCardMessaging));
  EXPECT_FALSE(D().IsActive(kChooser));
  // The comparison covers order and number: first the menu's text without a fact, then the card's
  // with it, and no other link.
  EXPECT_EQ(world.device.openedUrls, (std::vector<std::string>{MessagingLink(Expected(false, "", false)),
                                                               MessagingLink(Expected(false, fact, true))}));
  EXPECT_EQ(ResultLines(), 0);
}

TEST_F(SharingOnDesktop, AFailedCopyIsReportedAndTheChooserStaysOpen) {
  world.clipboard.broken = true;
  Start(false);
  ASSERT_TRUE(D().Click(kMenuShare));
  ASSERT_TRUE(D().Click(kCopy));
  EXPECT_TRUE(D().IsActive(kChooser));
  EXPECT_NE(Errors().find("share: the text could not be copied"), std::string::npos) << Errors();
  // A failed copy does not finish the share, so there is no result until another button in the
  // same open chooser completes it.
  EXPECT_EQ(ResultLines(), 0);
  ASSERT_TRUE(D().Click(kMessaging));
  // One link in total shows that the failed copy opened nothing itself.
  EXPECT_EQ(world.device.openedUrls.size(), 1u);
  EXPECT_TRUE(Logged("Share result: Shared, selected app: com.whatsapp"));
}

TEST_F(SharingOnDesktop, AMessagingAppThatCannotBeOpenedIsSaidOnScreen) {
  world.device.openFails = true;
  Start(false);
  ASSERT_TRUE(D().Click(kMenuMessaging));
  D().Frames(2);
  ASSERT_TRUE(D().IsActive("panelGenel/goIkazBalon"));
  EXPECT_NE(D().Text("panelGenel/goIkazBalon/goBalon/txIkaz").find("COULD NOT SHARE"), std::string::npos);
  EXPECT_NE(Errors().find("share: the messaging app could not be opened"), std::string::npos) << Errors();
  EXPECT_EQ(ResultLines(), 0) << "a share straight to the app logs no result";
  // The first warning is closed so that the check at the end can only be met by a new one.
  G().PopupKapat(false);
  // The chooser's ways too: it closes and says so.
  ASSERT_TRUE(D().Click(kMenuShare));
  ASSERT_TRUE(D().Click(kEmail));
  D().Frames(2);
  EXPECT_FALSE(D().IsActive(kChooser));
  EXPECT_TRUE(D().IsActive("panelGenel/goIkazBalon"));
  // Through the chooser the failure is also logged as a result, with no app named, unlike the
  // direct messaging share above.
  EXPECT_TRUE(Logged("Share result: Failed, selected app: "));
}

}  // namespace
}  // namespace zelvuna::test
