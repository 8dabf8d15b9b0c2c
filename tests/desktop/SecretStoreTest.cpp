/*
 * Exercises the desktop's secret storage: a sealed file with its key in a separate folder, the
 * Secret Service on the session bus, and the DesktopSecretStore that settles on one of them. A
 * restart is imitated by building another store on the same folders, so what it returns must come
 * from outside the first object. Failures are checked through the log, which has to mention the
 * trouble without containing the secret.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/desktop/DesktopSecretStore.hpp"
#include "platform/desktop/SealedFileStore.hpp"
#include "platform/desktop/SecretServiceStore.hpp"

namespace zelvuna {
namespace {

namespace fs = std::filesystem;

// The tests search files and log lines for the first four characters, so those searches must
// change along with this value.
constexpr const char* kSecret = "K7QM4RTX9P-secret";

// A data folder and a configuration folder of their own, gone after the test.
struct SealedStore : ::testing::Test {
  fs::path root;
  std::string data, config;
  Log log;

  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable string, and pattern holds the real
    // path afterwards.
    std::string pattern = (fs::temp_directory_path() / "zelvuna-secrets-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    data = (root / "data").string();
    config = (root / "config" / "zelvuna").string();
    // Only the data folder is made here. The configuration folder is left for the store to create,
    // which lets a test check the mode it gets.
    fs::create_directories(data);
  }
  void TearDown() override { fs::remove_all(root); }

  static std::string Read(const fs::path& p) {
    // The empty braces are the end iterator. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static unsigned Mode(const fs::path& p) {
    struct stat st {};
    // The mask drops the file type bits. A missing file gives 0, which fails the comparisons with
    // 0600 and 0700.
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }
  bool LogMentions(const std::string& text) const {
    for (const LogLine& l : log.Lines())
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(SealedStore, SecretsOutliveARestartSealedInPrivateFiles) {
  {
    // The inner scope destroys this store before the next one opens the same folders.
    SealedFileStore store(data, config, log);
    EXPECT_FALSE(store.Get("kaPass"));
    ASSERT_TRUE(store.Set("kaPass", kSecret));
    ASSERT_TRUE(store.Set("other", "two"));
    store.Remove("other");
  }
  SealedFileStore again(data, config, log);
  EXPECT_EQ(again.Get("kaPass"), kSecret);
  EXPECT_FALSE(again.Get("other"));

  const std::string sealed = Read(again.SealedPath());
  EXPECT_EQ(fs::path(again.SealedPath()).parent_path(), fs::path(data));
  EXPECT_EQ(fs::path(again.KeyPath()).parent_path(), fs::path(config));
  EXPECT_EQ(sealed.find("K7QM"), std::string::npos);
  EXPECT_EQ(sealed.find("kaPass"), std::string::npos);  // names are sealed too
  EXPECT_EQ(Mode(again.SealedPath()), 0600u);
  EXPECT_EQ(Mode(again.KeyPath()), 0600u);
  EXPECT_EQ(Mode(config), 0700u);
  EXPECT_EQ(fs::file_size(again.KeyPath()), 32u);
  // No temporary file is left next to either, and nothing secret reached the log.
  EXPECT_EQ(std::distance(fs::directory_iterator(data), {}), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(config), {}), 1);
  EXPECT_FALSE(LogMentions("K7QM"));
}

TEST_F(SealedStore, EachWriteSealsWithAFreshNonce) {
  SealedFileStore store(data, config, log);
  ASSERT_TRUE(store.Set("kaPass", kSecret));
  std::string first = Read(store.SealedPath());
  // Name, value and key are the same as before, so the bytes can differ only through the nonce.
  ASSERT_TRUE(store.Set("kaPass", kSecret));
  EXPECT_NE(Read(store.SealedPath()), first);
}

TEST_F(SealedStore, AFileThatCannotBeOpenedReadsAsEmptyAndIsReplacedByTheNextSet) {
  {
    SealedFileStore store(data, config, log);
    ASSERT_TRUE(store.Set("kaPass", kSecret));
  }
  const std::string path = data + "/secrets.sealed";
  const std::string good = Read(path);
  std::string flipped = good;
  // Flipping the lowest bit of the last byte keeps the length, so only a check of the contents can
  // notice it.
  flipped.back() = static_cast<char>(flipped.back() ^ 1);
  // A file sealed the same way under another key.
  std::string foreign;
  {
    Log other;
    // Neither folder exists yet: the store makes both, with a key of its own. The separate log
    // keeps its lines out of the fixture's.
    SealedFileStore store((root / "elsewhere").string(), (root / "elsewhere-config").string(), other);
    ASSERT_TRUE(store.Set("kaPass", kSecret));
    foreign = Read(store.SealedPath());
  }
  const std::pair<const char*, std::string> damages[] = {
      {"empty", ""},
      {"short", good.substr(0, 20)},
      {"cut", good.substr(0, good.size() - 1)},
      {"garbage", std::string(200, 'x')},
      {"flipped", flipped},
      {"foreign", foreign},
  };
  for (const auto& [what, bytes] : damages) {
    SCOPED_TRACE(what);
    // Each round has to write its damage anew, because the Set at the end of the round before left
    // a readable file.
    Write(path, bytes);
    log.Clear();
    SealedFileStore store(data, config, log);
    EXPECT_FALSE(store.Get("kaPass"));
    EXPECT_FALSE(store.Get("kaPass"));  // reported once
    // Two reads gave one line; the log was cleared just before, so earlier rounds do not count.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("cannot be opened"), std::string::npos);
    EXPECT_FALSE(LogMentions("K7QM"));
    ASSERT_TRUE(store.Set("kaPass", "fresh"));
    EXPECT_EQ(SealedFileStore(data, config, log).Get("kaPass"), "fresh");
  }
}

TEST_F(SealedStore, ALostKeyLeavesTheSealedFileUnreadableNotACrash) {
  {
    SealedFileStore store(data, config, log);
    ASSERT_TRUE(store.Set("kaPass", kSecret));
  }
  // Only the key goes. The sealed file stays behind, and a newly made key cannot open it.
  fs::remove(config + "/secrets.key");
  SealedFileStore store(data, config, log);
  EXPECT_FALSE(store.Get("kaPass"));
  EXPECT_TRUE(LogMentions("key"));
  // A new key is made and the next secret is readable after a restart.
  ASSERT_TRUE(store.Set("kaPass", "fresh"));
  EXPECT_EQ(SealedFileStore(data, config, log).Get("kaPass"), "fresh");
}

TEST_F(SealedStore, AStoreThatCannotWriteSaysSo) {
  fs::create_directories(root / "config");
  Write(root / "config" / "file", "");  // a file where the key's folder should be
  // A path that leads through a regular file cannot be created by any user, whereas permission
  // bits would not stop root.
  SealedFileStore store(data, (root / "config" / "file" / "zelvuna").string(), log);
  EXPECT_FALSE(store.Set("kaPass", kSecret));
  EXPECT_TRUE(LogMentions("not saved"));
  EXPECT_FALSE(LogMentions("K7QM"));
}

// The bus variable for the length of one test.
struct BusAddress {
  // Empty means the variable was not set, which differs from set to an empty string. The text is
  // copied because setenv may invalidate the pointer that getenv returned.
  std::optional<std::string> saved;
  explicit BusAddress(const char* value) {
    if (const char* v = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved = v;
    if (value)
      ::setenv("DBUS_SESSION_BUS_ADDRESS", value, 1);
    else
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  // Restoring in the destructor also covers a test that an ASSERT leaves early.
  ~BusAddress() {
    if (saved)
      ::setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    else
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
};

TEST_F(SealedStore, WithoutASessionBusTheDesktopStoreSeals) {
  // This lives to the end of the test, so the second store built below finds no bus either.
  BusAddress none(nullptr);
  DesktopSecretStore store(data, config, log);
  EXPECT_FALSE(store.UsesSecretService());
  ASSERT_TRUE(store.Set("kaPass", kSecret));
  EXPECT_TRUE(fs::exists(data + "/secrets.sealed"));
  EXPECT_EQ(DesktopSecretStore(data, config, log).Get("kaPass"), kSecret);
}

TEST_F(SealedStore, ABusThatNeverAnswersDoesNotHoldTheStoreUp) {
  // A socket that takes connections and says nothing.
  const std::string socketPath = (root / "bus").string();
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  // copy adds no terminating zero; the zeroed address and the strict size check above leave one in
  // place.
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The kernel completes connections into the backlog without an accept, so the client connects
  // and then waits for a reply that never comes.
  ASSERT_EQ(::listen(fd, 4), 0);
  {
    BusAddress silent(("unix:path=" + socketPath).c_str());
    DesktopSecretStore store(data, config, log);
    // No time is measured here: a store that waited without a limit would hang the test.
    EXPECT_FALSE(store.UsesSecretService());
    EXPECT_TRUE(store.Set("kaPass", kSecret));
  }
  ::close(fd);
}

TEST_F(SealedStore, TheSecretServiceKeepsSecretsPerDataFolderWhenThereIsOne) {
  SecretServiceStore service(data, log);
  // This talks to the real service of the session running the tests, so a machine without one
  // skips instead of failing.
  if (!service.Reachable(std::chrono::milliseconds(1500))) GTEST_SKIP() << "no Secret Service on a session bus";
  SecretServiceStore otherDevice((root / "other").string(), log);
  ASSERT_TRUE(service.Set("kaPass", kSecret));
  EXPECT_EQ(SecretServiceStore(data, log).Get("kaPass"), kSecret);
  EXPECT_FALSE(otherDevice.Get("kaPass"));
  // The service outlives the temporary folder, so removing the entry also cleans up after the
  // test.
  service.Remove("kaPass");
  EXPECT_FALSE(service.Get("kaPass"));
  EXPECT_FALSE(fs::exists(data + "/secrets.sealed"));
}

}  // namespace
}  // namespace zelvuna
