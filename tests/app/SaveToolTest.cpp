/*
 * Runs the save tool's dump and write commands in-process on an in-memory file system and compares
 * status, output and stored files with fixtures. The fixtures come in pairs, a .bin save and the
 * .json text that dump must print for it, so each direction can be checked against the other. One
 * helper wraps a run with text for its three streams; the file system belongs to the test, so a
 * later dump reads what an earlier write stored.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "SaveTool.hpp"
#include "data/VeriJson.hpp"
#include "data/VeriSerializer.hpp"
#include "platform/headless/MemoryFileSystem.hpp"

namespace zelvuna {
namespace {

constexpr const char* kFile = "/data/zlvveri.json";

// Opened in binary mode so that the bytes arrive unchanged. A fixture that cannot be opened gives
// an empty string, not an error of its own.
std::string FileText(const std::string& name) {
  std::ifstream f(std::string(ZELVUNA_TEST_DATA_DIR) + "/save/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

struct ToolRun {
  int status;
  std::string out, err;
};

ToolRun SaveTool(MemoryFileSystem& fs, std::vector<std::string> args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunSaveTool(args, in, out, err, fs);
  return {status, out.str(), err.str()};
}

TEST(SaveTool, DumpPrintsTheRecordAsJson) {
  MemoryFileSystem fs;
  fs.Put(kFile, FileText("mono-karisik.bin"));
  ToolRun r = SaveTool(fs, {"dump", kFile});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, FileText("mono-karisik.json"));
  EXPECT_EQ(r.err, "");
}

TEST(SaveTool, WriteMakesTheSaveFileFromJson) {
  MemoryFileSystem fs;
  const std::string json = FileText("mono-karisik.json");
  ToolRun r = SaveTool(fs, {"write", kFile}, json);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string written = fs.Text(kFile);
  // The expected bytes come from serialising the parsed record directly, so the tool may add
  // nothing of its own around them. The dump below then closes the circle back to the same text.
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), VeriSerilestir(*VeriJsonOku(json).veri));
  EXPECT_EQ(SaveTool(fs, {"dump", kFile}).out, json);
}

// Null strings included (the identity, list entries): dump shows them as null and write keeps them.
TEST(SaveTool, EverySaveBinaryFormatterWroteRoundTripsThroughDumpAndWrite) {
  for (const std::string name : {"mono-yeni", "mono-karisik", "mono-boylar"}) {
    SCOPED_TRACE(name);
    MemoryFileSystem fs;
    const std::string original = FileText(name + ".bin");
    fs.Put(kFile, original);
    ToolRun dump = SaveTool(fs, {"dump", kFile});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.out, FileText(name + ".json"));
    // The copy goes to a second path, so the dump that follows can only read what this write
    // stored.
    ToolRun write = SaveTool(fs, {"write", "/data/again.json"}, dump.out);
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(SaveTool(fs, {"dump", "/data/again.json"}).out, dump.out);
    const std::string again = fs.Text("/data/again.json");
    // Decoded records are compared, not bytes: the two files may be encoded differently as long as
    // they hold the same data.
    EXPECT_EQ(VeriCoz(std::vector<uint8_t>(again.begin(), again.end())).veri,
              VeriCoz(std::vector<uint8_t>(original.begin(), original.end())).veri);
  }
}

struct Bad {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string file;  // the file's contents before the run; empty: no file
  int status;
  std::string err;  // the start of the one line of error output
};

TEST(SaveTool, BadInputGetsOneLineAndWritesNothing) {
  const std::string save = FileText("mono-karisik.bin");
  const std::string json = FileText("mono-karisik.json");
  const std::string usage = "zelvuna save: usage: zelvuna save dump FILE | zelvuna save write FILE < JSON";
  // With kart present, the first field found missing is jeton, which is the one the message has to
  // name.
  const std::string missingField = R"({"kart": -1})";
  // Rebuilds the fixture with a player id of 2,097,152 characters. If the key stood at offset 40,
  // substr(1, 39) would copy offsets 1 to 39; the new id follows, then everything from "soru" on.
  // This relies on soru coming right after oyuncuID in the fixture, since fields between them
  // would be dropped.
  const std::string huge = "{" + json.substr(1, json.find("\"oyuncuID\"") - 1) + "\"oyuncuID\": \"" +
                           std::string(2u << 20, 'x') + "\"," + json.substr(json.find("\"soru\""));
  const Bad cases[] = {
      {"NoArguments", {}, "", "", 2, usage},
      {"NoFile", {"dump"}, "", "", 2, usage},
      {"UnknownCommand", {"load", kFile}, "", "", 2, usage},
      {"ExtraArgument", {"dump", kFile, "x"}, "", "", 2, usage},
      {"DumpMissingFile", {"dump", kFile}, "", "", 2, "zelvuna save: /data/zlvveri.json: no such file"},
      {"DumpNotASave",
       {"dump", kFile},
       "",
       json,
       2,
       "zelvuna save: /data/zlvveri.json: not a save file: not an MS-NRBF stream\n"},
      {"DumpTruncated",
       {"dump", kFile},
       "",
       save.substr(0, 1000),
       2,
       "zelvuna save: /data/zlvveri.json: not a save file: unexpected end of stream"},
      {"WriteMalformedJson",
       {"write", kFile},
       "{\"kart\": ",
       save,
       2,
       "zelvuna save: standard input: malformed JSON: "},
      {"WriteMissingField",
       {"write", kFile},
       missingField,
       save,
       2,
       "zelvuna save: standard input: field jeton: missing"},
      {"WriteTooLarge",
       {"write", kFile},
       huge,
       "",
       2,
       "zelvuna save: standard input: the record is too large for a save file"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    if (!c.file.empty()) fs.Put(kFile, c.file);
    ToolRun r = SaveTool(fs, c.args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
    // The expected text is only a prefix, so the newline count is what holds the message to a
    // single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    // The count catches a file created by a refused write; the comparison below catches one that
    // was overwritten.
    EXPECT_EQ(fs.Files().size(), c.file.empty() ? 0u : 1u);
    if (!c.file.empty()) {
      EXPECT_EQ(fs.Text(kFile), c.file);
    }
  }
}

TEST(SaveTool, AFileThatCannotBeWrittenIsStatusOne) {
  MemoryFileSystem fs;
  fs.failWrites = true;
  // The JSON is valid, so only the write itself can fail. That is status 1, while bad input is
  // status 2.
  ToolRun r = SaveTool(fs, {"write", kFile}, FileText("mono-yeni.json"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelvuna save: /data/zlvveri.json: cannot be written\n");
}

}  // namespace
}  // namespace zelvuna
