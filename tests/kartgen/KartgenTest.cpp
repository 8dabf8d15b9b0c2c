// The card catalogue generator must stop the build on a broken data file, naming the line.

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte but the '\n' that getline takes off. A file that cannot be opened
// gives an empty list, which SetUp turns into a failure.
std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Ends each line with '\n', so an index in `lines` plus one is the line number in the written
// file.
void WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& line : lines) out << line << '\n';
}

// `output` holds standard output and standard error together. `exitCode` is -1 when the generator
// could not be started or did not exit by itself.
struct Result {
  int exitCode;
  std::string output;
};

Result Kartgen(const fs::path& cards, const fs::path& layouts, const fs::path& output) {
  // The command goes through a shell: the quotes keep paths with spaces whole, and 2>&1 brings the
  // error messages into the pipe.
  const std::string command = std::string("'") + KARTGEN_EXE + "' '" + cards.string() + "' '" + layouts.string() +
                              "' '" + output.string() + "' 2>&1";
  Result run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = pclose(pipe);
  // pclose gives a wait status, which holds an exit code only after a normal exit. A crash becomes
  // -1, so it cannot pass for the exit code 1 of a reported error.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Line index (0-based) of field `key` in the block of card `card`.
size_t CardField(const std::vector<std::string>& lines, int card, const std::string& key) {
  // The whole line is compared, so "kart 3" does not stop at "kart 30". The second search starts
  // on the header itself, which is why the key "kart" finds the header line.
  const std::string header = "kart " + std::to_string(card);
  size_t i = 0;
  while (i < lines.size() && lines[i] != header) ++i;
  while (i < lines.size() && lines[i].rfind(key + " ", 0) != 0) ++i;
  // Equals lines.size() when nothing matched. The search does not stop at the card's end, so `key`
  // must be a field the card has.
  return i;
}

// Line index (0-based) of layout `n`: the n-th line that is neither blank nor a comment.
size_t LayoutLine(const std::vector<std::string>& lines, int n) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() || lines[i][0] == '#') continue;
    // Counts down over the layout lines: for n = 2 the first two bring it to 0 and the third is
    // returned.
    if (n-- == 0) return i;
  }
  return lines.size();
}

// Each test starts from the real data files, breaks a line or two in memory, and has Generate
// write them to its own directory and run the generator on the copies. The content directory is
// only read.
class KartgenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("kartgen_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));  // two builds' tests may run at once
    fs::create_directories(dir_);
    cards_ = ReadLines(fs::path(KART_CONTENT_DIR) / "kartlar.txt");
    layouts_ = ReadLines(fs::path(KART_CONTENT_DIR) / "perdeler.txt");
    // Stops a test before its body runs if a file was missing or too short, since the tests index
    // into these lists.
    ASSERT_GT(cards_.size(), 312u);
    ASSERT_GT(layouts_.size(), 130u);
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code form does not throw, so a directory that cannot be removed does not fail the
    // test.
    fs::remove_all(dir_, ignored);
  }

  Result Generate() {
    WriteLines(dir_ / "kartlar.txt", cards_);
    WriteLines(dir_ / "perdeler.txt", layouts_);
    // A test may generate several times; an output left by an earlier run would be taken for this
    // one's.
    fs::remove(dir_ / "out.cpp");
    return Kartgen(dir_ / "kartlar.txt", dir_ / "perdeler.txt", dir_ / "out.cpp");
  }

  // Runs the generator and expects it to fail at `line` (0-based) of `file` with `fragment`.
  void ExpectFailure(const std::string& file, size_t line, const std::string& fragment) {
    const Result run = Generate();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string where = (dir_ / file).string() + ":" + std::to_string(line + 1) + ": ";
    EXPECT_NE(run.output.find(where), std::string::npos) << "expected " << where << " in:\n" << run.output;
    EXPECT_NE(run.output.find(fragment), std::string::npos) << "expected '" << fragment << "' in:\n" << run.output;
    // A failed run must leave no output behind that a build could go on to compile.
    EXPECT_FALSE(fs::exists(dir_ / "out.cpp"));
  }

  fs::path dir_;
  std::vector<std::string> cards_;
  std::vector<std::string> layouts_;
};

TEST_F(KartgenTest, TheRealFilesGenerateAndTextsAreEscaped) {
  const size_t at = CardField(cards_, 7, "en");
  // Quotes and backslashes would end or change a C++ string literal, and a question mark could
  // start a trigraph, so each is expected with a backslash before it.
  cards_[at] = R"(en A "quoted" word, a back\slash and a question?)";
  const Result run = Generate();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(dir_ / "out.cpp");
  std::stringstream code;
  code << in.rdbuf();
  EXPECT_NE(code.str().find(R"("A \"quoted\" word, a back\\slash and a question\?")"), std::string::npos);
  // 312 cards with two texts each, tr and en, make 624.
  EXPECT_NE(code.str().find("kKartAciklama[624]"), std::string::npos);
  EXPECT_NE(code.str().find("kKartPerde[130][45]"), std::string::npos);
}

TEST_F(KartgenTest, BrokenCardFieldsNameTheirLine) {
  struct Case {
    int card;
    const char* key;
    std::string replacement;
    const char* fragment;
  };
  // 231 letters is one over the limit. The byte C3 opens a two-byte UTF-8 letter, but '(' cannot
  // continue it. Card 10's en line becomes a second tr, and the error is expected on that second
  // one.
  const std::vector<Case> cases = {
      {0, "konu", "konu balik", "unknown topic 'balik'"},
      {5, "kart", "kart 6", "card number '6', expected 5"},
      {3, "emoji", "emoji 1f33b", "emoji must be upper-case hex"},
      {2, "tr", "tr " + std::string(231, 'a'), "231 characters, at most 230"},
      {3, "en", "en bad \xC3( bytes", "not valid UTF-8"},
      {4, "en", "en two  spaces", "a run of 2 spaces"},
      {9, "tr", "tr ", "empty text"},
      {10, "en", "tr ikinci", "field 'tr' given twice"},
      {12, "konu", "topic bilim", "unknown field 'topic'"},
      {311, "tr", "tr Son", "the last card must hold the marker"},
      {20, "en", "en --->>>İNGİLİZCE<<<---", "marker text on a card other than the last"},
  };
  const std::vector<std::string> original = cards_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replacement.substr(0, 40));
    // Each case starts from the unbroken lines, and the index is taken before the line is
    // replaced, as the new text may no longer start with the key.
    cards_ = original;
    const size_t at = CardField(cards_, c.card, c.key);
    ASSERT_LT(at, cards_.size());
    cards_[at] = c.replacement;
    ExpectFailure("kartlar.txt", at, c.fragment);
  }
}

TEST_F(KartgenTest, AMissingFieldOrCardIsReported) {
  const size_t emoji = CardField(cards_, 30, "emoji");
  // Taken before the erase and still right after it, as the header stands above the removed line.
  // A missing field has no line of its own, so the error names the header.
  const size_t header = CardField(cards_, 30, "kart");
  cards_.erase(cards_.begin() + static_cast<long>(emoji));
  ExpectFailure("kartlar.txt", header, "card 30 has no 'emoji' field");

  cards_.resize(CardField(cards_, 311, "kart") - 1);  // drop the last card
  // Too few cards are reported at the file's last line. Card 30 still lacks its emoji here, and
  // the count error must be printed all the same.
  ExpectFailure("kartlar.txt", cards_.size() - 1, "311 cards, 312 expected");
}

TEST_F(KartgenTest, BrokenLayoutsNameTheirLine) {
  struct Case {
    int layout;
    std::string replacement;
    const char* fragment;
  };
  std::string allOnes;
  for (int i = 0; i < 45; ++i) allOnes += "1 ";
  // `allOnes` is 45 times "1 ", 90 characters, so its first 88 hold 44 values. Replacing the first
  // two characters changes value 1 and keeps the count. The " # plain" case must fail for its
  // values and not for the trailing comment.
  const std::vector<Case> cases = {
      {7, allOnes.substr(0, 88), "44 values, 45 expected"},
      {8, "5 " + allOnes.substr(2), "value 1 is '5', expected 1, 2, 3 or 4"},
      {2, allOnes + " # plain", "layout 2: layout 2 must keep its fixed values"},
      {60, allOnes, "layout 60: total 46 is below the previous layout's"},
      {120, allOnes, "layout 120: total 46 outside 60..91"},
  };
  const std::vector<std::string> original = layouts_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fragment);
    layouts_ = original;
    const size_t at = LayoutLine(layouts_, c.layout);
    ASSERT_LT(at, layouts_.size());
    layouts_[at] = c.replacement;
    ExpectFailure("perdeler.txt", at, c.fragment);
  }
}

TEST_F(KartgenTest, AMissingLayoutIsReported) {
  // Layouts count from 0, so 129 is the last of the 130.
  layouts_.erase(layouts_.begin() + static_cast<long>(LayoutLine(layouts_, 129)));
  ExpectFailure("perdeler.txt", layouts_.size() - 1, "129 layouts, 130 expected");
}

}  // namespace
