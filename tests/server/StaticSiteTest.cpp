// The web game's folder served at the root, behind the API's routes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

#include "RawClient.hpp"
#include "ServerFixture.hpp"
#include "StaticSite.hpp"

namespace zelvuna::server {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The stream is a temporary: it is flushed and closed at the end of the statement, so the file is
// complete on return.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each test gets its own folder, with the site one level down so that there is something outside
// it to reach for. A real HTTP server runs over a router with one ordinary route and the site as
// fallback.
class StaticSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site_ = dir_.Path() / "site";
    Write(site_ / "index.html", "<!doctype html>page");
    Write(site_ / "zelvuna.3f9a0c12.wasm", "wasm-bytes");
    // The siblings hold plain words instead of real compressed data, so a reply's body tells which
    // file was sent.
    Write(site_ / "zelvuna.3f9a0c12.wasm.br", "brotli-bytes");
    Write(site_ / "zelvuna.3f9a0c12.wasm.gz", "gzip-bytes");
    Write(site_ / "zelvuna.js", "js");
    Write(site_ / "manifest.webmanifest", "{}");
    Write(site_ / "packs" / "tr.data", "pack");
    Write(site_ / "sounds" / "click.ogg", "ogg");
    // This file, outside.txt and the link to it are there to be refused; NoPathLeavesTheFolder
    // asks for them.
    Write(site_ / ".hidden", "secret");
    Write(dir_.Path() / "outside.txt", "outside");
    fs::create_symlink(dir_.Path() / "outside.txt", site_ / "link.txt");
    std::string error;
    site = StaticSite::Open(site_.string(), error);
    ASSERT_TRUE(site) << error;
    router.Get("/reset", "/reset",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("the reset page", "text/html"); });
    // The handler looks at site when a request comes, so site must stay set while the server runs.
    router.Fallback("static", [this](const httplib::Request& req, httplib::Response& res) { site->Serve(req, res); });
    server = std::make_unique<RunningServer>(router);
  }

  httplib::Result Get(const std::string& path, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", server->Port());
    // The bodies are compared as sent, and "brotli-bytes" could not be decompressed anyway.
    client.set_decompress(false);
    return client.Get(path.c_str(), headers);
  }
  // The status line of a raw request, for targets a client library would tidy up.
  std::string RawStatus(const std::string& target, const std::string& method = "GET") {
    RawClient client(server->Port());
    client.Send(method + " " + target + " HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string answer = client.Receive(1s, "\r\n");
    // With no line end in the answer find gives npos and the whole text is returned, empty if
    // nothing came.
    return answer.substr(0, answer.find("\r\n"));
  }

  TempDir dir_;
  fs::path site_;
  std::optional<StaticSite> site;
  Router router;
  // Declared last, so the server goes before the router and the site that its handlers use.
  std::unique_ptr<RunningServer> server;
};

TEST_F(StaticSiteTest, FilesHaveTheirTypesCachingAndPolicy) {
  // Only the name with a hash in it may be cached for good, as new content would get a new name.
  // The others keep their names when they change, so clients must ask again each time.
  const struct {
    const char* path;
    const char* type;
    const char* cache;
    const char* body;
  } cases[] = {
      {"/", "text/html; charset=utf-8", "no-cache", "<!doctype html>page"},
      {"/index.html", "text/html; charset=utf-8", "no-cache", "<!doctype html>page"},
      {"/zelvuna.3f9a0c12.wasm", "application/wasm", StaticSite::kImmutable, "wasm-bytes"},
      {"/zelvuna.js", "text/javascript", "no-cache", "js"},
      {"/manifest.webmanifest", "application/manifest+json", "no-cache", "{}"},
      {"/packs/tr.data", "application/octet-stream", "no-cache", "pack"},
      {"/sounds/click.ogg", "audio/ogg", "no-cache", "ogg"},
  };
  for (const auto& c : cases) {
    const auto reply = Get(c.path);
    ASSERT_TRUE(reply) << c.path;
    EXPECT_EQ(reply->status, 200) << c.path;
    EXPECT_EQ(reply->get_header_value("Content-Type"), c.type) << c.path;
    EXPECT_EQ(reply->get_header_value("Cache-Control"), c.cache) << c.path;
    EXPECT_EQ(reply->body, c.body) << c.path;
    EXPECT_EQ(reply->get_header_value("Content-Security-Policy"), StaticSite::kPolicy);
    EXPECT_EQ(reply->get_header_value("X-Content-Type-Options"), "nosniff");
  }
  // The hash is eight hex digits between dots, after a name. The refused ones have seven digits, a
  // 'z' among the eight, and no name before the dot.
  EXPECT_TRUE(StaticSite::ContentHashed("app.0123abcd.js"));
  EXPECT_FALSE(StaticSite::ContentHashed("app.0123abc.js"));
  EXPECT_FALSE(StaticSite::ContentHashed("app.0123abcz.js"));
  EXPECT_FALSE(StaticSite::ContentHashed(".0123abcd.js"));
  EXPECT_EQ(StaticSite::TypeOf("font.unknown"), "application/octet-stream");
}

TEST_F(StaticSiteTest, APrecompressedSiblingGoesToClientsThatTakeIt) {
  // Brotli wins when both are accepted. In the third case q=0 rules brotli out and leaves gzip,
  // though gzip's own weight is only 0.5. The last two accept neither and get the plain file.
  const struct {
    const char* accept;
    const char* encoding;
    const char* body;
  } cases[] = {
      {"gzip, deflate, br", "br", "brotli-bytes"},
      {"gzip", "gzip", "gzip-bytes"},
      {"br;q=0, gzip;q=0.5", "gzip", "gzip-bytes"},
      {"identity", "", "wasm-bytes"},
      {"", "", "wasm-bytes"},
  };
  for (const auto& c : cases) {
    const auto reply = Get("/zelvuna.3f9a0c12.wasm", {{"Accept-Encoding", c.accept}});
    ASSERT_TRUE(reply);
    // get_header_value gives "" for a header that is absent, so the plain cases expect no
    // Content-Encoding.
    EXPECT_EQ(reply->get_header_value("Content-Encoding"), c.encoding) << c.accept;
    EXPECT_EQ(reply->body, c.body) << c.accept;
    EXPECT_EQ(reply->get_header_value("Content-Type"), "application/wasm");
    // Vary is needed on the plain answer too, or a shared cache could hand one client's encoding
    // to another.
    EXPECT_EQ(reply->get_header_value("Vary"), "Accept-Encoding");
  }
  // The same file again is a 304 by its tag.
  const auto first = Get("/zelvuna.js");
  const auto again = Get("/zelvuna.js", {{"If-None-Match", first->get_header_value("ETag")}});
  EXPECT_EQ(again->status, 304);
  EXPECT_EQ(again->body, "");
}

TEST_F(StaticSiteTest, NoPathLeavesTheFolder) {
  // The targets try parent folders plain and escaped, escaped separators, a dot segment, a hidden
  // file, the symlink, a doubled slash, an escaped NUL and a bare folder. All get the same 404 as
  // the file that does not exist, so the answer does not tell them apart.
  for (const char* target :
       {"/../outside.txt", "/%2e%2e/outside.txt", "/packs/..%2ftr.data", "/packs%2ftr.data", "/packs%5ctr.data",
        "/./index.html", "/.hidden", "/link.txt", "/missing.js", "/packs//tr.data", "/index.html%00.js", "/packs/"}) {
    EXPECT_EQ(RawStatus(target), "HTTP/1.1 404 Not Found") << target;
  }
  // The same file by its plain path is served, so the 404s above come from how the path was
  // written.
  EXPECT_EQ(RawStatus("/packs/tr.data"), "HTTP/1.1 200 OK");
}

TEST_F(StaticSiteTest, OnlyGetAndHeadAndTheApiGoesFirst) {
  EXPECT_EQ(RawStatus("/index.html", "POST"), "HTTP/1.1 405 Method Not Allowed");
  EXPECT_EQ(RawStatus("/index.html", "DELETE"), "HTTP/1.1 405 Method Not Allowed");
  RawClient head(server->Port());
  head.Send("HEAD /zelvuna.js HTTP/1.1\r\n\r\n");
  const std::string answer = head.Receive(1s, "\r\n\r\n");
  // HEAD reports the length that GET would send, 2 for "js", but no body follows.
  EXPECT_NE(answer.find("Content-Length: 2\r\n"), std::string::npos);
  EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "");
  // The site has no file of this name; the route answers before the fallback is tried, and the
  // query does not keep it from matching.
  const auto reset = Get("/reset?token=abc");
  EXPECT_EQ(reset->body, "the reset page");
}

}  // namespace
}  // namespace zelvuna::server
