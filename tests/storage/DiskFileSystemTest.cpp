/*
 * Runs the disk file system against real files, each test in a temporary directory of its own, so
 * no test sees another's leftovers. Most tests put content down with WriteAtomic, then judge the
 * outcome both by reading it back and by listing what remains in the folder, since a stray
 * temporary file counts as a failure too. The refusals are tested beside the successes: size caps,
 * missing folders, directories and FIFOs in place of files. The last test needs a second thread,
 * because it shows one lock holder waiting for another.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/storage/DiskFileSystem.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Lists one level only, directories included. Sorted because directory_iterator promises no order
// and the tests compare whole lists.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DiskFileSystem, WriteAtomicReplacesTheFileAndLeavesNothingElse) {
  TempDir dir;
  DiskFileSystem disk;
  const std::string path = dir.File("zlvveri.json");
  ASSERT_TRUE(disk.WriteAtomic(path, Bytes("first")));
  ASSERT_TRUE(disk.WriteAtomic(path, Bytes("second, longer")));
  EXPECT_EQ(disk.ReadAll(path), Bytes("second, longer"));
  // Writing nothing still leaves a file: reading it gives an empty vector, which differs from the
  // nullopt of a file that is absent.
  ASSERT_TRUE(disk.WriteAtomic(path, Bytes("")));
  EXPECT_EQ(disk.ReadAll(path), Bytes(""));
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"zlvveri.json"});
}

TEST(DiskFileSystem, FailedWriteKeepsTheOldFileAndCleansUp) {
  TempDir dir;
  DiskFileSystem disk;
  // WriteAtomic does not create the parent folder; callers need MakeDirectories first.
  EXPECT_FALSE(disk.WriteAtomic(dir.File("missing/zlvveri.json"), Bytes("x")));
  // A directory in the way: the rename fails, the directory stays and the temporary file goes.
  ASSERT_TRUE(disk.MakeDirectories(dir.File("busy")));
  EXPECT_FALSE(disk.WriteAtomic(dir.File("busy"), Bytes("x")));
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"busy"});
  // A path ending in a slash names no file to write.
  EXPECT_FALSE(disk.WriteAtomic(dir.Path() + "/", Bytes("x")));
}

// What a write killed before its rename leaves: only those of the given file go.
TEST(DiskFileSystem, TemporariesOfCutShortWritesAreRemovedAndNothingElse) {
  TempDir dir;
  DiskFileSystem disk;
  const std::string path = dir.File("zlvveri.json");
  ASSERT_TRUE(disk.WriteAtomic(path, Bytes("save")));
  // Only the first two names match: the target's full name, ".tmp-", then exactly six characters.
  // "abc" has three and "abcdefg" seven, the prefs file belongs to another target, and the last
  // lacks ".tmp-".
  for (const char* name : {"zlvveri.json.tmp-a1B2c3", "zlvveri.json.tmp-ZZZZZZ", "zlvveri.json.tmp-abc",
                           "zlvveri.json.tmp-abcdefg", "prefs.json.tmp-a1B2c3", "zlvveri.json.bozuk1"}) {
    ASSERT_TRUE(disk.WriteAtomic(dir.File(name), Bytes("x")));
  }
  // The suffix "dirdir" is six characters long, so the name fits; it stays because it is a
  // directory.
  ASSERT_TRUE(disk.MakeDirectories(dir.File("zlvveri.json.tmp-dirdir")));
  std::vector<std::string> removed = disk.RemoveTemporaries(path);
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed,
            (std::vector<std::string>{dir.File("zlvveri.json.tmp-ZZZZZZ"), dir.File("zlvveri.json.tmp-a1B2c3")}));
  EXPECT_EQ(Names(dir.Path()),
            (std::vector<std::string>{"prefs.json.tmp-a1B2c3", "zlvveri.json", "zlvveri.json.bozuk1",
                                      "zlvveri.json.tmp-abc", "zlvveri.json.tmp-abcdefg", "zlvveri.json.tmp-dirdir"}));
  EXPECT_EQ(disk.ReadAll(path), Bytes("save"));
  EXPECT_TRUE(disk.RemoveTemporaries(dir.File("nowhere/x.json")).empty());
}

TEST(DiskFileSystem, ReadAllHonoursTheSizeCap) {
  TempDir dir;
  DiskFileSystem disk;
  const std::string path = dir.File("f");
  ASSERT_TRUE(disk.WriteAtomic(path, Bytes("12345")));
  // The cap is inclusive: five bytes pass a cap of 5, while a cap of 4 yields nullopt, not the
  // first four bytes.
  EXPECT_EQ(disk.ReadAll(path, 5), Bytes("12345"));
  EXPECT_EQ(disk.ReadAll(path, 4), std::nullopt);
  EXPECT_EQ(disk.ReadAll(dir.File("none")), std::nullopt);
}

TEST(DiskFileSystem, ReadAllRefusesWhatIsNotARegularFile) {
  TempDir dir;
  DiskFileSystem disk;
  EXPECT_EQ(disk.ReadAll(dir.Path()), std::nullopt);
  // A FIFO with no writer would block an ordinary open.
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Shows the FIFO is there, so the nullopt below comes from its kind and not from a missing path.
  EXPECT_TRUE(disk.Exists(fifo));
  EXPECT_EQ(disk.ReadAll(fifo), std::nullopt);
}

TEST(DiskFileSystem, AMappedFileHoldsItsBytesAfterItIsReplaced) {
  TempDir dir;
  DiskFileSystem disk;
  const std::string path = dir.File("words");
  ASSERT_TRUE(disk.WriteAtomic(path, Bytes("first")));
  auto mapped = disk.Map(path);
  ASSERT_TRUE(mapped);
  ASSERT_TRUE(disk.WriteAtomic(path, Bytes("second")));  // a rename: the mapping keeps the old file
  EXPECT_EQ(std::string(mapped->bytes.begin(), mapped->bytes.end()), "first");
  // The file now holds "second", six bytes, one over the cap.
  EXPECT_EQ(disk.Map(path, 5), std::nullopt);
  EXPECT_EQ(disk.Map(dir.File("none")), std::nullopt);
  EXPECT_EQ(disk.Map(dir.Path()), std::nullopt);
  ASSERT_TRUE(disk.WriteAtomic(path, Bytes("")));
  // An empty file must still map successfully, with no bytes; mmap itself rejects a length of
  // zero.
  ASSERT_TRUE(disk.Map(path));
  EXPECT_TRUE(disk.Map(path)->bytes.empty());
}

TEST(DiskFileSystem, MakeDirectoriesRenameRemove) {
  TempDir dir;
  DiskFileSystem disk;
  const std::string deep = dir.File("a/b/c");
  EXPECT_TRUE(disk.MakeDirectories(deep));
  EXPECT_TRUE(disk.MakeDirectories(deep));  // already there
  EXPECT_TRUE(fs::is_directory(deep));
  ASSERT_TRUE(disk.WriteAtomic(dir.File("a/file"), Bytes("x")));
  EXPECT_FALSE(disk.MakeDirectories(dir.File("a/file/d")));  // a file in the way
  EXPECT_FALSE(disk.MakeDirectories(dir.File("a/file")));

  EXPECT_TRUE(disk.Rename(dir.File("a/file"), dir.File("a/b/moved")));
  EXPECT_FALSE(disk.Exists(dir.File("a/file")));
  EXPECT_EQ(disk.ReadAll(dir.File("a/b/moved")), Bytes("x"));
  // The source has already moved away, so there is nothing to rename.
  EXPECT_FALSE(disk.Rename(dir.File("a/file"), dir.File("a/other")));
  EXPECT_TRUE(disk.Remove(dir.File("a/b/moved")));
  EXPECT_FALSE(disk.Remove(dir.File("a/b/moved")));
}

TEST(DiskFileSystem, ALockIsHeldUntilItsHandleGoes) {
  TempDir dir;
  DiskFileSystem fs;
  const std::string path = dir.File("schedule.json");
  auto first = fs.LockExclusive(path);
  ASSERT_TRUE(first);
  // Atomic because the other thread writes it while this one reads it.
  std::atomic<bool> got{false};
  std::thread other([&] {
    auto second = fs.LockExclusive(path);  // another descriptor: it waits for the first
    got = second != nullptr;
  });
  // Gives the other thread time to reach the lock. The check after it is an EXPECT, since an early
  // return would destroy a joinable thread and end the program.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(got) << "taken while the first handle still held it";
  // Must come before the join: the other thread cannot finish while this handle holds the lock.
  first.reset();
  other.join();
  EXPECT_TRUE(got);
  EXPECT_FALSE(fs.Exists(path)) << "the lock never makes the file it guards";
  EXPECT_FALSE(fs.LockExclusive(dir.File("missing/schedule.json"))) << "no folder, no lock";
}

}  // namespace
}  // namespace zelvuna
