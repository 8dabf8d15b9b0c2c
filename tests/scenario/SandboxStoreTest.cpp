// The sandbox store over the web client, against a small stand-in for the game's server that signs
// its receipts: the checkout, receipts that do not verify, and a receipt delivered again.

#include <sodium.h>

#include <nlohmann/json.hpp>

#include "ScenarioFixture.hpp"
#include "platform/engine/Signature.hpp"
#include "platform/headless/FakeDevice.hpp"
#include "platform/headless/FakeHttp.hpp"
#include "platform/headless/MemoryCredentialStore.hpp"
#include "services/ParaIAP.hpp"
#include "services/ServerStore.hpp"

namespace zelvuna::test {
namespace {

using nlohmann::json;

constexpr const char* kUrl = "http://store.test";
constexpr const char* kCheckout = "panelGenel/panelKasa";

// sodium_bin2hex writes two digits per byte and a closing NUL, hence the buffer of size * 2 + 1
// and the pop_back that drops the NUL. A 64-byte signature becomes 128 characters.
std::string Hex(const unsigned char* bytes, size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

// Sells every product, signing with its own key; `pending` is what it says the device left unfinished.
class FakeStoreServer {
 public:
  // Each instance draws its own key pair, so a receipt signed by one server does not verify
  // against the public key of another.
  FakeStoreServer() { crypto_sign_keypair(publicKey_, secretKey_); }
  std::string PublicHex() const { return Hex(publicKey_, sizeof publicKey_); }

  // Signs the text that StoreReceipt builds from the fields, so a field changed afterwards no
  // longer matches the signature. `device` must already be the hashed form, as Device() gives it.
  json Receipt(const std::string& transaction, const std::string& product, const std::string& device) const {
    StoreReceipt r{transaction, product, device, 1700000000, ""};
    std::string text = r.SignedText();
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(), secretKey_);
    return {{"transaction", transaction},
            {"product", product},
            {"device", device},
            {"issued", r.issued},
            {"signature", Hex(sig, sizeof sig)}};
  }

  // The handlers capture `this`, so the server has to outlive the requests. They read `pending`
  // and `tamper` when a request arrives, which lets a test change either after attaching.
  void Attach(FakeHttp& http) {
    http.ServeBody(std::string(kUrl) + "/v1/store/products?lang=1",
                   R"({"products":[{"id":"satis2","price":"$1.99"},{"id":"free_ads","price":"$9.99"}]})");
    http.ServeBody(std::string(kUrl) + "/v1/store/products?lang=0",
                   R"({"products":[{"id":"satis2","price":"19,99 ₺"},{"id":"free_ads","price":"99,99 ₺"}]})");
    http.ServeWith(std::string(kUrl) + "/v1/store/pending", [this](const HttpRequest&) {
      return Ok({{"receipts", pending}});
    });
    http.ServeWith(std::string(kUrl) + "/v1/store/purchases", [this](const HttpRequest& q) {
      json body = json::parse(q.body);
      // Transactions are numbered from "t1". The request carries the raw device key, while the
      // receipt names its SHA-256.
      json r = Receipt("t" + std::to_string(++sold), body["product"], Sha256Hex(body["device"].get<std::string>()));
      // Swapped after signing: the signature still covers the product that was asked for.
      if (tamper) r["product"] = "satis25";
      return Ok(r);
    });
    http.ServeWith(std::string(kUrl) + "/v1/store/finish", [this](const HttpRequest& q) {
      std::string t = json::parse(q.body)["transaction"];
      finished.push_back(t);
      HttpResult r = Ok(json::object());
      // The transaction is recorded before it is counted, so the first finish of "t1" counts 1 and
      // succeeds, and a second counts 2 and gets 409.
      if (std::count(finished.begin(), finished.end(), t) > 1) r = {false, 409, R"({"error":"finished"})", ""};
      return r;
    });
    http.ServeBody(std::string(kUrl) + "/v1/store/entitlements", R"({"receipts":[]})");
  }

  json pending = json::array();
  std::vector<std::string> finished;
  int sold = 0;
  bool tamper = false;

 private:
  static HttpResult Ok(const json& body) { return {true, 200, body.dump(), ""}; }
  unsigned char publicKey_[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey_[crypto_sign_SECRETKEYBYTES];
};

class SandboxStore : public Scenario {
 protected:
  void SetUp() override {
    // sodium_init gives 0 the first time and 1 when already initialised; only a negative result is
    // a failure.
    ASSERT_GE(sodium_init(), 0);
    world.device.online = true;
    world.device.language = "en";
    options.settings.serverUrl = kUrl;
    // The address and key must be in the settings, and the handlers attached, before Launch starts
    // the game with them.
    options.settings.storePublicKey = server.PublicHex();
    server.Attach(world.http);
    Launch();
    ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnEnglish"));
    Settle();
  }
  // Requests are answered as game time runs, so half a second leaves room for a request and those
  // that follow from it.
  void Settle() { D().Seconds(0.5); }
  std::string Device() { return Sha256Hex(world.credentials.Get(ServerStore::kKeyName).value_or("")); }
  // Buys through the market's pack 1, which is "satis2". A failed ASSERT here leaves only this
  // helper, not the test that called it.
  void BuySatis2() {
    G().PopupKapat(false);
    G().MarketButon(false);
    G().MarketPaketButon(1);
    ASSERT_TRUE(D().IsActive(kCheckout));
    ASSERT_TRUE(D().Click(std::string(kCheckout) + "/goKutu/btnKasaOnay"));
    Settle();
  }

  // Lives as long as the test, so its key, sales count and finished list carry over a Quit and
  // Launch.
  FakeStoreServer server;
};

TEST_F(SandboxStore, TheCheckoutConfirmsAndTheVerifiedReceiptIsGrantedThenFinished) {
  int coins = G().VeriGet("jeton");
  BuySatis2();
  EXPECT_FALSE(D().IsActive(kCheckout));
  EXPECT_EQ(G().VeriGet("jeton"), coins + 950);
  // Exactly one entry: the purchase was finished, and finished once.
  EXPECT_EQ(server.finished, std::vector<std::string>{"t1"});
  EXPECT_EQ(D().Text(std::string(kCheckout) + "/goKutu/txKasaFiyat"), "$1.99");
}

TEST_F(SandboxStore, AfterALanguageSwitchTheMarketShowsThePricesOfTheNewLanguage) {
  const std::string label = "panelGenel/panelMarket/rtMarketPopup/goPaket1/imFiyat/txFiyat";
  G().MarketButon(false);
  EXPECT_EQ(D().Text(label), "$1.99");
  G().PopupKapat(false);
  G().DilSecButon(0);
  G().PopupKapat(false);
  G().MarketButon(false);
  EXPECT_EQ(D().Text(label), "19,99 ₺");
  G().MarketPaketButon(1);
  EXPECT_EQ(D().Text(std::string(kCheckout) + "/goKutu/txKasaFiyat"), "19,99 ₺");
}

TEST_F(SandboxStore, AReplayedReceiptIsNeverGrantedAgain) {
  BuySatis2();
  int coins = G().VeriGet("jeton");
  // The same, finished receipt handed back at the next start (a replayed answer).
  server.pending = json::array({server.Receipt("t1", "satis2", Device())});
  // Signature, product and device are all right this time, so only the memory of a transaction
  // already granted can turn the receipt down.
  Quit();
  Launch();
  Settle();
  EXPECT_EQ(G().VeriGet("jeton"), coins);
  EXPECT_EQ(G().veri.satis, 950);
}

TEST_F(SandboxStore, ReceiptsThatDoNotVerifyGrantNothing) {
  int coins = G().VeriGet("jeton");
  server.tamper = true;
  BuySatis2();
  // Signed for another device, or by another key: nothing either.
  server.tamper = false;
  // Never attached to the HTTP fake; it only lends a foreign signing key.
  FakeStoreServer other;
  server.pending =
      json::array({server.Receipt("x1", "satis2", std::string(64, '0')), other.Receipt("x2", "satis2", Device())});
  Quit();
  Launch();
  Settle();
  EXPECT_EQ(G().VeriGet("jeton"), coins);
  // Checked once for all three bad receipts: none was granted, and none was reported as finished
  // either.
  EXPECT_TRUE(server.finished.empty());
}

TEST_F(SandboxStore, CancellingTheCheckoutBuysNothing) {
  G().MarketButon(false);
  G().MarketPaketButon(1);
  ASSERT_TRUE(D().Click(std::string(kCheckout) + "/goKutu/btnKasaIptal"));
  Settle();
  // The server counts a sale for each purchase request, so 0 shows that cancelling stopped the
  // purchase before it was sent.
  EXPECT_EQ(server.sold, 0);
  EXPECT_EQ(G().paraIAP->KayitlariAl().back().sonuc, "failed: UserCancelled");
}

// Hears the store alone, without a game.
struct Listener : StoreListener {
  void OnInitialized() override { initialized = true; }
  void OnInitializeFailed(StoreInitFailure, const std::string&) override {}
  bool ProcessPurchase(const StorePurchase& p) override {
    granted.push_back(p.productId);
    return true;
  }
  void OnPurchaseFailed(const StoreProduct&, StorePurchaseFailure) override { ++failures; }
  bool initialized = false;
  std::vector<std::string> granted;
  int failures = 0;
};

// The first purchase request carries the stale session and is refused with 401; the store must
// then ask again without it, and the receipt is made out to the device alone.
TEST(SandboxStoreAccount, AnEndedAccountSessionStillBuysForTheDevice) {
  FakeHttp http;
  FakeDevice device;
  device.online = true;
  MemoryCredentialStore credentials;
  Log log;
  FakeStoreServer server;
  server.Attach(http);
  std::vector<std::string> authorised;
  // Registered after Attach so that it stands in for the server's own purchases handler.
  http.ServeWith(std::string(kUrl) + "/v1/store/purchases", [&](const HttpRequest& q) {
    for (auto& [name, value] : q.headers)
      if (name == "Authorization") {
        authorised.push_back(value);
        return HttpResult{false, 401, R"({"error":"Invalid session"})", ""};
      }
    json body = json::parse(q.body);
    return HttpResult{true, 200,
                      server.Receipt("t9", body["product"], Sha256Hex(body["device"].get<std::string>())).dump(), ""};
  });
  ServerStore store(http, credentials, device, log, kUrl, server.PublicHex());
  store.accountToken = [] { return std::string("stale"); };
  // Confirms at once, since there is no checkout panel to click.
  store.checkout = [](const StoreProduct&, std::function<void(bool)> answer) { answer(true); };
  Listener listener;
  store.Initialize({"satis2"}, listener);
  // No game loop runs here, so the test polls for the answers itself; several rounds let one
  // answer lead to the next request.
  for (int i = 0; i < 4; ++i) http.Poll();
  ASSERT_TRUE(listener.initialized);
  store.InitiatePurchase("satis2");
  for (int i = 0; i < 4; ++i) http.Poll();
  // A single entry proves that the repeated request had no Authorization header.
  EXPECT_EQ(authorised, std::vector<std::string>{"Bearer stale"});
  EXPECT_EQ(listener.granted, std::vector<std::string>{"satis2"});
  // The refused first attempt must stay inside the store and not reach the listener as a failed
  // purchase.
  EXPECT_EQ(listener.failures, 0);
}

}  // namespace
}  // namespace zelvuna::test
