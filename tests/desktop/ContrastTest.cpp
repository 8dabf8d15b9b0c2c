// Every text at rest is readable: drawn offscreen by the real renderer, each shown text's glyphs are
// compared with what lies behind them (the same frame drawn without any text), on every screen in
// both languages. Body texts need 4.5:1, large titles 3:1.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Input.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "puzzle/Oyun.hpp"
#include "scenario/ScenarioFixture.hpp"
#include "services/BulutKod.hpp"
#include "services/Paylas.hpp"
#include "services/ReklamEkrani.hpp"
#include "services/ReklamKod.hpp"
#include "services/RekorEkrani.hpp"
#include "services/ServerGameServices.hpp"
#include "shell/MesajBelgesi.hpp"

namespace zelvuna::test {
namespace {

// A text counts as large from this size in canvas units (about 18.7 px bold or 24 px regular on a
// phone of 393 px across).
constexpr float kLargeBold = 68;
// The weight decides between the two limits: a text of size 70 needs 3:1 when bold but 4.5:1 when
// regular.
constexpr float kLargeRegular = 88;
// Where in a text's glyph pixels, sorted by contrast, its letters' cores are measured.
constexpr double kCore = 0.8;

// Turns an sRGB channel from 0 to 255 into linear light from 0 to 1. The curve has two pieces: 10
// / 255 is about 0.0392 and takes the straight one, giving about 0.003, while 11 and up take the
// power.
double Channel(double c) {
  c /= 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The weights add up to 1, so black gives 0 and white gives 1.
double Luminance(double r, double g, double b) {
  return 0.2126 * Channel(r) + 0.7152 * Channel(g) + 0.0722 * Channel(b);
}
// The lighter goes on top whichever is passed first, so light text on dark and dark text on light
// measure alike. The 0.05 keeps black from dividing by zero; the result runs from 1 for equal
// colours to 1.05 / 0.05 = 21 for black and white.
double Ratio(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

// A drawn frame, its rows packed without gaps, one 0xAARRGGBB value a pixel.
struct Pixels {
  int w = 0, h = 0;
  std::vector<uint32_t> argb;
  // Does not check its arguments; Check clamps its rectangle to the frame before reading.
  uint32_t At(int x, int y) const {
    return argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
  }
};

class Contrast : public Scenario {
 protected:
  void SetUp() override {
    // SDL_ttf may already be running from an earlier test in the same process, so it is started
    // only when it is not.
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    world.device.online = true;
  }

  // Draws the scene as it stands into memory and returns a copy of the pixels. It runs no frame of
  // the game, so two calls in a row show the same moment.
  Pixels Draw() {
    Vec2 screen = D().GetEngine().GetInput().ScreenSize();
    Pixels p;
    p.w = static_cast<int>(screen.x);
    p.h = static_cast<int>(screen.y);
    // The format is fixed because Check takes the colour channels out by shifting.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
      const std::string assets = SourceAssetRoot() + "/assets";
      // Lives in a block of its own so that it is gone before the SDL renderer it draws with is
      // destroyed.
      SdlRenderer draw(sdl, assets, FindFont(assets), log_);
      draw.SetPresent(false);
      draw.Render(D().GetEngine().GetScene());
    }
    // SDL may hold drawing commands back until the frame is presented, so this has to come before
    // the pixels are read.
    SDL_RenderPresent(sdl);
    p.argb.resize(static_cast<size_t>(p.w) * static_cast<size_t>(p.h));
    // Copied row by row, since the surface's pitch may be wider than the pixels of a row.
    for (int y = 0; y < p.h; ++y)
      std::memcpy(&p.argb[static_cast<size_t>(y) * static_cast<size_t>(p.w)],
                  static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch, static_cast<size_t>(p.w) * 4);
    // The renderer goes before the surface it draws on.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return p;
  }

  // The shown texts in drawing order, and how many of the first ones lie under the topmost
  // full-screen overlay (dimmed on purpose: not for reading now).
  std::vector<Node*> ShownTexts(size_t& covered) {
    std::vector<Node*> out;
    covered = 0;
    // Visits a node before its children, which gives the drawing order. It is a std::function
    // because the lambda has to call itself.
    std::function<void(Node&)> walk = [&](Node& n) {
      // Leaving here skips the children too: an inactive node hides all below it.
      if (!n.ActiveSelf()) return;
      // What was collected so far lies under this overlay. With 12 texts before it, `covered`
      // becomes 12 and checking starts at index 12. This comes before the node's own text is
      // added, so that text counts as above the overlay; a later overlay replaces the number.
      if (n.GetStretch() && n.image && n.image->blocksPointer && n.image->color.a > 0.2f) covered = out.size();
      if (n.text && !n.text->text.empty() && n.text->color.a > 0.01f) out.push_back(&n);
      for (auto& c : n.Children()) walk(*c);
    };
    walk(D().GetEngine().GetScene().Root());
    return out;
  }

  // Every shown text of the screen as it stands, checked; the failures are added to `faults_`.
  void Check(const std::string& screen) {
    // One frame, so that what the caller has just changed is in the scene before it is drawn.
    D().Frames(1);
    Pixels with = Draw();
    size_t covered = 0;
    std::vector<Node*> texts = ShownTexts(covered);
    std::vector<float> alphas;
    // Hides every text, the covered ones too, and keeps the old alpha for putting back. Only the
    // alpha changes, so the layout of the second drawing is that of the first.
    for (Node* t : texts) alphas.push_back(std::exchange(t->text->color.a, 0.0f));
    Pixels without = Draw();
    // Put back in the same order, since the tour goes on with this very scene.
    for (size_t i = 0; i < texts.size(); ++i) texts[i]->text->color.a = alphas[i];
    const Input& in = D().GetEngine().GetInput();
    for (size_t k = covered; k < texts.size(); ++k) {
      Node* t = texts[k];
      Vec3 c = t->WorldPosition();
      Vec3 s = t->WorldScale();
      // A mirrored node has a negative scale, hence the absolute values.
      Vec2 half{t->RectSize().x * std::fabs(s.x) / 2, t->RectSize().y * std::fabs(s.y) / 2};
      // The canvas counts y upwards and the screen downwards, so the upper left corner on the
      // screen is the one with the larger canvas y.
      Vec2 a = in.CanvasToScreen({c.x - half.x, c.y + half.y}), b = in.CanvasToScreen({c.x + half.x, c.y - half.y});
      // Clamped to the frame, as a text may reach past its edge. The far ends are exclusive and
      // take one pixel more for the fraction cut off; a rectangle wholly outside leaves the loops
      // below empty.
      int x0 = std::max(0, static_cast<int>(a.x)), y0 = std::max(0, static_cast<int>(a.y));
      int x1 = std::min(with.w, static_cast<int>(b.x) + 1), y1 = std::min(with.h, static_cast<int>(b.y) + 1);
      // The size as seen, not as set: a font of 40 on a node scaled by 2 counts as 80.
      float size = t->text->fontSize * std::fabs(s.y);
      double need = size >= (t->text->bold ? kLargeBold : kLargeRegular) ? 3.0 : 4.5;
      // Each glyph pixel as drawn against what lies behind it; the edges of the letters blend, so
      // the letters' cores decide: the best fifth of the glyph pixels.
      std::vector<double> ratios;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          uint32_t w = with.At(x, y), o = without.At(x, y);
          // The same colour in both drawings means that no glyph touches this pixel. Alpha is left
          // out of the comparison.
          if ((w & 0xFFFFFF) == (o & 0xFFFFFF)) continue;
          auto lum = [](uint32_t p) { return Luminance((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); };
          ratios.push_back(Ratio(lum(w), lum(o)));
        }
      if (ratios.size() < 20) continue;  // hidden behind something, or only spaces
      std::sort(ratios.begin(), ratios.end());
      // With 1000 glyph pixels this is entry 800, the lowest of the best fifth. As kCore is below
      // 1, the index stays inside the list.
      double core = ratios[static_cast<size_t>(static_cast<double>(ratios.size()) * kCore)];
      // Collected instead of asserted, so that one run names the weak texts of the whole tour.
      if (core < need) {
        std::ostringstream line;
        line.precision(2);
        line << screen << ": " << Path(*t) << " \"" << t->text->text.substr(0, 30) << "\" " << std::fixed << core
             << ":1, needs " << need << ":1";
        faults_.push_back(line.str());
      }
    }
  }

  // Joins the names from just below the root down to the node, as in
  // panelGenel/panelMenu/btnAyarlar, the same form of path that Click takes. The root itself is
  // left out because it has no parent.
  static std::string Path(const Node& n) {
    std::string p = n.name;
    for (const Node* a = n.Parent(); a && a->Parent(); a = a->Parent()) p = a->name + "/" + p;
    return p;
  }

  // A first launch on a device of the language, with the house adverts the server ships.
  void StartIn(int dil) {
    // The running game is closed before the world it was launched with is replaced.
    Quit();
    // A fresh world makes the second language a first launch as well, so the language picker shows
    // again. It also drops what SetUp set, which is why `online` is set once more.
    world = {};
    world.device.online = true;
    world.device.language = dil == 0 ? "tr" : "en";
    options.settings.serverUrl = "http://127.0.0.1:9";
    for (const char* lang : {"0", "1"}) world.http.ServeBody(std::string("http://127.0.0.1:9/ads?lang=") + lang, kAds);
    // The answers have to be in place before the game starts and asks for them.
    ServeLeaderboards();
    Launch();
    D().Seconds(1);
  }
  // The server's side of the leaderboard screen: a profile for the device and a board of twelve
  // places with the player's own among them.
  void ServeLeaderboards() {
    const std::string server = "http://127.0.0.1:9";
    world.http.ServeBody(server + "/v1/profiles", R"({"token":"tok-1","expiresAt":99})");
    nlohmann::json top = nlohmann::json::array(), around = nlohmann::json::array();
    // The score falls as the rank grows: 999 for rank 1, 986 for the player's rank 14.
    auto row = [](int rank, const std::string& name, bool own) {
      return nlohmann::json{{"rank", rank}, {"name", name}, {"score", 1000 - rank}, {"player", own}};
    };
    for (int r = 1; r <= 10; ++r) top.push_back(row(r, "Oyuncu " + std::to_string(r), false));
    // Ranks 12 to 16, with the player's own in the middle; rank 11 is left out, so the two parts
    // of the board do not join.
    for (int r = 12; r <= 16; ++r)
      around.push_back(row(r, r == 14 ? "ZLV-482-913" : "Oyuncu " + std::to_string(r), r == 14));
    const std::string board =
        nlohmann::json{{"top", top}, {"around", around}, {"player", row(14, "ZLV-482-913", true)}}.dump();
    for (const char* name : {"kart", "jeton"}) {
      world.http.ServeBody(server + "/v1/leaderboards/" + name, "{}");
      // The address is built from the game's own row counts, so it keeps matching the request when
      // those change.
      world.http.ServeBody(server + "/v1/leaderboards/" + name +
                               "?top=" + std::to_string(ServerGameServices::kTopRows) +
                               "&around=" + std::to_string(ServerGameServices::kAroundRows),
                           board);
    }
  }
  static constexpr const char* kAds = R"({
    "banner": [{"id": "b1", "title": "Hazine sandığı", "text": "Ekstra kelimeler sandığı doldurur",
                "picture": "sprites/sandik", "color": "#e08a1eff"}],
    "interstitial": [{"id": "i1", "title": "311 kart", "text": "Hepsini aç", "picture": "sprites/kart_ikon",
                      "color": "#3d7bd9ff"}],
    "rewarded": [{"id": "r1", "title": "Roket", "text": "Tuğlaları kır", "picture": "sprites/roket",
                  "color": "#f2c14eff"}]})";

  Log log_;
  // Filled by Check over all screens and both languages, and judged once at the end of the test.
  std::vector<std::string> faults_;
};

// One long walk through the game, in which each step starts from where the one before ended. A
// popup that is not closed would cover the next screen, and Check would then skip the texts below
// it.
TEST_F(Contrast, EveryTextAtRestCanBeReadOnEveryScreenInBothLanguages) {
  for (int dil : {0, 1}) {
    const std::string lang = dil == 0 ? "tr " : "en ";
    StartIn(dil);
    Check(lang + "language picker");
    // Stops the test when the click fails, since the checks after it would look at the wrong
    // screen.
    ASSERT_TRUE(D().Click(std::string("panelGenel/panelDilSec/goKutu/") + (dil == 0 ? "btnTurkce" : "btnEnglish")));
    D().Seconds(1);
    Check(lang + "menu");
    D().Seconds(8);
    Check(lang + "menu with a banner");
    G().VeriSet("kart", 3, false);
    G().iMenuGorunenKartNo = 2;
    G().MenuKartlariGuncelle();
    G().KartPopupButon(0);
    D().Seconds(0.5);
    Check(lang + "card popup");
    G().KartPopupKapat();
    G().sMesaj = MesajVarsayilanlari();
    G().sMesaj[0] = "Mesaj:VAR - Link:VAR";
    G().sMesaj[2] = dil == 0 ? "Yeni bölüm" : "New chapter";
    G().sMesaj[3] = dil == 0 ? "Yüz yeni soru geldi" : "A hundred new questions";
    G().sMesaj[4] = dil == 0 ? "Ayrıntılar sitemizde" : "More on our site";
    G().sMesaj[5] = "OK";
    G().MesajVarButon(false);
    D().Seconds(0.5);
    Check(lang + "message");
    G().MesajVarButon(true);
    ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnAyarlar"));
    D().Seconds(0.5);
    Check(lang + "settings");
    G().PopupKapat(false);
    // Few enough coins that the market opens in its state of being short of them.
    G().VeriSet("jeton", 20, false);
    G().MarketButon(false);
    D().Seconds(0.5);
    Check(lang + "market, short of coins");
    G().PopupKapat(false);
    G().PopupGoster(G().sYaz.at(7), "+50", G().sYaz.at(2), 1, false);
    D().Seconds(0.5);
    Check(lang + "reward popup");
    G().PopupKapat(false);
    G().PopupGoster(G().sYaz.at(30), "\n" + G().sYaz.at(31) + "\n", G().sYaz.at(29), 0, true);
    D().Seconds(0.5);
    Check(lang + "plain popup");
    G().PopupKapat(false);
    G().PopupGoster(
        "İMLA HATASI",
        "\nYanlış: HERKEZ\n\nDoğru: HERKES\n\nTürk Dil Kurumu (TDK)\nTürkçe Sözlük'ten kontrol edebilirsiniz",
        G().sYaz.at(3), 0, false);
    D().Seconds(0.5);
    Check(lang + "misspelling popup");
    G().PopupKapat(false);
    G().PopupGoster(G().sYaz.at(21), G().sYaz.at(32), G().sYaz.at(5), 0, true);
    D().Seconds(0.5);
    Check(lang + "update popup");
    G().PopupKapat(false);
    G().IkazBalonGoster(G().sYaz.at(16));
    D().Seconds(0.5);
    Check(lang + "warning bubble");
    G().PopupKapat(false);
    G().panelDestekYorum->SetActive(true);
    D().Seconds(0.5);
    Check(lang + "support request");
    G().PopupKapat(false);
    G().paylasKod->PaylasButon(0);
    D().Seconds(0.5);
    Check(lang + "share chooser");
    D().GetEngine().GetScene().FindFirst<BulutKod>()->EMailOyunKayitButon();
    D().Seconds(0.5);
    Check(lang + "backup chooser");
    D().GetEngine().GetScene().FindFirst<BulutKod>()->KayitliOyunuAcButon();
    D().Seconds(0.5);
    Check(lang + "backup open");
    // Back from the form for opening to the chooser, from which the form for saving is opened
    // next.
    D().GetEngine().GetScene().FindFirst<BulutKod>()->EMailKayitKapatButon();
    D().GetEngine().GetScene().FindFirst<BulutKod>()->OyunuKaydetButon();
    D().Seconds(0.5);
    Check(lang + "backup save");
    // Called twice: once for the form for saving, once for the chooser it was opened from.
    D().GetEngine().GetScene().FindFirst<BulutKod>()->EMailKayitKapatButon();
    D().GetEngine().GetScene().FindFirst<BulutKod>()->EMailKayitKapatButon();
    // An account's e-mail address and its password, as the panel shows them once registered.
    P().SetString("kaEMail", "oyuncu@zelvuna.example");
    world.credentials.Set("kaPass", "482913");
    D().GetEngine().GetScene().FindFirst<BulutKod>()->EMailOyunKayitButon();
    D().Seconds(0.5);
    Check(lang + "backup credentials");
    D().GetEngine().GetScene().FindFirst<BulutKod>()->EMailKayitKapatButon();
    // Makes sure that a single call was enough this time, before the walk goes on in the menu.
    ASSERT_FALSE(D().IsActive("panelGenel/panelEMailKayit"));
    G().PopupKapat(false);
    // The trophy signs the device in, and once it is, opens the screen.
    for (int press = 0; press < 4 && !D().IsActive("panelGenel/panelRekor"); ++press) {
      // The loop presses again only while the screen is not open, and gives up after four presses.
      ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnRekor"));
      D().Seconds(0.5);
    }
    ASSERT_TRUE(D().IsActive("panelGenel/panelRekor"));
    D().Seconds(0.5);
    Check(lang + "leaderboard");
    ASSERT_TRUE(D().Click("panelGenel/panelRekor/goKutu/btnSekme1"));
    D().Seconds(0.5);
    Check(lang + "leaderboard, coins");
    G().PopupKapat(false);
    D().GetEngine().GetScene().FindFirst<RekorEkrani>()->CloseLeaderboard();
    G().paylasKod->PaylasButon(0);  // the chooser again, closed by its own button
    D().Frames(2);
    ASSERT_TRUE(D().Click("panelGenel/panelPaylas/goKutu/btnPaylasKapat"));
    ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnPlay"));
    D().Seconds(4);
    Check(lang + "game screen");
    Oyun& oyun = *G().oyunKod;
    oyun.ExtraKelimeListesiButon();
    D().Seconds(1);
    Check(lang + "extra words");
    // The same button closes the list it opened.
    oyun.ExtraKelimeListesiButon();
    D().Seconds(1);
    oyun.IntroGoster(1);
    D().Seconds(1);
    Check(lang + "booster intro");
    G().PopupKapat(false);
    // The effect runs as a routine over the coming frames, so the wait after it picks the moment
    // that is checked.
    oyun.StartRoutine(oyun.CokiyiEfekt(5));
    D().Seconds(1.0);  // both bars risen, holding
    Check(lang + "praise");
    D().Seconds(3);
    oyun.StartRoutine(oyun.SandikAcEfekt());
    D().Seconds(3);
    Check(lang + "chest opened");
    G().PopupKapat(false);
    D().Seconds(1);
    oyun.StartRoutine(oyun.KartGosterEfekt());
    D().Seconds(4);
    Check(lang + "card won");
    D().Seconds(30);
    G().reklamKod->GecisReklamGoster();
    D().Seconds(6);
    Check(lang + "interstitial");
    // Closing the advert is what brings up the thanks popup checked next.
    D().GetEngine().GetScene().FindFirst<ReklamEkrani>()->CloseAdvert();
    D().Seconds(0.5);
    Check(lang + "thanks popup");
    G().PopupKapat(false);
    G().reklamKod->OdulluReklamGoster(0);
    D().Seconds(2);
    Check(lang + "rewarded advert");
  }
  // Put together into one message, a line for each text, so a failure shows the full list at once.
  std::string all;
  for (const std::string& f : faults_) all += f + "\n";
  EXPECT_TRUE(faults_.empty()) << faults_.size() << " texts are hard to read:\n" << all;
}

}  // namespace
}  // namespace zelvuna::test
