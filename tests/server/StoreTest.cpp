// The sandbox store: the catalogue, signed receipts, finishing once, unfinished purchases and ad
// removal as an entitlement of the device and of the signed-in account.
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>

#include "Purchases.hpp"
#include "Secrets.hpp"
#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

using json = nlohmann::json;

// Drives the store's HTTP routes and checks the answers by status and body, with a ServerFixture
// of its own in each test. Buy, Finish and Receipts wrap the POST calls, while Verifies checks a
// receipt against the server's public key. A purchase is pending until its device finishes it, and
// one that removes ads is listed as an entitlement only after that. Receipts name the device by
// its hash, so the tests compare with Secrets::TokenHash and not with the raw id.
const std::string kDevice = std::string(64, 'c');
const std::string kOtherDevice = std::string(32, 'd') + std::string(32, '4');

Reply Buy(ServerFixture& s, const std::string& device, const std::string& product, const std::string& token = "") {
  return s.Post("/v1/store/purchases", json{{"device", device}, {"product", product}}, token);
}
// The transaction is taken as JSON, so a value from a receipt goes back just as it came.
Reply Finish(ServerFixture& s, const std::string& device, const json& transaction) {
  return s.Post("/v1/store/finish", json{{"device", device}, {"transaction", transaction}});
}
// The route is the last part of the path, "pending" or "entitlements". The status check is an
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
json Receipts(ServerFixture& s, const char* route, const std::string& device, const std::string& token = "") {
  Reply r = s.Post(std::string("/v1/store/") + route, json{{"device", device}}, token);
  EXPECT_EQ(r.status, 200) << r.Error();
  return r.body["receipts"];
}

// Rebuilds the signed text from the receipt's own fields, so a change to the product, device,
// transaction or issue time makes the signature fail.
bool Verifies(const json& receipt, const std::string& publicHex) {
  StoreTransaction t;
  t.id = receipt["transaction"];
  t.product = receipt["product"];
  t.device = receipt["device"];
  t.issuedAt = receipt["issued"];
  const std::string text = Purchases::SignedText(t);
  unsigned char key[crypto_sign_PUBLICKEYBYTES], signature[crypto_sign_BYTES];
  const std::string sig = receipt["signature"];
  // sodium_hex2bin gives a non-zero result for text that is not hex or is too long for the buffer,
  // and such a receipt counts as unverified.
  if (sodium_hex2bin(key, sizeof key, publicHex.data(), publicHex.size(), nullptr, nullptr, nullptr) != 0 ||
      sodium_hex2bin(signature, sizeof signature, sig.data(), sig.size(), nullptr, nullptr, nullptr) != 0)
    return false;
  return crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                     key) == 0;
}

TEST(ServerStore, TheCatalogueListsTheSixProductsWithPricesOfTheLanguage) {
  ServerFixture server;
  const Reply tr = server.Get("/v1/store/products?lang=0");
  ASSERT_EQ(tr.status, 200);
  ASSERT_EQ(tr.body["products"].size(), 6u);
  // The order of the list is part of what is checked: satis2 must be the second entry. Comparing
  // the whole object also means that an extra field would fail.
  EXPECT_EQ(tr.body["products"][1], (json{{"id", "satis2"}, {"price", "19,99 TL"}}));
  EXPECT_EQ(server.Get("/v1/store/products").body["products"][5]["price"], "$24,99");
}

TEST(ServerStore, AReceiptIsSignedForTheDeviceAndFinishedOnceOnly) {
  ServerFixture server;
  const Reply bought = Buy(server, kDevice, "satis4");
  ASSERT_EQ(bought.status, 200) << bought.Error();
  const json& r = bought.body;
  EXPECT_EQ(r["product"], "satis4");
  EXPECT_EQ(r["device"], Secrets::TokenHash(kDevice));
  EXPECT_TRUE(Verifies(r, server.ReceiptKey().PublicHex()));
  // Only the product is changed and the old signature is kept, so a receipt for satis4 cannot be
  // passed off as satis25.
  json forged = r;
  forged["product"] = "satis25";
  EXPECT_FALSE(Verifies(forged, server.ReceiptKey().PublicHex()));

  // Unfinished, it is listed for its device alone until it is finished; then never again.
  EXPECT_EQ(Receipts(server, "pending", kDevice).size(), 1u);
  EXPECT_TRUE(Receipts(server, "pending", kOtherDevice).empty());
  // Another device gets 404, as if the transaction did not exist, and its try must not use the
  // purchase up: the owner's call after it still gets 200. A second call by the owner gets 409.
  EXPECT_EQ(Finish(server, kOtherDevice, r["transaction"]).status, 404);
  EXPECT_EQ(Finish(server, kDevice, r["transaction"]).status, 200);
  EXPECT_EQ(Finish(server, kDevice, r["transaction"]).status, 409);
  EXPECT_TRUE(Receipts(server, "pending", kDevice).empty());
  // Coin packs are bought as often as the player likes, each its own transaction.
  const Reply again = Buy(server, kDevice, "satis4");
  ASSERT_EQ(again.status, 200);
  EXPECT_NE(again.body["transaction"], r["transaction"]);
}

TEST(ServerStore, AdRemovalIsHeldByTheDeviceAndTheAccount) {
  ServerFixture server;
  const std::string token = server.SignedIn("ayse@example.com", "123456");
  // The token ties this purchase to the account as well as to kDevice; the checks below ask
  // through each of the two separately.
  const Reply big = Buy(server, kDevice, "satis25", token);
  ASSERT_EQ(big.status, 200) << big.Error();
  // Held from satis25: free_ads is refused on the device and, through the account, on another one.
  EXPECT_EQ(Buy(server, kDevice, "free_ads").status, 409);
  EXPECT_EQ(Buy(server, kOtherDevice, "free_ads", token).status, 409);
  // The same device without the token has no claim to ad removal, so here the purchase goes
  // through.
  EXPECT_EQ(Buy(server, kOtherDevice, "free_ads").status, 200);
  // satis25 stays buyable for its coins.
  EXPECT_EQ(Buy(server, kDevice, "satis25").status, 200);

  // Restored once finished: on the device, and on another device of the same account.
  EXPECT_TRUE(Receipts(server, "entitlements", kDevice).empty());
  // Finishing needs only the device, no token, though the purchase was made while signed in.
  ASSERT_EQ(Finish(server, kDevice, big.body["transaction"]).status, 200);
  EXPECT_EQ(Receipts(server, "entitlements", kDevice)[0]["transaction"], big.body["transaction"]);
  // A third device that has bought nothing, so whatever it is given can come only through the
  // account.
  const json other = Receipts(server, "entitlements", std::string(64, 'e'), token);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0]["product"], "satis25");
  EXPECT_EQ(other[0]["transaction"], big.body["transaction"]);
  // Signed for the device that asked, which accepts no receipt naming another.
  EXPECT_EQ(other[0]["device"], Secrets::TokenHash(std::string(64, 'e')));
  EXPECT_TRUE(Verifies(other[0], server.ReceiptKey().PublicHex()));
  // Without the token the list is empty again: the earlier signed-in request did not bind the
  // entitlement to this device.
  EXPECT_TRUE(Receipts(server, "entitlements", std::string(64, 'e')).empty());
}

// The two listings are built the same way: asked in turn, each keeps its own answer.
TEST(ServerStore, PendingAndEntitlementsAskedInTurnEachAnswerTheirOwn) {
  ServerFixture server;
  // One finished ad removal and one unfinished coin pack leave exactly one receipt in each
  // listing, with different transactions, so a mixed-up answer shows at once.
  const Reply ads = Buy(server, kDevice, "free_ads");
  ASSERT_EQ(Finish(server, kDevice, ads.body["transaction"]).status, 200);
  const Reply coins = Buy(server, kDevice, "satis2");
  ASSERT_EQ(coins.status, 200);
  // Twenty rounds alternate the two routes on the same server, so an answer left over from the
  // other route would be caught.
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const json pending = Receipts(server, "pending", kDevice);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]["transaction"], coins.body["transaction"]);
    const json held = Receipts(server, "entitlements", kDevice);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]["transaction"], ads.body["transaction"]);
  }
}

// 400 stands for a malformed or incomplete request, 404 for an unknown product or transaction, and
// 401 for a token that belongs to no session.
TEST(ServerStore, BadRequestsAreRefused) {
  ServerFixture server;
  EXPECT_EQ(Buy(server, "short", "satis2").status, 400);
  EXPECT_EQ(Buy(server, kDevice, "satis3").status, 404);
  EXPECT_EQ(Buy(server, kDevice, "satis2", std::string(64, 'f')).status, 401);
  EXPECT_EQ(server.Post("/v1/store/finish", json{{"device", kDevice}}).status, 400);
  EXPECT_EQ(Finish(server, kDevice, "nothing").status, 404);
}

TEST(ServerStore, TheReceiptKeyFileIsPrivateStableAndRefusedWhenDamaged) {
  ServerFixture server;
  const std::filesystem::path file = server.Dir() / "store-key";
  const auto perms = std::filesystem::status(file).permissions();
  // Masking with perms::all keeps just the nine read, write and execute bits, which must be 0600:
  // nothing for group or others.
  EXPECT_EQ(perms & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::string error;
  // Opening the existing file again must load the same key, since receipts signed earlier would
  // not verify under a new one.
  auto again = StoreKey::Open(file.string(), error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->PublicHex(), server.ReceiptKey().PublicHex());

  // The temporary stream is closed at the end of this statement, so the three bytes are on disk
  // before Open reads them.
  std::ofstream(server.Dir() / "short-key") << "abc";
  EXPECT_FALSE(StoreKey::Open((server.Dir() / "short-key").string(), error));
  EXPECT_NE(error.find("does not hold a key"), std::string::npos);
}

}  // namespace
}  // namespace zelvuna::server
