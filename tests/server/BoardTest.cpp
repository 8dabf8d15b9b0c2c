// The message-board documents: published per language by `admin message` when the game would read
// them, and served on the path the game's board prefix leads to.
#include <gtest/gtest.h>

#include <fstream>

#include "BoardDocuments.hpp"
#include "CliRunner.hpp"
#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

// Builds a document that the game accepts, with only the title varying. Fields are parted by a
// line break and "==", and the last one runs straight into the end mark.
std::string Document(const std::string& title) {
  return "#BASLANGIC#Mesaj:VAR - Link:VAR\n==0007\n==" + title +
         "\n==Yeni kartlar geldi, hemen bakin ve oynamaya devam edin.\n==Magaza\n==Ac\n"
         "==https://example.com/zelvuna\n==3\n==34\n==0#BiTiS#\n";
}

class ServerBoard : public testing::Test {
 protected:
  // Runs the real command against the database that the running server uses. The file is written
  // in binary so that line breaks stay as given, and the temporary stream closes at the end of its
  // statement, before the command reads the file.
  CliOutput Publish(const std::string& language, const std::string& text) {
    const auto path = server_.Dir() / "board.txt";
    std::ofstream(path, std::ios::binary) << text;
    return RunServerCli({"admin", "--db", server_.Db(), "message", language, path.string()});
  }
  ServerFixture server_;
};

TEST_F(ServerBoard, ALanguageWithNothingPublishedGetsAWellFormedDocumentWithoutAMessage) {
  httplib::Client client(server_.BaseUrl());
  const auto reply = client.Get("/board/2024/zlv_android_1");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  const httplib::Response& answer = *reply;
  EXPECT_EQ(answer.body, BoardDocuments::NoMessage());
  // An empty refusal means that the document is accepted.
  EXPECT_EQ(BoardDocuments::Refusal(answer.body), "") << "the game's own reader takes it";
  // Flags, message number 0, ..., version 0: nine fields.
  EXPECT_EQ(answer.body.rfind("#BASLANGIC#Mesaj:YOK Link:YOK\n==0\n==", 0), 0u) << answer.body;
  EXPECT_NE(answer.body.find("\n==0#BiTiS#"), std::string::npos) << answer.body;
  size_t separators = 0;
  for (size_t at = answer.body.find("\n=="); at != std::string::npos; at = answer.body.find("\n==", at + 1)) ++separators;
  // Eight separators part nine fields.
  EXPECT_EQ(separators, 8u);
  EXPECT_GE(answer.body.size(), 101u);
  EXPECT_EQ(server_.Get("/board/2024/zlv_android_2").status, 404) << "no such language";
}

TEST_F(ServerBoard, PublishedDocumentIsServedForItsLanguageOnly) {
  // Asked before anything is published, so the later answers show that the server picks up a new
  // document without a restart.
  EXPECT_EQ(httplib::Client(server_.BaseUrl()).Get("/board/2024/zlv_android_0")->body, BoardDocuments::NoMessage());
  const CliOutput published = Publish("0", Document("DUYURU"));
  ASSERT_EQ(published.status, 0) << published.err;
  ASSERT_EQ(Publish("1", Document("NEWS")).status, 0);

  httplib::Client client(server_.BaseUrl());
  const auto turkish = client.Get("/board/2024/zlv_android_0");
  ASSERT_TRUE(turkish);
  EXPECT_EQ(turkish->status, 200);
  EXPECT_EQ(turkish->body, Document("DUYURU"));
  const auto english = client.Get("/board/2024/zlv_android_1");
  ASSERT_TRUE(english);
  EXPECT_EQ(english->body, Document("NEWS"));
  // The language must be exactly 0 or 1: another digit, nothing at all, and a text that merely
  // begins with a valid digit are all not found.
  for (const char* path : {"/board/2024/zlv_android_2", "/board/2024/zlv_android_", "/board/2024/zlv_android_01x"}) {
    const auto other = client.Get(path);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404) << path;
  }
}

TEST_F(ServerBoard, DocumentTheGameWouldRejectIsRefusedAndTheOldOneStays) {
  ASSERT_EQ(Publish("0", Document("DUYURU")).status, 0);
  std::string withoutEnd = Document("X");
  // 7 is the length of the end mark, so only the mark is exchanged.
  withoutEnd.replace(withoutEnd.find("#BiTiS#"), 7, "#SON#");
  std::string badNumber = Document("X");
  // Puts a word where the document has the number 34.
  badNumber.replace(badNumber.find("==34"), 4, "==otuz");
  // Each case breaks one rule. Two lack fields but carry 120 spaces or 90 letters as padding, so
  // they are not simply short; the last is a valid document behind 70 KiB of letters.
  const std::string cases[] = {
      "",
      withoutEnd,
      "#BASLANGIC#Mesaj:VAR Link:YOK\n==1#BiTiS#" + std::string(120, ' '),
      "#BiTiS#" + Document("X"),
      badNumber,
      "#BASLANGIC#Mesaj:VAR - Link:VAR\n==1\n==kisa\n==" + std::string(90, 'a') + "#BiTiS#",
      std::string(70 * 1024, 'a') + Document("X"),
  };
  for (const std::string& text : cases) {
    const CliOutput run = Publish("0", text);
    // A refusal is status 2 with a single line of explanation.
    EXPECT_EQ(run.status, 2) << text.substr(0, 80);
    EXPECT_EQ(run.ErrLines(), 1) << run.err;
  }
  httplib::Client client(server_.BaseUrl());
  const auto served = client.Get("/board/2024/zlv_android_0");
  ASSERT_TRUE(served);
  // After all the refused attempts the first document is still served, byte for byte.
  EXPECT_EQ(served->body, Document("DUYURU"));
}

}  // namespace
}  // namespace zelvuna::server
