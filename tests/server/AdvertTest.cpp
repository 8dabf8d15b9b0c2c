// House adverts: the ones the server ships, added once; the operator's own, added and removed with
// `admin ad`; what the game reads of its language by kind.
#include <gtest/gtest.h>

#include <set>

#include "Adverts.hpp"
#include "CliRunner.hpp"
#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

using nlohmann::json;

// Being a set, this hides duplicates; whether an advert was stored twice has to be checked by
// counting the list.
std::set<std::string> Titles(const json& list) {
  std::set<std::string> out;
  for (const json& a : list) out.insert(a["title"].get<std::string>());
  return out;
}

TEST(ServerAdverts, TheShippedOnesAreAddedOnceAndServedByLanguageAndKind) {
  ServerFixture server;
  ASSERT_EQ(server.Store().SeedAdverts(Adverts::Defaults(), server.Now()), StoreStatus::Ok);
  // The same call again, as on a server restart. It must succeed without adding a second set.
  ASSERT_EQ(server.Store().SeedAdverts(Adverts::Defaults(), server.Now()), StoreStatus::Ok);
  // What the server ships has to pass the check in Adverts as well; an empty string means no
  // complaint.
  for (const Advert& a : Adverts::Defaults()) EXPECT_EQ(Adverts::Check(a), "") << a.title;

  const Reply turkish = server.Get("/ads?lang=0");
  ASSERT_EQ(turkish.status, 200);
  for (const char* kind : {"banner", "interstitial", "rewarded"}) {
    EXPECT_FALSE(turkish.body[kind].empty()) << kind;
    for (const json& a : turkish.body[kind]) {
      EXPECT_TRUE(a["id"].is_string());
      // Finding the prefix at position 0 means the picture path starts with it.
      EXPECT_EQ(a["picture"].get<std::string>().rfind("sprites/", 0), 0u);
    }
  }
  EXPECT_TRUE(Titles(turkish.body["banner"]).count("Kartları topla!"));
  EXPECT_TRUE(Titles(server.Get("/ads?lang=1").body["banner"]).count("Collect the cards!"));
  EXPECT_EQ(Titles(turkish.body["banner"]).count("Collect the cards!"), 0u) << "only its own language";

  // The operator removes every shipped advert: a restart does not bring them back.
  std::vector<Advert> all;
  // The ids needed for removal come from the store, as the defaults are added without them being
  // known here.
  ASSERT_EQ(server.Store().ListAdverts(all), StoreStatus::Ok);
  EXPECT_EQ(all.size(), Adverts::Defaults().size()) << "added once";
  for (const Advert& a : all) EXPECT_EQ(server.Store().RemoveAdvert(a.id), StoreStatus::Ok);
  EXPECT_EQ(server.Store().RemoveAdvert(all.front().id), StoreStatus::NotFound);
  // Seeding an emptied store adds nothing, so having no adverts left does not count as never
  // having been seeded.
  ASSERT_EQ(server.Store().SeedAdverts(Adverts::Defaults(), server.Now()), StoreStatus::Ok);
  EXPECT_TRUE(server.Get("/ads?lang=0").body["banner"].empty());

  // In turn: no language, one out of range, an empty value, and a valid digit with a stray
  // character after it.
  for (const char* bad : {"/ads", "/ads?lang=2", "/ads?lang=", "/ads?lang=0x"})
    EXPECT_EQ(server.Get(bad).status, 400) << bad;
}

TEST(ServerAdverts, TheOperatorAddsListsAndRemovesThem) {
  ServerFixture server;
  const std::string db = server.Db();
  // The words after add are kind, language, title, text, picture and colour. The command works on
  // the running server's own database, so the next request sees the advert without a restart.
  const CliOutput added = RunServerCli({"admin", "--db", db, "ad", "add", "rewarded", "1", "Double coins",
                                        "Watch to double your chest.", "sprites/sandik", "#123456ff"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(Titles(server.Get("/ads?lang=1").body["rewarded"]).count("Double coins"), 1u);

  const CliOutput listed = RunServerCli({"admin", "--db", db, "ad", "list"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // The listing has one JSON object per line. Nothing was seeded in this test, so the first line
  // is the advert just added.
  const json line = json::parse(listed.out.substr(0, listed.out.find('\n')));
  EXPECT_EQ(line["title"], "Double coins");
  // A number in this listing, although the game receives the id as a string.
  const std::string id = std::to_string(line["id"].get<int64_t>());
  EXPECT_EQ(RunServerCli({"admin", "--db", db, "ad", "remove", id}).status, 0);
  EXPECT_TRUE(server.Get("/ads?lang=1").body["rewarded"].empty());

  // The add rows share the same filler words and each departs from it in one place: kind,
  // language, title, picture, colour, or a missing last word. The row that removes id relies on
  // that advert being gone already, so this list has to follow the successful removal.
  const std::vector<std::vector<std::string>> bad = {
      {"ad"},
      {"ad", "list", "more"},
      {"ad", "remove", id},
      {"ad", "remove", "seven"},
      {"ad", "add", "popup", "0", "T", "X", "-", "#123456ff"},
      {"ad", "add", "banner", "2", "T", "X", "-", "#123456ff"},
      {"ad", "add", "banner", "0", "", "X", "-", "#123456ff"},
      {"ad", "add", "banner", "0", "T", "X", "../../etc/passwd", "#123456ff"},
      {"ad", "add", "banner", "0", "T", "X", "-", "blue"},
      {"ad", "add", "banner", "0", "T", "X", "-"},
  };
  for (const auto& words : bad) {
    std::vector<std::string> args = {"admin", "--db", db};
    args.insert(args.end(), words.begin(), words.end());
    const CliOutput run = RunServerCli(args);
    // A refused command ends with status 2 and a single line of explanation, whether the words are
    // malformed or the id is unknown.
    EXPECT_EQ(run.status, 2) << words.size();
    EXPECT_EQ(run.ErrLines(), 1) << run.err;
  }
}

}  // namespace
}  // namespace zelvuna::server
