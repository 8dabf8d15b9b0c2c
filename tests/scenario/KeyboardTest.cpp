// The whole game from the keyboard: the focus ring over the buttons of the top screen, Return and
// Space pressing the ringed one, Escape stepping back, and the booster keys.

#include <set>

#include "PuzzleFixture.hpp"

namespace zelvuna::test {
namespace {

class Keyboard : public Puzzle {
 protected:
  void Press(KeyKind k, const std::string& text = "") { D().Key({k, text}); }
  Node* Ringed() { return D().GetEngine().GetInput().RingedButton(D().GetEngine().GetScene()); }
  std::string RingedName() { return Ringed() ? Ringed()->name : ""; }
  // Tabs until the ring stands on the named button; false when a whole round never reaches it.
  bool TabTo(const std::string& name) {
    for (int i = 0; i < 60; ++i) {
      if (RingedName() == name) return true;
      Press(KeyKind::Tab);
    }
    return RingedName() == name;
  }
  // The buttons the ring visits in one round from where it stands.
  std::set<std::string> Round() {
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
      Press(KeyKind::Tab);
      seen.insert(Ringed() ? Ringed()->Path() : "");
    }
    return seen;
  }
  void Type(const std::string& word) {
    for (const std::string& letter : HarfleriAyir(word)) Press(KeyKind::Text, letter);
    Press(KeyKind::Return);
  }
  static bool Under(const std::set<std::string>& paths, const std::string& prefix) {
    for (const std::string& p : paths)
      if (p.rfind(prefix, 0) != 0) return false;
    return !paths.empty();
  }
};

TEST_F(Keyboard, FromTheLanguagePickerThroughACardTheMarketAndTheSettingsWithoutAMouse) {
  Launch();
  ASSERT_TRUE(D().IsActive("panelGenel/panelDilSec"));
  EXPECT_EQ(Ringed(), nullptr) << "no ring until a key asks for it";
  EXPECT_TRUE(Under(Round(), "panelGenel/panelDilSec/")) << "the picker covers the menu";
  ASSERT_TRUE(TabTo("btnTurkce"));
  Press(KeyKind::Return);
  EXPECT_FALSE(D().IsActive("panelGenel/panelDilSec"));
  EXPECT_EQ(G().veri.dilNo, 0);

  ASSERT_TRUE(TabTo("btnPlay"));
  Press(KeyKind::Text, " ");
  WaitAsked();
  ASSERT_TRUE(D().IsActive("panelGenel/panelOyun"));
  int coins = G().VeriGet("jeton");
  for (const char* answer : {"KAR", "KEDİ"}) {
    Type(answer);
    D().Seconds(7);
  }
  EXPECT_EQ(G().VeriGet("soru"), 2);
  Type("ŞİŞE");  // the last bricks: the card opens
  D().Seconds(12);
  ASSERT_TRUE(O().KartPaneliAcikMi());
  EXPECT_TRUE(Under(Round(), "panelGenel/panelOyun/panelKartGoster0/")) << "the card panel covers the game";
  Press(KeyKind::Escape);  // collects, as its back button
  EXPECT_FALSE(O().KartPaneliAcikMi());
  D().Seconds(4);
  EXPECT_EQ(G().VeriGet("jeton"), coins + 100);

  ASSERT_TRUE(TabTo("btnMarket"));
  Press(KeyKind::Return);
  ASSERT_TRUE(D().IsActive("panelGenel/panelMarket"));
  EXPECT_TRUE(Under(Round(), "panelGenel/panelMarket/"));
  Press(KeyKind::Escape);
  EXPECT_FALSE(D().IsActive("panelGenel/panelMarket"));

  ASSERT_TRUE(TabTo("btnGeri"));
  Press(KeyKind::Return);
  ASSERT_TRUE(D().IsActive("panelGenel/panelMenu"));
  ASSERT_TRUE(TabTo("btnAyarlar"));
  Press(KeyKind::Return);
  ASSERT_TRUE(D().IsActive("panelGenel/panelAyarlar"));
  ASSERT_TRUE(TabTo("imToggle0"));
  Press(KeyKind::Text, " ");
  EXPECT_FALSE(G().sesAcikMi) << "the sound switch was pressed";
  Press(KeyKind::Escape);
  EXPECT_FALSE(D().IsActive("panelGenel/panelAyarlar"));
  EXPECT_EQ(Ringed(), nullptr) << "its button went with the settings";
  // A tap hides the ring: the player is back on the pointer.
  Press(KeyKind::Tab);
  ASSERT_NE(Ringed(), nullptr);
  D().PressAt({0, 0});
  D().Release();
  EXPECT_EQ(Ringed(), nullptr);
}

TEST_F(Keyboard, ArrowsMoveTheRingToTheNearestButtonThatWay) {
  StartPlaying();
  G().MenuButon();
  ASSERT_TRUE(TabTo("btnPlay"));
  Vec3 play = Ringed()->WorldPosition();
  Press(KeyKind::Down);
  ASSERT_NE(Ringed(), nullptr);
  EXPECT_LT(Ringed()->WorldPosition().y, play.y);
  Press(KeyKind::Up);
  EXPECT_EQ(RingedName(), "btnPlay");
  Press(KeyKind::BackTab);
  Press(KeyKind::Tab);
  EXPECT_EQ(RingedName(), "btnPlay");
}

TEST_F(Keyboard, ReturnAndEscapeServeTheWordBeforeTheButtons) {
  StartPlaying();
  ASSERT_TRUE(TabTo("btnGeri"));
  // A word under way: Return judges it, the ringed home button stays unpressed.
  Type("KAR");
  EXPECT_TRUE(D().IsActive("panelGenel/panelOyun"));
  D().Seconds(7);
  EXPECT_EQ(G().VeriGet("soru"), 1);
  // A space in the middle of a word presses nothing either.
  Press(KeyKind::Text, "K");
  ASSERT_TRUE(O().secimMi);
  Press(KeyKind::Text, " ");
  EXPECT_TRUE(D().IsActive("panelGenel/panelOyun"));
  EXPECT_TRUE(O().secimMi);
  // Escape drops the letters first; with nothing spelled and no overlay it does nothing.
  Press(KeyKind::Escape);
  EXPECT_FALSE(O().secimMi);
  Press(KeyKind::Escape);
  EXPECT_TRUE(D().IsActive("panelGenel/panelOyun"));
  // The extra-word list is an overlay: a letter typed under it goes nowhere, Escape closes it.
  ASSERT_TRUE(D().Click("panelGenel/panelOyun/goUstBar/panelSandikAc5"));
  ASSERT_TRUE(O().panelExtraKelimeListesi->ActiveSelf());
  Press(KeyKind::Text, "K");
  EXPECT_FALSE(O().secimMi);
  Press(KeyKind::Escape);
  EXPECT_FALSE(O().panelExtraKelimeListesi->ActiveSelf());
}

TEST_F(Keyboard, DigitKeysPressTheBoostersAsATapWould) {
  StartPlaying();
  G().VeriSet("kart", 3, false);
  G().veri.fotoPerde = 0;
  G().VeriSet("soru", 2, false);  // ŞİŞE: hint and shuffle shown
  G().veri.acikHarfSay = 0;
  G().MenuButon();
  Play();
  int coins = G().VeriGet("jeton");
  Press(KeyKind::Text, "1");
  D().Seconds(2);
  EXPECT_EQ(G().VeriGet("jeton"), coins - 50);
  EXPECT_EQ(G().veri.acikHarfSay, 1);
  D().Sounds().Clear();
  Press(KeyKind::Text, "4");
  EXPECT_GT(O().iKaristirSay, 0) << "the shuffle runs";
  D().Seconds(2);
  Press(KeyKind::Text, "2");  // no hammer without decoys on this question: nothing
  Press(KeyKind::Text, "3");  // nor a rocket before question 4
  EXPECT_EQ(G().VeriGet("jeton"), coins - 50);
  // Under an overlay a booster key presses nothing, as a tap could not.
  ASSERT_TRUE(D().Click("panelGenel/panelOyun/goUstBar/panelSandikAc5"));
  Press(KeyKind::Text, "1");
  D().Seconds(2);
  EXPECT_EQ(G().VeriGet("jeton"), coins - 50);
}

TEST_F(Keyboard, EscapeLeavesAFocusedFieldBeforeClosingItsPanel) {
  StartPlaying();
  G().MenuButon();
  ASSERT_TRUE(TabTo("btnAyarlar"));
  Press(KeyKind::Return);
  ASSERT_TRUE(TabTo("btnOyunKaydi"));
  Press(KeyKind::Return);
  ASSERT_TRUE(D().IsActive("panelGenel/panelEMailKayit"));
  ASSERT_TRUE(TabTo("btnOyunuKaydet"));
  Press(KeyKind::Return);
  ASSERT_TRUE(TabTo("inEMailKaydet"));
  Press(KeyKind::Return);  // a ringed field takes the keyboard
  Input& input = D().GetEngine().GetInput();
  ASSERT_EQ(input.FocusedField(), D().Find("panelGenel/panelEMailKayit/goKutu/goKaydet/inEMailKaydet"));
  Press(KeyKind::Text, "a b1");
  EXPECT_EQ(D().Text("panelGenel/panelEMailKayit/goKutu/goKaydet/inEMailKaydet"), "a b1") << "spaces and digits type";
  Press(KeyKind::Escape);
  EXPECT_EQ(input.FocusedField(), nullptr);
  EXPECT_TRUE(D().IsActive("panelGenel/panelEMailKayit/goKutu/goKaydet"));
  Press(KeyKind::Escape);  // back to the chooser
  EXPECT_TRUE(D().IsActive("panelGenel/panelEMailKayit/goKutu/goKaydetAc"));
  Press(KeyKind::Escape);
  EXPECT_FALSE(D().IsActive("panelGenel/panelEMailKayit"));
  EXPECT_FALSE(G().PopupDurumu() && !D().IsActive("panelGenel/panelAyarlar"));
}

TEST_F(Keyboard, EscapeClosesAPopupByItsCloseButtonElseAsATapBesideIt) {
  StartPlaying();
  G().MenuButon();
  G().PopupGoster("OYUNU KAYDET", "\nyedekle\n", G().Yaz(29), 0, true);
  Press(KeyKind::Escape);
  EXPECT_FALSE(G().panelPopup[0]->ActiveSelf());
  EXPECT_FALSE(D().IsActive("panelGenel/panelEMailKayit")) << "closed, not saved";
  // A claim without a close button: stepping back claims it, as a tap beside it does.
  int coins = G().VeriGet("jeton");
  G().PopupGoster("TEŞEKKÜRLER", "+10", G().Yaz(2), 1, false);
  Press(KeyKind::Escape);
  EXPECT_FALSE(G().panelPopup[0]->ActiveSelf());
  D().Seconds(4);
  EXPECT_EQ(G().VeriGet("jeton"), coins + 10);
}

}  // namespace
}  // namespace zelvuna::test
