// The purchases component against a recording store: the prices on the market's labels, what each
// pack grants, and the guards around transactions and ad removal.

#include "ScenarioFixture.hpp"
#include "platform/headless/RecordingStore.hpp"
#include "services/ParaIAP.hpp"

namespace zelvuna::test {
namespace {

// Plays the store by hand and checks what the purchases component makes of it. RecordingStore
// notes what the game asks for, while the tests decide when it becomes ready and deliver
// purchases, failures and restores through it. The effects are then read from the coins, the sales
// total, the ad-removal mark, the pop-up, the sounds and the log. SetUp launches with a store that
// has not answered yet, so a test that buys must initialise it first. Relaunch replaces the store
// but keeps the saved preferences, so whatever a new launch still knows was saved.
constexpr const char* kFrame = "panelGenel/panelMarket/rtMarketPopup";
constexpr const char* kCounterButton = "panelGenel/goOrtakButonlar/btnMarket";

// The index follows the order of registration: 0 is free_ads, 1 is satis2, and so on up to 5 for
// satis25.
std::string Pack(size_t i) { return std::string(kFrame) + "/goPaket" + std::to_string(i); }

class Purchase : public Scenario {
 protected:
  void SetUp() override {
    options.store = &store;
    world.device.language = "en";
    Launch();
    ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnEnglish"));
    G().PopupKapat(false);
  }
  void Relaunch() {
    Quit();
    // Assigned in place, so the pointer in the options stays valid, and only after Quit, so no
    // running game loses its store. Flags such as restores and the owned list return to their
    // defaults and must be set again.
    store = RecordingStore();
    Launch();
  }
  ParaIAP& P_() { return *G().paraIAP; }
  void OpenMarket() {
    // Closes whatever is open first, so the click is a real opening even when the market was
    // already showing.
    G().PopupKapat(false);
    G().MarketiKapat();
    ASSERT_TRUE(D().Click(kCounterButton));
  }
  bool Logged(const std::string& line) {
    // Compares whole lines, so a message that merely contains the text does not count.
    for (const LogLine& l : game->GetLog().Lines())
      if (l.text == line) return true;
    return false;
  }
  bool Buy(const std::string& product, const std::string& transaction) {
    // The result tells whether the game completed the purchase with the store. It is true for a
    // repeated transaction too, which is completed without being paid.
    return store.Deliver({product, transaction, false});
  }

  RecordingStore store;
};

TEST_F(Purchase, BeforeTheStoreAnswersLabelsShowBuiltInPricesAndButtonsOnlyLog) {
  // The products are registered at launch, before the store has answered anything.
  EXPECT_EQ(store.registered,
            (std::vector<std::string>{"free_ads", "satis2", "satis4", "satis8", "satis14", "satis25"}));
  OpenMarket();
  EXPECT_EQ(D().Text(Pack(1) + "/imFiyat/txFiyat"), "$1,99");
  EXPECT_FALSE(Logged("RestorePurchases FAIL. Not initialized.")) << "the restore waits for the store";
  ASSERT_TRUE(D().Click(Pack(2)));
  EXPECT_TRUE(Logged("BuyProductID FAIL. Not initialized."));
  EXPECT_TRUE(store.started.empty());
  // Initialisation is asked for once, however often the market opens.
  OpenMarket();
  EXPECT_EQ(std::count(store.calls.begin(), store.calls.end(), "initialize"), 1);
}

TEST_F(Purchase, ARestoreAskedBeforeTheStoreIsReadyRunsOnceItIs) {
  store.restores = true;
  EXPECT_EQ(std::count(store.calls.begin(), store.calls.end(), "restore"), 0);
  // The market has not been opened yet; the waiting restore starts from the initialisation itself.
  store.Initialized({{"satis2", {"satis2", "s2", "€2.49", true}}});
  EXPECT_EQ(std::count(store.calls.begin(), store.calls.end(), "restore"), 1);
  EXPECT_TRUE(Logged("RestorePurchases started ..."));
  OpenMarket();
  EXPECT_EQ(D().Text(Pack(1) + "/imFiyat/txFiyat"), "€2.49");
  for (const LogLine& l : game->GetLog().Lines()) EXPECT_NE(l.text, "RestorePurchases FAIL. Not initialized.");
}

TEST_F(Purchase, StorePricesReplaceTheLabelsAndUnknownProductsKeepTheirs) {
  // The last field is availability: satis4 has a price but cannot be bought, and satis8 is not
  // listed at all. Both must be refused with the same message.
  store.Initialized({{"satis2", {"satis2", "s2", "€2.49", true}}, {"satis4", {"satis4", "s4", "€4.99", false}}});
  EXPECT_TRUE(Logged("OnInitialized: PASS"));
  OpenMarket();
  EXPECT_EQ(D().Text(Pack(1) + "/imFiyat/txFiyat"), "€2.49");
  EXPECT_EQ(D().Text(Pack(0) + "/goFreeAdsButon/imFiyat/txFiyat"), "$9,99");
  EXPECT_TRUE(Logged("RestorePurchases FAIL. Not supported on this platform. Current = Android"));
  // Not available, and not known: neither is bought.
  ASSERT_TRUE(D().Click(Pack(2)));
  ASSERT_TRUE(D().Click(Pack(3)));
  EXPECT_TRUE(store.started.empty());
  EXPECT_TRUE(
      Logged("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"));
  ASSERT_TRUE(D().Click(Pack(1)));
  EXPECT_EQ(store.started, std::vector<std::string>{"satis2"});
  EXPECT_TRUE(Logged("Purchasing product asychronously: 'satis2'"));
}

TEST_F(Purchase, EachPackGrantsItsCoinsSalesAndAdRemoval) {
  store.InitializedAll();
  struct Case {
    const char* product;
    int coins;
    bool adsRemoved;
    const char* popup;
  };
  // Ad removal survives the relaunch between cases, so the packs that do not grant it have to come
  // before satis25.
  const Case cases[] = {{"satis2", 950, false, "+950"},     {"satis4", 2100, false, "+2100"},
                        {"satis8", 4550, false, "+4550"},   {"satis14", 8650, false, "+8650"},
                        {"satis25", 16150, true, "+16150"}, {"free_ads", 0, true, nullptr}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    Relaunch();
    store.InitializedAll();
    // Coins and sales carry over from case to case, so each pack is measured against the values
    // just before it.
    int coins = G().VeriGet("jeton"), sales = G().veri.satis;
    D().Sounds().Clear();
    // Each delivery needs a transaction of its own, as a repeated one would be completed but not
    // paid.
    EXPECT_TRUE(Buy(c.product, "t" + std::to_string(++n)));
    EXPECT_EQ(G().VeriGet("jeton"), coins + c.coins);
    // The sales total counts the coins sold, not the purchases: satis2 adds 950 to it, free_ads
    // nothing.
    EXPECT_EQ(G().veri.satis, sales + c.coins);
    EXPECT_EQ(G().reklamsizMi, c.adsRemoved);
    EXPECT_EQ(P().GetInt("rklmsz", 0), c.adsRemoved ? 1 : 0);
    EXPECT_EQ(G().goFreeAdsAlindi->ActiveSelf(), c.adsRemoved);
    EXPECT_TRUE(G().panelPopup[0]->ActiveSelf());
    // Coin packs show their amount in the reward mode's large text, ad removal its message.
    EXPECT_EQ(G().txPopup[c.popup ? 3 : 1]->text->text, c.popup ? c.popup : G().sYaz.at(18));
    EXPECT_TRUE(D().Sounds().CountOf("Alkış") > 0);
    EXPECT_TRUE(Logged(std::string("ProcessPurchase: PASS. Product: '") + c.product + "'"));
    // Saved before the store was told: the next launch holds the coins.
    int after = G().VeriGet("jeton");
    Relaunch();
    EXPECT_EQ(G().VeriGet("jeton"), after);
    EXPECT_EQ(G().reklamsizMi, c.adsRemoved);
  }
}

TEST_F(Purchase, TwoPurchasesOfAPackPayTwiceButOneTransactionPaysOnce) {
  store.InitializedAll();
  int coins = G().VeriGet("jeton");
  EXPECT_TRUE(Buy("satis2", "a"));
  EXPECT_TRUE(Buy("satis2", "b"));
  // Two packs of 950. The deliveries that follow must leave this sum as it is.
  EXPECT_EQ(G().VeriGet("jeton"), coins + 1900);
  EXPECT_EQ(G().veri.satis, 1900);
  // Delivered again, in this launch or the next: completed, not paid.
  EXPECT_TRUE(Buy("satis2", "b"));
  Relaunch();
  store.InitializedAll();
  // The store is new but the transaction is old, so it can be recognised only from the saved list.
  EXPECT_TRUE(Buy("satis2", "a"));
  EXPECT_EQ(G().VeriGet("jeton"), coins + 1900);
  auto journal = P_().KayitlariAl();
  ASSERT_FALSE(journal.empty());
  // A repeated delivery is written to the journal as well, although it grants nothing.
  EXPECT_EQ(journal.back().sonuc, "duplicate");
}

TEST_F(Purchase, AnUnrecognisedProductIsNeitherApplaudedNorCompleted) {
  store.InitializedAll();
  D().Sounds().Clear();
  int coins = G().VeriGet("jeton");
  // Differs from a real product only in its capital letter, so names are compared exactly. False
  // means the store is not told that the purchase is complete.
  EXPECT_FALSE(Buy("Satis2", "x"));
  EXPECT_FALSE(D().Sounds().CountOf("Alkış") > 0);
  EXPECT_EQ(G().VeriGet("jeton"), coins);
  EXPECT_TRUE(Logged("ProcessPurchase: FAIL. Unrecognized product: 'Satis2'"));
}

TEST_F(Purchase, HeldAdRemovalRefusesFreeAdsButNotSatis25) {
  store.InitializedAll();
  EXPECT_TRUE(Buy("satis25", "big"));
  OpenMarket();
  G().MarketPaketButon(0);
  EXPECT_TRUE(store.started.empty());
  EXPECT_TRUE(Logged("BuyProductID: FAIL. 'free_ads' is already owned"));
  // satis25 removes ads as well but also grants coins, so it stays on sale to a player who already
  // has ad removal.
  G().MarketPaketButon(5);
  EXPECT_EQ(store.started, std::vector<std::string>{"satis25"});
}

TEST_F(Purchase, ARestoreBringsBackAdRemovalOnceAndNoCoins) {
  store.restores = true;
  store.platform = "IPhonePlayer";
  // A purchase from an earlier installation, marked as restored in its last field. It gives back
  // ad removal but adds neither coins nor sales.
  store.owned = {{"free_ads", "old-satis25", true}};
  store.InitializedAll();
  int coins = G().VeriGet("jeton");
  OpenMarket();
  EXPECT_TRUE(Logged("RestorePurchases started ..."));
  EXPECT_TRUE(Logged("RestorePurchases continuing: True. If no further messages, no purchases available to restore."));
  EXPECT_TRUE(G().reklamsizMi);
  EXPECT_EQ(G().VeriGet("jeton"), coins);
  EXPECT_EQ(G().veri.satis, 0);
  // The next opening restores nothing new.
  G().PopupKapat(false);
  OpenMarket();
  // The second opening adds no entry to the journal.
  EXPECT_EQ(P_().KayitlariAl().size(), 1u);
}

// The mark can be lost while the granted transactions are kept (a restored save, an operator's order):
// the next restore brings ad removal back all the same.
TEST_F(Purchase, ARestoreBringsBackALostAdRemovalWhoseTransactionWasGrantedHere) {
  store.restores = true;
  store.platform = "IPhonePlayer";
  store.InitializedAll();
  ASSERT_TRUE(Buy("free_ads", "t-ads"));
  ASSERT_TRUE(G().reklamsizMi);
  // Only the mark is cleared; "t-ads" stays among the granted transactions. The relaunch makes the
  // game read the mark again instead of using the value it holds in memory.
  P().SetInt("rklmsz", 0);
  Relaunch();
  ASSERT_FALSE(G().reklamsizMi);
  store.restores = true;
  store.platform = "IPhonePlayer";
  // The same transaction as before. For coins that would mean no payment, but ad removal has to be
  // applied again.
  store.owned = {{"free_ads", "t-ads", true}};
  store.InitializedAll();
  OpenMarket();
  EXPECT_TRUE(G().reklamsizMi);
  EXPECT_EQ(P().GetInt("rklmsz"), 1);
  EXPECT_TRUE(G().goFreeAdsAlindi->ActiveSelf());
}

TEST_F(Purchase, FailuresAreLoggedAndGrantNothing) {
  store.InitializedAll();
  int coins = G().VeriGet("jeton");
  store.Fail("satis4", StorePurchaseFailure::UserCancelled);
  // The log names the product by the store's own identifier, not by the game's.
  EXPECT_TRUE(Logged("OnPurchaseFailed: FAIL. Product: 'store.satis4', PurchaseFailureReason: UserCancelled"));
  store.InitializeFailed(StoreInitFailure::NoProductsAvailable);
  EXPECT_TRUE(Logged("OnInitializeFailed InitializationFailureReason:NoProductsAvailable"));
  EXPECT_EQ(G().VeriGet("jeton"), coins);
  EXPECT_FALSE(G().panelPopup[0]->ActiveSelf());
}

TEST_F(Purchase, ADamagedListOfGrantedTransactionsLoadsWhatIsWellFormed) {
  Quit();
  // One transaction per line: a good one, an empty line, one with characters that are not accepted
  // and one that is too long.
  WithStoredPrefs(
      [](PreferenceStore& p) { p.SetString(ParaIAP::kIslemlerTercihi, "ok-1\n\n../x\n" + std::string(500, 'a')); });
  store = RecordingStore();
  Launch();
  store.InitializedAll();
  int coins = G().VeriGet("jeton");
  // "ok-1" was loaded, so it counts as already granted and pays nothing.
  EXPECT_TRUE(Buy("satis2", "ok-1"));
  EXPECT_EQ(G().VeriGet("jeton"), coins);
  // The malformed entry was dropped on loading, so this transaction is new and pays its 950.
  EXPECT_TRUE(Buy("satis2", "../x"));
  EXPECT_EQ(G().VeriGet("jeton"), coins + 950);
  // A sales total at the top of its range, as a damaged record may hold, stops there.
  G().veri.satis = INT32_MAX - 100;
  // Only 100 of the 16150 coins fit below the limit; the total stops at the maximum instead of
  // wrapping to a negative number.
  EXPECT_TRUE(Buy("satis25", "big"));
  EXPECT_EQ(G().veri.satis, INT32_MAX);
}

}  // namespace
}  // namespace zelvuna::test
