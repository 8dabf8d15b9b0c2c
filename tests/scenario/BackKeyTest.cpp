// Escape (and the browser's back gesture, which sends it) closes the topmost overlay through its own
// close control, and does nothing where no overlay with one is shown.

#include <functional>
#include <string>

#include "ScenarioFixture.hpp"

namespace zelvuna::test {
namespace {

class BackKey : public Scenario {
 protected:
  bool Shown(const std::string& name) {
    Node* n = D().GetEngine().GetScene().Root().FindDeep(name);
    return n && n->ActiveInHierarchy();
  }
  void Escape() {
    D().Key({KeyKind::Escape, {}});
    D().Frames(2);
  }
};

// The shown panels, in draw order.
std::string Panels(HeadlessDriver& d) {
  std::string all;
  std::function<void(Node&)> walk = [&](Node& n) {
    if (!n.ActiveSelf()) return;
    if (n.name.rfind("panel", 0) == 0) all += n.name + " ";
    for (auto& c : n.Children()) walk(*c);
  };
  walk(d.GetEngine().GetScene().Root());
  return all;
}

TEST_F(BackKey, EscapeDoesWhatAClickOnTheTopmostCloseControlDoes) {
  struct Case {
    const char* what;
    void (*open)(Genel&);
    const char* close;  // the control a player would tap
  };
  const Case cases[] = {
      {"settings", [](Genel& g) { g.AyarlarButon(); }, "panelGenel/panelAyarlar/goKutu/btnAyarlarKapat"},
      {"a popup over the settings",
       [](Genel& g) {
         g.AyarlarButon();
         g.PopupGoster("Title", "Text", "OK", 0, true);
       },
       "panelGenel/panelPopup/goIcerik/btnKapat"},
  };
  for (const Case& c : cases) {
    std::string afterClick, afterEscape;
    for (bool escape : {false, true}) {
      world = {};
      Launch();
      G().PopupKapat(false);
      c.open(G());
      D().Frames(2);
      const std::string before = Panels(D());
      if (escape) {
        Escape();
        afterEscape = Panels(D());
      } else {
        ASSERT_TRUE(D().Click(c.close)) << c.what;
        D().Frames(2);
        afterClick = Panels(D());
      }
      EXPECT_NE(Panels(D()), before) << c.what;
    }
    EXPECT_EQ(afterEscape, afterClick) << c.what;
  }
}

TEST_F(BackKey, NothingHappensWhereNoOverlayHasACloseControl) {
  Launch();
  ASSERT_TRUE(Shown("panelDilSec"));  // the first start's language chooser has no close control
  Escape();
  EXPECT_TRUE(Shown("panelDilSec"));
  G().PopupKapat(false);
  D().Frames(2);
  const std::string menu = Panels(D());
  Escape();  // the menu's quit control is no back button
  EXPECT_EQ(Panels(D()), menu);
}

// A popup without its close control closes by its button, or by a tap beside it: Escape does what
// that tap does.
TEST_F(BackKey, APopupWithoutItsCloseControlClosesAsATapBesideItDoes) {
  std::string afterTap, afterEscape;
  for (bool escape : {false, true}) {
    world = {};
    Launch();
    G().PopupKapat(false);
    G().PopupGoster("Title", "Text", "OK", 0, false);
    D().Frames(2);
    if (escape) {
      Escape();
    } else {
      G().PopupZeminTiklama();  // the dim backdrop's handler (its centre is under the box)
      D().Frames(2);
    }
    (escape ? afterEscape : afterTap) = Panels(D());
  }
  EXPECT_EQ(afterEscape, afterTap);
  EXPECT_EQ(afterEscape.find("panelPopup"), std::string::npos);
}

}  // namespace
}  // namespace zelvuna::test
