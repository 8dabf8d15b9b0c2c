/*
 * Exercises PreferenceStore from the outside: a test fills a store, flushes it, then opens a
 * second store on the same path to see what really reached the file. Most tests run on the
 * in-memory TestFs, which counts writes and can be told to refuse writes or renames. The
 * exact-value test and the crash test use the real disk inside a TempDir. Files that cannot be
 * parsed must be moved aside rather than lost, and the crash test kills a child process in
 * mid-flush to check that one whole generation survives.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <random>

#include "platform/headless/MemoryFileSystem.hpp"
#include "platform/storage/DiskFileSystem.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "storage/PreferenceEquality.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna {
namespace {

// The expected log messages below spell this path out, so changing it means changing them too.
constexpr const char* kPath = "/data/prefs.json";

// Counts writes, and can refuse renames (a file that cannot be moved aside).
class TestFs : public MemoryFileSystem {
 public:
  bool WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) override {
    // Counted before the base class decides, so a refused write counts as well.
    ++writes;
    return MemoryFileSystem::WriteAtomic(path, bytes);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    // With the flag set the base call is skipped, so both paths stay as they were.
    return !failRenames && MemoryFileSystem::Rename(from, to);
  }
  int writes = 0;
  bool failRenames = false;
};

TEST(PreferenceStore, ValuesSurviveTheDiskExactly) {
  // Declared first so that it is destroyed last, after the stores, whose destructors may still
  // flush into the directory.
  TempDir dir;
  DiskFileSystem disk;
  Log log;
  const std::string path = dir.File("prefs.json");
  PreferenceStore store(disk, path, log);
  store.SetInt("zlvkrt", INT_MIN);
  store.SetInt("zlvjtn", INT_MAX);
  store.SetInt("sandık", 0);
  store.SetInt("", 7);
  // The explicit length keeps the NUL inside the key; built from the bare literal, the key would
  // end after "a".
  store.SetInt(std::string_view("a\0b", 3), 8);
  // Edge cases for the text form: negative zero, the smallest subnormal, the largest finite value
  // and the non-finite ones. Index 5 is NAN, which is why key "f5" is checked with isnan below;
  // NaN never compares equal to itself.
  const float floats[] = {0.1f, -0.0f, 1e-45f, FLT_MAX, 3.14159274f, NAN, INFINITY, -INFINITY};
  for (size_t i = 0; i < std::size(floats); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
  store.SetString("zlvoynn", "");
  store.SetString("zlvextraklm0", "sandık,ağaç,kılıç,🐢");
  store.SetString("kaçış", "quote\" back\\ line\n tab\t");
  store.SetString("ключ", std::string_view("nul\0inside", 10));
  ASSERT_TRUE(store.Flush());

  PreferenceStore again(disk, path, log);
  EXPECT_TRUE(test::SameEntries(store, again));
  // The default differs from the stored 0, so a lost entry cannot pass as a zero.
  EXPECT_EQ(again.GetInt("sandık", -1), 0);
  EXPECT_EQ(again.GetString("ключ"), std::string("nul\0inside", 10));
  EXPECT_TRUE(std::isnan(again.GetFloat("f5")));
  EXPECT_TRUE(log.Lines().empty());
}

TEST(PreferenceStore, FloatsAreWrittenInTheirShortestForm) {
  MemoryFileSystem fs;
  Log log;
  PreferenceStore store(fs, kPath, log);
  store.SetFloat("zlvprd", 0.1f);
  ASSERT_TRUE(store.Flush());
  // The newline in the searched text matters: without it a longer form such as 0.100000001 might
  // slip through as a prefix match.
  EXPECT_NE(fs.Text(kPath).find("\"zlvprd\": 0.1\n"), std::string::npos) << fs.Text(kPath);
}

TEST(PreferenceStore, TypesDefaultsAndDeletion) {
  MemoryFileSystem fs;
  Log log;
  PreferenceStore store(fs, kPath, log);
  EXPECT_FALSE(store.HasKey("ses"));
  EXPECT_EQ(store.GetInt("ses", 1), 1);
  store.SetInt("ses", 0);
  EXPECT_TRUE(store.HasKey("ses"));
  // A stored 0 must win over the default 1; zero does not mean absent.
  EXPECT_EQ(store.GetInt("ses", 1), 0);
  // A key holds one type; reading it as another gives the default.
  EXPECT_EQ(store.GetFloat("ses", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("ses", "yok"), "yok");
  // Setting another type replaces the entry, so the integer read that follows falls back to its
  // default 9.
  store.SetString("ses", "açık");
  EXPECT_EQ(store.GetInt("ses", 9), 9);
  EXPECT_EQ(store.GetString("ses"), "açık");
  store.DeleteKey("ses");
  EXPECT_FALSE(store.HasKey("ses"));
  store.SetInt("a", 1);
  store.SetFloat("b", 1.0f);
  store.DeleteAll();
  EXPECT_TRUE(store.Entries().empty());
}

TEST(PreferenceStore, FlushWritesOnlyWhenSomethingChanged) {
  TestFs fs;
  Log log;
  {
    // The inner scope ends the store's life before the last write count is checked.
    PreferenceStore store(fs, kPath, log);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(fs.writes, 0);
    store.SetInt("zlvkrt", -3);
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(fs.writes, 1);
    // Of the next four calls only the first SetFloat changes anything, because it creates the key.
    // The count therefore goes from 1 to 2, not higher.
    store.SetInt("zlvkrt", -3);  // the same value again
    store.DeleteKey("absent");
    store.SetFloat("zlvprd", 0.0f);
    store.SetFloat("zlvprd", 0.0f);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(fs.writes, 2);
    store.SetFloat("zlvprd", -0.0f);  // another float, although equal to 0
    store.SetString("zlvoynn", "x");
  }
  EXPECT_EQ(fs.writes, 3);  // the destructor flushed
  PreferenceStore reloaded(fs, kPath, log);
  EXPECT_EQ(reloaded.GetString("zlvoynn"), "x");
  // The default 1.0f has a clear sign bit, so the check passes only if -0.0f itself was stored and
  // read back.
  EXPECT_TRUE(std::signbit(reloaded.GetFloat("zlvprd", 1.0f)));
}

TEST(PreferenceStore, AFailedWriteIsLoggedAndRetriedOnTheNextFlush) {
  TestFs fs;
  Log log;
  PreferenceStore store(fs, kPath, log);
  store.SetInt("rklmsz", 1);
  fs.failWrites = true;
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(log.HasPrefix("Preferences file /data/prefs.json could not be written"));
  fs.failWrites = false;
  // Nothing is set between the two flushes, so this one writes only if the failed flush left the
  // change pending.
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(PreferenceStore(fs, kPath, log).GetInt("rklmsz"), 1);
}

// Leaves the object open after a comma; a case appends one section and the closing brace.
constexpr const char* kHeader = R"({"format": "zelvuna-preferences", "version": 1, )";

// The name becomes the suffix of the generated test name, so it must be unique and made of letters
// and digits only.
struct Corrupt {
  const char* name;
  std::string text;
};

class UnreadableFile : public testing::TestWithParam<Corrupt> {};

TEST_P(UnreadableFile, IsKeptAsideAndTheStoreStartsEmpty) {
  TestFs fs;
  Log log;
  fs.Put(kPath, GetParam().text);
  PreferenceStore store(fs, kPath, log);
  EXPECT_TRUE(store.Entries().empty());
  // The constructor itself does the move, before any flush, which frees the path for the new file
  // written below.
  EXPECT_FALSE(fs.Exists(kPath));
  EXPECT_EQ(fs.Text(std::string(kPath) + ".corrupt"), GetParam().text);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.HasPrefix("Preferences file /data/prefs.json is unreadable (")) << log.Lines()[0].text;
  store.SetInt("zlvkrt", -1);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(PreferenceStore(fs, kPath, log).GetInt("zlvkrt"), -1);
}

// The cases range from broken syntax to well-formed JSON with wrong content. 2147483648 is INT_MAX
// + 1, 1e39 exceeds FLT_MAX (about 3.4e38), and the byte 0xFF never occurs in UTF-8. KeyTwice uses
// "a" in two sections, since a key may hold only one type.
INSTANTIATE_TEST_SUITE_P(
    PreferenceStore, UnreadableFile,
    testing::Values(Corrupt{"Empty", ""}, Corrupt{"NotJson", "{not json"},
                    Corrupt{"Truncated", std::string(kHeader) + R"("int": {"zlvkrt": -4)"},
                    Corrupt{"InvalidUtf8", std::string(kHeader) + "\"string\": {\"a\": \"\xff\"}}"},
                    Corrupt{"NotAnObject", "[]"}, Corrupt{"OtherFormat", R"({"format": "other", "version": 1})"},
                    Corrupt{"FormatNotText", R"({"format": {"a": 1}, "version": 1})"},
                    Corrupt{"NewerVersion", R"({"format": "zelvuna-preferences", "version": 2})"},
                    Corrupt{"IntOutOfRange", std::string(kHeader) + R"("int": {"a": 2147483648}})"},
                    Corrupt{"FloatAsInt", std::string(kHeader) + R"("int": {"a": 1.5}})"},
                    Corrupt{"TextAsFloat", std::string(kHeader) + R"("float": {"a": "x"}})"},
                    Corrupt{"FloatOverflow", std::string(kHeader) + R"("float": {"a": 1e39}})"},
                    Corrupt{"NumberAsText", std::string(kHeader) + R"("string": {"a": 1}})"},
                    Corrupt{"KeyTwice", std::string(kHeader) + R"("int": {"a": 1}, "string": {"a": "x"}})"},
                    Corrupt{"SectionNotObject", std::string(kHeader) + R"("int": [1]})"}),
    [](const testing::TestParamInfo<Corrupt>& p) { return p.param.name; });

TEST(PreferenceStore, AFileOverTheSizeCapIsKeptAside) {
  TestFs fs;
  Log log;
  // Well-formed JSON whose string alone is 8 MiB (8388608 bytes), so only the size can be the
  // reason for refusing it.
  const std::string big = std::string(kHeader) + "\"string\": {\"a\": \"" + std::string(8u << 20, 'x') + "\"}}";
  fs.Put(kPath, big);
  PreferenceStore store(fs, kPath, log);
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_EQ(fs.Text(std::string(kPath) + ".corrupt").size(), big.size());
  EXPECT_TRUE(log.HasPrefix("Preferences file /data/prefs.json is unreadable (cannot be read, or larger than"));
}

// With the plain name and "-1" both taken, the store must go on to the first free suffix, "-2".
TEST(PreferenceStore, AnEarlierKeptFileIsNeverOverwritten) {
  TestFs fs;
  Log log;
  const std::string aside = std::string(kPath) + ".corrupt";
  fs.Put(aside, "first");
  fs.Put(aside + "-1", "second");
  fs.Put(kPath, "third");
  PreferenceStore store(fs, kPath, log);
  EXPECT_EQ(fs.Text(aside), "first");
  EXPECT_EQ(fs.Text(aside + "-1"), "second");
  EXPECT_EQ(fs.Text(aside + "-2"), "third");
  EXPECT_TRUE(
      log.HasPrefix("Preferences file /data/prefs.json is unreadable (not valid JSON); kept aside as " + aside + "-2"));
}

TEST(PreferenceStore, AFileThatCannotBeKeptAsideIsNotOverwritten) {
  TestFs fs;
  Log log;
  fs.Put(kPath, "garbage");
  fs.failRenames = true;
  PreferenceStore store(fs, kPath, log);
  EXPECT_TRUE(log.HasPrefix("Preferences file /data/prefs.json is unreadable"));
  store.SetInt("zlvkrt", -5);
  // While the unreadable file cannot be moved, a flush must fail rather than replace it. Once
  // renames work again, the next flush first moves the file aside and then writes the pending
  // value.
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(fs.Text(kPath), "garbage");
  fs.failRenames = false;
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(fs.Text(std::string(kPath) + ".corrupt"), "garbage");
  EXPECT_EQ(PreferenceStore(fs, kPath, log).GetInt("zlvkrt"), -5);
}

// Generation g of the crash test: every value follows from g, so a file mixing two generations,
// or holding part of one, shows.
constexpr int kCrashKeys = 40;

// Sets the same 42 keys for any g, so a later generation overwrites the earlier one completely.
// ExpectGeneration repeats these formulas and must change with them.
void WriteGeneration(PreferenceStore& store, int g) {
  store.SetInt("nesil", g);
  store.SetFloat("oran", static_cast<float>(g) * 0.25f);
  for (int k = 0; k < kCrashKeys; ++k) {
    store.SetString("anahtar-" + std::to_string(k), "sandık-" + std::to_string(g) + "-" + std::to_string(k));
  }
}

void ExpectGeneration(const PreferenceStore& store, int g) {
  EXPECT_EQ(store.GetFloat("oran", -1.0f), static_cast<float>(g) * 0.25f);
  for (int k = 0; k < kCrashKeys; ++k) {
    EXPECT_EQ(store.GetString("anahtar-" + std::to_string(k)), "sandık-" + std::to_string(g) + "-" + std::to_string(k));
  }
}

// Runs in the forked child and never returns, so the child cannot fall through into the parent's
// checks. It continues one past the saved generation, which makes the numbers rise from round to
// round.
[[noreturn]] void KeepFlushing(const std::string& path) {
  alarm(20);  // in case the parent is gone
  DiskFileSystem disk;
  Log log;
  PreferenceStore store(disk, path, log);
  for (int g = store.GetInt("nesil", 0) + 1;; ++g) {
    WriteGeneration(store, g);
    store.Flush();
  }
}

TEST(PreferenceStoreCrash, AKillAtAnyInstantLeavesTheOldOrTheNewState) {
  TempDir dir;
  // TempDir leaves its path empty when it cannot create the directory; File would then name a file
  // in the root directory.
  ASSERT_FALSE(dir.Path().empty());
  const std::string path = dir.File("prefs.json");
  // The fixed seed repeats the same delays on each run, though where a kill lands within a write
  // still depends on scheduling.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayUs(0, 15000);
  int last = 0;
  for (int round = 0; round < 30; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) KeepFlushing(path);
    usleep(static_cast<useconds_t>(delayUs(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // The child must be gone before the store is opened, or it could still be writing while the
    // file is checked.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    DiskFileSystem disk;
    Log log;
    PreferenceStore store(disk, path, log);
    // Nothing is wrong; at most the temporary file of the write that was cut short is removed.
    for (const LogLine& l : log.Lines()) {
      ASSERT_TRUE(l.level == LogLevel::Info &&
                  l.text.starts_with("Preferences file " + path + ": removed " + path + ".tmp-"))
          << "round " << round << ": " << l.text;
    }
    const int g = store.GetInt("nesil", 0);
    // A kill during the write of generation 13 may leave 12 or 13, but nothing older than what an
    // earlier round already read.
    EXPECT_GE(g, last) << "round " << round;
    // Generation 0 means the child died before its first completed write, so there are no entries
    // to compare.
    if (g > 0) ExpectGeneration(store, g);
    last = g;
  }
  // Guards against an empty success: if no child ever finished a write, the loop's checks would
  // all pass without testing anything.
  EXPECT_GT(last, 0);
  EXPECT_EQ(DiskFileSystem().List(dir.Path()), std::vector<std::string>{"prefs.json"});  // none piled up
}

}  // namespace
}  // namespace zelvuna
