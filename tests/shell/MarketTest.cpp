// Coins and the market played through the real game: showers that pay exactly what they carry, even
// when the game closes while they fly, and the market with and without its coin warning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/Oyun.hpp"
#include "scenario/ScenarioFixture.hpp"
#include "services/ParaIAP.hpp"
#include "services/ReklamKod.hpp"
#include "shell/UcanJeton.hpp"

namespace zelvuna::test {
namespace {

// Drives a launched game through the Scenario fixture and checks coin showers and the market
// window from the player's side. Tests start a shower or click nodes by path, let game time pass,
// then compare the counter, the flying coins, the sounds, the visible nodes and the stored
// balance. Start comes first in each test that plays the game, because it launches it and clears
// the sounds heard so far. The share table needs no game and calls Genel directly.
constexpr const char* kMarket = "panelGenel/panelMarket";
constexpr const char* kFrame = "panelGenel/panelMarket/rtMarketPopup";
constexpr const char* kCounterButton = "panelGenel/goOrtakButonlar/btnMarket";
constexpr const char* kClose = "panelGenel/panelMarket/rtMarketPopup/btnMarketKapat";
constexpr const char* kAdvertButton = "panelGenel/panelMarket/goMarketReklamBtn";
constexpr const char* kWarning = "panelGenel/panelMarket/goJetonIkaz";
constexpr const char* kOffer = "panelGenel/goOrtakButonlar/goReklamBalon";
constexpr const char* kCover = "panelGenel/goUcanJetonlar/goJetonPerde";

// Gives the market tests an online Turkish device. The helpers that use G() read the running game,
// so they need a launch first; StoredCoins looks at the preferences instead and shows what a
// restart would find.
class Market : public Scenario {
 protected:
  void SetUp() override {
    world.device.language = "tr";
    world.device.online = true;
  }

  // The first launch, with the language chosen.
  void Start() {
    Launch();
    if (D().IsActive("panelGenel/panelDilSec")) D().Click("panelGenel/panelDilSec/goKutu/btnTurkce");
    D().Seconds(0.5);
    D().Sounds().Clear();
  }
  int Coins() { return G().VeriGet("jeton"); }
  void SetCoins(int n) { G().VeriSet("jeton", n, false); }
  // Counts the pool's coins that report a flight. A coin still waiting out its start delay counts
  // too: right after a 20-coin shower the result is 20, although the last coin sets off 1.9 s
  // later.
  int Flying() {
    int n = 0;
    for (const UcanJeton* j : G().ucanJetonKodlar) n += j->UcuyorMu() ? 1 : 0;
    return n;
  }
  bool Heard(const std::string& clip) { return D().Sounds().CountOf(clip) > 0; }
  // The balance is stored in converted form, and SayiDonustur with false turns it back into a
  // plain number. A missing key reads as 0 before that conversion.
  int StoredCoins() { return Genel::SayiDonustur(P().GetInt("zlvjtn", 0), false); }
  // Taken from the game's own pointer, because an open market moves this button to another parent,
  // where its usual path no longer fits.
  Node* CounterButton() { return G().btnMarket; }
};

// Rows hold the coins asked for, the total and the pool, then the expected count, share and last
// share. The count is kept between 1 and the pool; each coin but the last carries the total
// divided by count minus one, rounded down, and the last takes the rest. For 7 coins of 101 that
// is 101 / 6 = 16 for six coins, 96 together, and 5 for the seventh. 40 coins with a pool of 28
// become 28: 27 times 3 is 81, leaving 19.
TEST(CoinShares, AddUpToTheTotalWithinThePool) {
  struct Case {
    int coins, total, pool;
    Genel::JetonPaylari want;
  } cases[] = {
      {20, 100, 28, {20, 5, 5}},  {10, 50, 28, {10, 5, 5}}, {10, 10, 28, {10, 1, 1}}, {20, 200, 28, {20, 10, 10}},
      {7, 101, 28, {7, 16, 5}},   {1, 33, 28, {1, 33, 33}}, {0, 5, 28, {1, 5, 5}},    {-3, 5, 28, {1, 5, 5}},
      {40, 100, 28, {28, 3, 19}}, {20, 5, 28, {20, 0, 5}},  {3, 0, 28, {3, 0, 0}},
  };
  for (const Case& c : cases) {
    auto p = Genel::JetonPaylastir(c.coins, c.total, c.pool);
    SCOPED_TRACE(std::to_string(c.coins) + " coins of " + std::to_string(c.total));
    EXPECT_EQ(p.adet, c.want.adet);
    EXPECT_EQ(p.pay, c.want.pay);
    EXPECT_EQ(p.son, c.want.son);
    // The rule behind the table: rounding may neither create nor lose a coin. With a single coin
    // the first term is zero, so the last share has to be the whole total.
    EXPECT_EQ(p.pay * (p.adet - 1) + p.son, c.total);
  }
}

TEST_F(Market, ShowersOfTenAndTwentyCoinsRaiseTheCounterByExactlyTheirTotal) {
  Start();
  for (auto [coins, total] : {std::pair{10, 50}, {20, 100}, {10, 10}, {20, 200}}) {
    SCOPED_TRACE(std::to_string(coins) + " coins of " + std::to_string(total));
    int before = Coins();
    D().Sounds().Clear();
    G().JetonOlustur(coins, total, false, {0, 0, 0});
    EXPECT_TRUE(D().IsActive(kCover));
    EXPECT_EQ(Flying(), coins);
    EXPECT_TRUE(Heard("Jeton Kazan"));
    // Coin 0 flies at once; the last drifts 0.1 s per coin before it.
    EXPECT_FLOAT_EQ(G().ucanJetonKodlar[0]->ffBekle, 0);
    EXPECT_NEAR(G().ucanJetonKodlar[static_cast<size_t>(coins - 1)]->ffBekle, 0.1 * (coins - 1), 1e-5);
    D().Seconds(5);
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(Coins(), before + total);
    // One landing sound per coin, so a coin that landed twice or not at all shows up even if the
    // total is right.
    EXPECT_EQ(D().Sounds().CountOf("Jeton"), static_cast<size_t>(coins));
    EXPECT_FALSE(D().IsActive(kCover));
    EXPECT_EQ(StoredCoins(), before + total);
  }
}

// Cover and save depend on the coin with index 9, not on the end of the shower, so it takes 20
// coins to see the state in between.
TEST_F(Market, TheCoverLiftsAndTheRecordIsSavedWhenCoinNineLands) {
  Start();
  int before = Coins();
  G().JetonOlustur(20, 100, false, {0, 0, 0});
  Node* nine = G().ucanJetonlar[9];
  // Single frames stop the test right after the coin goes inactive, and the limit of 400 keeps a
  // coin that never lands from hanging it.
  for (int i = 0; i < 400 && nine->ActiveSelf(); ++i) D().Frames(1);
  ASSERT_FALSE(nine->ActiveSelf());
  EXPECT_FALSE(D().IsActive(kCover));
  EXPECT_GT(Flying(), 0);  // coins 10 to 19 still on their way
  // The record must match the counter of this moment; the full 100 is checked only once the
  // remaining coins are down.
  EXPECT_EQ(StoredCoins(), Coins());
  D().Seconds(4);
  EXPECT_EQ(Coins(), before + 100);
}

TEST_F(Market, ANegativeShowerIsRefusedAndAShowerOverFlyingCoinsLosesNothing) {
  Start();
  int before = Coins();
  G().JetonOlustur(10, -50, false, {0, 0, 0});
  EXPECT_EQ(Flying(), 0);
  EXPECT_FALSE(D().IsActive(kCover));
  EXPECT_NE(Errors().find("negative total"), std::string::npos);
  // Two 20-coin showers need 40 coins of a pool of 28: the reused coins land first.
  G().JetonOlustur(20, 100, false, {0, 0, 0});
  // Two frames leave the first shower in the air, so the second has to take back 20 + 20 - 28 = 12
  // coins, whose shares must still be paid.
  D().Frames(2);
  G().JetonOlustur(20, 200, false, {0, 0, 0});
  D().Seconds(6);
  EXPECT_EQ(Flying(), 0);
  EXPECT_EQ(Coins(), before + 300);
  EXPECT_FALSE(D().IsActive(kCover));
  EXPECT_EQ(StoredCoins(), before + 300);
}

TEST_F(Market, QuittingWhileCoinsFlyLandsThemAndTheNextLaunchHasThem) {
  Start();
  int before = Coins();
  G().JetonOlustur(20, 200, false, {0, 0, 0});
  D().Seconds(0.3);
  ASSERT_GT(Flying(), 0);
  // No frame is played between this call and the checks, so the coins have to be paid inside the
  // shutdown itself.
  game->GetGame().Shutdown();
  EXPECT_EQ(Flying(), 0);
  EXPECT_EQ(Coins(), before + 200);
  Quit();
  Launch();
  EXPECT_EQ(Coins(), before + 200);
}

TEST_F(Market, TheBalanceShowsOnTheMenuInTheMarketAndBesideTheCoinWarning) {
  Start();
  SetCoins(37);
  D().Frames(1);
  EXPECT_EQ(D().Text("panelGenel/panelMenu/goMenuJeton/txMenuJeton"), "37");
  ASSERT_TRUE(D().Click(kCounterButton));
  ASSERT_TRUE(D().IsActive(kWarning));
  EXPECT_EQ(D().Text(std::string(kFrame) + "/goMarketJeton/txMarketJeton"), "37");
  EXPECT_EQ(D().Text(std::string(kWarning) + "/txJetonIkaz"), "YETERSİZ JETON!") << "the warning keeps its text";
  EXPECT_EQ(D().Text(std::string(kWarning) + "/txJetonIkazBakiye"), "37");
  G().PopupKapat(false);
  G().MarketiKapat();
  SetCoins(12345);
  D().Frames(1);
  EXPECT_EQ(D().Text("panelGenel/panelMenu/goMenuJeton/txMenuJeton"), "12345");
}

TEST_F(Market, OnTheMenuCoinsLandOnTheMenusCoinAndOnTheGameScreenOnItsCounter) {
  Start();
  G().PopupKapat(false);
  const Vec3 menuCoin = D().Find("panelGenel/panelMenu/goMenuJeton/imJetonIkon")->WorldPosition();
  G().JetonOlustur(10, 50, false, {0, 0, 0});
  D().Frames(1);
  for (const UcanJeton* j : G().ucanJetonKodlar) {
    if (!j->UcuyorMu()) continue;
    EXPECT_NEAR(j->tfHedef->WorldPosition().y, menuCoin.y, 0.01);
  }
  D().Seconds(4);
  // A fresh game holds 500 coins, so a shower of 50 makes 550.
  EXPECT_EQ(Coins(), 550);
  const Vec3 landed = G().psJetonSayi->WorldPosition();
  EXPECT_NEAR(landed.x, menuCoin.x, 0.01);
  EXPECT_NEAR(landed.y, menuCoin.y, 0.01);
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnPlay"));
  D().Frames(2);
  const Vec3 gameCoin = D().Find("panelGenel/panelOyun/goUstBar/goJetonSayac/imJetonIkon")->WorldPosition();
  EXPECT_NEAR(G().psJetonSayi->WorldPosition().x, gameCoin.x, 0.01);
  EXPECT_NEAR(G().psJetonSayi->WorldPosition().y, gameCoin.y, 0.01);
}

TEST_F(Market, TheCoinButtonStaysOnScreenWhileABannerTakesItsStrip) {
  Start();
  const float top = D().GetEngine().GetScene().Root().RectSize().y / 2;
  for (float bottom : {0.0f, 75.0f, 110.0f}) {
    Stretch s = G().panelGenel->GetStretch().value_or(Stretch{});
    s.offsetMin = {0, bottom};
    G().panelGenel->SetStretch(s);
    for (const char* path : {kCounterButton, "panelGenel/panelMenu/goMenuJeton"}) {
      Node* n = D().Find(path);
      // The node's upper edge: its middle plus half its height after scaling. A button at 900 with
      // height 100 and scale 0.8 reaches 940.
      float upper = n->WorldPosition().y + n->RectSize().y * n->WorldScale().y / 2;
      EXPECT_LE(upper, top) << path << " with a strip of " << bottom;
    }
  }
}

TEST_F(Market, ShortOfCoinsTheMarketWarnsOffersTheAdvertAndGrows) {
  Start();
  // 49 and 50 stand on either side of the limit: fewer than 50 coins counts as short, 50 does not.
  // The last row has coins enough but asks for the warning, which must give the same result as
  // being short.
  struct Case {
    int coins;
    bool ikaz;
  } cases[] = {{49, false}, {50, false}, {0, false}, {500, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coins) + (c.ikaz ? " coins, warning asked" : " coins"));
    SetCoins(c.coins);
    D().Sounds().Clear();
    bool short_ = c.coins < 50 || c.ikaz;
    if (c.ikaz)
      G().MarketButon(true);
    else
      ASSERT_TRUE(D().Click(kCounterButton));
    EXPECT_TRUE(D().IsActive(kMarket));
    EXPECT_TRUE(G().popupVarMi);
    EXPECT_EQ(D().IsActive(kWarning), short_);
    EXPECT_EQ(D().IsActive(kAdvertButton), short_);
    EXPECT_EQ(Heard("Geçersiz"), short_);
    EXPECT_TRUE(Heard("Düğme"));
    // The frame is 250 taller when the advert button is shown.
    EXPECT_EQ(D().Find(kFrame)->Size(), (Vec2{1340, short_ ? 1870.0f : 1620.0f}));
    // The coin counter button sits on the market window, where it was on the screen.
    EXPECT_EQ(CounterButton()->Parent(), D().Find(kMarket));
    EXPECT_NEAR(CounterButton()->WorldPosition().x, 632, 1e-3);
    EXPECT_TRUE(CounterButton()->ActiveInHierarchy());
    // Opening again while open changes nothing.
    D().Sounds().Clear();
    G().MarketButon(false);
    EXPECT_EQ(D().Sounds().Played().size(), 0u);
    // Closing must also return the counter button to its old parent and to first place there, or
    // the next click by path would miss it.
    G().PopupKapat(false);
    EXPECT_FALSE(D().IsActive(kMarket));
    EXPECT_EQ(CounterButton()->Path(), kCounterButton);
    EXPECT_EQ(CounterButton()->SiblingIndex(), 0u);
    G().PopupKapat(false);  // the offer bubble, when the warning brought it
  }
}

TEST_F(Market, TheGameScreensAdvertButtonBringsTheMarketsOwnWithoutTheWarning) {
  Start();
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnPlay"));
  D().Seconds(2.5);
  SetCoins(500);
  // Switched on by hand, to get a market with an advert button but, at 500 coins, no warning.
  G().oyunKod->goReklamButon->SetActive(true);
  D().Sounds().Clear();
  ASSERT_TRUE(D().Click(kCounterButton));
  EXPECT_FALSE(D().IsActive(kWarning));
  EXPECT_TRUE(D().IsActive(kAdvertButton));
  EXPECT_FALSE(Heard("Geçersiz"));
  EXPECT_EQ(D().Find(kFrame)->Size().y, 1870);
  ASSERT_TRUE(D().Click(kClose));
  // The offer bubble follows the warning, not the advert button, so nothing stays open here.
  EXPECT_FALSE(D().IsActive(kOffer));
  EXPECT_FALSE(G().popupVarMi);
}

TEST_F(Market, ClosingWithTheWarningBringsTheOfferBubble) {
  Start();
  SetCoins(49);
  ASSERT_TRUE(D().Click(kCounterButton));
  ASSERT_TRUE(D().Click(kClose));
  EXPECT_FALSE(D().IsActive(kMarket));
  EXPECT_FALSE(D().IsActive(kWarning));
  EXPECT_TRUE(D().IsActive(kOffer));
  EXPECT_TRUE(G().popupVarMi);
  EXPECT_EQ(CounterButton()->Path(), kCounterButton);
  // The bubble's own button starts the 50-coin advert.
  ASSERT_TRUE(D().Click(kOffer));
  EXPECT_EQ(G().reklamKod->odulIstekleri[0], 1);
  EXPECT_FALSE(D().IsActive(kOffer));
  G().PopupKapat(false);  // no advert service answered: its warning goes
  EXPECT_FALSE(G().popupVarMi);

  // With enough coins, closing brings nothing.
  SetCoins(50);
  ASSERT_TRUE(D().Click(kCounterButton));
  ASSERT_TRUE(D().Click(kClose));
  EXPECT_FALSE(D().IsActive(kOffer));
  EXPECT_FALSE(G().popupVarMi);
}

TEST_F(Market, OfflineTheAdvertButtonWarnsAndStartsNoAdvert) {
  Start();
  SetCoins(10);
  ASSERT_TRUE(D().Click(kCounterButton));
  // The connection drops after the market has opened, so it has to be checked again at the click
  // on the advert button.
  world.device.online = false;
  ASSERT_TRUE(D().Click(kAdvertButton));
  EXPECT_EQ(G().reklamKod->odulIstekleri[0], 0);
  EXPECT_FALSE(D().IsActive(kMarket));
  // Ten coins brought the warning, which on an ordinary close leads to this bubble; offline, the
  // notice comes instead.
  EXPECT_FALSE(D().IsActive(kOffer));
  EXPECT_TRUE(D().IsActive("panelGenel/goIkazBalon"));
  Node* text = G().goIkazBalon->FindDeep("txIkaz");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text->text, G().sYaz.at(16));
  G().PopupKapat(false);

  world.device.online = true;
  ASSERT_TRUE(D().Click(kCounterButton));
  ASSERT_TRUE(D().Click(kAdvertButton));
  EXPECT_EQ(G().reklamKod->odulIstekleri[0], 1);
  EXPECT_FALSE(D().IsActive(kMarket));
}

TEST_F(Market, PacksShowTheirPricesAndTheirButtonsAskForTheirProduct) {
  Start();
  ASSERT_TRUE(D().Click(kCounterButton));
  // Indexed by pack number, with ad removal at 0. The loop runs over kMarketPaketleri, so a pack
  // added there needs a price here as well.
  const char* prices[] = {"99,99 TL", "19,99 TL", "39,99 TL", "79,99 TL", "129,99 TL", "249,99 TL"};
  for (size_t i = 0; i < kMarketPaketleri.size(); ++i) {
    // The ad-removal price is the offer itself, shown while adverts are on.
    const std::string price = i == 0 ? "/goPaket0/goFreeAdsButon" : "/goPaket" + std::to_string(i);
    EXPECT_EQ(D().Text(std::string(kFrame) + price + "/imFiyat/txFiyat"), prices[i]);
  }
  EXPECT_TRUE(D().IsActive(std::string(kFrame) + "/goPaket0/goFreeAdsButon"));
  EXPECT_FALSE(D().IsActive(std::string(kFrame) + "/goPaket0/goFreeAdsAlindi"));
  for (const char* pack : {"goPaket2", "goPaket5", "goPaket0"})
    ASSERT_TRUE(D().Click(std::string(kFrame) + "/" + pack));
  // Without a store (no server here) every pack only says so.
  auto refused = [this] {
    size_t n = 0;
    for (const LogLine& l : game->GetLog().Lines()) n += l.text == "BuyProductID FAIL. Not initialized.";
    return n;
  };
  EXPECT_EQ(refused(), 3u);
  // Packs run from 0 to 5. Both numbers lie just outside and must be stopped before the purchase
  // is tried, which leaves the count at 3.
  G().MarketPaketButon(6);
  G().MarketPaketButon(-1);
  EXPECT_EQ(refused(), 3u);
  EXPECT_NE(Errors().find("no pack 6"), std::string::npos);

  // In English the labels follow the language when the market opens again.
  G().PopupKapat(false);
  G().DilSecButon(1);
  G().PopupKapat(false);
  ASSERT_TRUE(D().Click(kCounterButton));
  EXPECT_EQ(D().Text(std::string(kFrame) + "/goPaket1/imFiyat/txFiyat"), "$1,99");
}

}  // namespace
}  // namespace zelvuna::test
