// The game and its server together, as a player meets them: scripted sessions of the real game talk
// over HTTP to a `zelvuna-server` process on 127.0.0.1, and the operator works through the server's
// own commands.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "SaveTool.hpp"
#include "ScriptRun.hpp"
#include "ServerProcess.hpp"
#include "platform/desktop/CurlHttp.hpp"
#include "platform/storage/DiskFileSystem.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna::test {
namespace {

using nlohmann::json;

// Posts a form to `url` with the game's own web client; the answer's status.
int PostForm(const std::string& url, const std::string& form) {
  CurlHttpOptions options;
  options.waitMilliseconds = 25;
  CurlHttp http(options);
  HttpRequest request;
  request.url = url;
  request.method = HttpMethod::Post;
  request.contentType = "application/x-www-form-urlencoded";
  request.body = form;
  int status = -1;
  http.Send(request, [&](const HttpResult& r) { status = r.status; });
  for (int i = 0; i < 400 && status < 0; ++i) http.Poll();
  return status;
}

// A counter as the save file keeps it.
int Encoded(int n) { return -(2 * n + 1); }

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Running()) << "the server did not start"; }

  // A scripted session of the game on `dir`, pointed at the server. The device keeps its secrets
  // sealed in its folder, so a later session signs in by itself.
  std::vector<json> Play(const TempDir& dir, const std::string& script) {
    Outcome r = Session(dir.Path(), script, {"--server", server.Url(), "--config-dir", dir.File("config")});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.lines;
  }

  // What `admin show` prints for an account.
  json Show(const std::string& email) {
    CommandResult shown = server.Admin({"show", email});
    EXPECT_EQ(shown.status, 0) << shown.out;
    return json::parse(shown.out, nullptr, false);
  }

  // Rewrites the save file of `dir` through the game's own save tool.
  static void EditSave(const TempDir& dir, const std::function<void(json&)>& change) {
    DiskFileSystem files;
    std::ostringstream out, err;
    std::istringstream none;
    const std::string path = dir.File("zlvveri.json");
    ASSERT_EQ(RunSaveTool({"dump", path}, none, out, err, files), 0) << err.str();
    json record = json::parse(out.str());
    change(record);
    std::istringstream in(record.dump());
    std::ostringstream ignored;
    ASSERT_EQ(RunSaveTool({"write", path}, in, ignored, err, files), 0) << err.str();
  }

  // A Turkish player on a fresh device, with `cards` cards, `coins` coins, at question `question`
  // after `minutes` minutes of play.
  void TurkishPlayer(const TempDir& dir, int cards, int coins = 500, int question = 0, int minutes = 0) {
    Play(dir, "wait 1\nclick @DilSecButon:0\nwait 1\nquit\n");
    EditSave(dir, [&](json& r) {
      r["kart"] = Encoded(cards);
      r["jeton"] = Encoded(coins);
      r["soru"][0] = r["aktifSoru"][0] = Encoded(question);
      r["dakika"] = minutes;
    });
  }

  // Registers `email` from the settings' backup entry; the password the panel shows.
  std::string Register(const TempDir& dir, const std::string& email) {
    std::vector<json> l =
        Play(dir,
             "wait 1\nclick @AyarlarButon\nclick @EMailOyunKayitButon\n"
             "click @OyunuKaydetButon\ninput inEMailKaydet " +
                 email + "\nclick @EMailKaydetButon\nwait 4\nnode txSifre\nnode txKaydetHata\nquit\n");
    EXPECT_EQ(l.size(), 2u);
    if (l.size() < 2) return "";
    EXPECT_EQ(l[1]["text"], "") << "registration failed";
    return l[0]["text"].get<std::string>();
  }

  // The steps that open the sign-in sub-panel of a device without an account, e-mail typed in.
  static std::string OpenSignIn(const std::string& email) {
    return "wait 1\nclick @AyarlarButon\nclick @EMailOyunKayitButon\nclick @KayitliOyunuAcButon\ninput inEMailAc " +
           email + "\n";
  }

  // Signs in on the open sub-panel with what the player types; the session's last dump.
  json SignIn(const TempDir& dir, const std::string& email, const std::string& typed) {
    std::vector<json> l = Play(dir, OpenSignIn(email) + "input inSifre " + typed +
                                        "\nclick @EMailKayitAcButon:1\nwait 4\nnode txAcHata\ndump\nquit\n");
    EXPECT_EQ(l.size(), 2u);
    if (l.size() < 2) return json::object();
    l[1]["error"] = l[0]["text"];
    return l[1];
  }

  TempDir serverDir;
  ServerProcess server{serverDir.File("server.db")};
};

TEST_F(EndToEnd, AMessagePublishedByTheOperatorShowsInTheGame) {
  const std::string body =
      "Mesaj:VAR - Link:YOK\n==21\n==Yeni kartlar\n==Kırk yeni kart geldi!\n==\n==\n==\n==0\n==0"
      "\n==0\n==0\n==0\n==0\n==0";
  const std::string file = serverDir.File("board-tr.txt");
  std::ofstream(file) << "#BASLANGIC#" << body << "#BiTiS#";
  CommandResult published = server.Admin({"message", "0", file});
  ASSERT_EQ(published.status, 0) << published.out;

  TempDir device;
  TurkishPlayer(device, 3);
  std::vector<json> lines = Play(device, "wait 3\ndump\nquit\n");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(Shown(lines.back(), "panelMesajVar"));

  // A document the game would refuse is refused by the operator's command too, and the old one stays.
  std::ofstream(file) << "#BASLANGIC#no fields#BiTiS#";
  EXPECT_EQ(server.Admin({"message", "0", file}).status, 2);
}

TEST_F(EndToEnd, ABackupMadeOnOneDeviceIsRestoredOnAFreshOne) {
  TempDir first;
  TurkishPlayer(first, 12, 800, 40, 30);
  const std::string shown = Register(first, "ayse@example.com");
  ASSERT_EQ(shown.size(), 12u) << "a password shown in groups: " << shown;
  EXPECT_EQ(shown[4], '-');
  const json account = Show("ayse@example.com");
  EXPECT_EQ(account["statistics"]["Kart"], 12);
  EXPECT_EQ(account["statistics"]["Jeton"], 800);
  EXPECT_EQ(account["statistics"]["Soru0"], 40);

  // The second device: the player types the password as it was shown, dashes and all.
  TempDir second;
  TurkishPlayer(second, 0);
  const json restored = SignIn(second, "ayse@example.com", shown);
  EXPECT_EQ(restored["error"], "");
  EXPECT_EQ(restored["counters"]["kart"], 12);
  EXPECT_EQ(restored["counters"]["jeton"], 800);
  EXPECT_EQ(restored["counters"]["soru0"], 40);
  EXPECT_EQ(restored["popup"]["title"], "KAYIT YÜKLENDİ") << restored["popup"];
  EXPECT_EQ(restored["record"]["dakika"], 30);
}

TEST_F(EndToEnd, AGiftIsPaidOnceAndAChangeOrderSticks) {
  TempDir device;
  TurkishPlayer(device, 6, 300, 20, 10);
  ASSERT_FALSE(Register(device, "cem@example.com").empty());

  ASSERT_EQ(server.Admin({"gift", "cem@example.com", "250"}).status, 0);
  // The next launch signs in by itself and pays the gift.
  std::vector<json> paid = Play(device, "wait 4\ndump\nquit\n");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(Coins(paid[0]), 550);
  EXPECT_EQ(paid[0]["popup"]["title"], "HEDİYE JETON") << paid[0]["popup"];
  EXPECT_TRUE(Show("cem@example.com")["gifts"].empty()) << "acknowledged once paid";
  std::vector<json> again = Play(device, "wait 4\ndump\nquit\n");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(Coins(again[0]), 550) << "paid once";

  ASSERT_EQ(server.Admin({"change", "cem@example.com", "--coins", "40"}).status, 0);
  std::vector<json> changed = Play(device, "wait 6\ndump\nquit\n");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(Coins(changed[0]), 40);
  const json after = Show("cem@example.com");
  EXPECT_TRUE(after["changeOrder"].is_null()) << after;
  EXPECT_EQ(after["statistics"]["Jeton"], 40);
  // The change was saved: the next launch, signed in or not, starts from it.
  std::vector<json> next = Play(device, "wait 1\ndump\nquit\n");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(Coins(next[0]), 40);
}

TEST_F(EndToEnd, APasswordIsResetThroughTheMailInTheOutbox) {
  TempDir device;
  TurkishPlayer(device, 2, 500, 10, 5);
  const std::string old = Register(device, "deniz@example.com");
  ASSERT_FALSE(old.empty());

  // On a fresh device the player has forgotten the password and asks for a new one.
  TempDir other;
  TurkishPlayer(other, 0);
  std::vector<json> asked =
      Play(other, OpenSignIn("deniz@example.com") + "click @EMailKayitSifreYenileButon\nwait 4\nnode txAcHata\nquit\n");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["text"], "E-Mail adresinize gönderdiğimiz bağlantı ile yeni şifre oluşturun");

  CommandResult outbox = server.Admin({"outbox"});
  ASSERT_EQ(outbox.status, 0) << outbox.out;
  const json mail = json::parse(outbox.out.substr(0, outbox.out.find('\n')), nullptr, false);
  ASSERT_TRUE(mail.is_object()) << outbox.out;
  EXPECT_EQ(mail["to"], "deniz@example.com");
  const std::string body = mail["body"];
  const size_t at = body.find("token=");
  ASSERT_NE(at, std::string::npos) << body;
  const std::string token = body.substr(at + 6, body.find_first_not_of("0123456789abcdefABCDEF", at + 6) - at - 6);
  ASSERT_EQ(PostForm(server.Url() + "/reset", "token=" + token + "&password=yeni-sifre-42&password2=yeni-sifre-42"),
            200);
  EXPECT_EQ(PostForm(server.Url() + "/reset", "token=" + token + "&password=ikinci-kez&password2=ikinci-kez"), 400)
      << "a link works once";

  // It signs in with the new password; the old one is refused.
  EXPECT_EQ(SignIn(other, "deniz@example.com", old)["error"], "Geçersiz e-mail ya da şifre !");
  const json signedIn = SignIn(other, "deniz@example.com", "yeni-sifre-42");
  EXPECT_EQ(signedIn["error"], "");
  EXPECT_EQ(signedIn["counters"]["kart"], 2);
}

TEST_F(EndToEnd, FiveWrongPasswordsLockTheAccountEvenAgainstTheRightOne) {
  TempDir device;
  TurkishPlayer(device, 3, 500, 10, 5);
  const std::string password = Register(device, "ece@example.com");
  ASSERT_FALSE(password.empty());

  TempDir other;
  TurkishPlayer(other, 0);
  std::string script = OpenSignIn("ece@example.com");
  for (int i = 0; i < 5; ++i)
    script += "input inSifre YANLIS-" + std::to_string(i) + "\nclick @EMailKayitAcButon:1\nwait 3\n";
  script += "input inSifre " + password + "\nclick @EMailKayitAcButon:1\nwait 3\nnode txAcHata\ndump\nquit\n";
  std::vector<json> l = Play(other, script);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1]["counters"]["kart"], 0) << "nothing restored while locked";
  EXPECT_EQ(l[0]["text"], "Çok fazla hatalı giriş: 10 dakika sonra yeniden deneyin") << "the refusal is shown";
  EXPECT_EQ(Show("ece@example.com")["statistics"]["Kart"], 3);
}

}  // namespace
}  // namespace zelvuna::test
