/*
 * Answers requests for the web game's files. Serve hands the raw target to Resolve, which decodes
 * it and checks it segment by segment; Within then follows symbolic links and keeps the result
 * only when it still lies under the root. The file is read whole into memory, unless the client's
 * ETag already matches. Open fixes the root, and serving changes no member.
 */
#include "StaticSite.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <utility>

#include "ServerLog.hpp"

namespace zelvuna::server {

namespace {

namespace fs = std::filesystem;

// Extensions are in lower case because TypeOf lowers what it looks up. The count must equal the
// entries: a spare, empty pair would match a name without a dot and give it an empty type.
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> kTypes = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".wasm", "application/wasm"},
    {".webmanifest", "application/manifest+json"},
    {".css", "text/css"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".ogg", "audio/ogg"},
    {".wav", "audio/wav"},
    {".mp3", "audio/mpeg"},
    {".json", "application/json"},
    {".txt", "text/plain; charset=utf-8"},
    {".ttf", "font/ttf"},
    {".woff2", "font/woff2"},
    {".data", "application/octet-stream"},
    {".pack", "application/octet-stream"},
    {".map", "application/json"},
    {".jpg", "image/jpeg"},
    {".webp", "image/webp"},
}};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The q-value the client gave `coding` in Accept-Encoding (0 when it is not named).
double Quality(std::string_view accept, std::string_view coding) {
  while (!accept.empty()) {
    const size_t comma = accept.find(',');
    std::string_view item = accept.substr(0, comma);
    accept.remove_prefix(comma == std::string_view::npos ? accept.size() : comma + 1);
    const size_t semicolon = item.find(';');
    std::string_view name = item.substr(0, semicolon);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (Lower(name) != coding) continue;
    if (semicolon == std::string_view::npos) return 1;
    const std::string parameters(item.substr(semicolon + 1));
    const size_t q = parameters.find("q=");
    // A q of 0, as in "br;q=0", refuses the coding; the caller only asks whether the value is
    // above 0.
    return q == std::string::npos ? 1 : std::atof(parameters.c_str() + q + 2);
  }
  return 0;
}

bool ReadFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A validator that changes whenever the file does.
std::string Tag(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return "";
  return "\"" + std::to_string(info.st_size) + "-" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec) + "\"";
}

}  // namespace

std::optional<StaticSite> StaticSite::Open(const std::string& root, std::string& error) {
  std::error_code failed;
  // Canonical, so that Within can compare it component by component with paths whose links are
  // resolved.
  const fs::path canonical = fs::canonical(root, failed);
  if (failed || !fs::is_directory(canonical, failed)) {
    error = "--web-root " + root + " is not a folder";
    return std::nullopt;
  }
  return StaticSite(canonical);
}

std::string StaticSite::TypeOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  const std::string extension = dot == std::string_view::npos ? std::string() : Lower(name.substr(dot));
  for (const auto& [ext, type] : kTypes) {
    if (ext == extension) return std::string(type);
  }
  return "application/octet-stream";
}

bool StaticSite::ContentHashed(std::string_view name) {
  const size_t last = name.rfind('.');
  if (last == std::string_view::npos || last + 1 == name.size()) return false;
  // For "main.0a1b2c3d.js" the dots are at 4 and 13, which leaves 8 hex digits: true. "main.js"
  // has no second dot: false. When `last` is 0, `last - 1` wraps round and the search finds the
  // same dot again, hence the test for 0 below.
  const size_t hashDot = name.rfind('.', last - 1);
  if (last == 0 || hashDot == std::string_view::npos || hashDot == 0) return false;
  const std::string_view hash = name.substr(hashDot + 1, last - hashDot - 1);
  return hash.size() >= 8 && std::all_of(hash.begin(), hash.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::optional<fs::path> StaticSite::Within(const fs::path& candidate) const {
  std::error_code failed;
  const fs::path real = fs::canonical(candidate, failed);
  if (failed || !fs::is_regular_file(real, failed)) return std::nullopt;
  // Compared by component, not by character: a root /srv/web does not match /srv/web2/a. The first
  // iterator reaches the root's end only when every component of the root was matched.
  const auto [rootEnd, realAt] = std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
  if (rootEnd != root_.end()) return std::nullopt;
  return real;
}

std::optional<fs::path> StaticSite::Resolve(std::string_view target) const {
  std::string_view raw = target.substr(0, target.find('?'));
  const std::string lowered = Lower(raw);
  // An encoded slash, backslash or NUL would make one segment into several after decoding.
  for (const char* forbidden : {"%2f", "%5c", "%00", "\\"}) {
    if (lowered.find(forbidden) != std::string::npos) return std::nullopt;
  }
  // The false keeps "+" a plus sign. Segments are checked after decoding, so "%2e%2e" is seen as
  // ".." below.
  std::string path = httplib::detail::decode_url(std::string(raw), false);
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return std::nullopt;
  if (path.back() == '/') path += "index.html";
  fs::path relative;
  // Starts past the leading slash. "/a/b.js" gives "a" from 1 to 2, then "b.js" from 3 to 7, and
  // start 8 ends the loop.
  for (size_t start = 1; start <= path.size();) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string segment = path.substr(start, slash - start);
    // Empty, dot and hidden segments: "..", ".", ".git", "a//b".
    if (segment.empty() || segment.front() == '.') return std::nullopt;
    relative /= segment;
    start = slash + 1;
  }
  return Within(root_ / relative);
}

void StaticSite::Serve(const httplib::Request& req, httplib::Response& res) const {
  res.set_header("X-Content-Type-Options", "nosniff");
  const auto file = Resolve(req.target);
  if (req.method != "GET" && req.method != "HEAD") {
    res.status = file ? 405 : 404;
    if (file) res.set_header("Allow", "GET, HEAD");
    return;
  }
  if (!file) {
    res.status = 404;
    res.set_content("Not found\n", "text/plain; charset=utf-8");
    return;
  }
  // The name asked for, not the sibling's, decides type and caching: "app.wasm.br" would be typed
  // application/octet-stream, which nosniff keeps a browser from correcting.
  const std::string name = file->filename().string();
  fs::path chosen = *file;
  const std::string accept = req.get_header_value("Accept-Encoding");
  // The order here decides, not the client's: "gzip, br;q=0.1" still gets the .br file when there
  // is one. A missing sibling lets the next coding try, and with neither the plain file is sent.
  for (const auto& [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
    if (Quality(accept, coding) <= 0) continue;
    if (const auto sibling = Within(file->string() + suffix)) {
      chosen = *sibling;
      res.set_header("Content-Encoding", coding);
      break;
    }
  }
  // Sent with the plain file too, so that a shared cache does not give one client's coding to
  // another.
  res.set_header("Vary", "Accept-Encoding");
  res.set_header("Cache-Control", ContentHashed(name) ? kImmutable : "no-cache");
  res.set_header("Content-Security-Policy", kPolicy);
  const std::string tag = Tag(chosen);
  if (!tag.empty()) res.set_header("ETag", tag);
  if (!tag.empty() && req.get_header_value("If-None-Match") == tag) {
    res.status = 304;
    return;
  }
  std::string body;
  if (!ReadFile(chosen, body)) {
    ServerLog::Error("site: a file of the web root cannot be read");
    res.status = 500;
    return;
  }
  res.status = 200;
  res.set_header("Content-Type", TypeOf(name));
  res.body = std::move(body);
}

}  // namespace zelvuna::server
