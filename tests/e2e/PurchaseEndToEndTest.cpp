// Purchases with the real server: the sandbox checkout, the receipt verified against the key the
// game was given, ad removal as an entitlement, and its restore.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "ScriptRun.hpp"
#include "ServerProcess.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna::test {
namespace {

using nlohmann::json;

// The market; generous waits, as each virtual frame waits at most 25 ms for the network.
constexpr const char* kOpenMarket = "wait 2\nclick @MarketButon\nwait 3\n";

std::string BuyScript(int pack, bool confirm) {
  return std::string(kOpenMarket) + "click @MarketPaketButon:" + std::to_string(pack) + "\nwait 1\n" +
         "node panelGenel/panelKasa/goKutu/txKasaUyari\n" +
         (confirm ? "click @ConfirmSandboxPurchase\n" : "click @CancelSandboxPurchase\n") + "wait 3\ndump\nquit\n";
}

std::string PublicKey(const ServerProcess& server) {
  std::string key = server.Admin({"store-key"}).out;
  while (!key.empty() && key.back() == '\n') key.pop_back();
  return key;
}

class PurchaseEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Running()) << "the server did not start";
    key = PublicKey(server);
    ASSERT_EQ(key.size(), 64u);
  }
  // A device: the game's data folder and its configuration (where the device key is kept).
  struct Device {
    TempDir data, config;
    bool launched = false;
  };
  Outcome Run(Device& device, const std::string& script, const std::string& storeKey) {
    std::vector<std::string> extra = {"--server", server.Url(), "--config-dir", device.config.Path()};
    if (!storeKey.empty()) extra.insert(extra.end(), {"--store-key", storeKey});
    // The first launch asks for the language: English.
    std::string first = device.launched ? "" : "wait 1\nclick @DilSecButon:1\n";
    device.launched = true;
    return Session(device.data.Path(), first + script, extra);
  }
  Outcome Run(const std::string& script, const std::string& storeKey) { return Run(phone, script, storeKey); }
  static json Last(const Outcome& r) { return r.lines.empty() ? json() : r.lines.back(); }

  TempDir serverDir;
  ServerProcess server{serverDir.File("server.db")};
  Device phone;
  std::string key;
};

TEST_F(PurchaseEndToEnd, ASandboxPurchasePaysItsCoinsAfterTheCheckoutSaysNoPaymentIsTaken) {
  Outcome r = Run(BuyScript(1, true), key);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_GE(r.lines.size(), 2u) << r.out;
  EXPECT_NE(r.lines[0]["text"].get<std::string>().find("No payment is taken"), std::string::npos);
  const json dump = Last(r);
  ASSERT_EQ(dump["purchases"].size(), 1u) << dump["log"];
  EXPECT_EQ(dump["purchases"][0]["product"], "satis2");
  EXPECT_EQ(dump["purchases"][0]["result"], "granted");
  EXPECT_EQ(dump["record"]["satis"], 950);
  EXPECT_EQ(dump["popup"]["reward"], "+950");
  // Finished: the next launch is handed nothing again.
  Outcome next = Run(std::string(kOpenMarket) + "dump\nquit\n", key);
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(Last(next)["purchases"].empty());
  EXPECT_EQ(Last(next)["record"]["satis"], 950);
}

TEST_F(PurchaseEndToEnd, WithoutTheTrustedKeyOrWithAnotherNothingIsGranted) {
  for (const std::string& k : {std::string(), std::string(64, 'a')}) {
    Outcome r = Run(BuyScript(2, true), k);
    ASSERT_EQ(r.status, 0) << r.err;
    const json dump = Last(r);
    EXPECT_EQ(dump["record"]["satis"], 0);
    // This purchase, and on the second run the first one too, delivered again at start.
    ASSERT_FALSE(dump["purchases"].empty());
    for (const json& p : dump["purchases"]) EXPECT_EQ(p["result"], "failed: SignatureInvalid");
  }
  // Trusted at last, the purchase the server made is delivered once at the next start.
  Outcome r = Run(std::string(kOpenMarket) + "dump\nquit\n", key);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Last(r)["record"]["satis"], 2 * 2100);
}

TEST_F(PurchaseEndToEnd, CancellingTakesNothingAndAdRemovalIsRestored) {
  Outcome cancelled = Run(BuyScript(0, false), key);
  ASSERT_EQ(cancelled.status, 0) << cancelled.err;
  ASSERT_EQ(Last(cancelled)["purchases"].size(), 1u);
  EXPECT_EQ(Last(cancelled)["purchases"][0]["result"], "failed: UserCancelled");

  Outcome bought = Run(BuyScript(0, true), key);
  ASSERT_EQ(bought.status, 0) << bought.err;
  EXPECT_EQ(Last(bought)["prefs"].value("rklmsz", 0), 1) << Last(bought)["log"];

  // The preferences lost (a reinstall keeping the device key): the market's restore brings it back.
  std::filesystem::remove(std::filesystem::path(phone.data.Path()) / "prefs.json");
  Outcome restored = Run("wait 1\nclick @DilSecButon:1\n" + std::string(kOpenMarket) + "dump\nquit\n", key);
  ASSERT_EQ(restored.status, 0) << restored.err;
  const json dump = Last(restored);
  EXPECT_EQ(dump["prefs"].value("rklmsz", 0), 1) << dump["log"];
  ASSERT_EQ(dump["purchases"].size(), 1u);
  EXPECT_EQ(dump["purchases"][0]["result"], "restored");
  EXPECT_EQ(dump["record"]["satis"], 0);
}

TEST_F(PurchaseEndToEnd, AdRemovalBoughtWhileSignedInIsRestoredOnAnotherDeviceOfTheAccount) {
  // The first device registers a backup account from the settings; the panel shows the password.
  Outcome registered = Run(
      "wait 1\nclick @AyarlarButon\nclick @EMailOyunKayitButon\nclick @OyunuKaydetButon\n"
      "input inEMailKaydet ada@example.com\nclick @EMailKaydetButon\nwait 4\nnode txSifre\nnode txKaydetHata\nquit\n",
      key);
  ASSERT_EQ(registered.status, 0) << registered.err;
  ASSERT_EQ(registered.lines.size(), 2u) << registered.out;
  ASSERT_EQ(registered.lines[1]["text"], "") << "registration failed";
  const std::string password = registered.lines[0]["text"];
  ASSERT_FALSE(password.empty());

  // Signed in by itself at the next launch, it buys ad removal.
  Outcome bought = Run(BuyScript(0, true), key);
  ASSERT_EQ(bought.status, 0) << bought.err;
  ASSERT_EQ(Last(bought)["purchases"].size(), 1u) << Last(bought)["log"];
  EXPECT_EQ(Last(bought)["purchases"][0]["result"], "granted");
  EXPECT_EQ(Last(bought)["prefs"].value("rklmsz", 0), 1) << Last(bought)["log"];

  // A second device with its own device key signs in to the account; its next launch opens the market.
  Device tablet;
  Outcome signedIn = Run(tablet,
                         "wait 1\nclick @AyarlarButon\nclick @EMailOyunKayitButon\nclick @KayitliOyunuAcButon\n"
                         "input inEMailAc ada@example.com\ninput inSifre " +
                             password + "\nclick @EMailKayitAcButon:1\nwait 4\nnode txAcHata\nquit\n",
                         key);
  ASSERT_EQ(signedIn.status, 0) << signedIn.err;
  ASSERT_EQ(signedIn.lines.size(), 1u) << signedIn.out;
  ASSERT_EQ(signedIn.lines[0]["text"], "") << "sign-in failed";
  Outcome restored = Run(tablet, std::string(kOpenMarket) + "dump\nquit\n", key);
  ASSERT_EQ(restored.status, 0) << restored.err;
  const json dump = Last(restored);
  EXPECT_EQ(dump["prefs"].value("rklmsz", 0), 1) << dump["log"];
  ASSERT_EQ(dump["purchases"].size(), 1u) << dump["log"];
  EXPECT_EQ(dump["purchases"][0]["product"], "free_ads");
  EXPECT_EQ(dump["purchases"][0]["result"], "restored");
  EXPECT_EQ(dump["record"]["satis"], 0);
}

}  // namespace
}  // namespace zelvuna::test
