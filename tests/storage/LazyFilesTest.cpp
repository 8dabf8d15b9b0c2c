#include <gtest/gtest.h>

#include "platform/engine/Log.hpp"
#include "platform/headless/FakeHttp.hpp"
#include "platform/headless/MemoryFileSystem.hpp"
#include "platform/storage/LazyFiles.hpp"

namespace zelvuna {
namespace {

constexpr const char* kCard = "/game/assets/cards/kart007.png";
constexpr const char* kCardUrl = "site/assets/cards/kart007.1234.png";

// Card pictures under /game fetched from a fake site, on a clock the test moves.
struct Fixture {
  MemoryFileSystem files;
  FakeHttp* http = nullptr;
  Log log;
  double now = 100;
  std::unique_ptr<LazyFiles> lazy;

  Fixture() {
    auto fake = std::make_unique<FakeHttp>();
    http = fake.get();
    LazyFilesSetup setup{"/game",
                         {"assets/cards/"},
                         [](const std::string& p) { return p == "assets/cards/kart007.png" ? kCardUrl : "site/" + p; },
                         [this] { return now; }};
    lazy = std::make_unique<LazyFiles>(files, std::move(fake), log, std::move(setup));
  }
  // One frame's asks, as the renderer's picture cache makes them.
  bool Frame(int asks = 3) {
    bool ready = false;
    for (int i = 0; i < asks; ++i) ready = lazy->Ready(kCard);
    return ready;
  }
};

TEST(LazyFiles, OnlyFilesOfTheFetchedFoldersAreFetched) {
  Fixture f;
  for (const char* path : {"/game/assets/sprites/jeton.png", "/game/assets/cards", "/game/assets/cards/",
                           "/game/assets/cards/../sprites/jeton.png", "/elsewhere/assets/cards/kart007.png"}) {
    EXPECT_TRUE(f.lazy->Ready(path)) << path;
    EXPECT_FALSE(f.lazy->Fetches(path)) << path;
  }
  f.files.Put(kCard, "already here");
  EXPECT_TRUE(f.lazy->Ready(kCard));
  EXPECT_TRUE(f.http->requests.empty());
}

TEST(LazyFiles, AFileIsFetchedOnceByItsSiteNameAndReadyFromTheFrameItArrives) {
  Fixture f;
  f.http->ServeBody(kCardUrl, "\x89PNG picture", 8);  // answered at the third frame's last ask
  EXPECT_FALSE(f.Frame());
  EXPECT_FALSE(f.Frame());
  EXPECT_TRUE(f.Frame());
  EXPECT_EQ(f.http->requests, std::vector<std::string>{kCardUrl});
  EXPECT_EQ(f.files.Text(kCard), "\x89PNG picture");
  EXPECT_TRUE(f.log.Lines().empty());
}

TEST(LazyFiles, AClientThatAnswersAtItsPollHasTheFileWithinTheAsk) {
  Fixture f;
  f.http->ServeBody(kCardUrl, "picture");
  EXPECT_TRUE(f.lazy->Ready(kCard));
  EXPECT_EQ(f.files.Text(kCard), "picture");
}

TEST(LazyFiles, AFailedFetchIsLoggedOnceAndTriedAgainNoSoonerThanTheRetryTime) {
  struct Case {
    const char* what;
    void (*fail)(FakeHttp&);
    const char* logged;
  };
  const Case cases[] = {
      {"no connection", [](FakeHttp& h) { h.ServeFailure(kCardUrl, "could not connect"); }, "could not connect"},
      {"not found", [](FakeHttp& h) { h.ServeStatus(kCardUrl, 404); }, "HTTP status 404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    c.fail(*f.http);
    EXPECT_FALSE(f.Frame());
    ASSERT_EQ(f.log.Lines().size(), 1u);
    EXPECT_EQ(f.log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(f.log.Lines()[0].text.find("assets/cards/kart007.png"), std::string::npos) << f.log.Lines()[0].text;
    EXPECT_NE(f.log.Lines()[0].text.find(c.logged), std::string::npos) << f.log.Lines()[0].text;
    // Frames go by within the retry time: nothing is asked, nothing more is said.
    f.now += LazyFiles::kRetrySeconds - 0.1;
    EXPECT_FALSE(f.Frame());
    EXPECT_EQ(f.http->requests.size(), 1u);
    EXPECT_EQ(f.log.Lines().size(), 1u);
    // Once it is over, the next ask tries again (and this time the site answers).
    f.now += 0.1;
    f.http->ServeBody(kCardUrl, "picture");
    EXPECT_TRUE(f.Frame());
    EXPECT_EQ(f.http->requests.size(), 2u);
    EXPECT_EQ(f.files.Text(kCard), "picture");
  }
}

TEST(LazyFiles, AnswersStillInFlightAreDroppedWithIt) {
  Fixture f;
  f.http->ServeBody(kCardUrl, "picture", 5);
  EXPECT_FALSE(f.Frame());
  EXPECT_EQ(f.lazy->InFlight(), 1u);
  f.lazy.reset();  // the client goes with it; its callback never runs
  EXPECT_FALSE(f.files.Exists(kCard));
}

}  // namespace
}  // namespace zelvuna
